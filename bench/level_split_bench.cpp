// Crossed walls: the split of a storey of 20 walls across and 20 along, each crossing all of the
// others (400 crossings, each cut in both walls: 800 cuts), at the drawing's coordinates.

#include <benchmark/benchmark.h>

#include "level_bench_drawing.h"

namespace {

constexpr int kGrid = 20;
constexpr double kSpacing = 3.0;

// A fresh storey of the crossing grid with its network built, as a loaded drawing has it.
VhLevelObjManager* crossingGrid(Drawing& d) {
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  level->setHeight(3.0);
  level->setSlabThickness(0.3);
  Storey s;
  s.level = append(d.db, level);
  const OdGePoint2d o(5e5, 5e6);
  // Each wall overhangs the outermost crossing walls by a metre, so every crossing is inside it.
  const double length = (kGrid - 1) * kSpacing + 2.0;
  for (int k = 0; k < kGrid; ++k) {
    s.walls.push_back(addWall(d.db, s.level, o + OdGeVector2d(-1.0, k * kSpacing), o + OdGeVector2d(length - 1.0, k * kSpacing)));
    s.walls.push_back(addWall(d.db, s.level, o + OdGeVector2d(k * kSpacing, -1.0), o + OdGeVector2d(k * kSpacing, length - 1.0)));
  }
  d.storeys = {s};
  d.scan();
  VhLevelObjManager* m = d.levels.manager(s.level);
  runLevelStructures(*m);
  return m;
}

void BM_SplitCrossingGrid(benchmark::State& state) {
  std::int32_t cuts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<Drawing>(0);
    VhLevelObjManager* m = crossingGrid(*d);
    state.ResumeTiming();
    cuts = m->splitCrossedWalls(0, 0.001);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["cuts"] = cuts;
}
BENCHMARK(BM_SplitCrossingGrid)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
