#include "geometry/planar/gross_outline.h"

#include <gtest/gtest.h>

#include "geometry/planar/boundary.h"
#include "geometry/planar/vh_geometric.h"
#include "test_walls.h"

namespace {

using P = OdGePoint2d;

std::vector<P> rect(double x0, double y0, double x1, double y1) { return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}; }

// Lowest and highest x and y of the loop's start points.
struct Box {
  double x0, y0, x1, y1;
};

Box boxOf(const std::vector<WallEdge>& loop) {
  OdGeExtents3d ext;
  Filament(loop).getExtents(ext, 0.0);
  return {ext.minPoint().x, ext.minPoint().y, ext.maxPoint().x, ext.maxPoint().y};
}

void expectBox(const std::vector<WallEdge>& loop, const Box& expected, const char* what) {
  ASSERT_EQ(loop.size(), 4u) << what;
  const Box b = boxOf(loop);
  EXPECT_NEAR(b.x0, expected.x0, 1e-9) << what;
  EXPECT_NEAR(b.y0, expected.y0, 1e-9) << what;
  EXPECT_NEAR(b.x1, expected.x1, 1e-9) << what;
  EXPECT_NEAR(b.y1, expected.y1, 1e-9) << what;
}

TEST(GrossOutline, GrowthByWidthShares) {
  struct Case {
    const char* name;
    std::optional<int> rightType;
    double rightWidth;
    bool shareFlag;
    bool clockwise;
    bool hole;
    Box expected;
  };
  // The net rectangle (0,0)-(4,3); bottom, top and left walls 0.2 thick of half-share type 3.
  const Case cases[] = {
      {"half_shares", 3, 0.2, true, false, false, {-0.1, -0.1, 4.1, 3.1}},
      {"half_shares_clockwise", 3, 0.2, true, true, false, {-0.1, -0.1, 4.1, 3.1}},
      {"full_share_side", 1, 0.4, true, false, false, {-0.1, -0.1, 4.4, 3.1}},
      {"type_5_counted", 5, 0.3, true, false, false, {-0.1, -0.1, 4.3, 3.1}},
      {"type_5_not_counted", 5, 0.3, false, false, false, {-0.1, -0.1, 4.0, 3.1}},
      {"no_structure_counts_half", std::nullopt, 0.3, true, false, false, {-0.1, -0.1, 4.15, 3.1}},
      {"other_type_counts_nothing", 0, 0.3, true, false, false, {-0.1, -0.1, 4.0, 3.1}},
      {"hole_shrinks", 3, 0.2, true, false, true, {0.1, 0.1, 3.9, 2.9}},
      {"clockwise_hole_shrinks", 3, 0.2, true, true, true, {0.1, 0.1, 3.9, 2.9}},
  };
  for (const Case& c : cases) {
    TestWallTable::Installed walls;
    std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
    w[1] = walls->addWall(c.rightWidth, c.rightType, OdGeVector2d(1, 0));
    std::vector<WallEdge> loop = testLoop(rect(0, 0, 4, 3), w);
    if (c.clockwise) loop = VhGeometric::_reverseLoop(loop);
    std::vector<WallEdge> out;
    offsetLoopByWallShare(loop, c.clockwise, c.shareFlag, c.hole, out);
    expectBox(out, c.expected, c.name);
  }
}

TEST(GrossOutline, OwnerlessEdges) {
  TestWallTable::Installed walls;
  const std::vector<OdDbObjectId> w = walls->addRectangleWalls(0.2);
  std::vector<WallEdge> loop = testLoop(rect(0, 0, 4, 3), w);
  loop[1] = testEdge(OdDbObjectId(), P(4, 0), P(4, 3), 1);
  std::vector<WallEdge> out;
  offsetLoopByWallShare(loop, false, true, false, out);
  expectBox(out, {-0.1, -0.1, 4.0, 3.1}, "flagged stays");
  // Without flag it is left out: the corners of its neighbours close over the gap with a connector.
  loop[1] = testEdge(OdDbObjectId(), P(4, 0), P(4, 3), 0);
  offsetLoopByWallShare(loop, false, true, false, out);
  for (const WallEdge& e : out) EXPECT_TRUE(!e.ownerId().isNull() || e.flag() == 0);
  EXPECT_EQ(out.size(), 4u);
  loop[2] = testEdge(TestWallTable::notAWall(), P(4, 3), P(0, 3));
  offsetLoopByWallShare(loop, false, true, false, out);
  EXPECT_TRUE(out.empty());
}

TEST(GrossOutline, ShortEdgeAcrossAWallEndIsRemovedAndItsNeighboursCut) {
  TestWallTable::Installed walls;
  // The derived loop steps up by 0.1 at x = 4 where the thick bottom wall A (0.4, along y = 0)
  // gives way to wall B along y = 0.1. The step lies in A's body (taken toward the inside), and A
  // and the step, moved onto their faces, do not meet.
  const OdDbObjectId a = walls->addWall(0.4), b = walls->addWall(0.2), step = walls->addWall(0.2, 3, OdGeVector2d(1, 0));
  const OdDbObjectId right = walls->addWall(0.2, 3, OdGeVector2d(1, 0)), top = walls->addWall(0.2);
  const OdDbObjectId left = walls->addWall(0.2, 3, OdGeVector2d(1, 0));
  walls->addJunction(a, b, P(3.9, 0.3));
  walls->addJunction(b, a, P(4.2, 0.3));
  std::vector<WallEdge> loop = {testEdge(a, P(0, 0), P(4, 0)), testEdge(step, P(4, 0), P(4, 0.1)),
                                testEdge(b, P(4, 0.1), P(8, 0.1)), testEdge(right, P(8, 0.1), P(8, 4)),
                                testEdge(top, P(8, 4), P(0, 4)), testEdge(left, P(0, 4), P(0, 0))};
  EXPECT_TRUE(isInsideAdjacentWallBody(false, loop[1].getSegment(), loop[0], false));
  EXPECT_FALSE(isInsideAdjacentWallBody(false, loop[1].getSegment(), loop[2], false));
  EXPECT_FALSE(offsetEdgesMeet(false, loop[0], loop[1], false));
  removeEdgesAcrossWallEnds(false, loop, false);
  ASSERT_EQ(loop.size(), 5u);
  EXPECT_EQ(loop[0].getSegment().endPoint(), P(3.9, 0));    // foot of the junction on A
  EXPECT_EQ(loop[1].getSegment().startPoint(), P(4.2, 0.1));  // foot on B
}

TEST(GrossOutline, OffsetEdgesMeetCases) {
  TestWallTable::Installed walls;
  const OdDbObjectId h = walls->addWall(0.2), v = walls->addWall(0.2, 3, OdGeVector2d(1, 0));
  // A corner of a counter-clockwise loop: the faces, taken inward, meet at (3.9, 0.1), away from
  // the shared end.
  EXPECT_TRUE(offsetEdgesMeet(false, testEdge(h, P(0, 0), P(4, 0)), testEdge(v, P(4, 0), P(4, 3)), false));
  // Centred, the axes meet at the shared end, which is neither far end.
  EXPECT_TRUE(offsetEdgesMeet(false, testEdge(h, P(0, 0), P(4, 0)), testEdge(v, P(4, 0), P(4, 3)), true));
  // A 0.1 step whose face misses the face of the 0.4 wall before it (0.2 in from the axis).
  const OdDbObjectId thick = walls->addWall(0.4);
  EXPECT_FALSE(offsetEdgesMeet(false, testEdge(thick, P(0, 0), P(4, 0)), testEdge(v, P(4, 0), P(4, 0.1)), false));
  EXPECT_FALSE(offsetEdgesMeet(false, testEdge(OdDbObjectId(), P(0, 0), P(4, 0)), testEdge(v, P(4, 0), P(4, 3)), false));
  EXPECT_THROW(offsetEdgesMeet(false, testEdge(TestWallTable::notAWall(), P(0, 0), P(4, 0)), testEdge(v, P(4, 0), P(4, 3)), false),
               OdError_NotThatKindOfClass);
}

}  // namespace
