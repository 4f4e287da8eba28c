// The grips of a large selection on a plan at 1280 x 800 on the off-screen device: 1,000
// selected walls (3,000 grips) with the grip object limit at 2,000, the grips synchronised with
// the selection, the hover of a mouse move, the shared-grip pass, one entity's rebuild as the
// database reactor runs it, the same selection over the default limit (no grips at all), and the
// stretch preview of 100 dragged walls at each cursor move.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_engine.h"
#include "bench_plan_view.h"
#include "document/vh_arch_doc.h"
#include "elements/vh_wall_obj.h"
#include "input/vh_edit_aids.h"
#include "input/vh_grip_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ed/OdDbSelectionSet.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "views/vh_view_base.h"
#include "win/WinWindow.h"

namespace {

namespace fs = std::filesystem;
using bench_engine::engine;

constexpr int kWidth = 1280, kHeight = 800, kWalls = 1000;

// A storey of 1,000 walls over a square of 100 m, shown whole in the edit view, every wall in
// one selection set; the grip object limit as given.
struct Plan {
  explicit Plan(int limit) {
    engine();
    vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
    dir = fs::temp_directory_path() / ("vhgripsbench" + std::to_string(limit));
    fs::create_directories(dir);
    const std::string p = (dir / "b.dwg").string();
    const std::u16string path(p.begin(), p.end());
    vhMakeVhCADTemplate(path.c_str(), buffer);
    doc = dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(vhCreateDoc(path.c_str(), nullptr, nullptr, nullptr, buffer)));
    const OdDbObjectId level = doc->levelsManager().levels().at(0);
    vhSetCurrLevel(doc, level.getHandle().value());
    doc->database()->appServices()->setGRIPOBJLIMIT(static_cast<OdInt16>(limit));
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    std::mt19937 rng(91);
    std::uniform_real_distribution<double> pos(0.0, 100.0), step(-1.5, 1.5);
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.2;
    r.height = r.startHeight = r.endHeight = 2.7;
    set = OdDbSelectionSet::createObject(doc->database());
    for (int i = 0; i < kWalls; ++i) {
      const OdGePoint2d a(pos(rng), pos(rng)), b(a.x + step(rng) + 0.5, a.y + step(rng));
      VhWallObjPtr wall = createWall(&r, a, b, level, doc->database());
      set->append(ms->appendOdDbEntity(wall.get()));
    }
    ms.release();
    view = showBenchPlan(doc, kWidth, kHeight, 104, OdGePoint3d(50, 50, 0), window);
    vhViewUpdate(view);
  }
  ~Plan() {
    vhDestroyDocument(doc);
    DestroyWindow(window);
    fs::remove_all(dir);
  }
  VhEditAids& aids() { return doc->editAids(); }
  VhGripManager& grips() { return aids().gripManager(); }
  void selectAll() { aids().setWorkingSelection(set.get()); }
  void selectNone() {
    OdDbSelectionSetPtr none = OdDbSelectionSet::createObject(doc->database());
    aids().setWorkingSelection(none.get());
  }

  fs::path dir;
  VhArchDoc* doc = nullptr;
  HWND window = nullptr;
  vhViewHandle view = nullptr;
  OdDbSelectionSetPtr set;
};

// The 1,000 walls' grips made from nothing (2,000 allowed), and at the default limit none; the
// working selection the manager checks against is the whole set.
void BM_SyncWithSelection(benchmark::State& state) {
  Plan plan(static_cast<int>(state.range(0)));
  plan.selectAll();
  OdDbSelectionSetPtr none = OdDbSelectionSet::createObject(plan.doc->database());
  for (auto _ : state) {
    state.PauseTiming();
    plan.grips().syncWithSelection(none.get());
    state.ResumeTiming();
    plan.grips().syncWithSelection(plan.set.get());
  }
  state.counters["entities"] = static_cast<double>(plan.grips().entityCount());
}
BENCHMARK(BM_SyncWithSelection)->Arg(2000)->Arg(100)->Unit(benchmark::kMillisecond);

// A mouse move over the plan: the grips under the cursor light, the last ones go warm.
void BM_HoverAt(benchmark::State& state) {
  Plan plan(2000);
  plan.selectAll();
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
  std::vector<std::pair<int, int>> cursors(256);
  for (auto& c : cursors) c = {x(rng), y(rng)};
  std::size_t i = 0, lit = 0;
  for (auto _ : state) {
    const auto& c = cursors[i++ % cursors.size()];
    plan.grips().hoverAt(c.first, c.second);
    lit += plan.grips().hoverGrips().empty() ? 0 : 1;
  }
  state.counters["lit"] = static_cast<double>(lit) / static_cast<double>(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_HoverAt)->Unit(benchmark::kMicrosecond);

void BM_ResolveSharedGrips(benchmark::State& state) {
  Plan plan(2000);
  plan.selectAll();
  for (auto _ : state) plan.grips().resolveSharedGrips();
  state.counters["grips"] = static_cast<double>(plan.grips().allGrips().size());
}
BENCHMARK(BM_ResolveSharedGrips)->Unit(benchmark::kMillisecond);

// One selected wall's grips made again, as the reactor does after an edit of it.
void BM_ReactorRebuild(benchmark::State& state) {
  Plan plan(2000);
  plan.selectAll();
  const OdDbObjectIdArray ids = plan.set->objectIdArray();
  std::size_t i = 0;
  for (auto _ : state) plan.grips().rebuildEntityGrips(ids[i++ % ids.size()]);
}
BENCHMARK(BM_ReactorRebuild)->Unit(benchmark::kMicrosecond);

// 100 walls dragged by their middle grips: every cursor move clones and moves each of them.
void BM_StretchPreview(benchmark::State& state) {
  Plan plan(2000);
  OdDbSelectionSetPtr hundred = OdDbSelectionSet::createObject(plan.doc->database());
  const OdDbObjectIdArray ids = plan.set->objectIdArray();
  for (int k = 0; k < 100; ++k) hundred->append(ids[k]);
  plan.aids().setWorkingSelection(hundred.get());
  VhGripDataArray hot;
  for (int k = 0; k < 100; ++k) hot.push_back(plan.grips().entryOf(ids[k])->grips.front());
  plan.grips().startDrags(hot, {hot.front()});
  const OdGePoint3d base = plan.grips().basePoint();
  int n = 0;
  for (auto _ : state) plan.grips().setValue(base + OdGeVector3d(0.01 * (n++ % 100), 0.5, 0.0));
  state.counters["drags"] = static_cast<double>(plan.grips().drags().size());
  plan.grips().endDrags(false);
}
BENCHMARK(BM_StretchPreview)->Unit(benchmark::kMillisecond);

}  // namespace
