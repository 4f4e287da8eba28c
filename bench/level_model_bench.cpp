// The level model on a storey of about 1,000 walls and 300 rooms of mixed sizes: the full wall
// network pass with the graph rebuild and one wall moved (on storeys of about 100, 1,000 and
// 10,000 walls, the argument picking the grid; also its junctions alone), the first read of every room's areas and
// volumes, and eight such storeys loaded on the thread pool against one by one.

#include <benchmark/benchmark.h>

#include "geometry/planar/wall_graph.h"
#include "kept_graph_counters.h"
#include "level_bench_drawing.h"

namespace {

void BM_FullPassAndGraph(benchmark::State& state) {
  Drawing d(1, kScaleGrids[state.range(0)]);
  for (auto _ : state) {
    state.PauseTiming();
    d.scan();
    state.ResumeTiming();
    runLevelStructures(*d.levels.manager(d.storeys[0].level));
  }
  const VhLevelObjManager* m = d.levels.manager(d.storeys[0].level);
  state.counters["walls"] = static_cast<double>(d.storeys[0].walls.size());
  state.counters["regions"] = static_cast<double>(m->roomBoundaries().size());
}
BENCHMARK(BM_FullPassAndGraph)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The middle wall of the storey moved across itself by 5 cm and back, one way per call.
void moveAcross(const OdDbObjectId& moved, double& shift) {
  VhWallObjPtr w = VhWallObj::cast(moved.openObject(OdDb::kForWrite).get());
  const OdGeLineSeg2d line = w->getLocationLine();
  const OdGeVector2d d2 = (line.endPoint() - line.startPoint()).perpVector().normal() * shift;
  w->setLocationLine(OdGeLineSeg2d(line.startPoint() + d2, line.endPoint() + d2));
  shift = -shift;
}

// One storey of the grid's size, its structures run, and the middle wall the edits move (the
// pass's log written).
struct MovedWallStorey {
  explicit MovedWallStorey(std::int64_t size) : d(1, kScaleGrids[size]) {
    d.scan();
    manager = d.levels.manager(d.storeys[0].level);
    runLevelStructures(*manager);
    moved = d.storeys[0].walls[d.storeys[0].walls.size() / 2];
    // One edit made and undone before the timing: the first edit after a full pass writes the
    // whole pass's log, every later one replays the log of the one before.
    double shift = 0.05;
    for (int k = 0; k < 2; ++k) {
      moveAcross(moved, shift);
      manager->updateWallJunctions(*VhWallObj::cast(moved.openObject().get()), false, false);
    }
  }
  Drawing d;
  VhLevelObjManager* manager = nullptr;
  OdDbObjectId moved;
};

void BM_OneWallMoved(benchmark::State& state) {
  MovedWallStorey storey(state.range(0));
  VhLevelObjManager* m = storey.manager;
  const OdDbObjectId moved = storey.moved;
  double shift = 0.05;
  const level_bench::KeptGraphCounters kept;
  for (auto _ : state) {
    moveAcross(moved, shift);
    VhWallObjPtr w = VhWallObj::cast(moved.openObject().get());
    m->updateWallJunctions(*w, false, false);
  }
  // (Per rebuild: fills whose calls were not made, the walk of two fills back taken instead; the
  // matches of the walk's cycles taken from the rebuild before's.)
  kept.writePerIteration(state);
}
BENCHMARK(BM_OneWallMoved)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same edits' network part alone: the junctions brought up to date (the last pass replayed)
// with the graph rebuild held back, the rebuild at the hold's end left out of the timing.
void BM_OneWallMovedJunctions(benchmark::State& state) {
  MovedWallStorey storey(state.range(0));
  VhLevelObjManager* m = storey.manager;
  const OdDbObjectId moved = storey.moved;
  double shift = 0.05;
  for (auto _ : state) {
    moveAcross(moved, shift);
    VhWallObjPtr w = VhWallObj::cast(moved.openObject().get());
    m->holdWallGraphRebuilds();
    m->updateWallJunctions(*w, false, false);
    m->settleHeldNetwork();
    state.PauseTiming();
    m->releaseWallGraphRebuilds();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OneWallMovedJunctions)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FirstReadOfRoomAreasAndVolumes(benchmark::State& state) {
  Drawing d(1);
  d.scan();
  VhLevelObjManager* m = d.levels.manager(d.storeys[0].level);
  runLevelStructures(*m);
  for (auto _ : state) {
    state.PauseTiming();
    m->rebuildWallGraph(true, false, false);  // fresh regions, every room out of date
    state.ResumeTiming();
    double sum = 0.0;
    for (const OdDbObjectId& id : d.storeys[0].rooms) {
      VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
      sum += room->netArea() + room->grossArea() + room->netVolume() + room->grossVolume();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FirstReadOfRoomAreasAndVolumes)->Unit(benchmark::kMillisecond);

void BM_EightStoreys(benchmark::State& state) {
  const bool onPool = state.range(0) != 0;
  Drawing d(8);
  for (auto _ : state) {
    state.PauseTiming();
    d.scan();
    LevelManagerMap managers;
    for (auto& [id, m] : d.levels.managers) managers.emplace(id, m.get());
    state.ResumeTiming();
    if (onPool)
      performLevelTask(OdDbDatabasePtr(d.db.get()), managers);
    else
      for (auto& [id, m] : managers) runLevelStructures(*m);
  }
}
BENCHMARK(BM_EightStoreys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
