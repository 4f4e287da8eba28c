#pragma once
// What the building document's exports share: the handle as a building document, and the
// drawing's architecture settings opened for one export without an error buffer.

#include <utility>

#include "document/vh_arch_doc.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "structures/vh_arch_settings.h"
#include "vhcad/vh_document.h"
#include "views/view_host_call.h"

// The building document behind a handle, looked up in the engine's registry; null for a null
// or stale handle or a plain document (the functions for buildings answer their failure value
// then).
inline VhArchDoc* asArchDocument(vhDocHandle doc) {
  return dynamic_cast<VhArchDoc*>(VhCadEngine::instance().findDocument(doc));
}

// Runs work on the building document behind a handle, held for the call so that a callback the
// work makes may destroy it; failure for a handle asArchDocument refuses or when anything throws
// (the failure goes to the debugger output).
template <class R, class Work>
R onArchDocument(const char* name, vhDocHandle doc, R failure, Work&& work) {
  VhArchDoc* d = asArchDocument(doc);
  if (!d) return failure;
  return ExportGuard::silent(name).run(failure, [&]() -> R {
    HostCallHold hold(*d);
    return std::forward<Work>(work)(*d);
  });
}

// The same for work that answers nothing.
template <class Work>
void onArchDocumentDo(const char* name, vhDocHandle doc, Work&& work) {
  onArchDocument(name, doc, 0, [&](VhArchDoc& d) {
    std::forward<Work>(work)(d);
    return 0;
  });
}

// Runs work with the settings open in mode; failure when the document is null, the settings do
// not open or anything throws (the failure goes to the debugger output).
template <class R, class Work>
R withArchSettings(const char* name, vhDocHandle doc, OdDb::OpenMode mode, R failure, Work&& work) {
  return onArchDocument(name, doc, failure, [&](VhArchDoc& d) -> R {
    if (d.archSettingsId().isNull()) return failure;
    OdDbObjectPtr object = d.archSettingsId().openObject(mode);
    if (object.isNull()) return failure;
    VhArchSettingsPtr settings = object;  // another class raises the wrong-class error
    return std::forward<Work>(work)(*settings, d);
  });
}
