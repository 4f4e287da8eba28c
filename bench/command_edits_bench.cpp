// The entity command's edits without previews on the level benches' storey of about 1,000 walls
// and 300 rooms: a storey copied with its walls (under a second), the finish of a floor split-line
// edit of 20 lines (under 20 ms), and a room's record with 20 floor parts filled and applied
// (under 2 ms).
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/entity_data.h"
#include "geometry/planar/boundary.h"
#include "level_bench_drawing.h"
#include "levels/rooms/level_slab_parts.h"
#include "od/ge/OdGeExtents2d.h"
#include "rooms/room_data_record.h"
#include "vhcad/vh_entity_records.h"

namespace {

// The largest room of the storey and its own region's bounds.
OdDbObjectId largestRoom(PreparedStorey& p, OdGeExtents2d& bounds) {
  // If the storey has no rooms, this stays a null id and is returned as such.
  OdDbObjectId best;
  // Starting below zero lets a room with a net area of 0 still be chosen. A tie keeps the earlier
  // room, since only a larger area replaces the best.
  double area = -1.0;
  for (const OdDbObjectId& id : p.d.storeys[0].rooms) {
    const double a = p.manager->roomNetArea(id);
    if (a <= area) continue;
    area = a;
    best = id;
  }
  // Resets whatever the caller passed in. When the room has no region of its own, the bounds stay
  // in this freshly constructed state.
  bounds = OdGeExtents2d();
  if (std::shared_ptr<Boundary> region = p.manager->roomOwnRegion(best))
    for (const WallEdge& e : region->netRegion().loops.outer) {
      bounds.addPoint(e.getSegment().startPoint());
      bounds.addPoint(e.getSegment().endPoint());
    }
  return best;
}

// 20 split lines across the room: 10 along X and 10 along Y.
void splitInto(VhRoomObj& room, const OdGeExtents2d& b) {
  // Without the clear, each timed pass would add 20 more lines to those of the pass before.
  room.clearFloorSplitLines();
  const OdGeVector2d size = b.maxPoint() - b.minPoint();
  for (int k = 1; k <= 10; ++k) {
    // Dividing by 11 keeps all 10 lines strictly inside the bounds: a room 11 m wide gets them at
    // 1, 2 ... 10 m from its minimum corner, none on an edge.
    const double y = b.minPoint().y + size.y * k / 11.0, x = b.minPoint().x + size.x * k / 11.0;
    // Each line runs 1 unit past the bounds at both ends, so that it crosses the outline
    // completely instead of ending on it.
    room.addFloorSplitLine(OdGeLineSeg2d(OdGePoint2d(b.minPoint().x - 1, y), OdGePoint2d(b.maxPoint().x + 1, y)));
    room.addFloorSplitLine(OdGeLineSeg2d(OdGePoint2d(x, b.minPoint().y - 1), OdGePoint2d(x, b.maxPoint().y + 1)));
  }
}

void BM_LevelCopy(benchmark::State& state) {
  PreparedStorey& p = preparedStorey();
  for (auto _ : state) {
    VhLevelObjPtr source = VhLevelObj::cast(p.d.storeys[0].level.openObject().get());
    VhLevelObjPtr copy = VhLevelObjPtr(source->clone());
    source.release();
    copy->setDatabaseDefaults(p.d.db);
    const OdDbObjectId copyId = append(p.d.db, copy);
    copy.release();
    p.d.levels.manager(copyId)->cloneLevelFrom(*p.manager);
    state.PauseTiming();
    // Erased with the clock stopped, so that only the copying is measured and the copied walls do
    // not pile up over the five passes.
    p.d.levels.manager(copyId)->eraseAllEntities();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SplitLineFinish(benchmark::State& state) {
  PreparedStorey& p = preparedStorey();
  OdGeExtents2d bounds;
  const OdDbObjectId roomId = largestRoom(p, bounds);
  std::size_t parts = 0;
  for (auto _ : state) {
    // Opened inside the loop, so the opening and the release at the end of the pass count towards
    // the finish.
    VhRoomObjPtr room = VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get());
    splitInto(*room, bounds);
    // Regions come first and the geometry after them, both before the parts are counted below.
    rebuildSlabPartRegions(room.get(), true);
    rebuildSlabPartGeometry(room.get(), true);
    room->setFloorPartsMode(!room->parts(true).empty());
    parts = room->parts(true).size();
  }
  state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_SplitLineFinish)->Unit(benchmark::kMillisecond);

void BM_RoomRecordWithParts(benchmark::State& state) {
  PreparedStorey& p = preparedStorey();
  OdGeExtents2d bounds;
  const OdDbObjectId roomId = largestRoom(p, bounds);
  {
    // The inner block drops this write open before the timed loop opens the same room for write
    // again.
    VhRoomObjPtr room = VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get());
    room->clearFloorSplitLines();
    const OdGeVector2d size = bounds.maxPoint() - bounds.minPoint();
    // 19 lines along X: 20 parts.
    for (int k = 1; k < 20; ++k) {
      // Lines at k/20 for k = 1 to 19 cut equal strips: a depth of 10 m gives lines every 0.5 m.
      const double y = bounds.minPoint().y + size.y * k / 20.0;
      room->addFloorSplitLine(OdGeLineSeg2d(OdGePoint2d(bounds.minPoint().x - 1, y), OdGePoint2d(bounds.maxPoint().x + 1, y)));
    }
    rebuildSlabPartRegions(room.get(), true);
    rebuildSlabPartGeometry(room.get(), true);
  }
  vhEntityData record{};
  record.kind = VH_KIND_ROOM;
  vhRoomData data{};
  // The payload points at the local data, which is refilled in place, so the link is set only
  // once.
  record.payload = &data;
  std::size_t parts = 0;
  for (auto _ : state) {
    // Wipes the values and list heads of the pass before, whose lists have already been freed.
    std::memset(&data, 0, sizeof data);
    VhRoomObjPtr room = VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get());
    fillRoomDataRecord(&data, room.get());
    room->setFromHostRecord(&record);
    parts = room->parts(true).size();
    // The lists hang from the record until here and are freed only after the room has taken its
    // values from it. Freeing them is part of the measured time.
    freeEntityDataListAt(&data.floorParts);
    freeEntityDataListAt(&data.ceilingParts);
    freeEntityDataListAt(&data.level);
  }
  state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_RoomRecordWithParts)->Unit(benchmark::kMicrosecond);

}  // namespace
