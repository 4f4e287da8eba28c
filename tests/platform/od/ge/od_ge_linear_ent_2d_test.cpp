// Intersections of 2D segments, rays and lines, on both sides of the point tolerance.

#include <gtest/gtest.h>

#include <memory>

#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeRay2d.h"

namespace {

// Offsets just inside and just outside OdGeContext::gTol (1e-10).
constexpr double kInside = 0.5e-10;
// Paired rows use the two offsets to hold the limit from both sides: a gap of 0.5e-10 still counts
// as contact and one of 2e-10 does not.
constexpr double kOutside = 2.0e-10;

// The kinds differ in their bounds: a segment has two ends, a ray one, a line none.
enum class Kind { Seg, Ray, Line };

// For a ray or a line v gives only the direction, while for a segment its length matters too. A
// zero v is used only for the degenerate segment.
struct Ent {
  Kind kind;
  OdGePoint2d p;
  OdGeVector2d v;  // segment: end - start
};

// Hands the caller ownership through the base type, so one test body can serve every pairing. Line
// leaves the switch for the final return, which gives the function a result on every path; with no
// default label, compilers can warn when a new kind is not handled.
std::unique_ptr<OdGeLinearEnt2d> make(const Ent& e) {
  switch (e.kind) {
    case Kind::Seg: return std::make_unique<OdGeLineSeg2d>(e.p, e.v);
    case Kind::Ray: return std::make_unique<OdGeRay2d>(e.p, e.v);
    case Kind::Line: break;
  }
  return std::make_unique<OdGeLine2d>(e.p, e.v);
}

// For a miss, at is left as {} and is not read.
struct Case {
  const char* name;
  Ent a, b;
  bool meets;
  OdGePoint2d at;
};

const Case kCases[] = {
    {"SegSegCross", {Kind::Seg, {0, 0}, {2, 2}}, {Kind::Seg, {0, 2}, {2, -2}}, true, {1, 1}},
    {"SegSegMissBeyondEnd", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {2, -1}, {0, 2}}, false, {}},
    {"SegSegTeeTouch", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {0.5, 0}, {0, 1}}, true, {0.5, 0}},
    {"SegSegTeeGapInsideTol", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {0.5, kInside}, {0, 1}}, true, {0.5, 0}},
    {"SegSegTeeGapOutsideTol", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {0.5, kOutside}, {0, 1}}, false, {}},
    {"SegSegParallelApart", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {0, 1}, {1, 0}}, false, {}},
    {"SegSegCollinearOverlap", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {0.5, 0}, {1, 0}}, false, {}},
    {"SegSegCollinearTouchEnds", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {1, 0}, {1, 0}}, true, {1, 0}},
    {"SegSegCollinearGapInsideTol", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {1 + kInside, 0}, {1, 0}}, true, {1, 0}},
    {"SegSegCollinearGapOutsideTol", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {1 + kOutside, 0}, {1, 0}}, false, {}},
    {"SegSegCollinearOppositeTouch", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {2, 0}, {-1, 0}}, true, {1, 0}},
    {"SegSegNearlyCollinearOffsetInsideTol", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Seg, {1, kInside}, {1, 0}}, true, {1, 0}},
    {"SegSegDegenerateOnOther", {Kind::Seg, {0.25, 0}, {0, 0}}, {Kind::Seg, {0, 0}, {1, 0}}, true, {0.25, 0}},
    {"SegRayHit", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {0.5, 1}, {0, -1}}, true, {0.5, 0}},
    {"SegRayPointsAway", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {0.5, 1}, {0, 1}}, false, {}},
    {"SegRayBaseBelowInsideTol", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {0.5, -kInside}, {0, -1}}, true, {0.5, 0}},
    {"SegRayBaseBelowOutsideTol", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {0.5, -kOutside}, {0, -1}}, false, {}},
    {"SegRayCollinearFromEnd", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {1, 0}, {1, 0}}, true, {1, 0}},
    {"SegRayCollinearOverlap", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {0.5, 0}, {1, 0}}, false, {}},
    {"SegRayCollinearAhead", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {2, 0}, {1, 0}}, false, {}},
    {"SegRayParallel", {Kind::Seg, {0, 0}, {1, 0}}, {Kind::Ray, {0, 1}, {1, 0}}, false, {}},
    {"RayRayOppositeShareBase", {Kind::Ray, {0, 0}, {1, 0}}, {Kind::Ray, {0, 0}, {-1, 0}}, true, {0, 0}},
    {"RayRaySameWay", {Kind::Ray, {0, 0}, {1, 0}}, {Kind::Ray, {3, 0}, {1, 0}}, false, {}},
    {"LineSegFarCross", {Kind::Line, {0, 0}, {1, 0}}, {Kind::Seg, {-1000, -1}, {0, 2}}, true, {-1000, 0}},
    {"LineLineCollinear", {Kind::Line, {0, 0}, {1, 1}}, {Kind::Line, {2, 2}, {-3, -3}}, false, {}},
};

class LinearEnt2dIntersect : public testing::TestWithParam<Case> {};

// Each pair is run with either entity as the receiver, since the mix of kinds could take a
// different path each way; both must agree on the result and the point.
TEST_P(LinearEnt2dIntersect, BothOrders) {
  const Case& c = GetParam();
  const auto a = make(c.a), b = make(c.b);
  // (7, 7) is no row's meeting point, so it shows whether the call wrote to its output.
  OdGePoint2d ab(7, 7), ba(7, 7);
  const bool hitAb = a->intersectWith(*b, ab);
  const bool hitBa = b->intersectWith(*a, ba);
  EXPECT_EQ(hitAb, c.meets);
  EXPECT_EQ(hitBa, c.meets);
  if (c.meets) {
    // The comparison is looser than the 1e-10 contact limit because, across a gap within
    // tolerance, the point may be taken from either entity.
    EXPECT_TRUE(ab.isEqualTo(c.at, OdGeTol(1e-9))) << ab.x << ", " << ab.y;
    EXPECT_TRUE(ba.isEqualTo(c.at, OdGeTol(1e-9))) << ba.x << ", " << ba.y;
  } else {
    EXPECT_TRUE(ab.isEqualTo(OdGePoint2d(7, 7))) << "a miss must leave the output alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinearEnt2dIntersect, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LinearEnt2d, ParamsRunFromStartToEndAndAreNotClamped) {
  const OdGeLineSeg2d seg(OdGePoint2d(1, 1), OdGePoint2d(3, 1));
  // The point is projected at right angles onto the carrier line, so its height does not matter.
  EXPECT_DOUBLE_EQ(seg.paramOf(OdGePoint2d(1, 5)), 0.0);
  EXPECT_DOUBLE_EQ(seg.paramOf(OdGePoint2d(3, -2)), 1.0);
  // Past the end the value keeps growing: (4 - 1) / 2 = 1.5. Callers that need a point on the
  // segment must check for 0..1 themselves.
  EXPECT_DOUBLE_EQ(seg.paramOf(OdGePoint2d(4, 1)), 1.5);
  EXPECT_DOUBLE_EQ(seg.paramOf(OdGePoint2d(0, 1)), -0.5);
  EXPECT_TRUE(seg.evalPoint(0.25).isEqualTo(OdGePoint2d(1.5, 1)));
  // The closest point stays on the segment, the distance is to the nearer end.
  EXPECT_TRUE(seg.closestPointTo(OdGePoint2d(5, 2)).isEqualTo(seg.endPoint()));
  // The point lies on the carrier line, where an unbounded distance would be 0; the 1.0 is
  // measured to the start at (1, 1).
  EXPECT_DOUBLE_EQ(seg.distanceTo(OdGePoint2d(0, 1)), 1.0);
  EXPECT_DOUBLE_EQ(seg.length(), 2.0);
  EXPECT_TRUE(seg.midPoint().isEqualTo(OdGePoint2d(2, 1)));
}

TEST(LinearEnt2d, IsOnHonoursBoundsAndTolerance) {
  const OdGeLineSeg2d seg(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  const OdGeRay2d ray(OdGePoint2d(0, 0), OdGeVector2d(1, 0));
  const OdGeLine2d line(OdGePoint2d(0, 0), OdGeVector2d(1, 0));
  // The last two points lie 0.5e-10 and 2e-10 past the segment's end, on either side of the
  // default tolerance.
  const OdGePoint2d behind(-0.5, 0), nearEnd(1 + 0.5e-10, 0), offEnd(1 + 2e-10, 0);
  EXPECT_FALSE(seg.isOn(behind));
  EXPECT_FALSE(ray.isOn(behind));
  EXPECT_TRUE(line.isOn(behind));
  EXPECT_TRUE(seg.isOn(nearEnd));
  EXPECT_FALSE(seg.isOn(offEnd));
  // The point that is off the segment is on the ray, which has no far end.
  EXPECT_TRUE(ray.isOn(offEnd));
}

TEST(LinearEnt2d, ReverseParamSwapsEndsAndSamplesIncludeBoth) {
  OdGeLineSeg2d seg(OdGePoint2d(0, 0), OdGePoint2d(4, 2));
  seg.reverseParam();
  EXPECT_TRUE(seg.startPoint().isEqualTo(OdGePoint2d(4, 2)));
  EXPECT_TRUE(seg.endPoint().isEqualTo(OdGePoint2d(0, 0)));
  OdGePoint2dArray pts;
  // Five samples make four equal steps from the reversed start, so index 2 is the midpoint (2, 1).
  seg.getSamplePoints(5, pts);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_TRUE(pts[0].isEqualTo(OdGePoint2d(4, 2)));
  EXPECT_TRUE(pts[2].isEqualTo(OdGePoint2d(2, 1)));
  EXPECT_TRUE(pts[4].isEqualTo(OdGePoint2d(0, 0)));
}

TEST(LinearEnt2d, ShallowCrossingUnderACoarseToleranceIsStillFound) {
  // 5e-4 rad apart: parallel under a 1e-3 vector tolerance, yet the segments plainly cross.
  const OdGeTol coarse(1e-3, 1e-3);
  const double slope = 5e-4;
  const OdGeLineSeg2d a(OdGePoint2d(-10, 0), OdGePoint2d(10, 0));
  // This segment runs from y = -0.005 to y = 0.005, so its ends lie on opposite sides of a and
  // five times the coarse point tolerance away from it.
  const OdGeLineSeg2d b(OdGePoint2d(-10, -10 * slope), OdGePoint2d(10, 10 * slope));
  // Guards the premise: if the two did not count as parallel here, the crossing below would prove
  // nothing about that case.
  ASSERT_TRUE(a.isParallelTo(b, coarse));
  OdGePoint2d pt;
  ASSERT_TRUE(a.intersectWith(b, pt, coarse));
  EXPECT_TRUE(pt.isEqualTo(OdGePoint2d(0, 0), OdGeTol(1e-9)));
  // Unbounded lines that are parallel under the tolerance do not meet.
  const OdGeLine2d la(OdGePoint2d(-10, 0), OdGeVector2d(1, 0));
  // Same base and slope as segment b, but unbounded. With no ends to show a change of side, the
  // parallel test decides.
  const OdGeLine2d lb(OdGePoint2d(-10, -10 * slope), OdGeVector2d(1, slope));
  EXPECT_FALSE(la.intersectWith(lb, pt, coarse));
  // Segments that would cross only beyond their ends do not.
  const OdGeLineSeg2d c(OdGePoint2d(-10, 1), OdGePoint2d(10, 1 + 20 * slope));
  // Segment c climbs from y = 1 to 1.01, and its carrier reaches y = 0 only at x = -2010, far
  // outside both segments.
  EXPECT_FALSE(a.intersectWith(c, pt, coarse));
}

TEST(LinearEnt2d, SamplesComeWithTheirParameters) {
  const OdGeLineSeg2d seg(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  OdGePoint2dArray pts;
  OdGeDoubleArray params;
  seg.getSamplePoints(11, pts, params);
  ASSERT_EQ(pts.size(), 11u);
  ASSERT_EQ(params.size(), 11u);
  EXPECT_EQ(params[0], 0.0);
  // An exact comparison: adding a step of 0.1 ten times in doubles ends just below 1, so the last
  // parameter must not come from a running sum.
  EXPECT_EQ(params[10], 1.0);
  for (unsigned i = 0; i < pts.size(); ++i) EXPECT_TRUE(pts[i].isEqualTo(seg.evalPoint(params[i])));
  // The arrays still hold eleven entries from the call above, so a request for no samples has to
  // clear them.
  seg.getSamplePoints(0, pts, params);
  EXPECT_TRUE(pts.isEmpty());
  EXPECT_TRUE(params.isEmpty());
}

// Two entities are colinear when their carriers coincide, whatever gap lies between them and
// whichever way they point.
TEST(LinearEnt2d, ColinearIgnoresBoundsButNotOffset) {
  const OdGeLineSeg2d a(OdGePoint2d(0, 0), OdGePoint2d(1, 1));
  EXPECT_TRUE(a.isColinearTo(OdGeLineSeg2d(OdGePoint2d(5, 5), OdGePoint2d(9, 9))));
  EXPECT_TRUE(a.isColinearTo(OdGeRay2d(OdGePoint2d(-3, -3), OdGeVector2d(-1, -1))));
  // An offset of 1e-6 in y puts this line about 7e-7 away, small but far above the default
  // tolerance.
  EXPECT_FALSE(a.isColinearTo(OdGeLine2d(OdGePoint2d(0, 1e-6), OdGeVector2d(1, 1))));
  // This line passes through the start of a, so only the direction, about 5e-4 rad off, can rule
  // it out.
  EXPECT_FALSE(a.isColinearTo(OdGeLine2d(OdGePoint2d(0, 0), OdGeVector2d(1, 1.001))));
  // Parallel asks for less: the line may lie apart and run the opposite way.
  EXPECT_TRUE(a.isParallelTo(OdGeLine2d(OdGePoint2d(0, 1), OdGeVector2d(-2, -2))));
}

}  // namespace
