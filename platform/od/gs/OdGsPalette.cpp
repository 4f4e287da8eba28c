/*
 * Builds two 256-entry palettes that differ only in entry 7 and picks one by the luminance of the
 * background.
 */
#include "od/gs/OdGsPalette.h"

#include <array>

#include "od/base/OdCmEntityColor.h"

namespace {

// Backgrounds brighter than this (0..255 luminance) take the black foreground.
constexpr double kLightBackgroundLuma = 127.5;

std::array<ODCOLORREF, 256> makePalette(bool lightBackground) {
  std::array<ODCOLORREF, 256> p{};
  for (int i = 0; i < 256; ++i) {
    const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(i));  // 0x00RRGGBB
    // Red moves from the high byte to the low one: 0x00FF8000 becomes 0x000080FF.
    p[i] = ODRGB(OdUInt8(rgb >> 16), OdUInt8(rgb >> 8), OdUInt8(rgb));
  }
  p[7] = lightBackground ? ODRGB(0, 0, 0) : ODRGB(255, 255, 255);
  return p;
}

}  // namespace

const ODCOLORREF* odcmAcadPalette(ODCOLORREF background) {
  // Both tables are built on the first call and shared afterwards, so callers must not free the
  // result.
  static const std::array<ODCOLORREF, 256> dark = makePalette(false);
  static const std::array<ODCOLORREF, 256> light = makePalette(true);
  // Pure green gives 0.587 * 255 = 149.7, a light background; pure red gives 76.2, a dark one.
  const double luma = 0.299 * ODGETRED(background) + 0.587 * ODGETGREEN(background) + 0.114 * ODGETBLUE(background);
  return luma > kLightBackgroundLuma ? light.data() : dark.data();
}
