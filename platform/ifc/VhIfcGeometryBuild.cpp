// Curves, profiles and polygon shells of the IFC geometry, built with Open CASCADE.

#include "ifc/VhIfcGeometryBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_ConstructionError.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <clipper.hpp>

#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/IFC4/include/IfcArbitraryClosedProfileDef.h>
#include <ifcpp/IFC4/include/IfcArbitraryProfileDefWithVoids.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator2DnonUniform.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator3D.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator3DnonUniform.h>
#include <ifcpp/IFC4/include/IfcCircle.h>
#include <ifcpp/IFC4/include/IfcCircleHollowProfileDef.h>
#include <ifcpp/IFC4/include/IfcCircleProfileDef.h>
#include <ifcpp/IFC4/include/IfcCompositeCurve.h>
#include <ifcpp/IFC4/include/IfcCompositeCurveSegment.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLine.h>
#include <ifcpp/IFC4/include/IfcParameterValue.h>
#include <ifcpp/IFC4/include/IfcParameterizedProfileDef.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRectangleHollowProfileDef.h>
#include <ifcpp/IFC4/include/IfcRectangleProfileDef.h>
#include <ifcpp/IFC4/include/IfcTrimmedCurve.h>
#include <ifcpp/IFC4/include/IfcTrimmingPreference.h>
#include <ifcpp/IFC4/include/IfcTrimmingSelect.h>
#include <ifcpp/IFC4/include/IfcVector.h>

namespace VhIfcEngine::geometry {

namespace {

// Corners closer than this are one corner; a curve's segments closer than kJoin are joined.
constexpr double kSame = 1e-9;
constexpr double kJoin = 1e-4;

template <class Measure>
double valueOf(const std::shared_ptr<Measure>& measure, double fallback = 0.0) {
  return measure ? measure->m_value : fallback;
}

// One piece of a curve: a straight segment, or an arc through three points.
struct Segment {
  gp_Pnt start, end;
  bool arc = false;
  gp_Pnt middle;
};

using Segments = std::vector<Segment>;

void appendPolyline(const Units& units, const std::vector<std::shared_ptr<IfcCartesianPoint>>& points,
                    Segments& out) {
  bool first = true;
  gp_Pnt last;
  for (const auto& p : points) {
    if (!p) continue;
    const gp_Pnt q = point(units, p.get());
    if (!first && q.Distance(last) > kSame) out.push_back({last, q, false, {}});
    if (first || q.Distance(last) > kSame) last = q;
    first = false;
  }
}

void reverse(Segments& segments) {
  std::reverse(segments.begin(), segments.end());
  for (Segment& s : segments) std::swap(s.start, s.end);
}

// A trimming point: the Cartesian one when there is one and parameters are not preferred, else
// the parameter on the basis curve.
std::optional<gp_Pnt> trimPoint(const Units& units, const std::vector<std::shared_ptr<IfcTrimmingSelect>>& trim,
                                bool preferParameter, const std::function<gp_Pnt(double)>& at) {
  std::optional<gp_Pnt> cartesian;
  std::optional<double> parameter;
  for (const auto& t : trim) {
    if (auto p = dynamic_cast<const IfcCartesianPoint*>(t.get())) cartesian = point(units, p);
    else if (auto v = dynamic_cast<const IfcParameterValue*>(t.get())) parameter = v->m_value;
  }
  if (parameter && (preferParameter || !cartesian)) return at(*parameter);
  return cartesian;
}

bool appendTrimmed(const Units& units, const IfcTrimmedCurve& curve, Segments& out) {
  const bool preferParameter =
      curve.m_MasterRepresentation &&
      curve.m_MasterRepresentation->m_enum == IfcTrimmingPreference::ENUM_PARAMETER;
  const bool sense = !curve.m_SenseAgreement || curve.m_SenseAgreement->m_value;
  if (auto circle = dynamic_cast<const IfcCircle*>(curve.m_BasisCurve.get())) {
    const double r = valueOf(circle->m_Radius) * units.length;
    if (!(r > kSame)) return false;
    const gp_Trsf frame = placement(units, circle->m_Position.get());
    const gp_Ax2 axes = gp_Ax2(gp::Origin(), gp::DZ(), gp::DX()).Transformed(frame);
    const gp_Circ c(axes, r);
    auto at = [&](double u) { return ElCLib::Value(u * units.angle, c); };
    auto p1 = trimPoint(units, curve.m_Trim1, preferParameter, at);
    auto p2 = trimPoint(units, curve.m_Trim2, preferParameter, at);
    if (!p1 || !p2) return false;
    double u1 = ElCLib::Parameter(c, *p1), u2 = ElCLib::Parameter(c, *p2);
    // Anticlockwise from the first trim to the second with the sense, clockwise against it.
    if (!sense) std::swap(u1, u2);
    if (u2 <= u1 + 1e-12) u2 += 2 * M_PI;
    Segment s;
    s.arc = true;
    s.start = ElCLib::Value(u1, c);
    s.end = ElCLib::Value(u2, c);
    s.middle = ElCLib::Value((u1 + u2) / 2, c);
    if (!sense) std::swap(s.start, s.end);
    if (s.start.Distance(s.end) <= kSame) {
      // A full circle: two halves.
      const double h = (u1 + u2) / 2;
      Segment a{ElCLib::Value(u1, c), ElCLib::Value(h, c), true, ElCLib::Value((u1 + h) / 2, c)};
      Segment b{a.end, ElCLib::Value(u2, c), true, ElCLib::Value((h + u2) / 2, c)};
      Segments both{a, b};
      if (!sense) reverse(both);
      out.insert(out.end(), both.begin(), both.end());
      return true;
    }
    out.push_back(s);
    return true;
  }
  if (auto line = dynamic_cast<const IfcLine*>(curve.m_BasisCurve.get())) {
    const gp_Pnt origin = point(units, line->m_Pnt.get());
    gp_Vec along(1, 0, 0);
    if (line->m_Dir) {
      along = direction(line->m_Dir->m_Orientation.get(), gp_Vec(1, 0, 0)) *
              valueOf(line->m_Dir->m_Magnitude, 1.0) * units.length;
    }
    auto at = [&](double u) { return origin.Translated(along * u); };
    auto p1 = trimPoint(units, curve.m_Trim1, preferParameter, at);
    auto p2 = trimPoint(units, curve.m_Trim2, preferParameter, at);
    if (!p1 || !p2 || p1->Distance(*p2) <= kSame) return false;
    // From the first trim to the second whichever way the line runs.
    out.push_back({*p1, *p2, false, {}});
    return true;
  }
  return false;
}

bool appendCurve(const Units& units, const IfcCurve* curve, Segments& out, int depth) {
  if (!curve || depth > 16) return false;
  if (auto polyline = dynamic_cast<const IfcPolyline*>(curve)) {
    appendPolyline(units, polyline->m_Points, out);
    return true;
  }
  if (auto trimmed = dynamic_cast<const IfcTrimmedCurve*>(curve)) {
    Segments piece;
    if (!appendTrimmed(units, *trimmed, piece)) return false;
    out.insert(out.end(), piece.begin(), piece.end());
    return true;
  }
  if (auto composite = dynamic_cast<const IfcCompositeCurve*>(curve)) {
    bool any = false;
    for (const auto& segment : composite->m_Segments) {
      if (!segment) continue;
      Segments piece;
      if (!appendCurve(units, segment->m_ParentCurve.get(), piece, depth + 1)) continue;
      if (segment->m_SameSense && !segment->m_SameSense->m_value) reverse(piece);
      out.insert(out.end(), piece.begin(), piece.end());
      any = true;
    }
    return any;
  }
  return false;
}

// The segments as a wire of edges sharing their corners: small gaps closed, a curve that ends
// where it starts closed.
TopoDS_Wire wireOf(Segments segments) {
  if (segments.empty()) return {};
  for (std::size_t i = 1; i < segments.size(); ++i) {
    if (segments[i].start.Distance(segments[i - 1].end) <= kJoin) segments[i].start = segments[i - 1].end;
  }
  const bool closed = segments.size() > 1 && segments.back().end.Distance(segments.front().start) <= kJoin;
  if (closed) segments.back().end = segments.front().start;
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  TopoDS_Vertex first, previous;
  bool any = false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    if (s.start.Distance(s.end) <= kSame) continue;
    TopoDS_Vertex v1 = (!previous.IsNull() && s.start.IsEqual(BRep_Tool::Pnt(previous), kSame))
                           ? previous
                           : BRepBuilderAPI_MakeVertex(s.start).Vertex();
    if (first.IsNull()) first = v1;
    const bool last = i + 1 == segments.size();
    TopoDS_Vertex v2 = (closed && last) ? first : BRepBuilderAPI_MakeVertex(s.end).Vertex();
    TopoDS_Edge edge;
    if (s.arc) {
      GC_MakeArcOfCircle arc(s.start, s.middle, s.end);
      if (!arc.IsDone()) {
        edge = BRepBuilderAPI_MakeEdge(v1, v2).Edge();
      } else {
        BRepBuilderAPI_MakeEdge make(arc.Value(), v1, v2);
        if (!make.IsDone()) continue;
        edge = make.Edge();
      }
    } else {
      BRepBuilderAPI_MakeEdge make(v1, v2);
      if (!make.IsDone()) continue;
      edge = make.Edge();
    }
    builder.Add(wire, edge);
    previous = v2;
    any = true;
  }
  if (!any) return {};
  wire.Closed(closed);
  return wire;
}

// Twice the signed area of the segments' outline in the XY plane (arcs by their middle point).
double signedArea(const Segments& segments) {
  double a = 0;
  auto add = [&a](const gp_Pnt& p, const gp_Pnt& q) { a += p.X() * q.Y() - q.X() * p.Y(); };
  for (const Segment& s : segments) {
    if (s.arc) {
      add(s.start, s.middle);
      add(s.middle, s.end);
    } else {
      add(s.start, s.end);
    }
  }
  return a;
}

// A curve as an outline of the profile plane (z = 0), anticlockwise (`outer`) or clockwise (a
// hole). False when it is not read or has no area.
bool planarLoop(const Units& units, const IfcCurve* curve, bool outer, Segments& segments) {
  segments.clear();
  if (!appendCurve(units, curve, segments, 0) || segments.empty()) return false;
  for (Segment& s : segments) {
    s.start.SetZ(0);
    s.end.SetZ(0);
    s.middle.SetZ(0);
  }
  const double area = signedArea(segments);
  if (std::abs(area) < 1e-12) return false;
  if ((area > 0) != outer) reverse(segments);
  return true;
}

// A closed outline of the profile plane as a wire; null when it does not close.
TopoDS_Wire loopWire(const Units& units, const IfcCurve* curve, bool outer) {
  Segments segments;
  if (!planarLoop(units, curve, outer, segments)) return {};
  TopoDS_Wire wire = wireOf(segments);
  if (wire.IsNull() || !wire.Closed()) return {};
  return wire;
}

// The corners of a closed outline of straight segments, as wireOf joins them (gaps below kJoin
// closed, pieces of no length left out); empty when it has an arc, does not close or has fewer
// than three corners.
std::vector<gp_Pnt> polygonOf(const Segments& segments) {
  if (segments.size() < 2 || segments.back().end.Distance(segments.front().start) > kJoin) return {};
  std::vector<gp_Pnt> corners{segments.front().start};
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    if (s.arc || (i > 0 && s.start.Distance(segments[i - 1].end) > kJoin)) return {};
    const gp_Pnt end = i + 1 == segments.size() ? corners.front() : s.end;
    if (end.Distance(corners.back()) > kSame) corners.push_back(end);
  }
  if (corners.back().Distance(corners.front()) <= kSame) corners.pop_back();
  if (corners.size() < 3) return {};
  return corners;
}

Segments rectangle(double x, double y) {
  const gp_Pnt a(-x / 2, -y / 2, 0), b(x / 2, -y / 2, 0), c(x / 2, y / 2, 0), d(-x / 2, y / 2, 0);
  return {{a, b, false, {}}, {b, c, false, {}}, {c, d, false, {}}, {d, a, false, {}}};
}

// Two half circles, anticlockwise.
Segments circle(double r) {
  const gp_Pnt e(r, 0, 0), w(-r, 0, 0);
  return {{e, w, true, gp_Pnt(0, r, 0)}, {w, e, true, gp_Pnt(0, -r, 0)}};
}

// The face's edges keep their curves in the face's plane: without them every later reader (each
// boolean, check and classification) projects the edge onto the plane again, allocating each time.
// Only for faces whose edges were made for them here, so no other thread reads those edges yet.
void storePCurvesOnPlane(const TopoDS_Face& face) {
  TopTools_ListOfShape edges;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) edges.Append(e.Current());
  BRepLib::BuildPCurveForEdgesOnPlane(edges, face);
}

TopoDS_Face faceOf(const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& holes) {
  if (outer.IsNull()) return {};
  BRep_Builder builder;
  TopoDS_Face face;
  builder.MakeFace(face, new Geom_Plane(gp::XOY()), Precision::Confusion());
  builder.Add(face, outer);
  for (const TopoDS_Wire& hole : holes)
    if (!hole.IsNull()) builder.Add(face, hole);
  storePCurvesOnPlane(face);
  return face;
}

}  // namespace

gp_Pnt point(const Units& units, const IfcCartesianPoint* p) {
  double c[3] = {0, 0, 0};
  if (p) {
    for (std::size_t i = 0; i < 3 && i < p->m_Coordinates.size(); ++i)
      c[i] = valueOf(p->m_Coordinates[i]) * units.length;
  }
  return gp_Pnt(c[0], c[1], c[2]);
}

gp_Vec direction(const IfcDirection* d, const gp_Vec& fallback) {
  if (!d) return fallback;
  double c[3] = {0, 0, 0};
  for (std::size_t i = 0; i < 3 && i < d->m_DirectionRatios.size(); ++i)
    c[i] = valueOf(d->m_DirectionRatios[i]);
  gp_Vec v(c[0], c[1], c[2]);
  if (!(v.Magnitude() > 1e-12) || !std::isfinite(v.Magnitude())) return fallback;
  return v.Normalized();
}

namespace {

// The rigid frame of an origin, a Z axis and an X axis (projected square to Z).
gp_Trsf frame(const gp_Pnt& origin, gp_Vec z, gp_Vec x) {
  if (z.Magnitude() < 1e-12) z = gp_Vec(0, 0, 1);
  z.Normalize();
  x = x - z * x.Dot(z);
  if (x.Magnitude() < 1e-9) {
    x = std::abs(z.X()) < 0.9 ? gp_Vec(1, 0, 0) : gp_Vec(0, 1, 0);
    x = x - z * x.Dot(z);
  }
  x.Normalize();
  const gp_Vec y = z.Crossed(x);
  gp_Trsf t;
  t.SetValues(x.X(), y.X(), z.X(), origin.X(), x.Y(), y.Y(), z.Y(), origin.Y(), x.Z(), y.Z(), z.Z(),
              origin.Z());
  return t;
}

}  // namespace

gp_Trsf placement3D(const Units& units, const IfcAxis2Placement3D* p) {
  if (!p) return {};
  return frame(point(units, p->m_Location.get()), direction(p->m_Axis.get(), gp_Vec(0, 0, 1)),
               direction(p->m_RefDirection.get(), gp_Vec(1, 0, 0)));
}

gp_Trsf placement2D(const Units& units, const IfcAxis2Placement2D* p) {
  if (!p) return {};
  gp_Vec x = direction(p->m_RefDirection.get(), gp_Vec(1, 0, 0));
  x.SetZ(0);
  return frame(point(units, p->m_Location.get()), gp_Vec(0, 0, 1), x);
}

gp_Trsf placement(const Units& units, const IfcAxis2Placement* p) {
  if (auto p3 = dynamic_cast<const IfcAxis2Placement3D*>(p)) return placement3D(units, p3);
  if (auto p2 = dynamic_cast<const IfcAxis2Placement2D*>(p)) return placement2D(units, p2);
  return {};
}

gp_Trsf transformationOperator(const Units& units,
                               const IfcCartesianTransformationOperator* op) {
  if (!op) return {};
  const gp_Pnt origin = point(units, op->m_LocalOrigin.get());
  gp_Vec z(0, 0, 1);
  if (auto op3 = dynamic_cast<const IfcCartesianTransformationOperator3D*>(op))
    z = direction(op3->m_Axis3.get(), gp_Vec(0, 0, 1));
  gp_Vec x = direction(op->m_Axis1.get(), gp_Vec(1, 0, 0));
  gp_Trsf t = frame(origin, z, x);
  // A second axis against the right-handed frame's mirrors.
  if (op->m_Axis2) {
    const gp_Vec y = direction(op->m_Axis2.get(), gp_Vec(0, 1, 0));
    const gp_Vec right = gp_Vec(0, 1, 0).Transformed(t);
    if (y.Dot(right) < -1e-9) {
      gp_Trsf mirror;
      mirror.SetMirror(gp_Ax2(gp::Origin(), gp::DY()));
      t.Multiply(mirror);
    }
  }
  const double scale = op->m_Scale ? op->m_Scale->m_value : 1.0;
  if (std::isfinite(scale) && scale > 0 && std::abs(scale - 1.0) > 1e-12) {
    gp_Trsf s;
    s.SetScale(gp::Origin(), scale);
    t.Multiply(s);
  }
  return t;
}

bool isRigid(const gp_Trsf& t) { return std::abs(t.ScaleFactor() - 1.0) < 1e-9 && !t.IsNegative(); }

TopoDS_Shape transformed(const TopoDS_Shape& shape, const gp_Trsf& t) {
  if (shape.IsNull()) return shape;
  if (t.Form() == gp_Identity) return shape;
  if (isRigid(t)) return shape.Moved(TopLoc_Location(t));
  BRepBuilderAPI_Transform copy(shape, t, true);
  return copy.IsDone() ? copy.Shape() : TopoDS_Shape();
}

TopoDS_Wire curveWire(const Units& units, const IfcCurve* curve) {
  Segments segments;
  if (!appendCurve(units, curve, segments, 0)) return {};
  return wireOf(std::move(segments));
}

TopoDS_Face planarFace(const Units& units, const IfcCurve* curve) {
  return faceOf(loopWire(units, curve, true), {});
}

namespace {

// A profile's outline and holes as segments of its plane (z = 0), the outline anticlockwise and
// the holes clockwise, and its Position.
struct ProfileLoops {
  Segments outer;
  std::vector<Segments> holes;
  gp_Trsf position;
};

bool anticlockwise(Segments segments, bool outer, Segments& out) {
  if ((signedArea(segments) < 0) == outer) reverse(segments);
  out = std::move(segments);
  return true;
}

// False when the profile is not one this reader reads or is degenerate; a hole that is not read
// is left out.
bool profileLoops(const Units& units, const IfcProfileDef* profile, ProfileLoops& out) {
  if (!profile) return false;
  if (auto parameterized = dynamic_cast<const IfcParameterizedProfileDef*>(profile))
    out.position = placement2D(units, parameterized->m_Position.get());
  if (auto hollow = dynamic_cast<const IfcRectangleHollowProfileDef*>(profile)) {
    const double x = valueOf(hollow->m_XDim) * units.length, y = valueOf(hollow->m_YDim) * units.length;
    const double t = valueOf(hollow->m_WallThickness) * units.length;
    if (!(x > kSame && y > kSame && t > kSame && 2 * t < std::min(x, y))) return false;
    out.holes.emplace_back();
    return anticlockwise(rectangle(x, y), true, out.outer) &&
           anticlockwise(rectangle(x - 2 * t, y - 2 * t), false, out.holes.back());
  }
  if (auto rect = dynamic_cast<const IfcRectangleProfileDef*>(profile)) {
    const double x = valueOf(rect->m_XDim) * units.length, y = valueOf(rect->m_YDim) * units.length;
    return x > kSame && y > kSame && anticlockwise(rectangle(x, y), true, out.outer);
  }
  if (auto ring = dynamic_cast<const IfcCircleHollowProfileDef*>(profile)) {
    const double r = valueOf(ring->m_Radius) * units.length;
    const double t = valueOf(ring->m_WallThickness) * units.length;
    if (!(r > kSame && t > kSame && t < r)) return false;
    out.holes.emplace_back();
    return anticlockwise(circle(r), true, out.outer) && anticlockwise(circle(r - t), false, out.holes.back());
  }
  if (auto round = dynamic_cast<const IfcCircleProfileDef*>(profile)) {
    const double r = valueOf(round->m_Radius) * units.length;
    return r > kSame && anticlockwise(circle(r), true, out.outer);
  }
  if (auto arbitrary = dynamic_cast<const IfcArbitraryClosedProfileDef*>(profile)) {
    if (!planarLoop(units, arbitrary->m_OuterCurve.get(), true, out.outer)) return false;
    if (auto voids = dynamic_cast<const IfcArbitraryProfileDefWithVoids*>(profile)) {
      for (const auto& inner : voids->m_InnerCurves) {
        Segments hole;
        if (planarLoop(units, inner.get(), false, hole)) out.holes.push_back(std::move(hole));
      }
    }
    return true;
  }
  return false;
}

bool hasArc(const Segments& segments) {
  return std::any_of(segments.begin(), segments.end(), [](const Segment& s) { return s.arc; });
}

}  // namespace

TopoDS_Face profileFace(const Units& units, const IfcProfileDef* profile) {
  ProfileLoops loops;
  if (!profileLoops(units, profile, loops)) return {};
  TopoDS_Wire outer = wireOf(loops.outer);
  if (outer.IsNull() || !outer.Closed()) return {};
  std::vector<TopoDS_Wire> holes;
  for (const Segments& hole : loops.holes) {
    TopoDS_Wire wire = wireOf(hole);
    if (!wire.IsNull() && wire.Closed()) holes.push_back(wire);
  }
  TopoDS_Face face = faceOf(outer, holes);
  if (face.IsNull()) return {};
  return TopoDS::Face(transformed(face, loops.position));
}

std::vector<std::vector<gp_Pnt>> profilePolygons(const Units& units, const IfcProfileDef* profile) {
  ProfileLoops loops;
  if (!profileLoops(units, profile, loops) || hasArc(loops.outer)) return {};
  std::vector<std::vector<gp_Pnt>> polygons{polygonOf(loops.outer)};
  if (polygons[0].empty()) return {};
  for (const Segments& hole : loops.holes) {
    if (hasArc(hole)) return {};
    std::vector<gp_Pnt> corners = polygonOf(hole);
    if (!corners.empty()) polygons.push_back(std::move(corners));
  }
  for (auto& polygon : polygons)
    for (gp_Pnt& p : polygon) p.Transform(loops.position);
  return polygons;
}

namespace {

// The faces of the prism between `low` and `high` (loops corner for corner): the low cap, the high
// cap turned the other way and a quad per edge, all turned one way. Empty when the loops differ.
std::vector<std::vector<std::vector<gp_Pnt>>> prismFaces(const std::vector<std::vector<gp_Pnt>>& low,
                                                         const std::vector<std::vector<gp_Pnt>>& high) {
  if (low.empty() || low.size() != high.size()) return {};
  std::vector<std::vector<std::vector<gp_Pnt>>> faces{low, {}};
  for (const auto& loop : high) faces[1].emplace_back(loop.rbegin(), loop.rend());
  for (std::size_t k = 0; k < low.size(); ++k) {
    const std::size_t n = low[k].size();
    if (high[k].size() != n) return {};
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      faces.push_back({{low[k][j], low[k][i], high[k][i], high[k][j]}});
    }
  }
  return faces;
}

}  // namespace

TopoDS_Shape polygonPrism(const std::vector<std::vector<gp_Pnt>>& low, const std::vector<std::vector<gp_Pnt>>& high) {
  const auto faces = prismFaces(low, high);
  if (faces.empty()) return {};
  PolygonShellBuilder builder;
  for (const auto& face : faces) builder.addFace(face);
  return builder.closedSolid();
}

bool isConvex(const std::vector<gp_Pnt>& polygon) {
  const std::size_t n = polygon.size();
  if (n < 3) return false;
  int turn = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const gp_Pnt& a = polygon[i];
    const gp_Pnt& b = polygon[(i + 1) % n];
    const gp_Pnt& c = polygon[(i + 2) % n];
    const double cross = (b.X() - a.X()) * (c.Y() - b.Y()) - (b.Y() - a.Y()) * (c.X() - b.X());
    const double scale = a.Distance(b) * b.Distance(c);
    if (std::abs(cross) <= 1e-12 * scale) continue;  // straight on
    const int here = cross > 0 ? 1 : -1;
    if (turn != 0 && here != turn) return false;
    turn = here;
  }
  return turn != 0;
}

namespace {

// Twice the signed area of a polygon in z = 0.
double doubleArea(const std::vector<gp_Pnt>& polygon) {
  double area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const gp_Pnt& a = polygon[i];
    const gp_Pnt& b = polygon[(i + 1) % polygon.size()];
    area += a.X() * b.Y() - b.X() * a.Y();
  }
  return area;
}

constexpr double kGrid = 1e9;  // the difference's integer coordinates per metre

ClipperLib::Path gridPath(std::vector<gp_Pnt> polygon, bool anticlockwise) {
  if ((doubleArea(polygon) > 0) != anticlockwise) std::reverse(polygon.begin(), polygon.end());
  ClipperLib::Path path;
  path.reserve(polygon.size());
  for (const gp_Pnt& p : polygon)
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.X() * kGrid)),
                      static_cast<ClipperLib::cInt>(std::llround(p.Y() * kGrid)));
  return path;
}

std::vector<gp_Pnt> polygonOfPath(const ClipperLib::Path& path, bool anticlockwise) {
  std::vector<gp_Pnt> polygon;
  polygon.reserve(path.size());
  for (const ClipperLib::IntPoint& p : path)
    polygon.emplace_back(static_cast<double>(p.X) / kGrid, static_cast<double>(p.Y) / kGrid, 0.0);
  if ((doubleArea(polygon) > 0) != anticlockwise) std::reverse(polygon.begin(), polygon.end());
  return polygon;
}

// An outline of the difference with its holes, then the outlines inside those holes.
void collectRegions(const ClipperLib::PolyNode& outer, std::vector<std::vector<std::vector<gp_Pnt>>>& out) {
  std::vector<std::vector<gp_Pnt>> region{polygonOfPath(outer.Contour, true)};
  for (const ClipperLib::PolyNode* hole : outer.Childs) {
    region.push_back(polygonOfPath(hole->Contour, false));
    for (const ClipperLib::PolyNode* island : hole->Childs) collectRegions(*island, out);
  }
  out.push_back(std::move(region));
}

}  // namespace

std::optional<std::vector<std::vector<std::vector<gp_Pnt>>>> polygonDifference(
    const std::vector<std::vector<gp_Pnt>>& polygons, const std::vector<std::vector<gp_Pnt>>& removed) {
  try {
    ClipperLib::Clipper clipper;
    // No corner of a result touches another loop's: the prisms built on them must close.
    clipper.StrictlySimple(true);
    for (std::size_t i = 0; i < polygons.size(); ++i)
      clipper.AddPath(gridPath(polygons[i], i == 0), ClipperLib::ptSubject, true);
    // All one way round, so that overlapping ones do not cancel.
    for (const auto& polygon : removed) clipper.AddPath(gridPath(polygon, true), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
      return std::nullopt;
    std::vector<std::vector<std::vector<gp_Pnt>>> out;
    for (const ClipperLib::PolyNode* outer : tree.Childs) collectRegions(*outer, out);
    return out;
  } catch (const ClipperLib::clipperException&) {
    return std::nullopt;
  }
}

namespace {

constexpr double kOnPlane = 1e-6;

// Where the edge from `a` to `b` crosses the plane, computed from the edge's ends in one order
// whichever way a face runs along it, so that the faces on both sides meet at the same point.
gp_Pnt crossing(gp_Pnt a, double da, gp_Pnt b, double db) {
  const bool swap = a.X() != b.X() ? a.X() > b.X() : a.Y() != b.Y() ? a.Y() > b.Y() : a.Z() > b.Z();
  if (swap) {
    std::swap(a, b);
    std::swap(da, db);
  }
  return a.Translated(gp_Vec(a, b) * (da / (da - db)));
}

double sixVolume(const std::vector<std::vector<gp_Pnt>>& faces) {
  double volume6 = 0;
  for (const auto& face : faces) {
    gp_XYZ area(0, 0, 0);
    for (std::size_t i = 0; i < face.size(); ++i) area += face[i].XYZ().Crossed(face[(i + 1) % face.size()].XYZ());
    if (!face.empty()) volume6 += face[0].XYZ().Dot(area);
  }
  return volume6;
}

// The corners of a convex section once each, anticlockwise about `axis` round their middle.
std::vector<gp_Pnt> roundAxis(std::vector<gp_Pnt> section, const gp_Vec& axisVector) {
  auto less = [](const gp_Pnt& p, const gp_Pnt& q) {
    return p.X() != q.X() ? p.X() < q.X() : p.Y() != q.Y() ? p.Y() < q.Y() : p.Z() < q.Z();
  };
  std::sort(section.begin(), section.end(), less);
  section.erase(std::unique(section.begin(), section.end(),
                            [](const gp_Pnt& p, const gp_Pnt& q) { return p.IsEqual(q, 0.0); }),
                section.end());
  if (section.size() < 3) return {};
  gp_XYZ middle(0, 0, 0);
  for (const gp_Pnt& p : section) middle += p.XYZ();
  middle /= static_cast<double>(section.size());
  const gp_Dir axis(axisVector);
  const gp_Dir u = std::abs(axis.X()) < 0.9 ? axis.Crossed(gp::DX()) : axis.Crossed(gp::DY());
  const gp_Dir w = axis.Crossed(u);
  std::vector<std::pair<double, gp_Pnt>> around;
  for (const gp_Pnt& p : section) {
    const gp_Vec r(middle, p.XYZ());
    around.emplace_back(std::atan2(r.Dot(gp_Vec(w)), r.Dot(gp_Vec(u))), p);
  }
  std::sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<gp_Pnt> out;
  for (const auto& [angle, p] : around) out.push_back(p);
  return out;
}

}  // namespace

std::optional<ConvexPolyhedron> ConvexPolyhedron::prism(const std::vector<gp_Pnt>& low, const std::vector<gp_Pnt>& high,
                                                        const std::vector<int>& tags) {
  if (!isConvex(low)) return std::nullopt;
  auto faces = prismFaces({low}, {high});
  if (faces.empty()) return std::nullopt;
  if (!tags.empty() && tags.size() != faces.size()) return std::nullopt;
  ConvexPolyhedron body;
  for (auto& face : faces) body.m_faces.push_back(std::move(face[0]));
  body.m_tags = tags.empty() ? std::vector<int>(body.m_faces.size(), -1) : tags;
  body.m_turn = sixVolume(body.m_faces) < 0 ? -1.0 : 1.0;
  return body;
}

ConvexPolyhedron::Cut ConvexPolyhedron::cut(const gp_Pnt& origin, const gp_Vec& removed, int tag) {
  if (removed.Magnitude() < 1e-12) return Cut::failed;
  const gp_Vec n = removed.Normalized();
  auto height = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(n); };
  bool above = false, below = false;
  for (const auto& face : m_faces)
    for (const gp_Pnt& p : face) {
      const double h = height(p);
      above |= h > kOnPlane;
      below |= h < -kOnPlane;
    }
  if (!above) return Cut::unchanged;
  if (!below) {
    m_faces.clear();
    m_tags.clear();
    return Cut::emptied;
  }
  std::vector<std::vector<gp_Pnt>> faces;
  std::vector<int> tags;
  std::vector<gp_Pnt> section;
  for (std::size_t f = 0; f < m_faces.size(); ++f) {
    const std::vector<gp_Pnt>& face = m_faces[f];
    std::vector<gp_Pnt> kept;
    for (std::size_t i = 0; i < face.size(); ++i) {
      const gp_Pnt& a = face[i];
      const gp_Pnt& b = face[(i + 1) % face.size()];
      const double ha = height(a), hb = height(b);
      if (ha <= kOnPlane) {
        kept.push_back(a);
        if (ha >= -kOnPlane) section.push_back(a);
      }
      if ((ha < -kOnPlane && hb > kOnPlane) || (ha > kOnPlane && hb < -kOnPlane)) {
        kept.push_back(crossing(a, ha, b, hb));
        section.push_back(kept.back());
      }
    }
    if (kept.size() >= 3) {
      faces.push_back(std::move(kept));
      tags.push_back(m_tags[f]);
    }
  }
  std::vector<gp_Pnt> cap = roundAxis(std::move(section), n);
  if (cap.size() < 3) return Cut::failed;
  // Anticlockwise about the side taken away is outward.
  if (m_turn < 0) std::reverse(cap.begin(), cap.end());
  faces.push_back(std::move(cap));
  tags.push_back(tag);
  m_faces = std::move(faces);
  m_tags = std::move(tags);
  return Cut::cut;
}

std::vector<gp_Pnt> ConvexPolyhedron::cornersBeyond(const gp_Pnt& origin, const gp_Vec& removed) const {
  std::vector<gp_Pnt> out;
  if (removed.Magnitude() < 1e-12) return out;
  const gp_Vec n = removed.Normalized();
  auto height = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(n); };
  bool beyond = false;
  for (const auto& face : m_faces)
    for (std::size_t i = 0; i < face.size(); ++i) {
      const gp_Pnt& a = face[i];
      const gp_Pnt& b = face[(i + 1) % face.size()];
      const double ha = height(a), hb = height(b);
      beyond |= ha > kOnPlane;
      if (ha > -kOnPlane) out.push_back(a);
      if ((ha < -kOnPlane && hb > kOnPlane) || (ha > kOnPlane && hb < -kOnPlane)) out.push_back(crossing(a, ha, b, hb));
    }
  // A body that only touches the plane loses nothing there, whatever bounds the half space.
  if (!beyond) out.clear();
  return out;
}

std::vector<gp_Pnt> ConvexPolyhedron::section(const gp_Pnt& origin, const gp_Vec& normal) const {
  if (normal.Magnitude() < 1e-12) return {};
  const gp_Vec n = normal.Normalized();
  auto height = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(n); };
  std::vector<gp_Pnt> points;
  for (const auto& face : m_faces)
    for (std::size_t i = 0; i < face.size(); ++i) {
      const gp_Pnt& a = face[i];
      const gp_Pnt& b = face[(i + 1) % face.size()];
      const double ha = height(a), hb = height(b);
      if (std::abs(ha) <= kOnPlane) points.push_back(a);
      if ((ha < -kOnPlane && hb > kOnPlane) || (ha > kOnPlane && hb < -kOnPlane)) points.push_back(crossing(a, ha, b, hb));
    }
  return roundAxis(std::move(points), n);
}

void ConvexPolyhedron::transform(const gp_Trsf& t) {
  for (auto& face : m_faces)
    for (gp_Pnt& p : face) p.Transform(t);
  if (t.IsNegative()) m_turn = -m_turn;
}

TopoDS_Shape ConvexPolyhedron::solid() const {
  PolygonShellBuilder builder;
  for (const auto& face : m_faces) builder.addFace({face});
  return builder.closedSolid();
}

// --- polygon shells

namespace {

struct PointKey {
  double x, y, z;
  bool operator==(const PointKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct PointHash {
  std::size_t operator()(const PointKey& k) const {
    auto bits = [](double v) {
      if (v == 0) v = 0;  // -0 and +0 are one corner
      std::uint64_t b;
      std::memcpy(&b, &v, sizeof b);
      return b;
    };
    std::uint64_t h = bits(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= bits(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= bits(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

struct EdgeKey {
  int a, b;  // a < b
  bool operator==(const EdgeKey& o) const { return a == o.a && b == o.b; }
};

struct EdgeHash {
  std::size_t operator()(const EdgeKey& k) const {
    return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(k.a) << 32) ^ static_cast<std::uint32_t>(k.b));
  }
};

// Newell's normal of a loop (its length is twice the loop's area).
gp_Vec newell(const std::vector<gp_Pnt>& loop) {
  gp_Vec n(0, 0, 0);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const gp_Pnt& p = loop[i];
    const gp_Pnt& q = loop[(i + 1) % loop.size()];
    n += gp_Vec((p.Y() - q.Y()) * (p.Z() + q.Z()), (p.Z() - q.Z()) * (p.X() + q.X()),
                (p.X() - q.X()) * (p.Y() + q.Y()));
  }
  return n;
}

}  // namespace

struct PolygonShellBuilder::Impl {
  BRep_Builder builder;
  std::unordered_map<PointKey, int, PointHash> pointIds;
  std::vector<TopoDS_Vertex> vertices;
  struct EdgeUse {
    TopoDS_Edge edge;  // runs from the key's a to b
    int forward = 0, backward = 0;
    int faces[2] = {-1, -1};  // the first two faces along it
  };
  std::unordered_map<EdgeKey, EdgeUse, EdgeHash> edges;
  std::vector<TopoDS_Face> faces;
  // Per face: the edges along its loops, each with whether the face runs it from a to b, and its
  // share of volume6.
  std::vector<std::vector<std::pair<EdgeKey, bool>>> faceEdges;
  std::vector<double> faceVolume6;
  std::vector<int> piece;  // per face, the piece of faces joined by edges it is in
  double volume6 = 0;  // six times the signed volume the faces enclose

  int vertexOf(const gp_Pnt& p) {
    auto [it, added] = pointIds.try_emplace(PointKey{p.X(), p.Y(), p.Z()}, static_cast<int>(vertices.size()));
    if (added) {
      TopoDS_Vertex v;
      builder.MakeVertex(v, p, Precision::Confusion());
      vertices.push_back(v);
    }
    return it->second;
  }

  // The loop's corners as vertex numbers, repeated corners dropped.
  std::vector<int> corners(const std::vector<gp_Pnt>& loop) {
    std::vector<int> ids;
    ids.reserve(loop.size());
    for (const gp_Pnt& p : loop) {
      const int id = vertexOf(p);
      if (ids.empty() || ids.back() != id) ids.push_back(id);
    }
    while (ids.size() > 1 && ids.front() == ids.back()) ids.pop_back();
    return ids;
  }

  // The straight edge from `a` to `b`, as BRepBuilderAPI_MakeEdge makes it (a line through both,
  // parameters 0 and the length) without its many intermediate objects: a shell is mostly edges.
  // The vertices' parameters are the range's ends (first vertex forward, last reversed), so they
  // carry no point representation of their own: every object made here means a word of Open
  // CASCADE's shared allocator that all converting threads write.
  TopoDS_Edge straightEdge(const TopoDS_Vertex& a, const TopoDS_Vertex& b) {
    const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
    const double length = pa.Distance(pb);
    if (!(length > gp::Resolution())) throw Standard_ConstructionError("an edge between coinciding corners");
    TopoDS_Edge edge;
    builder.MakeEdge(edge, new Geom_Line(pa, gp_Dir(gp_Vec(pa, pb))), Precision::Confusion());
    builder.Add(edge, a.Oriented(TopAbs_FORWARD));
    builder.Add(edge, b.Oriented(TopAbs_REVERSED));
    builder.Range(edge, 0.0, length);
    return edge;
  }

  TopoDS_Wire wireOf(const std::vector<int>& ids) {
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const int a = ids[i], b = ids[(i + 1) % ids.size()];
      const EdgeKey key{std::min(a, b), std::max(a, b)};
      EdgeUse& use = edges[key];
      if (use.edge.IsNull()) use.edge = straightEdge(vertices[key.a], vertices[key.b]);
      const int face = static_cast<int>(faces.size());  // the face being made
      const int uses = use.forward + use.backward;
      if (uses < 2) use.faces[uses] = face;
      faceEdges.back().emplace_back(key, a == key.a);
      if (a == key.a) {
        ++use.forward;
        builder.Add(wire, use.edge);
      } else {
        ++use.backward;
        builder.Add(wire, use.edge.Reversed());
      }
    }
    wire.Closed(true);
    return wire;
  }
};

PolygonShellBuilder::PolygonShellBuilder() : m_impl(std::make_unique<Impl>()) {}
PolygonShellBuilder::~PolygonShellBuilder() = default;

void PolygonShellBuilder::addFace(const std::vector<std::vector<gp_Pnt>>& loops) {
  Impl& m = *m_impl;
  if (loops.empty()) return;
  // Corners of the loops as the shell's shared vertices, and their points again in that order.
  auto pointsOf = [&m](const std::vector<int>& ids) {
    std::vector<gp_Pnt> pts;
    pts.reserve(ids.size());
    for (int id : ids) pts.push_back(BRep_Tool::Pnt(m.vertices[id]));
    return pts;
  };
  std::vector<int> outer = m.corners(loops[0]);
  if (outer.size() < 3) return;
  std::vector<gp_Pnt> outerPoints = pointsOf(outer);
  const gp_Vec n = newell(outerPoints);
  const double area2 = n.Magnitude();
  if (!(area2 > 1e-14)) return;
  const gp_Dir normal(n);
  gp_XYZ centre(0, 0, 0);
  for (const gp_Pnt& p : outerPoints) centre += p.XYZ();
  centre /= static_cast<double>(outerPoints.size());
  const gp_Pln plane(gp_Pnt(centre), normal);
  double deviation = 0;
  for (const gp_Pnt& p : outerPoints) deviation = std::max(deviation, plane.Distance(p));

  std::vector<std::vector<int>> holes;
  double volume6 = 0;  // this face's share
  for (std::size_t i = 1; i < loops.size(); ++i) {
    std::vector<int> hole = m.corners(loops[i]);
    if (hole.size() < 3) continue;
    std::vector<gp_Pnt> holePoints = pointsOf(hole);
    gp_Vec hn = newell(holePoints);
    if (!(hn.Magnitude() > 1e-14)) continue;
    // A hole runs against the outer loop.
    if (hn.Dot(n) > 0) {
      std::reverse(hole.begin(), hole.end());
      std::reverse(holePoints.begin(), holePoints.end());
      hn.Reverse();
    }
    for (const gp_Pnt& p : holePoints) deviation = std::max(deviation, plane.Distance(p));
    volume6 += gp_Vec(holePoints[0].XYZ()).Dot(hn);
    holes.push_back(std::move(hole));
  }
  volume6 += gp_Vec(outerPoints[0].XYZ()).Dot(n);
  m.volume6 += volume6;
  m.faceVolume6.push_back(volume6);
  m.faceEdges.emplace_back();

  TopoDS_Face face;
  m.builder.MakeFace(face, new Geom_Plane(plane), Precision::Confusion());
  const TopoDS_Wire outerWire = m.wireOf(outer);
  m.builder.Add(face, outerWire);
  for (const auto& hole : holes) m.builder.Add(face, m.wireOf(hole));
  if (deviation > Precision::Confusion()) {
    // Corners a little off the face's plane: the face, its edges and vertices tolerate it.
    const double tolerance = deviation * 1.01;
    m.builder.UpdateFace(face, tolerance);
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
      m.builder.UpdateEdge(TopoDS::Edge(e.Current()), tolerance);
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next())
      m.builder.UpdateVertex(TopoDS::Vertex(v.Current()), tolerance);
  }
  storePCurvesOnPlane(face);
  m.faces.push_back(face);
}

namespace {

constexpr double kSewing = 1e-4;

int freeEdgeCount(const TopoDS_Shape& shell) {
  TopTools_IndexedDataMapOfShapeListOfShape faces;
  TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, faces);
  int free = 0;
  for (int i = 1; i <= faces.Extent(); ++i)
    if (faces(i).Extent() == 1 && !BRep_Tool::Degenerated(TopoDS::Edge(faces.FindKey(i)))) ++free;
  return free;
}

// Six times the volume a closed shell of straight-edged faces encloses, signed by its faces'
// orientation (negative when they face in): per face, a point of its plane dotted with twice its
// vector area, the sum over its oriented edges of start x end. None when an edge is not straight.
std::optional<double> polygonVolume6(const TopoDS_Shell& shell) {
  double volume6 = 0;
  for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
    gp_XYZ area(0, 0, 0), origin(0, 0, 0);
    bool first = true;
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(edge)) continue;
      double u0, u1;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, u0, u1);
      if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_Line))) return std::nullopt;
      const gp_XYZ a = BRep_Tool::Pnt(TopExp::FirstVertex(edge, Standard_True)).XYZ();
      const gp_XYZ b = BRep_Tool::Pnt(TopExp::LastVertex(edge, Standard_True)).XYZ();
      if (first) origin = a, first = false;
      area += a.Crossed(b);
    }
    volume6 += origin.Dot(area);
  }
  return volume6;
}

// The closed shell as a solid facing out; null when it encloses no volume (two faces back to
// back, say). A shell of straight edges is turned by the sign of its volume; another is
// classified and measured by Open CASCADE, many times slower.
TopoDS_Shape solidOf(TopoDS_Shell shell) {
  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  shell.Closed(true);
  if (const std::optional<double> volume6 = polygonVolume6(shell)) {
    if (!(std::abs(*volume6) > 6e-9)) return {};
    if (*volume6 < 0) shell.Reverse();
    builder.Add(solid, shell);
    return solid;
  }
  builder.Add(solid, shell);
  BRepLib::OrientClosedSolid(solid);
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  if (!(std::abs(props.Mass()) > 1e-9)) return {};
  return solid;
}

TopoDS_Shape sewn(const std::vector<TopoDS_Shape>& faces) {
  BRepBuilderAPI_Sewing sewing(kSewing);
  for (const TopoDS_Shape& f : faces) sewing.Add(f);
  sewing.Perform();
  return sewing.SewedShape();
}

// The shells of a sewing result; a face it left alone is a shell of its own.
std::vector<TopoDS_Shell> shellsOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shell> out;
  if (shape.IsNull()) return out;
  for (TopExp_Explorer e(shape, TopAbs_SHELL); e.More(); e.Next()) out.push_back(TopoDS::Shell(e.Current()));
  BRep_Builder builder;
  for (TopExp_Explorer e(shape, TopAbs_FACE, TopAbs_SHELL); e.More(); e.Next()) {
    TopoDS_Shell single;
    builder.MakeShell(single);
    builder.Add(single, e.Current());
    out.push_back(single);
  }
  return out;
}

// A shell as a solid when it closes, or closes once its flat gaps are capped (writers leave out
// faces a window or a lid covers); else the open shell.
TopoDS_Shape closedBody(const TopoDS_Shell& shell) {
  if (freeEdgeCount(shell) == 0) {
    TopoDS_Shape solid = solidOf(shell);
    return solid.IsNull() ? TopoDS_Shape(shell) : solid;
  }
  ShapeAnalysis_FreeBounds bounds(shell, kSewing, Standard_False, Standard_False);
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer e(shell, TopAbs_FACE); e.More(); e.Next()) faces.push_back(e.Current());
  const std::size_t own = faces.size();
  for (TopExp_Explorer w(bounds.GetClosedWires(), TopAbs_WIRE); w.More(); w.Next()) {
    BRepBuilderAPI_MakeFace cap(TopoDS::Wire(w.Current()), Standard_True);
    if (cap.IsDone()) faces.push_back(cap.Face());
  }
  if (faces.size() == own) return shell;
  const std::vector<TopoDS_Shell> capped = shellsOf(sewn(faces));
  if (capped.size() != 1 || freeEdgeCount(capped[0]) != 0) return shell;
  TopoDS_Shape solid = solidOf(capped[0]);
  return solid.IsNull() ? TopoDS_Shape(shell) : solid;
}

}  // namespace

TopoDS_Shape PolygonShellBuilder::closedSolid() {
  Impl& m = *m_impl;
  if (m.faces.empty()) return {};
  for (const auto& [key, use] : m.edges)
    if (use.forward != 1 || use.backward != 1) return {};
  TopoDS_Shell shell;
  m.builder.MakeShell(shell);
  for (const TopoDS_Face& face : m.faces) m.builder.Add(shell, face);
  shell.Closed(true);
  if (m.volume6 < 0) shell.Reverse();
  TopoDS_Solid solid;
  m.builder.MakeSolid(solid);
  m.builder.Add(solid, shell);
  return solid;
}

bool PolygonShellBuilder::orientFaces() {
  Impl& m = *m_impl;
  const std::size_t count = m.faces.size();
  std::vector<signed char> flip(count, -1);  // -1 not reached yet
  m.piece.assign(count, -1);
  int pieces = 0;
  for (std::size_t start = 0; start < count; ++start) {
    if (flip[start] >= 0) continue;
    std::vector<int> queue{static_cast<int>(start)};
    flip[start] = 0;
    m.piece[start] = pieces;
    for (std::size_t at = 0; at < queue.size(); ++at) {
      const int f = queue[at];
      for (const auto& [key, forward] : m.faceEdges[f]) {
        const Impl::EdgeUse& use = m.edges.at(key);
        if (use.forward + use.backward > 2) return false;  // more than two faces along an edge
        const int g = use.faces[0] == f ? use.faces[1] : use.faces[0];
        if (g < 0 || g == f) continue;
        // The other face must run the edge the other way once both are turned.
        bool gForward = false;
        for (const auto& [k, d] : m.faceEdges[g])
          if (k == key) gForward = d;
        const bool runs = forward != (flip[f] == 1);
        const signed char needed = gForward == runs ? 1 : 0;
        if (flip[g] < 0) {
          flip[g] = needed;
          m.piece[g] = pieces;
          queue.push_back(g);
        } else if (flip[g] != needed) {
          return false;  // no way to turn them all alike
        }
      }
    }
    ++pieces;
  }
  for (std::size_t f = 0; f < count; ++f) {
    if (flip[f] != 1) continue;
    m.faces[f].Reverse();
    m.volume6 -= 2 * m.faceVolume6[f];
    m.faceVolume6[f] = -m.faceVolume6[f];
    for (auto& [key, forward] : m.faceEdges[f]) {
      Impl::EdgeUse& use = m.edges.at(key);
      if (forward) --use.forward, ++use.backward;
      else --use.backward, ++use.forward;
      forward = !forward;
    }
  }
  return true;
}

TopoDS_Shape PolygonShellBuilder::closedPieces() {
  Impl& m = *m_impl;
  for (const auto& [key, use] : m.edges)
    if (use.forward != 1 || use.backward != 1) return {};
  // A cap belongs to the piece of the faces beside it, all of one piece.
  for (std::size_t f = m.piece.size(); f < m.faces.size(); ++f) {
    int piece = -1;
    for (const auto& [key, forward] : m.faceEdges[f]) {
      const Impl::EdgeUse& use = m.edges.at(key);
      const int beside = m.piece[use.faces[0] == static_cast<int>(f) ? use.faces[1] : use.faces[0]];
      if (piece >= 0 && beside != piece) return {};
      piece = beside;
    }
    m.piece.push_back(piece);
  }
  const int pieces = 1 + *std::max_element(m.piece.begin(), m.piece.end());
  std::vector<double> volumes(pieces, 0.0);
  for (std::size_t f = 0; f < m.faces.size(); ++f) volumes[m.piece[f]] += m.faceVolume6[f];
  for (double v : volumes)
    if (!(std::abs(v) > 6e-9)) return {};  // a piece enclosing nothing is no solid
  std::vector<TopoDS_Shell> shells(pieces);
  for (TopoDS_Shell& shell : shells) m.builder.MakeShell(shell);
  for (std::size_t f = 0; f < m.faces.size(); ++f) m.builder.Add(shells[m.piece[f]], m.faces[f]);
  std::vector<TopoDS_Solid> solids(pieces);
  for (int k = 0; k < pieces; ++k) {
    shells[k].Closed(true);
    if (volumes[k] < 0) shells[k].Reverse();
    m.builder.MakeSolid(solids[k]);
    m.builder.Add(solids[k], shells[k]);
  }
  if (pieces == 1) return solids[0];
  TopoDS_Compound compound;
  m.builder.MakeCompound(compound);
  for (const TopoDS_Solid& solid : solids) m.builder.Add(compound, solid);
  return compound;
}

bool PolygonShellBuilder::capExactGaps() {
  Impl& m = *m_impl;
  // Every edge run at most once each way, and none short enough for sewing to close up: sewing
  // would join nothing, and what it leaves open are these edges' gaps.
  std::unordered_map<int, int> next;  // a gap's corner to the one after it, as a cap runs
  for (const auto& [key, use] : m.edges) {
    if (use.forward > 1 || use.backward > 1) return false;
    if (BRep_Tool::Pnt(m.vertices[key.a]).Distance(BRep_Tool::Pnt(m.vertices[key.b])) <= kSewing) return false;
    if (use.forward + use.backward == 2) continue;
    // The cap runs the edge against the face beside it.
    const auto [from, to] = use.forward ? std::pair{key.b, key.a} : std::pair{key.a, key.b};
    if (!next.emplace(from, to).second) return false;  // two gaps meeting at a corner
  }
  if (next.empty()) return false;
  std::vector<std::vector<gp_Pnt>> caps;
  while (!next.empty()) {
    std::vector<gp_Pnt> loop;
    double perimeter = 0;
    for (int at = next.begin()->first;;) {
      auto it = next.find(at);
      if (it == next.end()) break;
      const int to = it->second;
      next.erase(it);
      loop.push_back(BRep_Tool::Pnt(m.vertices[at]));
      perimeter += loop.back().Distance(BRep_Tool::Pnt(m.vertices[to]));
      at = to;
    }
    if (loop.size() < 3) return false;
    // A flat gap, not a sliver sewing would close: the cap's plane holds its corners well within
    // the edges' tolerance, and it is wider than the sewing tolerance.
    const gp_Vec n = newell(loop);
    if (!(n.Magnitude() / 2 > kSewing * perimeter)) return false;
    gp_XYZ centre(0, 0, 0);
    for (const gp_Pnt& p : loop) centre += p.XYZ();
    const gp_Pln plane(gp_Pnt(centre / static_cast<double>(loop.size())), gp_Dir(n));
    for (const gp_Pnt& p : loop)
      if (plane.Distance(p) > Precision::Confusion() / 2) return false;
    caps.push_back(std::move(loop));
  }
  for (auto& cap : caps) addFace({cap});
  return true;
}

TopoDS_Shape PolygonShellBuilder::build() {
  Impl& m = *m_impl;
  if (m.faces.empty()) return {};
  // Faces joined exactly, closed or leaving flat gaps (writers leave out the faces a window or a
  // lid covers), some perhaps turned against their neighbours: turned and capped here as sewing
  // and capping would, a solid per piece joined by edges, without their many intermediate shapes.
  // When a piece stays open or encloses no volume (a lone face capped by itself), the faces go to
  // the sewing as they came.
  const std::vector<TopoDS_Face> own = m.faces;
  if (orientFaces()) {
    if (TopoDS_Shape solids = closedPieces(); !solids.IsNull()) return solids;
    if (capExactGaps())
      if (TopoDS_Shape solids = closedPieces(); !solids.IsNull()) return solids;
  }
  m.faces = own;
  // Corners not shared exactly, edges split on one side only, faces turned against each other or
  // left out: sewing joins what it can, and each shell it makes is closed where it can be.
  try {
    std::vector<TopoDS_Shape> faces(m.faces.begin(), m.faces.end());
    std::vector<TopoDS_Shape> bodies;
    for (const TopoDS_Shell& part : shellsOf(sewn(faces))) bodies.push_back(closedBody(part));
    if (bodies.size() == 1) return bodies[0];
    TopoDS_Compound compound;
    m.builder.MakeCompound(compound);
    for (const TopoDS_Shape& body : bodies) m.builder.Add(compound, body);
    return compound;
  } catch (const Standard_Failure&) {
  }
  TopoDS_Shell shell;
  m.builder.MakeShell(shell);
  for (const TopoDS_Face& face : m.faces) m.builder.Add(shell, face);
  return shell;
}

namespace {

// Twice the signed area of the triangle a, b, c (z = 0).
double turnOf(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c) {
  return (b.X() - a.X()) * (c.Y() - a.Y()) - (b.Y() - a.Y()) * (c.X() - a.X());
}

// Whether p lies in the triangle a, b, c (anticlockwise) or on its edges.
bool inTriangle(const gp_Pnt& p, const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c) {
  return turnOf(a, b, p) >= 0 && turnOf(b, c, p) >= 0 && turnOf(c, a, p) >= 0;
}

// Twice the signed area of a polygon (z = 0), taken round its first corner: profiles may lie at
// drawing coordinates, where products of whole coordinates lose the area.
double localDoubleArea(const std::vector<gp_Pnt>& polygon) {
  double area = 0;
  for (std::size_t i = 1; i + 1 < polygon.size(); ++i) area += turnOf(polygon[0], polygon[i], polygon[i + 1]);
  return area;
}

constexpr std::size_t kMostPartitionCorners = 256;

}  // namespace

std::optional<std::vector<std::vector<std::size_t>>> convexPartition(const std::vector<gp_Pnt>& polygon) {
  const std::size_t n = polygon.size();
  const double polygonArea = n >= 3 ? localDoubleArea(polygon) : 0.0;
  if (n < 3 || n > kMostPartitionCorners || !(polygonArea > 0)) return std::nullopt;
  // No two edges that do not follow each other may meet, not even touch.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const gp_Pnt &a = polygon[i], &b = polygon[(i + 1) % n], &c = polygon[j], &d = polygon[(j + 1) % n];
      if (std::max(a.X(), b.X()) < std::min(c.X(), d.X()) || std::max(c.X(), d.X()) < std::min(a.X(), b.X()) ||
          std::max(a.Y(), b.Y()) < std::min(c.Y(), d.Y()) || std::max(c.Y(), d.Y()) < std::min(a.Y(), b.Y()))
        continue;
      const double c1 = turnOf(a, b, c), c2 = turnOf(a, b, d), c3 = turnOf(c, d, a), c4 = turnOf(c, d, b);
      if (c1 * c2 <= 0 && c3 * c4 <= 0) return std::nullopt;
    }
  // Triangles by ears: a corner turning left whose triangle holds no other corner left, not even
  // on its edges (a diagonal through a corner would not be one).
  std::vector<std::vector<std::size_t>> pieces;
  std::vector<std::size_t> left(n);
  for (std::size_t i = 0; i < n; ++i) left[i] = i;
  double area = 0;
  while (left.size() > 3) {
    const std::size_t m = left.size();
    bool clipped = false;
    for (std::size_t k = 0; k < m && !clipped; ++k) {
      const std::size_t a = left[(k + m - 1) % m], b = left[k], c = left[(k + 1) % m];
      const gp_Pnt &pa = polygon[a], &pb = polygon[b], &pc = polygon[c];
      const double turn = turnOf(pa, pb, pc);
      if (!(turn > 1e-12 * pa.Distance(pb) * pb.Distance(pc))) continue;
      bool empty = true;
      for (std::size_t j : left)
        if (j != a && j != b && j != c && inTriangle(polygon[j], pa, pb, pc)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      pieces.push_back({a, b, c});
      area += turn;
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
    }
    if (!clipped) return std::nullopt;
  }
  const double last = turnOf(polygon[left[0]], polygon[left[1]], polygon[left[2]]);
  if (!(last > 0)) return std::nullopt;
  pieces.push_back(left);
  area += last;
  // Triangles that do not cover the polygon once: it crosses itself.
  if (std::abs(area - polygonArea) > 1e-9 * polygonArea) return std::nullopt;
  // Neighbours joined across their diagonal while the join stays convex.
  auto isSide = [n](std::size_t a, std::size_t b) { return (a + 1) % n == b || (b + 1) % n == a; };
  auto cornersOf = [&polygon](const std::vector<std::size_t>& loop) {
    std::vector<gp_Pnt> corners;
    for (std::size_t i : loop) corners.push_back(polygon[i]);
    return corners;
  };
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t p = 0; p < pieces.size() && !joined; ++p) {
      for (std::size_t e = 0; e < pieces[p].size() && !joined; ++e) {
        const std::size_t u = pieces[p][e], v = pieces[p][(e + 1) % pieces[p].size()];
        if (isSide(u, v)) continue;
        for (std::size_t q = 0; q < pieces.size() && !joined; ++q) {
          if (q == p) continue;
          const std::vector<std::size_t>& other = pieces[q];
          const auto at = std::find(other.begin(), other.end(), v);
          if (at == other.end() || other[(at - other.begin() + 1) % other.size()] != u) continue;
          // This piece from v round to u, then the other from after u round to before v.
          std::vector<std::size_t> loop;
          for (std::size_t k = 0; k < pieces[p].size(); ++k) loop.push_back(pieces[p][(e + 1 + k) % pieces[p].size()]);
          const std::size_t from = static_cast<std::size_t>(at - other.begin()) + 1;
          for (std::size_t k = 1; k + 1 < other.size(); ++k) loop.push_back(other[(from + k) % other.size()]);
          if (!isConvex(cornersOf(loop))) continue;
          pieces[p] = std::move(loop);
          pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(q));
          joined = true;
        }
      }
    }
  }
  return pieces;
}

TopoDS_Shape joinedSolid(const std::vector<ConvexPolyhedron>& pieces) {
  // Corners as numbers (points equal bit for bit are one), and the faces of each tag.
  std::unordered_map<PointKey, int, PointHash> ids;
  std::vector<gp_Pnt> points;
  auto idOf = [&](const gp_Pnt& p) {
    auto [it, added] = ids.try_emplace(PointKey{p.X(), p.Y(), p.Z()}, static_cast<int>(points.size()));
    if (added) points.push_back(p);
    return it->second;
  };
  std::map<int, std::vector<const std::vector<gp_Pnt>*>> tagged;
  std::vector<std::vector<gp_Pnt>> loops;
  for (const ConvexPolyhedron& piece : pieces)
    for (std::size_t f = 0; f < piece.faces().size(); ++f) {
      if (piece.tags()[f] < 0) loops.push_back(piece.faces()[f]);
      else tagged[piece.tags()[f]].push_back(&piece.faces()[f]);
    }
  for (const auto& [tag, faces] : tagged) {
    // The edges of the tag's faces, an edge run both ways (between two of them) taken out.
    std::map<std::pair<int, int>, int> runs;
    gp_Vec normal(0, 0, 0);
    for (const std::vector<gp_Pnt>* face : faces) {
      normal += newell(*face);
      for (std::size_t i = 0; i < face->size(); ++i) {
        const int a = idOf((*face)[i]), b = idOf((*face)[(i + 1) % face->size()]);
        if (a == b) continue;
        auto back = runs.find({b, a});
        if (back != runs.end()) {
          if (--back->second == 0) runs.erase(back);
        } else {
          ++runs[{a, b}];
        }
      }
    }
    // What is left runs round the regions, each corner left once: one loop per region.
    std::unordered_map<int, int> next;
    for (const auto& [edge, count] : runs)
      if (count != 1 || !next.emplace(edge.first, edge.second).second) return {};
    while (!next.empty()) {
      std::vector<gp_Pnt> loop;
      const int start = next.begin()->first;
      for (int at = start;;) {
        const auto it = next.find(at);
        if (it == next.end()) return {};
        loop.push_back(points[at]);
        at = it->second;
        next.erase(it);
        if (at == start) break;
      }
      // A loop turned against the faces would be a hole, which faces of one plane cut from a
      // body by convex pieces never leave.
      if (!(newell(loop).Dot(normal) > 0)) return {};
      loops.push_back(std::move(loop));
    }
  }
  // A solid for each set of faces joined by edges.
  std::vector<int> group(loops.size());
  for (std::size_t i = 0; i < group.size(); ++i) group[i] = static_cast<int>(i);
  std::function<int(int)> root = [&](int i) { return group[i] == i ? i : group[i] = root(group[i]); };
  std::unordered_map<std::uint64_t, int> firstFace;
  for (std::size_t f = 0; f < loops.size(); ++f)
    for (std::size_t i = 0; i < loops[f].size(); ++i) {
      const int a = idOf(loops[f][i]), b = idOf(loops[f][(i + 1) % loops[f].size()]);
      const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint32_t>(std::max(a, b));
      const auto [it, added] = firstFace.emplace(key, static_cast<int>(f));
      if (!added) group[root(static_cast<int>(f))] = root(it->second);
    }
  std::map<int, std::unique_ptr<PolygonShellBuilder>> builders;
  for (std::size_t f = 0; f < loops.size(); ++f) {
    auto& builder = builders[root(static_cast<int>(f))];
    if (!builder) builder = std::make_unique<PolygonShellBuilder>();
    builder->addFace({loops[f]});
  }
  std::vector<TopoDS_Shape> solids;
  for (auto& [first, builder] : builders) {
    TopoDS_Shape solid = builder->closedSolid();
    if (solid.IsNull()) return {};
    solids.push_back(solid);
  }
  if (solids.size() == 1) return solids[0];
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& solid : solids) builder.Add(compound, solid);
  return compound;
}

}  // namespace VhIfcEngine::geometry
