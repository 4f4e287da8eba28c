// The vertical face polygons of a room's envelope built from the tagged pieces of their upper
// edge.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/rooms/room_envelope.h"
#include "od/ge/OdGeTol.h"

namespace {

// Pieces no longer than this are dropped by appendWallEdgePiece, so no face is built on a sliver.
constexpr double kMinPieceLength = 0.001;
// The outline builders' tolerance for "above the plane", for a point repeated and for a gap in
// parameter between two pieces.
constexpr double kOutlineTol = 1e-6;
// A quarter turn in radians: a piece at this angle or more to the reference direction counts as
// running against it.
constexpr double kStraightAngle = 1.5707963267948966;

bool aboveBy(const OdGePlane& plane, const OdGePoint3d& p, double tol) { return heightAbovePlane(plane, p) > tol; }

// The crossing of the segment a-b with the plane along the segment; false when it runs parallel
// to it or crosses it outside [a, b].
bool crossing(const OdGePlane& plane, const OdGePoint3d& a, const OdGePoint3d& b, OdGePoint3d& x) {
  // The height above the plane changes linearly along the segment, so the crossing lies where it
  // reaches zero. With da = 3 and db = -1, t = 3 / 4 and x is three quarters of the way to b. An
  // end exactly on the plane counts as a crossing, with t = 0 or t = 1.
  const double da = heightAbovePlane(plane, a);
  const double db = heightAbovePlane(plane, b);
  // Equal heights would divide by zero below; a segment lying in the plane leaves here too.
  if (da == db) return false;
  const double t = da / (da - db);
  if (t < 0.0 || t > 1.0) return false;
  x = a + (b - a) * t;
  return true;
}

bool samePoint(const OdGePoint3d& a, const OdGePoint3d& b, double tol) { return a.distanceTo(b) <= tol; }

// The points of one polygon while the pieces are walked.
class PolygonWalk {
public:
  PolygonWalk(const OdGePlane& base, std::vector<std::vector<OdGePoint3d>>& out) : base_(base), out_(&out) {}
  std::vector<OdGePoint3d>& points() { return points_; }
  bool above(const OdGePoint3d& p) const { return aboveBy(base_, p, kOutlineTol); }
  // A point equal to the last one is skipped, so pieces that meet leave no edge of zero length in
  // the loop.
  void append(const OdGePoint3d& p) {
    if (points_.empty() || !points_.back().isEqualTo(p)) points_.push_back(p);
  }
  // Down to the base plane and kept when it has an area; the last one only when a valid loop.
  void close(bool last) {
    // A last point still above the plane gets its foot under it, which makes the closing vertical
    // side; a point already on the plane needs none.
    if (!points_.empty() && above(points_.back())) points_.push_back(projectOntoPlaneAlongZ(base_, points_.back()));
    const bool keep = last ? VhGeometric::_isValidLoop(points_) : points_.size() > 2;
    if (keep) out_->push_back(points_);
    // Cleared whether kept or not: an empty list is how the next piece knows that it starts a new
    // polygon.
    points_.clear();
  }

private:
  // Held by reference, so the plane has to outlive the walk.
  const OdGePlane& base_;
  std::vector<std::vector<OdGePoint3d>>* out_;
  std::vector<OdGePoint3d> points_;
};

}  // namespace

// Measured along z, not square to the plane, and negative below it. For a vertical plane the
// projection returns the point itself, so the height is 0 and nothing counts as above it.
double heightAbovePlane(const OdGePlane& plane, const OdGePoint3d& point) {
  return point.z - projectOntoPlaneAlongZ(plane, point).z;
}

OdGePoint3d projectOntoPlaneAlongZ(const OdGePlane& plane, const OdGePoint3d& point) {
  // z on the plane over the point's XY, from the plane's origin (coordinates are large).
  const OdGeVector3d n = plane.normal();
  if (std::abs(n.z) < 1e-12) return point;
  const OdGePoint3d o = plane.pointOnPlane();
  // For a plane through (0, 0, 3) with its normal along (0, -1, 1), a point at y = 2 gets z = 3 -
  // (-2) / 1 = 5.
  const double z = o.z - (n.x * (point.x - o.x) + n.y * (point.y - o.y)) / n.z;
  return OdGePoint3d(point.x, point.y, z);
}

void appendWallEdgePiece(std::vector<WallEdgePiece>& pieces, const OdGeLineSeg2d& segment,
                         const OdGeVector2d& reference, double base, bool covered) {
  if (segment.length() <= kMinPieceLength) return;
  OdGeLineSeg2d s = segment;
  const OdGeVector2d d = s.endPoint() - s.startPoint();
  // Rounding can push the product of two unit vectors just past 1, where acos gives no number; the
  // clamp prevents that.
  const double angle = std::acos(std::clamp(d.normal().dotProduct(reference.normal()), -1.0, 1.0));
  // All pieces of one edge must run the same way, because their order is later taken from their
  // start points.
  if (angle >= kStraightAngle) s.set(segment.endPoint(), segment.startPoint());
  pieces.push_back({s, base, covered});
}

NamedFacePlane makeFacePiece(const OdGeLineSeg2d& base, const OdGePoint3d& start, const OdGePoint3d& end,
                             const OdDbObjectId& owner, EnvelopeFaceTag tag) {
  NamedFacePlane piece;
  // The parameters come from the XY position on the base line alone. They can be compared only
  // between pieces made with the same base, which sorting and the gap test in
  // buildVerticalFaceOutlines rely on.
  piece.startParam = base.paramOf(OdGePoint2d(start.x, start.y));
  piece.start = start;
  piece.endParam = base.paramOf(OdGePoint2d(end.x, end.y));
  piece.end = end;
  piece.objectId = owner;
  piece.tag = tag;
  return piece;
}

void sortFacePieces(std::vector<NamedFacePlane>& pieces) {
  std::sort(pieces.begin(), pieces.end(),
            [](const NamedFacePlane& a, const NamedFacePlane& b) { return a.startParam < b.startParam; });
}

void addPieceEdges(FaceEdgeMap& edges, const std::vector<NamedFacePlane>& pieces) {
  // Pieces without an owner are the stretches that buildWallEdgeFaces adds along a wall's top
  // plane. They shape the outline but belong to no slope or ceiling, so they give no named edge.
  for (const NamedFacePlane& p : pieces)
    if (!p.objectId.isNull()) edges[p.objectId][p.tag].emplace_back(p.start, p.end);
}

void addFloorEdge(FaceEdgeMap& edges, const OdDbObjectId& owner, EnvelopeFaceTag tag, const OdGeLineSeg2d& segment,
                  double elevation) {
  std::vector<OdGeLineSeg3d>& lines = edges[owner][tag];
  if (!lines.empty()) return;
  const OdGePoint2d a = segment.startPoint(), b = segment.endPoint();
  lines.emplace_back(OdGePoint3d(a.x, a.y, elevation), OdGePoint3d(b.x, b.y, elevation));
}

// Expects the pieces sorted by start parameter. One level piece from (0, 0, 3) to (4, 0, 3) over a
// base at z = 0 gives the foot (0, 0, 0), the two ends, and the foot (4, 0, 0) on closing.
VerticalFaceOutlines buildVerticalFaceOutlines(const std::vector<NamedFacePlane>& pieces, const OdGePlane& base) {
  VerticalFaceOutlines result;
  PolygonWalk walk(base, result.polygons);
  // This is the walk's own list, not a copy: close() empties it and the tests on pts below see
  // that.
  std::vector<OdGePoint3d>& pts = walk.points();
  double previousEnd = 0.0;
  for (const NamedFacePlane& piece : pieces) {
    const OdGePoint3d& a = piece.start;
    const OdGePoint3d& b = piece.end;
    const bool aAbove = walk.above(a);
    const bool bAbove = walk.above(b);
    OdGePoint3d x;
    // The piece starts where the polygon ended, so only its end is new.
    if (pts.size() >= 2 && pts.back().isEqualTo(a)) {
      if (!bAbove) {
        if (crossing(base, a, b, x) && !x.isEqualTo(pts.back())) pts.push_back(x);
        walk.close(false);
      } else if ((b - a).isParallelTo(pts.back() - pts[pts.size() - 2])) {
        // An edge parallel to the last one moves the last point on instead of leaving a needless
        // corner between them.
        pts.back() = b;
      } else {
        pts.push_back(b);
      }
    } else {
      // A gap in parameter is a stretch of the edge without a piece, so the polygon ends before
      // it. Pieces that meet in parameter but not in height stay together through a vertical step,
      // such as from z = 3 down to z = 2.5.
      if (pts.size() >= 2 && std::abs(previousEnd - piece.startParam) > kOutlineTol) walk.close(false);
      if (aAbove) {
        if (pts.empty()) pts.push_back(projectOntoPlaneAlongZ(base, a));
        walk.append(a);
      } else {
        walk.close(false);
      }
      if (bAbove) {
        if (pts.empty()) {
          // The list is empty here only when the start is not above the base, so the polygon
          // begins where the piece rises through it.
          if (crossing(base, a, b, x)) {
            pts.push_back(x);
            walk.append(b);
          }
        } else {
          walk.append(b);
        }
      } else {
        if (crossing(base, a, b, x) && (pts.empty() || !x.isEqualTo(pts.back()))) pts.push_back(x);
        walk.close(false);
      }
    }
    // Besides the polygons, the stretches of the pieces above the base are returned, since they
    // become the named edges.
    if (aAbove && bAbove) {
      result.pieces.push_back(piece);
    } else if (aAbove || bAbove) {
      if (crossing(base, a, b, x)) {
        NamedFacePlane part = piece;
        // The parameter is cut in the same ratio as the length: with heights 3 and -1 and
        // parameters 0 to 1, the part kept ends at 0.75. The tiny floor keeps the division defined
        // for a piece of no length.
        const double t = a.distanceTo(x) / std::max(a.distanceTo(b), 1e-300);
        const double xParam = piece.startParam + (piece.endParam - piece.startParam) * t;
        if (aAbove) {
          part.end = x;
          part.endParam = xParam;
        } else {
          part.start = x;
          part.startParam = xParam;
        }
        result.pieces.push_back(part);
      }
    }
    previousEnd = piece.endParam;
  }
  walk.close(true);
  return result;
}

void clipVerticalFaceOutlines(std::vector<std::vector<OdGePoint3d>>& polygons, const OdGePlane& plane,
                              std::vector<NamedFacePlane>& pieces) {
  std::vector<std::vector<OdGePoint3d>> result;
  const auto above = [&](const OdGePoint3d& p) { return aboveBy(plane, p, kOutlineTol); };
  for (const std::vector<OdGePoint3d>& polygon : polygons) {
    if (polygon.size() <= 2) continue;
    std::vector<OdGePoint3d> out;
    const auto add = [&](const OdGePoint3d& p) {
      // A crossing at a corner repeats that corner, and the walk can come back to its first point,
      // so both ends of the list are tested.
      if (!out.empty() && (samePoint(out.front(), p, kOutlineTol) || samePoint(out.back(), p, kOutlineTol))) return;
      out.push_back(p);
    };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const OdGePoint3d& p = polygon[i];
      const OdGePoint3d& q = polygon[(i + 1) % polygon.size()];
      const bool pa = above(p), qa = above(q);
      if (pa) add(p);
      OdGePoint3d x;
      if (pa != qa && crossing(plane, p, q, x)) add(x);
      if (pa && !qa) {
        if (out.size() > 2) result.push_back(out);
        out.clear();
      }
    }
    if (out.size() > 2) result.push_back(out);
  }
  polygons = std::move(result);

  std::vector<NamedFacePlane> kept;
  // A copy, because an end may be moved to the crossing. Only the point moves: the parameters keep
  // their old values, so the list should not be sorted or tested for gaps by them afterwards.
  for (NamedFacePlane piece : pieces) {
    const bool sa = above(piece.start), ea = above(piece.end);
    OdGePoint3d x;
    if (sa && ea) {
      kept.push_back(piece);
    } else if (sa != ea && crossing(plane, piece.start, piece.end, x)) {
      (sa ? piece.end : piece.start) = x;
      kept.push_back(piece);
    }
  }
  pieces = std::move(kept);
}

// True when some of a-b lies above the plane. On false, lower is the whole of a-b and upper is
// left untouched, so callers must not read it.
bool splitPieceAtPlane(const OdGePlane& plane, const OdGePoint3d& a, const OdGePoint3d& b, OdGeLineSeg3d& lower,
                       OdGeLineSeg3d& upper) {
  const double tol = OdGeContext::gTol.equalPoint();
  const double da = heightAbovePlane(plane, a);
  const double db = heightAbovePlane(plane, b);
  const bool aAbove = da > tol, aBelow = da < -tol;
  const bool bAbove = db > tol;
  lower.set(a, b);
  OdGePoint3d x;
  if (!crossing(plane, a, b, x)) {
    if (!aAbove) return false;
    // The piece is wholly above, so the lower part is its shadow on the plane, over the same
    // stretch in plan.
    lower.set(projectOntoPlaneAlongZ(plane, a), projectOntoPlaneAlongZ(plane, b));
    upper.set(a, b);
    return true;
  }
  if (x.isEqualTo(a)) {
    if (!bAbove) return false;
    lower.set(a, projectOntoPlaneAlongZ(plane, b));
    upper.set(a, b);
    return true;
  }
  if (x.isEqualTo(b)) {
    if (!aAbove) return false;
    lower.set(projectOntoPlaneAlongZ(plane, a), b);
    upper.set(a, b);
    return true;
  }
  // A true crossing shares the segment out: with heights 1 and -1, x is the midpoint, a-x goes to
  // upper and x-b to lower. The plane's own line under a-x is not returned; buildWallEdgeFaces
  // adds it.
  if (aAbove) {
    lower.set(x, b);
    upper.set(a, x);
    return true;
  }
  if (aBelow) {
    lower.set(a, x);
    upper.set(x, b);
    return true;
  }
  return false;
}

double holedPolygon3dArea(const HoledPolygon<OdGePoint3d>& polygon) {
  // Triangulated relative to the polygon's first point: drawing coordinates are large.
  if (polygon.outer.empty()) return 0.0;
  const OdGeVector3d shift = polygon.outer.front().asVector();
  // The caller's polygon stays as it is; the holes have to move by the same vector as the outer
  // loop, or they would no longer lie inside it.
  HoledPolygon<OdGePoint3d> local = polygon;
  for (OdGePoint3d& p : local.outer) p -= shift;
  for (auto& hole : local.holes)
    for (OdGePoint3d& p : hole) p -= shift;
  double area = 0.0;
  for (const Triangle3D& t : triangulateHoledPolygon3d(local)) area += t.area();
  return area;
}
