/*
 * Checks how a region turns its outline edges and holes into axis, net and gross areas, and when
 * those results are rebuilt. The net region ends half a wall width inside the axes, and the gross
 * region adds the half shares back. Results are kept until a change to the region itself marks
 * them stale, so a new wall width alone goes unseen. Widths are read when a result is built, not
 * when an edge is added, so tests with walls install the wall table first.
 */
#include "geometry/planar/boundary.h"

#include <gtest/gtest.h>

#include "test_walls.h"

namespace {

using P = OdGePoint2d;

std::vector<P> rect(double x0, double y0, double x1, double y1) { return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}; }

// Adds the edges in outline order. The region is shared so that it can be given to addHole; an
// empty outline is allowed, and the nesting test relies on that.
std::shared_ptr<Boundary> region(const std::vector<WallEdge>& outline, std::int64_t index = 0) {
  auto b = std::make_shared<Boundary>(index);
  for (const WallEdge& e : outline) b->addEdge(e);
  return b;
}

double sumOfAreas(const std::vector<Triangle2D>& triangles) {
  double a = 0.0;
  for (const Triangle2D& t : triangles) a += t.area();
  return a;
}

TEST(Boundary, EmptyRegionGivesEmptyCaches) {
  TestWallTable::Installed walls;
  Boundary b(3);
  EXPECT_EQ(b.area(), 0.0);
  EXPECT_FALSE(b.isPointInside(P(0, 0), false, false, OdGeContext::gTol));
  EXPECT_FALSE(b.isPointInside(P(0, 0), true, true, OdGeContext::gTol));
  EXPECT_TRUE(b.netRegion().loops.outer.empty());
  EXPECT_TRUE(b.netRegion().triangles.empty());
  EXPECT_TRUE(b.getDerivedEdges().empty());
  EXPECT_TRUE(b.grossRegion().loops.outer.empty());
  EXPECT_TRUE(b.grossRegion().loops.holes.empty());
  EXPECT_FALSE(b.isPointInNetRegion(P(0, 0)));
}

TEST(Boundary, AxisNetAndGrossRegionsOfARoomWithAHole) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> outer = walls->addRectangleWalls(0.2), inner = walls->addRectangleWalls(0.2);
  auto room = region(testLoop(rect(0, 0, 10, 8), outer));
  auto core = region(testLoop(rect(4, 3, 6, 5), inner), 1);
  room->addHole(core);
  EXPECT_TRUE(room->hasHole(core));
  EXPECT_FALSE(room->hasHole(region({})));
  EXPECT_NEAR(room->area(), 80.0 - 4.0, 1e-9);
  // Net: outline shrunk by 0.1, hole grown by 0.1.
  EXPECT_NEAR(sumOfAreas(room->netRegion().triangles), 9.8 * 7.8 - 2.2 * 2.2, 1e-9);
  // Gross: half shares put both back on the axes.
  EXPECT_NEAR(sumOfAreas(room->grossRegion().triangles), 80.0 - 4.0, 1e-9);
  EXPECT_TRUE(room->isPointInNetRegion(P(1, 1)));
  // Inside the axis outline, but within the 0.1 of wall that the net region leaves out.
  EXPECT_FALSE(room->isPointInNetRegion(P(0.05, 1)));
  EXPECT_FALSE(room->isPointInNetRegion(P(5, 4)));
}

TEST(Boundary, PointInsideRules) {
  TestWallTable::Installed walls;
  auto room = region(testLoop(rect(0, 0, 10, 8), walls->addRectangleWalls(0.2)));
  room->addHole(region(testLoop(rect(4, 3, 6, 5), walls->addRectangleWalls(0.2)), 1));
  const OdGeTol& tol = OdGeContext::gTol;
  struct Case {
    const char* name;
    P point;
    bool strict, outerOnly, inside;
  };
  // strict decides whether a point on the outline counts, and outerOnly ignores the holes: (5, 4)
  // lies in the hole and is inside only with outerOnly.
  const Case cases[] = {
      {"interior", P(1, 1), true, false, true},
      {"outline_strict", P(5, 0), true, false, false},
      {"outline_loose", P(5, 0), false, false, true},
      {"in_hole", P(5, 4), false, false, false},
      {"in_hole_outer_only", P(5, 4), true, true, true},
      {"outside", P(11, 1), false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(room->isPointInside(c.point, c.strict, c.outerOnly, tol), c.inside) << c.name;
  }
}

TEST(Boundary, WhatEachChangeMarksStale) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  auto room = region(testLoop(rect(0, 0, 10, 8), w));
  // Builds the derived edges while the walls are 0.2 wide and copies them, so that they can be
  // compared after the hole is added.
  const std::vector<WallEdge> derivedBefore = room->getDerivedEdges();
  const std::size_t outlineTriangles = room->outlineTriangles().size();
  EXPECT_NEAR(room->area(), 80.0, 1e-9);
  // A wall change is not seen until a producer marks the region stale.
  for (const OdDbObjectId& id : w) walls->setWidth(id, 0.4);
  room->addHole(region(testLoop(rect(4, 3, 6, 5), walls->addRectangleWalls(0.2)), 1));
  EXPECT_NEAR(room->area(), 76.0, 1e-9);                   // B rebuilt with the hole
  EXPECT_EQ(room->outlineTriangles().size(), outlineTriangles);  // A kept
  ASSERT_EQ(room->getDerivedEdges().size(), derivedBefore.size());  // derived edges kept
  EXPECT_EQ(room->getDerivedEdges()[0].getSegment().startPoint(), derivedBefore[0].getSegment().startPoint());
  // Walls now 0.4 wide take 0.2 off each side, so 10 x 8 becomes 9.6 x 7.6. The hole's own walls
  // are still 0.2 wide and grow it from 2 to 2.2.
  EXPECT_NEAR(sumOfAreas(room->netRegion().triangles), 9.6 * 7.6 - 2.2 * 2.2, 1e-9);  // C rebuilt

  // Drops the outline but leaves the hole, which is still taken off the new 7 x 6 outline.
  room->clear();
  for (const WallEdge& e : testLoop(rect(0, 0, 7, 6), w)) room->addEdge(e);
  EXPECT_EQ(room->holes.size(), 1u);
  EXPECT_NEAR(room->area(), 42.0 - 4.0, 1e-9);
  EXPECT_NEAR(room->getDerivedEdges()[0].getSegment().startPoint().x, 0.0, 1e-9);
  EXPECT_NEAR(sumOfAreas(room->outlineTriangles()), 42.0, 1e-9);
  EXPECT_NEAR(sumOfAreas(room->netRegion().triangles), 6.6 * 5.6 - 2.2 * 2.2, 1e-9);
}

TEST(Boundary, HoleWhoseNetLoopIsEmptyKeepsItsEntry) {
  TestWallTable::Installed walls;
  auto room = region(testLoop(rect(0, 0, 10, 8), walls->addRectangleWalls(0.2)));
  // With no wall behind its edges the hole has no net loop. Its empty entry stays in the list, and
  // nothing is taken off the 9.8 x 7.8.
  room->addHole(region(testLoop(rect(4, 3, 6, 5), {TestWallTable::notAWall()}), 1));
  ASSERT_EQ(room->netRegion().loops.holes.size(), 1u);
  EXPECT_TRUE(room->netRegion().loops.holes[0].empty());
  EXPECT_NEAR(sumOfAreas(room->netRegion().triangles), 9.8 * 7.8, 1e-9);
}

TEST(Boundary, NonWallOwnerInTheOutlineRaisesOutOfTheGrossRegion) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  // A 5 mm piece owned by something that is not a wall: the net outline prunes it unopened, the
  // neighbour search opens every outline owner.
  const std::vector<P> pts = {P(0, 0), P(10, 0), P(10, 0.005), P(10, 8), P(0, 8)};
  auto room = region(testLoop(pts, {w[0], TestWallTable::notAWall(), w[1], w[2], w[3]}));
  EXPECT_NEAR(sumOfAreas(room->netRegion().triangles), 9.8 * 7.8, 1e-9);
  // A failed build must not clear the stale mark, or the next grossRegion would return an
  // unfinished result instead of raising again.
  EXPECT_THROW(room->updateDerivedRegion(), OdError_NotThatKindOfClass);
  EXPECT_THROW(room->grossRegion(), OdError_NotThatKindOfClass);  // still stale
}

TEST(Boundary, NestedHoles) {
  auto outer = region({}, 0), middle = region({}, 1), inner = region({}, 2), other = region({}, 3);
  outer->addHole(middle);
  middle->addHole(inner);
  // The links made by addHole decide, not the geometry. inner is found two levels below outer, and
  // one match in the list is enough. A region counts as nested in itself, but not in its own hole.
  EXPECT_TRUE(inner->isNestedHoleOf({other, outer}));
  EXPECT_TRUE(middle->isNestedHoleOf({middle}));
  EXPECT_FALSE(outer->isNestedHoleOf({middle, other}));
}

}  // namespace
