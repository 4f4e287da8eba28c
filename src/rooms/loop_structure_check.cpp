/*
 * Walks a loop edge by edge, tests the owner wall first and then the windows and doors that
 * project onto that edge, and stops at the first structure that structureCountsForSide rejects.
 * Edges without an owner, or whose owner no longer opens as a wall, pass untested.
 */
#include "rooms/loop_structure_check.h"

#include "elements/structure_queries.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "od/ge/OdGeTol.h"

// Only the position along the edge is tested; the distance sideways is ignored. For an edge from
// (0, 0) to (4, 0) and the point (3, 0.2), t is 12 / 4 = 3, within 0 to 4, so it faces the edge.
// An edge of zero length faces nothing.
bool pointFacesEdge(const OdGeLineSeg2d& edge, const OdGePoint2d& point) {
  const OdGeVector2d along = edge.endPoint() - edge.startPoint();
  const double length = along.length();
  if (length <= 0.0) return false;
  const double t = (point - edge.startPoint()).dotProduct(along) / length;
  const double tol = OdGeContext::gTol.equalPoint();
  return t >= -tol && t <= length + tol;
}

bool checkLoopStructures(const std::vector<WallEdge>& loop, bool conditioned, bool sideFlag,
                         const OdDbObjectId& linkedId, OdDbObjectId& failingId) {
  for (const WallEdge& edge : loop) {
    const OdDbObjectId owner = edge.ownerId();
    if (owner.isNull()) continue;
    VhWallObjPtr wall = openAs<VhWallObj>(owner);
    if (wall.isNull()) continue;
    if (!structureCountsForSide(wall->database(), wall->structureNumber(), wall->structureKind(), conditioned,
                                sideFlag, linkedId)) {
      failingId = owner;
      return false;
    }
    // The windows and doors standing on this edge of the wall; the windows of a wall with the
    // sloped top are counted with the wall.
    VhWallNetwork* network = wallNetworkOf(wall->database(), wall->levelId());
    if (!network) continue;
    const bool slopedTop = wall->wallType() == VhWallObj::kSlopedTop;
    const OdGeLineSeg2d segment = edge.getSegment();
    // All that is needed from the wall is read before this release; the pointer must not be used
    // below it.
    wall.release();
    for (const OdDbObjectId& guestId : network->getWallGuests(owner)) {
      VhGuestObjPtr guest = openAs<VhGuestObj>(guestId);
      if (guest.isNull()) continue;
      const bool window = dynamic_cast<const VhWindowObj*>(guest.get()) != nullptr;
      if (!window && !dynamic_cast<const VhDoorObj*>(guest.get())) continue;
      if (slopedTop && window) continue;
      // The network lists the guests of the whole wall, so those beside another stretch of it are
      // skipped here.
      if (!pointFacesEdge(segment, guest->position())) continue;
      if (!structureCountsForSide(guest->database(), guest->structureNumber(), guest->structureKind(), conditioned,
                                  sideFlag, linkedId)) {
        failingId = guestId;
        return false;
      }
    }
  }
  return true;
}
