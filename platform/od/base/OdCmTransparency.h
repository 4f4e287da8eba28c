#pragma once
// OdCmTransparency: a transparency packed in 32 bits, the method in the top byte (0 by layer,
// 1 by block, 2 by alpha) and, by alpha, the alpha in the low byte (255 opaque, 0 clear).

#include "od/base/OdTypes.h"

class OdCmTransparency {
public:
  enum transparencyMethod : OdUInt8 {
    kByLayer = 0,
    kByBlock = 1,
    kByAlpha = 2,
    kErrorValue = 3,
  };

  // By layer.
  OdCmTransparency() = default;
  explicit OdCmTransparency(transparencyMethod method) { setMethod(method); }
  // By alpha.
  explicit OdCmTransparency(OdUInt8 alpha) { setAlpha(alpha); }
  static OdCmTransparency fromAlphaPercent(double alphaPercent);

  transparencyMethod method() const { return static_cast<transparencyMethod>(m_value >> 24); }
  // Setting by alpha keeps a previous alpha, or starts opaque.
  void setMethod(transparencyMethod method);

  // The alpha of a by-alpha value; 255 (opaque) otherwise.
  OdUInt8 alpha() const { return isByAlpha() ? static_cast<OdUInt8>(m_value) : OdUInt8(255); }
  void setAlpha(OdUInt8 alpha) { m_value = (OdUInt32(kByAlpha) << 24) | alpha; }
  // Alpha as 0..1; values outside are clamped, NaN is refused with OdError(eInvalidInput).
  double alphaPercent() const { return alpha() / 255.0; }
  void setAlphaPercent(double alphaPercent);

  bool isByAlpha() const { return method() == kByAlpha; }
  bool isByBlock() const { return method() == kByBlock; }
  bool isByLayer() const { return method() == kByLayer; }
  bool isInvalid() const { return method() > kByAlpha; }
  bool isClear() const { return isByAlpha() && alpha() == 0; }
  bool isSolid() const { return isByAlpha() && alpha() == 255; }

  // The packed word as stored; serializeIn takes any word, an unknown method reads as invalid.
  OdUInt32 serializeOut() const { return m_value; }
  void serializeIn(OdUInt32 value) { m_value = value; }

  bool operator==(const OdCmTransparency& other) const { return m_value == other.m_value; }
  bool operator!=(const OdCmTransparency& other) const { return m_value != other.m_value; }

private:
  OdUInt32 m_value = 0;
};
