// Batch edits of a storey's elements: erase with dependants, move, rotate, mirror and copy with
// the elements hosted on the selected walls, and the copy of a whole level. The reactor is off
// the changed elements meanwhile; the batch is propagated once and the wall graph rebuilt once.
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "elements/background_drawing.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obstacle.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/network/wall_graph_pause.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ge/OdGeMatrix3d.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/object_segment_loops.h"

namespace {

// The id arrays are used as ordered sets: a linear search here, insertion through addOnce(), so
// the elements are processed in the order in which they were added.
bool listed(const OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Null ids are dropped, so a caller can pass on whatever a lookup gave it.
void addOnce(OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  if (!id.isNull() && !listed(ids, id)) ids.push_back(id);
}

// The remaining ids keep their order, and an id that is not in the array changes nothing.
void removeFrom(OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// The element opened for read as an entity; null for a null, erased or missing id, the
// not-that-kind-of-class error for an object that is no entity.
OdDbEntityPtr openEntity(const OdDbObjectId& id) {
  if (id.isNull() || id.isErased()) return OdDbEntityPtr();
  OdDbEntityPtr entity = openAs<OdDbEntity>(id, OdDb::kForRead);
  if (entity.isNull()) return OdDbEntityPtr();
  return entity;
}

// A VhSelectableObj carries its level itself; for any other entity the level comes from
// backgroundLevelId(). This is how a background drawing can count as part of a storey's selection.
OdDbObjectId levelOfEntity(const OdDbEntity* entity) {
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(entity)) return element->levelId();
  return backgroundLevelId(entity);
}

// Opens in notify mode and unselects (an element) or unhighlights (anything else).
void unselect(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.openObject(OdDb::kForNotify);
  if (auto* element = dynamic_cast<VhSelectableObj*>(object.get()))
    element->setSelected(false);
  else if (auto* entity = dynamic_cast<OdDbEntity*>(object.get()))
    entity->highlight(false);
}

// The selection without null ids, ids that do not open and ids of other storeys; an object that
// is no entity raises the not-that-kind-of-class error.
OdDbObjectIdArray ownElements(const OdDbObjectIdArray& selection, const OdDbObjectId& levelId) {
  // Duplicates in the selection collapse to their first occurrence, so no element is erased,
  // copied or transformed twice by the batch.
  OdDbObjectIdArray out;
  for (const OdDbObjectId& id : selection) {
    OdDbEntityPtr entity = openEntity(id);
    if (!entity.isNull() && levelOfEntity(entity.get()) == levelId) addOnce(out, id);
  }
  return out;
}

// A copy of the entity appended to model space with the source's dictionary data.
template <class T>
OdSmartPtr<T> cloneEntity(const T& source) {
  // The clone is not in the database yet and still refers to the source's hosts and level. The
  // callers reset those on the copy, most of them before appendCopy() gives it an id.
  OdSmartPtr<T> copy = T::cast(source.clone().get());
  if (copy.isNull()) throw OdError(eNotThatKindOfClass);
  return copy;
}

// The append comes first because it gives the copy its id and its place in the database; the
// dictionary data is then carried over from the source.
OdDbObjectId appendCopy(OdDbBlockTableRecord& space, const OdDbEntityPtr& source, OdDbEntity* copy) {
  const OdDbObjectId id = space.appendOdDbEntity(copy);
  VhCadEngine::instance().copyDicEntityData(source.get(), copy);
  return id;
}

// A copy of the bridge between the copies of its walls, appended; null when a wall was not
// copied. The level is changed when one is given.
template <class CopyOf>
OdDbObjectId copyBridge(OdDbBlockTableRecord& space, const OdDbObjectId& id, CopyOf copyOf, const OdDbObjectId& level) {
  OdDbEntityPtr entity = openEntity(id);
  const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(entity.get());
  if (!bridge) return OdDbObjectId();
  // copyOf maps a source wall to its copy and gives a null id for a wall that was not copied. A
  // bridge needs both ends, so with one wall copied out of two no bridge is made.
  const OdDbObjectId first = copyOf(bridge->firstWallId()), second = copyOf(bridge->secondWallId());
  if (first.isNull() || second.isNull()) return OdDbObjectId();
  VhThermalBridgeObjPtr c = cloneEntity(*bridge);
  if (!level.isNull()) c->setLevelId(level);
  c->setFirstWall(first);
  c->setSecondWall(second);
  return appendCopy(space, entity, c.get());
}

// A copy of a wall-hosted balcony on the copy of its host wall, appended; null when its wall was
// not copied. Mirrored, it turns to the other face; the level is changed when one is given.
template <class CopyOf>
OdDbObjectId copyHostBalcony(OdDbBlockTableRecord& space, const OdDbObjectId& id, CopyOf copyOf, bool mirror,
                             const OdDbObjectId& level) {
  OdDbEntityPtr entity = openEntity(id);
  const auto* balcony = dynamic_cast<const VhWallHostedObstacle*>(entity.get());
  if (!balcony) return OdDbObjectId();
  // The host is looked up before anything is cloned, so a balcony without a copied wall leaves
  // nothing behind in the database.
  const OdDbObjectId host = copyOf(balcony->hostWallId());
  if (host.isNull()) return OdDbObjectId();
  OdDbEntityPtr c = cloneEntity(*entity);
  auto* copy = dynamic_cast<VhWallHostedObstacle*>(c.get());
  if (!copy) throw OdError(eNotThatKindOfClass);
  copy->setHostWallId(host);
  // Sides 0 and 2 are the two faces and change places under a mirror: a balcony on side 0 gets
  // side 2. Any other side value is kept as cloned.
  if (mirror && (balcony->side() == 0 || balcony->side() == 2)) copy->setSide(balcony->side() == 0 ? 2 : 0);
  // The entity is cloned through its base class, so the level can be set just where the copy also
  // turns out to be a VhSelectableObj.
  if (auto* element = dynamic_cast<VhSelectableObj*>(c.get()); element && !level.isNull()) element->setLevelId(level);
  return appendCopy(space, entity, c.get());
}

// Every obstacle kind but the wall-hosted balcony counts as free: it has no host wall to follow
// and can be copied without looking one up.
bool isFreeObstacle(const OdDbEntity* entity) {
  const auto* obstacle = dynamic_cast<const VhLevelObstacle*>(entity);
  return obstacle && obstacle->obstacleKind() != VhLevelObstacle::Kind::kHostBalcony;
}

}  // namespace

// --- erase

void VhLevelObjManager::eraseEntities(const OdDbObjectIdArray& selection) {
  // `own` is what was selected on this storey, `working` grows by the dependants. The first loop
  // runs over `own`, so appending to `working` does not disturb the iteration. Dependants are
  // gathered before the first erase, while the hosts can still be opened and asked.
  const OdDbObjectIdArray own = ownElements(selection, levelId_);
  OdDbObjectIdArray working = own;
  try {
    for (const OdDbObjectId& id : own) {
      OdDbEntityPtr entity = openEntity(id);
      // A roof takes its skylights and roof guests with it, whether they were selected or not;
      // addOnce() keeps one that was also selected from being listed twice.
      if (dynamic_cast<const VhRoofBaseObj*>(entity.get())) {
        for (const OdDbObjectIdArray& dependants : {getSkylightsOfRoof(id), getRoofGuestsOfRoof(id)})
          for (const OdDbObjectId& d : dependants) addOnce(working, d);
        continue;
      }
      const auto* wall = dynamic_cast<const VhWallObj*>(entity.get());
      if (!wall) continue;
      // A wall takes its guests, thermal bridges and hosted balconies along. A bridge between two
      // erased walls is found from both of them and listed once.
      for (const OdDbObjectIdArray& dependants : {getWallGuests(id, 0), getWallThermalBridges(id), getWallHostBalconies(id)})
        for (const OdDbObjectId& d : dependants) addOnce(working, d);
      // The height data has to be taken from the wall while it still exists. try_emplace leaves an
      // entry already in the cache untouched, so the data recorded first for a wall stays.
      wallHeightCache_.try_emplace(id, makeWallHeightData(wall));
    }
    for (const OdDbObjectId& id : working) {
      // An element may already have gone together with one handled earlier in this loop.
      if (id.isErased()) continue;
      // The reactor is taken off before the erase, so that the erase does not reach it as a
      // separate change; updateAfterEdit() below handles the batch in one go.
      detachReactorFrom(id);
      reactor_.forget(id);
      unselect(id);
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (object.isNull()) continue;
      if (dynamic_cast<VhBlockRefObj*>(object.get())) {
        // The drawing goes with the layers it brought.
        object.release();
        // eraseBackgroundReference() takes no argument, so the id selected here is put into the
        // member before the call.
        if (backgroundRefId_ != id) backgroundRefId_ = id;
        eraseBackgroundReference();
        continue;
      }
      object->erase();
    }
    // `working` now holds ids of erased elements; anything that walks it from here on has to allow
    // for that.
    updateAfterEdit(working, true, true, true);
    modelChanged_ = true;
  } catch (...) {
    // After a failure the elements that still exist get their reactor back, otherwise later edits
    // of them would go unnoticed. Those already erased are skipped, and the error goes on to the
    // caller without a graph rebuild.
    for (const OdDbObjectId& id : working) {
      if (id.isNull() || id.isErased()) continue;
      if (OdDbObjectPtr object = id.openObject(OdDb::kForRead); !object.isNull()) attachReactorToObject(object.get());
    }
    throw;
  }
  // The rebuild stands outside the try block: by then the erase is complete, and an error raised
  // in the rebuild does not run the handler above.
  rebuildWallGraph(false, true, true);
}

// --- transform and copy

void VhLevelObjManager::transformEntities(const OdDbObjectIdArray& selection, const OdGeMatrix3d& matrix, int mode) {
  // The mode is a set of bits, so copy and mirror can be combined. `working` ends up holding what
  // the matrix is applied to: the copies in copy mode, otherwise the originals with their
  // dependants.
  const bool copy = (mode & kTransformCopy) != 0;
  const bool mirror = (mode & kTransformMirror) != 0;
  const OdDbObjectIdArray own = ownElements(selection, levelId_);
  OdDbObjectIdArray working;
  // Filled in the branch without copying alone, so copies stay exactly where the matrix puts them
  // and are not snapped to the network.
  OdDbObjectIdArray snapWalls, snapObstructions;
  try {
    if (copy) {
      OdDbDatabase* db = levelId_.database();
      if (!db) throw OdError(eNoDatabase);
      OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
      if (space.isNull()) throw OdError(eNoDatabase);
      // Source id to copy id. The loop below fills both maps with hosts first; the hosted elements
      // are copied afterwards and look their new host up here, so the order within the selection
      // does not matter.
      std::unordered_map<OdDbObjectId, OdDbObjectId> wallCopies, roofCopies;
      for (const OdDbObjectId& id : own) {
        OdDbEntityPtr entity = openEntity(id);
        if (const auto* wall = dynamic_cast<const VhWallObj*>(entity.get())) {
          VhWallObjPtr c = cloneEntity(*wall);
          const OdDbObjectId copyId = appendCopy(*space, entity, c.get());
          if (mirror) {
            // Mirroring exchanges the faces of a wall. The two values are read from the source and
            // written crosswise to the copy: with 3 on the right and 5 on the left, the copy gets
            // 5 as first side value and 3 as second.
            const OdInt32 first = wall->rightSideStructure(), second = wall->leftSideStructure();
            c->setFirstSideValue(second);
            c->setSecondSideValue(first);
          }
          // The copy is entered in the storey's wall list before its guests, balconies and bridges
          // are added further down.
          registerWall(c.get());
          wallCopies[id] = copyId;
          working.push_back(copyId);
        } else if (const auto* roof = dynamic_cast<const VhRoofBaseObj*>(entity.get())) {
          OdDbEntityPtr c = cloneEntity(*roof);
          const OdDbObjectId copyId = appendCopy(*space, entity, c.get());
          addRoof(copyId);
          roofCopies[id] = copyId;
          working.push_back(copyId);
        } else if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(entity.get())) {
          VhObstructionObjPtr c = cloneEntity(*obstruction);
          const OdDbObjectId copyId = appendCopy(*space, entity, c.get());
          addObstruction(copyId);
          working.push_back(copyId);
        }
        else if (isFreeObstacle(entity.get())) {
          // Free balconies, neighbouring buildings and trees: copied and moved at once, outside
          // the storey's batch.
          OdDbEntityPtr c = cloneEntity(*entity);
          appendCopy(*space, entity, c.get());
          // These copies are not put into `working`, so they must be transformed here; the common
          // loop below would not reach them.
          if (const OdResult r = c->transformBy(matrix); r != eOk) throw OdError(r);
        }
      }
      // The hosted elements, each when it was selected itself and its host was copied.
      auto copyOf = [&](const OdDbObjectId& id) {
        const auto it = wallCopies.find(id);
        return it == wallCopies.end() ? OdDbObjectId() : it->second;
      };
      // The loop runs over a copy of the member list because addGuest() is called inside it for
      // the new guests. The loops over balconies, bridges, skylights and roof guests below do the
      // same.
      for (const OdDbObjectId& id : OdDbObjectIdArray(guestIds_)) {
        if (!listed(own, id)) continue;
        OdDbEntityPtr entity = openEntity(id);
        const auto* guest = dynamic_cast<const VhGuestObj*>(entity.get());
        // A guest without a copied wall is left out, since its copy would otherwise still hang on
        // the original wall.
        if (!guest || copyOf(guest->hostId()).isNull()) continue;
        VhGuestObjPtr c = cloneEntity(*guest);
        c->setHostId(copyOf(guest->hostId()));
        // As with balconies, sides 0 and 2 change places under a mirror and any other value is
        // kept.
        if (mirror) c->setFlagA(guest->flipSide() == 0 ? 2 : guest->flipSide() == 2 ? 0 : guest->flipSide());
        const OdDbObjectId copyId = appendCopy(*space, entity, c.get());
        working.push_back(copyId);
        addGuest(copyId);
      }
      for (const OdDbObjectId& id : OdDbObjectIdArray(hostBalconyIds_)) {
        if (!listed(own, id)) continue;
        // The null level leaves the copy on the level it was cloned with, which is this storey.
        const OdDbObjectId copyId = copyHostBalcony(*space, id, copyOf, mirror, OdDbObjectId());
        if (copyId.isNull()) continue;
        working.push_back(copyId);
        addHostBalcony(copyId);
      }
      for (const OdDbObjectId& id : OdDbObjectIdArray(thermalBridgeIds_)) {
        if (!listed(own, id)) continue;
        const OdDbObjectId copyId = copyBridge(*space, id, copyOf, OdDbObjectId());
        if (copyId.isNull()) continue;
        working.push_back(copyId);
        addThermalBridge(copyId);
      }
      auto roofCopyOf = [&](const OdDbObjectId& id) {
        const auto it = roofCopies.find(id);
        return it == roofCopies.end() ? OdDbObjectId() : it->second;
      };
      // Skylights and roof guests follow the same pattern as wall guests, with the copied roofs as
      // their hosts.
      for (const OdDbObjectId& id : OdDbObjectIdArray(skylightIds_)) {
        if (!listed(own, id)) continue;
        OdDbEntityPtr entity = openEntity(id);
        const auto* skylight = dynamic_cast<const VhSkylightObj*>(entity.get());
        if (!skylight || roofCopyOf(skylight->hostRoof()).isNull()) continue;
        VhSkylightObjPtr c = cloneEntity(*skylight);
        c->setHostRoof(roofCopyOf(skylight->hostRoof()));
        const OdDbObjectId copyId = appendCopy(*space, entity, c.get());
        working.push_back(copyId);
        addSkylight(copyId);
      }
      for (const OdDbObjectId& id : OdDbObjectIdArray(roofGuestIds_)) {
        if (!listed(own, id)) continue;
        OdDbEntityPtr entity = openEntity(id);
        const auto* guest = dynamic_cast<const VhRoofGuestObj*>(entity.get());
        if (!guest || roofCopyOf(guest->hostId()).isNull()) continue;
        VhRoofGuestObjPtr c = cloneEntity(*guest);
        c->setHost(roofCopyOf(guest->hostId()));
        const OdDbObjectId copyId = appendCopy(*space, entity, c.get());
        working.push_back(copyId);
        addRoofGuest(copyId);
      }
    } else {
      // The selected elements are all entered before any dependants are gathered, because the
      // bridge test in the next loop asks whether both walls of a bridge are in `working`.
      for (const OdDbObjectId& id : own) {
        // A geographic map moves with the storey but does not turn.
        if (mode != kTransformMove && !VhGeoMapObj::cast(openEntity(id).get()).isNull()) continue;
        working.push_back(id);
      }
      for (const OdDbObjectId& id : own) {
        OdDbEntityPtr entity = openEntity(id);
        if (dynamic_cast<const VhRoofBaseObj*>(entity.get())) {
          for (const OdDbObjectIdArray& dependants : {getSkylightsOfRoof(id), getRoofGuestsOfRoof(id)})
            for (const OdDbObjectId& d : dependants) addOnce(working, d);
          continue;
        }
        if (dynamic_cast<const VhAdvancedObstructionObj*>(entity.get())) {
          // Remembered for snapping after the transform; the obstruction itself is already in
          // `working`.
          snapObstructions.push_back(id);
          continue;
        }
        const auto* wall = dynamic_cast<const VhWallObj*>(entity.get());
        if (!wall) continue;
        snapWalls.push_back(id);
        for (const OdDbObjectId& g : getWallGuests(id, 0)) addOnce(working, g);
        for (const OdDbObjectId& b : getWallThermalBridges(id)) {
          VhThermalBridgeObjPtr bridge = VhThermalBridgeObj::cast(openEntity(b).get());
          // A bridge travels along when both its walls do. With walls A and B selected it is added
          // at A, B being listed already; with A alone it is left out here and matched to the
          // walls again after the move.
          if (!bridge.isNull() && listed(working, bridge->firstWallId()) && listed(working, bridge->secondWallId()))
            addOnce(working, b);
        }
        for (const OdDbObjectId& h : getWallHostBalconies(id)) addOnce(working, h);
        // Taken before the transform, so the cache holds the wall's heights as they were before
        // this edit, or an earlier entry if there is one.
        wallHeightCache_.try_emplace(id, makeWallHeightData(wall));
      }
      // What cannot move without its host stays where it is.
      for (const OdDbObjectId& id : own) {
        // Hosts are walls and roofs, which this loop does not remove, so one pass is enough. A
        // guest selected without its wall is dropped, and so is a bridge selected with just one of
        // its two walls.
        OdDbEntityPtr entity = openEntity(id);
        bool stays = false;
        if (const auto* guest = dynamic_cast<const VhGuestObj*>(entity.get()))
          stays = !listed(working, guest->hostId());
        else if (const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(entity.get()))
          stays = !listed(working, bridge->firstWallId()) || !listed(working, bridge->secondWallId());
        else if (const auto* balcony = dynamic_cast<const VhWallHostedObstacle*>(entity.get()))
          stays = !listed(working, balcony->hostWallId());
        else if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(entity.get()))
          stays = !listed(working, skylight->hostRoof());
        else if (const auto* roofGuest = dynamic_cast<const VhRoofGuestObj*>(entity.get()))
          stays = !listed(working, roofGuest->hostId());
        if (!stays) continue;
        // The read access is given up before unselect() opens the same object again.
        entity.release();
        removeFrom(working, id);
        unselect(id);
      }
    }
    for (const OdDbObjectId& id : working) {
      // For a copy the originals are not touched and keep their reactor, so there is nothing to
      // take off.
      if (!copy) detachReactorFrom(id);
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      OdDbEntityPtr entity = OdDbEntity::cast(object.get());
      if (entity.isNull()) throw OdError(eNotThatKindOfClass);
      // A refused transform becomes an exception, which skips the propagation and the snapping and
      // lets the handler put the reactors back.
      if (const OdResult r = entity->transformBy(matrix); r != eOk) throw OdError(r);
    }
    updateAfterEdit(working, false, false, true);
    // Bridges between a moved and a fixed wall go back onto the walls at their location.
    for (const OdDbObjectId& id : working) {
      // Asked for each element of the batch, walls or not; the cast and the null check below pass
      // over whatever is no bridge. A bridge for which matchWalls() returns false is erased.
      for (const OdDbObjectId& b : getWallThermalBridges(id)) {
        OdDbObjectPtr object = b.openObject(OdDb::kForWrite);
        VhThermalBridgeObjPtr bridge = VhThermalBridgeObj::cast(object.get());
        if (bridge.isNull()) continue;
        if (listed(working, bridge->firstWallId()) || listed(working, bridge->secondWallId()))
          if (!bridge->matchWalls()) bridge->erase();
      }
    }
    // Snapping needs the transformed lines and so comes after the transform, but before the
    // reactors return, so that the corrected ends are not reported as further edits.
    snapTransformedWalls(snapWalls);
    snapTransformedObstructions(snapObstructions);
    // In copy mode this is where the new elements get their reactor; moved elements get theirs
    // back.
    for (const OdDbObjectId& id : working) attachReactorTo(id);
    if (copy) moveEntitiesToTop();
    modelChanged_ = true;
  } catch (...) {
    // In copy mode the originals never lost their reactor, so there is nothing to restore.
    if (!copy)
      for (const OdDbObjectId& id : working) {
        if (id.isNull() || id.isErased()) continue;
        if (OdDbObjectPtr object = id.openObject(OdDb::kForRead); !object.isNull()) attachReactorToObject(object.get());
      }
    throw;
  }
  rebuildWallGraph(false, true, true);
}

namespace {

// The ends of the segment snapped by the wall network, the side offset turned with the segment
// about its new start; false when nothing moved or the snapped ends fall closer than the least
// length (the element keeps its transformed ends).
template <class Snap>
bool snapSegment(Snap snap, const OdGeLineSeg2d& line, const OdGePoint2d& sidePoint, OdGeLineSeg2d& snappedLine,
                 OdGePoint2d& snappedSide) {
  // The callback receives the ends by reference and overwrites them; `line` keeps the transformed
  // position for comparison.
  OdGePoint2d start = line.startPoint(), end = line.endPoint();
  if (!snap(start, end)) return false;
  if (start.isEqualTo(end) || start.distanceTo(end) < kMinSnappedWallLength) return false;
  const OdGeVector2d was = line.endPoint() - line.startPoint();
  // angleTo() gives an unsigned angle, so the direction of the turn is taken from the sign of the
  // cross product. A line from (0,0) to (4,0) snapped to (1,0)-(1,4) has cross product 16 and
  // turns by +90 degrees; a side point at (0,1) then has its offset turned to (-1,0) and lands on
  // (0,0).
  const double sign = was.crossProduct(end - start) < 0.0 ? -1.0 : 1.0;
  OdGeVector2d side = sidePoint - line.startPoint();
  side.rotateBy(sign * was.angleTo(end - start));
  snappedSide = start + side;
  snappedLine = OdGeLineSeg2d(start, end);
  return true;
}

}  // namespace

void VhLevelObjManager::snapTransformedWalls(const OdDbObjectIdArray& wallIds) {
  // Two passes: first the lines of the whole list are corrected, then the junctions are updated. A
  // junction worked out in between could meet a neighbour that has yet to move.
  std::vector<OdDbObjectId> snapped;
  for (const OdDbObjectId& id : wallIds) {
    VhWallObjPtr wall = openListedWall(id);
    if (wall.isNull()) continue;
    const OdGeLineSeg2d line = wall->getLocationLine();
    const OdGePoint2d sidePoint = wall->sidePoint();
    // Released before snapWallEnds() searches the network and before the same wall is opened for
    // write.
    wall.release();
    OdGeLineSeg2d snappedLine;
    OdGePoint2d snappedSide;
    auto snap = [&](OdGePoint2d& start, OdGePoint2d& end) { return snapWallEnds(id, start, end); };
    if (!snapSegment(snap, line, sidePoint, snappedLine, snappedSide)) continue;
    VhWallObjPtr writable = openListedWall(id, OdDb::kForWrite);
    // Side point and location line belong together: the side point was turned with the line, so
    // setting one without the other would leave it related to the old direction.
    writable->setSidePoint(snappedSide);
    writable->setLocationLine(snappedLine);
    writable->markCachesOutOfDate();
    snapped.push_back(id);
  }
  // The snapped walls meet the network where they now end; the caller rebuilds the graph. While
  // the rebuilds are held, the junctions too wait for the hold's end: no local answer is read.
  std::optional<WallGraphPause> pause;
  // The optional makes the pause conditional while its destructor still ends it on return, ahead
  // of the caller's rebuild. With a hold already in force no pause is set.
  if (rebuildHolds_ == 0) pause.emplace(wallGraphEnabled_);
  for (const OdDbObjectId& id : snapped)
    if (VhWallObjPtr wall = openListedWall(id); !wall.isNull()) updateWallJunctions(*wall, true, true);
}

// Pulls in the neighbours of an edited element: walls with a start or end at one of the points are
// snapped again, and the graph is rebuilt if there were any.
void VhLevelObjManager::snapWallsEndingAt(const OdDbObjectId& editedId, const std::vector<OdGePoint2d>& points) {
  if (points.empty()) return;
  OdDbObjectIdArray meeting;
  // A wall's location line lies in its box: the walls whose boxes come near a point, in list order.
  std::vector<LevelWallEntry*> near;
  for (const OdGePoint2d& p : points) {
    const std::vector<LevelWallEntry*> some =
        wallsNear({p.x, p.y, p.x, p.y}, 2.0 * VhGeometric::zero_MmTol.equalPoint() + OrientedBox2d::kBoundsSlack);
    near.insert(near.end(), some.begin(), some.end());
  }
  // A wall near several points is found several times. Sorting by list position puts the repeats
  // side by side for unique() and makes the order of snapping independent of the order of the
  // points.
  std::sort(near.begin(), near.end(),
            [](const LevelWallEntry* a, const LevelWallEntry* b) { return a->listPosition < b->listPosition; });
  near.erase(std::unique(near.begin(), near.end()), near.end());
  for (const LevelWallEntry* candidate : near) {
    const LevelWallEntry& entry = *candidate;
    // The edited element already has its place; the others adapt to it.
    if (entry.wallId == editedId || entry.wallId.isNull()) continue;
    const VhWallObjPtr wall = openListedWall(entry.wallId);
    if (wall.isNull()) continue;
    const OdGeLineSeg2d line = wall->getLocationLine();
    for (const OdGePoint2d& p : points)
      if (line.startPoint().isEqualTo(p, VhGeometric::zero_MmTol) || line.endPoint().isEqualTo(p, VhGeometric::zero_MmTol)) {
        // Ids are collected instead of the entry pointers, which are not used any more once the
        // snapping starts. The break keeps a wall that touches two of the points from being
        // entered twice.
        meeting.push_back(entry.wallId);
        break;
      }
  }
  if (meeting.isEmpty()) return;
  snapTransformedWalls(meeting);
  // snapTransformedWalls() leaves the rebuild to its caller.
  rebuildWallGraph(false, true, true);
}

// The same steps as for walls, through the same snapWallEnds(), but an obstruction has no
// junctions to update afterwards.
void VhLevelObjManager::snapTransformedObstructions(const OdDbObjectIdArray& obstructionIds) {
  for (const OdDbObjectId& id : obstructionIds) {
    VhAdvancedObstructionObjPtr obstruction = VhAdvancedObstructionObj::cast(openEntity(id).get());
    if (obstruction.isNull()) continue;
    const OdGeLineSeg2d line = obstruction->locationSegment();
    const OdGePoint2d sidePoint = obstruction->sidePoint();
    // The read access must end before the object is opened for write below.
    obstruction.release();
    OdGeLineSeg2d snappedLine;
    OdGePoint2d snappedSide;
    auto snap = [&](OdGePoint2d& start, OdGePoint2d& end) { return snapWallEnds(id, start, end); };
    if (!snapSegment(snap, line, sidePoint, snappedLine, snappedSide)) continue;
    VhAdvancedObstructionObjPtr writable = openAsOrNull<VhAdvancedObstructionObj>(id, OdDb::kForWrite);
    writable->setSidePoint(snappedSide);
    writable->setLocationSegment(snappedLine);
  }
}

// --- level copy

void VhLevelObjManager::cloneLevelFrom(VhLevelObjManager& source) {
  OdDbDatabase* db = levelId_.database();
  // Database and model space are checked before eraseAllEntities(), so a failure here leaves the
  // level's present content in place. Since that content goes before the source is read, `source`
  // has to be the manager of another level.
  if (!db) throw OdError(eNoDatabase);
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) throw OdError(eNoDatabase);
  eraseAllEntities();
  std::unordered_map<OdDbObjectId, OdDbObjectId> wallCopies;
  auto copyOf = [&](const OdDbObjectId& id) {
    const auto it = wallCopies.find(id);
    return it == wallCopies.end() ? OdDbObjectId() : it->second;
  };
  // Walls come first because guests, balconies and bridges find their new host through wallCopies.
  for (const LevelWallEntry& entry : source.walls()) {
    OdDbEntityPtr entity = openEntity(entry.wallId);
    const auto* wall = dynamic_cast<const VhWallObj*>(entity.get());
    if (!wall) continue;
    VhWallObjPtr c = cloneEntity(*wall);
    c->setLevelId(levelId_);
    const OdDbObjectId copyId = appendCopy(*space, entity, c.get());
    findOrAddWallEntry(copyId);
    wallCopies[entry.wallId] = copyId;
  }
  for (const OdDbObjectId& id : source.guestIds()) {
    OdDbEntityPtr entity = openEntity(id);
    const auto* guest = dynamic_cast<const VhGuestObj*>(entity.get());
    // A guest whose wall has no copy is skipped; it would otherwise refer to a wall on the source
    // level.
    if (!guest || copyOf(guest->hostId()).isNull()) continue;
    VhGuestObjPtr c = cloneEntity(*guest);
    c->setLevelId(levelId_);
    c->setHostId(copyOf(guest->hostId()));
    addGuest(appendCopy(*space, entity, c.get()));
  }
  for (const OdDbObjectId& id : OdDbObjectIdArray(source.hostBalconyIds()))
    if (const OdDbObjectId copyId = copyHostBalcony(*space, id, copyOf, false, levelId_); !copyId.isNull())
      addHostBalcony(copyId);
  for (const OdDbObjectId& id : source.getFreeBalconyIds()) {
    OdDbEntityPtr entity = openEntity(id);
    if (entity.isNull()) continue;
    OdDbEntityPtr c = cloneEntity(*entity);
    // Free balconies have no host to look up, so changing the level is enough.
    if (auto* element = dynamic_cast<VhSelectableObj*>(c.get())) element->setLevelId(levelId_);
    appendCopy(*space, entity, c.get());
  }
  for (const OdDbObjectId& id : source.thermalBridgeIds())
    if (const OdDbObjectId copyId = copyBridge(*space, id, copyOf, levelId_); !copyId.isNull()) addThermalBridge(copyId);
  // The keys of the source's link table serve as its list of obstructions. The linked elements are
  // not carried over, because they belong to the source; the links of the copies are worked out at
  // the end.
  for (const auto& [obstructionId, linked] : source.obstructionLinks_) {
    OdDbEntityPtr entity = openEntity(obstructionId);
    const auto* obstruction = dynamic_cast<const VhObstructionObj*>(entity.get());
    if (!obstruction) continue;
    VhObstructionObjPtr c = cloneEntity(*obstruction);
    c->setLevelId(levelId_);
    addObstruction(appendCopy(*space, entity, c.get()));
  }
  // Model space is closed before the rebuilds, which may need to open it themselves.
  space.release();
  // The derived data follows once the copies are in: the wall network, the graph, then the roof
  // and obstruction links. The reactors come last, so this set-up work is not taken for user
  // edits.
  rebuildWallNetwork(false, false);
  rebuildWallGraph(false, false, true);
  updateAllRoofLinks();
  updateAllObstructionLinks(OdGeContext::gTol);
  attachReactors(true);
}
