// The level solids on the level benches' storey (about 1,000 walls and 300 rooms) with 100
// obstructions: 60 simple ones in the cells, 40 advanced ones, half of them on walls. All the
// storey's obstruction links on one core, one obstruction moved, every obstruction's shell, the
// net and gross volumes of all rooms, and eight storeys' links one after another or on the pool.

#include <benchmark/benchmark.h>

#include "level_solids_drawing.h"

namespace {

void BM_AllObstructionLinksOfAStorey(benchmark::State& state) {
  SolidsDrawing s(1);
  VhLevelObjManager* m = s.managers.begin()->second;
  std::size_t links = 0;
  for (auto _ : state) {
    state.PauseTiming();
    markObstructions(s.obstructions[0]);  // every face built anew, as after loading
    state.ResumeTiming();
    m->updateAllObstructionLinks(OdGeContext::gTol);
  }
  for (const auto& [id, set] : m->obstructionLinkMap()) links += set.size();
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_AllObstructionLinksOfAStorey)->Unit(benchmark::kMillisecond);

void BM_OneObstructionMoved(benchmark::State& state) {
  SolidsDrawing s(1);
  VhLevelObjManager* m = s.managers.begin()->second;
  const OdDbObjectId id = s.obstructions[0][5];
  double step = 0.01;
  for (auto _ : state) {
    {
      VhSimpleObstructionObjPtr o = VhSimpleObstructionObj::cast(id.openObject(OdDb::kForWrite).get());
      OdArray<OdGePoint2d> outline = o->outlinePoints();
      for (OdGePoint2d& p : outline) p.x += step;
      o->setOutline(outline);
    }
    step = -step;
    const OdDbObjectIdArray previous = m->getObstructionLinks(id);
    m->updateObstructionLinks(*VhObstructionObj::cast(id.openObject().get()), {}, true, OdGeContext::gTol);
    m->invalidateObstructionLinks(id, previous);
  }
}
BENCHMARK(BM_OneObstructionMoved)->Unit(benchmark::kMillisecond);

void BM_AllObstructionShells(benchmark::State& state) {
  SolidsDrawing s(1);
  VhLevelObjManager* m = s.managers.begin()->second;
  std::size_t vertices = 0;
  for (auto _ : state) {
    state.PauseTiming();
    markObstructions(s.obstructions[0]);
    state.ResumeTiming();
    vertices = 0;
    for (const OdDbObjectId& id : s.obstructions[0]) vertices += m->obstructionShell(id, 1).vertices.size();
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_AllObstructionShells)->Unit(benchmark::kMillisecond);

void BM_BothVolumesOfAllRooms(benchmark::State& state) {
  SolidsDrawing s(1);
  VhLevelObjManager* m = s.managers.begin()->second;
  for (auto _ : state) {
    double sum = 0.0;
    for (const OdDbObjectId& id : s.d.storeys[0].rooms) {
      if (state.range(0) != 1) sum += m->computeRoomVolume(id, false, 1);
      if (state.range(0) != 0) sum += m->computeRoomVolume(id, true, 1);
    }
    benchmark::DoNotOptimize(sum);
  }
}
// Argument 0: the net volumes, 1: the gross ones, 2: both.
BENCHMARK(BM_BothVolumesOfAllRooms)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Eight storeys' links: one after another on the bench's thread (argument 0), or one pool task
// per storey (argument 1).
void BM_EightStoreysLinks(benchmark::State& state) {
  SolidsDrawing s(8);
  const LevelTaskStep links = [](VhLevelObjManager& m) { m.updateAllObstructionLinks(OdGeContext::gTol); };
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& o : s.obstructions) markObstructions(o);
    state.ResumeTiming();
    if (state.range(0) == 0) {
      for (const auto& [level, m] : s.managers) links(*m);
    } else {
      performLevelTask(OdDbDatabasePtr(s.d.db.get()), s.managers, links);
    }
  }
}
BENCHMARK(BM_EightStoreysLinks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
