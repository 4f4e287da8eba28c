// Keeping a storey's model in step after edits made in a batch: the batch update of created,
// changed and erased elements, the refresh after the level object itself changed, and the
// erase of everything a level holds when the level goes.
#include <algorithm>
#include <functional>

#include "elements/background_drawing.h"
#include "elements/label_hooks.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "levels/network/level_wall_access.h"
#include "levels/network/wall_graph_pause.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_level_obj_reactor.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "win/WinDebugOutput.h"

namespace {

void reportFailedElement(const char* step, const OdDbObjectId& id, const OdString& reason) {
  OdString text;
  text.format(u"%s: element %s skipped: %s\n", step, id.getHandle().ascii(), reason);
  OutputDebugStringW(text.c_str());
}

// Runs one element's step; an error is reported with the element's handle and the caller goes on.
void reportingFailure(const char* step, const OdDbObjectId& id, const std::function<void()>& body) {
  try {
    body();
  } catch (const OdError& error) {
    reportFailedElement(step, id, error.description());
  } catch (const std::exception& error) {
    reportFailedElement(step, id, OdString(error.what()));
  }
}

// The level an element of the model belongs to: the element's own, or a background's.
OdDbObjectId levelOfElement(const OdDbObject* object) {
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(object)) return element->levelId();
  if (const auto* entity = dynamic_cast<const OdDbEntity*>(object)) return backgroundLevelId(entity);
  return OdDbObjectId();
}

// An element the batch brings back (an undone erase) takes its place among the others by handle,
// the order the storey's lists have from the drawing (elements are appended in handle order),
// rather than the end: its wall lists its openings and bridges as before the erase.
void addInHandleOrder(OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  OdDbObjectIdArray::size_type at = 0;
  if (id.isNull() || ids.find(id, at)) return;
  at = 0;
  while (at < ids.size() && !(id.handle() < ids[at].handle())) ++at;
  ids.insertAt(at, id);
}

bool isBackground(const OdDbObject* object) {
  return dynamic_cast<const VhBlockRefObj*>(object) || dynamic_cast<const VhRasterImgObj*>(object);
}

// Opens the element in notify mode, flags it and records a graphics change; with its label.
void flagElement(const OdDbObjectId& id, const std::function<void(OdDbEntity&)>& flags = {}) {
  if (id.isNull()) return;
  OdDbObjectPtr object = id.openObject(OdDb::kForNotify);
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
  if (entity.isNull()) return;
  if (flags) flags(*entity);
  if (!entity->isWriteEnabled()) entity->recordGraphicsModified();
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(entity.get())) {
    const OdDbObjectId labelId = element->labelId();
    if (!labelId.isNull() && labelId != id) flagElement(labelId);
  }
}

// Opens for write, takes the reactor off when asked, erases.
void eraseEntity(const OdDbObjectId& id, OdDbObjectReactor* reactor) {
  const OdDbEntityPtr entity = openAs<OdDbEntity>(id, OdDb::kForWrite);
  if (entity.isNull()) return;
  if (reactor) entity->removeReactor(reactor);
  entity->erase();
}

}  // namespace

void VhLevelObjManager::updateAfterEdit(const OdDbObjectIdArray& ids, bool openErased, bool roomNodeFlag,
                                        bool propagate) {
  (void)roomNodeFlag;  // the room's parts are cut again from its region by every node update
  dropReadIndex();
  // Every wall of the batch may have changed: none is taken as it was for the others' answers.
  for (const OdDbObjectId& id : ids) forgetWallGeometry(id);
  {
    WallGraphPause off(wallGraphEnabled_);
    for (const OdDbObjectId& id : ids) {
      if (id.isNull()) continue;
      reportingFailure("updateAfterEdit", id, [&] { updateElementAfterEdit(id, openErased, propagate); });
    }
    reportingFailure("updateAfterEdit", levelId_, [&] { sortWallJunctions(); });
  }
}

void VhLevelObjManager::updateElementAfterEdit(const OdDbObjectId& id, bool openErased, bool propagate) {
  OdDbObjectPtr object = id.openObject(OdDb::kForRead, openErased);
  if (object.isNull()) {
    // An undone creation leaves nothing to open, not even erased: the element leaves whatever
    // list of the storey holds it, as an erased one does (its dependants hear of their own).
    if (openErased) forgetElement(id, propagate);
    return;
  }
  const bool erased = object->isErased();
  if (const auto* level = dynamic_cast<const VhLevelObj*>(object.get())) {
    // A step that changed the level itself (its elevation or heights) changes all it holds.
    if (id == levelId_ && !erased) refreshForLevelChange(*level);
    return;
  }
  if (levelOfElement(object.get()) != levelId_) return;
  if (const auto* wall = dynamic_cast<const VhWallObj*>(object.get())) {
    if (erased) {
      removeFromWallNetwork(id, propagate, true);
    } else {
      updateWallJunctions(*wall, propagate, true);
      linkWallToObstructions(*wall, OdGeContext::gTol);
      if (propagate) markWallDependentsModified(id);
    }
  } else if (const auto* guest = dynamic_cast<const VhGuestObj*>(object.get())) {
    if (!erased) {
      dropReadIndex();
      addInHandleOrder(guestIds_, id);
    }
    if (propagate) invalidateGuestHosts(*guest);
    if (erased) removeGuest(id);
  } else if (const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(object.get())) {
    if (!erased) addInHandleOrder(thermalBridgeIds_, id);
    if (propagate) invalidateBridgeWalls(*bridge);
    if (erased) removeThermalBridge(id);
  } else if (const auto* room = dynamic_cast<const VhRoomObj*>(object.get())) {
    if (erased) {
      object.release();
      removeRoom(id);
    } else {
      const bool conditioned = room->isConditioned();
      const OdDbObjectId zoneId = room->zoneId();
      OdDbDatabase* db = room->database();
      object.release();
      addRoom(id);
      setRoomZone(db, id, conditioned ? zoneId : OdDbObjectId());
    }
  } else if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(object.get())) {
    if (erased) {
      if (propagate) invalidateObstructionLinks(id, {});
      removeObstruction(id);
    } else {
      const OdDbObjectIdArray previous = propagate ? getObstructionLinks(id) : OdDbObjectIdArray();
      updateObstructionLinks(*obstruction, {}, true, OdGeContext::gTol);
      if (propagate) invalidateObstructionLinks(id, previous);
    }
  } else if (isBackground(object.get())) {
    if (erased) {
      if (backgroundRefId_ == id) backgroundRefId_ = OdDbObjectId();
      object->removeReactor(&reactor_);
    } else {
      backgroundRefId_ = id;
    }
  } else if (dynamic_cast<const VhGeoMapObj*>(object.get())) {
    if (erased) {
      if (geoMapRefId_ == id) geoMapRefId_ = OdDbObjectId();
      object->removeReactor(&reactor_);
    } else {
      geoMapRefId_ = id;
    }
  } else if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(object.get())) {
    const OdDbObjectId host = skylight->hostRoof();
    if (!erased) addSkylight(id);
    if (propagate) invalidateHostRoof(host);
    if (erased) removeSkylight(id);
  } else if (const auto* guest = dynamic_cast<const VhRoofGuestObj*>(object.get())) {
    if (!erased) addRoofGuest(id);
    if (propagate) invalidateRoofDependents(*guest);
    if (erased) removeRoofGuest(id);
  } else if (const auto* roof = dynamic_cast<const VhRoofBaseObj*>(object.get())) {
    if (erased) {
      if (propagate) invalidateRoofLinks(id, {});
      removeRoof(id);
    } else {
      const OdDbObjectIdArray previous = propagate ? getRoofLinks(id) : OdDbObjectIdArray();
      updateRoofLinks(*roof, OdGeContext::gTol);
      if (propagate) invalidateRoofLinks(id, previous);
    }
  }
  // Host balconies take their row with their class.
}

void VhLevelObjManager::forgetElement(const OdDbObjectId& id, bool propagate) {
  if (std::any_of(walls_.begin(), walls_.end(), [&](const LevelWallEntry& e) { return e.wallId == id; }))
    removeFromWallNetwork(id, propagate, false);
  removeGuest(id);
  removeThermalBridge(id);
  removeRoom(id);
  if (propagate) invalidateObstructionLinks(id, {});
  removeObstruction(id);
  removeSkylight(id);
  removeRoofGuest(id);
  removeHostBalcony(id);
  if (propagate) invalidateRoofLinks(id, {});
  removeRoof(id);
  if (backgroundRefId_ == id) backgroundRefId_ = OdDbObjectId();
  if (geoMapRefId_ == id) geoMapRefId_ = OdDbObjectId();
}

void VhLevelObjManager::invalidateRoofDependents(const VhRoofGuestObj& guest) {
  const OdDbObjectId roofId = guest.hostId();
  if (roofId.isNull()) return;
  {
    OdDbObjectPtr roof = roofId.openObject(OdDb::kForNotify);
    if (dynamic_cast<const VhRoofBaseObj*>(roof.get()) && !roof->isWriteEnabled())
      static_cast<OdDbEntity*>(roof.get())->recordGraphicsModified();
  }
  const auto it = roofLinks_.find(roofId);
  if (it == roofLinks_.end()) return;
  for (const OdDbObjectId& linked : it->second)
    flagElement(linked, [](OdDbEntity& e) {
      // The walls' faces and the rooms' volumes meet the roof's surface; their outlines and
      // areas would do without, but only the whole caches can be marked.
      if (const auto* wall = dynamic_cast<const VhWallObj*>(&e)) wall->markCachesOutOfDate();
      else if (const auto* room = dynamic_cast<const VhRoomObj*>(&e)) room->markCachesOutOfDate();
      else if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(&e)) obstruction->markShellOutOfDate();
    });
}

void VhLevelObjManager::attachReactorToObject(const OdDbObject* object) {
  // Neighbouring buildings and trees never carry it: the storey's lists do not hold them.
  if (object) object->addReactor(&reactor_);
}

void VhLevelObjManager::refreshForLevelChange(const VhLevelObj& level) {
  for (const LevelWallEntry& entry : walls_)
    flagElement(entry.wallId, [](OdDbEntity& e) {
      if (const auto* wall = dynamic_cast<const VhWallObj*>(&e)) wall->markCachesOutOfDate();
    });
  for (const OdDbObjectIdArray* list : {&guestIds_, &hostBalconyIds_, &thermalBridgeIds_})
    for (const OdDbObjectId& id : *list) flagElement(id);
  for (const auto& [roomId, node] : roomNodes_)
    flagElement(roomId, [](OdDbEntity& e) {
      if (const auto* room = dynamic_cast<const VhRoomObj*>(&e)) room->markCachesOutOfDate();
    });
  const double z = level.elevation();
  if (!backgroundRefId_.isNull()) {
    OdDbObjectPtr object = backgroundRefId_.openObject(OdDb::kForWrite);
    if (auto* reference = dynamic_cast<VhBlockRefObj*>(object.get())) {
      OdGePoint3d p = reference->position();
      p.z = z;
      reference->setPosition(p);
    } else if (auto* image = dynamic_cast<VhRasterImgObj*>(object.get())) {
      OdGePoint3d origin;
      OdGeVector3d u, v;
      image->getOrientation(origin, u, v);
      origin.z = z;
      image->setOrientation(origin, u, v);
    }
  }
  if (!geoMapRefId_.isNull()) {
    OdDbObjectPtr object = geoMapRefId_.openObject(OdDb::kForWrite);
    if (auto* map = dynamic_cast<VhGeoMapObj*>(object.get())) {
      OdGePoint3d origin;
      OdGeVector3d u, v;
      map->getOrientation(origin, u, v);
      origin.z = z;
      map->setOrientation(origin, u, v);
    }
  }
  for (const auto& [roofId, linked] : roofLinks_) flagElement(roofId);
  for (const OdDbObjectId& id : skylightIds_) flagElement(id);
  for (const OdDbObjectId& id : roofGuestIds_) flagElement(id);
  for (const OdDbObjectIdArray& list : {getNeighboringBuildingIds(false), getFreeBalconyIds(), getTreeIds(false)})
    for (const OdDbObjectId& id : list) flagElement(id);
  for (const auto& [obstructionId, linked] : obstructionLinks_)
    flagElement(obstructionId, [](OdDbEntity& e) {
      if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(&e)) {
        obstruction->markFaceOutOfDate();
        obstruction->markShellOutOfDate();
      }
    });
  modelChanged_ = true;
}

void VhLevelObjManager::onLevelErased(const VhLevelObj& level) {
  const OdDbObjectId previous = level.prevLevelId(), next = level.nextLevelId();
  if (VhLevelObjPtr p = VhLevelObj::openLevel(previous, OdDb::kForWrite); !p.isNull()) {
    p->setShowingMode(VhLevelObj::kNotShown);
    p->setNextLevel(next);
  }
  if (VhLevelObjPtr n = VhLevelObj::openLevel(next, OdDb::kForWrite); !n.isNull()) {
    n->setShowingMode(VhLevelObj::kNotShown);
    n->setPrevLevel(previous);
  }
  eraseAllEntities();
  level.removeReactor(&reactor_);
  levelId_ = OdDbObjectId();
}

void VhLevelObjManager::eraseAllEntities() {
  // An element that fails is reported and the others go on: the rest of the level must not stay
  // in the drawing without its level.
  auto erase = [&](const OdDbObjectId& id, bool detach) {
    reportingFailure("eraseAllEntities", id, [&] { eraseEntity(id, detach ? &reactor_ : nullptr); });
  };
  erase(backgroundRefId_, true);
  erase(geoMapRefId_, true);
  backgroundRefId_ = geoMapRefId_ = OdDbObjectId();
  for (LevelWallEntry& entry : walls_) {
    erase(entry.wallId, true);
    entry.junctions.clear();
  }
  walls_.clear();
  wallListChanged();
  wallLinks_.clear();
  for (OdDbObjectIdArray* list : {&guestIds_, &thermalBridgeIds_}) {
    for (const OdDbObjectId& id : *list) erase(id, true);
    list->clear();
  }
  for (const auto& [roofId, linked] : roofLinks_) erase(roofId, true);
  roofLinks_.clear();
  for (OdDbObjectIdArray* list : {&skylightIds_, &roofGuestIds_}) {
    for (const OdDbObjectId& id : *list) erase(id, true);
    list->clear();
  }
  for (const OdDbObjectIdArray& list : {getNeighboringBuildingIds(true), getTreeIds(true)})
    for (const OdDbObjectId& id : list) erase(id, false);
  for (const OdDbObjectId& id : hostBalconyIds_) erase(id, true);
  hostBalconyIds_.clear();
  for (const OdDbObjectId& id : getFreeBalconyIds()) erase(id, false);
  for (const auto& [obstructionId, linked] : obstructionLinks_) erase(obstructionId, true);
  obstructionLinks_.clear();
  for (auto& [roomId, node] : roomNodes_) {
    reportingFailure("eraseAllEntities", roomId, [&, &roomId = roomId, &node = node] {
      // The room leaves its group first (the group writes its members' parts): a group left with
      // one room goes, and the rooms of the other storeys get their whole floors and ceilings back.
      if (VhRoomObj::cast(roomId.openObject().get()).isNull()) return;
      removeRoomFromItsGroup(roomId.database(), roomId);
      OdDbObjectPtr object = roomId.openObject(OdDb::kForWrite);
      VhRoomObjPtr room = VhRoomObj::cast(object.get());
      if (room.isNull()) return;
      room->removeReactor(&reactor_);
      if (node) node->clearRegions();
      if (room->isConditioned() && !room->zoneId().isNull()) {
        VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(room->zoneId(), OdDb::kForWrite);
        if (!zone.isNull()) zone->removeRoom(roomId);
      }
      room->erase();
    });
  }
  roomNodes_.clear();
  releaseWallGraph();
  // The storey's label and table legends, told apart by the legends' hook.
  if (levelId_.isNull()) return;
  OdDbDatabase* db = levelId_.database();
  OdDbBlockTableRecordPtr space =
      db ? openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForRead) : OdDbBlockTableRecordPtr();
  if (space.isNull()) return;
  OdDbObjectIdArray legends;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbObjectPtr object = it->objectId().openObject(); !object.isNull() && legendLevelOf(object.get()) == levelId_)
      legends.push_back(it->objectId());
  space.release();
  for (const OdDbObjectId& id : legends) erase(id, false);
}
