/* Records of the IFC import that travel to the host as payloads of kind-0 vhEntityData records:
 * a space with the values the host sets for it, and a zone. Both are zero-filled by the engine;
 * texts are NUL-terminated inside their fields, cut to fit. */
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
#undef VH_IFC_ASSERT

#endif
