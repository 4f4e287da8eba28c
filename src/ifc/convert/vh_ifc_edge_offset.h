#pragma once
// Moving a boundary edge of a space piece perpendicular to itself, the side chosen by the face it
// bounds: a contact line on a wall's face is carried half the wall's width onto the wall's middle
// line (away from the face), and a wall line back toward a space (toward the face). Straight edges
// are translated; circular edges are scaled about their centre so that an arc stays concentric.

#include <Geom_Circle.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>

// How far from an edge the face is sampled to find its side (m), as every caller samples it.
inline constexpr double kEdgeOffsetProbe = 0.01;

// The edge moved by `distance` away from the face (`outward`) or toward it. Null when the edge has
// no 3D curve; an unchanged copy when neither side of the edge meets the face or the curve is
// neither a line nor a circle. A degenerate arc raises Open CASCADE's construction error.
TopoDS_Edge offsetEdgeFromFace(const TopoDS_Edge& edge, const TopoDS_Face& face, bool outward, double distance,
                               double probe);
// The move offsetEdgeFromFace applies: the identity unless the curve (or the basis of a trimmed
// curve) is a line or a circle and a side is found.
gp_Trsf edgeOffsetTransform(const Handle(Geom_Curve)& curve, const TopoDS_Edge& edge, const TopoDS_Face& face,
                            bool outward, double distance, double probe);
// The translation of a straight edge: the face is looked for at `probe` on the left of the line,
// then on its right, from the middle of the edge's ends.
gp_Trsf lineOffsetTransform(const Handle(Geom_Line)& line, const TopoDS_Edge& edge, const TopoDS_Face& face,
                            bool outward, double distance, double probe);
// The scaling of an arc about its centre: the face is looked for just outside the arc's middle,
// then just inside.
gp_Trsf arcOffsetTransform(const Handle(Geom_Circle)& circle, const TopoDS_Edge& edge, const TopoDS_Face& face,
                           bool outward, double distance, double probe);
