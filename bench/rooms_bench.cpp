// Rooms on the level model: one room's floor cut by 20 split lines into its parts, and the first
// read of the areas and volumes of 300 rooms whose floors are in three parts each.

#include <benchmark/benchmark.h>

#include "level_bench_drawing.h"
#include "levels/level_slab_parts.h"

namespace {

void BM_RoomCutBy20SplitLines(benchmark::State& state) {
  Drawing d(0);
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  level->setHeight(3.0);
  const OdDbObjectId levelId = append(d.db, level);
  const OdGePoint2d o(5e5, 5e6);
  const OdGePoint2d c[4] = {o, o + OdGeVector2d(40, 0), o + OdGeVector2d(40, 30), o + OdGeVector2d(0, 30)};
  Storey s;
  s.level = levelId;
  for (int i = 0; i < 4; ++i) s.walls.push_back(addWall(d.db, levelId, c[i], c[(i + 1) % 4]));
  RoomParams p{};
  p.conditioned = 1;
  p.autoHeight = 1;
  s.rooms.push_back(append(d.db, createRoomObj(&p, o + OdGeVector2d(1, 1), levelId, OdDbObjectId())));
  d.storeys.push_back(s);
  d.scan();
  runLevelStructures(*d.levels.manager(levelId));
  VhRoomObjPtr room = VhRoomObj::cast(s.rooms[0].openObject(OdDb::kForWrite).get());
  for (int k = 1; k <= 10; ++k) {
    room->addFloorSplitLine({o + OdGeVector2d(3.6 * k, -1), o + OdGeVector2d(3.6 * k, 31)});
    room->addFloorSplitLine({o + OdGeVector2d(-1, 2.7 * k), o + OdGeVector2d(41, 2.7 * k)});
  }
  for (auto _ : state) rebuildSlabParts(room.get(), true);
  state.counters["parts"] = static_cast<double>(room->floorParts().size());
}
BENCHMARK(BM_RoomCutBy20SplitLines)->Unit(benchmark::kMillisecond);

void BM_FirstReadOf300RoomsInThreeParts(benchmark::State& state) {
  Drawing d(1);
  for (const OdDbObjectId& id : d.storeys[0].rooms) {
    VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
    const OdGePoint2d at = room->location();
    for (const double dx : {-0.5, 0.5})
      room->addFloorSplitLine({at + OdGeVector2d(dx, -10), at + OdGeVector2d(dx, 10)});
  }
  d.scan();
  VhLevelObjManager* m = d.levels.manager(d.storeys[0].level);
  runLevelStructures(*m);
  std::size_t parts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m->rebuildWallGraph(true, false, false);  // fresh regions and parts, every room out of date
    state.ResumeTiming();
    double sum = 0.0;
    parts = 0;
    for (const OdDbObjectId& id : d.storeys[0].rooms) {
      VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
      sum += room->netArea() + room->grossArea() + room->netVolume() + room->grossVolume();
      parts += room->floorParts().size();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_FirstReadOf300RoomsInThreeParts)->Unit(benchmark::kMillisecond);

}  // namespace
