// A wall dragged by its grip on the level benches' storeys of about 100, 1,000 and 10,000 walls
// (the argument picks the grid) in a building document, the plan shown whole at 1280 x 800 on
// the off-screen device. One frame: a
// wall of the middle (one with a room on either side) moved 5 cm across its axis through its
// transform (the level reactor brings the junctions, the graph and the rooms up to date, as it
// does for the host's drag), the net area and volume of every room the wall bounds read, the plan
// updated and its pixels read. The frame's median and 90th percentile over 200 frames, each
// stage's median beside them; the junction search and the graph rebuild of one wall's edit alone;
// the full pass of the storey.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "bench_plan_view.h"
#include "kept_graph_counters.h"
#include "document/vh_arch_doc.h"
#include "geometry/planar/wall_graph.h"
#include "level_bench_storey.h"
#include "levels/level_tasks.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeMatrix3d.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

namespace fs = std::filesystem;
using bench_engine::engine;

constexpr int kWidth = 1280, kHeight = 800, kFrames = 200;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The storey in a building document on its base level, loaded as a drawing is (the level tasks
// run, the reactors on), the plan framed on the storey and drawn once.
struct DragScene {
  explicit DragScene(level_bench::Grid grid) {
    engine();
    vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
    dir = fs::temp_directory_path() / ("vhdragbench" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string p = (dir / "drag.dwg").string();
    const std::u16string path(p.begin(), p.end());
    vhMakeVhCADTemplate(path.c_str(), buffer);
    doc = dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(vhCreateDoc(path.c_str(), nullptr, nullptr, nullptr, buffer)));
    storey.level = doc->levelsManager().levels().at(0);
    vhSetCurrLevel(doc, storey.level.getHandle().value());
    level_bench::fillStorey(doc->database(), storey, 17u, OdGePoint2d(5e5, 5e6), grid);
    doc->loadLevelStructures();
    manager = doc->getLevelObjManager(storey.level);
    // The wall nearest the middle of the list with a room on either side.
    const std::size_t n = storey.walls.size();
    moved = storey.walls[n / 2];
    for (std::size_t k = 0; k < n / 2; ++k) {
      const OdDbObjectId& a = storey.walls[n / 2 + k];
      const OdDbObjectId& b = storey.walls[n / 2 - k];
      if (manager->getRoomsBoundedBy(a).size() == 2) {
        moved = a;
        break;
      }
      if (manager->getRoomsBoundedBy(b).size() == 2) {
        moved = b;
        break;
      }
    }
    // The plan framed on the whole storey: 125 m high for the default grid, in proportion else.
    const double scale = std::max(grid.columns / 25.0, grid.rows / 20.0);
    view = showBenchPlan(doc, kWidth, kHeight, 125.0 * scale,
                         OdGePoint3d(5e5 + 56.0 * grid.columns / 25.0, 5e6 + 45.0 * grid.rows / 20.0, 0.0), window);
    vhViewUpdate(view);
  }
  ~DragScene() {
    vhDestroyDocument(doc);
    DestroyWindow(window);
    fs::remove_all(dir);
  }

  // The wall moved by shift across its axis, as the grip's drag applies a cursor move: one undo
  // record, the wall opened for write, transformed and closed (the reactors run at the close).
  void drag(double shift) {
    doc->database()->startUndoRecord();
    VhWallObjPtr w = VhWallObj::cast(moved.openObject(OdDb::kForWrite).get());
    const OdGeLineSeg2d line = w->getLocationLine();
    const OdGeVector2d across = (line.endPoint() - line.startPoint()).perpVector().normal() * shift;
    w->transformBy(OdGeMatrix3d::translation(OdGeVector3d(across.x, across.y, 0.0)));
  }
  // The net area and volume of every room the wall bounds.
  double readRooms() const {
    double sum = 0.0;
    for (const OdDbObjectId& id : manager->getRoomsBoundedBy(moved)) {
      VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
      sum += room->netArea() + room->netVolume();
    }
    return sum;
  }
  // The plan updated and its pixels read.
  unsigned drawPlan() const {
    vhViewUpdate(view);
    const std::shared_ptr<const WinSurface> surface = vhwinGetSurface(window);
    const std::uint8_t* pixels = surface->pixels();
    unsigned sum = 0;
    for (int y = 0; y < surface->height(); y += 16) sum += pixels[y * surface->stride() + 4 * (y % surface->width())];
    return sum;
  }

  fs::path dir;
  VhArchDoc* doc = nullptr;
  level_bench::Storey storey;
  VhLevelObjManager* manager = nullptr;
  OdDbObjectId moved;
  HWND window = nullptr;
  vhViewHandle view = nullptr;
};

std::map<int64_t, std::unique_ptr<DragScene>>& scenes() {
  static std::map<int64_t, std::unique_ptr<DragScene>> made;
  return made;
}

// One scene per grid of the scaling rows, made at its first use and kept for the process.
DragScene& scene(const benchmark::State& state) {
  std::unique_ptr<DragScene>& s = scenes()[state.range(0)];
  if (!s) {
    s = std::make_unique<DragScene>(level_bench::kScaleGrids[state.range(0)]);
    // Let go of the scenes at exit while the engine still runs and before the drawing library's
    // own exit handlers, registered while the first scene drew, take its contexts away.
    static const bool released = (std::atexit([] { scenes().clear(); }), true);
    (void)released;
  }
  return *s;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double percentile90(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[(v.size() * 9) / 10];
}

// 200 frames, the k-th moving the wall by shiftOf(k); the frame's thread time (what one core
// spends) and wall time, each stage's median thread time, in ms, and the share of the frames'
// graph rebuilds that took the walk before again.
template <class ShiftOf>
void dragFrames(benchmark::State& state, ShiftOf&& shiftOf) {
  DragScene& s = scene(state);
  std::vector<double> frame, frameWall, edit, rooms, plan;
  double sum = 0.0;
  const level_bench::KeptGraphCounters kept;
  for (auto _ : state) {
    for (int k = 0; k < kFrames; ++k) {
      const double w0 = wallSeconds(), t0 = threadSeconds();
      s.drag(shiftOf(k));
      const double t1 = threadSeconds();
      sum += s.readRooms();
      const double t2 = threadSeconds();
      sum += s.drawPlan();
      const double t3 = threadSeconds(), w3 = wallSeconds();
      frame.push_back(1e3 * (t3 - t0));
      frameWall.push_back(1e3 * (w3 - w0));
      edit.push_back(1e3 * (t1 - t0));
      rooms.push_back(1e3 * (t2 - t1));
      plan.push_back(1e3 * (t3 - t2));
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["frame_ms"] = median(frame);
  state.counters["frame_p90_ms"] = percentile90(frame);
  state.counters["frame_wall_ms"] = median(frameWall);
  state.counters["frame_wall_p90_ms"] = percentile90(frameWall);
  state.counters["edit_ms"] = median(edit);
  state.counters["rooms_ms"] = median(rooms);
  state.counters["plan_ms"] = median(plan);
  // (The shares of the frames whose fill made no calls, the walk of two fills back taken instead,
  // and whose cycles were matched from the rebuild before's match.)
  kept.writePer(state, static_cast<double>(frame.size()));
  state.counters["bounded_rooms"] = static_cast<double>(s.manager->getRoomsBoundedBy(s.moved).size());
  state.counters["walls"] = static_cast<double>(s.storey.walls.size());
}

// In alternating directions (the wall back where it was after each pair).
void BM_DragFrame(benchmark::State& state) {
  dragFrames(state, [](int k) { return k % 2 ? -0.05 : 0.05; });
}
BENCHMARK(BM_DragFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// A slide: 1 cm a frame one way for half the frames, then back (the wall where it was at the end).
void BM_DragSlide(benchmark::State& state) {
  dragFrames(state, [](int k) { return k < kFrames / 2 ? 0.01 : -0.01; });
}
BENCHMARK(BM_DragSlide)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The edit's two parts alone: the moved wall's junctions with the graph rebuild held back, and
// the graph rebuild with the rooms placed again as the edit runs it.
void BM_DragJunctionSearch(benchmark::State& state) {
  DragScene& s = scene(state);
  VhWallObjPtr wall = VhWallObj::cast(s.moved.openObject().get());
  s.manager->setWallGraphEnabled(false);
  for (auto _ : state) s.manager->updateWallJunctions(*wall, true, true);
  s.manager->setWallGraphEnabled(true);
}
BENCHMARK(BM_DragJunctionSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_DragGraphRebuild(benchmark::State& state) {
  DragScene& s = scene(state);
  const level_bench::KeptGraphCounters kept;
  for (auto _ : state) s.manager->rebuildWallGraph(false, true, true);
  kept.writePerIteration(state);
}
BENCHMARK(BM_DragGraphRebuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every wall's junctions and the graph from scratch, as a level task runs them.
void BM_DragFullPass(benchmark::State& state) {
  DragScene& s = scene(state);
  for (auto _ : state) runLevelStructures(*s.manager);
  state.counters["regions"] = static_cast<double>(s.manager->roomBoundaries().size());
}
BENCHMARK(BM_DragFullPass)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
