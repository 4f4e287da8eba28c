// The host's document functions: creation, destruction, callbacks, open, save and STL export,
// layers, undo and redo, the CAD settings, and attaching views.
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "document/host_object_destroyer.h"
#include "document/host_handles.h"
#include "document/vh_doc_base.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_cad_settings.h"
#include "engine/vh_entity_data_list.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_view.h"

namespace {
// Null becomes an empty string, so the document's methods receive a string in either case. Command
// lines and typed text go through here too.
OdString hostPath(const vhChar* path) { return path ? OdString(path) : OdString(); }
// Degrees in half a turn: it is applied after the radians have been divided by pi.
constexpr double kDegreesPerRadian = 180.0;
// An export without an error buffer: failures go to the debugger output.
template <class R, class Work>
R quietly(const char* name, vhDocHandle doc, R failure, Work&& work) {
  return onDocument(ExportGuard::silent(name), doc, failure, std::forward<Work>(work));
}
template <class Work>
void quietly(const char* name, vhDocHandle doc, Work&& work) {
  onDocument(ExportGuard::silent(name), doc, std::forward<Work>(work));
}
// An export with an error buffer: an unknown handle is reported there with the prefix.
template <class R, class Work>
R reporting(const char* prefix, vhChar* errorBuffer, vhDocHandle doc, R failure, Work&& work) {
  return onDocument(ExportGuard::withPrefix(prefix, errorBuffer), doc, failure, std::forward<Work>(work));
}
}  // namespace

VH_EXPORT vhDocHandle vhCreateDocBase(const vhChar* path, vhChar* errorBuffer) {
  // There is no document to look up yet, so the guard is run directly instead of through the
  // helpers above.
  return ExportGuard::withPrefix("vhCreateDocument: ", errorBuffer).run(vhDocHandle(nullptr), [&] {
    VhCadEngine& engine = VhCadEngine::instance();
    // Checked before anything is created; the failure reaches the error buffer with the prefix,
    // and the host gets a null handle.
    if (!engine.isInitialized()) raiseHostError("strVhCadErrVhCadEngineNotInitializes");
    // The pointer owns the document until the hand-over, so an exception from initDocument or
    // registerDocument deletes it.
    auto made = std::make_unique<VhDocBase>();
    made->initDocument(hostPath(path));
    // Registered before the handle leaves, since the engine's registry is where handles are looked
    // up.
    engine.registerDocument(made.get());
    return vhDocHandle(handOverToHost(std::move(made)));
  });
}

VH_EXPORT void vhDestroyDocument(vhDocHandle doc) {
  // When the fence takes the call for later, nothing is destroyed now. The handle is captured by
  // value because this call's frame is gone by the time the lambda runs the whole export again.
  if (HostCallbackFence::deferred([doc] { vhDestroyDocument(doc); })) return;
  // No frame here: a document in use elsewhere is closed and deleted when that use ends.
  ExportGuard::silent("vhDestroyDocument").run([&] { destroyHostObject(doc); });
}

VH_EXPORT void vhSetDocumentCallbacks(vhDocHandle doc, const DocumentCallbacks* callbacks) {
  // A null record leaves the present callbacks in place.
  if (!callbacks) return;
  quietly("vhSetDocumentCallbacks", doc, [&](VhDocBase& d) { d.setCallbacks(*callbacks); });
}

VH_EXPORT bool vhOpenDB(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer) {
  return reporting("vhOpenDB: ", errorBuffer, doc, false,
                   [&](VhDocBase& d) {
                     // Failure arrives as an exception, so true is reached only when openDatabase
                     // has returned.
                     d.openDatabase(hostPath(path));
                     return true;
                   });
}

VH_EXPORT bool vhSaveDB(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer) {
  return reporting("saveDB: ", errorBuffer, doc, false, [&](VhDocBase& d) {
    d.saveDB(hostPath(path));
    // Only after saveDB has returned: when it throws, the document stays modified and keeps its
    // earlier path, so a failed save is not taken for a good one.
    d.setModified(false);
    d.setCurrentPath(hostPath(path));
    return true;
  });
}

VH_EXPORT bool vhIsDBmodified(vhDocHandle doc) {
  return quietly("vhIsDBmodified", doc, false, [](VhDocBase& d) { return d.isModified(); });
}

VH_EXPORT bool vhExportSTL(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer) {
  return reporting("exportSTL: ", errorBuffer, doc, false,
                   [&](VhDocBase& d) {
                     d.exportSTL(hostPath(path));
                     return true;
                   });
}

VH_EXPORT void vhRegenViews(vhDocHandle doc) {
  quietly("vhRegenViews", doc, [](VhDocBase& d) { d.regenAllViews(); });
}

VH_EXPORT bool vhExistObject(vhDocHandle doc, uint64_t handle) {
  return quietly("vhExistObject", doc, false, [&](VhDocBase& d) {
    // A document without a database contains no objects, so the answer is false.
    if (!d.database()) return false;
    const OdDbObjectId id = d.database()->getOdDbObjectId(OdDbHandle(handle));
    // Finding an id is not enough: the object behind it must open as well, otherwise it counts as
    // missing.
    return !id.isNull() && !id.openObject().isNull();
  });
}

VH_EXPORT vhEntityData* vhGetErrorEntitiesData(vhDocHandle doc) {
  return quietly("vhGetErrorEntitiesData", doc, static_cast<vhEntityData*>(nullptr), [](VhDocBase& d) {
    VhEntityDataList list;
    d.getErrorEntitiesData(list);
    // The head is read first, then the list lets go of its records; otherwise the local list would
    // still hold them when it goes out of scope, while the host is using them.
    vhEntityData* head = list.getHead();
    list.detach();
    return head;
  });
}

VH_EXPORT bool vhExeCommand(vhDocHandle doc, const vhChar* line) {
  // A null line is run as an empty one.
  return quietly("vhExeCommand", doc, false, [&](VhDocBase& d) { return d.runCommand(hostPath(line)); });
}

VH_EXPORT void vhCancelCommand(vhDocHandle doc) {
  quietly("vhCancelCommand", doc, [](VhDocBase& d) { d.cancelCommand(); });
}

VH_EXPORT void vhSetString(vhDocHandle doc, const vhChar* text) {
  quietly("vhSetString", doc, [&](VhDocBase& d) { d.setString(hostPath(text)); });
}

// The buffer's size is not passed in, so the host must provide room for VH_TRANSLATION_UNITS
// units.
VH_EXPORT void vhGetCurrPrompt(vhDocHandle doc, vhChar* buffer) {
  if (!buffer) return;
  // A longer prompt is cut to the buffer, terminated.
  quietly("vhGetCurrPrompt", doc, [&](VhDocBase& d) { d.currentPrompt().copyTo(buffer, VH_TRANSLATION_UNITS); });
}

VH_EXPORT bool vhRequestIsActive(vhDocHandle doc) {
  return quietly("vhRequestIsActive", doc, false, [](VhDocBase& d) { return d.requestIsActive(); });
}

VH_EXPORT void vhUndo(vhDocHandle doc) {
  quietly("vhUndo", doc, [](VhDocBase& d) { d.undo(); });
}

VH_EXPORT void vhRedo(vhDocHandle doc) {
  quietly("vhRedo", doc, [](VhDocBase& d) { d.redo(); });
}

VH_EXPORT void vhModifyEntity(vhDocHandle doc, vhEntityData* first, int32_t flags) {
  quietly("vhModifyEntity", doc, [&](VhDocBase& d) { d.modifyEntity(first, flags); });
}

VH_EXPORT vhLayerData* vhGetLayersList(vhDocHandle doc) {
  return quietly("vhGetLayersList", doc, static_cast<vhLayerData*>(nullptr),
                 [](VhDocBase& d) { return d.getLayersList(); });
}

VH_EXPORT bool vhUpdateCadLayers(vhDocHandle doc, const vhLayerData* first, int32_t colorVariant,
                                 vhChar* errorBuffer) {
  // The variant is a signed byte: -1 leaves the drawing's variant as it is.
  return reporting("UpdateCadLayers: ", errorBuffer, doc, false, [&](VhDocBase& d) {
    // Only the low byte counts: 255 and -1 both become -1, and 257 becomes 1. The error buffer is
    // also handed on, so the update can report a problem while returning false rather than
    // throwing.
    return d.updateCadLayers(first, static_cast<std::int8_t>(colorVariant & 0xFF), errorBuffer);
  });
}

VH_EXPORT void vhChangeLayerColor(vhDocHandle doc, uint64_t layerHandle, int32_t color) {
  quietly("vhChangeLayerColor", doc, [&](VhDocBase& d) { d.changeLayerColor(layerHandle, color); });
}

VH_EXPORT void vhSwitchOnOffLayer(vhDocHandle doc, uint64_t layerHandle, int32_t on) {
  // On means a low byte of exactly 1: 1 and 257 switch the layer on, while 0, 2 and 256 switch it
  // off.
  quietly("vhSwitchOnOffLayer", doc, [&](VhDocBase& d) { d.switchOnOffLayer(layerHandle, (on & 0xFF) == 1); });
}

VH_EXPORT bool vhSetCadSettings(vhDocHandle doc, const vhCadSettingsData* record) {
  // Refused here because the work dereferences the record.
  if (!record) return false;
  return quietly("vhSetCadSettings", doc, false, [&](VhDocBase& d) { return d.loadCadSettings(*record); });
}

VH_EXPORT bool vhLoadDefaultCadSettings(vhDocHandle doc, const vhCadSettingsData* record) {
  if (!record) return false;
  return quietly("vhLoadDefaultCadSettings", doc, false,
                 [&](VhDocBase& d) { return d.loadDefaultCadSettings(*record); });
}

VH_EXPORT vhCadSettingsData* vhGetCadSettings(vhDocHandle doc) {
  return quietly("vhGetCadSettings", doc, static_cast<vhCadSettingsData*>(nullptr),
                 [](VhDocBase& d) { return d.getCadSettings(); });
}

VH_EXPORT bool vhGetOrthoOn(vhDocHandle doc) {
  return quietly("vhGetOrthoOn", doc, false, [](VhDocBase& d) { return d.isOrthoOn(); });
}
VH_EXPORT void vhSetOrthoOn(vhDocHandle doc, int32_t on) {
  quietly("vhSetOrthoOn", doc, [&](VhDocBase& d) { d.setOrthoOn(lowByte(on)); });
}
// Sets the state it is given, exactly as vhSetOrthoOn does; it does not flip the current one, so
// calling it twice with the same value changes nothing more.
VH_EXPORT void vhToggleOrtho(vhDocHandle doc, int32_t on) { vhSetOrthoOn(doc, on); }

VH_EXPORT bool vhGetOSnapOn(vhDocHandle doc) {
  return quietly("vhGetOSnapOn", doc, false, [](VhDocBase& d) { return d.isOSnapOn(); });
}
VH_EXPORT void vhSetOSnapOn(vhDocHandle doc, int32_t on) {
  quietly("vhSetOSnapOn", doc, [&](VhDocBase& d) { d.setOSnapOn(lowByte(on)); });
}

VH_EXPORT bool vhGetOTrackOn(vhDocHandle doc) {
  return quietly("vhGetOTrackOn", doc, false, [](VhDocBase& d) { return d.isOTrackOn(); });
}
VH_EXPORT void vhSetOTrackOn(vhDocHandle doc, int32_t on) {
  quietly("vhSetOTrackOn", doc, [&](VhDocBase& d) { d.setOTrackOn(lowByte(on)); });
}
// Works on the same state as vhSetOTrackOn, so either export changes what vhGetOTrackOn reports.
// Here too the value is set, not flipped.
VH_EXPORT void vhToggleWallAdvancedSnap(vhDocHandle doc, int32_t on) { vhSetOTrackOn(doc, on); }

VH_EXPORT bool vhGetLWDisplay(vhDocHandle doc) {
  // Without a database the answer is false, and the getter is not reached.
  return quietly("vhGetLWDisplay", doc, false,
                 [](VhDocBase& d) { return d.database() && d.database()->getLWDISPLAY(); });
}
VH_EXPORT void vhSetLWDisplay(vhDocHandle doc, int32_t on) {
  quietly("vhSetLWDisplay", doc, [&](VhDocBase& d) {
    if (!d.database()) return;
    d.database()->setLWDISPLAY(lowByte(on));
    // Redrawn after the setting has changed, so the views are regenerated with the new value.
    d.regenAllViews();
  });
}

// The answer tells two cases apart: NaN when the work could not be done for this handle, 0 when
// the document has no usable settings. NaN compares unequal to itself, so a caller must test for
// it with isnan.
VH_EXPORT double vhGetAzimuth(vhDocHandle doc) {
  return quietly("vhGetAzimuth", doc, std::numeric_limits<double>::quiet_NaN(), [](VhDocBase& d) {
    if (d.settingsId().isNull()) return 0.0;
    OdDbObjectPtr object = d.settingsId().openObject();
    // The cast gives null for an object of another class, and the next line turns that into 0
    // instead of an error.
    VhCadSettingsPtr settings = VhCadSettings::cast(object.get());
    if (settings.isNull()) return 0.0;
    // Radians to degrees: pi/2 divided by pi is 0.5, times 180 gives 90.
    return settings->northAzimuth() / std::numbers::pi * kDegreesPerRadian;
  });
}

VH_EXPORT vhViewHandle vhAddView(vhDocHandle doc, vhViewData data, uint64_t unused, vhChar* errorBuffer) {
  (void)unused;
  // addView gets the error buffer too, besides the guard that reports exceptions with the prefix.
  // A null handle is the failure answer.
  return reporting("AddView: ", errorBuffer, doc, vhViewHandle(nullptr),
                   [&](VhDocBase& d) { return vhViewHandle(d.addView(data, errorBuffer)); });
}
