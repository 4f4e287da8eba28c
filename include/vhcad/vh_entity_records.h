/* Payload records of the element kinds the engine describes to the host: the room parameters
 * shared by rooms, room groups and the room commands, rooms, room groups, walls, windows,
 * levels, block-reference backgrounds, geographic maps and roofs. Fixed little-endian layouts; text
 * fields are UTF-16, NUL-terminated inside the field; bytes between fields are zero. The host
 * sends the same layouts back when it edits an element. */
#ifndef VHCAD_VH_ENTITY_RECORDS_H
#define VHCAD_VH_ENTITY_RECORDS_H

#include <stdint.h>

#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VH_NAME_UNITS 256       /* names and the first wall text */
#define VH_PATH_UNITS 260       /* file paths */
#define VH_SHORT_TEXT_UNITS 25  /* codes and structure names */
#define VH_WALL_TEXT2_UNITS 8

/* 624 bytes: kind 7, and the head of kinds 8 and 9. */
typedef struct RoomParams {
  vhChar name[VH_NAME_UNITS];
  uint8_t conditioned;
  uint8_t option1;
  uint8_t option2;
  uint8_t option3; /* only when conditioned, else 0 */
  uint8_t pad516[4];
  uint64_t roomGroupHandle;
  uint64_t zoneHandle;
  int32_t number;
  uint8_t autoHeight;
  uint8_t pad541[3];
  double height;
  double netArea;
  double grossArea;
  double netVolume;
  double grossVolume;
  /* The building data's daylight summary (full export with the document's daylight option,
   * else 0): the mean reflectance of the inner surfaces, their total area, the room's mean
   * daylight factor (percent) and the export's time in seconds since 1970. */
  double meanReflectance;
  double innerArea;
  double daylightFactor;
  int64_t exportTime;
  vhEntityData* nested; /* not written by the filler */
} RoomParams;

/* 832 bytes: kind 8. */
typedef struct vhRoomData {
  RoomParams params;
  uint8_t ceilingFromLevel;
  uint8_t pad625[3];
  int32_t ceilingStructure;
  double ceilingThickness;
  vhChar ceilingStructureName[VH_SHORT_TEXT_UNITS];
  uint8_t pad690[2];
  int32_t ceilingShadowStructure;
  uint8_t ceilingUnderRoofs;
  uint8_t floorFromLevel;
  uint8_t pad698[2];
  int32_t floorStructure;
  double floorThickness;
  vhChar floorStructureName[VH_SHORT_TEXT_UNITS];
  uint8_t pad762[2];
  int32_t floorStructure2;
  int32_t ceilingStructure2;
  uint8_t pad772[4];
  double ceilingValue2;
  uint8_t floorPartHasRegion;
  uint8_t floorPartFlag;
  uint8_t ceilingPartHasRegion;
  uint8_t ceilingPartFlag;
  uint8_t flags[3];
  uint8_t pad791;
  double value1;
  double value2;
  vhEntityData* floorParts;   /* kind 2 */
  vhEntityData* ceilingParts; /* kind 3 */
  vhEntityData* level;        /* kind 15 */
} vhRoomData;

/* 112 bytes: kinds 2 and 3, one floor or ceiling part of a room. */
typedef struct vhSlabPartInfo {
  int32_t partIndex; /* used unsigned */
  uint8_t floor;     /* 1 floor part, 0 ceiling part */
  uint8_t fromLevel;
  uint8_t locked;
  uint8_t pad7;
  int32_t structure;
  uint8_t pad12[4];
  double thickness;
  vhChar structureName[VH_SHORT_TEXT_UNITS];
  uint8_t pad74[2];
  int32_t structure2;
  double furtherValue;
  double heightOffset;
  int32_t shadowStructure; /* ceiling parts */
  int32_t faceValue;       /* the face records' */
  double faceArea;         /* the face records' */
} vhSlabPartInfo;

/* 640 bytes: kind 9. */
typedef struct vhRoomGroupData {
  RoomParams params;
  uint64_t selectedRoomHandle;
  vhEntityData* rooms; /* kind 8 */
} vhRoomGroupData;

/* 552 bytes: kind 17, a thermal zone; its first 516 bytes describe a zone to vhAddZone. */
typedef struct vhZoneData {
  int32_t number;
  vhChar name[VH_NAME_UNITS];
  uint8_t pad516[4];
  double netArea; /* the sums over the zone's rooms, when a list asks for them */
  double grossArea;
  double netVolume;
  double grossVolume;
} vhZoneData;

/* 24 bytes: one record of the host's calculation results for a room or room group, found by its
 * zone number (0 for no zone) and its number. */
typedef struct vhRoomEngineData {
  int32_t zoneNumber;
  int32_t roomNumber;
  double first;
  double second;
} vhRoomEngineData;

/* One wall junction's thermal bridge. */
typedef struct vhWallJunction {
  uint8_t ownBridge;
  uint8_t pad[3];
  int32_t bridgeStructure;
} vhWallJunction;

/* 688 bytes: kind 1. */
typedef struct vhWallData {
  uint8_t locationLine;
  uint8_t option;
  uint8_t pad2[6];
  double height; /* out: the level's shown height; in: the wall's height value */
  double length;
  vhWallJunction junctions[4];
  uint8_t wallType;
  uint8_t pad57[3];
  int32_t structure;
  int32_t shadowStructure;
  uint8_t pad68[4];
  double width;
  double startHeight;
  double endHeight;
  int32_t structure2;
  int32_t shadowStructure2;
  double thickness2;
  double value112;
  int32_t value120;
  int32_t value124;
  int32_t value128;
  uint8_t pad132[4];
  int32_t side1Structure;
  int32_t side2Structure;
  vhChar text1[VH_NAME_UNITS];
  int32_t value656;
  uint8_t pad660[4];
  double value664;
  vhChar text2[VH_WALL_TEXT2_UNITS];
} vhWallData;

/* 96 bytes: kind 6. */
typedef struct vhWindowData {
  int32_t structure;
  int32_t shadowStructure;
  uint64_t hostWallHandle;
  double width;
  uint8_t ownSize;
  uint8_t pad25[7];
  double height;
  uint8_t curtainWall;
  uint8_t pad41[7];
  double bottomHeight;
  double setback;
  uint8_t guestFlag;
  uint8_t pad65[3];
  int32_t curtainWallNumber;
  uint8_t pad72[8];
  double grossArea;
  double netArea;
} vhWindowData;

/* 48 bytes: kinds 5 (door), 37 (opaque module), 28 (small element) and 46 (slit). Bytes 8 to 15
 * are written for the host and never read back: an element keeps its host wall. */
typedef struct vhGuestData {
  int32_t structure;
  int32_t shadowStructure; /* doors and opaque modules; 0 for small elements and slits */
  uint64_t hostWallHandle;
  double width;
  double height;
  double bottomHeight;
  uint8_t flag1; /* the alignment in the wall; a slit's full-height flag */
  uint8_t flag2; /* a door's swing side (0 or 2); a slit's alignment */
  uint8_t flag3; /* a door's hinge side (0 or 2) */
  uint8_t pad43[5];
} vhGuestData;

/* 48 bytes: kind 14. */
typedef struct vhThermalBridgeData {
  int32_t structure;
  uint8_t pad4[12];
  uint8_t joinsSlopedWall; /* 1 when one of the two walls has the sloped top (wall type 1) */
  uint8_t pad17[3];
  int32_t structure2; /* out: the effective number; in: taken only when joinsSlopedWall is 1 */
  uint8_t pad24[8];
  uint64_t leftWallHandle;
  uint64_t rightWallHandle;
} vhThermalBridgeData;

/* 792 bytes: kind 15. */
typedef struct vhLevelData {
  vhChar name[VH_NAME_UNITS];
  double elevation;
  double baseOffset;
  double height;
  vhChar code[VH_SHORT_TEXT_UNITS];
  uint8_t pad586[2];
  int32_t floorStructure;
  double floorThickness;
  vhChar floorStructureName[VH_SHORT_TEXT_UNITS];
  uint8_t pad650[2];
  int32_t ceilingStructure;
  double ceilingThickness;
  vhChar ceilingStructureName[VH_SHORT_TEXT_UNITS];
  uint8_t pad714[2];
  int32_t ceilingShadowStructure;
  int32_t floorStructure2;
  int32_t ceilingStructure2;
  double ceilingValue2;
  int32_t junctionBridge[4];
  uint8_t backgroundVisible;
  uint8_t showPrevLevel; /* the previous level exists and is shown below this one */
  uint8_t showNextLevel; /* the next level exists and is shown above this one */
  uint8_t pad755[5];
  uint64_t prevLevelHandle;
  uint64_t nextLevelHandle;
  uint8_t opaque;
  uint8_t alpha;
  uint8_t pad778;
  uint8_t showNetworkNodes;
  uint8_t showOverlay;
  uint8_t pad781[3];
  vhEntityData* nested; /* never filled by the engine */
} vhLevelData;

/* 560 bytes: kind 11. */
typedef struct vhBlockRefData {
  vhChar path[VH_PATH_UNITS];
  uint8_t ownColors;
  uint8_t pad521[3];
  uint32_t color; /* red in bits 0-7, green 8-15, blue 16-23, 0xFF in 24-31 */
  uint8_t alpha;  /* 255 when the transparency is not set by alpha */
  uint8_t pad529[7];
  double scaleX;
  double scaleY;
  uint8_t scaleAnchor;
  uint8_t pad553[7];
} vhBlockRefData;

/* 536 bytes: kind 12. */
typedef struct vhRasterImgData {
  vhChar path[VH_PATH_UNITS];
  uint8_t brightness; /* 0-100 */
  uint8_t contrast;   /* 0-100 */
  uint8_t fade;       /* 0-100 */
  uint8_t alpha;      /* 255 when the transparency is not set by alpha */
  uint8_t pad524[4];
  double referenceLength;
} vhRasterImgData;

/* 560 bytes: kind 26. */
typedef struct vhGeoMapData {
  vhChar path[VH_PATH_UNITS];
  double value1;
  double value2;
  uint8_t option1;
  uint8_t option2;
  uint8_t pad538[6];
  double value3;
  uint8_t brightness;
  uint8_t contrast;
  uint8_t fade;
  uint8_t alpha;
  uint8_t pad556[4];
} vhGeoMapData;

/* 688 bytes: kind 13, one roof slope (or sub-slope). The same record a roof's host record hands
 * back for each of its slopes. Heights are relative to the roof; angles in degrees. */
#define VH_ROOF_SLOPE_NAME_UNITS 25
#define VH_ROOF_SLOPE_TEXT_UNITS 256
typedef struct vhRoofSlopeData {
  int32_t slopeIndex;      /* position in its list (a sub-slope: within its slope) */
  int32_t recordNumber;    /* out: 1, 2, ... of the slopes with an outline; sub-slopes parent * 100 + n */
  uint8_t excluded;        /* no surfaces */
  uint8_t pad9[3];
  int32_t structureNumber; /* roof structure (kind 4) */
  double thickness;        /* square to the slope */
  int32_t attribute;
  vhChar name[VH_ROOF_SLOPE_NAME_UNITS];
  uint8_t pad78[2];
  double slopeAngle;
  uint8_t sloped;          /* 0: a gable edge (or a flat slope) */
  uint8_t pad89[7];
  double lowHeight;
  double highHeight;
  double planePointHeights[3];
  double topArea;          /* out: area of the top surface */
  struct vhEntityData* subSlopeChain; /* kind-13 records of the sub-slopes */
  int32_t slopeIndexCode;  /* out: i for slope i, (i + 1) * 100 + j for sub-slope j of it */
  uint8_t extraFlag;
  uint8_t pad157;
  vhChar extraText[VH_ROOF_SLOPE_TEXT_UNITS];
  uint8_t pad670[2];
  int32_t secondStructureNumber;
  uint8_t pad676[4];
  double secondThickness;
} vhRoofSlopeData;

/* 64 bytes: kind 4, a standard roof. */
typedef struct vhRoofData {
  double elevationMeasure;
  uint8_t elevationMeasureMode; /* 1: the slopes' undersides at the elevation, 0: their tops */
  uint8_t referencePointInside; /* out */
  uint8_t pad10[46];
  struct vhEntityData* slopes;  /* kind-13 records, one per slope with an outline */
} vhRoofData;

/* 112 bytes: kind 25, a curved roof. Its profile is the arc through (0, startHeight),
 * (middleRun, middleHeight) and (middleRun + endRun, endHeight) along the roof's direction,
 * extruded over length; the roof keeps it as planar facets of facetWidth chord on both sides of
 * the arc's highest point. */
typedef struct vhCurvedRoofParams {
  double facetWidth;
  double middleRun;
  double endRun;
  double length;
  double startHeight;
  double middleHeight;
  double endHeight;
  int32_t structureNumber;       /* roof structure (kind 4) of every facet */
  uint8_t pad60[4];
  double thickness;
  int32_t secondStructureNumber; /* ceiling structure (kind 3) of every facet */
  uint8_t pad76[4];
  double secondThickness;
  int32_t startSideAttribute;    /* the facets' shadow structure, start side */
  int32_t endSideAttribute;      /* the same, end side */
  double startSideArea;          /* out: summed top area of the start side's facets */
  double endSideArea;            /* out: the same of the end side */
} vhCurvedRoofParams;

/* 56 bytes: kind 18, a skylight: a roof window fitted onto the slope of its host roof under its
 * centre. The skylight reads back everything but the host handle. */
typedef struct vhSkylightParams {
  int32_t structureNumber;   /* glazing structure (kind 6, or 9 for curtain-wall glazing) */
  int32_t shadowStructure;   /* shadow structure code */
  uint64_t hostRoofHandle;   /* out: the roof that carries it */
  double width;              /* across the slope, in plan */
  uint8_t ownWidth;          /* set: the width is the user's, the catalogue keeps it */
  uint8_t pad25[7];
  double length;             /* up the slope, measured on the slope */
  uint8_t ownLength;         /* set: the length is the user's */
  uint8_t pad41[3];
  int32_t curtainWallCode;   /* thermal bridge (kind 7) of curtain-wall glazing; out: 0 for other glazing */
  uint8_t pad48[8];
} vhSkylightParams;

/* 176 bytes: kind 27, a dormer: a gabled box on a sloped slope of its host roof, its front
 * facing downhill. Right and left as seen by someone facing the dormer (looking uphill). Bridge
 * numbers name thermal-bridge structures (kind 7), shadow codes the shadow catalogue; -1: the
 * catalogue no longer holds it. */
typedef struct vhDormerParams {
  int32_t roofStructure;            /* roof structure (kind 4) */
  uint8_t pad4[4];
  double roofThickness;             /* square to the dormer's roof slopes */
  double roofSlopeAngle;            /* pitch of both roof slopes, degrees */
  int32_t rightRoofShadowStructure;
  int32_t leftRoofShadowStructure;
  int32_t wallStructure;            /* front wall and cheeks (kind 1) */
  uint8_t pad36[4];
  double wallThickness;
  int32_t frontShadowStructure;
  int32_t leftCheekShadowStructure;
  int32_t rightCheekShadowStructure;
  int32_t roofFrontEdgeBridge;      /* front edge of each roof slope */
  int32_t frontTopEdgeBridge;       /* top edges of the front wall */
  int32_t frontBottomTotalBridge;   /* bottom edge of the front wall, counted in the totals */
  int32_t frontBottomEdgeBridge;    /* bottom edge of the front wall */
  int32_t roofEaveBridge;           /* eave of each roof slope */
  int32_t cheekTopEdgeBridge;       /* top edge of each cheek */
  int32_t cheekBottomTotalBridge;   /* bottom edge of each cheek, counted in the totals */
  int32_t cheekBottomEdgeBridge;    /* bottom edge of each cheek */
  uint8_t pad92[4];
  double width;                     /* outer width, the length of the front wall */
  double frontHeight;               /* cheek tops above the host's top surface at the front line */
  uint8_t hasWindow;                /* the front wall holds a window */
  uint8_t pad113[3];
  int32_t windowStructure;          /* curtain-wall structure (kind 9) when there is one, else kind 6 */
  uint8_t ownWindowWidth;           /* set: the catalogue keeps windowWidth */
  uint8_t pad121[7];
  double windowWidth;
  uint8_t ownWindowHeight;          /* set: the catalogue keeps windowHeight (curtain walls only) */
  uint8_t pad137[7];
  double windowHeight;
  double windowSillHeight;          /* above the host's top surface at the front line */
  int32_t windowShadowStructure;
  uint8_t windowPosition;           /* the glass: 0 outer face, 1 middle, 2 inner face of the wall */
  uint8_t pad165[3];
  int32_t windowBridge;             /* thermal bridge of the window perimeter */
  uint8_t pad172[4];
} vhDormerParams;

/* 88 bytes: one face of a saw-tooth roof's tooth, with the row of windows in it. Structure
 * numbers: a wall structure (kind 1) of the number when there is one, else a roof structure
 * (kind 4); windows: a curtain-wall structure (kind 9) when there is one, else kind 6. */
typedef struct vhSawToothFaceParams {
  int32_t structure;
  uint8_t pad4[4];
  double thickness;                 /* square to the face */
  double slopeAngle;                /* with the horizontal, degrees; 90 stands upright */
  int32_t shadowStructure;
  uint8_t pad28[4];
  uint16_t windowCount;             /* windows in the face of each tooth */
  uint8_t pad34[2];
  int32_t windowStructure;
  uint8_t ownWindowWidth;           /* set: the catalogue keeps windowWidth */
  uint8_t pad41[7];
  double windowWidth;               /* along the tooth */
  uint8_t ownWindowHeight;          /* set: the catalogue keeps windowHeight (curtain walls only) */
  uint8_t pad57[7];
  double windowHeight;              /* along the face */
  int32_t windowShadowStructure;
  uint8_t windowPosition;           /* the glass: 0 outer face, 1 middle, 2 inner face */
  uint8_t pad77[3];
  int32_t windowBridge;             /* thermal bridge of the window perimeter (kind 7) */
  uint8_t pad84[4];
} vhSawToothFaceParams;

/* 24 bytes: the end walls on one side of every tooth. */
typedef struct vhSawToothEndParams {
  int32_t structure;
  uint8_t pad4[4];
  double thickness;
  int32_t shadowStructure;
  uint8_t pad20[4];
} vhSawToothEndParams;

/* 256 bytes: kind 24, a saw-tooth roof: a row of equal teeth on a flat slope of its host roof,
 * each a prism of triangular section lying along the slope. face1 rises from the first foot line
 * to the ridge, face2 falls from it to the second foot line; end1 closes each tooth on its -p
 * side, end2 on its +p side (p the plan perpendicular of the row's direction, along a tooth). */
typedef struct vhSawToothRoofParams {
  vhSawToothFaceParams face1;
  vhSawToothFaceParams face2;
  vhSawToothEndParams end1;
  vhSawToothEndParams end2;
  uint16_t toothCount;
  uint8_t pad226[6];
  double toothWidth;                /* across a tooth, along the row's direction, in plan */
  double toothGap;                  /* between neighbouring teeth, in plan */
  double toothLength;               /* along a tooth */
} vhSawToothRoofParams;

/* 48 bytes: kind 22, a balcony on a wall. */
typedef struct vhShadowBalconyData {
  uint64_t hostWallHandle; /* out only: the setter leaves the host wall as it is */
  uint8_t side;            /* 2: right of the wall's direction; other values: left */
  uint8_t pad9[7];
  double depth;
  double thickness;
  double elevation;        /* the top face above the level */
  uint16_t monthsPresenceProfile; /* bit m: present in month m (0 January); 4095 every month */
  uint8_t pad42[6];
} vhShadowBalconyData;

/* 24 bytes: kind 23, a free balcony (its outline is not part of the record). */
typedef struct vhShadowFreeBalconyData {
  double thickness;
  double elevation;
  uint16_t monthsPresenceProfile;
  uint8_t pad18[6];
} vhShadowFreeBalconyData;

/* 16 bytes: kind 19, a neighbouring building (its outline is not part of the record). */
typedef struct vhShadowNeighboringBuildingData {
  double height; /* above the level; negative reaches down */
  uint16_t monthsPresenceProfile;
  uint8_t pad10[6];
} vhShadowNeighboringBuildingData;

/* 24 bytes: kind 34, a tree (its centre is not part of the record). */
typedef struct vhShadowTreeData {
  double height;
  double radius;
  uint16_t monthsPresenceProfile;
  uint8_t pad18[6];
} vhShadowTreeData;

/* 16 bytes: kind 35, a simple obstruction (its outline is not part of the record). */
typedef struct vhSimpleObstructionData {
  uint8_t constrainsHeight; /* 1: the roofs above bound its top */
  uint8_t pad1[7];
  double height;
} vhSimpleObstructionData;

/* 56 bytes: kind 36, an advanced obstruction. */
typedef struct AdvancedObstructionData {
  uint8_t constrainsHeight;
  uint8_t pad1[7];
  double height;
  int32_t dbkey;     /* structure number, kind 1; 0 or less: none */
  int8_t placement;  /* 0, 2: the segment is a face; 1: the centre line */
  uint8_t pad21[3];
  double width;
  double length;     /* out only: the location segment's length */
  uint8_t ceilingKeyOverride;
  uint8_t pad41[3];
  int32_t ceilingVerticalTBDbKey; /* out: the key in force */
  uint8_t floorKeyOverride;
  uint8_t pad49[3];
  int32_t floorVerticalTBDbKey;   /* out: the key in force */
} AdvancedObstructionData;

#ifdef __cplusplus
}
#include <cstddef>
#define VH_RECORD_ASSERT static_assert
#else
#include <stddef.h>
#define VH_RECORD_ASSERT _Static_assert
#endif

VH_RECORD_ASSERT(sizeof(RoomParams) == 624, "RoomParams is 624 bytes");
VH_RECORD_ASSERT(offsetof(RoomParams, conditioned) == 512 && offsetof(RoomParams, option3) == 515 &&
                     offsetof(RoomParams, roomGroupHandle) == 520 &&
                     offsetof(RoomParams, zoneHandle) == 528 && offsetof(RoomParams, number) == 536 &&
                     offsetof(RoomParams, autoHeight) == 540 && offsetof(RoomParams, height) == 544 &&
                     offsetof(RoomParams, netArea) == 552 && offsetof(RoomParams, grossArea) == 560 &&
                     offsetof(RoomParams, netVolume) == 568 &&
                     offsetof(RoomParams, grossVolume) == 576 && offsetof(RoomParams, meanReflectance) == 584 &&
                     offsetof(RoomParams, innerArea) == 592 && offsetof(RoomParams, daylightFactor) == 600 &&
                     offsetof(RoomParams, exportTime) == 608 && offsetof(RoomParams, nested) == 616,
                 "RoomParams layout");
VH_RECORD_ASSERT(sizeof(vhRoomData) == 832, "vhRoomData is 832 bytes");
VH_RECORD_ASSERT(offsetof(vhRoomData, ceilingFromLevel) == 624 &&
                     offsetof(vhRoomData, ceilingStructure) == 628 &&
                     offsetof(vhRoomData, ceilingThickness) == 632 &&
                     offsetof(vhRoomData, ceilingStructureName) == 640 &&
                     offsetof(vhRoomData, ceilingShadowStructure) == 692 &&
                     offsetof(vhRoomData, ceilingUnderRoofs) == 696 &&
                     offsetof(vhRoomData, floorFromLevel) == 697 &&
                     offsetof(vhRoomData, floorStructure) == 700 &&
                     offsetof(vhRoomData, floorThickness) == 704 &&
                     offsetof(vhRoomData, floorStructureName) == 712 &&
                     offsetof(vhRoomData, floorStructure2) == 764 &&
                     offsetof(vhRoomData, ceilingStructure2) == 768 &&
                     offsetof(vhRoomData, ceilingValue2) == 776 &&
                     offsetof(vhRoomData, floorPartHasRegion) == 784 &&
                     offsetof(vhRoomData, ceilingPartFlag) == 787 && offsetof(vhRoomData, flags) == 788 &&
                     offsetof(vhRoomData, value1) == 792 && offsetof(vhRoomData, value2) == 800 &&
                     offsetof(vhRoomData, floorParts) == 808 &&
                     offsetof(vhRoomData, ceilingParts) == 816 && offsetof(vhRoomData, level) == 824,
                 "vhRoomData layout");
VH_RECORD_ASSERT(sizeof(vhSlabPartInfo) == 112 && offsetof(vhSlabPartInfo, floor) == 4 &&
                     offsetof(vhSlabPartInfo, structure) == 8 && offsetof(vhSlabPartInfo, thickness) == 16 &&
                     offsetof(vhSlabPartInfo, structureName) == 24 &&
                     offsetof(vhSlabPartInfo, structure2) == 76 && offsetof(vhSlabPartInfo, furtherValue) == 80 &&
                     offsetof(vhSlabPartInfo, heightOffset) == 88 &&
                     offsetof(vhSlabPartInfo, shadowStructure) == 96 && offsetof(vhSlabPartInfo, faceArea) == 104,
                 "vhSlabPartInfo layout");
VH_RECORD_ASSERT(sizeof(vhRoomGroupData) == 640 &&
                     offsetof(vhRoomGroupData, selectedRoomHandle) == 624 &&
                     offsetof(vhRoomGroupData, rooms) == 632,
                 "vhRoomGroupData layout");
VH_RECORD_ASSERT(sizeof(vhZoneData) == 552 && offsetof(vhZoneData, name) == 4 &&
                     offsetof(vhZoneData, netArea) == 520 && offsetof(vhZoneData, grossVolume) == 544,
                 "vhZoneData layout");
VH_RECORD_ASSERT(sizeof(vhRoomEngineData) == 24 && offsetof(vhRoomEngineData, first) == 8 &&
                     offsetof(vhRoomEngineData, second) == 16,
                 "vhRoomEngineData layout");
VH_RECORD_ASSERT(sizeof(vhWallData) == 688, "vhWallData is 688 bytes");
VH_RECORD_ASSERT(offsetof(vhWallData, height) == 8 && offsetof(vhWallData, length) == 16 &&
                     offsetof(vhWallData, junctions) == 24 &&
                     offsetof(vhWallData, junctions[1].ownBridge) == 32 &&
                     offsetof(vhWallData, junctions[3].bridgeStructure) == 52 &&
                     offsetof(vhWallData, wallType) == 56 && offsetof(vhWallData, structure) == 60 &&
                     offsetof(vhWallData, shadowStructure) == 64 && offsetof(vhWallData, width) == 72 &&
                     offsetof(vhWallData, startHeight) == 80 && offsetof(vhWallData, endHeight) == 88 &&
                     offsetof(vhWallData, structure2) == 96 &&
                     offsetof(vhWallData, shadowStructure2) == 100 &&
                     offsetof(vhWallData, thickness2) == 104 && offsetof(vhWallData, value112) == 112 &&
                     offsetof(vhWallData, value120) == 120 && offsetof(vhWallData, value128) == 128 &&
                     offsetof(vhWallData, side1Structure) == 136 &&
                     offsetof(vhWallData, side2Structure) == 140 && offsetof(vhWallData, text1) == 144 &&
                     offsetof(vhWallData, value656) == 656 && offsetof(vhWallData, value664) == 664 &&
                     offsetof(vhWallData, text2) == 672,
                 "vhWallData layout");
VH_RECORD_ASSERT(sizeof(vhThermalBridgeData) == 48 && offsetof(vhThermalBridgeData, joinsSlopedWall) == 16 &&
                     offsetof(vhThermalBridgeData, structure2) == 20 &&
                     offsetof(vhThermalBridgeData, leftWallHandle) == 32 &&
                     offsetof(vhThermalBridgeData, rightWallHandle) == 40,
                 "vhThermalBridgeData layout");
VH_RECORD_ASSERT(sizeof(vhGuestData) == 48, "vhGuestData is 48 bytes");
VH_RECORD_ASSERT(offsetof(vhGuestData, shadowStructure) == 4 && offsetof(vhGuestData, hostWallHandle) == 8 &&
                     offsetof(vhGuestData, width) == 16 && offsetof(vhGuestData, height) == 24 &&
                     offsetof(vhGuestData, bottomHeight) == 32 && offsetof(vhGuestData, flag1) == 40 &&
                     offsetof(vhGuestData, flag2) == 41 && offsetof(vhGuestData, flag3) == 42,
                 "vhGuestData layout");
VH_RECORD_ASSERT(sizeof(vhWindowData) == 96, "vhWindowData is 96 bytes");
VH_RECORD_ASSERT(offsetof(vhWindowData, hostWallHandle) == 8 && offsetof(vhWindowData, width) == 16 &&
                     offsetof(vhWindowData, ownSize) == 24 && offsetof(vhWindowData, height) == 32 &&
                     offsetof(vhWindowData, curtainWall) == 40 &&
                     offsetof(vhWindowData, bottomHeight) == 48 &&
                     offsetof(vhWindowData, setback) == 56 && offsetof(vhWindowData, guestFlag) == 64 &&
                     offsetof(vhWindowData, curtainWallNumber) == 68 &&
                     offsetof(vhWindowData, grossArea) == 80 && offsetof(vhWindowData, netArea) == 88,
                 "vhWindowData layout");
VH_RECORD_ASSERT(sizeof(vhLevelData) == 792, "vhLevelData is 792 bytes");
VH_RECORD_ASSERT(offsetof(vhLevelData, elevation) == 512 && offsetof(vhLevelData, baseOffset) == 520 &&
                     offsetof(vhLevelData, height) == 528 && offsetof(vhLevelData, code) == 536 &&
                     offsetof(vhLevelData, floorStructure) == 588 &&
                     offsetof(vhLevelData, floorThickness) == 592 &&
                     offsetof(vhLevelData, floorStructureName) == 600 &&
                     offsetof(vhLevelData, ceilingStructure) == 652 &&
                     offsetof(vhLevelData, ceilingThickness) == 656 &&
                     offsetof(vhLevelData, ceilingStructureName) == 664 &&
                     offsetof(vhLevelData, ceilingShadowStructure) == 716 &&
                     offsetof(vhLevelData, floorStructure2) == 720 &&
                     offsetof(vhLevelData, ceilingStructure2) == 724 &&
                     offsetof(vhLevelData, ceilingValue2) == 728 &&
                     offsetof(vhLevelData, junctionBridge) == 736 &&
                     offsetof(vhLevelData, backgroundVisible) == 752 &&
                     offsetof(vhLevelData, showPrevLevel) == 753 &&
                     offsetof(vhLevelData, showNextLevel) == 754 &&
                     offsetof(vhLevelData, prevLevelHandle) == 760 &&
                     offsetof(vhLevelData, nextLevelHandle) == 768 &&
                     offsetof(vhLevelData, opaque) == 776 && offsetof(vhLevelData, alpha) == 777 &&
                     offsetof(vhLevelData, showNetworkNodes) == 779 &&
                     offsetof(vhLevelData, showOverlay) == 780 && offsetof(vhLevelData, nested) == 784,
                 "vhLevelData layout");
VH_RECORD_ASSERT(sizeof(vhBlockRefData) == 560 && offsetof(vhBlockRefData, ownColors) == 520 &&
                     offsetof(vhBlockRefData, color) == 524 && offsetof(vhBlockRefData, alpha) == 528 &&
                     offsetof(vhBlockRefData, scaleX) == 536 && offsetof(vhBlockRefData, scaleY) == 544 &&
                     offsetof(vhBlockRefData, scaleAnchor) == 552,
                 "vhBlockRefData layout");
VH_RECORD_ASSERT(sizeof(vhRasterImgData) == 536 && offsetof(vhRasterImgData, brightness) == 520 &&
                     offsetof(vhRasterImgData, alpha) == 523 && offsetof(vhRasterImgData, referenceLength) == 528,
                 "vhRasterImgData layout");
VH_RECORD_ASSERT(sizeof(vhGeoMapData) == 560 && offsetof(vhGeoMapData, value1) == 520 &&
                     offsetof(vhGeoMapData, value2) == 528 && offsetof(vhGeoMapData, option1) == 536 &&
                     offsetof(vhGeoMapData, option2) == 537 && offsetof(vhGeoMapData, value3) == 544 &&
                     offsetof(vhGeoMapData, brightness) == 552 && offsetof(vhGeoMapData, alpha) == 555,
                 "vhGeoMapData layout");
VH_RECORD_ASSERT(sizeof(vhRoofSlopeData) == 688 && offsetof(vhRoofSlopeData, excluded) == 8 &&
                     offsetof(vhRoofSlopeData, structureNumber) == 12 &&
                     offsetof(vhRoofSlopeData, thickness) == 16 && offsetof(vhRoofSlopeData, attribute) == 24 &&
                     offsetof(vhRoofSlopeData, name) == 28 && offsetof(vhRoofSlopeData, slopeAngle) == 80 &&
                     offsetof(vhRoofSlopeData, sloped) == 88 && offsetof(vhRoofSlopeData, lowHeight) == 96 &&
                     offsetof(vhRoofSlopeData, highHeight) == 104 &&
                     offsetof(vhRoofSlopeData, planePointHeights) == 112 &&
                     offsetof(vhRoofSlopeData, topArea) == 136 &&
                     offsetof(vhRoofSlopeData, subSlopeChain) == 144 &&
                     offsetof(vhRoofSlopeData, slopeIndexCode) == 152 &&
                     offsetof(vhRoofSlopeData, extraFlag) == 156 && offsetof(vhRoofSlopeData, extraText) == 158 &&
                     offsetof(vhRoofSlopeData, secondStructureNumber) == 672 &&
                     offsetof(vhRoofSlopeData, secondThickness) == 680,
                 "vhRoofSlopeData layout");
VH_RECORD_ASSERT(sizeof(vhRoofData) == 64 && offsetof(vhRoofData, elevationMeasureMode) == 8 &&
                     offsetof(vhRoofData, referencePointInside) == 9 && offsetof(vhRoofData, slopes) == 56,
                 "vhRoofData layout");
VH_RECORD_ASSERT(sizeof(vhCurvedRoofParams) == 112 && offsetof(vhCurvedRoofParams, middleRun) == 8 &&
                     offsetof(vhCurvedRoofParams, length) == 24 &&
                     offsetof(vhCurvedRoofParams, endHeight) == 48 &&
                     offsetof(vhCurvedRoofParams, structureNumber) == 56 &&
                     offsetof(vhCurvedRoofParams, thickness) == 64 &&
                     offsetof(vhCurvedRoofParams, secondStructureNumber) == 72 &&
                     offsetof(vhCurvedRoofParams, secondThickness) == 80 &&
                     offsetof(vhCurvedRoofParams, startSideAttribute) == 88 &&
                     offsetof(vhCurvedRoofParams, endSideAttribute) == 92 &&
                     offsetof(vhCurvedRoofParams, startSideArea) == 96 &&
                     offsetof(vhCurvedRoofParams, endSideArea) == 104,
                 "vhCurvedRoofParams layout");
VH_RECORD_ASSERT(sizeof(vhSkylightParams) == 56 && offsetof(vhSkylightParams, shadowStructure) == 4 &&
                     offsetof(vhSkylightParams, hostRoofHandle) == 8 && offsetof(vhSkylightParams, width) == 16 &&
                     offsetof(vhSkylightParams, ownWidth) == 24 && offsetof(vhSkylightParams, length) == 32 &&
                     offsetof(vhSkylightParams, ownLength) == 40 &&
                     offsetof(vhSkylightParams, curtainWallCode) == 44,
                 "vhSkylightParams layout");
VH_RECORD_ASSERT(sizeof(vhDormerParams) == 176 && offsetof(vhDormerParams, roofThickness) == 8 &&
                     offsetof(vhDormerParams, roofSlopeAngle) == 16 &&
                     offsetof(vhDormerParams, rightRoofShadowStructure) == 24 &&
                     offsetof(vhDormerParams, leftRoofShadowStructure) == 28 &&
                     offsetof(vhDormerParams, wallStructure) == 32 && offsetof(vhDormerParams, wallThickness) == 40 &&
                     offsetof(vhDormerParams, frontShadowStructure) == 48 &&
                     offsetof(vhDormerParams, leftCheekShadowStructure) == 52 &&
                     offsetof(vhDormerParams, rightCheekShadowStructure) == 56 &&
                     offsetof(vhDormerParams, roofFrontEdgeBridge) == 60 &&
                     offsetof(vhDormerParams, frontTopEdgeBridge) == 64 &&
                     offsetof(vhDormerParams, frontBottomTotalBridge) == 68 &&
                     offsetof(vhDormerParams, frontBottomEdgeBridge) == 72 &&
                     offsetof(vhDormerParams, roofEaveBridge) == 76 &&
                     offsetof(vhDormerParams, cheekTopEdgeBridge) == 80 &&
                     offsetof(vhDormerParams, cheekBottomTotalBridge) == 84 &&
                     offsetof(vhDormerParams, cheekBottomEdgeBridge) == 88 && offsetof(vhDormerParams, width) == 96 &&
                     offsetof(vhDormerParams, frontHeight) == 104 && offsetof(vhDormerParams, hasWindow) == 112 &&
                     offsetof(vhDormerParams, windowStructure) == 116 &&
                     offsetof(vhDormerParams, ownWindowWidth) == 120 && offsetof(vhDormerParams, windowWidth) == 128 &&
                     offsetof(vhDormerParams, ownWindowHeight) == 136 &&
                     offsetof(vhDormerParams, windowHeight) == 144 &&
                     offsetof(vhDormerParams, windowSillHeight) == 152 &&
                     offsetof(vhDormerParams, windowShadowStructure) == 160 &&
                     offsetof(vhDormerParams, windowPosition) == 164 && offsetof(vhDormerParams, windowBridge) == 168,
                 "vhDormerParams layout");
VH_RECORD_ASSERT(sizeof(vhSawToothFaceParams) == 88 && offsetof(vhSawToothFaceParams, thickness) == 8 &&
                     offsetof(vhSawToothFaceParams, slopeAngle) == 16 &&
                     offsetof(vhSawToothFaceParams, shadowStructure) == 24 &&
                     offsetof(vhSawToothFaceParams, windowCount) == 32 &&
                     offsetof(vhSawToothFaceParams, windowStructure) == 36 &&
                     offsetof(vhSawToothFaceParams, ownWindowWidth) == 40 &&
                     offsetof(vhSawToothFaceParams, windowWidth) == 48 &&
                     offsetof(vhSawToothFaceParams, ownWindowHeight) == 56 &&
                     offsetof(vhSawToothFaceParams, windowHeight) == 64 &&
                     offsetof(vhSawToothFaceParams, windowShadowStructure) == 72 &&
                     offsetof(vhSawToothFaceParams, windowPosition) == 76 &&
                     offsetof(vhSawToothFaceParams, windowBridge) == 80,
                 "vhSawToothFaceParams layout");
VH_RECORD_ASSERT(sizeof(vhSawToothEndParams) == 24 && offsetof(vhSawToothEndParams, thickness) == 8 &&
                     offsetof(vhSawToothEndParams, shadowStructure) == 16,
                 "vhSawToothEndParams layout");
VH_RECORD_ASSERT(sizeof(vhSawToothRoofParams) == 256 && offsetof(vhSawToothRoofParams, face2) == 88 &&
                     offsetof(vhSawToothRoofParams, end1) == 176 && offsetof(vhSawToothRoofParams, end2) == 200 &&
                     offsetof(vhSawToothRoofParams, toothCount) == 224 &&
                     offsetof(vhSawToothRoofParams, toothWidth) == 232 &&
                     offsetof(vhSawToothRoofParams, toothGap) == 240 &&
                     offsetof(vhSawToothRoofParams, toothLength) == 248,
                 "vhSawToothRoofParams layout");
VH_RECORD_ASSERT(sizeof(vhShadowBalconyData) == 48, "vhShadowBalconyData is 48 bytes");
VH_RECORD_ASSERT(offsetof(vhShadowBalconyData, side) == 8 && offsetof(vhShadowBalconyData, depth) == 16 &&
                     offsetof(vhShadowBalconyData, thickness) == 24 &&
                     offsetof(vhShadowBalconyData, elevation) == 32 &&
                     offsetof(vhShadowBalconyData, monthsPresenceProfile) == 40,
                 "vhShadowBalconyData layout");
VH_RECORD_ASSERT(sizeof(vhShadowFreeBalconyData) == 24, "vhShadowFreeBalconyData is 24 bytes");
VH_RECORD_ASSERT(offsetof(vhShadowFreeBalconyData, elevation) == 8 &&
                     offsetof(vhShadowFreeBalconyData, monthsPresenceProfile) == 16,
                 "vhShadowFreeBalconyData layout");
VH_RECORD_ASSERT(sizeof(vhShadowNeighboringBuildingData) == 16, "vhShadowNeighboringBuildingData is 16 bytes");
VH_RECORD_ASSERT(offsetof(vhShadowNeighboringBuildingData, monthsPresenceProfile) == 8,
                 "vhShadowNeighboringBuildingData layout");
VH_RECORD_ASSERT(sizeof(vhShadowTreeData) == 24, "vhShadowTreeData is 24 bytes");
VH_RECORD_ASSERT(offsetof(vhShadowTreeData, radius) == 8 && offsetof(vhShadowTreeData, monthsPresenceProfile) == 16,
                 "vhShadowTreeData layout");
VH_RECORD_ASSERT(sizeof(vhSimpleObstructionData) == 16 && offsetof(vhSimpleObstructionData, height) == 8,
                 "vhSimpleObstructionData layout");
VH_RECORD_ASSERT(sizeof(AdvancedObstructionData) == 56, "AdvancedObstructionData is 56 bytes");
VH_RECORD_ASSERT(offsetof(AdvancedObstructionData, height) == 8 && offsetof(AdvancedObstructionData, dbkey) == 16 &&
                     offsetof(AdvancedObstructionData, placement) == 20 &&
                     offsetof(AdvancedObstructionData, width) == 24 &&
                     offsetof(AdvancedObstructionData, length) == 32 &&
                     offsetof(AdvancedObstructionData, ceilingKeyOverride) == 40 &&
                     offsetof(AdvancedObstructionData, ceilingVerticalTBDbKey) == 44 &&
                     offsetof(AdvancedObstructionData, floorKeyOverride) == 48 &&
                     offsetof(AdvancedObstructionData, floorVerticalTBDbKey) == 52,
                 "AdvancedObstructionData layout");

#undef VH_RECORD_ASSERT

#endif
