/* The storeys of a building document: the template with its base level, the level list and
 * records, the current level, the neighbours shown with it, the level backgrounds, the level
 * commands and the entity, hook-up and measure commands that work on the current level.
 * A null document handle gives the failure value in brackets and changes nothing. */
#ifndef VHCAD_VH_LEVELS_H
#define VHCAD_VH_LEVELS_H

#include <stdbool.h>
#include <stdint.h>

#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_export.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Writes a drawing in metres with one level (named by the host's "strVhCadBaseLevel", elevation
 * 0) and nothing else; false with the reason in errorBuffer. */
VH_EXPORT bool vhMakeVhCADTemplate(const vhChar* path, vhChar* errorBuffer);
/* The levels from the lowest up, one kind-15 record each [null]; the host frees the chain. */
VH_EXPORT vhEntityData* vhGetLevelsList(vhDocHandle doc);
/* Makes the level current and looks at it in the plan view; a handle of nothing changes nothing. */
VH_EXPORT void vhSetCurrLevel(vhDocHandle doc, uint64_t levelHandle);
/* The current level's record [null]. */
VH_EXPORT vhEntityData* vhGetCurrLevel(vhDocHandle doc);
/* Shows the level under (previous) or over (next) the current one, or stops showing it. */
VH_EXPORT void vhSetShowPrevLevel(vhDocHandle doc, uint64_t levelHandle, int32_t show);
VH_EXPORT void vhSetShowNextLevel(vhDocHandle doc, uint64_t levelHandle, int32_t show);
VH_EXPORT bool vhGetCurrLevelBackGroundOn(vhDocHandle doc);
VH_EXPORT void vhSetCurrLevelBackGroundOn(vhDocHandle doc, int32_t on);
VH_EXPORT void vhSetLevelsBackGroundOn(vhDocHandle doc, int32_t on);
/* The number of crossed walls split [0]. */
VH_EXPORT int32_t vhSplitCrossedWalls(vhDocHandle doc, int32_t a, double x);
/* The rooms of all levels [-1]. */
VH_EXPORT int32_t vhGetTotalRoomsNumber(vhDocHandle doc);
/* The handles of the drawing's zones and of its rooms and room groups, each list a new array the
 * host frees with FreeUnmanagedMemory (null for an empty list) [false, both counts 0]. */
VH_EXPORT bool vhGetRoomsZonesIds(vhDocHandle doc, int32_t* zoneCount, uint64_t** zoneHandles, int32_t* roomCount,
                                  uint64_t** roomHandles);
/* A new zone of the description's number and name (its first 516 bytes are read; a name is cut to
 * 255 units); its handle [0]. */
VH_EXPORT uint64_t vhAddZone(vhDocHandle doc, const vhZoneData* zone);
/* The smallest positive room number not in use in the zone (its rooms and their room groups), or
 * (zone handle 0) among the unconditioned rooms and room groups of the drawing; the room or group
 * of the handle to leave out (0: none) does not count [0; 0 for a zone handle that names nothing]. */
VH_EXPORT int32_t vhGetFirstFreeConditionedRoomNr(vhDocHandle doc, uint64_t zoneHandle, uint64_t excludedHandle);
VH_EXPORT int32_t vhGetFirstFreeUnconditionedRoomNr(vhDocHandle doc, uint64_t excludedHandle);
/* Whether a room or room group other than the one left out has the number, in the zone or among
 * the unconditioned ones; false when the handle to leave out names nothing (0 included) [false]. */
VH_EXPORT bool vhConditionedRoomNrExists_excludeRoom(vhDocHandle doc, uint64_t zoneHandle, int32_t number,
                                                     uint64_t excludedHandle);
VH_EXPORT bool vhUnconditionedRoomNrExists_excludeRoom(vhDocHandle doc, int32_t number, uint64_t excludedHandle);
/* Zones and the host's write-backs into rooms. A handle of another class gives the failure value
 * (vhRemoveZone of a wall erases nothing); null records and arrays give it too.
 * Whether the zone has at least one member room [false]. */
VH_EXPORT bool vhZoneHasRooms(vhDocHandle doc, uint64_t zoneHandle);
/* The zones in drawing order, one kind-17 record each; onlyWithRooms leaves out zones without
 * member rooms, withTotals fills the sums of their rooms' areas and volumes [null; null without
 * zones]. The host frees the chain. */
VH_EXPORT vhEntityData* vhGetZonesList(vhDocHandle doc, int32_t onlyWithRooms, int32_t withTotals);
/* The zone takes the description's number and name (its first 516 bytes; a name cut to 255
 * units) [false; false for a handle that names nothing]. */
VH_EXPORT bool vhUpdateZone(vhDocHandle doc, uint64_t zoneHandle, const vhZoneData* zone);
/* Erases the zone; its rooms keep naming it [false]. */
VH_EXPORT bool vhRemoveZone(vhDocHandle doc, uint64_t zoneHandle);
/* Stores each record's two values in the room or room group of its zone and room numbers (the
 * later of two equal keys wins; a grouped room only through its group's number); a count of 0 or
 * less does nothing [false]. */
VH_EXPORT bool vhUpdateRoomsEngineData(vhDocHandle doc, const vhRoomEngineData* records, int32_t count);
/* codes[i] becomes the calculation code of the room or room group handles[i] names; other handles
 * are passed over [false]. */
VH_EXPORT bool vhUpdateRoomCalcIE(vhDocHandle doc, const uint64_t* handles, const uint8_t* codes, int32_t count);
/* Marks the unconditioned rooms that share linked structures; true when none does [false]. */
VH_EXPORT bool vhCheckLinkedUThermStructRooms(vhDocHandle doc);
/* Erases, as one undo step, every entity on the layer: a storey's elements only when they are on
 * the level (handle 0: the current level), anything else on the layer wherever it is. Nothing
 * without a current level when the level handle names none, or for a layer handle of nothing. */
VH_EXPORT void vhDeleteLayerEntities(vhDocHandle doc, uint64_t layerHandle, uint64_t levelHandle);
/* Erases the label and table legends of the current level, as one undo step. */
VH_EXPORT void vhDeleteLayoutEntities(vhDocHandle doc);
/* Writes each storey into the folder as "<level name>.dxf" (DXF 2010): its elements as plain
 * polylines, hatches and texts in the look of the active view's display mode, that mode's legend,
 * names the host translates ("strVhCadEngineDxfLayer-<name>" ...). A name repeated gets " (2)",
 * " (3)"; an empty one is "_". False with "vhSaveAsDistinctDB: " and the reason in errorBuffer. */
VH_EXPORT bool vhExportDxf(vhDocHandle doc, const vhChar* folder, vhChar* errorBuffer);
/* Writes the shadow renderer's file; false with "vhExportShadowRenderingData: " and the reason. */
VH_EXPORT bool vhExportShadowRenderingData(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer);

/* The record of one entity [null]; null for a handle of nothing or of a class without record. */
VH_EXPORT vhEntityData* vhGetEntityData(vhDocHandle doc, uint64_t handle);
/* The records of the selection; with nothing selected the current level's [null]. */
VH_EXPORT vhEntityData* vhGetSelectedEntities(vhDocHandle doc);

/* Commands; each answers false for a null document. The level record is the host's and stays
 * the host's. */
VH_EXPORT bool vhExeEntityCommand(vhDocHandle doc, int32_t typeCode, uint64_t handle);
VH_EXPORT bool vhExeAddLevelCommand(vhDocHandle doc, vhLevelData* level);
VH_EXPORT bool vhExeModifyLevelCommand(vhDocHandle doc, uint64_t levelHandle, vhLevelData* level);
VH_EXPORT bool vhDeleteLevelCommand(vhDocHandle doc, uint64_t levelHandle);
VH_EXPORT bool vhExeHookUpWallCommand(vhDocHandle doc);
VH_EXPORT bool vhExeMeasureCommand(vhDocHandle doc, int32_t kind);

#ifdef __cplusplus
}
#endif

#endif
