// The envelope of a room, entry and shadow variant: its level, room and node, the roof slopes
// over it, then the wall, top and obstruction faces.
#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "levels/level_tasks.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"

// Replaces the three face lists of one room. The lists stay untouched if the level, room or node
// is absent, or if the call comes from inside a level task. The slope records are gathered once
// and handed to all three builders, so walls, tops and obstructions are closed by the same roofs.
void VhLevelObjManager::buildRoomEnvelopeFaces(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod,
                                               std::vector<WallFaceEntry>& wallFaces,
                                               std::vector<EntityFaceSets>& topFaces,
                                               std::vector<ObstructionFaceEntry>& obstructionFaces) const {
  if (levelId_.isNull() || insideLevelTask()) return;
  const VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  if (level.isNull() || roomId.isNull()) return;
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  if (room.isNull()) return;
  const std::shared_ptr<RoomNode> node = getRoomNode(roomId);
  if (!node) return;
  const std::vector<RoofSlopeRecord> slopes = roomSlopeRecords(roomId, gross, slopeWidthMethod);
  // All three are built before any replaces the caller's: an element of the wrong class leaves
  // every vector as it was.
  std::vector<WallFaceEntry> walls = buildRoomWallFaces(*node, *room, *level, gross, slopes, slopeWidthMethod);
  std::vector<EntityFaceSets> tops = buildRoomTopFaces(*node, *room, *level, gross, slopes, slopeWidthMethod);
  std::vector<ObstructionFaceEntry> obstructions =
      buildRoomObstructionFaces(*node, *room, *level, slopes, slopeWidthMethod);
  // Moving a vector does not throw, so from here on the caller gets all three new lists together.
  wallFaces = std::move(walls);
  topFaces = std::move(tops);
  obstructionFaces = std::move(obstructions);
}

// Builds only the ceiling faces, with gross set both for the slope records and for the faces. An
// empty result stands for a missing object or node as well as for a room without such faces.
std::vector<EntityFaceSets> VhLevelObjManager::buildRoomShadowTopFaces(const OdDbObjectId& roomId,
                                                                       int slopeWidthMethod) const {
  if (levelId_.isNull() || roomId.isNull() || insideLevelTask()) return {};
  OdDbObjectPtr levelObject = levelId_.openObject();
  OdDbObjectPtr roomObject = roomId.openObject();
  if (levelObject.isNull() || roomObject.isNull()) return {};
  // The casts turn an object of another class into an empty result, where openAs in
  // buildRoomEnvelopeFaces throws.
  const VhLevelObjPtr level = VhLevelObj::cast(levelObject.get());
  const VhRoomObjPtr room = VhRoomObj::cast(roomObject.get());
  if (level.isNull() || room.isNull()) return {};
  const std::shared_ptr<RoomNode> node = getRoomNode(roomId);
  if (!node) return {};
  return buildRoomTopFaces(*node, *room, *level, true, roomSlopeRecords(roomId, true, slopeWidthMethod),
                           slopeWidthMethod);
}

// The elevation of one floor part, or of the room's own floor when the index names no part. With
// two parts, index 1 reads the second, while -1 and 2 both give the room's own floor. A missing
// level or room gives 0.0, which a caller cannot tell from a real elevation of zero.
double VhLevelObjManager::roomFloorElevation(const OdDbObjectId& roomId, int part, bool gross) const {
  const VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  if (level.isNull() || roomId.isNull()) return 0.0;
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  if (room.isNull()) return 0.0;
  const std::vector<RoomSlabPart>& parts = room->floorParts();
  if (part >= 0 && static_cast<std::size_t>(part) < parts.size())
    return slabPartFloorElevation(gross, level->elevation(), parts[static_cast<std::size_t>(part)], *room);
  return roomOwnFloorElevation(gross, level->elevation(), *room);
}
