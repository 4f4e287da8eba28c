/*
 * Opens the tag's owner and fills the caller's record from it, trying the owner as a roof first
 * and as a room second. The tag's index is read as a slope for a roof and as a ceiling part for a
 * room, and it picks the structures to copy. Fields that a path does not write keep what the
 * caller passed in.
 */
#include "levels/rooms/index_tags.h"

#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "rooms/vh_room_obj.h"

bool readFaceTag(const OdDbObjectId& ownerId, EnvelopeFaceTag tag, FaceTagData& data) {
  if (ownerId.isNull()) return false;
  OdDbObjectPtr owner = ownerId.openObject();
  if (owner.isNull()) return false;
  if (const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(owner.get()); !roof.isNull()) {
    data.roof = 1;
    data.index = tag.indexAs(EnvelopeFaceKind::kSlope);
    if (data.index < 0) {
      // A wall-top strip belongs to the roof but is no slope of it: it carries no
      // structure, and no slope is read for it.
      data.structure = 0;
    } else {
      double thickness = 0.0;
      roof->getSlopeStructure(data.index, data.structure, thickness);
      if (roof->getSlopeByIndex(data.index))
        roof->getSlopeSecondStructure(data.index, data.secondStructure, data.secondValue);
    }
    if (const auto* curved = dynamic_cast<const VhRoofCurvedObj*>(roof.get())) {
      const VhRoofCurvedObj::SlopeRange first = curved->startSideRange();
      // Both ends must be non-negative, so a range of -1 to -1 does not take in a strip of index
      // -1. With a range of 2 to 4, slope 3 gives 1 and slope 5 gives 2.
      data.classValue = first.first >= 0 && first.last >= 0 && first.first <= data.index && data.index <= first.last
                            ? 1
                            : 2;
    } else {
      data.classValue = data.index < 0 ? 0 : data.index;
    }
    return true;
  }
  VhRoomObjPtr room = VhRoomObj::cast(owner.get());
  if (room.isNull()) return false;
  data.index = tag.indexAs(EnvelopeFaceKind::kCeiling);
  if (data.index < 0) {
    data.structure = room->getCeilingStructureKey();
    data.secondStructure = room->getCeilingStructureKey2();
    data.secondValue = room->getCeilingValue2();
  } else {
    const std::vector<RoomSlabPart>& parts = room->ceilingParts();
    // With three parts, index 3 fails here, after data.index was already set.
    if (static_cast<std::size_t>(data.index) >= parts.size()) return false;
    const RoomSlabPart& part = parts[static_cast<std::size_t>(data.index)];
    data.structure = part.getStructureKey();
    data.secondStructure = part.getStructureKey2();
    data.secondValue = part.furtherValue;
  }
  // The room's own ceiling and part 0 both get 0; only the index tells them apart.
  data.classValue = data.index < 0 ? 0 : data.index;
  return true;
}
