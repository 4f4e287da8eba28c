// The host's document functions: creation, destruction, callbacks, open and save.
#include <memory>

#include "document/vh_doc_base.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "vhcad/vh_document.h"

namespace {
VhDocBase* asDocument(vhDocHandle doc) { return static_cast<VhDocBase*>(doc); }
OdString hostPath(const vhChar* path) { return path ? OdString(path) : OdString(); }
}  // namespace

VH_EXPORT vhDocHandle vhCreateDocBase(const vhChar* path, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("vhCreateDocument: ", errorBuffer).run(vhDocHandle(nullptr), [&] {
    VhCadEngine& engine = VhCadEngine::instance();
    if (!engine.isInitialized()) raiseHostError("strVhCadErrVhCadEngineNotInitializes");
    auto doc = std::make_unique<VhDocBase>();
    doc->initDocument(hostPath(path));
    engine.registerDocument(doc.get());
    doc->resetModifiedState();
    return vhDocHandle(doc.release());
  });
}

VH_EXPORT void vhDestroyDocument(vhDocHandle doc) {
  ExportGuard::silent("vhDestroyDocument").run([&] { delete asDocument(doc); });
}

VH_EXPORT void vhSetDocumentCallbacks(vhDocHandle doc, const DocumentCallbacks* callbacks) {
  if (!doc || !callbacks) return;
  asDocument(doc)->setCallbacks(*callbacks);
}

VH_EXPORT bool vhOpenDB(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer) {
  if (!doc) return false;
  return asDocument(doc)->openDatabase(hostPath(path), errorBuffer);
}

VH_EXPORT bool vhSaveDB(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer) {
  if (!doc) return false;
  VhDocBase* document = asDocument(doc);
  if (!document->saveDB(hostPath(path), errorBuffer)) return false;
  document->setModified(false);
  return true;
}

VH_EXPORT bool vhIsDBmodified(vhDocHandle doc) { return doc && asDocument(doc)->isModified(); }
