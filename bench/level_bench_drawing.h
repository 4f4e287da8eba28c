#pragma once
// The level benches' drawing: a database whose storeys are managed by level models, the
// platform set up once, and a storey of about 1,000 walls and 300 rooms of mixed sizes. Included
// by one source file of each bench.

#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "elements/vh_element_host.h"
#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_wall_obj.h"
#include "level_bench_storey.h"
#include "levels/level_tasks.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"
#include "od/thread/OdThreadPoolModule.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_zone_obj.h"
#include "rooms/vh_room_obj.h"

namespace level_bench {

class BenchLevels : public VhLevelHost {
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

}  // namespace level_bench

// Its element host (the structure catalogue) is the bench's to set; none by default.
class LevelBenchDatabase : public OdDbDatabase, public VhLevelHostProvider, public VhElementHostProvider {
public:
  ODRX_DECLARE_MEMBERS(LevelBenchDatabase);
  VhLevelHost* levelHost() const override { return levels; }
  VhElementHost* elementHost() const override { return elements; }
  level_bench::BenchLevels* levels = nullptr;
  VhElementHost* elements = nullptr;
};

ODRX_DEFINE_MEMBERS(LevelBenchDatabase, OdDbDatabase, LevelBenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(LevelBenchDatabase);

namespace level_bench {

class BenchServices : public ExHostAppServices {
public:
  OdRxClass* databaseClass() const override { return LevelBenchDatabase::desc(); }
};

ExSystemServices g_system;
OdStaticRxObject<BenchServices> g_services;

struct Platform {
  Platform() {
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    odThreadPoolModuleInitApp();
    LevelBenchDatabase::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhWallObj::rxInit();
    VhRoomObj::rxInit();
    VhRoomGroupObj::rxInit();
    VhZoneObj::rxInit();
    // The side drawing's face sets.
    VhSolidObj::rxInit();
    installLevelModelServices();
  }
};

void ensurePlatform() { static Platform platform; }

Storey buildStorey(OdDbDatabase* db, double elevation, unsigned seed, Grid grid = Grid()) {
  Storey s;
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  level->setElevation(elevation);
  level->setHeight(3.0);
  level->setSlabThickness(0.3);
  s.level = append(db, level);
  fillStorey(db, s, seed, OdGePoint2d(5e5, 5e6), grid);
  return s;
}

struct Drawing {
  explicit Drawing(int storeys, Grid grid = Grid()) {
    ensurePlatform();
    db = OdSmartPtr<LevelBenchDatabase>(g_services.createDatabase(true, OdDb::kMetric));
    db->levels = &levels;
    for (int k = 0; k < storeys; ++k) this->storeys.push_back(buildStorey(db, 3.3 * k, 17u + k, grid));
  }
  ~Drawing() {
    levels.managers.clear();
    db->levels = nullptr;
  }
  // A fresh manager per storey with its walls and rooms listed, as the document's scan leaves it.
  void scan() {
    levels.managers.clear();
    for (const Storey& s : storeys) {
      VhLevelObjManager* m = levels.manager(s.level);
      for (const OdDbObjectId& id : s.walls) m->scanEntity(OdDbEntity::cast(id.openObject().get()).get());
      for (const OdDbObjectId& id : s.rooms) m->scanEntity(OdDbEntity::cast(id.openObject().get()).get());
    }
  }
  OdSmartPtr<LevelBenchDatabase> db;
  BenchLevels levels;
  std::vector<Storey> storeys;
};

// One storey scanned with its structure task run, made once per bench process: what the entity
// command's benches work on.
struct PreparedStorey {
  PreparedStorey() : d(1) {
    d.scan();
    manager = d.levels.manager(d.storeys[0].level);
    runLevelStructures(*manager);
  }
  Drawing d;
  VhLevelObjManager* manager = nullptr;
};

PreparedStorey& preparedStorey() {
  static PreparedStorey p;
  return p;
}

}  // namespace level_bench

using namespace level_bench;
