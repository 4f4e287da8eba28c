/* The building document: its options, the host's thermal and shadow structure catalogues, the
 * architecture display settings, and the records these functions exchange with the host. */
#ifndef VHCAD_VH_BUILDING_H
#define VHCAD_VH_BUILDING_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_export.h"
#include "vhcad/vh_ifc_records.h"
#include "vhcad/vh_types.h"
#include "vhcad/vh_view.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The host's document options, 32 bytes, copied byte for byte into the document (all zero when
 * the host passes null). Bytes the engine does not read are carried. */
typedef struct vhDocOptions {
  uint8_t linkToZones;        /* 0: 1 gives unlinked catalogue structures link kind 2 */
  uint8_t skipShadowChecks;   /* 1 */
  uint8_t bridgeChecks;       /* 2 */
  uint8_t reserved3[5];
  uint8_t layerFlags;         /* 8: bit 0 energy layers, bit 1 small-element and slit layers */
  uint8_t reserved9[8];
  uint8_t exportFlag17;       /* 17 */
  uint8_t reserved18;
  uint8_t exportFlag19;       /* 19 */
  uint8_t roofReferenceCheck; /* 20 */
  uint8_t rehostOnGripMove;   /* 21: a guest dragged by its grip may move to another wall */
  int8_t colorSchemeIndex;    /* 22: of a new settings object, 0 or 1; negative: keep default */
  int8_t layerColorVariant;   /* 23: of a new settings object; negative: keep default */
  uint8_t reserved24;
  uint8_t skipLevelTasks;     /* 25 */
  uint8_t reserved26[6];
} vhDocOptions;

/* Layer flags of vhDocOptions.layerFlags. */
#define VH_OPTIONS_ENERGY_LAYERS 0x01
#define VH_OPTIONS_AC_LAYERS 0x02

/* One layer of an opaque structure, 528 bytes, chained through next. */
typedef struct vhStructureLayerData {
  double thickness;
  vhChar name[256];
  struct vhStructureLayerData* next;
} vhStructureLayerData;

/* The opaque part of a structure of kinds 1 to 5, 48 bytes. */
typedef struct vhOpaqueStructureData {
  double thickness;             /* used when the structure has no layers */
  uint8_t value1;
  uint8_t pad0[3];
  int32_t colorCode;            /* the AC role: 1 divider, 2 facade, 3 both */
  uint8_t value3[8];
  uint8_t value4[8];
  uint8_t value5[8];
  vhStructureLayerData* layers; /* kinds 1 to 4 only */
} vhOpaqueStructureData;

/* The transparent part of a structure of kinds 6 and 9 (windows, curtain walls), 240 bytes. */
typedef struct vhTranspStructureData {
  uint32_t upperSizeSet;
  uint8_t pad0[4];
  double upperWidth;
  double upperHeight;
  uint8_t topKind;
  uint8_t topFilterValue;
  uint8_t pad1[6];
  double topHeight;
  uint8_t shape;
  uint8_t pad2[7];
  double referenceHeight;
  double referenceWidth;
  double stepHeight;
  uint8_t sillFilterValue;
  uint8_t pad3[3];
  uint32_t value12;
  double sillHeight;
  double value15;
  double curtainFrameHeight;
  uint32_t value33; /* the thermal-bridge structures (kind 7) along a window's jambs, */
  uint32_t value34; /* its sill */
  uint32_t value35; /* and its lintel; below 1 for none */
  uint32_t lowerSizeSet;
  double lowerWidth;
  double values18to27[10]; /* the first is the lower part's height */
  uint8_t value29[8];
  uint8_t value30[8];
  double value31;
  double value32;
} vhTranspStructureData;

/* One thermal structure of the host's catalogue, 568 bytes, chained through next. The engine
 * writes the colours it assigns into color, scheme0Color, scheme1Color and secondColor. */
typedef struct vhThermStructureData {
  int32_t number;        /* the number elements refer to */
  uint8_t kind;          /* 1 wall ... 10 slit */
  uint8_t type;          /* 1 to 9 */
  uint8_t linkKind;      /* 2: linked to a zone; 255: not given */
  uint8_t pad0;
  double value;          /* the thermal transmittance */
  uint32_t code;         /* shown with the type letter; the sort key */
  vhChar codeText[256];
  uint32_t color;
  uint32_t scheme0Color;
  uint32_t scheme1Color;
  int32_t secondColor;
  uint8_t secondColorFlag;
  uint8_t pad1[3];
  void* subRecord;       /* vhOpaqueStructureData (kinds 1-5), vhTranspStructureData (6, 9) or null */
  struct vhThermStructureData* next;
} vhThermStructureData;

/* One shadow structure, 528 bytes, chained through next. */
typedef struct vhShadowStructureData {
  int32_t code;
  int32_t value;
  vhChar text[256];
  struct vhShadowStructureData* next;
} vhShadowStructureData;

/* The thermal colour map scale, 24 bytes. */
typedef struct vhThermalColorMapData {
  double lowerBound;
  double upperBound;
  int32_t stepCount;
  uint8_t pad0[4];
} vhThermalColorMapData;

/* The AC default joint values, 32 bytes. */
typedef struct vhAcDefJointsData {
  int32_t code1;
  int32_t code2;
  double value1;
  double value2;
  uint8_t flag;
  uint8_t pad0[7];
} vhAcDefJointsData;

/* A shadow request and the stored shadow settings, 24 bytes. The half range is rounded down to a
 * multiple of the step and kept within 90 degrees either side of each surface's direction. */
typedef struct vhShadowSettings {
  int32_t azimuthHalfRange; /* degrees */
  int32_t azimuthStep;      /* degrees */
  double wallStripWidth;    /* strips of walls in the overhang pass */
  double guestStripWidth;   /* strips of doors, windows and opaque modules */
} vhShadowSettings;

/* The stored shadow results of one surface (payload of a kind-20 record), 200 bytes. Arrays are
 * malloc'ed and freed with the record by FreeUnmanagedItemMemory; null when absent. Angles in
 * degrees; the monthly values run from January (0) to December (11). */
typedef struct vhShadowData {
  uint8_t entityType;           /* 1 wall, 5 door, 6 window, 13 roof slope, 18 skylight, 37 opaque module */
  uint8_t pad0[3];
  int32_t subId;                /* set by the caller before reading */
  double observationDirection;  /* bearing, clockwise from north */
  int32_t sectorCount;          /* n */
  uint8_t pad1[4];
  double* yearSectors;          /* n whole-year sector angles (older stores) */
  double* landscape;            /* 8 horizon angles of the level, north first, clockwise */
  double yearExternalSource;
  double verticalProjection;
  double yearHorizontalProjection;
  double value;                 /* the host's own values: -1 when it set none */
  uint8_t edit;
  uint8_t pad2[7];
  double months[12];
  double* monthSectors;         /* 12 blocks of n, January first */
  double* monthExternalSource;  /* 12 */
  double* monthHorizontalProjection; /* 12 */
} vhShadowData;

/* The result of an IFC import, 2,562 bytes, freed by the host with FreeUnmanagedMemory. */
typedef struct IfcImportResult {
  int16_t status; /* 0 ok, 1 error, 2 cancelled, 3 input error, 4 names truncated */
  vhChar header[5][256];
} IfcImportResult;

/* Always false: kept for hosts that probe the library. */
VH_EXPORT bool vhTestCAD(void);
/* A new building document over the drawing at path (a new drawing when empty or missing) with
 * the host's thermal and shadow catalogues; options may be null. Null on failure with the reason
 * in errorBuffer. Destroy it with vhDestroyDocument. */
VH_EXPORT vhDocHandle vhCreateDoc(const vhChar* path, vhThermStructureData* thermal,
                                  const vhShadowStructureData* shadows, const vhDocOptions* options,
                                  vhChar* errorBuffer);
/* Passed on to the host's initDatabase callback while loaded rooms lack their option byte. */
VH_EXPORT void vhInitDB(vhDocHandle doc, uint64_t a, uint64_t b, uint64_t c);
/* New colours for the catalogue's structures (the chain's colour fields); a colour-scheme index
 * of 0 or 1 becomes the scheme of new structures, a negative one changes nothing. */
VH_EXPORT bool vhUpdateThermStructures(vhDocHandle doc, const vhThermStructureData* first,
                                       int32_t colorSchemeIndex, vhChar* errorBuffer);
/* Always false: the engine writes no IFC. */
VH_EXPORT bool vhExportIFC(void);

/* Architecture settings (documents made by vhCreateDoc). Getters answer false and leave the out
 * value alone for a null handle or a null out pointer. */
VH_EXPORT void vhSetThermalColorMap(vhDocHandle doc, const vhThermalColorMapData* record);
VH_EXPORT vhThermalColorMapData vhGetThermalColorMap(vhDocHandle doc);
VH_EXPORT bool vhGetIntervColorMapSetts(vhDocHandle doc, uint8_t* out);
VH_EXPORT void vhSetIntervColorMapSetts(vhDocHandle doc, int32_t value);
VH_EXPORT bool vhGetThermalBridgesViewColor(vhDocHandle doc, int32_t bridgeType, int32_t* color);
VH_EXPORT bool vhGetAcColor(vhDocHandle doc, int32_t code, int32_t* color);
VH_EXPORT void vhSetAcColor(vhDocHandle doc, int32_t code, int32_t color);
VH_EXPORT bool vhGetAcDefJointsData(vhDocHandle doc, vhAcDefJointsData* out);
VH_EXPORT void vhSetAcDefJointsData(vhDocHandle doc, const vhAcDefJointsData* record);
VH_EXPORT uint8_t vhGetRoofSlopeWidthMethod(vhDocHandle doc);
VH_EXPORT void vhSetRoofSlopeWidthMethod(vhDocHandle doc, int32_t method);
VH_EXPORT void vhSetRoomViewMode(vhDocHandle doc, int32_t mode);
/* The display mode of a view's viewport: 0 to 255; 1 until set, 0xFFFF for a null view. */
VH_EXPORT void vhSetViewMode(vhViewHandle view, int32_t mode);
VH_EXPORT uint16_t vhGetViewMode(vhViewHandle view);


/* Shadows. The results of a drawing live in "VhShadows.db" beside it, opened with the drawing; a
 * drawing without a folder, or whose store does not open (the reason goes to the debugger
 * output), has none, and then vhComputeShadows, vhGetShadowData and vhSetShadowData fail.
 * vhGetShadowSettings: a new record (calloc) of the drawing's settings. vhComputeShadows: the
 * settings of the request stored (a step of 0 or less, a negative half range or a strip width
 * that is not a finite number above 0 is refused, nothing changed; a null request keeps the
 * stored settings), then the results computed and replacing the stored ones in one step; false,
 * the previous results kept, when it fails or the host cancels through the progress callback, and
 * false at once for a request made while a computation of the document runs (from its progress
 * callback; a step of the computation made on one of the engine's worker threads refuses engine
 * functions as the building data's callbacks do, the host may cancel there). vhGetShadowData: a
 * new kind-20 record of the stored results of the element's surface (null when none were stored).
 * vhSetShadowData: the host's own values of a kind-20 record (value, edit flag, twelve months)
 * stored for that surface; false, nothing stored, for handle 0 or a handle that names no element
 * of the drawing. */
VH_EXPORT vhShadowSettings* vhGetShadowSettings(vhDocHandle doc);
VH_EXPORT bool vhComputeShadows(vhDocHandle doc, const vhShadowSettings* settings);
VH_EXPORT vhEntityData* vhGetShadowData(vhDocHandle doc, uint64_t handle, int32_t subId);
VH_EXPORT bool vhSetShadowData(vhDocHandle doc, vhEntityData* record);

/* The building data (vh_building_data.h): a new kind-38 tree the host frees with
 * FreeUnmanagedItemMemory. request: at least VH_BUILDING_REQUEST_BYTES bytes read by byte. Null
 * for a null document or request, and when the export fails or the host cancels through the
 * progress callback (nothing of it is left then; the reason goes to the debugger output). Its
 * progress and unit notices come from the engine's worker threads too, also for a single-threaded
 * request: inside them the host may set the cancel byte and write the notice, while every engine
 * function it calls there answers its failure value at once (the memory functions still free; a
 * document, view or the engine it destroys or stops there goes when the export returns). */
VH_EXPORT vhEntityData* vhGetBuildingData(vhDocHandle doc, const char* request);

/* The IFC import (vh_ifc_records.h): reads the IFC file with the host's review of what it found
 * and writes a new building drawing at drawingPath, one level per storey with spaces or roofs and
 * the zones the host answers; a cache drawing of the spaces goes to "cache/Vh500_3d.dx" beside
 * it. importSettings may be null (all zero), options is the document block of vhCreateDoc,
 * parallel non-zero converts on the engine's workers. The engine is started and stopped for the
 * call. Answers a new result the host frees with FreeUnmanagedMemory: status 0, 1 (error, the
 * reason in errorBuffer), 2 (cancelled), 3 (no storeys, no spaces or coordinates too large) or 4
 * (done, a name cut to fit), with the file's five header texts. A file that does not load or
 * prepare leaves drawingPath untouched. */
VH_EXPORT IfcImportResult* vhImportIFC(const IfcImportSettings* importSettings, const vhChar* drawingPath,
                                       const vhDocOptions* options, const vhChar* ifcPath,
                                       EngineCallbacks callbacks, vhIfcImportCallbacks importCallbacks,
                                       int32_t parallel, vhChar* errorBuffer);
/* The 3D side drawing of the rooms' envelopes beside the document, and the legend layout the
 * document keeps and brings its storeys' legends up to (a null layout: none kept, nothing
 * updated). */
VH_EXPORT bool vhPrepare3Dview(vhDocHandle doc);
VH_EXPORT void vhLegendLayoutInit(vhDocHandle doc, const void* layout);
VH_EXPORT void vhLegendLayoutUpdate(vhDocHandle doc, const void* layout, int32_t currentLevelOnly,
                                    int32_t labelFlag);

/* Element services of the building document. vhGetGroudElevation: the elevation of the level of
 * the geographic map, else of the first level; NaN without levels. vhSetDbKeys: element i (by
 * handle) takes structure number i of kind i for part i, all in one undo step (nothing for a
 * count of 0 or less or a null array). The map: vhGetGeoMapData answers a new record (null
 * without a map); vhUpdateGeoMapData loads the map's picture again (reload not 0) or marks the
 * map offline. vhGetDicEntityData: a new record of the entity's dictionary data under the key.
 * vhSetDicEntityData: a record with handle 0 becomes the default of its kind; otherwise the
 * entity's dictionary data, with undo (false, the drawing as before, when it fails).
 * vhSelectSimilarEntity: the working selection becomes the elements of the reference's class,
 * level and structure. vhMakeLog: the XML log of the drawing at path; false with "vhLogDoc: "
 * and the reason in errorBuffer when it cannot be written. */
VH_EXPORT double vhGetGroudElevation(vhDocHandle doc);
VH_EXPORT void vhSetDbKeys(vhDocHandle doc, int32_t count, const uint8_t* kinds, const int32_t* numbers,
                           const uint64_t* handles, const int32_t* parts);
VH_EXPORT vhGeoMapData* vhGetGeoMapData(vhDocHandle doc);
VH_EXPORT void vhUpdateGeoMapData(vhDocHandle doc, int32_t reload);
VH_EXPORT void vhDeleteGeoMap(vhDocHandle doc);
VH_EXPORT bool vhGetCurrLevelGeoMapOn(vhDocHandle doc);
VH_EXPORT void vhSetCurrLevelGeoMapOn(vhDocHandle doc, int32_t on);
VH_EXPORT vhEntityData* vhGetDicEntityData(vhDocHandle doc, uint64_t handle, const vhChar* key);
VH_EXPORT bool vhSetDicEntityData(vhDocHandle doc, vhEntityData* record);
VH_EXPORT void vhSelectSimilarEntity(vhDocHandle doc, uint64_t handle);
VH_EXPORT bool vhMakeLog(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer);

#ifdef __cplusplus
}
#include <cstddef>
#define VH_BUILDING_ASSERT static_assert
#else
#define VH_BUILDING_ASSERT _Static_assert
#endif

VH_BUILDING_ASSERT(sizeof(vhDocOptions) == 32, "vhDocOptions is 32 bytes");
VH_BUILDING_ASSERT(offsetof(vhDocOptions, layerFlags) == 8 && offsetof(vhDocOptions, exportFlag17) == 17 &&
                       offsetof(vhDocOptions, exportFlag19) == 19 &&
                       offsetof(vhDocOptions, roofReferenceCheck) == 20 &&
                       offsetof(vhDocOptions, rehostOnGripMove) == 21 &&
                       offsetof(vhDocOptions, colorSchemeIndex) == 22 &&
                       offsetof(vhDocOptions, layerColorVariant) == 23 &&
                       offsetof(vhDocOptions, skipLevelTasks) == 25,
                   "vhDocOptions layout");
VH_BUILDING_ASSERT(sizeof(vhStructureLayerData) == 528, "vhStructureLayerData is 528 bytes");
VH_BUILDING_ASSERT(offsetof(vhStructureLayerData, name) == 8 && offsetof(vhStructureLayerData, next) == 520,
                   "vhStructureLayerData layout");
VH_BUILDING_ASSERT(sizeof(vhOpaqueStructureData) == 48, "vhOpaqueStructureData is 48 bytes");
VH_BUILDING_ASSERT(offsetof(vhOpaqueStructureData, value1) == 8 && offsetof(vhOpaqueStructureData, colorCode) == 12 &&
                       offsetof(vhOpaqueStructureData, value3) == 16 &&
                       offsetof(vhOpaqueStructureData, value4) == 24 &&
                       offsetof(vhOpaqueStructureData, value5) == 32 &&
                       offsetof(vhOpaqueStructureData, layers) == 40,
                   "vhOpaqueStructureData layout");
VH_BUILDING_ASSERT(sizeof(vhTranspStructureData) == 240, "vhTranspStructureData is 240 bytes");
VH_BUILDING_ASSERT(offsetof(vhTranspStructureData, upperWidth) == 8 &&
                       offsetof(vhTranspStructureData, topKind) == 24 &&
                       offsetof(vhTranspStructureData, topFilterValue) == 25 &&
                       offsetof(vhTranspStructureData, topHeight) == 32 &&
                       offsetof(vhTranspStructureData, shape) == 40 &&
                       offsetof(vhTranspStructureData, referenceHeight) == 48 &&
                       offsetof(vhTranspStructureData, referenceWidth) == 56 &&
                       offsetof(vhTranspStructureData, stepHeight) == 64 &&
                       offsetof(vhTranspStructureData, sillFilterValue) == 72 &&
                       offsetof(vhTranspStructureData, value12) == 76 &&
                       offsetof(vhTranspStructureData, sillHeight) == 80 &&
                       offsetof(vhTranspStructureData, value15) == 88 &&
                       offsetof(vhTranspStructureData, curtainFrameHeight) == 96 &&
                       offsetof(vhTranspStructureData, value33) == 104 &&
                       offsetof(vhTranspStructureData, lowerSizeSet) == 116 &&
                       offsetof(vhTranspStructureData, lowerWidth) == 120 &&
                       offsetof(vhTranspStructureData, values18to27) == 128 &&
                       offsetof(vhTranspStructureData, value29) == 208 &&
                       offsetof(vhTranspStructureData, value30) == 216 &&
                       offsetof(vhTranspStructureData, value31) == 224 &&
                       offsetof(vhTranspStructureData, value32) == 232,
                   "vhTranspStructureData layout");
VH_BUILDING_ASSERT(sizeof(vhThermStructureData) == 568, "vhThermStructureData is 568 bytes");
VH_BUILDING_ASSERT(offsetof(vhThermStructureData, kind) == 4 && offsetof(vhThermStructureData, type) == 5 &&
                       offsetof(vhThermStructureData, linkKind) == 6 &&
                       offsetof(vhThermStructureData, value) == 8 &&
                       offsetof(vhThermStructureData, code) == 16 &&
                       offsetof(vhThermStructureData, codeText) == 20 &&
                       offsetof(vhThermStructureData, color) == 532 &&
                       offsetof(vhThermStructureData, scheme0Color) == 536 &&
                       offsetof(vhThermStructureData, scheme1Color) == 540 &&
                       offsetof(vhThermStructureData, secondColor) == 544 &&
                       offsetof(vhThermStructureData, secondColorFlag) == 548 &&
                       offsetof(vhThermStructureData, subRecord) == 552 &&
                       offsetof(vhThermStructureData, next) == 560,
                   "vhThermStructureData layout");
VH_BUILDING_ASSERT(sizeof(vhShadowStructureData) == 528, "vhShadowStructureData is 528 bytes");
VH_BUILDING_ASSERT(offsetof(vhShadowStructureData, value) == 4 && offsetof(vhShadowStructureData, text) == 8 &&
                       offsetof(vhShadowStructureData, next) == 520,
                   "vhShadowStructureData layout");
VH_BUILDING_ASSERT(sizeof(vhThermalColorMapData) == 24 && offsetof(vhThermalColorMapData, upperBound) == 8 &&
                       offsetof(vhThermalColorMapData, stepCount) == 16,
                   "vhThermalColorMapData layout");
VH_BUILDING_ASSERT(sizeof(vhAcDefJointsData) == 32 && offsetof(vhAcDefJointsData, code2) == 4 &&
                       offsetof(vhAcDefJointsData, value1) == 8 &&
                       offsetof(vhAcDefJointsData, value2) == 16 && offsetof(vhAcDefJointsData, flag) == 24,
                   "vhAcDefJointsData layout");
VH_BUILDING_ASSERT(sizeof(vhShadowSettings) == 24 && offsetof(vhShadowSettings, azimuthStep) == 4 &&
                       offsetof(vhShadowSettings, wallStripWidth) == 8 &&
                       offsetof(vhShadowSettings, guestStripWidth) == 16,
                   "vhShadowSettings layout");
VH_BUILDING_ASSERT(sizeof(vhShadowData) == 200 && offsetof(vhShadowData, subId) == 4 &&
                       offsetof(vhShadowData, observationDirection) == 8 &&
                       offsetof(vhShadowData, sectorCount) == 16 && offsetof(vhShadowData, yearSectors) == 24 &&
                       offsetof(vhShadowData, landscape) == 32 &&
                       offsetof(vhShadowData, yearExternalSource) == 40 &&
                       offsetof(vhShadowData, verticalProjection) == 48 &&
                       offsetof(vhShadowData, yearHorizontalProjection) == 56 &&
                       offsetof(vhShadowData, value) == 64 && offsetof(vhShadowData, edit) == 72 &&
                       offsetof(vhShadowData, months) == 80 && offsetof(vhShadowData, monthSectors) == 176 &&
                       offsetof(vhShadowData, monthExternalSource) == 184 &&
                       offsetof(vhShadowData, monthHorizontalProjection) == 192,
                   "vhShadowData layout");
VH_BUILDING_ASSERT(sizeof(vhIfcImportCallbacks) == 56, "vhIfcImportCallbacks is 56 bytes");
VH_BUILDING_ASSERT(sizeof(IfcImportResult) == 2562 && offsetof(IfcImportResult, header) == 2,
                   "IfcImportResult layout");
#undef VH_BUILDING_ASSERT

#endif
