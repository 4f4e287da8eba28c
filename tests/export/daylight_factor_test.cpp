// The daylight factor formulas of vertical and roof openings with zones handed in, the angles read
// from stored shadow results, and the room's mean over overlapping zones near and far out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "export/daylight/daylight_factor.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_entity_data.h"

namespace {

// An axis-parallel rectangle given by two opposite corners, listed counter-clockwise when x0 < x1
// and y0 < y1.
DaylightZone box(double x0, double y0, double x1, double y1) {
  DaylightZone zone;
  zone.setOuterLoop({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  return zone;
}

// The hand-worked window: 1.2 x 1.4 (A = 1.68) with the structure's multiplier and divisor 1, light
// factors 0.8 and 0.9; its zone 2.95 x 3.5 with D = 3.5 and the head 2.2 over a plane at 0.8.
struct Window {
  DaylightGlazing glazing{1.0, 1.0, 0.8, 0.9};
  DaylightInputs inputs{0.8, false, 1.0};
  OpeningShadowAngles angles;
  double depth = 3.5;
  double head = 2.2;
  DaylightZone zone = box(3.525, 0.15, 6.475, 3.65);
  int zoneCalls = 0;
  int angleReads = 0;

  // Hands the zone and the stored angles over as callbacks, as the formula asks for them only when
  // it needs them, and counts the calls. The zone callback also returns the depth and the head
  // height through its two reference parameters.
  double factor(std::vector<FLDZoneRecord>& records) {
    return verticalOpeningFLD(
        glazing, 1.68,
        [&] {
          ++angleReads;
          return angles;
        },
        inputs,
        [&](double& d, double& h) {
          ++zoneCalls;
          d = depth;
          h = head;
          return zone;
        },
        records);
  }
};

// 33.6 / 10.325 = 3.25424, plus 4.13, minus 1.36 x 3.5 / 1.4 = 3.4. The last 1.4 is the head above
// the reference plane, 2.2 - 0.8, and not the window's height, which the formula is not given.
constexpr double kHandWorked = 20.0 * 1.68 / 10.325 + 4.13 - 1.36 * 3.5 / 1.4;  // 3.98424

TEST(VerticalOpeningFactor, TheHandWorkedWindowAndItsSwitches) {
  std::vector<FLDZoneRecord> records;
  Window w;
  EXPECT_NEAR(w.factor(records), 3.98424, 1e-5);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(records[0].factor, kHandWorked, 1e-12);
  EXPECT_NEAR(daylightZoneArea(records[0].zone), 10.325, 1e-9);

  // With the switch off, the light factors do not scale the result. Switched on, they give 3.98424
  // x 0.612 = 2.43835. The records are not cleared between calls, so this one becomes the second.
  w.inputs.useGlazingFactors = true;  // 0.8 x 0.9 x 0.85 = 0.612
  EXPECT_NEAR(w.factor(records), 2.43835, 1e-5);
  EXPECT_EQ(records.size(), 2u);
}

TEST(VerticalOpeningFactor, ExitsGiveZeroAndRecordNothing) {
  struct Case {
    const char* name;
    void (*spoil)(Window&);
    // Tells whether the formula gets as far as asking for the zone; inputs that already rule out
    // light must stop it earlier.
    bool zoneAsked;
  };
  // Being constexpr, it can be read in the lambdas below without a capture, and lambdas without
  // captures convert to the plain function pointer in Case.
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"no glazed share", [](Window& w) { w.glazing.multiplier = 0.0; }, false},
      {"no divisor", [](Window& w) { w.glazing.divisor = 0.0; }, false},
      {"first light factor 0", [](Window& w) { w.glazing.lightFactor1 = 0.0; }, false},
      {"second light factor 0", [](Window& w) { w.glazing.lightFactor2 = 0.0; }, false},
      {"external sources at 60", [](Window& w) { w.angles.external = 60.0; }, false},
      {"horizontal projections at 67.5", [](Window& w) { w.angles.horizontal = 67.5; }, false},
      {"room coefficient 0", [](Window& w) { w.inputs.roomCoefficient = 0.0; }, false},
      {"room coefficient not a number", [](Window& w) { w.inputs.roomCoefficient = kNan; }, false},
      {"reference height not a number", [](Window& w) { w.inputs.referenceHeight = kNan; }, false},
      {"empty zone", [](Window& w) { w.zone = DaylightZone{}; }, true},
      {"head at the reference plane", [](Window& w) { w.head = 0.8; }, true},
  };
  for (const Case& c : cases) {
    std::vector<FLDZoneRecord> records;
    Window w;
    c.spoil(w);
    // The exact comparison also catches a NaN that slipped through, since NaN equals nothing.
    EXPECT_EQ(w.factor(records), 0.0) << c.name;
    EXPECT_TRUE(records.empty()) << c.name;
    EXPECT_EQ(w.zoneCalls, c.zoneAsked ? 1 : 0) << c.name;
  }
  // The stored angles are read only once the structure gives light.
  std::vector<FLDZoneRecord> records;
  Window dark;
  dark.glazing.lightFactor1 = 0.0;
  dark.factor(records);
  EXPECT_EQ(dark.angleReads, 0);
}

// The external angle enters as the cosine of 1.5 times its value: 59.9 degrees gives 89.85, just
// short of the right angle, while 60 would reach it and is one of the exits above.
TEST(VerticalOpeningFactor, ObstructionAnglesDimTheFactor) {
  std::vector<FLDZoneRecord> records;
  Window w;
  w.angles = {59.9, 0.0, 0.0};
  const double justBelow = w.factor(records);
  EXPECT_GT(justBelow, 0.0);
  EXPECT_NEAR(justBelow, kHandWorked * std::cos(59.9 * 3.141592653589793 / 180.0 * 1.5), 1e-12);
  // In the order external, horizontal, vertical: cos 15 is 0.966, cos 26.6 is 0.894, and a
  // vertical angle of 30 gives 0.9. Together they leave about 0.777 of the unobstructed factor, or
  // 3.097.
  w.angles = {10.0, 20.0, 30.0};
  const double pi = 3.141592653589793;
  EXPECT_NEAR(w.factor(records),
              kHandWorked * std::cos(20.0 * pi / 180.0 * 1.33) * std::cos(10.0 * pi / 180.0 * 1.5) * 0.9, 1e-12);
}

// 3.25424 + 4.13 - 9.71429 gives about -2.33. The caller sees that value, but the zone stays out
// of the records, so it cannot pull down the room's mean, which is 0 without records.
TEST(VerticalOpeningFactor, ANegativeFactorIsReturnedButNotRecorded) {
  std::vector<FLDZoneRecord> records;
  Window w;
  w.depth = 10.0;  // a deep zone behind a low head: 1.36 x 10 / 1.4 outweighs the rest
  const double f = w.factor(records);
  EXPECT_LT(f, 0.0);
  EXPECT_NEAR(f, 20.0 * 1.68 / 10.325 + 4.13 - 1.36 * 10.0 / 1.4, 1e-12);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(roomMeanFLD(records), 0.0);
}

TEST(RoofOpeningFactor, TiltCorrectionAndFormula) {
  EXPECT_EQ(roofTiltCorrection(0.0), 1.0);
  EXPECT_NEAR(roofTiltCorrection(90.0), 0.4999, 1e-4);
  std::vector<FLDZoneRecord> records;
  const DaylightGlazing glazing{1.0, 1.0, 0.8, 0.9};
  const auto zone = [] { return box(0, 0, 4, 2.5); };
  // The two light factors 0.8 and 0.9, the opening's area 1.0, the zone's area 4 x 2.5 = 10 and
  // the utilisation factor 0.4 give 2.3328. At 90 degrees the tilt correction roughly halves it.
  const double flat = roofOpeningFLD(glazing, 1.0, 0.0, zone, 0.4, records);
  EXPECT_NEAR(flat, 100.0 * 0.8 * 0.81 * 0.9 * 1.0 / 10.0 * 0.4, 1e-12);
  EXPECT_NEAR(roofOpeningFLD(glazing, 1.0, 90.0, zone, 0.4, records), flat * roofTiltCorrection(90.0), 1e-12);
  EXPECT_EQ(records.size(), 2u);
  // An empty zone gives 0 and adds no record, so the count below stays at 2.
  EXPECT_EQ(roofOpeningFLD(glazing, 1.0, 0.0, [] { return DaylightZone{}; }, 0.4, records), 0.0);
  EXPECT_EQ(records.size(), 2u);
}

// The monthly means replace the yearly values only as a pair; the vertical angle comes from its
// single stored value in both cases. A null record gives angles of 0.
TEST(ShadowAngles, MonthlyMeansWhenBothSeriesAreStoredElseTheYearlyValues) {
  EXPECT_EQ(shadowAnglesOf(nullptr).external, 0.0);
  double external[12], horizontal[12];
  for (int m = 0; m < 12; ++m) {
    external[m] = m;        // mean 5.5
    horizontal[m] = 2 * m;  // mean 11
  }
  vhShadowData data{};
  data.yearExternalSource = 40.0;
  data.yearHorizontalProjection = 50.0;
  data.verticalProjection = 7.0;
  vhEntityData record{};
  record.payload = &data;
  OpeningShadowAngles a = shadowAnglesOf(&record);
  EXPECT_EQ(a.external, 40.0);
  EXPECT_EQ(a.horizontal, 50.0);
  EXPECT_EQ(a.vertical, 7.0);
  data.monthExternalSource = external;
  a = shadowAnglesOf(&record);
  EXPECT_EQ(a.external, 40.0) << "one series alone is not enough";
  data.monthHorizontalProjection = horizontal;
  a = shadowAnglesOf(&record);
  EXPECT_DOUBLE_EQ(a.external, 5.5);
  EXPECT_DOUBLE_EQ(a.horizontal, 11.0);
  EXPECT_EQ(a.vertical, 7.0);
}

class RoomMean : public ::testing::TestWithParam<double> {};

// Where zones overlap, the area counts once, at the higher factor, whatever the order of the
// records. Here that gives 48 / 12 = 4; a plain area-weighted mean of the two zones would give
// 3.5, and letting the first record win would give 3.
TEST_P(RoomMean, OverlapsCountOnceWithTheHigherFactor) {
  const double o = GetParam();
  // Two 4 x 2 zones overlapping by 2 x 2, the weaker one first; and one apart.
  std::vector<FLDZoneRecord> records;
  records.push_back({2.0, box(o + 2, o, o + 6, o + 2)});
  records.push_back({5.0, box(o, o, o + 4, o + 2)});
  // 8 m2 at 5, the weaker zone's 4 m2 left at 2.
  EXPECT_NEAR(roomMeanFLD(records), (8.0 * 5.0 + 4.0 * 2.0) / 12.0, 1e-6);
  records.push_back({1.0, box(o + 10, o, o + 11, o + 1)});
  EXPECT_NEAR(roomMeanFLD(records), (8.0 * 5.0 + 4.0 * 2.0 + 1.0) / 13.0, 1e-6);
  // A zone inside a stronger one adds nothing.
  records.push_back({0.5, box(o + 0.5, o + 0.5, o + 1.5, o + 1.5)});
  EXPECT_NEAR(roomMeanFLD(records), (8.0 * 5.0 + 4.0 * 2.0 + 1.0) / 13.0, 1e-6);
  EXPECT_EQ(roomMeanFLD({}), 0.0);
}

// The same layout is moved far from the origin. Around 1e7 doubles are about 2e-9 apart, but
// around 1e14, the size of a product of two such coordinates, about 0.016 apart; the mean still
// has to hold to 1e-6.
INSTANTIATE_TEST_SUITE_P(Offsets, RoomMean, ::testing::Values(0.0, 5e6, 1e7));

}  // namespace
