/*
 * Turns scripted text from one IO stream into a command's answers. Text, keyword and numeric
 * requests read a string through stream() and deal with an empty answer first. Numeric requests
 * then try parseNumber and search the keyword list only when that fails, so control leaves either
 * with a value or through an exception that the command must handle. Points take the reverse path:
 * the stream may return one directly, and typed text arrives inside its OdEdOtherInput exception.
 * The last point and the pickfirst set stay in the context between requests.
 */
#include "stub_command_context.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ed/OdEdKeywordList.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ed/OdSelectionSet.h"

namespace {
// A whole text read as one finite number, in the "C" notation whatever the locale.
bool parseNumber(const std::string& text, double& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  if (first == last) return false;
  // std::from_chars takes a minus sign but no plus, so "+5" has to lose its sign first. A lone "+"
  // leaves an empty range, which from_chars reports as an error.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, out);
  // The end check refuses trailing text such as "5abc", and isfinite refuses "inf" and "nan",
  // which from_chars accepts. out may already be written when this is false, so callers use it
  // only on true.
  return ec == std::errc() && end == last && std::isfinite(out);
}

// "x,y" or "x,y,z".
bool parsePoint(const OdString& text, OdGePoint3d& out) {
  const std::string utf8 = text.toUtf8();
  // Starting with one empty part makes the count commas plus one. "1,2" gives two parts and leaves
  // z at 0; "1,,2" gives three, and the empty middle one fails in parseNumber.
  std::vector<std::string> parts(1);
  for (const char c : utf8) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  if (parts.size() < 2 || parts.size() > 3) return false;
  double v[3] = {0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!parseNumber(parts[i], v[i])) return false;
  out.set(v[0], v[1], v[2]);
  return true;
}

// Never returns, which is why the numeric readers can end with this call and no return statement.
[[noreturn]] void raiseKeywordOrOther(const OdString& text, const OdString& keywords) {
  const OdEdKeywordList list(keywords);
  const int index = list.find(text);
  if (index >= 0) throw OdEdKeyword(index, list.globalName(index));
  throw OdEdOtherInput(text);
}
}  // namespace

StubCommandContextPtr StubCommandContext::createObject(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) {
  // The count starts at 1 in the constructor; attaching takes over that reference instead of
  // adding a second one, which would keep the object alive forever.
  StubCommandContextPtr ctx(new StubCommandContext, kOdRxObjAttach);
  ctx->reset(pIOStream, pRxDb);
  return ctx;
}

// Replaces only the stream and the database. Parameter, result, pickfirst set and last point keep
// their values.
void StubCommandContext::reset(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) {
  m_io = pIOStream;
  m_db = pRxDb;
}

OdEdCommandContextPtr StubCommandContext::cloneObject(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) {
  // A null argument means "same as this context". The copy starts without the parameter, result,
  // pickfirst set and last point.
  StubCommandContextPtr copy = createObject(pIOStream ? pIOStream : m_io, pRxDb ? pRxDb : m_db.get());
  return OdEdCommandContextPtr(static_cast<OdEdCommandContext*>(copy.get()));
}

OdEdBaseIO& StubCommandContext::stream() const {
  if (!m_io) throw OdError(eNullObjectPointer, OdString("The command context has no input stream"));
  return *m_io;
}

void StubCommandContext::putString(const OdString& text) { stream().putString(text); }

OdString StubCommandContext::getString(const OdString& prompt, int options, const OdString& defVal,
                                       const OdString& keywords, OdEdInputTracker* pTracker) {
  const OdString answer = stream().getString(prompt, options, pTracker);
  if (answer.isEmpty()) return defVal;
  if (!keywords.isEmpty()) {
    const OdEdKeywordList list(keywords);
    const int index = list.find(answer);
    if (index >= 0) throw OdEdKeyword(index, list.globalName(index));
  }
  return answer;
}

int StubCommandContext::getKeyword(const OdString& prompt, const OdString& keywords, int defVal, int options) {
  const OdEdKeywordList list(keywords);
  const OdString answer = stream().getString(prompt, options, nullptr);
  if (answer.isEmpty()) {
    // A negative default, as in the declaration, means there is none, so an empty answer becomes
    // an exception.
    if (defVal >= 0) return defVal;
    throw OdEdEmptyInput();
  }
  const int index = list.find(answer);
  if (index < 0) throw OdEdOtherInput(answer);
  return index;
}

double StubCommandContext::readNumber(const OdString& prompt, int options, double defVal, const OdString& keywords) {
  const OdString answer = stream().getString(prompt, options, nullptr);
  if (answer.isEmpty()) return defVal;
  double value = 0.0;
  if (parseNumber(answer.toUtf8(), value)) return value;
  raiseKeywordOrOther(answer, keywords);
}

int StubCommandContext::getInt(const OdString& prompt, int options, int defVal, const OdString& keywords) {
  constexpr double kIntMax = 2147483647.0;
  const double value = readNumber(prompt, options, defVal, keywords);
  // The range is checked before the cast, since converting a double beyond int is undefined. 3.0
  // passes as 3, while 2.5 and 3000000000 are refused.
  if (value == std::floor(value) && std::fabs(value) <= kIntMax) return static_cast<int>(value);
  // A number that is no integer is no answer to this request.
  throw OdEdOtherInput(OdString(std::to_string(value).c_str()));
}

double StubCommandContext::getReal(const OdString& prompt, int options, double defVal, const OdString& keywords) {
  return readNumber(prompt, options, defVal, keywords);
}

double StubCommandContext::getAngle(const OdString& prompt, int options, double defVal, const OdString& keywords) {
  // Typed angles are degrees; the answer is radians.
  constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;
  const OdString answer = stream().getString(prompt, options, nullptr);
  // The default is returned unscaled, so callers give it in radians; only typed text is converted,
  // "180" becoming about 3.14159. This is why readNumber, which would not tell the two apart, is
  // not used here.
  if (answer.isEmpty()) return defVal;
  double degrees = 0.0;
  if (parseNumber(answer.toUtf8(), degrees)) return degrees * kRadiansPerDegree;
  raiseKeywordOrOther(answer, keywords);
}

double StubCommandContext::getDist(const OdString& prompt, int options, double defVal, const OdString& keywords,
                                   OdEdRealTracker*) {
  return readNumber(prompt, options, defVal, keywords);
}

OdGePoint3d StubCommandContext::getPoint(const OdString& prompt, int options, const OdGePoint3d* pDefVal,
                                         const OdString& keywords, OdEdPointTracker* pTracker) {
  try {
    const OdGePoint3d point = stream().getPoint(prompt, options, pTracker);
    m_lastPoint = point;
    return point;
  } catch (const OdEdOtherInput& other) {
    const OdString& text = other.string();
    if (text.isEmpty()) {
      // A default answer leaves m_lastPoint alone; only points from the stream or typed
      // coordinates update it.
      if (pDefVal) return *pDefVal;
      throw;
    }
    OdGePoint3d typed;
    if (parsePoint(text, typed)) {
      m_lastPoint = typed;
      return typed;
    }
    // Without keywords the caught exception goes on unchanged. Coordinates were tried first, so a
    // keyword is looked up only for text that is no point.
    if (keywords.isEmpty()) throw;
    raiseKeywordOrOther(text, keywords);
  }
}

OdSharedPtrCmColorBase StubCommandContext::getColor(const OdString&, int, const OdCmColorBase*, const OdString&) {
  throw OdError(eNotImplementedYet, OdString("Colour input"));
}

OdCmColor StubCommandContext::getCmColor(const OdString&, int, const OdCmColor*, const OdString&) {
  throw OdError(eNotImplementedYet, OdString("Colour input"));
}

OdDbSelectionSetPtr StubCommandContext::select(const OdString&, int, const OdDbSelectionSet*, const OdString&,
                                               OdEdInputTracker*, OdGePoint3dArray*) {
  throw OdError(eNotImplementedYet, OdString("Object selection"));
}

void StubCommandContext::setPickfirst(OdSelectionSet* pSSet) { m_pickfirst = pSSet; }
OdSelectionSetPtr StubCommandContext::pickfirst() { return m_pickfirst; }

OdEdPointDefTrackerPtr StubCommandContext::createRubberBand(const OdGePoint3d&, OdGsModel*) const {
  return OdEdPointDefTrackerPtr();
}
OdEdPointDefTrackerPtr StubCommandContext::createRectFrame(const OdGePoint3d&, OdGsModel*) const {
  return OdEdPointDefTrackerPtr();
}
