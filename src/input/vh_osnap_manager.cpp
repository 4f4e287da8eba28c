/*
 * Finds a snap point near the cursor, marks it and remembers centres met on the way. snap() keeps
 * the cursor and base point in members, asks the owner's tracker, then runs a crossing selection
 * that calls selected() for drawables in the aperture. Both routes lead through
 * collectSnapPoints() to checkSnapPoint(), where candidates compete through nearest_, snapMode_
 * and snapPoint_. The winner replaces the caller's point, can feed the tracking and is drawn by
 * viewportDraw(). reset() has to run before a new input, so that no old snap carries over.
 */
#include "input/vh_osnap_manager.h"

#include <cmath>
#include <limits>

#include "elements/vh_osnap_entity.h"
#include "elements/vh_otrack_object.h"
#include "input/vh_edit_aids.h"
#include "od/ed/OdEdInputTracker.h"
#include "od/base/OdArray.h"
#include "od/base/OdError.h"
#include "od/db/OdDbEntity.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiPathNode.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsDCRect.h"
#include "od/gs/OdGsView.h"

namespace {
// The modes double as bit numbers in the masks, so bit 0 is never looked at.
constexpr int kFirstMode = 1;
constexpr int kLastMode = 10;
// Perpendicular and tangent points are constructed from a previous point, so they drop out when
// there is none.
constexpr OdUInt32 kWithoutBasePoint = ~((1u << OdDb::kOsModePerp) | (1u << OdDb::kOsModeTan));
constexpr OdUInt32 kMarkerColor = 2;
constexpr OdUInt32 kHistoryColor = 7;
// Coordinates this large stand for "no point". Testing x is enough, because the three are set
// together.
constexpr double kFar = 1e100;
constexpr double kGlyph = 5.0;  // half a glyph's side, in pixels

bool isReal(const OdGePoint3d& p) { return p.x < kFar; }

// Asked before rounding or narrowing, since converting a value out of range has no defined result.
// NaN fails both comparisons and is refused too.
bool fitsInt(double v) {
  return v >= double(std::numeric_limits<std::int32_t>::min()) && v <= double(std::numeric_limits<std::int32_t>::max());
}

// Points of a glyph in eye coordinates around c, in units of s.
OdGePoint3d at(const OdGePoint3d& c, double dx, double dy) { return OdGePoint3d(c.x + dx, c.y + dy, c.z); }
}  // namespace

VhOSnapManager::~VhOSnapManager() {
  model_.release();
  setGsNode(nullptr);
}

void VhOSnapManager::reset(VhEditAids* owner) {
  snapMode_ = 0;
  // A new input starts without a point: the first one snapped to counts as a change (and is
  // acquired for tracking) even where the last input ended on it.
  snapPoint_.set(kFar, kFar, kFar);
  history_.clear();
  tracking_.reset(owner);
  owner_ = owner;
}

// Without an owner both masks are 0, so no mode is tried, and the aperture falls back to 10
// pixels.
OdUInt32 VhOSnapManager::modeMask() const { return owner_ != nullptr ? owner_->snapModeMask() : 0; }
OdUInt32 VhOSnapManager::objectMask() const { return owner_ != nullptr ? owner_->snapObjectMask() : 0; }
int VhOSnapManager::aperture() const { return owner_ != nullptr ? owner_->aperture() : 10; }

OdUInt32 VhOSnapManager::passModeMask() const {
  const OdUInt32 mask = modeMask();
  return lastPoint_ != nullptr ? mask : (mask & kWithoutBasePoint);
}

void VhOSnapManager::setModel(OdGsModel* model) { model_ = model; }

// Does nothing until setModel() has supplied a model.
void VhOSnapManager::invalidate() {
  if (!model_.isNull()) model_->onModified(this, nullptr);
}

// A perspective view can divide by zero, so the result counts only if both coordinates are finite.
bool VhOSnapManager::toDevice(const OdGePoint3d& world, OdGePoint2d& device) const {
  if (view_ == nullptr) return false;
  const OdGePoint3d d = odgsTransformProjective(view_->worldToDeviceMatrix(), world);
  device.set(d.x, d.y);
  return std::isfinite(d.x) && std::isfinite(d.y);
}

// Distances are compared in pixels. A candidate has to be inside the aperture, strictly nearer
// than the best so far and of no higher mode. If mode 4 is held at 6 pixels, mode 1 at 7 is
// refused and mode 1 at 3 is taken; after that, mode 2 at 1 pixel is refused. At equal distance
// the first one stays. Outside snap() there is no pick point and the answer is false.
bool VhOSnapManager::checkSnapPoint(int mode, const OdGePoint3d& point) {
  if (pickPoint_ == nullptr) return false;
  OdGePoint2d pick, candidate;
  if (!toDevice(*pickPoint_, pick) || !toDevice(point, candidate)) return false;
  const double d = pick.distanceTo(candidate);
  if (d < double(aperture()) && d < nearest_ && mode <= snapMode_) {
    nearest_ = d;
    snapPoint_ = point;
    snapMode_ = mode;
    return true;
  }
  return false;
}

// Entries are unique and stay in order of arrival; when the list is full, the oldest one makes
// room.
bool VhOSnapManager::addHistoryEntry(const HistoryEntry& entry) {
  for (const HistoryEntry& e : history_)
    if (e == entry) return false;
  if (history_.size() >= std::size_t(kMaxHistory)) history_.erase(history_.begin());
  history_.push_back(entry);
  return true;
}

// Marks the square around the marker for redrawing. The limits are tested again with the reach
// added, because a centre that fits an integer can still have an edge that does not.
void VhOSnapManager::invalidateMarker(const OdGePoint3d& point) {
  OdGePoint2d d;
  if (view_ == nullptr || !toDevice(point, d) || !fitsInt(d.x) || !fitsInt(d.y)) return;
  const long x = std::lround(d.x), y = std::lround(d.y);
  if (!fitsInt(double(x) - kMarkerReach) || !fitsInt(double(x) + kMarkerReach) || !fitsInt(double(y) - kMarkerReach) ||
      !fitsInt(double(y) + kMarkerReach))
    return;
  view_->invalidate(OdGsDCRect(std::int32_t(x - kMarkerReach), std::int32_t(x + kMarkerReach),
                               std::int32_t(y - kMarkerReach), std::int32_t(y + kMarkerReach)));
}

void VhOSnapManager::collectSnapPoints(const OdRxObject* object, const OdGiPathNode* path, OdUInt32 modes,
                                       OdUInt32 objects, OdGsMarker marker, const OdGeMatrix3d& modelToWorld,
                                       const OdGeMatrix3d& worldToModel, const OdGeMatrix3d& xform) {
  if (object == nullptr || pickPoint_ == nullptr) return;
  const OdGePoint3d localPick = worldToModel * *pickPoint_;
  // The origin is a mere placeholder: callers pass passModeMask(), which has removed the modes
  // that need the last point.
  const OdGePoint3d localLast = lastPoint_ != nullptr ? worldToModel * *lastPoint_ : OdGePoint3d::kOrigin;
  // Which objects take part: snap-aware ones by their kind's bit (kind 0 always), plain drawing
  // entities (the content of background drawings) by the backgrounds' bit.
  if (const auto* aware = dynamic_cast<const VhOsnapEntity*>(object)) {
    const int kind = aware->snapFilterBit();
    // The range test comes before the shift, as shifting a 32-bit value by a negative count or by
    // more than 31 is undefined.
    if (kind != 0 && (kind < 0 || kind > 31 || (objects & (1u << kind)) == 0)) return;
  } else if ((objects & 2u) == 0) {
    return;
  }
  const auto* entity = dynamic_cast<const OdDbEntity*>(object);
  const auto* tracker = dynamic_cast<const VhOSnapObject*>(object);
  const auto* tracking = dynamic_cast<const VhOtrackObject*>(object);
  for (int mode = kFirstMode; mode <= kLastMode; ++mode) {
    if ((modes & (1u << mode)) == 0) continue;
    // One buffer serves the modes in turn, so the points of the mode before must go first.
    buffer_.clear();
    OdResult result = eInvalidInput;
    const auto osMode = static_cast<OdDb::OsnapMode>(mode);
    try {
      if (entity != nullptr) {
        OdIntArray geomIds;
        result = entity->getOsnapPoints(osMode, marker, localPick, localLast, xform, buffer_, geomIds);
      } else if (tracker != nullptr) {
        result = tracker->getOsnapPoints(osMode, marker, localPick, localLast, xform, buffer_);
      }
    } catch (const OdError&) {
      result = eInvalidInput;  // an object that cannot answer a mode gives nothing for it
    }
    if (result != eOk) continue;
    for (const OdGePoint3d& local : buffer_) {
      const OdGePoint3d world = modelToWorld * local;
      // Tracking directions are fetched for a candidate that takes the lead, not for those that
      // lose. They are set aside until snap() knows whether the point really changed.
      if (checkSnapPoint(mode, world) && tracking != nullptr) {
        OdGePoint3dArray directions;
        if (tracking->getOtrackPoints(mode, world, directions) == eOk) {
          candidatePoint_ = world;
          candidateDirections_.clear();
          for (const OdGePoint3d& d : directions) candidateDirections_.push_back(d.asVector());
        }
      }
      // A centre is remembered even if it lost the contest, so that its cross can be snapped to
      // later. The path runs from the drawable outwards through its parents. The owner's tracker
      // comes without a path and leaves no entry.
      if (mode == OdDb::kOsModeCen && path != nullptr) {
        HistoryEntry entry;
        for (const OdGiPathNode* node = path; node != nullptr; node = node->parent())
          entry.path.push_back(OdDbObjectId(node->persistentDrawableId()));
        entry.marker = path->selectionMarker();
        entry.point = world;
        addHistoryEntry(entry);
        redraw_ = true;
      }
    }
  }
  buffer_.clear();
}

OdUInt32 VhOSnapManager::selected(const OdGiPathNode& node, const OdGiViewport& vp) {
  if (node.transientDrawable() == this) {
    // A centre's cross of the history under the cursor.
    const OdGsMarker c = node.selectionMarker();
    // The marker is the index that viewportDraw() gave to the cross. The snap marker itself is
    // drawn with -1 and is turned away here.
    if (c >= 0 && c < OdGsMarker(history_.size()) && (modeMask() & (1u << OdDb::kOsModeCen)) != 0)
      checkSnapPoint(OdDb::kOsModeCen, history_[std::size_t(c)].point);
    return kContinue;
  }
  const OdDbObjectId id(node.persistentDrawableId());
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.openObject();
  // Anything that cannot be opened as a database entity is skipped, since there is nothing to ask
  // for snap points.
  if (dynamic_cast<const OdDbEntity*>(object.get()) == nullptr) return kSkipDrawable;
  // The two matrices are inverses: one takes the pick point into the entity's coordinates, the
  // other brings its answers back to world.
  const OdGeMatrix3d modelToWorld = vp.getEyeToWorldTransform() * vp.getModelToEyeTransform();
  const OdGeMatrix3d worldToModel = vp.getEyeToModelTransform() * vp.getWorldToEyeTransform();
  collectSnapPoints(object.get(), &node, passModeMask(), objectMask(), node.selectionMarker(), modelToWorld,
                    worldToModel, vp.getWorldToEyeTransform());
  return kContinue;
}

bool VhOSnapManager::snap(OdGsView* view, OdGePoint3d& point, const OdGePoint3d* lastPoint) {
  redraw_ = false;
  buffer_.clear();
  view_ = view;
  // Refers to the caller's variable, not a copy, so the point must not be overwritten before the
  // search is over.
  pickPoint_ = &point;
  lastPoint_ = lastPoint;
  // Kept to restore the state if the cursor cannot be placed on the device, and to tell at the end
  // whether the snap changed.
  const OdGePoint3d oldPoint = snapPoint_;
  const int oldMode = snapMode_;
  candidatePoint_.set(kFar, kFar, kFar);
  candidateDirections_.clear();
  if (view == nullptr) {
    pickPoint_ = nullptr;
    return false;
  }
  // The last snap stays as the one to beat if the cursor has come strictly nearer to it than
  // nearest_ still says. Otherwise the search starts afresh. kSearching has to lie above 99: then
  // no mode is refused for its number, and the test after the selection can tell that nothing was
  // found.
  if (snapMode_ == 0 || !checkSnapPoint(snapMode_, snapPoint_)) {
    nearest_ = std::numeric_limits<double>::max();
    snapPoint_.set(kFar, kFar, kFar);
    snapMode_ = kSearching;
  }
  OdGePoint2d device;
  if (!toDevice(point, device) || !fitsInt(std::round(device.x)) || !fitsInt(std::round(device.y))) {
    snapPoint_ = oldPoint;
    snapMode_ = oldMode;
    pickPoint_ = nullptr;
    return false;
  }
  const auto x = std::int32_t(std::lround(device.x)), y = std::int32_t(std::lround(device.y));
  const int r = aperture();
  // The tracker's points are already in world coordinates, hence the identity matrices. It is
  // asked first, so it wins over a drawable of the same mode at the same distance.
  if (owner_ != nullptr)
    if (const auto* own = dynamic_cast<const VhOSnapObject*>(owner_->snapAwareTracker()))
      collectSnapPoints(own, nullptr, passModeMask(), objectMask(), 0, OdGeMatrix3d::kIdentity,
                        OdGeMatrix3d::kIdentity, view->worldToDeviceMatrix());
  const OdGsDCPoint corners[2] = {{x - r, y - r}, {x + r, y + r}};
  // Calls selected() for what it meets, so the members it reads must be set by now. With an
  // aperture of 10 and the cursor at (100, 50), the box runs from (90, 40) to (110, 60).
  view->select(corners, 2, this, OdGsView::kCrossing);
  if (snapMode_ < 1 || snapMode_ > 99) {
    if (oldMode >= 1 && oldMode <= 99) invalidateMarker(oldPoint);
    snapMode_ = 0;
  } else {
    point = snapPoint_;
  }
  bool changed = false;
  // Both the old and the new place need redrawing, or the old marker would stay on screen. When
  // neither call found a point, the two far points are equal and nothing is redrawn.
  if (!snapPoint_.isEqualTo(oldPoint)) {
    if (!candidateDirections_.empty()) tracking_.addTrackPoint(candidatePoint_, candidateDirections_);
    if (isReal(oldPoint)) invalidateMarker(oldPoint);
    if (isReal(snapPoint_)) invalidateMarker(snapPoint_);
    invalidate();
    changed = true;
  }
  // Follows addTrackPoint(), so a point acquired just now already takes part. It also runs when
  // nothing was snapped.
  tracking_.track(view, point);
  pickPoint_ = nullptr;
  return changed || redraw_;
}

void VhOSnapManager::viewportDraw(OdGiViewportDraw* vd) const {
  if (vd == nullptr) return;
  if (snapMode_ >= 1 && snapMode_ <= 99) drawMarker(vd, snapPoint_, snapMode_);
  if (history_.empty()) return;
  const OdGiViewport& vp = vd->viewport();
  OdGePoint2d density;
  vp.getNumPixelsInUnitSquare(vp.getCameraTarget(), density, true);
  // The size of one pixel in drawing units, so glyphs keep their size on screen at any zoom: at 4
  // pixels per unit, p is 0.25 and s is 1.25. The fallback avoids a division by zero.
  const double p = density.x > 0.0 ? 1.0 / density.x : 0.001;
  const double s = kGlyph * p;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setColor(kHistoryColor);
  for (std::size_t i = 0; i < history_.size(); ++i) {
    OdGePoint3d c = vp.getWorldToEyeTransform() * history_[i].point;
    vp.doPerspective(c);
    // The index comes back to selected() as the selection marker, which is how a cross finds its
    // history entry.
    traits.setSelectionMarker(OdGsMarker(i));
    const OdGePoint3d vertical[2] = {at(c, 0, s), at(c, 0, -s)};
    const OdGePoint3d horizontal[2] = {at(c, s, 0), at(c, -s, 0)};
    vd->geometry().polygonEye(2, vertical);
    vd->geometry().polygonEye(2, horizontal);
  }
}

void VhOSnapManager::drawMarker(OdGiViewportDraw* vd, const OdGePoint3d& point, int mode) const {
  const OdGiViewport& vp = vd->viewport();
  OdGePoint2d density;
  vp.getNumPixelsInUnitSquare(vp.getCameraTarget(), density, true);
  const double p = density.x > 0.0 ? 1.0 / density.x : 0.001;
  const double s = kGlyph * p;
  // Glyphs are laid out in eye coordinates, so they face the viewer whatever the view direction.
  OdGePoint3d c = vp.getWorldToEyeTransform() * point;
  vp.doPerspective(c);
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setColor(kMarkerColor);
  traits.setFillType(kOdGiFillNever);
  // Keeps the marker from being taken for a history cross, whose markers start at 0.
  traits.setSelectionMarker(-1);
  OdGiGeometry& g = vd->geometry();
  // A glyph drawn twice: the second copy one pixel further out.
  const auto twice = [&](std::initializer_list<std::pair<double, double>> corners, bool closed) {
    // As s is five pixels, the second scale is 1.2: a corner 5 pixels out moves to 6.
    for (const double scale : {1.0, (s + p) / s}) {
      std::vector<OdGePoint3d> pts;
      for (const auto& [dx, dy] : corners) pts.push_back(at(c, dx * scale, dy * scale));
      if (closed) g.polygonEye(OdInt32(pts.size()), pts.data());
      else g.polylineEye(OdInt32(pts.size()), pts.data());
    }
  };
  const auto circle = [&](double radius) {
    // circle() takes its centre in model coordinates, but c is in eye coordinates. The pushed
    // transform bridges that, and the pop must follow or later drawing would be shifted.
    g.pushModelTransform(vp.getEyeToWorldTransform());
    g.circle(c, radius, OdGeVector3d::kZAxis);
    g.popModelTransform();
  };
  switch (mode) {
    case OdDb::kOsModeEnd: twice({{-s, -s}, {s, -s}, {s, s}, {-s, s}}, true); break;
    case OdDb::kOsModeMid: twice({{-1.2 * s, -0.6 * s}, {0, 1.4 * s}, {1.2 * s, -0.6 * s}}, true); break;
    case OdDb::kOsModeCen: circle(1.4 * s); break;
    case OdDb::kOsModeQuad: twice({{0, -s}, {-s, 0}, {0, s}, {s, 0}}, true); break;
    case OdDb::kOsModePerp:
      // The long arms end one pixel beyond s, and the second line adds the small square in the
      // corner.
      twice({{-s, s + p}, {-s, -s}, {s + p, -s}}, false);
      twice({{-s, 0}, {0, 0}, {0, -s}}, false);
      break;
    case OdDb::kOsModeTan: {
      circle(s);
      const OdGePoint3d line[2] = {at(c, -s, s), at(c, s, s)};
      const OdGePoint3d higher[2] = {at(c, -s, s + p), at(c, s, s + p)};
      g.polylineEye(2, line);
      g.polylineEye(2, higher);
      break;
    }
    // The corner order makes the closed outline cross itself, giving an hourglass and not a
    // square.
    case OdDb::kOsModeNear: twice({{s, s}, {-s, s}, {s, -s}, {-s, -s}}, true); break;
    // Modes without a glyph of their own get a cross in a square. The square is one pixel larger
    // than s, so it just encloses the arms.
    default: {
      const OdGePoint3d d1[2] = {at(c, -s, s), at(c, s, -s)};
      const OdGePoint3d d2[2] = {at(c, -s, -s), at(c, s, s)};
      g.polygonEye(2, d1);
      g.polygonEye(2, d2);
      const double q = s + p;
      const OdGePoint3d square[4] = {at(c, -q, -q), at(c, q, -q), at(c, q, q), at(c, -q, q)};
      g.polygonEye(4, square);
      break;
    }
  }
}
