/* Documents: one open drawing each, created, opened and saved by the host, with the table of
 * callbacks through which the engine tells the host what happens in it. */
#ifndef VHCAD_VH_DOCUMENT_H
#define VHCAD_VH_DOCUMENT_H

#include <stdbool.h>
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
  void (*auxiliaryRequest)(void* record);
  void (*auxiliaryNotice)(void* record);
  void (*documentChanged)(void);
  void (*undoRedoState)(bool hasUndo, bool hasRedo);
  void (*progress)(void* record);
  void (*reserved9)(void);
  void (*layerModified)(void);
  void (*initDatabase)(vhDocHandle doc, uint64_t a, uint64_t b, uint64_t c);
} DocumentCallbacks;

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

#ifdef __cplusplus
}
#endif

#endif
