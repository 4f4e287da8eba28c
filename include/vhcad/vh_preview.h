/* The preview document: a light drawing for the host's dialogs, shown in small views on host
 * windows, in which legends are previewed before they are placed, and saved on request. */
#ifndef VHCAD_VH_PREVIEW_H
#define VHCAD_VH_PREVIEW_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "vhcad/vh_export.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The host's preview window, 32 bytes, copied by vhSimpleView_Create. */
typedef struct vhPreviewViewData {
  void* hwnd;
  void* hdc;
  uint32_t backgroundColor; /* red in the low byte */
  uint8_t pad0[4];
  void (*redraw)(void);
} vhPreviewViewData;

/* A window rectangle; one without width or height is ignored. */
typedef struct vhPreviewRect {
  int32_t minX;
  int32_t minY;
  int32_t maxX;
  int32_t maxY;
} vhPreviewRect;

/* Drawing file kinds and versions of vhSimpleDocument_Save. */
#define VH_SAVE_DWG 0
#define VH_SAVE_DXF 1
#define VH_FILE_VERSION_2010 33

/* A preview over the drawing at path (a new drawing when empty or missing, a damaged one
 * recovered); null with the reason in errorBuffer. */
VH_EXPORT void* vhSimpleDocument_Create(const vhChar* path, vhChar* errorBuffer);
/* Destroys a preview document with its views, a preview view, or a document: one body that
 * deletes each as what it is and ignores anything it does not know. */
VH_EXPORT void vhSimpleDocument_Destroy(void* object);
VH_EXPORT void vhSimpleView_Destroy(void* object);
/* Writes the drawing; the previous file stays intact when the save fails. */
VH_EXPORT bool vhSimpleDocument_Save(void* doc, uint8_t saveType, int16_t fileVersion, const vhChar* path,
                                     vhChar* errorBuffer);
/* The previews of a label legend and of a table legend, built by the legends. */
VH_EXPORT bool vhSimpleDocument_PreviewLegendLabel(void* doc, void* legend, uint8_t flag, void* data);
VH_EXPORT bool vhSimpleDocument_PreviewLegendTable(void* doc, void* legend, int32_t count, void* texts);
VH_EXPORT void* vhSimpleView_Create(void* doc, const vhPreviewViewData* record, const vhPreviewRect* rect,
                                    vhChar* errorBuffer);
VH_EXPORT void vhSimpleView_Resize(void* view, const vhPreviewRect* rect);
VH_EXPORT void vhSimpleView_Update(void* view);
VH_EXPORT void vhSimpleView_ZoomExtents(void* view);

#ifdef __cplusplus
}
#include <cstddef>
static_assert(sizeof(vhPreviewViewData) == 32 && offsetof(vhPreviewViewData, backgroundColor) == 16 &&
                  offsetof(vhPreviewViewData, redraw) == 24,
              "vhPreviewViewData layout");
static_assert(sizeof(vhPreviewRect) == 16, "vhPreviewRect is 16 bytes");
#else
_Static_assert(sizeof(vhPreviewViewData) == 32, "vhPreviewViewData is 32 bytes");
_Static_assert(sizeof(vhPreviewRect) == 16, "vhPreviewRect is 16 bytes");
#endif

#endif
