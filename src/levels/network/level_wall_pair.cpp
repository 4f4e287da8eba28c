// Placing elements against the storey's walls: the wall pair a thermal bridge joins under a
// point (snapped onto their junction or onto the wall's centre line), and the outline of a
// window or door on the face of its host wall that faces outward.
#include <algorithm>

#include "elements/structure_queries.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeCircArc2d.h"
#include "structures/vh_therm_structure.h"

namespace {

// The catalogue's types of structures that take no bridge: none, curtain walls, not counted.
bool typeTakesNoBridge(int type) { return type == 0 || type == 6 || type == 9; }

// Whether the point lies within the larger of the two walls' widths from the junction point.
bool nearJunction(const VhWallObj& wall, const OdDbObjectId& otherId, const OdGePoint2d& junction,
                  const OdGePoint2d& point) {
  const VhWallObjPtr other = openAsOrNull<VhWallObj>(otherId);
  if (other.isNull()) return false;
  const double r = std::max(other->width(), wall.width());
  return OdGeCircArc2d(junction, r).isInside(point, OdGeContext::gTol);
}

}  // namespace

bool wallAcceptsThermalBridge(const OdDbObjectId& wallId) {
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId);
  if (wall.isNull()) return false;
  const int number = wall->structureNumber();
  if (number < 0) return false;
  const VhThermStructure* structure = findThermStructure(wall->database(), number, wall->structureKind());
  return structure && !typeTakesNoBridge(structure->type);
}

bool VhLevelObjManager::findWallPairAt(OdGePoint2d& point, OdDbObjectId& wallId, OdDbObjectId& secondWallId) {
  settleHeldNetwork();
  wallId = secondWallId = OdDbObjectId();
  OdDbObjectId found;
  if (!findWallAt(point, found) || found.isNull() || !wallAcceptsThermalBridge(found)) return false;
  const LevelWallEntry* entry = findWallEntry(found);
  if (!entry) return false;
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(found);
  if (wall.isNull()) return false;
  wallId = found;
  for (const WallJunction& j : entry->junctions) {
    if (!secondWallId.isNull()) break;
    if (wallAcceptsThermalBridge(j.otherWallId)) {
      // The junction's second wall is only tried when its neighbour takes no bridge.
      if (nearJunction(*wall, j.otherWallId, j.point, point)) {
        secondWallId = j.otherWallId;
        point = j.point;
      }
    } else if (wallAcceptsThermalBridge(j.secondRef) && nearJunction(*wall, j.secondRef, j.point, point)) {
      secondWallId = j.secondRef;
      point = j.point;
      return true;
    }
  }
  if (!secondWallId.isNull()) return true;
  // On the wall alone: onto its centre line, half a width short of either end where it is long
  // enough.
  secondWallId = wallId;
  const OdGeLineSeg2d centre = wall->getCenterLine();
  const double length = centre.length(), w = wall->width();
  if (length - w > 0.0) {
    const OdGeVector2d u = centre.direction();
    const OdGePoint2d start = centre.startPoint() + u * (w / 2.0);
    point = VhGeometric::_getClosestPointTo(OdGeLineSeg2d(start, start + u * (length - w)), point);
  } else {
    point = VhGeometric::_getClosestPointTo(centre, point);
  }
  return true;
}

std::vector<OdGePoint3d> VhLevelObjManager::openingOutline3d(const OdDbObjectId& openingId) const {
  std::vector<OdGePoint3d> out;
  if (openingId.isNull()) return out;
  const VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(openingId);
  if (guest.isNull()) return out;
  const OdDbObjectId hostId = guest->hostId();
  const OdGePoint2d position = guest->position();
  const OrientedBox2d frame =
      guestPlacementFrame(hostId, position, guest->getWidth(), guest->flipSide(), guest->flipHand());
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId);
  if (wall.isNull()) return out;
  OdGeVector2d normal;
  wall->normalAt(position, normal);
  const OdGeLineSeg2d side = frame.side(frame.sideFacing(normal));
  const OdSmartPtr<VhLevelObj> level = openAsOrNull<VhLevelObj>(levelId_);
  if (level.isNull()) return out;
  const double e = level->elevation();
  if (dynamic_cast<const VhWindowObj*>(guest.get())) {
    const OdGePoint2d middle = side.startPoint() + (side.endPoint() - side.startPoint()) / 2.0;
    return guest->outlineWithFrame(middle, e, 1, 0, 0);
  }
  const double bottom = e + guest->getBottomHeight(), top = bottom + guest->getHeight();
  const OdGePoint2d a = side.startPoint(), b = side.endPoint();
  return {{a.x, a.y, bottom}, {a.x, a.y, top}, {b.x, b.y, top}, {b.x, b.y, bottom}};
}
