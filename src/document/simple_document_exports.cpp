// The host's preview functions: the preview document and its views on the host's windows, its
// save, and the legend previews built in it.
#include "document/host_object_destroyer.h"
#include "document/vh_simple_document.h"
#include "document/vh_simple_view.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_previews.h"
#include "vhcad/vh_preview.h"

namespace {
// Only what the engine made and still holds is worked on: a stale handle answers like null.
VhSimpleDocument* asPreview(void* doc) {
  return VhCadEngine::instance().findSimpleDocument(doc);
}
// The host's pointer is untyped, so it is only compared against what the engine's documents hold,
// and cast once one of them claims it. An unknown view gives null.
VhSimpleView* asPreviewView(void* view) {
  if (!view) return nullptr;
  for (VhSimpleDocument* doc : VhCadEngine::instance().simpleDocuments())
    if (doc->holdsView(view)) return static_cast<VhSimpleView*>(view);
  return nullptr;
}

// The common path of the view functions without a result: the view is looked up first, and for a
// null or stale one the work is not run and the host gets no sign of it.
template <class Work>
void onView(const char* name, void* view, Work&& work) {
  if (VhSimpleView* v = asPreviewView(view)) ExportGuard::silent(name).run([&] { work(*v); });
}
}  // namespace

VH_EXPORT void* vhSimpleDocument_Create(const vhChar* path, vhChar* errorBuffer) {
  // A null path is not refused here; it goes on as an empty string and vhCreateDocument decides
  // what to do with it.
  return VhSimpleDocument::vhCreateDocument(path ? OdString(path) : OdString(), errorBuffer);
}

// Unlike the other functions on a document, this one does not go through asPreview: the raw
// pointer is handed to destroyHostObject, which serves documents and views alike.
VH_EXPORT void vhSimpleDocument_Destroy(void* object) {
  ExportGuard::silent("vhSimpleDocument_Destroy").run([&] { destroyHostObject(object); });
}

VH_EXPORT void vhSimpleView_Destroy(void* object) {
  ExportGuard::silent("vhSimpleView_Destroy").run([&] { destroyHostObject(object); });
}

VH_EXPORT bool vhSimpleDocument_Save(void* doc, uint8_t saveType, int16_t fileVersion, const vhChar* path,
                                     vhChar* errorBuffer) {
  VhSimpleDocument* d = asPreview(doc);
  if (!d || !path) return false;
  // Save type and file version arrive as plain numbers and are cast unchanged, so the host must
  // pass the platform's own enum values.
  return d->vhSave(OdString(path), static_cast<OdDb::SaveType>(saveType), static_cast<OdDb::DwgVersion>(fileVersion),
                   errorBuffer);
}

VH_EXPORT bool vhSimpleDocument_PreviewLegendLabel(void* doc, void* legend, uint8_t flag, void* data) {
  VhSimpleDocument* d = asPreview(doc);
  // Only the document is looked up among the engine's objects. The legend is merely tested for
  // null and then read as LegendLayoutData, so the host must pass exactly that layout.
  if (!d || !legend) return false;
  return ExportGuard::silent("vhSimpleDocument_PreviewLegendLabel").run(false, [&] {
    // The drawing is held for the call: the legend code may replace the document's pointer.
    OdDbDatabasePtr held(d->database());
    return previewLegendLabel(held.get(), *static_cast<const LegendLayoutData*>(legend), flag,
                              static_cast<const vhChar* const*>(data));
  });
}

VH_EXPORT bool vhSimpleDocument_PreviewLegendTable(void* doc, void* legend, int32_t count, void* texts) {
  VhSimpleDocument* d = asPreview(doc);
  if (!d || !legend) return false;
  return ExportGuard::silent("vhSimpleDocument_PreviewLegendTable").run(false, [&] {
    // Held for the same reason as in the label preview: the drawing must outlive the call even if
    // the document moves to another one.
    OdDbDatabasePtr held(d->database());
    return previewLegendTable(held.get(), *static_cast<const LegendLayoutData*>(legend), count,
                              static_cast<const vhChar* const*>(texts));
  });
}

// The record is required, but a null rect is let through to vhCreateView. A null result can
// therefore also come from a stale document, in which case errorBuffer is left unwritten.
VH_EXPORT void* vhSimpleView_Create(void* doc, const vhPreviewViewData* record, const vhPreviewRect* rect,
                                    vhChar* errorBuffer) {
  VhSimpleDocument* d = asPreview(doc);
  if (!d || !record) return nullptr;
  return d->vhCreateView(*record, rect, errorBuffer);
}

VH_EXPORT void vhSimpleView_Resize(void* view, const vhPreviewRect* rect) {
  // The rect is passed on as it comes, null included, so resize has to cope with that.
  onView("vhSimpleView_Resize", view, [&](VhSimpleView& v) { v.resize(rect); });
}

VH_EXPORT void vhSimpleView_Update(void* view) {
  onView("vhSimpleView_Update", view, [](VhSimpleView& v) { v.update(); });
}

VH_EXPORT void vhSimpleView_ZoomExtents(void* view) {
  onView("vhSimpleView_ZoomExtents", view, [](VhSimpleView& v) { v.zoomExtents(); });
}
