// Picking on a plan at 1280 x 800 on the off-screen device: one object-snap pass of a mouse move
// over a plan of 100 or of 10,000 walls and lines (the pass asks only what lies in the aperture,
// so the two should be close), a quick pick of a click on a wall, and the ALL selection of the
// whole plan.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_engine.h"
#include "bench_plan_view.h"
#include "document/vh_arch_doc.h"
#include "elements/vh_wall_obj.h"
#include "engine/vh_cad_settings.h"
#include "input/ex_db_command_context.h"
#include "input/vh_edit_aids.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ents/OdDbLine.h"
#include "script_io.h"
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

constexpr int kWidth = 1280, kHeight = 800;

// A building whose storey holds n entities, half walls and half lines, over a square of 100 m,
// shown whole in a plan view that is the edit view.
struct Plan {
  explicit Plan(int n) {
    engine();
    vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
    dir = fs::temp_directory_path() / ("vhinputbench" + std::to_string(n));
    fs::create_directories(dir);
    const std::string p = (dir / "b.dwg").string();
    const std::u16string path(p.begin(), p.end());
    vhMakeVhCADTemplate(path.c_str(), buffer);
    doc = dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(vhCreateDoc(path.c_str(), nullptr, nullptr, nullptr, buffer)));
    const OdDbObjectId level = doc->levelsManager().levels().at(0);
    // Shown as the current storey, so that its walls are drawn and picked.
    vhSetCurrLevel(doc, level.getHandle().value());
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> pos(0.0, 100.0), step(-1.5, 1.5);
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.2;
    r.height = r.startHeight = r.endHeight = 2.7;
    for (int i = 0; i < n; ++i) {
      const OdGePoint2d a(pos(rng), pos(rng)), b(a.x + step(rng) + 0.5, a.y + step(rng));
      if (i % 2 == 0) {
        VhWallObjPtr wall = createWall(&r, a, b, level, doc->database());
        const OdDbObjectId id = ms->appendOdDbEntity(wall.get());
        if (i == 0) firstWall = id, firstWallMiddle.set((a.x + b.x) / 2, (a.y + b.y) / 2, 0.0);
      } else {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setDatabaseDefaults(doc->database());
        line->setStartPoint(OdGePoint3d(a.x, a.y, 0));
        line->setEndPoint(OdGePoint3d(b.x, b.y, 0));
        ms->appendOdDbEntity(line.get());
      }
    }
    ms.release();
    view = showBenchPlan(doc, kWidth, kHeight, 104, OdGePoint3d(50, 50, 0), window);
    VhCadSettingsPtr s = VhCadSettings::cast(doc->settingsId().openObject(OdDb::kForWrite).get());
    s->setOSnapOn(true);
    s.release();
    vhViewUpdate(view);
  }
  ~Plan() {
    vhDestroyDocument(doc);
    DestroyWindow(window);
    fs::remove_all(dir);
  }
  OdGsView* gsView() const { return static_cast<VhViewBase*>(view)->activeGsView(); }

  fs::path dir;
  VhArchDoc* doc = nullptr;
  HWND window = nullptr;
  vhViewHandle view = nullptr;
  OdDbObjectId firstWall;
  OdGePoint3d firstWallMiddle;
};

// One snap pass of a mouse move, the cursor walking over the plan.
void BM_SnapPass(benchmark::State& state) {
  Plan plan(static_cast<int>(state.range(0)));
  VhEditAids& aids = plan.doc->editAids();
  aids.beginPointInput(plan.gsView(), nullptr);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> pos(5.0, 95.0);
  std::vector<OdGePoint3d> cursors(256);
  for (OdGePoint3d& c : cursors) c.set(pos(rng), pos(rng), 0.0);
  std::size_t i = 0, snapped = 0;
  for (auto _ : state) {
    OdGePoint3d p = cursors[i++ % cursors.size()];
    snapped += aids.constrainPoint(p, nullptr, 0) ? 1 : 0;
  }
  aids.endPointInput(plan.gsView());
  state.counters["snapped"] = static_cast<double>(snapped) / static_cast<double>(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_SnapPass)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// A click on a wall: picked (and, the next time, let go).
void BM_QuickPick(benchmark::State& state) {
  Plan plan(10000);
  VhEditAids& aids = plan.doc->editAids();
  const OdGePoint3d d = odgsTransformProjective(plan.gsView()->worldToDeviceMatrix(), plan.firstWallMiddle);
  const auto x = static_cast<std::int32_t>(std::lround(d.x)), y = static_cast<std::int32_t>(std::lround(d.y));
  for (auto _ : state) benchmark::DoNotOptimize(aids.leftClick(1, x, y, 0, 0));
}
BENCHMARK(BM_QuickPick)->Unit(benchmark::kMillisecond);

// ALL of the 10,000 entities, typed at "Select objects:".
void BM_SelectAll(benchmark::State& state) {
  Plan plan(10000);
  ScriptIO io;
  ExDbCommandContextPtr ctx = ExDbCommandContext::createObject();
  ctx->reset(&io, plan.doc->database());
  std::size_t n = 0;
  for (auto _ : state) {
    io.script = {type(u"ALL"), kEnter};
    n = ctx->select(OdString(), 0x40)->numEntities();
  }
  state.counters["selected"] = static_cast<double>(n);
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

}  // namespace
