/*
 * Asks the user for points, strings and keywords through an attached input stream, and keeps
 * command data such as the parameter, the result and the selections under fixed keys. Answers
 * other than the requested value travel as exceptions: a typed keyword leaves getPoint and
 * getString as OdEdKeyword, and getKeyword, built on getString, turns it back into an index.
 * Requests loop until an answer is accepted or an exception leaves them. A stream must be set
 * before input is requested, otherwise eNotRegistered is thrown.
 */
#include "input/ex_db_command_context.h"

#include <cmath>
#include <cwctype>
#include <string>
#include <vector>

#include "engine/host_boundary.h"
#include "input/keyword_list.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbBaseDatabasePE.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ed/OdResBuf.h"
#include "od/ge/OdGeTol.h"
#include "od/rx/OdRxDynamicLinker.h"

namespace {
constexpr char16_t kOutsideLimits[] = u"**Outside limits";
constexpr char16_t kEnterNonEmpty[] = u"Enter non-empty value";
constexpr char16_t kInvalidKeyword[] = u"Invalid option keyword.";
constexpr char16_t kKeywordPromptHead[] = u"Enter one of keywords [";

// The index must come from a successful match in the same list, as it is used to read the entry
// without a check.
[[noreturn]] void raiseKeyword(const KeywordList& list, int index) {
  throw OdEdKeyword(index, list.entries()[static_cast<std::size_t>(index)].globalName);
}

}  // namespace

ExDbCommandContextPtr ExDbCommandContext::createObject() {
  // kOdRxObjAttach takes over the reference the new object starts with; adding another would keep
  // the object from being freed.
  return ExDbCommandContextPtr(new ExDbCommandContext, kOdRxObjAttach);
}

OdRxObject* ExDbCommandContext::baseDatabase() { return database_.get(); }

void ExDbCommandContext::reset(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) {
  io_ = pIOStream;
  database_ = pRxDb;
}

OdEdCommandContextPtr ExDbCommandContext::cloneObject(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) {
  ExDbCommandContextPtr copy = createObject();
  // A null argument means that the copy shares this context's stream or database.
  copy->reset(pIOStream ? pIOStream : io_.get(), pRxDb ? pRxDb : database_.get());
  copy->owner_ = this;
  return OdEdCommandContextPtr(static_cast<OdEdCommandContext*>(copy.get()));
}

OdDbUnitsFormatterPtr ExDbCommandContext::unitsFormatter() {
  OdDbDatabase* db = OdDbDatabase::cast(database_.get()).get();
  if (db == nullptr) throw OdError(eNoDatabase);
  OdDbBaseDatabasePEPtr pe = OdDbBaseDatabasePE::cast(db);
  if (pe.isNull()) throw OdError(eNoDatabase);
  return pe->formatter(db);
}

OdDbUnitsFormatterPtr ExDbCommandContext::databaseFormatter() { return OdDbUnitsFormatter::create(database()); }

bool ExDbCommandContext::ioQuery(int query, void* pArg1, void* pArg2) {
  if (io_.isNull()) throw OdError(eNotRegistered);
  return io_->ioQuery(query, pArg1, pArg2);
}

OdEdBaseIO& ExDbCommandContext::stream() const {
  if (io_.isNull()) throw OdError(eNotRegistered);
  return *io_;
}

void ExDbCommandContext::setParam(OdRxObject* pParamObj) { setArbitraryData(OdString(kFuncParamKey), pParamObj); }
OdRxObjectPtr ExDbCommandContext::param() { return arbitraryData(OdString(kFuncParamKey)); }
void ExDbCommandContext::setResult(OdRxObject* pResultObj) { setArbitraryData(OdString(kFuncResultKey), pResultObj); }
OdRxObjectPtr ExDbCommandContext::result() { return arbitraryData(OdString(kFuncResultKey)); }

void ExDbCommandContext::setPickfirst(OdSelectionSet* pSSet) { setArbitraryData(OdString(kPickfirstKey), pSSet); }
OdSelectionSetPtr ExDbCommandContext::pickfirst() {
  // The store holds plain OdRxObject pointers, so an entry of another class comes back as a null
  // selection, just like a missing one.
  return OdSelectionSetPtr(dynamic_cast<OdSelectionSet*>(arbitraryData(OdString(kPickfirstKey)).get()));
}
OdSelectionSetPtr ExDbCommandContext::previousSelection() {
  return OdSelectionSetPtr(dynamic_cast<OdSelectionSet*>(arbitraryData(OdString(kPreviousSelectionKey)).get()));
}
void ExDbCommandContext::setPreviousSelection(OdSelectionSet* selection) {
  setArbitraryData(OdString(kPreviousSelectionKey), selection);
}

void ExDbCommandContext::putString(const OdString& text) { stream().putString(text); }

bool ExDbCommandContext::readCoordinates(const OdString& text, OdGePoint3d& point) {
  const std::u16string& s = text.str();
  // A comma after the first character: a leading comma is no coordinate text.
  if (s.find(u',', 1) == std::u16string::npos) return false;
  // Splits at the commas: "3,4" gives two parts and z stays 0, while of "1,2,3,4" only the first
  // three parts are used.
  std::vector<std::u16string> parts(1);
  for (const char16_t c : s) {
    if (c == u',') {
      if (parts.size() == 3) break;  // a fourth part is not read
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() < 2) return false;
  OdDbUnitsFormatterPtr formatter = unitsFormatter();
  double v[3] = {0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < parts.size(); ++i) v[i] = formatter->unformatLinear(OdString(parts[i]));
  point.set(v[0], v[1], v[2]);
  return true;
}

bool ExDbCommandContext::insideLimits(const OdGePoint3d& point) {
  OdDbDatabase* db = OdDbDatabase::cast(database_.get()).get();
  if (db == nullptr || !db->getLIMCHECK()) return true;
  // Only x and y are checked, and the tolerance widens the limits so that a point on the border is
  // not refused through rounding.
  const double t = OdGeTol().equalPoint();
  const OdGePoint2d lo = db->getLIMMIN();
  const OdGePoint2d hi = db->getLIMMAX();
  return lo.x - t <= point.x && point.x <= hi.x + t && lo.y - t <= point.y && point.y <= hi.y + t;
}

OdGePoint3d ExDbCommandContext::getPoint(const OdString& prompt, int options, const OdGePoint3d* pDefVal,
                                         const OdString& keywords, OdEdPointTracker* pTracker) {
  const OdString shown = prompt.isEmpty() ? hostText("strVhCadGetPoint") : prompt;
  OdEdPointDefTrackerPtr own;
  if (pTracker == nullptr) {
    if (options & kRectFrame) own = createRectFrame(lastPoint_);
    else if (options & kRubberBand) own = createRubberBand(lastPoint_);
    // The local smart pointer holds the tracker made here until the request ends, while the loop
    // works with the raw pointer. With neither option set, the stream gets a null tracker.
    pTracker = own.get();
  }
  const KeywordList list(keywords);
  while (true) {
    OdGePoint3d point;
    try {
      point = stream().getPoint(shown, options, pTracker);
    } catch (const OdEdOtherInput& other) {
      // An explicit empty-input exception goes straight to the caller; only other input with empty
      // text is treated as Enter below.
      if (dynamic_cast<const OdEdEmptyInput*>(&other) != nullptr) throw;
      const OdString& text = other.string();
      if (text.isEmpty()) {
        if (options & kEmptyInputThrows) throw OdEdEmptyInput();
        if (pDefVal == nullptr) continue;  // Enter without a default: asked again
        point = *pDefVal;
      } else {
        // Keywords are tried before coordinates. Text that is neither is rethrown with its
        // original exception, so the caller can still read it.
        const int index = list.match(text);
        if (index >= 0) raiseKeyword(list, index);
        if (!readCoordinates(text, point)) throw;
      }
    }
    // A default point passes through this check as well. A refused point does not reach
    // lastPoint_, which therefore holds the last accepted one, the start of the next rubber band
    // or frame.
    if (!(options & kNoLimitsCheck) && !insideLimits(point)) {
      putString(OdString(kOutsideLimits));
      continue;
    }
    lastPoint_ = point;
    return point;
  }
}

OdString ExDbCommandContext::getString(const OdString& prompt, int options, const OdString& defVal,
                                       const OdString& keywords, OdEdInputTracker* pTracker) {
  while (true) {
    // Enter reaches here as other input with empty text and goes on to the caller.
    const OdString text = stream().getString(prompt, options, pTracker);
    if (text.isEmpty()) {
      // The order decides what Enter means: the exception option beats the default, the default
      // beats the non-empty rule, and only then is the empty text returned or the question
      // repeated.
      if (options & kEmptyInputThrows) throw OdEdEmptyInput();
      if (!defVal.isEmpty()) return defVal;
      if (!(options & kNonEmptyText)) return text;
      putString(OdString(kEnterNonEmpty));
      continue;
    }
    const KeywordList list(keywords);
    const int index = list.match(text);
    if (index >= 0) raiseKeyword(list, index);
    return text;
  }
}

int ExDbCommandContext::getKeyword(const OdString& prompt, const OdString& keywords, int defVal, int options) {
  const KeywordList list(keywords);
  const auto& entries = list.entries();
  OdString shown = prompt;
  if (shown.isEmpty()) {
    shown = OdString(kKeywordPromptHead);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) shown += OdString(u"/");
      shown += entries[i].globalName;
    }
    shown += OdString(u"]");
  }
  const bool hasDefault = defVal >= 0 && static_cast<std::size_t>(defVal) < entries.size();
  OdString defaultText;
  if (hasDefault) {
    defaultText = entries[static_cast<std::size_t>(defVal)].globalName;
    const OdString mark = OdString(u"<") + defaultText + OdString(u">");
    // A prompt that already shows the default is left alone. For the keywords Yes and No with
    // default 1, an empty prompt becomes "Enter one of keywords [Yes/No]<No>:".
    if (shown.find(mark) < 0) shown += mark;
  }
  shown += OdString(u":");
  // With a default, Enter has to be accepted; without one, getString itself must keep asking until
  // there is text.
  const int ask = hasDefault ? (options & ~kNonEmptyText) : (options | kNonEmptyText);
  while (true) {
    OdString text;
    try {
      text = getString(shown, ask, defaultText, keywords);
    } catch (const OdEdKeyword& keyword) {
      // A keyword of this list; another (a refused request's cancel keyword) is the caller's.
      if (keyword.keywordIndex() < 0) throw;
      return keyword.keywordIndex();
    }
    // getString returns the default without matching it against the keywords, so Enter gets its
    // index here. Other text that arrives here matched nothing and leads to a new question.
    const int index = list.match(text);
    if (index >= 0) return index;
    putString(OdString());
    putString(OdString(kInvalidKeyword));
  }
}

bool ExDbCommandContext::evaluateExpression(const OdString& text) {
  const std::u16string& s = text.str();
  if (s.empty() || s[0] != u'(') return false;
  // The reduced evaluation below applies only when this module cannot be loaded; otherwise the
  // expression is reported as not handled.
  if (!odrxDynamicLinker()->loadModule(OdString(u"OdLsp"), true).isNull()) return false;
  const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; };
  std::size_t pos = 1;
  while (pos < s.size() && isSpace(s[pos])) ++pos;
  static constexpr char16_t kHandent[] = u"handent";
  for (std::size_t i = 0; i < 7; ++i, ++pos)
    if (pos >= s.size() || std::towlower(static_cast<wint_t>(s[pos])) != static_cast<wint_t>(kHandent[i])) return false;
  OdResBufPtr first;
  OdResBufPtr last;
  while (true) {
    while (pos < s.size() && (isSpace(s[pos]) || s[pos] == u'"' || s[pos] == u',')) ++pos;
    OdUInt64 value = 0;
    std::size_t digits = 0;
    while (pos < s.size() && std::iswxdigit(static_cast<wint_t>(s[pos]))) {
      const char16_t c = s[pos];
      const unsigned d = c <= u'9' ? unsigned(c - u'0') : unsigned(std::towlower(c) - u'a' + 10);
      // Each hexadecimal digit shifts the value by four bits: "1A3" runs through 1, 26 and 419.
      // More than 16 digits would not fit into 64 bits and are refused after the loop.
      value = (value << 4) | d;
      ++pos;
      ++digits;
    }
    if (digits == 0 || digits > 16) return false;
    while (pos < s.size() && (s[pos] == u' ' || s[pos] == u'"')) ++pos;
    // A handle must be followed by a comma, which leads to the next one, or by the closing
    // bracket. Text after the bracket is not examined.
    if (pos >= s.size() || (s[pos] != u')' && s[pos] != u',')) return false;
    OdResBufPtr rb = OdResBuf::newRb(OdResBuf::kDxfEntityName);
    rb->setHandle(OdDbHandle(value));
    if (first.isNull()) first = rb;
    else last->setNext(rb.get());
    last = rb;
    if (s[pos] == u')') {
      // The result is stored only once the whole list has been read, so a malformed expression
      // leaves the earlier result in place. The first buffer stands for the chain, one entry per
      // handle in the order typed.
      setResult(first.get());
      return true;
    }
  }
}
