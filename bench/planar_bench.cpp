// Tessellation and boundary booleans of outlines of 100, 1,000 and 10,000 vertices, with no hole
// and with 50 holes, and the decomposition of a wall graph laid out as a grid of rooms. Inputs are
// built once, outside the timed loops, and never changed by them.

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/wall_graph.h"
#include "random_polygons.h"

namespace {

constexpr int kHoleVertices = 16;

// A lobed outline with holes in disjoint grid cells, from the planar tests' corpus.
std::vector<std::vector<OdGePoint2d>> region(unsigned seed, const OdGePoint2d& centre, double size, int vertices,
                                             int holes) {
  std::mt19937 rng(seed);
  RandomHoledPolygon p = randomHoledPolygon(rng, centre, size, vertices, holes, kHoleVertices, randomLobedPolygon);
  std::vector<std::vector<OdGePoint2d>> loops{std::move(p.outer)};
  for (auto& hole : p.holes) loops.push_back(std::move(hole));
  return loops;
}

void BM_Tessellate(benchmark::State& state) {
  const auto loops = region(7, OdGePoint2d(1000, 2000), 50.0, static_cast<int>(state.range(0)),
                            static_cast<int>(state.range(1)));
  std::size_t triangles = 0;
  for (auto _ : state) {
    const std::vector<Triangle2D> result = tessellate2d(loops);
    triangles = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}

// Intersection and difference of an outline with an overlapping region of the same size.
void BM_BooleanIntersectAndSubtract(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), holes = static_cast<int>(state.range(1));
  const auto subjectLoops = region(11, OdGePoint2d(1000, 2000), 50.0, n, 0);
  const OdArray<OdGePoint2d> subject(subjectLoops[0].begin(), subjectLoops[0].end());
  const auto operandLoops = region(13, OdGePoint2d(1020, 2010), 50.0, n, holes);
  HoledPolygon<OdGePoint2d> operand;
  operand.setOuterLoop(operandLoops[0]);
  for (std::size_t i = 1; i < operandLoops.size(); ++i) operand.addHole(operandLoops[i]);
  std::vector<std::vector<OdGePoint2d>> inside, outside;
  for (auto _ : state) {
    BoundaryEdgesBoolean boolean(subject);
    boolean.intersectWithHoledPolygon(operand, inside, false);
    boolean.subtractHoledPolygon(operand, outside, false);
    benchmark::DoNotOptimize(inside.data());
    benchmark::DoNotOptimize(outside.data());
  }
  state.counters["loops"] = static_cast<double>(inside.size() + outside.size());
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000}) {
    for (int holes : {0, 50}) b->Args({n, holes});
  }
  b->ArgNames({"vertices", "holes"})->Unit(benchmark::kMicrosecond);
}

// A grid of n x n square rooms of 5 m: (n + 1)² vertices joined by 2 n (n + 1) walls, the graph of
// a large open-plan storey divided into cells.
void buildRoomGrid(WallGraph& graph, int n) {
  constexpr double kRoomSide = 5.0;
  const auto id = [n](int i, int j) { return static_cast<std::int32_t>(j * (n + 1) + i); };
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) graph.addVertex(OdGePoint2d(i * kRoomSide, j * kRoomSide), id(i, j));
  }
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      if (i < n) graph.addEdge(id(i, j), id(i + 1, j), OdDbObjectId(), 0);
      if (j < n) graph.addEdge(id(i, j), id(i, j + 1), OdDbObjectId(), 0);
    }
  }
}

// The extraction consumes the graph, so each run decomposes a fresh one built outside the timing.
void BM_WallGraphMinimalCycles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::size_t primitives = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WallGraph graph;
    buildRoomGrid(graph, n);
    state.ResumeTiming();
    graph.extractFilaments();
    benchmark::DoNotOptimize(graph.primitives().data());
    state.PauseTiming();
    primitives = graph.primitives().size();
    graph.clear();  // the teardown is not what is measured
    state.ResumeTiming();
  }
  state.counters["cycles"] = static_cast<double>(primitives);
}

}  // namespace

BENCHMARK(BM_WallGraphMinimalCycles)->ArgName("rooms_per_side")->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tessellate)->Apply(sizes);
BENCHMARK(BM_BooleanIntersectAndSubtract)->Apply(sizes);
