/* The building data the host's energy calculation asks for in one call (vhGetBuildingData): the
 * request's option bytes, the root record (kind 38) with its chains of room records (kind 7, a
 * RoomParams payload whose element chain hangs at offset 616) and roof slopes (kind 39), the
 * element records (kind 10) of the rooms' bounding surfaces, and the per-unit notice the export
 * hands to the document callback unitNotice. The host frees the whole tree by handing the root
 * to FreeUnmanagedItemMemory. */
#ifndef VHCAD_VH_BUILDING_DATA_H
#define VHCAD_VH_BUILDING_DATA_H

#include <stdint.h>

#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_entity_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The request is read by byte; bytes not named here are not looked at. */
enum vhBuildingDataRequestByte {
  VH_BUILDING_CONDITIONED = 0,   /* conditioned rooms and room groups */
  VH_BUILDING_UNCONDITIONED = 1, /* unconditioned rooms and room groups */
  VH_BUILDING_ELEMENTS = 2,      /* every room record with its bounding elements */
  VH_BUILDING_GROSS = 3,         /* element areas on the rooms' outer outlines */
  VH_BUILDING_THREADS = 4,       /* the rooms on several worker threads at once */
  VH_BUILDING_ROOF_SLOPES = 16,  /* the chain of roof slopes */
  VH_BUILDING_SHADOWS = 17,      /* stored shadow values in the elements, the store's export copy */
  VH_BUILDING_REQUEST_BYTES = 18
};

/* 16 bytes: the payload of the kind-38 root. */
typedef struct vhBuildingDataRoot {
  vhEntityData* rooms;      /* kind 7, null when not asked for or none qualified */
  vhEntityData* roofSlopes; /* kind 39 */
} vhBuildingDataRoot;

/* 248 bytes: the payload of a kind-10 element record. The thirteen values from shadowValue are
 * -1 while no stored shadow value was filled in. */
typedef struct vhElementRecord {
  int32_t subId;          /* 0: which part of the element (side, part index, slope index) */
  int32_t structure;      /* 4: catalogue number (a bridge's own number for bridges) */
  uint8_t structureKind;  /* 8: 1 wall, 2 floor, 3 ceiling, ... 7 bridge, 9 curtain wall, 10 slit */
  uint8_t octant;         /* 9: 1 north .. 8 north-west clockwise, 9 horizontal, 0 none */
  uint8_t elementKind;    /* 10: the element's class (1 wall, 8 room, 36 advanced obstruction ...) */
  uint8_t pad11[5];
  double azimuth;         /* 16: the facing direction in degrees clockwise from north, less 180 */
  int32_t secondNumber;   /* 24 */
  uint8_t pad28[4];
  double area;            /* 32: m2 (gross or net as asked); a bridge's length in m */
  double netArea;         /* 40: the net area where the document's net areas are on, else 0 */
  int32_t secondStructure; /* 48: ceilings: second structure; wall sides: the wall's code toward the room */
  uint8_t pad52[4];
  double tilt;            /* 56: degrees, 0 horizontal, 90 vertical */
  double externalSource;  /* 64: the stored shadow block, when asked for */
  double verticalProjection;   /* 72 */
  double horizontalProjection; /* 80 */
  double shadowValues[13];     /* 88: the edited value, then January to December */
  double* monthExternalSource;   /* 192: 12 values (calloc) or null */
  double* monthHorizontalProjection; /* 200: 12 values (calloc) or null */
  double openingCoefficient;   /* 208 */
  double daylightFactor;       /* 216 */
  double width;                /* 224: openings and slits */
  double length;               /* 232: openings: gross area / width; slits: the counted height */
  vhEntityData* nested;        /* 240: kind-10 records of bridges and openings on the surface */
} vhElementRecord;

/* 560 bytes: the payload of a kind-39 record, one slope of a roof (the record's handle is the
 * roof's). */
typedef struct vhRoofSlopeRecord {
  int32_t slopeIndex;       /* 0: position in the roof's slope list */
  uint8_t slopeKind;        /* 4: the slope's byte kept before its description (0 for a slope) */
  uint8_t pad5;
  vhChar description[256];  /* 6 */
  uint8_t octant;           /* 518: 1 north .. 8 north-west clockwise, 9 without tilt */
  uint8_t pad519;
  double azimuth;           /* 520: the fall direction in degrees clockwise from north, less 180; 0 without tilt */
  double tilt;              /* 528: degrees, 0 when not sloped */
  double area;              /* 536: of the slope's top surface */
  int32_t attribute;        /* 544 */
  uint8_t pad548[4];
  double* monthExternalSource; /* 552: the twelve stored monthly values (calloc), or null */
} vhRoofSlopeRecord;

/* 48 bytes: what the export tells the host of the room or room group it takes up; the host may
 * write its daylight inputs at 24, 32 and 40. */
typedef struct vhUnitNotice {
  uint64_t unitHandle;   /* 0 */
  uint64_t zoneHandle;   /* 8 */
  uint8_t conditioned;   /* 16 */
  uint8_t option1;       /* 17 */
  uint8_t pad18[6];
  double daylightInput24; /* 24 */
  uint8_t daylightFlag32; /* 32 */
  uint8_t pad33[7];
  double daylightInput40; /* 40 */
} vhUnitNotice;

/* 16 bytes: the record unitNotice receives. */
typedef struct vhUnitNoticeRecord {
  uint8_t one; /* 1 */
  uint8_t pad1[7];
  vhUnitNotice* notice;
} vhUnitNoticeRecord;

#ifdef __cplusplus
}
#include <cstddef>
#define VH_RECORD_ASSERT static_assert
#else
#include <stddef.h>
#define VH_RECORD_ASSERT _Static_assert
#endif

VH_RECORD_ASSERT(sizeof(vhBuildingDataRoot) == 16, "vhBuildingDataRoot is 16 bytes");
VH_RECORD_ASSERT(sizeof(vhElementRecord) == 248, "vhElementRecord is 248 bytes");
VH_RECORD_ASSERT(offsetof(vhElementRecord, structureKind) == 8 && offsetof(vhElementRecord, octant) == 9 &&
                     offsetof(vhElementRecord, elementKind) == 10 && offsetof(vhElementRecord, azimuth) == 16 &&
                     offsetof(vhElementRecord, secondNumber) == 24 && offsetof(vhElementRecord, area) == 32 &&
                     offsetof(vhElementRecord, netArea) == 40 && offsetof(vhElementRecord, secondStructure) == 48 &&
                     offsetof(vhElementRecord, tilt) == 56 && offsetof(vhElementRecord, externalSource) == 64 &&
                     offsetof(vhElementRecord, shadowValues) == 88 &&
                     offsetof(vhElementRecord, monthExternalSource) == 192 &&
                     offsetof(vhElementRecord, monthHorizontalProjection) == 200 &&
                     offsetof(vhElementRecord, openingCoefficient) == 208 &&
                     offsetof(vhElementRecord, daylightFactor) == 216 && offsetof(vhElementRecord, width) == 224 &&
                     offsetof(vhElementRecord, length) == 232 && offsetof(vhElementRecord, nested) == 240,
                 "vhElementRecord layout");
VH_RECORD_ASSERT(sizeof(vhRoofSlopeRecord) == 560 && offsetof(vhRoofSlopeRecord, slopeKind) == 4 &&
                     offsetof(vhRoofSlopeRecord, description) == 6 && offsetof(vhRoofSlopeRecord, octant) == 518 &&
                     offsetof(vhRoofSlopeRecord, azimuth) == 520 && offsetof(vhRoofSlopeRecord, tilt) == 528 &&
                     offsetof(vhRoofSlopeRecord, area) == 536 && offsetof(vhRoofSlopeRecord, attribute) == 544 &&
                     offsetof(vhRoofSlopeRecord, monthExternalSource) == 552,
                 "vhRoofSlopeRecord layout");
VH_RECORD_ASSERT(sizeof(vhUnitNotice) == 48 && offsetof(vhUnitNotice, conditioned) == 16 &&
                     offsetof(vhUnitNotice, daylightInput24) == 24 && offsetof(vhUnitNotice, daylightFlag32) == 32 &&
                     offsetof(vhUnitNotice, daylightInput40) == 40,
                 "vhUnitNotice layout");
VH_RECORD_ASSERT(sizeof(vhUnitNoticeRecord) == 16 && offsetof(vhUnitNoticeRecord, notice) == 8,
                 "vhUnitNoticeRecord layout");

#undef VH_RECORD_ASSERT

#endif
