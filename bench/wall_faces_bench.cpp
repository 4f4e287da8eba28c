// The faces of a storey's walls: the face sets (one polygon per outline piece, up to the storey's
// top) and the shells of 1,000 walls, half of them with two windows cut out of their long sides,
// at the drawing's coordinates. Per wall, on the calling thread, through the level model.

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "element_bench_host.h"
#include "elements/structure_key.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_str_trasp.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "levels/level_tasks.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

class FaceBenchLevels : public VhLevelHost {
public:
  VhLevelContent* levelContent(const OdDbObjectId& levelId) override { return manager(levelId); }
  int viewModeOf(const OdDbObjectId&) override { return 0; }
  VhLevelObjManager* manager(const OdDbObjectId& levelId) {
    auto& m = managers[levelId];
    if (!m) m = std::make_unique<VhLevelObjManager>(levelId);
    return m.get();
  }
  std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>> managers;
};

}  // namespace

// Outside the anonymous namespace: the class macros define members the bench does not call.
class FaceBenchDatabase : public OdDbDatabase, public VhElementHostProvider, public VhLevelHostProvider {
public:
  ODRX_DECLARE_MEMBERS(FaceBenchDatabase);
  VhElementHost* elementHost() const override { return host; }
  VhLevelHost* levelHost() const override { return levels; }
  element_bench::BenchHost* host = nullptr;
  FaceBenchLevels* levels = nullptr;
};

ODRX_DEFINE_MEMBERS(FaceBenchDatabase, OdDbDatabase, FaceBenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(FaceBenchDatabase);

namespace {

class BenchServices : public ExHostAppServices {
public:
  OdRxClass* databaseClass() const override { return FaceBenchDatabase::desc(); }
};

ExSystemServices g_system;
OdStaticRxObject<BenchServices> g_services;

struct Platform {
  Platform() {
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    FaceBenchDatabase::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhWallObj::rxInit();
    VhGuestObj::rxInit();
    VhWindowObj::rxInit();
    installLevelModelServices();
  }
};

constexpr int kWalls = 1000;

// Rows of free walls 6 m long at the drawing's coordinates; every second one with two windows of
// a glazing 1 m wide.
struct Storey {
  Storey() {
    static Platform platform;
    db = OdSmartPtr<FaceBenchDatabase>(g_services.createDatabase(true, OdDb::kMetric));
    db->host = &host;
    db->levels = &levels;
    auto glazing = std::make_unique<VhStrTrasp>(2, 2, OdString(u"w"), 0x80C0E0, 1, 6, 1.1);
    glazing->referenceWidth = 1.0;
    host.catalogue[makeStructureKey(2, 6)] = std::move(glazing);
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setHeight(3.0);
    level->setDatabaseDefaults(db);
    host.level = ms->appendOdDbEntity(level);
    level.release();
    manager = levels.manager(host.level);
    for (int i = 0; i < kWalls; ++i) {
      const double x = 5e5 + (i % 50) * 8.0, y = 5e6 + (i / 50) * 8.0;
      vhWallData r{};
      r.locationLine = 1;
      r.width = 0.3;
      r.structure = 1;
      VhWallObjPtr wall = createWall(&r, {x, y}, {x + 6.0, y}, host.level, db);
      wall->setDatabaseDefaults(db);
      const OdDbObjectId wallId = ms->appendOdDbEntity(wall);
      wall.release();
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
        window->setDatabaseDefaults(db);
        manager->addGuest(ms->appendOdDbEntity(window));
      }
    }
    ms.release();
    runLevelStructures(*manager);
  }
  ~Storey() {
    levels.managers.clear();
    if (db.get()) {
      db->host = nullptr;
      db->levels = nullptr;
    }
  }
  element_bench::BenchHost host;
  FaceBenchLevels levels;
  OdSmartPtr<FaceBenchDatabase> db;
  VhLevelObjManager* manager = nullptr;
  std::vector<OdDbObjectId> withWindows, plain;
};

Storey& storey() {
  static Storey s;
  return s;
}

// Per wall: the counter "faces" is the shells' faces (holes counted) over all walls of the run.
void runShells(benchmark::State& state, const std::vector<OdDbObjectId>& walls) {
  Storey& s = storey();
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
  Storey& s = storey();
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
  Storey& s = storey();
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
