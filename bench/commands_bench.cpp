// The previews of the entity command on a storey of about 1,000 walls and 300 rooms: one mouse
// move of each tracker is its setValue and its draw, which must stay under a millisecond.
#include <benchmark/benchmark.h>

#include "counting_draw.h"
#include "input/box_tracker.h"
#include "input/guest_tracker.h"
#include "input/room_tracker.h"
#include "level_bench_drawing.h"
#include "levels/level_tasks.h"
#include "rooms/room_boundary.h"

namespace {

// The cursor path of a bench: points along the storey's walls, or the rooms' own points.
std::vector<OdGePoint3d> wallPoints(const Storey& s) {
  std::vector<OdGePoint3d> points;
  for (const OdDbObjectId& id : s.walls) {
    VhWallObjPtr wall = VhWallObj::cast(id.openObject().get());
    const OdGePoint2d m = wall->getCenterLine().midPoint();
    points.emplace_back(m.x, m.y, 0.0);
  }
  return points;
}

// A point inside each free region of the storey (the cells without a room).
std::vector<OdGePoint3d> freeRegionPoints(VhLevelObjManager& manager) {
  std::vector<OdGePoint3d> points;
  for (const auto& region : manager.roomBoundaries()) {
    if (region->roomCount() != 0 || region->outlineTriangles().empty()) continue;
    const Triangle2D& t = region->outlineTriangles().front();
    points.emplace_back((t.p0.x + t.p1.x + t.p2.x) / 3.0, (t.p0.y + t.p1.y + t.p2.y) / 3.0, 0.0);
  }
  return points;
}

void BM_WallPreviewMove(benchmark::State& state) {
  PreparedStorey& p = preparedStorey();
  const std::vector<OdGePoint3d> path = wallPoints(p.d.storeys[0]);
  BoxTracker tracker(path[0], 0, 0.3, OdDbObjectId(), OdCmEntityColor(255, 0, 0), OdDbObjectId(), p.d.db);
  CountingDraw draw;
  std::size_t k = 1;
  for (auto _ : state) {
    tracker.setValue(path[k++ % path.size()]);
    tracker.viewportDraw(&draw);
  }
  state.counters["primitives/move"] =
      benchmark::Counter(static_cast<double>(draw.geometry_.primitives), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WallPreviewMove)->Unit(benchmark::kMicrosecond);

void BM_OpeningPreviewMove(benchmark::State& state) {
  PreparedStorey& p = preparedStorey();
  const std::vector<OdGePoint3d> path = wallPoints(p.d.storeys[0]);
  GuestTracker tracker(p.manager, 0.0, 1.2, OdCmEntityColor(0, 0, 255), GuestTracker::kWindow, 0);
  tracker.setDimension(createLiveDimension(p.d.db, OdDbObjectId()));
  CountingDraw draw;
  std::size_t k = 0, placed = 0;
  for (auto _ : state) {
    tracker.setValue(path[k++ % path.size()]);
    placed += tracker.placed();
    tracker.viewportDraw(&draw);
  }
  state.counters["placed share"] = static_cast<double>(placed) / static_cast<double>(k);
}
BENCHMARK(BM_OpeningPreviewMove)->Unit(benchmark::kMicrosecond);

void BM_RoomPreviewMove(benchmark::State& state) {
  PreparedStorey& p = preparedStorey();
  const std::vector<OdGePoint3d> path = freeRegionPoints(*p.manager);
  RoomTracker tracker(p.manager, true, OdCmEntityColor(0, 255, 0), 0.0);
  CountingDraw draw;
  std::size_t k = 0;
  for (auto _ : state) {
    // Every move enters another free region: the outline is rebuilt each time.
    tracker.setValue(path[k++ % path.size()]);
    tracker.viewportDraw(&draw);
  }
  state.counters["regions"] = static_cast<double>(path.size());
  state.counters["rebuilds/move"] =
      benchmark::Counter(static_cast<double>(tracker.rebuilds()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoomPreviewMove)->Unit(benchmark::kMicrosecond);

}  // namespace
