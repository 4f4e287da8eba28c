// Areas, orientations, centroids and planar booleans at drawing coordinates (x about 5e5, y about
// 5e6 m, up to 1e7 m), checked against areas computed exactly on a 1/1024 m grid.

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "exact_area.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_edge_loops.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;
using Loops = std::vector<std::vector<P2>>;
using exact_area::GridLoop;
using exact_area::kOffsets;
using exact_area::rectangle;
using exact_area::steps;

// Loops running counter-clockwise count positive and clockwise ones negative, so the sum is the
// area net of holes as long as holes run against their outer loop. The sign of the total follows
// the outer loop's direction.
double netArea(const Loops& loops) {
  double a = 0.0;
  for (const auto& l : loops) a += VhGeometric::_signedPolygonAreaXY(l);
  return a;
}

// The modulo closes the loop: with four points the last edge runs from point 3 back to point 0.
// Each edge gets a null owner and 0 as its last argument. An empty list yields no edges, and the
// modulo is then never evaluated.
std::vector<WallEdge> edgesOf(const std::vector<P2>& points) {
  std::vector<WallEdge> edges;
  for (std::size_t i = 0; i < points.size(); ++i) {
    edges.emplace_back(OdDbObjectId(), OdGeLineSeg2d(points[i], points[(i + 1) % points.size()]), 0);
  }
  return edges;
}

// A 4 x 3 m room with a square shaft of `shaft` metres near its middle.
struct RoomWithShaft {
  GridLoop room = rectangle(0, 0, steps(4.0), steps(3.0));
  GridLoop shaft;
  // Each corner is rounded to the grid, so the exact areas come from the rounded size, not from
  // `side` squared. For 0.03, steps(1.53) = 1567 and steps(1.5) = 1536, which gives a shaft of 31
  // steps, about 0.0303 m.
  explicit RoomWithShaft(double side) : shaft(rectangle(steps(1.5), steps(1.0), steps(1.5 + side), steps(1.0 + side))) {}
  // Both rectangles are built counter-clockwise, so both areas are positive and the shaft has to
  // be subtracted here.
  double netArea() const { return room.area() - shaft.area(); }
};

constexpr double kShafts[] = {0.03, 0.05, 0.07};

// At 1e7 m the products of two coordinates are near 1e14, where neighbouring doubles lie 1/64
// apart, while the largest shaft covers about 0.005 m². An area summed from absolute products
// cannot meet the 1e-12 tolerance there, so the overloads have to work with coordinate differences
// or something equally precise.
TEST(DrawingCoordinates, SignedAreasAreExactAtEveryOffset) {
  for (const double offset : kOffsets) {
    for (const double side : kShafts) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " shaft " << side);
      const RoomWithShaft r(side);
      const std::vector<P2> hole = r.shaft.at(offset, offset);
      const std::vector<P2> clockwise = r.shaft.reversed().at(offset, offset);
      const double exact = r.shaft.area();
      EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(hole), exact, 1e-12);
      EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(OdArray<P2>(hole.begin(), hole.end())), exact, 1e-12);
      EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(clockwise), -exact, 1e-12);
      EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(edgesOf(hole)), exact, 1e-12);
      EXPECT_TRUE(VhGeometric::_isClockWise(clockwise));
      EXPECT_TRUE(VhGeometric::_isCounterClockWise(hole));
      // The same loop in 3D: flat at a storey's height, and stood up in a wall's plane.
      std::vector<P3> flat, upright;
      for (const P2& p : hole) {
        flat.emplace_back(p.x, p.y, 312.5);
        // Puts the loop in the plane y = offset, with its old y as height above 300 m. The
        // subtraction is exact because the points lie on the grid, so the area stays the same.
        upright.emplace_back(p.x, offset, p.y - offset + 300.0);
      }
      EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(flat), exact, 1e-12);
      EXPECT_NEAR(VhGeometric::_signedPolygonArea3D(flat, OdGeVector3d::kZAxis), exact, 1e-12);
      // With x to the right and z up, counter-clockwise turns about x cross z, which is -Y. About
      // +Y the same loop would come out negative.
      EXPECT_NEAR(VhGeometric::_signedPolygonArea3D(upright, -OdGeVector3d::kYAxis), exact, 1e-12);
      // The centroid of the shaft is its centre.
      OdGePoint2d c;
      ASSERT_TRUE(VhGeometric::_polyCentroIdXY(hole, c));
      // Corners 0 and 1 hold the lowest and highest x, corners 0 and 2 the lowest and highest y,
      // so each half sum is the centre. At 1e7 m doubles lie about 1.9e-9 apart, so a tolerance of
      // 1e-9 accepts no other double than the exact centre.
      EXPECT_NEAR(c.x - offset, (r.shaft.kx[0] + r.shaft.kx[1]) * exact_area::kGrid / 2, 1e-9);
      EXPECT_NEAR(c.y - offset, (r.shaft.ky[0] + r.shaft.ky[2]) * exact_area::kGrid / 2, 1e-9);
    }
  }
}

TEST(DrawingCoordinates, SmallRectangleKeepsItsArea) {
  // 0.3 x 0.2 m: summed on absolute coordinates this came out 0.05999756, 0.05859375 and 0.0625.
  const P2 corners[] = {P2(512345, 512345), P2(0, 5123456), P2(1e7, 1e7)};
  for (const P2& o : corners) {
    // 0.3 and 0.2 are off the grid, so the corners themselves are rounded. At 1e7 m each moves by
    // up to about 1e-9 m, which changes the area by less than 5e-10 and fits the 1e-9 tolerance.
    const std::vector<P2> loop = {o, P2(o.x + 0.3, o.y), P2(o.x + 0.3, o.y + 0.2), P2(o.x, o.y + 0.2)};
    EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(loop), 0.06, 1e-9) << o.x << " " << o.y;
  }
}

TEST(DrawingCoordinates, RandomLoopsAgainstExactAreas) {
  std::mt19937 rng(20);
  std::uniform_int_distribution<int> count(3, 40);
  std::uniform_real_distribution<double> radius(0.02, 30.0), jitter(0.1, 0.9);
  for (int trial = 0; trial < 400; ++trial) {
    const int n = count(rng);
    const double size = radius(rng);
    GridLoop loop;
    for (int i = 0; i < n; ++i) {
      // The jitter keeps point i inside its own sector of the circle, so the angles rise strictly
      // and the loop runs counter-clockwise. With n = 4, i = 1 and a jitter of 0.5 the angle is
      // 135 degrees. In small loops, rounding to the grid may make neighbours coincide, which adds
      // nothing to either area.
      const double a = (i + jitter(rng)) * 2.0 * 3.141592653589793 / n;
      loop.add(steps(size * std::cos(a)), steps(size * std::sin(a)));
    }
    // The 4 must match the number of entries in kOffsets. Each offset gets 100 of the 400 trials.
    const double offset = kOffsets[trial % 4];
    const double exact = loop.area();
    // Halving the y offset tests unequal offsets. It keeps the points on the grid, since half of a
    // whole number is still a multiple of 1/1024.
    const std::vector<P2> points = loop.at(offset, offset * 0.5);
    // The tolerance grows with the loop's extent, from about 1e-12 for the smallest loops to about
    // 9e-10 at a radius of 30 m.
    EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(points), exact, 1e-12 * (1.0 + size * size)) << trial;
  }
}

// The outer loop goes in first because it gives the polygon its normal, and holes are turned to
// run counter-clockwise about that normal.
HoledPolygon<P2> holed(const std::vector<P2>& outer, const Loops& holes = {}) {
  HoledPolygon<P2> p;
  p.setOuterLoop(outer);
  for (const auto& h : holes) p.addHole(h);
  return p;
}

TEST(DrawingCoordinates, HoledPolygonOrientsItsShaft) {
  for (const double offset : kOffsets) {
    for (const double side : kShafts) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " shaft " << side);
      const RoomWithShaft r(side);
      // Given clockwise, the shaft must be stored counter-clockwise about the polygon's +Z normal.
      const HoledPolygon<P2> p = holed(r.room.at(offset, offset), {r.shaft.reversed().at(offset, offset)});
      ASSERT_EQ(p.holes.size(), 1u);
      EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(p.holes[0]), r.shaft.area(), 1e-12);
      // The room is given counter-clockwise and stored reversed, so its 12 m² come back negative.
      EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(p.outer), -r.room.area(), 1e-9);
    }
  }
}

TEST(DrawingCoordinates, BooleansKeepTheShaft) {
  for (const double offset : kOffsets) {
    for (const double side : kShafts) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " shaft " << side);
      const RoomWithShaft r(side);
      const std::vector<P2> room = r.room.at(offset, offset), shaft = r.shaft.at(offset, offset);
      // Taking the shaft out of the room gives the room and a hole.
      BoundaryEdgesBoolean cut(OdArray<P2>(room.begin(), room.end()));
      Loops loops;
      ASSERT_TRUE(cut.subtractHoledPolygon(holed(shaft), loops, true));
      EXPECT_EQ(loops.size(), 2u);
      // Losing the smallest shaft would shift the net area by about 0.0009 m², far more than the
      // tolerance, so this catches a dropped hole as well as one that runs the same way as the
      // room.
      EXPECT_NEAR(netArea(loops), r.netArea(), 1e-7);
      // Intersecting with a holed room keeps its hole too.
      BoundaryEdgesBoolean common(OdArray<P2>(room.begin(), room.end()));
      // `loops` still holds the two loops of the subtraction. The count of two below therefore
      // also requires the call to replace its output rather than append to it.
      ASSERT_TRUE(common.intersectWithHoledPolygon(holed(room, {shaft}), loops, false));
      EXPECT_EQ(loops.size(), 2u);
      EXPECT_NEAR(netArea(loops), r.netArea(), 1e-7);
      // The subtraction must also have changed the subject held by `cut`, so this has to be read
      // after it.
      EXPECT_NEAR(netArea(cut.pathsToLoops(cut.subject(), VhGeometric::threshold_Mm2)), r.netArea(), 1e-7);
    }
  }
}

TEST(DrawingCoordinates, WallEdgeHoleActsAsAHoleWhicheverWayItRuns) {
  for (const double offset : kOffsets) {
    for (const bool clockwiseHole : {false, true}) {
      for (const bool clockwiseOuter : {false, true}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset << " hole cw " << clockwiseHole << " outer cw "
                                        << clockwiseOuter);
        const RoomWithShaft r(0.05);
        WallEdgeLoops region;
        region.outer = edgesOf((clockwiseOuter ? r.room.reversed() : r.room).at(offset, offset));
        // If both loops run the same way, their signed areas add up to about 12.0025 instead of
        // 11.9975. The hole must therefore be recognised by its place in `holes`, not by its
        // direction.
        region.holes.push_back(edgesOf((clockwiseHole ? r.shaft.reversed() : r.shaft).at(offset, offset)));
        BoundaryEdgesBoolean subject(region);
        // fabs accepts either sign here, while the intersection below must give a positive net
        // area whichever way the region's loops run.
        EXPECT_NEAR(std::fabs(netArea(subject.pathsToLoops(subject.subject(), 0.0))), r.netArea(), 1e-7);
        const std::vector<P2> room = r.room.at(offset, offset);
        BoundaryEdgesBoolean b(OdArray<P2>(room.begin(), room.end()));
        Loops loops;
        ASSERT_TRUE(b.intersectWithEdgeLoops(region, loops, 0.0, false));
        EXPECT_EQ(loops.size(), 2u);
        EXPECT_NEAR(netArea(loops), r.netArea(), 1e-7);
      }
    }
  }
}

}  // namespace
