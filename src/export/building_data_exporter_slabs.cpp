// The horizontal elements of a room and the advanced obstructions standing in it: its floor
// (per part, or whole), its own ceiling sets, and one record per advanced obstruction whose
// vertical junctions hand their lengths to the floor and ceiling records as bridges.
#include <algorithm>

#include "elements/structure_queries.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "engine/open_as.h"
#include "export/vh_building_data_exporter.h"
#include "export/wall_plane_polygons.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"
#include "vhcad/vh_entity_records.h"

// A floor is exported either part by part or whole, never both: once the room has floor parts, the
// whole-floor structure is not consulted, even if no part yields a record.
void VhBuildingDataExporter::extractFloors(bool grossFaces) {
  const bool conditioned = room_->isConditioned();
  // A conditioned room always takes kind 2. An unconditioned one takes kind 2 only if the number
  // is found under it, and otherwise falls back to kind 3.
  const auto kindOf = [&](int number) {
    if (conditioned) return 2;
    return findThermStructure(db_, number, 2) ? 2 : 3;
  };
  const OdDbObjectId roomId = room_->objectId();
  const OdDbObjectId levelId = room_->levelId();
  // The lookup works only with the room id and tag under which walls and obstructions stored their
  // lengths, so it has to run after both. The bridges gather in a list of their own and then
  // become the record's nested chain.
  const auto appendBridges = [&](ElementRecord& record, std::int32_t partIndex) {
    VhEntityDataList local;
    appendNestedBridges(record, roomId, levelId,
                        bridgeLengths_.lengthsOf(roomId, EnvelopeFaceTag{EnvelopeFaceKind::kFloor, partIndex}), local,
                        elements_);
    record.nested = local.release();
  };
  const std::vector<RoomSlabPart>& parts = room_->floorParts();
  if (!parts.empty()) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const RoomSlabPart& part = parts[i];
      const std::int32_t number = part.getStructureKey();
      // Skipped parts do not shift the numbering. If part 1 of three has no structure, the records
      // carry subId 0 and 2, which still match the positions in floorParts and the face tags.
      if (number <= 0) continue;
      const int kind = kindOf(number);
      if (!counts(number, kind)) continue;
      double gross = 0.0, net = 0.0;
      if (!manager_->slabPartArea(roomId, true, static_cast<unsigned>(i), true, gross)) continue;
      manager_->slabPartArea(roomId, true, static_cast<unsigned>(i), false, net);
      ElementRecord& record = newElementRecordOrThrow(roomId, levelId, elements_);
      record.subId = static_cast<std::int32_t>(i);
      record.structure = number;
      record.structureKind = static_cast<std::uint8_t>(kind);
      setHorizontal(record);
      // With a gross area of 20 and a net area of 18, a gross export writes area 20 and a net one
      // 18. The separate netArea is 18 in both cases if the option is on, and 0 if it is off.
      record.area = grossFaces ? gross : net;
      record.netArea = netAreasEnabled() ? net : 0.0;
      record.secondStructure = part.getStructureKey2();
      appendBridges(record, static_cast<std::int32_t>(i));
    }
    return;
  }
  const std::int32_t number = room_->getFloorStructureKey();
  // An undivided floor also needs the room node's own region; without it no floor record is made.
  if (number <= 0 || !roomNode_->ownRegion) return;
  const int kind = kindOf(number);
  if (!counts(number, kind)) return;
  const double gross = room_->grossArea();  // refreshed as the room record was filled
  const double net = room_->netArea();
  ElementRecord& record = newElementRecordOrThrow(roomId, levelId, elements_);
  record.subId = 0;
  record.structure = number;
  record.structureKind = static_cast<std::uint8_t>(kind);
  setHorizontal(record);
  record.area = grossFaces ? gross : net;
  record.netArea = netAreasEnabled() ? net : 0.0;
  record.secondStructure = room_->getFloorStructureKey2();
  // The undivided floor is tagged -1, although its record has subId 0. Passing 0 would look up the
  // bridges of a first part instead.
  appendBridges(record, -1);
}

// Makes one record for each ceiling set of the entry that has a counting structure. The area comes
// from the entry given, which may hold gross or net faces, while netArea is looked up separately
// in netFaces under the same tag.
void VhBuildingDataExporter::extractCeilingEntry(const EntityFaceSets& entry,
                                                 const std::vector<EntityFaceSets>& netFaces) {
  const OdDbObjectId roomId = room_->objectId();
  const OdDbObjectId levelId = room_->levelId();
  const bool conditioned = room_->isConditioned();
  for (const NamedFaceSet& set : entry.sets) {
    // An index of -1 means the undivided ceiling, whose structure is kept on the room itself. From
    // 0 upwards it is a position in ceilingParts, and sets that are not ceilings are passed over.
    const std::int32_t n = set.tag.indexAs(EnvelopeFaceKind::kCeiling);
    if (n == kNoTagIndex) continue;
    std::int32_t number = 0, second = 0, shadow = 0;
    if (n == -1) {
      number = room_->getCeilingStructureKey();
      second = room_->getCeilingStructureKey2();
      shadow = room_->getCeilingShadowKey();
    } else {
      // The tag comes from the face sets and not from the room, so it is checked against the part
      // list before it is used as an index.
      if (n < 0 || static_cast<std::size_t>(n) >= room_->ceilingParts().size()) continue;
      vhSlabPartInfo info{};
      room_->getCeilingPartInfo(static_cast<std::size_t>(n), info);
      number = info.structure;
      second = info.structure2;
      shadow = info.shadowStructure;
    }
    if (number <= 0) continue;
    // This mirrors the rule for floors: kind 3 for a conditioned room or a number found under it,
    // otherwise kind 2.
    const int kind = conditioned || findThermStructure(db_, number, 3) ? 3 : 2;
    if (!counts(number, kind)) continue;
    ElementRecord& record = newElementRecordOrThrow(roomId, levelId, elements_);
    // The undivided ceiling and part 0 both get subId 0, so -1, 0 and 2 become 0, 0 and 2. The
    // shadow data below is read with this value, so it must be assigned first.
    record.subId = n > 0 ? n : 0;
    record.structure = number;
    record.secondNumber = shadow;
    fillShadowBlock(record, roomId, levelId, record.subId);
    record.structureKind = static_cast<std::uint8_t>(kind);
    setHorizontal(record);
    // Written after setHorizontal so that a ceiling ends with tilt 0 whatever the helper leaves
    // there.
    record.tilt = 0.0;
    record.secondStructure = second;
    record.area = faceSetArea(set);
    if (netAreasEnabled()) {
      for (const EntityFaceSets& netEntry : netFaces) {
        // The net list can also hold sets of other entities, so only the room's own entries are
        // searched. The break leaves just the inner loop: each entry adds its first matching set.
        if (netEntry.entityId != roomId) continue;
        for (const NamedFaceSet& netSet : netEntry.sets)
          if (netSet.tag.indexAs(EnvelopeFaceKind::kCeiling) == n) {
            record.netArea += faceSetArea(netSet);
            break;
          }
      }
    }
    VhEntityDataList local;
    appendNestedBridges(record, roomId, levelId, bridgeLengths_.lengthsOf(roomId, set.tag), local, elements_);
    record.nested = local.release();
  }
}

// The record is filed under the obstruction's own id and level, and its area is the sum of its
// envelope faces. Its vertical junctions are not nested in it but stored for the neighbouring
// slabs.
void VhBuildingDataExporter::extractAdvancedObstruction(const ObstructionFaceEntry& entry,
                                                        const VhAdvancedObstructionObj& obstruction) {
  ElementRecord& record = newElementRecordOrThrow(obstruction.objectId(), obstruction.levelId(), elements_);
  record.structure = obstruction.structureNumber();
  record.structureKind = static_cast<std::uint8_t>(obstruction.structureKind());
  for (const HoledPolygon<OdGePoint3d>& face : entry.faces.envelopeFaces) record.area += holedPolygon3dArea(face);
  record.tilt = 90.0;

  // A key of 0 or less means no bridge at that end, and the matching lengths are then not
  // collected.
  const std::int32_t floorBridge = obstruction.floorVerticalTBDbKey();
  const std::int32_t ceilingBridge = obstruction.ceilingVerticalTBDbKey();
  for (const auto& [neighbourId, edges] : entry.faces.edges) {
    if (neighbourId.isNull()) continue;
    const VhRoomObjPtr room = openAsOrNull<VhRoomObj>(neighbourId);
    if (room.isNull()) continue;  // the roofs' junctions come with the roof records
    for (const auto& [tag, curves] : edges) {
      // Floor lengths are stored for whichever room the obstruction touches, under that room's id.
      // Ceiling lengths are stored only when the neighbour is the room being exported.
      if (floorBridge > 0 && tag.kind == EnvelopeFaceKind::kFloor)
        bridgeLengths_.add(neighbourId, tag, floorBridge, lengthOfCurves(curves));
      if (ceilingBridge > 0 && neighbourId == room_->objectId() && tag.kind == EnvelopeFaceKind::kCeiling)
        bridgeLengths_.add(neighbourId, tag, ceilingBridge, lengthOfCurves(curves));
    }
  }
}
