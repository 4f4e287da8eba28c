// The wall's rooms: which rooms of the storey its pieces bound, on which side they lie, and the
// side structures facing them. The storey's wall network keeps the room regions; a region's edges
// name the walls they lie on.
#include <algorithm>
#include <utility>

#include "elements/structure_queries.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_edge_loop_operations.h"

namespace {

OdGeVector2d leftNormalOf(const OdGeVector2d& d) { return OdGeVector2d(-d.y, d.x); }

// The pieces of the wall in the region's boundary (its outline and holes), longest first.
std::vector<OdGeLineSeg2d> piecesOf(Boundary& region, const OdDbObjectId& wallId) {
  std::vector<OdGeLineSeg2d> pieces = collectSegmentsOfObject(region.axisRegion().loops, wallId);
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const OdGeLineSeg2d& a, const OdGeLineSeg2d& b) { return a.length() > b.length(); });
  return pieces;
}

// The ids of (id, length) pairs, the longest first (ties keep the network's order).
std::vector<OdDbObjectId> longestFirst(std::vector<std::pair<OdDbObjectId, double>> rooms) {
  std::stable_sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<OdDbObjectId> ids;
  ids.reserve(rooms.size());
  for (const auto& [id, length] : rooms) ids.push_back(id);
  return ids;
}

}  // namespace

std::vector<OdDbObjectId> VhWallObj::adjacentRooms() const {
  assertReadEnabled();
  VhWallNetwork* network = wallNetworkOf(database(), levelId());
  if (!network) return {};
  std::vector<std::pair<OdDbObjectId, double>> rooms;
  for (const WallRoomNode& node : network->roomNodes()) {
    if (!node.region) continue;
    double total = 0.0;
    for (const OdGeLineSeg2d& piece : collectSegmentsOfObject(node.region->axisRegion().loops, objectId()))
      total += piece.length();
    if (total > 0.0) rooms.emplace_back(node.roomId, total);
  }
  return longestFirst(std::move(rooms));
}

std::vector<OdDbObjectId> VhWallObj::roomsAt(const OdGePoint2d& point) const {
  assertReadEnabled();
  VhWallNetwork* network = wallNetworkOf(database(), levelId());
  if (!network) return {};
  const OdGeVector2d n = leftNormalOf(getCenterLine().direction());
  const OdGeLineSeg2d across(point + n * width_, point - n * width_);
  std::vector<std::pair<OdDbObjectId, double>> rooms;
  for (const WallRoomNode& node : network->roomNodes()) {
    if (!node.region) continue;
    for (const OdGeLineSeg2d& piece : collectSegmentsOfObject(node.region->axisRegion().loops, objectId())) {
      OdGePoint2d crossing;
      if (VhGeometric::_intersectSegSeg(piece, across, crossing, OdGeContext::gTol)) {
        rooms.emplace_back(node.roomId, piece.length());
        break;
      }
    }
  }
  return longestFirst(std::move(rooms));
}

int VhWallObj::normalAt(const OdGePoint2d& point, OdGeVector2d& normal) const {
  const std::vector<OdDbObjectId> rooms = roomsAt(point);
  // Where another wall meets this one at the point, the rooms either side of that wall both
  // touch it: when they all lie on one side, the wall still faces away from them. Each normal is
  // square to a piece of this wall, so two of them point the same way or opposite ways; far out
  // in the drawing the pieces run along the wall only to within the rounding of its coordinates,
  // too far apart for a codirection test at the platform's tolerance.
  OdGeVector2d away;
  for (const OdDbObjectId& room : rooms) {
    const OdGeVector2d n = normalAwayFromRoom(room);
    if (n.isZeroLength() || (!away.isZeroLength() && n.dotProduct(away) <= 0.0)) {
      away = OdGeVector2d();
      break;
    }
    away = n;
  }
  if (!away.isZeroLength()) {
    normal = away;
  } else if (rooms.size() == 1) {
    normal = normalAwayFromRoom(rooms.front());
  } else {
    const OdGeVector2d d = getCenterLine().direction();
    normal = d.isZeroLength() ? OdGeVector2d(0.0, 1.0) : leftNormalOf(d).normal();
  }
  return static_cast<int>(rooms.size());
}

OdGeVector2d VhWallObj::normalAwayFromRoom(const OdDbObjectId& roomId) const {
  assertReadEnabled();
  VhWallNetwork* network = wallNetworkOf(database(), levelId());
  if (!network || roomId.isNull()) return OdGeVector2d(0.0, 0.0);
  const std::shared_ptr<Boundary> region = network->roomNodeRegion(roomId);
  if (!region) return OdGeVector2d(0.0, 0.0);
  const std::vector<OdGeLineSeg2d> pieces = piecesOf(*region, objectId());
  if (pieces.empty() || pieces.front().length() == 0.0) return OdGeVector2d(0.0, 0.0);
  const OdGeLineSeg2d& s = pieces.front();
  const OdGeVector2d n = leftNormalOf(s.direction()).normal();
  // The face point on n's side: in the room when a triangle of the region holds it or it lies on
  // the region's outline.
  const OdGePoint2d q = s.midPoint() + n * (width_ / 2.0);
  const std::vector<Triangle2D>& triangles = region->axisRegion().triangles;
  const bool inside = trianglesHoldPoint(triangles, q) ||
                      region->isPointOnEdges(q, OdGeContext::gTol);
  return inside ? -n : n;
}

bool VhWallObj::roomOnRight(const OdDbObjectId& roomId) const {
  const OdGeVector2d away = normalAwayFromRoom(roomId);
  // Away from the room along the left normal: the room lies on the right. The normal is square to
  // a piece of the wall, which far out runs along the centre line only to within the rounding of
  // drawing coordinates: the sign tells, a codirection test at the platform's tolerance did not.
  return away.dotProduct(leftNormalOf(getCenterLine().direction())) > 0.0;
}

OdInt32 VhWallObj::valueTowardRoom(const OdDbObjectId& roomId) const {
  return roomOnRight(roomId) ? rightSideStructure() : leftSideStructure();
}

OdInt32 VhWallObj::valueAwayFromRoom(const OdDbObjectId& roomId) const {
  return roomOnRight(roomId) ? leftSideStructure() : rightSideStructure();
}

double VhWallObj::widthShare(bool flag) const {
  assertReadEnabled();
  return structureWidthShare(database(), structureNumber_, structureKind(), width_, flag);
}
