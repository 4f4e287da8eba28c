/*
 * Implements a line entity whose answers are all worked out on demand from two end points, a
 * normal and a thickness. Transforming maps the points and the normal separately, so the line can
 * survive where its extrusion plane does not. Grips and snaps derive the middle point from the
 * ends, and filing writes the stored values behind a version number in the order in which they are
 * read back.
 */
#include "od/ents/OdDbLine.h"

#include <algorithm>

#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbLine, OdDbEntity, OdDbLine::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "LINE",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbLine);

namespace {
constexpr OdInt16 kLineFilingVersion = 1;
}

OdGePoint3d OdDbLine::startPoint() const {
  assertReadEnabled();
  return m_start;
}
void OdDbLine::setStartPoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_start = point;
}
OdGePoint3d OdDbLine::endPoint() const {
  assertReadEnabled();
  return m_end;
}
void OdDbLine::setEndPoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_end = point;
}
OdGeVector3d OdDbLine::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbLine::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
}
double OdDbLine::thickness() const {
  assertReadEnabled();
  return m_thickness;
}
void OdDbLine::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}

OdResult OdDbLine::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kLineFilingVersion) return eMakeMeProxy;
  m_start = pFiler->rdPoint3d();
  m_end = pFiler->rdPoint3d();
  m_normal = pFiler->rdVector3d();
  m_thickness = pFiler->rdDouble();
  return eOk;
}

void OdDbLine::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kLineFilingVersion);
  pFiler->wrPoint3d(m_start);
  pFiler->wrPoint3d(m_end);
  pFiler->wrVector3d(m_normal);
  pFiler->wrDouble(m_thickness);
}

bool OdDbLine::subWorldDraw(OdGiWorldDraw* pWd) const {
  const OdGePoint3d pts[2] = {m_start, m_end};
  pWd->geometry().polyline(2, pts, &m_normal);
  return true;
}

OdResult OdDbLine::subTransformBy(const OdGeMatrix3d& xform) {
  const OdGePoint3d s = xform.transformPoint(m_start);
  const OdGePoint3d e = xform.transformPoint(m_end);
  // The mapped points are tested as local copies before write access, so a refused transform
  // leaves the line unchanged.
  if (!odents::isFinite(s) || !odents::isFinite(e)) return eInvalidInput;
  assertWriteEnabled();
  // Mapped about the old start point, hence before m_start is replaced. When it fails the old
  // normal stays.
  odents::PlaneImage image;
  // A flattening transform may collapse the extrusion plane; the segment itself survives.
  if (odents::mapPlane(xform, m_start, m_normal, image) == eOk) m_normal = image.normal;
  m_start = s;
  m_end = e;
  return eOk;
}

OdResult OdDbLine::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  extents.addPoint(m_start);
  extents.addPoint(m_end);
  // The far edge of the extrusion; a negative thickness puts it on the other side.
  if (m_thickness != 0.0) {
    extents.addPoint(m_start + m_normal * m_thickness);
    extents.addPoint(m_end + m_normal * m_thickness);
  }
  return eOk;
}

// The order fixes the indices subMoveGripPointsAt takes: 0 is the start, 1 the middle, 2 the end.
OdResult OdDbLine::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  gripPoints.append(m_start);
  gripPoints.append(m_start + (m_end - m_start) * 0.5);
  gripPoints.append(m_end);
  return eOk;
}

OdResult OdDbLine::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  assertWriteEnabled();
  // All indices are checked before any point moves, so a bad one leaves the line as it was.
  for (int i : indices) {
    if (i < 0 || i > 2) return eInvalidIndex;
  }
  for (int i : indices) {
    // The middle grip carries the whole line along, keeping its length and direction.
    if (i == 1) {
      m_start += offset;
      m_end += offset;
    } else if (i == 0) {
      m_start += offset;
    } else {
      m_end += offset;
    }
  }
  return eOk;
}

OdResult OdDbLine::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                     const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                                     OdGePoint3dArray& snapPoints, OdIntArray&) const {
  switch (mode) {
    case OdDb::kOsModeEnd:
      snapPoints.append(m_start);
      snapPoints.append(m_end);
      break;
    case OdDb::kOsModeMid:
      snapPoints.append(m_start + (m_end - m_start) * 0.5);
      break;
    case OdDb::kOsModeNear: {
      // Nearest as seen on screen: the pick point has no meaningful depth.
      OdGePoint3d a = xWorldToEye.transformPoint(m_start), b = xWorldToEye.transformPoint(m_end);
      OdGePoint3d p = xWorldToEye.transformPoint(pickPoint);
      a.z = b.z = p.z = 0.0;
      const OdGeVector3d d = b - a;
      const double len2 = d.lengthSqrd();
      // The foot of the perpendicular as a fraction of the segment, clamped to its ends. For a =
      // (0, 0), b = (10, 0) and p = (4, 3) it is 40 / 100 = 0.4. A line seen end-on has no length
      // here and yields its start.
      const double t = len2 > 0.0 ? std::clamp((p - a).dotProduct(d) / len2, 0.0, 1.0) : 0.0;
      // Fractions along a line survive an affine transform, so t found in the view also holds for
      // the world points, which keep their depth.
      snapPoints.append(m_start + (m_end - m_start) * t);
      break;
    }
    case OdDb::kOsModePerp: {
      OdGePoint3d foot;
      // Measured from lastPoint, not from the pick point.
      if (odents::perpendicularOnSegment(m_start, m_end, lastPoint, foot)) snapPoints.append(foot);
      break;
    }
    // Other modes add no point and still succeed.
    default:
      break;
  }
  return eOk;
}
