/*
 * Keeps a circle as centre, radius, plane normal and thickness, and answers the drawing,
 * transform, extents, grip and snap calls of its entity base. The work in the circle's plane, such
 * as finding quadrants, nearest points and tangents, is left to shared helpers that take centre,
 * radius and normal. The grip methods depend on each other through the order of the points: centre
 * first, then the four quadrants.
 */
#include "od/ents/OdDbCircle.h"

#include <algorithm>
#include <cmath>

#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbCircle, OdDbEntity, OdDbCircle::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "CIRCLE",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbCircle);

namespace {
constexpr OdInt16 kCircleFilingVersion = 1;
}

OdGePoint3d OdDbCircle::center() const {
  assertReadEnabled();
  return m_center;
}
void OdDbCircle::setCenter(const OdGePoint3d& center) {
  assertWriteEnabled();
  m_center = center;
}
double OdDbCircle::radius() const {
  assertReadEnabled();
  return m_radius;
}
OdResult OdDbCircle::setRadius(double radius) {
  // Zero is a degenerate circle that still draws (a point); negative radii are refused.
  if (!(radius >= 0.0) || !std::isfinite(radius)) return eInvalidInput;
  assertWriteEnabled();
  m_radius = radius;
  return eOk;
}
OdGeVector3d OdDbCircle::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbCircle::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
}
double OdDbCircle::thickness() const {
  assertReadEnabled();
  return m_thickness;
}
void OdDbCircle::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}

OdResult OdDbCircle::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  // The fields below must be read in the order in which dwgOutFields() writes them; a newer
  // version stops here, before any of them is touched.
  if (pFiler->rdInt16() > kCircleFilingVersion) return eMakeMeProxy;
  m_center = pFiler->rdPoint3d();
  m_radius = pFiler->rdDouble();
  m_normal = pFiler->rdVector3d();
  m_thickness = pFiler->rdDouble();
  return eOk;
}

void OdDbCircle::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kCircleFilingVersion);
  pFiler->wrPoint3d(m_center);
  pFiler->wrDouble(m_radius);
  pFiler->wrVector3d(m_normal);
  pFiler->wrDouble(m_thickness);
}

bool OdDbCircle::subWorldDraw(OdGiWorldDraw* pWd) const {
  pWd->geometry().circle(m_center, m_radius, m_normal);
  return true;
}

OdResult OdDbCircle::subTransformBy(const OdGeMatrix3d& xform) {
  odents::PlaneImage image;
  const OdResult r = odents::mapPlane(xform, m_center, m_normal, image);
  if (r != eOk) return r;
  // An uneven scale would make an ellipse, which one radius cannot hold. Both checks come before
  // the write, so a refused transform leaves the circle as it was.
  if (!image.uniform()) return eNotApplicable;
  assertWriteEnabled();
  m_center = image.origin;
  // With the plane scaled uniformly, the factor along x holds for every direction: radius 2 under
  // a scale of 3 becomes 6.
  m_radius *= image.xScale;
  m_normal = image.normal;
  return eOk;
}

OdResult OdDbCircle::subGetGeomExtents(OdGeExtents3d& extents) const {
  // The exact box of a circle in any plane: along each world axis it reaches r * sqrt(1 - n_i^2).
  const OdGeVector3d n = m_normal;
  // With radius 5 and normal (0.6, 0, 0.8) the reach is (4, 5, 3). The max() guards against
  // rounding: a normal component slightly over 1 would otherwise put a negative number under the
  // root and give NaN.
  const OdGeVector3d reach(m_radius * std::sqrt(std::max(0.0, 1.0 - n.x * n.x)),
                           m_radius * std::sqrt(std::max(0.0, 1.0 - n.y * n.y)),
                           m_radius * std::sqrt(std::max(0.0, 1.0 - n.z * n.z)));
  extents = OdGeExtents3d(m_center - reach, m_center + reach);
  if (m_thickness != 0.0) {
    // The far rim has the same box moved along the normal, so adding its two opposite corners
    // covers it. A negative thickness extends the box the other way.
    const OdGeVector3d up = n * m_thickness;
    extents.addPoint(m_center + up - reach);
    extents.addPoint(m_center + up + reach);
  }
  return eOk;
}

OdResult OdDbCircle::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  gripPoints.append(m_center);
  OdGePoint3d q[4];
  // The quadrants become grips 1 to 4 in helper order; subMoveGripPointsAt() finds them again as
  // q[i - 1].
  odents::circleQuadrants(m_center, m_radius, m_normal, q);
  for (const OdGePoint3d& p : q) gripPoints.append(p);
  return eOk;
}

OdResult OdDbCircle::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  // All indices are checked first, so a bad one late in the list cannot leave the circle half
  // edited.
  for (int i : indices) {
    if (i < 0 || i > 4) return eInvalidIndex;
  }
  assertWriteEnabled();
  for (int i : indices) {
    if (i == 0) {
      m_center += offset;
      continue;
    }
    // A quadrant grip sets the radius to the distance of its new place from the centre.
    OdGePoint3d q[4];
    // Worked out afresh for each index, since an earlier one may have changed the centre or the
    // radius.
    odents::circleQuadrants(m_center, m_radius, m_normal, q);
    OdGeVector3d v = q[i - 1] + offset - m_center;
    // Drops the part of the move along the normal, so the circle stays in its plane. With centre
    // at zero, normal +Z and the quadrant (1,0,0) moved by (2,0,5), v goes from (3,0,5) to (3,0,0)
    // and the radius becomes 3.
    v -= m_normal * v.dotProduct(m_normal);
    // A grip dropped on the centre keeps the old radius instead of collapsing the circle.
    if (v.length() > odents::kDegenerateLength) m_radius = v.length();
  }
  return eOk;
}

OdResult OdDbCircle::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                       const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                       OdGePoint3dArray& snapPoints, OdIntArray&) const {
  OdGePoint3d p[4];
  // Nearest works from the pick point, perpendicular and tangent from the last point entered. A
  // mode with nothing to offer adds no points and still returns eOk.
  switch (mode) {
    case OdDb::kOsModeCen:
      snapPoints.append(m_center);
      break;
    case OdDb::kOsModeQuad:
      odents::circleQuadrants(m_center, m_radius, m_normal, p);
      for (const OdGePoint3d& q : p) snapPoints.append(q);
      break;
    case OdDb::kOsModeNear:
      if (odents::circleNearest(m_center, m_radius, m_normal, pickPoint, p[0])) snapPoints.append(p[0]);
      break;
    case OdDb::kOsModePerp:
      // Both feet lie on the line through the centre: the near one and the far one.
      if (odents::circleNearest(m_center, m_radius, m_normal, lastPoint, p[0])) {
        snapPoints.append(p[0]);
        // Mirrors the near foot through the centre: for radius 2 about zero and a last point
        // (5,0,0), the feet are (2,0,0) and (-2,0,0).
        snapPoints.append(m_center + (m_center - p[0]));
      }
      break;
    case OdDb::kOsModeTan: {
      const int n = odents::circleTangents(m_center, m_radius, m_normal, lastPoint, p);
      for (int i = 0; i < n; ++i) snapPoints.append(p[i]);
      break;
    }
    default:
      break;
  }
  return eOk;
}
