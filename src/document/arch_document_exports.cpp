// The host's building-document functions: creation with the catalogues, the room-option
// request, recolouring the catalogue, and the two probes that answer false.
#include "document/arch_export_guard.h"
#include "document/host_handles.h"
#include "document/vh_arch_doc.h"
#include "engine/host_boundary.h"
#include "vhcad/vh_building.h"

VH_EXPORT bool vhTestCAD(void) { return false; }
VH_EXPORT bool vhExportIFC(void) { return false; }

VH_EXPORT vhDocHandle vhCreateDoc(const vhChar* path, vhThermStructureData* thermal,
                                  const vhShadowStructureData* shadows, const vhDocOptions* options,
                                  vhChar* errorBuffer) {
  return VhArchDoc::createDocument(path ? OdString(path) : OdString(), thermal, shadows, options, errorBuffer);
}

VH_EXPORT void vhInitDB(vhDocHandle doc, uint64_t a, uint64_t b, uint64_t c) {
  // The host's database callback may close the document: it goes when the hold ends.
  onDocument(ExportGuard::silent("vhInitDB"), doc, [&](VhDocBase& d) { d.initDB(a, b, c); });
}

VH_EXPORT bool vhUpdateThermStructures(vhDocHandle doc, const vhThermStructureData* first,
                                       int32_t colorSchemeIndex, vhChar* errorBuffer) {
  VhArchDoc* d = asArchDocument(doc);
  if (!d) return false;
  // The index is a signed byte: -1 keeps the drawing's scheme.
  if (!UpdateThermStructures(d->catalogue(), first, static_cast<std::int8_t>(colorSchemeIndex & 0xFF), errorBuffer))
    return false;
  ExportGuard::silent("vhUpdateThermStructures").run([&] { d->regenAllViews(); });
  return true;
}
