/*
 * Turns a length or an angle into text: the value is scaled, printed with a clamped number of
 * decimals, then merged with the DIMPOST or override text through replaceMark.
 */
#include "od/ents/OdDbDimFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "od/db/OdDbDimVars.h"

namespace {

// More decimals than a double carries mean nothing.
constexpr int kMaxDecimals = 8;
constexpr char16_t kMeasurementMark[] = u"<>";

std::u16string fixed(double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  // Room for the longest value: the largest double has 309 digits before the point, and a sign,
  // the point, 8 decimals and the terminator bring it to 320.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s(buf);
  // A value that rounds to zero shows without its sign.
  if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return std::u16string(s.begin(), s.end());
}

std::u16string replaceMark(const std::u16string& in, const std::u16string& by) {
  std::u16string out;
  std::size_t from = 0;
  // Stepping past the two characters of the mark keeps inserted text from being searched again, so
  // a replacement holding "<>" cannot loop. With "5", "<> (<>)" gives "5 (5)".
  for (std::size_t at; (at = in.find(kMeasurementMark, from)) != std::u16string::npos; from = at + 2) {
    out += in.substr(from, at - from);
    out += by;
  }
  return out + in.substr(from);
}

}  // namespace

OdString odDimFormatLength(double length, const OdDbDimVars& vars) {
  const std::u16string number = fixed(length * vars.dimlfac, vars.dimdec);
  const std::u16string post(vars.dimpost.c_str());
  if (post.find(kMeasurementMark) != std::u16string::npos) return OdString(replaceMark(post, number).c_str());
  return OdString((number + post).c_str());
}

OdString odDimFormatAngle(double radians, int decimals) {
  return OdString((fixed(radians * 180.0 / std::numbers::pi, decimals) + u"\u00b0").c_str());
}

OdString odDimApplyTextOverride(const OdString& overrideText, const OdString& measured) {
  if (overrideText.isEmpty()) return measured;
  return OdString(replaceMark(overrideText.c_str(), measured.c_str()).c_str());
}
