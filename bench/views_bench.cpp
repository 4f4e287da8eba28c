// The views' overlays at 1280 x 800 on the off-screen device: a plan of 10,000 polylines drawn
// with its grid and north arrow against the same plan with the controls hidden, the 3D view of a
// 1,000-wall storey with its grid, view cube and orbit guides (a frame after a regeneration and a
// frame after a camera move only), the same grid as a storey of the level model, and one hit test
// of the view cube.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_engine.h"
#include "document/vh_doc_base.h"
#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbPolyline.h"
#include "od/gs/OdGsModule.h"
#include "od/gs/OdGsView.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_view.h"
#include "views/vh_view_2d.h"
#include "views/vh_view_3d.h"
#include "views/vh_view_cube.h"
#include "win/WinWindow.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kPolylines = 10000;

using bench_engine::engine;

struct Scene {
  explicit Scene(const char16_t* viewName) {
    engine();
    vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
    doc = static_cast<VhDocBase*>(vhCreateDocBase(u"", buffer));
    window = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
    vhViewData data{};
    data.hwnd = window;
    data.hdc = GetDC(window);
    OdString(viewName).copyTo(data.name, std::size(data.name));
    view = vhAddView(doc, data, 0, buffer);
    const vhRect whole{0, 0, kWidth, kHeight};
    vhViewResize(view, &whole);
  }
  ~Scene() {
    vhDestroyDocument(doc);
    DestroyWindow(window);
  }
  VhViewBase& base() const { return *static_cast<VhViewBase*>(view); }

  VhDocBase* doc = nullptr;
  HWND window = nullptr;
  vhViewHandle view = nullptr;
};

void addPolylines(VhDocBase* doc) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> pos(0.0, 100.0), step(-2.0, 2.0);
  for (int i = 0; i < kPolylines; ++i) {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setDatabaseDefaults(doc->database());
    OdGePoint2d at(pos(rng), pos(rng) * 0.625);
    for (unsigned k = 0; k < 5; ++k, at += OdGeVector2d(step(rng), step(rng))) p->addVertexAt(k, at);
    ms->appendOdDbEntity(p.get());
  }
}

// 25 x 20 cells of 3 to 6 m, every cell side a box of a wall (0.3 m wide, 3 m high): 1,000 walls
// as closed shells of the plain entities' 3D faces would be; here each wall is a polyline with
// thickness, which the device extrudes into four faces.
void addWalls(VhDocBase* doc) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
  std::mt19937 rng(17);
  std::vector<double> xs{0.0}, ys{0.0};
  for (int i = 0; i < 25; ++i) xs.push_back(xs.back() + 3.0 + (rng() % 31) / 10.0);
  for (int j = 0; j < 20; ++j) ys.push_back(ys.back() + 3.0 + (rng() % 21) / 10.0);
  auto wall = [&](OdGePoint2d a, OdGePoint2d b) {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setDatabaseDefaults(doc->database());
    const OdGeVector2d side = (b - a).perpVector().normal() * 0.15;
    p->addVertexAt(0, a - side);
    p->addVertexAt(1, b - side);
    p->addVertexAt(2, b + side);
    p->addVertexAt(3, a + side);
    p->setClosed(true);
    p->setThickness(3.0);
    ms->appendOdDbEntity(p.get());
  };
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i < 25; ++i) wall({xs[i], ys[j]}, {xs[i + 1], ys[j]});
  for (int i = 0; i <= 25; ++i)
    for (int j = 0; j < 20; ++j) wall({xs[i], ys[j]}, {xs[i], ys[j + 1]});
}

// Arg 1: grid and north arrow shown; 0: the controls hidden.
void BM_PlanWithOverlays(benchmark::State& state) {
  Scene s(u"[VhMainWindow]");
  addPolylines(s.doc);
  // The plan framed on the polylines (the drawing's extents are not kept up to date for entities
  // added straight to model space).
  s.base().activeGsView()->zoomExtents(OdGePoint3d(-2, -2, 0), OdGePoint3d(102, 64.5, 0));
  s.base().syncViewportFromGsView();
  vhViewSetGridUnit(s.view, 1.0f, 1.0f);
  vhViewSetGridMode(s.view, 1);
  auto& plan = static_cast<VhView2D&>(s.base());
  if (state.range(0) == 0) plan.hideControls();
  vhViewRegen(s.view);
  vhViewUpdate(s.view);
  for (auto _ : state) {
    s.base().invalidate();
    vhViewUpdate(s.view);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Arg 1: a regeneration of the whole model each frame; 0: the camera turns, nothing is recorded.
void BM_Walls3dWithOverlays(benchmark::State& state) {
  Scene s(u"[Vh3D]");
  addWalls(s.doc);
  vhSet3DView(s.view, 6);
  vhSetRenderMode(s.view, 5);
  vhViewSetGridMode(s.view, 1);
  vhToggle3DViewCubeCtrl(s.view, 1);
  vhToggle3DOrbitCtrl(s.view, 1);
  vhViewUpdate(s.view);
  OdGsView* gsView = s.base().activeGsView();
  int frame = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) s.base().regen();
    else gsView->orbit((frame++ % 2 == 0) ? 0.02 : -0.02, 0.0);
    s.base().invalidate();
    vhViewUpdate(s.view);
  }
}

// The same grid of 1,045 walls as a storey of the level model: written by vhsample from a
// building description, opened as a building document, the walls drawn from their faces. Arg 1:
// a regeneration each frame; 0: the camera turns.
void BM_LevelStorey3dWithOverlays(benchmark::State& state) {
  engine();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vhviewsbench";
  std::filesystem::create_directories(dir);
  {
    std::mt19937 rng(17);
    std::vector<double> xs{0.0}, ys{0.0};
    for (int i = 0; i < 25; ++i) xs.push_back(xs.back() + 3.0 + (rng() % 31) / 10.0);
    for (int j = 0; j < 20; ++j) ys.push_back(ys.back() + 3.0 + (rng() % 21) / 10.0);
    std::ofstream out(dir / "grid.txt");
    out << "level L0 elevation 0 height 3.0 ceiling 0.3\n";
    int n = 0;
    for (int j = 0; j <= 20; ++j)
      for (int i = 0; i < 25; ++i)
        out << "wall W" << ++n << ' ' << xs[i] << ' ' << ys[j] << ' ' << xs[i + 1] << ' ' << ys[j] << " structure 1\n";
    for (int i = 0; i <= 25; ++i)
      for (int j = 0; j < 20; ++j)
        out << "wall W" << ++n << ' ' << xs[i] << ' ' << ys[j] << ' ' << xs[i] << ' ' << ys[j + 1] << " structure 1\n";
  }
  const std::string dwg = (dir / "grid.dwg").string();
  const std::string command =
      std::string(VHSAMPLE_TOOL) + " building " + (dir / "grid.txt").string() + " " + dwg + " > /dev/null";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("vhsample did not write the storey");
    return;
  }
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  const std::u16string path(dwg.begin(), dwg.end());
  vhDocHandle doc = vhCreateDoc(path.c_str(), nullptr, nullptr, nullptr, buffer);
  if (doc == nullptr) {
    state.SkipWithError("the storey does not open");
    return;
  }
  HWND window = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
  vhViewData data{};
  data.hwnd = window;
  data.hdc = GetDC(window);
  OdString(u"[Vh3D]").copyTo(data.name, std::size(data.name));
  vhViewHandle view = vhAddView(doc, data, 0, buffer);
  const vhRect whole{0, 0, kWidth, kHeight};
  vhViewResize(view, &whole);
  auto& base = *static_cast<VhViewBase*>(view);
  vhSet3DView(view, 6);
  vhSetRenderMode(view, 5);
  vhViewSetGridMode(view, 1);
  vhToggle3DViewCubeCtrl(view, 1);
  vhToggle3DOrbitCtrl(view, 1);
  vhZoomExtents(view);
  vhViewUpdate(view);
  OdGsView* gsView = base.activeGsView();
  int frame = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) base.regen();
    else gsView->orbit((frame++ % 2 == 0) ? 0.02 : -0.02, 0.0);
    base.invalidate();
    vhViewUpdate(view);
  }
  vhDestroyDocument(doc);
  DestroyWindow(window);
  std::filesystem::remove_all(dir);
}

void BM_CubeHitTest(benchmark::State& state) {
  Scene s(u"[Vh3D]");
  addWalls(s.doc);
  vhSet3DView(s.view, 6);
  vhToggle3DViewCubeCtrl(s.view, 1);
  vhViewUpdate(s.view);
  auto& view3d = static_cast<VhView3D&>(s.base());
  const OdGePoint3d at = view3d.screenToWorld(48, kHeight - 48);
  bool hit = false;
  for (auto _ : state) benchmark::DoNotOptimize(hit = view3d.viewCube()->hitTest(at, true));
  state.counters["hit"] = hit ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_PlanWithOverlays)->ArgName("overlays")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Walls3dWithOverlays)->ArgName("regen")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelStorey3dWithOverlays)->ArgName("regen")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CubeHitTest)->Unit(benchmark::kMicrosecond);
