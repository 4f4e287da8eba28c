/*
 * Turns mouse and key events of the plan view into answers for a waiting command, calls to the
 * drawing aids, or camera pans, depending on the document's input state. A screen point becomes a
 * world point, is projected onto the construction plane, is constrained, and only then reaches the
 * tracker or the command. Moves keep the last world point and the last pixel position, which later
 * trackers, pans and key notifications read. The controls and the tracker's drawables live in the
 * active graphics view, so they have to be removed while that view still exists.
 */
#include "views/vh_view_2d.h"

#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbObject.h"
#include "od/ed/OdEdInputTracker.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGeLine3d.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "views/vh_grid_ctrl.h"
#include "views/vh_view_owner.h"
#include "win/WinCapture.h"

namespace {

// Key codes and mouse buttons as the host passes them.
constexpr std::int16_t kKeyEscape = 1;
constexpr std::int16_t kKeyDelete = 2;
constexpr std::int16_t kKeyEnter = 3;
constexpr std::int16_t kKeyOther = 4;
constexpr std::int16_t kButtonLeft = 1;
constexpr std::int16_t kButtonMiddle = 2;
constexpr std::int16_t kButtonRight = 3;

constexpr const char16_t* kEraseCommand = u"VhErase";
constexpr const char16_t* kZoomLevelCommand = u"VhZoomWinCmd Level";

}  // namespace

VhView2D::VhView2D(VhViewOwner* document, const vhViewData& record) : VhViewBase(document, record) {}

// The detach runs here, while the arrow and cursor members still exist; an exception must not
// leave a destructor, so it is swallowed.
VhView2D::~VhView2D() {
  try {
    detachControls();
  } catch (...) {
    // Nothing is left to report a failed detach to while the view goes.
  }
}

void VhView2D::createControls(bool withControls) {
  (void)withControls;  // the plan view shows the same controls either way
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) raiseHostError("strVhCadErrNoViewActive");
  if (OdGsModel* model = gsModel()) model->setRenderType(OdGsModel::kMain);
  installGrid(std::make_unique<VhGridCtrlBase>(document_));
  // A view without a document, or a document without settings, gets a null id, and the north arrow
  // then keeps its own visibility.
  const OdDbObjectId settingsId = document_ != nullptr ? document_->settingsId() : OdDbObjectId();
  azimuth_.setSettingsId(settingsId);
  if (!settingsId.isNull()) {
    VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(settingsId);
    if (!settings.isNull()) {
      azimuth_.setVisible(settings->isNorthArrowVisible());
      azimuth_.invalidate();
    }
  }
  azimuth_.addToView(gsView, OdGsModel::kDirect);
  cursorTracker_.addToView(gsView, OdGsModel::kDirect);
}

// Drawables leave the view before the base class detaches its part. The tracker is only forgotten,
// not deleted, since this view does not own it; clearing the pointer keeps later mouse moves from
// reaching it.
void VhView2D::detachControls() {
  if (OdGsView* gsView = activeGsView()) {
    azimuth_.removeFromView(gsView);
    cursorTracker_.removeFromView(gsView);
    if (inputTracker_ != nullptr) inputTracker_->removeDrawables(gsView);
  }
  inputTracker_ = nullptr;
  hasBasePoint_ = false;
  VhViewBase::detachControls();
}

// Swaps the preview of the waiting input: the previous tracker's drawables go first, so two
// previews never overlap. A null tracker ends the preview and also drops the base point, so a
// later request cannot be constrained from an old one. Without an active graphics view the call
// changes nothing.
void VhView2D::setInputTracker(OdEdInputTracker* tracker) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  if (inputTracker_ != nullptr) inputTracker_->removeDrawables(gsView);
  inputTracker_ = tracker;
  hasBasePoint_ = false;
  if (tracker == nullptr) return;
  tracker->addDrawables(gsView);
  // The preview shows at once where the mouse is.
  // The tracker kinds are told apart by the language's own casts: they hold whether or not the
  // editor's runtime classes are registered.
  if (auto* pointTracker = dynamic_cast<OdEdPointTracker*>(tracker)) pointTracker->setValue(cursor_);
  const int options = document_ != nullptr ? document_->inputOptions() : 0;
  // The base point counts only when the request asks for it and the tracker is of the kind that
  // has one; otherwise basePointRef() returns null.
  if ((options & kUseBasePoint) != 0) {
    if (auto* defTracker = dynamic_cast<OdEdPointDefTracker*>(tracker)) {
      basePoint_ = defTracker->basePoint();
      hasBasePoint_ = true;
    }
  }
}

// Suppression is kept apart from visibility, so showControls() brings the arrow back only if it
// was switched on.
void VhView2D::hideControls() {
  VhViewBase::hideControls();
  azimuth_.setSuppressed(true);
  azimuth_.invalidate();
}

void VhView2D::showControls() {
  VhViewBase::showControls();
  azimuth_.setSuppressed(false);
  azimuth_.invalidate();
}

void VhView2D::setAzimuthCtrlColor(std::uint32_t hostColor) {
  azimuth_.setColor(overlayColorOf(hostColor));
  azimuth_.invalidate();
  invalidate();
  requestRedraw();
}

void VhView2D::toggleAzimuthCtrl(bool on) {
  // The choice is stored only when the settings open for writing; the arrow on screen follows it
  // either way.
  if (document_ != nullptr && !document_->settingsId().isNull()) {
    VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(document_->settingsId(), OdDb::kForWrite);
    if (!settings.isNull()) settings->setNorthArrowVisible(on);
  }
  azimuth_.setVisible(on);
  azimuth_.invalidate();
  invalidate();
  requestRedraw();
}

// The zoom goes through a document command instead of moving the camera here; without a document
// only the redraw happens.
void VhView2D::zoomExtents() {
  if (document_ != nullptr) document_->runCommand(OdString(kZoomLevelCommand));
  invalidate();
  requestRedraw();
}

// The plane passes through the camera's target, not the UCS origin, which is read but not used.
// Without a viewport object the world X and Y axes span it; without a graphics view a default
// plane is returned.
OdGePlane VhView2D::constructionPlane() const {
  const OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return OdGePlane();
  OdGePoint3d origin;
  OdGeVector3d xAxis = OdGeVector3d::kXAxis, yAxis = OdGeVector3d::kYAxis;
  const OdDbObjectId vpId = activeViewportId();
  OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject(OdDb::kForRead);
  if (!vp.isNull()) OdDbAbstractViewportDataPtr(vp.get())->getUcs(vp.get(), origin, xAxis, yAxis);
  return OdGePlane(gsView->target(), xAxis, yAxis);
}

// Intersects the line through the point along the view direction with the plane. Looking along (0,
// 0, -1) with the target at the origin and world axes, (3, 4, 7) becomes (3, 4, 0). The point is
// written only on success, so callers may go on using it after false.
bool VhView2D::projectToConstructionPlane(OdGePoint3d& point) const {
  const OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return false;
  const OdGeVector3d direction = OdAbstractViewPEPtr(gsView)->direction(gsView);
  if (direction.isZeroLength()) return false;
  OdGePoint3d hit;
  if (!constructionPlane().intersectWith(OdGeLine3d(point, direction), hit)) return false;
  point = hit;
  return true;
}

void VhView2D::onMouseBtnDown(std::int16_t button, std::int32_t x, std::int32_t y, std::uint8_t shift,
                              std::uint8_t control) {
  // The base class sees the press first, whatever the input state; the middle button needs nothing
  // more here.
  VhViewBase::onMouseBtnDown(button, x, y, shift, control);
  if (document_ == nullptr || button == kButtonMiddle) return;
  const std::int32_t state = document_->inputState();
  if (state == VhViewOwner::kAwaitText) return;
  if (state == VhViewOwner::kAwaitNothing) {
    if (button != kButtonLeft && button != kButtonRight) return;
    // Left and right presses both go to the aids. The views are refreshed only when the aids
    // report true, but the host's change callback runs in either case.
    if (document_->leftClickAids(button, x, y, shift, control)) document_->refreshViews();
    if (document_->callbacks().documentChanged != nullptr) document_->callbacks().documentChanged();
    return;
  }
  // A point is awaited.
  if (button == kButtonRight) {
    document_->answerEnter();
    return;
  }
  if (button != kButtonLeft) return;
  // The engine never captures the mouse itself: a press counts only while the host window
  // holds the capture, which the engine gives back once it has the point.
  if (record_.hwnd == nullptr || GetCapture() != static_cast<HWND>(record_.hwnd)) return;
  // The order matters: the constraint works on a point already in the plane, and the command gets
  // the constrained result. A failed projection leaves the request waiting and the capture held,
  // so the user can press again.
  OdGePoint3d point = screenToWorld(x, y);
  const int options = document_->inputOptions();
  if ((options & VhViewOwner::kOptionNoProjection) == 0 && !projectToConstructionPlane(point)) return;
  document_->constrainPoint(point, basePointRef(), options);
  document_->answerPoint(point);
  ReleaseCapture();
}

// Moves by the distance from the last mouse position: from x = 100 to 130 is 30 pixels. It must
// run before onMouseMove() stores the new position, or the distance would be zero. The sync then
// carries the new camera over to the viewport.
void VhView2D::pan(std::int32_t x, std::int32_t y) {
  panByPixels(double(x) - lastX_, double(y) - lastY_);
  syncViewportFromGsView();
}

void VhView2D::onMouseMove(std::int32_t x, std::int32_t y) {
  OdGePoint3d point = screenToWorld(x, y);
  const std::int32_t state = document_ != nullptr ? document_->inputState() : VhViewOwner::kAwaitNothing;
  if (pressedButton_ == kButtonMiddle) {
    // Without a layout view to pan there is nothing to show for the move at all.
    if (device_.isNull() || device_->viewAt(0) == nullptr) return;
    pan(x, y);
  } else if (state == VhViewOwner::kAwaitPoint) {
    const int options = document_->inputOptions();
    // When the projection fails the tracker keeps its last value, while the cursor still follows
    // the unprojected point.
    if ((options & VhViewOwner::kOptionNoProjection) != 0 || projectToConstructionPlane(point)) {
      document_->constrainPoint(point, basePointRef(), options);
      if (auto* tracker = dynamic_cast<OdEdPointTracker*>(inputTracker_)) tracker->setValue(point);
    }
  } else if (state == VhViewOwner::kAwaitNothing && document_ != nullptr) {
    document_->hoverAids(x, y);
  }
  // setInputTracker() starts the next preview from this point, before the mouse moves again.
  cursor_ = point;
  cursorTracker_.setPosition(point);
  cursorTracker_.invalidate();
  reportCursor(point);
  lastX_ = x;
  lastY_ = y;
  invalidate();
  requestRedraw();
}

void VhView2D::onKeyDown(std::int16_t key, std::uint64_t value1, std::uint64_t value2, std::uint8_t flag) {
  (void)flag;
  // Other keys go to the host's callback with the last mouse position, even without a document;
  // the remaining keys need one.
  if (key == kKeyOther) {
    if (record_.keyNotify != nullptr) {
      const std::uint8_t textInput = document_ != nullptr ? document_->textInputFlag() : 0;
      record_.keyNotify(lastX_, lastY_, textInput, value2);
    }
    return;
  }
  (void)value1;
  if (document_ == nullptr) return;
  const std::int32_t state = document_->inputState();
  switch (key) {
    case kKeyEscape: document_->cancelCommand(); break;
    case kKeyDelete:
      // While any input is awaited, Delete answers it with a keyword; the erase command starts
      // only when nothing waits.
      if (state != VhViewOwner::kAwaitNothing) document_->answerText(OdString(VhViewOwner::kDeleteKeyword));
      else document_->runCommand(OdString(kEraseCommand));
      break;
    case kKeyEnter:
      // Enter is ignored while no point or text is awaited.
      if (state == VhViewOwner::kAwaitPoint || state == VhViewOwner::kAwaitText) document_->answerEnter();
      break;
    default: break;
  }
}
