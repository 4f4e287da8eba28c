/*
 * Finds out what a host pointer is before deleting it: a void pointer carries no type, so each
 * cast follows a registry match. Documents are tried first, then simple documents, then the views
 * these hold.
 */
#include "document/host_object_destroyer.h"

#include "document/vh_doc_base.h"
#include "document/vh_simple_document.h"
#include "document/vh_simple_view.h"
#include "engine/vh_cad_engine.h"

void destroyHostObject(void* object) {
  if (!object) return;
  VhCadEngine& engine = VhCadEngine::instance();
  if (engine.findDocument(object)) {
    VhDocBase::destroy(static_cast<VhDocBase*>(object));
    return;
  }
  if (engine.findSimpleDocument(object)) {
    delete static_cast<VhSimpleDocument*>(object);
    return;
  }
  for (VhSimpleDocument* doc : engine.simpleDocuments()) {
    if (doc->holdsView(object)) {
      delete static_cast<VhSimpleView*>(object);
      // Leaves at once: the deleted view must not be looked for again.
      return;
    }
  }
}
