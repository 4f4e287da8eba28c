// Wall edges: owner identity, equality, merging of consecutive edges, reversal, side data.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/graph_wall_edge.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_edge.h"

namespace {

using P2 = OdGePoint2d;
using Seg = OdGeLineSeg2d;

// Distinct owner ids without a database: ids compare by their stub address only.
OdDbObjectId fakeId(std::uintptr_t n) { return OdDbObjectId(reinterpret_cast<OdDbStub*>(n * 64)); }

// The stub addresses are 64 and 128, so neither id is null and the two differ. No object lies
// behind them, so they must not be passed to code that opens the wall.
const OdDbObjectId kWallA = fakeId(1);
const OdDbObjectId kWallB = fakeId(2);

WallEdge edge(OdDbObjectId owner, double x0, double y0, double x1, double y1, OdUInt8 flag = 0) {
  return WallEdge(owner, Seg(P2(x0, y0), P2(x1, y1)), flag);
}

TEST(WallEdgeEquality, SameOwnerEndsInEitherOrderAndFlag) {
  EXPECT_TRUE(edge(kWallA, 0, 0, 1, 0).isEqualTo(edge(kWallA, 1, 0, 0, 0), OdGeContext::gTol));
  // Owner and ends match here, so the differing flags alone must make the edges unequal.
  EXPECT_FALSE(edge(kWallA, 0, 0, 1, 0, 1).isEqualTo(edge(kWallA, 1, 0, 0, 0, 2), OdGeContext::gTol));
  EXPECT_FALSE(edge(kWallA, 0, 0, 1, 0).isEqualTo(edge(kWallB, 0, 0, 1, 0), OdGeContext::gTol));
  EXPECT_FALSE(edge(kWallA, 0, 0, 1, 0).isEqualTo(edge(kWallA, 0, 0, 1.1, 0), OdGeContext::gTol));
}

TEST(WallEdgeEquality, GraphEdgeOwnerMatchesAStoredOwner) {
  auto graphEdge = std::make_shared<GraphWallEdge>();
  graphEdge->wallId = kWallA;
  const WallEdge viaGraph(graphEdge, OdDbObjectId(), Seg(P2(0, 0), P2(1, 0)), 0);
  // The stored id is null, so the owner must come from the wallId of the graph edge.
  EXPECT_EQ(viaGraph.ownerId(), kWallA);
  EXPECT_TRUE(viaGraph.isEqualTo(edge(kWallA, 0, 0, 1, 0), OdGeContext::gTol));
  // Copies share the graph edge.
  const WallEdge copy = viaGraph;
  EXPECT_EQ(copy.graphEdge(), graphEdge);
  // The three owners are the local pointer, viaGraph and copy.
  EXPECT_EQ(graphEdge.use_count(), 3);
}

// A unit square with its bottom side split at x = 0.5, the halves owned by first and second.
std::vector<WallEdge> splitSquare(OdDbObjectId first, OdDbObjectId second) {
  // The other three sides have no owner, so they can't join a half owned by a wall, and the
  // corners keep them from joining each other.
  return {edge(first, 0, 0, 0.5, 0), edge(second, 0.5, 0, 1, 0), edge(OdDbObjectId(), 1, 0, 1, 1),
          edge(OdDbObjectId(), 1, 1, 0, 1), edge(OdDbObjectId(), 0, 1, 0, 0)};
}

TEST(MergeConsecutive, SplitSidesMergeWhenTheyBelongTogether) {
  // Five edges become four when both halves are ownerless and collinear, or when one wall owns
  // both. Different walls keep all five.
  EXPECT_EQ(mergeConsecutiveWallEdges(splitSquare(OdDbObjectId(), OdDbObjectId())).size(), 4u);
  EXPECT_EQ(mergeConsecutiveWallEdges(splitSquare(kWallA, kWallA)).size(), 4u);
  EXPECT_EQ(mergeConsecutiveWallEdges(splitSquare(kWallA, kWallB)).size(), 5u);
  const std::vector<WallEdge> merged = mergeConsecutiveWallEdges(splitSquare(kWallA, kWallA));
  EXPECT_TRUE(merged[0].getSegment().isEqualTo(Seg(P2(0, 0), P2(1, 0))));
}

TEST(MergeConsecutive, OneWallTurningACornerBecomesOneEdge) {
  const std::vector<WallEdge> loop = {edge(kWallA, 0, 0, 1, 0), edge(kWallA, 1, 0, 1, 1), edge(kWallB, 1, 1, 0, 0)};
  const std::vector<WallEdge> merged = mergeConsecutiveWallEdges(loop);
  ASSERT_EQ(merged.size(), 2u);
  // For edges of one wall, direction isn't checked. The merged edge is the straight line from the
  // first start to the last end, so the corner at (1, 0) disappears from the geometry.
  EXPECT_TRUE(merged[0].getSegment().isEqualTo(Seg(P2(0, 0), P2(1, 1))));
}

TEST(MergeConsecutive, ClosingMergeLeavesTheMergedEdgeLast) {
  // The first and last edges belong to wall A: the last one absorbs the first.
  const std::vector<WallEdge> loop = {edge(kWallA, 0.5, 0, 1, 0), edge(kWallB, 1, 0, 1, 1), edge(kWallB, 1, 1, 0, 1),
                                      edge(OdDbObjectId(), 0, 1, 0, 0), edge(kWallA, 0, 0, 0.5, 0)};
  const std::vector<WallEdge> merged = mergeConsecutiveWallEdges(loop);
  // Wall B's two edges merge into one, and the last edge of wall A takes in the first, so 5 - 2 =
  // 3. The loop therefore no longer begins with its original first edge, and indices into the
  // input don't carry over.
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged.back().ownerId(), kWallA);
  EXPECT_TRUE(merged.back().getSegment().isEqualTo(Seg(P2(0, 0), P2(1, 0))));
  EXPECT_TRUE(mergeConsecutiveWallEdges({}).empty());
}

TEST(MergeInto, OwnerlessEdgesMergeOnlyWhenCollinearAndChained) {
  WallEdge target = edge(OdDbObjectId(), 0, 0, 1, 0);
  // The call extends its argument, not the edge it is made on. A refusal must leave the target
  // unchanged, because the successful call below still starts from the same segment.
  EXPECT_FALSE(edge(OdDbObjectId(), 1, 0, 2, 1).mergeInto(target));  // turns
  EXPECT_FALSE(edge(kWallA, 1, 0, 2, 0).mergeInto(target));          // owned follows ownerless
  EXPECT_TRUE(edge(OdDbObjectId(), 1, 0, 2, 0).mergeInto(target));
  EXPECT_TRUE(target.getSegment().isEqualTo(Seg(P2(0, 0), P2(2, 0))));
  // Running back along the target from its end: the target reaches the edge's start.
  WallEdge t2 = edge(OdDbObjectId(), 0, 0, 1, 0);
  // The two edges meet at their ends, (1, 0), so the target has to grow to the start of the other
  // edge, (3, 0).
  EXPECT_TRUE(edge(OdDbObjectId(), 3, 0, 1, 0).mergeInto(t2));
  EXPECT_TRUE(t2.getSegment().isEqualTo(Seg(P2(0, 0), P2(3, 0))));
}

TEST(ReverseLoop, TwiceGivesTheInputAndKeepsOwners) {
  const std::vector<WallEdge> loop = splitSquare(kWallA, kWallB);
  const std::vector<WallEdge> once = VhGeometric::_reverseLoop(loop);
  // The last edge, (0, 1) to (0, 0), comes first with its ends swapped, so both the order and each
  // direction are reversed.
  EXPECT_TRUE(once[0].getSegment().isEqualTo(Seg(P2(0, 0), P2(0, 1))));
  EXPECT_EQ(once.back().ownerId(), kWallA);
  const std::vector<WallEdge> twice = VhGeometric::_reverseLoop(once);
  ASSERT_EQ(twice.size(), loop.size());
  for (std::size_t i = 0; i < loop.size(); ++i) {
    EXPECT_TRUE(twice[i].isEqualTo(loop[i], OdGeContext::gTol)) << i;
    // Edge equality accepts the ends in either order, so the segments are compared as well to
    // check the direction.
    EXPECT_TRUE(twice[i].getSegment().isEqualTo(loop[i].getSegment())) << i;
  }
}

TEST(ToObjectSegment, WithoutOwnerEverythingIsZero) {
  const WallEdge e = edge(OdDbObjectId(), 0, 0, 2, 0, 3);
  // An empty height map is enough here, as there is no wall to look up. The flag and the segment
  // are still copied from the edge.
  const WallEdgeSideData d = e.toObjectSegment(true, WallHeightMap());
  EXPECT_TRUE(d.ownerId.isNull());
  EXPECT_EQ(d.flag, 3);
  EXPECT_EQ(d.wallType, 0);
  EXPECT_EQ(d.widthShare, 0.0);
  EXPECT_EQ(d.secondShare, 0.0);
  EXPECT_TRUE(d.segment.isEqualTo(e.getSegment()));
}

}  // namespace
