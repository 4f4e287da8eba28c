// A room's net and gross volume over its own region or its floor parts, up to its ceiling parts
// and its own ceiling, less the obstructions standing in it (net), with the window reveals'
// niches (net); the room under a point and its clear height there.
#include <algorithm>

#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/planar_face_set.h"
#include "levels/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr double kMinFaceArea = 1e-6;
constexpr double kPolygonTolerance = 1e-6;

double polygonsArea(const std::vector<HoledPolygon<OdGePoint2d>>& polygons) {
  double sum = 0.0;
  for (const HoledPolygon<OdGePoint2d>& p : polygons) sum += sumTriangleAreas(triangulateHoledPolygon2d(p));
  return sum;
}

// A flat top at z over the polygons: their plan area times the height above the floor.
double flatTopVolume(const std::vector<HoledPolygon<OdGePoint2d>>& polygons, double z, double floor) {
  return polygonsArea(polygons) * std::max(0.0, z - floor);
}

// The covered part of the set: its footprint leaves the set so that no plan area counts twice.
void consume(PlanarFaceSet& set, const std::vector<HoledPolygon<OdGePoint2d>>& covered) {
  std::vector<HoledPolygon<OdGePoint2d>> rest;
  for (const HoledPolygon<OdGePoint2d>& p : covered) set.subtractHoledPolygon(p, rest, true);
}

VhRoomObjPtr openRoomForRead(const OdDbObjectId& id) {
  if (id.isNull()) return {};
  OdDbObjectPtr object = id.openObject();
  if (object.isNull()) return {};
  VhRoomObjPtr room = VhRoomObj::cast(object.get());
  if (room.isNull()) throw OdError(eNotThatKindOfClass);
  return room;
}

// The loops a floor or ceiling region is measured on: its gross region in the gross variant, its
// pruned (net) region in the net one, each brought up to date under the region's lock.
const Boundary::Region& measuredRegion(Boundary& region, bool gross) {
  return gross ? region.grossRegion() : region.netRegion();
}

bool regionHoldsPointOrEdge(Boundary& region, const OdGePoint2d& point, const OdGeTol& tol) {
  const std::vector<Triangle2D>& triangles = region.axisRegion().triangles;
  if (std::any_of(triangles.begin(), triangles.end(), [&](const Triangle2D& t) { return t.contains(point); }))
    return true;
  return region.isPointOnEdges(point, tol);
}

}  // namespace

double VhLevelObjManager::roomVolume(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod) const {
  return computeRoomVolume(roomId, gross, slopeWidthMethod);
}

double VhLevelObjManager::computeRoomVolume(const OdDbObjectId& roomId, bool gross, int) const {
  // The roof slopes over the room (and the wall-top strips of its gross envelope) join with the
  // roofs: no roof of a storey can be read yet, and the slope width method only steers them.
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  const VhRoomObjPtr room = openRoomForRead(roomId);
  const std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (level.isNull() || room.isNull() || !node) return 0.0;
  const double e = level->elevation();
  const double h = level->getHeight();
  level.release();

  double volume = 0.0;
  const std::vector<RoomSlabPart>& floorParts = room->floorParts();
  if (floorParts.empty()) {
    if (!node->ownRegion) return 0.0;
    volume = floorRegionVolume(*room, *node->ownRegion, gross, e, h, roomOwnFloorElevation(gross, e, *room), *node);
  } else {
    for (std::size_t i = 0; i < floorParts.size(); ++i) {
      const std::shared_ptr<Boundary> region = findSlabPartRegion(node->floorParts, static_cast<std::uint32_t>(i));
      if (!region) continue;
      volume += floorRegionVolume(*room, *region, gross, e, h, slabPartFloorElevation(gross, e, floorParts[i], *room),
                                  *node);
    }
  }
  // The niches of the windows set into the walls around it.
  if (!gross && node->ownRegion) {
    const WallEdgeLoops loops = node->ownRegion->netRegion().loops;
    volume += sumLoopOpeningAreas(loops.outer, true).first;
    for (const auto& hole : loops.holes) volume += sumLoopOpeningAreas(hole, true).first;
  }
  return volume;
}

double VhLevelObjManager::floorRegionVolume(const VhRoomObj& room, Boundary& region, bool gross, double e, double h,
                                            double floor, const RoomNode& node) const {
  const Boundary::Region measured = measuredRegion(region, gross);
  if (!VhGeometric::_isValidLoop(measured.loops.outer)) return 0.0;
  const std::vector<RoomSlabPart>& ceilingParts = room.ceilingParts();
  std::vector<std::pair<const RoomSlabPart*, std::shared_ptr<Boundary>>> parts;
  for (std::size_t i = 0; i < ceilingParts.size(); ++i)
    if (auto partRegion = findSlabPartRegion(node.ceilingParts, static_cast<std::uint32_t>(i)))
      parts.emplace_back(&ceilingParts[i], partRegion);

  const double ownTop = e + std::max(0.0, roomOwnCeilingHeight(gross, h, room));
  double volume = 0.0;
  if (parts.empty()) {
    // One flat top over the whole region: its own triangles give the area as they are.
    volume = sumTriangleAreas(measured.triangles) * std::max(0.0, ownTop - floor);
  } else {
    PlanarFaceSet set(measured.loops, false);
    for (const auto& [part, partRegion] : parts) {
      if (!set.hasFaceLargerThan(kMinFaceArea)) break;
      const double top = e + std::max(0.0, slabPartCeilingHeight(gross, h, *part, room));
      std::vector<HoledPolygon<OdGePoint2d>> covered;
      const WallEdgeLoops partLoops = measuredRegion(*partRegion, gross).loops;
      if (!set.intersectWithEdgeLoops(partLoops, covered, false)) continue;
      volume += flatTopVolume(covered, top, floor);
      consume(set, covered);
    }
    if (set.hasFaceLargerThan(kMinFaceArea))
      volume += flatTopVolume(facesToHoledPolygons2d(set.faces(), kPolygonTolerance), ownTop, floor);
  }
  if (!gross) volume -= roomObstructionVolume(measured.loops, room, e, h, floor, node);
  return volume;
}

double VhLevelObjManager::roomObstructionVolume(const WallEdgeLoops& loops, const VhRoomObj& room, double e, double h,
                                                double floor, const RoomNode& node) const {
  const OdDbObjectId roomId = room.objectId();
  bool any = false;
  for (const auto& [id, links] : obstructionLinks_) any = any || (!id.isNull() && links.count(roomId) != 0);
  if (!any) return 0.0;
  PlanarFaceSet set(loops, false);
  double volume = 0.0;
  for (const auto& [id, links] : obstructionLinks_) {
    if (id.isNull() || links.count(roomId) == 0) continue;
    if (!set.hasFaceLargerThan(kMinFaceArea)) break;
    OdDbObjectPtr object = id.openObject();
    if (object.isNull()) continue;
    VhObstructionObjPtr obstruction = VhObstructionObj::cast(object.get());
    if (obstruction.isNull()) throw OdError(eNotThatKindOfClass);
    if (!obstructionStandsInRoom(*obstruction, &room)) continue;
    const TopoDS_Face& face = obstruction->outlineFace();
    if (face.IsNull()) continue;
    std::vector<HoledPolygon<OdGePoint2d>> inside;
    set.intersectWithFace(face, inside, kPolygonTolerance);
    if (inside.empty()) continue;
    for (const HoledPolygon<OdGePoint2d>& polygon : inside)
      volume += obstructionPartVolume(polygon, room, *obstruction, e, h, floor, node);
    set.subtractFace(face);
  }
  return volume;
}

double VhLevelObjManager::obstructionPartVolume(const HoledPolygon<OdGePoint2d>& polygon, const VhRoomObj& room,
                                                const VhObstructionObj& obstruction, double e, double h, double floor,
                                                const RoomNode& node) const {
  // An obstruction bounded above reaches the room's top; another stops at its own height.
  const bool bounded = obstruction.constrainsHeight();
  const double ownTop = floor + obstruction.height();
  const auto limited = [&](double top) { return bounded ? top : std::min(top, ownTop); };
  PlanarFaceSet set(polygon, false);
  double volume = 0.0;
  const OrientedBox2d box = obstruction.placementFrame();
  const std::vector<RoomSlabPart>& ceilingParts = room.ceilingParts();
  for (std::size_t i = 0; i < ceilingParts.size(); ++i) {
    if (!set.hasFaceLargerThan(kMinFaceArea)) break;
    const std::shared_ptr<Boundary> partRegion = findSlabPartRegion(node.ceilingParts, static_cast<std::uint32_t>(i));
    if (!partRegion) continue;
    const WallEdgeLoops partLoops = partRegion->netRegion().loops;
    if (!OrientedBox2d::fromWallEdges(partLoops.outer).overlaps(box, OdGeContext::gTol.equalPoint())) continue;
    std::vector<HoledPolygon<OdGePoint2d>> covered;
    if (!set.intersectWithEdgeLoops(partLoops, covered, false)) continue;
    const double top = limited(std::max(e, e + slabPartCeilingHeight(false, h, ceilingParts[i], room)));
    volume += flatTopVolume(covered, top, floor);
    consume(set, covered);
  }
  if (set.hasFaceLargerThan(kMinFaceArea)) {
    const double top = limited(std::max(e, e + roomOwnCeilingHeight(false, h, room)));
    volume += flatTopVolume(facesToHoledPolygons2d(set.faces(), kPolygonTolerance), top, floor);
  }
  return volume;
}

OdDbObjectId VhLevelObjManager::findRoomAt(const OdGePoint2d& point, const OdGeTol& tol) const {
  for (const auto& [roomId, node] : roomNodes_)
    if (node && node->ownRegion && regionHoldsPointOrEdge(*node->ownRegion, point, tol)) return roomId;
  return OdDbObjectId();
}

double VhLevelObjManager::measureRoomHeightAt(const OdGePoint2d& point, int, const OdGeTol& tol) const {
  const OdDbObjectId roomId = findRoomAt(point, tol);
  if (roomId.isNull()) return -1.0;
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  const VhRoomObjPtr room = openRoomForRead(roomId);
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
    if (region && regionHoldsPointOrEdge(*region, point, tol)) {
      floor = slabPartFloorElevation(false, e, floorParts[i], *room);
      break;
    }
  }
  // Roof slopes over the point join with the roofs.
  double ceiling = roomOwnCeilingHeight(false, h, *room);
  const std::vector<RoomSlabPart>& ceilingParts = room->ceilingParts();
  for (std::size_t i = 0; i < ceilingParts.size(); ++i) {
    const std::shared_ptr<Boundary> region = findSlabPartRegion(node->ceilingParts, static_cast<std::uint32_t>(i));
    if (region && region->isPointInNetRegion(point)) {
      ceiling = slabPartCeilingHeight(false, h, ceilingParts[i], *room);
      break;
    }
  }
  return std::max(e, e + ceiling) - floor;
}
