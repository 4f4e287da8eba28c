#include "geometry/planar/wall_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

struct ExpectedPrimitive {
  std::int32_t type;
  std::vector<std::int32_t> ids;  // vertex ids in walking order
};

struct GraphCase {
  const char* name;
  std::vector<OdGePoint2d> points;  // vertex k has id k
  std::vector<std::pair<int, int>> edges;
  std::vector<ExpectedPrimitive> primitives;
};

constexpr std::int32_t kVertex = WallGraphPrimitive::kIsolatedVertex;
constexpr std::int32_t kFilament = WallGraphPrimitive::kFilament;
constexpr std::int32_t kCycle = WallGraphPrimitive::kMinimalCycle;

// Walks worked out by hand: the branch walk leaves the lowest-left vertex on its clockwise-most
// edge seen from straight down, then keeps turning counter-clockwise-most, so each bounded face is
// traced counter-clockwise from its lowest-left vertex.
const GraphCase kGraphCases[] = {
    {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {{kCycle, {0, 1, 2, 3}}}},
    {"square_edges_in_any_order", {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, {{3, 0}, {1, 2}, {0, 1}, {2, 3}},
     {{kCycle, {2, 3, 0, 1}}}},
    {"two_squares_sharing_a_side",
     {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 4}},
     {{kCycle, {0, 1, 4, 5}}, {kCycle, {1, 2, 3, 4}}}},
    {"square_with_dangling_filament",
     {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 2}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}},
     {{kCycle, {0, 1, 2, 3}}, {kFilament, {2, 4}}}},
    {"cycle_inside_cycle",
     {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}},
     {{kCycle, {0, 1, 2, 3}}, {kCycle, {4, 5, 6, 7}}}},
    {"isolated_vertex_beside_a_wall", {{5, 5}, {0, 0}, {1, 0}}, {{1, 2}},
     {{kFilament, {1, 2}}, {kVertex, {0}}}},
    {"collinear_chain", {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 2}}, {{kFilament, {0, 1, 2}}}},
    {"collinear_vertex_on_a_cycle",
     {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}},
     {{kCycle, {0, 1, 2, 3, 4}}}},
    {"t_junction_splitting_a_rectangle",
     {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 4}},
     {{kCycle, {0, 1, 4, 5}}, {kCycle, {1, 2, 3, 4}}}},
    {"t_junction_of_open_walls",
     {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
     {{0, 1}, {1, 2}, {1, 3}},
     {{kFilament, {0, 1}}, {kFilament, {2, 1, 3}}}},
};

class WallGraphExtraction : public ::testing::TestWithParam<GraphCase> {};

TEST_P(WallGraphExtraction, GivesPrimitivesInOrder) {
  const GraphCase& c = GetParam();
  WallGraph graph;
  for (std::size_t k = 0; k < c.points.size(); ++k) ASSERT_TRUE(graph.addVertex(c.points[k], int(k)));
  for (std::size_t k = 0; k < c.edges.size(); ++k) {
    // The flag byte numbers the edge, so the test can check which edge each entry came from.
    ASSERT_TRUE(graph.addEdge(c.edges[k].first, c.edges[k].second, OdDbObjectId(), std::uint8_t(k + 1)));
  }
  ASSERT_TRUE(graph.extractFilaments());
  EXPECT_EQ(graph.vertexCount(), 0u);
  EXPECT_EQ(graph.edgeCount(), 0u);

  const auto& primitives = graph.primitives();
  ASSERT_EQ(primitives.size(), c.primitives.size());
  for (std::size_t p = 0; p < primitives.size(); ++p) {
    SCOPED_TRACE("primitive " + std::to_string(p));
    const WallGraphPrimitive& got = *primitives[p];
    const ExpectedPrimitive& want = c.primitives[p];
    EXPECT_EQ(got.type, want.type);
    std::vector<std::int32_t> ids;
    for (const auto& [point, id] : got.sequence) {
      ids.push_back(id);
      EXPECT_TRUE(point.isEqualTo(c.points[id]));
    }
    EXPECT_EQ(ids, want.ids);
    const std::size_t edgeCount = want.type == kCycle ? ids.size() : ids.empty() ? 0 : ids.size() - 1;
    ASSERT_EQ(got.flags.size(), edgeCount);
    ASSERT_EQ(got.wallIds.size(), edgeCount);
    for (std::size_t k = 0; k < edgeCount; ++k) {
      const int a = ids[k];
      const int b = ids[(k + 1) % ids.size()];
      std::uint8_t flag = 0;
      for (std::size_t e = 0; e < c.edges.size(); ++e) {
        if ((c.edges[e].first == a && c.edges[e].second == b) || (c.edges[e].first == b && c.edges[e].second == a)) {
          flag = std::uint8_t(e + 1);
        }
      }
      EXPECT_EQ(got.flags[k], flag) << "edge " << a << "-" << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Graphs, WallGraphExtraction, ::testing::ValuesIn(kGraphCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Object ids for tests: distinct addresses standing for walls; nothing dereferences them.
char gWallStorage[4];
OdDbObjectId wallId(int k) { return OdDbObjectId(reinterpret_cast<OdDbStub*>(&gWallStorage[k])); }

TEST(WallGraphEditing, RefusesBadIdsAndKeepsNeighbouredVertices) {
  WallGraph graph;
  ASSERT_TRUE(graph.addVertex({0, 0}, 0));
  EXPECT_FALSE(graph.addVertex({9, 9}, 0));
  ASSERT_TRUE(graph.addVertex({1, 0}, 1));
  EXPECT_FALSE(graph.addEdge(0, 7, wallId(0), 0));
  EXPECT_FALSE(graph.addEdge(0, 0, wallId(0), 0));
  ASSERT_TRUE(graph.addEdge(0, 1, wallId(0), 0));
  EXPECT_FALSE(graph.removeVertex(0));
  EXPECT_FALSE(graph.removeVertex(5));
  EXPECT_EQ(graph.vertexCount(), 2u);
  EXPECT_FALSE(graph.removeEdge(0, 5));
  EXPECT_TRUE(graph.removeEdge(1, 0));
  EXPECT_FALSE(graph.removeEdge(0, 1));
  EXPECT_TRUE(graph.neighboursOf(0).empty());
  EXPECT_TRUE(graph.removeVertex(0));
}

TEST(WallGraphEditing, RemovingANeighbourMovesTheLastIntoItsPlace) {
  WallGraph graph;
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(graph.addVertex({double(k), 1.0}, k));
  for (int k = 1; k < 4; ++k) ASSERT_TRUE(graph.addEdge(0, k, OdDbObjectId(), 0));
  ASSERT_TRUE(graph.removeEdge(0, 1));
  EXPECT_EQ(graph.neighboursOf(0), (std::vector<std::int32_t>{3, 2}));
}

TEST(WallGraphEditing, SecondWallTakesAnEdgeOnlyWhenItsCentreLineCoversBothEnds) {
  // Wall 0 runs from (0,0) to (1,0) and so does not cover the point (2,0); wall 1 runs from
  // (0,0) to (3,0) and covers both ends; wall 2 runs elsewhere.
  const auto centerLines = [](const OdDbObjectId& id, OdGeLineSeg2d& line) {
    if (id == wallId(0)) line.set(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
    else if (id == wallId(1)) line.set(OdGePoint2d(0, 0), OdGePoint2d(3, 0));
    else if (id == wallId(2)) line.set(OdGePoint2d(0, 5), OdGePoint2d(1, 5));
    else return false;
    return true;
  };
  const auto graphWithWall0 = [&](WallGraph& graph) {
    graph.setWallCenterLineFn(centerLines);
    graph.addVertex({0, 0}, 0);
    graph.addVertex({2, 0}, 1);
    graph.addEdge(0, 1, wallId(0), 7);
  };
  WallGraph replaced;
  graphWithWall0(replaced);
  EXPECT_TRUE(replaced.addEdge(1, 0, wallId(1), 3));
  EXPECT_EQ(replaced.neighboursOf(0).size(), 1u);
  WallGraph kept;
  graphWithWall0(kept);
  EXPECT_FALSE(kept.addEdge(0, 1, wallId(2), 3));
  EXPECT_FALSE(kept.addEdge(0, 1, OdDbObjectId(), 3));

  for (WallGraph* graph : {&replaced, &kept}) graph->extractFilaments();
  ASSERT_EQ(replaced.primitives().size(), 1u);
  EXPECT_EQ(replaced.primitives()[0]->wallIds, std::vector<OdDbObjectId>{wallId(1)});
  EXPECT_EQ(replaced.primitives()[0]->flags, std::vector<std::uint8_t>{3});
  ASSERT_EQ(kept.primitives().size(), 1u);
  EXPECT_EQ(kept.primitives()[0]->wallIds, std::vector<OdDbObjectId>{wallId(0)});
}

TEST(WallGraphEditing, DissolveJoinsTwoPiecesOfOneWallOnly) {
  WallGraph graph;
  graph.addVertex({0, 0}, 0);
  graph.addVertex({1, 0}, 1);
  graph.addVertex({2, 0}, 2);
  graph.addVertex({2, 1}, 3);
  graph.addEdge(0, 1, wallId(0), 5);
  graph.addEdge(1, 2, wallId(0), 5);
  graph.addEdge(2, 3, wallId(1), 5);
  graph.dissolveVertex(wallId(1), 2);  // joins two different walls: nothing happens
  EXPECT_EQ(graph.vertexCount(), 4u);
  graph.dissolveVertex(OdDbObjectId(), 1);
  EXPECT_EQ(graph.vertexCount(), 4u);
  graph.dissolveVertex(wallId(0), 1);
  EXPECT_EQ(graph.vertexCount(), 3u);
  EXPECT_TRUE(graph.hasEdge(0, 2));
  EXPECT_FALSE(graph.hasEdge(0, 1));

  graph.extractFilaments();
  ASSERT_EQ(graph.primitives().size(), 1u);
  EXPECT_EQ(graph.primitives()[0]->flags, (std::vector<std::uint8_t>{0, 5}));
}

TEST(WallGraphEditing, ExtractionAppendsUntilCleared) {
  WallGraph graph;
  graph.addVertex({0, 0}, 0);
  graph.extractFilaments();
  graph.addVertex({1, 1}, 1);
  graph.extractFilaments();
  EXPECT_EQ(graph.primitives().size(), 2u);
  graph.clear();
  EXPECT_TRUE(graph.primitives().empty());
}

}  // namespace

namespace {

// A storey outline tied by one wall to an enclosed core: the ring (-4,0) (-3,-3) (3,-3) (3,3)
// (-3,3), the triangle (-1,-1) (1,-1) (0,1) inside it, and a bridge from ring vertex `from` to
// triangle vertex `to`.
struct BridgedRing {
  std::vector<OdGePoint2d> points{{-4, 0}, {-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {-1, -1}, {1, -1}, {0, 1}};
  std::vector<std::pair<int, int>> edges{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 6}, {6, 7}, {7, 5}};
};

struct Decomposition {
  std::vector<std::vector<std::int32_t>> cycles, filaments;
  std::size_t vertexCount = 0, edgeCount = 0;
};

std::vector<std::int32_t> sortedIds(const WallGraphPrimitive& p) {
  std::vector<std::int32_t> ids;
  for (const auto& entry : p.sequence) ids.push_back(entry.second);
  std::sort(ids.begin(), ids.end());
  return ids;
}

Decomposition decompose(const std::vector<OdGePoint2d>& points, const std::vector<std::pair<int, int>>& edges) {
  WallGraph graph;
  for (std::size_t k = 0; k < points.size(); ++k) graph.addVertex(points[k], int(k));
  for (const auto& [a, b] : edges) graph.addEdge(a, b, OdDbObjectId(), 0);
  graph.extractFilaments();
  Decomposition d;
  for (const auto& p : graph.primitives()) {
    if (p->type == kCycle) d.cycles.push_back(sortedIds(*p));
    if (p->type == kFilament) d.filaments.push_back(sortedIds(*p));
    EXPECT_EQ(p->wallIds.size(), p->type == kCycle ? p->sequence.size() : p->sequence.size() - 1);
  }
  std::sort(d.cycles.begin(), d.cycles.end());
  d.vertexCount = graph.vertexCount();
  d.edgeCount = graph.edgeCount();
  return d;
}

TEST(WallGraphBridge, RingTiedToACoreGivesBothCycles) {
  for (int from = 0; from < 5; ++from) {
    for (int to = 5; to < 8; ++to) {
      SCOPED_TRACE(testing::Message() << "bridge " << from << "-" << to);
      BridgedRing g;
      g.edges.emplace_back(from, to);
      const Decomposition d = decompose(g.points, g.edges);
      const std::vector<std::vector<std::int32_t>> cycles{{0, 1, 2, 3, 4}, {5, 6, 7}};
      EXPECT_EQ(d.cycles, cycles);
      ASSERT_EQ(d.filaments.size(), 1u);
      EXPECT_EQ(d.filaments[0], (std::vector<std::int32_t>{std::min(from, to), std::max(from, to)}));
      EXPECT_EQ(d.vertexCount, 0u);
      EXPECT_EQ(d.edgeCount, 0u);
    }
  }
}

TEST(WallGraphBridge, BridgeOfSeveralWallsIsOneFilament) {
  BridgedRing g;
  g.points.emplace_back(-2, -2);  // 8: a joint in the middle of the bridge
  g.edges.emplace_back(1, 8);
  g.edges.emplace_back(8, 5);
  const Decomposition d = decompose(g.points, g.edges);
  EXPECT_EQ(d.cycles.size(), 2u);
  ASSERT_EQ(d.filaments.size(), 1u);
  EXPECT_EQ(d.filaments[0], (std::vector<std::int32_t>{1, 5, 8}));
  EXPECT_EQ(d.edgeCount, 0u);
}

// Seeded: a grid of rooms inside a ring, tied to it by one wall from a random ring vertex to the
// nearest grid corner. Every room and the ring come out as cycles, the bridge as a filament.
TEST(WallGraphBridge, RandomGridsInARing) {
  std::mt19937 rng(20);
  std::uniform_int_distribution<int> cells(1, 4), ringSides(3, 9);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const int nx = cells(rng), ny = cells(rng);
    std::vector<OdGePoint2d> points;
    std::vector<std::pair<int, int>> edges;
    const auto id = [&](int i, int j) { return j * (nx + 1) + i; };
    for (int j = 0; j <= ny; ++j) {
      for (int i = 0; i <= nx; ++i) points.emplace_back(i + 0.1 * jitter(rng), j + 0.1 * jitter(rng));
    }
    for (int j = 0; j <= ny; ++j) {
      for (int i = 0; i <= nx; ++i) {
        if (i < nx) edges.emplace_back(id(i, j), id(i + 1, j));
        if (j < ny) edges.emplace_back(id(i, j), id(i, j + 1));
      }
    }
    // The ring: a regular polygon well outside the grid.
    const int sides = ringSides(rng);
    const int first = int(points.size());
    const double cx = nx / 2.0, cy = ny / 2.0, r = 3.0 * (nx + ny);
    for (int k = 0; k < sides; ++k) {
      const double a = (k + 0.5 + jitter(rng)) * 2.0 * 3.141592653589793 / sides;
      points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
      edges.emplace_back(first + k, first + (k + 1) % sides);
    }
    const int from = first + int(rng() % unsigned(sides));
    int to = 0;
    for (const int corner : {id(0, 0), id(nx, 0), id(nx, ny), id(0, ny)}) {
      if (points[corner].distanceTo(points[from]) < points[to].distanceTo(points[from])) to = corner;
    }
    edges.emplace_back(from, to);
    const Decomposition d = decompose(points, edges);
    EXPECT_EQ(d.cycles.size(), std::size_t(nx * ny + 1));
    ASSERT_EQ(d.filaments.size(), 1u);
    EXPECT_EQ(d.filaments[0], (std::vector<std::int32_t>{std::min(from, to), std::max(from, to)}));
    EXPECT_EQ(d.edgeCount, 0u);
  }
}

}  // namespace
