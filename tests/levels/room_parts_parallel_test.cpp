// Floor parts made while eight storeys load on the thread pool: each task writes its own storey's
// rooms (new parts for their split lines) with undo recording on, as a drawing's first load does.
// The parts equal those of a load one storey after another. Run under ThreadSanitizer
// (scripts/build --tsan) it shows the writes share nothing unguarded.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/level_tasks.h"
#include "od/thread/OdThreadPoolModule.h"
#include "rooms/vh_room_obj.h"

namespace {

using PartAreas = std::map<OdDbObjectId, std::vector<double>>;

PartAreas partAreas(const std::vector<OdDbObjectId>& rooms) {
  PartAreas out;
  for (const OdDbObjectId& id : rooms) {
    VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
    for (const RoomSlabPart& part : room->floorParts()) out[id].push_back(part.netArea);
    out[id].push_back(room->netArea());
  }
  return out;
}

}  // namespace

TEST_F(LevelModel, FloorPartsWrittenFromPoolTasksEqualAStoreyByStoreyLoad) {
  odThreadPoolModuleInitApp();
  std::vector<OdDbObjectId> storeys{level};
  for (int k = 1; k < 12; ++k) storeys.push_back(addLevel(3.0 * k));
  std::vector<OdDbObjectId> rooms;
  for (const OdDbObjectId& storey : storeys) {
    const double x = 5e5, y = 5e6;
    addWallOn(storey, {x, y}, {x + 10, y});
    addWallOn(storey, {x + 10, y}, {x + 10, y + 8});
    addWallOn(storey, {x + 10, y + 8}, {x, y + 8});
    addWallOn(storey, {x, y + 8}, {x, y});
    addWallOn(storey, {x + 5, y}, {x + 5, y + 8});
    for (double cx : {x + 2.5, x + 7.5}) {
      RoomParams p{};
      p.conditioned = 1;
      p.autoHeight = 1;
      VhRoomObjPtr room = createRoomObj(&p, {cx, y + 2}, storey, OdDbObjectId());
      room->addFloorSplitLine({OdGePoint2d(x, y + 4), OdGePoint2d(x + 10, y + 4)});
      room->addFloorSplitLine({OdGePoint2d(cx, y), OdGePoint2d(cx, y + 8)});
      const OdDbObjectId id = appendToModelSpace(d.db, room);
      levels.manager(storey)->scanEntity(VhRoomObj::cast(id.openObject().get()).get());
      rooms.push_back(id);
    }
  }
  // Rooms without parts yet: every task upgrades its rooms and appends parts.
  auto clearParts = [&] {
    for (const OdDbObjectId& id : rooms) {
      VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
      while (!room->floorParts().empty()) room->removePart(true, room->floorParts().size() - 1);
    }
  };
  for (const OdDbObjectId& id : storeys) runLevelStructures(*levels.manager(id));
  const PartAreas oneByOne = partAreas(rooms);
  ASSERT_EQ(oneByOne.begin()->second.size(), 5u);

  for (int round = 0; round < 5; ++round) {
    clearParts();
    d.db->startUndoRecord();
    LevelManagerMap managers;
    for (const OdDbObjectId& id : storeys) managers.emplace(id, levels.manager(id));
    performLevelTask(OdDbDatabasePtr(d.db.get()), managers);
    EXPECT_EQ(partAreas(rooms), oneByOne) << "round " << round;
  }
  levels.managers.clear();
  odThreadPoolModuleUninitApp();
}
