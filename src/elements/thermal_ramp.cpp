/*
 * Turns a thermal transmittance into a ramp entry, and a ramp entry into a packed colour word.
 * thermalRampIndex() maps a value linearly between the ramp's bounds onto 0 to count - 1, and
 * thermalRampColor() reads the table chosen by the same count. The two share nothing but the
 * settings handed to them, and the tables are constant.
 */
#include "elements/thermal_ramp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// Each table runs from the top entry's colour down to that of entry 0, an order thermalRampColor()
// depends on. All tables share the same two end colours, so switching between these sizes keeps
// the extremes.
constexpr Rgb kPalette3[] = {{254, 206, 73}, {243, 91, 44}, {124, 34, 140}};
constexpr Rgb kPalette5[] = {{254, 206, 73}, {251, 152, 57}, {243, 91, 44}, {194, 54, 101}, {124, 34, 140}};
constexpr Rgb kPalette7[] = {{254, 206, 73}, {253, 170, 62}, {249, 133, 53}, {243, 91, 44},
                             {212, 65, 84},  {173, 45, 116}, {124, 34, 140}};
constexpr Rgb kPalette16[] = {{254, 206, 73}, {254, 192, 69}, {253, 178, 64}, {252, 163, 60},
                              {251, 148, 56}, {249, 133, 53}, {247, 117, 49}, {244, 100, 46},
                              {239, 84, 48},  {226, 74, 68},  {212, 65, 84},  {197, 56, 98},
                              {181, 48, 110}, {164, 42, 121}, {145, 37, 131}, {124, 34, 140}};
constexpr Rgb kPalette32[] = {
    {254, 206, 73}, {254, 199, 71}, {254, 192, 69}, {254, 185, 67}, {253, 178, 65}, {253, 171, 63},
    {252, 164, 61}, {252, 157, 59}, {251, 150, 57}, {250, 143, 55}, {249, 135, 53}, {248, 128, 51},
    {247, 120, 50}, {246, 112, 48}, {245, 104, 46}, {243, 95, 45},  {242, 86, 43},  {236, 81, 53},
    {230, 77, 63},  {223, 72, 71},  {217, 67, 79},  {210, 63, 86},  {203, 59, 93},  {195, 55, 99},
    {188, 51, 105}, {180, 48, 111}, {172, 45, 117}, {163, 42, 122}, {154, 39, 127}, {145, 37, 131},
    {135, 35, 136}, {124, 34, 140}};
constexpr Rgb kPalette64[] = {
    {254, 206, 73}, {254, 203, 72}, {254, 199, 71}, {254, 196, 70}, {254, 192, 69}, {254, 189, 68},
    {254, 186, 67}, {254, 182, 66}, {253, 179, 65}, {253, 175, 64}, {253, 172, 63}, {253, 169, 62},
    {252, 165, 61}, {252, 162, 60}, {252, 158, 59}, {252, 155, 58}, {251, 151, 57}, {251, 147, 56},
    {250, 144, 55}, {250, 140, 54}, {250, 137, 54}, {249, 133, 53}, {249, 129, 52}, {248, 126, 51},
    {247, 122, 50}, {247, 118, 49}, {246, 114, 48}, {246, 110, 47}, {245, 106, 47}, {244, 102, 46},
    {244, 98, 45},  {243, 93, 44},  {242, 89, 43},  {241, 85, 45},  {238, 83, 51},  {235, 80, 56},
    {232, 78, 60},  {229, 76, 64},  {225, 73, 69},  {222, 71, 73},  {219, 69, 76},  {216, 67, 80},
    {212, 65, 84},  {209, 62, 87},  {205, 60, 90},  {202, 58, 94},  {198, 56, 97},  {194, 54, 100},
    {191, 53, 103}, {187, 51, 106}, {183, 49, 109}, {179, 47, 112}, {175, 46, 114}, {171, 44, 117},
    {167, 43, 120}, {162, 42, 122}, {158, 40, 125}, {154, 39, 127}, {149, 38, 129}, {144, 37, 132},
    {139, 36, 134}, {134, 35, 136}, {129, 35, 138}, {124, 34, 140}};

struct Palette {
  const Rgb* entries;
  int size;
};

// The size comes from the array's type, so it cannot drift from the table when rows are added.
template <std::size_t N>
constexpr Palette paletteOf(const Rgb (&entries)[N]) {
  return {entries, static_cast<int>(N)};
}

Palette paletteFor(int count) {
  switch (count) {
    case 3: return paletteOf(kPalette3);
    case 5: return paletteOf(kPalette5);
    case 7: return paletteOf(kPalette7);
    case 16: return paletteOf(kPalette16);
    case 64: return paletteOf(kPalette64);
    // Serves 32 itself as well as the counts without a table.
    default: return paletteOf(kPalette32);
  }
}

}  // namespace

// A count of 1 passes: thermalRampIndex() then multiplies by 0 and answers entry 0.
bool isUsableThermalRamp(int count, double lower, double upper) {
  return count >= 1 && std::isfinite(lower) && std::isfinite(upper) && lower < upper;
}

std::uint32_t thermalRampColor(const VhThermalRampSettings& ramp, int i) {
  const Palette palette = paletteFor(ramp.count);
  int k = i % palette.size;
  // The remainder keeps the sign of i, so -1 with 32 entries gives -1 and becomes 31 here.
  if (k < 0) k += palette.size;
  const Rgb& c = palette.entries[palette.size - 1 - k];
  // With count 32 and top byte 200, entry 0 reads the last row (124, 34, 140) and gives
  // 0xC88C227C.
  return static_cast<std::uint32_t>(ramp.topByte) << 24 | static_cast<std::uint32_t>(c.b) << 16 |
         static_cast<std::uint32_t>(c.g) << 8 | c.r;
}

int thermalRampIndex(const VhThermalRampSettings& ramp, double transmittance) {
  const float lower = ramp.lower;
  const float upper = ramp.upper;
  // Single precision throughout, as the bounds are kept: a value on a band's edge falls the same
  // way as it always did.
  if (!isUsableThermalRamp(ramp.count, lower, upper) || !std::isfinite(transmittance)) return 0;
  // Clamped before narrowing, so that a finite value beyond float's range still lands on the top.
  const double bounded = std::clamp(transmittance, static_cast<double>(lower), static_cast<double>(upper));
  const float t = static_cast<float>(bounded);
  const float v = std::min(upper, std::max(lower, t));
  // With the default settings 0.75 gives 0.5 * 31 / 1 = 15.5, hence entry 15; a value at or above
  // upper gives 31.
  const float scaled = (v - lower) * static_cast<float>(ramp.count - 1) / (upper - lower);
  // Bounds near float's limits can overflow the product or the difference, and converting an
  // infinity or NaN to int is undefined.
  if (!std::isfinite(scaled)) return 0;
  return std::clamp(static_cast<int>(scaled), 0, ramp.count - 1);
}
