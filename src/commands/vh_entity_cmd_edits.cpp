// The entity command's edits without interaction: an element changed from the host's record
// (its property panel), and the copy of a storey with its elements.

#include <cstddef>
#include <cstring>
#include <vector>

#include "commands/vh_command_host.h"
#include "commands/vh_entity_cmd.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_settable_entity.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxClass.h"
#include "roofs/roof_data_items.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "vhcad/vh_entity_records.h"

namespace {

// A member of the edit family: the element class, its record kind and payload size, and whether
// an object of another class is the platform's wrong-class error or "no entity found".
struct EditMember {
  // The lookup key, compared with the command's type code. It must be unique in the table, because
  // the search returns the first match.
  std::int16_t typeCode;
  // The accessor's address rather than its result: the address is a compile-time constant, while
  // the descriptor is asked for at run time and may be null.
  OdRxClass* (*classOf)();
  std::uint8_t kind;
  // Goes to allocatePayload together with the kind, so both must describe the same record struct.
  std::size_t payloadBytes;
  // True raises OdError_NotThatKindOfClass with both class names, false raises the host's
  // "strVhCadErrNoEntityFound".
  bool throwingTest;
};

// One row for each editable type code. Doors, small elements and opaque modules share the guest
// payload size and differ by kind and class alone.
constexpr EditMember kEditMembers[] = {
    {16, &VhLevelObj::desc, VH_KIND_LEVEL, VH_PAYLOAD_LEVEL, true},
    {17, &VhWallObj::desc, VH_KIND_WALL, VH_PAYLOAD_WALL, true},
    {18, &VhWindowObj::desc, VH_KIND_WINDOW, VH_PAYLOAD_WINDOW, true},
    {19, &VhDoorObj::desc, VH_KIND_DOOR, VH_PAYLOAD_GUEST, true},
    {20, &VhThermalBridgeObj::desc, VH_KIND_THERMAL_BRIDGE, VH_PAYLOAD_THERMAL_BRIDGE, true},
    {21, &VhRoomObj::desc, VH_KIND_ROOM, VH_PAYLOAD_ROOM, true},
    {22, &VhRoofStandardObj::desc, VH_KIND_ROOF_STANDARD, VH_PAYLOAD_ROOF_STANDARD, true},
    {23, &VhSkylightObj::desc, VH_KIND_SKYLIGHT, VH_PAYLOAD_SKYLIGHT, true},
    {24, &VhSawToothRoofObj::desc, VH_KIND_SAW_TOOTH_ROOF, VH_PAYLOAD_SAW_TOOTH_ROOF, false},
    {25, &VhRoofCurvedObj::desc, VH_KIND_CURVED_ROOF, VH_PAYLOAD_CURVED_ROOF, false},
    {26, &VhDormerObj::desc, VH_KIND_DORMER, VH_PAYLOAD_DORMER, false},
    {27, &VhSmallElemObj::desc, VH_KIND_SMALL_ELEMENT, VH_PAYLOAD_GUEST, true},
    {28, &VhOpaqueModObj::desc, VH_KIND_OPAQUE_MODULE, VH_PAYLOAD_GUEST, true},
    {50, &VhBlockRefObj::desc, VH_KIND_BLOCK_REF, VH_PAYLOAD_BLOCK_REF, true},
    {51, &VhRasterImgObj::desc, VH_KIND_RASTER_IMAGE, VH_PAYLOAD_RASTER_IMAGE, true},
    {54, &VhGeoMapObj::desc, VH_KIND_GEO_MAP, VH_PAYLOAD_GEO_MAP, true},
    {81, &VhShadowNeighboringBuildingObj::desc, VH_KIND_NEIGHBORING_BUILDING, VH_PAYLOAD_NEIGHBORING_BUILDING, false},
    {84, &VhShadowHostBalconyObj::desc, VH_KIND_HOST_BALCONY, VH_PAYLOAD_HOST_BALCONY, false},
    {86, &VhShadowFreeBalconyObj::desc, VH_KIND_FREE_BALCONY, VH_PAYLOAD_FREE_BALCONY, false},
};

// Shares code 21 with the room row, so it stays out of the table, where the first match would hide
// it. The class of the opened object decides between the two.
constexpr EditMember kRoomGroupMember = {21, &VhRoomGroupObj::desc, VH_KIND_ROOM_GROUP, VH_PAYLOAD_ROOM_GROUP, true};

// Gives a pointer into the static table, valid for the whole run, or null for a code without a
// row.
const EditMember* editMemberOf(std::int16_t code) {
  for (const EditMember& m : kEditMembers)
    if (m.typeCode == code) return &m;
  return nullptr;
}

// A null descriptor means the class is not registered with the runtime. Throwing here keeps the
// null from reaching isKindOf or the name lookup in testClass.
OdRxClass* registeredClass(const EditMember& member) {
  OdRxClass* desc = member.classOf();
  if (desc == nullptr) throw OdError(eNotRegistered);
  return desc;
}

// The object of the run's entity id, open in the mode; "strVhCadErrNoEntityFound" for a null id
// or an id that opens nothing.
OdDbObjectPtr openNamedObject(const OdDbObjectId& id, OdDb::OpenMode mode) {
  // A null id is not opened at all; it takes the same error path as an id that opens nothing.
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.openObject(mode);
  if (object.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  return object;
}

// The member's class test on an open object.
void testClass(const EditMember& member, const OdDbObject& object) {
  // The registration check comes first, so an unregistered class fails as such and not as a wrong
  // object. Objects of derived classes pass the test too.
  OdRxClass* desc = registeredClass(member);
  if (object.isKindOf(desc)) return;
  if (member.throwingTest) throw OdError_NotThatKindOfClass(object.isA()->name(), desc->name());
  raiseHostError("strVhCadErrNoEntityFound");
}

// The chains the engine writes into a record of the kind, by payload offset.
struct ChainSlot {
  // Byte position of the chain pointer within the payload, kept so that the same field can be read
  // again after the host's call.
  std::size_t offset;
  // The chain's head as it stood before the host saw the record.
  vhEntityData* chain;
};

// Copies the pointer's bytes out of the untyped payload. The offset must belong to the struct of
// the record's kind, since nothing here checks the payload's size.
vhEntityData* chainAt(const vhEntityData& record, std::size_t offset) {
  vhEntityData* chain = nullptr;
  std::memcpy(&chain, static_cast<const char*>(record.payload) + offset, sizeof chain);
  return chain;
}

// The kind selects which struct's offsets apply; other kinds give an empty list. Null chains are
// left out, so a room with floor parts but no ceiling parts or level chain yields a single slot.
std::vector<ChainSlot> chainSlotsOf(const vhEntityData& record) {
  std::vector<std::size_t> offsets;
  switch (record.kind) {
    case VH_KIND_ROOM:
      offsets = {offsetof(vhRoomData, floorParts), offsetof(vhRoomData, ceilingParts), offsetof(vhRoomData, level)};
      break;
    case VH_KIND_ROOM_GROUP:
      offsets = {offsetof(vhRoomGroupData, rooms)};
      break;
    case VH_KIND_ROOF_STANDARD:
      offsets = {offsetof(vhRoofData, slopes)};
      break;
    default:
      break;
  }
  std::vector<ChainSlot> slots;
  for (std::size_t offset : offsets)
    if (vhEntityData* chain = chainAt(record, offset)) slots.push_back({offset, chain});
  return slots;
}

// An object that does not implement VhSettableEntity is left unchanged, without an error.
void applyRecord(OdDbObject& object, const vhEntityData* record) {
  if (auto* settable = dynamic_cast<VhSettableEntity*>(&object)) settable->setFromHostRecord(record);
}

}  // namespace

// Asks the same table as editEntityData, so a code accepted here is one that the edit finds a row
// for.
bool isEntityEditCode(std::int16_t code) { return editMemberOf(code) != nullptr; }

// Looks up the row and hands editEntityWith an opener that also tests the class. Code 21 needs an
// extra look at the object first: if it is a VhRoomGroupObj, the edit runs with the group's kind
// and payload size in place of the room's.
void VhEntityCmd::editEntityData(std::int16_t typeCode) {
  const EditMember* member = editMemberOf(typeCode);
  if (member == nullptr) return;
  const OdDbObjectId id = param().entityId;
  if (member->kind == VH_KIND_ROOM) {
    OdDbObjectPtr object = openNamedObject(id, OdDb::kForRead);
    if (object->isKindOf(registeredClass(kRoomGroupMember))) {
      // Closed before the edit, which opens the same object again, the second time for writing.
      object.release();
      editEntityWith(kRoomGroupMember.kind, kRoomGroupMember.payloadBytes, [&](OdDb::OpenMode mode) {
        OdDbObjectPtr group = openNamedObject(id, mode);
        testClass(kRoomGroupMember, *group);
        return group;
      });
      return;
    }
    // Another class is neither room nor group: nothing to edit.
    if (!object->isKindOf(registeredClass(*member))) return;
    // The class is known now; the general path below opens the room afresh.
    object.release();
  }
  editEntityWith(member->kind, member->payloadBytes, [&](OdDb::OpenMode mode) {
    OdDbObjectPtr object = openNamedObject(id, mode);
    testClass(*member, *object);
    return object;
  });
}

// Runs the edit in two openings: for read to fill the record, then for write to apply the answer.
// In between the object is closed while the host works on the record. The opener repeats the class
// test on the second opening.
void VhEntityCmd::editEntityWith(std::uint8_t kind, std::size_t payloadBytes,
                                 const std::function<OdDbObjectPtr(OdDb::OpenMode)>& open) {
  // The class is tested before anything is asked of the host or recorded.
  OdDbObjectPtr object = open(OdDb::kForRead);
  allocatePayload(kind, payloadBytes);
  // Must precede the host's call, so that the host receives the element's present chains.
  prefillRecord(*object);
  object.release();
  // The chains go with the record; a chain the host took out of it is freed here, not lost.
  const std::vector<ChainSlot> given = chainSlotsOf(*entityRecord());
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  // Compares the head pointers. If the host replaced the floor parts and kept the ceiling parts,
  // only the old floor list is freed; the kept one still belongs to the record.
  for (const ChainSlot& slot : given)
    if (chainAt(*entityRecord(), slot.offset) != slot.chain) freeEntityDataList(slot.chain);
  // Begun only after the host has answered, so an exception from its call leaves no step open.
  startUndoStep();
  object = open(OdDb::kForWrite);
  applyRecord(*object, entityRecord());
  // Closes the object, and with it the change, inside the undo step.
  object.release();
  closeUndoStep();
}

// Attaches the chains that chainSlotsOf later looks for. Kinds without a case keep the payload as
// allocatePayload left it.
void VhEntityCmd::prefillRecord(const OdDbObject& object) {
  vhEntityData* record = entityRecord();
  // The raw pointer outlives the smart pointer returned by cast; the caller's open object keeps it
  // valid.
  const OdDbEntity* entity = OdDbEntity::cast(&object).get();
  if (entity == nullptr) return;
  switch (record->kind) {
    case VH_KIND_ROOM:
    case VH_KIND_ROOM_GROUP:
      // The room's floor and ceiling parts, a group's member rooms.
      host()->attachRecordChains(*record, *entity);
      return;
    case VH_KIND_ROOF_STANDARD:
      static_cast<vhRoofData*>(record->payload)->slopes = buildRoofDataItems(object.objectId());
      return;
    default:
      return;
  }
}

void VhEntityCmd::copyLevel() {
  VhCommandHost* doc = host();
  // The many objects made below would each notify the document.
  doc->setDatabaseReactor(false, false);
  // Whatever throws below, the handler turns the document's reactor on again before passing the
  // exception on.
  try {
    const OdDbObjectId sourceId = param().entityId;
    VhLevelObjPtr source = VhLevelObjPtr(openNamedObject(sourceId, OdDb::kForRead));  // another class throws
    VhLevelObjManager* sourceManager = levelsHost()->getLevelObjManager(sourceId);
    if (sourceManager == nullptr) raiseHostError("strVhCadErrNoEntityFound");
    // Source and manager are both found by now, so a missing one fails before any undo step
    // exists.
    startUndoStep();
    VhLevelObjPtr copy = VhLevelObjPtr(source->clone());
    copy->setDatabaseDefaults(database());
    OdDbObjectId copyId;
    {
      OdDbBlockTableRecordPtr space = database()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      // The copy has an id only once it is appended; the manager lookup and the returned handle
      // depend on it.
      copyId = space->appendOdDbEntity(copy.get());
    }
    VhCadEngine::instance().copyDicEntityData(source.get(), copy.get());
    copy->setName(formatHostText(hostText("strVhCadCopyOf"), source->name()));
    // Sets the copy directly on top of the source: elevation 3.0 and height 2.5 give 5.5.
    copy->setElevation(source->elevation() + source->getHeight());
    // The copy's lower neighbour is the source, and it has none above.
    copy->setPrevLevel(sourceId);
    copy->setNextLevel(OdDbObjectId());
    // Both levels are closed before the managers, which were looked up by id, start copying the
    // elements.
    source.release();
    copy.release();
    VhLevelObjManager* copyManager = levelsHost()->getLevelObjManager(copyId);
    if (copyManager == nullptr) raiseHostError("strVhCadErrNoEntityFound");
    copyManager->cloneLevelFrom(*sourceManager);
    sourceManager->removeRoomsFromGroups(true, false);
    // Reports the new level to the host through the record, as the numeric value of its handle.
    entityRecord()->handle = static_cast<std::uint64_t>(copyId.getHandle());
    closeUndoStep();
  } catch (...) {
    doc->setDatabaseReactor(true, false);
    throw;
  }
  doc->setDatabaseReactor(true, true);
}
