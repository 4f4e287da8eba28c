// The host's zone functions and its write-backs into rooms: whether a zone has rooms, the zone
// list, a zone updated or removed, the calculation results and codes, the check of unconditioned
// rooms that share linked structures; the erasers of a layer's entities on a storey and of the
// current storey's legends; the storeys as DXF files and the shadow renderer's file. Null records, arrays and documents give the failure value.
#include "document/arch_export_guard.h"
#include "document/vh_arch_doc.h"
#include "vhcad/vh_levels.h"

VH_EXPORT bool vhZoneHasRooms(vhDocHandle doc, uint64_t zoneHandle) {
  return onArchDocument("vhZoneHasRooms", doc, false, [&](VhArchDoc& d) { return d.zoneHasRooms(zoneHandle); });
}

VH_EXPORT vhEntityData* vhGetZonesList(vhDocHandle doc, int32_t onlyWithRooms, int32_t withTotals) {
  return onArchDocument("vhGetZonesList", doc, static_cast<vhEntityData*>(nullptr),
                        [&](VhArchDoc& d) { return d.getZonesList(onlyWithRooms != 0, withTotals != 0); });
}

VH_EXPORT bool vhUpdateZone(vhDocHandle doc, uint64_t zoneHandle, const vhZoneData* zone) {
  if (!zone) return false;
  return onArchDocument("vhUpdateZone", doc, false, [&](VhArchDoc& d) { return d.updateZone(zoneHandle, *zone); });
}

VH_EXPORT bool vhRemoveZone(vhDocHandle doc, uint64_t zoneHandle) {
  return onArchDocument("vhRemoveZone", doc, false, [&](VhArchDoc& d) { return d.removeZone(zoneHandle); });
}

VH_EXPORT bool vhUpdateRoomsEngineData(vhDocHandle doc, const vhRoomEngineData* records, int32_t count) {
  return onArchDocument("vhUpdateRoomsEngineData", doc, false,
                        [&](VhArchDoc& d) { return d.updateRoomsEngineData(records, count); });
}

VH_EXPORT bool vhUpdateRoomCalcIE(vhDocHandle doc, const uint64_t* handles, const uint8_t* codes, int32_t count) {
  return onArchDocument("vhUpdateRoomCalcIE", doc, false,
                        [&](VhArchDoc& d) { return d.updateRoomCalcIE(handles, codes, count); });
}

VH_EXPORT bool vhCheckLinkedUThermStructRooms(vhDocHandle doc) {
  return onArchDocument("vhCheckLinkedUThermStructRooms", doc, false,
                        [](VhArchDoc& d) { return d.checkLinkedUThermStructRooms(); });
}

VH_EXPORT void vhDeleteLayerEntities(vhDocHandle doc, uint64_t layerHandle, uint64_t levelHandle) {
  onArchDocument("vhDeleteLayerEntities", doc, 0, [&](VhArchDoc& d) {
    d.deleteLayerEntities(layerHandle, levelHandle);
    return 0;
  });
}

VH_EXPORT void vhDeleteLayoutEntities(vhDocHandle doc) {
  onArchDocument("vhDeleteLayoutEntities", doc, 0, [](VhArchDoc& d) {
    d.deleteLayoutEntities();
    return 0;
  });
}

VH_EXPORT bool vhExportDxf(vhDocHandle doc, const vhChar* folder, vhChar* errorBuffer) {
  if (!folder) return false;
  return onArchDocument("vhExportDxf", doc, false, [&](VhArchDoc& d) { return d.exportDxf(OdString(folder), errorBuffer); });
}

VH_EXPORT bool vhExportShadowRenderingData(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer) {
  if (!path) return false;
  return onArchDocument("vhExportShadowRenderingData", doc, false,
                        [&](VhArchDoc& d) { return d.exportShadowRenderingData(OdString(path), errorBuffer); });
}
