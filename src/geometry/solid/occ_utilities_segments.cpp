// OCCUtilities: booleans of 2D segments against segments, regions and wall-edge sets, and the
// common regions of loops, through the edge and face booleans at z = 0.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/solid_tolerances.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {


// Lifts the segment to z = 0, the plane in which the edge and face booleans of this code run. The
// two ends must be distinct: Open CASCADE makes no edge from coincident points, and Edge() then
// throws.
TopoDS_Edge edgeOf(const OdGeLineSeg2d& s) {
  return BRepBuilderAPI_MakeEdge(gp_Pnt(s.startPoint().x, s.startPoint().y, 0.0),
                                 gp_Pnt(s.endPoint().x, s.endPoint().y, 0.0))
      .Edge();
}

// Turns boolean results back into plane segments. Each edge is sampled as a polyline and every
// pair of neighbouring points gives one segment, so an edge with n points gives at most n - 1. Z
// is dropped, and the order of edges and points is kept.
std::vector<OdGeLineSeg2d> segmentsOf(const std::vector<TopoDS_Edge>& edges, double tolerance) {
  std::vector<OdGeLineSeg2d> segments;
  for (const TopoDS_Edge& edge : edges) {
    const std::vector<gp_XYZ> points =
        OCCUtilities::getEdgePoints(edge, false, false, kStepFromParameter, kPolylineParamStep);
    // Written as i + 1 < size() because the size is unsigned: size() - 1 would wrap round on an
    // empty list. Edges with no point or one point add nothing.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      // A short piece is dropped, not merged into its neighbour. With tolerance 0.001 and points
      // at x = 0, 0.0004 and 1, the first pair is skipped and the second gives 0.0004 to 1, so the
      // result starts slightly late.
      if ((points[i + 1] - points[i]).Modulus() < tolerance) continue;
      segments.emplace_back(OdGePoint2d(points[i].X(), points[i].Y()), OdGePoint2d(points[i + 1].X(), points[i + 1].Y()));
    }
  }
  return segments;
}

// Common body of the commonEdgeFaceArea and differenceEdgeFaceArea overloads for segments, which
// differ only in how they get the face and in the `inside` flag.
std::vector<OdGeLineSeg2d> insideOrOutside(const OdGeLineSeg2d& segment, const TopoDS_Face& face, double tolerance,
                                           bool inside) {
  // With no region there is no tool: both answers are empty, the difference included.
  if (face.IsNull()) return {};
  const TopoDS_Edge edge = edgeOf(segment);
  // The tolerance does two jobs: it goes to the boolean, and it is the least length a resulting
  // piece needs to be kept. Raising it therefore also removes more short pieces.
  return segmentsOf(inside ? OCCUtilities::commonEdgeFaceArea(edge, face, tolerance)
                           : OCCUtilities::differenceEdgeFaceArea(edge, face, tolerance),
                    tolerance);
}

// Shared by the commonPlanarFaces overloads that take loops. A null face on either side means that
// a loop gave no region, and the answer is then empty.
std::vector<HoledPolygon<OdGePoint2d>> polygonsOf(const TopoDS_Face& a, const TopoDS_Face& b, double fuzzy,
                                                  double minArea) {
  std::vector<HoledPolygon<OdGePoint2d>> polygons;
  if (a.IsNull() || b.IsNull()) return polygons;
  for (const TopoDS_Face& face : OCCUtilities::commonPlanarFaces(a, b, fuzzy)) {
    HoledPolygon<OdGePoint2d> polygon = OCCUtilities::getHoledPolygonOf(face, minArea);
    // An empty outer loop marks a face that gave no usable polygon for this `minArea`, so the list
    // can be shorter than the number of common faces.
    if (!polygon.outer.empty()) polygons.push_back(std::move(polygon));
  }
  return polygons;
}

}  // namespace

// The inner call passes TopoDS_Edge arguments, so it resolves to the edge overload and does not
// recurse.
std::vector<OdGeLineSeg2d> OCCUtilities::commonEdgeEdge(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b,
                                                        double tolerance) {
  return segmentsOf(commonEdgeEdge(edgeOf(a), edgeOf(b), tolerance), tolerance);
}

// The operands are not interchangeable: `a` is the segment being cut and must stay first.
std::vector<OdGeLineSeg2d> OCCUtilities::differenceEdgeEdge(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b,
                                                            double tolerance) {
  return segmentsOf(differenceEdgeEdge(edgeOf(a), edgeOf(b), tolerance), tolerance);
}

// The loop becomes a face with the fixed region tolerances, not with `tolerance`, which acts only
// on the boolean and on the length filter after it.
std::vector<OdGeLineSeg2d> OCCUtilities::commonEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                            const std::vector<OdGePoint2d>& loop, double tolerance) {
  return insideOrOutside(segment, getFaceOf(loop, false, kRegionMinEdge, kRegionGapTol), tolerance, true);
}
std::vector<OdGeLineSeg2d> OCCUtilities::commonEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                            const OdArray<OdGePoint2d>& loop, double tolerance) {
  return insideOrOutside(segment, getFaceOf(loop, false, kRegionMinEdge, kRegionGapTol), tolerance, true);
}
std::vector<OdGeLineSeg2d> OCCUtilities::commonEdgeFaceArea(const OdGeLineSeg2d& segment, const WallEdgeLoops& loops,
                                                            double tolerance) {
  return insideOrOutside(segment, getFaceOf(loops, kRegionMinEdge, kRegionGapTol), tolerance, true);
}
// Uses the caller's face as it stands, so the region tolerances play no part here. It also spares
// rebuilding the face when many segments are tested against one region.
std::vector<OdGeLineSeg2d> OCCUtilities::commonEdgeFaceArea(const OdGeLineSeg2d& segment, const TopoDS_Face& face,
                                                            double tolerance) {
  return insideOrOutside(segment, face, tolerance, true);
}
// An empty answer has two meanings: nothing of the segment is left outside the loop, or the loop
// gave no face. Callers that must tell them apart have to check the loop themselves.
std::vector<OdGeLineSeg2d> OCCUtilities::differenceEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                                const std::vector<OdGePoint2d>& loop,
                                                                double tolerance) {
  return insideOrOutside(segment, getFaceOf(loop, false, kRegionMinEdge, kRegionGapTol), tolerance, false);
}
std::vector<OdGeLineSeg2d> OCCUtilities::differenceEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                                const OdArray<OdGePoint2d>& loop, double tolerance) {
  return insideOrOutside(segment, getFaceOf(loop, false, kRegionMinEdge, kRegionGapTol), tolerance, false);
}
std::vector<OdGeLineSeg2d> OCCUtilities::differenceEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                                const WallEdgeLoops& loops, double tolerance) {
  return insideOrOutside(segment, getFaceOf(loops, kRegionMinEdge, kRegionGapTol), tolerance, false);
}
// A null face gives an empty answer, not the whole segment. PlanarFaceSet::cut takes the opposite
// course and keeps its face when the operand of a subtraction is null.
std::vector<OdGeLineSeg2d> OCCUtilities::differenceEdgeFaceArea(const OdGeLineSeg2d& segment, const TopoDS_Face& face,
                                                                double tolerance) {
  return insideOrOutside(segment, face, tolerance, false);
}

// Cuts the segment by the boundary lines themselves, not by the region they enclose: the outer and
// hole edges all become tools of a single boolean. Each wall edge needs distinct ends, as edgeOf
// requires.
std::vector<OdGeLineSeg2d> OCCUtilities::differenceEdgeListEdge(const OdGeLineSeg2d& segment,
                                                                const WallEdgeLoops& loops, double tolerance) {
  std::vector<TopoDS_Edge> tools;
  for (const WallEdge& edge : loops.outer) tools.push_back(edgeOf(edge.getSegment()));
  for (const auto& hole : loops.holes) {
    for (const WallEdge& edge : hole) tools.push_back(edgeOf(edge.getSegment()));
  }
  // With no boundary edges the answer is empty rather than the whole segment, the same convention
  // as for a null face in insideOrOutside.
  if (tools.empty()) return {};
  return segmentsOf(differenceEdgeListEdge(edgeOf(segment), tools, tolerance), tolerance);
}

// Both loops become faces with the same minimum edge and gap tolerance, so neither operand is
// simplified more than the other. `fuzzy` acts only on the boolean and `minArea` only on its
// pieces.
std::vector<HoledPolygon<OdGePoint2d>> OCCUtilities::commonPlanarFaces(const OdArray<OdGePoint2d>& a,
                                                                       const OdArray<OdGePoint2d>& b, double fuzzy,
                                                                       double minArea) {
  return polygonsOf(getFaceOf(a, false, kRegionMinEdge, kRegionGapTol), getFaceOf(b, false, kRegionMinEdge, kRegionGapTol),
                    fuzzy, minArea);
}

std::vector<HoledPolygon<OdGePoint2d>> OCCUtilities::commonPlanarFaces(const std::vector<OdGePoint2d>& a,
                                                                       const WallEdgeLoops& b, double fuzzy,
                                                                       double minArea) {
  return polygonsOf(getFaceOf(a, false, kRegionMinEdge, kRegionGapTol), getFaceOf(b, kRegionMinEdge, kRegionGapTol), fuzzy,
                    minArea);
}

// Walks the edges of every wire of the face, hole wires included, and lets the first one that
// overlaps `edge` decide the answer. With no overlap the answer is false.
bool OCCUtilities::isEdgeOnOuterOfFace(const TopoDS_Edge& edge, const TopoDS_Face& face, double) {
  for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
    for (BRepTools_WireExplorer it(TopoDS::Wire(w.Current())); it.More(); it.Next()) {
      const TopoDS_Edge& boundary = it.Current();
      if (commonEdgeEdge(boundary, edge, kBoundaryFuzzy).empty()) continue;
      // True when `edge` covers the whole boundary edge. For a boundary edge from 0 to 10, an edge
      // from 0 to 10 or from 0 to 12 leaves nothing and gives true, while one from 2 to 5 leaves 0
      // to 2 and 5 to 10 and gives false.
      return differenceEdgeEdge(boundary, edge, kBoundaryFuzzy).empty();
    }
  }
  return false;
}
