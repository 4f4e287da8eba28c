// The host's view functions: detaching views, the edit view, drawing, colours, grid and snap,
// navigation and the mouse and key events of the views' windows. Attaching a view is the
// document's (vhAddView takes the document).
#include <string>

#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbObject.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "vhcad/vh_view.h"
#include "views/vh_view_2d.h"
#include "views/vh_view_3d.h"
#include "views/vh_view_base.h"
#include "views/vh_view_owner.h"
#include "views/view_host_call.h"

namespace {

// Answers of the getters for a null view.
constexpr std::int32_t kNullViewColor = static_cast<std::int32_t>(0xFF000000u);
// Serves as both x and y, for the grid and the snap spacing alike.
constexpr float kNullViewSpacing = 10.0f;
constexpr std::int16_t kNullViewGridFrequency = 5;

// R, and with it the export's return type, is deduced from failure, so the constant passed there
// must already have the type the host expects. The work receives a reference and need not test the
// handle for null.
template <class R, class Work>
R quietly(const char* name, vhViewHandle view, R failure, Work&& work) {
  return onView(ExportGuard::silent(name), view, failure, std::forward<Work>(work));
}
// The overload for exports without a result; leaving out the failure value selects it.
template <class Work>
void quietly(const char* name, vhViewHandle view, Work&& work) {
  onView(ExportGuard::silent(name), view, std::forward<Work>(work));
}

// Writes one grid or snap setting on the viewport of the view's active graphics view.
template <class Write>
void writeViewport(VhViewBase& v, Write&& write) {
  // Without an active viewport, or when it cannot be opened, write is not called and the setting
  // is dropped silently; the callers still redraw.
  const OdDbObjectId id = v.activeViewportId();
  if (id.isNull()) return;
  OdDbObjectPtr vp = id.openObject(OdDb::kForWrite);
  if (vp.isNull()) return;
  // The abstract viewport data is a protocol extension that holds no viewport of its own, which is
  // why write gets the object as well and passes it to each setter. The viewport stays open for
  // writing until this function returns, so the change is closed before the caller invalidates the
  // device.
  OdDbAbstractViewportDataPtr data(vp.get());
  write(*data, vp.get());
}

// The order matters: a device that still counts as valid has nothing to draw, so the repaint asked
// of the host would show the old picture.
void invalidateAndRedraw(VhViewBase& v) {
  v.invalidate();
  v.requestRedraw();
}

// The result of runCommand is dropped, so the host does not learn from these exports whether the
// command ran.
void runCommandOf(VhViewBase& v, const OdString& line) {
  if (VhViewOwner* doc = v.document()) doc->runCommand(line);
}

}  // namespace

VH_EXPORT void vhDestroyView(vhViewHandle view) {
  // When the call is deferred, nothing more may happen here. The lambda holds a copy of the
  // handle, not a reference to this call's parameter, and comes back through the export, so the
  // fence is asked again on that run.
  if (HostCallbackFence::deferred([view] { vhDestroyView(view); })) return;
  quietly("vhDestroyView", view, [](VhViewBase& v) {
    // The owner detaches and deletes the view, so v must not be used after this call.
    if (VhViewOwner* doc = v.document()) doc->destroyView(&v);
  });
}

VH_EXPORT void vhSetEditView(vhViewHandle view) {
  quietly("vhSetEditView", view, [](VhViewBase& v) {
    if (VhViewOwner* doc = v.document()) doc->setEditView(&v);
  });
}

// This marks the device and model as outdated and asks for a repaint, but draws nothing itself;
// the picture is rebuilt by the next refresh, such as the one vhViewUpdate makes.
VH_EXPORT void vhViewRegen(vhViewHandle view) {
  quietly("vhViewRegen", view, [](VhViewBase& v) {
    v.regen();
    v.requestRedraw();
  });
}

VH_EXPORT void vhViewUpdate(vhViewHandle view) {
  quietly("vhViewUpdate", view, [](VhViewBase& v) { v.refresh(); });
}

VH_EXPORT void vhViewResize(vhViewHandle view, const vhRect* rect) {
  // Tested before the lambda is built, since the lambda reads through rect without a check of its
  // own.
  if (!rect) return;
  // Both x bounds come first, then both y bounds: left 0, top 0, right 800, bottom 600 is passed
  // as 0, 800, 0, 600.
  quietly("vhViewResize", view,
          [&](VhViewBase& v) { v.resize(OdGsDCRect(rect->left, rect->right, rect->top, rect->bottom)); });
}

// The colour crosses the boundary as a signed number with the same bits, so an opaque colour comes
// out negative: 0xFF3A3A3A is returned as -12961222.
VH_EXPORT int32_t vhViewGetBackColor(vhViewHandle view) {
  return quietly("vhViewGetBackColor", view, kNullViewColor,
                 [](VhViewBase& v) { return static_cast<std::int32_t>(v.getBackColor()); });
}

VH_EXPORT void vhViewSetBackColor(vhViewHandle view, int32_t color) {
  quietly("vhViewSetBackColor", view, [&](VhViewBase& v) { v.setBackColor(static_cast<std::uint32_t>(color)); });
}

VH_EXPORT int32_t vhViewGetGridMajorColor(vhViewHandle view) {
  return quietly("vhViewGetGridMajorColor", view, kNullViewColor,
                 [](VhViewBase& v) { return static_cast<std::int32_t>(v.getGridMajorColor()); });
}

VH_EXPORT int32_t vhViewGetGridMinorColor(vhViewHandle view) {
  return quietly("vhViewGetGridMinorColor", view, kNullViewColor,
                 [](VhViewBase& v) { return static_cast<std::int32_t>(v.getGridMinorColor()); });
}

// The two colours are stored in the drawing's settings under the active viewport's id, not in the
// view, so another viewport keeps its own pair. Both the settings object and the viewport must
// exist for anything to be stored.
VH_EXPORT void vhViewSetGridColors(vhViewHandle view, int32_t major, int32_t minor) {
  quietly("vhViewSetGridColors", view, [&](VhViewBase& v) {
    VhViewOwner* doc = v.document();
    if (doc != nullptr && !doc->settingsId().isNull()) {
      VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(doc->settingsId(), OdDb::kForWrite);
      const OdDbObjectId vp = v.activeViewportId();
      if (!settings.isNull() && !vp.isNull()) {
        settings->setGridMajorColor(vp, static_cast<std::uint32_t>(major));
        settings->setGridMinorColor(vp, static_cast<std::uint32_t>(minor));
      }
    }
    // Runs even when nothing was stored; by now the settings object has left its scope and is
    // closed again.
    invalidateAndRedraw(v);
  });
}

// A null view answers true, as if the grid were on.
VH_EXPORT bool vhViewGetGridMode(vhViewHandle view) {
  return quietly("vhViewGetGridMode", view, true, [](VhViewBase& v) { return v.getGridMode(); });
}

VH_EXPORT void vhViewSetGridMode(vhViewHandle view, int32_t on) {
  quietly("vhViewSetGridMode", view, [&](VhViewBase& v) {
    writeViewport(v, [&](const OdDbAbstractViewportData& d, OdRxObject* vp) { d.setGridOn(vp, lowByte(on)); });
    invalidateAndRedraw(v);
  });
}

// Either pointer may be null when the host wants just one of the values. A null view still fills
// them, with 10 and 10, so the host never reads an unset variable.
VH_EXPORT void vhViewGetGridUnit(vhViewHandle view, float* x, float* y) {
  OdGeVector2d unit(kNullViewSpacing, kNullViewSpacing);
  // The default spacing also serves as the failure value, so a call that fails leaves 10 by 10 in
  // unit.
  if (view) unit = quietly("vhViewGetGridUnit", view, unit, [](VhViewBase& v) { return v.getGridUnit(); });
  if (x) *x = static_cast<float>(unit.x);
  if (y) *y = static_cast<float>(unit.y);
}

VH_EXPORT void vhViewSetGridUnit(vhViewHandle view, float x, float y) {
  quietly("vhViewSetGridUnit", view, [&](VhViewBase& v) {
    writeViewport(v, [&](const OdDbAbstractViewportData& d, OdRxObject* vp) {
      d.setGridIncrement(vp, OdGeVector2d(double(x), double(y)));
    });
    invalidateAndRedraw(v);
  });
}

// The unsigned 16-bit count is returned as a signed one, so values above 32767 come out negative:
// 40000 is returned as -25536.
VH_EXPORT int16_t vhViewGetGridMajorFrequency(vhViewHandle view) {
  return quietly("vhViewGetGridMajorFrequency", view, kNullViewGridFrequency,
                 [](VhViewBase& v) { return static_cast<std::int16_t>(v.getGridMajorFrequency()); });
}

VH_EXPORT void vhViewSetGridMajorFrequency(vhViewHandle view, int32_t frequency) {
  quietly("vhViewSetGridMajorFrequency", view, [&](VhViewBase& v) {
    writeViewport(v, [&](const OdDbAbstractViewportData& d, OdRxObject* vp) {
      // The low 16 bits are kept: 65541 is stored as 5, and -1 as 65535, which the getter returns
      // as -1 again.
      d.setGridMajor(vp, static_cast<OdUInt16>(frequency & 0xFFFF));
    });
    invalidateAndRedraw(v);
  });
}

VH_EXPORT bool vhViewGetSnapMode(vhViewHandle view) {
  return quietly("vhViewGetSnapMode", view, true, [](VhViewBase& v) { return v.getSnapMode(); });
}

VH_EXPORT void vhViewSetSnapMode(vhViewHandle view, int32_t on) {
  quietly("vhViewSetSnapMode", view, [&](VhViewBase& v) {
    writeViewport(v, [&](const OdDbAbstractViewportData& d, OdRxObject* vp) { d.setSnapOn(vp, lowByte(on)); });
    invalidateAndRedraw(v);
  });
}

// Follows the same rules as vhViewGetGridUnit, including the 10 by 10 answer for a null view.
VH_EXPORT void vhViewGetSnapUnit(vhViewHandle view, float* x, float* y) {
  OdGeVector2d unit(kNullViewSpacing, kNullViewSpacing);
  if (view) unit = quietly("vhViewGetSnapUnit", view, unit, [](VhViewBase& v) { return v.getSnapUnit(); });
  if (x) *x = static_cast<float>(unit.x);
  if (y) *y = static_cast<float>(unit.y);
}

VH_EXPORT void vhViewSetSnapUnit(vhViewHandle view, float x, float y) {
  quietly("vhViewSetSnapUnit", view, [&](VhViewBase& v) {
    writeViewport(v, [&](const OdDbAbstractViewportData& d, OdRxObject* vp) {
      d.setSnapIncrement(vp, OdGeVector2d(double(x), double(y)));
    });
    invalidateAndRedraw(v);
  });
}

// The mode is checked before the graphics view is looked up, so a bad value raises the error even
// when the view has no device.
VH_EXPORT void vhSetRenderMode(vhViewHandle view, int32_t mode) {
  quietly("vhSetRenderMode", view, [&](VhViewBase& v) {
    OdGsView* gsView = v.activeGsView();
    // The upper half of the argument is ignored and the rest is read as signed: 0x10002 counts as
    // 2 and 0xFFFF as -1.
    const auto value = static_cast<std::int16_t>(mode & 0xFFFF);
    // Only the device's own modes: any other value would sit in the view as no mode at all.
    if (value < OdGsView::kBoundingBox || value > OdGsView::kNone)
      raiseHostErrorFormatted("strVhCadErrInvalidRenderMode", static_cast<int>(value));
    const auto wanted = static_cast<OdGsView::RenderMode>(value);
    // Setting the mode already in force ends here and spares the refresh.
    if (gsView == nullptr || gsView->mode() == wanted) return;
    gsView->setMode(wanted);
    v.refresh();
  });
}

VH_EXPORT void vhSetRenderType(vhViewHandle view, int32_t type) {
  quietly("vhSetRenderType", view, [&](VhViewBase& v) {
    OdGsModel* model = v.gsModel();
    const auto wanted = static_cast<OdGsModel::RenderType>(static_cast<std::int16_t>(type & 0xFFFF));
    // Unlike a bad render mode, a type out of range is ignored without an error. kCount marks the
    // end of the list and is refused, as are the types below kMain.
    if (model == nullptr || wanted < OdGsModel::kMain || wanted >= OdGsModel::kCount) return;
    if (model->renderType() == wanted) return;
    model->setRenderType(wanted);
    v.refresh();
  });
}

// A factor above 1 zooms in and one below 1 zooms out, as with the wheel factors. This moves the
// graphics view's camera; carrying it into the viewport record is the job of
// syncViewportFromGsView.
VH_EXPORT void vhZoom(vhViewHandle view, double factor) {
  quietly("vhZoom", view, [&](VhViewBase& v) {
    OdGsView* gsView = v.activeGsView();
    if (gsView == nullptr) return;
    gsView->zoom(factor);
    invalidateAndRedraw(v);
  });
}

VH_EXPORT void vhZoomExtents(vhViewHandle view) {
  quietly("vhZoomExtents", view, [](VhViewBase& v) { v.zoomExtents(); });
}

// The view serves just to find its document: the command line does not name the view it was called
// for.
VH_EXPORT void vhZoomWindow(vhViewHandle view) {
  quietly("vhZoomWindow", view, [](VhViewBase& v) { runCommandOf(v, OdString(u"VhZoomWinCmd")); });
}

VH_EXPORT void vhPan(vhViewHandle view) {
  quietly("vhPan", view, [](VhViewBase& v) { runCommandOf(v, OdString(u"DOLLY")); });
}

// The handle is written in decimal, not in the hexadecimal form drawings usually show: handle 0x2A
// gives the line "VhZoomWinCmd Object 42".
VH_EXPORT void vhZoomAndSelectEntity(vhViewHandle view, uint64_t handle) {
  quietly("vhZoomAndSelectEntity", view, [&](VhViewBase& v) {
    // The whole handle: its low 32 bits alone would name another entity in a large drawing.
    runCommandOf(v, OdString(("VhZoomWinCmd Object " + std::to_string(handle)).c_str()));
  });
}

VH_EXPORT void vhSet3DView(vhViewHandle view, int32_t type) {
  quietly("vhSet3DView", view, [&](VhViewBase& v) {
    // A plan view has no preset directions; the call is outside the contract and does nothing.
    if (auto* view3d = dynamic_cast<VhView3D*>(&v))
      view3d->setViewDirection(static_cast<std::int16_t>(type & 0xFFFF));
  });
}

// The position is in device pixels. The first modifier arrives as the shift state and the second
// as the control state, so swapping them would change what a click does.
VH_EXPORT void vhViewOnMouseBtnDown(vhViewHandle view, int16_t button, int32_t x, int32_t y, uint8_t modifier1,
                                    uint8_t modifier2) {
  quietly("vhViewOnMouseBtnDown", view,
          [&](VhViewBase& v) { v.onMouseBtnDown(button, x, y, modifier1, modifier2); });
}

VH_EXPORT void vhViewOnMouseBtnUp(vhViewHandle view, int16_t button, int32_t x, int32_t y) {
  quietly("vhViewOnMouseBtnUp", view, [&](VhViewBase& v) { v.onMouseBtnUp(button, x, y); });
}

VH_EXPORT void vhViewOnMouseMove(vhViewHandle view, int32_t x, int32_t y) {
  quietly("vhViewOnMouseMove", view, [&](VhViewBase& v) { v.onMouseMove(x, y); });
}

VH_EXPORT void vhViewOnMouseWheel(vhViewHandle view, int32_t delta, int32_t x, int32_t y) {
  quietly("vhViewOnMouseWheel", view, [&](VhViewBase& v) { v.onMouseWheel(delta, x, y); });
}

VH_EXPORT void vhViewOnKeyDown(vhViewHandle view, int16_t key, uint64_t value1, uint64_t value2, uint8_t flag) {
  quietly("vhViewOnKeyDown", view, [&](VhViewBase& v) { v.onKeyDown(key, value1, value2, flag); });
}

// --- overlay controls

VH_EXPORT void vhToggleAzimuthCtrl(vhViewHandle view, int32_t on) {
  quietly("vhToggleAzimuthCtrl", view, [&](VhViewBase& v) {
    // The plan view handles the whole change itself, so this branch returns before the settings
    // write and the redraw below.
    if (auto* plan = dynamic_cast<VhView2D*>(&v)) {
      plan->toggleAzimuthCtrl(lowByte(on) != 0);
      return;
    }
    // A 3D view has no arrow; the choice is kept for the plan views of the drawing.
    VhViewOwner* doc = v.document();
    if (doc && !doc->settingsId().isNull()) {
      VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(doc->settingsId(), OdDb::kForWrite);
      if (!settings.isNull()) settings->setNorthArrowVisible(lowByte(on));
    }
    invalidateAndRedraw(v);
  });
}

VH_EXPORT int32_t vhAzimuthCtrlColor(vhViewHandle view) {
  return quietly("vhAzimuthCtrlColor", view, kNullViewColor, [](VhViewBase& v) {
    // A 3D view gives the same answer as a null one, 0xFF000000, which the host cannot tell from
    // an arrow that is really opaque black.
    auto* plan = dynamic_cast<VhView2D*>(&v);
    return plan ? static_cast<std::int32_t>(overlayColorWord(plan->azimuthCtrl().color())) : kNullViewColor;
  });
}

// On a 3D view the colour is dropped, not kept for later as the visibility is in
// vhToggleAzimuthCtrl.
VH_EXPORT void vhSetAzimuthCtrlColor(vhViewHandle view, int32_t color) {
  quietly("vhSetAzimuthCtrlColor", view, [&](VhViewBase& v) {
    if (auto* plan = dynamic_cast<VhView2D*>(&v)) plan->setAzimuthCtrlColor(static_cast<std::uint32_t>(color));
  });
}

// The cube belongs to the 3D view; on a plan view the cast gives null and the call does nothing.
VH_EXPORT void vhToggle3DViewCubeCtrl(vhViewHandle view, int32_t on) {
  quietly("vhToggle3DViewCubeCtrl", view, [&](VhViewBase& v) {
    if (auto* view3d = dynamic_cast<VhView3D*>(&v)) view3d->toggleViewCube(lowByte(on));
  });
}

VH_EXPORT void vhToggle3DOrbitCtrl(vhViewHandle view, int32_t on) {
  quietly("vhToggle3DOrbitCtrl", view, [&](VhViewBase& v) {
    if (auto* view3d = dynamic_cast<VhView3D*>(&v)) view3d->toggleOrbitCtrl(lowByte(on));
  });
}

VH_EXPORT int32_t vh3DOrbitCtrlColor(vhViewHandle view) {
  return quietly("vh3DOrbitCtrlColor", view, kNullViewColor, [](VhViewBase& v) {
    // The mirror case of vhAzimuthCtrlColor: here it is the plan view that gets the null view's
    // colour.
    auto* view3d = dynamic_cast<VhView3D*>(&v);
    return view3d ? static_cast<std::int32_t>(overlayColorWord(view3d->orbitCtrl().color())) : kNullViewColor;
  });
}

VH_EXPORT void vhSet3DOrbitCtrlColor(vhViewHandle view, int32_t color) {
  quietly("vhSet3DOrbitCtrlColor", view, [&](VhViewBase& v) {
    if (auto* view3d = dynamic_cast<VhView3D*>(&v)) view3d->setOrbitCtrlColor(static_cast<std::uint32_t>(color));
  });
}
