#pragma once
// What the building document's exports share: the handle as a building document, and the
// drawing's architecture settings opened for one export without an error buffer.

#include <utility>

#include "document/vh_arch_doc.h"
#include "engine/host_boundary.h"
#include "elements/vh_arch_settings.h"
#include "vhcad/vh_document.h"

// The building document behind a handle; null for a null handle or a plain document (the
// functions for buildings answer their failure value then).
inline VhArchDoc* asArchDocument(vhDocHandle doc) {
  return doc ? dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(doc)) : nullptr;
}

// Runs work with the settings open in mode; failure when the document is null, the settings do
// not open or anything throws (the failure goes to the debugger output).
template <class R, class Work>
R withArchSettings(const char* name, vhDocHandle doc, OdDb::OpenMode mode, R failure, Work&& work) {
  VhArchDoc* d = asArchDocument(doc);
  if (!d) return failure;
  return ExportGuard::silent(name).run(failure, [&]() -> R {
    if (d->archSettingsId().isNull()) return failure;
    OdDbObjectPtr object = d->archSettingsId().openObject(mode);
    if (object.isNull()) return failure;
    VhArchSettingsPtr settings = object;  // another class raises the wrong-class error
    return std::forward<Work>(work)(*settings, *d);
  });
}
