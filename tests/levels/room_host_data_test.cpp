// A room's host data: the data record filled from a room with its part chains, applied back
// (settings, flags, offsets, parts by index), bad chains refused with nothing changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/entity_data.h"
#include "level_model_fixture.h"
#include "levels/rooms/level_slab_parts.h"
#include "od/base/OdError.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_obj.h"

namespace {

class RoomHostData : public LevelModel {
protected:
  // A 10 x 8 room cut by x = 4 and x = 7 into three floor parts.
  VhRoomObjPtr partedRoom() {
    addRectangle({0, 0}, {10, 8});
    pass();
    const OdDbObjectId id = addRoom({5, 2});
    VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
    room->addFloorSplitLine({OdGePoint2d(4, 0), OdGePoint2d(4, 8)});
    room->addFloorSplitLine({OdGePoint2d(7, 0), OdGePoint2d(7, 8)});
    rebuildSlabParts(room.get(), true);
    return room;
  }
  static vhEntityData* partRecord(std::int32_t index, bool floor, std::int32_t structure) {
    auto* r = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
    auto* info = static_cast<vhSlabPartInfo*>(std::calloc(1, sizeof(vhSlabPartInfo)));
    r->kind = floor ? VH_KIND_ROOM_FLOOR_PART : VH_KIND_ROOM_CEILING_PART;
    r->payload = info;
    info->partIndex = index;
    info->floor = floor ? 1 : 0;
    info->structure = structure;
    info->thickness = 0.2;
    info->shadowStructure = 6;
    OdString(u"Screed").copyTo(info->structureName, VH_SHORT_TEXT_UNITS);
    return r;
  }
};

}  // namespace

TEST_F(RoomHostData, TheRecordRoundTripsAndPartsAreWrittenByIndex) {
  VhRoomObjPtr room = partedRoom();
  ASSERT_EQ(room->floorParts().size(), 3u);
  auto* data = static_cast<vhRoomData*>(std::calloc(1, sizeof(vhRoomData)));
  fillRoomDataRecord(data, room.get());
  EXPECT_EQ(data->floorPartHasRegion, 1);
  EXPECT_EQ(data->ceilingPartHasRegion, 0);
  std::vector<std::int32_t> indices;
  for (const vhSlabPartInfo* info : slabPartInfosOf(data->floorParts)) indices.push_back(info->partIndex);
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(data->ceilingParts, nullptr);
  EXPECT_NEAR(data->params.netArea, 9.7 * 7.7, 1e-6);
  // Change fields and apply: the settings, flags, offsets and parts by their index; 5 is past the parts.
  data->floorFromLevel = 0;
  data->floorStructure = 21;
  data->floorThickness = 0.33;
  data->floorPartFlag = 1;
  data->flags[1] = 1;
  data->value1 = 0.04;
  OdString(u"ignored").copyTo(data->floorStructureName, VH_SHORT_TEXT_UNITS);
  freeEntityDataListAt(&data->floorParts);
  data->floorParts = partRecord(0, true, 17);
  data->floorParts->next = partRecord(5, true, 18);
  const OdString nameBefore = room->ownFloorStructureName();
  room->setRoomData(data);
  EXPECT_FALSE(room->floorFromLevel());
  EXPECT_EQ(room->getFloorStructureKey(), 21);
  EXPECT_DOUBLE_EQ(room->getFloorThickness(), 0.33);
  EXPECT_TRUE(room->floorPartsMode());
  EXPECT_TRUE(room->displayFlag(1));
  EXPECT_FALSE(room->displayFlag(0));
  EXPECT_DOUBLE_EQ(room->floorOffset(), 0.04);
  EXPECT_EQ(room->ownFloorStructureName(), nameBefore);
  const RoomSlabPart& first = room->floorParts()[0];
  EXPECT_EQ(first.structureKey, 17);
  EXPECT_DOUBLE_EQ(first.thickness, 0.2);
  EXPECT_EQ(first.structureName, OdString(u"Screed"));
  EXPECT_EQ(first.shadowKey, 0);  // a floor part has no shadow structure
  EXPECT_EQ(room->floorParts()[1].structureKey, room->floorParts()[2].structureKey);
  // Read back through the part's accessors.
  vhSlabPartInfo info{};
  room->getPartInfo(true, 0, info);
  EXPECT_EQ(info.structure, 17);
  room->getCeilingPartInfo(0, info);  // no ceiling parts: nothing written
  EXPECT_EQ(info.structure, 17);
  // The record owns its part chains.
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  record->kind = VH_KIND_ROOM;
  record->payload = data;
  freeEntityData(record);
}

TEST_F(RoomHostData, ALoopingChainIsRefusedWithTheRoomUnchanged) {
  VhRoomObjPtr room = partedRoom();
  vhRoomData data{};
  data.params.number = 42;
  vhEntityData* a = partRecord(0, true, 17);
  vhEntityData* b = partRecord(1, true, 18);
  a->next = b;
  b->next = a;  // back to the first
  data.floorParts = a;
  const OdInt32 number = room->number();
  EXPECT_THROW(room->setRoomData(&data), OdError);
  EXPECT_EQ(room->number(), number);
  EXPECT_NE(room->floorParts()[0].structureKey, 17);
  b->next = nullptr;
  freeEntityDataList(a);
  // A kind-7 record through the host record path still applies the parameters; others are ignored.
  vhEntityData record{};
  RoomParams params{};
  params.number = 9;
  params.conditioned = 1;
  record.kind = VH_KIND_WALL;
  record.payload = &params;
  room->setFromHostRecord(&record);
  EXPECT_EQ(room->number(), number);
  record.kind = VH_KIND_ROOM_PARAMS;
  room->setFromHostRecord(&record);
  EXPECT_EQ(room->number(), 9);
}
