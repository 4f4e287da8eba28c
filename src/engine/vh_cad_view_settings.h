#pragma once
// VhCadViewSettings: the colours of one viewport: background, major and minor grid lines. A
// colour word holds one colour byte in each of bits 0-7, 8-15, 16-23 and 0xFF in bits 24-31.

#include "od/base/OdTypes.h"

class VhCadViewSettings {
public:
  static constexpr OdUInt32 kDefaultBackground = 0xFF3A3A3A;
  static constexpr OdUInt32 kDefaultGridMajor = 0xFF4E4E4E;
  static constexpr OdUInt32 kDefaultGridMinor = 0xFF444444;

  virtual ~VhCadViewSettings() = default;

  OdUInt32 backgroundColor = kDefaultBackground;
  OdUInt32 gridMajorColor = kDefaultGridMajor;
  OdUInt32 gridMinorColor = kDefaultGridMinor;
};
