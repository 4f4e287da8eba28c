// OCCUtilities: convex hulls on a plane, plane sections as one face, clipping prisms, profile
// faces and the crossings of lines with faces and solids.

#include <algorithm>
#include <numbers>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <BOPAlgo_GlueEnum.hxx>
#include <GC_MakeLine.hxx>
#include <GeomAPI_IntCS.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/solid_tolerances.h"
#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {


// Reduces solids, wires, faces or plain points to 2D convex hulls and builds faces and wires from
// them, and also makes clipping prisms, profile faces and line crossings. The hull functions
// gather points with addMerged, run convexHull, drop its repeated last corner and turn the rest
// back into a closed wire or face. For wires, faces and sections the 2D coordinates are those of
// the given plane, with inPlane and onPlane as the two directions; the footprint of solids uses
// world X and Y instead. The line crossings all end in lineIntersectFace, which relies on
// isPointOn to respect the face's boundary.
double cross(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& p) {
  // Positive when p lies left of the way from a to b, zero when the three are in line: a (0,0), b
  // (1,0), p (0,1) gives 1.
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Andrew's monotone chain: the corners counter-clockwise from the smallest point, which is
// repeated at the end. Collinear and repeated points drop out.
std::vector<OdGePoint2d> convexHull(std::vector<OdGePoint2d> points) {
  std::vector<OdGePoint2d> hull;
  const bool done = occ_guard::run(
      "convex_hull",
      [&] {
        // A lone point comes back without its repeat, so callers must have two points or more
        // before they drop the last entry.
        if (points.size() <= 1) {
          hull = points;
          return;
        }
        std::sort(points.begin(), points.end(), [](const OdGePoint2d& a, const OdGePoint2d& b) {
          return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        // Room for both chains: the lower one holds at most n points and the upper one adds at
        // most n - 1.
        hull.resize(2 * points.size());
        std::size_t k = 0;
        for (const OdGePoint2d& p : points) {
          while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
          hull[k++] = p;
        }
        // The upper chain starts at the second largest point, as the largest already ends the
        // lower chain. The bound k + 1 keeps its pops from eating into the lower chain. For the
        // unit square the lower chain is (0,0), (1,0), (1,1); the way back first takes (1,0), pops
        // it for (0,1), then ends on (0,0), giving five entries.
        for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
          while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
          hull[k++] = points[i];
        }
        hull.resize(k);
      },
      "convex_hull failed!\n");
  // A hull left half built by a failure is thrown away, so callers see either a whole hull or an
  // empty one.
  return done ? hull : std::vector<OdGePoint2d>();
}

gp_Pnt onPlane(const gp_Pln& plane, const OdGePoint2d& uv) {
  return gp_Pnt(plane.Location().XYZ() + uv.x * plane.XAxis().Direction().XYZ() +
                uv.y * plane.YAxis().Direction().XYZ());
}

// Drops the part of the offset along the plane's normal, so a point off the plane is projected
// square onto it; onPlane undoes this only for points in the plane.
OdGePoint2d inPlane(const gp_Pln& plane, const gp_XYZ& point) {
  const gp_XYZ d = point - plane.Location().XYZ();
  return OdGePoint2d(d.Dot(plane.XAxis().Direction().XYZ()), d.Dot(plane.YAxis().Direction().XYZ()));
}

// The closed polygon through the plane points, short sides left out and the gaps closed.
TopoDS_Wire makePlaneWire(const std::vector<OdGePoint2d>& points, const gp_Pln& plane, double minEdgeLength,
                          double gapTolerance) {
  const std::size_t n = points.size();
  if (n == 0) return TopoDS_Wire();
  std::vector<OdGeLineSeg2d> segments;
  for (std::size_t i = 0; i < n; ++i) {
    // The last point connects back to the first, so the input must not repeat its first point at
    // the end.
    const OdGeLineSeg2d s(points[i], points[i + 1 == n ? 0 : i + 1]);
    if (s.length() >= minEdgeLength) segments.push_back(s);
  }
  // Leaving out a side breaks the chain at that place, and the wire maker needs ends that meet.
  // With nothing left out the sides already share their ends exactly.
  if (segments.size() < n) closeSegmentGaps(segments, minEdgeLength, gapTolerance);
  BRepBuilderAPI_MakeWire maker;
  for (const OdGeLineSeg2d& s : segments) {
    maker.Add(BRepBuilderAPI_MakeEdge(onPlane(plane, s.startPoint()), onPlane(plane, s.endPoint())).Edge());
  }
  TopoDS_Wire result;
  // Asking for the wire raises when the edges did not connect or there were none; the guard turns
  // that into a null wire, the same answer as for a wire that fails the check.
  occ_guard::run("_buildWire", [&] {
    const TopoDS_Wire wire = maker.Wire();
    if (BRepCheck_Analyzer(wire, true).IsValid()) result = wire;
  });
  return result;
}

TopoDS_Wire hullWire(const std::vector<OdGePoint2d>& points, const gp_Pln& plane, double minEdgeLength,
                     double gapTolerance) {
  if (points.size() < 2) return TopoDS_Wire();
  std::vector<OdGePoint2d> hull = convexHull(points);
  if (hull.empty()) return TopoDS_Wire();
  // The closing repeat would give makePlaneWire a side of no length.
  hull.pop_back();
  return makePlaneWire(hull, plane, minEdgeLength, gapTolerance);
}

// The first point to arrive stands for its neighbourhood, and later ones are compared with kept
// points only. With a distance of 1, the values 0, 0.9 and 1.8 on a line keep 0 and 1.8, so the
// result depends on the order. Each call scans the whole list.
void addMerged(std::vector<OdGePoint2d>& points, const OdGePoint2d& p, double mergeDistance) {
  for (const OdGePoint2d& q : points) {
    if (q.distanceTo(p) <= mergeDistance) return;
  }
  points.push_back(p);
}

// Adds to the list without clearing it, so callers can gather several shapes and merge points
// across them. An explorer also visits the source itself, which is why a wire works here as well
// as a face.
void collectWirePoints(const TopoDS_Shape& source, const gp_Pln& plane, double mergeDistance,
                       std::vector<OdGePoint2d>& points) {
  for (TopExp_Explorer w(source, TopAbs_WIRE); w.More(); w.Next()) {
    for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More(); e.Next()) {
      for (const gp_XYZ& p : OCCUtilities::getEdgePoints(TopoDS::Edge(e.Current()), false, false, kStepFromParameter,
                                                         kPolylineParamStep)) {
        addMerged(points, inPlane(plane, p), mergeDistance);
      }
    }
  }
}

}  // namespace

TopoDS_Face OCCUtilities::get2dConvexHull(const std::vector<TopoDS_Solid>& solids, double tolerance) {
  std::vector<OdGePoint2d> candidates;
  for (const TopoDS_Solid& solid : solids) {
    // One guard per solid: a failure costs the rest of that solid's points, while those already
    // gathered and the other solids still count.
    occ_guard::run("get2dConvexHull", [&] {
      for (TopExp_Explorer f(solid, TopAbs_FACE); f.More(); f.Next()) {
        for (TopExp_Explorer w(f.Current(), TopAbs_WIRE); w.More(); w.Next()) {
          for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More(); e.Next()) {
            for (const gp_XYZ& p : getEdgePoints(TopoDS::Edge(e.Current()), false, false, kFootprintSampleStep,
                                                 kPolylineParamStep)) {
              // Z is ignored, so points above one another fall together and the hull is the
              // outline seen along the Z axis.
              addMerged(candidates, OdGePoint2d(p.X(), p.Y()), tolerance);
            }
          }
        }
      }
    });
  }
  if (candidates.size() < 2) return TopoDS_Face();
  std::vector<OdGePoint2d> hull = convexHull(candidates);
  if (hull.empty()) return TopoDS_Face();
  hull.pop_back();
  if (hull.size() < 2) return TopoDS_Face();
  return getFaceOf(hull, false, kFootprintMinEdge, kFootprintGapTol);
}

TopoDS_Wire OCCUtilities::getConvexHull(const TopoDS_Wire& wire, const gp_Pln& plane, double mergeDistance,
                                        double minEdgeLength, double gapTolerance) {
  std::vector<OdGePoint2d> points;
  if (!wire.IsNull()) collectWirePoints(wire, plane, mergeDistance, points);
  return hullWire(points, plane, minEdgeLength, gapTolerance);
}

TopoDS_Wire OCCUtilities::getConvexHull(const std::vector<TopoDS_Wire>& wires, const gp_Pln& plane,
                                        double mergeDistance, double minEdgeLength, double gapTolerance) {
  std::vector<OdGePoint2d> points;
  for (const TopoDS_Wire& wire : wires) {
    if (!wire.IsNull()) collectWirePoints(wire, plane, mergeDistance, points);
  }
  return hullWire(points, plane, minEdgeLength, gapTolerance);
}

TopoDS_Wire OCCUtilities::getConvexHull(const std::vector<TopoDS_Face>& faces, const gp_Pln& plane,
                                        double mergeDistance, double minEdgeLength, double gapTolerance) {
  std::vector<OdGePoint2d> points;
  for (const TopoDS_Face& face : faces) {
    if (!face.IsNull()) collectWirePoints(face, plane, mergeDistance, points);
  }
  return hullWire(points, plane, minEdgeLength, gapTolerance);
}

// The points are already in the plane's own coordinates and go to the hull as they are; the merge
// distance is not applied.
TopoDS_Wire OCCUtilities::getConvexHull(const std::vector<OdGePoint2d>& points, const gp_Pln& plane, double,
                                        double minEdgeLength, double gapTolerance) {
  return hullWire(points, plane, minEdgeLength, gapTolerance);
}

TopoDS_Face OCCUtilities::computePlaneSectionOfSolids(const std::vector<TopoDS_Solid>& solids, const gp_Pln& plane,
                                                      double mergeDistance, double minEdgeLength,
                                                      double gapTolerance) {
  // The callers want the section itself: a concave solid must not come back as its hull. Only a
  // section that falls into several regions, which one face cannot hold, is covered by the hull
  // of its vertices.
  const std::vector<TopoDS_Face> section = sectionSolidsByPlane(solids, plane);
  if (section.size() == 1) return section.front();
  if (section.empty()) return TopoDS_Face();
  TopoDS_Wire wire;
  occ_guard::run("computePlaneSectionOfSolids", [&] {
    std::vector<OdGePoint2d> points;
    for (const TopoDS_Face& face : section) {
      for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next()) {
        // Vertices shared by several edges are met more than once, and the merge keeps one of
        // each. Only vertices count here, so a curved edge adds its ends but not its bulge.
        addMerged(points, inPlane(plane, BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).XYZ()), mergeDistance);
      }
    }
    // The hull also covers the space between the regions: two unit squares standing 1 apart in a
    // row give a 3 by 1 rectangle.
    wire = hullWire(points, plane, minEdgeLength, gapTolerance);
  });
  return buildFaceFrom(wire);
}

TopoDS_Solid OCCUtilities::createXYclippingSolid(const gp_Pnt& point, double size) {
  // A prism of no height is no solid; refuse it rather than let the sweep fail.
  if (size == 0.0) return TopoDS_Solid();
  // The square needs a positive half width, while the sweep keeps the sign of the size. A size of
  // -10 gives a square reaching 5 to each side of the point and a prism going 10 down from it, so
  // the point is the centre of one face, not of the solid.
  const double h = std::fabs(size) * 0.5;
  const TopoDS_Face square = BRepBuilderAPI_MakeFace(gp_Pln(point, gp_Dir(0, 0, 1)), -h, h, -h, h).Face();
  BRepPrimAPI_MakePrism prism(square, gp_Vec(0, 0, size), false, true);
  return TopoDS::Solid(prism.Shape());
}

// An open side means the box runs to infinity there, so its corners would be no real extents.
bool OCCUtilities::isValid(const Bnd_Box& box) {
  return !box.IsVoid() && !box.IsOpenXmin() && !box.IsOpenXmax() && !box.IsOpenYmin() && !box.IsOpenYmax() &&
         !box.IsOpenZmin() && !box.IsOpenZmax();
}

TopoDS_Face OCCUtilities::buildProfile(const TopoDS_Edge& first, const TopoDS_Edge& second) {
  TopoDS_Face face;
  if (first.IsNull() || second.IsNull()) return face;
  occ_guard::run("buildProfile", [&] {
    // The vertices are taken with the edge's orientation, so a reversed edge swaps its ends.
    // Curved edges count only by their ends.
    const gp_Pnt p1 = BRep_Tool::Pnt(TopExp::FirstVertex(first, true));
    const gp_Pnt p2 = BRep_Tool::Pnt(TopExp::LastVertex(first, true));
    const gp_Pnt p3 = BRep_Tool::Pnt(TopExp::FirstVertex(second, true));
    const gp_Pnt p4 = BRep_Tool::Pnt(TopExp::LastVertex(second, true));
    // The loop runs p1, p2, p4, p3, so both edges must point the same way. Edges (0,0)-(4,0) and
    // (0,2)-(4,2) give a rectangle; with the second one turned round, the two connecting sides
    // would cross. Ends that coincide make an edge of no length, which raises and leaves the face
    // null.
    BRepBuilderAPI_MakeWire maker(BRepBuilderAPI_MakeEdge(p1, p2).Edge(), BRepBuilderAPI_MakeEdge(p2, p4).Edge(),
                                  BRepBuilderAPI_MakeEdge(p4, p3).Edge(), BRepBuilderAPI_MakeEdge(p3, p1).Edge());
    const TopoDS_Wire wire = maker.Wire();
    if (!wire.IsNull()) face = buildFaceFrom(wire);
  });
  return face;
}

// The direction of the chord, with the edge's orientation ignored. The ends must lie apart, since
// a direction cannot be made from a zero vector; a null edge gives the X axis.
gp_Dir OCCUtilities::computeEdgeDirection(const TopoDS_Edge& edge) {
  if (edge.IsNull()) return gp_Dir(1, 0, 0);
  return gp_Dir(gp_Vec(BRep_Tool::Pnt(TopExp::FirstVertex(edge)), BRep_Tool::Pnt(TopExp::LastVertex(edge))));
}

// The middle of the chord, which need not lie on a curved edge: a half circle from (-1,0) to (1,0)
// gives its centre.
gp_Pnt OCCUtilities::computeMiddlePoint(const TopoDS_Edge& edge) {
  if (edge.IsNull()) return gp_Pnt(0, 0, 0);
  return gp_Pnt((BRep_Tool::Pnt(TopExp::FirstVertex(edge)).XYZ() + BRep_Tool::Pnt(TopExp::LastVertex(edge)).XYZ()) /
                2.0);
}

bool OCCUtilities::lineIntersectFace(const gp_Lin& line, const TopoDS_Face& face, gp_Pnt& point, double tolerance) {
  bool on = false;
  occ_guard::run("lineIntersectFace", [&] {
    // The crossing is sought on the face's underlying surface, which may reach beyond the face;
    // isPointOn then decides whether the face itself is hit. A line parallel to a plane gives no
    // point.
    GeomAPI_IntCS intersection(GC_MakeLine(line).Value(), BRep_Tool::Surface(face));
    if (!intersection.IsDone() || intersection.NbPoints() < 1) return;
    // Written before the face test, so the caller's point may change even when the answer is
    // false.
    point = intersection.Point(1);
    on = isPointOn(face, point, tolerance);
  });
  return on;
}

bool OCCUtilities::lineIntersectWire(const gp_Lin& line, const TopoDS_Wire& wire, gp_Pnt& point, double tolerance) {
  const TopoDS_Face face = buildFaceFrom(wire);
  return !face.IsNull() && lineIntersectFace(line, face, point, tolerance);
}

// Each face adds at most one point, in the order the faces are explored and not along the line. A
// line through an edge shared by two faces can give the same point twice.
std::vector<gp_Pnt> OCCUtilities::lineIntersectSolid(const gp_Lin& line, const TopoDS_Solid& solid, double tolerance) {
  std::vector<gp_Pnt> points;
  for (TopExp_Explorer s(solid, TopAbs_SHELL); s.More(); s.Next()) {
    for (TopExp_Explorer f(s.Current(), TopAbs_FACE); f.More(); f.Next()) {
      gp_Pnt point;
      if (lineIntersectFace(line, TopoDS::Face(f.Current()), point, tolerance)) points.push_back(point);
    }
  }
  return points;
}
