/* Views: the host's windows that show a document, and the mouse and key events the host passes
 * on to them. */
#ifndef VHCAD_VH_VIEW_H
#define VHCAD_VH_VIEW_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "vhcad/vh_document.h"
#include "vhcad/vh_export.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A view on a host window, opaque to the host. */
typedef void* vhViewHandle;

/* The host's description of a view window, 552 bytes, copied whole by vhAddView. The name is
 * "[VhMainWindow]" for the plan view and "[Vh3D]" for the 3D view. Any callback may be null. */
typedef struct vhViewData {
  void* hwnd;
  void* hdc;
  vhChar name[256];
  void (*redraw)(void);
  void (*cursorMoved)(double x, double y, double z);
  void (*keyNotify)(int32_t x, int32_t y, uint8_t textInput, uint64_t key);
} vhViewData;

/* A rectangle of window pixels, as the host's window system lays it out. */
typedef struct vhRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} vhRect;

/* Attaching and detaching views. vhAddView answers null for a name other than the two view
 * names (errorBuffer untouched) and when the view cannot be made ("AddView: " and the reason). */
VH_EXPORT vhViewHandle vhAddView(vhDocHandle doc, vhViewData data, uint64_t unused, vhChar* errorBuffer);
VH_EXPORT void vhDestroyView(vhViewHandle view);
/* Makes the view the one the document's commands take points from. */
VH_EXPORT void vhSetEditView(vhViewHandle view);

/* Drawing: regenerate everything, update what changed, new window size (ignored without width
 * or height). */
VH_EXPORT void vhViewRegen(vhViewHandle view);
VH_EXPORT void vhViewUpdate(vhViewHandle view);
VH_EXPORT void vhViewResize(vhViewHandle view, const vhRect* rect);

/* Colours are colour words: red in bits 0-7, green 8-15, blue 16-23, 0xFF in 24-31. */
VH_EXPORT int32_t vhViewGetBackColor(vhViewHandle view);
VH_EXPORT void vhViewSetBackColor(vhViewHandle view, int32_t color);
VH_EXPORT int32_t vhViewGetGridMajorColor(vhViewHandle view);
VH_EXPORT int32_t vhViewGetGridMinorColor(vhViewHandle view);
VH_EXPORT void vhViewSetGridColors(vhViewHandle view, int32_t major, int32_t minor);
VH_EXPORT bool vhViewGetGridMode(vhViewHandle view);
VH_EXPORT void vhViewSetGridMode(vhViewHandle view, int32_t on);
VH_EXPORT void vhViewGetGridUnit(vhViewHandle view, float* x, float* y);
VH_EXPORT void vhViewSetGridUnit(vhViewHandle view, float x, float y);
VH_EXPORT int16_t vhViewGetGridMajorFrequency(vhViewHandle view);
VH_EXPORT void vhViewSetGridMajorFrequency(vhViewHandle view, int32_t frequency);
VH_EXPORT bool vhViewGetSnapMode(vhViewHandle view);
VH_EXPORT void vhViewSetSnapMode(vhViewHandle view, int32_t on);
VH_EXPORT void vhViewGetSnapUnit(vhViewHandle view, float* x, float* y);
VH_EXPORT void vhViewSetSnapUnit(vhViewHandle view, float x, float y);
VH_EXPORT void vhSetRenderMode(vhViewHandle view, int32_t mode);
VH_EXPORT void vhSetRenderType(vhViewHandle view, int32_t type);

/* Navigation. vhSet3DView turns a 3D view to one of its ten preset directions. */
VH_EXPORT void vhZoom(vhViewHandle view, double factor);
VH_EXPORT void vhZoomExtents(vhViewHandle view);
VH_EXPORT void vhZoomWindow(vhViewHandle view);
VH_EXPORT void vhPan(vhViewHandle view);
VH_EXPORT void vhZoomAndSelectEntity(vhViewHandle view, uint64_t handle);
VH_EXPORT void vhSet3DView(vhViewHandle view, int32_t type);

/* Mouse and key events of the view's window, x and y in window pixels. Buttons: 1 left,
 * 2 middle, 3 right. Keys: 1 Escape, 2 Delete, 3 Enter, 4 any other (passed to the view's key
 * notification with value2). */
VH_EXPORT void vhViewOnMouseBtnDown(vhViewHandle view, int16_t button, int32_t x, int32_t y, uint8_t modifier1,
                                    uint8_t modifier2);
VH_EXPORT void vhViewOnMouseBtnUp(vhViewHandle view, int16_t button, int32_t x, int32_t y);
VH_EXPORT void vhViewOnMouseMove(vhViewHandle view, int32_t x, int32_t y);
VH_EXPORT void vhViewOnMouseWheel(vhViewHandle view, int32_t delta, int32_t x, int32_t y);
VH_EXPORT void vhViewOnKeyDown(vhViewHandle view, int16_t key, uint64_t value1, uint64_t value2, uint8_t flag);

/* Overlay controls. The north arrow's visibility is the drawing's CAD setting; the controls
 * themselves are drawn once the views hold them, until then the colour getters answer
 * 0xFF000000 and the control-side setters change nothing. Colours are COLORREF words. */
VH_EXPORT void vhToggleAzimuthCtrl(vhViewHandle view, int32_t on);
VH_EXPORT int32_t vhAzimuthCtrlColor(vhViewHandle view);
VH_EXPORT void vhSetAzimuthCtrlColor(vhViewHandle view, int32_t color);
VH_EXPORT void vhToggle3DViewCubeCtrl(vhViewHandle view, int32_t on);
VH_EXPORT void vhToggle3DOrbitCtrl(vhViewHandle view, int32_t on);
VH_EXPORT int32_t vh3DOrbitCtrlColor(vhViewHandle view);
VH_EXPORT void vhSet3DOrbitCtrlColor(vhViewHandle view, int32_t color);

#ifdef __cplusplus
}
static_assert(sizeof(vhViewData) == 552, "the host passes 552 bytes");
static_assert(offsetof(vhViewData, hdc) == 8 && offsetof(vhViewData, name) == 16 &&
                  offsetof(vhViewData, redraw) == 528 && offsetof(vhViewData, cursorMoved) == 536 &&
                  offsetof(vhViewData, keyNotify) == 544,
              "vhViewData layout");
static_assert(sizeof(vhRect) == 16, "a window rectangle is 16 bytes");
#endif

#endif
