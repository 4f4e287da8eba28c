// The storey backgrounds and the obstruction base: the preview of a background drawing of 100,000
// lines drawn into a recording geometry (and the same preview given up at a queued mouse
// message), and an obstruction's outline face and 3D shell asked 10,000 times after one
// invalidation, which builds each once.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "counting_draw.h"
#include "element_bench_host.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_level_host.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_obstruction_shells.h"
#include "elements/vh_selectable_obj.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbLine.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"

namespace {

// Also the item count per round in BM_BackgroundPreview's rate, so the block's size and the
// reported throughput change together.
constexpr int kLines = 100000;
constexpr int kAsks = 10000;

// The storey's level model: a flat shell of the outline, counted.
class ShellLevels : public element_bench::EmptyStoreyContent, public VhObstructionShells {
public:
  // Opens the obstruction by its id and turns its outline into a single face at Z = 0. Both
  // counting and building happen here, so a shell served from the obstruction's own copy leaves
  // builds unchanged.
  ShellData obstructionShell(const OdDbObjectId& id, OdUInt8) override {
    ++builds;
    ShellData shell;
    const VhObstructionObjPtr o = VhObstructionObj::cast(id.openObject().get());
    shell.beginFace(false);
    // Face vertices are numbered from 1 while the vertex array starts at 0: four outline points
    // fill places 0 to 3 and the face lists 1, 2, 3, 4.
    OdInt32 n = 1;
    for (const OdGePoint2d& p : o->outlinePoints()) {
      shell.vertices.append(OdGePoint3d(p.x, p.y, 0.0));
      shell.addFaceVertex(n++);
    }
    shell.endFace();
    return shell;
  }
  std::int64_t builds = 0;
  OdArray<OdGePoint2d> advancedObstructionOutline(const VhAdvancedObstructionObj&) override { return {}; }
};

// Hands out one counter as both geometries, so primitives add up whichever accessor the drawing
// code takes. The members are mutable because the const accessors return them as non-const
// references.
class CountingWorldDraw : public OdGiWorldDraw {
public:
  OdGiGeometry& rawGeometry() const override { return geometry_; }
  OdGiWorldGeometry& geometry() const override { return geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits_; }
  mutable CountingGeometry geometry_;
  mutable OdGiStoredSubEntityTraits traits_;
};

// Posts a mouse move once the given number of primitives has arrived.
class InterruptingGeometry : public CountingGeometry {
public:
  void polyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* normal, OdGsMarker marker) override {
    CountingGeometry::polyline(n, p, normal, marker);
    // The base has already counted this polyline. Testing for equality keeps later polylines from
    // posting again, and the null window puts the message in the calling thread's own queue.
    if (primitives == postAfter) PostMessageW(nullptr, WM_MOUSEMOVE, 0, 0);
  }
  std::int64_t postAfter = 0;
};

}  // namespace

// An obstruction of a square outline at drawing coordinates.
class BenchObstruction : public VhObstructionObj {
public:
  ODRX_DECLARE_MEMBERS(BenchObstruction);
  // A rectangle 4 by 3, counter-clockwise, without repeating the first point at the end.
  OdArray<OdGePoint2d> outlinePoints() const override {
    OdArray<OdGePoint2d> pts;
    pts.append(OdGePoint2d(5e5, 5e6));
    pts.append(OdGePoint2d(5e5 + 4, 5e6));
    pts.append(OdGePoint2d(5e5 + 4, 5e6 + 3));
    pts.append(OdGePoint2d(5e5, 5e6 + 3));
    return pts;
  }
};
ODRX_DEFINE_MEMBERS(BenchObstruction, VhObstructionObj, BenchObstruction::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(BenchObstruction);

class BenchDatabase : public OdDbDatabase, public VhLevelHostProvider {
public:
  ODRX_DECLARE_MEMBERS(BenchDatabase);
  VhLevelHost* levelHost() const override { return levels; }
  // Not owned: whoever sets it must keep the host alive while the database may ask for it, and
  // clear it afterwards.
  VhLevelHost* levels = nullptr;
};
ODRX_DEFINE_MEMBERS(BenchDatabase, OdDbDatabase, BenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(BenchDatabase);

namespace {

class BenchServices : public ExHostAppServices {
public:
  // Makes createDatabase build a BenchDatabase, which the obstruction benchmark relies on when it
  // takes the result as one. The class must be registered before the first database is created.
  OdRxClass* databaseClass() const override { return BenchDatabase::desc(); }
};

ExSystemServices g_system;
OdStaticRxObject<BenchServices> g_services;

void ensurePlatform() {
  // The static's initialiser runs once, however many benchmarks call this. The platform starts
  // before any class registers, and VhObstructionObj registers before BenchObstruction, which
  // derives from it.
  static const bool started = [] {
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    BenchDatabase::rxInit();
    VhSelectableObj::rxInit();
    VhObstructionObj::rxInit();
    BenchObstruction::rxInit();
    VhBlockRefObj::rxInit();
    return true;
  }();
  (void)started;
}

// A drawing with a block of 100,000 lines and a preview copy of a reference of it.
struct LargeBackground {
  LargeBackground() {
    ensurePlatform();
    db = g_services.createDatabase(true, OdDb::kMetric);
    OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OdString(u"Plan"));
    const OdDbObjectId blockId = blocks->add(block);
    // Closes the block table, which was open for writing, before the long fill; the new block
    // stays open through its own pointer.
    blocks.release();
    for (int i = 0; i < kLines; ++i) {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(db);
      // Lines stand 0.01 apart, so no two coincide: the last, i = 99,999, is at x = 500,999.99.
      line->setStartPoint(OdGePoint3d(5e5 + i * 0.01, 5e6, 0));
      line->setEndPoint(OdGePoint3d(5e5 + i * 0.01, 5e6 + 1, 0));
      block->appendOdDbEntity(line);
    }
    preview = VhBlockRefObj::createObject();
    preview->setBlockTableRecord(blockId);
  }
  // Declared before the preview, so that the preview, which refers to a block of this database, is
  // released first.
  OdDbDatabasePtr db;
  VhBlockRefObjPtr preview;
};

// Takes out mouse messages only; others stay queued.
void drainMouse() {
  MSG m;
  while (PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

void BM_BackgroundPreview(benchmark::State& state) {
  // Built outside the timed loop, so filling the block is not part of the figure.
  LargeBackground background;
  std::int64_t drawn = 0;
  for (auto _ : state) {
    // A new counter each round: the reported lines are those of the last round, not a sum.
    CountingWorldDraw draw;
    drawBlockContents(background.preview, &draw, background.preview);
    drawn = draw.geometry_.primitives;
  }
  state.counters["lines"] = static_cast<double>(drawn);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BackgroundPreview)->Unit(benchmark::kMillisecond);

void BM_BackgroundPreviewGivenUpAtTheMouse(benchmark::State& state) {
  LargeBackground background;
  std::int64_t drawn = 0;
  for (auto _ : state) {
    // A mouse move left from the round before would otherwise be waiting already, and the drawing
    // could stop before its 1,000th primitive.
    drainMouse();
    InterruptingGeometry geometry;
    geometry.postAfter = 1000;
    // CountingWorldDraw holds a plain CountingGeometry by value, so the interrupting one needs a
    // draw context that refers to it.
    struct Draw : OdGiWorldDraw {
      explicit Draw(InterruptingGeometry& g) : g(g) {}
      OdGiGeometry& rawGeometry() const override { return g; }
      OdGiWorldGeometry& geometry() const override { return g; }
      OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
      InterruptingGeometry& g;
      mutable OdGiStoredSubEntityTraits traits;
    } interrupted(geometry);
    drawBlockContents(background.preview, &interrupted, background.preview);
    drawn = geometry.primitives;
  }
  // Removes the last round's message, so that it cannot disturb a benchmark run later on this
  // thread.
  drainMouse();
  state.counters["lines"] = static_cast<double>(drawn);
}
BENCHMARK(BM_BackgroundPreviewGivenUpAtTheMouse)->Unit(benchmark::kMicrosecond);

void BM_ObstructionFaceAndShellAfterOneInvalidation(benchmark::State& state) {
  ensurePlatform();
  ShellLevels levels;
  OdSmartPtr<BenchDatabase> db(g_services.createDatabase(true, OdDb::kMetric));
  db->levels = &levels;
  OdSmartPtr<BenchObstruction> o = BenchObstruction::createObject();
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  o->setDatabaseDefaults(db);
  // Gives the obstruction the object id by which obstructionShell opens it.
  ms->appendOdDbEntity(o);
  o->setLevelId(db->getModelSpaceId());
  std::int64_t faceBuilds = 0;
  for (auto _ : state) {
    o->markFaceOutOfDate();
    o->markShellOutOfDate();
    for (int i = 0; i < kAsks; ++i) {
      // Face builds are inferred: a face out of date just before the ask is counted as one build.
      // When the first ask brings it up to date, the other 9,999 add nothing and the round counts
      // 1; a face never kept would count 10,000.
      if (o->isFaceOutOfDate()) ++faceBuilds;
      benchmark::DoNotOptimize(o->outlineFace().IsNull());
      benchmark::DoNotOptimize(o->outlineShell(1).vertices.size());
    }
  }
  state.counters["face builds per round"] = static_cast<double>(faceBuilds) / static_cast<double>(state.iterations());
  state.counters["shell builds per round"] =
      static_cast<double>(levels.builds) / static_cast<double>(state.iterations());
  // Cuts the link while the host, a local of this function, still exists.
  db->levels = nullptr;
}
BENCHMARK(BM_ObstructionFaceAndShellAfterOneInvalidation)->Unit(benchmark::kMicrosecond);

}  // namespace
