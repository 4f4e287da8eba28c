// Batch edits on a storey of about 1,000 walls (one window on each of 100 of them) and 300
// rooms: 100 walls moved with their windows in one batch, the same walls moved one by one
// through the level reactor, 100 walls erased with their windows, and the copy of the storey.
// All on the calling thread.

#include <benchmark/benchmark.h>

#include "elements/vh_guest_obj.h"
#include "elements/vh_window_obj.h"
#include "level_bench_drawing.h"
#include "od/ge/OdGeMatrix3d.h"

namespace {

constexpr std::size_t kEdited = 100;

// The network is run first, then the windows are added, and the reactors go on last, so the
// set-up's own appends come before they are attached.
struct EditedStorey {
  EditedStorey() : d(1) {
    // Runs once per process, after d, whose constructor has already set up the platform.
    static const bool windows = [] {
      VhGuestObj::rxInit();
      VhWindowObj::rxInit();
      return true;
    }();
    (void)windows;
    d.scan();
    m = d.levels.manager(d.storeys[0].level);
    runLevelStructures(*m);
    const std::vector<OdDbObjectId>& walls = d.storeys[0].walls;
    for (std::size_t k = 0; k < kEdited; ++k) {
      // Multiplying before dividing spreads the picks over the whole list: with 950 walls, k = 1
      // takes wall 9 and k = 99 wall 940. The picks are distinct while the list holds at least
      // kEdited walls.
      const OdDbObjectId wall = walls[(k * walls.size()) / kEdited];
      edited.push_back(wall);
      const OdGeLineSeg2d line = VhWallObj::cast(wall.openObject().get())->getCenterLine();
      vhWindowData r{};
      r.structure = -1;
      r.width = 0.8;
      r.height = 1.2;
      r.bottomHeight = 0.9;
      VhWindowObjPtr w = createWindow(&r, line.midPoint(), d.storeys[0].level, wall, OdDbObjectId());
      // The scan has already run, so each new window is handed to the manager here.
      m->addGuest(append(d.db, w));
    }
    m->attachReactors(true);
  }
  Drawing d;
  VhLevelObjManager* m = nullptr;
  OdDbObjectIdArray edited;
};

void BM_BatchMoveOf100Walls(benchmark::State& state) {
  EditedStorey s;
  double shift = 0.05;
  for (auto _ : state) {
    s.m->transformEntities(s.edited, OdGeMatrix3d::translation(OdGeVector3d(shift, shift, 0.0)),
                           VhLevelObjManager::kTransformMove);
    // The sign flips so that the walls swing between two positions instead of drifting away.
    shift = -shift;
  }
}
BENCHMARK(BM_BatchMoveOf100Walls)->Unit(benchmark::kMillisecond);

void BM_OneByOneMoveOf100WallsThroughTheReactor(benchmark::State& state) {
  EditedStorey s;
  double shift = 0.05;
  for (auto _ : state) {
    const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(shift, shift, 0.0));
    for (const OdDbObjectId& id : s.edited) {
      // w closes the wall at the end of each pass, so the reactor deals with one wall before the
      // next is opened.
      VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
      w->transformBy(move);
    }
    shift = -shift;
  }
}
BENCHMARK(BM_OneByOneMoveOf100WallsThroughTheReactor)->Unit(benchmark::kMillisecond);

void BM_EraseOf100Walls(benchmark::State& state) {
  // The erase uses the storey up, so each iteration builds its own; holding it by pointer lets its
  // teardown fall in the paused stretch too.
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<EditedStorey>();
    state.ResumeTiming();
    s->m->eraseEntities(s->edited);
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EraseOf100Walls)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LevelClone(benchmark::State& state) {
  EditedStorey s;
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  level->setElevation(3.3);
  level->setHeight(3.0);
  const OdDbObjectId target = append(s.d.db, level);
  // The bench lets go of the new level before the manager copies into it.
  level.release();
  VhLevelObjManager* copy = s.d.levels.manager(target);
  for (auto _ : state) copy->cloneLevelFrom(*s.m);
  state.counters["walls"] = static_cast<double>(copy->walls().size());
}
BENCHMARK(BM_LevelClone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
