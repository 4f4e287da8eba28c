// The plan and 3D drawings of 1,000 trees and 1,000 neighbouring buildings (eight-cornered
// outlines) spread over a site at drawing coordinates, on a storey that every one of them reaches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "counting_draw.h"
#include "element_bench_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"

using element_bench::BenchHost;

// Times how long 1,000 trees or 1,000 buildings take to draw themselves, in the normal or the
// thermal way, into a draw object that counts primitives. The services below name this database
// class, so the database they create can hand out a BenchHost as its element host. Site registers
// the classes, creates the database, sets its host and fills model space, in that order; drawAll
// then opens the stored ids one by one in each iteration.
class ObstacleBenchDatabase : public OdDbDatabase, public VhElementHostProvider {
public:
  ODRX_DECLARE_MEMBERS(ObstacleBenchDatabase);
  VhElementHost* elementHost() const override { return host; }
  BenchHost* host = nullptr;
};

ODRX_DEFINE_MEMBERS(ObstacleBenchDatabase, OdDbDatabase, ObstacleBenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(ObstacleBenchDatabase);

namespace {

constexpr int kEach = 1000;
constexpr double kX = 5e5, kY = 5e6;

class BenchServices : public ExHostAppServices {
public:
  // Site converts the created database to ObstacleBenchDatabase, which relies on this override.
  OdRxClass* databaseClass() const override { return ObstacleBenchDatabase::desc(); }
};

ExSystemServices g_system;
OdStaticRxObject<BenchServices> g_services;

void ensurePlatform() {
  // The static's initialiser runs once however often this is called; the platform starts before
  // the classes register with it.
  static const bool started = [] {
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    ObstacleBenchDatabase::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhShadowNeighboringBuildingObj::rxInit();
    VhShadowTreeObj::rxInit();
    return true;
  }();
  (void)started;
}

// The site: a storey, 1,000 trees and 1,000 buildings on a 40 x 25 grid 30 m apart, built once.
struct Site {
  Site() {
    ensurePlatform();
    db = OdSmartPtr<ObstacleBenchDatabase>(g_services.createDatabase(true, OdDb::kMetric));
    // Set before the first element is appended, so an element that asks its database for the host
    // finds one.
    db->host = &host;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setShowingMode(VhLevelObj::kCurrent);
    // The level comes first because every building and tree below stores its id.
    host.level = space->appendOdDbEntity(level);
    for (int i = 0; i < kEach; ++i) {
      // Column i % 40, row i / 40: i = 999 gives column 39 and row 24, so cx = kX + 1170 and cy =
      // kY + 720.
      const double cx = kX + 30.0 * (i % 40), cy = kY + 30.0 * (i / 40);
      std::vector<OdGePoint2d> outline;
      for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        // Corners lie every 45 degrees on an ellipse with half axes 8 and 6, so an outline is 16
        // wide and stays clear of its neighbours 30 away.
        outline.emplace_back(cx + 8 * std::cos(a), cy + 6 * std::sin(a));
      }
      vhShadowNeighboringBuildingData building{12.0, 4095, {}};
      buildings.push_back(space->appendOdDbEntity(createShadowNeighboringBuilding(&building, outline, host.level, {})));
      OdSmartPtr<VhShadowTreeObj> tree = VhShadowTreeObj::createObject();
      vhShadowTreeData data{9.0, 2.5, 1016, {}};
      vhEntityData record{};
      record.kind = VH_KIND_TREE;
      // The record only points at data, so both locals must live until setFromHostRecord returns.
      record.payload = &data;
      tree->setFromHostRecord(&record);
      // Half a grid step both ways puts the tree midway between four grid points, about 21 from
      // each.
      tree->setCenter(OdGePoint2d(cx + 15, cy + 15));
      tree->setLevelId(host.level);
      trees.push_back(space->appendOdDbEntity(tree));
    }
  }
  // Declared before db, so it is destroyed after the database that points to it.
  BenchHost host;
  OdSmartPtr<ObstacleBenchDatabase> db;
  std::vector<OdDbObjectId> buildings, trees;
};

Site& site() {
  static Site s;
  return s;
}

template <bool Thermal>
void drawAll(benchmark::State& state, const std::vector<OdDbObjectId>& ids) {
  OdGiTextStyle style;
  std::int64_t primitives = 0;
  for (auto _ : state) {
    // A new counter per iteration keeps the reported figure at one pass over the ids, whatever the
    // number of iterations.
    CountingDraw draw;
    for (const OdDbObjectId& id : ids) {
      // Opening for read is part of the measured time; the pointer lets the element go at the end
      // of each turn.
      OdSmartPtr<VhSelectableObj> element = VhSelectableObj::cast(id.openObject().get());
      if (Thermal)
        element->drawThermal(&draw, nullptr, style);
      else
        element->drawNormal(&draw, nullptr, style);
    }
    primitives = draw.geometry_.primitives;
    benchmark::DoNotOptimize(primitives);
  }
  state.counters["primitives"] = static_cast<double>(primitives);
}

// The arguments are evaluated before drawAll starts, so building the site at the first call stays
// outside the timed loop.
void BM_PlanTrees(benchmark::State& state) { drawAll<false>(state, site().trees); }
void BM_PlanBuildings(benchmark::State& state) { drawAll<false>(state, site().buildings); }
void BM_ThermalTrees(benchmark::State& state) { drawAll<true>(state, site().trees); }
void BM_ThermalBuildings(benchmark::State& state) { drawAll<true>(state, site().buildings); }

}  // namespace

BENCHMARK(BM_PlanTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanBuildings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThermalTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThermalBuildings)->Unit(benchmark::kMillisecond);
