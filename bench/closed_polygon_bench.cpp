// The closed-polygon preview of a shadow obstacle's outline with 500 vertices: a cursor move and
// a redraw while points are added (the cursor inserted mid-outline), while a vertex is picked
// (the 5-pixel search over every vertex) and while one is moved. Drawn into a geometry that only
// counts, so that the figure is the tracker's own; each should stay well under a millisecond.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_engine.h"
#include "counting_draw.h"
#include "input/closed_polygon_tracker.h"

namespace {

constexpr int kVertices = 500;

// The tracker in a view of ten pixels per unit.
class ScaledTracker : public SimpleClosedPolygonTracker {
public:
  using SimpleClosedPolygonTracker::SimpleClosedPolygonTracker;

protected:
  bool worldToDevice(OdGeMatrix3d& m) const override {
    m = OdGeMatrix3d::scaling(10.0);
    return true;
  }
};

ClosedPolygonInputState circle(std::int32_t mode) {
  ClosedPolygonInputState s;
  s.mode = mode;
  for (int i = 0; i < kVertices; ++i) {
    const double a = 2.0 * 3.141592653589793 * i / kVertices;
    s.points.emplace_back(5e5 + 50.0 * std::cos(a), 5e6 + 50.0 * std::sin(a), 0.0);
  }
  s.insertIndex = mode == ClosedPolygonInputState::kAdding ? kVertices / 2 : -1;
  s.selectedVertex = mode == ClosedPolygonInputState::kMoving ? kVertices / 2 : -1;
  return s;
}

void moveAndDraw(benchmark::State& state, std::int32_t mode) {
  bench_engine::engine();
  const ClosedPolygonInputState s = circle(mode);
  ScaledTracker tracker(&s, OdCmEntityColor(120, 120, 120));
  CountingDraw draw;
  int step = 0;
  for (auto _ : state) {
    // Off every vertex, so that the selection search walks them all.
    tracker.setValue(OdGePoint3d(5e5 + 0.37 * (step++ % 7), 5e6 - 0.21, 0.0));
    tracker.viewportDraw(&draw);
  }
  benchmark::DoNotOptimize(draw.geometry_.primitives);
}

void BM_PolygonAddingMoveAndDraw(benchmark::State& state) { moveAndDraw(state, ClosedPolygonInputState::kAdding); }
void BM_PolygonSelectingMoveAndDraw(benchmark::State& state) {
  moveAndDraw(state, ClosedPolygonInputState::kSelecting);
}
void BM_PolygonMovingMoveAndDraw(benchmark::State& state) { moveAndDraw(state, ClosedPolygonInputState::kMoving); }

BENCHMARK(BM_PolygonAddingMoveAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonSelectingMoveAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonMovingMoveAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

