// The upper profile of a wall side under roofs: the spans of a piece under one slope's
// underside within the storey's band, the choice between roofs over one stretch (the roof
// listed first keeps what it covers), and the break points a long side takes from the other.
#include <algorithm>
#include <limits>

#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/triangle_operations.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_faces.h"
#include "levels/vh_level_obj_manager.h"

namespace {

OdGePoint2d plan(const OdGePoint3d& p) { return {p.x, p.y}; }

// Compares the plan positions only; two points above each other count as near whatever their
// heights are.
bool nearInPlan(const OdGePoint3d& a, const OdGePoint3d& b) { return plan(a).distanceTo(plan(b)) <= kSpanPointTol; }

// The point of the span's 3D line on the vertical plane through the point whose normal is the
// direction; false when the span runs across the direction.
bool cutSpanAt(const NamedFacePlane& span, const OdGePoint3d& through, const OdGeVector2d& direction,
               OdGePoint3d& cut) {
  const OdGeVector2d along(span.end.x - span.start.x, span.end.y - span.start.y);
  // Both products measure along the direction, and their quotient is the place on the span. For a
  // span from (0, 0, 0) to (4, 0, 2), the direction (1, 0) and a point at x = 1, the quotient is 1
  // / 4 and the cut is (1, 0, 0.5). It is not held between 0 and 1, so the cut may lie beyond the
  // span's ends.
  const double denominator = along.dotProduct(direction);
  if (std::fabs(denominator) <= 1e-12) return false;
  const OdGeVector2d to(through.x - span.start.x, through.y - span.start.y);
  cut = span.start + (span.end - span.start) * (to.dotProduct(direction) / denominator);
  return true;
}

NamedFacePlane stretch(double t0, const OdGePoint3d& a, double t1, const OdGePoint3d& b) {
  NamedFacePlane span;
  span.startParam = t0;
  span.start = a;
  span.endParam = t1;
  span.end = b;
  return span;
}

// Merges the spans of one roof after another into a shared list of records. The list is held by
// reference and belongs to mergeRoofSpans, which also keeps it sorted between roofs. Whether a
// record may be replaced depends on its covered flag.
struct SpanMerge {
  const OdGeVector2d direction;
  const double offset;
  const OdGeVector2d axis;
  std::vector<WallTopSpan>& merged;

  WallTopSpan record(const NamedFacePlane& span, const OdDbObjectId& roofId) const {
    WallTopSpan r;
    r.roofId = roofId;
    r.span = stretch(span.startParam, span.start, span.endParam, span.end);
    // The flag says whether the roof covers the whole strip between this stretch and its offset by
    // the wall's axis vector. A covered record keeps its stretch against later roofs; an uncovered
    // one gives way to them.
    r.covered = roofCoversWallStrip(plan(span.start), plan(span.end), offset, axis, roofId);
    return r;
  }
  // Records whose ends meet (3D) are left out.
  bool insert(std::size_t at, const NamedFacePlane& span, const OdDbObjectId& roofId) {
    // The result tells the caller whether the list grew, which it needs for the positions of
    // records behind this one.
    if (span.start.distanceTo(span.end) <= kSpanPointTol) return false;
    merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(at), record(span, roofId));
    return true;
  }

  // One span of a later roof against the records; a remainder goes into the pending list right
  // after it.
  void place(const NamedFacePlane& f, const OdDbObjectId& roofId, std::vector<NamedFacePlane>& pending,
             std::size_t next) {
    const auto remainder = [&](const OdGePoint3d& x, double t) {
      // What is left of the span beyond x goes back to the pending list and is placed as a span of
      // its own, so a span that runs over several records is settled piece by piece. Nothing is
      // added when x is already at the span's end.
      if (!nearInPlan(x, f.end))
        pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(next), stretch(t, x, f.endParam, f.end));
    };
    for (std::size_t g = 0; g < merged.size(); ++g) {
      // A copy, because the insertions below can move the vector's storage.
      const NamedFacePlane gs = merged[g].span;
      const bool covered = merged[g].covered;
      // The span ends before this record starts and was past the records before it, so it fits in
      // between unchanged.
      if (gs.startParam > f.endParam) {
        insert(g, f, roofId);
        return;
      }
      // The span starts before the record: the part in front is free and is inserted, the rest is
      // placed again. A span 0 to 10 against a record 5 to 8 gives a new record 0 to 5 and the
      // remainder 5 to 10.
      if (f.startParam < gs.startParam && gs.startParam <= f.endParam) {
        OdGePoint3d x;
        if (!cutSpanAt(f, gs.start, direction, x)) return;
        insert(g, stretch(f.startParam, f.start, gs.startParam, x), roofId);
        remainder(x, gs.startParam);
        return;
      }
      // The span starts inside the record and runs past its end. Against an uncovered record 0 to
      // 10, a span 5 to 15 shortens the record to 0 to 5, adds 5 to 10 for the new roof and leaves
      // 10 to 15 pending. A covered record stays whole, and only the remainder goes on.
      if (gs.startParam <= f.startParam && f.startParam < gs.endParam && gs.endParam < f.endParam) {
        OdGePoint3d x;
        if (!cutSpanAt(f, gs.end, direction, x)) return;
        const NamedFacePlane part = stretch(f.startParam, f.start, gs.endParam, x);
        if (!covered) {
          if (!nearInPlan(f.start, gs.start)) {
            OdGePoint3d y;
            if (!cutSpanAt(gs, f.start, direction, y)) return;
            insert(g + 1, part, roofId);
            if (!nearInPlan(y, gs.start)) {
              merged[g].span.endParam = f.startParam;
              merged[g].span.end = y;
            }
          } else if (part.start.distanceTo(part.end) > kSpanPointTol) {
            // Both start at the same place in plan, so nothing of the old record would remain in
            // front, and it is replaced as a whole.
            merged[g] = record(part, roofId);
          }
        }
        remainder(x, gs.endParam);
        return;
      }
      // The span lies wholly within the record. If the record is covered, the span is dropped;
      // otherwise the record is split around it: an uncovered record 0 to 10 and a span 3 to 6
      // give 0 to 3, 3 to 6 and 6 to 10.
      if (gs.startParam <= f.startParam && f.startParam < gs.endParam && f.endParam <= gs.endParam) {
        if (covered) return;
        OdGePoint3d y1, y2;
        if (!cutSpanAt(gs, f.start, direction, y1) || !cutSpanAt(gs, f.end, direction, y2)) return;
        // Kept for the tail of the old record, which still belongs to the earlier roof.
        const OdDbObjectId gRoof = merged[g].roofId;
        if (!nearInPlan(y1, gs.start)) {
          const bool inserted = insert(g + 1, f, roofId);
          if (!nearInPlan(gs.end, y2)) {
            NamedFacePlane rest = stretch(f.endParam, y2, gs.endParam, gs.end);
            if (rest.start.distanceTo(rest.end) > kSpanPointTol) {
              WallTopSpan r;
              r.roofId = gRoof;
              r.covered = false;
              r.span = rest;
              // The tail goes behind the new record, or directly behind the old one when the span
              // was too short to be inserted.
              merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(g + (inserted ? 2 : 1)), r);
            }
          }
          merged[g].span.endParam = f.startParam;
          merged[g].span.end = y1;
        } else if (!nearInPlan(gs.end, y2)) {
          // The new record goes in front of the old one and pushes it one place on, so the index
          // has to follow before the old record's start is moved.
          if (insert(g, f, roofId)) ++g;
          merged[g].span.startParam = f.endParam;
          merged[g].span.start = y2;
        } else if (f.start.distanceTo(f.end) > kSpanPointTol) {
          merged[g] = record(f, roofId);
        }
        return;
      }
    }
    // The span lies behind all the records, or there are none.
    insert(merged.size(), f, roofId);
  }
};

// The break points span s takes from span o of the opposite side: where the vertical planes
// through o's ends, across o's piece, meet s's line, kept inside s, away from its ends and apart.
std::vector<NamedFacePlane> cutPointsOf(const NamedFacePlane& s, const NamedFacePlane& o,
                                        const OdGeVector2d& oppositeDirection, const OdGeLineSeg2d& piece) {
  const auto near = [](const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) <= kSpanPointTol; };
  OdGePoint3d c1, c2;
  const bool has1 = cutSpanAt(s, o.start, oppositeDirection, c1);
  const bool has2 = cutSpanAt(s, o.end, oppositeDirection, c2);
  // A missing cut is given the parameter -1, which fails the range tests below for a span whose
  // start parameter is not negative.
  const double h = has1 ? piece.paramOf(plan(c1)) : -1.0;
  const double l = has2 ? piece.paramOf(plan(c2)) : -1.0;
  const double t0 = s.startParam, t1 = s.endParam;
  const OdGePoint3d &p0 = s.start, &p1 = s.end;
  const bool hIn = t0 < h && h < t1;
  std::vector<NamedFacePlane> cuts;
  // A break point is stored as a span of no length, with the same parameter and point at both
  // ends; splitSpansAtOppositeSide reads only its start.
  const auto cut = [&](double t, const OdGePoint3d& p) { cuts.push_back(stretch(t, p, t, p)); };
  // Both cuts fall inside the span and in rising order: with a span 0 to 10 and cuts at 3 and 7
  // both are kept. Of two cuts that lie close together only the second is taken, and a cut close
  // to an end of the span is dropped, so no sliver is left.
  if (hIn && h < l && l < t1) {
    if (!near(c1, p0)) {
      if (!near(c2, c1)) {
        cut(h, c1);
        if (!near(c2, p1)) cut(l, c2);
      } else if (!near(c2, p1) || !near(c1, p1)) {
        cut(l, c2);
      }
    } else if (!near(c2, p0) && !near(c2, p1)) {
      cut(l, c2);
    }
  } else if (hIn) {
    if (!near(c1, p0) && !near(c1, p1)) cut(h, c1);
  } else if (t0 < l && l < t1) {
    if (!near(c2, p0) && !near(c2, p1)) cut(l, c2);
  }
  return cuts;
}

}  // namespace

// Clips the piece by each triangle of the slope in plan, lifts the ends of what is left onto the
// slope's underside, and keeps the chords that reach into the storey's band. There is one span per
// triangle, sorted along the piece.
std::vector<NamedFacePlane> VhLevelObjManager::getRoofSpansOverSegment(const RoofSlopeRecord& overlap,
                                                                       const OdGeLineSeg2d& piece, double e, double h,
                                                                       bool absolute) const {
  VhRoofReader& roofs = roofReader();
  OdGePlane bottom, top;
  roofs.slopeSurfacePlanes(overlap.slope, overlap.roofId, absolute, bottom, top);
  // A roof of this storey is not limited from above; one of another storey counts only up to the
  // band's top at e + h.
  const double bandTop = roofs.levelOf(overlap.roofId) == levelId_ ? std::numeric_limits<double>::max() : e + h;
  std::vector<NamedFacePlane> spans;
  for (const Triangle2D& triangle : overlap.slope.getTriangles()) {
    SegmentClipResult clip;
    if (!clipSegmentByTriangle(clip, piece, triangle) || clip.kind != 2) continue;
    OdGePoint3d p, q;
    // Pieces whose ends miss the underside or come to lie together there give no usable span.
    if (!bottom.project(OdGePoint3d(clip.first.x, clip.first.y, e), OdGeVector3d::kZAxis, p) ||
        !bottom.project(OdGePoint3d(clip.second.x, clip.second.y, e), OdGeVector3d::kZAxis, q) ||
        p.distanceTo(q) <= kSpanPointTol)
      continue;
    OdGePoint2d startRest, endRest;
    if (clipChordToBand(e, bandTop, p, q, startRest, endRest) == 0) continue;
    spans.push_back(stretch(piece.paramOf(plan(p)), p, piece.paramOf(plan(q)), q));
  }
  std::sort(spans.begin(), spans.end(),
            [](const NamedFacePlane& a, const NamedFacePlane& b) { return a.startParam < b.startParam; });
  return spans;
}

// Lays a strip over the stretch p0 to p1, as wide as the offset along the axis, and takes the
// roof's slopes away from it one by one; the roof covers the strip if almost nothing is left. With
// p0 (0, 0), p1 (4, 0), axis (0, 1) and offset 0.3 the strip is 4 by 0.3.
bool roofCoversWallStrip(const OdGePoint2d& p0, const OdGePoint2d& p1, double offset, const OdGeVector2d& axis,
                         const OdDbObjectId& roofId) {
  const OdGeTol& tol = OdGeContext::gTol;
  // A stretch without length, an axis without length or a tiny offset gives a strip with no area,
  // and that counts as not covered.
  if (p0.isEqualTo(p1, tol) || axis.length() <= tol.equalVector() || std::fabs(offset) < kSpanPointTol ||
      roofId.isNull())
    return false;
  VhRoofReader& roofs = roofReader();
  if (!roofs.isRoof(roofId)) return false;
  OdArray<OdGePoint2d> quad;
  quad.push_back(p0);
  quad.push_back(p1);
  quad.push_back(p1 + axis * offset);
  quad.push_back(p0 + axis * offset);
  BoundaryEdgesBoolean strip(quad);
  std::vector<std::vector<OdGePoint2d>> loops;
  for (const RoofSlope& slope : roofs.slopesOf(roofId)) {
    // Once the strip is used up, the remaining slopes cannot change the answer.
    if (strip.pathsToLoops(strip.subject(), kOverlapMinArea).empty()) break;
    if (!slope.hasOutline() || slope.isExcluded()) continue;
    if (strip.intersectWithHoledPolygon(slope.outline, loops, false)) strip.subtractHoledPolygon(slope.outline, loops, true);
  }
  std::vector<std::vector<OdGePoint2d>> left = strip.pathsToLoops(strip.subject(), kOverlapMinArea);
  if (left.empty()) return true;
  // Relative to the strip's first point: drawing coordinates are large.
  for (auto& loop : left)
    for (OdGePoint2d& p : loop) p -= p0.asVector();
  double uncovered = 0.0;
  // The remains may have several loops, so they are split into triangles and the areas added up.
  for (const Triangle2D& t : tessellate2d(left)) uncovered += t.area();
  return uncovered < kStripUncoveredArea;
}

// The first list goes in as it is, and the lists after it only fill gaps or replace stretches that
// are not covered. The order of the lists is therefore the order of precedence between the roofs.
std::vector<WallTopSpan> mergeRoofSpans(const OdGeLineSeg2d& piece, std::vector<EntityFaceList> lists, double offset,
                                        const OdGeVector2d& axis) {
  std::vector<WallTopSpan> merged;
  if (lists.empty()) return merged;
  SpanMerge merge{piece.direction(), offset, axis, merged};
  for (const NamedFacePlane& span : lists.front().faces) merged.push_back(merge.record(span, lists.front().id));
  const auto order = [](const WallTopSpan& a, const WallTopSpan& b) {
    if (a.span.startParam != b.span.startParam) return a.span.startParam < b.span.startParam;
    return a.span.start.z < b.span.start.z;
  };
  for (std::size_t i = 1; i < lists.size(); ++i) {
    std::vector<NamedFacePlane>& pending = lists[i].faces;
    // The size is read anew on each pass, because place can add a remainder right behind the
    // current span; that remainder is then the next one handled.
    for (std::size_t k = 0; k < pending.size(); ++k) {
      // Copied, since place inserts into the same vector and a reference could be left dangling.
      const NamedFacePlane f = pending[k];
      merge.place(f, lists[i].id, pending, k + 1);
    }
    // The next roof's spans are placed by walking the records from the front, which needs them in
    // rising order of their start. Equal starts are ordered by height.
    std::stable_sort(merged.begin(), merged.end(), order);
  }
  return merged;
}

void splitSpansAtOppositeSide(std::vector<WallSidePiece>& pieces, std::vector<WallSidePiece> opposite) {
  for (WallSidePiece& piece : pieces) {
    for (EntityFaceList& list : piece.lists) {
      for (std::size_t s = 0; s < list.faces.size(); ++s) {
        for (const WallSidePiece& other : opposite) {
          const OdGeVector2d direction = other.piece.direction();
          for (const EntityFaceList& otherList : other.lists) {
            // Only spans under the same roof are compared across the wall, so a side is not broken
            // where another roof ends.
            if (otherList.id != list.id) continue;
            for (const NamedFacePlane& o : otherList.faces) {
              // Read again on each pass, because an earlier cut may have shortened the span at
              // this index.
              const NamedFacePlane span = list.faces[s];
              const std::vector<NamedFacePlane> cuts = cutPointsOf(span, o, direction, piece.piece);
              if (cuts.empty()) continue;
              std::vector<NamedFacePlane> parts;
              double t = span.startParam;
              OdGePoint3d p = span.start;
              // Each cut ends one part and starts the next: a span 0 to 10 with cuts at 3 and 7
              // becomes 0 to 3, 3 to 7 and 7 to 10.
              for (const NamedFacePlane& k : cuts) {
                parts.push_back(stretch(t, p, k.startParam, k.start));
                t = k.startParam;
                p = k.start;
              }
              parts.push_back(stretch(t, p, span.endParam, span.end));
              parts.front().objectId = span.objectId;
              parts.front().tag = span.tag;
              // The first part takes the span's place and is compared with the remaining opposite
              // spans at once; the others follow behind it and get their turn when the index
              // reaches them.
              list.faces[s] = parts.front();
              list.faces.insert(list.faces.begin() + static_cast<std::ptrdiff_t>(s + 1), parts.begin() + 1,
                                parts.end());
            }
          }
        }
      }
    }
  }
  // The opposite pieces were taken by value and are read in the loops for each span, so they are
  // given up only after the last one.
  for (WallSidePiece& p : opposite) destroyWallSidePiece(p);
}
