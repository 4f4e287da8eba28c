// The load of an ISO-10303-21 file: split into statements, header read, entity lines made into
// the library's entities, their arguments read on the thread pool, inverse attributes linked.

#include <algorithm>
#include <clocale>
#include <cstring>
#include <fstream>
#include <locale.h>
#include <mutex>
#include <set>
#include <sstream>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "ifc/VhIfcBlocks.h"
#include "ifc/VhIfcEngine.h"
#include "ifc/VhIfcStepText.h"
#include "od/base/OdError.h"
#include "od/base/OdUtf.h"
#include "od/thread/OdParallelForEach.h"

// The library's decoder of STEP string escapes (\X2\, \S\, ...). Its header does not build as
// C++20 (it streams wide literals into narrow streams), so the one function is declared here.
void decodeArgumentStrings(std::vector<std::string>& entity_arguments,
                           std::vector<std::wstring>& args_out);

namespace VhIfcEngine {

namespace {

std::string utf8Of(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) odAppendUtf8(out, static_cast<char32_t>(c));
  return out;
}

[[noreturn]] void refuse(const std::wstring& origin, const std::wstring& reason) {
  throw OdError(eInvalidFileFormat, toOdString(origin + L": " + reason));
}

// One statement of the exchange file, without its ';', with comments removed.
struct Statement {
  std::string text;
  std::size_t line = 0;  // the line it starts on, for the errors
};

// Where a scan of the file stands.
enum class Scan : unsigned char { kOutside, kInString, kInComment };

// Whether content[i] ends a line: a line feed, or a carriage return not followed by one (files
// written with carriage returns alone are common).
inline bool endsLine(const char* p, std::size_t i, std::size_t n) {
  return p[i] == '\n' || (p[i] == '\r' && (i + 1 >= n || p[i + 1] != '\n'));
}

// The characters a scan stops at outside strings and comments (1), and inside a string (2);
// the runs between them are skipped a byte at a time without the comparisons.
struct ScanStops {
  unsigned char at[256] = {};
  constexpr ScanStops() {
    for (unsigned char c : {'\n', '\r', '\''}) at[c] = 1 | 2;
    at[static_cast<unsigned char>('/')] |= 1;
    at[static_cast<unsigned char>(';')] |= 1;
  }
};
constexpr ScanStops kScanStops;

// Scans content[from, to) from `state` for the ';' outside strings and comments, adding the line
// ends it passes to `lines`. `onEnd(at, lines)` hears of each ';' with the line ends before it
// and returns false to stop there. Returns where the scan stopped: after that ';', or at `to`.
template <class OnEnd>
std::size_t scanText(const std::string& content, std::size_t from, std::size_t to, Scan& state,
                     std::size_t& lines, OnEnd&& onEnd) {
  const char* p = content.data();
  const std::size_t n = content.size();
  std::size_t i = from;
  while (i < to) {
    if (state == Scan::kInString) {
      for (; i < to; ++i) {
        while (i < to && !(kScanStops.at[static_cast<unsigned char>(p[i])] & 2)) ++i;
        if (i >= to) break;
        const char c = p[i];
        if (c == '\n' || c == '\r') lines += endsLine(p, i, n);
        else if (c == '\'') {
          if (i + 1 < to && p[i + 1] == '\'') ++i;
          else {
            ++i, state = Scan::kOutside;
            break;
          }
        }
      }
    } else if (state == Scan::kInComment) {
      for (; i < to; ++i) {
        if (p[i] == '\n' || p[i] == '\r') lines += endsLine(p, i, n);
        else if (p[i] == '*' && i + 1 < to && p[i + 1] == '/') {
          i += 2, state = Scan::kOutside;
          break;
        }
      }
    } else {
      for (; i < to; ++i) {
        while (i < to && !(kScanStops.at[static_cast<unsigned char>(p[i])] & 1)) ++i;
        if (i >= to) break;
        const char c = p[i];
        if (c == '\n' || c == '\r') lines += endsLine(p, i, n);
        else if (c == '\'') {
          ++i, state = Scan::kInString;
          break;
        } else if (c == '/' && i + 1 < to && p[i + 1] == '*') {
          i += 2, state = Scan::kInComment;
          break;
        } else if (c == ';') {
          if (!onEnd(i, lines)) return i + 1;
        }
      }
    }
  }
  return to;
}

// The statement in content[begin, end), which starts on `line` outside strings and comments and
// holds no ';' outside them: blanks and line ends outside strings dropped (they only separate
// tokens, which never need them), comments removed.
void readStatement(const std::string& content, std::size_t begin, std::size_t end, std::size_t line,
                   Statement& out) {
  out.text.reserve(end - begin);
  const char* p = content.data();
  const std::size_t n = content.size();
  bool started = false;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = content[i];
    if (c == '\n' || c == '\r') line += endsLine(p, i, n);
    if (c == '\'') {
      if (!started) out.line = line, started = true;
      out.text += c;
      for (++i; i < end; ++i) {
        const char s = content[i];
        if (s == '\n' || s == '\r') line += endsLine(p, i, n);
        out.text += s;
        if (s == '\'') {
          if (i + 1 < end && content[i + 1] == '\'') out.text += content[++i];
          else break;
        }
      }
      continue;
    }
    if (c == '/' && i + 1 < end && content[i + 1] == '*') {
      const std::size_t close = std::min(content.find("*/", i + 2), end);
      for (std::size_t k = i; k < close; ++k)
        if (content[k] == '\n' || content[k] == '\r') line += endsLine(p, k, n);
      i = close + 1;
      continue;
    }
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (!started) out.line = line, started = true;
    out.text += c;
  }
}

// "#12=IFCWALL(...)" into its parts (the statement's text moves into the line, its class name
// in capitals); false, the text untouched, when the statement is not a simple entity instance.
bool parseEntityLine(std::string& text, ReaderSTEP::EntityLine& line) {
  if (text.size() < 4 || text[0] != '#') return false;
  std::size_t k = 1;
  long long id = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9' && id < 1000000000)
    id = id * 10 + (text[k++] - '0');
  if (k == 1 || id <= 0 || id >= 1000000000) return false;
  if (k >= text.size() || text[k] != '=') return false;
  const std::size_t nameStart = ++k;
  while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '_')) ++k;
  if (k == nameStart || k + 2 > text.size() || text[k] != '(' || text.back() != ')') return false;
  for (std::size_t c = nameStart; c < k; ++c)
    text[c] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[c])));
  line.id = static_cast<int>(id);
  line.classBegin = nameStart;
  line.classEnd = k;
  line.text = std::move(text);
  return true;
}

// A statement that is no entity instance: the header's, a section's keyword, a bad line.
struct OtherStatement {
  std::string text;
  std::size_t line = 0;     // the line it starts on; counted from its piece's first (0) until joined
  std::size_t ordinal = 0;  // its place among the piece's statements, then among the file's
  std::size_t entitiesBefore = 0;  // the entity lines of its piece before it
  std::size_t piece = 0;
};

// A piece of the file read on its own; it starts after a line end (or at the text's start) and
// ends after one (or at the text's end), so no two-character token ('', /*, */) is cut. It holds
// the statements that start in it after its first ';' (the first piece: from the text's start),
// the last of them running on over its end; the statement running into it belongs to the piece
// before.
struct Piece {
  std::size_t begin = 0, end = 0;
  Scan start = Scan::kOutside, finish = Scan::kOutside;  // the states at begin and at end
  std::size_t lineEnds = 0;                              // within [begin, end)
  std::vector<ReaderSTEP::EntityLine> lines;
  std::vector<OtherStatement> others;
  std::size_t statements = 0;
  int maxId = 0;
  bool rest = false;       // its last statement runs to the text's end without a ';'
  bool restEmpty = true;   // and holds nothing but blanks and comments
  std::size_t lo = 0, hi = 0;  // its lines inside the DATA section
  std::vector<unsigned char> taken;  // its lines consumed before the entities are made
};

// Reads a piece from the state it starts in: its statements, each made into an entity line
// where it is one (the header's and the section's ends are checked once the pieces are joined).
void readPiece(const std::string& content, Piece& piece, bool first) {
  piece.lines.clear();
  piece.others.clear();
  piece.statements = 0, piece.maxId = 0, piece.rest = false, piece.restEmpty = true;
  piece.lines.reserve((piece.end - piece.begin) / 64);
  std::size_t begin = piece.begin, line = 0;
  auto take = [&](std::size_t end) {
    Statement statement;
    readStatement(content, begin, end, line, statement);
    ReaderSTEP::EntityLine entity;
    if (parseEntityLine(statement.text, entity)) {
      piece.maxId = std::max(piece.maxId, entity.id);
      piece.lines.push_back(std::move(entity));
    } else {
      piece.others.push_back({std::move(statement.text), statement.line, piece.statements, piece.lines.size()});
    }
    ++piece.statements;
  };
  bool owning = first;
  Scan state = piece.start;
  std::size_t lines = 0;
  scanText(content, piece.begin, piece.end, state, lines, [&](std::size_t at, std::size_t before) {
    if (owning) take(at);
    owning = true, begin = at + 1, line = before;
    return true;
  });
  piece.finish = state, piece.lineEnds = lines;
  if (!owning) return;
  std::size_t tail = SIZE_MAX;
  scanText(content, piece.end, content.size(), state, lines, [&](std::size_t at, std::size_t) {
    tail = at;
    return false;
  });
  if (tail != SIZE_MAX) {
    take(tail);
  } else {
    Statement rest;
    readStatement(content, begin, content.size(), line, rest);
    piece.rest = true, piece.restEmpty = rest.text.empty();
  }
}

// The file cut into pieces and read on the pool. Every piece is read as if it started outside
// strings and comments, which it nearly always does; one that starts inside a string or a
// comment running over the cut is read again from there. The statements that are no entity
// instance come out in `others` in the file's order, with their places and lines in the whole
// file; false when the text ends inside a string or a comment, or after an unfinished statement.
bool readPieces(const std::string& content, std::vector<Piece>& pieces, std::vector<OtherStatement>& others,
                std::size_t& statements) {
  const std::size_t n = content.size();
  // Pieces of 4 KB or more: a small file's reading is then spread over the pool too, where it
  // would otherwise be a few pieces long and wait for its longest.
  const std::size_t pieceCount = std::clamp<std::size_t>(n / (1 << 12), 1, 128);
  pieces.clear();
  pieces.reserve(pieceCount);
  for (std::size_t k = 0, begin = 0; k < pieceCount && begin < n; ++k) {
    std::size_t end = n;
    if (k + 1 < pieceCount) {
      end = content.find_first_of("\r\n", std::max(begin, n / pieceCount * (k + 1)));
      if (end != std::string::npos && content[end] == '\r' && end + 1 < n && content[end + 1] == '\n') ++end;
      end = end == std::string::npos ? n : end + 1;
    }
    Piece& piece = pieces.emplace_back();
    piece.begin = begin, piece.end = end;
    begin = end;
  }
  if (pieces.empty()) pieces.emplace_back();
  forEachClaimed(pieces.size(), [&](std::size_t k) { readPiece(content, pieces[k], k == 0); });
  Scan state = Scan::kOutside;
  std::size_t line = 1;
  bool complete = true;
  others.clear();
  statements = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    Piece& piece = pieces[k];
    if (piece.start != state) {
      piece.start = state;
      readPiece(content, piece, k == 0);
    }
    state = piece.finish;
    for (OtherStatement& other : piece.others) {
      other.line += line, other.ordinal += statements, other.piece = k;
      others.push_back(std::move(other));
    }
    piece.others.clear();
    statements += piece.statements;
    line += piece.lineEnds;
    if (piece.rest && !piece.restEmpty) complete = false;
  }
  return complete && state == Scan::kOutside;
}

// A header string ('...', escapes decoded); empty for '$' and anything not a string.
std::wstring headerString(const std::string& item) {
  if (item.size() < 2 || item.front() != '\'' || item.back() != '\'') return {};
  std::vector<std::string> in{item};
  std::vector<std::wstring> out;
  decodeArgumentStrings(in, out);
  std::wstring quoted = out.empty() ? std::wstring() : out[0];
  if (quoted.size() >= 2 && quoted.front() == L'\'' && quoted.back() == L'\'')
    quoted = quoted.substr(1, quoted.size() - 2);
  std::wstring text;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    text += quoted[i];
    if (quoted[i] == L'\'' && i + 1 < quoted.size() && quoted[i + 1] == L'\'') ++i;
  }
  return text;
}

// The strings of a header list item "('a','b')" joined by a blank.
std::wstring headerList(const std::string& item) {
  std::wstring joined;
  for (const std::string& part : stepTopLevelItems(item)) {
    std::wstring text = headerString(part);
    if (text.empty()) continue;
    if (!joined.empty()) joined += L' ';
    joined += text;
  }
  return joined;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The schemas the library's classes read, as the library names their versions.
std::optional<::BuildingModel::SchemaVersion> readableSchema(const std::wstring& identifier) {
  std::wstring upper;
  for (wchar_t c : identifier) upper += static_cast<wchar_t>(std::towupper(c));
  using V = ::BuildingModel;
  if (upper == L"IFC2X3" || startsWith(utf8Of(upper), "IFC2X3_"))
    return V::SchemaVersion(identifier, V::IFC2X3);
  if (startsWith(utf8Of(upper), "IFC2X2")) return V::SchemaVersion(identifier, V::IFC2X2);
  if (upper == L"IFC2X" || upper == L"IFC2X_FINAL") return V::SchemaVersion(identifier, V::IFC2X);
  // IFC4 and its addenda; IFC4X1 and later add classes the library does not have.
  if (upper == L"IFC4" || startsWith(utf8Of(upper), "IFC4ADD") || upper == L"IFC4_ADD2_TC1")
    return V::SchemaVersion(identifier, V::IFC4);
  return std::nullopt;
}

// The references "#N" of an argument text, outside its strings.
void collectReferences(std::string_view arguments, std::vector<int>& out) {
  bool quoted = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    char c = arguments[i];
    if (c == '\'') {
      if (quoted && i + 1 < arguments.size() && arguments[i + 1] == '\'') ++i;
      else quoted = !quoted;
      continue;
    }
    if (quoted || c != '#') continue;
    int id = 0;
    std::size_t k = i + 1;
    while (k < arguments.size() && arguments[k] >= '0' && arguments[k] <= '9' && id < 100000000)
      id = id * 10 + (arguments[k++] - '0');
    if (k > i + 1) out.push_back(id);
    i = k - 1;
  }
}

// The C.UTF-8 locale for the workers (plain C where it is not installed): number and text
// conversions then read the file's own notation whatever the process locale is.
class ReadingLocale {
public:
  ReadingLocale() {
    m_locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!m_locale) m_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  }
  ~ReadingLocale() {
    if (m_locale) freelocale(m_locale);
  }
  ReadingLocale(const ReadingLocale&) = delete;
  ReadingLocale& operator=(const ReadingLocale&) = delete;
  locale_t get() const { return m_locale; }

private:
  locale_t m_locale = static_cast<locale_t>(0);
};

// Puts the calling thread under a locale for the scope's duration.
class ThreadLocaleScope {
public:
  explicit ThreadLocaleScope(locale_t locale)
      : m_previous(locale ? uselocale(locale) : static_cast<locale_t>(0)) {}
  ~ThreadLocaleScope() {
    if (m_previous) uselocale(m_previous);
  }
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
  locale_t m_previous;
};

// What the library reports while arguments are read on the workers, kept for the loading thread.
struct LibraryMessages {
  std::mutex mutex;
  std::vector<std::wstring> warnings;
  std::set<BuildingEntity*> failed;
};

void onLibraryMessage(void* context, shared_ptr<::StatusCallback::Message> message) {
  if (!context || !message) return;
  auto* messages = static_cast<LibraryMessages*>(context);
  const int type = message->m_message_type;
  if (type != ::StatusCallback::MESSAGE_TYPE_WARNING && type != ::StatusCallback::MESSAGE_TYPE_ERROR &&
      type != ::StatusCallback::MESSAGE_TYPE_MINOR_WARNING)
    return;
  std::lock_guard<std::mutex> lock(messages->mutex);
  messages->warnings.push_back(message->m_message_text);
  if (type == ::StatusCallback::MESSAGE_TYPE_ERROR && message->m_entity)
    messages->failed.insert(message->m_entity);
}

using EntityVector = std::vector<std::pair<std::string, shared_ptr<BuildingEntity>>>;

}  // namespace

ReaderSTEP::ReaderSTEP() : m_reader(std::make_unique<::ReaderSTEP>()) {}
ReaderSTEP::~ReaderSTEP() = default;

void ReaderSTEP::setCallbackFuncs(CreateHook createEntity, CompatibilityHook compatibility,
                                  CompatibilityArgsHook compatibilityArgs) {
  m_create = createEntity;
  m_compatibility = compatibility;
  m_compatibilityArgs = compatibilityArgs;
}

void ReaderSTEP::unsetCallbackFuncs() { setCallbackFuncs(nullptr, nullptr, nullptr); }

void ReaderSTEP::warn(const std::wstring& text) {
  std::lock_guard<std::mutex> lock(m_warningsMutex);
  m_pendingWarnings.push_back(text);
}

void ReaderSTEP::sendWarnings() {
  std::vector<std::wstring> pending;
  {
    std::lock_guard<std::mutex> lock(m_warningsMutex);
    pending.swap(m_pendingWarnings);
  }
  for (const std::wstring& text : pending) {
    if (m_loading) ++m_loading->m_warnings;
    sendMessage(Message::kWarning, -1, text);
  }
}

STEPdata ReaderSTEP::LoadModelFromFile(const std::wstring& path,
                                       std::shared_ptr<BuildingModel>& model) {
  if (!model) model = std::make_shared<BuildingModel>();
  model->clearIfcModel();
  std::ifstream file(utf8Of(path), std::ios::binary);
  if (!file) refuse(path, L"the file cannot be opened");
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) refuse(path, L"the file cannot be read");
  return LoadModelFromText(content.str(), model, path);
}

STEPdata ReaderSTEP::LoadModelFromText(const std::string& content,
                                       std::shared_ptr<BuildingModel>& model,
                                       const std::wstring& origin) {
  if (!model) model = std::make_shared<BuildingModel>();
  BuildingModel& target = *model;
  struct Loading {
    ReaderSTEP& reader;
    BuildingModel& model;
    bool done = false;
    ~Loading() {
      reader.m_loading = nullptr;
      if (!done) model.clearIfcModel();
    }
  } loading{*this, target};
  m_loading = &target;
  {
    std::lock_guard<std::mutex> lock(m_warningsMutex);
    m_pendingWarnings.clear();
  }

  if (target.m_initModel) target.m_initModel(target);
  else target.clearIfcModel();
  sendMessage(Message::kProgressText, -1, L"Reading the file");
  sendMessage(Message::kProgressValue, 0.0, {});

  // The statements read in pieces on the pool, each piece's made into entity lines at once; the
  // rest (the header, the section's bounds) is checked here in the file's order.
  std::vector<Piece> pieces;
  std::vector<OtherStatement> others;
  std::size_t statementCount = 0;
  const bool complete = readPieces(content, pieces, others, statementCount);
  // The statement at `ordinal` when it is no entity instance, else null.
  auto otherAt = [&](std::size_t ordinal) -> const OtherStatement* {
    auto it = std::lower_bound(others.begin(), others.end(), ordinal,
                               [](const OtherStatement& o, std::size_t k) { return o.ordinal < k; });
    return it != others.end() && it->ordinal == ordinal ? &*it : nullptr;
  };
  auto isKeyword = [&](std::size_t ordinal, const char* word) {
    const OtherStatement* other = otherAt(ordinal);
    return other && other->text == word;
  };
  if (!isKeyword(0, "ISO-10303-21")) refuse(origin, L"not an IFC file: no ISO-10303-21 header");
  if (!isKeyword(1, "HEADER")) refuse(origin, L"not an IFC file: no HEADER section");

  // The header's statements up to its ENDSEC (an entity line there names none of them).
  STEPdata header;
  bool schemaFound = false;
  std::size_t s = statementCount;
  std::size_t o = 0;
  while (o < others.size() && others[o].ordinal < 2) ++o;
  for (; o < others.size(); ++o) {
    const std::string& text = others[o].text;
    if (text == "ENDSEC") {
      s = others[o].ordinal;
      break;
    }
    const auto items = stepTopLevelItems(text);
    if (startsWith(text, "FILE_DESCRIPTION")) {
      if (!items.empty()) header.description = headerList(items[0]);
    } else if (startsWith(text, "FILE_NAME")) {
      if (items.size() > 0) header.name = headerString(items[0]);
      if (items.size() > 1) header.timeStamp = headerString(items[1]);
      if (items.size() > 5) header.originatingSystem = headerString(items[5]);
    } else if (startsWith(text, "FILE_SCHEMA")) {
      schemaFound = true;
      if (!items.empty()) header.schema = headerList(items[0]);
    }
  }
  if (s >= statementCount) {
    if (!complete) refuse(origin, L"the file is cut short: no closing END-ISO-10303-21;");
    refuse(origin, L"not an IFC file: the header does not end");
  }
  ++s;
  if (!schemaFound || header.schema.empty()) refuse(origin, L"the header names no FILE_SCHEMA");
  const std::wstring firstSchema = header.schema.substr(0, header.schema.find(L' '));
  const auto version = readableSchema(firstSchema);
  if (!version) refuse(origin, L"the schema " + firstSchema + L" is not one this reader reads (IFC2X3, IFC4)");
  if (!isKeyword(s, "DATA")) {
    if (!complete && s >= statementCount)
      refuse(origin, L"the file is cut short: no closing END-ISO-10303-21;");
    refuse(origin, L"not an IFC file: no DATA section");
  }
  const OtherStatement& data = *otherAt(s);

  // The DATA section's entity lines run up to its ENDSEC; the first other statement in the
  // file's order after its start must be that.
  auto after = std::upper_bound(others.begin(), others.end(), s,
                                [](std::size_t k, const OtherStatement& other) { return k < other.ordinal; });
  if (after != others.end() && after->text != "ENDSEC")
    refuse(origin, L"line " + std::to_wstring(after->line) + L" is not an entity instance");
  if (after == others.end() || !complete || !isKeyword(after->ordinal + 1, "END-ISO-10303-21"))
    refuse(origin, L"the file is cut short: no closing END-ISO-10303-21;");
  const OtherStatement& dataEnd = *after;
  std::size_t lineCount = 0;
  int maxId = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    Piece& piece = pieces[k];
    piece.lo = k < data.piece || k > dataEnd.piece ? 0 : k == data.piece ? data.entitiesBefore : 0;
    piece.hi = k < data.piece || k > dataEnd.piece ? 0 : k == dataEnd.piece ? dataEnd.entitiesBefore : piece.lines.size();
    piece.hi = std::max(piece.lo, piece.hi);
    lineCount += piece.hi - piece.lo;
    if (piece.lo == 0 && piece.hi == piece.lines.size()) {
      maxId = std::max(maxId, piece.maxId);
    } else {
      for (std::size_t i = piece.lo; i < piece.hi; ++i) maxId = std::max(maxId, piece.lines[i].id);
    }
  }
  others.clear();
  others.shrink_to_fit();
  if (lineCount == 0) refuse(origin, L"the file holds no entity");

  // Every reference must name an entity of the file; a dangling one would leave an attribute
  // silently empty. The ids are marked in a table indexed by id where they are dense enough, and
  // the references checked where the entities are made, below.
  const bool dense = static_cast<std::size_t>(maxId) <= 8 * lineCount + (1 << 16);
  std::vector<unsigned char> marked(dense ? static_cast<std::size_t>(maxId) + 1 : 0);
  std::unordered_set<int> ids;
  if (!dense) ids.reserve(lineCount * 2);
  for (const Piece& piece : pieces) {
    for (std::size_t i = piece.lo; i < piece.hi; ++i) {
      const int id = piece.lines[i].id;
      const bool fresh = dense ? !std::exchange(marked[id], 1) : ids.insert(id).second;
      if (!fresh) refuse(origin, L"the entity #" + std::to_wstring(id) + L" is defined twice");
    }
  }
  auto known = [&](int id) { return dense ? id <= maxId && marked[id] : ids.count(id) > 0; };
  sendMessage(Message::kProgressValue, 0.2, {});

  // The IFC2x3 material property lines go into the model's table first, on this thread (their
  // references are checked with the others'); the other lines are made into entities in chunks
  // on the workers.
  sendMessage(Message::kProgressText, -1, L"Reading the entities");
  std::size_t entityCount = lineCount;
  if (m_compatibilityArgs) {
    for (Piece& piece : pieces) {
      for (std::size_t i = piece.lo; i < piece.hi; ++i) {
        if (!m_compatibilityArgs(target, piece.lines[i])) continue;
        if (piece.taken.empty()) piece.taken.resize(piece.lines.size());
        piece.taken[i] = 1;
        --entityCount;
      }
    }
  }
  // Made once: making a locale takes longer than reading a small file's statements.
  static const ReadingLocale locale;
  // A model of fewer entities than this is read as a small one (its map spliced, below): its
  // steps take some hundred microseconds each, about what waking the pool's workers takes.
  constexpr std::size_t kSmallModel = 20000;
  const bool small = entityCount < kSmallModel;
  // The lines to be made into entities are cut into up to 64 chunks of equal counts, in the file's
  // order (the library reports its faults once per chunk); a chunk spans the lines from its first
  // one to the next chunk's first, consumed ones among them, whose references it checks too.
  struct Chunk {
    std::size_t piece = 0, index = 0, span = 0;  // where its lines start, and how many it spans
    EntityVector entities;
    std::map<int, shared_ptr<BuildingEntity>> map;  // its entities by id, spliced into the whole
    std::vector<int> withoutGlobalId;
    int dangling = 0, missing = 0;  // the first line with a reference not in the file, and that
  };
  const std::size_t chunkCount = std::min<std::size_t>(entityCount, 64);
  const std::size_t perChunk = chunkCount ? (entityCount + chunkCount - 1) / chunkCount : 1;
  std::vector<Chunk> chunks(std::max<std::size_t>(chunkCount, 1));
  {
    // Where each chunk's first line to be made lies.
    std::size_t c = 1, made = 0, raw = 0, lastRaw = 0;
    chunks[0].piece = 0, chunks[0].index = pieces[0].lo;
    for (std::size_t k = 0; k < pieces.size() && c < chunks.size(); ++k) {
      const Piece& piece = pieces[k];
      for (std::size_t i = piece.lo; i < piece.hi && c < chunks.size();) {
        if (piece.taken.empty()) {
          // Whole runs of lines to be made, without looking at each.
          const std::size_t next = c * perChunk;
          const std::size_t step = std::min(piece.hi - i, next - made);
          made += step, raw += step, i += step;
          if (made == next && i < piece.hi) {
            chunks[c].piece = k, chunks[c].index = i;
            chunks[c - 1].span = raw - lastRaw, lastRaw = raw;
            ++c;
          }
          continue;
        }
        if (!piece.taken[i] && made == c * perChunk) {
          chunks[c].piece = k, chunks[c].index = i;
          chunks[c - 1].span = raw - lastRaw, lastRaw = raw;
          ++c;
          continue;
        }
        made += !piece.taken[i];
        ++raw, ++i;
      }
    }
    chunks.resize(c);
    chunks.back().span = lineCount - lastRaw;
  }
  forEachClaimed(chunks.size(), [&](std::size_t c) {
    Chunk& chunk = chunks[c];
    ThreadLocaleScope scope(locale.get());
    chunk.entities.reserve(std::min(chunk.span, perChunk));
    std::vector<int> references;
    std::size_t k = chunk.piece, i = chunk.index;
    for (std::size_t left = chunk.span; left > 0; --left, ++i) {
      while (i >= pieces[k].hi) i = pieces[++k].lo;
      ReaderSTEP::EntityLine& line = pieces[k].lines[i];
      references.clear();
      collectReferences(line.arguments(), references);
      for (int id : references) {
        if (!known(id)) {
          chunk.dangling = line.id, chunk.missing = id;
          return;
        }
      }
      if (!pieces[k].taken.empty() && pieces[k].taken[i]) continue;
      std::string arguments;
      auto entity = m_create ? m_create(*this, line, arguments)
                             : Ifc4HelperFunctions::CreateEntityObject(*this, line, arguments);
      if (entity) chunk.entities.emplace_back(std::move(arguments), std::move(entity));
      std::string().swap(line.text);  // freed here rather than all on the loading thread
    }
    if (small)
      for (const auto& [arguments, entity] : chunk.entities)
        chunk.map.emplace_hint(chunk.map.end(), entity->m_entity_id, entity);
  });
  for (const Chunk& chunk : chunks) {
    if (!chunk.dangling) continue;
    {
      std::lock_guard<std::mutex> lock(m_warningsMutex);
      m_pendingWarnings.clear();  // of entities made for a model that is not loaded
    }
    refuse(origin, L"the entity #" + std::to_wstring(chunk.dangling) + L" refers to #" +
                       std::to_wstring(chunk.missing) + L", which is not in the file");
  }
  pieces.clear();
  pieces.shrink_to_fit();
  sendWarnings();
  // A small model's nodes, made on the workers, are only linked in here: the loading thread's
  // part is then short enough that the pool's workers are still awake for the arguments (idle
  // some hundred microseconds, they sleep, and waking them took longer than this part). A large
  // model's map takes milliseconds either way, and moving nodes between trees costs more there.
  // The entities go straight into the model's own map (the one it hands out), cleared first as
  // setting a map would clear the model: a map of the reader's own would have to be copied into
  // it, a whole second tree, and freed after.
  static_assert(std::is_lvalue_reference_v<decltype(std::declval<const ::BuildingModel&>().getMapIfcEntities())>,
                "the model hands out its own map");
  target.m_model->clearIfcModel();
  auto& map = const_cast<std::map<int, shared_ptr<BuildingEntity>>&>(target.m_model->getMapIfcEntities());
  for (Chunk& chunk : chunks) {
    if (small) {
      while (!chunk.map.empty()) map.insert(map.end(), chunk.map.extract(chunk.map.begin()));
    } else {
      for (const auto& [arguments, entity] : chunk.entities)
        map.emplace_hint(map.end(), entity->m_entity_id, entity);
    }
  }
  sendMessage(Message::kProgressValue, 0.4, {});

  LibraryMessages messages;
  m_reader->setMessageCallBack(&messages, &onLibraryMessage);
  struct Unhook {
    ::ReaderSTEP& reader;
    ~Unhook() { reader.unsetMessageCallBack(); }
  } unhook{*m_reader};
  forEachClaimed(chunks.size(), [&](std::size_t c) {
    Chunk& chunk = chunks[c];
    if (chunk.entities.empty()) return;
    ThreadLocaleScope scope(locale.get());
    m_reader->readEntityArguments(*version, chunk.entities, map);
    if (target.m_checkGlobalId) {
      for (const auto& [arguments, entity] : chunk.entities)
        if (!target.m_checkGlobalId(entity)) chunk.withoutGlobalId.push_back(entity->m_entity_id);
    }
    chunk.entities.clear();
  });
  for (const std::wstring& text : messages.warnings) warn(text);
  for (const Chunk& chunk : chunks)
    for (int id : chunk.withoutGlobalId) warn(L"#" + std::to_wstring(id) + L": the object has no GlobalId");
  chunks.clear();
  if (target.m_checkErase && !messages.failed.empty()) {
    for (auto it = map.begin(); it != map.end();) {
      if (messages.failed.count(it->second.get()) && target.m_checkErase(it->second))
        it = map.erase(it);
      else
        ++it;
    }
  }
  sendWarnings();
  sendMessage(Message::kProgressValue, 0.8, {});

  // The inverse attributes are linked in the same order as the library's own linking (by id)
  // while the entities are listed for the mends and the model is finished (its cache, project,
  // units, representation mends): those steps read forward attributes only, never the inverse
  // ones being linked, and touch other attributes than the linking reads.
  sendMessage(Message::kProgressText, -1, L"Linking the entities");
  std::vector<BuildingEntity*> entities;
  std::size_t steps[] = {0, 1};
  odParallelForEach(steps, [&](std::size_t step) {
    if (step == 1) {
      for (const auto& [id, entity] : map)
        if (entity) entity->setInverseCounterparts(entity);
      return;
    }
    entities.reserve(map.size());
    for (const auto& [id, entity] : map) entities.push_back(entity.get());
    target.m_model->updateCache();
    target.m_schema = firstSchema;
    if (target.m_findPrimary) target.m_findPrimary(target);
    if (target.m_initUnits) target.m_initUnits(target);
    if (m_compatibility) m_compatibility(target, entities);
  });
  sendWarnings();
  sendMessage(Message::kProgressValue, 1.0, {});
  loading.done = true;
  return header;
}

}  // namespace VhIfcEngine
