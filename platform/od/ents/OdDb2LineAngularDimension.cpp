/*
 * Finds the sector between two lines that holds the arc point, and measures and draws the angle
 * from it. Both subMeasurement and subBuildBlock call sectorOf on the same frame, which keeps the
 * text and the arc in agreement. The work is done in plan, with z ignored. Each point setter
 * invalidates the built block, since all five points shape it.
 */
#include "od/ents/OdDb2LineAngularDimension.h"

#include <algorithm>
#include <cmath>

#include "od/ents/OdDbDimBlockBuilder.h"
#include "od/ents/OdDbDimFormat.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(OdDb2LineAngularDimension, OdDbDimension, OdDb2LineAngularDimension::pseudoConstructor,
                       OdDb::kDHL_CURRENT, 0, 0, "OdDb2LineAngularDimension", "", "VhCad Platform Classes", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDb2LineAngularDimension);

namespace {

// Unit directions whose cross product is below this are parallel.
constexpr double kParallelSine = 1.0e-12;

OdGePoint2d plan(const OdGePoint3d& p) { return {p.x, p.y}; }

struct Side {
  OdGeVector2d dir;    // from the vertex along the half-line
  OdGePoint2d a, b;    // the line's points
};

// The measured sector: the vertex, its two bounding half-lines counter-clockwise from start to
// end, and the arc radius. Not valid for parallel or degenerate lines.
struct Sector {
  bool valid = false;
  OdGePoint2d vertex;
  Side start, end;
  double radius = 0.0;
  // Sweep from start to end, between 0 and pi in a valid sector.
  double angle = 0.0;
};

Sector sectorOf(const OdDbDimFrame& f) {
  Sector s;
  const OdGePoint2d a1 = plan(f.points[0]), b1 = plan(f.points[1]), a2 = plan(f.points[2]), b2 = plan(f.points[3]);
  const OdGePoint2d arc = plan(f.points[4]);
  const OdGeVector2d d1 = b1 - a1, d2 = b2 - a2;
  const double l1 = d1.length(), l2 = d2.length();
  // Written as a negated comparison so that a NaN length is turned away too.
  if (!(l1 > odents::kDegenerateLength) || !(l2 > odents::kDegenerateLength)) return s;
  const OdGeVector2d u1 = d1 / l1, u2 = d2 / l2;
  const double cross = u1.crossProduct(u2);
  if (!(std::fabs(cross) > kParallelSine)) return s;
  s.vertex = a1 + u1 * ((a2 - a1).crossProduct(u2) / cross);
  if (!odDimIsFinite(s.vertex)) return s;
  const OdGeVector2d w = arc - s.vertex;
  s.radius = w.length();
  // The two projections add up to twice that of the line's midpoint, so the result points to the
  // side of the vertex where the midpoint lies; a sum of zero keeps u.
  auto farEnd = [&](const OdGePoint2d& a, const OdGePoint2d& b, const OdGeVector2d& u) {
    return (b - s.vertex).dotProduct(u) + (a - s.vertex).dotProduct(u) >= 0.0 ? u : -u;
  };
  bool found = false;
  if (s.radius > odents::kDegenerateLength) {
    for (int k = 0; k < 4 && !found; ++k) {
      const OdGeVector2d s1 = k & 1 ? -u1 : u1, s2 = k & 2 ? -u2 : u2;
      const bool ccw = s1.crossProduct(s2) > 0.0;
      const Side one{s1, a1, b1}, two{s2, a2, b2};
      const Side& from = ccw ? one : two;
      const Side& to = ccw ? two : one;
      if (from.dir.crossProduct(w) >= 0.0 && w.crossProduct(to.dir) >= 0.0) {
        s.start = from;
        s.end = to;
        found = true;
      }
    }
  }
  if (!found) {
    // The arc point on the vertex: the sector towards the lines' points.
    const OdGeVector2d s1 = farEnd(a1, b1, u1), s2 = farEnd(a2, b2, u2);
    const bool ccw = s1.crossProduct(s2) > 0.0;
    s.start = ccw ? Side{s1, a1, b1} : Side{s2, a2, b2};
    s.end = ccw ? Side{s2, a2, b2} : Side{s1, a1, b1};
    // The arc point gives no usable radius here, so the shorter of the two lines' farthest reaches
    // is taken: 5 and 3 give 3.
    s.radius = std::min(std::max((b1 - s.vertex).length(), (a1 - s.vertex).length()),
                        std::max((b2 - s.vertex).length(), (a2 - s.vertex).length()));
  }
  // atan2 keeps its accuracy near 0 and pi, where acos of the dot product would lose digits.
  s.angle = std::atan2(s.start.dir.crossProduct(s.end.dir), s.start.dir.dotProduct(s.end.dir));
  s.valid = std::isfinite(s.angle) && std::isfinite(s.radius);
  return s;
}

}  // namespace

#define VH_ANGULAR_POINT(Getter, Setter, member)                  \
  OdGePoint3d OdDb2LineAngularDimension::Getter() const {         \
    assertReadEnabled();                                          \
    return member;                                                \
  }                                                               \
  void OdDb2LineAngularDimension::Setter(const OdGePoint3d& p) {  \
    assertWriteEnabled();                                         \
    member = p;                                                   \
    invalidateBlock();                                            \
  }
VH_ANGULAR_POINT(xLine1Start, setXLine1Start, m_line1Start)
VH_ANGULAR_POINT(xLine1End, setXLine1End, m_line1End)
VH_ANGULAR_POINT(xLine2Start, setXLine2Start, m_line2Start)
VH_ANGULAR_POINT(xLine2End, setXLine2End, m_line2End)
VH_ANGULAR_POINT(arcPoint, setArcPoint, m_arcPoint)
#undef VH_ANGULAR_POINT

std::vector<OdGePoint3d*> OdDb2LineAngularDimension::definitionPoints() {
  // sectorOf reads the frame's points in this order, so a reordering must be made in both places.
  return {&m_line1Start, &m_line1End, &m_line2Start, &m_line2End, &m_arcPoint};
}

double OdDb2LineAngularDimension::subMeasurement(const OdDbDimFrame& f) const {
  const Sector s = sectorOf(f);
  return s.valid ? s.angle : 0.0;
}

OdString OdDb2LineAngularDimension::subFormatMeasurement(double measured, const OdDbDimVars& vars) const {
  return odDimFormatAngle(measured, vars.dimadec);
}

void OdDb2LineAngularDimension::subBuildBlock(const OdDbDimFrame& f, OdDbDimBlockBuilder& b) const {
  const Sector s = sectorOf(f);
  const OdDbDimVars& vars = b.vars();
  if (!s.valid) {
    b.text(blockText(0.0, vars), plan(f.points[4]), OdGeVector2d::kXAxis, OdGeVector2d::kYAxis);
    return;
  }
  const double sc = b.scale();
  const double exo = vars.dimexo * sc, exe = vars.dimexe * sc;
  // Extension lines where the arc lies beyond a line's points, or short of them.
  for (const Side* side : {&s.start, &s.end}) {
    // Positions along the half-line, negative behind the vertex. With points at 2 and 5, exo 0.5
    // and exe 1, a radius of 8 draws from 5.5 to 9, a radius of 1 from 1.5 to the vertex, and a
    // radius of 3 draws nothing.
    const double ta = (side->a - s.vertex).dotProduct(side->dir), tb = (side->b - s.vertex).dotProduct(side->dir);
    const double lo = std::min(ta, tb), hi = std::max(ta, tb);
    if (s.radius > hi + exo) {
      b.line(s.vertex + side->dir * (hi + exo), s.vertex + side->dir * (s.radius + exe), vars.dimclre);
    } else if (s.radius < lo - exo) {
      b.line(s.vertex + side->dir * (lo - exo), s.vertex + side->dir * std::max(0.0, s.radius - exe), vars.dimclre);
    }
  }
  b.arc(s.vertex, s.radius, s.start.dir.angle(), s.angle, vars.dimclrd);
  // Both arrow directions are tangents that point into the sweep, hence the minus sign at the end
  // side.
  b.arrow(s.vertex + s.start.dir * s.radius, s.start.dir.perpVector());
  b.arrow(s.vertex + s.end.dir * s.radius, -s.end.dir.perpVector());
  OdGeVector2d mid = s.start.dir;
  mid.rotateBy(s.angle * 0.5);
  // The text sits where the bisector meets the arc, running along the tangent with the outward
  // direction as its side.
  b.text(blockText(s.angle, vars), s.vertex + mid * s.radius, mid.perpVector(), mid);
}
