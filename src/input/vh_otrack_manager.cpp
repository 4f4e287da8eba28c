/*
 * Pulls the cursor onto lines running through acquired points and draws the acquired points and
 * the lines used. Points arrive through addTrackPoint; track then looks for a crossing of two such
 * lines near the cursor and, failing that, for single lines, and leaves what it used in lines_ for
 * viewportDraw. Tracking needs an owner with object tracking switched on, so reset has to supply
 * one first. The ortho tracker at the end draws one segment from data that is set on it from
 * outside.
 */
#include "input/vh_otrack_manager.h"

#include <cmath>

#include "input/vh_edit_aids.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/OdGsView.h"

namespace {
// The tracking colour, and the acquired points' circles of 1.4 times the 5-pixel glyph.
const OdCmEntityColor kTrackingColor(130, 160, 230);
constexpr double kAcquiredRadiusPixels = 7.0;

// Compares position by position, so the same directions listed in another order count as different
// and do not release an acquired point.
bool sameDirections(const std::vector<OdGeVector3d>& a, const std::vector<OdGeVector3d>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].isEqualTo(b[i])) return false;
  return true;
}

// Works in plan: z is dropped, so a vertical direction becomes zero length and gives no crossing.
bool crossing(const OdGePoint3d& p, const OdGeVector3d& a, const OdGePoint2d& q, const OdGeVector3d& b,
              OdGePoint2d& x) {
  const OdGeVector2d da(a.x, a.y), db(b.x, b.y);
  if (da.isZeroLength() || db.isZeroLength()) return false;
  const OdGeLine2d first(OdGePoint2d(p.x, p.y), da), second(q, db);
  return first.intersectWith(second, x, OdGeTol(VhOTrackManager::kLineTolerance));
}
}  // namespace

VhOTrackManager::~VhOTrackManager() {
  model_.release();
  setGsNode(nullptr);
}

void VhOTrackManager::setModel(OdGsModel* model) { model_ = model; }

void VhOTrackManager::invalidate() {
  if (!model_.isNull()) model_->onModified(this, nullptr);
}

bool VhOTrackManager::isOn() const { return owner_ != nullptr && owner_->isOTrackOn(); }

void VhOTrackManager::reset(VhEditAids* owner) {
  invalidate();
  acquired_.clear();
  lines_.clear();
  owner_ = owner;
}

bool VhOTrackManager::addTrackPoint(const OdGePoint3d& point, const std::vector<OdGeVector3d>& directions) {
  if (!isOn()) return false;
  for (auto it = acquired_.begin(); it != acquired_.end(); ++it) {
    if (it->point.isEqualTo(point) && sameDirections(it->directions, directions)) {
      // Acquired again: released.
      acquired_.erase(it);
      return false;
    }
  }
  // New points go to the back, so the front is the oldest: with seven held, an eighth pushes out
  // the first.
  if (acquired_.size() >= kMaxAcquired) acquired_.erase(acquired_.begin());
  acquired_.push_back({point, directions});
  return true;
}

// Both points are projected with the cursor's z, so the distance is measured in device units on
// screen and the pull feels the same at any zoom. A distance equal to the aperture is already too
// far.
bool VhOTrackManager::isNearCursor(OdGsView* view, const OdGePoint3d& cursor, const OdGePoint2d& point) const {
  if (view == nullptr) return false;
  const OdGeMatrix3d toDevice = view->worldToDeviceMatrix();
  const OdGePoint3d a = odgsTransformProjective(toDevice, cursor);
  const OdGePoint3d b = odgsTransformProjective(toDevice, OdGePoint3d(point.x, point.y, cursor.z));
  const double aperture = owner_ != nullptr ? double(owner_->aperture()) : 10.0;
  return std::hypot(a.x - b.x, a.y - b.y) < aperture;
}

bool VhOTrackManager::track(OdGsView* view, OdGePoint3d& point) {
  if (!isOn() || view == nullptr) return false;
  lines_.clear();
  const OdGePoint2d cursor(point.x, point.y);
  const OdGePoint3d before = point;
  const auto moveTo = [&](const OdGePoint2d& x) {
    point.x = x.x;
    point.y = x.y;
  };
  // Where two lines of acquired points cross near the cursor: there, with both lines.
  for (std::size_t ia = 0; ia < acquired_.size(); ++ia) {
    const Acquired& a = acquired_[ia];
    // Starting at ia pairs a point's own directions as well. Those lines cross at the point
    // itself, so a cursor near an acquired point is pulled back onto it.
    for (std::size_t ib = ia; ib < acquired_.size(); ++ib) {
      const Acquired& b = acquired_[ib];
      for (const OdGeVector3d& da : a.directions) {
        for (const OdGeVector3d& db : b.directions) {
          OdGePoint2d x;
          if (!crossing(a.point, da, OdGePoint2d(b.point.x, b.point.y), db, x)) continue;
          // The first crossing within the aperture wins, in order of acquisition, even if a later
          // one lies nearer.
          if (!isNearCursor(view, point, x)) continue;
          moveTo(x);
          lines_.emplace_back(a.point, point);
          lines_.emplace_back(b.point, point);
          invalidate();
          return !point.isEqualTo(before);
        }
      }
    }
  }
  // Otherwise onto single lines: the cursor projected along another direction of the point.
  bool placed = false;
  for (const Acquired& a : acquired_) {
    // Once one point has placed the cursor, later points try just their first direction; the
    // minimum keeps the index valid for a point without directions.
    const std::size_t tried = placed ? std::min<std::size_t>(1, a.directions.size()) : a.directions.size();
    bool hit = false;
    for (std::size_t i = 0; i < tried && !hit; ++i) {
      const OdGeVector3d& da = a.directions[i];
      for (const OdGeVector3d& db : a.directions) {
        // A line through the cursor parallel to da would never meet it, so a point with a single
        // direction, or two opposite ones, gives no single line here.
        if (db.isEqualTo(da) || db.isEqualTo(-da)) continue;
        OdGePoint2d x;
        // With the acquired point at (0,0), da (1,0), db (0,1) and the cursor at (5,0.1), the
        // crossing is (5,0): the cursor slides along db onto the line along da.
        if (!crossing(a.point, da, cursor, db, x) || !isNearCursor(view, point, x)) continue;
        moveTo(x);
        lines_.emplace_back(a.point, point);
        hit = placed = true;
        break;
      }
    }
  }
  invalidate();
  return !point.isEqualTo(before);
}

void VhOTrackManager::viewportDraw(OdGiViewportDraw* vd) const {
  if (vd == nullptr || !isOn()) return;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setTrueColor(kTrackingColor);
  traits.setFillType(kOdGiFillNever);
  traits.setSelectionMarker(-1);
  const OdGiViewport& vp = vd->viewport();
  OdGePoint2d density;
  vp.getNumPixelsInUnitSquare(vp.getCameraTarget(), density, true);
  // Turns pixels per unit into units per pixel: at 2 pixels per unit this is 0.5, and the circle's
  // radius becomes 3.5 units.
  const double pixel = density.x > 0.0 ? 1.0 / density.x : 0.001;
  for (const Acquired& a : acquired_) {
    // The centre is taken to eye space and the circle drawn there through the eye-to-world
    // transform, so it faces the viewer whatever the view direction.
    OdGePoint3d c = vp.getWorldToEyeTransform() * a.point;
    vp.doPerspective(c);
    vd->geometry().pushModelTransform(vp.getEyeToWorldTransform());
    vd->geometry().circle(c, kAcquiredRadiusPixels * pixel, OdGeVector3d::kZAxis);
    vd->geometry().popModelTransform();
  }
  for (const OdGeLineSeg3d& line : lines_) {
    const OdGePoint3d pts[2] = {line.startPoint(), line.endPoint()};
    vd->geometry().polyline(2, pts);
  }
}

VhOrthoTracker::~VhOrthoTracker() {
  model_.release();
  setGsNode(nullptr);
}

void VhOrthoTracker::setModel(OdGsModel* model) { model_ = model; }

void VhOrthoTracker::invalidate() {
  if (!model_.isNull()) model_->onModified(this, nullptr);
}

bool VhOrthoTracker::worldDraw(OdGiWorldDraw* wd) const {
  // True is returned even with nothing to draw, which tells the drawing system that no
  // viewportDraw is needed.
  if (wd == nullptr || !orthoOn || !hasBase) return true;
  wd->subEntityTraits().setSelectionMarker(-1);
  const OdGePoint3d pts[2] = {basePoint, orthoEnd};
  wd->geometry().polyline(2, pts);
  return true;
}
