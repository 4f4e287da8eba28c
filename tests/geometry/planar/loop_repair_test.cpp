#include "geometry/planar/loop_repair.h"

#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "test_walls.h"

namespace {

using P = OdGePoint2d;

std::vector<P> startsOf(const std::vector<WallEdge>& loop) {
  std::vector<P> pts;
  for (const WallEdge& e : loop) pts.push_back(e.getSegment().startPoint());
  return pts;
}

bool closedChain(const std::vector<WallEdge>& loop) {
  for (std::size_t k = 0; k < loop.size(); ++k) {
    if (!loop[k].getSegment().endPoint().isEqualTo(loop[(k + 1) % loop.size()].getSegment().startPoint())) return false;
  }
  return !loop.empty();
}

const OdDbObjectId kW = testId(1);

// The sides of a square moved inward by d each, no longer meeting.
std::vector<WallEdge> shrunkSquareSides(double size, double d) {
  return {testEdge(kW, P(0, d), P(size, d)), testEdge(kW, P(size - d, 0), P(size - d, size)),
          testEdge(kW, P(size, size - d), P(0, size - d)), testEdge(kW, P(d, size), P(d, 0))};
}

TEST(JoinLoopCorners, InwardSquareTrimmedToItsCorners) {
  std::vector<WallEdge> loop = shrunkSquareSides(4, 0.15);
  joinLoopCorners(loop);
  EXPECT_EQ(startsOf(loop), (std::vector<P>{P(0.15, 0.15), P(3.85, 0.15), P(3.85, 3.85), P(0.15, 3.85)}));
  EXPECT_TRUE(closedChain(loop));
}

TEST(JoinLoopCorners, ConnectorsBridgeCollinearGapsAndThicknessSteps) {
  struct Case {
    const char* name;
    std::vector<WallEdge> loop;
    std::size_t edges;
    P connectorStart, connectorEnd;
  };
  const Case cases[] = {
      // Bottom in two collinear pieces with a gap of 0.5.
      {"collinear_gap",
       {testEdge(kW, P(0, 0), P(1.5, 0)), testEdge(kW, P(2, 0), P(4, 0)), testEdge(kW, P(4, 0), P(4, 4)),
        testEdge(kW, P(4, 4), P(0, 4)), testEdge(kW, P(0, 4), P(0, 0))},
       6, P(1.5, 0), P(2, 0)},
      // Bottom stepping up by a wall-thickness difference of 0.3.
      {"thickness_step",
       {testEdge(kW, P(0, 0), P(2, 0)), testEdge(kW, P(2, 0.3), P(4, 0.3)), testEdge(kW, P(4, 0.3), P(4, 4)),
        testEdge(kW, P(4, 4), P(0, 4)), testEdge(kW, P(0, 4), P(0, 0))},
       6, P(2, 0), P(2, 0.3)},
  };
  for (const Case& c : cases) {
    std::vector<WallEdge> loop = c.loop;
    joinLoopCorners(loop);
    ASSERT_EQ(loop.size(), c.edges) << c.name;
    EXPECT_TRUE(loop[1].ownerId().isNull()) << c.name;
    EXPECT_EQ(loop[1].getSegment().startPoint(), c.connectorStart) << c.name;
    EXPECT_EQ(loop[1].getSegment().endPoint(), c.connectorEnd) << c.name;
    EXPECT_EQ(loop[0].getSegment().startPoint(), P(0, 0)) << c.name;  // nothing moved
    EXPECT_TRUE(closedChain(loop)) << c.name;
  }
}

TEST(JoinLoopCorners, JoinThatWouldEmptyAnEdgeIsDeferredAndMadeInTheSecondPass) {
  // The bottom's forward extension meets the stub (3,1)->(3,0) exactly at the stub's end: the
  // first pass defers the join, the second makes it, and the stub, now of zero length, goes.
  std::vector<WallEdge> loop = {testEdge(kW, P(0, 0), P(2, 0)), testEdge(kW, P(3, 1), P(3, 0)),
                                testEdge(kW, P(3, 0), P(3, 3)), testEdge(kW, P(3, 3), P(0, 3)),
                                testEdge(kW, P(0, 3), P(0, 0))};
  joinLoopCorners(loop);
  EXPECT_EQ(startsOf(loop), (std::vector<P>{P(0, 0), P(3, 0), P(3, 3), P(0, 3)}));
  EXPECT_TRUE(closedChain(loop));
}

TEST(JoinLoopCorners, TinyEdgeTakesNoPartAndItsNeighboursAreJoined) {
  std::vector<WallEdge> loop = {testEdge(kW, P(0, 0), P(4, 0)), testEdge(kW, P(4, 0), P(4, 5e-9)),
                                testEdge(kW, P(4, 5e-9), P(4, 4)), testEdge(kW, P(4, 4), P(0, 4)),
                                testEdge(kW, P(0, 4), P(0, 0))};
  joinLoopCorners(loop);
  EXPECT_EQ(loop.size(), 4u);
  EXPECT_TRUE(closedChain(loop));
}

TEST(SplitSelfIntersections, FigureEightReducedToItsLargerLobe) {
  // The edge back along y = 3 crosses the rising edge x = 4 at (4, 3): lobes of areas 12 (below)
  // and 4 (the clockwise square above and to the right).
  std::vector<WallEdge> loop = testLoop({P(0, 0), P(4, 0), P(4, 5), P(6, 5), P(6, 3), P(0, 3)}, {kW});
  splitSelfIntersections(loop);
  ASSERT_EQ(loop.size(), 4u);
  EXPECT_TRUE(closedChain(loop));
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(loop), 12.0, 1e-9);
}

TEST(SplitSelfIntersections, TouchingOnlyAtSharedEndsChangesNothing) {
  const std::vector<WallEdge> loop = testLoop({P(0, 0), P(2, 0), P(1, 1), P(2, 2), P(0, 2), P(1, 1)}, {kW});
  std::vector<WallEdge> copy = loop;
  splitSelfIntersections(copy);
  EXPECT_EQ(startsOf(copy), startsOf(loop));
}

TEST(SplitSelfIntersections, TouchInsideAnEdgeSplitsOnlyThatEdge) {
  // The vertex (2, 0) of the notch lies inside the bottom edge from (0,0) to (4,0): the loop is
  // cut into two cycles there and the larger kept.
  std::vector<WallEdge> loop = testLoop({P(0, 0), P(4, 0), P(4, 3), P(3, 3), P(2, 0), P(1, 3), P(0, 3)}, {kW});
  splitSelfIntersections(loop);
  ASSERT_FALSE(loop.empty());
  EXPECT_TRUE(closedChain(loop));
  // Each lobe is a trapezoid of (2 + 1) / 2 * 3 = 4.5.
  EXPECT_NEAR(std::fabs(VhGeometric::_signedPolygonAreaXY(loop)), 4.5, 1e-9);
}

TEST(CloseLoopGaps, MovesUpToAMicrometreAndBridgesBeyond) {
  std::vector<WallEdge> loop = {testEdge(kW, P(0, 0), P(4, 0)), testEdge(kW, P(4, 5e-7), P(4, 3)),
                                testEdge(kW, P(4, 3), P(0.5, 3)), testEdge(kW, P(0, 3), P(0, 0))};
  closeLoopGaps(loop);
  ASSERT_EQ(loop.size(), 5u);
  EXPECT_EQ(loop[1].getSegment().startPoint(), P(4, 0));
  EXPECT_TRUE(loop[3].ownerId().isNull());
  EXPECT_EQ(loop[3].getSegment().startPoint(), P(0.5, 3));
  EXPECT_TRUE(closedChain(loop));
}

}  // namespace
