#pragma once
// What a wall asks of its storey's wall network (the level model keeps it): the outline the
// network gives the wall with its joins to the walls around it, the elements hosted on it, and
// the joints its ends snap to. The level model implements it on the storey's content; the wall
// finds it through its database's level host, so elements need not link the level model.

#include <vector>

#include "od/base/OdArray.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"

class OdDbDatabase;
class VhWallObj;

// The four sides of a wall as lists of segments: the start end, the face opposite the side
// point, the end, the face toward the side point.
struct WallOutline {
  std::vector<OdGeLineSeg3d> startCap;
  std::vector<OdGeLineSeg3d> minusSide;
  std::vector<OdGeLineSeg3d> endCap;
  std::vector<OdGeLineSeg3d> plusSide;
};

// A room whose boundary runs along a wall, with the wall's normal pointing away from it.
struct WallRoomSide {
  OdDbObjectId roomId;
  OdGeVector2d normalAway;
};

// A junction of a wall with another wall of the network, at its joint.
struct WallJunctionPoint {
  OdDbObjectId otherWallId;
  OdGePoint2d point;
};

class VhWallNetwork {
public:
  virtual ~VhWallNetwork() = default;
  virtual WallOutline getWallOutline(const OdDbObjectId& wallId, double elevation) = 0;
  // The openings and other elements hosted on the wall, of this storey.
  virtual OdDbObjectIdArray getWallGuests(const OdDbObjectId& wallId) = 0;
  virtual OdDbObjectIdArray getWallThermalBridges(const OdDbObjectId& wallId) = 0;
  // Moves the two points onto the joints of the network they lie on (the wall's own ends
  // excepted).
  virtual void snapWallEnds(const OdDbObjectId& wallId, OdGePoint2d& start, OdGePoint2d& end) = 0;
  // The junctions the network keeps for the wall.
  virtual std::vector<WallJunctionPoint> junctionsOf(const OdDbObjectId& wallId) = 0;
  // The wall under the point and the other wall of its nearest junction (the same wall when it
  // has none); false when no wall lies there.
  virtual bool findWallPairAt(const OdGePoint2d& point, OdDbObjectId& wallId, OdDbObjectId& secondWallId) = 0;
  // The rooms of the storey whose boundary holds the element (an opening in its wall); none
  // where the network keeps no rooms.
  virtual OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId& elementId) {
    (void)elementId;
    return {};
  }
  // The rooms whose boundary runs along the wall across the point, longest boundary piece first;
  // none where the network keeps no rooms.
  virtual std::vector<WallRoomSide> roomsAtWall(const OdDbObjectId& wallId, const OdGePoint2d& point) {
    (void)wallId;
    (void)point;
    return {};
  }
};

// The network of the storey, through the database's level host; null without one.
VhWallNetwork* wallNetworkOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId);

// The sides of the wall box at the elevation: the outline of a wall without joins.
WallOutline plainWallOutline(const VhWallObj& wall, double elevation);
