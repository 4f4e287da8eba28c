// The links of the linked structures to the rooms that use them, rebuilt from the drawing, and
// the check of unconditioned rooms that share one: each unconditioned room of model space is
// marked by whether it is among the rooms of units that share a linked structure.
#include <algorithm>

#include "document/vh_arch_doc.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "export/room_structure_links.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "rooms/vh_room_obj.h"

bool VhArchDoc::collectRoomsSharingLinkedStructures(std::vector<OdDbObjectId>& roomIds) {
  roomIds.clear();
  OdDbDatabase* db = database();
  if (!db) return true;
  const std::vector<VhThermStructure*> entries = catalogue_.thermal.records();
  clearStructureLinks(entries);
  const OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return true;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    const OdDbObjectPtr object = it->objectId().openObject();
    if (object.isNull() || object->isErased()) continue;
    const VhRoomObjPtr room = VhRoomObj::cast(object.get());
    if (room.isNull() || room->isConditioned()) continue;
    linkRoomStructures(*room);
  }
  roomIds = roomsSharingLinkedStructures(entries);
  return roomIds.empty();
}

void VhArchDoc::refreshRoomStructureLinks(const std::vector<OdDbObjectId>& roomIds) {
  const std::vector<VhThermStructure*> entries = catalogue_.thermal.records();
  clearStructureLinks(entries);
  for (const OdDbObjectId& id : roomIds) {
    if (id.isNull()) continue;
    const OdDbObjectPtr object = id.openObject();
    if (object.isNull() || object->isErased()) continue;
    const VhRoomObjPtr room = object;  // another class raises the wrong-class error
    linkRoomStructures(*room);
  }
  const std::vector<OdDbObjectId> shared = roomsSharingLinkedStructures(entries);
  if (shared.empty()) return;
  for (const OdDbObjectId& id : roomIds) {
    if (std::find(shared.begin(), shared.end(), id) == shared.end()) continue;
    const VhRoomObjPtr room = openAsOrNull<VhRoomObj>(id, OdDb::kForWrite);
    if (room.isNull() || room->isErased()) continue;
    room->setLinkedStructureConflict(true);
    room->recordGraphicsModified();
  }
}

bool VhArchDoc::checkLinkedUThermStructRooms() {
  std::vector<OdDbObjectId> sharing;
  const bool none = collectRoomsSharingLinkedStructures(sharing);
  OdDbDatabase* db = database();
  if (!db) return none;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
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

void VhArchDoc::notifyExportUnit(void* record) {
  if (isClosing()) return;
  const HostCallbackFence fence;
  if (callbacks().unitNotice) callbacks().unitNotice(record);
}

void VhArchDoc::showExportMessages(const OdString& text) {
  VhCadEngine::instance().showHostMessageBox(text, OdString(u"VhCadEngine"), 0, 16);
}
