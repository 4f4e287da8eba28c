/* Start and stop of the engine, and the host functions it calls back: translation of resource
 * keys, message boxes, and the release of host lists. */
#ifndef VHCAD_VH_ENGINE_H
#define VHCAD_VH_ENGINE_H

#include <stdint.h>

#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_export.h"
#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Message-box codes, as the Windows message box uses them. */
#define VH_MB_OK 0
#define VH_MB_YESNO 4
#define VH_MB_ICONERROR 16
#define VH_MB_ICONWARNING 48
#define VH_IDYES 6

/* One message box the engine asks the host to show. */
typedef struct HostMessageBoxRequest {
  const vhChar* caption; /* a resource key or plain text */
  const vhChar* text;    /* a resource key or plain text */
  uint8_t buttons;       /* VH_MB_OK or VH_MB_YESNO */
  uint8_t icon;          /* VH_MB_ICONERROR or VH_MB_ICONWARNING */
  uint8_t result;        /* written by the host: the pressed button (VH_IDYES = yes) */
  uint8_t reserved[5];
} HostMessageBoxRequest;

/* Writes the display text of key, NUL-terminated, at most 255 units, into the 256 units of text
 * (zeroed by the engine before the call). */
typedef void (*vhTranslateCallback)(const vhChar* key, vhChar* text);
/* Shows the box and writes the pressed button into request->result before returning. */
typedef void (*vhMessageBoxCallback)(HostMessageBoxRequest* request);
/* Takes back a chain of records the host handed to the engine as a callback answer. */
typedef void (*vhReleaseHostListCallback)(vhEntityData* first);

/* The engine callbacks, 24 bytes, passed by value to vhInitializeCAD. Any entry may be null. */
typedef struct EngineCallbacks {
  vhTranslateCallback translate;
  vhMessageBoxCallback messageBox;
  vhReleaseHostListCallback releaseHostList;
} EngineCallbacks;

/* Starts the engine, or counts one more start when it runs already (the callbacks of the first
 * start stay). renderType (may be null) picks the graphics device: 1 DirectX, 2 GDI, 3 GLES2,
 * anything else OpenGL. On failure returns false with the reason in errorBuffer (256 units, may
 * be null) and leaves the engine stopped, so that a later call can start it. */
VH_EXPORT bool vhInitializeCAD(const uint8_t* renderType, EngineCallbacks callbacks,
                               vhChar* errorBuffer);

/* Counts one start off; the call that matches the first start destroys the documents still open
 * and stops the engine. A call while the engine is stopped does nothing. */
VH_EXPORT void vhTerminateCAD(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(EngineCallbacks) == 24, "EngineCallbacks is 24 bytes");
static_assert(offsetof(EngineCallbacks, translate) == 0 &&
                  offsetof(EngineCallbacks, messageBox) == 8 &&
                  offsetof(EngineCallbacks, releaseHostList) == 16,
              "EngineCallbacks layout");
static_assert(sizeof(HostMessageBoxRequest) == 24, "HostMessageBoxRequest is 24 bytes");
static_assert(offsetof(HostMessageBoxRequest, caption) == 0 &&
                  offsetof(HostMessageBoxRequest, text) == 8 &&
                  offsetof(HostMessageBoxRequest, buttons) == 16 &&
                  offsetof(HostMessageBoxRequest, icon) == 17 &&
                  offsetof(HostMessageBoxRequest, result) == 18,
              "HostMessageBoxRequest layout");
#else
#include <stddef.h>
_Static_assert(sizeof(EngineCallbacks) == 24, "EngineCallbacks is 24 bytes");
_Static_assert(offsetof(EngineCallbacks, releaseHostList) == 16, "EngineCallbacks layout");
_Static_assert(sizeof(HostMessageBoxRequest) == 24, "HostMessageBoxRequest is 24 bytes");
_Static_assert(offsetof(HostMessageBoxRequest, result) == 18, "HostMessageBoxRequest layout");
#endif

#endif
