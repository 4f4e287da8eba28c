/* Records of the IFC import that travel to the host as payloads of vhEntityData records: a space
 * with the values the host sets for it and a zone (kind 0), a thermal package (kind 29) with its
 * chain of layers (kind 0) and a thermal structure query (kind 30). All are zero-filled by the
 * engine; texts are NUL-terminated inside their fields, cut to fit. */
#ifndef VHCAD_VH_IFC_RECORDS_H
#define VHCAD_VH_IFC_RECORDS_H

#include <stdint.h>

#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VH_IFC_NAME_UNITS 256
#define VH_IFC_TAG_UNITS 25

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
