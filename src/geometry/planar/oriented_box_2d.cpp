/*
 * Builds rectangles in the plane from segments, point sets or wall edge chains and answers
 * placement questions about them: corners, sides, bounds, overlap, containment and crossing. A box
 * is a centre, two axes and two half-extents, and the corner, side and segment queries derive
 * their points from centre ± axis * half-extent. Input too poor to span a box yields the default
 * box at minimum size instead of an error, so callers get a usable value either way. Corner order
 * is the shared convention: the sides, the point tests and the drawing rely on it.
 */
#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/oriented_box_2d.h"

#include <algorithm>
#include <cmath>

#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/planar/vh_geometric.h"
#include "od/gi/OdGiCommonDraw.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"

namespace {

OrientedBox2d degenerateBox() { return OrientedBox2d(); }


// Ends closer than the tolerance give the default segment, so callers receive no sliver with an
// unreliable direction.
OdGeLineSeg2d sideOrDefault(const OdGePoint2d& a, const OdGePoint2d& b) {
  return a.isEqualTo(b, OdGeContext::gTol) ? OdGeLineSeg2d() : OdGeLineSeg2d(a, b);
}

bool inside(const OdArray<OdGePoint2d>& polygon, const OdGePoint2d& p) {
  return VhGeometric::_pointInPolygon(polygon, p, false, OdGeContext::gTol);
}

}  // namespace

OrientedBox2d OrientedBox2d::fromSegment(const OdGeLineSeg2d& segment, const OdGeVector2d& axisV, double width) {
  const double length = segment.length();
  // The negated comparisons also turn away NaN lengths, which a plain <= 0.0 would let through.
  if (!(length > 0.0) || !(axisV.length() > 0.0)) return degenerateBox();
  OrientedBox2d box;
  box.centre = segment.evalPoint(0.5);
  box.axisU = (segment.endPoint() - segment.startPoint()).normal(OdGeContext::gTol);
  box.halfU = length / 2.0;
  // Kept at its given length, so the real reach along V is that length times halfV; overlaps()
  // compares half-extents directly and therefore needs unit, perpendicular axes.
  box.axisV = axisV;
  box.halfV = width / 2.0;
  return box;
}

OrientedBox2d OrientedBox2d::fromPoints(const OdGePoint2d* points, std::size_t count) {
  if (points == nullptr || count <= 2) return degenerateBox();
  double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (std::size_t i = 1; i < count; ++i) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  OrientedBox2d box;
  box.centre.set((minX + maxX) / 2.0, (minY + maxY) / 2.0);
  // Points in a line parallel to an axis would give a zero extent; the floor keeps the box
  // two-dimensional. Points (0,0), (4,0), (4,2) give centre (2,1), halfU 2 and halfV 1.
  box.halfU = std::max(std::fabs(maxX - minX) / 2.0, kMinHalfExtent);
  box.halfV = std::max(std::fabs(maxY - minY) / 2.0, kMinHalfExtent);
  return box;
}

OrientedBox2d OrientedBox2d::fromWallEdges(const std::vector<WallEdge>& edges) {
  if (edges.empty()) return degenerateBox();
  std::vector<OdGePoint2d> pts;
  pts.reserve(edges.size() + 1);
  // One start and then each end covers every vertex of a connected chain. A single edge yields two
  // points, which fromPoints turns into the degenerate box.
  pts.push_back(edges.front().getSegment().startPoint());
  for (const WallEdge& e : edges) pts.push_back(e.getSegment().endPoint());
  return fromPoints(pts.data(), pts.size());
}

OrientedBox2d OrientedBox2d::startCapBox(const OrientedBox2d& box) {
  const double hu = box.halfU, hv = box.halfV;
  // A tenth of the box's area divided by its U length, which comes to hv / 5; the guard avoids
  // dividing by zero. With hu = 2 and hv = 0.5, b is 0.1, the centre moves 1.9 toward -U, and the
  // cap spans -2.0 to -1.8 along U.
  const double b = hu > 0.0 ? (4.0 * hu * hv / 10.0) / (2.0 * hu) : 0.0;
  OrientedBox2d cap;
  cap.centre = box.centre - box.axisU * (hu - b);
  cap.axisU = box.axisU.isZeroLength(OdGeContext::gTol) ? OdGeVector2d::kXAxis : box.axisU;
  cap.axisV = box.axisV.isZeroLength(OdGeContext::gTol) ? OdGeVector2d::kYAxis : box.axisV;
  // The floor applies after the centre is placed, so a cap whose b is below the minimum extends
  // slightly past the -U side.
  cap.halfU = std::max(b, kMinHalfExtent);
  cap.halfV = std::max(hv, kMinHalfExtent);
  return cap;
}

OdArray<OdGePoint2d> OrientedBox2d::corners(double margin) const {
  // A negative margin shrinks the box; one larger than a half-extent changes the sign and swaps
  // the corners across the centre.
  const OdGeVector2d u = axisU * (halfU + margin), v = axisV * (halfV + margin);
  return {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
}

OdArray<OdGePoint3d> OrientedBox2d::corners3d(double elevation) const {
  OdArray<OdGePoint3d> out;
  for (const OdGePoint2d& c : corners(0.0)) out.append(OdGePoint3d(c.x, c.y, elevation));
  return out;
}

OdGePoint2d OrientedBox2d::minPoint() const {
  const OdArray<OdGePoint2d> c = corners(0.0);
  OdGePoint2d m = c[0];
  for (const OdGePoint2d& p : c) m.set(std::min(m.x, p.x), std::min(m.y, p.y));
  return m;
}

OdGePoint2d OrientedBox2d::maxPoint() const {
  const OdArray<OdGePoint2d> c = corners(0.0);
  OdGePoint2d m = c[0];
  for (const OdGePoint2d& p : c) m.set(std::max(m.x, p.x), std::max(m.y, p.y));
  return m;
}

OdGeLineSeg2d OrientedBox2d::side(int index) const {
  const OdArray<OdGePoint2d> c = corners(0.0);
  switch (index) {
    case 0: return sideOrDefault(c[0], c[1]);
    case 1: return sideOrDefault(c[1], c[2]);
    // Runs 3 to 2, not 2 to 3, so that parameters on both V sides grow in the +U direction.
    case 2: return sideOrDefault(c[3], c[2]);
    case 3: return sideOrDefault(c[0], c[3]);
    default: return OdGeLineSeg2d();
  }
}

OdGeLineSeg2d OrientedBox2d::axisSegment(int index) const {
  if (index == 0) return sideOrDefault(centre - axisU * halfU, centre + axisU * halfU);
  if (index == 1) return sideOrDefault(centre - axisV * halfV, centre + axisV * halfV);
  return OdGeLineSeg2d();
}

OdGeLineSeg3d OrientedBox2d::axisSegment3d(double elevation, int index) const {
  const OdGeVector2d half = index == 0 ? axisU * halfU : (index == 1 ? axisV * halfV : OdGeVector2d());
  const OdGePoint2d a = centre - half, b = centre + half;
  if (index < 0 || index > 1 || a.isEqualTo(b, OdGeContext::gTol)) return OdGeLineSeg3d();
  return OdGeLineSeg3d(OdGePoint3d(a.x, a.y, elevation), OdGePoint3d(b.x, b.y, elevation));
}

int OrientedBox2d::sideFacing(const OdGeVector2d& direction) const {
  const OdGeVector2d n = direction.normal(OdGeContext::gTol);
  // Normalising after scaling takes out the extents, so a long box does not favour its long axis.
  // On default axes, (1,1) ties and gives side 1, while (0,-1) gives side 0.
  const double a = n.dotProduct((axisU * halfU).normal(OdGeContext::gTol));
  const double b = n.dotProduct((axisV * halfV).normal(OdGeContext::gTol));
  if (std::fabs(a) < std::fabs(b)) return b >= 0.0 ? 2 : 0;
  return a >= 0.0 ? 1 : 3;
}

OrientedBox2d::Bounds OrientedBox2d::bounds() const {
  const OdGeVector2d u = axisU * halfU, v = axisV * halfV;
  // Corners are centre ± u ± v, so the largest reach on each coordinate is the sum of absolute
  // components. A square of half-extent 1 turned by 45 degrees reaches about 1.414 each way.
  const double ex = std::fabs(u.x) + std::fabs(v.x), ey = std::fabs(u.y) + std::fabs(v.y);
  return {centre.x - ex, centre.y - ey, centre.x + ex, centre.y + ey};
}

bool OrientedBox2d::overlaps(const OrientedBox2d& other, double m) const {
  const OrientedBox2d& A = *this;
  const OrientedBox2d& B = other;
  const OdGeVector2d D = B.centre - A.centre;
  // Both boxes grow, so a gap of up to twice m still counts as overlap: with aligned unit axes,
  // halfU 1 on each and m = 0.1, centres 2.15 apart along U pass against a limit of 2.2.
  const double aU = A.halfU + m, aV = A.halfV + m, bU = B.halfU + m, bV = B.halfV + m;
  const double uu = std::fabs(A.axisU.dotProduct(B.axisU)), uv = std::fabs(A.axisU.dotProduct(B.axisV));
  const double vu = std::fabs(A.axisV.dotProduct(B.axisU)), vv = std::fabs(A.axisV.dotProduct(B.axisV));
  // The edge normals of two rectangles are the only candidate separating axes, so four tests
  // decide. The strict comparison makes touching boxes overlap.
  if (std::fabs(A.axisU.dotProduct(D)) > aU + uu * bU + uv * bV) return false;
  if (std::fabs(A.axisV.dotProduct(D)) > aV + vu * bU + vv * bV) return false;
  if (std::fabs(B.axisU.dotProduct(D)) > bU + uu * aU + vu * aV) return false;
  if (std::fabs(B.axisV.dotProduct(D)) > bV + uv * aU + vv * aV) return false;
  return true;
}

bool OrientedBox2d::containsSegment(const OdGeLineSeg2d& segment) const {
  // The box is convex, so testing the two ends settles the whole segment.
  const OdArray<OdGePoint2d> grown = corners(kOutlineMargin);
  return inside(grown, segment.startPoint()) && inside(grown, segment.endPoint());
}

bool segmentCrossesOrientedBox(const OdGeLineSeg2d& segment, const OrientedBox2d& box, double x) {
  // Shrinking first keeps an end that merely touches the outline from counting as inside.
  const OdArray<OdGePoint2d> shrunk = box.corners(-kOutlineMargin);
  if (inside(shrunk, segment.startPoint()) || inside(shrunk, segment.endPoint())) return true;
  const OdGeLineSeg2d minusV = box.sideMinusV(), plusV = box.sidePlusV();
  OdGePoint2d pf, pg;
  // Both V sides must be met; a segment that enters through a V side and leaves through a U side
  // is not a crossing.
  if (!segment.intersectWith(minusV, pf, VhGeometric::zero_MmTol)) return false;
  if (!segment.intersectWith(plusV, pg, VhGeometric::zero_MmTol)) return false;
  const double f = minusV.paramOf(pf);
  const double g = plusV.paramOf(pg);
  // One crossing clear of the side's ends is enough. With x = 0.1, f = 0.05 and g = 0.5 count, but
  // f = 0.05 and g = 0.95 do not; from x = 0.5 upward neither range holds a value.
  return (x < f && f < 1.0 - x) || (x < g && g < 1.0 - x);
}

void drawOrientedBox2d(OdGiCommonDraw& target, const OrientedBox2d& box, double elevation, OdGsMarker marker) {
  OdGiSubEntityTraits& traits = target.subEntityTraits();
  // Must be constructed before the marker is set, since its destructor puts the traits back on
  // return.
  const SubEntityTraitsSaver saver(&traits);
  OdGiGeometry& geometry = target.rawGeometry();
  const OdArray<OdGePoint3d> c = box.corners3d(elevation);
  if (c.size() == 4) {
    for (unsigned i = 0; i < 4; ++i) {
      const OdGePoint3d edge[2] = {c[i], c[(i + 1) % 4]};
      geometry.polyline(2, edge);
    }
  }
  if (marker != 0) {
    // Set after the outline is drawn, so the outline keeps the caller's marker and just the axis
    // carries this one.
    traits.setSelectionMarker(marker);
    const OdGeLineSeg3d axis = box.axisSegment3d(elevation, 0);
    const OdGePoint3d ends[2] = {axis.startPoint(), axis.endPoint()};
    geometry.polyline(2, ends);
  }
}
