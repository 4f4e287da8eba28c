/*
 * Checks the two steps that turn a transmittance into a ramp colour: thermalRampIndex maps the
 * value to an entry of the ramp, and thermalRampColor maps an entry to a packed 32-bit colour.
 * Each step runs over its own table of cases, so a new case is a new row. The settings come from
 * one helper, and isUsableThermalRamp is checked separately for the count and bounds that make a
 * ramp.
 */
#include "elements/thermal_ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Red sits in the lowest byte and 200 in the top one, so kPurple is 0xC88C227C. The top byte has
// to equal the default topByte of the settings, which ramp() leaves as it is.
std::uint32_t rgb(int r, int g, int b) { return 200u << 24 | std::uint32_t(b) << 16 | std::uint32_t(g) << 8 | std::uint32_t(r); }

const std::uint32_t kPurple = rgb(124, 34, 140);
const std::uint32_t kRedOrange = rgb(243, 91, 44);
const std::uint32_t kYellow = rgb(254, 206, 73);

VhThermalRampSettings ramp(int count, float lower = 0.25f, float upper = 1.25f) {
  VhThermalRampSettings r;
  r.count = count;
  r.lower = lower;
  r.upper = upper;
  return r;
}

struct ColorCase {
  // Becomes part of the GoogleTest test name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* name;
  int count;
  int index;
  std::uint32_t color;
};

// The wrap rows step one past the end: index 3 of 3 entries is 3 mod 3 = 0, purple again.
const ColorCase kColorCases[] = {
    {"three_first_is_purple", 3, 0, kPurple},
    {"three_middle_is_red_orange", 3, 1, kRedOrange},
    {"three_last_is_yellow", 3, 2, kYellow},
    {"three_wraps_at_count", 3, 3, kPurple},
    {"five_middle", 5, 2, kRedOrange},
    {"seven_middle", 7, 3, kRedOrange},
    {"sixteen_last", 16, 15, kYellow},
    {"thirty_two_first", 32, 0, kPurple},
    {"thirty_two_fifteen", 32, 15, rgb(242, 86, 43)},
    {"sixty_four_first", 64, 0, kPurple},
    {"sixty_four_last", 64, 63, kYellow},
    {"sixty_four_wraps", 64, 64, kPurple},
    // Counts without a palette read the 32 entries by i mod 32.
    {"ten_first", 10, 0, kPurple},
    {"ten_last", 10, 9, rgb(203, 59, 93)},
    {"ten_thirty_two_is_first", 10, 32, kPurple},
    {"zero_count_reads_thirty_two", 0, 0, kPurple},
    {"negative_count_reads_thirty_two", -4, 31, kYellow},
    // A negative index counts back from the top.
    {"negative_index", 3, -1, kYellow},
};

class RampColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(RampColor, IsThePaletteEntryReadBackwards) {
  EXPECT_EQ(thermalRampColor(ramp(GetParam().count), GetParam().index), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Palettes, RampColor, ::testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST does not use the parameterised fixture; the Palettes prefix keeps the two suites of
// this name apart.
TEST(RampColor, CarriesTheRampsTopByte) {
  VhThermalRampSettings r = ramp(3);
  r.topByte = 7;
  EXPECT_EQ(thermalRampColor(r, 0) >> 24, 7u);
}

struct IndexCase {
  const char* name;
  VhThermalRampSettings ramp;
  double transmittance;
  int index;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kFNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFInf = std::numeric_limits<float>::infinity();

// For default_middle the value lies halfway, and 0.5 * 31 = 15.5 cut down gives 15. A huge finite
// value still lands on the last entry, while an infinite one counts as unusable and gives 0.
const IndexCase kIndexCases[] = {
    {"default_middle", ramp(32), 0.75, 15},
    {"below_lower_is_first", ramp(32), 0.1, 0},
    {"above_upper_is_last", ramp(32), 7.0, 31},
    {"on_upper_is_last", ramp(32), 1.25, 31},
    {"huge_finite_is_last", ramp(32), 1e300, 31},
    {"single_entry", ramp(1), 0.9, 0},
    // Guarded inputs: each would divide by zero or carry NaN into the index.
    {"zero_count", ramp(0), 0.9, 0},
    {"negative_count", ramp(-3), 0.9, 0},
    {"equal_bounds", ramp(32, 1.0f, 1.0f), 1.0, 0},
    {"falling_bounds", ramp(32, 1.25f, 0.25f), 0.9, 0},
    {"nan_bound", ramp(32, kFNaN, 1.25f), 0.9, 0},
    {"infinite_bound", ramp(32, 0.25f, kFInf), 0.9, 0},
    {"nan_transmittance", ramp(32), kNaN, 0},
    {"infinite_transmittance", ramp(32), kInf, 0},
};

class RampIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(RampIndex, FallsInsideTheRamp) {
  EXPECT_EQ(thermalRampIndex(GetParam().ramp, GetParam().transmittance), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Transmittances, RampIndex, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RampSettings, UsableOnlyWithEntriesAndRisingFiniteBounds) {
  EXPECT_TRUE(isUsableThermalRamp(32, 0.25, 1.25));
  // One entry and a negative lower bound are enough, as long as the bounds rise.
  EXPECT_TRUE(isUsableThermalRamp(1, -1.0, 0.0));
  EXPECT_FALSE(isUsableThermalRamp(0, 0.25, 1.25));
  EXPECT_FALSE(isUsableThermalRamp(32, 1.25, 1.25));
  EXPECT_FALSE(isUsableThermalRamp(32, 1.25, 0.25));
  EXPECT_FALSE(isUsableThermalRamp(32, kNaN, 1.25));
  EXPECT_FALSE(isUsableThermalRamp(32, 0.25, kInf));
}

}  // namespace
