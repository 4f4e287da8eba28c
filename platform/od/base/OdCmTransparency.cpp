/*
 * Sets the transparency word by method or from a fractional alpha, which is scaled to a byte and
 * stored through setAlpha.
 */
#include "od/base/OdCmTransparency.h"

#include <cmath>

#include "od/base/OdError.h"

OdCmTransparency OdCmTransparency::fromAlphaPercent(double alphaPercent) {
  OdCmTransparency t;
  t.setAlphaPercent(alphaPercent);
  return t;
}

void OdCmTransparency::setMethod(transparencyMethod method) {
  switch (method) {
    case kByLayer: m_value = 0; break;
    case kByBlock: m_value = OdUInt32(kByBlock) << 24; break;
    case kByAlpha:
      // The other methods wipe the alpha bits, so coming back from them starts at 255.
      if (!isByAlpha()) setAlpha(255);
      break;
    default: m_value = OdUInt32(kErrorValue) << 24; break;
  }
}

void OdCmTransparency::setAlphaPercent(double alphaPercent) {
  // NaN fails both comparisons of the clamp and would reach the rounding, so it is stopped first.
  if (std::isnan(alphaPercent)) throw OdError(eInvalidInput);
  const double clamped = alphaPercent < 0.0 ? 0.0 : (alphaPercent > 1.0 ? 1.0 : alphaPercent);
  // Rounds to nearest: 0.5 gives 127.5, stored as 128.
  setAlpha(static_cast<OdUInt8>(std::lround(clamped * 255.0)));
}
