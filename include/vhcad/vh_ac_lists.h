/* The host's AC check lists: the dividers between conditioned rooms (vertical and horizontal,
 * with their elements and the element pairs that meet along them) and the facades of the rooms
 * (their wall stretches with the elements that border each stretch), each as a chain of host
 * records the host owns and frees record by record with FreeUnmanagedItemMemory (which frees the
 * record's nested chains with it). A null document gives null; so does
 * an analysis that finds nothing, and one that fails: its reason goes to the host's warning. */
#ifndef VHCAD_VH_AC_LISTS_H
#define VHCAD_VH_AC_LISTS_H

#include <stddef.h>
#include <stdint.h>

#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_export.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VH_AC_CODE_UNITS 8
#define VH_AC_FACADE_NAME_UNITS 256

/* One building element of a list (kind 42 on its own; embedded in the kinds 43, 44 and 45). */
typedef struct vhAcVerElementData {
  uint8_t type;        /* 0: 1 wall, 2 floor, 3 ceiling or roof slope */
  uint8_t reserved1[7];
  uint64_t handle;     /* 8: the wall; 0 for floors and ceilings */
  int32_t part;        /* 16: walls: 0 the structure, 1 the second structure; slabs: the part or face index */
  int32_t structure;   /* 20: floors and ceilings: the structure number; 0 for a wall */
} vhAcVerElementData;

/* One divider (kind 40). */
typedef struct vhAcVerDivData {
  int32_t zoneNumberA;  /* 0 */
  int32_t numberA;      /* 4 */
  int32_t zoneNumberB;  /* 8 */
  int32_t numberB;      /* 12 */
  int32_t sideValueA;   /* 16 */
  int32_t sideValueB;   /* 20 */
  uint8_t reserved24[8];
  vhEntityData* elements; /* 32: kind 42 */
  vhEntityData* pairs;    /* 40: kind 43 */
} vhAcVerDivData;

/* Two elements of a divider that meet (kind 43). */
typedef struct vhAcVerPairData {
  vhAcVerElementData first;   /* 0 */
  vhAcVerElementData second;  /* 24 */
  vhChar code[VH_AC_CODE_UNITS]; /* 48: "a|code|b", at most 7 characters */
  double length;              /* 64 */
} vhAcVerPairData;

/* The facade of one room (kind 41). */
typedef struct vhAcVerFacadeData {
  int32_t zoneNumber;  /* 0 */
  int32_t number;      /* 4 */
  vhChar names[VH_AC_FACADE_NAME_UNITS]; /* 8: the walls' first texts joined by "-" */
  uint32_t linked;     /* 520 */
  uint8_t reserved524[4];
  vhEntityData* stretches; /* 528: kind 45 */
} vhAcVerFacadeData;

/* One stretch of a facade (kind 45). */
typedef struct vhAcVerStretchData {
  double wallValue;         /* 0 */
  int32_t wallCodes[3];     /* 8, 12, 16 */
  uint8_t reserved20[4];
  int32_t sideValueAway;    /* 24 */
  int32_t sideValueToward;  /* 28: ceilings and roof slopes: the second structure */
  uint8_t reserved32[8];
  vhAcVerElementData element; /* 40 */
  int32_t flags;            /* 64: 4 when the value is given */
  uint8_t reserved68[4];
  double value;             /* 72 */
  vhChar code[VH_AC_CODE_UNITS]; /* 80: the wall's second text in linked facades */
  vhEntityData* elements;   /* 96: kind 44 */
} vhAcVerStretchData;

/* An element that borders a stretch (kind 44). */
typedef struct vhAcVerFacadeElementData {
  vhAcVerElementData element;    /* 0 */
  vhChar code[VH_AC_CODE_UNITS]; /* 24: "a|4|b", at most 7 characters */
  double length;                 /* 40 */
} vhAcVerFacadeElementData;

/* The divider list (kind 40 records) [null]. */
VH_EXPORT vhEntityData* vhGetAcVerDivList(vhDocHandle doc);
/* The facade list (kind 41 records) [null]. */
VH_EXPORT vhEntityData* vhGetAcVerFacadeList(vhDocHandle doc);

#ifdef __cplusplus
}
#define VH_AC_ASSERT static_assert
#else
#define VH_AC_ASSERT _Static_assert
#endif

VH_AC_ASSERT(sizeof(vhAcVerElementData) == 24 && offsetof(vhAcVerElementData, handle) == 8 &&
                 offsetof(vhAcVerElementData, part) == 16 && offsetof(vhAcVerElementData, structure) == 20,
             "vhAcVerElementData layout");
VH_AC_ASSERT(sizeof(vhAcVerDivData) == 48 && offsetof(vhAcVerDivData, sideValueB) == 20 &&
                 offsetof(vhAcVerDivData, elements) == 32 && offsetof(vhAcVerDivData, pairs) == 40,
             "vhAcVerDivData layout");
VH_AC_ASSERT(sizeof(vhAcVerPairData) == 72 && offsetof(vhAcVerPairData, second) == 24 &&
                 offsetof(vhAcVerPairData, code) == 48 && offsetof(vhAcVerPairData, length) == 64,
             "vhAcVerPairData layout");
VH_AC_ASSERT(sizeof(vhAcVerFacadeData) == 536 && offsetof(vhAcVerFacadeData, names) == 8 &&
                 offsetof(vhAcVerFacadeData, linked) == 520 && offsetof(vhAcVerFacadeData, stretches) == 528,
             "vhAcVerFacadeData layout");
VH_AC_ASSERT(sizeof(vhAcVerStretchData) == 104 && offsetof(vhAcVerStretchData, wallCodes) == 8 &&
                 offsetof(vhAcVerStretchData, sideValueAway) == 24 && offsetof(vhAcVerStretchData, element) == 40 &&
                 offsetof(vhAcVerStretchData, flags) == 64 && offsetof(vhAcVerStretchData, value) == 72 &&
                 offsetof(vhAcVerStretchData, code) == 80 && offsetof(vhAcVerStretchData, elements) == 96,
             "vhAcVerStretchData layout");
VH_AC_ASSERT(sizeof(vhAcVerFacadeElementData) == 48 && offsetof(vhAcVerFacadeElementData, code) == 24 &&
                 offsetof(vhAcVerFacadeElementData, length) == 40,
             "vhAcVerFacadeElementData layout");

#endif
