#include "views/vh_view_3d.h"

#include <cmath>

#include "engine/host_boundary.h"
#include "engine/vh_cad_settings.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "views/vh_grid_ctrl.h"
#include "views/vh_view_owner.h"

namespace {

constexpr std::int16_t kButtonMiddle = 2;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
// Margin of a zoom to the drawing's extents.
constexpr double kExtentsFactor = 1.02;

OdGeVector3d compass(double angle) { return OdGeVector3d(std::cos(angle), std::sin(angle), 0.0); }

double northAzimuthOf(const VhViewOwner* doc) {
  if (doc == nullptr || doc->settingsId().isNull()) return 0.0;
  VhCadSettingsPtr settings = VhCadSettings::cast(doc->settingsId().openObject().get());
  return settings.isNull() ? 0.0 : settings->northAzimuth();
}

}  // namespace

VhView3D::VhView3D(VhViewOwner* document, const vhViewData& record) : VhViewBase(document, record) {}

VhView3D::~VhView3D() = default;

void VhView3D::createControls(bool withControls) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) raiseHostError("strVhCadErrNoViewActive");
  if (withControls) {
    // A viewport without drawn graphics yet: frame the model-space extents of the drawing.
    const OdDbObjectId vpId = activeViewportId();
    OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject();
    OdGeExtents3d extents;
    if (!vp.isNull() && OdAbstractViewPEPtr(vp.get())->viewExtents(vp.get(), extents))
      OdAbstractViewPEPtr(gsView)->zoomExtents(gsView, &extents, kExtentsFactor);
  }
  if (OdGsModel* model = gsModel()) model->setRenderType(OdGsModel::kMain);
  installGrid(std::make_unique<Grid3DCtrl>(document_));
}

void VhView3D::zoomExtents() {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  const OdDbObjectId vpId = activeViewportId();
  OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject();
  OdGeExtents3d extents;
  const bool haveModel = !vp.isNull() && OdAbstractViewPEPtr(vp.get())->viewExtents(vp.get(), extents);
  OdAbstractViewPEPtr(gsView)->zoomExtents(gsView, haveModel ? &extents : nullptr, kExtentsFactor);
  invalidate();
  requestRedraw();
}

void VhView3D::setCamera(const OdGePoint3d& position, const OdGeVector3d& up) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  gsView->setView(position, OdGePoint3d::kOrigin, up, gsView->fieldWidth(), gsView->fieldHeight(),
                  gsView->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  zoomExtents();
}

void VhView3D::setViewDirection(std::int16_t type) {
  if (type < 0 || type > kLastViewDirection) return;
  const double theta = northAzimuthOf(document_);
  const OdGeVector3d n = compass(theta + kHalfPi), e = compass(theta), s = compass(theta - kHalfPi),
                     w = compass(theta - kPi);
  const OdGeVector3d z = OdGeVector3d::kZAxis;
  OdGeVector3d position, up;
  switch (type) {
    case 0: position = z; up = OdGeVector3d::kYAxis; break;
    case 1: position = -z; up = OdGeVector3d::kYAxis; break;
    case 2: position = -OdGeVector3d::kXAxis; up = z; break;
    case 3: position = OdGeVector3d::kXAxis; up = z; break;
    case 4: position = -OdGeVector3d::kYAxis; up = z; break;
    case 5: position = OdGeVector3d::kYAxis; up = z; break;
    case 6: position = w + s + z; up = ((e + n) / 2 + z).normal(); break;
    case 7: position = s + e + z; up = ((w + n) / 2 + z).normal(); break;
    case 8: position = e + n + z; up = ((w + s) / 2 + z).normal(); break;
    default: position = w + n + z; up = ((s + e) / 2 + z).normal(); break;
  }
  setCamera(OdGePoint3d::kOrigin + position, up);
}

void VhView3D::onKeyDown(std::int16_t key, std::uint64_t value1, std::uint64_t value2, std::uint8_t flag) {
  // Escape ends the orbit mode, which comes with the orbit control; nothing else acts here.
  (void)key, (void)value1, (void)value2, (void)flag;
}

void VhView3D::onMouseBtnDown(std::int16_t button, std::int32_t x, std::int32_t y, std::uint8_t shift,
                              std::uint8_t control) {
  // Orbit, view-cube picks and the orbit centre come with their controls.
  VhViewBase::onMouseBtnDown(button, x, y, shift, control);
}

void VhView3D::onMouseMove(std::int32_t x, std::int32_t y) {
  const OdGePoint3d point = screenToWorld(x, y);
  if (pressedButton_ == kButtonMiddle) {
    if (activeGsView() == nullptr) return;
    panByPixels(double(x) - lastX_, double(y) - lastY_);
  }
  reportCursor(point);
  lastX_ = x;
  lastY_ = y;
  try {
    if (!device_.isNull()) device_->update();
  } catch (...) {
    // A frame that cannot be drawn now is drawn at the next update.
  }
}
