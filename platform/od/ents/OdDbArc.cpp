/*
 * Holds a circular arc as centre, radius, normal and two angles, and derives its points from them
 * through pointAt. The angles count from the axes that the normal implies, so they mean nothing
 * without it. The sweep is the normalised difference of end and start, which lets an arc run
 * across angle zero: 350 to 10 degrees sweeps 20. Public getters and setters check the access
 * state, while pointAt leaves that to its callers.
 */
#include "od/ents/OdDbArc.h"

#include <cmath>
#include <numbers>

#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbArc, OdDbEntity, OdDbArc::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "ARC",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbArc);

namespace {
constexpr OdInt16 kArcFilingVersion = 1;
}

OdGePoint3d OdDbArc::center() const {
  assertReadEnabled();
  return m_center;
}
void OdDbArc::setCenter(const OdGePoint3d& center) {
  assertWriteEnabled();
  m_center = center;
}
double OdDbArc::radius() const {
  assertReadEnabled();
  return m_radius;
}
OdResult OdDbArc::setRadius(double radius) {
  // The negated comparison refuses NaN as well, and a refused radius returns before the object is
  // opened for change.
  if (!(radius > 0.0) || !std::isfinite(radius)) return eInvalidInput;
  assertWriteEnabled();
  m_radius = radius;
  return eOk;
}
OdGeVector3d OdDbArc::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbArc::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  // The angles keep their numbers, so a new normal can also move the end points, as the axes they
  // count from change with it.
  m_normal = odents::safeNormal(normal);
}
double OdDbArc::thickness() const {
  assertReadEnabled();
  return m_thickness;
}
void OdDbArc::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}
double OdDbArc::startAngle() const {
  assertReadEnabled();
  return m_startAngle;
}
void OdDbArc::setStartAngle(double angle) {
  assertWriteEnabled();
  m_startAngle = odents::normalizeAngle(angle);
}
double OdDbArc::endAngle() const {
  assertReadEnabled();
  return m_endAngle;
}
void OdDbArc::setEndAngle(double angle) {
  assertWriteEnabled();
  m_endAngle = odents::normalizeAngle(angle);
}

OdGePoint3d OdDbArc::pointAt(double angle) const {
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  // Columns 0 and 1 of the matrix are the object x and y axes in world coordinates. The angle goes
  // straight into cos and sin, so it needs no normalising first.
  const OdGeVector3d x(ocs(0, 0), ocs(1, 0), ocs(2, 0));
  const OdGeVector3d y(ocs(0, 1), ocs(1, 1), ocs(2, 1));
  return m_center + (x * std::cos(angle) + y * std::sin(angle)) * m_radius;
}
OdGePoint3d OdDbArc::startPoint() const {
  assertReadEnabled();
  return pointAt(m_startAngle);
}
OdGePoint3d OdDbArc::endPoint() const {
  assertReadEnabled();
  return pointAt(m_endAngle);
}
OdGePoint3d OdDbArc::midPoint() const {
  assertReadEnabled();
  // Half the sweep is added to the start instead of averaging the angles: 350 and 10 degrees give
  // 360, where the average of 180 would lie on the opposite side of the circle.
  return pointAt(m_startAngle + 0.5 * odents::normalizeAngle(m_endAngle - m_startAngle));
}

OdResult OdDbArc::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  // The version precedes the arc's own fields, so data of a higher version is given up for a proxy
  // before any of them is misread.
  if (pFiler->rdInt16() > kArcFilingVersion) return eMakeMeProxy;
  m_center = pFiler->rdPoint3d();
  m_radius = pFiler->rdDouble();
  m_normal = pFiler->rdVector3d();
  m_thickness = pFiler->rdDouble();
  m_startAngle = pFiler->rdDouble();
  m_endAngle = pFiler->rdDouble();
  return eOk;
}

void OdDbArc::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  // Order and types from here on must mirror dwgInFields; a changed layout needs a higher version
  // number.
  pFiler->wrInt16(kArcFilingVersion);
  pFiler->wrPoint3d(m_center);
  pFiler->wrDouble(m_radius);
  pFiler->wrVector3d(m_normal);
  pFiler->wrDouble(m_thickness);
  pFiler->wrDouble(m_startAngle);
  pFiler->wrDouble(m_endAngle);
}

bool OdDbArc::subWorldDraw(OdGiWorldDraw* pWd) const {
  const double sweep = odents::normalizeAngle(m_endAngle - m_startAngle);
  const OdGeVector3d start = pointAt(m_startAngle) - m_center;
  pWd->geometry().circularArc(m_center, m_radius, m_normal, start, sweep);
  return true;
}

OdResult OdDbArc::subTransformBy(const OdGeMatrix3d& xform) {
  odents::PlaneImage image;
  const OdResult r = odents::mapPlane(xform, m_center, m_normal, image);
  if (r != eOk) return r;
  if (!image.uniform()) return eNotApplicable;
  // The images of the end points fix the new angles; the image normal keeps the sweep's sense.
  const OdGePoint3d s = xform.transformPoint(pointAt(m_startAngle));
  const OdGePoint3d e = xform.transformPoint(pointAt(m_endAngle));
  // The steps that can fail are over, so a refused transform leaves the arc as it was. The end
  // points also had to be taken before this, since pointAt reads the fields assigned below.
  assertWriteEnabled();
  m_center = image.origin;
  m_radius *= image.xScale;
  m_normal = image.normal;
  // The new centre and normal must already be set, because the angles are measured against them.
  m_startAngle = odents::angleInOcs(s - m_center, m_normal);
  m_endAngle = odents::angleInOcs(e - m_center, m_normal);
  return eOk;
}

OdResult OdDbArc::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  extents.addPoint(pointAt(m_startAngle));
  extents.addPoint(pointAt(m_endAngle));
  // The extremes along each world axis are where the arc's tangent is perpendicular to it.
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  for (int axis = 0; axis < 3; ++axis) {
    // Along one axis the arc's coordinate varies as ocs(axis, 0) * cos t + ocs(axis, 1) * sin t,
    // which peaks at this angle and is lowest half a turn later. With the normal along Z, axis 0
    // gives 0 and 180 degrees and axis 1 gives 90 and 270; an arc from 45 to 135 degrees then
    // gains its top point at 90.
    const double a = std::atan2(ocs(axis, 1), ocs(axis, 0));
    for (double t : {a, a + std::numbers::pi}) {
      if (odents::angleOnArc(odents::normalizeAngle(t), m_startAngle, m_endAngle)) extents.addPoint(pointAt(t));
    }
  }
  // The box of the far edge is added, which covers the extruded surface for a negative thickness
  // too.
  if (m_thickness != 0.0) {
    OdGeExtents3d up = extents;
    up.transformBy(OdGeMatrix3d::translation(m_normal * m_thickness));
    extents.addExt(up);
  }
  return eOk;
}

OdResult OdDbArc::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  // The order is a contract with subMoveGripPointsAt: 0 start, 1 middle, 2 end, 3 centre.
  gripPoints.append(pointAt(m_startAngle));
  gripPoints.append(pointAt(m_startAngle + 0.5 * odents::normalizeAngle(m_endAngle - m_startAngle)));
  gripPoints.append(pointAt(m_endAngle));
  gripPoints.append(m_center);
  return eOk;
}

OdResult OdDbArc::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  for (int i : indices) {
    // All indices are checked before the first change, so a bad one leaves the arc untouched.
    if (i < 0 || i > 3) return eInvalidIndex;
  }
  assertWriteEnabled();
  for (int i : indices) {
    if (i == 3) {
      m_center += offset;
    } else if (i == 1) {
      // The middle grip changes only the radius: the moved point is flattened into the arc's plane
      // and its distance from the centre taken. At radius 5, a pull of 2 straight outwards gives
      // 7; a point dropped on the centre keeps the old radius.
      OdGeVector3d v = pointAt(m_startAngle + 0.5 * odents::normalizeAngle(m_endAngle - m_startAngle)) + offset - m_center;
      v -= m_normal * v.dotProduct(m_normal);
      if (v.length() > odents::kDegenerateLength) m_radius = v.length();
    } else {
      // An end grip turns that end about the centre, keeping the radius.
      const OdGePoint3d moved = pointAt(i == 0 ? m_startAngle : m_endAngle) + offset;
      OdGeVector3d v = moved - m_center;
      // A point on the centre gives no direction, so that end stays where it is.
      if (v.length() <= odents::kDegenerateLength) continue;
      (i == 0 ? m_startAngle : m_endAngle) = odents::angleInOcs(v, m_normal);
    }
  }
  return eOk;
}

OdResult OdDbArc::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                    const OdGePoint3d& lastPoint, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints,
                                    OdIntArray&) const {
  // The circle helpers below answer for the full circle; this test keeps the candidates that lie
  // within the sweep.
  const auto onArc = [&](const OdGePoint3d& p) {
    return odents::angleOnArc(odents::angleInOcs(p - m_center, m_normal), m_startAngle, m_endAngle);
  };
  OdGePoint3d p[4];
  switch (mode) {
    case OdDb::kOsModeEnd:
      snapPoints.append(pointAt(m_startAngle));
      snapPoints.append(pointAt(m_endAngle));
      break;
    case OdDb::kOsModeMid:
      snapPoints.append(pointAt(m_startAngle + 0.5 * odents::normalizeAngle(m_endAngle - m_startAngle)));
      break;
    case OdDb::kOsModeCen:
      snapPoints.append(m_center);
      break;
    case OdDb::kOsModeQuad:
      odents::circleQuadrants(m_center, m_radius, m_normal, p);
      for (const OdGePoint3d& q : p) {
        if (onArc(q)) snapPoints.append(q);
      }
      break;
    case OdDb::kOsModeNear:
      if (odents::circleNearest(m_center, m_radius, m_normal, pickPoint, p[0])) {
        if (onArc(p[0])) {
          snapPoints.append(p[0]);
        } else {
          // Distance grows steadily away from the nearest point of the circle, so when that point
          // is off the arc, the closest one left is an end. A tie goes to the start.
          const OdGePoint3d s = pointAt(m_startAngle), e = pointAt(m_endAngle);
          snapPoints.append(s.distanceTo(pickPoint) <= e.distanceTo(pickPoint) ? s : e);
        }
      }
      break;
    case OdDb::kOsModePerp:
      if (odents::circleNearest(m_center, m_radius, m_normal, lastPoint, p[0])) {
        // The line from lastPoint through the centre is square to the circle on both sides, so the
        // opposite point is a candidate as well.
        p[1] = m_center + (m_center - p[0]);
        for (int i = 0; i < 2; ++i) {
          if (onArc(p[i])) snapPoints.append(p[i]);
        }
      }
      break;
    case OdDb::kOsModeTan: {
      const int n = odents::circleTangents(m_center, m_radius, m_normal, lastPoint, p);
      for (int i = 0; i < n; ++i) {
        if (onArc(p[i])) snapPoints.append(p[i]);
      }
      break;
    }
    default:
      break;
  }
  return eOk;
}
