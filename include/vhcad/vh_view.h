/* Views: the host's windows that show a document, and the mouse and key events the host passes
 * on to them. */
#ifndef VHCAD_VH_VIEW_H
#define VHCAD_VH_VIEW_H

#include <stdint.h>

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

#ifdef __cplusplus
}
static_assert(sizeof(vhViewData) == 552, "the host passes 552 bytes");
#endif

#endif
