/*
 * Shifts a boundary edge sideways, with the side settled by testing where the face lies.
 * offsetEdgeFromFace fetches the edge's curve, has edgeOffsetTransform turn it into a move, and
 * applies that move to the edge. The line and arc variants each probe one side of the edge's
 * middle and then the other, and the first hit fixes the sign of the shift. Nothing is kept
 * between calls, and a move that finds no side stays the identity.
 */
#include "ifc/convert/vh_ifc_edge_offset.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include "geometry/solid/occ_utilities.h"

namespace {

// Within this distance (m) of the face a probe point counts as lying on it.
constexpr double kProbeOnFaceTolerance = 0.001;

// The probe distance must exceed this tolerance: a point 0.01 off the wrong side of an edge is
// then not taken for the face, whereas a shorter probe could hit on both sides and the first side
// tried would win.
bool probeOnFace(const TopoDS_Face& face, const gp_Pnt& point) {
  return OCCUtilities::isPointOn(face, point, kProbeOnFaceTolerance);
}

}  // namespace

TopoDS_Edge offsetEdgeFromFace(const TopoDS_Edge& edge, const TopoDS_Face& face, bool outward, double distance,
                               double probe) {
  if (edge.IsNull()) return TopoDS_Edge();
  double first = 0.0, last = 0.0;
  // This overload returns the curve with the edge's location applied, so its line or centre shares
  // the face's coordinates.
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  if (curve.IsNull()) return TopoDS_Edge();
  const gp_Trsf move = edgeOffsetTransform(curve, edge, face, outward, distance, probe);
  // TopoDS::Edge raises the type mismatch should the transform give anything but an edge.
  return TopoDS::Edge(BRepBuilderAPI_Transform(edge, move, false).Shape());
}

gp_Trsf edgeOffsetTransform(const Handle(Geom_Curve)& curve, const TopoDS_Edge& edge, const TopoDS_Face& face,
                            bool outward, double distance, double probe) {
  // A missing face gives the identity, so the caller gets the edge back unmoved rather than null.
  if (curve.IsNull() || face.IsNull()) return gp_Trsf();
  Handle(Geom_Curve) basis = curve;
  // A trimmed curve matches neither downcast below; without unwrapping it, its edge would stay
  // where it is.
  if (const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve); !trimmed.IsNull())
    basis = trimmed->BasisCurve();
  if (const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(basis); !line.IsNull())
    return lineOffsetTransform(line, edge, face, outward, distance, probe);
  if (const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(basis); !circle.IsNull())
    return arcOffsetTransform(circle, edge, face, outward, distance, probe);
  return gp_Trsf();
}

gp_Trsf lineOffsetTransform(const Handle(Geom_Line)& line, const TopoDS_Edge& edge, const TopoDS_Face& face,
                            bool outward, double distance, double probe) {
  gp_Trsf move;
  // The line's direction ignores the edge's orientation, which does no harm since both sides are
  // probed.
  const gp_Dir d = line->Position().Direction();
  const gp_Pnt m = OCCUtilities::computeMiddlePoint(edge);
  // N points from the edge into the face.
  gp_Vec n(-d.Y(), d.X(), d.Z());
  if (!probeOnFace(face, m.Translated(probe * n))) {
    n = gp_Vec(d.Y(), -d.X(), -d.Z());
    if (!probeOnFace(face, m.Translated(probe * n))) return move;
  }
  // For a level line along (1, 0, 0) with the face on its left, n is (0, 1, 0); outward by 0.15
  // moves the edge by (0, -0.15, 0).
  move.SetTranslation(outward ? -distance * n : distance * n);
  return move;
}

gp_Trsf arcOffsetTransform(const Handle(Geom_Circle)& circle, const TopoDS_Edge& edge, const TopoDS_Face& face,
                           bool outward, double distance, double probe) {
  gp_Trsf move;
  const gp_Pnt c = circle->Location();
  const double r = circle->Radius();
  double first = 0.0, last = 0.0;
  BRep_Tool::Range(edge, first, last);
  // Taken at the middle parameter, so the point lies on the arc itself and not on its chord.
  const gp_Pnt p = circle->Value(0.5 * (first + last));
  const gp_Dir u(gp_Vec(c, p));  // raises for a degenerate arc
  const gp_Vec out(u);
  if (probeOnFace(face, p.Translated(probe * out))) {
    // The face lies outside the arc: away from it is toward the centre.
    move.SetScale(c, outward ? 1.0 - distance / r : 1.0 + distance / r);
  } else if (probeOnFace(face, p.Translated(-probe * out))) {
    // The face lies on the centre's side, so outward enlarges: radius 2 and distance 0.1 give the
    // factor 1.05 and radius 2.1.
    move.SetScale(c, outward ? 1.0 + distance / r : 1.0 - distance / r);
  }
  return move;
}
