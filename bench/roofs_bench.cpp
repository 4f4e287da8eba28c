// The standard roof on a 100-corner star of mixed pitches and gables at drawing coordinates: its
// slopes built, rebuilt after one corner moved, built with 10 division lines, its slope items for
// the host, and its plan drawing. The curved roof of 100 facets, the most a slope index
// addresses: faceted, and the slabs of its facets for the 3D drawing. 200 skylights on one hipped
// roof, each fitted onto its slope and drawn in plan, and drawn in 3D. A saw-tooth roof of 20
// teeth with 4 windows a face on a flat roof: its shells and its plan drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "counting_draw.h"
#include "element_bench_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/entity_data.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"
#include "roofs/roof_data_items.h"
#include "roofs/roof_storey.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "skeleton/skeleton_trace.h"

using element_bench::BenchHost;
using element_bench::EmptyStoreyContent;

// A drawing database that also answers for the element host and the level host, so code holding
// just the database can reach both through the provider interfaces. The two pointers are borrowed:
// RoofStorey points them at its own members after creating the database and clears them before
// letting it go. Until they are set, both getters return null.
class RoofBenchDatabase : public OdDbDatabase, public VhElementHostProvider, public VhLevelHostProvider {
public:
  ODRX_DECLARE_MEMBERS(RoofBenchDatabase);
  VhElementHost* elementHost() const override { return host; }
  VhLevelHost* levelHost() const override { return levels; }
  BenchHost* host = nullptr;
  VhLevelHost* levels = nullptr;
};

// The pseudo-constructor is what lets the platform create an instance from the class descriptor
// alone, as it must when the host services name this class as their database class.
ODRX_DEFINE_MEMBERS(RoofBenchDatabase, OdDbDatabase, RoofBenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(RoofBenchDatabase);

namespace {

constexpr int kCorners = 100;
// At 5e6 neighbouring doubles lie about 1e-9 apart, against about 4e-15 at 20, so the geometry is
// computed with the coarser rounding of real drawing coordinates.
constexpr double kX = 5e5, kY = 5e6;

class BenchServices : public ExHostAppServices {
public:
  // The platform asks here which class to instantiate for a new database. RoofStorey depends on
  // the answer, because it keeps the result of createDatabase as a RoofBenchDatabase.
  OdRxClass* databaseClass() const override { return RoofBenchDatabase::desc(); }
};

ExSystemServices g_system;
OdStaticRxObject<BenchServices> g_services;

// Any benchmark may be the first or the only one to run, so each path that creates objects comes
// through here first. The function-local static makes the initialisation happen once per process.
// The order matters: the platform starts before any class is registered, and VhRoofBaseObj is
// registered before the roof classes built on it.
void ensurePlatform() {
  static const bool started = [] {
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    RoofBenchDatabase::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhRoofBaseObj::rxInit();
    VhRoofStandardObj::rxInit();
    VhRoofCurvedObj::rxInit();
    VhSkylightObj::rxInit();
    VhRoofGuestObj::rxInit();
    VhDormerObj::rxInit();
    VhSawToothRoofObj::rxInit();
    SkeletonTrace::mute();
    return true;
  }();
  (void)started;
}

// A star of 100 corners about (kX, kY): radii 20 to 40, pitches 20 to 50 degrees, every tenth
// edge a gable.
struct Star {
  Star() {
    // The seed is fixed, so repeated runs of one build measure the same star. Both distributions
    // draw from this one generator, so adding, dropping or reordering a draw changes the corners
    // and pitches that follow.
    std::mt19937 random(55);
    std::uniform_real_distribution<double> radius(20, 40), pitch(20, 50);
    for (int k = 0; k < kCorners; ++k) {
      const double a = 2 * std::numbers::pi * k / kCorners;
      const double r = radius(random);
      footprint.append(OdGePoint2d(kX + r * std::cos(a), kY + r * std::sin(a)));
      RoofSlope record;
      // Edges 3, 13, ... 93 become gables, ten in all. They still draw a pitch below, which keeps
      // the random sequence independent of which edges are gables.
      record.record.sloped = k % 10 == 3 ? 0 : 1;
      record.record.slopeAngle = pitch(random);
      record.record.structureNumber = 1;
      record.record.thickness = 0.3;
      records.push_back(record);
    }
    // Ten lines through the centre, 18 degrees apart. Half a turn is enough because each runs both
    // ways from the centre, and its reach of 45 exceeds the largest radius of 40, so each one
    // crosses the whole outline.
    for (int k = 0; k < 10; ++k) {
      const double a = std::numbers::pi * k / 10;
      divisions.emplace_back(OdGePoint2d(kX - 45 * std::cos(a), kY - 45 * std::sin(a)),
                             OdGePoint2d(kX + 45 * std::cos(a), kY + 45 * std::sin(a)));
    }
  }
  OdArray<OdGePoint2d> footprint;
  std::vector<RoofSlope> records;
  std::vector<OdGeLineSeg2d> divisions;
};

// One star is built on first use and shared by the benchmarks, so it is handed out const; code
// that moves a corner works on a copy.
const Star& star() {
  static const Star s;
  return s;
}

void BM_BuildStarRoof(benchmark::State& state) {
  ensurePlatform();
  // The roof belongs to no database and is reused by the passes, so neither creating nor storing
  // an object is timed. The empty last argument means there are no sub-slopes to carry over.
  VhRoofStandardObjPtr roof = VhRoofStandardObj::createObject();
  for (auto _ : state) {
    roof->buildSlopes(star().footprint, star().records, {});
    benchmark::DoNotOptimize(roof->slopes().size());
  }
}
BENCHMARK(BM_BuildStarRoof)->Unit(benchmark::kMillisecond);

// The edit path: the roof's own footprint and records, one corner moved, rebuilt.
void BM_RebuildAfterCornerMoved(benchmark::State& state) {
  ensurePlatform();
  VhRoofStandardObjPtr roof = VhRoofStandardObj::createObject();
  roof->buildSlopes(star().footprint, star().records, {});
  double dx = 0.5;
  for (auto _ : state) {
    OdArray<OdGePoint2d> footprint;
    std::vector<RoofSlope> slopes;
    // Reading the footprint and slopes back from the roof is timed on purpose, as it is part of an
    // edit.
    roof->getFootprintAndSlopes(footprint, slopes);
    // The sign of dx flips on each pass, so corner 7 goes out by 0.5 and comes back on the next.
    // The outline thus alternates between two shapes instead of drifting further with the number
    // of iterations.
    footprint[7] += OdGeVector2d(dx, 0.0);
    dx = -dx;
    roof->buildSlopes(footprint, slopes, roof->gatherSubSlopes());
    benchmark::DoNotOptimize(roof->slopes().size());
  }
}
BENCHMARK(BM_RebuildAfterCornerMoved)->Unit(benchmark::kMillisecond);

void BM_BuildWithDivisionLines(benchmark::State& state) {
  ensurePlatform();
  VhRoofStandardObjPtr roof = VhRoofStandardObj::createObject();
  // The lines are stored on the roof before the first build, as buildSlopes does not take them as
  // an argument.
  roof->setDivisionLines(star().divisions);
  for (auto _ : state) {
    // The first pass gathers from a roof that has not been built yet; later passes hand over the
    // sub-slopes left by the build before.
    roof->buildSlopes(star().footprint, star().records, roof->gatherSubSlopes());
    benchmark::DoNotOptimize(roof->slopes().size());
  }
  state.counters["subSlopes"] = static_cast<double>(roof->gatherSubSlopes().size());
}
BENCHMARK(BM_BuildWithDivisionLines)->Unit(benchmark::kMillisecond);

// The star roof on a storey of a drawing.
struct RoofStorey {
  RoofStorey() : RoofStorey(star().footprint, star().records) {}
  // Creates the database, connects the hosts, then adds a level and a roof. The level is appended
  // first because the roof needs its id. The open objects are local smart pointers, so they are
  // closed when the constructor returns and the benchmarks can open the roof again by id.
  RoofStorey(const OdArray<OdGePoint2d>& footprint, const std::vector<RoofSlope>& records) {
    ensurePlatform();
    db = OdSmartPtr<RoofBenchDatabase>(g_services.createDatabase(true, OdDb::kMetric));
    db->host = &host;
    db->levels = &content;
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    VhLevelObjPtr level = VhLevelObj::createObject();
    level->setDatabaseDefaults(db);
    level->setShowingMode(VhLevelObj::kCurrent);
    host.level = ms->appendOdDbEntity(level);
    VhRoofStandardObjPtr roof = VhRoofStandardObj::createObject();
    roof->setDatabaseDefaults(db);
    roof->setLevelId(host.level);
    roof->buildSlopes(footprint, records, {});
    roofId = ms->appendOdDbEntity(roof);
  }
  ~RoofStorey() {
    // Cutting the links first means that nothing run during the database's teardown can reach the
    // hosts through it. Members are destroyed in reverse order of declaration, so db is released
    // while host and content still exist; keep db declared after them.
    db->host = nullptr;
    db->levels = nullptr;
  }
  BenchHost host;
  EmptyStoreyContent content;
  OdSmartPtr<RoofBenchDatabase> db;
  OdDbObjectId roofId;
};

void BM_SlopeItems(benchmark::State& state) {
  RoofStorey storey;
  for (auto _ : state) {
    // The caller owns the returned list, so each pass frees it, and the figure covers both
    // building and freeing.
    vhEntityData* items = buildRoofDataItems(storey.roofId);
    benchmark::DoNotOptimize(items);
    freeEntityDataList(items);
  }
}
BENCHMARK(BM_SlopeItems)->Unit(benchmark::kMillisecond);

void BM_PlanDrawing(benchmark::State& state) {
  RoofStorey storey;
  // Opened for write because setSelected changes the roof. The pointer is declared after the
  // storey, so the roof is closed before the database is released.
  VhRoofStandardObjPtr roof = VhRoofStandardObj::cast(storey.roofId.openObject(OdDb::kForWrite).get());
  roof->setSelected(true);
  for (auto _ : state) {
    // A new counter for each pass keeps the reported number that of one drawing, not a sum over
    // the iterations.
    CountingDraw draw;
    roof->drawNormal(&draw, nullptr, OdGiTextStyle());
    benchmark::DoNotOptimize(draw.geometry_.primitives);
    state.counters["primitives"] = static_cast<double>(draw.geometry_.primitives);
  }
}
BENCHMARK(BM_PlanDrawing)->Unit(benchmark::kMillisecond);

// The barrel through (0, 3), (4, 5), (8, 3) on a circle of radius 5, 10 long, at facets of
// 0.0925: 50 a side.
vhCurvedRoofParams hundredFacets() {
  vhCurvedRoofParams p{};
  // The circle's centre is (4, 0), so each side of the crest spans an angle of atan(4 / 3) =
  // 0.927, an arc of 4.64. Divided by 0.0925 that is 50.1, which gives the 50 facets a side; a
  // noticeably smaller width would pass the limit of 100.
  p.facetWidth = 0.0925;
  p.middleRun = 4.0;
  p.endRun = 4.0;
  p.length = 10.0;
  p.startHeight = 3.0;
  p.middleHeight = 5.0;
  p.endHeight = 3.0;
  p.structureNumber = 1;
  p.thickness = 0.3;
  return p;
}

void BM_FacetCurvedRoof(benchmark::State& state) {
  ensurePlatform();
  VhRoofCurvedObjPtr roof = VhRoofCurvedObj::createObject();
  const vhCurvedRoofParams p = hundredFacets();
  for (auto _ : state) {
    // (0.6, 0.8) is a unit vector, so the barrel lies oblique to both axes without being scaled.
    const bool built = roof->buildSlopes(OdGePoint2d(kX, kY), OdGeVector2d(0.6, 0.8), p);
    benchmark::DoNotOptimize(built);
  }
  state.counters["facets"] = static_cast<double>(roof->slopes().size());
}
BENCHMARK(BM_FacetCurvedRoof)->Unit(benchmark::kMillisecond);

// What the storey's level model makes of each facet for the 3D drawing: its two surfaces and the
// slab's three shells.
void BM_CurvedRoofShells(benchmark::State& state) {
  ensurePlatform();
  RoofStorey storey;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(storey.db->getModelSpaceId().openObject(OdDb::kForWrite));
  VhRoofCurvedObjPtr made = VhRoofCurvedObj::createObject();
  made->setDatabaseDefaults(storey.db);
  made->setLevelId(storey.host.level);
  made->buildSlopes(OdGePoint2d(kX, kY), OdGeVector2d(0.6, 0.8), hundredFacets());
  const OdDbObjectId id = ms->appendOdDbEntity(made);
  // The roof and the model space are still open for write here. Letting both pointers go closes
  // them, so that the roof can be opened again for read.
  made.release();
  ms.release();
  VhRoofCurvedObjPtr roof = VhRoofCurvedObj::cast(id.openObject().get());
  std::size_t shells = 0;
  for (auto _ : state) {
    shells = 0;
    for (const RoofSlope& slope : roof->slopes()) {
      const SlopeSurfaces surfaces = buildSlopeSurfaces3d(*roof, slope, true);
      SlopeSlabShells slab(surfaces.first, surfaces.second);
      // A slab counts as three shells, bottom, top and sides, or as none when its sides came out
      // empty. The sum restarts on each pass, so 100 complete facets report 300.
      shells += slab.sides.vertices.empty() ? 0 : 3;
      benchmark::DoNotOptimize(slab.top.vertices.data());
    }
  }
  state.counters["shells"] = static_cast<double>(shells);
}
BENCHMARK(BM_CurvedRoofShells)->Unit(benchmark::kMillisecond);

// A hipped roof 40 x 20 at 30 degrees with 200 skylights of 0.8 x 1.0 in a grid of 40 by 5 on
// its south slope.
struct SkylightRoof {
  SkylightRoof() {
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(storey.db->getModelSpaceId().openObject(OdDb::kForWrite));
    VhRoofStandardObjPtr roof = VhRoofStandardObj::createObject();
    roof->setDatabaseDefaults(storey.db);
    roof->setLevelId(storey.host.level);
    OdArray<OdGePoint2d> footprint;
    // The corners run counter-clockwise from the south-west, which makes the first edge the south
    // eave.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 20.0}, {0.0, 20.0}})
      footprint.append(OdGePoint2d(kX + x, kY + y));
    std::vector<RoofSlope> records(4);
    for (RoofSlope& r : records) {
      r.record.sloped = 1;
      r.record.slopeAngle = 30.0;
      r.record.thickness = 0.3;
    }
    roof->buildSlopes(footprint, records, {});
    roof->setElevationMeasure(3.0);
    const OdDbObjectId roofId = ms->appendOdDbEntity(roof);
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 5; ++j) {
        VhSkylightObjPtr s = VhSkylightObj::createObject();
        s->setDatabaseDefaults(storey.db);
        s->setLevelId(storey.host.level);
        s->setHostRoof(roofId);
        // Locations run from 10.5 to 30 along the eave and from 1 to 7 up the slope. With equal
        // pitches the hips run at 45 degrees in plan, so 7 in from the eave the south slope still
        // reaches from 7 to 33, and the whole grid of locations stays on it.
        s->setLocation(OdGePoint2d(kX + 10.5 + 0.5 * i, kY + 1.0 + 1.5 * j));
        s->setSizes(0.4, true, 1.0, true);
        ids.push_back(ms->appendOdDbEntity(s));
      }
  }
  RoofStorey storey;
  std::vector<OdDbObjectId> ids;
};

void BM_SkylightsPlan(benchmark::State& state) {
  SkylightRoof roof;
  std::vector<VhSkylightObjPtr> skylights;
  // The skylights are opened once and held open, so the loop times the drawing and not the opening
  // of 200 objects.
  for (const OdDbObjectId& id : roof.ids) skylights.push_back(VhSkylightObj::cast(id.openObject().get()));
  for (auto _ : state) {
    CountingDraw draw;
    for (const VhSkylightObjPtr& s : skylights) s->drawNormal(&draw, nullptr, OdGiTextStyle());
    benchmark::DoNotOptimize(draw.geometry_.primitives);
    state.counters["primitives"] = static_cast<double>(draw.geometry_.primitives);
  }
}
BENCHMARK(BM_SkylightsPlan)->Unit(benchmark::kMillisecond);

void BM_Skylights3d(benchmark::State& state) {
  SkylightRoof roof;
  std::vector<VhSkylightObjPtr> skylights;
  for (const OdDbObjectId& id : roof.ids) skylights.push_back(VhSkylightObj::cast(id.openObject().get()));
  for (auto _ : state) {
    CountingDraw draw;
    // The 3D drawing goes through drawThermal. The counter named shells is the number of
    // primitives it emits for the 200 skylights together.
    for (const VhSkylightObjPtr& s : skylights) s->drawThermal(&draw, nullptr, OdGiTextStyle());
    benchmark::DoNotOptimize(draw.geometry_.primitives);
    state.counters["shells"] = static_cast<double>(draw.geometry_.primitives);
  }
}
BENCHMARK(BM_Skylights3d)->Unit(benchmark::kMillisecond);

// The star roof carrying 20 dormers 1.2 wide, one on every fifth edge's slope, 8 m in from its
// footprint's corners towards the centre.
struct DormerRoof {
  DormerRoof() {
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(storey.db->getModelSpaceId().openObject(OdDb::kForWrite));
    vhDormerParams p{};
    p.width = 1.2;
    p.frontHeight = 0.8;
    p.roofSlopeAngle = 35.0;
    p.roofThickness = 0.2;
    p.wallThickness = 0.2;
    p.hasWindow = 1;
    p.windowWidth = 0.6;
    p.windowHeight = 0.5;
    p.windowSillHeight = 0.1;
    const OdArray<OdGePoint2d>& footprint = star().footprint;
    for (int k = 0; k < 20; ++k) {
      // Edges 0, 5, ... 95 are used. None of these indices ends in 3, so no dormer lands on a
      // gable edge, and the highest corner read is 96, so the index needs no wrapping.
      const OdGePoint2d a = footprint[5 * k], b = footprint[5 * k + 1];
      const OdGePoint2d m = a + (b - a) * 0.5;
      const OdGeVector2d in = (OdGePoint2d(kX, kY) - m).normal();
      VhDormerObjPtr dormer = VhDormerObj::createObject();
      dormer->setDatabaseDefaults(storey.db);
      dormer->setLevelId(storey.host.level);
      dormer->setParameters(&p);
      dormer->setHost(storey.roofId);
      // The start is the middle of the edge. Corners lie at least 20 from the centre, so the
      // middle does too, within a centimetre, and going 8 inwards stops about 12 or more short of
      // the centre.
      dormer->setLocation(m + in * 8.0);
      ids.push_back(ms->appendOdDbEntity(dormer));
    }
  }
  RoofStorey storey;
  std::vector<OdDbObjectId> ids;
};

// The roof rebuilt after one corner moved, then every dormer laid on it again.
void BM_RebuildWithDormers(benchmark::State& state) {
  DormerRoof roof;
  double dx = 0.5;
  int placed = 0;
  for (auto _ : state) {
    {
      // The roof is open for write only inside this block. It is closed again before the dormers
      // are rebuilt on its new slopes.
      VhRoofStandardObjPtr r = VhRoofStandardObj::cast(roof.storey.roofId.openObject(OdDb::kForWrite).get());
      OdArray<OdGePoint2d> footprint;
      std::vector<RoofSlope> slopes;
      r->getFootprintAndSlopes(footprint, slopes);
      footprint[7] += OdGeVector2d(dx, 0.0);
      dx = -dx;
      r->buildSlopes(footprint, slopes, r->gatherSubSlopes());
    }
    placed = 0;
    // Each dormer is opened for write just for its own call and closed at the end of the
    // statement. placed counts the calls that returned true, at most 20, and the reported value is
    // that of the last pass.
    for (const OdDbObjectId& id : roof.ids)
      placed += VhDormerObj::cast(id.openObject(OdDb::kForWrite).get())->rebuildGeometry() ? 1 : 0;
    benchmark::DoNotOptimize(placed);
  }
  state.counters["placed"] = placed;
}
BENCHMARK(BM_RebuildWithDormers)->Unit(benchmark::kMillisecond);

void BM_DormerShells(benchmark::State& state) {
  DormerRoof roof;
  std::vector<VhDormerObjPtr> dormers;
  for (const OdDbObjectId& id : roof.ids) dormers.push_back(VhDormerObj::cast(id.openObject().get()));
  for (auto _ : state) {
    std::size_t collectors = 0;
    for (const VhDormerObjPtr& d : dormers) {
      const VhDormerObj::DormerShells shells = d->buildShells();
      // Sums the four groups of shells the dormer returns, so the counter covers the walls,
      // window, box and roof of all 20.
      collectors += shells.walls.size() + shells.window.size() + shells.box.size() + shells.roof.size();
    }
    benchmark::DoNotOptimize(collectors);
    state.counters["collectors"] = static_cast<double>(collectors);
  }
}
BENCHMARK(BM_DormerShells)->Unit(benchmark::kMillisecond);

// A flat roof 110 x 10 at drawing coordinates carrying 20 teeth 4 wide with gaps of 1, 6 long,
// faces of 30 and 60 degrees, 4 windows 0.8 x 0.4 in each face of every tooth.
struct SawToothStorey {
  // Static, like flatRecords, because the constructor's initialiser list calls both before any
  // member exists.
  static OdArray<OdGePoint2d> footprint() {
    OdArray<OdGePoint2d> points;
    for (const OdGePoint2d& p : {OdGePoint2d(kX, kY), OdGePoint2d(kX + 110, kY), OdGePoint2d(kX + 110, kY + 10),
                                 OdGePoint2d(kX, kY + 10)})
      points.append(p);
    return points;
  }
  static std::vector<RoofSlope> flatRecords() {
    std::vector<RoofSlope> records(4);
    // Only the thickness is set; the other fields keep the defaults of RoofSlope.
    for (RoofSlope& r : records) r.record.thickness = 0.3;
    return records;
  }
  SawToothStorey() : storey(footprint(), flatRecords()) {
    vhSawToothRoofParams p{};
    // 20 teeth of 4 with 19 gaps of 1 make a row 99 long, which fits the roof's 110. Raising the
    // count, width or gap means lengthening the footprint too.
    p.toothCount = 20;
    p.toothWidth = 4.0;
    p.toothGap = 1.0;
    p.toothLength = 6.0;
    p.face1.slopeAngle = 30.0;
    p.face2.slopeAngle = 60.0;
    // Both faces get the same windows, so with 20 teeth, 2 faces and 4 windows the roof asks for
    // 160.
    for (vhSawToothFaceParams* f : {&p.face1, &p.face2}) {
      f->thickness = 0.2;
      f->windowCount = 4;
      f->windowWidth = 0.8;
      f->windowHeight = 0.4;
    }
    p.end1.thickness = p.end2.thickness = 0.2;
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(storey.db->getModelSpaceId().openObject(OdDb::kForWrite));
    VhSawToothRoofObjPtr saw = VhSawToothRoofObj::createObject();
    saw->setDatabaseDefaults(storey.db);
    saw->setLevelId(storey.host.level);
    saw->setParameters(&p);
    saw->setHost(storey.roofId);
    saw->setDirection(OdGeVector2d(1, 0));
    // Half way across the roof's depth of 10, with the row directed along its long side.
    saw->setLocation(OdGePoint2d(kX + 3, kY + 5));
    id = ms->appendOdDbEntity(saw);
  }
  RoofStorey storey;
  OdDbObjectId id;
};

void BM_SawToothShells(benchmark::State& state) {
  SawToothStorey roof;
  // Opened once for read, and declared after the storey so that it is closed before the database
  // goes.
  const VhSawToothRoofObjPtr saw = VhSawToothRoofObj::cast(roof.id.openObject().get());
  for (auto _ : state) {
    const VhSawToothRoofObj::SawToothShells shells = saw->buildShells();
    std::size_t collectors = 0;
    for (const auto& part : shells.parts) collectors += part.size();
    benchmark::DoNotOptimize(collectors);
    state.counters["shells"] = static_cast<double>(collectors);
  }
}
BENCHMARK(BM_SawToothShells)->Unit(benchmark::kMillisecond);

void BM_SawToothPlan(benchmark::State& state) {
  SawToothStorey roof;
  const VhSawToothRoofObjPtr saw = VhSawToothRoofObj::cast(roof.id.openObject().get());
  for (auto _ : state) {
    CountingDraw draw;
    saw->drawNormal(&draw, nullptr, OdGiTextStyle());
    benchmark::DoNotOptimize(draw.geometry_.primitives);
    state.counters["primitives"] = static_cast<double>(draw.geometry_.primitives);
  }
}
BENCHMARK(BM_SawToothPlan)->Unit(benchmark::kMillisecond);

}  // namespace
