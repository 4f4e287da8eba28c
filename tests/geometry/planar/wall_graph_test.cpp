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

namespace {

// Distinct addresses standing for the walls of the seeded graphs below.
char gSeededWalls[64];
OdDbObjectId seededWall(int k) { return OdDbObjectId(reinterpret_cast<OdDbStub*>(&gSeededWalls[k % 64])); }

// A graph as the calls that fill it: its vertices (id and point), then its edges (ends by place
// in the vertex list, wall, number) in order.
struct GraphCalls {
  struct Edge {
    int a, b, wall, tag;
  };
  std::vector<std::pair<std::int32_t, OdGePoint2d>> vertices;
  std::vector<Edge> edges;
  void fill(WallGraph& graph) const {
    graph.clear();
    for (const auto& [id, p] : vertices) graph.addVertex(p, id);
    for (const Edge& e : edges)
      graph.addEdge(vertices[static_cast<std::size_t>(e.a)].first, vertices[static_cast<std::size_t>(e.b)].first,
                    seededWall(e.wall), 0, e.tag);
  }
};

// A seeded grid of unit cells, its odd columns and rows jittered (the others' vertices stand
// exactly above one another or side by side): most sides, some diagonals (crossing where a cell
// has both), some sides running on over the next vertex (two neighbours in one direction),
// squares inside cells (islands); at the placement's origin, turned and scaled.
GraphCalls seededGraph(unsigned seed, const OdGePoint2d& origin, double angle) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.15, 0.15), unit(0.0, 1.0);
  constexpr int kW = 7, kH = 5;
  GraphCalls g;
  const double c = std::cos(angle), s = std::sin(angle), scale = 3.0;
  const auto at = [&](double x, double y) {
    return OdGePoint2d(origin.x + scale * (c * x - s * y), origin.y + scale * (s * x + c * y));
  };
  const auto vertex = [&](double x, double y) {
    g.vertices.emplace_back(static_cast<std::int32_t>(g.vertices.size()), at(x, y));
    return static_cast<int>(g.vertices.size()) - 1;
  };
  int tag = 0;
  const auto edge = [&](int a, int b) { g.edges.push_back({a, b, static_cast<int>(rng() % 40), tag++}); };
  std::vector<int> grid;
  for (int j = 0; j <= kH; ++j)
    for (int i = 0; i <= kW; ++i) grid.push_back(vertex(i + (i % 2 ? jitter(rng) : 0.0), j + (j % 2 ? jitter(rng) : 0.0)));
  const auto id = [&](int i, int j) { return grid[static_cast<std::size_t>(j * (kW + 1) + i)]; };
  for (int j = 0; j <= kH; ++j)
    for (int i = 0; i <= kW; ++i) {
      if (i < kW && unit(rng) < 0.85) edge(id(i, j), id(i + 1, j));
      if (j < kH && unit(rng) < 0.85) edge(id(i, j), id(i, j + 1));
      if (i + 1 < kW && unit(rng) < 0.06) edge(id(i, j), id(i + 2, j));
      if (i < kW && j < kH && unit(rng) < 0.12) {
        edge(id(i, j), id(i + 1, j + 1));
        if (unit(rng) < 0.4) edge(id(i + 1, j), id(i, j + 1));
      }
      if (i < kW && j < kH && unit(rng) < 0.15) {
        const int a = vertex(i + 0.3, j + 0.3), b = vertex(i + 0.7, j + 0.3), d = vertex(i + 0.7, j + 0.7),
                  e = vertex(i + 0.3, j + 0.7);
        edge(a, b);
        edge(b, d);
        edge(d, e);
        edge(e, a);
      }
    }
  return g;
}

// A moved vertex given the next new id, the move noted (an id moved twice in one edit is one
// move, from its first id).
void giveNewId(std::int32_t& id, std::int32_t& nextId, std::vector<std::pair<std::int32_t, std::int32_t>>& moved) {
  bool again = false;
  for (auto& m : moved)
    if (m.second == id) {
      m.second = nextId;
      again = true;
    }
  if (!again) moved.emplace_back(id, nextId);
  id = nextId++;
}

::testing::AssertionResult samePrimitives(const WallGraph& got, const WallGraph& want) {
  const auto a = got.primitives(), b = want.primitives();
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " primitives against " << b.size();
  for (std::size_t k = 0; k < a.size(); ++k) {
    const WallGraphPrimitive &p = *a[k], &q = *b[k];
    bool same = p.type == q.type && p.wallIds == q.wallIds && p.flags == q.flags && p.tags == q.tags &&
                p.sequence.size() == q.sequence.size();
    for (std::size_t i = 0; same && i < p.sequence.size(); ++i)
      same = p.sequence[i].second == q.sequence[i].second && p.sequence[i].first.x == q.sequence[i].first.x &&
             p.sequence[i].first.y == q.sequence[i].first.y;
    if (!same) return ::testing::AssertionFailure() << "primitive " << k << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// A graph filled again by the same calls with some vertices moved (most given new ids), edit after
// edit, walked as the extraction before walked where it can take that walk again, and every
// fifth edit put back as it was two fills before (walked as then): its primitives are always a
// whole extraction's of the same calls in a fresh graph. The moves run from a hair's
// breadth to far enough to swap a vertex's place in the order or turn its neighbours round;
// the graphs hold filaments, islands, bridges, crossing diagonals and sides running on over the
// next vertex, at the origin and at drawing coordinates, turned.
TEST(WallGraphMoved, WalksTakenAgainAreThoseOfAFreshGraph) {
  const struct {
    OdGePoint2d origin;
    double angle;
  } placements[] = {{{0.0, 0.0}, 0.0}, {{5e5, 5e6}, 0.0}, {{1e7, 1e7}, 0.7}};
  int taken = 0, walked = 0;
  // Runs of near moves (up to half a cell) and of moves of any reach, each on a fresh graph.
  for (unsigned seed : {3u, 8u, 21u, 34u, 55u, 89u})
    for (const auto& at : placements)
      for (const std::size_t reachCount : {std::size_t(5), std::size_t(7)}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle
                                          << " reaches " << reachCount);
        GraphCalls calls = seededGraph(seed, at.origin, at.angle);
        std::mt19937 rng(seed * 7919u);
        std::int32_t nextId = static_cast<std::int32_t>(calls.vertices.size());
        WallGraph graph;
        graph.keepWalkBefore(true);
        calls.fill(graph);
        graph.extractFilaments();
        GraphCalls twoBack, oneBack = calls;
        const double reaches[] = {1e-9, 1e-4, 1e-2, 0.1, 0.45, 0.9, 2.5};
        for (int step = 0; step < 40; ++step) {
          SCOPED_TRACE(::testing::Message() << "step " << step);
          if (step % 5 == 4) {
            std::swap(calls, twoBack);
            calls.fill(graph);
            if (graph.extractAsTwoBack())
              ++taken;
            else
              graph.extractFilaments();
          }
          std::vector<std::pair<std::int32_t, std::int32_t>> moved;
          for (unsigned k = 0, n = step % 5 == 4 ? 0 : 1 + rng() % 3; k < n; ++k) {
            auto& [id, p] = calls.vertices[rng() % calls.vertices.size()];
            // (One move in four along a side of the placement's grid, as a wall moves.)
            const double a = at.angle + (rng() % 4 == 0 ? 1.5707963267948966 * (rng() % 4)
                                                         : 6.283185307179586 * static_cast<double>(rng() % 360) / 360.0);
            const double r = 3.0 * reaches[rng() % reachCount];
            p = OdGePoint2d(p.x + r * std::cos(a), p.y + r * std::sin(a));
            if (rng() % 3 != 0) giveNewId(id, nextId, moved);
          }
          if (step % 5 != 4) {
            calls.fill(graph);
            if (graph.extractMoved(moved))
              ++taken;
            else {
              graph.extractFilaments();
              ++walked;
            }
          }
          twoBack = std::exchange(oneBack, calls);
          WallGraph fresh;
          calls.fill(fresh);
          fresh.extractFilaments();
          ASSERT_TRUE(samePrimitives(graph, fresh));
        }
      }
  // Both ways were taken (the seeds are chosen so).
  EXPECT_GT(taken, 0);
  EXPECT_GT(walked, 0);
}

// A graph about to be filled by the very calls of two fills back, or of the last fill, takes
// that walk without the calls where each take-over question answers as then, edit after edit
// (refills of the same calls among them): its primitives are a
// whole extraction's of the same calls in a fresh graph, and so are those of the walks taken
// after it (with moved vertices, some keeping their ids, or whole). Some sides are joined again
// by another wall whose centre line covers the side's ends or not, turned over now and then
// between fills (the calls the same, an answer not); the graphs hold filaments, islands,
// bridges and crossing diagonals, at the origin and at drawing coordinates, turned.
TEST(WallGraphMoved, WalksTakenWithoutTheirCallsAreThoseOfAFreshGraph) {
  const struct {
    OdGePoint2d origin;
    double angle;
  } placements[] = {{{0.0, 0.0}, 0.0}, {{5e5, 5e6}, 0.0}, {{1e7, 1e7}, 0.7}};
  constexpr int kTakers = 8, kFirstTaker = 40;
  int unfilled = 0, refused = 0;
  for (unsigned seed : {5u, 13u, 29u, 47u})
    for (const auto& at : placements) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      GraphCalls calls = seededGraph(seed, at.origin, at.angle);
      std::mt19937 rng(seed * 104729u);
      // The sides joined again: each by a wall of its own, asked to take the side over.
      std::vector<std::size_t> taken;
      for (int k = 0; k < kTakers; ++k) {
        const std::size_t e = rng() % calls.edges.size();
        taken.push_back(e);
        calls.edges.push_back({calls.edges[e].a, calls.edges[e].b, kFirstTaker + k, -1});
      }
      // Each taker's centre line: along its side, beyond both ends where it covers them, short of
      // one where not; every other wall's lies far off (it never covers a side).
      std::vector<char> covers(kTakers, 1);
      std::vector<OdGeLineSeg2d> lines(kTakers);
      const auto drawLines = [&](const GraphCalls& g) {
        for (int k = 0; k < kTakers; ++k) {
          const GraphCalls::Edge& e = g.edges[taken[static_cast<std::size_t>(k)]];
          const OdGePoint2d a = g.vertices[static_cast<std::size_t>(e.a)].second, b = g.vertices[static_cast<std::size_t>(e.b)].second;
          const OdGeVector2d d = b - a;
          lines[static_cast<std::size_t>(k)] = covers[static_cast<std::size_t>(k)] ? OdGeLineSeg2d(a - d * 0.5, b + d * 0.5)
                                                                                : OdGeLineSeg2d(a - d * 0.5, a + d * 0.5);
        }
      };
      const auto centerLines = [&](const OdDbObjectId& id, OdGeLineSeg2d& line) {
        for (int k = 0; k < kTakers; ++k)
          if (id == seededWall(kFirstTaker + k)) {
            line = lines[static_cast<std::size_t>(k)];
            return true;
          }
        line.set(OdGePoint2d(at.origin.x - 1e4, at.origin.y), OdGePoint2d(at.origin.x - 1e4 + 1.0, at.origin.y));
        return true;
      };
      std::int32_t nextId = static_cast<std::int32_t>(calls.vertices.size());
      WallGraph graph;
      graph.setWallCenterLineFn(centerLines);
      graph.keepWalkBefore(true);
      drawLines(calls);
      calls.fill(graph);
      graph.extractFilaments();
      GraphCalls twoBack, oneBack = calls;
      const double reaches[] = {1e-9, 1e-4, 1e-2, 0.1, 0.45};
      for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const unsigned kind = step < 2 ? 1 : rng() % 5;
        // (Now and then a taker turned over: the calls stay, the answer does not.)
        if (kind == 3 || ((kind == 0 || kind == 4) && rng() % 3 == 0)) {
          const std::size_t k = rng() % kTakers;
          covers[k] = !covers[k];
        }
        std::vector<std::pair<std::int32_t, std::int32_t>> moved;
        if (kind == 0) {
          std::swap(calls, twoBack);
          drawLines(calls);
          if (graph.takeWalkTwoBackUnfilled()) {
            ++unfilled;
          } else {
            ++refused;
            calls.fill(graph);
            if (!graph.extractAsTwoBack()) graph.extractFilaments();
          }
        } else if (kind == 4) {
          drawLines(calls);
          if (graph.takeLastWalkUnfilled()) {
            ++unfilled;
          } else {
            ++refused;
            calls.fill(graph);
            if (!graph.extractMoved(moved)) graph.extractFilaments();
          }
        } else {
          for (unsigned k = 0, n = kind == 3 ? 0 : 1 + rng() % 3; k < n; ++k) {
            auto& [id, p] = calls.vertices[rng() % calls.vertices.size()];
            const double a = 6.283185307179586 * static_cast<double>(rng() % 360) / 360.0;
            const double r = 3.0 * reaches[rng() % std::size(reaches)];
            p = OdGePoint2d(p.x + r * std::cos(a), p.y + r * std::sin(a));
            if (rng() % 3 != 0) giveNewId(id, nextId, moved);
          }
          drawLines(calls);
          calls.fill(graph);
          if (!graph.extractMoved(moved)) graph.extractFilaments();
        }
        twoBack = std::exchange(oneBack, calls);
        WallGraph fresh;
        fresh.setWallCenterLineFn(centerLines);
        calls.fill(fresh);
        fresh.extractFilaments();
        ASSERT_TRUE(samePrimitives(graph, fresh));
      }
    }
  // Both ways were taken (the seeds are chosen so).
  EXPECT_GT(unfilled, 0);
  EXPECT_GT(refused, 0);
}
