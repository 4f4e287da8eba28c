// The wall-hosted elements' hot paths: the outline of a round window in its wall plane (the areas,
// the level solids and the shadows ask for it per window), the 3D drawing of windows with their
// thermal-bridge bands, and the plan drawing of walls with two windows each.

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "counting_draw.h"
#include "element_bench_host.h"
#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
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
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"

using element_bench::BenchHost;

namespace {

// Measures the outline, 3D drawing and plan drawing of windows hosted in walls. Building creates
// the database, settings, structure catalogue, level, walls and windows, and its parameters choose
// how many and in which view mode. The database class passes the host and network on to the
// elements, while the network answers from maps that Building fills as it appends objects. The
// benchmarks open the elements first and then time just the calls on them.
constexpr int kWindows = 10000;
constexpr int kWalls = 10000;


// The storey's network: the plain box of every wall, its guests, one room along each wall.
class BenchNetwork : public element_bench::EmptyStoreyContent, public VhWallNetwork {
public:
  // An id that does not open as a wall gives an empty outline.
  WallOutline getWallOutline(const OdDbObjectId& wallId, double elevation) override {
    VhWallObjPtr wall = VhWallObj::cast(wallId.openObject().get());
    return wall.isNull() ? WallOutline() : plainWallOutline(*wall, elevation);
  }
  // A lookup by find leaves the map unchanged, so a wall without windows gets an empty array and
  // no new entry.
  OdDbObjectIdArray getWallGuests(const OdDbObjectId& wallId) override {
    const auto it = guests.find(wallId);
    return it == guests.end() ? OdDbObjectIdArray() : it->second;
  }
  OdDbObjectIdArray getWallThermalBridges(const OdDbObjectId&) override { return {}; }
  bool snapWallEnds(const OdDbObjectId&, OdGePoint2d&, OdGePoint2d&) override { return false; }
  std::vector<WallJunctionPoint> junctionsOf(const OdDbObjectId&) override { return {}; }
  bool findWallPairAt(OdGePoint2d&, OdDbObjectId&, OdDbObjectId&) override { return false; }
  bool findWallAt(const OdGePoint2d&, OdDbObjectId&) override { return false; }
  WallFaceGroups getWallThermalFaces(const OdDbObjectId&, int) override { return {}; }
  WallSideOutlines getWallSideFaces(const OdDbObjectId&, const OdGeTol&) override { return {}; }
  std::vector<WallRoomRegion> roomRegions() override { return {}; }
  std::vector<WallRoomNode> roomNodes() override { return {}; }
  std::shared_ptr<Boundary> roomNodeRegion(const OdDbObjectId&) override { return nullptr; }
  OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId&) override { return {}; }
  // Gives the same answer for whatever wall and point is asked about. The walls run along x, so
  // the direction (0, -1) is square to them.
  std::vector<WallRoomSide> roomsAtWall(const OdDbObjectId&, const OdGePoint2d&) override {
    return {{room, OdGeVector2d(0.0, -1.0)}};
  }
  std::unordered_map<OdDbObjectId, OdDbObjectIdArray> guests;
  // Null until Building sets it to the level's id, which serves as the room.
  OdDbObjectId room;
};

}  // namespace

// Outside the anonymous namespace: the class macros define members the bench does not call.
class GuestBenchDatabase : public OdDbDatabase, public VhElementHostProvider, public VhLevelHostProvider {
public:
  ODRX_DECLARE_MEMBERS(GuestBenchDatabase);
  VhElementHost* elementHost() const override { return host; }
  VhLevelHost* levelHost() const override { return network; }
  // Neither pointer is owned. Building points them at its own members and clears them in its
  // destructor.
  BenchHost* host = nullptr;
  BenchNetwork* network = nullptr;
};

ODRX_DEFINE_MEMBERS(GuestBenchDatabase, OdDbDatabase, GuestBenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(GuestBenchDatabase);

namespace {

class BenchServices : public ExHostAppServices {
public:
  // createDatabase builds the class named here, so Building can keep the result as a
  // GuestBenchDatabase and set its two pointers.
  OdRxClass* databaseClass() const override { return GuestBenchDatabase::desc(); }
};

ExSystemServices g_system;
OdStaticRxObject<BenchServices> g_services;

struct Platform {
  // The runtime and the entity module start before the rxInit calls, which register their classes
  // with it.
  Platform() {
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    GuestBenchDatabase::rxInit();
    VhArchSettings::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhWallObj::rxInit();
    VhGuestObj::rxInit();
    VhWindowObj::rxInit();
  }
};

// A building of walls in a grid at a large offset, with windows of a rectangular structure with
// its three bridges and of a round one.
struct Building {
  explicit Building(int walls, int windowsPerWall, int viewMode) {
    // Static, so the first Building starts the platform and later ones skip it. It must stand
    // ahead of createDatabase, which needs the registered database class.
    static Platform platform;
    db = OdSmartPtr<GuestBenchDatabase>(g_services.createDatabase(true, OdDb::kMetric));
    db->host = &host;
    db->network = &network;
    OdDbDictionaryPtr dict = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite));
    OdSmartPtr<VhArchSettings> settings = VhArchSettings::createObject();
    // The mode is stored under the model space id, the same id that the two drawing benchmarks
    // give to CountingDraw as their viewport.
    settings->setViewMode(db->getModelSpaceId(), viewMode);
    host.archSettings = dict->setAt(OdString(u"ARCHSETTINGS"), settings);
    dict.release();
    // Lets go of the settings, as the dictionary did above, so that neither is still open for
    // write when the elements are drawn.
    settings.release();
    auto rect = std::make_unique<VhStrTrasp>(2, 2, OdString(u"w"), 0x80C0E0, 1, 6, 1.1);
    rect->referenceWidth = 1.0;
    rect->upperSizeSet = 1;
    rect->upperWidth = 1.0;
    rect->upperHeight = 0.3;
    // These three numbers refer to catalogue entries of kind 7, which the loop over 61 to 63 adds
    // below. Changing one means changing the other.
    rect->jambBridgeNumber = 61;
    rect->sillBridgeNumber = 62;
    rect->lintelBridgeNumber = 63;
    // The pointer is empty after the move, so the fields have to be filled in before this line.
    host.catalogue[makeStructureKey(2, 6)] = std::move(rect);
    // No window starts out with this structure. BM_RoundWindowOutlineWithFrame switches its window
    // to it by number.
    auto round = std::make_unique<VhStrTrasp>(3, 3, OdString(u"r"), 0x80C0E0, 1, 6, 1.1);
    round->shape = 1;
    round->referenceWidth = 1.0;
    host.catalogue[makeStructureKey(3, 6)] = std::move(round);
    for (int b = 61; b <= 63; ++b)
      host.catalogue[makeStructureKey(b, 7)] =
          std::make_unique<VhThermStructure>(b, b, OdString(u"b"), 0x2040FF, 1, 7, 0.1);
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setShowingMode(VhLevelObj::kCurrent);
    level->setDatabaseDefaults(db);
    host.level = ms->appendOdDbEntity(level);
    // Has to wait until the level is appended, since the id does not exist earlier.
    network.room = host.level;
    for (int i = 0; i < walls; ++i) {
      // Walls 6 long on a spacing of 8 leave gaps of 2, a hundred to a row. Wall 150 starts 400
      // along x and 8 along y from the base point.
      const double x = 5e5 + (i % 100) * 8.0, y = 5e6 + (i / 100) * 8.0;
      // The braces zero the whole record, so fields not named below are 0.
      vhWallData r{};
      r.locationLine = 1;
      r.width = 0.3;
      r.structure = 1;
      VhWallObjPtr wall = createWall(&r, {x, y}, {x + 6.0, y}, host.level, db);
      const OdDbObjectId wallId = ms->appendOdDbEntity(wall);
      wallIds.push_back(wallId);
      for (int k = 0; k < windowsPerWall; ++k) {
        vhWindowData w{};
        w.structure = 2;
        w.width = 1.0;
        w.height = 1.0;
        w.bottomHeight = 0.9;
        // Windows stand at 1.5 and 4.5 along the wall for k = 0 and 1. The step of 3 exceeds their
        // width of 1, so they do not overlap, but a third at 7.5 would lie beyond the wall's end.
        VhWindowObjPtr window = createWindow(&w, {x + 1.5 + 3.0 * k, y}, host.level, wallId, OdDbObjectId());
        window->setDatabaseDefaults(db);
        const OdDbObjectId id = ms->appendOdDbEntity(window);
        // The network learns of the window here. Without this entry getWallGuests would return
        // nothing, and the wall would be drawn as if it had no openings.
        network.guests[wallId].push_back(id);
        windowIds.push_back(id);
      }
    }
  }
  // Detaches the members before they are destroyed. The test covers a database that was never
  // created.
  ~Building() {
    if (db.get()) {
      db->host = nullptr;
      db->network = nullptr;
    }
  }
  // Host and network come before db so that they are destroyed after it.
  BenchHost host;
  BenchNetwork network;
  OdSmartPtr<GuestBenchDatabase> db;
  std::vector<OdDbObjectId> wallIds, windowIds;
};

void BM_RoundWindowOutlineWithFrame(benchmark::State& state) {
  Building building(1, 1, 1);
  {
    // The inner scope closes this write access before the window is opened again for reading.
    VhWindowObjPtr w = VhWindowObj::cast(building.windowIds[0].openObject(OdDb::kForWrite).get());
    w->setStructureNumber(3);
  }
  VhWindowObjPtr window = VhWindowObj::cast(building.windowIds[0].openObject().get());
  // Fetched once, ahead of the loop, so that the timing covers the outline alone.
  const OdGePoint2d at = window->position();
  for (auto _ : state) {
    // The vector is created and freed inside the loop, so its allocation is part of the measured
    // time.
    std::vector<OdGePoint3d> outline = window->outlineWithFrame(at, 0.0, 0, 0, 0);
    benchmark::DoNotOptimize(outline.data());
  }
}
BENCHMARK(BM_RoundWindowOutlineWithFrame)->Unit(benchmark::kMicrosecond);

void BM_Window3dWithBands(benchmark::State& state) {
  // One window per wall, so 10,000 walls give the kWindows items reported at the end. View mode 5
  // is used here, against 1 in the other two benchmarks.
  Building building(kWindows, 1, 5);
  std::vector<VhWindowObjPtr> windows;
  for (const OdDbObjectId& id : building.windowIds) windows.push_back(VhWindowObj::cast(id.openObject().get()));
  const OdGiTextStyle style;
  for (auto _ : state) {
    // Created anew for each iteration, so the primitives counted are those of one pass.
    CountingDraw draw(static_cast<OdDbStub*>(building.db->getModelSpaceId()));
    for (const VhWindowObjPtr& w : windows) w->drawThermal(&draw, nullptr, style);
    benchmark::DoNotOptimize(draw.geometry_.primitives);
  }
  state.SetItemsProcessed(state.iterations() * kWindows);
}
BENCHMARK(BM_Window3dWithBands)->Unit(benchmark::kMillisecond);

void BM_WallPlanWithTwoWindows(benchmark::State& state) {
  // Two windows on each of 10,000 walls make 20,000 windows.
  Building building(kWalls, 2, 1);
  std::vector<OdDbEntityPtr> walls, windows;
  for (const OdDbObjectId& id : building.wallIds) walls.push_back(OdDbEntity::cast(id.openObject().get()));
  for (const OdDbObjectId& id : building.windowIds) windows.push_back(OdDbEntity::cast(id.openObject().get()));
  const OdGiTextStyle style;
  for (auto _ : state) {
    CountingDraw draw(static_cast<OdDbStub*>(building.db->getModelSpaceId()));
    // A static cast is enough because these ids were collected from createWall objects, and it
    // keeps a runtime type check out of the timed loop. The windows below follow the same rule.
    for (const OdDbEntityPtr& w : walls) static_cast<const VhWallObj*>(w.get())->drawNormal(&draw, nullptr, style);
    for (const OdDbEntityPtr& w : windows)
      static_cast<const VhWindowObj*>(w.get())->drawNormal(&draw, nullptr, style);
    benchmark::DoNotOptimize(draw.geometry_.primitives);
  }
  // Items are walls, so the time per item covers one wall together with its two windows.
  state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(BM_WallPlanWithTwoWindows)->Unit(benchmark::kMillisecond);

}  // namespace
