// The roof outline input: one hover pass of RoofSimpleTracker (the grip and line tests in
// screen pixels) over an outline of 200 lines in a plan view at 1280 x 800, and the closing of
// 200 lines drawn in shuffled order and direction into a footprint.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>

#include "bench_engine.h"
#include "bench_plan_view.h"
#include "document/vh_arch_doc.h"
#include "input/roof_outline_trackers.h"
#include "views/vh_view_base.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

namespace {

namespace fs = std::filesystem;
using bench_engine::engine;

constexpr int kLines = 200;

// The lines of a regular polygon of n corners, radius 40 about (50, 50), in drawing order.
std::vector<RoofOutlineLine> polygonLines(int n) {
  std::vector<RoofOutlineLine> lines(static_cast<std::size_t>(n));
  // The last line ends at corner(n), a full turn round, so it meets corner 0 up to rounding. With
  // n = 200 each line is about 1.26 long (2 x 40 x sin(pi / 200)).
  const auto corner = [n](int i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    return OdGePoint3d(50.0 + 40.0 * std::cos(a), 50.0 + 40.0 * std::sin(a), 0.0);
  };
  for (int i = 0; i < n; ++i) {
    RoofOutlineLine& l = lines[static_cast<std::size_t>(i)];
    l.segment.set(corner(i), corner(i + 1));
    l.slopeData = RoofOutlineLine::drawnSlopeData();
    l.slopeData.record.sloped = 1;
    l.slopeData.record.slopeAngle = 30.0;
  }
  return lines;
}

// The document, its plan view, the tracker and the random cursors are prepared once before the
// loop, so a timed pass holds just one setValue and the tally of its result.
void BM_RoofOutlineHover(benchmark::State& state) {
  engine();
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  const fs::path dir = fs::temp_directory_path() / "vhroofinputbench";
  fs::create_directories(dir);
  const std::string p = (dir / "b.dwg").string();
  const std::u16string path(p.begin(), p.end());
  vhMakeVhCADTemplate(path.c_str(), buffer);
  auto* doc = dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(vhCreateDoc(path.c_str(), nullptr, nullptr, nullptr, buffer)));
  HWND window = nullptr;
  vhViewHandle view = showBenchPlan(doc, 1280, 800, 104, OdGePoint3d(50, 50, 0), window);
  OdGsView* gsView = static_cast<VhViewBase*>(view)->activeGsView();
  {
    // The tracker is given a pointer to the input, so the input is declared first and outlives it.
    // The enclosing block ends both before the document and the window are destroyed.
    RoofOutlineInputState input;
    input.mode = 3;
    input.lines = polygonLines(kLines);
    input.selectedLine = 7;
    RoofSimpleTracker tracker(&input, doc->database(), OdDbObjectId(), OdCmEntityColor(255, 255, 0),
                              OdCmEntityColor(255, 128, 0), OdCmEntityColor(128, 255, 0));
    tracker.showReference = true;
    input.referencePoint.set(50, 10, 0);
    tracker.addDrawables(gsView);
    std::mt19937 rng(7);
    // The outline spans 10 to 90 in both axes, so positions from 5 to 95 can fall inside it, near
    // its lines or outside it.
    std::uniform_real_distribution<double> pos(5.0, 95.0);
    std::vector<OdGePoint3d> cursors(256);
    for (OdGePoint3d& c : cursors) c.set(pos(rng), pos(rng), 0.0);
    std::size_t i = 0, hovered = 0;
    for (auto _ : state) {
      tracker.setValue(cursors[i++ % cursors.size()]);
      hovered += tracker.hoverLine >= 0 ? 1 : 0;
    }
    tracker.removeDrawables(gsView);
    // i has counted the passes, so the figure is the share of them that hovered a line, from 0 to
    // 1. The max keeps the divisor above zero.
    state.counters["hovered"] = static_cast<double>(hovered) / static_cast<double>(std::max<std::size_t>(i, 1));
  }
  // The folder goes last, since the document was created on a file inside it.
  vhDestroyDocument(doc);
  DestroyWindow(window);
  fs::remove_all(dir);
}
BENCHMARK(BM_RoofOutlineHover)->Unit(benchmark::kMicrosecond);

void BM_RoofOutlineClosing(benchmark::State& state) {
  std::vector<RoofOutlineLine> lines = polygonLines(kLines);
  // Drawn in any order and direction, the first line kept first.
  std::mt19937 rng(11);
  std::shuffle(lines.begin() + 1, lines.end(), rng);
  // Turning every second line from index 1 on reverses 100 of the 200 and leaves the first as it
  // was drawn.
  for (std::size_t i = 1; i < lines.size(); i += 2)
    lines[i].segment.set(lines[i].segment.endPoint(), lines[i].segment.startPoint());
  RoofOutline outline;
  for (auto _ : state) benchmark::DoNotOptimize(closeRoofOutline(lines, outline));
  state.counters["points"] = static_cast<double>(outline.footprint.size());
}
BENCHMARK(BM_RoofOutlineClosing)->Unit(benchmark::kMicrosecond);

}  // namespace
