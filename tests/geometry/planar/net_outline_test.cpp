/*
 * Checks how a loop of wall edges becomes the outline along the wall faces. The tests build a loop
 * whose edges name their owning walls, hand it to copyPrunedLoop, and compare the resulting start
 * points, in order, with corners worked out by hand. The flag chooses the direction: false moves
 * the edges inward for an outer loop, true enlarges a hole. Some tests call a single step, such as
 * the pruning, directly to see its effect before the corners are rebuilt. Owners are looked up in
 * the wall table, so a test that needs walls keeps its Installed object alive throughout.
 */
#include "geometry/planar/net_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/planar/vh_geometric.h"
#include "test_walls.h"

namespace {

using P = OdGePoint2d;

std::vector<P> rect(double x0, double y0, double x1, double y1) { return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}; }

// The drawing offsets at which the outlines are checked.
const double kOffsets[] = {0.0, 5e6, 1e7};

// Compares start points only, index by index, so a loop with the right corners but another first
// corner fails. The size assertion has to come first: it leaves this helper before the indexing
// could run past a shorter loop, though the calling test carries on.
void expectLoopNear(const std::vector<WallEdge>& loop, const std::vector<P>& expected, double tol,
                    const char* what) {
  ASSERT_EQ(loop.size(), expected.size()) << what;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(loop[k].getSegment().startPoint().x, expected[k].x, tol) << what << " corner " << k;
    EXPECT_NEAR(loop[k].getSegment().startPoint().y, expected[k].y, tol) << what << " corner " << k;
  }
}

TEST(NetOutline, RectangleOfWallsShrunkByHalfTheirWidth) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.3);
  for (const double o : kOffsets) {
    std::vector<WallEdge> net;
    copyPrunedLoop(testLoop(rect(o, o, o + 5, o + 4), w), false, net);
    // Half of 0.3 is 0.15, so a side at x = 5 ends at 4.85. The tolerance grows with the offset
    // because doubles near 1e7 are about 2e-9 apart.
    expectLoopNear(net, rect(o + 0.15, o + 0.15, o + 4.85, o + 3.85), 1e-6 + o * 1e-15, "outer");
  }
}

TEST(NetOutline, HoleGrownByHalfItsWallsWidth) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  for (const double o : kOffsets) {
    std::vector<WallEdge> net;
    copyPrunedLoop(testLoop(rect(o + 1, o + 1, o + 3, o + 2), w), true, net);
    // Half of 0.2 is added on each side: the left side goes from 1 to 0.9 and the right one from 3
    // to 3.1.
    expectLoopNear(net, rect(o + 0.9, o + 0.9, o + 3.1, o + 2.1), 1e-6 + o * 1e-15, "hole");
  }
}

TEST(NetOutline, ShortEdgePrunedAndCornerRebuilt) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  // A 0.005 chamfer at the corner (5, 0), owned by the right wall.
  const std::vector<P> pts = {P(0, 0), P(4.995, 0), P(5, 0.005), P(5, 4), P(0, 4)};
  std::vector<WallEdge> net;
  // One owner per edge, five in all; w[1] appears twice because the chamfer and the right side
  // belong to the same wall.
  copyPrunedLoop(testLoop(pts, {w[0], w[1], w[1], w[2], w[3]}), false, net);
  // The chamfer is only about 0.007 long and drops out. The bottom and right sides then meet at
  // (5, 0) again, which the two offsets of 0.1 turn into (4.9, 0.1).
  expectLoopNear(net, rect(0.1, 0.1, 4.9, 3.9), 1e-9, "chamfered");
}

TEST(NetOutline, OwnerlessEdges) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  std::vector<WallEdge> loop = testLoop(rect(0, 0, 4, 4), w);
  loop[1] = testEdge(OdDbObjectId(), P(4, 0), P(4, 4), 1);  // kept, does not move
  std::vector<WallEdge> net;
  copyPrunedLoop(loop, false, net);
  // The right side stays at x = 4 while its neighbours move by 0.1, so its ends slide along it to
  // y = 0.1 and y = 3.9.
  expectLoopNear(net, {P(0.1, 0.1), P(4, 0.1), P(4, 3.9), P(0.1, 3.9)}, 1e-9, "flagged");
  std::vector<WallEdge> stray = testLoop(rect(0, 0, 4, 4), w);
  stray.insert(stray.begin() + 1, testEdge(OdDbObjectId(), P(4, 0), P(4, 0.5)));
  // The insertion has shifted the old right side to index 2; it now starts where the stray edge
  // ends, which keeps the loop closed.
  stray[2] = testEdge(w[1], P(4, 0.5), P(4, 4));
  std::vector<WallEdge> pruned = stray;
  pruneWallEdges(pruned);
  // The stray edge is 0.5 long, so it goes for having neither owner nor flag, not for being short.
  EXPECT_EQ(pruned.size(), 4u);
}

TEST(NetOutline, EdgeInsideTheBodyOfTheWallBeforeItIsRemoved) {
  TestWallTable::Installed walls;
  // A 0.4-thick wall along y = 0 ends at x = 4; the outline steps across its end by a 0.1 edge
  // (4,0)->(4,0.1) that lies inside the wall's body, then runs on along a thin wall at y = 0.1.
  const OdDbObjectId thick = walls->addWall(0.4), thin = walls->addWall(0.1), top = walls->addWall(0.2);
  const OdDbObjectId step = walls->addWall(0.2, 3, OdGeVector2d(1, 0)), side = walls->addWall(0.2, 3, OdGeVector2d(1, 0));
  walls->addJunction(thick, thin, P(4, 0));
  walls->addJunction(thin, thick, P(4, 0.1));
  std::vector<WallEdge> loop = {testEdge(thick, P(0, 0), P(4, 0)), testEdge(step, P(4, 0), P(4, 0.1)),
                                testEdge(thin, P(4, 0.1), P(8, 0.1)), testEdge(side, P(8, 0.1), P(8, 4)),
                                testEdge(top, P(8, 4), P(0, 4)), testEdge(side, P(0, 4), P(0, 0))};
  // The thick wall's body reaches 0.2 to either side of y = 0, so a step from y = 0 to y = 0.1 at
  // its end lies within it.
  EXPECT_TRUE(isInsideWallBody(loop[1].getSegment(), loop[0]));
  removeEdgesInsideWallBodies(loop);
  ASSERT_EQ(loop.size(), 5u);
  // Removal does not move the neighbours: the thick wall's edge still ends at (4, 0) and the thin
  // one's starts at (4, 0.1), leaving a gap of 0.1 for a later step to close.
  EXPECT_EQ(loop[0].getSegment().endPoint(), P(4, 0));
  EXPECT_EQ(loop[1].getSegment().startPoint(), P(4, 0.1));
}

TEST(NetOutline, ConsecutivePiecesOfOneWallBecomeOneEdge) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  const std::vector<WallEdge> loop = {testEdge(w[0], P(0, 0), P(2, 0)), testEdge(w[0], P(2, 0), P(4, 0)),
                                      testEdge(w[1], P(4, 0), P(4, 4)), testEdge(w[2], P(4, 4), P(0, 4)),
                                      testEdge(w[3], P(0, 4), P(0, 0))};
  std::vector<WallEdge> net;
  copyPrunedLoop(loop, false, net);
  // If the two pieces meeting at (2, 0) stayed separate, the loop would have five corners and fail
  // the size check.
  expectLoopNear(net, rect(0.1, 0.1, 3.9, 3.9), 1e-9, "merged");
}

TEST(NetOutline, BadInputGivesAnEmptyLoop) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<WallEdge> loop;
  };
  const Case cases[] = {
      {"not_a_wall", testLoop(rect(0, 0, 4, 4), {w[0], TestWallTable::notAWall(), w[2], w[3]})},
      {"open_loop", {testEdge(w[0], P(0, 0), P(4, 0)), testEdge(w[1], P(4, 0), P(4, 4)), testEdge(w[2], P(4, 4), P(1, 4))}},
      {"collapses_after_pruning", testLoop({P(0, 0), P(4, 0), P(4, 0.004), P(0, 0.004)}, w)},
      {"nan_point", testLoop({P(0, 0), P(nan, 0), P(4, 4)}, w)},
      {"infinite_point", testLoop({P(0, 0), P(inf, 0), P(4, 4)}, w)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    // Starts with an edge already in the result, so that an empty loop afterwards shows the old
    // content was cleared and not merely left alone.
    std::vector<WallEdge> net = {testEdge(w[0], P(0, 0), P(1, 0))};
    copyPrunedLoop(c.loop, false, net);
    EXPECT_TRUE(net.empty()) << c.name;
  }
  std::vector<WallEdge> loop = testLoop(rect(0, 0, 4, 4), {TestWallTable::notAWall()});
  // The offset step itself reports an owner that is not a wall by throwing, whereas copyPrunedLoop
  // answers such a loop with an empty result.
  EXPECT_THROW(offsetEdgesByHalfWidth(false, loop), OdError_NotThatKindOfClass);
}

// No table is installed here, so the same kind of square that gives an outline elsewhere gives
// none.
TEST(NetOutline, WithoutInstalledWallsEveryOwnerIsNotAWall) {
  std::vector<WallEdge> net;
  copyPrunedLoop(testLoop(rect(0, 0, 4, 4), {testId(1)}), false, net);
  EXPECT_TRUE(net.empty());
}

}  // namespace
