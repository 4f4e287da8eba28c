/*
 * Answers what structure, thickness and name a room's floor or ceiling part has. While a part
 * follows its level, each getter opens the room, then its level, and reads the value there, so
 * changes to the level show at once. If the room or level cannot be reached, the getter falls back
 * to the part's stored value.
 */
#include "rooms/room_slab_part.h"

#include "elements/structure_queries.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;

}  // namespace

VhLevelObjPtr RoomSlabPart::getLevel() const {
  if (roomId.isNull()) return VhLevelObjPtr();
  OdDbObjectPtr object = roomId.openObject(OdDb::kForRead);
  VhRoomObjPtr room = VhRoomObj::cast(object.get());
  if (room.isNull()) return VhLevelObjPtr();
  return VhLevelObj::openLevel(room->levelId(), OdDb::kForRead);
}

OdInt32 RoomSlabPart::getStructureKey() const {
  // The level is opened only for a part that follows it; others return the stored key directly.
  if (fromLevel)
    if (VhLevelObjPtr level = getLevel(); !level.isNull())
      return isFloor ? level->floorStructure() : level->ceilingStructure();
  return structureKey;
}

double RoomSlabPart::getThickness() const {
  if (fromLevel)
    if (VhLevelObjPtr level = getLevel(); !level.isNull())
      return isFloor ? level->floorThickness() : level->ceilingThickness();
  return thickness;
}

OdString RoomSlabPart::getStructureName() const {
  if (fromLevel)
    if (VhLevelObjPtr level = getLevel(); !level.isNull())
      return isFloor ? level->getFloorStructureName() : level->getCeilingStructureName();
  return structureName;
}

OdInt32 RoomSlabPart::getShadowKey() const {
  // Levels supply a shadow structure for ceilings only, so a floor part that follows its level
  // gives 0.
  if (fromLevel)
    if (VhLevelObjPtr level = getLevel(); !level.isNull()) return isFloor ? 0 : level->ceilingShadowStructure();
  return shadowKey;
}

OdInt32 RoomSlabPart::getStructureKey2() const {
  if (fromLevel)
    if (VhLevelObjPtr level = getLevel(); !level.isNull())
      return isFloor ? level->floorStructure2() : level->ceilingStructure2();
  return structureKey2;
}

int RoomSlabPart::getStructureKind() const {
  const OdDbDatabase* db = roomId.database();
  const int preferred = isFloor ? kFloorKind : kCeilingKind;
  const int other = isFloor ? kCeilingKind : kFloorKind;
  // The lookup uses the effective key, which may come from the level. A key not found as the
  // preferred kind gives the other kind without a second lookup.
  return findThermStructure(db, getStructureKey(), preferred) ? preferred : other;
}

RoomSlabPart makeRoomSlabPart(const OdDbObjectId& roomId, bool floor) {
  RoomSlabPart part(roomId, floor);
  // The level's current values are copied as a starting point; without a level the constructor's
  // values stay.
  if (VhLevelObjPtr level = part.getLevel(); !level.isNull()) {
    part.structureKey = floor ? level->floorStructure() : level->ceilingStructure();
    part.thickness = floor ? level->floorThickness() : level->ceilingThickness();
    part.shadowKey = floor ? 0 : level->ceilingShadowStructure();
  }
  return part;
}
