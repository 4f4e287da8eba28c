#include "geometry/planar/hole_loop_merging.h"

#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "test_walls.h"
#include "win/WinDebugOutput.h"

namespace {

using P = OdGePoint2d;

// A counter-clockwise unit square with its lower-left corner at (x, y); edges owned by
// bottom, right, top and left.
std::vector<WallEdge> square(double x, double y, std::vector<OdDbObjectId> owners) {
  return testLoop({P(x, y), P(x + 1, y), P(x + 1, y + 1), P(x, y + 1)}, owners);
}

std::shared_ptr<Boundary> hole(std::vector<WallEdge> outline) {
  auto b = std::make_shared<Boundary>(0);
  b->edges = std::move(outline);
  return b;
}

bool sharesNoEdgeBothWays(const std::vector<WallEdge>& loop) {
  for (const WallEdge& a : loop) {
    for (const WallEdge& b : loop) {
      if (a.getSegment().startPoint().isEqualTo(b.getSegment().endPoint()) &&
          a.getSegment().endPoint().isEqualTo(b.getSegment().startPoint())) {
        return false;
      }
    }
  }
  return true;
}

const OdDbObjectId kW = testId(1), kShared = testId(2), kOther = testId(3);

TEST(HoleLoopMerging, TwoSquaresSharingAWallFuseIntoSixEdges) {
  std::vector<WallEdge> a = square(0, 0, {kW, kShared, kW, kW});
  std::vector<WallEdge> b = square(1, 0, {kW, kW, kW, kShared});
  ASSERT_TRUE(mergeLoopsAlongSharedEdges(a, b));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(a.size(), 6u);
  EXPECT_TRUE(VhGeometric::_isValidLoop(a));
  EXPECT_TRUE(sharesNoEdgeBothWays(a));
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(a), 2.0, 1e-12);
}

TEST(HoleLoopMerging, RunWrappingPastTheEndOfA) {
  // Two 3x1 strips, one above the other. A runs along y = 0 from x = 3 back to x = 0 as its last
  // two edges and its first: the shared run is positions n-2, n-1, 0 of A.
  std::vector<WallEdge> a = {testEdge(kShared, P(1, 0), P(0, 0)), testEdge(kW, P(0, 0), P(0, -1)),
                             testEdge(kW, P(0, -1), P(3, -1)), testEdge(kW, P(3, -1), P(3, 0)),
                             testEdge(kShared, P(3, 0), P(2, 0)), testEdge(kShared, P(2, 0), P(1, 0))};
  std::vector<WallEdge> b = {testEdge(kShared, P(0, 0), P(1, 0)), testEdge(kShared, P(1, 0), P(2, 0)),
                             testEdge(kShared, P(2, 0), P(3, 0)), testEdge(kW, P(3, 0), P(3, 1)),
                             testEdge(kW, P(3, 1), P(0, 1)), testEdge(kW, P(0, 1), P(0, 0))};
  ASSERT_TRUE(mergeLoopsAlongSharedEdges(a, b));
  EXPECT_EQ(a.size(), 6u);
  EXPECT_TRUE(VhGeometric::_isValidLoop(a));
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(a), 6.0, 1e-12);
}

TEST(HoleLoopMerging, LoopsThatDoNotFuse) {
  struct Case {
    const char* name;
    std::vector<WallEdge> a, b;
  };
  const std::vector<WallEdge> plain = square(0, 0, {kW});
  const Case cases[] = {
      {"corner_touch", plain, square(1, 1, {kW})},
      {"same_ends_other_owner", square(0, 0, {kW, kShared, kW, kW}), square(1, 0, {kW, kW, kW, kOther})},
      // A's bottom and top are both shared with B, with A's right edge between them.
      {"non_adjacent_shared_edges",
       {testEdge(kShared, P(0, 0), P(1, 0)), testEdge(kW, P(1, 0), P(1, 1)), testEdge(kShared, P(1, 1), P(0, 1)),
        testEdge(kW, P(0, 1), P(0, 0))},
       {testEdge(kShared, P(1, 0), P(0, 0)), testEdge(kW, P(0, 0), P(0, -1)), testEdge(kW, P(0, -1), P(2, -1)),
        testEdge(kW, P(2, -1), P(2, 2)), testEdge(kW, P(2, 2), P(0, 2)), testEdge(kW, P(0, 2), P(0, 1)),
        testEdge(kShared, P(0, 1), P(1, 1)), testEdge(kOther, P(1, 1), P(1, 0))}},
  };
  for (const Case& c : cases) {
    std::vector<WallEdge> a = c.a, b = c.b;
    EXPECT_FALSE(mergeLoopsAlongSharedEdges(a, b)) << c.name;
    EXPECT_EQ(a.size(), c.a.size()) << c.name;
    EXPECT_EQ(b.size(), c.b.size()) << c.name;
  }
}

TEST(HoleLoopMerging, PositionsAboveSixteenBits) {
  // A loop of 70,000 edges: a long comb of tiny steps along y = 0, closed above. The square B sits
  // on its last bottom edge, whose position is above 65,535; a 16-bit position would wrap and pick
  // the wrong edge.
  constexpr int kSteps = 70000;
  std::vector<WallEdge> a;
  for (int k = 0; k < kSteps; ++k) {
    a.push_back(testEdge(k == kSteps - 1 ? kShared : kW, P(k, 0), P(k + 1, 0)));
  }
  a.push_back(testEdge(kW, P(kSteps, 0), P(kSteps, 1)));
  a.push_back(testEdge(kW, P(kSteps, 1), P(0, 1)));
  a.push_back(testEdge(kW, P(0, 1), P(0, 0)));
  std::vector<WallEdge> b = {testEdge(kShared, P(kSteps, 0), P(kSteps - 1, 0)), testEdge(kW, P(kSteps - 1, 0), P(kSteps - 1, -1)),
                             testEdge(kW, P(kSteps - 1, -1), P(kSteps, -1)), testEdge(kW, P(kSteps, -1), P(kSteps, 0))};
  ASSERT_TRUE(mergeLoopsAlongSharedEdges(a, b));
  EXPECT_EQ(a.size(), static_cast<std::size_t>(kSteps + 3 - 1 + 3));
  EXPECT_TRUE(VhGeometric::_isValidLoop(a));
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(a), kSteps + 1.0, 1e-6);
}

TEST(CollectHoleLoops, ThreeHolesInARowFuseIntoOne) {
  // First and third do not touch; the pass restarts after the first fusion.
  const OdDbObjectId ab = testId(10), bc = testId(11);
  const std::vector<std::shared_ptr<Boundary>> holes = {
      hole(square(0, 0, {kW, ab, kW, kW})), nullptr, hole({}), hole(square(2, 0, {kW, kW, kW, bc})),
      hole(square(1, 0, {kW, bc, kW, ab}))};
  const auto loops = collectHoleLoops(holes);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].size(), 8u);
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(loops[0]), 3.0, 1e-12);
}

TEST(CollectHoleLoops, SeparateHolesStayApartAndKeepGraphEdges) {
  auto graph = std::make_shared<GraphWallEdge>();
  graph->wallId = kW;
  std::vector<WallEdge> first = square(0, 0, {kW});
  first[0] = WallEdge(graph, OdDbObjectId(), first[0].getSegment(), 0);
  const auto loops = collectHoleLoops({hole(first), hole(square(5, 5, {kW}))});
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[0][0].graphEdge(), graph);
}

}  // namespace
