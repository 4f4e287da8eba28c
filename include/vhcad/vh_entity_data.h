/* Host data records: the 88-byte vhEntityData header chained through `next`, the kind codes and
 * payload sizes, the marker payload, and the memory functions through which host and engine hand
 * records to each other. Every record and payload lives on the C heap shared by both sides. */
#ifndef VHCAD_VH_ENTITY_DATA_H
#define VHCAD_VH_ENTITY_DATA_H

#include <stdint.h>

#include "vhcad/vh_export.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VH_ENTITY_NAME_UNITS 25

/* One record of a chain. The record owns its payload (and whatever the payload owns); the holder
 * of a chain's head owns the chain. */
typedef struct vhEntityData {
  uint64_t handle;                   /* the entity described; 0 for records of no entity */
  uint64_t secondHandle;             /* as a rule the entity's level; 0 where none is set */
  vhChar name[VH_ENTITY_NAME_UNITS]; /* NUL-terminated inside the field */
  uint8_t kind;                      /* one of vhEntityKind */
  uint8_t reserved[5];               /* zero */
  void* payload;                     /* payload record of the kind; may be null */
  struct vhEntityData* next;         /* next record of the chain; null at the end */
} vhEntityData;

/* Kind codes of the record header. 0 is a record without payload; 16 and 47 to 254 are unused. */
enum vhEntityKind {
  VH_KIND_NONE = 0,
  VH_KIND_WALL = 1,
  VH_KIND_ROOM_FLOOR_PART = 2,
  VH_KIND_ROOM_CEILING_PART = 3,
  VH_KIND_ROOF_STANDARD = 4,
  VH_KIND_DOOR = 5,
  VH_KIND_WINDOW = 6,
  VH_KIND_ROOM_PARAMS = 7,
  VH_KIND_ROOM = 8,
  VH_KIND_ROOM_GROUP = 9,
  VH_KIND_BOUNDING_ELEMENT = 10,
  VH_KIND_BLOCK_REF = 11,
  VH_KIND_RASTER_IMAGE = 12,
  VH_KIND_ROOF_SLOPE_ITEM = 13,
  VH_KIND_THERMAL_BRIDGE = 14,
  VH_KIND_LEVEL = 15,
  VH_KIND_ZONE = 17,
  VH_KIND_SKYLIGHT = 18,
  VH_KIND_NEIGHBORING_BUILDING = 19,
  VH_KIND_SHADOW_DATA = 20,
  VH_KIND_LANDSCAPE = 21,
  VH_KIND_HOST_BALCONY = 22,
  VH_KIND_FREE_BALCONY = 23,
  VH_KIND_SAW_TOOTH_ROOF = 24,
  VH_KIND_CURVED_ROOF = 25,
  VH_KIND_GEO_MAP = 26,
  VH_KIND_DORMER = 27,
  VH_KIND_SMALL_ELEMENT = 28,
  VH_KIND_IFC_THERMAL_PACKAGE = 29,
  VH_KIND_IFC_STRUCTURE_QUERY = 30,
  VH_KIND_DAYLIGHT_K_FACTOR = 31,
  VH_KIND_DAYLIGHT_SKYLIGHT = 32,
  VH_KIND_DAYLIGHT_DORMER = 33,
  VH_KIND_TREE = 34,
  VH_KIND_SIMPLE_OBSTRUCTION = 35,
  VH_KIND_ADVANCED_OBSTRUCTION = 36,
  VH_KIND_OPAQUE_MODULE = 37,
  VH_KIND_BUILDING_DATA = 38,
  VH_KIND_BUILDING_ROOF_SLOPE = 39,
  VH_KIND_DIVIDER_CHECK = 40,
  VH_KIND_FACADE_CHECK = 41,
  VH_KIND_DIVIDER_CHECK_ELEMENT = 42,
  VH_KIND_DIVIDER_CHECK_PAIR = 43,
  VH_KIND_FACADE_CHECK_ELEMENT = 44,
  VH_KIND_FACADE_CHECK_STRETCH = 45,
  VH_KIND_SLIT = 46,
  VH_KIND_MARKER = 255
};

/* Payload bytes the engine allocates per kind (the host allocates the same). */
enum vhEntityPayloadSize {
  VH_PAYLOAD_WALL = 688,
  VH_PAYLOAD_ROOM_PART = 112,
  VH_PAYLOAD_ROOF_STANDARD = 64,
  VH_PAYLOAD_GUEST = 48, /* door, small element, opaque module, slit */
  VH_PAYLOAD_WINDOW = 96,
  VH_PAYLOAD_ROOM_PARAMS = 624,
  VH_PAYLOAD_ROOM = 832,
  VH_PAYLOAD_ROOM_GROUP = 640,
  VH_PAYLOAD_BOUNDING_ELEMENT = 248,
  VH_PAYLOAD_BLOCK_REF = 560,
  VH_PAYLOAD_RASTER_IMAGE = 536,
  VH_PAYLOAD_ROOF_SLOPE_ITEM = 688,
  VH_PAYLOAD_THERMAL_BRIDGE = 48,
  VH_PAYLOAD_LEVEL = 792,
  VH_PAYLOAD_ZONE = 552,
  VH_PAYLOAD_SKYLIGHT = 56,
  VH_PAYLOAD_NEIGHBORING_BUILDING = 16,
  VH_PAYLOAD_SHADOW_DATA = 200,
  VH_PAYLOAD_LANDSCAPE = 64,
  VH_PAYLOAD_HOST_BALCONY = 48,
  VH_PAYLOAD_FREE_BALCONY = 24,
  VH_PAYLOAD_SAW_TOOTH_ROOF = 256,
  VH_PAYLOAD_CURVED_ROOF = 112,
  VH_PAYLOAD_GEO_MAP = 560,
  VH_PAYLOAD_DORMER = 176,
  VH_PAYLOAD_IFC_THERMAL_PACKAGE = 1072,
  VH_PAYLOAD_IFC_STRUCTURE_QUERY = 64,
  VH_PAYLOAD_DAYLIGHT = 32, /* kinds 31, 32, 33 */
  VH_PAYLOAD_TREE = 24,
  VH_PAYLOAD_SIMPLE_OBSTRUCTION = 16,
  VH_PAYLOAD_ADVANCED_OBSTRUCTION = 56,
  VH_PAYLOAD_BUILDING_DATA = 16,
  VH_PAYLOAD_BUILDING_ROOF_SLOPE = 560,
  VH_PAYLOAD_DIVIDER_CHECK = 48,
  VH_PAYLOAD_FACADE_CHECK = 536,
  VH_PAYLOAD_DIVIDER_CHECK_ELEMENT = 24,
  VH_PAYLOAD_DIVIDER_CHECK_PAIR = 72,
  VH_PAYLOAD_FACADE_CHECK_ELEMENT = 48,
  VH_PAYLOAD_FACADE_CHECK_STRETCH = 104,
  VH_PAYLOAD_MARKER = 3
};

/* Payload of a marker record (kind 255): points the host at an entity; the host reads the codes. */
typedef struct vhMarkerData {
  uint8_t elementKind; /* record kind of the element the marker is about */
  uint8_t group;       /* group code chosen by the producer */
  uint8_t notice;      /* notice number chosen by the producer */
} vhMarkerData;

/* The options an entity command exchanges with the host's panel, 16 bytes, calloc'ed by the
 * engine for one command run (the host must not keep it): the kind of the options (walls 1,
 * rooms 8) and the option bytes, 1 for most commands and 16 for the room commands. */
typedef struct vhEntityOptions {
  uint8_t kind;
  uint8_t reserved[7]; /* zero */
  uint8_t* options;    /* calloc'ed by the engine */
} vhEntityOptions;

/* A zero-filled block of size bytes from the shared C heap; null for a size of 0 or less or when
 * memory is short. The host allocates every record and payload it hands to the engine with it. */
VH_EXPORT void* CallocUnmanagedMemory(int32_t size);

/* Frees a plain block the engine returned (text buffers, arrays); null is ignored. */
VH_EXPORT void FreeUnmanagedMemory(void* block);

/* Frees one record with its payload and everything the payload owns. The next pointer is not
 * followed: read it first, then free record by record. Null is ignored. */
VH_EXPORT void FreeUnmanagedItemMemory(vhEntityData* record);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(vhEntityData) == 88, "vhEntityData is 88 bytes");
static_assert(offsetof(vhEntityData, handle) == 0 && offsetof(vhEntityData, secondHandle) == 8 &&
                  offsetof(vhEntityData, name) == 16 && offsetof(vhEntityData, kind) == 66 &&
                  offsetof(vhEntityData, payload) == 72 && offsetof(vhEntityData, next) == 80,
              "vhEntityData layout");
static_assert(sizeof(vhMarkerData) == 3, "vhMarkerData is 3 bytes");
static_assert(sizeof(vhEntityOptions) == 16 && offsetof(vhEntityOptions, options) == 8, "vhEntityOptions layout");
#else
#include <stddef.h>
_Static_assert(sizeof(vhEntityData) == 88, "vhEntityData is 88 bytes");
_Static_assert(offsetof(vhEntityData, name) == 16 && offsetof(vhEntityData, kind) == 66 &&
                   offsetof(vhEntityData, payload) == 72 && offsetof(vhEntityData, next) == 80,
               "vhEntityData layout");
_Static_assert(sizeof(vhMarkerData) == 3, "vhMarkerData is 3 bytes");
_Static_assert(sizeof(vhEntityOptions) == 16 && offsetof(vhEntityOptions, options) == 8, "vhEntityOptions layout");
#endif

#endif
