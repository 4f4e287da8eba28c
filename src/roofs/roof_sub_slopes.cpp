// Sub-slopes: the pieces into which a roof's division lines cut a slope, each in the plane of its
// slope, carrying the data of the earlier sub-slope whose anchor point it holds.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "geometry/planar/filament.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/triangle_operations.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_graph.h"
#include "od/base/OdError.h"
#include "roofs/roof_slope_construction.h"
#include "roofs/roof_sub_slopes.h"
#include "roofs/vh_roof_base_obj.h"

namespace {

// Clipped parts shorter than this are folded into a neighbour instead of standing alone.
constexpr double kShortPart = 0.001;
// Loops whose share of the slope's outline area is at or below this are dropped: for an outline of
// area 100, loops of 0.05 or less.
constexpr double kSliverRatio = 5e-4;
const OdGeTol kMm = VhGeometric::zero_MmTol;

using Loop = std::vector<OdGePoint2d>;

// Sums a fan of triangles from the first corner. Working with differences to that corner keeps
// large drawing coordinates out of the products; the sign, and so the winding, is lost.
double absArea(const Loop& loop) {
  if (loop.size() < 3) return 0.0;
  double twice = 0.0;
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) twice += (loop[i] - loop[0]).crossProduct(loop[i + 1] - loop[0]);
  return std::fabs(twice / 2.0);
}

// Projects p onto the segment and clamps to its ends, so a point slightly past an end still counts
// when it is within tolerance of that end. A zero-length segment is handled as a point, which
// avoids dividing by l2 = 0.
bool onSegment(const OdGePoint2d& p, const OdGePoint2d& a, const OdGePoint2d& b) {
  const OdGeVector2d ab = b - a;
  const double l2 = ab.lengthSqrd();
  if (l2 == 0.0) return p.distanceTo(a) <= kMm.equalPoint();
  const double t = std::clamp((p - a).dotProduct(ab) / l2, 0.0, 1.0);
  return p.distanceTo(a + ab * t) <= kMm.equalPoint();
}

// The single point where the two segments meet; false when parallel or apart.
bool meetAt(const OdGeLineSeg2d& s, const OdGeLineSeg2d& d, OdGePoint2d& at) {
  const OdGePoint2d a = s.startPoint(), c = d.startPoint();
  const OdGeVector2d u = s.endPoint() - a, v = d.endPoint() - c;
  const double denominator = u.crossProduct(v);
  // The cross product is compared with the product of the lengths, so the test is on the sine of
  // the angle and does not depend on size. A zero-length segment also stops here, which keeps the
  // divisions below from dividing by zero.
  if (std::fabs(denominator) <= 1e-12 * u.length() * v.length()) return false;
  const double t = (c - a).crossProduct(v) / denominator;
  const double w = (c - a).crossProduct(u) / denominator;
  // The distance tolerance becomes a fraction of each segment, so the allowed overshoot is the
  // same distance on a short segment as on a long one. The clamp below then puts the point back on
  // s.
  const double et = kMm.equalPoint() / u.length(), ew = kMm.equalPoint() / v.length();
  if (t < -et || t > 1.0 + et || w < -ew || w > 1.0 + ew) return false;
  at = a + u * std::clamp(t, 0.0, 1.0);
  return true;
}

// Cuts each line by the slope's triangles, drops what runs along the outer boundary, folds away
// very short parts and joins the rest. A line that leaves the slope and enters it again gives
// several parts.
std::vector<OdGeLineSeg2d> clipDivisionLinesToSlope(const RoofSlope& slope, const std::vector<OdGeLineSeg2d>& lines) {
  std::vector<OdGeLineSeg2d> result;
  const std::vector<Triangle2D>& triangles = slope.getTriangles();
  const Loop& outer = slope.outline.outer;
  const std::size_t n = outer.size();
  for (const OdGeLineSeg2d& line : lines) {
    std::vector<OdGeLineSeg2d> parts;
    for (const Triangle2D& triangle : triangles) {
      SegmentClipResult clip;
      // Only results of kind 2 go on, and the next test drops those whose two points coincide, so
      // each part starts with two distinct ends.
      if (!clipSegmentByTriangle(clip, line, triangle) || clip.kind != 2) continue;
      if (clip.first.isEqualTo(clip.second)) continue;
      bool alongBoundary = false;
      // Both ends have to lie on the same outline edge. Such a part would double an edge that
      // buildSlopeArrangement adds by itself.
      for (std::size_t k = 0; k < n && !alongBoundary; ++k)
        alongBoundary = onSegment(clip.first, outer[k], outer[(k + 1) % n]) &&
                        onSegment(clip.second, outer[k], outer[(k + 1) % n]);
      if (!alongBoundary) parts.emplace_back(clip.first, clip.second);
    }
    // A short part hands its far end to a part that shares its other end, so no gap opens: with 0
    // to 5 and 5 to 5.0005, the first becomes 0 to 5.0005 and the second goes. Without such a
    // neighbour it just disappears. Walking backwards keeps the indices still to be visited valid
    // after the erase.
    for (std::size_t k = parts.size(); k-- > 0;) {
      if (parts[k].length() >= kShortPart) continue;
      const OdGePoint2d s = parts[k].startPoint(), e = parts[k].endPoint();
      for (std::size_t j = parts.size(); j-- > 0;) {
        if (j == k) continue;
        if (parts[j].startPoint().isEqualTo(s)) { parts[j].set(e, parts[j].endPoint()); break; }
        if (parts[j].endPoint().isEqualTo(s)) { parts[j].set(parts[j].startPoint(), e); break; }
        if (parts[j].startPoint().isEqualTo(e)) { parts[j].set(s, parts[j].endPoint()); break; }
        if (parts[j].endPoint().isEqualTo(e)) { parts[j].set(parts[j].startPoint(), s); break; }
      }
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // The pieces the triangles gave, end to end along the line, make one part: each would leave a
    // vertex where the tessellation happens to cut the line, and another line crossing this one
    // a fraction of a millimetre from such a vertex was cut in two places (one snapped onto the
    // vertex, one not) that no longer met in the graph.
    const OdGePoint2d origin = line.startPoint();
    const OdGeVector2d along = line.endPoint() - origin;
    // Every part must point the way of its line first, because the sort looks at start points and
    // the joining compares an end with the next start.
    for (OdGeLineSeg2d& part : parts)
      if ((part.endPoint() - part.startPoint()).dotProduct(along) < 0.0) part.set(part.endPoint(), part.startPoint());
    std::stable_sort(parts.begin(), parts.end(), [&](const OdGeLineSeg2d& a, const OdGeLineSeg2d& b) {
      return (a.startPoint() - origin).dotProduct(along) < (b.startPoint() - origin).dotProduct(along);
    });
    std::vector<OdGeLineSeg2d> joined;
    for (const OdGeLineSeg2d& part : parts) {
      // Only touching parts are joined: 0 to 2, 2 to 5 and 7 to 9 become 0 to 5 and 7 to 9, so the
      // gap where the line is outside the slope stays open.
      if (!joined.empty() && joined.back().endPoint().isEqualTo(part.startPoint(), kMm)) {
        joined.back().set(joined.back().startPoint(), part.endPoint());
        continue;
      }
      joined.push_back(part);
    }
    result.insert(result.end(), joined.begin(), joined.end());
  }
  return result;
}

// Starts from the outline's edges and adds the parts one at a time, splitting both the part and
// whatever it meets. Since each part is tested against all segments already there, later parts
// also split earlier ones. Empty when no part of a line is left inside the slope, and the caller
// then has nothing to split.
std::vector<OdGeLineSeg2d> buildSlopeArrangement(const RoofSlope& slope, const std::vector<OdGeLineSeg2d>& lines) {
  const std::vector<OdGeLineSeg2d> parts = clipDivisionLinesToSlope(slope, lines);
  if (parts.empty()) return {};
  std::vector<OdGeLineSeg2d> result;
  const Loop& outer = slope.outline.outer;
  for (std::size_t k = 0; k < outer.size(); ++k) result.emplace_back(outer[k], outer[(k + 1) % outer.size()]);
  for (const OdGeLineSeg2d& part : parts) {
    std::vector<OdGePoint2d> cuts;
    // The count is fixed before the loop because splitting appends to result. An edge from 0 to 10
    // cut at 4 becomes 0 to 4 in place and 4 to 10 at the end; that tail needs no second test
    // against the same part.
    const std::size_t count = result.size();
    for (std::size_t k = 0; k < count; ++k) {
      OdGePoint2d f;
      if (!meetAt(result[k], part, f)) continue;
      const OdGePoint2d s = result[k].startPoint(), e = result[k].endPoint();
      // A cut at an existing end does not split the segment, which would leave a piece shorter
      // than the tolerance, but it is still recorded so that the part itself is divided there.
      if (!f.isEqualTo(s, kMm) && !f.isEqualTo(e, kMm)) {
        result[k].set(s, f);
        result.emplace_back(f, e);
      }
      cuts.push_back(f);
    }
    // The part split at its cuts, in order along it; cuts at its ends snap them.
    const OdGePoint2d a = part.startPoint();
    const OdGeVector2d dir = part.endPoint() - a;
    const double l2 = dir.lengthSqrd();
    // Pairs of position along the part and point, seeded with both ends at 0 and 1. A cut close to
    // an end replaces only that end's point, so the order is kept. Cuts at 0.3 and 0.7 give three
    // segments.
    std::vector<std::pair<double, OdGePoint2d>> along{{0.0, a}, {1.0, part.endPoint()}};
    for (const OdGePoint2d& c : cuts) {
      const double t = (c - a).dotProduct(dir) / l2;
      if (c.isEqualTo(a, kMm)) along[0].second = c;
      else if (c.isEqualTo(part.endPoint(), kMm)) along[1].second = c;
      else along.emplace_back(t, c);
    }
    std::sort(along.begin(), along.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    // Neighbours that coincide are skipped, as when the part passes through a corner and both
    // edges meeting there report a cut.
    for (std::size_t k = 0; k + 1 < along.size(); ++k)
      if (!along[k].second.isEqualTo(along[k + 1].second, kMm)) result.emplace_back(along[k].second, along[k + 1].second);
  }
  return result;
}

// The coordinates are rounded before they get here, so exact comparison is enough.
struct RoundedKey {
  double x, y;
  bool operator==(const RoundedKey& o) const { return x == o.x && y == o.y; }
};
struct RoundedHash {
  std::size_t operator()(const RoundedKey& k) const {
    return std::hash<double>()(k.x) * 31u ^ std::hash<double>()(k.y);
  }
};

// Points are welded by their coordinates rounded to 4 decimals about the slope's own first corner,
// so that which points weld does not depend on where the drawing lies or how it is turned; each
// vertex keeps the point as it was, not its rounded key, or every corner would move onto a grid
// of the drawing's coordinates and the pieces' areas with it.
class GraphBuilder {
public:
  GraphBuilder(WallGraph& graph, const OdGePoint2d& origin) : graph_(graph), origin_(origin) {}
  // Offsets of 1.00001 and 1.00004 from the origin both round to 1.0000 and share one vertex,
  // which keeps the coordinates of the point that came first. Gives -1 when the graph refuses the
  // vertex; the id it used is not given out again.
  std::int32_t vertexIdFor(const OdGePoint2d& p) {
    const RoundedKey key{VhGeometric::rdouble(p.x - origin_.x, 4), VhGeometric::rdouble(p.y - origin_.y, 4)};
    if (const auto it = ids_.find(key); it != ids_.end()) return it->second;
    const std::int32_t id = next_++;
    if (!graph_.addVertex(p, id)) return -1;
    ids_.emplace(key, id);
    return id;
  }
  // A segment whose ends weld into one vertex is left out, as is one with a refused vertex, so no
  // edge leads from a vertex to itself.
  void addSegment(const OdGePoint2d& s, const OdGePoint2d& e, std::uint8_t flag) {
    const std::int32_t a = vertexIdFor(s), b = vertexIdFor(e);
    if (a >= 0 && b >= 0 && a != b) graph_.addEdge(a, b, OdDbObjectId(), flag);
  }

private:
  // Held by reference, so the graph has to outlive the builder.
  WallGraph& graph_;
  OdGePoint2d origin_;
  std::unordered_map<RoundedKey, std::int32_t, RoundedHash> ids_;
  std::int32_t next_ = 0;
};

// The graph's chains: open ones as point chains, closed ones (kept when not slivers) as loops.
void collectChainsAndLoops(const WallGraph& graph, double reference, std::vector<Loop>& chains, std::vector<Loop>& loops,
                           std::size_t& added) {
  // Chains are replaced on each call while loops keep growing, and added counts only this call's
  // loops. The caller relies on that count to know when to stop.
  chains.clear();
  added = 0;
  for (const auto& primitive : graph.primitives()) {
    Loop points;
    for (const auto& [p, id] : primitive->sequence) points.push_back(p);
    if (primitive->type == WallGraphPrimitive::kFilament) {
      if (points.size() >= 2) chains.push_back(std::move(points));
    } else if (primitive->type == WallGraphPrimitive::kMinimalCycle) {
      // A cycle is taken only with as many wall ids as points and when the loop is valid.
      if (primitive->wallIds.size() != points.size() || !VhGeometric::_isValidLoop(points)) continue;
      if (reference > 0.0 && absArea(points) / reference <= kSliverRatio) continue;
      loops.push_back(std::move(points));
      ++added;
    }
  }
}

// Graph cycles carry a vertex wherever segments were split, even on a straight side. A point is
// overwritten by the next one when the direction does not change: in (0,0), (2,0), (5,0), (5,5)
// the point (2,0) gives way to (5,0). Only equal directions count, so a turn straight back is
// kept.
Loop removeCollinearPoints(const Loop& loop) {
  if (loop.size() < 3) return {};
  Loop kept{loop[0], loop[1]};
  for (std::size_t k = 2; k < loop.size(); ++k) {
    const OdGeVector2d in = kept.back() - kept[kept.size() - 2], out = loop[k] - kept.back();
    if (in.isCodirectionalTo(out, kMm)) kept.back() = loop[k];
    else kept.push_back(loop[k]);
  }
  // The walk above does not see the seam. First the last point goes if it lies on the straight run
  // to the first.
  if (kept.size() >= 3 && (kept.front() - kept.back()).isCodirectionalTo(kept.back() - kept[kept.size() - 2], kMm))
    kept.pop_back();
  // Then the first point goes if it lies between the last and the second. For (2,0), (5,0), (5,5),
  // (0,5), (0,0) the last point takes the first place, leaving the four corners.
  if (kept.size() >= 3 && (kept.front() - kept.back()).isCodirectionalTo(kept[1] - kept[0], kMm)) {
    kept.front() = kept.back();
    kept.pop_back();
  }
  return kept;
}

// Stores the loop so that the sign of its area agrees with the z of the polygon's normal,
// reversing it if needed. Invalid loops are ignored.
void appendLoopFacingNormal(HoledPolygon<OdGePoint2d>& polygon, const Loop& loop) {
  if (!VhGeometric::_isValidLoop(loop)) return;
  const double area = VhGeometric::_signedPolygonAreaXY(loop);
  if (area * polygon.normal.z >= 0.0) polygon.holes.push_back(loop);
  else polygon.holes.emplace_back(loop.rbegin(), loop.rend());
}

// Needs the loops in order of falling area, since a loop is tested only against those before it. A
// loop already inside one of a piece's holes is not added to that piece: with nested loops of 100,
// 20 and 5, the first gets only the 20 as a hole, and the 20 gets the 5.
std::vector<HoledPolygon<OdGePoint2d>> buildNestedPolygons(const std::vector<Loop>& loops) {
  std::vector<HoledPolygon<OdGePoint2d>> pieces(loops.size());
  for (std::size_t k = 0; k < loops.size(); ++k) pieces[k].setOuterLoop(loops[k]);
  for (std::size_t c = 0; c < pieces.size(); ++c)
    for (std::size_t j = c + 1; j < pieces.size(); ++j) {
      if (pieces[c].outer.size() < 3 || pieces[j].outer.size() < 3) continue;
      bool inside = true;
      for (const OdGePoint2d& p : pieces[j].outer)
        if (!VhGeometric::_isPointOnPolygon(pieces[c].outer, p, true, OdGeContext::gZeroTol)) inside = false;
      for (const Loop& hole : pieces[c].holes)
        for (const OdGePoint2d& p : pieces[j].outer)
          if (VhGeometric::_isPointOnPolygon(hole, p, true, OdGeContext::gZeroTol)) inside = false;
      if (inside) appendLoopFacingNormal(pieces[c], pieces[j].outer);
    }
  return pieces;
}

// The centroid of the largest triangle lies inside the piece and outside its holes even for an L
// or a ring, where the centre of the whole shape may not. Stays (0, 0) when no triangle has an
// area.
OdGePoint2d anchorOf(const HoledPolygon<OdGePoint2d>& piece) {
  double best = 0.0;
  OdGePoint2d anchor(0.0, 0.0);
  for (const Triangle2D& t : triangulateHoledPolygon2d(piece))
    if (const double a = t.area(); a > best) {
      best = a;
      anchor = t.centroid();
    }
  return anchor;
}

bool holdsPoint(const HoledPolygon<OdGePoint2d>& piece, const OdGePoint2d& p) {
  if (!VhGeometric::_isPointOnPolygon(piece.outer, p, false, OdGeContext::gTol)) return false;
  for (const Loop& hole : piece.holes)
    if (VhGeometric::_isPointOnPolygon(hole, p, true, OdGeContext::gTol)) return false;
  return true;
}

}  // namespace

// Runs the arrangement through a planar graph, collects its closed loops, cleans and sorts them,
// and nests them into polygons. The outline must have a first corner, as the welding is measured
// from it; rebuildSubSlopes checks this before calling.
std::vector<HoledPolygon<OdGePoint2d>> splitSlopeIntoSubSlopes(const RoofSlope& slope,
                                                              const std::vector<OdGeLineSeg2d>& lines) {
  const std::vector<OdGeLineSeg2d> segments = buildSlopeArrangement(slope, lines);
  if (segments.empty()) return {};
  const double reference = absArea(slope.outline.outer);
  std::vector<Loop> chains, loops;
  std::size_t added = 0;
  {
    WallGraph graph;
    GraphBuilder builder(graph, slope.outline.outer.front());
    for (const OdGeLineSeg2d& s : segments) builder.addSegment(s.startPoint(), s.endPoint(), 1);
    graph.extractFilaments();
    collectChainsAndLoops(graph, reference, chains, loops, added);
  }
  // Chains left open by one pass may close loops among themselves, so they are fed to a new graph
  // until none remain. A pass that adds no loop ends the work, since the same chains could
  // otherwise come back forever.
  while (!loops.empty() && !chains.empty()) {
    WallGraph graph;
    GraphBuilder builder(graph, slope.outline.outer.front());
    for (const Loop& chain : chains)
      for (std::size_t k = 0; k + 1 < chain.size(); ++k) builder.addSegment(chain[k], chain[k + 1], 0);
    graph.extractFilaments();
    collectChainsAndLoops(graph, reference, chains, loops, added);
    if (added == 0) break;
  }
  for (Loop& loop : loops) loop = removeCollinearPoints(loop);
  // The order buildNestedPolygons depends on.
  std::stable_sort(loops.begin(), loops.end(), [](const Loop& a, const Loop& b) { return absArea(a) > absArea(b); });
  return buildNestedPolygons(loops);
}

// Replaces the sub-slopes of one slope. The source must be a copy taken beforehand, because the
// slope's own list is cleared at once. Fewer than two pieces mean the slope is not divided and
// stays without sub-slopes.
void VhRoofBaseObj::rebuildSubSlopes(unsigned i, const std::vector<RoofSlope>& source) {
  assertWriteEnabled();
  if (i >= slopes_.size()) return;
  RoofSlope& slope = slopes_[i];
  slope.subSlopes.clear();
  // Recorded before the early returns, so that removing the old sub-slopes counts as a change even
  // when no new ones follow.
  recordGraphicsModified();
  if (divisionLines_.empty() || slope.outline.outer.empty()) return;
  const std::vector<HoledPolygon<OdGePoint2d>> pieces = splitSlopeIntoSubSlopes(slope, divisionLines_);
  if (pieces.size() < 2) return;
  if (pieces.size() > static_cast<std::size_t>(RoofSlope::kMaxAddressable))
    throw OdError(eInvalidInput, OdString(("A roof slope can be cut into at most " +
                                           std::to_string(RoofSlope::kMaxAddressable) + " sub-slopes").c_str()));
  const OdGePlane plane = slope.getPlane(false);
  std::vector<RoofSlope> subs;
  for (const HoledPolygon<OdGePoint2d>& piece : pieces) {
    RoofSlope sub = makeRoofSlopeFromPlane(piece, plane);
    // The slope's own data is the default. The first old sub-slope whose anchor lies in the piece
    // then overrides it, so when an old piece is cut in two, only the half holding its anchor
    // takes its data over.
    sub.copyEdgeData(slope, false);
    sub.record.secondStructureNumber = slope.record.secondStructureNumber;
    sub.record.secondThickness = slope.record.secondThickness;
    for (const RoofSlope& old : source)
      if (holdsPoint(piece, old.anchorPoint)) {
        sub.copyEdgeData(old, false);
        sub.record.secondStructureNumber = old.record.secondStructureNumber;
        sub.record.secondThickness = old.record.secondThickness;
        break;
      }
    // Set last, from the new shape, so that the next rebuild can find this piece's data.
    sub.anchorPoint = anchorOf(piece);
    subs.push_back(std::move(sub));
  }
  slope.subSlopes = std::move(subs);
  recordGraphicsModified();
}

std::vector<RoofSlope> VhRoofBaseObj::gatherSubSlopes() const {
  assertReadEnabled();
  std::vector<RoofSlope> all;
  for (const RoofSlope& slope : slopes_) all.insert(all.end(), slope.subSlopes.begin(), slope.subSlopes.end());
  return all;
}

// Gathers the old sub-slopes of all slopes before the first rebuild clears any. If one slope
// throws, for example for too many pieces, all slopes go back to their earlier state, including
// those already rebuilt.
void VhRoofBaseObj::rebuildAllSubSlopes() {
  assertWriteEnabled();
  const std::vector<RoofSlope> source = gatherSubSlopes();
  std::vector<RoofSlope> before = slopes_;
  try {
    for (unsigned i = 0; i < slopes_.size(); ++i) rebuildSubSlopes(i, source);
  } catch (...) {
    slopes_ = std::move(before);
    throw;
  }
}
