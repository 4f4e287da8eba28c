// The roof slopes that close a room from above, lowest first, each with the part of the room's
// plan it covers; the roofs of every storey are candidates. For the gross measures, the narrow
// strips over the counted wall share where a slope ends between the wall's inner face and the
// room's boundary line.
#include <algorithm>
#include <limits>
#include <unordered_set>

#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/plan_region.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_faces.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "roofs/roof_slope_construction.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

// What a slope must claim of a room's plan to count.
constexpr double kMinClaimedArea = 1e-4;
// Edges, and their shifted copies, of this length or shorter are not cut by the roofs and yield no
// strip.
constexpr double kMinStripPiece = 0.001;
// Once no free piece of the plan is larger than this, the higher slopes are no longer tried.
constexpr double kMinFaceArea = 1e-6;

// The spans under one slope come a triangle of its tessellation at a time. Neighbouring spans of
// one slope on its one plane make one strip: cut where the tessellation happens to cut, a strip
// could come out narrower than the smallest piece the plan keeps and leave its part of the gross
// top to the ceiling, depending on how the drawing is turned.
void mergeSpansOfOneSlope(std::vector<NamedFacePlane>& spans) {
  // Merging compares a span with the last one kept and with no other, so the spans must stand in
  // order along the segment first.
  std::stable_sort(spans.begin(), spans.end(),
                   [](const NamedFacePlane& a, const NamedFacePlane& b) { return a.startParam < b.startParam; });
  std::vector<NamedFacePlane> merged;
  for (const NamedFacePlane& span : spans) {
    if (!merged.empty()) {
      NamedFacePlane& last = merged.back();
      // Two spans join when roof and tag agree and the gap between them is within kSpanPointTol.
      // Spans 0 to 0.4 and 0.4 to 1 of one slope become one span from 0 to 1. A span of another
      // slope in between keeps them apart.
      if (last.objectId == span.objectId && last.tag == span.tag && last.end.distanceTo(span.start) <= kSpanPointTol) {
        // The joined span keeps its first start point and parameter; parameter and point at the
        // end move together, because the strip's two long sides are later built from one each.
        last.endParam = span.endParam;
        last.end = span.end;
        continue;
      }
    }
    merged.push_back(span);
  }
  spans = std::move(merged);
}


// Gives the fallback when the roof has no level that opens as a VhLevelObj. The callers choose it
// differently: the candidate search passes 0.0, so the roof's own elevation then stands alone,
// while the strips pass the elevation of the room's storey.
double roofLevelElevation(const VhRoofBaseObj& roof, double fallback) {
  OdDbEntityPtr level = roof.openLevel();
  const auto* storey = dynamic_cast<const VhLevelObj*>(level.get());
  return storey ? storey->elevation() : fallback;
}

// The plan area of the polygons, each triangulated about its own first point: drawing
// coordinates are large.
double planArea(const std::vector<HoledPolygon<OdGePoint3d>>& pieces) {
  // The pieces may lie on a sloped plane; they are flattened to XY first, so a steep slope counts
  // with the plan it covers and not with its larger true surface.
  double area = 0.0;
  for (const HoledPolygon<OdGePoint3d>& piece : pieces) {
    HoledPolygon<OdGePoint2d> plan = projectHoledPolygonToXY(piece);
    if (plan.outer.empty()) continue;
    // Taken as a copy before the loop, because the first subtraction turns the front point itself
    // into the origin. Holes get the same shift, or they would no longer lie inside their outline.
    const OdGeVector2d shift = plan.outer.front().asVector();
    for (OdGePoint2d& p : plan.outer) p -= shift;
    for (auto& hole : plan.holes)
      for (OdGePoint2d& p : hole) p -= shift;
    area += sumTriangleAreas(triangulateHoledPolygon2d(plan));
  }
  return area;
}

// Undoes the coding of slope indexes. An index below kMaxAddressable is the slope's own; a larger
// one belongs to a sub-slope and carries its parent in the hundreds, counted from one. If 305 is
// such a code, 305 / 100 - 1 gives parent slope 2.
bool denotesSlope(std::int32_t index, int slope) {
  return (index < RoofSlope::kMaxAddressable ? index : index / 100 - 1) == slope;
}

}  // namespace

// With a levels host the list comes from the host; without one, the roofs linked in this manager
// have to do. Callers still test each roof against the room, so a roof far from it may be in the
// list.
std::vector<OdDbObjectId> documentRoofIds(const VhLevelObjManager& manager, OdDbDatabase* pDb) {
  if (VhLevelsHost* host = levelsHostOf(pDb)) return host->getAllRoofIds();
  std::vector<OdDbObjectId> ids;
  for (const auto& [roofId, linked] : manager.roofLinks()) ids.push_back(roofId);
  return ids;
}

// Sorts in three steps: a key for each record, a sort of the keys, then the records moved into the
// order of the keys. The lowest-first claims in findRoofSlopesOverRoom and the volume sums rest on
// this order.
void sortSlopeRecords(std::vector<RoofSlopeRecord>& records) {
  // The height each record is compared by, computed once: compared pair by pair the "below" test
  // need not be a strict weak order, and the sort must never read past the ends. Equal heights
  // keep a fixed order by roof handle and slope index.
  struct Keyed {
    double height;
    OdUInt64 handle;
    std::int32_t index;
    std::size_t at;
  };
  std::vector<Keyed> keys;
  keys.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const RoofSlopeRecord& r = records[i];
    const RoofSlopeEntry entry{r.roofId, 0, r.slope, r.coverLoops};
    keys.push_back({slopeEntryReferenceHeight(entry, false), static_cast<OdUInt64>(r.roofId.getHandle()),
                    r.slopeIndex, i});
  }
  // At equal height and within one roof the smaller index comes first. Wall strips carry negative
  // indexes, so strips -2 and -1 stand before slope 0.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if (a.height != b.height) return a.height < b.height;
    if (a.handle != b.handle) return a.handle < b.handle;
    return a.index < b.index;
  });
  std::vector<RoofSlopeRecord> sorted;
  sorted.reserve(records.size());
  // Each position occurs in just one key, so no record is moved from twice.
  for (const Keyed& k : keys) sorted.push_back(std::move(records[k.at]));
  records = std::move(sorted);
}

// Works in three passes. The first gathers the counting slopes of roofs that meet the room's net
// plan and height, the second lets them claim plan from the lowest up, and the third adds the
// unclaimed slopes of the roofs that claimed something. A null or unopenable room, or one without
// a valid own region, gives an empty list.
std::vector<RoofSlopeRecord> VhLevelObjManager::findRoofSlopesOverRoom(const OdDbObjectId& roomId,
                                                                       const VhLevelObj& level,
                                                                       const OdGeTol& tol) const {
  std::vector<RoofSlopeRecord> result;
  if (roomId.isNull()) return result;
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  if (room.isNull()) return result;
  const std::shared_ptr<RoomNode> node = getRoomNode(roomId);
  if (!node || !node->ownRegion) return result;
  const WallEdgeLoops loops = node->ownRegion->netRegion().loops;
  if (!VhGeometric::_isValidLoop(loops.outer)) return result;

  BoundaryEdgesBoolean cover(loops);
  const double s = level.elevation();
  const OrientedBox2d roomBox = OrientedBox2d::fromWallEdges(loops.outer);

  std::vector<RoofSlopeRecord> found;
  for (const OdDbObjectId& roofId : documentRoofIds(*this, level.database())) {
    const VhRoofBaseObjPtr roof = openAs<VhRoofBaseObj>(roofId);
    if (roof.isNull()) continue;
    // The box test is a cheap filter ahead of the exact intersection below; it is widened by the
    // tolerance, so a roof that just touches the room's box is still examined.
    const OdArray<OdGePoint2d> footprint = roof->getFootprint();
    if (footprint.empty() ||
        !OrientedBox2d::fromPoints(footprint.asArrayPtr(), footprint.size()).overlaps(roomBox, tol.equalPoint()))
      continue;
    const double base = roof->getElevation() + roofLevelElevation(*roof, 0.0);
    // A roof whose base lies above the top the room may reach for that roof's level cannot close
    // it from above.
    if (base > getRoomTopElevation(false, roof->levelId(), room.get())) continue;
    // The box starts inside out, so a call that fills in nothing leaves it invalid. A roof without
    // valid extents stays a candidate; one with valid extents is dropped when its highest point
    // lies below the storey's elevation.
    OdGeExtents3d extents(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
    if (roof->getGeomExtents(extents) == eOk && extents.isValidExtents() && s > extents.maxPoint().z) continue;
    std::vector<std::vector<OdGePoint2d>> roofCover;
    if (!cover.intersectWithPolygon(footprint, roofCover, false)) continue;
    const std::vector<RoofSlope>& slopes = roof->slopes();
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      const RoofSlope& slope = slopes[i];
      if (!isCountingRoofSlope(slope)) continue;
      // A slope without sub-slopes carries the cover of the whole roof footprint over the room,
      // not of its own outline; its real share is found in the claiming pass. A divided slope is
      // not recorded itself, but through its sub-slopes, each with its own cover.
      if (slope.subSlopes.empty()) {
        found.push_back({roofId, static_cast<std::int32_t>(i), slope, roofCover});
        continue;
      }
      for (std::size_t k = 0; k < slope.subSlopes.size(); ++k) {
        const RoofSlope& sub = slope.subSlopes[k];
        std::vector<std::vector<OdGePoint2d>> subCover;
        if (isCountingRoofSlope(sub) && cover.intersectWithHoledPolygon(sub.outline, subCover, false))
          found.push_back({roofId, subSlopeIndexCode(static_cast<int>(i), static_cast<int>(k)), sub,
                           std::move(subCover)});
      }
    }
  }
  if (found.empty()) return result;
  sortSlopeRecords(found);

  // The lowest slope claims the part of the plan it covers; each next one what is still free.
  PlanRegion free(node->ownRegion->netRegion().loops);
  std::vector<OdDbObjectId> contributing;
  for (const RoofSlopeRecord& record : found) {
    // The slopes come lowest first, so once the plan is used up the ones left all lie higher in
    // the order and have nothing to close.
    if (!free.hasPieceLargerThan(kMinFaceArea)) break;
    OdDbObjectPtr roofObject = record.roofId.openObject();
    const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(roofObject.get());
    if (roof.isNull()) continue;
    const double top = getRoomTopElevation(false, roof->levelId(), room.get());
    if (!VhGeometric::_isValidHoledPolygon(record.slope.outline)) continue;
    // Asks for the common part without changing free. A slope turned down by one of the tests
    // below therefore takes nothing away, and a higher slope can still claim the same plan.
    const std::vector<HoledPolygon<OdGePoint2d>> parts = free.common(record.slope.outline, PlanRegion::kMinPieceArea);
    if (parts.empty()) continue;
    OdGePlane bottom, upper;
    if (!getSlopeSurfacePlanes(*roof, record.slope, false, bottom, upper)) continue;
    // The range starts inverted. If no corner can be projected, as on a vertical plane, lo stays
    // above hi and the slope is passed over.
    double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
    // On a plane the height changes linearly over the plan, so its extremes lie at the corners of
    // the outer loops and the holes need not be looked at.
    for (const HoledPolygon<OdGePoint2d>& part : parts)
      for (const OdGePoint2d& p : part.outer) {
        OdGePoint3d hit;
        if (!bottom.project(OdGePoint3d(p.x, p.y, 0.0), OdGeVector3d::kZAxis, hit)) continue;
        lo = std::min(lo, hit.z);
        hi = std::max(hi, hit.z);
      }
    // The slope must reach into the height between the storey's elevation and the room's top. With
    // s = 3 and top = 5.5, a slope from 2 to 4 goes on, one from 5.6 to 7 or from 1 to 2.5 does
    // not.
    if (lo > hi || s > hi || lo > top) continue;
    std::vector<HoledPolygon<OdGePoint3d>> pieces;
    projectLoopsToPlane(pieces, parts, bottom, s, top);
    // Measured on the projected pieces and not on parts, since those were cut from the plan alone,
    // before the height limits s and top came in.
    if (planArea(pieces) <= kMinClaimedArea) continue;
    result.push_back(record);
    // A roof with several claiming slopes is noted once, or the pass below would go through its
    // slopes repeatedly.
    if (std::find(contributing.begin(), contributing.end(), record.roofId) == contributing.end())
      contributing.push_back(record.roofId);
    // Must follow the acceptance of the record: from here on the next slopes see the plan with
    // these pieces accounted for.
    appendLoopFaces(pieces, free);
  }

  // A roof that closes the room brings all its slopes: those it claimed nothing with come without
  // cover loops.
  for (const OdDbObjectId& roofId : contributing) {
    const VhRoofBaseObjPtr roof = openAs<VhRoofBaseObj>(roofId);
    if (roof.isNull()) continue;
    const std::vector<RoofSlope>& slopes = roof->slopes();
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      if (!isCountingRoofSlope(slopes[i])) continue;
      const bool listed = std::any_of(result.begin(), result.end(), [&](const RoofSlopeRecord& r) {
        return r.roofId == roofId && r.slopeIndex >= 0 && denotesSlope(r.slopeIndex, static_cast<int>(i));
      });
      if (listed) continue;
      if (slopes[i].subSlopes.empty()) {
        result.push_back({roofId, static_cast<std::int32_t>(i), slopes[i], {}});
        continue;
      }
      for (std::size_t k = 0; k < slopes[i].subSlopes.size(); ++k)
        if (isCountingRoofSlope(slopes[i].subSlopes[k]))
          result.push_back({roofId, subSlopeIndexCode(static_cast<int>(i), static_cast<int>(k)),
                            slopes[i].subSlopes[k], {}});
    }
  }
  // The slopes added last stand at the end of the list, so it is sorted again; claimed and
  // unclaimed slopes are then mixed by height.
  sortSlopeRecords(result);
  return result;
}

void VhLevelObjManager::sliceSegmentUnderRoofs(const OdGeLineSeg2d& segment, std::vector<OdGeLineSeg2d>& pieces,
                                               std::vector<NamedFacePlane>& faces, const WallStripContext& context) const {
  // For a segment this short both lists stay as the caller filled them, so a piece passed in as
  // uncovered still counts as uncovered.
  if (segment.length() <= kMinStripPiece) return;
  collectRoofFacesOverRoom(segment, pieces, faces, context.levelElevation, context.records, context.room, context.gross,
                           context.slopeWidthMethod, -1.0);
  // Faces are collected roof by roof or slope by slope, so they are put in order along the segment
  // for the callers that walk it.
  std::stable_sort(faces.begin(), faces.end(),
                   [](const NamedFacePlane& a, const NamedFacePlane& b) { return a.startParam < b.startParam; });
}

WallTopStripMap VhLevelObjManager::collectWallTopStrips(const OdDbObjectId& roomId,
                                                        const std::vector<RoofSlopeRecord>& records, bool gross,
                                                        int slopeWidthMethod) const {
  WallTopStripMap strips;
  // Each roof of the records gets an entry even if no strip is found, so the early returns below
  // hand back empty lists and not a missing roof.
  for (const RoofSlopeRecord& r : records) strips.try_emplace(r.roofId);
  if (levelId_.isNull() || roomId.isNull()) return strips;
  OdDbObjectPtr levelObject = levelId_.openObject();
  OdDbObjectPtr roomObject = roomId.openObject();
  const VhLevelObjPtr level = VhLevelObj::cast(levelObject.get());
  const VhRoomObjPtr room = VhRoomObj::cast(roomObject.get());
  if (level.isNull() || room.isNull()) return strips;
  const std::shared_ptr<RoomNode> node = getRoomNode(roomId);
  if (!node || !node->ownRegion) return strips;

  const WallStripContext context{room.get(), level->elevation(), records, gross, slopeWidthMethod};
  const WallEdgeLoops loops = node->ownRegion->grossRegion().loops;
  // Looks for the places where a slope covers the inner line of the counted wall share but not the
  // edge itself. The edge is cut by the slopes first, what stays uncovered is shifted toward the
  // room and cut again, and each slope met there gives a strip between the two lines. A return
  // skips just this edge.
  const auto handleEdge = [&](const WallEdge& edge) {
    const OdDbObjectId wallId = edge.graphEdge() ? edge.graphEdge()->wallId : edge.ownerId();
    if (wallId.isNull()) return;
    OdDbObjectPtr wallObject = wallId.openObject();
    const VhWallObjPtr wall = VhWallObj::cast(wallObject.get());
    if (wall.isNull()) return;
    const OdGeLineSeg2d e = edge.getSegment();
    if (e.length() <= kMinStripPiece) return;
    std::vector<OdGeLineSeg2d> uncovered{e};
    std::vector<NamedFacePlane> ignored;
    sliceSegmentUnderRoofs(e, uncovered, ignored, context);
    if (uncovered.empty()) return;
    const OdGeVector2d n = wall->normalAwayFromRoom(roomId);
    const double h = wall->widthShare(room->isConditioned());
    for (const OdGeLineSeg2d& p : uncovered) {
      // The normal points away from the room, hence the minus. With n = (0, 1) and h = 0.15, a
      // piece from (0, 5) to (4, 5) is moved to y = 4.85.
      const OdGeVector2d towardRoom = n * -h;
      const OdGeLineSeg2d q(p.startPoint() + towardRoom, p.endPoint() + towardRoom);
      // An uncovered piece too short to carry a strip ends the strips of its edge.
      if (q.length() <= kMinStripPiece) return;
      std::vector<OdGeLineSeg2d> qPieces{q};
      std::vector<NamedFacePlane> faces;
      sliceSegmentUnderRoofs(q, qPieces, faces, context);
      mergeSpansOfOneSlope(faces);
      for (const NamedFacePlane& face : faces) {
        // The shift keeps length and direction, so a parameter found on q names the point straight
        // opposite on p.
        const OdGePoint2d p0 = p.evalPoint(face.startParam), p1 = p.evalPoint(face.endParam);
        OdDbObjectPtr roofObject = face.objectId.openObject();
        const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(roofObject.get());
        if (roof.isNull()) continue;
        // The outline of a slope is held relative to its roof's base, while the faces carry
        // absolute heights; the base is therefore taken off below.
        const double lower = roof->getElevation() + roofLevelElevation(*roof, level->elevation());
        OdArray<OdGePoint3d> quad;
        // The corners run round the strip: along the inner line, then back along the outer one.
        // Opposite corners share a height, so the strip may rise along the wall but is level
        // across it.
        quad.push_back(OdGePoint3d(face.start.x, face.start.y, face.start.z - lower));
        quad.push_back(OdGePoint3d(face.end.x, face.end.y, face.end.z - lower));
        quad.push_back(OdGePoint3d(p1.x, p1.y, face.end.z - lower));
        quad.push_back(OdGePoint3d(p0.x, p0.y, face.start.z - lower));
        RoofSlope strip = makeRoofSlopeFromPolygon3d(quad);
        if (!strip.hasOutline()) continue;
        strip.record.structureNumber = 0;
        strip.record.thickness = 0.0;
        strips[face.objectId].push_back(std::move(strip));
      }
    }
  };
  for (const WallEdge& edge : loops.outer) handleEdge(edge);
  for (const std::vector<WallEdge>& hole : loops.holes)
    if (VhGeometric::_isValidLoop(hole))
      for (const WallEdge& edge : hole) handleEdge(edge);
  return strips;
}

std::vector<RoofSlopeRecord> VhLevelObjManager::roomSlopeRecords(const OdDbObjectId& roomId, bool gross,
                                                                 int slopeWidthMethod) const {
  const VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  if (level.isNull()) return {};
  std::vector<RoofSlopeRecord> records = findRoofSlopesOverRoom(roomId, *level, OdGeContext::gTol);
  // A room without slopes gets no strips either, even in the gross variant.
  if (!gross || records.empty()) return records;
  const WallTopStripMap strips = collectWallTopStrips(roomId, records, gross, slopeWidthMethod);
  for (const auto& [roofId, list] : strips) {
    // Strips count down from -1, starting anew for each roof. The negative index tells them from
    // real slopes, and roof and index together stay unique.
    std::int32_t index = -1;
    for (const RoofSlope& strip : list) records.push_back({roofId, index--, strip, {}});
  }
  sortSlopeRecords(records);
  return records;
}

// Leaves the region as it is; a caller that wants the covered plan used up must pass the pieces on
// to appendLoopFaces itself. An invalid plan, no common part or missing surface planes give an
// empty list.
std::vector<HoledPolygon<OdGePoint3d>> slopePiecesOverRegion(const VhRoofBaseObj& roof, const RoofSlope& slope,
                                                             double low, double high, bool gross, const PlanRegion& region) {
  std::vector<HoledPolygon<OdGePoint3d>> pieces;
  // The gross measures run to the slope's upper surface over its plan.
  const HoledPolygon<OdGePoint2d> plan =
      gross ? getSlopeTopPolygonXY(roof.objectId(), slope) : slope.outline;
  if (!VhGeometric::_isValidHoledPolygon(plan)) return pieces;
  const std::vector<HoledPolygon<OdGePoint2d>> common = region.common(plan, PlanRegion::kMinPieceArea);
  if (common.empty()) return pieces;
  OdGePlane bottom, top;
  if (!getSlopeSurfacePlanes(roof, slope, false, bottom, top)) return pieces;
  projectLoopsToPlane(pieces, common, gross ? top : bottom, low, high);
  return pieces;
}
