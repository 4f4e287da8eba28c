/*
 * Carries the user's own elements of an earlier drawing into a freshly imported one. A first pass
 * over the old model space picks what to copy and records, in maps from old to new ids, the
 * counterparts of levels, layers, walls and zones. One clone call then copies the picked elements,
 * and a pass over the result uses the maps to point the copies at the new counterparts. Values
 * kept on elements that are not copied, such as the structure numbers of imported thermal bridges
 * and the junction bridges of levels, are transferred separately. An element whose level, layer,
 * host wall or zone has no counterpart is left out without an error.
 */
#include "ifc/import/vh_ifc_merge.h"

#include <memory>
#include <vector>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbIdMapping.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "roofs/vh_roof_base_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"

namespace {

using IdMap = std::map<OdDbObjectId, OdDbObjectId>;

// The name that marks an element as the user's. Elements of the copied classes with another name
// are taken as imported and are not cloned, since the new import brings its own.
const OdString kUserDrawn(u"-");

// The classes whose user-drawn elements travel into the new drawing.
bool isCopiedClass(const OdDbObject& object) {
  // isKindOf accepts derived classes too, so the roof base stands for the roofs derived from it.
  // Levels and geo maps are missing here because the merge handles them separately.
  for (const OdRxClass* kind :
       {VhShadowHostBalconyObj::desc(), VhShadowFreeBalconyObj::desc(), VhShadowTreeObj::desc(),
        VhShadowNeighboringBuildingObj::desc(), VhThermalBridgeObj::desc(), VhWallObj::desc(), VhRoomObj::desc(),
        VhDoorObj::desc(), VhWindowObj::desc(), VhRoofBaseObj::desc(), VhSimpleObstructionObj::desc(),
        VhAdvancedObstructionObj::desc()})
    if (object.isKindOf(kind)) return true;
  return false;
}

// Collects the ids first, so that callers loop over a fixed list and not over a live iterator
// while they open and change elements.
std::vector<OdDbObjectId> modelSpaceIds(OdDbDatabase* db) {
  std::vector<OdDbObjectId> ids;
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
  return ids;
}

// The level in the map, else the result's matching one, recorded; false when there is none.
bool mapLevel(const OdDbObjectId& oldLevel, IdMap& levels, OdDbDatabase* result) {
  // Only hits are recorded; a level without a counterpart is searched for again with each element
  // that names it.
  if (levels.count(oldLevel)) return true;
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(oldLevel);
  if (level.isNull()) return false;
  const OdDbObjectId found = findMatchingLevel(result, *level);
  if (found.isNull()) return false;
  levels[oldLevel] = found;
  return true;
}

// The layer in the map, else the result's layer of the same name, recorded.
bool mapLayer(const OdDbObjectId& oldLayer, IdMap& layers, OdDbDatabase* result) {
  if (layers.count(oldLayer)) return true;
  OdDbLayerTableRecordPtr layer = openAsOrNull<OdDbLayerTableRecord>(oldLayer);
  if (layer.isNull()) return false;
  OdDbLayerTablePtr table = openAs<OdDbLayerTable>(result->getLayerTableId());
  // Layers are matched by name alone and none is created: an element on a layer the result lacks
  // is not copied.
  const OdDbObjectId found = table.isNull() ? OdDbObjectId() : table->getAt(layer->getName());
  if (found.isNull()) return false;
  layers[oldLayer] = found;
  return true;
}

// Whether the user-drawn element may be copied: its level, layer, host walls and zone are there.
bool canCopy(const VhSelectableObj& element, IdMap& levels, IdMap& layers, IdMap& walls, IdMap& zones,
             OdDbDatabase* result) {
  // The checks also fill the maps relink reads later. Entries already recorded stay when a later
  // check refuses the element.
  if (!mapLevel(element.levelId(), levels, result)) return false;
  if (!mapLayer(element.layerId(), layers, result)) return false;
  if (const auto* balcony = VhShadowHostBalconyObj::cast(&element).get())
    return mapHostWall(balcony->hostWallId(), walls, result);
  if (const auto* bridge = VhThermalBridgeObj::cast(&element).get()) {
    if (!mapHostWall(bridge->firstWallId(), walls, result)) return false;
    // A bridge may name the same wall twice; the check of the first then covers both.
    return bridge->secondWallId() == bridge->firstWallId() || mapHostWall(bridge->secondWallId(), walls, result);
  }
  if (const auto* room = VhRoomObj::cast(&element).get()) {
    // Null only when the result has no zone that opens, because findMatchingZone falls back to the
    // first one. No room is copied in that case.
    const OdDbObjectId found = findMatchingZone(result, room->zoneId());
    if (found.isNull()) return false;
    // A room without zone needs one in the drawing as every room does, but takes none.
    if (!room->zoneId().isNull()) zones[room->zoneId()] = found;
    return true;
  }
  // Doors and windows depend on their host wall; any other guest needs only the level and layer
  // checked above.
  if (const auto* guest = VhGuestObj::cast(&element).get())
    if (guest->isKindOf(VhDoorObj::desc()) || guest->isKindOf(VhWindowObj::desc()))
      return mapHostWall(guest->hostId(), walls, result);
  return true;
}

// A null id means that no counterpart was recorded; relink then leaves the reference in question
// alone.
OdDbObjectId mapped(const IdMap& map, const OdDbObjectId& id) {
  const auto found = map.find(id);
  return found == map.end() ? OdDbObjectId() : found->second;
}

// The copy's level, layer, walls and zone set to their counterparts in the result.
void relink(VhSelectableObj& copy, const VhSelectableObj& source, const IdMap& levels, const IdMap& layers,
            const IdMap& walls, const IdMap& zones, OdDbDatabase* result) {
  // Looked up through the source, because the maps are keyed by ids of the old drawing. Without
  // both entries the copy stays as the clone call made it.
  const OdDbObjectId level = mapped(levels, source.levelId()), layer = mapped(layers, source.layerId());
  if (level.isNull() || layer.isNull()) return;
  copy.setLevelId(level);
  copy.setLayer(layer);
  if (auto* balcony = VhShadowHostBalconyObj::cast(&copy).get()) {
    const auto* old = VhShadowHostBalconyObj::cast(&source).get();
    // A host wall drawn by the user has no entry (see mapHostWall), so the balcony keeps the
    // reference it got from cloning.
    if (const OdDbObjectId wall = mapped(walls, old->hostWallId()); !wall.isNull()) balcony->setHostWallId(wall);
  } else if (auto* bridge = VhThermalBridgeObj::cast(&copy).get()) {
    const auto* old = VhThermalBridgeObj::cast(&source).get();
    const OdDbObjectId first = mapped(walls, old->firstWallId());
    if (first.isNull()) return;
    bridge->setFirstWall(first);
    if (const OdDbObjectId second = mapped(walls, old->secondWallId()); !second.isNull()) bridge->setSecondWall(second);
  } else if (auto* room = VhRoomObj::cast(&copy).get()) {
    const auto* old = VhRoomObj::cast(&source).get();
    if (const OdDbObjectId zone = mapped(zones, old->zoneId()); !zone.isNull()) {
      room->setZoneId(zone);
      // The zone lists its rooms: the copy joins the one it now names.
      setRoomZone(result, room->objectId(), zone);
    }
  } else if (auto* guest = VhGuestObj::cast(&copy).get()) {
    const auto* old = VhGuestObj::cast(&source).get();
    if (guest->isKindOf(VhDoorObj::desc()) || guest->isKindOf(VhWindowObj::desc()))
      if (const OdDbObjectId wall = mapped(walls, old->hostId()); !wall.isNull()) guest->setHostId(wall);
  }
}

}  // namespace

// Returns the first level in model space order that passes either test: the same non-empty code,
// whatever its name and height, or the same name and elevation. Elevations are compared exactly,
// so 3.0 does not match 3.001.
OdDbObjectId findMatchingLevel(OdDbDatabase* db, const VhLevelObj& level) {
  const OdString code = level.getCode();
  for (const OdDbObjectId& id : modelSpaceIds(db)) {
    VhLevelObjPtr candidate = openAsOrNull<VhLevelObj>(id);
    if (candidate.isNull()) continue;
    if (!code.isEmpty() && code == candidate->getCode()) return id;
    if (level.name() == candidate->name() && level.elevation() == candidate->elevation()) return id;
  }
  return OdDbObjectId();
}

OdDbObjectId findWallByName(OdDbDatabase* db, const OdDbObjectId& wallId) {
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId);
  if (wall.isNull()) return OdDbObjectId();
  const OdString name = wall->getName();
  // Without this, an unnamed wall would match the first unnamed wall of the result.
  if (name.isEmpty()) return OdDbObjectId();
  for (const OdDbObjectId& id : modelSpaceIds(db)) {
    VhWallObjPtr candidate = openAsOrNull<VhWallObj>(id);
    if (!candidate.isNull() && candidate->getName() == name) return id;
  }
  return OdDbObjectId();
}

// Matches by number, else falls back to the first zone that opens. With zones 1, 2 and 3 in the
// result, an old zone 2 gives zone 2, while an old zone 7 or a null id gives zone 1.
OdDbObjectId findMatchingZone(OdDbDatabase* db, const OdDbObjectId& zoneId) {
  VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(zoneId);
  OdDbObjectId first;
  for (const OdDbObjectId& id : getZoneIds(db)) {
    VhZoneObjPtr candidate = openAsOrNull<VhZoneObj>(id);
    if (candidate.isNull()) continue;
    if (!zone.isNull() && candidate->number() == zone->number()) return id;
    if (first.isNull()) first = id;
  }
  return first;
}

// Looks backwards from a clone to its source. The merge reads a null id as an element that the
// import itself made.
OdDbObjectId findCloneSource(const OdDbIdMapping& mapping, const OdDbObjectId& id) { return mapping.findKey(id); }

bool mapHostWall(const OdDbObjectId& oldWall, IdMap& wallMap, OdDbDatabase* result) {
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(oldWall);
  if (wall.isNull()) return false;
  // All walls drawn by the user share this name, so a search by name could find the wrong one.
  // True without a map entry tells the caller that the reference is left to cloning.
  if (wall->getName() == kUserDrawn) return true;
  const OdDbObjectId found = findWallByName(result, oldWall);
  if (found.isNull()) return false;
  wallMap[oldWall] = found;
  return true;
}

void mergeImportedDrawing(OdDbDatabase* result, const OdString& path, const vhDocOptions* block, void* thermalRecords,
                          void* shadowRecords, VhIfcImportDocuments& documents) {
  // Has to stay open until the function returns: relinking and the last loop still open objects of
  // the old drawing.
  std::unique_ptr<VhIfcMergeDocument> existing = documents.openMergeDocument(path, thermalRecords, shadowRecords, block);
  // The document has already told the host the reason. The throw ends the import's second phase
  // before its final write.
  if (!existing) throw OdError(eInvalidInput, OdString());
  OdDbDatabase* old = existing->mergeDatabase();

  IdMap levels, layers, walls, zones;
  std::map<OdString, OdDbObjectId> bridgeNames;
  OdDbObjectIdArray copied;
  for (const OdDbObjectId& id : modelSpaceIds(old)) {
    OdDbObjectPtr object = id.openObject();
    if (object.isNull()) continue;
    if (VhLevelObj::cast(object.get()).get()) {
      // Done for each level, even one with nothing to copy on it, because the last loop carries
      // over junction bridges for the pairs recorded here.
      mapLevel(id, levels, result);  // levels are matched, never copied
      continue;
    }
    if (isCopiedClass(*object)) {
      const auto* element = VhSelectableObj::cast(object.get()).get();
      if (!element) continue;
      if (element->getName() != kUserDrawn) {
        // An imported bridge stays behind, but its id is kept under its name so that its structure
        // number can pass to the new bridge of that name. Of several with one name, the first
        // counts.
        if (VhThermalBridgeObj::cast(object.get()).get() && !bridgeNames.count(element->getName()))
          bridgeNames[element->getName()] = id;
        continue;
      }
      if (canCopy(*element, levels, layers, walls, zones, result)) copied.push_back(id);
      continue;
    }
    // A geo map needs only a matching level; its name and layer are not checked.
    if (const auto* map = VhGeoMapObj::cast(object.get()).get())
      if (mapLevel(map->levelId(), levels, result)) copied.push_back(id);
  }

  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  // One call for all picked elements, so that references among them, such as a drawn door in a
  // drawn wall, are translated to the copies. With kDrcIgnore, records the result already has are
  // kept. With nothing to copy the mapping stays empty, and the next loop still updates bridges.
  if (!copied.empty()) old->wblockCloneObjects(copied, result->getModelSpaceId(), *mapping, OdDb::kDrcIgnore, false);

  for (const OdDbObjectId& id : modelSpaceIds(result)) {
    OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
    if (object.isNull()) continue;
    // Tells the two kinds of element in this loop apart: a copy has a source, an element of the
    // import has none.
    const OdDbObjectId source = findCloneSource(*mapping, id);
    if (isCopiedClass(*object)) {
      auto* element = VhSelectableObj::cast(object.get()).get();
      if (!element) continue;
      if (!source.isNull()) {
        OdDbObjectPtr original = source.openObject();
        if (const auto* old = original.isNull() ? nullptr : VhSelectableObj::cast(original.get()).get())
          relink(*element, *old, levels, layers, walls, zones, result);
      } else if (auto* bridge = VhThermalBridgeObj::cast(object.get()).get()) {
        // This bridge comes from the new import and takes the first structure number of its
        // namesake in the old drawing. Without a namesake it keeps its own.
        const auto named = bridgeNames.find(bridge->getName());
        if (bridge->getName() != kUserDrawn && named != bridgeNames.end()) {
          VhThermalBridgeObjPtr oldBridge = openAsOrNull<VhThermalBridgeObj>(named->second);
          if (!oldBridge.isNull()) bridge->setStructureNumber(oldBridge->firstStructureNumber());
        }
      }
      continue;
    }
    // Copied maps only need their level changed; maps without a source are not touched.
    if (auto* map = VhGeoMapObj::cast(object.get()).get(); map && !source.isNull()) {
      OdSmartPtr<VhGeoMapObj> original = openAsOrNull<VhGeoMapObj>(source);
      if (!original.isNull())
        if (const OdDbObjectId level = mapped(levels, original->levelId()); !level.isNull()) map->setLevelId(level);
    }
  }

  // Levels are matched and not cloned, so their four junction bridges, 0 to 3, are copied by hand.
  // Pairs whose levels do not both open are passed over.
  for (const auto& [oldLevel, newLevel] : levels) {
    VhLevelObjPtr from = openAsOrNull<VhLevelObj>(oldLevel);
    VhLevelObjPtr to = openAsOrNull<VhLevelObj>(newLevel, OdDb::kForWrite);
    if (from.isNull() || to.isNull()) continue;
    for (int junction = 0; junction < 4; ++junction) to->setJunctionBridge(junction, from->junctionBridge(junction));
  }
}
