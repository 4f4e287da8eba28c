// The areas and volumes of 300 rooms on eight storeys, read first from eight pool tasks (one per
// storey, as the building-data export reads them), equal a sequential first read. Run under
// ThreadSanitizer (scripts/build --tsan) it shows the reads share nothing unguarded.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/level_tasks.h"
#include "levels/rooms/room_node.h"
#include "od/thread/OdThreadPoolModule.h"
#include "rooms/vh_room_obj.h"

namespace {

using RoomValues = std::map<OdDbObjectId, std::array<double, 5>>;

std::array<double, 5> readRoom(const OdDbObjectId& id) {
  VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
  return {room->netArea(), room->grossArea(), room->netVolume(), room->grossVolume(), room->wholeNetArea()};
}

void markAllOutOfDate(const std::vector<OdDbObjectId>& rooms) {
  for (const OdDbObjectId& id : rooms) VhRoomObj::cast(id.openObject().get())->markCachesOutOfDate();
}

}  // namespace

TEST_F(LevelModel, ThreeHundredRoomsReadFromEightPoolTasksEqualASequentialRead) {
  odThreadPoolModuleInitApp();
  std::vector<OdDbObjectId> storeys{level};
  for (int k = 1; k < 8; ++k) storeys.push_back(addLevel(3.3 * k));
  std::map<OdDbObjectId, std::vector<OdDbObjectId>> roomsOf;
  std::vector<OdDbObjectId> all;
  constexpr int kColumns = 19, kRows = 2;
  for (std::size_t k = 0; k < storeys.size(); ++k) {
    const double x = 5e5, y = 5e6;
    for (int i = 0; i <= kColumns; ++i) addWallOn(storeys[k], {x + 4.0 * i, y}, {x + 4.0 * i, y + 4.0 * kRows});
    for (int j = 0; j <= kRows; ++j) addWallOn(storeys[k], {x, y + 4.0 * j}, {x + 4.0 * kColumns, y + 4.0 * j});
    // 38 rooms on the first four storeys, 37 on the others: 300 in all.
    const int count = k < 4 ? kColumns * kRows : kColumns * kRows - 1;
    for (int c = 0; c < count; ++c) {
      const double cx = x + 4.0 * (c % kColumns) + 2.0, cy = y + 4.0 * (c / kColumns) + 2.0;
      RoomParams p{};
      p.conditioned = 1;
      p.autoHeight = 1;
      VhRoomObjPtr room = createRoomObj(&p, {cx, cy}, storeys[k], OdDbObjectId());
      // Each floor in three parts.
      room->addFloorSplitLine({OdGePoint2d(cx - 0.7, cy - 3.0), OdGePoint2d(cx - 0.7, cy + 3.0)});
      room->addFloorSplitLine({OdGePoint2d(cx + 0.6, cy - 3.0), OdGePoint2d(cx + 0.6, cy + 3.0)});
      const OdDbObjectId id = appendToModelSpace(d.db, room);
      levels.manager(storeys[k])->scanEntity(VhRoomObj::cast(id.openObject().get()).get());
      roomsOf[storeys[k]].push_back(id);
      all.push_back(id);
    }
  }
  ASSERT_EQ(all.size(), 300u);
  for (const OdDbObjectId& id : storeys) runLevelStructures(*levels.manager(id));
  ASSERT_EQ(VhRoomObj::cast(all.front().openObject().get())->floorParts().size(), 3u);

  markAllOutOfDate(all);
  RoomValues sequential;
  for (const OdDbObjectId& id : all) sequential[id] = readRoom(id);

  markAllOutOfDate(all);
  // Each task writes only its own storey's slots, made before the tasks start.
  std::map<OdDbObjectId, std::vector<std::array<double, 5>>> perStorey;
  for (const auto& [storey, rooms] : roomsOf) perStorey[storey].resize(rooms.size());
  LevelManagerMap managers;
  for (const OdDbObjectId& id : storeys) managers.emplace(id, levels.manager(id));
  performLevelTask(OdDbDatabasePtr(d.db.get()), managers, [&](VhLevelObjManager& m) {
    const std::vector<OdDbObjectId>& rooms = roomsOf.at(m.levelId());
    std::vector<std::array<double, 5>>& out = perStorey.at(m.levelId());
    for (std::size_t i = 0; i < rooms.size(); ++i) out[i] = readRoom(rooms[i]);
  });
  RoomValues parallel;
  for (const auto& [storey, rooms] : roomsOf)
    for (std::size_t i = 0; i < rooms.size(); ++i) parallel[rooms[i]] = perStorey[storey][i];
  EXPECT_EQ(parallel, sequential);
  EXPECT_GT(sequential.begin()->second[0], 0.0);
  levels.managers.clear();
  odThreadPoolModuleUninitApp();
}
