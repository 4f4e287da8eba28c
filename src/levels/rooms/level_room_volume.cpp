// A room's net and gross volume over its own region or its floor parts, up to its ceiling parts
// and its own ceiling, less the obstructions standing in it (net), with the window reveals'
// niches (net); the room under a point and its clear height there.
#include <algorithm>

#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/plan_region.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/triangle_operations.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/planar_face_set.h"
#include "levels/level_tasks.h"
#include "levels/network/level_wall_faces.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

// Remainders up to this area are treated as used up and end the loops over slopes, ceiling parts
// and obstructions.
constexpr double kMinFaceArea = 1e-6;
constexpr double kPolygonTolerance = 1e-6;

// The area a loop encloses, about its first point (drawing coordinates are large).
double loopArea(const std::vector<OdGePoint2d>& loop) {
  double twice = 0.0;
  // Sums a fan of triangles from the first point. For a square of side 2 the two cross products
  // are 4 and 4, so twice is 8 and the area 4. A loop of fewer than three points gives 0, and the
  // absolute value makes the winding irrelevant.
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) twice += (loop[i] - loop[0]).crossProduct(loop[i + 1] - loop[0]);
  return std::fabs(twice) / 2.0;
}

// The plan area of the polygons from their loops. The pieces left of a region cut by roof slopes
// far out can touch themselves where two cuts met a grid unit apart; a triangulation would stumble
// over such a loop, the shoelace sum does not.
double polygonsArea(const std::vector<HoledPolygon<OdGePoint2d>>& polygons) {
  double sum = 0.0;
  for (const HoledPolygon<OdGePoint2d>& p : polygons) {
    double area = loopArea(p.outer);
    for (const std::vector<OdGePoint2d>& hole : p.holes) area -= loopArea(hole);
    // Clamped polygon by polygon, so one whose holes outweigh its outline adds nothing and does
    // not eat into the area of the others.
    sum += std::max(0.0, area);
  }
  return sum;
}

// A flat top at z over the polygons: their plan area times the height above the floor.
double flatTopVolume(const std::vector<HoledPolygon<OdGePoint2d>>& polygons, double z, double floor) {
  // A top below the floor gives zero and not a negative volume. An area of 12 with its top at 5.5
  // over a floor at 3 gives 30.
  return polygonsArea(polygons) * std::max(0.0, z - floor);
}

// A sloped top over the floor: the prism under each triangle, relative to the first point in plan
// (drawing coordinates are large).
double slopedTopVolume(const std::vector<HoledPolygon<OdGePoint3d>>& pieces, double floor) {
  double volume = 0.0;
  for (const HoledPolygon<OdGePoint3d>& piece : pieces) {
    if (piece.outer.empty()) continue;
    // The shift leaves z alone, because the heights are still to be compared with the absolute
    // floor.
    const OdGeVector3d shift(piece.outer.front().x, piece.outer.front().y, 0.0);
    HoledPolygon<OdGePoint3d> local = piece;
    for (OdGePoint3d& p : local.outer) p -= shift;
    for (auto& hole : local.holes)
      for (OdGePoint3d& p : hole) p -= shift;
    for (const Triangle3D& t : triangulateHoledPolygon3d(local)) {
      // The base is the triangle's own plan dropped to the floor, so both ends of the prism have
      // the same outline.
      const Triangle3D base(OdGePoint3d(t.p0.x, t.p0.y, floor), OdGePoint3d(t.p1.x, t.p1.y, floor),
                            OdGePoint3d(t.p2.x, t.p2.y, floor));
      volume += prismVolumeAbove(base, t);
    }
  }
  return volume;
}

// The loops a floor or ceiling region is measured on: its gross region in the gross variant, its
// pruned (net) region in the net one, each brought up to date under the region's lock.
const Boundary::Region& measuredRegion(Boundary& region, bool gross) {
  return gross ? region.grossRegion() : region.netRegion();
}

// The edge test adds the points within tolerance of the boundary, which the triangles may miss. A
// point on a line shared by two regions can therefore belong to both, and the callers take the
// first that matches.
bool regionHoldsPointOrEdge(Boundary& region, const OdGePoint2d& point, const OdGeTol& tol) {
  return trianglesHoldPoint(region.axisRegion().triangles, point) || region.isPointOnEdges(point, tol);
}

}  // namespace

// Volume under one slope over what is left of the plan. The height limit e and the prism's base
// are separate values, since a floor part may lie above or below the storey's elevation.
double roofSlopePrismVolume(const VhRoofBaseObj& roof, const RoofSlope& slope, double e, double top, double floor,
                            bool gross, PlanRegion& set) {
  const std::vector<HoledPolygon<OdGePoint3d>> pieces = slopePiecesOverRegion(roof, slope, e, top, gross, set);
  if (pieces.empty()) return 0.0;
  const double volume = slopedTopVolume(pieces, floor);
  // The set is brought up to date after the pieces are cut from it, so the next slope or the flat
  // ceiling does not count the same plan again. Calling this twice with one set is thus not the
  // same as calling it once.
  appendLoopFaces(pieces, set);
  return volume;
}

// Obstructions are taken off in the net variant alone, so they are measured to the slope's lower
// surface.
double obstructionSlopeVolume(const VhRoofBaseObj& roof, const RoofSlope& slope, double e, double top, double floor,
                              PlanRegion& set) {
  return roofSlopePrismVolume(roof, slope, e, top, floor, false, set);
}

// Rooms cannot be measured while a level task is running.
bool VhLevelObjManager::canMeasureRooms() const { return !insideLevelTask(); }

double VhLevelObjManager::roomVolume(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod) const {
  return computeRoomVolume(roomId, gross, slopeWidthMethod);
}

// Adds up the room's floor regions, then the roof guests and, for the net volume, the window
// niches. A level, room or node that cannot be had gives 0.
double VhLevelObjManager::computeRoomVolume(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod) const {
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  const std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (level.isNull() || room.isNull() || !node) return 0.0;
  const double e = level->elevation();
  const double h = level->getHeight();
  // The elevation and height are read before the release, as the pointer is empty after it. The
  // level is let go here because roomSlopeRecords opens it again by its id.
  level.release();
  // Gathered once for the whole room: each floor part cuts its own region from the same sorted
  // list.
  const std::vector<RoofSlopeRecord> slopes = roomSlopeRecords(roomId, gross, slopeWidthMethod);

  double volume = 0.0;
  const std::vector<RoomSlabPart>& floorParts = room->floorParts();
  if (floorParts.empty()) {
    if (!node->ownRegion) return 0.0;
    volume = floorRegionVolume(*room, *node->ownRegion, gross, e, h, roomOwnFloorElevation(gross, e, *room), *node,
                               slopes);
  } else {
    // Each floor part is measured over its own region and from its own floor elevation. Region and
    // part are matched by their index in the list, and a part without a region adds nothing.
    for (std::size_t i = 0; i < floorParts.size(); ++i) {
      const std::shared_ptr<Boundary> region = findSlabPartRegion(node->floorParts, static_cast<std::uint32_t>(i));
      if (!region) continue;
      volume += floorRegionVolume(*room, *region, gross, e, h, slabPartFloorElevation(gross, e, floorParts[i], *room),
                                  *node, slopes);
    }
  }
  // Stands outside the loop over the floor parts, since guests belong to the room as a whole and
  // would otherwise be added once for each part.
  volume += roomRoofGuestVolume(*node, slopes, gross);
  // The niches of the windows set into the walls around it.
  if (!gross && node->ownRegion) {
    const WallEdgeLoops loops = node->ownRegion->netRegion().loops;
    volume += sumLoopOpeningAreas(loops.outer, true).first;
    for (const auto& hole : loops.holes) volume += sumLoopOpeningAreas(hole, true).first;
  }
  return volume;
}

double VhLevelObjManager::roomRoofGuestVolume(const RoomNode& node, const std::vector<RoofSlopeRecord>& slopes,
                                              bool gross) const {
  if (!node.ownRegion || slopes.empty()) return 0.0;
  // A roof usually appears with several slopes. Without this list of distinct roofs, its guests
  // would be counted once for each slope.
  std::vector<OdDbObjectId> roofIds;
  for (const RoofSlopeRecord& r : slopes)
    if (std::find(roofIds.begin(), roofIds.end(), r.roofId) == roofIds.end()) roofIds.push_back(r.roofId);
  double volume = 0.0;
  for (const OdDbObjectId& roofId : roofIds)
    for (const OdDbObjectId& guestId : getRoofGuestsOfRoof(roofId)) {
      OdDbObjectPtr object = guestId.openObject();
      const auto* guest = dynamic_cast<const VhRoofGuestObj*>(object.get());
      if (!guest) continue;
      int count = 0;
      // Each outline of the guest on its host slope counts where its centroid lies.
      for (const VhRoofGuestObj::SurfaceOutline& outline : guest->getBottomOutlines3d(false))
        if (regionHoldsPointOrEdge(*node.ownRegion, OdGePoint2d(outline.second.x, outline.second.y),
                                   OdGeContext::gTol))
          ++count;
      // The guest's whole volume is added for each outline found in the room. With an inner volume
      // of 6 and two outlines inside, the net sum grows by 12.
      if (count > 0) volume += count * (gross ? guest->getGrossVolume() : guest->getInnerVolume());
    }
  return volume;
}

// Fills the plan region from above in a fixed order: roof slopes from the lowest up, then the
// ceiling parts, then the room's own ceiling over whatever is left. Each step takes its plan out
// of the set, so no spot is counted under two tops.
double VhLevelObjManager::floorRegionVolume(const VhRoomObj& room, Boundary& region, bool gross, double e, double h,
                                            double floor, const RoomNode& node,
                                            const std::vector<RoofSlopeRecord>& slopes) const {
  // A copy, so loops and triangles stay from one state of the region while the calls below run.
  const Boundary::Region measured = measuredRegion(region, gross);
  if (!VhGeometric::_isValidLoop(measured.loops.outer)) return 0.0;
  const std::vector<RoomSlabPart>& ceilingParts = room.ceilingParts();
  std::vector<std::pair<const RoomSlabPart*, std::shared_ptr<Boundary>>> parts;
  // Ceiling parts without a region are left out here, so a room whose parts all lack one can still
  // take the short way with one flat top. The list points into the room's own parts, which must
  // stay unchanged until the end of the method.
  for (std::size_t i = 0; i < ceilingParts.size(); ++i)
    if (auto partRegion = findSlabPartRegion(node.ceilingParts, static_cast<std::uint32_t>(i)))
      parts.emplace_back(&ceilingParts[i], partRegion);

  // The ceiling height is measured from the storey's elevation and cannot pull the top below it.
  // With e = 3 a height of 2.5 gives 5.5, a height of -0.5 gives 3.
  const double ownTop = e + std::max(0.0, roomOwnCeilingHeight(gross, h, room));
  double volume = 0.0;
  if (parts.empty() && slopes.empty()) {
    // One flat top over the whole region: its own triangles give the area as they are.
    volume = sumTriangleAreas(measured.triangles) * std::max(0.0, ownTop - floor);
  } else {
    PlanRegion set(measured.loops);
    for (const RoofSlopeRecord& record : slopes) {
      if (!set.hasPieceLargerThan(kMinFaceArea)) break;
      OdDbObjectPtr object = record.roofId.openObject();
      const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(object.get());
      if (roof.isNull()) continue;
      // The room's top depends on the level of the roof, so it is asked for anew with each record.
      const double top = getRoomTopElevation(gross, roof->levelId(), &room);
      volume += roofSlopePrismVolume(*roof, record.slope, e, top, floor, gross, set);
    }
    for (const auto& [part, partRegion] : parts) {
      if (!set.hasPieceLargerThan(kMinFaceArea)) break;
      const double top = e + std::max(0.0, slabPartCeilingHeight(gross, h, *part, room));
      // The ceiling part is measured on the same variant as the floor region, gross with gross and
      // net with net, so that their boundaries match.
      const std::vector<HoledPolygon<OdGePoint2d>> covered =
          set.common(measuredRegion(*partRegion, gross).loops, PlanRegion::kMinPieceArea);
      if (covered.empty()) continue;
      volume += flatTopVolume(covered, top, floor);
      // Where two ceiling parts overlap, the one earlier in the room's list sets the height,
      // because the later one finds that plan already gone.
      set.subtract(covered);
    }
    if (set.hasPieceLargerThan(kMinFaceArea)) volume += flatTopVolume(set.pieces(kPolygonTolerance), ownTop, floor);
  }
  // Works on the loops of this floor region, so an obstruction that stands across two floor parts
  // is taken off in each by its share, down to that part's floor.
  if (!gross) volume -= roomObstructionVolume(measured.loops, room, e, h, floor, node, slopes);
  return volume;
}

double VhLevelObjManager::roomObstructionVolume(const WallEdgeLoops& loops, const VhRoomObj& room, double e, double h,
                                                double floor, const RoomNode& node,
                                                const std::vector<RoofSlopeRecord>& slopes) const {
  const OdDbObjectId roomId = room.objectId();
  bool any = false;
  // A first look through the links spares building the face set for a room to which no obstruction
  // is linked.
  for (const auto& [id, links] : obstructionLinks_) any = any || (!id.isNull() && links.count(roomId) != 0);
  if (!any) return 0.0;
  PlanarFaceSet set(loops, false);
  double volume = 0.0;
  for (const auto& [id, links] : obstructionLinks_) {
    if (id.isNull() || links.count(roomId) == 0) continue;
    if (!set.hasFaceLargerThan(kMinFaceArea)) break;
    VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(id);
    if (obstruction.isNull()) continue;
    if (!obstructionStandsInRoom(*obstruction, &room)) continue;
    // The face is a reference into the obstruction, which has to stay open until the subtraction
    // at the end of this pass.
    const TopoDS_Face& face = obstruction->outlineFace();
    if (face.IsNull()) continue;
    std::vector<HoledPolygon<OdGePoint2d>> inside;
    set.intersectWithFace(face, inside, kPolygonTolerance);
    if (inside.empty()) continue;
    for (const HoledPolygon<OdGePoint2d>& polygon : inside)
      volume += obstructionPartVolume(polygon, room, *obstruction, e, h, floor, node, slopes);
    // Comes after all its pieces are measured. Obstructions that overlap are thus taken off once,
    // with the height of the one that comes first in the links.
    set.subtractFace(face);
  }
  return volume;
}

double VhLevelObjManager::obstructionPartVolume(const HoledPolygon<OdGePoint2d>& polygon, const VhRoomObj& room,
                                                const VhObstructionObj& obstruction, double e, double h, double floor,
                                                const RoomNode& node,
                                                const std::vector<RoofSlopeRecord>& slopes) const {
  // An obstruction bounded above reaches the room's top; another stops at its own height.
  const bool bounded = obstruction.constrainsHeight();
  // The obstruction's height is counted from the floor handed in, not from the storey's elevation.
  // With a floor at 3 and a height of 1.2 its top is 4.2, which a ceiling at 5.5 is cut down to
  // unless constrainsHeight() holds.
  const double ownTop = floor + obstruction.height();
  const auto limited = [&](double top) { return bounded ? top : std::min(top, ownTop); };
  // A set of its own for this piece: the slopes and ceilings use it up here without touching the
  // region the room's volume is summed over.
  PlanRegion set(polygon);
  double volume = 0.0;
  // Serves the quick overlap tests alone; the exact shape comes from the polygon.
  const OrientedBox2d box = obstruction.placementFrame();
  for (const RoofSlopeRecord& record : slopes) {
    if (!set.hasPieceLargerThan(kMinFaceArea)) break;
    OdDbObjectPtr object = record.roofId.openObject();
    const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(object.get());
    if (roof.isNull()) continue;
    const OdArray<OdGePoint2d> footprint = roof->getFootprint();
    if (footprint.empty() || !OrientedBox2d::fromPoints(footprint.asArrayPtr(), footprint.size())
                                  .overlaps(box, OdGeContext::gTol.equalPoint()))
      continue;
    // The obstruction's own top goes in as the upper limit of the slope, so one that is not
    // bounded above is not measured up to a roof far over it.
    const double top = limited(getRoomTopElevation(false, roof->levelId(), &room));
    volume += obstructionSlopeVolume(*roof, record.slope, e, top, floor, set);
  }
  const std::vector<RoomSlabPart>& ceilingParts = room.ceilingParts();
  for (std::size_t i = 0; i < ceilingParts.size(); ++i) {
    if (!set.hasPieceLargerThan(kMinFaceArea)) break;
    const std::shared_ptr<Boundary> partRegion = findSlabPartRegion(node.ceilingParts, static_cast<std::uint32_t>(i));
    if (!partRegion) continue;
    const WallEdgeLoops partLoops = partRegion->netRegion().loops;
    // A ceiling part away from the obstruction is dropped by its box before the more costly
    // intersection.
    if (!OrientedBox2d::fromWallEdges(partLoops.outer).overlaps(box, OdGeContext::gTol.equalPoint())) continue;
    const std::vector<HoledPolygon<OdGePoint2d>> covered = set.common(partLoops, PlanRegion::kMinPieceArea);
    if (covered.empty()) continue;
    const double top = limited(std::max(e, e + slabPartCeilingHeight(false, h, ceilingParts[i], room)));
    volume += flatTopVolume(covered, top, floor);
    set.subtract(covered);
  }
  // What neither a slope nor a ceiling part covers reaches up to the room's own ceiling, under the
  // same limit.
  if (set.hasPieceLargerThan(kMinFaceArea)) {
    const double top = limited(std::max(e, e + roomOwnCeilingHeight(false, h, room)));
    volume += flatTopVolume(set.pieces(kPolygonTolerance), top, floor);
  }
  return volume;
}

OdDbObjectId VhLevelObjManager::findRoomAt(const OdGePoint2d& point, const OdGeTol& tol) const {
  // The first room in the order of roomNodes_ that holds the point is returned, and a null id if
  // there is none.
  for (const auto& [roomId, node] : roomNodes_)
    if (node && node->ownRegion && regionHoldsPointOrEdge(*node->ownRegion, point, tol)) return roomId;
  return OdDbObjectId();
}

double VhLevelObjManager::measureRoomHeightAt(const OdGePoint2d& point, int, const OdGeTol& tol) const {
  const OdDbObjectId roomId = findRoomAt(point, tol);
  // Returns -1 for no room or one that cannot be read, which keeps that case apart from a clear
  // height of 0.
  if (roomId.isNull()) return -1.0;
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  const std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (level.isNull() || room.isNull() || !node) return -1.0;
  const double e = level->elevation();
  const double h = level->getHeight();
  // A point in the room's region but under none of its floor parts stands on the room's own
  // floor, not on the storey's zero.
  double floor = roomOwnFloorElevation(false, e, *room);
  const std::vector<RoomSlabPart>& floorParts = room->floorParts();
  for (std::size_t i = 0; i < floorParts.size(); ++i) {
    const std::shared_ptr<Boundary> region = findSlabPartRegion(node->floorParts, static_cast<std::uint32_t>(i));
    // The first floor part holding the point decides, also where two parts overlap or share an
    // edge.
    if (region && regionHoldsPointOrEdge(*region, point, tol)) {
      floor = slabPartFloorElevation(false, e, floorParts[i], *room);
      break;
    }
  }
  // The records come sorted from the lowest up, so the first one over the point whose plane can be
  // hit gives the answer, and the ceiling is not looked at. A record that fails to open or to
  // project passes the question on to the next.
  for (const RoofSlopeRecord& record : findRoofSlopesOverRoom(roomId, *level, tol)) {
    if (!record.slope.containsPoint(point, tol)) continue;
    OdDbObjectPtr object = record.roofId.openObject();
    const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(object.get());
    if (roof.isNull()) continue;
    OdGePlane bottom, top;
    OdGePoint3d hit;
    if (!getSlopeSurfacePlanes(*roof, record.slope, false, bottom, top) ||
        !bottom.project(OdGePoint3d(point.x, point.y, 0.0), OdGeVector3d::kZAxis, hit))
      continue;
    // The hit is held between the floor and the room's top before the floor is taken off. With a
    // floor at 3 and a top at 5.5, a hit at 5.2 gives 2.2, one at 6 gives 2.5 and one at 2.5 gives
    // 0.
    return std::min(getRoomTopElevation(false, roof->levelId(), room.get()), std::max(floor, hit.z)) - floor;
  }
  double ceiling = roomOwnCeilingHeight(false, h, *room);
  const std::vector<RoomSlabPart>& ceilingParts = room->ceilingParts();
  for (std::size_t i = 0; i < ceilingParts.size(); ++i) {
    const std::shared_ptr<Boundary> region = findSlabPartRegion(node->ceilingParts, static_cast<std::uint32_t>(i));
    if (region && region->isPointInNetRegion(point)) {
      ceiling = slabPartCeilingHeight(false, h, ceilingParts[i], *room);
      break;
    }
  }
  // The ceiling height counts from the storey's elevation, the result from the floor at the point.
  // With e = 3, a ceiling height of 2.5 and a floor at 3.1 the clear height is 2.4.
  return std::max(e, e + ceiling) - floor;
}
