/*
 * Keeps hatch boundaries as 2D vertex and bulge loops in the plane of the normal and derives
 * fills, pattern lines, area, extents and snap points from them. The three appendLoop forms
 * convert their input and end in the vertex form, which checks and stores it. polygons() samples
 * the arcs for everything that needs straight edges. The pattern lines are a cache in m_segments:
 * changing the pattern or the loops empties it, and the caller runs evaluateHatch to fill it
 * again, also after a new scale or angle. Reading and transforming evaluate a line pattern
 * themselves.
 */
#include "od/ents/OdDbHatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "od/base/OdError.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRegion.h"
#include "od/ge/OdGeCircArc2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbHatch, OdDbEntity, OdDbHatch::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "HATCH",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbHatch);

namespace {
// Raise this when the fields written by dwgOutFields change; dwgInFields answers eMakeMeProxy to a
// higher number than it knows.
constexpr OdInt16 kHatchFilingVersion = 1;
// Line spacing of the "ANSI31" pattern at scale 1, in drawing units, and its line angle.
constexpr double kAnsi31Spacing = 3.175;
constexpr double kAnsi31Angle = std::numbers::pi / 4.0;
// More pattern lines than this are not drawn (a tiny scale over a large area).
constexpr std::size_t kMaxPatternSegments = 2'000'000;
// Chord angle of arcs sampled into polygons, in radians.
constexpr double kArcSampleStep = std::numbers::pi / 36.0;
// Counts read from a stream above these are damage.
constexpr OdUInt32 kMaxFiledLoops = 1u << 20;
constexpr OdUInt32 kMaxFiledLoopPoints = 1u << 24;

bool finite2(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Appends each vertex and, for a curved segment, the points between it and the next vertex; the
// end point is left to the next turn, so nothing is doubled. The last segment wraps to the first
// vertex. bulges must have an entry for each point.
void sampleLoop(const std::vector<OdGePoint2d>& pts, const std::vector<double>& bulges, std::vector<OdGePoint2d>& out) {
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d& a = pts[i];
    const OdGePoint2d& b = pts[(i + 1) % n];
    out.push_back(a);
    if (std::fabs(bulges[i]) < odents::kStraightBulge) continue;
    const odents::BulgeArc arc = odents::bulgeArc(a, b, bulges[i]);
    // Rounding up keeps each step within kArcSampleStep. A bulge of 0.5 sweeps 1.855 radians,
    // which is 21.25 steps and becomes 22, so 21 points are added after the start vertex.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(arc.sweep) / kArcSampleStep)));
    for (int k = 1; k < steps; ++k) {
      const double t = arc.startAngle + arc.sweep * k / steps;
      out.emplace_back(arc.center.x + arc.radius * std::cos(t), arc.center.y + arc.radius * std::sin(t));
    }
  }
}
}  // namespace

OdGeMatrix3d OdDbHatch::ocs() const {
  // The translation applies first, in plane coordinates, so the elevation is measured along the
  // normal: the plane's origin lands at m_normal * m_elevation.
  return odents::ocsToWorld(m_normal) * OdGeMatrix3d::translation(OdGeVector3d(0, 0, m_elevation));
}

OdResult OdDbHatch::setPattern(HatchPatternType type, const OdString& name) {
  // Only an empty name is refused here; a name without a known line pattern is accepted and
  // reported later by evaluateHatch.
  if (name.isEmpty()) return eInvalidInput;
  assertWriteEnabled();
  m_patternType = static_cast<OdInt16>(type);
  m_patternName = name;
  m_segments.clear();
  return eOk;
}
OdDbHatch::HatchPatternType OdDbHatch::patternType() const {
  assertReadEnabled();
  return static_cast<HatchPatternType>(m_patternType);
}
OdString OdDbHatch::patternName() const {
  assertReadEnabled();
  return m_patternName;
}
bool OdDbHatch::isSolidFill() const {
  assertReadEnabled();
  // The name decides, without regard to case; m_patternType plays no part.
  return m_patternName.iCompare(u"SOLID") == 0;
}
double OdDbHatch::patternScale() const {
  assertReadEnabled();
  return m_scale;
}
OdResult OdDbHatch::setPatternScale(double scale) {
  // Writing the test as !(scale > 0.0) also rejects NaN, for which every comparison is false.
  if (!(scale > 0.0) || !std::isfinite(scale)) return eInvalidInput;
  assertWriteEnabled();
  m_scale = scale;
  return eOk;
}
double OdDbHatch::patternAngle() const {
  assertReadEnabled();
  return m_angle;
}
void OdDbHatch::setPatternAngle(double angle) {
  assertWriteEnabled();
  m_angle = odents::normalizeAngle(angle);
}
OdDbHatch::HatchStyle OdDbHatch::hatchStyle() const {
  assertReadEnabled();
  return static_cast<HatchStyle>(m_style);
}
void OdDbHatch::setHatchStyle(HatchStyle style) {
  assertWriteEnabled();
  m_style = static_cast<OdInt16>(style);
}
bool OdDbHatch::associative() const {
  assertReadEnabled();
  return m_associative;
}
void OdDbHatch::setAssociative(bool on) {
  assertWriteEnabled();
  m_associative = on;
}
double OdDbHatch::elevation() const {
  assertReadEnabled();
  return m_elevation;
}
void OdDbHatch::setElevation(double elevation) {
  assertWriteEnabled();
  m_elevation = elevation;
}
OdGeVector3d OdDbHatch::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbHatch::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
}

OdResult OdDbHatch::appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges) {
  if (vertices.size() < 2 || (!bulges.isEmpty() && bulges.size() != vertices.size())) return eInvalidInput;
  // The loop is built aside and stored after the last check, so a bad vertex or bulge leaves the
  // hatch unchanged. The bulge at index i belongs to the segment from vertex i to the next one,
  // and the last one to the closing segment.
  Loop loop;
  loop.type = loopType | kPolyline;
  for (unsigned i = 0; i < vertices.size(); ++i) {
    const double b = bulges.isEmpty() ? 0.0 : bulges[i];
    if (!finite2(vertices[i]) || !std::isfinite(b)) return eInvalidInput;
    loop.points.push_back(vertices[i]);
    loop.bulges.push_back(b);
  }
  // A polyline that repeats its first point as its last closes itself already.
  if (loop.points.size() > 2 && loop.points.front().isEqualTo(loop.points.back())) {
    // A square given as five points is kept as four. The bulge of the repeated point goes with it,
    // since it described a segment of no length.
    loop.points.pop_back();
    loop.bulges.pop_back();
  }
  assertWriteEnabled();
  m_loops.push_back(std::move(loop));
  m_segments.clear();
  return eOk;
}

OdResult OdDbHatch::appendLoop(OdInt32 loopType, const EdgeArray& edges) {
  if (edges.isEmpty()) return eInvalidInput;
  OdGePoint2dArray pts;
  OdGeDoubleArray bulges;
  // Each edge gives its start point and bulge; its end is taken to be the start of the next edge.
  // The end points are not compared, so the edges must already be in order and joined.
  for (const OdGeCurve2d* edge : edges) {
    if (const auto* seg = dynamic_cast<const OdGeLineSeg2d*>(edge)) {
      pts.append(seg->startPoint());
      bulges.append(0.0);
    } else if (const auto* arc = dynamic_cast<const OdGeCircArc2d*>(edge)) {
      const double sweep = arc->endAng() - arc->startAng();
      if (arc->isClosed()) {
        // A full circle as two half arcs.
        const OdGePoint2d c = arc->center();
        // A bulge of 1 is a half turn, since 4 * atan(1) = pi. The two points on opposite sides of
        // the centre therefore close the circle counter-clockwise.
        pts.append(OdGePoint2d(c.x + arc->radius(), c.y));
        bulges.append(1.0);
        pts.append(OdGePoint2d(c.x - arc->radius(), c.y));
        bulges.append(1.0);
        continue;
      }
      pts.append(arc->startPoint());
      // The bulge is the tangent of a quarter of the sweep: a quarter circle gives tan(pi/8) =
      // 0.414, negated when the arc runs clockwise.
      bulges.append((arc->isClockWise() ? -1.0 : 1.0) * std::tan(sweep / 4.0));
    } else {
      return eNotImplementedYet;
    }
  }
  const OdResult r = appendLoop(loopType, pts, bulges);
  // An edge loop is not a polyline loop, though it is kept in that form.
  if (r == eOk) m_loops.back().type = loopType & ~kPolyline;
  return r;
}

OdResult OdDbHatch::appendLoop(OdInt32 loopType, const OdDbObjectIdArray& objectIds) {
  if (objectIds.isEmpty()) return eInvalidInput;
  // World points are taken into plane coordinates and their z is dropped below, so geometry off
  // the plane is projected along the hatch's normal.
  const OdGeMatrix3d toPlane = ocs().inverse();
  for (const OdDbObjectId& id : objectIds) {
    OdDbObjectPtr obj = id.openObject();
    OdGePoint2dArray pts;
    OdGeDoubleArray bulges;
    if (OdDbPolylinePtr pl = OdDbPolyline::cast(obj); !pl.isNull()) {
      for (unsigned i = 0; i < pl->numVerts(); ++i) {
        OdGePoint3d w;
        pl->getPointAt(i, w);
        const OdGePoint3d p = toPlane.transformPoint(w);
        pts.append(OdGePoint2d(p.x, p.y));
        // A polyline seen from the other side of the hatch's plane turns the other way.
        bulges.append(pl->normal().dotProduct(m_normal) < 0 ? -pl->getBulgeAt(i) : pl->getBulgeAt(i));
      }
    } else if (OdDbCirclePtr c = OdDbCircle::cast(obj); !c.isNull()) {
      const OdGePoint3d p = toPlane.transformPoint(c->center());
      pts.append(OdGePoint2d(p.x + c->radius(), p.y));
      pts.append(OdGePoint2d(p.x - c->radius(), p.y));
      bulges.append(1.0);
      bulges.append(1.0);
    } else if (OdDbRegionPtr region = OdDbRegion::cast(obj); !region.isNull()) {
      // Every loop of the region: its outline of the given type, its holes as plain loops.
      const bool flip = region->normal().dotProduct(m_normal) < 0;
      // Region loops are 2D in the region's own plane; the product takes them to world and on into
      // the hatch's plane in one step.
      const OdGeMatrix3d toHatch = toPlane * region->planeToWorld();
      for (int i = 0; i < region->numLoops(); ++i) {
        OdGePoint2dArray rp;
        OdGeDoubleArray rb;
        region->getLoopAt(i, rp, rb);
        OdGePoint2dArray hp;
        OdGeDoubleArray hb;
        for (unsigned k = 0; k < rp.size(); ++k) {
          const OdGePoint3d p = toHatch.transformPoint(OdGePoint3d(rp[k].x, rp[k].y, 0.0));
          hp.append(OdGePoint2d(p.x, p.y));
          hb.append(flip ? -rb[k] : rb[k]);
        }
        const OdResult r = appendLoop(i == 0 ? loopType : OdInt32(kDefault), hp, hb);
        if (r != eOk) return r;
      }
      // The region's loops have been stored one by one above, so the shared append after the
      // branches must be skipped.
      continue;
    } else {
      return eInvalidInput;
    }
    const OdResult r = appendLoop(loopType, pts, bulges);
    if (r != eOk) return r;
  }
  return eOk;
}

int OdDbHatch::numLoops() const {
  assertReadEnabled();
  return static_cast<int>(m_loops.size());
}
OdInt32 OdDbHatch::loopTypeAt(int index) const {
  assertReadEnabled();
  if (index < 0 || index >= numLoops()) throw OdError(eInvalidIndex);
  return m_loops[index].type;
}
void OdDbHatch::getLoopAt(int index, OdInt32& loopType, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const {
  assertReadEnabled();
  if (index < 0 || index >= numLoops()) throw OdError(eInvalidIndex);
  const Loop& l = m_loops[index];
  loopType = l.type;
  vertices.clear();
  bulges.clear();
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    vertices.append(l.points[i]);
    bulges.append(l.bulges[i]);
  }
}
void OdDbHatch::removeLoopAt(int index) {
  // The index is checked before write access is asserted, so a bad index throws without touching
  // the hatch.
  if (index < 0 || index >= numLoops()) throw OdError(eInvalidIndex);
  assertWriteEnabled();
  m_loops.erase(m_loops.begin() + index);
  m_segments.clear();
}

std::vector<std::vector<OdGePoint2d>> OdDbHatch::polygons() const {
  std::vector<std::vector<OdGePoint2d>> out;
  for (const Loop& l : m_loops) {
    std::vector<OdGePoint2d> poly;
    sampleLoop(l.points, l.bulges, poly);
    // Two vertices joined by straight segments enclose nothing and are dropped. Two vertices with
    // bulges, such as a circle, have gained sampled points by now and stay.
    if (poly.size() >= 3) out.push_back(std::move(poly));
  }
  return out;
}

// Takes the size of each polygon from the cross-product sum and its sign from the nesting depth. A
// square of side 10 holding one of side 4 that holds one of side 2 gives 100 - 16 + 4 = 88. Arcs
// count as their sampled chords, so the area of a circle comes out slightly small.
double OdDbHatch::area() const {
  assertReadEnabled();
  // Odd-even: a loop inside an odd number of others is a hole.
  const auto polys = polygons();
  double total = 0.0;
  for (std::size_t i = 0; i < polys.size(); ++i) {
    double a = 0.0;
    const auto& p = polys[i];
    for (std::size_t k = 0; k < p.size(); ++k) {
      const OdGePoint2d& u = p[k];
      const OdGePoint2d& v = p[(k + 1) % p.size()];
      a += u.x * v.y - v.x * u.y;
    }
    // Counts the other polygons that contain this one's first vertex. One vertex can speak for the
    // whole loop as long as the loops do not cross each other.
    int depth = 0;
    for (std::size_t j = 0; j < polys.size(); ++j) {
      if (j == i) continue;
      // Inside test of the first vertex, by crossings.
      const OdGePoint2d& q = p[0];
      bool inside = false;
      const auto& o = polys[j];
      for (std::size_t k = 0, m = o.size() - 1; k < o.size(); m = k++) {
        // Comparing with > on both ends counts a vertex at exactly q.y once and skips horizontal
        // edges, so the division below never sees equal y values.
        if ((o[k].y > q.y) != (o[m].y > q.y) &&
            q.x < (o[m].x - o[k].x) * (q.y - o[k].y) / (o[m].y - o[k].y) + o[k].x)
          inside = !inside;
      }
      depth += inside ? 1 : 0;
    }
    // The absolute value makes the direction in which a loop was drawn irrelevant.
    total += (depth % 2 == 0 ? 1.0 : -1.0) * std::fabs(a) * 0.5;
  }
  return total;
}

OdResult OdDbHatch::evaluateHatch() {
  assertWriteEnabled();
  // The old lines go first, so any early return below leaves the hatch without pattern lines
  // instead of with outdated ones.
  m_segments.clear();
  if (m_patternName.iCompare(u"SOLID") == 0) return eOk;
  if (m_patternName.iCompare(u"ANSI31") != 0) return eInvalidInput;
  const double spacing = kAnsi31Spacing * m_scale;
  const double angle = kAnsi31Angle + m_angle;
  // Turn the loops so the pattern lines run along x, cut them at each line's y (odd-even),
  // and turn the pieces back.
  const double c = std::cos(-angle), s = std::sin(-angle);
  auto polys = polygons();
  double ymin = HUGE_VAL, ymax = -HUGE_VAL;
  for (auto& p : polys) {
    for (OdGePoint2d& q : p) {
      q = OdGePoint2d(c * q.x - s * q.y, s * q.x + c * q.y);
      ymin = std::min(ymin, q.y);
      ymax = std::max(ymax, q.y);
    }
  }
  // Without polygons ymin and ymax are still infinite, so this return must come before they are
  // used.
  if (polys.empty()) return eOk;
  // Bounds the number of lines before the loop starts; the check inside the loop bounds the
  // pieces, as one line can be cut into several.
  if ((ymax - ymin) / spacing > double(kMaxPatternSegments)) return eOutOfRange;
  const OdGeMatrix3d toWorld = ocs();
  std::vector<double> xs;
  std::vector<PatternSegment> segments;
  // Lines through the pattern origin, so that the pattern stays put when the loops move.
  for (double k = std::ceil(ymin / spacing); k * spacing <= ymax; k += 1.0) {
    // At scale 2 the spacing is 6.35. Loops reaching from y = 1 to 20 start at k = ceil(0.157) = 1
    // and get lines at 6.35, 12.7 and 19.05; the next, at 25.4, is past the end.
    const double y = k * spacing;
    xs.clear();
    for (const auto& p : polys) {
      for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const OdGePoint2d& a = p[j];
        const OdGePoint2d& b = p[i];
        // The one-sided comparison gives a closed polygon an even number of crossings, which the
        // pairing below depends on.
        if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit: 0, 3, 7, 10 gives the pieces 0 to 3 and 7 to 10,
    // leaving a hole from 3 to 7 empty.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      if (segments.size() >= kMaxPatternSegments) return eOutOfRange;
      const auto back = [&](double x) {
        // The opposite rotation to the one applied to the loops, followed by the step from the
        // plane to world coordinates.
        return toWorld.transformPoint(OdGePoint3d(c * x + s * y, -s * x + c * y, 0.0));
      };
      segments.push_back({back(xs[i]), back(xs[i + 1])});
    }
  }
  m_segments = std::move(segments);
  return eOk;
}

int OdDbHatch::numPatternSegments() const {
  assertReadEnabled();
  return static_cast<int>(m_segments.size());
}

OdResult OdDbHatch::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  // From here the reads must match the writes of dwgOutFields in type and order, as the fields
  // carry no tags.
  if (pFiler->rdInt16() > kHatchFilingVersion) return eMakeMeProxy;
  m_patternName = pFiler->rdString();
  m_patternType = pFiler->rdInt16();
  m_style = pFiler->rdInt16();
  m_scale = pFiler->rdDouble();
  m_angle = pFiler->rdDouble();
  m_elevation = pFiler->rdDouble();
  m_associative = pFiler->rdBool();
  m_normal = pFiler->rdVector3d();
  const OdUInt32 n = pFiler->rdUInt32();
  // Checking the counts before the loops keeps a damaged number from driving a huge run of reads
  // and allocations.
  if (n > kMaxFiledLoops) return eInvalidInput;
  std::vector<Loop> loops;
  for (OdUInt32 i = 0; i < n; ++i) {
    Loop l;
    l.type = pFiler->rdInt32();
    const OdUInt32 m = pFiler->rdUInt32();
    if (m > kMaxFiledLoopPoints) return eInvalidInput;
    for (OdUInt32 k = 0; k < m; ++k) {
      l.points.push_back(pFiler->rdPoint2d());
      l.bulges.push_back(pFiler->rdDouble());
    }
    loops.push_back(std::move(l));
  }
  // The previous loops are replaced once the whole list has been read, so a bad count further in
  // does not leave half a list.
  m_loops = std::move(loops);
  m_segments.clear();
  if (m_patternName.iCompare(u"SOLID") != 0) {
    // The pattern lines are derived data; an unknown pattern simply draws none.
    evaluateHatch();
  }
  return eOk;
}

void OdDbHatch::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kHatchFilingVersion);
  pFiler->wrString(m_patternName);
  pFiler->wrInt16(m_patternType);
  pFiler->wrInt16(m_style);
  pFiler->wrDouble(m_scale);
  pFiler->wrDouble(m_angle);
  pFiler->wrDouble(m_elevation);
  pFiler->wrBool(m_associative);
  pFiler->wrVector3d(m_normal);
  // Each loop is written as its type, its point count and then point and bulge in turn. The
  // pattern lines are left out, since dwgInFields computes them again.
  pFiler->wrUInt32(static_cast<OdUInt32>(m_loops.size()));
  for (const Loop& l : m_loops) {
    pFiler->wrInt32(l.type);
    pFiler->wrUInt32(static_cast<OdUInt32>(l.points.size()));
    for (std::size_t k = 0; k < l.points.size(); ++k) {
      pFiler->wrPoint2d(l.points[k]);
      pFiler->wrDouble(l.bulges[k]);
    }
  }
}

bool OdDbHatch::subWorldDraw(OdGiWorldDraw* pWd) const {
  OdGiGeometry& g = pWd->geometry();
  if (m_patternName.iCompare(u"SOLID") == 0) {
    // One shell: the first loop is the face, the later ones its holes.
    const auto polys = polygons();
    if (polys.empty()) return true;
    const OdGeMatrix3d toWorld = ocs();
    std::vector<OdGePoint3d> pts;
    std::vector<OdInt32> faces;
    for (std::size_t i = 0; i < polys.size(); ++i) {
      // The face list holds a vertex count followed by indices, with a negative count for a hole.
      // A four-point outline with a three-point hole becomes 4, 0, 1, 2, 3, -3, 4, 5, 6.
      faces.push_back(i == 0 ? OdInt32(polys[i].size()) : -OdInt32(polys[i].size()));
      for (const OdGePoint2d& p : polys[i]) {
        faces.push_back(static_cast<OdInt32>(pts.size()));
        pts.push_back(toWorld.transformPoint(OdGePoint3d(p.x, p.y, 0.0)));
      }
    }
    // A solid hatch is its fill, in every view, not only in shaded ones.
    OdGiSubEntityTraits& traits = pWd->subEntityTraits();
    const OdGiFillType fill = traits.fillType();
    traits.setFillType(kOdGiFillAlways);
    g.shell(static_cast<OdInt32>(pts.size()), pts.data(), static_cast<OdInt32>(faces.size()), faces.data());
    // The fill type belongs to the shared traits, so it is put back for whatever is drawn next.
    traits.setFillType(fill);
    return true;
  }
  // Draws the cached lines as they stand; a line pattern that has not been evaluated draws
  // nothing.
  for (const PatternSegment& s : m_segments) {
    const OdGePoint3d pts[2] = {s.start, s.end};
    g.polyline(2, pts, &m_normal);
  }
  return true;
}

OdResult OdDbHatch::subTransformBy(const OdGeMatrix3d& xform) {
  // The old frame is taken before m_normal and m_elevation change, because the stored points are
  // in its coordinates.
  const OdGeMatrix3d from = ocs();
  odents::PlaneImage image;
  const OdResult r = odents::mapPlane(xform, from.transformPoint(OdGePoint3d::kOrigin), m_normal, image);
  if (r != eOk) return r;
  bool arcs = false;
  for (const Loop& l : m_loops) {
    for (double b : l.bulges) arcs = arcs || std::fabs(b) >= odents::kStraightBulge;
  }
  // Straight loops survive uneven scaling by moving their vertices, but a bulge can describe
  // circular arcs alone. The bulges themselves stay as they are: mapPlane turns the normal over
  // for a mirror, which keeps their sign right.
  if (arcs && !image.uniform()) return eNotApplicable;
  const OdGeMatrix3d toNew = odents::worldToOcs(image.normal);
  std::vector<Loop> loops = m_loops;
  for (Loop& l : loops) {
    for (OdGePoint2d& p : l.points) {
      const OdGePoint3d q = toNew.transformPoint(xform.transformPoint(from.transformPoint(OdGePoint3d(p.x, p.y, 0))));
      if (!odents::isFinite(q)) return eInvalidInput;
      p.set(q.x, q.y);
    }
  }
  // Everything that can be refused has been checked by now, so a failed transform leaves the hatch
  // as it was.
  assertWriteEnabled();
  m_elevation = toNew.transformPoint(image.origin).z;
  m_normal = image.normal;
  m_loops = std::move(loops);
  // Evaluation reads the loops, normal and elevation, so it has to follow their assignment.
  if (m_patternName.iCompare(u"SOLID") != 0) evaluateHatch();
  return eOk;
}

OdResult OdDbHatch::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  const OdGeMatrix3d toWorld = ocs();
  for (const auto& p : polygons()) {
    for (const OdGePoint2d& q : p) extents.addPoint(toWorld.transformPoint(OdGePoint3d(q.x, q.y, 0.0)));
  }
  // A hatch whose loops give no polygon adds no point, and the empty extents are reported as
  // eInvalidExtents. Curved edges count through their sampled points.
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbHatch::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  OdGeExtents3d ext;
  // The single grip is the centre of the extents. A hatch without extents has no grip, which is
  // not an error.
  if (subGetGeomExtents(ext) == eOk) gripPoints.append(ext.center());
  return eOk;
}

OdResult OdDbHatch::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  // The indices are checked before anything moves. Index 0 is the one grip there is, and naming it
  // twice still moves the hatch once.
  for (int i : indices) {
    if (i != 0) return eInvalidIndex;
  }
  if (indices.isEmpty()) return eOk;
  // Going through transformBy moves the loops and evaluates a line pattern again at the new place.
  return transformBy(OdGeMatrix3d::translation(offset));
}

OdResult OdDbHatch::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                      const OdGeMatrix3d&, OdGePoint3dArray& snapPoints, OdIntArray&) const {
  if (mode != OdDb::kOsModeEnd) return eOk;
  const OdGeMatrix3d toWorld = ocs();
  for (const Loop& l : m_loops) {
    // The stored vertices are used, not polygons(), so the sampled points along an arc do not
    // become end points to snap to.
    for (const OdGePoint2d& p : l.points) snapPoints.append(toWorld.transformPoint(OdGePoint3d(p.x, p.y, 0.0)));
  }
  return eOk;
}
