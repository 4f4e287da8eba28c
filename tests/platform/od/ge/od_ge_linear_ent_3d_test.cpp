// 3D segments against segments (skew, collinear) and lines, rays and segments against planes,
// on both sides of the tolerances.

#include <gtest/gtest.h>

#include <memory>

#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGeRay3d.h"

namespace {

// Offsets just inside and just outside OdGeContext::gTol (1e-10).
constexpr double kInside = 0.5e-10;
constexpr double kOutside = 2.0e-10;

enum class Kind { Seg, Ray, Line };

// For a ray or a line only the direction of v matters, so {0, 0, 2} and {0, 0, 1} describe the
// same line; for a segment its length also fixes the end point.
struct Ent {
  Kind kind;
  OdGePoint3d p;
  OdGeVector3d v;  // segment: end - start
};

// Returns the entity through the common base, so one test body can take any pairing of kinds from
// a table. The caller owns the object.
std::unique_ptr<OdGeLinearEnt3d> make(const Ent& e) {
  switch (e.kind) {
    case Kind::Seg: return std::make_unique<OdGeLineSeg3d>(e.p, e.v);
    case Kind::Ray: return std::make_unique<OdGeRay3d>(e.p, e.v);
    // Leaves the switch for the return below, which gives the function a result on every path.
    case Kind::Line: break;
  }
  return std::make_unique<OdGeLine3d>(e.p, e.v);
}

// Row of the segment table. The value of at is read only when meets is true, so rows that miss
// leave it as {}.
struct SegCase {
  const char* name;
  Ent a, b;
  bool meets;
  OdGePoint3d at;
};

// A hit means one common point within the tolerance. In SkewInsideTol the closest points are
// 0.5e-10 apart, under 1e-10, so it meets; at 2e-10 it does not. CollinearOverlap shares the whole
// stretch z = 1 to 2, which is no single point, so false is expected, while CollinearTouch shares
// just z = 2 and is a hit.
const SegCase kSegCases[] = {
    {"Cross", {Kind::Seg, {0, 0, 0}, {2, 2, 2}}, {Kind::Seg, {2, 0, 0}, {-2, 2, 2}}, true, {1, 1, 1}},
    {"SkewInsideTol", {Kind::Seg, {-1, 0, 0}, {2, 0, 0}}, {Kind::Seg, {0, -1, kInside}, {0, 2, 0}}, true, {0, 0, 0}},
    {"SkewOutsideTol", {Kind::Seg, {-1, 0, 0}, {2, 0, 0}}, {Kind::Seg, {0, -1, kOutside}, {0, 2, 0}}, false, {}},
    {"TeeTouch", {Kind::Seg, {0, 0, 0}, {1, 0, 0}}, {Kind::Seg, {0.5, 0, 0}, {0, 0, 1}}, true, {0.5, 0, 0}},
    {"TeeGapInsideTol", {Kind::Seg, {0, 0, 0}, {1, 0, 0}}, {Kind::Seg, {0.5, 0, kInside}, {0, 0, 1}}, true, {0.5, 0, 0}},
    {"TeeGapOutsideTol", {Kind::Seg, {0, 0, 0}, {1, 0, 0}}, {Kind::Seg, {0.5, 0, kOutside}, {0, 0, 1}}, false, {}},
    {"Parallel", {Kind::Seg, {0, 0, 0}, {1, 1, 0}}, {Kind::Seg, {0, 0, 1}, {1, 1, 0}}, false, {}},
    {"CollinearOverlap", {Kind::Seg, {0, 0, 0}, {0, 0, 2}}, {Kind::Seg, {0, 0, 1}, {0, 0, 2}}, false, {}},
    {"CollinearTouch", {Kind::Seg, {0, 0, 0}, {0, 0, 2}}, {Kind::Seg, {0, 0, 2}, {0, 0, 2}}, true, {0, 0, 2}},
    {"CollinearGapOutsideTol", {Kind::Seg, {0, 0, 0}, {0, 0, 1}}, {Kind::Seg, {0, 0, 1 + kOutside}, {0, 0, 1}}, false, {}},
    {"SegRayHit", {Kind::Seg, {0, 0, 0}, {1, 0, 0}}, {Kind::Ray, {0.5, 3, 0}, {0, -1, 0}}, true, {0.5, 0, 0}},
    {"SegRayAway", {Kind::Seg, {0, 0, 0}, {1, 0, 0}}, {Kind::Ray, {0.5, 3, 0}, {0, 1, 0}}, false, {}},
    {"SegRayBaseBeyondOutsideTol", {Kind::Seg, {0, 0, 0}, {1, 0, 0}}, {Kind::Ray, {0.5, -kOutside, 0}, {0, -1, 0}}, false, {}},
};

class LinearEnt3dIntersect : public testing::TestWithParam<SegCase> {};

// Runs each pair with either entity as the receiver, since the answer must not depend on which one
// is asked.
TEST_P(LinearEnt3dIntersect, BothOrders) {
  const SegCase& c = GetParam();
  const auto a = make(c.a), b = make(c.b);
  // No row expects (7, 7, 7), so a call that reports a hit without writing the point fails the
  // comparison below.
  OdGePoint3d ab(7, 7, 7), ba(7, 7, 7);
  EXPECT_EQ(a->intersectWith(*b, ab), c.meets);
  EXPECT_EQ(b->intersectWith(*a, ba), c.meets);
  if (c.meets) {
    // The tolerance is wider than kInside because entities that meet with a gap have no exact
    // common point: in SkewInsideTol z may come out as 0, 0.5e-10 or something between.
    EXPECT_TRUE(ab.isEqualTo(c.at, OdGeTol(1e-9))) << ab.x << ", " << ab.y << ", " << ab.z;
    EXPECT_TRUE(ba.isEqualTo(c.at, OdGeTol(1e-9))) << ba.x << ", " << ba.y << ", " << ba.z;
  }
}

// The name field becomes part of the test name, so each must be unique within its table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LinearEnt3dIntersect, testing::ValuesIn(kSegCases),
                         [](const testing::TestParamInfo<SegCase>& info) { return std::string(info.param.name); });

struct PlaneCase {
  const char* name;
  Ent line;
  bool meets;
  OdGePoint3d at;
};

// Against the plane z = 1 given with skew, non-unit axes, so that nothing relies on a unit frame.
const PlaneCase kPlaneCases[] = {
    {"LineCrosses", {Kind::Line, {3, 4, -5}, {0, 0, 2}}, true, {3, 4, 1}},
    {"SlantedLine", {Kind::Line, {0, 0, 0}, {1, 1, 1}}, true, {1, 1, 1}},
    {"NearlyParallelStillCrosses", {Kind::Line, {0, 0, 0}, {1, 0, 1e-3}}, true, {1000, 0, 1}},
    {"ParallelInsideVectorTol", {Kind::Line, {0, 0, 0}, {1, 0, kInside}}, false, {}},
    {"ParallelAbove", {Kind::Line, {0, 0, 2}, {1, 2, 0}}, false, {}},
    {"LyingInPlane", {Kind::Line, {0, 0, 1}, {1, 2, 0}}, false, {}},
    {"SegmentReaches", {Kind::Seg, {0, 0, 0}, {0, 0, 1}}, true, {0, 0, 1}},
    {"SegmentShortInsideTol", {Kind::Seg, {0, 0, 0}, {0, 0, 1 - kInside}}, true, {0, 0, 1}},
    {"SegmentShortOutsideTol", {Kind::Seg, {0, 0, 0}, {0, 0, 1 - kOutside}}, false, {}},
    {"RayTowards", {Kind::Ray, {2, 2, 5}, {0, 0, -1}}, true, {2, 2, 1}},
    {"RayAway", {Kind::Ray, {2, 2, 5}, {0, 0, 1}}, false, {}},
};

class LinearEnt3dPlane : public testing::TestWithParam<PlaneCase> {};

// NearlyParallelStillCrosses climbs 1e-3 per unit of x, so it reaches z = 1 at x = 1000.
// LyingInPlane expects false because a line inside the plane has no single crossing point.
// SegmentShortInsideTol stops 0.5e-10 below the plane and still counts as reaching it.
TEST_P(LinearEnt3dPlane, FromEitherSide) {
  const PlaneCase& c = GetParam();
  // Both axes have z = 0 and their cross product is (0, 0, 6), so this is the plane z = 1 with a
  // normal that has to be normalised.
  const OdGePlane plane(OdGePoint3d(5, 5, 1), OdGeVector3d(2, 0, 0), OdGeVector3d(1, 3, 0));
  const auto line = make(c.line);
  OdGePoint3d viaLine(7, 7, 7), viaPlane(7, 7, 7);
  EXPECT_EQ(line->intersectWith(plane, viaLine), c.meets);
  EXPECT_EQ(plane.intersectWith(*line, viaPlane), c.meets);
  if (c.meets) {
    EXPECT_TRUE(viaLine.isEqualTo(c.at, OdGeTol(1e-9))) << viaLine.x << ", " << viaLine.y << ", " << viaLine.z;
    // Compares the two results with each other, so the line's and the plane's entry points must
    // agree and not merely both lie near the table value.
    EXPECT_TRUE(viaPlane.isEqualTo(viaLine));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinearEnt3dPlane, testing::ValuesIn(kPlaneCases),
                         [](const testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

TEST(LinearEnt3d, ColinearAndOnPlane) {
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 1), OdGePoint3d(1, 1, 1));
  // The line runs the opposite way and its base point lies beyond the segment's end; neither
  // matters for colinearity.
  EXPECT_TRUE(seg.isColinearTo(OdGeLine3d(OdGePoint3d(5, 5, 1), OdGeVector3d(-1, -1, 0))));
  EXPECT_FALSE(seg.isColinearTo(OdGeLine3d(OdGePoint3d(5, 5, 1 + kOutside), OdGeVector3d(-1, -1, 0))));
  EXPECT_TRUE(seg.isOn(OdGePlane(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis)));
  // Being parallel is not enough: the segment lies a full unit above this plane.
  EXPECT_FALSE(seg.isOn(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis)));
}

}  // namespace
