// Eight storeys loaded on the thread pool give what loading them one by one gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/level_tasks.h"
#include "levels/rooms/room_node.h"
#include "od/thread/OdThreadPoolModule.h"
#include "rooms/vh_room_obj.h"

namespace {

// Per storey: every region's axis area and every room's own-region area, in a fixed order.
std::vector<std::vector<double>> snapshot(LevelModelHost& levels, const std::vector<OdDbObjectId>& storeys) {
  // One row per storey, in the order of the ids passed in: region areas first, then one flag per
  // room. Two snapshots therefore compare equal only when storeys, region order and counts agree.
  std::vector<std::vector<double>> out;
  for (const OdDbObjectId& id : storeys) {
    VhLevelObjManager* m = levels.manager(id);
    std::vector<double> areas;
    for (const auto& r : m->roomBoundaries()) {
      // A region's area is the sum over its outline triangles, and the regions stay in the
      // manager's order, so a changed region order shows as a difference.
      double a = 0.0;
      for (const Triangle2D& t : r->outlineTriangles()) a += t.area();
      areas.push_back(a);
    }
    std::vector<double> rooms;
    // A room counts as 1.0 when its node has a region of its own, otherwise 0.0. Sorting the flags
    // makes the row independent of the map's iteration order.
    for (const auto& [roomId, node] : m->roomNodeMap()) rooms.push_back(node && node->ownRegion ? 1.0 : 0.0);
    std::sort(rooms.begin(), rooms.end());
    areas.insert(areas.end(), rooms.begin(), rooms.end());
    out.push_back(std::move(areas));
  }
  return out;
}

}  // namespace

TEST_F(LevelModel, EightStoreysOnThePoolEqualOneByOne) {
  odThreadPoolModuleInitApp();
  std::vector<OdDbObjectId> storeys{level};
  for (int k = 1; k < 8; ++k) storeys.push_back(addLevel(3.3 * k));
  for (std::size_t k = 0; k < storeys.size(); ++k) {
    manager = levels.manager(storeys[k]);
    // Storeys lie 100 apart in x, far from the origin. Five walls along y and four along x make a
    // grid of 4 x 3 cells, each 4 by 4.
    const double x = 5e5 + 100.0 * k, y = 5e6;
    for (int i = 0; i <= 4; ++i) addWallOn(storeys[k], {x + 4.0 * i, y}, {x + 4.0 * i, y + 12.0});
    for (int j = 0; j <= 3; ++j) addWallOn(storeys[k], {x, y + 4.0 * j}, {x + 16.0, y + 4.0 * j});
    for (int i = 0; i < 4; ++i) {
      RoomParams p{};
      p.conditioned = 1;
      p.autoHeight = 1;
      // One room in each of the four columns, in a row that changes with the storey: k = 4 gives
      // row 1, so y + 6.
      VhRoomObjPtr room = createRoomObj(&p, {x + 4.0 * i + 2.0, y + 2.0 + 4.0 * (k % 3)}, storeys[k], OdDbObjectId());
      levels.manager(storeys[k])->scanEntity(VhRoomObj::cast(appendToModelSpace(d.db, room).openObject().get()).get());
    }
  }
  for (const OdDbObjectId& id : storeys) runLevelStructures(*levels.manager(id));
  const auto oneByOne = snapshot(levels, storeys);

  // The same storeys anew, on the pool.
  std::unordered_map<OdDbObjectId, std::vector<OdDbObjectId>> walls, rooms;
  // The ids must be collected before the managers are cleared, because the managers hold these
  // lists. Null ids and ids that do not open as a room are left out.
  for (const OdDbObjectId& id : storeys) {
    VhLevelObjManager* m = levels.manager(id);
    for (const LevelWallEntry& e : m->walls()) walls[id].push_back(e.wallId);
    for (const auto& [roomId, node] : m->roomNodeMap())
      if (!roomId.isNull() && !VhRoomObj::cast(roomId.openObject().get()).isNull()) rooms[id].push_back(roomId);
  }
  levels.managers.clear();
  LevelManagerMap managers;
  // Fresh managers scan the same entities, walls before rooms. The map only borrows the pointers;
  // levels.managers keeps the managers alive during the task.
  for (const OdDbObjectId& id : storeys) {
    VhLevelObjManager* m = levels.manager(id);
    for (const OdDbObjectId& w : walls[id]) m->scanEntity(OdDbEntity::cast(w.openObject().get()).get());
    for (const OdDbObjectId& r : rooms[id]) m->scanEntity(OdDbEntity::cast(r.openObject().get()).get());
    managers.emplace(id, m);
  }
  performLevelTask(OdDbDatabasePtr(d.db.get()), managers);
  // The doubles are compared without a tolerance, so the pool has to reproduce each sum exactly.
  EXPECT_EQ(snapshot(levels, storeys), oneByOne);
  // Keeps the comparison from passing on two empty results.
  ASSERT_FALSE(oneByOne[0].empty());
  levels.managers.clear();
  odThreadPoolModuleUninitApp();
}
