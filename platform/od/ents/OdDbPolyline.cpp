/*
 * Keeps a polyline as a list of planar vertices, with a normal and an elevation that put them into
 * space. Each vertex also describes the segment leaving it, by a bulge and a start and end width,
 * so the last vertex's values shape a segment only when the polyline is closed. Drawing, extents
 * and snaps walk these segments, as straight pieces, arcs or filled bands, and convert them to
 * world coordinates through ocsToWorld. The methods that edit vertices by index check their input
 * and throw before asking for write access.
 */
#include "od/ents/OdDbPolyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "od/base/OdError.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbPolyline, OdDbEntity, OdDbPolyline::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "LWPOLYLINE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbPolyline);

namespace {
constexpr OdInt16 kPolylineFilingVersion = 1;
// Vertex counts read from a stream above this are damage, not drawings.
constexpr OdUInt32 kMaxFiledVertices = 1u << 26;
// Angle (radians) between the samples of a wide arc's band: 64 to the full turn.
constexpr double kBandArcStep = std::numbers::pi / 32.0;

bool finite2(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// One segment in world coordinates: a straight piece, or an arc with its circle.
struct Segment {
  // Filled in by segmentOf. Centre, radius, startVector and sweep have meaning only when isArc is
  // true, while mid is set for both kinds.
  OdGePoint3d start, end;
  bool isArc = false;
  OdGePoint3d center;
  double radius = 0.0;
  OdGeVector3d startVector;  // from the centre to the start
  double sweep = 0.0;        // counter-clockwise about the polyline's normal when positive
  OdGePoint3d mid;
};
}  // namespace

void OdDbPolyline::checkIndex(unsigned int index) const {
  // The index is unsigned, so a negative int from a caller arrives as a huge number and is refused
  // here too.
  if (index >= m_vertices.size()) throw OdError(eInvalidIndex);
}

OdGePoint3d OdDbPolyline::toWorld(const OdGePoint2d& p) const {
  return odents::ocsToWorld(m_normal).transformPoint(OdGePoint3d(p.x, p.y, m_elevation));
}

unsigned int OdDbPolyline::numVerts() const {
  assertReadEnabled();
  return static_cast<unsigned int>(m_vertices.size());
}

void OdDbPolyline::addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge, double startWidth,
                               double endWidth) {
  // The index may equal the count, which appends; the other methods taking an index need an
  // existing vertex.
  if (index > m_vertices.size()) throw OdError(eInvalidIndex);
  if (!finite2(point) || !std::isfinite(bulge) || !std::isfinite(startWidth) || !std::isfinite(endWidth))
    throw OdError(eInvalidInput);
  assertWriteEnabled();
  Vertex v;
  v.point = point;
  v.bulge = bulge;
  // A negative width asks for the constant width: after setConstantWidth(0.5), passing -1 stores
  // 0.5, while 0 stays 0. The two ends are decided separately.
  v.startWidth = startWidth < 0.0 ? m_constantWidth : startWidth;
  v.endWidth = endWidth < 0.0 ? m_constantWidth : endWidth;
  m_vertices.insert(m_vertices.begin() + index, v);
}

void OdDbPolyline::removeVertexAt(unsigned int index) {
  checkIndex(index);
  assertWriteEnabled();
  m_vertices.erase(m_vertices.begin() + index);
}

void OdDbPolyline::reset(bool reuse, unsigned int numVerts) {
  assertWriteEnabled();
  // Reusing keeps the first numVerts vertices. The list is only ever shortened, so a number above
  // the present count changes nothing.
  if (!reuse) {
    m_vertices.clear();
  } else if (numVerts < m_vertices.size()) {
    m_vertices.resize(numVerts);
  }
}

void OdDbPolyline::getPointAt(unsigned int index, OdGePoint2d& point) const {
  assertReadEnabled();
  checkIndex(index);
  point = m_vertices[index].point;
}
void OdDbPolyline::getPointAt(unsigned int index, OdGePoint3d& point) const {
  assertReadEnabled();
  checkIndex(index);
  point = toWorld(m_vertices[index].point);
}
void OdDbPolyline::setPointAt(unsigned int index, const OdGePoint2d& point) {
  checkIndex(index);
  if (!finite2(point)) throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_vertices[index].point = point;
}
double OdDbPolyline::getBulgeAt(unsigned int index) const {
  assertReadEnabled();
  checkIndex(index);
  return m_vertices[index].bulge;
}
void OdDbPolyline::setBulgeAt(unsigned int index, double bulge) {
  checkIndex(index);
  if (!std::isfinite(bulge)) throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_vertices[index].bulge = bulge;
}
void OdDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
  assertReadEnabled();
  checkIndex(index);
  startWidth = m_vertices[index].startWidth;
  endWidth = m_vertices[index].endWidth;
}
void OdDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
  checkIndex(index);
  if (!std::isfinite(startWidth) || !std::isfinite(endWidth)) throw OdError(eInvalidInput);
  assertWriteEnabled();
  // Here a negative width becomes 0, unlike in addVertexAt. m_constantWidth is left alone and
  // still serves vertices added later with a negative width.
  m_vertices[index].startWidth = std::max(0.0, startWidth);
  m_vertices[index].endWidth = std::max(0.0, endWidth);
}
bool OdDbPolyline::hasBulges() const {
  assertReadEnabled();
  // A bulge below kStraightBulge counts as straight, as it does in drawing, extents and
  // transforming, so the answers agree.
  return std::any_of(m_vertices.begin(), m_vertices.end(),
                     [](const Vertex& v) { return std::fabs(v.bulge) >= odents::kStraightBulge; });
}
bool OdDbPolyline::hasWidth() const {
  assertReadEnabled();
  return std::any_of(m_vertices.begin(), m_vertices.end(),
                     [](const Vertex& v) { return v.startWidth != 0.0 || v.endWidth != 0.0; });
}
bool OdDbPolyline::isClosed() const {
  assertReadEnabled();
  return m_closed;
}
void OdDbPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  m_closed = closed;
}
double OdDbPolyline::elevation() const {
  assertReadEnabled();
  return m_elevation;
}
void OdDbPolyline::setElevation(double elevation) {
  assertWriteEnabled();
  m_elevation = elevation;
}
OdGeVector3d OdDbPolyline::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbPolyline::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
}
double OdDbPolyline::thickness() const {
  assertReadEnabled();
  return m_thickness;
}
void OdDbPolyline::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}
double OdDbPolyline::getConstantWidth() const {
  assertReadEnabled();
  // Without vertices the remembered width is the answer. Otherwise the vertices decide, and one
  // start or end width that differs from the first gives -1, which setConstantWidth would refuse
  // as a width.
  if (m_vertices.empty()) return m_constantWidth;
  const double w = m_vertices.front().startWidth;
  for (const Vertex& v : m_vertices) {
    if (v.startWidth != w || v.endWidth != w) return -1.0;
  }
  return w;
}
void OdDbPolyline::setConstantWidth(double width) {
  if (!std::isfinite(width) || width < 0.0) throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_constantWidth = width;
  for (Vertex& v : m_vertices) v.startWidth = v.endWidth = width;
}
unsigned int OdDbPolyline::numSegments() const {
  assertReadEnabled();
  const auto n = static_cast<unsigned int>(m_vertices.size());
  // Four vertices give 3 segments when open and 4 when closed, the last one leading back to the
  // first.
  if (n < 2) return 0;
  return m_closed ? n : n - 1;
}

OdResult OdDbPolyline::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kPolylineFilingVersion) return eMakeMeProxy;
  m_closed = pFiler->rdBool();
  m_elevation = pFiler->rdDouble();
  m_thickness = pFiler->rdDouble();
  m_constantWidth = pFiler->rdDouble();
  m_normal = pFiler->rdVector3d();
  const OdUInt32 n = pFiler->rdUInt32();
  if (n > kMaxFiledVertices) return eInvalidInput;
  std::vector<Vertex> vertices;
  // The count comes from the stream, so no more than 4096 vertices are reserved up front; a longer
  // list grows as its records are read.
  vertices.reserve(std::min<OdUInt32>(n, 4096));
  for (OdUInt32 i = 0; i < n; ++i) {
    Vertex v;
    v.point = pFiler->rdPoint2d();
    v.bulge = pFiler->rdDouble();
    v.startWidth = pFiler->rdDouble();
    v.endWidth = pFiler->rdDouble();
    vertices.push_back(v);
  }
  m_vertices = std::move(vertices);
  return eOk;
}

void OdDbPolyline::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  // dwgInFields reads these fields in the same order, so the two must change together.
  pFiler->wrInt16(kPolylineFilingVersion);
  pFiler->wrBool(m_closed);
  pFiler->wrDouble(m_elevation);
  pFiler->wrDouble(m_thickness);
  pFiler->wrDouble(m_constantWidth);
  pFiler->wrVector3d(m_normal);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_vertices.size()));
  for (const Vertex& v : m_vertices) {
    pFiler->wrPoint2d(v.point);
    pFiler->wrDouble(v.bulge);
    pFiler->wrDouble(v.startWidth);
    pFiler->wrDouble(v.endWidth);
  }
}

namespace {

Segment segmentOf(const OdGeMatrix3d& ocs, double elevation, const OdGePoint2d& a, const OdGePoint2d& b,
                  double bulge) {
  Segment s;
  s.start = ocs.transformPoint(OdGePoint3d(a.x, a.y, elevation));
  s.end = ocs.transformPoint(OdGePoint3d(b.x, b.y, elevation));
  s.mid = s.start + (s.end - s.start) * 0.5;
  // Coincident ends have no chord to bend, so they stay a straight piece of zero length whatever
  // the bulge.
  if (std::fabs(bulge) < odents::kStraightBulge || a.isEqualTo(b)) return s;
  const odents::BulgeArc arc = odents::bulgeArc(a, b, bulge);
  s.isArc = true;
  s.center = ocs.transformPoint(OdGePoint3d(arc.center.x, arc.center.y, elevation));
  s.radius = arc.radius;
  s.startVector = s.start - s.center;
  s.sweep = arc.sweep;
  // Half the signed sweep from the start angle is the middle in either direction: from 0 with a
  // sweep of -pi/2 it is -pi/4.
  const double m = arc.startAngle + 0.5 * arc.sweep;
  s.mid = ocs.transformPoint(
      OdGePoint3d(arc.center.x + arc.radius * std::cos(m), arc.center.y + arc.radius * std::sin(m), elevation));
  return s;
}

// The filled outline of a segment with width, in OCS coordinates at the elevation: the left
// side from start to end, then the right side back. The width changes linearly along it.
std::vector<OdGePoint2d> bandOf(const OdGePoint2d& a, const OdGePoint2d& b, double bulge, double startWidth,
                                double endWidth) {
  std::vector<OdGePoint2d> left, right;
  const double h0 = 0.5 * startWidth, h1 = 0.5 * endWidth;
  if (std::fabs(bulge) < odents::kStraightBulge) {
    const OdGeVector2d d = b - a;
    const double len = d.length();
    // Too short a segment has no usable direction; the empty result makes subWorldDraw treat it as
    // one without width.
    if (len < odents::kDegenerateLength) return {};
    // The direction turned a quarter counter-clockwise, so it points left. From (0,0) to (4,0)
    // with both widths 2, n is (0,1) and the outline is (0,1), (4,1), (4,-1), (0,-1).
    const OdGeVector2d n(-d.y / len, d.x / len);
    return {a + n * h0, b + n * h1, b - n * h1, a - n * h0};
  }
  const odents::BulgeArc arc = odents::bulgeArc(a, b, bulge);
  // A quarter turn gives 16 steps and so 17 points on each side; the slightest arc still gets one
  // step.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(arc.sweep) / kBandArcStep)));
  // Left of the direction of travel is outward on a clockwise arc, inward on a counter-clockwise one.
  const double side = arc.sweep > 0 ? -1.0 : 1.0;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    const double angle = arc.startAngle + arc.sweep * t;
    const double h = h0 + (h1 - h0) * t;
    const OdGeVector2d radial(std::cos(angle), std::sin(angle));
    // On a counter-clockwise arc of radius 5 with half width 1, the left side runs at radius 4 and
    // the right at 6. Where the half width exceeds the radius, the inner side is held at the
    // centre instead of crossing to the far side.
    left.push_back(arc.center + radial * std::max(0.0, arc.radius + side * h));
    right.push_back(arc.center + radial * std::max(0.0, arc.radius - side * h));
  }
  // The right side is added from end to start, so the points go once round the outline.
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

}  // namespace

bool OdDbPolyline::subWorldDraw(OdGiWorldDraw* pWd) const {
  const std::size_t n = m_vertices.size();
  if (n == 0) return true;
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  OdGiGeometry& g = pWd->geometry();
  // Straight runs go out as one polyline each; an arc interrupts the run.
  std::vector<OdGePoint3d> run;
  const auto flush = [&]() {
    if (run.size() >= 2) g.polyline(static_cast<OdInt32>(run.size()), run.data(), &m_normal);
    run.clear();
  };
  const std::size_t segments = n < 2 ? 0 : (m_closed ? n : n - 1);
  // A single vertex has no segment, so it goes out as a line with both ends on it.
  if (segments == 0) {
    const OdGePoint3d p = toWorld(m_vertices[0].point);
    const OdGePoint3d pts[2] = {p, p};
    g.polyline(2, pts, &m_normal);
    return true;
  }
  for (std::size_t i = 0; i < segments; ++i) {
    const Vertex& a = m_vertices[i];
    const Vertex& b = m_vertices[(i + 1) % n];
    // One positive width is enough, so a segment that tapers to or from 0 is still drawn as a
    // band.
    if (a.startWidth > 0.0 || a.endWidth > 0.0) {
      // A wide segment is its filled band, not its centre line.
      const std::vector<OdGePoint2d> band = bandOf(a.point, b.point, a.bulge, a.startWidth, a.endWidth);
      if (band.size() >= 3) {
        flush();
        std::vector<OdGePoint3d> pts;
        pts.reserve(band.size());
        for (const OdGePoint2d& p : band) pts.push_back(ocs.transformPoint(OdGePoint3d(p.x, p.y, m_elevation)));
        OdGiSubEntityTraits& traits = pWd->subEntityTraits();
        // The fill type is saved and put back because the traits also apply to what is drawn after
        // this segment.
        const OdGiFillType fill = traits.fillType();
        traits.setFillType(kOdGiFillAlways);
        g.polygon(static_cast<OdInt32>(pts.size()), pts.data());
        traits.setFillType(fill);
        continue;
      }
    }
    const Segment s = segmentOf(ocs, m_elevation, a.point, b.point, a.bulge);
    if (s.isArc) {
      flush();
      // A negative sweep runs clockwise about the normal; flipping the normal lets it go out as a
      // positive angle from the same start vector.
      g.circularArc(s.center, s.radius, s.sweep > 0 ? m_normal : -m_normal,
                    s.startVector, std::fabs(s.sweep));
      continue;
    }
    // Only a fresh run needs its first point; later segments start where the one before ended.
    if (run.empty()) run.push_back(s.start);
    run.push_back(s.end);
  }
  flush();
  return true;
}

OdResult OdDbPolyline::subTransformBy(const OdGeMatrix3d& xform) {
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  odents::PlaneImage image;
  // The plane is mapped first, since its image gives the new normal, elevation and scales that the
  // steps below rest on.
  const OdResult r = odents::mapPlane(xform, ocs.transformPoint(OdGePoint3d(0.0, 0.0, m_elevation)), m_normal, image);
  if (r != eOk) return r;
  bool arcs = false;
  for (const Vertex& v : m_vertices) arcs = arcs || std::fabs(v.bulge) >= odents::kStraightBulge;
  // Unequal scales would turn a circular arc into an elliptical one, which a bulge cannot
  // describe; a polyline of straight segments accepts them.
  if (arcs && !image.uniform()) return eNotApplicable;
  const OdGeMatrix3d toNew = odents::worldToOcs(image.normal);
  // Points are moved in a copy, so one that turns non-finite ends the call before the polyline has
  // changed.
  std::vector<Vertex> moved = m_vertices;
  // The mapped points share one plane, so the z of a single mapped point of it serves as the
  // elevation for all.
  double elevation = toNew.transformPoint(image.origin).z;
  for (Vertex& v : moved) {
    const OdGePoint3d w = xform.transformPoint(ocs.transformPoint(OdGePoint3d(v.point.x, v.point.y, m_elevation)));
    if (!odents::isFinite(w)) return eInvalidInput;
    const OdGePoint3d local = toNew.transformPoint(w);
    v.point.set(local.x, local.y);
  }
  // Widths follow the mean scale of the plane; bulges keep their sense because the image normal
  // comes from the images of the plane's axes.
  const double widthScale = std::sqrt(image.xScale * std::max(image.yScale, 0.0));
  assertWriteEnabled();
  for (Vertex& v : moved) {
    // With plane scales of 2 and 8 the factor is sqrt(16) = 4, so a width of 0.5 becomes 2.
    v.startWidth *= widthScale;
    v.endWidth *= widthScale;
  }
  m_vertices = std::move(moved);
  m_constantWidth *= widthScale;
  m_elevation = elevation;
  m_normal = image.normal;
  return eOk;
}

OdResult OdDbPolyline::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  const std::size_t n = m_vertices.size();
  if (n == 0) return eInvalidExtents;
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  for (const Vertex& v : m_vertices) extents.addPoint(ocs.transformPoint(OdGePoint3d(v.point.x, v.point.y, m_elevation)));
  const std::size_t segments = n < 2 ? 0 : (m_closed ? n : n - 1);
  for (std::size_t i = 0; i < segments; ++i) {
    const Vertex& a = m_vertices[i];
    if (std::fabs(a.bulge) < odents::kStraightBulge) continue;
    const Vertex& b = m_vertices[(i + 1) % n];
    const odents::BulgeArc arc = odents::bulgeArc(a.point, b.point, a.bulge);
    // The arc's extremes along the OCS axes lie at multiples of a right angle.
    for (int k = 0; k < 4; ++k) {
      const double t = k * 0.5 * std::numbers::pi;
      // The arc is measured counter-clockwise, so one with a negative sweep is taken from its far
      // end. Starting at pi/2 with a sweep of -pi/2, from is 0; of the four angles, 0 and pi/2
      // then lie on the arc, pi and 3pi/2 do not.
      const double from = arc.sweep > 0 ? arc.startAngle : arc.startAngle + arc.sweep;
      const double rel = odents::normalizeAngle(t - from);
      if (rel <= std::fabs(arc.sweep))
        extents.addPoint(ocs.transformPoint(OdGePoint3d(arc.center.x + arc.radius * std::cos(t),
                                                        arc.center.y + arc.radius * std::sin(t), m_elevation)));
    }
  }
  for (std::size_t i = 0; i < segments; ++i) {
    const Vertex& a = m_vertices[i];
    // A band reaches beyond its centre line by half the width, so its outline has to be added as
    // well.
    if (a.startWidth <= 0.0 && a.endWidth <= 0.0) continue;
    const Vertex& b = m_vertices[(i + 1) % n];
    for (const OdGePoint2d& p : bandOf(a.point, b.point, a.bulge, a.startWidth, a.endWidth))
      extents.addPoint(ocs.transformPoint(OdGePoint3d(p.x, p.y, m_elevation)));
  }
  if (m_thickness != 0.0) {
    // The thickness may be negative, so the shifted box is joined to the original one instead of
    // raising its top.
    OdGeExtents3d up = extents;
    up.transformBy(OdGeMatrix3d::translation(m_normal * m_thickness));
    extents.addExt(up);
  }
  return eOk;
}

OdResult OdDbPolyline::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  for (const Vertex& v : m_vertices) gripPoints.append(toWorld(v.point));
  return eOk;
}

OdResult OdDbPolyline::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  for (int i : indices) {
    // All indices are checked before the first vertex moves, so a bad one leaves the polyline
    // unchanged.
    if (i < 0 || static_cast<std::size_t>(i) >= m_vertices.size()) return eInvalidIndex;
  }
  assertWriteEnabled();
  // The part of the offset along the normal is dropped: a grip moves its vertex within the plane
  // and the elevation stays.
  const OdGeVector3d local = odents::worldToOcs(m_normal).transformVector(offset);
  for (int i : indices) m_vertices[i].point += OdGeVector2d(local.x, local.y);
  return eOk;
}

OdResult OdDbPolyline::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                         const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                         OdGePoint3dArray& snapPoints, OdIntArray&) const {
  const std::size_t n = m_vertices.size();
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  if (mode == OdDb::kOsModeEnd) {
    for (const Vertex& v : m_vertices) snapPoints.append(toWorld(v.point));
    return eOk;
  }
  const std::size_t segments = n < 2 ? 0 : (m_closed ? n : n - 1);
  // Negative means that no segment has offered a nearest point yet. The choice runs over all
  // segments, and the one winner is added after the loop.
  double best = -1.0;
  OdGePoint3d nearest;
  for (std::size_t i = 0; i < segments; ++i) {
    const Segment s = segmentOf(ocs, m_elevation, m_vertices[i].point, m_vertices[(i + 1) % n].point,
                                m_vertices[i].bulge);
    const auto onArc = [&](const OdGePoint3d& p) {
      // The angle is measured from the arc's start in its own direction and compared with the size
      // of the sweep. For a sweep of -pi/2 from pi/2, a point at pi/4 gives pi/4 and lies on the
      // arc; one at pi gives 3pi/2 and does not.
      const double a = odents::angleInOcs(p - s.center, m_normal);
      const double a0 = odents::angleInOcs(s.startVector, m_normal);
      return s.sweep > 0 ? odents::normalizeAngle(a - a0) <= s.sweep : odents::normalizeAngle(a0 - a) <= -s.sweep;
    };
    switch (mode) {
      case OdDb::kOsModeMid:
        snapPoints.append(s.mid);
        break;
      case OdDb::kOsModeCen:
        if (s.isArc) snapPoints.append(s.center);
        break;
      case OdDb::kOsModeNear: {
        OdGePoint3d p = odents::closestOnSegment(s.start, s.end, pickPoint);
        if (s.isArc) {
          OdGePoint3d q;
          // The nearer end of the arc is the answer unless the closest point of the full circle
          // lies on the arc.
          p = s.start.distanceTo(pickPoint) <= s.end.distanceTo(pickPoint) ? s.start : s.end;
          if (odents::circleNearest(s.center, s.radius, m_normal, pickPoint, q) && onArc(q)) p = q;
        }
        const double d = p.distanceTo(pickPoint);
        if (best < 0.0 || d < best) {
          best = d;
          nearest = p;
        }
        break;
      }
      case OdDb::kOsModePerp: {
        OdGePoint3d foot;
        if (!s.isArc) {
          if (odents::perpendicularOnSegment(s.start, s.end, lastPoint, foot)) snapPoints.append(foot);
        } else if (odents::circleNearest(s.center, s.radius, m_normal, lastPoint, foot)) {
          if (onArc(foot)) snapPoints.append(foot);
          // The line from lastPoint through the centre meets the circle at two opposite points,
          // both perpendicular, so each is offered if it lies on the arc.
          const OdGePoint3d far = s.center + (s.center - foot);
          if (onArc(far)) snapPoints.append(far);
        }
        break;
      }
      default:
        break;
    }
  }
  if (mode == OdDb::kOsModeNear && best >= 0.0) snapPoints.append(nearest);
  return eOk;
}
