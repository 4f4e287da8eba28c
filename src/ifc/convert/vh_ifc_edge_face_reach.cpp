#include "ifc/convert/vh_ifc_edge_face_reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

namespace {

// An edge this close to the face's plane (m) lies in it for any boolean: far below the
// tolerances and the fuzzy values the booleans run with.
constexpr double kInPlane = 1e-7;

// The straight edge's two ends, its vertices' points where it has them, and its largest tolerance
// (its own, its vertices', and how far its line's ends lie from its vertices); false for an edge
// that is not a bounded straight line. Edges that share a vertex give that vertex's point alike.
bool straightEnds(const TopoDS_Edge& edge, gp_XYZ& a, gp_XYZ& b, double& tolerance) {
  if (edge.IsNull() || BRep_Tool::Degenerated(edge)) return false;
  TopLoc_Location location;
  double first = 0.0, last = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
  if (curve.IsNull()) return false;
  if (const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve); !trimmed.IsNull())
    curve = trimmed->BasisCurve();
  if (Handle(Geom_Line)::DownCast(curve).IsNull()) return false;
  if (Precision::IsInfinite(first) || Precision::IsInfinite(last)) return false;
  const gp_Trsf& placed = location.Transformation();
  a = curve->Value(first).Transformed(placed).XYZ();
  b = curve->Value(last).Transformed(placed).XYZ();
  tolerance = BRep_Tool::Tolerance(edge);
  TopoDS_Vertex v0, v1;
  TopExp::Vertices(edge, v0, v1);
  if (v0.IsNull() || v1.IsNull()) return false;
  const gp_XYZ p0 = BRep_Tool::Pnt(v0).XYZ(), p1 = BRep_Tool::Pnt(v1).XYZ();
  // The vertices in the order of the line's ends (an edge may run against its curve).
  const bool forward = (p0 - a).Modulus() + (p1 - b).Modulus() <= (p0 - b).Modulus() + (p1 - a).Modulus();
  const gp_XYZ& atA = forward ? p0 : p1;
  const gp_XYZ& atB = forward ? p1 : p0;
  tolerance = std::max({tolerance, BRep_Tool::Tolerance(v0), BRep_Tool::Tolerance(v1), (atA - a).Modulus(),
                        (atB - b).Modulus()});
  a = atA;
  b = atB;
  return true;
}

// The shortest distance between the segments p0-p1 and q0-q1 (each of any length, none zero
// required).
double segmentDistance(const gp_XYZ& p0, const gp_XYZ& p1, const gp_XYZ& q0, const gp_XYZ& q1) {
  // Relative to p0: at drawing coordinates the products of absolute coordinates lose the small
  // differences that matter here.
  const gp_XYZ d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const double a = d1.Dot(d1), e = d2.Dot(d2), f = d2.Dot(r);
  double s = 0.0, t = 0.0;
  if (a <= 0.0 && e <= 0.0) return r.Modulus();
  if (a <= 0.0) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = d1.Dot(r);
    if (e <= 0.0) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = d1.Dot(d2);
      const double denom = a * e - b * b;
      s = denom > 0.0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  return (r + d1 * s - d2 * t).Modulus();
}

}  // namespace

StraightFaceOutline::StraightFaceOutline(const TopoDS_Face& face) {
  if (face.IsNull()) return;
  TopLoc_Location location;
  const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, location));
  if (plane.IsNull()) return;
  m_plane = plane->Pln().Transformed(location.Transformation());
  m_tolerance = BRep_Tool::Tolerance(face);
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    // An edge of no extent bounds nothing; its vertex is its neighbours' too.
    if (BRep_Tool::Degenerated(edge)) continue;
    Segment segment;
    double tolerance = 0.0;
    if (!straightEnds(edge, segment.a, segment.b, tolerance)) return;
    m_tolerance = std::max(m_tolerance, tolerance);
    m_boundary.push_back(segment);
  }
  m_usable = !m_boundary.empty();
}

bool StraightFaceOutline::reachOf(const TopoDS_Edge& edge, double fuzzy, gp_XYZ& a, gp_XYZ& b, double& reach) const {
  double tolerance = 0.0;
  if (!m_usable || !straightEnds(edge, a, b, tolerance)) return false;
  // Twice what a fuzzy run can close between the two shapes' tolerances.
  reach = 2.0 * (std::max(fuzzy, 0.0) + tolerance + m_tolerance) + 2.0 * Precision::Confusion();
  return true;
}

double StraightFaceOutline::clearance(const gp_XYZ& a, const gp_XYZ& b) const {
  double nearest = std::numeric_limits<double>::max();
  for (const Segment& s : m_boundary) nearest = std::min(nearest, segmentDistance(a, b, s.a, s.b));
  return nearest;
}

bool StraightFaceOutline::clearOfBoundary(const TopoDS_Edge& edge, double fuzzy) const {
  gp_XYZ a, b;
  double reach = 0.0;
  return reachOf(edge, fuzzy, a, b, reach) && clearance(a, b) > reach;
}

EdgeFaceReach StraightFaceOutline::against(const TopoDS_Edge& edge, double fuzzy) const {
  gp_XYZ a, b;
  double reach = 0.0;
  if (!reachOf(edge, fuzzy, a, b, reach)) return EdgeFaceReach::Unknown;

  const gp_XYZ origin = m_plane.Location().XYZ();
  const gp_XYZ normal = m_plane.Axis().Direction().XYZ();
  const double da = (a - origin).Dot(normal), db = (b - origin).Dot(normal);
  if ((da > reach && db > reach) || (da < -reach && db < -reach)) return EdgeFaceReach::Apart;
  if (std::fabs(da) > kInPlane || std::fabs(db) > kInPlane) return EdgeFaceReach::Unknown;

  const bool clear = clearance(a, b) > reach;
  const gp_XYZ middle = 0.5 * (a + b);
  // Near the boundary the middle alone may keep clear: the common then holds the piece about it,
  // longer than twice the reach, whatever the boolean does at the boundary.
  if (!clear && clearance(middle, middle) <= 2.0 * reach) return EdgeFaceReach::Unknown;

  // The middle, clear of the boundary, lies inside or outside: the crossings of a ray in the plane
  // tell which (the face's holes counted like its outer wire), along a direction whose line passes
  // no boundary vertex within the reach, so that neither a wire's gaps nor rounding at a vertex
  // the ray grazes can miscount.
  const gp_XYZ xAxis = m_plane.XAxis().Direction().XYZ();
  const gp_XYZ yAxis = m_plane.YAxis().Direction().XYZ();
  const gp_XYZ directions[] = {xAxis, yAxis, (xAxis + yAxis).Normalized(), (xAxis - yAxis).Normalized()};
  for (const gp_XYZ& along : directions) {
    const gp_XYZ across = normal.Crossed(along);
    const bool grazes = std::any_of(m_boundary.begin(), m_boundary.end(), [&](const Segment& s) {
      return std::fabs((s.a - middle).Dot(across)) <= reach || std::fabs((s.b - middle).Dot(across)) <= reach;
    });
    if (grazes) continue;
    bool inside = false;
    for (const Segment& s : m_boundary) {
      const double ux = (s.a - middle).Dot(along), uy = (s.a - middle).Dot(across);
      const double vx = (s.b - middle).Dot(along), vy = (s.b - middle).Dot(across);
      if ((uy > 0.0) == (vy > 0.0)) continue;
      if (ux + (0.0 - uy) * (vx - ux) / (vy - uy) > 0.0) inside = !inside;
    }
    if (clear) return inside ? EdgeFaceReach::Inside : EdgeFaceReach::Apart;
    return inside ? EdgeFaceReach::Meets : EdgeFaceReach::Unknown;
  }
  return EdgeFaceReach::Unknown;
}
