// The wall's location line and footprint rectangle.

#include <cfloat>
#include <cmath>
#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "od/ge/OdGeLine3d.h"

namespace {

// The wall's bottom slice is this thick.
constexpr double kSliceHeight = 0.01;
// The side of the clipping prism that takes everything above the slice away.
constexpr double kClipSize = 10000.0;
constexpr double kCutFuzzy = 0.001;
constexpr double kHullTolerance = 1e-6;
// Convex hull of the footprint points: merge distance, shortest edge, gap tolerance.
constexpr double kFootprintMerge = 1e-6;
constexpr double kFootprintMinEdge = 0.001;
constexpr double kFootprintGap = 1e-4;
// Sampling of the hull's edges (straight edges give their two ends).
constexpr double kEdgeStep = 0.5;
constexpr double kEdgeAngleStep = std::numbers::pi / 20.0;
// A side counts as running along the wall within this (point and vector tolerance).
constexpr double kParallelTolerance = 0.001;
// The rectangle's wire: shortest side kept, gap tolerance.
constexpr double kRectangleMinEdge = 0.001;
constexpr double kRectangleGap = 0.01;

OdGePoint3d toPoint(const gp_XYZ& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }

// Where the plane through `origin` perpendicular to `normal` meets the line from `a` to `b`:
// the point and its parameter (0 at a, 1 at b). False when the line runs in the plane.
bool planeMeetsLine(const OdGePoint3d& origin, const OdGeVector3d& normal, const OdGePoint3d& a,
                    const OdGePoint3d& b, OdGePoint3d& point, double& t) {
  const OdGeVector3d along = b - a;
  const double denominator = normal.dotProduct(along);
  if (std::fabs(denominator) <= OdGeContext::gTol.equalVector() * along.length()) return false;
  t = normal.dotProduct(origin - a) / denominator;
  point = a + along * t;
  return true;
}

// A parameter found by planeMeetsLine lies on the segment c-d within the default tolerance.
bool meetsSegment(double t, const OdGePoint3d& c, const OdGePoint3d& d) {
  const double slack = OdGeContext::gTol.equalPoint() / std::max(c.distanceTo(d), DBL_MIN);
  return t >= -slack && t <= 1.0 + slack;
}

// One end of the rectangle. `near1` is the end of side 1 at this end, `near2` the end of side 2
// facing it; `firstEnd` tells the order in which the corners are appended.
void appendEnd(const OdGePoint3d& near1, const OdGeVector3d& dir1, const OdGePoint3d& a1, const OdGePoint3d& b1,
               const OdGePoint3d& near2, const OdGeVector3d& dir2, const OdGePoint3d& a2, const OdGePoint3d& b2,
               bool firstEnd, std::vector<OdGePoint3d>& out) {
  const auto add = [&](const OdGePoint3d& onLine1, const OdGePoint3d& onLine2) {
    // The first end runs from line 1 to line 2, the second back from line 2 to line 1.
    if (firstEnd) {
      out.push_back(onLine1);
      out.push_back(onLine2);
    } else {
      out.push_back(onLine2);
      out.push_back(onLine1);
    }
  };
  OdGePoint3d x;
  double t = 0.0;
  const bool onLine2 = planeMeetsLine(near1, dir1, a2, b2, x, t);
  if (!onLine2 || !meetsSegment(t, a2, b2)) {
    // Side 1 reaches further: square side 2 off at its end.
    if (onLine2) add(near1, x);
    return;
  }
  if (planeMeetsLine(near2, dir2, a1, b1, x, t)) {
    if (meetsSegment(t, a1, b1)) {
      add(near1, near2);
    } else {
      add(x, near2);
    }
  }
}

TopoDS_Face footprintRectangle(const std::vector<OdGePoint2d>& points, const gp_Dir& wallDirection,
                               const gp_Pln& plane) {
  const TopoDS_Wire hull =
      OCCUtilities::getConvexHull(points, plane, kFootprintMerge, kFootprintMinEdge, kFootprintGap);
  if (hull.IsNull()) return TopoDS_Face();
  std::vector<OdGePoint3d> corners;
  for (BRepTools_WireExplorer it(hull); it.More(); it.Next()) {
    for (const gp_XYZ& p : OCCUtilities::getEdgePoints(it.Current(), false, false, kEdgeStep, kEdgeAngleStep)) {
      const OdGePoint3d point = toPoint(p);
      bool listed = false;
      for (const OdGePoint3d& c : corners) listed = listed || c.isEqualTo(point);
      if (!listed) corners.push_back(point);
    }
  }
  if (corners.size() <= 3) return TopoDS_Face();

  // Drop the corners that lie on a straight run. After a removal the indices wrap so that they
  // stay below the new count.
  std::size_t n = corners.size();
  std::size_t i = 0, b = 1, a = 2;
  while (i < n && n >= 3) {
    if (OdGeLine3d(corners[i], corners[b]).isColinearTo(OdGeLine3d(corners[b], corners[a]))) {
      corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(b));
      --n;
      b %= n;
      a %= n;
      if (a == b) a = (a + 1) % n;
    } else {
      ++i;
      b = (b + 1) % n;
      a = (a + 1) % n;
    }
  }

  // The two longest sides that run along the wall.
  const OdGeVector3d along(wallDirection.X(), wallDirection.Y(), wallDirection.Z());
  const OdGeTol parallel(kParallelTolerance, kParallelTolerance);
  int longest = -1, second = -1;
  double longestLength = 0.0, secondLength = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const OdGeVector3d side = corners[(j + 1) % n] - corners[j];
    const double length = side.length();
    const bool isParallel = side.isParallelTo(along, parallel);
    if (length > longestLength) {
      if (isParallel) {
        second = longest;
        secondLength = longestLength;
        longest = static_cast<int>(j);
        longestLength = length;
      }
    } else if (length > secondLength && isParallel) {
      second = static_cast<int>(j);
      secondLength = length;
    }
  }
  // Without two sides along the wall there is no rectangle to square off.
  if (longest < 0 || second < 0) return TopoDS_Face();
  const OdGePoint3d a1 = corners[static_cast<std::size_t>(longest)];
  const OdGePoint3d b1 = corners[(static_cast<std::size_t>(longest) + 1) % n];
  const OdGePoint3d a2 = corners[static_cast<std::size_t>(second)];
  const OdGePoint3d b2 = corners[(static_cast<std::size_t>(second) + 1) % n];
  const OdGeVector3d dir1 = (b1 - a1).normal();
  const OdGeVector3d dir2 = (b2 - a2).normal();
  std::vector<OdGePoint3d> rectangle;
  appendEnd(a1, dir1, a1, b1, b2, dir2, a2, b2, true, rectangle);
  appendEnd(b1, dir1, a1, b1, a2, dir2, a2, b2, false, rectangle);
  if (rectangle.size() < 3) return TopoDS_Face();
  return OCCUtilities::buildFaceFrom(OCCUtilities::getWireOf(rectangle, false, kRectangleMinEdge, kRectangleGap));
}

// The footprint points of the bodies of the "Body" and "Reference" representations.
void gatherFootprints(const OCC_ProductShapeData& data, const gp_Pln& plane, std::vector<OdGePoint2d>& points) {
  for (const auto& rep : data.representations) {
    if (!rep || !VhIfcProductData::isSolidRepresentation(*rep)) continue;
    for (const auto& item : rep->items) {
      if (!item) continue;
      for (const TopoDS_Shape& body : item->bodies) OCCUtilities::retrieveFootprintsOfShape(body, points, plane);
    }
  }
}

}  // namespace

TopoDS_Edge VhIfcWallData::ComputeWallLocationLine(const std::shared_ptr<VhIfcWallData>& wall) {
  if (!wall) return TopoDS_Edge();
  if (wall->EdgeAxis().Extent() == 1) return TopoDS::Edge(wall->EdgeAxis().First());
  const Bnd_Box box = wall->BBox();
  if (!OCCUtilities::isValid(box)) return TopoDS_Edge();
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  const VhIfcObjectSolidsList pairs = getProductsSolids(wall->ProductShapeData(), kChildrenWhenNoOwnSolids, true);
  if (pairs.size() != 1) return TopoDS_Edge();
  // The prism stands over the wall's own plan position, so that a wall far from the origin is
  // cut as well as one beside it.
  const gp_Pnt base(0.5 * (xmin + xmax), 0.5 * (ymin + ymax), zmin + kSliceHeight);
  const TopoDS_Solid clip = OCCUtilities::createXYclippingSolid(base, kClipSize);
  std::vector<TopoDS_Solid> slice;
  for (const TopoDS_Solid& solid : pairs.front().second) {
    const TopoDS_Shape rest = OCCUtilities::differenceShapes(solid, clip, kCutFuzzy);
    if (!rest.IsNull()) OCCUtilities::retrieveSolidsOfShape(rest, slice);
  }
  if (slice.empty()) return TopoDS_Edge();
  const TopoDS_Face hull = OCCUtilities::get2dConvexHull(slice, kHullTolerance);
  if (hull.IsNull()) return TopoDS_Edge();
  double best = DBL_MIN;
  OdGePoint3d from, to;
  bool found = false;
  for (TopExp_Explorer it(hull, TopAbs_WIRE); it.More(); it.Next()) {
    const OdArray<OdGePoint3d> polygon = OCCUtilities::getPolylineArrayOf(TopoDS::Wire(it.Current()), OdGeContext::gTol);
    const unsigned count = polygon.size();
    for (unsigned k = 0; k < count; ++k) {
      const OdGePoint3d& p = polygon[k];
      const OdGePoint3d& q = polygon[(k + 1) % count];
      const double length = p.distanceTo(q);
      if (length > best) {
        best = length;
        from = p;
        to = q;
        found = true;
      }
    }
  }
  if (!found) return TopoDS_Edge();
  BRepBuilderAPI_MakeEdge edge(gp_Pnt(from.x, from.y, from.z), gp_Pnt(to.x, to.y, to.z));
  return edge.IsDone() ? edge.Edge() : TopoDS_Edge();
}

std::vector<TopoDS_Face> VhIfcWallData::getWallFootprints(const std::shared_ptr<VhIfcWallData>& wall,
                                                          const gp_Pln& plane) {
  if (!wall || !wall->ProductShapeData()) return {};
  const OCC_ProductShapeData& data = *wall->ProductShapeData();
  std::vector<OdGePoint2d> points;
  gatherFootprints(data, plane, points);
  for (const auto& child : data.children) {
    if (!child) continue;
    gatherFootprints(*child, plane, points);
    // A component whose shapes are not solids of its own stands for its components.
    bool hasOther = false;
    for (const auto& rep : child->representations) hasOther = hasOther || (rep && !isSolidRepresentation(*rep));
    if (!hasOther) continue;
    for (const auto& grandchild : child->children)
      if (grandchild) gatherFootprints(*grandchild, plane, points);
  }
  if (points.empty()) return {};
  const gp_Dir line = OCCUtilities::computeEdgeDirection(wall->LocationLine());
  const gp_XYZ flat(line.X(), line.Y(), 0.0);
  // A location line with no horizontal extent gives no direction to square off along.
  if (flat.Modulus() <= gp::Resolution()) return {};
  const TopoDS_Face face = footprintRectangle(points, gp_Dir(flat), plane);
  if (face.IsNull()) return {};
  return {face};
}
