// The roof slopes over an outline and what lies under them: the height a room reaches, the
// spans of an outline segment under each slope within a storey's height band, and plan polygons
// lifted onto a slope or an elevation and cut to the band.
#include <algorithm>
#include <cmath>
#include <limits>

#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/plan_region.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/triangle_operations.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_faces.h"
#include "levels/rooms/room_envelope.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_arch_settings.h"

namespace {

// As the upper band limit this lets every finite height pass the upper test, so a span or polygon
// is cut at the lower limit only.
constexpr double kNoTop = std::numeric_limits<double>::max();

// The roofs of the drawing, read from their entities.
class EntityRoofReader final : public VhRoofReader {
public:
  bool isRoof(const OdDbObjectId& roofId) override {
    if (roofId.isNull()) return false;
    OdDbObjectPtr object = roofId.openObject();
    if (object.isNull()) return false;
    return !roof(roofId).isNull();
  }
  OdDbObjectId levelOf(const OdDbObjectId& roofId) override { return roof(roofId)->levelId(); }
  double elevationOf(const OdDbObjectId& roofId) override { return roof(roofId)->getElevation(); }
  std::vector<OdGePoint2d> footprintOf(const OdDbObjectId& roofId) override {
    const OdArray<OdGePoint2d> footprint = roof(roofId)->getFootprint();
    return std::vector<OdGePoint2d>(footprint.begin(), footprint.end());
  }
  // The caller's extents are written only on success, so a failed read or an invalid box leaves
  // them as they were.
  bool extentsOf(const OdDbObjectId& roofId, OdGeExtents3d& extents) override {
    OdGeExtents3d box;
    if (roof(roofId)->getGeomExtents(box) != eOk || !box.isValidExtents()) return false;
    extents = box;
    return true;
  }
  std::vector<RoofSlope> slopesOf(const OdDbObjectId& roofId) override { return roof(roofId)->slopes(); }
  void slopeSurfacePlanes(const RoofSlope& slope, const OdDbObjectId& roofId, bool absolute, OdGePlane& bottom,
                          OdGePlane& top) override {
    getSlopeSurfacePlanes(*roof(roofId), slope, absolute, bottom, top);
  }
  // Takes the second of the two surfaces built for the slope. The last argument, the surface mode,
  // has no influence in this reader.
  std::vector<Triangle3D> slopeTopTriangles(const OdDbObjectId& roofId, bool absolute, const RoofSlope& slope,
                                            int) override {
    return triangulateHoledPolygon3d(buildSlopeSurfaces3d(*roof(roofId), slope, absolute).second);
  }
  bool isSlopeBelow(const RoofSlopeRecord& a, const RoofSlopeRecord& b, std::uint8_t flag, int) override {
    return ::isSlopeBelow(entryOf(a), entryOf(b), flag != 0);
  }

private:
  // Throws instead of returning null, which is why the methods above dereference the result
  // without a test.
  static VhRoofBaseObjPtr roof(const OdDbObjectId& roofId) {
    VhRoofBaseObjPtr roof = openAsOrNull<VhRoofBaseObj>(roofId);
    if (roof.isNull()) throw OdError(eNotThatKindOfClass);
    return roof;
  }
  static RoofSlopeEntry entryOf(const RoofSlopeRecord& overlap) {
    return RoofSlopeEntry{overlap.roofId, 0, overlap.slope, overlap.coverLoops};
  }
};

EntityRoofReader gEntityRoofs;
// The functions below reach roofs through this pointer, so installing another reader changes the
// source of roof data for all of them at once.
VhRoofReader* gRoofReader = &gEntityRoofs;

OdGePoint2d plan(const OdGePoint3d& p) { return {p.x, p.y}; }

// The vertical projection of (x, y, z) onto the plane; false when the plane is vertical.
bool projectVertically(const OdGePlane& plane, const OdGePoint2d& p, double z, OdGePoint3d& out) {
  return plane.project(OdGePoint3d(p.x, p.y, z), OdGeVector3d::kZAxis, out);
}

// Moves only heights just outside the band; those just inside keep their value. With a band of 0
// to 3 and a snap of 0.01, -0.005 becomes 0, 0.005 stays and 3.004 becomes 3.
double snapToBand(double z, double low, double high, double snap) {
  if (std::fabs(z - low) <= snap) z = std::max(low, z);
  if (std::fabs(z - high) <= snap) z = std::min(high, z);
  return z;
}

// The point of the chord a-b at height z (a and b on different sides of it).
OdGePoint3d atHeight(const OdGePoint3d& a, const OdGePoint3d& b, double z) {
  // The two heights must differ or this divides by zero; callers ensure it by calling only when
  // the ends lie on different sides of z. For heights 1 and 5 and z = 2, t is 0.25.
  const double t = (z - a.z) / (b.z - a.z);
  OdGePoint3d p = a + (b - a) * t;
  // Set outright, so that rounding in the interpolation cannot leave the point a hair outside the
  // band it was cut to.
  p.z = z;
  return p;
}

// Both limits belong to the band, so points snapped or cut onto a limit count as inside.
bool inBand(double z, double low, double high) { return z >= low && z <= high; }

// |0.5 sum (p_i - p_0) x (p_i+1 - p_0)|, relative to the first point.
double absoluteArea3d(const std::vector<OdGePoint3d>& points) {
  // Summing vectors makes the result independent of the loop's direction and of the slope's tilt.
  // Measuring from the first point keeps the products small far from the origin. Fewer than three
  // points give 0.
  OdGeVector3d sum;
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    sum += (points[i] - points[0]).crossProduct(points[i + 1] - points[0]);
  return 0.5 * sum.length();
}

}  // namespace

VhRoofReader& roofReader() { return *gRoofReader; }

// Null brings back the entity reader. The pointer is stored without taking ownership, so the
// reader must outlive its use here.
void installRoofReader(VhRoofReader* reader) { gRoofReader = reader ? reader : &gEntityRoofs; }

// --- room top

double VhLevelObjManager::getRoomTopElevation(bool useStoreyTop, const OdDbObjectId& entityLevelId,
                                              const VhRoomObj* room) const {
  if (levelId_.isNull()) return 0.0;
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  if (level.isNull()) return 0.0;
  // An entity on this very level is not limited by the storey: its slopes are followed as high as
  // they go.
  if (entityLevelId == levelId_) return kNoTop;
  const double e = level->elevation(), storeyTop = level->getHeight();
  if (useStoreyTop || room == nullptr) return e + storeyTop;
  const std::vector<RoomSlabPart>& parts = room->ceilingParts();
  // With several ceiling parts the top is the plain mean of their heights, not weighted by area.
  // At elevation 3.0, storey top 2.8, automatic height, thickness 0.2 and offsets 0 and 0.4, the
  // parts give 2.6 and 3.0, their mean is 2.8 and the top is 5.8.
  if (!parts.empty()) {
    double sum = 0.0;
    for (const RoomSlabPart& part : parts)
      sum += room->isAutoHeight() ? storeyTop + part.heightOffset - part.getThickness() : room->getHeight();
    return e + sum / static_cast<double>(parts.size());
  }
  return e + roomOwnCeilingHeight(false, storeyTop, *room);
}

// --- slopes over an outline

std::vector<RoofSlopeRecord>& findRoofSlopesOverOutline(const VhLevelObjManager& manager,
                                                         std::vector<RoofSlopeRecord>& out,
                                                         const std::vector<OdGePoint2d>& outline, std::uint8_t sortFlag,
                                                         const OdGeTol& tol) {
  // A null level id must not reach openObject, so it becomes a null object here. Without a level,
  // or with fewer than three outline points, out is returned unchanged.
  VhLevelObjPtr level = VhLevelObj::cast(manager.levelId().isNull() ? OdDbObjectPtr()
                                                                      : manager.levelId().openObject());
  if (level.isNull() || outline.size() < 3) return out;
  const double e = level->elevation(), top = e + level->getHeight();
  OdArray<OdGePoint2d> subject;
  for (const OdGePoint2d& p : outline) subject.push_back(p);
  // Holds the outline as the fixed subject; each roof footprint and sub-slope is intersected with
  // it in turn.
  BoundaryEdgesBoolean overlapOf(subject);
  const OdSmartPtr<VhArchSettings> settings = openArchSettings(getEntityDocument(level.get()));
  const int widthMethod = settings.isNull() ? 1 : settings->roofSlopeWidthMethod();
  const OrientedBox2d outlineBox = OrientedBox2d::fromPoints(outline.data(), outline.size());
  VhRoofReader& roofs = roofReader();
  std::vector<RoofSlopeRecord> found;
  for (const OdDbObjectId& roofId : documentRoofIds(manager, level->database())) {
    if (!roofs.isRoof(roofId)) continue;
    const std::vector<OdGePoint2d> footprint = roofs.footprintOf(roofId);
    if (footprint.size() < 3) continue;
    const OrientedBox2d footprintBox = OrientedBox2d::fromPoints(footprint.data(), footprint.size());
    // Boxes come first because they are cheap: the intersection further down runs only for roofs
    // that can meet the outline.
    if (!footprintBox.overlaps(outlineBox, tol.equalPoint())) continue;
    const OdDbObjectId roofLevelId = roofs.levelOf(roofId);
    const bool ownLevel = roofLevelId == manager.levelId();
    // The roof's elevation is taken relative to its level, so that level's elevation is added to
    // compare it with the storey's top.
    double base = roofs.elevationOf(roofId);
    if (VhLevelObjPtr roofLevel = VhLevelObj::openLevel(roofLevelId, OdDb::kForRead); !roofLevel.isNull())
      base += roofLevel->elevation();
    // Roofs of other levels that start above this storey are skipped, while the level's own are
    // kept whatever their base. With an elevation of 3.0 and a height of 2.8, another level's roof
    // based at 6.0 is out, as 6.0 exceeds 5.8.
    if (!ownLevel && base > top) continue;
    // A roof whose extents cannot be read is kept; only one known to end below the level's floor
    // is dropped.
    if (OdGeExtents3d extents; roofs.extentsOf(roofId, extents) && extents.maxPoint().z < e) continue;
    OdArray<OdGePoint2d> footprintLoop;
    for (const OdGePoint2d& p : footprint) footprintLoop.push_back(p);
    std::vector<std::vector<OdGePoint2d>> footprintOverlap;
    if (!overlapOf.intersectWithPolygon(footprintLoop, footprintOverlap, false)) continue;
    const std::vector<RoofSlope> slopes = roofs.slopesOf(roofId);
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      const RoofSlope& slope = slopes[i];
      if (!slope.hasOutline() || slope.isExcluded()) continue;
      if (slope.subSlopes.empty()) {
        // Each slope without sub-slopes carries the roof footprint's overlap, whatever sub-slopes
        // came before it.
        found.push_back({roofId, static_cast<std::int32_t>(i), slope, footprintOverlap});
        continue;
      }
      // A slope with sub-slopes is represented by them alone, each with its own overlap, so one
      // that misses the outline yields no record.
      for (std::size_t j = 0; j < slope.subSlopes.size(); ++j) {
        const RoofSlope& sub = slope.subSlopes[j];
        if (!sub.hasOutline() || sub.isExcluded()) continue;
        std::vector<std::vector<OdGePoint2d>> subOverlap;
        if (!overlapOf.intersectWithHoledPolygon(sub.outline, subOverlap, false)) continue;
        // Puts slope and sub-slope into one number: i = 2 and j = 3 give 303, while slopes without
        // sub-slopes keep their plain i. The numbers stay distinct while a roof has at most 100
        // slopes and a slope at most 100 sub-slopes.
        found.push_back({roofId, static_cast<std::int32_t>(100 * (i + 1) + j), sub, std::move(subOverlap)});
      }
    }
  }
  // The order matters to collectRoofFacesOverRoom, where the first slope to cover a stretch takes
  // it. Being stable, the sort leaves slopes the comparison does not separate in the order they
  // were found. Records already in out are not sorted in.
  std::stable_sort(found.begin(), found.end(), [&](const RoofSlopeRecord& a, const RoofSlopeRecord& b) {
    return roofs.isSlopeBelow(a, b, sortFlag, widthMethod);
  });
  for (RoofSlopeRecord& entry : found) out.push_back(std::move(entry));
  return out;
}

// --- spans under slopes

int clipChordToBand(double low, double high, OdGePoint3d& a, OdGePoint3d& b, OdGePoint2d& startRest,
                    OdGePoint2d& endRest) {
  // Returns 1 for a chord inside the band, 2 when its start was cut, 3 when its end was, 4 for
  // both, and 0 when nothing long enough is left. a and b are changed in place, even for some
  // results of 0, so callers must not use them then.
  a.z = snapToBand(a.z, low, high, kBandChordSnap);
  b.z = snapToBand(b.z, low, high, kBandChordSnap);
  const bool aIn = inBand(a.z, low, high), bIn = inBand(b.z, low, high);
  if (aIn && bIn) return 1;
  const auto bound = [&](double z) { return z < low ? low : high; };
  if (!aIn && bIn) {
    // The old end is saved before it is overwritten: the stretch from it to the cut is what the
    // slope does not cover. In a band of 0 to 3, a chord from height 1 to 5 is cut at its middle
    // and returns 3.
    startRest = plan(a);
    a = atHeight(a, b, bound(a.z));
    return a.distanceTo(b) > kBandMinPiece ? 2 : 0;
  }
  if (aIn && !bIn) {
    endRest = plan(b);
    b = atHeight(a, b, bound(b.z));
    return a.distanceTo(b) > kBandMinPiece ? 3 : 0;
  }
  // With both ends outside, the chord crosses the band only if they lie on opposite sides;
  // otherwise it misses the band entirely.
  const bool opposite = (a.z < low && b.z > high) || (a.z > high && b.z < low);
  if (!opposite) return 0;
  // Both cuts are interpolated on the original chord, so its ends are copied before a is replaced.
  const OdGePoint3d a0 = a, b0 = b;
  a = atHeight(a0, b0, bound(a0.z));
  b = atHeight(a0, b0, bound(b0.z));
  startRest = plan(a);
  endRest = plan(b);
  return a.distanceTo(b) > kBandMinPiece ? 4 : 0;
}

// Each triangle of the slope is tried on each remaining plan segment. A covered stretch is lifted
// onto the slope's plane, cut to the band and recorded as a span, and the segment gives way to its
// uncovered pieces. What stays in remaining is left for the next slope.
void cutOutlineUnderSlope(const VhLevelObjManager&, const OdDbObjectId& roofId, std::int32_t slopeIndex,
                          const RoofSlope& slope, int surfaceMode, const OdGeLineSeg2d& baseSegment,
                          std::vector<OdGeLineSeg2d>& remaining, std::vector<NamedFacePlane>& spans, double low,
                          double high, bool useTop) {
  VhRoofReader& roofs = roofReader();
  OdGePlane bottom, topPlane;
  roofs.slopeSurfacePlanes(slope, roofId, true, bottom, topPlane);
  std::vector<Triangle2D> triangles;
  // Triangles and plane must come from the same side of the roof: the top surface flattened to
  // plan with the top plane, or the slope's own triangles with the bottom plane.
  if (useTop) {
    for (const Triangle3D& t : roofs.slopeTopTriangles(roofId, true, slope, surfaceMode))
      triangles.emplace_back(plan(t.p0), plan(t.p1), plan(t.p2));
  } else {
    triangles = slope.getTriangles();
  }
  const OdGePlane& plane = useTop ? topPlane : bottom;
  const EnvelopeFaceTag tag{EnvelopeFaceKind::kSlope, slopeIndex};
  const OdGeTol& tol = OdGeContext::gTol;
  for (const Triangle2D& triangle : triangles) {
    if (remaining.empty()) break;
    // The loop head does not advance k, since the list changes inside: a kept segment moves it by
    // one, a replaced one by the number of its pieces, which may be none.
    for (std::size_t k = 0; k < remaining.size();) {
      const OdGeLineSeg2d segment = remaining[k];
      SegmentClipResult clip;
      if (!clipSegmentByTriangle(clip, segment, triangle) || clip.kind != 2) {
        ++k;
        continue;
      }
      OdGePoint2d p1 = clip.first, p2 = clip.second;
      // Puts the clip points in the segment's direction, so that p1 bounds the piece before the
      // triangle and p2 the piece after it.
      if (segment.startPoint().distanceTo(p1) > segment.startPoint().distanceTo(p2)) std::swap(p1, p2);
      OdGePoint3d a, b;
      // A vertical plane has no point above the plan position, and a very short chord makes no
      // span; in both cases the segment stays whole for other triangles. The low passed in is only
      // the height the projection starts from.
      if (!projectVertically(plane, p1, low, a) || !projectVertically(plane, p2, low, b) ||
          a.distanceTo(b) <= kSpanPointTol) {
        ++k;
        continue;
      }
      OdGePoint2d startRest, endRest;
      const int band = clipChordToBand(low, high, a, b, startRest, endRest);
      if (band <= 0) {
        ++k;
        continue;
      }
      // Parameters refer to the full base segment, not the current piece, so spans from different
      // pieces and slopes can be compared along one axis.
      spans.push_back({baseSegment.paramOf(plan(a), tol), a, baseSegment.paramOf(plan(b), tol), b, roofId, tag});
      // The pieces left uncovered, none of them a sliver between two cuts that the triangles of the
      // slope made a rounding apart: far out, such a piece of 1e-9 counted as uncovered, and a
      // piece too short to carry a wall-top strip ends its edge's strips.
      std::vector<OdGeLineSeg2d> pieces;
      const auto apart = [](const OdGePoint2d& from, const OdGePoint2d& to) { return from.distanceTo(to) > kSpanPointTol; };
      const auto piece = [&](const OdGePoint2d& from, const OdGePoint2d& to) {
        if (apart(from, to)) pieces.emplace_back(from, to);
      };
      if (apart(p1, segment.startPoint())) piece(segment.startPoint(), p1);
      // The part under the triangle but outside the band stays uncovered too, so a slope later in
      // the list can still take it.
      if (band == 2) piece(startRest, plan(a));
      if (band == 3) piece(plan(b), endRest);
      if (apart(p2, segment.endPoint())) piece(p2, segment.endPoint());
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
      // The pieces go in where the segment was, which keeps remaining in order along the base
      // segment. Stepping past them avoids trying the same triangle on them again.
      remaining.insert(remaining.begin() + static_cast<std::ptrdiff_t>(k), pieces.begin(), pieces.end());
      k += pieces.size();
    }
  }
}

void VhLevelObjManager::collectRoofFacesOverRoom(const OdGeLineSeg2d& baseSegment,
                                                 std::vector<OdGeLineSeg2d>& remaining,
                                                 std::vector<NamedFacePlane>& spans, double low,
                                                 const std::vector<RoofSlopeRecord>& overlaps, const VhRoomObj* room,
                                                 bool useTop, int surfaceMode, double explicitHigh) const {
  VhRoofReader& roofs = roofReader();
  for (const RoofSlopeRecord& entry : overlaps) {
    if (!roofs.isRoof(entry.roofId)) continue;
    // The upper limit is worked out per roof, because a roof on the manager's own level has none.
    // An explicit limit counts only when positive; zero or less means it was not given.
    const double high = explicitHigh > 0.0 ? explicitHigh : getRoomTopElevation(useTop, roofs.levelOf(entry.roofId), room);
    cutOutlineUnderSlope(*this, entry.roofId, entry.slopeIndex, entry.slope, surfaceMode, baseSegment, remaining,
                         spans, low, high, useTop);
    if (remaining.empty()) break;
  }
}

// --- polygons on planes and elevations

std::vector<OdGePoint3d> liftPointsToPlane(const std::vector<OdGePoint2d>& points, const OdGePlane& plane) {
  // Points that have no projection are left out, so a vertical plane gives an empty list, which
  // clipPolygonToBand then refuses.
  std::vector<OdGePoint3d> out;
  out.reserve(points.size());
  for (const OdGePoint2d& p : points)
    if (OdGePoint3d q; projectVertically(plane, p, 0.0, q)) out.push_back(q);
  return out;
}

std::vector<OdGePoint3d> liftPointsToElevation(const std::vector<OdGePoint2d>& points, double elevation) {
  std::vector<OdGePoint3d> out;
  out.reserve(points.size());
  for (const OdGePoint2d& p : points) out.emplace_back(p.x, p.y, elevation);
  return out;
}

// Walks the edges and keeps the part of each inside the band; where the loop leaves and returns,
// the two cut points are joined along the limit. A triangle with heights 0, 0 and 4 in a band of 0
// to 2 becomes a quadrilateral. After a result of false, out may still hold points.
bool clipPolygonToBand(double low, double high, const std::vector<OdGePoint3d>& points,
                       std::vector<OdGePoint3d>& out, double minArea) {
  out.clear();
  if (points.size() < 3) return false;
  const auto bound = [&](double z) { return z < low ? low : high; };
  // Each point merges with the point before it, and the last with the first, never with a point
  // further along: which corners survive must not depend on where the loop starts (a corner a few
  // millimetres from the loop's first point is a corner). Points moved onto a band limit merge
  // with a neighbour closer than the merge distance; the polygon's own corners are apart as they
  // come and merge only where they coincide (to within a micrometre: far out in the drawing two
  // computations of one corner differ in their last bits).
  std::vector<bool> moved;
  const auto merges = [](const OdGePoint3d& a, bool aMoved, const OdGePoint3d& b, bool bMoved) {
    return a.distanceTo(b) <= (aMoved || bMoved ? kBandPointMerge : kSpanPointTol);
  };
  const auto append = [&](const OdGePoint3d& point, bool pointMoved) {
    if (!out.empty() && merges(out.back(), moved.back(), point, pointMoved)) return;
    out.push_back(point);
    moved.push_back(pointMoved);
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Working on copies leaves the input as it is. Each corner is handled twice, as the end of one
    // edge and the start of the next, and append merges the pair.
    OdGePoint3d p = points[i], q = points[(i + 1) % points.size()];
    p.z = snapToBand(p.z, low, high, kBandPolygonSnap);
    q.z = snapToBand(q.z, low, high, kBandPolygonSnap);
    const bool pIn = inBand(p.z, low, high), qIn = inBand(q.z, low, high);
    bool clipped = false, pMoved = false, qMoved = false;
    if (!pIn && !qIn) {
      const bool opposite = (p.z < low && q.z > high) || (p.z > high && q.z < low);
      // An edge wholly above or below adds nothing; the next point kept connects straight to the
      // last one.
      if (!opposite) continue;
      const OdGePoint3d p0 = p, q0 = q;
      p = atHeight(p0, q0, bound(p0.z));
      q = atHeight(p0, q0, bound(q0.z));
      clipped = pMoved = qMoved = true;
    } else if (!pIn) {
      p = atHeight(p, q, bound(p.z));
      clipped = pMoved = true;
    } else if (!qIn) {
      q = atHeight(p, q, bound(q.z));
      clipped = qMoved = true;
    }
    // Only cut edges are dropped for being short. An uncut short edge is left to append, which
    // keeps both corners unless they coincide.
    if (clipped && p.distanceTo(q) <= kBandPointMerge) continue;
    append(p, pMoved);
    append(q, qMoved);
  }
  // The last edge ends on the first point again, so the loop usually closes with a repeat that has
  // to go. It runs on while the new last point also merges with the first.
  while (out.size() > 1 && merges(out.back(), moved.back(), out.front(), moved.front())) {
    out.pop_back();
    moved.pop_back();
  }
  return VhGeometric::_isValidLoop(out) && absoluteArea3d(out) > minArea;
}

// Appends to out. A polygon whose outer loop does not survive the band is skipped with its holes;
// a hole that fails the same test is left out and the polygon stays.
void projectLoopsToPlane(std::vector<HoledPolygon<OdGePoint3d>>& out,
                         const std::vector<HoledPolygon<OdGePoint2d>>& polygons, const OdGePlane& plane, double low,
                         double high) {
  for (const HoledPolygon<OdGePoint2d>& polygon : polygons) {
    std::vector<OdGePoint3d> outer;
    if (!clipPolygonToBand(low, high, liftPointsToPlane(polygon.outer, plane), outer, kOverlapMinArea)) continue;
    HoledPolygon<OdGePoint3d> lifted;
    lifted.setOuterLoop(outer);
    if (lifted.outer.empty()) continue;
    for (const std::vector<OdGePoint2d>& hole : polygon.holes)
      if (std::vector<OdGePoint3d> clipped;
          clipPolygonToBand(low, high, liftPointsToPlane(hole, plane), clipped, kOverlapMinArea))
        lifted.addHole(clipped);
    // Measured with the holes taken off, so a polygon that its holes nearly fill is dropped even
    // though its outer loop passed.
    if (holedPolygon3dArea(lifted) > kLiftedMinArea) out.push_back(std::move(lifted));
  }
}

// The counterpart of projectLoopsToPlane for a level surface: all points get one height, so no
// band is needed and only the validity of the loops and the final area are tested.
void liftLoopsToHoledPolygons(std::vector<HoledPolygon<OdGePoint3d>>& out,
                              const std::vector<HoledPolygon<OdGePoint2d>>& polygons, double elevation) {
  for (const HoledPolygon<OdGePoint2d>& polygon : polygons) {
    const std::vector<OdGePoint3d> outer = liftPointsToElevation(polygon.outer, elevation);
    if (!VhGeometric::_isValidLoop(outer)) continue;
    HoledPolygon<OdGePoint3d> lifted;
    lifted.setOuterLoop(outer);
    if (lifted.outer.empty()) continue;
    for (const std::vector<OdGePoint2d>& hole : polygon.holes)
      if (const std::vector<OdGePoint3d> h = liftPointsToElevation(hole, elevation); VhGeometric::_isValidLoop(h))
        lifted.addHole(h);
    if (holedPolygon3dArea(lifted) > kLiftedMinArea) out.push_back(std::move(lifted));
  }
}

// Takes area away from the region: the polygons are flattened to plan and subtracted in a single
// call. One that flattens to nothing, such as a vertical face, is skipped.
void appendLoopFaces(const std::vector<HoledPolygon<OdGePoint3d>>& polygons, PlanRegion& region) {
  std::vector<HoledPolygon<OdGePoint2d>> footprints;
  for (const HoledPolygon<OdGePoint3d>& polygon : polygons)
    if (HoledPolygon<OdGePoint2d> footprint = projectHoledPolygonToXY(polygon); !footprint.outer.empty())
      footprints.push_back(std::move(footprint));
  region.subtract(footprints);
}
