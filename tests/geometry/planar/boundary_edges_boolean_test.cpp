// Boundary booleans on Clipper's grid: the keep and one-shot rules, the minimum-area filter,
// hole orientation, range checks, and the area balance of intersection and difference.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/clipper_grid.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdError.h"
#include "random_polygons.h"

namespace {

using P2 = OdGePoint2d;
using Loops = std::vector<std::vector<P2>>;

OdArray<P2> rect(double x0, double y0, double x1, double y1) {
  return {P2(x0, y0), P2(x1, y0), P2(x1, y1), P2(x0, y1)};
}

std::vector<P2> rectLoop(double x0, double y0, double x1, double y1) {
  const OdArray<P2> r = rect(x0, y0, x1, y1);
  return {r.begin(), r.end()};
}

// Net area: Clipper's outer loops run counter-clockwise and its holes clockwise.
double netArea(const Loops& loops) {
  double a = 0.0;
  for (const auto& l : loops) a += VhGeometric::_signedPolygonAreaXY(l);
  return a;
}

HoledPolygon<P2> holed(const std::vector<P2>& outer, const std::vector<std::vector<P2>>& holes = {}) {
  HoledPolygon<P2> p;
  p.setOuterLoop(outer);
  for (const auto& h : holes) p.addHole(h);
  return p;
}

TEST(BooleanGrid, UnitIsTheDoubleJustBelowANanometre) {
  EXPECT_EQ(clipper_grid::kBooleanUnit, std::nextafter(1e-9, 0.0));
}

TEST(BoundaryBoolean, IntersectWithoutKeepLeavesTheSubject) {
  BoundaryEdgesBoolean b(rect(0, 0, 10, 10));
  Loops loops;
  ASSERT_TRUE(b.intersectWithPolygon(rect(5, 5, 15, 15), loops, false));
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_NEAR(std::fabs(VhGeometric::_signedPolygonAreaXY(loops[0])), 25.0, 1e-7);
  ASSERT_TRUE(b.intersectWithPolygon(rect(5, 5, 15, 15), loops, false));
  EXPECT_NEAR(netArea(loops), 25.0, 1e-7);
}

TEST(BoundaryBoolean, KeepReplacesTheSubject) {
  BoundaryEdgesBoolean b(rect(0, 0, 10, 10));
  Loops loops;
  ASSERT_TRUE(b.intersectWithPolygon(rect(5, 5, 15, 15), loops, true));
  ASSERT_TRUE(b.intersectWithPolygon(rect(0, 0, 6, 6), loops, false));
  EXPECT_NEAR(netArea(loops), 1.0, 1e-7);
  // The subject is still the 5 x 5 square: keep false did not touch it.
  EXPECT_NEAR(netArea(b.pathsToLoops(b.subject(), VhGeometric::threshold_Mm2)), 25.0, 1e-7);
}

TEST(BoundaryBoolean, SubtractingEverythingLeavesAnEmptySubject) {
  BoundaryEdgesBoolean b(rect(0, 0, 10, 10));
  Loops loops;
  EXPECT_FALSE(b.subtractHoledPolygon(holed(rectLoop(-1, -1, 11, 11)), loops, false));
  EXPECT_TRUE(loops.empty());
  EXPECT_NEAR(netArea(b.pathsToLoops(b.subject(), 0.0)), 100.0, 1e-7);
  EXPECT_FALSE(b.subtractHoledPolygon(holed(rectLoop(-1, -1, 11, 11)), loops, true));
  EXPECT_TRUE(b.pathsToLoops(b.subject(), 0.0).empty());
}

TEST(BoundaryBoolean, SliversBelowTheMinimumAreaAreDropped) {
  // The operand overlaps the subject in a 1 m x 1e-7 m strip: area 1e-7, below 1e-6.
  const OdArray<P2> subject = rect(0, 0, 1, 1);
  WallEdgeLoops operand;
  const std::vector<P2> strip = rectLoop(0, 1 - 1e-7, 1, 2);
  for (std::size_t i = 0; i < 4; ++i) operand.outer.emplace_back(OdDbObjectId(), OdGeLineSeg2d(strip[i], strip[(i + 1) % 4]), 0);
  Loops loops;
  BoundaryEdgesBoolean b(subject);
  EXPECT_FALSE(b.intersectWithPolygon(OdArray<P2>(strip.begin(), strip.end()), loops, false));
  EXPECT_TRUE(loops.empty());
  EXPECT_FALSE(b.intersectWithEdgeLoops(operand, loops, VhGeometric::threshold_Mm2, false));
  ASSERT_TRUE(b.intersectWithEdgeLoops(operand, loops, 0.0, false));
  EXPECT_NEAR(netArea(loops), 1e-7, 1e-9);
  // Twice the threshold survives the 1e-6 filter.
  const std::vector<P2> wider = rectLoop(0, 1 - 2e-6, 1, 2);
  EXPECT_TRUE(b.intersectWithPolygon(OdArray<P2>(wider.begin(), wider.end()), loops, false));
}

TEST(BoundaryBoolean, HoleRunningLikeTheOuterLoopStillActsAsAHole) {
  // Built by hand so that the hole keeps the outer loop's orientation.
  HoledPolygon<P2> op;
  op.outer = rectLoop(0, 0, 10, 10);
  op.holes.push_back(rectLoop(2, 2, 8, 8));
  ASSERT_GT(VhGeometric::_signedPolygonAreaXY(op.outer) * VhGeometric::_signedPolygonAreaXY(op.holes[0]), 0.0);
  BoundaryEdgesBoolean b(rect(0, 0, 10, 10));
  Loops loops;
  ASSERT_TRUE(b.intersectWithHoledPolygon(op, loops, false));
  EXPECT_NEAR(netArea(loops), 64.0, 1e-6);
  ASSERT_TRUE(b.subtractHoledPolygon(op, loops, false));
  EXPECT_NEAR(netArea(loops), 36.0, 1e-6);
}

TEST(BoundaryBoolean, WallEdgeSubjectWithAHole) {
  auto edges = [](const std::vector<P2>& pts) {
    std::vector<WallEdge> out;
    for (std::size_t i = 0; i < pts.size(); ++i) out.emplace_back(OdDbObjectId(), OdGeLineSeg2d(pts[i], pts[(i + 1) % pts.size()]), 0);
    return out;
  };
  WallEdgeLoops region;
  region.outer = edges(rectLoop(100000, 200000, 100010, 200010));  // far from the drawing origin
  region.holes.push_back(edges(rectLoop(100002, 200002, 100004, 200004)));
  BoundaryEdgesBoolean b(region);
  Loops loops;
  ASSERT_TRUE(b.intersectWithPolygon(rect(100000, 200000, 100005, 200010), loops, false));
  EXPECT_NEAR(netArea(loops), 50.0 - 4.0, 1e-6);
  EXPECT_TRUE(b.origin().isEqualTo(P2(100000, 200000)));
}

TEST(BoundaryBoolean, CoordinatesOutsideTheGridAreRefusedAndTheSubjectKept) {
  BoundaryEdgesBoolean b(rect(0, 0, 10, 10));
  Loops loops;
  EXPECT_THROW(b.intersectWithPolygon(rect(0, 0, 1e10, 1), loops, true), OdError);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(b.intersectWithPolygon(OdArray<P2>{P2(0, 0), P2(nan, 0), P2(1, 1)}, loops, true), OdError);
  EXPECT_NEAR(netArea(b.pathsToLoops(b.subject(), 0.0)), 100.0, 1e-7);
  ClipperLib::Paths result;
  EXPECT_THROW(b.execute(7, rect(0, 0, 1, 1), result), OdError);
}

// Seeded random simple polygons: what the operand cuts out and what it leaves add up to the subject.
TEST(BoundaryBooleanProperty, IntersectionPlusDifferenceIsTheSubject) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> vertices(16, 80), holes(0, 4);
    std::uniform_real_distribution<double> shift(-15.0, 15.0);
    const RandomHoledPolygon s = randomHoledPolygon(rng, P2(500, -300), 20.0, vertices(rng), 0, 6);
    const RandomHoledPolygon o =
        randomHoledPolygon(rng, P2(500 + shift(rng), -300 + shift(rng)), 15.0, vertices(rng), holes(rng), 6);
    const OdArray<P2> subject(s.outer.begin(), s.outer.end());
    const HoledPolygon<P2> operand = holed(o.outer, o.holes);
    BoundaryEdgesBoolean b(subject);
    Loops inside, outside;
    b.intersectWithHoledPolygon(operand, inside, false);
    b.subtractHoledPolygon(operand, outside, false);
    const double total = shoelace(s.outer);
    // Result vertices sit on a nanometre grid, so the balance holds to 1e-9 of the area.
    ASSERT_NEAR(netArea(inside) + netArea(outside), total, 1e-9 * total) << "seed " << seed;
  }
}

}  // namespace
