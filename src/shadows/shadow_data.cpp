// What every observation record shares: its section by a sight plane, the observer's first look
// at an obstacle, and the strips of its surface. Geometry is worked out about a local point (the
// sight plane's origin, the outline's first point) so that drawing coordinates far from the
// origin keep their precision.
#include "shadows/shadow_data.h"

#include <algorithm>
#include <cmath>

#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

OdGePoint3d shifted(const OdGePoint3d& p, const OdGePoint3d& origin) {
  return OdGePoint3d(p.x - origin.x, p.y - origin.y, p.z - origin.z);
}
OdGePoint3d unshifted(const OdGePoint3d& p, const OdGePoint3d& origin) {
  return OdGePoint3d(p.x + origin.x, p.y + origin.y, p.z + origin.z);
}

}  // namespace

bool loopCentroidAndArea(const std::vector<OdGePoint3d>& loop, OdGePoint3d& centroid, double& area,
                         const OdGeTol& tol) {
  if (loop.size() < 3) return false;
  const OdGePoint3d base = loop.front();
  std::vector<OdGePoint3d> local;
  local.reserve(loop.size());
  for (const OdGePoint3d& p : loop) local.push_back(shifted(p, base));
  const OdGeVector3d normal = VhGeometric::getLoopNormal(local);
  if (normal.isZeroLength()) return false;
  OdGePoint3d c;
  if (!VhGeometric::_polyCentroId3D(local, c, tol)) return false;
  area = std::fabs(VhGeometric::_signedPolygonArea3D(local, normal));
  if (!std::isfinite(area)) return false;
  centroid = unshifted(c, base);
  return true;
}

OdGeVector3d unitLoopNormal(const std::vector<OdGePoint3d>& loop) {
  if (loop.size() < 3) return OdGeVector3d();
  std::vector<OdGePoint3d> local;
  local.reserve(loop.size());
  for (const OdGePoint3d& p : loop) local.push_back(shifted(p, loop.front()));
  const OdGeVector3d n = VhGeometric::getLoopNormal(local);
  const double length = n.length();
  return length > 1e-12 && std::isfinite(length) ? n / length : OdGeVector3d();
}

std::vector<OdGePoint3d> startOnBottomEdge(std::vector<OdGePoint3d> loop, const OdGeTol& tol) {
  const std::size_t n = loop.size();
  std::size_t best = n;
  double lowest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint3d &a = loop[i], &b = loop[(i + 1) % n];
    if (std::hypot(b.x - a.x, b.y - a.y) <= tol.equalPoint()) continue;
    const double z = (a.z + b.z) * 0.5;
    if (best == n || z < lowest - tol.equalPoint()) {
      best = i;
      lowest = z;
    }
  }
  // The bottom edge i -> i + 1 becomes the closing edge from the last point to the first.
  if (best < n) std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>((best + 1) % n), loop.end());
  return loop;
}

ShadowData::ShadowData(const OdDbObjectId& id, std::int32_t sub) : ShadowObstacle(id, sub) {}

OdGePlane ShadowData::getPlane() const {
  if (outline.size() <= 2) return OdGePlane();
  return OdGePlane(outline[0], outline[1] - outline[0], outline.back() - outline[0]);
}

int ShadowData::intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment, const OdGeTol& tol) const {
  if (outline.size() < 3) return 0;
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.get(origin, u, v);
  // Both planes and the outline about the sight plane's origin.
  const OdGePlane sight(OdGePoint3d::kOrigin, u, v);
  std::vector<OdGePoint3d> local;
  local.reserve(outline.size());
  for (const OdGePoint3d& p : outline) local.push_back(shifted(p, origin));
  const OdGePlane own(local[0], local[1] - local[0], local.back() - local[0]);
  OdGeLine3d line;
  if (VhGeometric::_intersectPlanePlane(sight, own, line, tol) < 2) return 0;
  const OdGeVector3d toLine = line.pointOnLine().asVector();
  // Behind the observer.
  if (toLine.dotProduct(u) < 0.0) return 0;
  // The observer lies in this surface's own plane.
  if (std::fabs(toLine.dotProduct(observationDirection)) < kCoplanarDistance) return 0;
  OdGeLineSeg3d chord;
  const int n = VhGeometric::_intersectLinePoligon(local, line, chord, tol);
  if (n > 0) segment.set(unshifted(chord.startPoint(), origin), unshifted(chord.endPoint(), origin));
  return n;
}

bool ShadowData::considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane,
                                   const OdGeTol& tol) const {
  if (outline.empty()) return false;
  if (&obstacle == this || (obstacle.entityId == entityId && obstacle.subId == subId)) return false;
  // Wholly below the observation point: it cannot hide the sky.
  if (obstacle.extents.isValidExtents() && observationPoint.z > obstacle.extents.maxPoint().z) return false;
  return obstacle.canShadow(*this, plane, tol);
}

void ShadowData::sampleStrips(std::vector<ShadowSample>& out, double step, const OdGeTol& tol) const {
  sampleSurfaceStrips(outline, observationPoint, step, tol, out);
}

void ShadowData::extendExtents() {
  for (const OdGePoint3d& p : outline) extents.addPoint(p);
}

OdGeVector2d ShadowData::getObservationDirection2d(const OdGeVector2d& north) const {
  OdGeVector2d d(observationDirection.x, observationDirection.y);
  const double length = d.length();
  if (length <= 1e-12) return -north;
  return d / length;
}

double ShadowData::getObservationAzimuth(const OdGeVector2d& north) const {
  const OdGeVector2d d = getObservationDirection2d(north);
  double degrees = std::atan2(d.x * north.y - d.y * north.x, d.x * north.x + d.y * north.y) * 180.0 / kPi;
  if (degrees < 0.0) degrees += 360.0;
  if (degrees >= 360.0) degrees -= 360.0;
  return degrees;
}

// --- strips

namespace {

// The outline about its first point, walked between vertical lines given by their plan distance
// along the base edge's plan direction.
class StripWalker {
public:
  StripWalker(const std::vector<OdGePoint3d>& points, const OdGeVector2d& dir2, double tol)
      : q_(points), dir2_(dir2), tol_(tol) {}

  double at(const OdGePoint3d& p) const { return p.x * dir2_.x + p.y * dir2_.y; }
  bool vertical(const OdGePoint3d& a, const OdGePoint3d& b) const {
    return std::hypot(b.x - a.x, b.y - a.y) <= tol_ && std::fabs(b.z - a.z) > tol_;
  }
  // Where the edge a-b (not vertical) meets the vertical line at plan distance c.
  bool meets(const OdGePoint3d& a, const OdGePoint3d& b, double c, OdGePoint3d& x) const {
    if (vertical(a, b)) return false;
    const double ta = at(a), tb = at(b);
    if (std::fabs(tb - ta) <= 1e-15) return false;
    if (c < std::min(ta, tb) - tol_ || c > std::max(ta, tb) + tol_) return false;
    const double s = std::clamp((c - ta) / (tb - ta), 0.0, 1.0);
    x = a + (b - a) * s;
    return true;
  }

  // The strip polygon from the left line (at cl, starting on the base edge at left) over the
  // upper boundary to the right line (at cr, ending on the base edge at right); false when a line
  // cannot be followed.
  bool strip(double cl, const OdGePoint3d& left, double cr, const OdGePoint3d& right,
             std::vector<OdGePoint3d>& polygon) const {
    polygon.clear();
    polygon.push_back(left);
    const std::size_t n = q_.size();
    std::size_t k = 1;
    bool found = false;
    for (; k < n; ++k) {
      const OdGePoint3d &a = q_[k - 1], &b = q_[k];
      OdGePoint3d x;
      if (vertical(a, b)) {
        if (std::fabs(at(b) - cl) <= tol_) {
          polygon.push_back(b);
          ++k;
          found = true;
          break;
        }
      } else if (meets(a, b, cl, x) && !x.isEqualTo(b, OdGeTol(tol_))) {
        polygon.push_back(x);
        found = true;
        break;
      }
    }
    if (!found) return false;
    bool ended = false;
    for (; k < n; ++k) {
      const OdGePoint3d &a = q_[k - 1], &b = q_[k];
      OdGePoint3d x;
      if (vertical(a, b)) {
        if (std::fabs(at(b) - cr) <= tol_) {
          polygon.push_back(b);
          ended = true;
          break;
        }
        polygon.push_back(b);
      } else if (meets(a, b, cr, x)) {
        polygon.push_back(x);
        ended = true;
        break;
      } else {
        polygon.push_back(b);
      }
    }
    if (!ended) return false;
    if (!right.isEqualTo(polygon.back(), OdGeTol(tol_))) polygon.push_back(right);
    return true;
  }

private:
  const std::vector<OdGePoint3d>& q_;
  OdGeVector2d dir2_;
  double tol_;
};

}  // namespace

void sampleSurfaceStrips(const std::vector<OdGePoint3d>& outline, const OdGePoint3d& observationPoint, double step,
                         const OdGeTol& tol, std::vector<ShadowSample>& out) {
  out.clear();
  if (outline.size() < 3 || !(step > 0.0)) return;
  const double pt = tol.equalPoint();
  const OdGePoint3d origin = outline.front();
  std::vector<OdGePoint3d> q;
  q.reserve(outline.size());
  for (const OdGePoint3d& p : outline) q.push_back(shifted(p, origin));
  const OdGePoint3d F = q.front(), L = q.back();
  const OdGeVector3d base = L - F;
  const double length3 = base.length();
  const double length2 = std::hypot(base.x, base.y);
  // A base edge without length has no strips.
  if (length3 <= pt || length2 <= pt) return;
  const OdGeVector3d d = base / length3;
  const OdGeVector2d dir2(base.x / length2, base.y / length2);
  // The foot of the observation point on the base edge.
  const OdGePoint3d P = shifted(observationPoint, origin);
  const double along = P.x * dir2.x + P.y * dir2.y;
  const double across = P.x * dir2.y - P.y * dir2.x;
  if (std::fabs(across) > pt || along < -pt || along > length2 + pt) return;
  const OdGePoint3d P0 = F + base * std::clamp(along / length2, 0.0, 1.0);
  const double a = std::hypot(P0.x - F.x, P0.y - F.y);
  const double b = std::hypot(P0.x - L.x, P0.y - L.y);
  // A foot at an end cuts the strips from that end.
  double w = step;
  if (a > pt) w = std::min(w, a);
  if (b > pt) w = std::min(w, b);
  if (w <= pt) return;
  OdGePoint3d S = P0 - d * (w * std::floor(a / w));
  if ((S - F).dotProduct(d) < w - pt) S += d * w;
  const StripWalker walker(q, dir2, pt);
  OdGePoint3d C = F;
  std::vector<OdGePoint3d> polygon;
  for (;;) {
    const double sAlong = S.x * dir2.x + S.y * dir2.y;
    if (sAlong < -pt || sAlong > length2 + pt) break;
    bool last = false;
    if ((L - S).dotProduct(d) < w - pt) {
      S = L;
      last = true;
    }
    if (!walker.strip(walker.at(C), C, walker.at(S), S, polygon)) {
      out.clear();
      return;
    }
    OdGePoint3d centre;
    double area = 0.0;
    if (loopCentroidAndArea(polygon, centre, area, tol)) out.push_back({unshifted(centre, origin), area});
    if (last) break;
    C = S;
    S += d * w;
  }
}
