// The level solids on the level benches' storey (about 1,000 walls and 300 rooms) with 100
// obstructions: 60 simple ones in the cells, 40 advanced ones, half of them on walls. All the
// storey's obstruction links on one core, one obstruction moved, every obstruction's shell, the
// net and gross volumes of all rooms, and eight storeys' links one after another or on the pool.

#include <benchmark/benchmark.h>

#include <random>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "level_bench_drawing.h"
#include "levels/level_tasks.h"

namespace {

struct ObstructionClasses {
  ObstructionClasses() {
    VhObstructionObj::rxInit();
    VhSimpleObstructionObj::rxInit();
    VhAdvancedObstructionObj::rxInit();
  }
};

// 100 obstructions over the storey's cells, drawn with the seed.
std::vector<OdDbObjectId> addObstructions(OdDbDatabase* db, const Storey& s, unsigned seed) {
  static ObstructionClasses classes;
  std::mt19937 rng(seed);
  std::vector<OdDbObjectId> out;
  // The rooms' points are cell centres: obstructions stand round them.
  for (int k = 0; k < 60; ++k) {
    const OdGePoint2d c = VhRoomObj::cast(s.rooms[rng() % s.rooms.size()].openObject().get())->location();
    const double dx = (rng() % 10) / 10.0 - 0.5, dy = (rng() % 10) / 10.0 - 0.5;
    OdArray<OdGePoint2d> outline;
    for (const OdGeVector2d& v : {OdGeVector2d(0, 0), OdGeVector2d(0.8, 0), OdGeVector2d(0.8, 0.6), OdGeVector2d(0, 0.6)})
      outline.push_back(c + OdGeVector2d(dx, dy) + v);
    ObstructionBaseParams p{k % 3 == 0, 0.5 + (k % 5) * 0.4};
    out.push_back(append(db, createSimpleObstruction(&p, outline, s.level, {})));
  }
  for (int k = 0; k < 40; ++k) {
    AdvancedObstructionParams p;
    p.constrainsHeight = false;
    p.height = 1.2;
    p.width = 0.2;
    p.structureNumber = k % 4 == 0 ? 1 : 0;
    OdGePoint2d a, b;
    if (k % 2 == 0) {
      // Along a wall, on its face.
      VhWallObjPtr w = VhWallObj::cast(s.walls[rng() % s.walls.size()].openObject().get());
      const OdGeLineSeg2d line = w->getCenterLine();
      const OdGeVector2d across = w->perpDir() * 0.25;
      a = line.startPoint() + across;
      b = line.midPoint() + across;
    } else {
      const OdGePoint2d c = VhRoomObj::cast(s.rooms[rng() % s.rooms.size()].openObject().get())->location();
      a = c + OdGeVector2d(-0.8, 0.7);
      b = c + OdGeVector2d(0.8, 0.7);
    }
    out.push_back(append(db, createAdvancedObstruction(&p, a, b, s.level, {}, {})));
  }
  return out;
}

struct SolidsDrawing {
  explicit SolidsDrawing(int storeys) : d(storeys) {
    for (std::size_t k = 0; k < d.storeys.size(); ++k)
      obstructions.push_back(addObstructions(d.db, d.storeys[k], 101u + static_cast<unsigned>(k)));
    d.scan();
    for (std::size_t k = 0; k < d.storeys.size(); ++k) {
      VhLevelObjManager* m = d.levels.manager(d.storeys[k].level);
      for (const OdDbObjectId& id : obstructions[k]) m->scanEntity(OdDbEntity::cast(id.openObject().get()).get());
      runLevelStructures(*m);
      managers.emplace(d.storeys[k].level, m);
    }
  }
  Drawing d;
  std::vector<std::vector<OdDbObjectId>> obstructions;
  LevelManagerMap managers;
};

void markObstructions(const std::vector<OdDbObjectId>& ids) {
  for (const OdDbObjectId& id : ids) {
    VhObstructionObjPtr o = VhObstructionObj::cast(id.openObject().get());
    o->markFaceOutOfDate();
    o->markShellOutOfDate();
    if (auto* a = dynamic_cast<VhAdvancedObstructionObj*>(o.get())) {
      a->markFrameOutOfDate();
      a->markOutlineOutOfDate();
    }
  }
}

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

BENCHMARK_MAIN();
