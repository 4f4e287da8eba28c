/*
 * Binds the drawing database classes and the dictionary data container to their names in the
 * engine's class table, then gives the engine its document destroyers.
 */
#include "document/document_classes.h"

#include "document/dic_entity_data.h"
#include "document/vh_arch_db_database.h"
#include "document/vh_base_db_database.h"
#include "document/vh_doc_base.h"
#include "document/vh_simple_database.h"
#include "document/vh_simple_document.h"
#include "engine/architecture_classes.h"
#include "engine/vh_cad_engine.h"

void registerDocumentClasses() {
  bindArchitectureClass(OdString(u"VhBaseDbDatabase"), architectureClassBindingOf<VhBaseDbDatabase>());
  bindArchitectureClass(OdString(u"VhArchDbDatabase"), architectureClassBindingOf<VhArchDbDatabase>());
  bindArchitectureClass(OdString(u"VhSimpleDatabase"), architectureClassBindingOf<VhSimpleDatabase>());
  bindArchitectureClass(OdString(VhDicEntityDataContainerObj::kKey),
                        architectureClassBindingOf<VhDicEntityDataContainerObj>());
  // Two destroyers because the document types end differently: a VhDocBase goes through its own
  // destroy function, a VhSimpleDocument through plain delete.
  VhCadEngine::instance().setDocumentDestroyers(&VhDocBase::destroy,
                                                [](VhSimpleDocument* doc) { delete doc; });
}
