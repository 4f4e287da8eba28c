// Rooms on the level model: one room's floor cut by 20 split lines into its parts, the first
// read of the areas and volumes of 300 rooms whose floors are in three parts each, and room
// groups: 300 rooms on each of two storeys linked pairwise by the link command's back end, and
// the load check of their groups; the zone list with its rooms' sums over 10,000 rooms.

#include <benchmark/benchmark.h>

#include "engine/entity_data.h"
#include "level_bench_drawing.h"
#include "levels/level_tasks.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_group_links.h"
#include "od/thread/OdThreadPoolModule.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_zone_obj.h"
#include "rooms/zone_records.h"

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

// The first read of the rooms of eight storeys (300 each, floors in three parts): one storey
// after another on the bench's thread (argument 0), or one pool task per storey (argument 1),
// as the building-data export reads them.
void BM_FirstReadOfEightStoreysOfRooms(benchmark::State& state) {
  odThreadPoolModuleInitApp();
  {
    Drawing d(8);
    for (const Storey& s : d.storeys)
      for (const OdDbObjectId& id : s.rooms) {
        VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
        const OdGePoint2d at = room->location();
        for (const double dx : {-0.5, 0.5})
          room->addFloorSplitLine({at + OdGeVector2d(dx, -10), at + OdGeVector2d(dx, 10)});
      }
    d.scan();
    LevelManagerMap managers;
    for (const Storey& s : d.storeys) {
      VhLevelObjManager* m = d.levels.manager(s.level);
      runLevelStructures(*m);
      managers.emplace(s.level, m);
    }
    const auto readStorey = [&](VhLevelObjManager& m) {
      double sum = 0.0;
      for (const Storey& s : d.storeys) {
        if (s.level != m.levelId()) continue;
        for (const OdDbObjectId& id : s.rooms) {
          VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
          sum += room->netArea() + room->grossArea() + room->netVolume() + room->grossVolume();
        }
      }
      benchmark::DoNotOptimize(sum);
    };
    std::size_t rooms = 0;
    for (const Storey& s : d.storeys) rooms += s.rooms.size();
    for (auto _ : state) {
      state.PauseTiming();
      for (const auto& [level, m] : managers) m->rebuildWallGraph(true, false, false);  // fresh regions and parts
      state.ResumeTiming();
      if (state.range(0) == 0) {
        for (const auto& [level, m] : managers) readStorey(*m);
      } else {
        performLevelTask(OdDbDatabasePtr(d.db.get()), managers, readStorey);
      }
    }
    state.counters["rooms"] = static_cast<double>(rooms);
  }
  odThreadPoolModuleUninitApp();
}
BENCHMARK(BM_FirstReadOfEightStoreysOfRooms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two storeys of the same plan, one above the other, each room below one above.
struct StackedDrawing {
  StackedDrawing() : d(0) {
    d.storeys.push_back(buildStorey(d.db, 0.0, 17u));
    d.storeys.push_back(buildStorey(d.db, 3.3, 17u));
    VhLevelObj::cast(d.storeys[1].level.openObject(OdDb::kForWrite).get())->setPrevLevel(d.storeys[0].level);
    VhLevelObj::cast(d.storeys[0].level.openObject(OdDb::kForWrite).get())->setNextLevel(d.storeys[1].level);
    d.scan();
    for (const Storey& s : d.storeys) runLevelStructures(*d.levels.manager(s.level));
  }
  ~StackedDrawing() {
    d.levels.managers.clear();
    for (const OdDbObjectId& id : getRoomGroupIds(d.db)) group(id)->erase();
  }
  static VhRoomGroupObjPtr group(const OdDbObjectId& id) {
    return VhRoomGroupObj::cast(id.openObject(OdDb::kForWrite).get());
  }
  // Each lower room linked to the one above it; the groups made.
  int linkAll() {
    int groups = 0;
    for (std::size_t k = 0; k < d.storeys[0].rooms.size(); ++k) {
      RoomLinkRequest request;
      request.roomId = d.storeys[1].rooms[k];
      request.chosenBelow = d.storeys[0].rooms[k];
      try {
        groups += linkRoomToNeighbours(d.db, request).groupCreated ? 1 : 0;
      } catch (const OdError&) {
        // rooms that share a region with another have none of their own: no link
      }
    }
    return groups;
  }
  Drawing d;
};

void BM_Link300RoomPairsOfTwoStoreys(benchmark::State& state) {
  StackedDrawing s;
  int groups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const OdDbObjectId& id : getRoomGroupIds(s.d.db)) s.group(id)->dissolve();
    state.ResumeTiming();
    groups = s.linkAll();
  }
  state.counters["groups"] = groups;
}
BENCHMARK(BM_Link300RoomPairsOfTwoStoreys)->Unit(benchmark::kMillisecond);

void BM_LoadCheckOfTheirGroups(benchmark::State& state) {
  StackedDrawing s;
  s.linkAll();
  const std::vector<OdDbObjectId> groups = getRoomGroupIds(s.d.db);
  for (auto _ : state) verifyRoomGroupLinks(groups);
  state.counters["groups"] = static_cast<double>(getRoomGroupIds(s.d.db).size());
}
BENCHMARK(BM_LoadCheckOfTheirGroups)->Unit(benchmark::kMillisecond);

void BM_ZoneListWithTotalsOf10000Rooms(benchmark::State& state) {
  Drawing d(1);
  d.scan();
  const OdDbObjectId level = d.storeys[0].level;
  runLevelStructures(*d.levels.manager(level));
  // The storey's 300 rooms and 9,700 more at their points (sharing their regions), 100 zones of
  // 100 rooms each.
  std::vector<OdDbObjectId> rooms = d.storeys[0].rooms;
  const std::size_t own = rooms.size();
  RoomParams p{};
  p.conditioned = 1;
  p.autoHeight = 1;
  while (rooms.size() < 10000) {
    const OdGePoint2d at = VhRoomObj::cast(rooms[rooms.size() % own].openObject().get())->location();
    rooms.push_back(append(d.db, createRoomObj(&p, at, level, OdDbObjectId())));
  }
  for (int z = 0; z < 100; ++z) {
    OdSmartPtr<VhZoneObj> zone = VhZoneObj::createObject();
    zone->setNumber(z + 1);
    const OdDbObjectId zoneId = append(d.db, zone);
    VhZoneObjPtr open = VhZoneObj::cast(zoneId.openObject(OdDb::kForWrite).get());
    for (int k = 0; k < 100; ++k) open->addRoom(rooms[z * 100 + k]);
  }
  double area = 0.0;
  for (auto _ : state) {
    vhEntityData* head = buildZoneRecords(d.db, false, true);
    area = 0.0;
    for (const vhEntityData* r = head; r; r = r->next) area += static_cast<const vhZoneData*>(r->payload)->netArea;
    freeEntityDataList(head);
  }
  state.counters["net_area"] = area;
}
BENCHMARK(BM_ZoneListWithTotalsOf10000Rooms)->Unit(benchmark::kMillisecond);

}  // namespace
