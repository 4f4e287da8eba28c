// Host records of single entities and of the working selection. Each class with a host record
// has its row: its kind and the filler of its payload; classes join the table as they come.
#include <cstdlib>

#include "document/room_record_chains.h"
#include "document/vh_doc_base.h"
#include "elements/background_host_records.h"
#include "elements/guest_host_records.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/entity_data.h"
#include "engine/entity_data_kinds.h"
#include "engine/host_boundary.h"
#include "engine/vh_entity_data_list.h"
#include "input/vh_edit_aids.h"
#include "od/base/OdError.h"
#include "od/db/OdDbEntity.h"
#include "input/ex_db_command_context.h"
#include "od/ed/OdDbSelectionSet.h"
#include "roofs/roof_data_items.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"

namespace {

// Builds the zeroed host records that describe one entity or the whole working selection.
// getEntityData opens the id, rowOf picks the table row by class, the row's header function writes
// the second handle and name, and its filler writes a payload sized by the kind.
// getSelectedEntitiesData strings such records into a list and falls back on one given entity when
// the list stays empty. Both hand ownership of the result to the caller. In each row the class,
// the kind, the payload type and the header function must agree, since the casts between them are
// unchecked.
struct EntityDataRow {
  OdRxClass* (*cls)();
  std::uint8_t kind;
  // Fills the zeroed payload; takes the entity's reference.
  void (*fill)(void* payload, OdDbObjectPtr entity);
  // The header's second handle and name.
  void (*header)(vhEntityData& record, const OdDbEntity& entity);
};

void levelHeader(vhEntityData& record, const OdDbEntity& entity) {
  const auto& level = static_cast<const VhLevelObj&>(entity);
  // A level counts as its own level, so the handle is repeated here; getEntityData must have set
  // it before it calls the header function.
  record.secondHandle = record.handle;
  // The header's field holds a short text: the level's code, not its (longer) name.
  level.getCode().copyTo(record.name, VH_ENTITY_NAME_UNITS);
}

// An element's record names its level and carries its name.
void elementHeader(vhEntityData& record, const OdDbEntity& entity) {
  // The cast is unchecked: a row may name this function only if its class derives from
  // VhSelectableObj.
  const auto& element = static_cast<const VhSelectableObj&>(entity);
  const OdDbObjectId level = element.levelId();
  // An element on no level gets 0, because a null id has no handle to give.
  record.secondHandle = level.isNull() ? 0 : static_cast<std::uint64_t>(level.handle());
  element.getName().copyTo(record.name, VH_ENTITY_NAME_UNITS);
}

// A background's record names the level it keeps, and no name.
template <class Background>
void backgroundHeader(vhEntityData& record, const OdDbEntity& entity) {
  // The class is a template parameter because levelId is taken from the background class itself,
  // not from VhSelectableObj. The name is left as the zeroed allocation made it.
  const OdDbObjectId level = static_cast<const Background&>(entity).levelId();
  record.secondHandle = level.isNull() ? 0 : static_cast<std::uint64_t>(level.handle());
}

// A group's record names the level of its lowest member and carries its second text.
void groupHeader(vhEntityData& record, const OdDbEntity& entity) {
  const auto& group = static_cast<const VhRoomGroupObj&>(entity);
  const OdDbObjectId level = group.getLevelId();
  // As for elements, 0 stands for a group without a level.
  record.secondHandle = level.isNull() ? 0 : static_cast<std::uint64_t>(level.handle());
  group.secondText().copyTo(record.name, VH_ENTITY_NAME_UNITS);
}

// Serves the door, opaque module, small element and slit rows. Those four kinds therefore share
// one payload type, and entityPayloadSize must give room for a vhGuestData for each of them.
void fillGuestPayload(void* payload, OdDbObjectPtr entity) {
  fillGuestDataRecord(static_cast<vhGuestData*>(payload), entity.get());
}

// The entity fills its own payload type.
template <class Entity, class Payload>
void fillOwnPayload(void* payload, OdDbObjectPtr entity) {
  // Entity must be the class of the row and Payload the type that entityPayloadSize measures for
  // its kind; a mismatch would compile and then write past the block or misread the entity.
  static_cast<const Entity&>(*entity).fillHostRecord(*static_cast<Payload*>(payload));
}

// rowOf takes the first row that matches, and a derived class also matches the row of its base. A
// class that derives from another listed one therefore has to stand before it. A new row also
// needs a payload size for its kind.
const EntityDataRow kEntityDataRows[] = {
    {&VhWallObj::desc, VH_KIND_WALL,
     [](void* payload, OdDbObjectPtr entity) { fillWallDataRecord(static_cast<vhWallData*>(payload), entity.get()); },
     &elementHeader},
    {&VhWindowObj::desc, VH_KIND_WINDOW,
     [](void* payload, OdDbObjectPtr entity) { fillWindowDataRecord(static_cast<vhWindowData*>(payload), entity.get()); },
     &elementHeader},
    {&VhDoorObj::desc, VH_KIND_DOOR, &fillGuestPayload, &elementHeader},
    {&VhOpaqueModObj::desc, VH_KIND_OPAQUE_MODULE, &fillGuestPayload, &elementHeader},
    {&VhSmallElemObj::desc, VH_KIND_SMALL_ELEMENT, &fillGuestPayload, &elementHeader},
    {&VhSlitObj::desc, VH_KIND_SLIT, &fillGuestPayload, &elementHeader},
    {&VhThermalBridgeObj::desc, VH_KIND_THERMAL_BRIDGE,
     [](void* payload, OdDbObjectPtr entity) {
       fillThermalBridgeDataRecord(static_cast<vhThermalBridgeData*>(payload), entity.get());
     },
     &elementHeader},
    {&VhRoomObj::desc, VH_KIND_ROOM,
     [](void* payload, OdDbObjectPtr entity) {
       fillRoomDataRecord(static_cast<vhRoomData*>(payload), entity.get());
     },
     &elementHeader},
    {&VhRoomGroupObj::desc, VH_KIND_ROOM_GROUP,
     [](void* payload, OdDbObjectPtr entity) {
       // A group's payload embeds a room record, so the room filler is reused on that member. It
       // receives a group entity here, not a room, and this call fills nothing in the payload
       // outside params.
       fillRoomDataRecord(&static_cast<vhRoomGroupData*>(payload)->params, entity.get());
     },
     &groupHeader},
    {&VhRoofStandardObj::desc, VH_KIND_ROOF_STANDARD,
     [](void* payload, OdDbObjectPtr entity) { fillRoofDataRecord(static_cast<vhRoofData*>(payload), entity.get()); },
     &elementHeader},
    {&VhBlockRefObj::desc, VH_KIND_BLOCK_REF,
     [](void* payload, OdDbObjectPtr entity) {
       fillBlockRefDataRecord(static_cast<vhBlockRefData*>(payload), entity.get());
     },
     &backgroundHeader<VhBlockRefObj>},
    {&VhRasterImgObj::desc, VH_KIND_RASTER_IMAGE,
     [](void* payload, OdDbObjectPtr entity) {
       fillRasterImgDataRecord(static_cast<vhRasterImgData*>(payload), entity.get());
     },
     &backgroundHeader<VhRasterImgObj>},
    {&VhLevelObj::desc, VH_KIND_LEVEL,
     [](void* payload, OdDbObjectPtr entity) { fillLevelDataRecord(static_cast<vhLevelData*>(payload), entity); },
     &levelHeader},
    {&VhRoofCurvedObj::desc, VH_KIND_CURVED_ROOF,
     [](void* payload, OdDbObjectPtr entity) {
       // getCurvedRoofData also returns a base point and a direction; the record takes only the
       // parameters, so these two locals are dropped.
       OdGePoint2d base;
       OdGeVector2d direction;
       static_cast<const VhRoofCurvedObj&>(*entity).getCurvedRoofData(base, direction,
                                                                       *static_cast<vhCurvedRoofParams*>(payload));
     },
     &elementHeader},
    {&VhSkylightObj::desc, VH_KIND_SKYLIGHT,
     [](void* payload, OdDbObjectPtr entity) {
       static_cast<const VhSkylightObj&>(*entity).getParams(*static_cast<vhSkylightParams*>(payload));
     },
     &elementHeader},
    {&VhDormerObj::desc, VH_KIND_DORMER,
     [](void* payload, OdDbObjectPtr entity) {
       *static_cast<vhDormerParams*>(payload) = static_cast<const VhDormerObj&>(*entity).parameters();
     },
     &elementHeader},
    {&VhSawToothRoofObj::desc, VH_KIND_SAW_TOOTH_ROOF,
     [](void* payload, OdDbObjectPtr entity) {
       *static_cast<vhSawToothRoofParams*>(payload) = static_cast<const VhSawToothRoofObj&>(*entity).parameters();
     },
     &elementHeader},
    {&VhShadowNeighboringBuildingObj::desc, VH_KIND_NEIGHBORING_BUILDING,
     &fillOwnPayload<VhShadowNeighboringBuildingObj, vhShadowNeighboringBuildingData>, &elementHeader},
    {&VhShadowHostBalconyObj::desc, VH_KIND_HOST_BALCONY, &fillOwnPayload<VhShadowHostBalconyObj, vhShadowBalconyData>,
     &elementHeader},
    {&VhShadowFreeBalconyObj::desc, VH_KIND_FREE_BALCONY,
     &fillOwnPayload<VhShadowFreeBalconyObj, vhShadowFreeBalconyData>, &elementHeader},
    {&VhShadowTreeObj::desc, VH_KIND_TREE, &fillOwnPayload<VhShadowTreeObj, vhShadowTreeData>, &elementHeader},
    {&VhSimpleObstructionObj::desc, VH_KIND_SIMPLE_OBSTRUCTION,
     &fillOwnPayload<VhSimpleObstructionObj, vhSimpleObstructionData>, &elementHeader},
    {&VhAdvancedObstructionObj::desc, VH_KIND_ADVANCED_OBSTRUCTION,
     &fillOwnPayload<VhAdvancedObstructionObj, AdvancedObstructionData>, &elementHeader},
    {&VhGeoMapObj::desc, VH_KIND_GEO_MAP,
     [](void* payload, OdDbObjectPtr entity) { fillGeoMapDataRecord(static_cast<vhGeoMapData*>(payload), entity.get()); },
     &backgroundHeader<VhGeoMapObj>},
};

// A class descriptor that is null is skipped before isKindOf sees it. The result points into the
// static table and stays valid, so callers need not copy or free it.
const EntityDataRow* rowOf(const OdDbEntity& entity) {
  for (const EntityDataRow& row : kEntityDataRows)
    if (row.cls() && entity.isKindOf(row.cls())) return &row;
  // Having no row is no error: getEntityData turns it into a null record.
  return nullptr;
}

}  // namespace

// Returns nullptr for a null id, an object that does not open or a class without a row. An object
// that is no entity and a failed allocation raise errors instead.
vhEntityData* VhDocBase::getEntityData(const OdDbObjectId& id) {
  if (id.isNull()) return nullptr;
  OdDbObjectPtr object = id.openObject();
  if (object.isNull()) return nullptr;
  OdDbEntityPtr entity = object;  // another class raises the wrong-class error
  const EntityDataRow* row = rowOf(*entity);
  if (!row) return nullptr;
  // The guard owns the record from here, so an error in any later step frees what was built. The
  // zeroed memory matters too: header functions and fillers may leave fields unset, and those then
  // read as 0.
  ScopedEntityDataChain record(static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData))));
  if (!record.get()) raiseHostError("strVhCadErrMemoryAllocFailed");
  record.get()->handle = static_cast<std::uint64_t>(entity->objectId().handle());
  row->header(*record.get(), *entity);
  record.get()->kind = row->kind;
  // The kind alone decides the size. For a wall, VH_KIND_WALL gives the size and the row's filler
  // then casts the block to vhWallData.
  record.get()->payload = std::calloc(1, entityPayloadSize(row->kind));
  if (!record.get()->payload) raiseHostError("strVhCadErrMemoryAllocFailed");
  // The filler gets a smart pointer of its own; the local one keeps the entity open for the step
  // after it.
  row->fill(record.get()->payload, OdDbObjectPtr(entity.get()));
  // Comes last because it works on a record whose header and payload are complete. It is called
  // for entities of every kind, not just for rooms.
  attachRoomRecordChains(*this, *record.get(), *entity);
  // Ownership leaves the guard only here, after the last step that can fail.
  return record.release();
}

vhEntityData* VhDocBase::getSelectedEntitiesData(const OdDbObjectId& whenEmpty) {
  VhEntityDataList list;
  try {
    OdDbSelectionSetPtr selection = getWorkingSelectionSet(commandContext());
    if (!selection.isNull())
      for (const OdDbObjectId& id : selection->objectIdArray()) list.append(selectionRecordOf(*this, id));
    // The list is tested, not the selection, so a missing selection, an empty one and one that
    // yielded no records all take this path. With a null whenEmpty, append is handed nullptr.
    if (!list.getHead()) list.append(getEntityData(whenEmpty));
  } catch (...) {
    // The records gathered so far are freed before the error leaves. The host sees the same error
    // text whatever was thrown.
    list.clear();
    raiseHostError("strVhCadErrMemoryAllocFailed");
  }
  return list.release();
}
