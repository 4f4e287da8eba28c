/* Documents: one open drawing each, created, opened and saved by the host, with the table of
 * callbacks through which the engine tells the host what happens in it. */
#ifndef VHCAD_VH_DOCUMENT_H
#define VHCAD_VH_DOCUMENT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_export.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An open document, opaque to the host. */
typedef void* vhDocHandle;

/* The host's document callbacks, 96 bytes, copied whole by vhSetDocumentCallbacks. Any entry
 * may be null. */
typedef struct DocumentCallbacks {
  void (*promptChanged)(const vhChar* text);
  void (*commandEnded)(int32_t status); /* 0 done, 1 cancelled, 2 failed */
  void (*elementData)(vhEntityData* record);
  void (*elementDataUpdated)(vhEntityData* record);
  void (*auxiliaryRequest)(vhEntityOptions* options); /* the host writes the option bytes */
  void (*auxiliaryNotice)(vhEntityOptions* options);  /* the engine's option values, for display */
  void (*documentChanged)(void);
  void (*undoRedoState)(bool hasUndo, bool hasRedo);
  /* The progress of the shadow computation and of the building data, from the engine's worker
   * threads too, where the engine's functions answer their failure values (vh_building.h). */
  void (*progress)(void* record);
  /* Once per room or room group the building data export takes up, before its records exist,
   * from worker threads: a vhUnitNoticeRecord (vh_building_data.h). The engine's functions
   * called from inside it answer their failure values; what it closes goes when the export
   * returns. */
  void (*unitNotice)(void* record);
  void (*layerModified)(void);
  void (*initDatabase)(vhDocHandle doc, uint64_t a, uint64_t b, uint64_t c);
} DocumentCallbacks;

/* One layer of the drawing as the host lists it, 544 bytes (calloc), chained through next; the
 * host frees the chain record by record with FreeUnmanagedMemory. Colours: red in bits 0-7,
 * green 8-15, blue 16-23, 0xFF in 24-31. */
typedef struct vhLayerData {
  uint64_t handle;       /* the layer table record */
  vhChar name[256];      /* cut to 255 units, terminated */
  uint8_t inUse;
  uint8_t dependent;     /* from an external reference */
  uint8_t legendLayout;  /* "VhLayout-<digits>" or "VhLayout-Tables" */
  uint8_t on;
  uint32_t color;
  uint32_t defaultColor1;
  uint32_t defaultColor2;
  struct vhLayerData* next;
} vhLayerData;

/* The CAD settings of a document as one flat record, 136 bytes; padding bytes are zero in a
 * record the engine allocates. Colours are colour words as the views keep them. */
typedef struct vhCadSettingsData {
  uint8_t unit; /* 0 m, 1 dm, 2 cm, 3 mm */
  uint8_t gridOn;
  uint8_t pad0[6];
  double gridSpacing[2];
  int16_t gridMajorFrequency; /* -1 without an edit view */
  uint8_t pad1[2];
  int32_t gridMajorColor;
  int32_t gridMinorColor;
  uint8_t snapOn;
  uint8_t pad2[3];
  double snapSpacing[2];
  uint8_t oSnapOn;
  uint8_t pad3[3];
  int32_t oSnapModes;
  int32_t oSnapModes2;
  uint8_t snapAperture; /* pixels */
  uint8_t oTrackOn;
  uint8_t orthoOn;
  uint8_t pad4;
  int32_t backgroundColor;
  int32_t northArrowColor; /* red in the low byte */
  uint8_t grid3dOn;
  uint8_t pad5[7];
  double grid3dSpacing[2];
  int16_t grid3dMajorFrequency;
  uint8_t pad6[2];
  int32_t grid3dMajorColor;
  int32_t grid3dMinorColor;
  int32_t background3dColor;
  uint8_t orbitCtrlShown;
  uint8_t pad7[3];
  int32_t orbitCtrlColor; /* red in the low byte */
  uint8_t lineweightDisplay;
  uint8_t pad8[7];
} vhCadSettingsData;

/* A new document over the drawing at path, or over a new drawing when path is empty or names
 * no readable file. Null on failure with the reason in errorBuffer (256 units, may be null). */
VH_EXPORT vhDocHandle vhCreateDocBase(const vhChar* path, vhChar* errorBuffer);
/* Destroys a document; null is ignored. */
VH_EXPORT void vhDestroyDocument(vhDocHandle doc);
VH_EXPORT void vhSetDocumentCallbacks(vhDocHandle doc, const DocumentCallbacks* callbacks);
/* Replaces the document's drawing by the one at path. */
VH_EXPORT bool vhOpenDB(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer);
/* Writes the drawing to path; the previous file stays intact when the save fails. */
VH_EXPORT bool vhSaveDB(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer);
/* Whether the drawing changed since it was created, opened or saved. */
VH_EXPORT bool vhIsDBmodified(vhDocHandle doc);
/* Writes the surfaces of the model space as a binary STL to path: those the 3D view shows of the
 * building's elements (walls, floors, roofs, obstacles), whether a view is open or not. The file is
 * written whole or not at all; a file already at path is kept when the export fails. */
VH_EXPORT bool vhExportSTL(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer);
/* Redraws every view of the document from scratch. */
VH_EXPORT void vhRegenViews(vhDocHandle doc);
VH_EXPORT bool vhExistObject(vhDocHandle doc, uint64_t handle);
/* Records of the entities with errors (a chain the host frees), or null. */
VH_EXPORT vhEntityData* vhGetErrorEntitiesData(vhDocHandle doc);

/* Commands: a command line (its first word names the command, the rest answers its requests);
 * the outcome arrives through the callbacks. */
VH_EXPORT bool vhExeCommand(vhDocHandle doc, const vhChar* line);
VH_EXPORT void vhCancelCommand(vhDocHandle doc);
/* Typed text for a waiting request. */
VH_EXPORT void vhSetString(vhDocHandle doc, const vhChar* text);
/* Copies the current prompt into buffer (256 units, terminated, cut when longer). */
VH_EXPORT void vhGetCurrPrompt(vhDocHandle doc, vhChar* buffer);
/* True while a command waits for a point or text. */
VH_EXPORT bool vhRequestIsActive(vhDocHandle doc);

/* Undo and redo of the last step. */
VH_EXPORT void vhUndo(vhDocHandle doc);
VH_EXPORT void vhRedo(vhDocHandle doc);
/* Applies the first record of the chain to its entity (flags: 1 opens a step, 2 closes it) and
 * frees the whole chain. */
VH_EXPORT void vhModifyEntity(vhDocHandle doc, vhEntityData* first, int32_t flags);

/* Layers. */
VH_EXPORT vhLayerData* vhGetLayersList(vhDocHandle doc);
VH_EXPORT bool vhUpdateCadLayers(vhDocHandle doc, const vhLayerData* first, int32_t colorVariant,
                                 vhChar* errorBuffer);
VH_EXPORT void vhChangeLayerColor(vhDocHandle doc, uint64_t layerHandle, int32_t color);
VH_EXPORT void vhSwitchOnOffLayer(vhDocHandle doc, uint64_t layerHandle, int32_t on);

/* CAD settings and drawing aids. */
VH_EXPORT bool vhSetCadSettings(vhDocHandle doc, const vhCadSettingsData* record);
VH_EXPORT bool vhLoadDefaultCadSettings(vhDocHandle doc, const vhCadSettingsData* record);
/* A new record the host frees with FreeUnmanagedMemory, or null. */
VH_EXPORT vhCadSettingsData* vhGetCadSettings(vhDocHandle doc);
VH_EXPORT bool vhGetOrthoOn(vhDocHandle doc);
VH_EXPORT void vhSetOrthoOn(vhDocHandle doc, int32_t on);
VH_EXPORT void vhToggleOrtho(vhDocHandle doc, int32_t on); /* sets, as vhSetOrthoOn */
VH_EXPORT bool vhGetOSnapOn(vhDocHandle doc);
VH_EXPORT void vhSetOSnapOn(vhDocHandle doc, int32_t on);
VH_EXPORT bool vhGetOTrackOn(vhDocHandle doc);
VH_EXPORT void vhSetOTrackOn(vhDocHandle doc, int32_t on);
VH_EXPORT void vhToggleWallAdvancedSnap(vhDocHandle doc, int32_t on); /* sets, as vhSetOTrackOn */
VH_EXPORT bool vhGetLWDisplay(vhDocHandle doc);
VH_EXPORT void vhSetLWDisplay(vhDocHandle doc, int32_t on);
/* The north azimuth in degrees; NaN for a null handle. */
VH_EXPORT double vhGetAzimuth(vhDocHandle doc);

#ifdef __cplusplus
}
static_assert(sizeof(DocumentCallbacks) == 96, "the host passes 96 bytes");
static_assert(sizeof(vhLayerData) == 544, "vhLayerData is 544 bytes");
static_assert(offsetof(vhLayerData, name) == 8 && offsetof(vhLayerData, inUse) == 520 &&
                  offsetof(vhLayerData, on) == 523 && offsetof(vhLayerData, color) == 524 &&
                  offsetof(vhLayerData, defaultColor2) == 532 && offsetof(vhLayerData, next) == 536,
              "vhLayerData layout");
static_assert(sizeof(vhCadSettingsData) == 136, "vhCadSettingsData is 136 bytes");
static_assert(offsetof(vhCadSettingsData, gridSpacing) == 8 &&
                  offsetof(vhCadSettingsData, gridMajorFrequency) == 24 &&
                  offsetof(vhCadSettingsData, gridMajorColor) == 28 &&
                  offsetof(vhCadSettingsData, snapOn) == 36 &&
                  offsetof(vhCadSettingsData, snapSpacing) == 40 &&
                  offsetof(vhCadSettingsData, oSnapOn) == 56 &&
                  offsetof(vhCadSettingsData, oSnapModes) == 60 &&
                  offsetof(vhCadSettingsData, snapAperture) == 68 &&
                  offsetof(vhCadSettingsData, orthoOn) == 70 &&
                  offsetof(vhCadSettingsData, backgroundColor) == 72 &&
                  offsetof(vhCadSettingsData, northArrowColor) == 76 &&
                  offsetof(vhCadSettingsData, grid3dOn) == 80 &&
                  offsetof(vhCadSettingsData, grid3dSpacing) == 88 &&
                  offsetof(vhCadSettingsData, grid3dMajorFrequency) == 104 &&
                  offsetof(vhCadSettingsData, background3dColor) == 116 &&
                  offsetof(vhCadSettingsData, orbitCtrlShown) == 120 &&
                  offsetof(vhCadSettingsData, orbitCtrlColor) == 124 &&
                  offsetof(vhCadSettingsData, lineweightDisplay) == 128,
              "vhCadSettingsData layout");
#endif

#endif
