/*
 * Keeps a sheet rectangle as centre, width and height, together with the view it shows, and edits,
 * files, draws and snaps that rectangle. Drawing, extents, grips and snaps derive their points
 * from corners() on each call, so no corner is stored and none can go stale. Transforms and grip
 * edits change the rectangle and leave the view members alone. The setters that can refuse a value
 * check it before opening the object for writing.
 */
#include "od/ents/OdDbViewport.h"

#include <cmath>

#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbViewport, OdDbEntity, OdDbViewport::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "VIEWPORT", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbViewport);

namespace {
constexpr OdInt16 kViewportFilingVersion = 1;

// Zero is allowed, since a new viewport starts with no size; NaN and infinity are not.
bool validSize(double v) { return std::isfinite(v) && v >= 0.0; }
}  // namespace

OdGePoint3d OdDbViewport::centerPoint() const {
  assertReadEnabled();
  return m_center;
}
void OdDbViewport::setCenterPoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_center = point;
}
double OdDbViewport::width() const {
  assertReadEnabled();
  return m_width;
}
OdResult OdDbViewport::setWidth(double width) {
  if (!validSize(width)) return eInvalidInput;
  assertWriteEnabled();
  m_width = width;
  return eOk;
}
double OdDbViewport::height() const {
  assertReadEnabled();
  return m_height;
}
OdResult OdDbViewport::setHeight(double height) {
  if (!validSize(height)) return eInvalidInput;
  assertWriteEnabled();
  m_height = height;
  return eOk;
}
OdGePoint2d OdDbViewport::viewCenter() const {
  assertReadEnabled();
  return m_viewCenter;
}
void OdDbViewport::setViewCenter(const OdGePoint2d& center) {
  assertWriteEnabled();
  m_viewCenter = center;
}
double OdDbViewport::viewHeight() const {
  assertReadEnabled();
  return m_viewHeight;
}
OdResult OdDbViewport::setViewHeight(double height) {
  // Unlike the sheet sizes, zero is refused here: a view must cover some model height.
  if (!std::isfinite(height) || height <= 0.0) return eInvalidInput;
  assertWriteEnabled();
  m_viewHeight = height;
  return eOk;
}
OdGePoint3d OdDbViewport::viewTarget() const {
  assertReadEnabled();
  return m_viewTarget;
}
void OdDbViewport::setViewTarget(const OdGePoint3d& target) {
  assertWriteEnabled();
  m_viewTarget = target;
}
OdGeVector3d OdDbViewport::viewDirection() const {
  assertReadEnabled();
  return m_viewDirection;
}
OdResult OdDbViewport::setViewDirection(const OdGeVector3d& direction) {
  if (!odents::isFinite(direction) || direction.length() < odents::kDegenerateLength) return eInvalidInput;
  assertWriteEnabled();
  // Kept with the length given, so callers that need a unit vector must normalise it themselves.
  m_viewDirection = direction;
  return eOk;
}
double OdDbViewport::twistAngle() const {
  assertReadEnabled();
  return m_twist;
}
void OdDbViewport::setTwistAngle(double angle) {
  assertWriteEnabled();
  m_twist = odents::normalizeAngle(angle);
}
bool OdDbViewport::isOn() const {
  assertReadEnabled();
  return m_on;
}
void OdDbViewport::setOn() {
  assertWriteEnabled();
  // The flag is stored and filed; subWorldDraw draws the frame whether it is set or not.
  m_on = true;
}
void OdDbViewport::setOff() {
  assertWriteEnabled();
  m_on = false;
}
OdInt16 OdDbViewport::number() const {
  assertReadEnabled();
  return m_number;
}
void OdDbViewport::setNumber(OdInt16 number) {
  assertWriteEnabled();
  m_number = number;
}

OdResult OdDbViewport::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  // Data of a newer version is refused before the viewport's own fields are read.
  if (pFiler->rdInt16() > kViewportFilingVersion) return eMakeMeProxy;
  m_center = pFiler->rdPoint3d();
  m_width = pFiler->rdDouble();
  m_height = pFiler->rdDouble();
  m_viewCenter = pFiler->rdPoint2d();
  m_viewHeight = pFiler->rdDouble();
  m_viewTarget = pFiler->rdPoint3d();
  m_viewDirection = pFiler->rdVector3d();
  m_twist = pFiler->rdDouble();
  m_on = pFiler->rdBool();
  m_number = pFiler->rdInt16();
  return eOk;
}

// The fields are untagged, so this order must stay the same as in dwgInFields; a change needs a
// new version number.
void OdDbViewport::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kViewportFilingVersion);
  pFiler->wrPoint3d(m_center);
  pFiler->wrDouble(m_width);
  pFiler->wrDouble(m_height);
  pFiler->wrPoint2d(m_viewCenter);
  pFiler->wrDouble(m_viewHeight);
  pFiler->wrPoint3d(m_viewTarget);
  pFiler->wrVector3d(m_viewDirection);
  pFiler->wrDouble(m_twist);
  pFiler->wrBool(m_on);
  pFiler->wrInt16(m_number);
}

// Runs counter-clockwise at the centre's z: neighbours in the array share an edge and opposite
// corners are two apart, which the midpoint snaps and grip edits depend on. Centre (5, 3) with
// size 4 by 2 gives (3, 2), (7, 2), (7, 4), (3, 4).
void OdDbViewport::corners(OdGePoint3d out[4]) const {
  const double w = 0.5 * m_width, h = 0.5 * m_height;
  out[0] = m_center + OdGeVector3d(-w, -h, 0.0);
  out[1] = m_center + OdGeVector3d(w, -h, 0.0);
  out[2] = m_center + OdGeVector3d(w, h, 0.0);
  out[3] = m_center + OdGeVector3d(-w, h, 0.0);
}

bool OdDbViewport::subWorldDraw(OdGiWorldDraw* pWd) const {
  OdGePoint3d pts[5];
  corners(pts);
  // Repeats the first corner to close the frame.
  pts[4] = pts[0];
  pWd->geometry().polyline(5, pts);
  return true;
}

OdResult OdDbViewport::subTransformBy(const OdGeMatrix3d& xform) {
  // The images of the sheet axes show what the transform does to the rectangle. Their stray
  // components are compared with their own length, so the test does not depend on the scale. The z
  // axis is not tested, which lets a flattening through; mirrorings and half turns fail on the
  // sign of x.x or y.y.
  const OdGeVector3d x = xform.transformVector(OdGeVector3d::kXAxis);
  const OdGeVector3d y = xform.transformVector(OdGeVector3d::kYAxis);
  // The rectangle stays axis-aligned on the sheet: only moves, scales and flattenings fit it.
  if (std::fabs(x.y) > odents::kUniformScaleTol * x.length() || std::fabs(y.x) > odents::kUniformScaleTol * y.length() ||
      std::fabs(x.z) > odents::kUniformScaleTol * x.length() || std::fabs(y.z) > odents::kUniformScaleTol * y.length() ||
      x.x <= 0.0 || y.y <= 0.0)
    return eNotApplicable;
  const OdGePoint3d c = xform.transformPoint(m_center);
  // Comparisons with NaN are false, so NaN scales slip past the test above and are caught here,
  // before anything is written.
  if (!odents::isFinite(c) || !std::isfinite(x.x) || !std::isfinite(y.y)) return eInvalidInput;
  assertWriteEnabled();
  m_center = c;
  // The view height stays as it was, so a viewport scaled by 2 shows the same model height at
  // twice the size.
  m_width *= x.x;
  m_height *= y.y;
  return eOk;
}

OdResult OdDbViewport::subGetGeomExtents(OdGeExtents3d& extents) const {
  OdGePoint3d pts[4];
  corners(pts);
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : pts) extents.addPoint(p);
  return eOk;
}

OdResult OdDbViewport::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  OdGePoint3d pts[4];
  corners(pts);
  // Grip indices are the corner numbers, which subMoveGripPointsAt takes back.
  for (const OdGePoint3d& p : pts) gripPoints.append(p);
  return eOk;
}

OdResult OdDbViewport::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  for (int i : indices) {
    if (i < 0 || i > 3) return eInvalidIndex;
  }
  if (indices.isEmpty()) return eOk;
  // With four grips the rectangle moves as a whole; a translation keeps the axes and so meets the
  // conditions of subTransformBy.
  if (indices.size() >= 4) return transformBy(OdGeMatrix3d::translation(offset));
  // A corner moves and the opposite one stays: the rectangle is spanned by the two.
  OdGePoint3d pts[4];
  corners(pts);
  // With fewer than four indices the first one decides which corner is dragged.
  const int i = indices[0];
  // For centre (5, 3) and size 4 by 2, dragging corner 2 from (7, 4) by (2, 2) gives (9, 6)
  // against the fixed (3, 2): the centre becomes (6, 4) and the size 6 by 4.
  const OdGePoint3d moved = pts[i] + offset, fixed = pts[(i + 2) % 4];
  assertWriteEnabled();
  // The z of the centre is kept, so a drag cannot lift the rectangle off its plane.
  m_center = OdGePoint3d(0.5 * (moved.x + fixed.x), 0.5 * (moved.y + fixed.y), m_center.z);
  // The absolute value keeps the size valid when a corner is dragged past the opposite one;
  // corners() then numbers the corners afresh from the lower left.
  m_width = std::fabs(moved.x - fixed.x);
  m_height = std::fabs(moved.y - fixed.y);
  return eOk;
}

OdResult OdDbViewport::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                         const OdGeMatrix3d&, OdGePoint3dArray& snapPoints, OdIntArray&) const {
  OdGePoint3d pts[4];
  corners(pts);
  switch (mode) {
    case OdDb::kOsModeEnd:
      for (const OdGePoint3d& p : pts) snapPoints.append(p);
      break;
    case OdDb::kOsModeMid:
      // The modulo joins the last corner to the first for the fourth edge.
      for (int k = 0; k < 4; ++k) snapPoints.append(pts[k] + (pts[(k + 1) % 4] - pts[k]) * 0.5);
      break;
    case OdDb::kOsModeCen:
      snapPoints.append(m_center);
      break;
    default:
      break;
  }
  return eOk;
}
