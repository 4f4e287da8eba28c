// VhGeometric: orientation, signed areas, loop normals, validity, simplicity, reversal, centroids
// and the small 3D helpers.

#include "geometry/planar/vh_geometric.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/loop_measures.h"
#include "geometry/planar/vh_geometric_impl.h"
#include "geometry/planar/wall_edge.h"
#include "od/ge/OdGeMatrix2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePlane.h"

namespace vh_planar_detail {

// Drawing coordinates are large (x about 5e5, y about 5e6 m): each shoelace term is summed
// relative to the loop's first vertex, which is the same area in exact arithmetic but keeps the
// products small enough that a few square centimetres survive the sum.
template <class P>
double shoelaceXY(const P* p, std::size_t n) {
  // Too few points count as zero area, which ccwArea() then reads as counter-clockwise; the
  // pointer is not read, so an empty loop may pass null.
  if (n < 3) return 0.0;
  const double ox = p[0].x, oy = p[0].y;
  double sum = 0.0;
  // Both edges at the first vertex contribute nothing once it is the origin, so the sum skips
  // them. A unit square leaves the offsets (1,0), (1,1), (0,1): two terms of 1, area 1.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    sum += (p[i].x - ox) * (p[i + 1].y - oy) - (p[i].y - oy) * (p[i + 1].x - ox);
  }
  return 0.5 * sum;
}

// Leaves z out, so this is the area of the plan projection; a vertical loop comes out as zero or
// rounding noise.
double signedAreaOfPoints3dXY(const OdGePoint3d* p, std::size_t n) { return shoelaceXY(p, n); }

namespace {

// Every pair of non-adjacent edges through the platform's segment intersection, which also
// reports collinear edges that touch at one end.
template <class Seg, class P>
int simplePolygon(std::size_t n, const P* p, const OdGeTol& tol) {
  // Two points or a triangle have no non-adjacent edges and therefore always give 0.
  if (n < 2) return -1;
  for (std::size_t i = 0; i < n; ++i) {
    const Seg ei(p[i], p[(i + 1) % n]);
    // Starting at i + 2 leaves out the next edge, whose shared vertex would be reported as an
    // intersection. A square is left with two pairs, 0-2 and 1-3.
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge shares the first edge's start
      P x;
      if (ei.intersectWith(Seg(p[j], p[(j + 1) % n]), x, tol)) return -2;
    }
  }
  return 0;
}

}  // namespace

int isSimplePolygon2d(std::size_t n, const OdGePoint2d* p, const OdGeTol& tol) {
  return simplePolygon<OdGeLineSeg2d>(n, p, tol);
}

int isSimplePolygon3d(std::size_t n, const OdGePoint3d* p, const OdGeTol& tol) {
  return simplePolygon<OdGeLineSeg3d>(n, p, tol);
}

}  // namespace vh_planar_detail

double signedAreaOfPoints2d(const OdGePoint2d* p, std::size_t n) { return vh_planar_detail::shoelaceXY(p, n); }

double signedAreaAboutNormal(const OdGePoint3d* p, std::size_t n, const OdGeVector3d& normal) {
  if (n < 3) return 0.0;
  // Project on the coordinate plane the normal is most nearly perpendicular to; ties go to y over
  // x and to z over either.
  const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  // The index pairs are cyclic (xy, yz, zx), which keeps the projected area's sign in step with
  // the sign of the dropped normal component.
  int u = 0, v = 1;  // coordinate indices of the projection plane
  double nc = normal.z;
  if (ax > ay) {
    if (ax > az) { u = 1; v = 2; nc = normal.x; }
  } else if (ay > az) {
    u = 2; v = 0; nc = normal.y;
  }
  if (nc == 0.0) return std::numeric_limits<double>::quiet_NaN();  // zero normal: no orientation
  // Relative to the first vertex, as in the XY shoelace.
  const OdGePoint3d& o = p[0];
  double sum = 0.0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const OdGeVector3d a = p[i] - o, b = p[i + 1] - o;
    sum += a[u] * b[v] - a[v] * b[u];
  }
  // Projection shrinks the area by |nc| / length, which this undoes, and the sign of nc restores
  // the orientation. The normal may have any length: for (0, 3, 4) a true area of 10 gives sum 16,
  // and 5 / 8 * 16 = 10.
  return normal.length() / (2.0 * nc) * sum;
}

OdGeVector3d loopNormalOfPoints(const OdGePoint3d* p, std::size_t n) {
  const OdGeTol& tol = OdGeContext::gTol;
  if (n < 3) return OdGeVector3d();
  // The sign of the result comes from the single corner that is used, not from the winding of the
  // whole loop.
  OdGeVector3d N = (p[1] - p[0]).crossProduct(p[2] - p[0]);
  if (!N.isZeroLength(tol)) return N.normal(tol);
  // The first corner is flat: the last corner, taken in the same sense.
  N = (p[n - 2] - p[0]).crossProduct(p[n - 1] - p[0]);
  if (!N.isZeroLength(tol)) return N.normal(tol);
  const OdGeVector3d d1 = (p[1] - p[0]).normal(tol);
  OdGeVector3d di;
  // Looks for the first point off the line through p[0] and p[1]. If there is none, di stays
  // parallel to d1 and the cross product below vanishes.
  for (std::size_t i = 2; i < n; ++i) {
    di = (p[i] - p[0]).normal(tol);
    if (!di.isParallelTo(d1, tol)) break;
  }
  N = d1.crossProduct(di);
  // The zero vector is the signal for a collinear loop: GetUVAxisOf() tests for it, and
  // signedAreaAboutNormal() turns it into NaN.
  return N.isZeroLength(tol) ? OdGeVector3d() : N.normal(tol);
}

using namespace vh_planar_detail;

namespace {

// A signed area that is not negative (zero and NaN included) counts as counter-clockwise.
bool ccwArea(double area) { return !(area < 0.0); }

// A plan loop's own normal is +Z, so its dot product with the given normal is just z. A horizontal
// normal gives zero, which counts as counter-clockwise.
double zDot(const OdGeVector3d& n) { return n.z; }

template <class Loop>
double area2d(const Loop& loop) { return signedAreaOfPoints2d(loop.data(), loop.size()); }
template <class Loop>
double area3dXY(const Loop& loop) { return signedAreaOfPoints3dXY(loop.data(), loop.size()); }

// Each edge's own two ends, relative to the first edge's start: s × e = (s − o) × (e − o) +
// o × (e − s), and the last term, summed, vanishes for a closed chain; it is added back so an
// unchained vector keeps the value of the plain formula.
double wallEdgeArea(const std::vector<WallEdge>& loop) {
  if (loop.empty()) return 0.0;
  const OdGePoint2d o = loop.front().getSegment().startPoint();
  double sum = 0.0;
  OdGeVector2d run;
  for (const WallEdge& e : loop) {
    const OdGeLineSeg2d s = e.getSegment();
    const OdGeVector2d a = s.startPoint() - o, b = s.endPoint() - o;
    sum += a.x * b.y - a.y * b.x;
    run += b - a;
  }
  // A closed chain has a zero run, so the correction drops out. For the lone edge (2,0) to (2,3)
  // sum is 0 and run is (0,3), giving 0.5 * 2 * 3 = 3, as the plain formula does.
  return 0.5 * (sum + (o.x * run.y - o.y * run.x));
}

template <class P>
bool validPoints(const P* p, std::size_t n) {
  // Only neighbours are compared: collinear points, or a vertex met again later in the loop, still
  // pass.
  if (n < 3) return false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (p[i].isEqualTo(p[i + 1], OdGeContext::gTol)) return false;
  }
  // This closing pair also rejects a loop that repeats its first point at the end, which keeps
  // loops in the open form.
  return !p[n - 1].isEqualTo(p[0], OdGeContext::gTol);
}

struct CentroidSums {
  // s is twice the signed area; cx and cy are six times the area multiplied by the centroid's
  // offset from the first vertex, hence the division by 3 * s in the callers.
  double s = 0.0, cx = 0.0, cy = 0.0;
};

// Summed relative to the first vertex (see shoelaceXY); the sums of the centroid's numerators are
// relative to it too, and the callers add it back.
template <class GetXY>
CentroidSums centroidSums(std::size_t n, GetXY xy) {
  CentroidSums r;
  // Reads the first vertex without a check, so callers must rule out an empty loop before they get
  // here.
  const auto [ox, oy] = xy(0);
  for (std::size_t i = 0; i < n; ++i) {
    // Each step takes the edge arriving at vertex i, beginning with the closing edge from the last
    // vertex.
    const auto [ax, ay] = xy(i == 0 ? n - 1 : i - 1);
    const auto [bx, by] = xy(i);
    const double x0 = ax - ox, y0 = ay - oy, x1 = bx - ox, y1 = by - oy;
    const double c = x0 * y1 - x1 * y0;
    r.s += c;
    r.cx += (x1 + x0) * c;
    r.cy += (y1 + y0) * c;
  }
  return r;
}

std::pair<double, double> xyOf(const OdGePoint2d& p) { return {p.x, p.y}; }

bool centroid2d(const OdGePoint2d* p, std::size_t n, OdGePoint2d& c) {
  if (n < 3) return false;
  const CentroidSums r = centroidSums(n, [p](std::size_t i) { return xyOf(p[i]); });
  // Only an exactly zero area is refused, and c then keeps its old value; centroid2dTol() is the
  // variant with a margin.
  if (r.s == 0.0) return false;
  // A square of side 2 with its first corner at (10, 20) has s = 8 and cx = cy = 24, so the
  // centroid is (11, 21). Reversed winding flips the sign of both sums and cancels out.
  c.set(p[0].x + r.cx / (3.0 * r.s), p[0].y + r.cy / (3.0 * r.s));
  return true;
}

bool centroid2dTol(const std::vector<OdGePoint2d>& loop, OdGePoint2d& c, const OdGeTol& tol) {
  const std::size_t n = loop.size();
  if (n < 3) return false;
  const CentroidSums r = centroidSums(n, [&loop](std::size_t i) { return xyOf(loop[i]); });
  // The length tolerance is compared with twice the area, not with the area itself.
  if (std::fabs(r.s) <= tol.equalPoint()) return false;
  c.set(loop[0].x + r.cx / (3.0 * r.s), loop[0].y + r.cy / (3.0 * r.s));
  return true;
}

bool centroidXY3d(const OdGePoint3d* p, std::size_t n, OdGePoint3d& c) {
  if (n < 3) return false;
  const CentroidSums r = centroidSums(n, [p](std::size_t i) { return std::pair{p[i].x, p[i].y}; });
  if (r.s == 0.0) return false;
  // The height is copied from the first vertex, so it belongs to the centroid only when the loop
  // is horizontal.
  c.set(p[0].x + r.cx / (3.0 * r.s), p[0].y + r.cy / (3.0 * r.s), p[0].z);
  return true;
}

}  // namespace

// --- orientation and area

double VhGeometric::_signedPolygonAreaXY(const std::vector<OdGePoint2d>& loop) { return area2d(loop); }
double VhGeometric::_signedPolygonAreaXY(const OdArray<OdGePoint2d>& loop) { return area2d(loop); }
double VhGeometric::_signedPolygonAreaXY(const std::vector<OdGePoint3d>& loop) { return area3dXY(loop); }
double VhGeometric::_signedPolygonAreaXY(const OdArray<OdGePoint3d>& loop) { return area3dXY(loop); }
double VhGeometric::_signedPolygonAreaXY(const std::vector<WallEdge>& loop) { return wallEdgeArea(loop); }

double VhGeometric::_signedPolygonArea3D(const std::vector<OdGePoint3d>& loop) {
  // Fewer than three points give 0, because the count is tested before the normal; three or more
  // collinear points have a zero normal and give NaN.
  return signedAreaAboutNormal(loop.data(), loop.size(), loopNormalOfPoints(loop.data(), loop.size()));
}
double VhGeometric::_signedPolygonArea3D(const OdArray<OdGePoint3d>& loop) {
  return signedAreaAboutNormal(loop.data(), loop.size(), loopNormalOfPoints(loop.data(), loop.size()));
}
double VhGeometric::_signedPolygonArea3D(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal) {
  return signedAreaAboutNormal(loop.data(), loop.size(), normal);
}

// Without a normal a spatial loop is judged by its plan projection, as seen from above. Use the
// overload with a normal for steep or vertical loops.
bool VhGeometric::_isCounterClockWise(const std::vector<OdGePoint3d>& loop) { return ccwArea(area3dXY(loop)); }
bool VhGeometric::_isCounterClockWise(const OdArray<OdGePoint3d>& loop) { return ccwArea(area3dXY(loop)); }
bool VhGeometric::_isCounterClockWise(const std::vector<OdGePoint2d>& loop) { return ccwArea(area2d(loop)); }
bool VhGeometric::_isCounterClockWise(const OdArray<OdGePoint2d>& loop) { return ccwArea(area2d(loop)); }
bool VhGeometric::_isCounterClockWise(const std::vector<WallEdge>& loop) { return ccwArea(wallEdgeArea(loop)); }
bool VhGeometric::_isCounterClockWise(const OdGePoint2d* points, OdUInt64 count) {
  return ccwArea(signedAreaOfPoints2d(points, count));
}
bool VhGeometric::_isCounterClockWise(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal) {
  return ccwArea(signedAreaAboutNormal(loop.data(), loop.size(), normal));
}
bool VhGeometric::_isCounterClockWise(const OdArray<OdGePoint3d>& loop, const OdGeVector3d& normal) {
  return ccwArea(signedAreaAboutNormal(loop.data(), loop.size(), normal));
}
bool VhGeometric::_isCounterClockWise(const std::vector<OdGePoint2d>& loop, const OdGeVector3d& normal) {
  return ccwArea(area2d(loop) * zDot(normal));
}
bool VhGeometric::_isCounterClockWise(const OdArray<OdGePoint2d>& loop, const OdGeVector3d& normal) {
  return ccwArea(area2d(loop) * zDot(normal));
}
bool VhGeometric::_isCounterClockWise(const OdGePoint3d* points, OdUInt64 count, const OdGeVector3d& normal) {
  return ccwArea(signedAreaAboutNormal(points, count, normal));
}

// Each clockwise test is the exact complement of its counterpart, so a loop with zero or NaN area
// is never clockwise.
bool VhGeometric::_isClockWise(const std::vector<OdGePoint3d>& loop) { return !_isCounterClockWise(loop); }
bool VhGeometric::_isClockWise(const OdArray<OdGePoint3d>& loop) { return !_isCounterClockWise(loop); }
bool VhGeometric::_isClockWise(const std::vector<OdGePoint2d>& loop) { return !_isCounterClockWise(loop); }
bool VhGeometric::_isClockWise(const OdArray<OdGePoint2d>& loop) { return !_isCounterClockWise(loop); }
bool VhGeometric::_isClockWise(const std::vector<WallEdge>& loop) { return !_isCounterClockWise(loop); }
bool VhGeometric::_isClockWise(const OdGePoint2d* points, OdUInt64 count) {
  return !_isCounterClockWise(points, count);
}
bool VhGeometric::_isClockWise(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal) {
  return !_isCounterClockWise(loop, normal);
}
bool VhGeometric::_isClockWise(const OdArray<OdGePoint3d>& loop, const OdGeVector3d& normal) {
  return !_isCounterClockWise(loop, normal);
}
bool VhGeometric::_isClockWise(const std::vector<OdGePoint2d>& loop, const OdGeVector3d& normal) {
  return !_isCounterClockWise(loop, normal);
}
bool VhGeometric::_isClockWise(const OdArray<OdGePoint2d>& loop, const OdGeVector3d& normal) {
  return !_isCounterClockWise(loop, normal);
}
bool VhGeometric::_isClockWise(const OdGePoint3d* points, OdUInt64 count, const OdGeVector3d& normal) {
  return !_isCounterClockWise(points, count, normal);
}

OdGeVector3d VhGeometric::getLoopNormal(const std::vector<OdGePoint3d>& loop) {
  // Gives the zero vector for fewer than three points or a collinear loop, unlike the plan
  // overloads.
  return loopNormalOfPoints(loop.data(), loop.size());
}
OdGeVector3d VhGeometric::getLoopNormal(const OdArray<OdGePoint3d>& loop) {
  return loopNormalOfPoints(loop.data(), loop.size());
}
OdGeVector3d VhGeometric::getLoopNormal(const std::vector<OdGePoint2d>& loop) {
  // A plan loop always gets a unit vector; one with no area, or an empty one, gets +Z.
  return ccwArea(area2d(loop)) ? OdGeVector3d::kZAxis : -OdGeVector3d::kZAxis;
}
OdGeVector3d VhGeometric::getLoopNormal(const OdArray<OdGePoint2d>& loop) {
  return ccwArea(area2d(loop)) ? OdGeVector3d::kZAxis : -OdGeVector3d::kZAxis;
}

// --- loop checks and transforms

bool VhGeometric::_isValidLoop(const OdGePoint2d* points, int count) {
  // The sign is tested before the cast, since a negative count would turn into a huge unsigned
  // one.
  return count > 0 && validPoints(points, static_cast<std::size_t>(count));
}
bool VhGeometric::_isValidLoop(const OdGePoint3d* points, int count) {
  return count > 0 && validPoints(points, static_cast<std::size_t>(count));
}
bool VhGeometric::_isValidLoop(const std::vector<OdGePoint2d>& loop) { return validPoints(loop.data(), loop.size()); }
bool VhGeometric::_isValidLoop(const OdArray<OdGePoint2d>& loop) { return validPoints(loop.data(), loop.size()); }
bool VhGeometric::_isValidLoop(const std::vector<OdGePoint3d>& loop) { return validPoints(loop.data(), loop.size()); }
bool VhGeometric::_isValidLoop(const OdArray<OdGePoint3d>& loop) { return validPoints(loop.data(), loop.size()); }

bool VhGeometric::_isValidLoop(const std::vector<WallEdge>& loop) {
  const OdGeTol& tol = OdGeContext::gTol;
  const std::size_t n = loop.size();
  if (n < 3) return false;
  std::vector<OdGeLineSeg2d> s;
  s.reserve(n);
  for (const WallEdge& e : loop) s.push_back(e.getSegment());
  bool forwards;
  // The first joint fixes the direction for the whole loop. The edges B-C, A-B, C-A chain
  // backwards: each one ends where the edge before it starts.
  if (s[0].endPoint().isEqualTo(s[1].startPoint(), tol)) {
    forwards = true;
  } else if (s[0].startPoint().isEqualTo(s[1].endPoint(), tol)) {
    forwards = false;
  } else {
    return false;
  }
  // Each later joint must follow the same direction, so a loop with a single edge turned round
  // fails.
  for (std::size_t i = 1; i < n; ++i) {
    const bool chained = forwards ? s[i].startPoint().isEqualTo(s[i - 1].endPoint(), tol)
                                  : s[i].endPoint().isEqualTo(s[i - 1].startPoint(), tol);
    if (!chained) return false;
  }
  // Closes the ring in the chosen direction; without this an open chain of three or more edges
  // would pass.
  return forwards ? s[n - 1].endPoint().isEqualTo(s[0].startPoint(), tol)
                  : s[n - 1].startPoint().isEqualTo(s[0].endPoint(), tol);
}

// Checks each loop by itself. Whether the holes lie inside the outer loop or overlap one another
// is not tested.
bool VhGeometric::_isValidHoledPolygon(const HoledPolygon<OdGePoint2d>& polygon) {
  if (!_isValidLoop(polygon.outer)) return false;
  for (const auto& hole : polygon.holes) {
    if (!_isValidLoop(hole)) return false;
  }
  return true;
}

int VhGeometric::_isSimplePolygon(const std::vector<OdGePoint2d>& loop, const OdGeTol& tol) {
  return isSimplePolygon2d(loop.size(), loop.data(), tol);
}
int VhGeometric::_isSimplePolygon(const OdArray<OdGePoint2d>& loop, const OdGeTol& tol) {
  return isSimplePolygon2d(loop.size(), loop.data(), tol);
}
int VhGeometric::_isSimplePolygon(const std::vector<OdGePoint3d>& loop, const OdGeTol& tol) {
  return isSimplePolygon3d(loop.size(), loop.data(), tol);
}
int VhGeometric::_isSimplePolygon(const OdArray<OdGePoint3d>& loop, const OdGeTol& tol) {
  return isSimplePolygon3d(loop.size(), loop.data(), tol);
}

std::vector<OdGePoint3d> VhGeometric::_reverseLoop(const std::vector<OdGePoint3d>& loop) {
  // The last point becomes the first, so reversal changes the start vertex as well as the sign of
  // the area.
  return {loop.rbegin(), loop.rend()};
}
std::vector<OdGePoint2d> VhGeometric::_reverseLoop(const std::vector<OdGePoint2d>& loop) {
  return {loop.rbegin(), loop.rend()};
}
std::vector<WallEdge> VhGeometric::_reverseLoop(const std::vector<WallEdge>& loop) {
  std::vector<WallEdge> out(loop.rbegin(), loop.rend());
  for (WallEdge& e : out) {
    const OdGeLineSeg2d s = e.getSegment();
    // Reversing the order alone would break the chain. With the ends swapped too, A-B, B-C, C-A
    // becomes A-C, C-B, B-A, still joined head to tail.
    e.setSegment(OdGeLineSeg2d(s.endPoint(), s.startPoint()));
  }
  return out;
}

// --- centroids

OdGePoint2d VhGeometric::_polyCentroid(const OdGePoint2d* points, OdUInt64 count) {
  OdGePoint2d c;
  // The origin stands for failure here and looks the same as a true centroid at the origin;
  // callers that must tell them apart need the variants returning bool.
  return centroid2d(points, count, c) ? c : OdGePoint2d::kOrigin;
}
OdGePoint2d VhGeometric::_polyCentroid(const OdArray<OdGePoint2d>& loop) { return _polyCentroid(loop.data(), loop.size()); }
OdGePoint2d VhGeometric::_polyCentroid(const std::vector<OdGePoint2d>& loop) {
  return _polyCentroid(loop.data(), loop.size());
}
bool VhGeometric::_polyCentroIdXY(const std::vector<OdGePoint2d>& loop, OdGePoint2d& centroid) {
  return centroid2d(loop.data(), loop.size(), centroid);
}
bool VhGeometric::_polyCentroIdXY(const OdArray<OdGePoint2d>& loop, OdGePoint2d& centroid) {
  return centroid2d(loop.data(), loop.size(), centroid);
}
bool VhGeometric::_polyCentroIdXY(const std::vector<OdGePoint2d>& loop, OdGePoint2d& centroid, const OdGeTol& tol) {
  return centroid2dTol(loop, centroid, tol);
}
bool VhGeometric::_polyCentroidXY(const std::vector<OdGePoint3d>& loop, OdGePoint3d& centroid) {
  return centroidXY3d(loop.data(), loop.size(), centroid);
}
bool VhGeometric::_polyCentroidXY(const OdArray<OdGePoint3d>& loop, OdGePoint3d& centroid) {
  return centroidXY3d(loop.data(), loop.size(), centroid);
}

bool VhGeometric::_polyCentroId3D(const std::vector<OdGePoint3d>& loop, OdGePoint3d& centroid, const OdGeTol& tol) {
  const std::size_t n = loop.size();
  if (n < 2) return false;
  const OdGeVector3d normal = loopNormalOfPoints(loop.data(), n);
  // A horizontal loop collapses to a line in both vertical projections used below, so its centroid
  // is taken in plan.
  if (normal.isCodirectionalTo(OdGeVector3d::kZAxis, tol) || normal.isCodirectionalTo(-OdGeVector3d::kZAxis, tol)) {
    return _polyCentroidXY(loop, centroid);
  }
  // The projections are affine, so the projected centroids are projections of the true one.
  std::vector<OdGePoint2d> xz, yz;
  xz.reserve(n);
  yz.reserve(n);
  double sumX = 0.0, sumY = 0.0;
  for (const OdGePoint3d& p : loop) {
    xz.emplace_back(p.x, p.z);
    yz.emplace_back(p.y, p.z);
    sumX += p.x;
    sumY += p.y;
  }
  OdGePoint2d a, b;
  const bool hasA = centroid2dTol(xz, a, tol);
  const bool hasB = centroid2dTol(yz, b, tol);
  const double count = static_cast<double>(n);
  if (hasA && hasB) {
    // For a planar loop both projections lead to the same z, so either one can supply it.
    centroid.set(a.x, b.x, a.y);
  } else if (hasA) {
    centroid.set(a.x, sumY / count, a.y);
  } else if (hasB) {
    // A loop in the plane x = 5 has no area in XZ, so x falls back on the vertex mean, here
    // exactly 5. The branch above does the same for y.
    centroid.set(sumX / count, b.x, b.y);
  } else {
    return false;
  }
  return true;
}

// --- small 3D helpers

double VhGeometric::ComputeTetrahedronVolume(const OdGePoint3d points[4]) {
  const OdGeVector3d a = points[0] - points[3], b = points[1] - points[3], c = points[2] - points[3];
  // One sixth of the scalar triple product. The absolute value makes the order of the vertices
  // irrelevant, which prismVolumeAbove() relies on; four coplanar points give zero apart from
  // rounding.
  return std::fabs(a.dotProduct(b.crossProduct(c))) / 6.0;
}

std::vector<OdGePoint3d> VhGeometric::_makeRegularPolygon(const OdGePoint3d& centre, double radius,
                                                          unsigned int sides, double startAngle) {
  std::vector<OdGePoint3d> out;
  if (sides == 0) return out;
  out.reserve(sides);
  // The angles are in radians and run counter-clockwise seen from +Z, with the vertices at radius
  // from the centre. Four sides, radius 1 and start 0 give (1,0), (0,1), (-1,0), (0,-1); the first
  // is not repeated.
  const double step = 2.0 * std::numbers::pi / sides;
  double a = startAngle;
  for (unsigned int k = 0; k < sides; ++k, a += step) {
    out.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z);
  }
  return out;
}

OdGeMatrix2d VhGeometric::convertXY(const OdGeMatrix3d& matrix) {
  static constexpr unsigned kKept[3] = {0, 1, 3};  // rows and columns without Z
  OdGeMatrix2d out;
  for (unsigned r = 0; r < 3; ++r) {
    // The translation moves from column 3 to column 2: out(0, 2) is matrix(0, 3). The result maps
    // x and y as the 3D matrix does for points with z = 0.
    for (unsigned c = 0; c < 3; ++c) out(r, c) = matrix(kKept[r], kKept[c]);
  }
  return out;
}

OdGePoint3d VhGeometric::ToXYZ(const OdGePoint2d& uv, const OdGePoint3d& origin, const OdGeVector3d& u,
                               const OdGeVector3d& v) {
  return origin + u * uv.x + v * uv.y;
}

OdGePoint2d VhGeometric::ToUV(const OdGePoint3d& point, const OdGePoint3d& origin, const OdGeVector3d& u,
                              const OdGeVector3d& v) {
  // Undoes ToXYZ() only when u and v are unit length and perpendicular: with u of length 2, a
  // coordinate of 3 comes back as 12. Any offset off the plane is lost.
  const OdGeVector3d d = point - origin;
  return {d.dotProduct(u), d.dotProduct(v)};
}

bool VhGeometric::GetUVAxisOf(const OdGePoint3d* points, OdUInt64 count, OdGePoint3d& origin, OdGeVector3d& u,
                              OdGeVector3d& v) {
  const OdGeTol& tol = OdGeContext::gTol;
  // Every path answers true, so the outputs tell the outcome: too few points leave all three
  // untouched, and a collinear loop sets origin and u but not v.
  if (count < 3) return true;
  origin = points[0];
  OdGeVector3d d;
  bool found = false;
  // Skips points that coincide with the first, which have no direction to offer for u.
  for (OdUInt64 i = 1; i < count; ++i) {
    d = points[i] - points[0];
    if (!d.isZeroLength(tol)) {
      found = true;
      break;
    }
  }
  u = d;
  if (!found) return true;
  u.normalize(tol);
  const OdGeVector3d n = loopNormalOfPoints(points, count);
  if (n.isZeroLength(tol)) return true;
  // For a planar loop n and u are perpendicular unit vectors, so v needs no normalising and u, v,
  // n form a right-handed frame.
  v = n.crossProduct(u);
  return true;
}

bool VhGeometric::_plane(const std::vector<OdGePoint3d>& loop, OdGePlane& plane) {
  if (loop.size() < 3) return false;
  // The plane passes through the first vertex and faces the way loopNormalOfPoints() decides, so
  // its side depends on the corner used there.
  plane.set(loop[0], loopNormalOfPoints(loop.data(), loop.size()));
  return true;
}
