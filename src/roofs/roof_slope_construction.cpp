/*
 * Builds roof slopes out of plan loops and 3D outlines. Unless the plane is given, the method is
 * to pick a base edge, shoot a ray from its midpoint square into the shape and take a crossing
 * with another edge as the upper end of the fall line. Where the outline carries heights, the
 * angle follows from the two ends of that line. With a given plane the normal supplies the
 * direction of fall instead. Early returns hand back what has been filled in so far, so the order
 * in which outline, fall line and record are set decides what a degenerate shape yields.
 */
#include "roofs/roof_slope_construction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>

#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "od/ge/OdGeLine3d.h"

namespace {

constexpr double kShortest = 0.001;
// In radians: a fall within about 0.006 degrees of upright counts as vertical and gets no fall
// line.
constexpr double kVerticalAngleTolerance = 1e-4;
constexpr double kDegenerateEdge = 1e-10;
// A skeleton face whose fall is no longer than this has no plane. A face less than a millimetre
// deep is still a face: a short steep edge between two shallower ones rises that little before
// its neighbours close over it, and dropping its outline would leave a hole in the roof.
constexpr double kShortestFall = 1e-9;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Positive when b turns counter-clockwise from a, negative when clockwise, zero when they are
// parallel.
double cross(const OdGeVector2d& a, const OdGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// Where the ray from origin along dir meets the segment a-b: the parameter along the ray and on
// the segment; false when parallel (within the tolerance) or missing the segment.
bool rayMeetsSegment(const OdGePoint2d& origin, const OdGeVector2d& dir, const OdGePoint2d& a, const OdGePoint2d& b,
                     double& rayParam, double& segParam) {
  // Solves origin + dir * t = a + e * u by cross products. The ray parameter counts lengths of
  // dir, so with a dir 0.1 long a crossing 5 units away has t = 50.
  const OdGeVector2d e = b - a;
  if (dir.isParallelTo(e)) return false;
  const double denominator = cross(dir, e);
  // The parallel test above works by tolerance; this one keeps an exact zero out of the divisions.
  if (denominator == 0.0) return false;
  const OdGeVector2d w = a - origin;
  rayParam = cross(w, e) / denominator;
  segParam = cross(w, dir) / denominator;
  constexpr double eps = 1e-12;
  // The slack lets a ray through a shared corner count as a hit in spite of rounding, instead of
  // slipping between the two edges.
  return rayParam >= -eps && segParam >= -eps && segParam <= 1.0 + eps;
}

// The outline and the dirty flag change together; otherwise getTriangles could go on returning the
// triangulation of the previous outline.
void setOutlineFromPlan(RoofSlope& slope, const std::vector<OdGePoint2d>& loop) {
  slope.outline.setOuterLoop(loop);
  slope.trianglesDirty = true;
}

}  // namespace

RoofSlope makeSingleSlopeFromFootprint(const OdGePoint2d* points, int n, bool clockwise, int k) {
  RoofSlope slope;
  if (n < 3 || k < 0 || k >= n) return slope;
  // The index wraps, so with four points edge 3 runs from point 3 back to point 0.
  const OdGePoint2d s = points[k], e = points[(k + 1) % n];
  const OdGePoint2d mid = s + (e - s) * 0.5;
  const OdGeVector2d d = (e - s).normal();
  const double step = clockwise ? -0.1 : 0.1;
  // The edge direction turned a quarter left, or right for a clockwise loop, so that it points
  // into the footprint. For a counter-clockwise square of side 10 and the edge (0,0)-(10,0), v is
  // (0, 0.1), and the opposite edge is met at t = 100, which puts the far end at (5, 10).
  const OdGeVector2d v(-d.y * step, d.x * step);
  // If no edge is hit, the fall line keeps this short length of 0.1 and still has a direction.
  OdGePoint2d far = mid + v;
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < n; ++i) {
    // The ray starts on this edge, so it would win with distance zero.
    if (i == k) continue;
    const OdGePoint2d a = points[i], b = points[(i + 1) % n];
    if (a.distanceTo(b) <= kDegenerateEdge) continue;
    double t = 0.0, u = 0.0;
    if (!rayMeetsSegment(mid, v, a, b, t, u)) continue;
    const OdGePoint2d hit = mid + v * t;
    const double distance = hit.distanceTo(mid);
    // The nearest crossing wins, because in a concave footprint the ray can leave the outline and
    // meet further edges beyond.
    if (distance < best) {
      best = distance;
      far = hit;
    }
  }
  setOutlineFromPlan(slope, std::vector<OdGePoint2d>(points, points + n));
  slope.fallLine.set(mid, far);
  slope.planePoints[0] = s;
  slope.planePoints[1] = e;
  slope.planePoints[2] = far;
  slope.record.sloped = 0;
  return slope;
}

RoofSlope makeRoofSlopeFromFace(const ss_output_face& face) {
  RoofSlope slope;
  const int n = face.pointCount;
  if (n < 3 || !face.points) return slope;
  std::vector<OdGePoint3d> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) p[i] = OdGePoint3d(face.points[3 * i], face.points[3 * i + 1], face.points[3 * i + 2]);
  // Wraps indexes on both sides: with n = 4, at(-1) is point 3 and at(4) is point 0.
  const auto at = [&](int i) -> const OdGePoint3d& { return p[static_cast<std::size_t>(((i % n) + n) % n)]; };
  int low = 0;
  for (int i = 1; i < n; ++i)
    if (p[i].z < p[low].z) low = i;
  // Left turns in plan count +1, right turns -1 and straight corners 0. A counter-clockwise L has
  // five left turns and one right, giving 4; the sign later chooses the side the ray goes to.
  int winding = 0;
  for (int i = 0; i < n; ++i) {
    const OdGeVector2d a(at(i + 1).x - at(i).x, at(i + 1).y - at(i).y);
    const OdGeVector2d b(at(i + 2).x - at(i + 1).x, at(i + 2).y - at(i + 1).y);
    const double c = cross(a, b);
    winding += c > 0.0 ? 1 : c < 0.0 ? -1 : 0;
  }
  std::vector<OdGePoint2d> plan;
  plan.reserve(p.size());
  for (const OdGePoint3d& q : p) plan.emplace_back(q.x, q.y);

  int eaveStart = -1;
  // When the level neighbour is the previous vertex, the edge starts there, so the eaves still run
  // in loop order from eaveStart to eaveStart + 1.
  if (at(low + 1).z == at(low).z) eaveStart = low;
  else if (at(low - 1).z == at(low).z) eaveStart = (low - 1 + n) % n;
  // Without a level edge at the lowest vertex there is no base for a fall line, so the slope keeps
  // its plan outline and is marked as not sloped.
  if (eaveStart < 0) {
    setOutlineFromPlan(slope, plan);
    slope.record.sloped = 0;
    return slope;
  }
  const OdGePoint3d s3 = at(eaveStart), e3 = at(eaveStart + 1);
  const OdGePoint2d s(s3.x, s3.y), e(e3.x, e3.y);
  if (s.distanceTo(e) <= kShortest) return slope;
  const OdGePoint2d mid = s + (e - s) * 0.5;
  const OdGePoint3d mid3 = s3 + (e3 - s3) * 0.5;
  const OdGeVector2d d = (e - s).normal();
  // A unit vector here, so the ray parameter is the plan distance from the eaves.
  OdGeVector2d v(-d.y, d.x);
  if (winding < 0) v = -v;

  OdGePoint3d far3 = mid3;
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < n; ++i) {
    if (i == eaveStart) continue;
    const OdGePoint3d a3 = at(i), b3 = at(i + 1);
    const OdGePoint2d a(a3.x, a3.y), b(b3.x, b3.y);
    if (a.distanceTo(b) <= 0.0) continue;
    double t = 0.0, u = 0.0;
    if (!rayMeetsSegment(mid, v, a, b, t, u)) continue;
    const OdGePoint2d hit = mid + v * t;
    const double distance = hit.distanceTo(mid);
    if (distance >= best) continue;
    best = distance;
    // The edge's height where the vertical through the crossing meets it.
    u = std::clamp(u, 0.0, 1.0);
    far3 = OdGePoint3d(hit.x, hit.y, a3.z + (b3.z - a3.z) * u);
  }
  setOutlineFromPlan(slope, plan);
  const double fall = far3.distanceTo(mid3);
  // Also reached when the ray met no edge, since far3 then still equals mid3. Emptying the outline
  // makes hasOutline false, so point lookup passes over the slope.
  if (fall <= kShortestFall) {
    slope.outline = HoledPolygon<OdGePoint2d>();
    return slope;
  }
  // The fall is measured in space, so rise over fall is the sine: a rise of 3 over a plan run of 4
  // gives a fall of 5 and asin(0.6), about 36.9 degrees. The clamp keeps rounding from pushing the
  // argument outside the range of asin.
  const double angle = std::asin(std::clamp((far3.z - mid3.z) / fall, -1.0, 1.0));
  if (std::fabs(std::numbers::pi / 2.0 - angle) < kVerticalAngleTolerance) {
    slope.outline = HoledPolygon<OdGePoint2d>();
    return slope;
  }
  slope.planePoints[0] = s;
  slope.planePoints[1] = e;
  slope.planePoints[2] = OdGePoint2d(far3.x, far3.y);
  slope.fallLine.set(mid, OdGePoint2d(far3.x, far3.y));
  slope.record.lowHeight = mid3.z;
  slope.record.highHeight = far3.z;
  slope.record.slopeAngle = degrees(angle);
  slope.record.sloped = 1;
  // Comes last because the heights are taken from the plane of the fall line, which needs the line
  // and its record values in place.
  slope.computePlanePointHeights();
  return slope;
}

RoofSlope makeRoofSlopeFromPolygon3d(const OdArray<OdGePoint3d>& points) {
  if (points.size() < 3) return RoofSlope();
  std::vector<double> xyz;
  xyz.reserve(points.size() * 3);
  for (const OdGePoint3d& p : points) {
    xyz.push_back(p.x);
    xyz.push_back(p.y);
    xyz.push_back(p.z);
  }
  ss_output_face face{};
  face.pointCount = static_cast<int32_t>(points.size());
  // The face only borrows this buffer; xyz has to live until the call below has copied the points
  // out.
  face.points = xyz.data();
  return makeRoofSlopeFromFace(face);
}

RoofSlope makeRoofSlopeFromPlane(const HoledPolygon<OdGePoint2d>& polygon, const OdGePlanarEnt& plane) {
  RoofSlope slope;
  slope.outline = polygon;
  slope.trianglesDirty = true;
  // A level plane has no direction of fall, so the slope ends up with its outline alone.
  if (plane.normal().isParallelTo(OdGeVector3d::kZAxis)) return slope;
  const std::vector<OdGePoint2d>& loop = polygon.outer;
  const std::size_t m = loop.size();
  if (m < 3) return slope;
  // Finds the point of the plane directly above or below a plan point; the result is false when
  // the projection fails.
  const auto lift = [&](const OdGePoint2d& p, OdGePoint3d& out) {
    return plane.project(OdGePoint3d(p.x, p.y, 0.0), OdGeVector3d::kZAxis, out);
  };
  // The three consecutive corners that span the widest triangle: a nearly straight run (a piece
  // cut by a division line has them) gives a plane tilted by the rounding of drawing coordinates.
  double widest = 0.0;
  OdGePoint3d best[3];
  for (std::size_t i = 0; i < m; ++i) {
    OdGePoint3d a, b, c;
    if (!lift(loop[i], a) || !lift(loop[(i + 1) % m], b) || !lift(loop[(i + 2) % m], c)) continue;
    // The length of the cross product is twice the triangle's area, so comparing it ranks the
    // corner triples by area.
    const double spread = (a - b).crossProduct(c - b).length();
    if (spread <= widest) continue;
    widest = spread;
    best[0] = a;
    best[1] = b;
    best[2] = c;
  }
  // Runs the spread through the library's own zero-length tolerance. It is also zero when no
  // triple could be lifted, and then best holds nothing usable.
  if (OdGeVector3d(0.0, 0.0, widest).isZeroLength()) return slope;
  for (int k = 0; k < 3; ++k) {
    slope.planePoints[k] = OdGePoint2d(best[k].x, best[k].y);
    slope.record.planePointHeights[k] = best[k].z;
  }
  // The fall line across the piece itself, through its corners' mean, so that its heights are
  // the piece's lowest and highest: fitted from afar (the default line at the origin), the
  // heights are meaningless and the plane rebuilt from them loses the rounding of the distance.
  OdGeVector3d n = plane.normal();
  // With the normal pointing up, its plan part points downhill: the plane z = x has the normal
  // direction (-1, 0, 1), and down becomes (-1, 0).
  if (n.z < 0.0) n = -n;
  const OdGeVector2d down = OdGeVector2d(n.x, n.y).normal();
  OdGeVector2d sum(0.0, 0.0);
  const OdGePoint2d base = loop.front();
  // Summing offsets from the first corner instead of raw coordinates keeps precision when the
  // drawing lies far from the origin.
  for (const OdGePoint2d& p : loop) sum += p - base;
  const OdGePoint2d centre = base + sum / static_cast<double>(m);
  double lo = 0.0, hi = 0.0;
  for (const OdGePoint2d& p : loop) {
    const double t = (p - centre).dotProduct(down);
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  // The largest offset along down is the lowest point, so the line runs from low to high. The
  // plane points and their heights must already be set, as the fit below reads them.
  slope.fallLine.set(centre + down * hi, centre + down * lo);
  slope.fitFallLineToPlanePoints();
  return slope;
}

RoofSlope makeRoofSlopeFromWire(const TopoDS_Wire& wire) {
  RoofSlope slope;
  // Set before the checks so that the early returns below leave the slope marked as not sloped.
  slope.record.sloped = 0;
  if (wire.IsNull() || !wire.Closed()) return slope;
  const OdArray<OdGePoint3d> points = OCCUtilities::getPolylineArrayOf(wire, OdGeContext::gTol);
  const int n = static_cast<int>(points.size());
  if (n < 3) return slope;
  std::vector<OdGePoint2d> plan;
  for (const OdGePoint3d& p : points) plan.emplace_back(p.x, p.y);
  setOutlineFromPlan(slope, plan);
  const auto at = [&](int i) -> const OdGePoint3d& { return points[static_cast<unsigned>(((i % n) + n) % n)]; };
  int low = 0;
  for (int i = 1; i < n; ++i)
    if (points[i].z < points[low].z) low = i;
  int eaveStart = -1;
  // Heights from a wire are compared within a tolerance, unlike the exact match used for skeleton
  // faces.
  if (std::fabs(at(low + 1).z - at(low).z) < kShortest) eaveStart = low;
  else if (std::fabs(at(low - 1).z - at(low).z) < kShortest) eaveStart = (low - 1 + n) % n;
  // With no level edge, the lowest corner and its two neighbours fix the plane by their own
  // heights.
  if (eaveStart < 0) {
    const OdGePoint3d& a = at(low);
    const OdGePoint3d& b = at(low + 1);
    const OdGePoint3d& c = at(low - 1);
    slope.planePoints[0] = OdGePoint2d(a.x, a.y);
    slope.planePoints[1] = OdGePoint2d(b.x, b.y);
    slope.planePoints[2] = OdGePoint2d(c.x, c.y);
    slope.record.planePointHeights[0] = a.z;
    slope.record.planePointHeights[1] = b.z;
    slope.record.planePointHeights[2] = c.z;
    return slope;
  }
  const OdGePoint3d s3 = at(eaveStart), e3 = at(eaveStart + 1);
  const OdGePoint2d s(s3.x, s3.y), e(e3.x, e3.y);
  const OdGePoint2d mid = s + (e - s) * 0.5;
  const double area = VhGeometric::_signedPolygonAreaXY(points);
  const OdGeVector2d d = (e - s).normal();
  const OdGeVector2d v = OdGeVector2d(-d.y, d.x) * (area < 0.0 ? -0.1 : 0.1);
  OdGePoint2d far = mid;
  for (int i = 0; i < n; ++i) {
    if (i == eaveStart) continue;
    double t = 0.0, u = 0.0;
    const OdGePoint2d a(at(i).x, at(i).y), b(at(i + 1).x, at(i + 1).y);
    if (!rayMeetsSegment(mid, v, a, b, t, u)) continue;
    far = mid + v * t;
    // A crossing this close to the midpoint cannot serve as the far end, so the search goes on.
    if (far.distanceTo(mid) > kShortest) break;
  }
  gp_Dir normal;
  if (far.distanceTo(mid) <= kShortest || !OCCUtilities::computeNormalDirectionOf(wire, normal)) return slope;
  // Both ends of the fall line take their heights from this one plane, so the angle agrees with
  // the wire's normal.
  const OdGePlane plane(points[0], OdGeVector3d(normal.X(), normal.Y(), normal.Z()));
  OdGePoint3d a, b;
  if (!plane.project(OdGePoint3d(mid.x, mid.y, 0.0), OdGeVector3d::kZAxis, a) ||
      !plane.project(OdGePoint3d(far.x, far.y, 0.0), OdGeVector3d::kZAxis, b))
    return slope;
  const double fall = b.distanceTo(a);
  if (fall <= kShortest) return slope;
  const double angle = std::asin(std::clamp((b.z - a.z) / fall, -1.0, 1.0));
  if (std::fabs(std::numbers::pi / 2.0 - angle) < kVerticalAngleTolerance) return slope;
  slope.planePoints[0] = s;
  slope.planePoints[1] = e;
  slope.planePoints[2] = far;
  slope.record.planePointHeights[0] = s3.z;
  slope.record.planePointHeights[1] = e3.z;
  slope.record.planePointHeights[2] = b.z;
  slope.fallLine.set(mid, far);
  slope.record.lowHeight = a.z;
  slope.record.highHeight = b.z;
  slope.record.slopeAngle = degrees(angle);
  slope.record.sloped = 1;
  slope.computePlanePointHeights();
  return slope;
}
