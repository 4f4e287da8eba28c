/*
 * Turns a face name of a room into the structure data of its ceiling: a tag with a part index
 * reads that part, a negative index the room's whole ceiling.
 */
#include "levels/index_tags.h"

#include "rooms/vh_room_obj.h"

bool readFaceTag(const OdDbObjectId& ownerId, const OdString& faceName, FaceTagData& data) {
  if (ownerId.isNull()) return false;
  OdDbObjectPtr owner = ownerId.openObject();
  if (owner.isNull()) return false;
  const std::string name = faceName.toUtf8();
  VhRoomObjPtr room = VhRoomObj::cast(owner.get());
  // Roof slopes ("s[N]") are read from their roofs once roofs exist.
  if (room.isNull()) return false;
  data.index = parseIndexTag(name, kCeilingTagPattern);
  if (data.index < 0) {
    data.structure = room->getCeilingStructureKey();
    data.secondStructure = room->getCeilingStructureKey2();
    data.secondValue = room->getCeilingValue2();
  } else {
    const std::vector<RoomSlabPart>& parts = room->ceilingParts();
    // The tag "c[2]" needs at least three parts.
    if (static_cast<std::size_t>(data.index) >= parts.size()) return false;
    const RoomSlabPart& part = parts[static_cast<std::size_t>(data.index)];
    data.structure = part.getStructureKey();
    data.secondStructure = part.getStructureKey2();
    data.secondValue = part.furtherValue;
  }
  // For "c[-1]" index stays -1 while classValue becomes 0.
  data.classValue = data.index < 0 ? 0 : data.index;
  return true;
}
