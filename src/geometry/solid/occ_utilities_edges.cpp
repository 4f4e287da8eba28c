// OCCUtilities: queries on single edges, shape tests and the point lists of wires.

#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// Also delivers the curve's parameter range. An edge can exist without a 3D curve, as the
// degenerated edge at a sphere's pole does, and then the answer is false.
bool hasCurve(const TopoDS_Edge& edge, double& first, double& last) {
  if (edge.IsNull()) {
    return false;
  }
  return !BRep_Tool::Curve(edge, first, last).IsNull();
}

// Goes by the curve's type: a spline that happens to be straight is not recognised and gets
// sampled like a curve. The handle must not be null.
bool isStraight(const Handle(Geom_Curve)& curve) {
  if (curve->IsKind(STANDARD_TYPE(Geom_Line))) {
    return true;
  }
  Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve);
  return !trimmed.IsNull() && trimmed->BasisCurve()->IsKind(STANDARD_TYPE(Geom_Line));
}

// The point of a curve end's vertex, or of the curve itself where the edge has no vertex there.
gp_XYZ endPoint(const TopoDS_Vertex& vertex, const Handle(Geom_Curve)& curve, double parameter) {
  return vertex.IsNull() ? curve->Value(parameter).XYZ() : BRep_Tool::Pnt(vertex).XYZ();
}

}  // namespace

// Arc length over the edge's own parameter range; an edge that is null or has no 3D curve measures
// 0.
double OCCUtilities::getLengthOfEdge(const TopoDS_Edge& edge) {
  double first = 0.0;
  double last = 0.0;
  if (!hasCurve(edge, first, last)) {
    return 0.0;
  }
  BRepAdaptor_Curve curve(edge);
  return GCPnts_AbscissaPoint::Length(curve);
}

// The middle is taken by arc length, not by parameter, which differ on unevenly parametrised
// curves. midPoint is left untouched when the result is false.
bool OCCUtilities::getMidPointOnEdge(const TopoDS_Edge& edge, gp_Pnt& midPoint) {
  bool found = false;
  occ_guard::run("getMidPointOnEdge", [&] {
    double first = 0.0;
    double last = 0.0;
    if (!hasCurve(edge, first, last)) {
      return;
    }
    const double length = getLengthOfEdge(edge);
    // Written as a negated comparison so that an undefined length is refused as well as 0.
    if (!(length > 0.0)) {
      return;
    }
    BRepAdaptor_Curve curve(edge);
    // A length of 10 gives a spacing of 5 and points at 0, 5 and 10, of which the second is
    // wanted.
    GCPnts_UniformAbscissa abscissa(curve, length / 2.0, -1.0);
    // The halfway split gives the start, the middle and the end.
    if (!abscissa.IsDone() || abscissa.NbPoints() != 3) {
      return;
    }
    midPoint = curve.Value(abscissa.Parameter(2));
    found = true;
  });
  return found;
}

// Unlike the other vertex queries here, this one follows the edge's orientation, so first and last
// swap on a reversed edge. True means the edge could be read; a vertex may still be null where the
// edge has no end.
bool OCCUtilities::getVerticesOfEdge(const TopoDS_Edge& edge, TopoDS_Vertex& first,
                                     TopoDS_Vertex& last) {
  bool done = false;
  occ_guard::run("getVertexOf", [&] {
    if (edge.IsNull()) {
      return;
    }
    first = TopExp::FirstVertex(edge, true);
    last = TopExp::LastVertex(edge, true);
    done = true;
  });
  return done;
}

// The edge's own orientation is not consulted, so callers that want the wire's direction pass it
// as reverse. An empty result means the edge has no 3D curve or could not be divided.
std::vector<gp_XYZ> OCCUtilities::getEdgePoints(const TopoDS_Edge& edge, bool reverse, bool sample,
                                                double step, double paramStep) {
  std::vector<gp_XYZ> points;
  double first = 0.0;
  double last = 0.0;
  if (edge.IsNull()) {
    return points;
  }
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  if (curve.IsNull()) {
    return points;
  }
  if (!sample && isStraight(curve)) {
    // Taking the vertex's position rather than the curve's makes neighbouring edges that share a
    // vertex deliver the same point.
    gp_XYZ start = endPoint(TopExp::FirstVertex(edge), curve, first);
    gp_XYZ end = endPoint(TopExp::LastVertex(edge), curve, last);
    if (reverse) {
      std::swap(start, end);
    }
    points = {start, end};
    return points;
  }
  const double length = getLengthOfEdge(edge);
  // Turns a parameter step into a length through the average length per unit of parameter. For a
  // full circle of radius 2, a parameter step of 0.1 gives 4 pi * 0.1 / (2 pi) = 0.2.
  const double spacing = step == kStepFromParameter ? length * paramStep / (last - first) : step;
  // A zero, negative or undefined spacing (a degenerate curve, a zero step) cannot be walked.
  if (!std::isfinite(spacing) || !(spacing > 0.0)) {
    return points;
  }
  BRepAdaptor_Curve adaptor(edge);
  GCPnts_UniformAbscissa abscissa(adaptor, spacing, -1.0);
  if (!abscissa.IsDone() || abscissa.NbPoints() < 2) {
    return points;
  }
  const int count = abscissa.NbPoints();
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    // Abscissa points are numbered from 1, so with five points the reversed walk reads 5 down to
    // 1.
    const int index = reverse ? count + 1 - i : i;
    points.push_back(adaptor.Value(abscissa.Parameter(index)).XYZ());
  }
  return points;
}

// Compares end points alone, so an arc and its chord count as the same edge. An edge from 0 to 10
// matches one from 10 to 0 just when eitherDirection is set. Both edges need a vertex at each end.
bool OCCUtilities::SameEdge(const TopoDS_Edge& a, const TopoDS_Edge& b, bool eitherDirection,
                            double tolerance) {
  if (a.IsNull() || b.IsNull()) {
    return false;
  }
  const gp_Pnt a1 = BRep_Tool::Pnt(TopExp::FirstVertex(a));
  const gp_Pnt b1 = BRep_Tool::Pnt(TopExp::LastVertex(a));
  const gp_Pnt a2 = BRep_Tool::Pnt(TopExp::FirstVertex(b));
  const gp_Pnt b2 = BRep_Tool::Pnt(TopExp::LastVertex(b));
  if (a1.Distance(a2) <= tolerance && b1.Distance(b2) <= tolerance) {
    return true;
  }
  return eitherDirection && a1.Distance(b2) <= tolerance && b1.Distance(a2) <= tolerance;
}

// The result is a new straight edge between the swapped end points, whatever curve the input had,
// and it shares no vertices with the input. The two ends must differ, since no line can be made
// through one point.
TopoDS_Edge OCCUtilities::ReverseEdge(const TopoDS_Edge& edge) {
  const gp_Pnt start = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
  const gp_Pnt end = BRep_Tool::Pnt(TopExp::LastVertex(edge));
  return BRepBuilderAPI_MakeEdge(end, start).Edge();
}

// Emptiness is judged by vertices, so a compound that holds nothing is empty although it is not
// null.
bool OCCUtilities::isEmptyShape(const TopoDS_Shape& shape) {
  return shape.IsNull() || !TopExp_Explorer(shape, TopAbs_VERTEX).More();
}

// The minimum applies to the gap between consecutive points, not to the total length. A line is
// measured from end to end, while a curve sampled 0.1 apart fails a minimum of 0.2 however long it
// is.
bool OCCUtilities::isValidEdge(const TopoDS_Edge& edge, double minLength) {
  if (edge.IsNull()) {
    return false;
  }
  try {
    const std::vector<gp_XYZ> points =
        getEdgePoints(edge, edge.Orientation() == TopAbs_REVERSED, false, kStepFromParameter,
                      kPolylineParamStep);
    if (points.empty()) {
      return false;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
      if (!((points[i] - points[i - 1]).Modulus() > minLength)) {
        return false;
      }
    }
    return true;
  } catch (...) {
    return false;  // a test, not an operation: an unreadable edge is simply not valid
  }
}

// Closed() reads the flag stored on the wire and measures no gap; the tolerance has no effect on
// the answer.
bool OCCUtilities::isValidClosedWire(const TopoDS_Wire& wire, double /*tolerance*/) {
  if (wire.IsNull()) {
    return false;
  }
  try {
    return BRepCheck_Analyzer(wire, true).IsValid() && wire.Closed();
  } catch (...) {
    return false;
  }
}

bool OCCUtilities::isValidFace(const TopoDS_Face& face, double /*tolerance*/) {
  if (face.IsNull()) {
    return false;
  }
  try {
    return BRepCheck_Analyzer(face, true).IsValid();
  } catch (...) {
    return false;
  }
}

// Sums a fan of triangles in a coordinate plane and scales the result back to the loop's own
// plane. A 2 by 2 square running counterclockwise about +z sums to 4 + 4 = 8 and gives 4; about -z
// it gives -4.
double occ_internal::signedAreaAbout(const std::vector<gp_XYZ>& points, const gp_Dir& normal) {
  if (points.size() < 3) {
    return 0.0;
  }
  const double ax = std::abs(normal.X());
  const double ay = std::abs(normal.Y());
  const double az = std::abs(normal.Z());
  // Drop the dominant coordinate; ties go to z, then y.
  int dropped = 2;
  if (ax > ay) {
    dropped = ax > az ? 0 : 2;
  } else {
    dropped = ay > az ? 1 : 2;
  }
  // The remaining axes are paired cyclically, as y z, z x and x y, which keeps the sign of the
  // area the same whichever coordinate is dropped.
  auto a = [dropped](const gp_XYZ& p) { return dropped == 0 ? p.Y() : dropped == 1 ? p.Z() : p.X(); };
  auto b = [dropped](const gp_XYZ& p) { return dropped == 0 ? p.Z() : dropped == 1 ? p.X() : p.Y(); };
  // Relative to the first point: at drawing coordinates the absolute products would swamp a
  // small loop's area.
  const gp_XYZ& o = points.front();
  double sum = 0.0;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const gp_XYZ p = points[i] - o;
    const gp_XYZ q = points[i + 1] - o;
    sum += a(p) * b(q) - b(p) * a(q);
  }
  // Dividing by it undoes the projection: with normal (0, 0.6, 0.8), a loop of area 10 projects to
  // 8, sums to 16, and 16 / (2 * 0.8) is 10. The dominant component of a unit vector is at least
  // about 0.577, so the divisor stays clear of 0.
  const double droppedComponent = dropped == 0 ? normal.X() : dropped == 1 ? normal.Y() : normal.Z();
  // |n| is 1 for a gp_Dir; kept for the projection's scale.
  return sum * normal.XYZ().Modulus() / (2.0 * droppedComponent);
}

// A wire with fewer than three distinct points has area 0 and is reported as not clockwise.
bool OCCUtilities::IsClockWise(const TopoDS_Wire& wire, const gp_Dir& normal) {
  return signedAreaAbout(getPolylineOf(wire), normal) < 0.0;
}

std::vector<gp_XYZ> OCCUtilities::getPolylineOf(const TopoDS_Wire& wire) {
  std::vector<gp_XYZ> polyline;
  if (wire.IsNull()) {
    return polyline;
  }
  // Edges AB, BC and CA give A, B, C: the second B and C match the last point kept, and the final
  // A matches the first.
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) {
    const TopoDS_Edge& edge = it.Current();
    const std::vector<gp_XYZ> points = getEdgePoints(edge, edge.Orientation() == TopAbs_REVERSED,
                                                     false, kStepFromParameter, kPolylineParamStep);
    // An edge without usable points, such as a degenerated one, is passed over and the rest of the
    // wire still counts.
    if (points.size() < 2) {
      continue;
    }
    for (const gp_XYZ& point : points) {
      // Shared vertices of consecutive edges come once, and a closed wire does not repeat its start.
      if (!polyline.empty() && (point.IsEqual(polyline.back(), kPointEqualityTol) ||
                                point.IsEqual(polyline.front(), kPointEqualityTol))) {
        continue;
      }
      polyline.push_back(point);
    }
  }
  return polyline;
}
