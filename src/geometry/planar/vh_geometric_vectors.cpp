// VhGeometric: midpoints, angles, longest edges, closest points, clean-up, rounding to keys,
// loop equality and segments on rays.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/planar/planar_linear_math.h"
#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGeLinearEnt3d.h"
#include "od/ge/OdGeRay2d.h"
#include "od/ge/OdGeRay3d.h"

using namespace vh_planar_detail;

namespace {

// Each point is compared with the last point kept, not with its predecessor in the input, so a run
// of tiny steps cannot vanish as a whole. With an equal-point tolerance of 0.01 and x values 0,
// 0.006, 0.012, the second is dropped and the third stays, being 0.012 away from the first.
template <class Loop>
Loop sanitize(const Loop& loop, const OdGeTol& tol) {
  Loop out;
  if (loop.size() == 0) return out;
  out.push_back(loop[0]);
  for (std::size_t i = 1; i < loop.size(); ++i) {
    // Only neighbours are compared: a closing repetition of the first point survives.
    if (!loop[i].isEqualTo(out[out.size() - 1], tol)) out.push_back(loop[i]);
  }
  // Fewer than three points enclose nothing, so the caller gets an empty loop rather than a point
  // or a line.
  if (out.size() < 3) return Loop();
  return out;
}

// Compares two closed loops whatever corner they start at and whichever way they run. It looks up
// a[0] in b, reads the direction from where a[1] lies next to it, then walks b that way against
// the rest of a. Points match within the global tolerance.
template <class P>
bool equalCycles(const OdArray<P>& a, const OdArray<P>& b) {
  const OdGeTol& tol = OdGeContext::gTol;
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n == 0) return true;
  std::size_t k = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (b[i].isEqualTo(a[0], tol)) {
      k = i;
      break;
    }
  }
  if (k == n) return false;
  // A single point has no neighbour; going on would read a[1] past the end.
  if (n == 1) return true;
  // Going backwards adds n - 1 because the index is unsigned and cannot step by -1. With n = 4, k
  // = 1 and step = 3, j visits 0, 3, 2.
  std::size_t step;  // +1 forwards, n - 1 backwards (modulo n)
  if (b[(k + 1) % n].isEqualTo(a[1], tol)) {
    step = 1;
  } else if (b[(k + n - 1) % n].isEqualTo(a[1], tol)) {
    step = n - 1;
  } else {
    return false;
  }
  std::size_t j = (k + step) % n;
  for (std::size_t i = 2; i < n; ++i) {
    j = (j + step) % n;
    if (!b[j].isEqualTo(a[i], tol)) return false;
  }
  return true;
}

// The direction d must have unit length, since the dot products are used as distances along the
// ray. Both ends are projected onto the ray's line, and whatever lies behind the origin is clamped
// to it: with o = (0,0) and d = (1,0), the ends (-2,0) and (3,0) give (0,0) to (3,0).
template <class Seg, class P, class V>
Seg segmentOnRay(const P& o, const V& d, const P& s, const P& e) {
  const double ts = std::max((s - o).dotProduct(d), 0.0);
  const double te = std::max((e - o).dotProduct(d), 0.0);
  return Seg(o + d * ts, o + d * te);
}

}  // namespace

OdGePoint2d VhGeometric::_middlePoint(const OdGePoint2d& a, const OdGePoint2d& b) {
  return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}
OdGePoint3d VhGeometric::_middlePoint(const OdGePoint3d& a, const OdGePoint3d& b) {
  return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
}

// Positive when b lies counter-clockwise of a: (1,0) and (0,1) give 1. Parallel vectors give 0.
double VhGeometric::_dotPerp2d(const OdGeVector2d& a, const OdGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// Counter-clockwise turns from a to b are positive, and the result lies between -pi and pi. The
// vectors need not be unit length, as both atan2 arguments scale alike.
double VhGeometric::_signedAngleBeetween2Vectors(const OdGeVector2d& a, const OdGeVector2d& b) {
  return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

// The cross product has its operands swapped against the signed version, so this measures the
// clockwise turn from a to b, from 0 up to 2 pi. For (1,0) and (0,1) atan2 gives -pi/2, which
// becomes 3 pi/2.
double VhGeometric::_angleBeetween2Vectors(const OdGeVector2d& a, const OdGeVector2d& b) {
  double theta = std::atan2(a.y * b.x - a.x * b.y, a.x * b.x + a.y * b.y);
  if (theta < 0.0) theta += 2.0 * std::numbers::pi;
  return theta;
}

// The closing edge from the last point back to the first competes too, through the modulo. Fewer
// than two points give a default segment.
OdGeLineSeg2d VhGeometric::_getLongerEdge(const OdGePoint2d* p, int count) {
  if (count < 2) return OdGeLineSeg2d();
  const std::size_t n = static_cast<std::size_t>(count);
  std::size_t best = 0;
  double bestLength = p[0].distanceTo(p[1]);
  for (std::size_t i = 1; i < n; ++i) {
    const double len = p[i].distanceTo(p[(i + 1) % n]);
    if (len > bestLength) {  // the first of equally long edges wins
      best = i;
      bestLength = len;
    }
  }
  return OdGeLineSeg2d(p[best], p[(best + 1) % n]);
}
OdGeLineSeg2d VhGeometric::_getLongerEdge(const OdArray<OdGePoint2d>& loop) {
  return _getLongerEdge(loop.data(), static_cast<int>(loop.size()));
}
OdGeLineSeg2d VhGeometric::_getLongerEdge(const std::vector<OdGePoint2d>& loop) {
  return _getLongerEdge(loop.data(), static_cast<int>(loop.size()));
}

OdGePoint2d VhGeometric::_getClosestPointTo(const OdGeLineSeg2d& segment, const OdGePoint2d& p) {
  const OdGePoint2d a = segment.startPoint(), b = segment.endPoint();
  const double length = a.distanceTo(b);
  // Written as a negated comparison so that a NaN length leaves here as well, before the
  // divisions.
  if (!(length > 0.0)) return p;
  const OdGeVector2d d = (b - a) / length;
  // A fraction of the segment, 0 at a and 1 at b. For a = (0,0), b = (4,0) and p = (1,3) it is
  // 0.25, which gives the point (1,0).
  const double t = (p - a).dotProduct(d) / length;
  if (t < 0.0) return a;
  if (t > 1.0) return b;
  return a + d * (t * length);
}

namespace {

// The accessor lets loops of different containers and point types share one search. An empty loop
// gives back p.
template <class GetPoint>
OdGePoint2d closestOnLoop(std::size_t n, GetPoint at, const OdGePoint2d& p) {
  if (n == 0) return p;
  OdGePoint2d best = p;
  double bestDist = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d c = VhGeometric::_getClosestPointTo(OdGeLineSeg2d(at(i), at((i + 1) % n)), p);
    const double d = c.distanceTo(p);
    // The first edge is taken unconditionally because bestDist starts at 0, which no distance
    // could beat. Among equally near edges the earliest wins.
    if (i == 0 || d < bestDist) {
      best = c;
      bestDist = d;
    }
  }
  return best;
}

}  // namespace

OdGePoint2d VhGeometric::_getClosestPointTo(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& p) {
  return closestOnLoop(loop.size(), [&loop](std::size_t i) { return loop[i]; }, p);
}
OdGePoint2d VhGeometric::_getClosestPointTo(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& p) {
  return closestOnLoop(loop.size(), [&loop](std::size_t i) { return loop[i]; }, p);
}
OdGePoint2d VhGeometric::_getClosest2DPointTo(const std::vector<OdGePoint3d>& loop, const OdGePoint2d& p) {
  return closestOnLoop(loop.size(), [&loop](std::size_t i) { return loop[i].convert2d(); }, p);
}

double VhGeometric::_distanceTo(const OdGeLineSeg2d& segment, const OdGePoint2d& p) {
  return p.distanceTo(_getClosestPointTo(segment, p));
}

std::vector<OdGePoint2d> VhGeometric::_sanitizePolygon(const std::vector<OdGePoint2d>& loop, const OdGeTol& tol) {
  return sanitize(loop, tol);
}
OdArray<OdGePoint2d> VhGeometric::_sanitizePolygon(const OdArray<OdGePoint2d>& loop, const OdGeTol& tol) {
  return sanitize(loop, tol);
}

// Halves round away from zero on both sides: with one decimal, -1.25 becomes ceil(-12.5 - 0.5) =
// -13 and so -1.3, just as 1.25 becomes 1.3.
double VhGeometric::rdouble(const double& value, const int& decimals) {
  const double s = std::pow(10.0, static_cast<double>(decimals));
  const double c = value >= 0.0 ? std::floor(value * s + 0.5) : std::ceil(value * s - 0.5);
  // Keys must compare bit for bit: a value that rounds to zero is +0.0, never -0.0.
  if (std::fabs(c) < 1.0) return 0.0;
  return c / s;
}

OdGePoint2d VhGeometric::rpoint(const OdGePoint2d& point, const int& decimals) {
  return {rdouble(point.x, decimals), rdouble(point.y, decimals)};
}

// The segment may run with or against the entity. Once the directions agree, one point on the
// entity settles the position, so only the start is tested.
bool VhGeometric::edgeIsColinearTo(const OdGeLineSeg3d& segment, const OdGeLinearEnt3d& entity, const OdGeTol& tol) {
  const OdGeVector3d d = segment.endPoint() - segment.startPoint();
  const OdGeVector3d e = entity.direction();
  if (!d.isCodirectionalTo(e, tol) && !d.isCodirectionalTo(-e, tol)) return false;
  return entity.isOn(segment.startPoint(), tol);
}

bool VhGeometric::_equals(const OdArray<OdGePoint2d>& a, const OdArray<OdGePoint2d>& b) { return equalCycles(a, b); }
bool VhGeometric::_equals(const OdArray<OdGePoint3d>& a, const OdArray<OdGePoint3d>& b) { return equalCycles(a, b); }

// One end on the ray is enough, and the directions are not compared; an end off the ray enters
// part as its projection. When the result is false, part is left as the caller passed it.
bool VhGeometric::_isEdgeOnRay(const OdGeLineSeg2d& segment, const OdGeRay2d& ray, OdGeLineSeg2d& part,
                               const OdGeTol& tol) {
  const OdGePoint2d o = ray.pointOnLine();
  const OdGeVector2d d = ray.direction().normal(OdGeContext::gTol);
  const Linear2d r = ray2d(o, d);
  const OdGePoint2d s = segment.startPoint(), e = segment.endPoint();
  if (!isOn(r, s, tol) && !isOn(r, e, tol)) return false;
  part = segmentOnRay<OdGeLineSeg2d>(o, d, s, e);
  return true;
}

bool VhGeometric::_isEdgeOnRay(const OdGeLineSeg3d& segment, const OdGeRay3d& ray, OdGeLineSeg3d& part,
                               const OdGeTol& tol) {
  const OdGePoint3d o = ray.pointOnLine();
  // Made unit length because segmentOnRay measures distances along it.
  const OdGeVector3d d = ray.direction().normal(OdGeContext::gTol);
  const Linear3d r = ray3d(o, d);
  const OdGePoint3d s = segment.startPoint(), e = segment.endPoint();
  if (!isOn(r, s, tol) && !isOn(r, e, tol)) return false;
  part = segmentOnRay<OdGeLineSeg3d>(o, d, s, e);
  return true;
}
