// Drawing database: opens and closes per second (read and write), and saving and loading a
// drawing of 100,000 objects.

#include <benchmark/benchmark.h>

#include <vector>

#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbModule.h"
#include "od/db/OdDbSystemServices.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"

// An entity with a few fields, about the size of a small building element.
class BenchEntity : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(BenchEntity);
  OdInt32 value = 0;
  OdGePoint3d a, b;
  OdString name = "-";
  // Reads in exactly the order dwgOutFields writes: base fields, integer, two points, string. A
  // failure in the base stops here, since the filer would no longer stand at this class's first
  // field.
  OdResult dwgInFields(OdDbDwgFiler* f) override {
    const OdResult r = OdDbEntity::dwgInFields(f);
    if (r != eOk) return r;
    value = f->rdInt32();
    a = f->rdPoint3d();
    b = f->rdPoint3d();
    name = f->rdString();
    return eOk;
  }
  void dwgOutFields(OdDbDwgFiler* f) const override {
    OdDbEntity::dwgOutFields(f);
    f->wrInt32(value);
    f->wrPoint3d(a);
    f->wrPoint3d(b);
    f->wrString(name);
  }
  void setValue(OdInt32 v) {
    // Must come before the assignment, so that the undo snapshot still holds the old value.
    assertWriteEnabled();
    value = v;
  }
};

// These macros define members of BenchEntity, a global class, so they have to stand outside the
// unnamed namespace below.
ODRX_DXF_DEFINE_MEMBERS(BenchEntity, OdDbEntity, BenchEntity::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "BENCHENTITY",
                        "DbBench");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(BenchEntity);

namespace {

ExSystemServices g_system;
// The static wrapper keeps smart pointers from deleting the object when their count drops to zero.
OdStaticRxObject<ExHostAppServices> g_host;

void ensurePlatform() {
  // A local static runs the lambda once, on the first drawing. The class is registered last, as it
  // needs the initialised runtime.
  static const bool up = [] {
    g_host.disableOutput(true);
    odInitialize(&g_system);
    odDbInitialize();
    BenchEntity::rxInit();
    return true;
  }();
  (void)up;
}

struct Drawing {
  OdDbDatabasePtr db;
  OdDbObjectIdArray ids;
};

Drawing makeDrawing(int n) {
  ensurePlatform();
  Drawing d;
  d.db = g_host.createDatabase(true, OdDb::kMetric);
  // Undo is off while the drawing is filled and the history is cleared afterwards, so that the
  // setup leaves no records behind for the timed loops.
  d.db->disableUndoRecording(true);
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(d.db->getModelSpaceId().openObject(OdDb::kForWrite));
  for (int i = 0; i < n; ++i) {
    OdSmartPtr<BenchEntity> e = BenchEntity::createObject();
    e->setDatabaseDefaults(d.db);
    // Written directly and not through setValue, as the entity is not in the database yet.
    e->value = i;
    e->b = OdGePoint3d(i, 1.0, 3.0);
    d.ids.append(ms->appendOdDbEntity(e));
  }
  d.db->disableUndoRecording(false);
  d.db->clearUndoHistory();
  return d;
}

constexpr int kDrawingSize = 100000;

void BM_OpenCloseForRead(benchmark::State& state) {
  Drawing d = makeDrawing(static_cast<int>(state.range(0)));
  unsigned i = 0;
  for (auto _ : state) {
    // Walks the ids in turn and wraps: with 1,000 objects, pass 1000 is back at the first. The
    // pointer goes out of scope at the end of the pass, so the close is timed too.
    OdDbObjectPtr obj = d.ids[i++ % d.ids.size()].openObject(OdDb::kForRead);
    benchmark::DoNotOptimize(obj.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenCloseForRead)->Arg(1000)->Arg(kDrawingSize);

// A write open that changes the object: undo snapshot, openedForModify, modified.
void BM_OpenCloseForWrite(benchmark::State& state) {
  Drawing d = makeDrawing(static_cast<int>(state.range(0)));
  d.db->disableUndoRecording(state.range(1) == 0);
  unsigned i = 0;
  for (auto _ : state) {
    // Tested before the increment below, so a record starts at passes 0, 1000, 2000 and so on.
    if (i % 1000 == 0) d.db->startUndoRecord();  // records stay small, as commands make them
    OdSmartPtr<BenchEntity> e = BenchEntity::cast(d.ids[i++ % d.ids.size()].openObject(OdDb::kForWrite));
    // The counter has already moved on, so the first round stores i + 1 in an entity that held i
    // (0 becomes 1), and each write is a real change.
    e->setValue(static_cast<OdInt32>(i));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenCloseForWrite)->Args({kDrawingSize, 0})->Args({kDrawingSize, 1})->ArgNames({"objects", "undo"});

void BM_SaveDrawing(benchmark::State& state) {
  Drawing d = makeDrawing(kDrawingSize);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The buffer is local to the pass, so releasing it is part of the measured time.
    std::vector<OdUInt8> file = d.db->writeToMemory();
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["objects"] = kDrawingSize;
}
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond);

void BM_LoadDrawing(benchmark::State& state) {
  // Built and saved once before the loop. The drawing itself is a temporary, gone after this
  // statement; only its bytes are kept.
  const std::vector<OdUInt8> file = makeDrawing(kDrawingSize).db->writeToMemory();
  for (auto _ : state) {
    // Created without the default contents, because the read supplies them. The database is also
    // torn down within the pass.
    OdDbDatabasePtr db = g_host.createDatabase(false);
    db->readFromMemory(file.data(), file.size());
    benchmark::DoNotOptimize(db.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["objects"] = kDrawingSize;
}
BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
