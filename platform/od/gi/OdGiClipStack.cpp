/*
 * Cuts world-space polylines and convex polygons down to what a stack of clip regions keeps. A
 * region pairs a world-to-region matrix with planes common to the whole region and a list of
 * convex pieces; a point must pass the common planes and those of some piece, where a plane passes
 * values of zero and up. Concave or inverted outlines are broken into such pieces when the region
 * is built, so the clipping loops deal with convex sets alone. What one region lets through is the
 * input of the next, and the sink is called after the last.
 */
#include "od/gi/OdGiClipStack.h"

#include <algorithm>

#include "od/gi/OdGiClipBoundary.h"
#include "od/gi/OdGiTessellator.h"

namespace {

using Plane = OdGiClipPlane;
using Planes = std::vector<OdGiClipPlane>;

struct P2 {
  double x, y;
};

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are collinear.
double cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The half-plane left of the directed edge a -> b (the inside of a counter-clockwise outline).
Plane edgePlane(P2 a, P2 b) {
  // The normal is left as long as the edge: (0,0) to (2,0) gives (0,2,0). Plane values are
  // therefore scaled distances, fit for signs and for ratios on one plane, but not for comparing
  // one plane with another.
  const OdGeVector3d n(-(b.y - a.y), b.x - a.x, 0.0);
  return {n, -(n.x * a.x + n.y * a.y)};
}

Plane flipped(const Plane& p) { return {-p.normal, -p.offset}; }

double signedArea(const std::vector<P2>& loop) {
  double a = 0.0;
  // A fan of triangles from the first point; fewer than three points give 0.
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) a += cross(loop[0], loop[i], loop[i + 1]);
  return a / 2;
}

bool isConvex(const std::vector<P2>& ccw) {
  const std::size_t n = ccw.size();
  // The outline must already run counter-clockwise. Zero turns pass, so collinear points along an
  // edge do not make it concave.
  for (std::size_t i = 0; i < n; ++i)
    if (cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < 0.0) return false;
  return true;
}

Planes convexPlanes(const std::vector<P2>& ccw) {
  Planes planes;
  for (std::size_t i = 0; i < ccw.size(); ++i) planes.push_back(edgePlane(ccw[i], ccw[(i + 1) % ccw.size()]));
  return planes;
}

// The outside of a convex outline as disjoint convex pieces: the points first found outside
// edge i (inside the edges before it) form piece i.
std::vector<Planes> outsideOfConvex(const std::vector<P2>& ccw) {
  const Planes inside = convexPlanes(ccw);
  std::vector<Planes> pieces;
  // For the unit square starting at (0,0), piece 0 is y <= 0, piece 1 is y >= 0 with x >= 1, and
  // so on. Neighbouring pieces share only their boundary.
  for (std::size_t i = 0; i < inside.size(); ++i) {
    Planes piece(inside.begin(), inside.begin() + static_cast<std::ptrdiff_t>(i));
    piece.push_back(flipped(inside[i]));
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<Planes> trianglePieces(const std::vector<std::vector<OdGePoint3d>>& loops) {
  std::vector<OdGePoint3d> tris;
  std::vector<Planes> pieces;
  if (!odgiTriangulateLoops(loops, OdGeVector3d::kZAxis, OdGiWindingRule::kOdd, tris)) return pieces;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    std::vector<P2> t{{tris[i].x, tris[i].y}, {tris[i + 1].x, tris[i + 1].y}, {tris[i + 2].x, tris[i + 2].y}};
    const double a = signedArea(t);
    if (a == 0.0) continue;
    // edgePlane takes the left side as inside, so a clockwise triangle has to be turned round
    // first.
    if (a < 0.0) std::swap(t[1], t[2]);
    pieces.push_back(convexPlanes(t));
  }
  return pieces;
}

std::vector<OdGePoint3d> lift(const std::vector<P2>& loop) {
  std::vector<OdGePoint3d> out;
  for (const P2& p : loop) out.emplace_back(p.x, p.y, 0.0);
  return out;
}

// Convex hull (monotone chain), counter-clockwise.
std::vector<P2> convexHull(std::vector<P2> pts) {
  std::sort(pts.begin(), pts.end(), [](P2 a, P2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<P2> hull(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The second pass builds the upper chain backwards; the limit t stops it from popping points of
  // the finished lower chain.
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The upper chain ends on the starting point again, so that repeat is dropped.
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

// The pieces of an outline: its inside, or with `inverted` everything else in its plane.
std::vector<Planes> outlinePieces(std::vector<P2> loop, bool inverted) {
  // Both the convexity test and the edge planes rely on counter-clockwise order.
  if (signedArea(loop) < 0.0) std::reverse(loop.begin(), loop.end());
  if (isConvex(loop)) return inverted ? outsideOfConvex(loop) : std::vector<Planes>{convexPlanes(loop)};
  if (!inverted) return trianglePieces({lift(loop)});
  // Outside a concave outline: outside its hull, and the pockets between hull and outline.
  const std::vector<P2> hull = convexHull(loop);
  std::vector<Planes> pieces = outsideOfConvex(hull);
  // Under the odd rule, area inside both hull and outline is counted twice and drops out, which
  // leaves the pockets.
  std::vector<Planes> pockets = trianglePieces({lift(hull), lift(loop)});
  pieces.insert(pieces.end(), pockets.begin(), pockets.end());
  return pieces;
}

bool insideAll(const Planes& planes, const OdGePoint3d& q) {
  for (const Plane& p : planes)
    if (p.valueAt(q) < 0.0) return false;
  return true;
}

// Sutherland-Hodgman over the planes of one piece; world points and their region
// coordinates travel together.
void clipConvex(std::vector<OdGePoint3d>& world, std::vector<OdGePoint3d>& local, const Planes& planes) {
  std::vector<OdGePoint3d> w2, l2;
  for (const Plane& plane : planes) {
    if (world.size() < 3) break;
    w2.clear();
    l2.clear();
    const std::size_t n = world.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const double fa = plane.valueAt(local[i]), fb = plane.valueAt(local[j]);
      if (fa >= 0.0) {
        w2.push_back(world[i]);
        l2.push_back(local[i]);
      }
      if ((fa >= 0.0) != (fb >= 0.0)) {
        // The signs differ here, so the divisor cannot be zero. Values 3 and -1 give t = 0.75, and
        // the same t cuts both lists, which keeps them index for index in step.
        const double t = fa / (fa - fb);
        w2.push_back(world[i] + (world[j] - world[i]) * t);
        l2.push_back(local[i] + (local[j] - local[i]) * t);
      }
    }
    world.swap(w2);
    local.swap(l2);
  }
}

// The parameter range of segment a -> b (region coordinates) within every plane; false when
// the segment misses the piece.
bool segmentRange(const OdGePoint3d& a, const OdGePoint3d& b, const Planes& planes, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  for (const Plane& p : planes) {
    const double fa = p.valueAt(a), fb = p.valueAt(b);
    if (fa < 0.0 && fb < 0.0) return false;
    if (fa >= 0.0 && fb >= 0.0) continue;
    // Values -1 and 3 give t = 0.25: the segment enters there, so t0 rises to it. With the signs
    // the other way round the segment leaves, and t1 drops instead.
    const double t = fa / (fa - fb);
    if (fa < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

Planes piecePlanes(const OdGiClipRegion& r, std::size_t piece) {
  Planes planes = r.common;
  // An index past the list yields the common planes alone. The clipping loops run at least once
  // per region, so a region without pieces still applies its front and back planes.
  if (piece < r.pieces.size()) planes.insert(planes.end(), r.pieces[piece].begin(), r.pieces[piece].end());
  return planes;
}

}  // namespace

OdGiClipRegion OdGiClipRegion::fromBoundary(const OdGiClipBoundary& b, const OdGeMatrix3d& modelToWorld) {
  OdGiClipRegion r;
  // Model points reach clip space through the block's placement when the boundary was set
  // (the inverse of its inverse) and the clip-space transform.
  r.worldToRegion = b.m_xToClipSpace * b.m_xInverseBlockRefXForm.inverse() * modelToWorld.inverse();
  // The value is the front distance minus z: with a front of 5, z = 3 gives 2 and is kept, while z
  // = 7 gives -2 and is cut.
  if (b.m_bClippingFront) r.common.push_back({OdGeVector3d(0, 0, -1), b.m_dFrontClipZ});
  if (b.m_bClippingBack) r.common.push_back({OdGeVector3d(0, 0, 1), -b.m_dBackClipZ});
  std::vector<P2> loop;
  if (b.m_Points.size() == 2) {
    // The two points may be any opposite corners; sorting them into low and high lets the
    // rectangle be listed counter-clockwise.
    const OdGePoint2d lo(std::min(b.m_Points[0].x, b.m_Points[1].x), std::min(b.m_Points[0].y, b.m_Points[1].y));
    const OdGePoint2d hi(std::max(b.m_Points[0].x, b.m_Points[1].x), std::max(b.m_Points[0].y, b.m_Points[1].y));
    loop = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  } else {
    for (const OdGePoint2d& p : b.m_Points) loop.push_back({p.x, p.y});
    // A closing point that repeats the first adds nothing.
    if (loop.size() > 1 && loop.front().x == loop.back().x && loop.front().y == loop.back().y) loop.pop_back();
  }
  // A flat inverted outline, or one of fewer than three points, adds no pieces, so only the common
  // planes apply.
  if (loop.size() >= 3 && signedArea(loop) != 0.0) {
    r.pieces = outlinePieces(loop, b.m_bInverted);
  } else if (loop.size() >= 3 && !b.m_bInverted) {
    // The zero normal makes the value -1 everywhere, so no point passes.
    r.pieces.push_back({{OdGeVector3d(), -1.0}});  // a flat outline keeps nothing
  }
  return r;
}

OdGiClipRegion OdGiClipRegion::viewSlab(const OdGeMatrix3d& worldToEye, bool clipFront, double front, bool clipBack,
                                        double back) {
  OdGiClipRegion r;
  r.worldToRegion = worldToEye;
  if (clipFront) r.common.push_back({OdGeVector3d(0, 0, -1), front});
  if (clipBack) r.common.push_back({OdGeVector3d(0, 0, 1), -back});
  return r;
}

// Tests are made in region coordinates but cuts are applied to the world points, so the sink
// receives world coordinates. With no regions the input is passed on unchanged.
void OdGiClipStack::clipPolyline(const std::vector<OdGePoint3d>& points, const Sink& out) const {
  std::vector<std::vector<OdGePoint3d>> runs{points}, next;
  for (const OdGiClipRegion& region : m_regions) {
    next.clear();
    const std::size_t nPieces = std::max<std::size_t>(1, region.pieces.size());
    for (const std::vector<OdGePoint3d>& run : runs) {
      std::vector<OdGePoint3d> local;
      local.reserve(run.size());
      for (const OdGePoint3d& p : run) local.push_back(region.worldToRegion * p);
      // Pieces are clipped separately, so a line crossing from one piece into its neighbour comes
      // out as two runs that meet at the shared boundary.
      for (std::size_t piece = 0; piece < nPieces; ++piece) {
        const Planes planes = piecePlanes(region, piece);
        // A lone point has no segment to cut, so it is kept or dropped whole.
        if (run.size() == 1) {
          if (insideAll(planes, local[0])) next.push_back(run);
          continue;
        }
        std::vector<OdGePoint3d> cur;
        for (std::size_t i = 0; i + 1 < run.size(); ++i) {
          double t0 = 0.0, t1 = 1.0;
          if (!segmentRange(local[i], local[i + 1], planes, t0, t1)) {
            if (cur.size() >= 2) next.push_back(std::move(cur));
            cur.clear();
            continue;
          }
          const OdGeVector3d d = run[i + 1] - run[i];
          // If cur is not empty, its last point is already run[i], because the previous segment
          // was kept to its end. A new run starts only when the line enters the piece partway or
          // nothing is open.
          if (t0 > 0.0 || cur.empty()) {
            if (cur.size() >= 2) next.push_back(std::move(cur));
            cur.clear();
            cur.push_back(t0 > 0.0 ? run[i] + d * t0 : run[i]);
          }
          cur.push_back(t1 < 1.0 ? run[i] + d * t1 : run[i + 1]);
          // The line leaves the piece inside this segment, so the run ends here; it holds at least
          // its start and the exit point.
          if (t1 < 1.0) {
            next.push_back(std::move(cur));
            cur.clear();
          }
        }
        // The run still open at the last point has to be flushed here.
        if (cur.size() >= 2) next.push_back(std::move(cur));
      }
    }
    runs.swap(next);
    if (runs.empty()) return;
  }
  for (const auto& run : runs) out(run);
}

// The input must be convex, since a cut yields a single polygon and could not represent a concave
// shape falling into separate parts. The sink may get several polygons, one for each piece that is
// hit.
void OdGiClipStack::clipConvexPolygon(const std::vector<OdGePoint3d>& points, const Sink& out) const {
  std::vector<std::vector<OdGePoint3d>> polys{points}, next;
  for (const OdGiClipRegion& region : m_regions) {
    next.clear();
    const std::size_t nPieces = std::max<std::size_t>(1, region.pieces.size());
    for (const std::vector<OdGePoint3d>& poly : polys) {
      std::vector<OdGePoint3d> local;
      local.reserve(poly.size());
      for (const OdGePoint3d& p : poly) local.push_back(region.worldToRegion * p);
      for (std::size_t piece = 0; piece < nPieces; ++piece) {
        // clipConvex cuts in place, so each piece needs fresh copies of the uncut polygon.
        std::vector<OdGePoint3d> w = poly, l = local;
        clipConvex(w, l, piecePlanes(region, piece));
        if (w.size() >= 3) next.push_back(std::move(w));
      }
    }
    polys.swap(next);
    if (polys.empty()) return;
  }
  for (const auto& poly : polys) out(poly);
}
