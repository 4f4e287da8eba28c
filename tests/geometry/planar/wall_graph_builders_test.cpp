/*
 * Checks how wall loops and filaments become a graph, how cycles and filaments are read back from
 * it, and how a loop is reduced to its largest cycle. Edges enter through the build functions,
 * which join end points by rounded keys. Filaments are then extracted from the graph before
 * collectGraphPrimitives gathers the results. The cycle reduction works directly on a vector of
 * edges, without a graph in the test.
 */
#include "geometry/planar/wall_graph_builders.h"

#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "test_walls.h"

namespace {

using P = OdGePoint2d;

TEST(WallGraphBuilders, VertexKeysRoundToFourDecimals) {
  struct Case {
    const char* name;
    double x1, x2;
    std::size_t vertices;
  };
  // Both ends of a short edge; keys 2.0 and 2.0 share a vertex, 2.0 and 2.0001 do not.
  const Case cases[] = {{"shared_key", 2.00001, 2.00004, 2}, {"distinct_keys", 2.00004, 2.00006, 3}};
  for (const Case& c : cases) {
    WallGraph graph;
    buildWallGraphFromLoop(graph, {testEdge(testId(1), P(0, 0), P(c.x1, 0)), testEdge(testId(1), P(c.x2, 0), P(0, 0))},
                           OdGeVector2d());
    EXPECT_EQ(graph.vertexCount(), c.vertices) << c.name;
  }
}

TEST(WallGraphBuilders, EdgeShorterThanTheRoundingStepAddsNoEdge) {
  WallGraph graph;
  buildWallGraphFromLoop(graph, {testEdge(testId(1), P(1, 1), P(1.00002, 1))}, OdGeVector2d());
  // Both ends round to (1, 1), so the vertex is still added although the edge is dropped.
  EXPECT_EQ(graph.vertexCount(), 1u);
  EXPECT_EQ(graph.edgeCount(), 0u);
}

TEST(WallGraphBuilders, CollectKeepsEarlierCyclesAndOffsetsOnlyCycles) {
  WallGraph graph;
  const OdDbObjectId w = testId(1);
  std::vector<Filament> filaments;
  filaments.push_back(Filament(testLoop({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, {w})));
  Filament stub;
  stub.addEdge(testEdge(w, P(1, 1), P(3, 3), 2));
  filaments.push_back(stub);
  buildWallGraphFromFilaments(graph, filaments);
  graph.extractFilaments();
  // The three filaments put in beforehand must be replaced by the single stub, whereas the empty
  // entry in loops stays and the new cycle is appended after it.
  std::vector<Filament> outFilaments(3);
  std::vector<std::vector<WallEdge>> loops = {{}};
  collectGraphPrimitives(graph, outFilaments, loops, OdGeVector2d(10, 0));
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(loops[0].empty());
  EXPECT_EQ(loops[1].size(), 4u);
  EXPECT_EQ(loops[1][0].getSegment().startPoint(), P(10, 0));
  EXPECT_GT(VhGeometric::_signedPolygonAreaXY(loops[1]), 0.0);
  ASSERT_EQ(outFilaments.size(), 1u);
  ASSERT_EQ(outFilaments[0].edges.size(), 1u);
  EXPECT_EQ(outFilaments[0].edges[0].flag(), 2);
  EXPECT_EQ(outFilaments[0].getPoints().back(), P(3, 3));  // filaments are not moved
}

struct CycleCase {
  const char* name;
  std::vector<P> points;
  std::vector<P> expected;  // start points of the result, empty for no cycle
};

// A loop of three edges comes back as it was, even clockwise as in the first row. Longer loops
// come back counter-clockwise, starting at the smallest x and then the smallest y: the bow tie
// starts at (1, 1), not at the lower (2.5, -0.5).
const CycleCase kCycleCases[] = {
    {"three_edges_unchanged", {P(0, 0), P(0, 1), P(1, 0)}, {P(0, 0), P(0, 1), P(1, 0)}},
    {"clockwise_square_made_counter_clockwise_from_lowest_left",
     {P(2, 2), P(2, 0), P(0, 0), P(0, 2)},
     {P(0, 0), P(2, 0), P(2, 2), P(0, 2)}},
    // A bow tie of four edges whose crossing at (1, 1) was split into six: the lobes have areas
    // 1 (left, x from 0 to 1, height 2) and 2.25 (right, up to x = 2.5, height 3).
    {"bow_tie_keeps_larger_triangle",
     {P(0, 0), P(1, 1), P(2.5, 2.5), P(2.5, -0.5), P(1, 1), P(0, 2)},
     {P(1, 1), P(2.5, -0.5), P(2.5, 2.5)}},
    {"far_from_origin",
     {P(5e5, 5e6), P(5e5 + 4, 5e6), P(5e5 + 4, 5e6 + 3), P(5e5, 5e6 + 3)},
     {P(5e5, 5e6), P(5e5 + 4, 5e6), P(5e5 + 4, 5e6 + 3), P(5e5, 5e6 + 3)}},
};

class LargestCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(LargestCycle, Result) {
  std::vector<WallEdge> loop = testLoop(GetParam().points, {testId(1)});
  keepLargestCycle(loop);
  std::vector<P> starts;
  for (const WallEdge& e : loop) starts.push_back(e.getSegment().startPoint());
  EXPECT_EQ(starts, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargestCycle, ::testing::ValuesIn(kCycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
