/* Records of the IFC import: the settings the host hands vhImportIFC, the progress record its
 * progress callback receives, the table of its import callbacks, and the records that travel to
 * the host as payloads of vhEntityData records: a space with the values the host sets for it and
 * a zone (kind 0), a thermal package (kind 29) with its chain of layers (kind 0) and a thermal
 * structure query (kind 30). All are zero-filled by the engine; texts are NUL-terminated inside
 * their fields, cut to fit. */
#ifndef VHCAD_VH_IFC_RECORDS_H
#define VHCAD_VH_IFC_RECORDS_H

#include <stdint.h>

#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VH_IFC_NAME_UNITS 256
#define VH_IFC_TAG_UNITS 25

/* The import's settings, 584 bytes, copied whole by the engine (a null pointer: all zero). */
typedef struct IfcImportSettings {
  uint8_t importColumns;           /* IFC columns gathered as columns */
  uint8_t ignoreLayerSetDirection; /* packages matched without their layer-set direction and offset */
  uint8_t compositeSlabPackages;
  uint8_t pad3[5];
  double slabStackOffset; /* metres */
  double maxSlabAirGap;
  uint8_t compositeWallPackages;
  uint8_t pad25[7];
  double wallStackOffset;
  double maxWallAirGap;
  uint8_t mergeIntoDrawing; /* carry the user's elements of targetDrawingPath into the result */
  uint8_t pad49;
  vhChar targetDrawingPath[VH_IFC_NAME_UNITS]; /* read up to its first NUL, at most 256 units */
  uint8_t pad562[6];
  void* thermalStructureRecords; /* as given to vhCreateDoc */
  void* shadowStructureRecords;
} IfcImportSettings;

/* What the progress callback receives, 528 bytes: the step's text, the phase's range (100 while
 * the file loads, then the steps of preprocessing and of conversion) and the position in it. The
 * host may set cancel inside the callback; the loading does not read it. */
typedef struct IfcProgressRecord {
  vhChar text[VH_IFC_NAME_UNITS];
  int32_t rangeMin;
  int32_t rangeMax;
  int32_t position;
  uint8_t cancel;
  uint8_t pad525[3];
} IfcProgressRecord;

/* The host's import callbacks of vhImportIFC, 56 bytes, passed by value; any entry may be null
 * (its exchange is skipped). Each runs on the thread of vhImportIFC except resolveThermalStruct,
 * which may come from the engine's workers, one call at a time. Engine functions called inside
 * them answer their failure value (the memory functions still free). */
typedef struct vhIfcImportCallbacks {
  /* The layers of the packages (kind 0, vhIfcMaterialLayerData); the host edits them in place. */
  void (*exchangeMaterialLayers)(vhEntityData* first, uint8_t* cancel, uint8_t* flag);
  /* The zones (vhIfcZoneData) and spaces (vhIfcSpaceData); the host edits the spaces in place
   * and answers the zones to make, a chain the engine gives back through the engine callbacks'
   * releaseHostList. */
  vhEntityData* (*exchangeZonesAndSpaces)(vhEntityData* zones, vhEntityData* spaces, uint8_t* cancel);
  /* A package (kind 29) and its use (kind 30): the host writes structureId into the second. */
  void (*resolveThermalStruct)(vhEntityData* package, vhEntityData* structure);
  /* A room or room group made from a space, with its zone's record or null. */
  void (*spaceEntityCreated)(vhEntityData* space, vhEntityData* zone);
  void (*progress)(IfcProgressRecord* progress);
  /* The packages of walls, slabs and roofs (kind 29), when exchangeMaterialLayers is null. */
  void (*exchangeThermalPackages)(vhEntityData* first, uint8_t* cancel);
  /* The packages of doors and windows (kind 29), when there are any. */
  void (*exchangeOpeningPackages)(vhEntityData* first, uint8_t* cancel);
} vhIfcImportCallbacks;

/* An IFC space, 1,128 bytes. The host sets id, type, typeData, value and tag; the engine reads
 * back only those. */
typedef struct vhIfcSpaceData {
  int32_t productId;                    /* the space's IFC entity id; -1 without product */
  int32_t id;                           /* the host's room number (roomNumber) */
  vhChar name[VH_IFC_NAME_UNITS];       /* Name, LongName and Description joined by blanks */
  vhChar storeyName[VH_IFC_NAME_UNITS];
  uint8_t type;                         /* the space category (category); 2, 3, 8 conditioned */
  uint8_t pad1[3];
  int32_t typeData;                     /* the zone (zoneId) */
  double value;                         /* the design value (designValue) */
  double netArea;
  double netVolume;
  vhChar tag[VH_IFC_TAG_UNITS];         /* the zone's GlobalId (zoneGuid) */
  uint8_t pad2[6];
  double levelOffset;                   /* storey elevation minus the space's lowest Z (elevationOffset) */
} vhIfcSpaceData;

/* An IFC zone, 536 bytes. */
typedef struct vhIfcZoneData {
  int32_t id;
  vhChar name[VH_IFC_NAME_UNITS];
  double value;     /* the design value (designValue) */
  int32_t intValue; /* the next room number (nextRoomNumber) */
  uint8_t pad[4];
} vhIfcZoneData;

/* One layer of a thermal package, 1,080 bytes. */
typedef struct vhIfcMaterialLayerData {
  int32_t id;                             /* the source layer's IFC entity id */
  vhChar name[VH_IFC_NAME_UNITS];         /* the material's name */
  uint8_t pad[4];
  double thickness;                       /* metres */
  vhChar materialCode[VH_IFC_NAME_UNITS]; /* "e10" for an air gap; otherwise set by the host */
  double thermalConductivity;
  double specificHeatCapacity;
  double lowerVaporResistanceFactor;
  double upperVaporResistanceFactor;
  double massDensity;
} vhIfcMaterialLayerData;

/* A thermal package, 1,072 bytes. `layers` heads a chain of kind-0 records whose payloads are
 * vhIfcMaterialLayerData; the chain belongs to this record, and the generic free does not follow
 * it: free the chain records first. */
typedef struct vhIfcThermalPackageData {
  int32_t id;
  vhChar name[VH_IFC_NAME_UNITS];
  uint8_t pad1[4];
  struct vhEntityData* layers;
  double thickness; /* the total, for a package without layers */
  double width;     /* doors and windows */
  double height;
  uint8_t openingFlag;
  uint8_t elementKind; /* 0 covering or other, 1 wall, 2 slab, 3 roof, 5 door, 6 window */
  vhChar hostText[VH_IFC_NAME_UNITS]; /* the host's code for the package */
  uint8_t pad2[6];
} vhIfcThermalPackageData;

/* Where a package is used, for which the host picks a thermal structure, 64 bytes. */
typedef struct vhThermalStructData {
  uint8_t elementKind;
  uint8_t boundaryKind; /* 0 to 8 */
  uint8_t pad1[2];
  int32_t neighbourId;  /* the neighbouring space's IFC entity id */
  vhChar neighbourGlobalId[VH_IFC_TAG_UNITS];
  uint8_t pad2[2];
  int32_t structureId;  /* the host's thermal structure; -1 until it answers */
} vhThermalStructData;

#ifdef __cplusplus
}
#include <cstddef>
#define VH_IFC_ASSERT static_assert
#else
#include <stddef.h>
#define VH_IFC_ASSERT _Static_assert
#endif

VH_IFC_ASSERT(sizeof(IfcImportSettings) == 584, "IfcImportSettings is 584 bytes");
VH_IFC_ASSERT(offsetof(IfcImportSettings, slabStackOffset) == 8 && offsetof(IfcImportSettings, maxSlabAirGap) == 16 &&
                  offsetof(IfcImportSettings, compositeWallPackages) == 24 &&
                  offsetof(IfcImportSettings, wallStackOffset) == 32 &&
                  offsetof(IfcImportSettings, maxWallAirGap) == 40 &&
                  offsetof(IfcImportSettings, mergeIntoDrawing) == 48 &&
                  offsetof(IfcImportSettings, targetDrawingPath) == 50 &&
                  offsetof(IfcImportSettings, thermalStructureRecords) == 568 &&
                  offsetof(IfcImportSettings, shadowStructureRecords) == 576,
              "IfcImportSettings layout");
VH_IFC_ASSERT(sizeof(IfcProgressRecord) == 528, "IfcProgressRecord is 528 bytes");
VH_IFC_ASSERT(offsetof(IfcProgressRecord, rangeMin) == 512 && offsetof(IfcProgressRecord, rangeMax) == 516 &&
                  offsetof(IfcProgressRecord, position) == 520 && offsetof(IfcProgressRecord, cancel) == 524,
              "IfcProgressRecord layout");
VH_IFC_ASSERT(sizeof(vhIfcImportCallbacks) == 56, "vhIfcImportCallbacks is 56 bytes");
VH_IFC_ASSERT(offsetof(vhIfcImportCallbacks, exchangeZonesAndSpaces) == 8 &&
                  offsetof(vhIfcImportCallbacks, resolveThermalStruct) == 16 &&
                  offsetof(vhIfcImportCallbacks, spaceEntityCreated) == 24 &&
                  offsetof(vhIfcImportCallbacks, progress) == 32 &&
                  offsetof(vhIfcImportCallbacks, exchangeThermalPackages) == 40 &&
                  offsetof(vhIfcImportCallbacks, exchangeOpeningPackages) == 48,
              "vhIfcImportCallbacks layout");
VH_IFC_ASSERT(sizeof(vhIfcSpaceData) == 1128, "vhIfcSpaceData is 1,128 bytes");
VH_IFC_ASSERT(offsetof(vhIfcSpaceData, id) == 4 && offsetof(vhIfcSpaceData, name) == 8 &&
                  offsetof(vhIfcSpaceData, storeyName) == 520 && offsetof(vhIfcSpaceData, type) == 1032 &&
                  offsetof(vhIfcSpaceData, typeData) == 1036 && offsetof(vhIfcSpaceData, value) == 1040 &&
                  offsetof(vhIfcSpaceData, netArea) == 1048 && offsetof(vhIfcSpaceData, netVolume) == 1056 &&
                  offsetof(vhIfcSpaceData, tag) == 1064 && offsetof(vhIfcSpaceData, levelOffset) == 1120,
              "vhIfcSpaceData layout");
VH_IFC_ASSERT(sizeof(vhIfcZoneData) == 536, "vhIfcZoneData is 536 bytes");
VH_IFC_ASSERT(offsetof(vhIfcZoneData, name) == 4 && offsetof(vhIfcZoneData, value) == 520 &&
                  offsetof(vhIfcZoneData, intValue) == 528,
              "vhIfcZoneData layout");
VH_IFC_ASSERT(sizeof(vhIfcMaterialLayerData) == 1080, "vhIfcMaterialLayerData is 1,080 bytes");
VH_IFC_ASSERT(offsetof(vhIfcMaterialLayerData, name) == 4 && offsetof(vhIfcMaterialLayerData, thickness) == 520 &&
                  offsetof(vhIfcMaterialLayerData, materialCode) == 528 &&
                  offsetof(vhIfcMaterialLayerData, thermalConductivity) == 1040 &&
                  offsetof(vhIfcMaterialLayerData, massDensity) == 1072,
              "vhIfcMaterialLayerData layout");
VH_IFC_ASSERT(sizeof(vhIfcThermalPackageData) == 1072, "vhIfcThermalPackageData is 1,072 bytes");
VH_IFC_ASSERT(offsetof(vhIfcThermalPackageData, name) == 4 && offsetof(vhIfcThermalPackageData, layers) == 520 &&
                  offsetof(vhIfcThermalPackageData, thickness) == 528 &&
                  offsetof(vhIfcThermalPackageData, width) == 536 &&
                  offsetof(vhIfcThermalPackageData, height) == 544 &&
                  offsetof(vhIfcThermalPackageData, openingFlag) == 552 &&
                  offsetof(vhIfcThermalPackageData, elementKind) == 553 &&
                  offsetof(vhIfcThermalPackageData, hostText) == 554,
              "vhIfcThermalPackageData layout");
VH_IFC_ASSERT(sizeof(vhThermalStructData) == 64, "vhThermalStructData is 64 bytes");
VH_IFC_ASSERT(offsetof(vhThermalStructData, neighbourId) == 4 &&
                  offsetof(vhThermalStructData, neighbourGlobalId) == 8 &&
                  offsetof(vhThermalStructData, structureId) == 60,
              "vhThermalStructData layout");
#undef VH_IFC_ASSERT

#endif
