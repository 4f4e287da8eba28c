/*
 * Turns typed text into a number or an angle; readTypedAngle builds on readTypedNumber and refuses
 * text without a finite value.
 */
#include "input/typed_number.h"

#include <clocale>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <string>

double readTypedNumber(const OdString& text, bool* hasNumber) {
  const std::string utf8 = text.toUtf8();
  // strtod in the "C" notation whatever the process's locale.
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  char* end = nullptr;
  double value = 0.0;
  if (c != static_cast<locale_t>(0)) {
    value = strtod_l(utf8.c_str(), &end, c);
    freelocale(c);
  } else {
    value = std::strtod(utf8.c_str(), &end);
  }
  // When nothing was converted, end stays at the start of the text, which tells a missing number
  // from a typed 0.
  const bool read = end != utf8.c_str();
  if (hasNumber) *hasNumber = read;
  return read ? value : 0.0;
}

bool readTypedAngle(const OdString& text, double& radians) {
  bool hasNumber = false;
  double angle = readTypedNumber(text, &hasNumber);
  if (!hasNumber || !std::isfinite(angle)) return false;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  if (angle < 0.0) angle += kTwoPi;
  angle = std::fmod(angle, kTwoPi);
  // Needed below -2 pi: -7 is still about -0.717 here and ends as 5.566.
  if (angle < 0.0) angle += kTwoPi;
  radians = angle;
  return true;
}
