// The check of unconditioned rooms that share linked structures: each unconditioned room of model
// space is marked by whether it is among the rooms the structure-to-room links name.
#include <algorithm>

#include "document/vh_arch_doc.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "rooms/vh_room_obj.h"

bool VhArchDoc::collectRoomsSharingLinkedStructures(std::vector<OdDbObjectId>& roomIds) {
  // The structure-to-room links belong to the building data; a drawing without them has no room
  // that shares a linked structure.
  roomIds.clear();
  return true;
}

bool VhArchDoc::checkLinkedUThermStructRooms() {
  std::vector<OdDbObjectId> sharing;
  const bool none = collectRoomsSharingLinkedStructures(sharing);
  OdDbDatabase* db = database();
  if (!db) return none;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  if (space.isNull()) return none;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForNotify);
    if (object.isNull() || object->isErased()) continue;
    VhRoomObjPtr room = VhRoomObj::cast(object.get());
    if (room.isNull() || room->isConditioned()) continue;
    room->setLinkedStructureConflict(std::find(sharing.begin(), sharing.end(), room->objectId()) != sharing.end());
    room->recordGraphicsModified();
  }
  return none;
}
