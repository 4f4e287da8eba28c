// The elements' hot paths: the structure colour of an element as the 3D drawers ask for it (one
// lookup per element drawn), the one-shell drawing of a face set of 10,000 faces with holes, and
// the walls of a storey: the plan drawing of 10,000 walls with a bridge each, their outline and
// fill loops, and the check records of a wall between two rooms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "counting_draw.h"
#include "element_bench_host.h"
#include "element_host_fixture.h"
#include "elements/element_wall_owner_services.h"
#include "elements/structure_queries.h"
#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/boundary.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_therm_structure.h"

using element_bench::BenchHost;

namespace {

// Measures four drawing and checking paths of the elements on a database built in memory.
// BenchDatabase hands out an element host and a wall network through the two provider interfaces,
// so the benchmark decides what the elements are told about structures, rooms and bridges.
// ensurePlatform has to run before a database or an element is created, because the class
// descriptors are registered there. WallStorey builds the walls that the three wall benchmarks
// share, and the network's maps must be filled alongside the database. Scene building stays ahead
// of the timed loops, so they cover the calls under test and little else.
constexpr int kStructures = 1000;
// Lookups in one iteration: with 1,000 structures, each structure is asked for 1,000 times per
// iteration.
constexpr int kLookups = 1000000;
constexpr int kFaces = 10000;
constexpr int kWalls = 10000;


// The storey's wall network as the level model answers it: every wall its plain box, its bridges
// and the room regions as seeded.
class BenchNetwork : public TestLevelContent, public VhWallNetwork {
public:
  // The id has to name a VhWallObj, since the result of the cast is dereferenced directly.
  WallOutline getWallOutline(const OdDbObjectId& wallId, double elevation) override {
    return plainWallOutline(*VhWallObj::cast(wallId.openObject().get()), elevation);
  }
  OdDbObjectIdArray getWallGuests(const OdDbObjectId&) override { return {}; }
  // Uses find rather than the index operator, so that asking about a wall with no bridge returns
  // an empty array and adds nothing to the map.
  OdDbObjectIdArray getWallThermalBridges(const OdDbObjectId& wallId) override {
    const auto it = bridges.find(wallId);
    return it == bridges.end() ? OdDbObjectIdArray() : it->second;
  }
  // Returning false leaves the two end points, passed by reference, as the caller gave them.
  bool snapWallEnds(const OdDbObjectId&, OdGePoint2d&, OdGePoint2d&) override { return false; }
  std::vector<WallJunctionPoint> junctionsOf(const OdDbObjectId&) override { return {}; }
  bool findWallPairAt(OdGePoint2d&, OdDbObjectId&, OdDbObjectId&) override { return false; }
  bool findWallAt(const OdGePoint2d&, OdDbObjectId&) override { return false; }
  WallFaceGroups getWallThermalFaces(const OdDbObjectId&, int) override { return {}; }
  WallSideOutlines getWallSideFaces(const OdDbObjectId&, const OdGeTol&) override { return {}; }
  // Empty until BM_WallChecksBetweenTwoRooms pushes its two regions, so the plan and outline
  // benchmarks run with no rooms.
  std::vector<WallRoomRegion> roomRegions() override { return regions; }
  std::vector<WallRoomNode> roomNodes() override { return {}; }
  std::shared_ptr<Boundary> roomNodeRegion(const OdDbObjectId&) override { return nullptr; }
  OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId&) override { return {}; }

  // Keyed by wall id. WallStorey adds an entry as it appends each bridge, because nothing here
  // derives the link from the database.
  std::unordered_map<OdDbObjectId, OdDbObjectIdArray> bridges;
  std::vector<WallRoomRegion> regions;
};

}  // namespace

// Outside the anonymous namespace: the class macros define members the bench does not call.
class BenchDatabase : public OdDbDatabase, public VhElementHostProvider, public VhLevelHostProvider {
public:
  ODRX_DECLARE_MEMBERS(BenchDatabase);
  VhElementHost* elementHost() const override { return host; }
  VhLevelHost* levelHost() const override { return levels; }
  // Not owned. Both pointers are null after creation, are set by the benchmark that needs them,
  // and are set back to null before the database pointer is released.
  BenchHost* host = nullptr;
  VhLevelHost* levels = nullptr;
};

ODRX_DEFINE_MEMBERS(BenchDatabase, OdDbDatabase, BenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(BenchDatabase);

namespace {

class BenchServices : public ExHostAppServices {
public:
  // Makes createDatabase build a BenchDatabase, which is what lets its result be held in a smart
  // pointer of that type and given a host.
  OdRxClass* databaseClass() const override { return BenchDatabase::desc(); }
};

ExSystemServices g_system;
// The static wrapper keeps reference counting from deleting this namespace-scope object when a
// smart pointer to it is released.
OdStaticRxObject<BenchServices> g_services;

struct Platform {
  Platform() {
    // Comes first so that the start-up below does not mix its messages into the benchmark report.
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    // The rxInit calls register classes with the runtime, so they have to follow odInitialize.
    // BenchDatabase::desc() is of use to createDatabase only after this.
    BenchDatabase::rxInit();
    VhArchSettings::rxInit();
    VhSolidObj::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhWallObj::rxInit();
    VhThermalBridgeObj::rxInit();
    installElementWallOwnerServices();
  }
};

// A function-local static is constructed on the first call and skipped on later ones. The library
// may enter a benchmark several times, or run just a filtered one, so each entry point can call
// this freely.
void ensurePlatform() { static Platform platform; }

void BM_StructureColorForView(benchmark::State& state) {
  ensurePlatform();
  BenchHost host;
  OdSmartPtr<BenchDatabase> db(g_services.createDatabase(true, OdDb::kMetric));
  db->host = &host;
  OdDbDictionaryPtr dict = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite));
  // setAt stores the settings in the named objects dictionary and returns their id, which the host
  // keeps for lookups.
  host.archSettings = dict->setAt(OdString(u"ARCHSETTINGS"), VhArchSettings::createObject());
  // Closes the dictionary, which was opened for write, before the timed lookups start.
  dict.release();
  for (int i = 0; i < kStructures; ++i) {
    // Kinds cycle from 1 to 10: structure 0 has kind 1, structure 9 has kind 10 and structure 10
    // has kind 1 again.
    const int kind = 1 + i % 10;
    host.catalogue[makeStructureKey(i, kind)] =
        std::make_unique<VhThermStructure>(i, i, OdString(u"s"), 0x112233, 1, kind, 0.2 + 0.001 * i);
  }
  const OdDbObjectId viewport = db->getModelSpaceId();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    // Repeats the kind formula of the catalogue loop so that the key exists. For i = 1234 the
    // number is 234 and the kind is 1 + 4 = 5, just as structure 234 was stored.
    for (int i = 0; i < kLookups; ++i)
      sum += structureColorForView(db, i % kStructures, 1 + (i % kStructures) % 10, viewport, 0);
    // Keeps the compiler from dropping the lookups. The sum is unsigned, so its wrapping round is
    // well defined.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
  db->host = nullptr;
}
BENCHMARK(BM_StructureColorForView)->Unit(benchmark::kMillisecond);

void BM_FaceSetDraw(benchmark::State& state) {
  ensurePlatform();
  OdDbDatabasePtr db = g_services.createDatabase(true, OdDb::kMetric);
  VhSolidObjPtr solid = VhSolidObj::createObject();
  for (int i = 0; i < kFaces; ++i) {
    // A grid of 100 by 100 unit squares, 2 apart so that they do not touch. Face 205 starts 10
    // along x and 4 along y from the base point.
    const double x = 5e5 + (i % 100) * 2.0, y = 5e6 + (i / 100) * 2.0;
    HoledPolygon<OdGePoint3d> face;
    face.setOuterLoop({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
    face.addHole({{x + 0.25, y + 0.25, 0}, {x + 0.75, y + 0.25, 0}, {x + 0.75, y + 0.75, 0}, {x + 0.25, y + 0.75, 0}});
    solid->addFace(face);
  }
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  solid->setDatabaseDefaults(db);
  ms->appendOdDbEntity(solid);
  for (auto _ : state) {
    // A new counter for each iteration, so the vertex count does not build up across them.
    CountingDraw draw;
    solid->viewportDraw(&draw);
    benchmark::DoNotOptimize(draw.geometry_.vertices);
  }
  state.SetItemsProcessed(state.iterations() * kFaces);
}
BENCHMARK(BM_FaceSetDraw)->Unit(benchmark::kMillisecond);

// A storey of walls in rows at large coordinates, each with a bridge on it.
struct WallStorey {
  WallStorey() {
    ensurePlatform();
    db = OdSmartPtr<BenchDatabase>(g_services.createDatabase(true, OdDb::kMetric));
    db->host = &host;
    db->levels = &network;
    host.docOptions.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
    // The keys must match the numbers set on the elements below: walls use structure 1 of kind 1,
    // bridges structure 6 of kind 7.
    host.catalogue[makeStructureKey(1, 1)] =
        std::make_unique<VhThermStructure>(1, 1, OdString(u"wall"), 0x112233, 1, 1, 0.3);
    host.catalogue[makeStructureKey(6, 7)] =
        std::make_unique<VhThermStructure>(6, 6, OdString(u"bridge"), 0x445566, 1, 7, 0.1);
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    VhLevelObjPtr level = VhLevelObj::createObject();
    level->setDatabaseDefaults(db);
    level->setShowingMode(VhLevelObj::kCurrent);
    // The level goes in before the walls because its id is passed to each wall and bridge.
    host.level = ms->appendOdDbEntity(level);
    for (int i = 0; i < kWalls; ++i) {
      // Walls are 4 long on a spacing of 5, leaving a gap of 1, which agrees with the network
      // reporting no junctions. Wall 250 starts at 250 along x and 10 along y from the base point.
      const double x = 5e5 + (i % 100) * 5.0, y = 5e6 + (i / 100) * 5.0;
      vhWallData r{};
      r.locationLine = 1;
      r.width = 0.3;
      r.structure = 1;
      VhWallObjPtr wall = createWall(&r, OdGePoint2d(x, y), OdGePoint2d(x + 4, y), host.level, db);
      walls.push_back(ms->appendOdDbEntity(wall));
      vhThermalBridgeData b{};
      b.structure = 6;
      VhThermalBridgeObjPtr bridge =
          createThermalBridge(&b, OdGePoint2d(x + 2, y), host.level, walls.back(), walls.back(), OdDbObjectId());
      bridge->setDatabaseDefaults(db);
      network.bridges[walls.back()].push_back(ms->appendOdDbEntity(bridge));
    }
  }
  // The body runs before the members are destroyed, so the database is released with no host or
  // network attached.
  ~WallStorey() {
    db->host = nullptr;
    db->levels = nullptr;
  }
  // Declared ahead of db, as is the network, so both outlive it: members are destroyed in reverse
  // order.
  BenchHost host;
  BenchNetwork network;
  OdSmartPtr<BenchDatabase> db;
  std::vector<OdDbObjectId> walls;
};

void BM_WallPlanDrawing(benchmark::State& state) {
  WallStorey storey;
  std::vector<VhWallObjPtr> walls;
  // Walls are opened once and held open, which keeps the cost of opening out of the timed loop.
  for (const OdDbObjectId& id : storey.walls) walls.push_back(VhWallObj::cast(id.openObject().get()));
  std::int64_t primitives = 0;
  for (auto _ : state) {
    CountingDraw draw;
    for (const VhWallObjPtr& wall : walls) wall->drawNormal(&draw, nullptr, OdGiTextStyle());
    primitives = draw.geometry_.primitives;
    benchmark::DoNotOptimize(primitives);
  }
  // The total comes from the last iteration alone, so it is divided by the walls and not by the
  // iterations.
  state.counters["primitives_per_wall"] = static_cast<double>(primitives) / kWalls;
  state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(BM_WallPlanDrawing)->Unit(benchmark::kMillisecond);

void BM_WallOutlineAndFill(benchmark::State& state) {
  WallStorey storey;
  std::vector<VhWallObjPtr> walls;
  for (const OdDbObjectId& id : storey.walls) walls.push_back(VhWallObj::cast(id.openObject().get()));
  for (auto _ : state) {
    for (const VhWallObjPtr& wall : walls) wall->buildOutline(0.0, true, true, true);
    benchmark::DoNotOptimize(walls.back()->fillLoops().size());
  }
  state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(BM_WallOutlineAndFill)->Unit(benchmark::kMillisecond);

void BM_WallChecksBetweenTwoRooms(benchmark::State& state) {
  WallStorey storey;
  // The first wall between a conditioned room above it and another below it.
  const OdDbObjectId wallId = storey.walls.front();
  const VhWallObjPtr wall = VhWallObj::cast(wallId.openObject().get());
  const OdGePoint2d a = wall->getLocationLine().startPoint(), b = wall->getLocationLine().endPoint();
  // Builds one rectangle on each side of the wall, 3 deep. Both start with the edge from a to b,
  // so the side of +3 runs counter-clockwise and the side of -3 clockwise.
  for (const double side : {3.0, -3.0}) {
    // The count of regions so far serves as the number: 0 for the first, 1 for the second.
    auto region = std::make_shared<Boundary>(static_cast<std::int64_t>(storey.network.regions.size()));
    const OdGeVector2d up(0.0, side);
    const OdGePoint2d c[4] = {a, b, b + up, a + up};
    // Edge 0 carries the wall under test, while edges 1 to 3 borrow the ids of walls 2 to 4, which
    // do not lie there. The modulo closes the loop, as edge 3 ends at corner 0.
    for (int i = 0; i < 4; ++i)
      region->edges.emplace_back(i == 0 ? wallId : storey.walls[1 + i], OdGeLineSeg2d(c[i], c[(i + 1) % 4]), 0);
    storey.network.regions.push_back({region, {{storey.host.level, true}}});
  }
  int markers = 0;
  for (auto _ : state) {
    VhEntityDataList list;
    wall->getEntityData(list);
    // Reset on each pass, so the reported number is that of one wall check.
    markers = 0;
    for (const vhEntityData* m = list.getHead(); m; m = m->next) ++markers;
    list.clear();
  }
  state.counters["markers"] = markers;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WallChecksBetweenTwoRooms)->Unit(benchmark::kMicrosecond);

}  // namespace
