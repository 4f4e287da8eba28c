/*
 * Checks a window type's size rules and the outline that frameSection walks around it. The
 * reference size is fixed, so the expected points can be worked out by hand. Straight-edged shapes
 * are rows of a table run by one parameterised test: a row alters a new type, and the points are
 * compared in order. Shapes with arcs have tests of their own, which check the number of points
 * and a few chosen ones.
 */
#include "structures/vh_str_trasp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A window type of reference size 1.2 x 1.0.
VhStrTrasp windowType(int kind = 6) { return VhStrTrasp(1, 1, OdString(u"w"), 0, 6, kind, 1.1); }

TEST(VhStrTrasp, OverridesSizeFromAMillimetre) {
  VhStrTrasp t = windowType();
  EXPECT_FALSE(t.overridesSize());
  t.upperSizeSet = 1;
  // 1.201 is a full millimetre over the reference 1.2 and counts; 1.2009 below is 0.9 mm over and
  // does not.
  t.upperWidth = 1.201;
  EXPECT_TRUE(t.overridesSize());
  t.upperWidth = 1.2009;
  EXPECT_FALSE(t.overridesSize());  // within a millimetre, lower size unset
  t.lowerSizeSet = 1;
  // The upper width still stands at 1.2009, so the answer now comes from the lower part alone, a
  // millimetre too narrow.
  t.lowerWidth = 1.199;
  EXPECT_TRUE(t.overridesSize());
  VhStrTrasp curtain = windowType(9);
  curtain.upperSizeSet = 1;
  curtain.upperWidth = 3.0;
  // For kind 9 even a width of 3.0 against 1.2 is no override.
  EXPECT_FALSE(curtain.overridesSize());
}

TEST(VhStrTrasp, ScaledWidthAndBottomOffset) {
  VhStrTrasp t = windowType();
  // With no upper size set the caller's width comes back unchanged. Once it is set, the result is
  // the larger of the upper width and the reference 1.2.
  EXPECT_EQ(t.scaledWidth(2.0), 2.0);
  t.upperSizeSet = 1;
  t.upperWidth = 1.6;
  EXPECT_EQ(t.scaledWidth(2.0), 1.6);
  t.upperWidth = 0.8;
  EXPECT_EQ(t.scaledWidth(2.0), 1.2);  // never below the reference width
  EXPECT_EQ(t.bottomOffset(), 0.0);
  t.lowerSizeSet = 1;
  t.lowerHeight = 0.25;
  EXPECT_EQ(t.bottomOffset(), 0.25);
  EXPECT_EQ(windowType(9).scaledWidth(2.0), 2.0);
}

// One row of the table. Width and height are what the test passes to frameSection, not the type's
// reference size. The points start at the left foot, go up and over the top and end at the right
// foot, without repeating the first. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct FrameCase {
  const char* name;
  std::function<void(VhStrTrasp&)> setUp;
  double width;
  double height;
  std::vector<OdGePoint3d> expected;  // empty: checked by the test itself
};

using P = OdGePoint3d;

const FrameCase kFrameCases[] = {
    {"rectangle", [](VhStrTrasp&) {}, 1.2, 1.0, {P(-0.6, 0, 0), P(-0.6, 0, 1), P(0.6, 0, 1), P(0.6, 0, 0)}},
    {"rectangle_caller_width", [](VhStrTrasp&) {}, 2.0, 1.0, {P(-1, 0, 0), P(-1, 0, 1), P(1, 0, 1), P(1, 0, 0)}},
    {"triangle", [](VhStrTrasp& t) { t.shape = 4; }, 1.2, 1.0, {P(-0.6, 0, 0), P(0, 0, 1), P(0.6, 0, 0)}},
    {"right_triangle", [](VhStrTrasp& t) { t.shape = 5; }, 1.2, 1.0, {P(-0.6, 0, 0), P(-0.6, 0, 1), P(0.6, 0, 0)}},
    {"shape_two_with_step",
     [](VhStrTrasp& t) {
       t.shape = 2;
       // The top edge falls from the full height 1 on the left to this height on the right.
       t.stepHeight = 0.4;
     },
     1.2, 1.0, {P(-0.6, 0, 0), P(-0.6, 0, 1), P(0.6, 0, 0.4), P(0.6, 0, 0)}},
    {"pointed_top",
     [](VhStrTrasp& t) {
       t.topKind = 4;
       t.topHeight = 0.3;
     },
     1.2, 1.0, {P(-0.6, 0, 0), P(-0.6, 0, 1), P(0, 0, 1.3), P(0.6, 0, 1), P(0.6, 0, 0)}},
    {"wider_upper_part",
     [](VhStrTrasp& t) {
       t.upperSizeSet = 1;
       t.upperWidth = 1.6;
       // With a part's size set, the body keeps the reference width, 0.6 to either side, although
       // the caller passes 2.0. The upper part reaches 0.8 to either side, from 1.0 up to 1.3.
       t.upperHeight = 0.3;
     },
     2.0, 1.0,
     {P(-0.6, 0, 0), P(-0.6, 0, 1), P(-0.8, 0, 1), P(-0.8, 0, 1.3), P(0.8, 0, 1.3), P(0.8, 0, 1), P(0.6, 0, 1),
      P(0.6, 0, 0)}},
    {"narrower_upper_part",
     [](VhStrTrasp& t) {
       t.upperSizeSet = 1;
       t.upperWidth = 0.8;
       t.upperHeight = 0.3;
     },
     2.0, 1.0,
     {P(-0.6, 0, 0), P(-0.6, 0, 1), P(-0.4, 0, 1), P(-0.4, 0, 1.3), P(0.4, 0, 1.3), P(0.4, 0, 1), P(0.6, 0, 1),
      P(0.6, 0, 0)}},
    {"wider_lower_part",
     [](VhStrTrasp& t) {
       t.lowerSizeSet = 1;
       t.lowerWidth = 1.6;
       // The lower part lifts the body instead of cutting into it: the part fills 0 to 0.2 and the
       // body 0.2 to 1.2.
       t.lowerHeight = 0.2;
     },
     2.0, 1.0,
     {P(-0.8, 0, 0), P(-0.8, 0, 0.2), P(-0.6, 0, 0.2), P(-0.6, 0, 1.2), P(0.6, 0, 1.2), P(0.6, 0, 0.2),
      P(0.8, 0, 0.2), P(0.8, 0, 0)}},
    {"narrower_lower_part",
     [](VhStrTrasp& t) {
       t.lowerSizeSet = 1;
       t.lowerWidth = 0.8;
       t.lowerHeight = 0.2;
     },
     2.0, 1.0,
     {P(-0.4, 0, 0), P(-0.4, 0, 0.2), P(-0.6, 0, 0.2), P(-0.6, 0, 1.2), P(0.6, 0, 1.2), P(0.6, 0, 0.2),
      P(0.4, 0, 0.2), P(0.4, 0, 0)}},
    // The sill continues the sides: the collinear runs become one segment each.
    {"sill_runs_collapse", [](VhStrTrasp& t) { t.sillHeight = 0.1; }, 1.2, 1.0,
     {P(-0.6, 0, 0), P(-0.6, 0, 1.1), P(0.6, 0, 1.1), P(0.6, 0, 0)}},
    {"curtain_wall_low",
     [](VhStrTrasp& t) {
       t.kind = 9;
       t.sillHeight = 0.5;
       // Sill, body and top merge into one rectangle of 0.5 + 1.0 + 0.2 = 1.7.
       t.topHeight = 0.2;
     },
     1.2, 1.0, {P(-0.6, 0, 0), P(-0.6, 0, 1.7), P(0.6, 0, 1.7), P(0.6, 0, 0)}},
    {"curtain_wall_low_sill_filtered",
     [](VhStrTrasp& t) {
       t.kind = 9;
       t.sillHeight = 0.5;
       // Equals the last argument the test passes, so the sill is left out. Its height still
       // counts: the outline runs from 0.5 to 1.5, not from 0.
       t.sillFilterValue = 1;
     },
     1.2, 1.0, {P(-0.6, 0, 0.5), P(-0.6, 0, 1.5), P(0.6, 0, 1.5), P(0.6, 0, 0.5)}},
    {"curtain_wall_tall", [](VhStrTrasp& t) { t.kind = 9; }, 1.2, 2.5,
     {P(-0.6, 0, 0), P(-0.6, 0, 2.5), P(0.6, 0, 2.5), P(0.6, 0, 0)}},
};

class FrameSection : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameSection, WalksTheOutline) {
  VhStrTrasp t = windowType();
  GetParam().setUp(t);
  // A side filter of 1 keeps filtered parts away on the curtain wall with a sill filter.
  OdGePoint3dArray out;
  t.frameSection(out, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), GetParam().width,
                 GetParam().height, false, 0, 1);
  const auto& expected = GetParam().expected;
  // Stops the test on a wrong count, as the loop below indexes both lists.
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(out[i].isEqualTo(expected[i], OdGeTol(1e-9))) << i << ": " << out[i].x << " " << out[i].z;
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameSection, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameSectionArcs, RoundIsACircleOfSixtyFourPointsStandingOnTheOrigin) {
  VhStrTrasp t = windowType();
  t.shape = 1;
  OdGePoint3dArray out;
  // The circle takes its diameter from the width 1.2 and ignores the height 1.0. Near 5e6
  // neighbouring doubles lie about 9.3e-10 apart, so the tolerance of 1e-9 leaves next to no room
  // for rounding.
  t.frameSection(out, OdGePoint3d(5e5, 5e6, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.2, 1.0, false, 0, 0);
  ASSERT_EQ(out.size(), 64u);
  const OdGePoint3d centre(5e5, 5e6, 0.6);
  for (const OdGePoint3d& p : out) EXPECT_NEAR(p.distanceTo(centre), 0.6, 1e-9);
  EXPECT_TRUE(out[0].isEqualTo(OdGePoint3d(5e5 - 0.6, 5e6, 0.6), OdGeTol(1e-9)));
  EXPECT_TRUE(out[16].isEqualTo(OdGePoint3d(5e5, 5e6, 1.2), OdGeTol(1e-9)));  // over the top first
  EXPECT_TRUE(out[32].isEqualTo(OdGePoint3d(5e5 + 0.6, 5e6, 0.6), OdGeTol(1e-9)));
}

TEST(FrameSectionArcs, ArchedTopIsAHalfCircleOverTheBody) {
  VhStrTrasp t = windowType();
  t.topKind = 3;
  t.topHeight = 0.3;
  OdGePoint3dArray out;
  t.frameSection(out, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.2, 1.0, false, 0, 0);
  ASSERT_EQ(out.size(), 35u);  // two sides, 32 arc points, the right foot
  EXPECT_TRUE(out[1].isEqualTo(OdGePoint3d(-0.6, 0, 1), OdGeTol(1e-9)));
  // The arc starts at index 1 and takes 32 steps, so its crown is at 1 + 16 = 17. Its radius is
  // half the width, which puts the crown at 1.0 + 0.6; the top height 0.3 does not change it.
  EXPECT_TRUE(out[17].isEqualTo(OdGePoint3d(0, 0, 1.6), OdGeTol(1e-9)));
  EXPECT_TRUE(out[33].isEqualTo(OdGePoint3d(0.6, 0, 1), OdGeTol(1e-9)));
  EXPECT_TRUE(out[34].isEqualTo(OdGePoint3d(0.6, 0, 0), OdGeTol(1e-9)));
  // Filtered away on this side, the arch becomes a flat top.
  t.topFilterValue = 1;
  OdGePoint3dArray flat;
  t.frameSection(flat, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.2, 1.0, true, 0, 1);
  ASSERT_EQ(flat.size(), 4u);
  EXPECT_TRUE(flat[2].isEqualTo(OdGePoint3d(0.6, 0, 1), OdGeTol(1e-9)));
}

}  // namespace
