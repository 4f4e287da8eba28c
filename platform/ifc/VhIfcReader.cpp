// The load of an ISO-10303-21 file: split into statements, header read, entity lines made into
// the library's entities, their arguments read on the thread pool, inverse attributes linked.

#include <clocale>
#include <cstring>
#include <fstream>
#include <locale.h>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_set>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/reader/ReaderSTEP.h>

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
  std::size_t line = 0;  // the file line it starts on, for the errors
};

// Splits the file into statements at every ';' outside strings and comments. False when the text
// ends inside a string or a comment, or after an unfinished statement.
bool splitStatements(const std::string& content, std::vector<Statement>& out) {
  out.clear();
  Statement current;
  std::size_t line = 1;
  bool started = false;
  const std::size_t n = content.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = content[i];
    if (c == '\n') ++line;
    if (c == '\'') {
      if (!started) current.line = line, started = true;
      current.text += c;
      for (++i;; ++i) {
        if (i >= n) return false;
        char s = content[i];
        if (s == '\n') ++line;
        current.text += s;
        if (s == '\'') {
          if (i + 1 < n && content[i + 1] == '\'') current.text += content[++i];
          else break;
        }
      }
      continue;
    }
    if (c == '/' && i + 1 < n && content[i + 1] == '*') {
      std::size_t end = content.find("*/", i + 2);
      if (end == std::string::npos) return false;
      for (std::size_t k = i; k < end; ++k)
        if (content[k] == '\n') ++line;
      i = end + 1;
      continue;
    }
    if (c == ';') {
      out.push_back(std::move(current));
      current = Statement();
      started = false;
      continue;
    }
    // Outside strings blanks and line ends only separate tokens, which never need them.
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (!started) current.line = line, started = true;
    current.text += c;
  }
  return current.text.empty();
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

// "#12=IFCWALL(...)" into its parts (the statement's text moves into the line); false when the
// statement is not a simple entity instance.
bool parseEntityLine(std::string& text, ReaderSTEP::EntityLine& line) {
  if (text.size() < 4 || text[0] != '#') return false;
  std::size_t k = 1;
  long long id = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9' && id < 1000000000)
    id = id * 10 + (text[k++] - '0');
  if (k == 1 || id <= 0 || id >= 1000000000) return false;
  if (k >= text.size() || text[k] != '=') return false;
  const std::size_t nameStart = ++k;
  while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '_')) {
    text[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
    ++k;
  }
  if (k == nameStart || k + 2 > text.size() || text[k] != '(' || text.back() != ')') return false;
  line.id = static_cast<int>(id);
  line.classBegin = nameStart;
  line.classEnd = k;
  line.text = std::move(text);
  return true;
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

  std::vector<Statement> statements;
  const bool complete = splitStatements(content, statements);
  std::size_t s = 0;
  auto isKeyword = [&](std::size_t i, const char* word) {
    return i < statements.size() && statements[i].text == word;
  };
  if (!isKeyword(0, "ISO-10303-21")) refuse(origin, L"not an IFC file: no ISO-10303-21 header");
  s = 1;
  if (!isKeyword(s, "HEADER")) refuse(origin, L"not an IFC file: no HEADER section");
  ++s;

  STEPdata header;
  bool schemaFound = false;
  for (; s < statements.size() && statements[s].text != "ENDSEC"; ++s) {
    const std::string& text = statements[s].text;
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
  if (s >= statements.size()) {
    if (!complete) refuse(origin, L"the file is cut short: no closing END-ISO-10303-21;");
    refuse(origin, L"not an IFC file: the header does not end");
  }
  ++s;
  if (!schemaFound || header.schema.empty()) refuse(origin, L"the header names no FILE_SCHEMA");
  const std::wstring firstSchema = header.schema.substr(0, header.schema.find(L' '));
  const auto version = readableSchema(firstSchema);
  if (!version) refuse(origin, L"the schema " + firstSchema + L" is not one this reader reads (IFC2X3, IFC4)");
  if (!isKeyword(s, "DATA")) {
    if (!complete && s >= statements.size())
      refuse(origin, L"the file is cut short: no closing END-ISO-10303-21;");
    refuse(origin, L"not an IFC file: no DATA section");
  }
  ++s;

  // The entity lines, up to the DATA section's end.
  std::vector<EntityLine> lines;
  lines.reserve(statements.size() - s);
  for (; s < statements.size() && statements[s].text != "ENDSEC"; ++s) {
    EntityLine line;
    const std::size_t fileLine = statements[s].line;
    if (!parseEntityLine(statements[s].text, line))
      refuse(origin, L"line " + std::to_wstring(fileLine) + L" is not an entity instance");
    lines.push_back(std::move(line));
  }
  if (s >= statements.size() || !complete)
    refuse(origin, L"the file is cut short: no closing END-ISO-10303-21;");
  ++s;
  if (!isKeyword(s, "END-ISO-10303-21"))
    refuse(origin, L"the file is cut short: no closing END-ISO-10303-21;");
  statements.clear();
  statements.shrink_to_fit();
  if (lines.empty()) refuse(origin, L"the file holds no entity");

  // Every reference must name an entity of the file; a dangling one would leave an attribute
  // silently empty.
  {
    std::unordered_set<int> ids;
    ids.reserve(lines.size() * 2);
    for (const EntityLine& line : lines) {
      if (!ids.insert(line.id).second)
        refuse(origin, L"the entity #" + std::to_wstring(line.id) + L" is defined twice");
    }
    std::vector<int> references;
    for (const EntityLine& line : lines) {
      references.clear();
      collectReferences(line.arguments(), references);
      for (int id : references) {
        if (!ids.count(id))
          refuse(origin, L"the entity #" + std::to_wstring(line.id) + L" refers to #" +
                             std::to_wstring(id) + L", which is not in the file");
      }
    }
  }
  sendMessage(Message::kProgressValue, 0.2, {});

  // The IFC2x3 material property lines go into the model's table first, on this thread; the
  // other lines are made into entities and their arguments read in chunks on the workers.
  sendMessage(Message::kProgressText, -1, L"Reading the entities");
  if (m_compatibilityArgs) {
    std::erase_if(lines, [&](const EntityLine& line) { return m_compatibilityArgs(target, line); });
  }
  ReadingLocale locale;
  const std::size_t chunkCount = std::min<std::size_t>(lines.size(), 64);
  const std::size_t perChunk = chunkCount ? (lines.size() + chunkCount - 1) / chunkCount : 1;
  struct Chunk {
    std::size_t begin = 0, end = 0;
    EntityVector entities;
    std::vector<int> withoutGlobalId;
  };
  std::vector<Chunk> chunks(chunkCount);
  for (std::size_t c = 0; c < chunkCount; ++c) {
    chunks[c].begin = std::min(lines.size(), c * perChunk);
    chunks[c].end = std::min(lines.size(), (c + 1) * perChunk);
  }
  odParallelForEach(chunks, [&](Chunk& chunk) {
    ThreadLocaleScope scope(locale.get());
    chunk.entities.reserve(chunk.end - chunk.begin);
    for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
      std::string arguments;
      auto entity = m_create ? m_create(*this, lines[i], arguments)
                             : Ifc4HelperFunctions::CreateEntityObject(*this, lines[i], arguments);
      if (entity) chunk.entities.emplace_back(std::move(arguments), std::move(entity));
    }
  });
  lines.clear();
  lines.shrink_to_fit();
  sendWarnings();
  std::map<int, shared_ptr<BuildingEntity>> map;
  for (const Chunk& chunk : chunks)
    for (const auto& [arguments, entity] : chunk.entities) map.emplace_hint(map.end(), entity->m_entity_id, entity);
  sendMessage(Message::kProgressValue, 0.4, {});

  LibraryMessages messages;
  m_reader->setMessageCallBack(&messages, &onLibraryMessage);
  struct Unhook {
    ::ReaderSTEP& reader;
    ~Unhook() { reader.unsetMessageCallBack(); }
  } unhook{*m_reader};
  odParallelForEach(chunks, [&](Chunk& chunk) {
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

  sendMessage(Message::kProgressText, -1, L"Linking the entities");
  target.m_model->setMapIfcEntities(map);
  map.clear();
  target.m_model->resolveInverseAttributes();
  target.m_model->updateCache();
  target.m_schema = firstSchema;
  if (target.m_findPrimary) target.m_findPrimary(target);
  if (target.m_initUnits) target.m_initUnits(target);
  if (m_compatibility) m_compatibility(target);
  sendWarnings();
  sendMessage(Message::kProgressValue, 1.0, {});
  loading.done = true;
  return header;
}

}  // namespace VhIfcEngine
