/*
 * Keeps a base point, a cursor point, a justification and a width, and derives the preview box
 * from them whenever it is asked for. Moving the cursor or changing the justification refreshes a
 * side point next to the picked line; the box's side direction and centre line follow from it, and
 * the dimension points follow from the box. No box is stored, so a new width needs no further
 * update.
 */
#include "input/box_tracker.h"

#include "elements/vh_wall_obj.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"

BoxTracker::BoxTracker(const OdGePoint3d& basePoint, std::uint8_t justification, double width,
                       const OdDbObjectId& centreLineLinetype, const OdCmEntityColor& colour,
                       const OdDbObjectId& dimStyleId, OdDbDatabase* pDb)
    : basePoint_(basePoint),
      currentPoint_(basePoint + OdGeVector3d(kInitialOffset, kInitialOffset, 0.0)),
      justification_(justification),
      width_(width),
      centreLineLinetype_(centreLineLinetype),
      colour_(colour),
      dimension_(createLiveDimension(pDb, dimStyleId)) {
  dimension_->setElevation(basePoint.z);
  updateSidePoint();
}

void BoxTracker::setValue(const OdGePoint3d& point) {
  const OdGePoint2d p(point.x, point.y), b(basePoint_.x, basePoint_.y);
  // Compared in plan only: a cursor straight above the base gives the picked line no direction, so
  // the previous point stays.
  if (p.isEqualTo(b, OdGeTol())) return;
  currentPoint_ = point;
  updateSidePoint();
  invalidate();
}

void BoxTracker::setJustification(std::uint8_t justification) {
  justification_ = justification;
  updateSidePoint();
}

void BoxTracker::updateSidePoint() {
  const OdGeVector2d d(currentPoint_.x - basePoint_.x, currentPoint_.y - basePoint_.y);
  OdGeVector2d n(-d.y, d.x);
  if (!n.isZeroLength()) n.normalize();
  const OdGePoint2d b(basePoint_.x, basePoint_.y);
  // One unit to the right of the picked line, or to its left for justification 2.
  sidePoint_ = justification_ == 2 ? b + n : b - n;
}

OdGeVector2d BoxTracker::sideDirection() const {
  OdGeVector2d v(sidePoint_.x - basePoint_.x, sidePoint_.y - basePoint_.y);
  OdGeVector3d u3 = currentPoint_ - basePoint_;
  if (!u3.isZeroLength()) u3.normalize();
  const OdGeVector2d u(u3.x, u3.y);
  v -= u * v.dotProduct(u);
  if (v.length() > 0.0) return v.normal();
  return OdGeVector2d(-u.y, u.x);
}

OdGeLineSeg2d BoxTracker::centreLine(const OdGeVector2d& side) const {
  OdGePoint2d a(basePoint_.x, basePoint_.y), b(currentPoint_.x, currentPoint_.y);
  if (a.distanceTo(b) > 0.0 && (justification_ == 0 || justification_ == 2)) {
    // With base (0,0), cursor (4,0), width 0.3 and justification 0 the side is (0,-1): the centre
    // line moves to y = -0.15 and the box covers y from 0 to -0.3.
    const OdGeVector2d shift = side * (width_ / 2.0);
    a += shift;
    b += shift;
  }
  return OdGeLineSeg2d(a, b);
}

OrientedBox2d BoxTracker::box() const {
  const OdGeVector2d side = sideDirection();
  return OrientedBox2d::fromSegment(centreLine(side), side, width_);
}

void BoxTracker::dimensionPoints(OdGePoint3d& xLine1, OdGePoint3d& xLine2, OdGePoint3d& dimLine) const {
  const OrientedBox2d b = box();
  const OdGeLineSeg3d axis = b.axisSegment3d(basePoint_.z, 0);
  // Twice the half width, taken back from the axis: an axis at y = -0.15 with axisV (0,-1) and
  // halfV 0.15 puts the extension points at y = 0.15.
  const OdGeVector3d out = OdGeVector3d(b.axisV.x, b.axisV.y, 0.0) * (2.0 * b.halfV);
  xLine1 = axis.startPoint() - out;
  xLine2 = axis.endPoint() - out;
  dimLine = xLine2;
  const OdGeVector3d direction = axis.endPoint() - axis.startPoint();
  if (!direction.isZeroLength()) {
    // The normal below points to the left of the axis, so justification 2 flips the sign to keep
    // the dimension line on the side away from the box.
    const double t = justification_ == 2 ? -kDimLineOffset : kDimLineOffset;
    dimLine += OdGeVector3d(-direction.y, direction.x, 0.0).normal() * t;
  }
}

void BoxTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setTrueColor(colour_);
  drawWallSymbol(vd->geometry(), traits, box(), basePoint_.z, centreLineLinetype_, false);
  OdGePoint3d x1, x2, dl;
  dimensionPoints(x1, x2, dl);
  dimension_->setXLine1Point(x1);
  dimension_->setXLine2Point(x2);
  dimension_->setDimLinePoint(dl);
  drawLiveDimension(vd, *dimension_);
}
