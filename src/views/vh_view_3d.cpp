/*
 * Runs the 3D view: fixed view directions, orbiting, the view cube, and picking a new orbit centre
 * on an element. Mouse events go to the cube first, and the orbit gets them only when the cube was
 * not hit and the orbit is shown and not suppressed. Camera changes here keep the field size and
 * the projection kind; turning to a fixed direction then hands over to zoomExtents() for the
 * framing. The orbit control and the cube are put into the graphics view by createControls() and
 * must be taken out before that view goes.
 */
#include "views/vh_view_3d.h"

#include <cmath>

#include <limits>
#include <numbers>
#include <vector>

#include "elements/vh_selectable_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/base/OdError.h"
#include "od/db/OdDbObject.h"
#include "od/ge/OdGeLine3d.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsSelectionReactor.h"
#include "od/gs/OdGsView.h"
#include "views/vh_grid_ctrl.h"
#include "views/vh_view_cube.h"
#include "views/vh_view_owner.h"

namespace {

constexpr std::int16_t kKeyEscape = 1;
constexpr std::int16_t kButtonLeft = 1;
constexpr std::int16_t kButtonMiddle = 2;
constexpr std::int16_t kButtonRight = 3;
// Half the side of the pick box of the orbit centre, in pixels.
constexpr int kCentrePickHalfSide = 2;
// Margin of a zoom to the drawing's extents.
constexpr double kExtentsFactor = 1.02;

// A unit vector on the ground plane, counterclockwise from X: 0 gives (1, 0, 0) and a quarter turn
// gives (0, 1, 0).
OdGeVector3d compass(double angle) { return OdGeVector3d(std::cos(angle), std::sin(angle), 0.0); }

// Falls back to 0 without a document, settings id or readable settings, so the corner views then
// follow the world axes.
double northAzimuthOf(const VhViewOwner* doc) {
  if (doc == nullptr || doc->settingsId().isNull()) return 0.0;
  VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(doc->settingsId());
  return settings.isNull() ? 0.0 : settings->northAzimuth();
}

// One node of the chain of objects a pick found: the object's id and the node it was drawn in.
class _SimplifiedGsPath : public OdGiPathNode {
public:
  // Each node owns its parent, so deleting the innermost node frees the whole chain. Copying is
  // barred because two copies would delete the same parent.
  _SimplifiedGsPath(const _SimplifiedGsPath* parent, OdDbStub* id) : parent_(parent), id_(id) {}
  ~_SimplifiedGsPath() override { delete parent_; }
  _SimplifiedGsPath(const _SimplifiedGsPath&) = delete;
  _SimplifiedGsPath& operator=(const _SimplifiedGsPath&) = delete;
  const OdGiPathNode* parent() const override { return parent_; }
  OdDbStub* persistentDrawableId() const override { return id_; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  // A node stands for a whole object and has no marker to give, so asking for one throws.
  OdGsMarker selectionMarker() const override { throw OdError(eNotApplicable); }

private:
  const _SimplifiedGsPath* parent_;
  OdDbStub* id_;
};

// Keeps the chain of the first drawable the pick reports, by its descriptors.
class _SimplifiedSelectionReactor : public OdGsSelectionReactor {
public:
  ~_SimplifiedSelectionReactor() override { delete last_; }
  // Declines this form of the report; the chain is built from the drawable descriptors below.
  OdUInt32 selected(const OdGiPathNode&, const OdGiViewport&) override { return kNotImplemented; }
  bool selected(const OdGiDrawableDesc& desc) override {
    // Later reports are accepted without being stored, so the first chain stays.
    if (last_ != nullptr) return true;
    std::vector<OdDbStub*> ids;
    // Walks from the reported drawable outward and skips levels without a persistent id. With none
    // at all the report is refused and a later drawable can still supply the chain.
    for (const OdGiDrawableDesc* d = &desc; d != nullptr; d = d->pParent)
      if (d->persistId != nullptr) ids.push_back(d->persistId);
    if (ids.empty()) return false;
    // The ids were gathered from the inside out, so building in reverse makes the outermost node
    // first and leaves last_ on the innermost. Ids gathered as A, B, C become C, then B with
    // parent C, then A with parent B.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) last_ = new _SimplifiedGsPath(last_, *it);
    desc.markToSkipFlags |= OdGiDrawableDesc::kSkipDrawable;
    return true;
  }
  const _SimplifiedGsPath* chain() const { return last_; }

private:
  const _SimplifiedGsPath* last_ = nullptr;
};

}  // namespace

VhView3D::VhView3D(VhViewOwner* document, const vhViewData& record) : VhViewBase(document, record) {}

// Detaches before the cube is destroyed, so the graphics view does not keep a drawable that is
// gone.
VhView3D::~VhView3D() {
  try {
    detachControls();
  } catch (...) {
    // Nothing is left to report a failed detach to while the view goes.
  }
  cube_.reset();
}

OdGsDevicePtr VhView3D::createDevice() {
  // The backgrounds are marked before the base class creates the device.
  if (document_ != nullptr) document_->markBackgroundsModified();
  return VhViewBase::createDevice();
}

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
  orbit_.setVisible(false);
  orbit_.invalidate();
  orbit_.addDrawables(gsView);
  // On a repeated call the old cube must leave the view before the assignment destroys it.
  if (cube_) cube_->removeFromView(gsView);
  cube_ = createViewCube(this);
  // Orbit and cube both start hidden and appear through their toggle methods.
  cube_->setVisible(false);
  cube_->invalidate();
  cube_->addToView(gsView, OdGsModel::kMain);
}

void VhView3D::detachControls() {
  if (OdGsView* gsView = activeGsView()) {
    orbit_.removeDrawables(gsView);
    if (cube_) cube_->removeFromView(gsView);
  }
  VhViewBase::detachControls();
}

// Suppresses orbit and cube without touching their visibility, so showControls() restores what the
// toggles had chosen. The cube may be missing before createControls() has run.
void VhView3D::hideControls() {
  VhViewBase::hideControls();
  orbit_.setSuppressed(true);
  orbit_.invalidate();
  if (cube_) {
    cube_->setSuppressed(true);
    cube_->invalidate();
  }
}

void VhView3D::showControls() {
  VhViewBase::showControls();
  orbit_.setSuppressed(false);
  orbit_.invalidate();
  if (cube_) {
    cube_->setSuppressed(false);
    cube_->invalidate();
  }
}

void VhView3D::toggleOrbitCtrl(bool on) {
  orbit_.setVisible(on);
  orbit_.invalidate();
  OdGsView* gsView = activeGsView();
  OdGeExtents3d extents;
  if (on && gsView != nullptr && document_ != nullptr && document_->getExtents(extents) == eOk &&
      extents.isValidExtents()) {
    // Moves camera and target together, so view direction and distance stay the same. With the
    // centre at (5, 5, 3), the target at the origin and the camera at (0, 0, 10), the camera goes
    // to (5, 5, 13).
    const OdGePoint3d c = extents.center();
    gsView->setView(c + (gsView->position() - gsView->target()), c, gsView->upVector(), gsView->fieldWidth(),
                    gsView->fieldHeight(), gsView->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  }
  invalidate();
  requestRedraw();
}

void VhView3D::setOrbitCtrlColor(std::uint32_t hostColor) {
  orbit_.setColor(overlayColorOf(hostColor));
  orbit_.invalidate();
  invalidate();
  requestRedraw();
}

void VhView3D::toggleViewCube(bool on) {
  if (cube_) {
    cube_->setVisible(on);
    cube_->invalidate();
  }
  invalidate();
  requestRedraw();
}

// Finds the element under the pixel, intersects it with the line of sight and makes the nearest
// hit the camera's target. The small pick box only chooses the candidates; the exact point comes
// from the intersection. The camera stays as it was when nothing is picked, the line has no
// direction or no element is hit.
void VhView3D::pickOrbitCenter(std::int32_t x, std::int32_t y) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  _SimplifiedSelectionReactor reactor;
  const OdGsDCPoint box[2] = {{x - kCentrePickHalfSide, y - kCentrePickHalfSide},
                              {x + kCentrePickHalfSide, y + kCentrePickHalfSide}};
  gsView->select(box, 2, &reactor, OdGsView::kCrossing);
  if (reactor.chain() == nullptr) return;

  const OdGePoint3d position = gsView->position(), target = gsView->target();
  // The inverse turns device coordinates, pixels plus depth, back into world points.
  const OdGeMatrix3d toWorld = gsView->worldToDeviceMatrix().inverse();
  OdGePoint3d origin, reference;
  OdGeVector3d dir;
  if (gsView->isPerspective()) {
    // In perspective the lines of sight meet at the camera, so the ray starts there and runs
    // through the pixel's world point.
    const OdGePoint3d q = toWorld * OdGePoint3d(x, y, gsView->projectionMatrix()(2, 3));
    origin = reference = position;
    dir = q - position;
  } else {
    // From the camera's plane into the scene (device z grows toward the camera). The hits are
    // measured from there too: device z 0 lies in the target's plane, and from it an element
    // between the camera and the target, or the near face of one the target plane cuts, would
    // lie behind the ray.
    const OdGeVector3d out = position - target;
    const OdGePoint3d a = toWorld * OdGePoint3d(x, y, 0.0), b = toWorld * OdGePoint3d(x, y, 1.0);
    origin = a + out;
    reference = origin;
    dir = a - b;
  }
  if (dir.isZeroLength()) return;
  const OdGeLine3d ray(origin, dir);
  bool found = false;
  double best = std::numeric_limits<double>::infinity();
  OdGePoint3d centre;
  // Tries the picked object and the objects that contain it, because the innermost one may not be
  // a selectable element. Objects that do not open, are of another kind or miss the line are
  // skipped.
  for (const OdGiPathNode* node = reactor.chain(); node != nullptr; node = node->parent()) {
    OdDbObjectPtr object = OdDbObjectId(node->persistentDrawableId()).openObject();
    const VhSelectableObj* element = object.isNull() ? nullptr : dynamic_cast<const VhSelectableObj*>(object.get());
    OdGePoint3d hit;
    if (element == nullptr || element->intersectWithLine(reference, &ray, hit) != eOk) continue;
    // The direction is not normalised, but its length scales each t alike, so the comparison
    // holds. From z = 10 along (0, 0, -2), hits at z = 4 and z = 7 give 12 and 6, and the one at 7
    // wins.
    const double t = (hit - origin).dotProduct(dir);
    if (t < best) {
      best = t;
      centre = hit;
      found = true;
    }
  }
  if (!found) return;
  // Keeping the camera's offset from the target moves the view without turning it.
  gsView->setView(centre + (position - target), centre, gsView->upVector(), gsView->fieldWidth(),
                  gsView->fieldHeight(), gsView->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  gsView->invalidate();
}

// The controls stay suppressed while the view is framed and come back before the redraw. Without
// viewport extents a null pointer is passed, leaving the choice of extents to the graphics view.
void VhView3D::zoomExtents() {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  hideControls();
  const OdDbObjectId vpId = activeViewportId();
  OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject();
  OdGeExtents3d extents;
  const bool haveModel = !vp.isNull() && OdAbstractViewPEPtr(vp.get())->viewExtents(vp.get(), extents);
  OdAbstractViewPEPtr(gsView)->zoomExtents(gsView, haveModel ? &extents : nullptr, kExtentsFactor);
  showControls();
  invalidate();
  requestRedraw();
}

// Looks at the world origin from the given position. Only the direction matters to the caller,
// since zoomExtents() frames the drawing afterwards; that is why positions one unit away will do.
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
  constexpr double kQuarterTurn = std::numbers::pi / 2.0;
  // With a north azimuth of 0 these are n = (0, 1, 0), e = (1, 0, 0), s = (0, -1, 0) and w = (-1,
  // 0, 0); another azimuth turns the four together.
  const OdGeVector3d n = compass(theta + kQuarterTurn), e = compass(theta), s = compass(theta - kQuarterTurn),
                     w = compass(theta - std::numbers::pi);
  const OdGeVector3d z = OdGeVector3d::kZAxis;
  OdGeVector3d position, up;
  // Types 0 to 5 look along the world axes and ignore the azimuth; the corner views from 6 on turn
  // with it. Looking straight up or down needs Y as the up vector, because Z would be parallel to
  // the line of sight.
  switch (type) {
    case 0: position = z; up = OdGeVector3d::kYAxis; break;
    case 1: position = -z; up = OdGeVector3d::kYAxis; break;
    case 2: position = -OdGeVector3d::kXAxis; up = z; break;
    case 3: position = OdGeVector3d::kXAxis; up = z; break;
    case 4: position = -OdGeVector3d::kYAxis; up = z; break;
    case 5: position = OdGeVector3d::kYAxis; up = z; break;
    // With azimuth 0 the camera stands at (-1, -1, 1) and up is (0.5, 0.5, 1) normalised, which is
    // perpendicular to the line of sight. The other corner views follow the same pattern.
    case 6: position = w + s + z; up = ((e + n) / 2 + z).normal(); break;
    case 7: position = s + e + z; up = ((w + n) / 2 + z).normal(); break;
    case 8: position = e + n + z; up = ((w + s) / 2 + z).normal(); break;
    default: position = w + n + z; up = ((s + e) / 2 + z).normal(); break;
  }
  setCamera(OdGePoint3d::kOrigin + position, up);
}

void VhView3D::onKeyDown(std::int16_t key, std::uint64_t value1, std::uint64_t value2, std::uint8_t flag) {
  (void)value1, (void)value2, (void)flag;
  // Escape only ends a visible, unsuppressed orbit; other keys do nothing in this view.
  if (key != kKeyEscape || !orbit_.isVisible() || orbit_.isSuppressed()) return;
  orbit_.setVisible(false);
  orbit_.invalidate();
}

void VhView3D::onMouseBtnDown(std::int16_t button, std::int32_t x, std::int32_t y, std::uint8_t shift,
                              std::uint8_t control) {
  VhViewBase::onMouseBtnDown(button, x, y, shift, control);
  const bool orbitOn = orbit_.isVisible() && !orbit_.isSuppressed();
  if (button == kButtonLeft) {
    const OdGePoint3d point = screenToWorld(x, y);
    // A click on the cube turns the camera and starts no orbit.
    if (cube_ && cube_->hitTest(point, false)) return;
    if (orbitOn && activeGsView() != nullptr) orbit_.startOrbit(activeGsView(), point);
  } else if (button == kButtonRight && control != 0 && orbitOn && activeGsView() != nullptr) {
    pickOrbitCenter(x, y);
  }
}

void VhView3D::onMouseMove(std::int32_t x, std::int32_t y) {
  const OdGePoint3d point = screenToWorld(x, y);
  if (pressedButton_ == 0) {
    if (cube_) cube_->hitTest(point, true);
  } else if (pressedButton_ == kButtonLeft) {
    // The cube is tested during a left drag too, and the orbit does not follow while the pointer
    // is over it.
    const bool onCube = cube_ && cube_->hitTest(point, true);
    if (!onCube && orbit_.isVisible() && !orbit_.isSuppressed()) orbit_.setValue(point);
  } else if (pressedButton_ == kButtonMiddle) {
    if (activeGsView() == nullptr) return;
    panByPixels(double(x) - lastX_, double(y) - lastY_);
  }
  reportCursor(point);
  // Stored after the pan, which measures its distance from the previous position.
  lastX_ = x;
  lastY_ = y;
  try {
    if (!device_.isNull()) device_->update();
  } catch (...) {
    // A frame that cannot be drawn now is drawn at the next update.
  }
}
