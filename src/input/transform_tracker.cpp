/*
 * Shows on screen what a move, rotation or mirroring would do while the cursor is still choosing
 * points. setEntities makes a drag preview for each entity of a previewed kind; setValue then
 * takes each cursor point, updates the shared TransformState according to its step and hands one
 * complete matrix to transformPreviews, which clones each entity anew and transforms the clone.
 * subViewportDraw reads the same state back to draw the lines, the arc, the dimension and the
 * clones. The state is held by plain pointer, so the operation's record must outlive the tracker.
 */
#include "input/transform_tracker.h"

#include <cmath>

#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "input/live_dimension.h"
#include "od/base/OdError.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ge/OdGePlane.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdRxObjectImpl.h"
#include "roofs/vh_roof_base_obj.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kPi = 3.141592653589793;

// The casts also match classes derived from the listed ones. An entity that matches none gets no
// preview from setEntities.
bool isPreviewed(const OdDbEntity* e) {
  return dynamic_cast<const VhWallObj*>(e) != nullptr || dynamic_cast<const VhRoofBaseObj*>(e) != nullptr ||
         dynamic_cast<const VhBlockRefObj*>(e) != nullptr || dynamic_cast<const VhRasterImgObj*>(e) != nullptr ||
         dynamic_cast<const VhShadowFreeBalconyObj*>(e) != nullptr ||
         dynamic_cast<const VhShadowNeighboringBuildingObj*>(e) != nullptr ||
         dynamic_cast<const VhShadowTreeObj*>(e) != nullptr || dynamic_cast<const VhGeoMapObj*>(e) != nullptr ||
         dynamic_cast<const VhObstructionObj*>(e) != nullptr;
}

// Works on a copy because rotateBy turns the vector in place; the state's own vector must stay as
// it is.
OdGeVector3d rotated(OdGeVector3d v, double angle, const OdGeVector3d& axis = OdGeVector3d::kZAxis) {
  v.rotateBy(angle, axis);
  return v;
}

// A dimension's text 10 pixels high, its block rebuilt, drawn.
void drawDimension(OdGiViewportDraw* vd, OdDbDimension& dimension) {
  if (auto* aligned = dynamic_cast<OdDbAlignedDimension*>(&dimension)) {
    drawLiveDimension(vd, *aligned);
    return;
  }
  // The density is in pixels per drawing unit at the camera target, so dividing a pixel height by
  // it gives drawing units: at 2 pixels per unit, 10 pixels become a height of 5. A density of
  // zero keeps the height the dimension already has.
  OdGePoint2d density;
  vd->viewport().getNumPixelsInUnitSquare(vd->viewport().getCameraTarget(), density, true);
  if (density.x > 0.0) dimension.setDimtxt(kLiveDimensionTextPixels / density.x);
  dimension.recomputeDimBlock(true);
  odDrawEntity(vd->geometry(), &dimension);
}

}  // namespace

// The z of the cross product and the dot product give atan2 a signed angle, with any z of the
// inputs ignored. From (1, 0) to (0, -1) it is -pi/2, returned as 3 pi/2. A zero vector gives 0.
double angleAboutZ(const OdGeVector3d& a, const OdGeVector3d& b) {
  double f = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
  if (f < 0.0) f += kTwoPi;
  // A tiny negative angle plus 2 pi can round to exactly 2 pi, which lies outside the range; this
  // turns it into 0.
  if (f >= kTwoPi) f -= kTwoPi;
  return f;
}

// --- VhEntityDragPreview

VhEntityDragPreviewPtr VhEntityDragPreview::make(const OdDbObjectId& id) {
  // Only the id is kept here. The preview stays invisible until refreshClone has made a clone.
  VhEntityDragPreviewPtr preview = OdRxObjectImpl<VhEntityDragPreview>::createObject();
  preview->id_ = id;
  return preview;
}

OdDbEntity* VhEntityDragPreview::previewClone() const { return clone_.get(); }

void VhEntityDragPreview::refreshClone() {
  // The old clone goes first, so each early return below leaves an empty preview and not an
  // outdated shape.
  clone_.release();
  if (id_.isNull()) return;
  OdDbEntityPtr entity = openAs<OdDbEntity>(id_);
  if (entity.isNull()) return;
  if (!entity->cloneMeForDragging()) return;
  clone_ = OdDbEntity::cast(entity->clone().get());
  if (!clone_.isNull()) clone_->setPropertiesFrom(entity.get());
}

OdUInt32 VhEntityDragPreview::setAttributes(OdGiDrawableTraits* traits) const {
  if (clone_.isNull()) return kDrawableIsInvisible;
  auto* sub = dynamic_cast<OdGiSubEntityTraits*>(traits);
  if (sub == nullptr) return kDrawableNone;
  const OdUInt32 flags = clone_->setAttributes(traits);
  // Set after the clone's own attributes, which could otherwise turn filling on again.
  sub->setFillType(kOdGiFillNever);
  return flags;
}

// True means that no drawing per viewport is needed, which suits a preview without a clone.
bool VhEntityDragPreview::worldDraw(OdGiWorldDraw* wd) const { return clone_.isNull() ? true : clone_->worldDraw(wd); }

void VhEntityDragPreview::viewportDraw(OdGiViewportDraw* vd) const {
  if (!clone_.isNull()) clone_->viewportDraw(vd);
}

// --- EntitiesTransformCmdTracker

EntitiesTransformCmdTracker::EntitiesTransformCmdTracker(TransformState* state, const OdCmEntityColor& colour,
                                                         const OdDbObjectId& arcLinetype)
    : state_(state), colour_(colour), arcLinetype_(arcLinetype) {}

EntitiesTransformCmdTracker::~EntitiesTransformCmdTracker() {
  // The tracker leaves the view before its previews are released, so the view can't draw it half
  // torn down.
  if (gsView() != nullptr) removeFromView(gsView());
  previews_.clear();
}

void EntitiesTransformCmdTracker::setEntities(const OdDbSelectionSet* selection) {
  previews_.clear();
  if (selection == nullptr) return;
  for (const OdDbObjectId& id : selection->objectIdArray()) {
    // Null ids and entities that can't be opened are skipped, so there may be fewer previews than
    // selected ids.
    if (id.isNull()) continue;
    OdDbEntityPtr entity = openAs<OdDbEntity>(id);
    if (entity.isNull()) continue;
    if (isPreviewed(entity.get())) previews_.push_back(VhEntityDragPreview::make(id));
  }
}

OdGePoint3d EntitiesTransformCmdTracker::basePoint() const { return state_->basePoint; }

void EntitiesTransformCmdTracker::transformPreviews(const OdGeMatrix3d& matrix) {
  matrix_ = matrix;
  for (const VhEntityDragPreviewPtr& preview : previews_) {
    preview->refreshClone();
    if (OdDbEntity* clone = preview->previewClone()) clone->transformBy(matrix);
  }
}

void EntitiesTransformCmdTracker::setValue(const OdGePoint3d& point) {
  TransformState& s = *state_;
  if (s.step == TransformState::kBasePoint) {
    s.basePoint = point;
  } else if (s.step == TransformState::kSecondPoint) {
    // On the base point itself the vector would be zero and give the mirror line and the rotation
    // no direction, so the last usable vector is kept.
    if (!point.isEqualTo(s.basePoint)) s.vector = point - s.basePoint;
    if (s.kind == TransformState::kMove) {
      transformPreviews(OdGeMatrix3d::translation(s.vector));
      if (auto* aligned = dynamic_cast<OdDbAlignedDimension*>(s.dimension.get())) {
        aligned->setXLine2Point(point);
        // The dimension line is put through the measured point itself, so it lies on the rubber
        // line without an offset.
        aligned->setDimLinePoint(point);
        aligned->recomputeDimBlock(true);
      }
    } else if (s.kind == TransformState::kMirror) {
      const OdGeVector3d v = s.vector.normal();
      // The normal is the line's direction turned a quarter clockwise, so the mirror plane stands
      // upright on the drawn line. For a line along (1, 0) it is (0, -1): y flips about the base
      // point and x stays.
      const OdGeVector3d n(v.y, -v.x, 0.0);
      OdGeMatrix3d m;
      m.setToMirroring(OdGePlane(s.basePoint, n));
      transformPreviews(m);
    }
  } else if (s.step == TransformState::kAngle) {
    if (!point.isEqualTo(s.basePoint)) s.currentPoint = point;
    if (s.kind == TransformState::kRotate) {
      double f = angleAboutZ(s.vector, point - s.basePoint);
      // A zero angle, which also results when the cursor is on the base point, would make both
      // lines of the angular dimension coincide.
      if (f == 0.0) f = 0.0001;
      transformPreviews(OdGeMatrix3d::rotation(f, OdGeVector3d::kZAxis, s.basePoint));
      if (auto* angular = dynamic_cast<OdDb2LineAngularDimension*>(s.dimension.get())) {
        angular->setXLine1End(s.basePoint + s.vector);
        angular->setXLine2End(s.basePoint + rotated(s.vector, f));
        // The arc point decides which sector the dimension measures, so it goes just inside the
        // smaller one. For f = pi/2 it lies slightly counter-clockwise of the start vector; for f
        // = 3 pi/2 it lies slightly clockwise of it, and the quarter turn on that side is
        // measured.
        angular->setArcPoint(s.basePoint + rotated(s.vector, f <= kPi ? f / 10000.0 : kTwoPi - f / 10000.0));
        angular->recomputeDimBlock(true);
      }
    }
  }
  invalidate();
}

void EntitiesTransformCmdTracker::shownArc(OdGeVector3d& normal, double& sweep) const {
  const TransformState& s = *state_;
  sweep = angleAboutZ(s.vector, s.currentPoint - s.basePoint);
  normal = OdGeVector3d::kZAxis;
  // More than half a turn is shown the short way round: 3 pi/2 about +Z becomes pi/2 about -Z,
  // which ends in the same direction.
  if (sweep > kPi) {
    normal = -OdGeVector3d::kZAxis;
    sweep = kTwoPi - sweep;
  }
}

void EntitiesTransformCmdTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  const TransformState& s = *state_;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setTrueColor(colour_);
  OdGiViewportGeometry& geometry = vd->geometry();
  if (s.step == TransformState::kSecondPoint || s.step == TransformState::kAngle) {
    const OdGePoint3d line[2] = {s.basePoint, s.basePoint + s.vector};
    geometry.worldLine(line);
  }
  if (s.step == TransformState::kAngle) {
    OdGeVector3d normal;
    double sweep = 0.0;
    shownArc(normal, sweep);
    // Turned with the same normal and sweep as the arc and as long as its radius, so the line ends
    // where the arc does, not at the cursor.
    const OdGePoint3d turned[2] = {s.basePoint, s.basePoint + rotated(s.vector, sweep, normal)};
    geometry.worldLine(turned);
    traits.setLineType(arcLinetype_.isNull() ? nullptr : static_cast<OdDbStub*>(arcLinetype_));
    // A zero vector has neither a radius nor a start direction for the arc.
    if (!s.vector.isZeroLength()) geometry.circularArc(s.basePoint, s.vector.length(), normal, s.vector.normal(), sweep);
    // Reset so that the arc's linetype doesn't carry over to the dimension and the previews.
    traits.setLineType(nullptr);
  }
  if ((s.step == TransformState::kSecondPoint || s.step == TransformState::kAngle) && !s.dimension.isNull())
    drawDimension(vd, *s.dimension);
  for (const VhEntityDragPreviewPtr& preview : previews_) {
    if (preview->previewClone() != nullptr) geometry.draw(preview.get());
  }
}
