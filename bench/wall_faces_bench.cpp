// The faces of a storey's walls: the face sets (one polygon per outline piece, up to the storey's
// top) and the shells of 1,000 walls, half of them with two windows cut out of their long sides,
// at the drawing's coordinates. Per wall, on the calling thread, through the level model.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "element_bench_host.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_window_obj.h"
#include "level_bench_drawing.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

namespace {

constexpr int kWalls = 1000;

// Rows of free walls 6 m long at the drawing's coordinates; every second one with two windows of
// a glazing 1 m wide.
struct FaceStorey {
  FaceStorey() : d(0) {
    static const bool windows = [] {
      VhGuestObj::rxInit();
      VhWindowObj::rxInit();
      return true;
    }();
    (void)windows;
    d.db->elements = &host;
    auto glazing = std::make_unique<VhStrTrasp>(2, 2, OdString(u"w"), 0x80C0E0, 1, 6, 1.1);
    glazing->referenceWidth = 1.0;
    host.catalogue[makeStructureKey(2, 6)] = std::move(glazing);
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setHeight(3.0);
    host.level = append(d.db, level);
    level.release();
    manager = d.levels.manager(host.level);
    for (int i = 0; i < kWalls; ++i) {
      const double x = 5e5 + (i % 50) * 8.0, y = 5e6 + (i / 50) * 8.0;
      const OdDbObjectId wallId = addWall(d.db, host.level, {x, y}, {x + 6.0, y});
      manager->findOrAddWallEntry(wallId);
      (i % 2 == 0 ? withWindows : plain).push_back(wallId);
      if (i % 2 != 0) continue;
      for (int k = 0; k < 2; ++k) {
        vhWindowData w{};
        w.structure = 2;
        w.width = 1.0;
        w.height = 1.2;
        w.bottomHeight = 0.9;
        VhWindowObjPtr window = createWindow(&w, {x + 1.5 + 3.0 * k, y}, host.level, wallId, OdDbObjectId());
        manager->addGuest(append(d.db, window));
      }
    }
    runLevelStructures(*manager);
  }
  ~FaceStorey() { d.db->elements = nullptr; }
  element_bench::BenchHost host;
  Drawing d;
  VhLevelObjManager* manager = nullptr;
  std::vector<OdDbObjectId> withWindows, plain;
};

FaceStorey& storey() {
  static FaceStorey s;
  return s;
}

// Per wall; the counter is the shells' faces (holes counted) of a wall.
void runShells(benchmark::State& state, const std::vector<OdDbObjectId>& walls) {
  FaceStorey& s = storey();
  double faces = 0.0;
  std::size_t k = 0;
  for (auto _ : state) {
    WallFaceGroups groups;
    s.manager->buildWallShells(groups, walls[k++ % walls.size()]);
    for (const ShellData& shell : groups[0]) faces += static_cast<double>(shell.faceNormals.size());
    benchmark::DoNotOptimize(groups);
  }
  state.counters["faces/wall"] = faces / static_cast<double>(state.iterations());
}

void BM_WallShellsWithTwoWindows(benchmark::State& state) { runShells(state, storey().withWindows); }
BENCHMARK(BM_WallShellsWithTwoWindows)->Unit(benchmark::kMillisecond);

void BM_WallShellsWithoutGuests(benchmark::State& state) { runShells(state, storey().plain); }
BENCHMARK(BM_WallShellsWithoutGuests)->Unit(benchmark::kMillisecond);

void BM_WallFaceSets(benchmark::State& state) {
  FaceStorey& s = storey();
  std::size_t k = 0;
  for (auto _ : state) {
    WallFaceSets sets;
    s.manager->getWallFaceSets(sets, s.plain[k++ % s.plain.size()], true);
    benchmark::DoNotOptimize(sets);
  }
}
BENCHMARK(BM_WallFaceSets)->Unit(benchmark::kMillisecond);

// Every wall of the storey once: face sets and shells, half of them with windows.
void BM_AllWallShells(benchmark::State& state) {
  FaceStorey& s = storey();
  for (auto _ : state)
    for (const auto* walls : {&s.withWindows, &s.plain})
      for (const OdDbObjectId& id : *walls) {
        WallFaceGroups groups;
        s.manager->buildWallShells(groups, id);
        benchmark::DoNotOptimize(groups);
      }
  state.counters["walls"] = kWalls;
}
BENCHMARK(BM_AllWallShells)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
