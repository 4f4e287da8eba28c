#pragma once
// What a wall asks of its storey's wall network (the level model keeps it): the outline the
// network gives the wall with its joins to the walls around it, the elements hosted on it, the
// joints its ends snap to, its faces in 3D, and the storey's rooms with their regions. The level
// model implements it on the storey's content; the wall finds it through its database's level
// host, so elements need not link the level model or the rooms.

#include <array>
#include <memory>
#include <vector>

#include "od/base/OdArray.h"
#include "od/db/OdDbObjectId.h"
#include "geometry/planar/shell_data.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

class Boundary;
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

// The shells of a wall's faces for its 3D drawing: group 0 below its top line (drawn in the colour
// of its structure), group 1 above it (a sloped-top wall's second structure).
using WallFaceGroups = std::array<std::vector<ShellData>, 2>;
// The outline of a wall's outer face, below (0) and above (1) its top line: both empty when the
// outer side is one of its ends.
using WallSideOutlines = std::array<std::vector<OdGePoint3d>, 2>;

// The storey's rooms as the wall network keeps them. A region is a boundary on the wall axes whose
// edges name the walls they lie on, with what lies inside it as holes.
// A room region with the rooms placed in it (none, one, or several sharing it).
struct WallRoomRegion {
  struct Room {
    OdDbObjectId id;
    bool conditioned = true;
  };
  std::shared_ptr<Boundary> region;
  std::vector<Room> rooms;
};
// A room's node: the room and its own region.
struct WallRoomNode {
  OdDbObjectId roomId;
  std::shared_ptr<Boundary> region;
};

class VhWallNetwork {
public:
  virtual ~VhWallNetwork() = default;
  virtual WallOutline getWallOutline(const OdDbObjectId& wallId, double elevation) = 0;
  // The openings and other elements hosted on the wall, of this storey.
  virtual OdDbObjectIdArray getWallGuests(const OdDbObjectId& wallId) = 0;
  virtual OdDbObjectIdArray getWallThermalBridges(const OdDbObjectId& wallId) = 0;
  // Moves the two points onto the joints of the network they lie on (the wall's own ends
  // excepted); true when a point moved.
  virtual bool snapWallEnds(const OdDbObjectId& wallId, OdGePoint2d& start, OdGePoint2d& end) = 0;
  // The junctions the network keeps for the wall.
  virtual std::vector<WallJunctionPoint> junctionsOf(const OdDbObjectId& wallId) = 0;
  // The walls a thermal bridge at the point joins: the wall under it and the wall of a junction
  // within reach (the point moved onto the junction), or the same wall twice (the point moved onto
  // its centre line); false, both ids null, where no wall that takes bridges lies.
  virtual bool findWallPairAt(OdGePoint2d& point, OdDbObjectId& wallId, OdDbObjectId& secondWallId) = 0;
  // The first wall of the storey whose box, grown by 0.1 at both ends and sides, holds the point;
  // the id is replaced only when one is found.
  virtual bool findWallAt(const OdGePoint2d& point, OdDbObjectId& wallId) = 0;

  // --- 3D faces
  virtual WallFaceGroups getWallThermalFaces(const OdDbObjectId& wallId, int roofSlopeWidthMethod) = 0;
  // The outline of the outer face, its collinear points merged within the tolerance.
  virtual WallSideOutlines getWallSideFaces(const OdDbObjectId& wallId, const OdGeTol& tol) = 0;

  // --- rooms
  // The storey's room regions, in the network's order.
  virtual std::vector<WallRoomRegion> roomRegions() = 0;
  // Those whose net region has an edge of the element, in the same order: by default a walk of
  // all of them.
  virtual std::vector<WallRoomRegion> roomRegionsBoundedBy(const OdDbObjectId& elementId);
  // The room nodes that have a region, in the network's order.
  virtual std::vector<WallRoomNode> roomNodes() = 0;
  // The region of the room's node; null when the network keeps no node or region under the id
  // (also when the id is no room).
  virtual std::shared_ptr<Boundary> roomNodeRegion(const OdDbObjectId& roomId) = 0;
  // The rooms whose boundary loops (outer loop or a hole) refer to the element (an opening in
  // its wall).
  virtual OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId& elementId) = 0;
  // The rooms whose boundary runs along the wall across the point, longest boundary piece first,
  // each with the wall's normal away from it: by default the wall's own `roomsAt` and
  // `normalAwayFromRoom` over the room nodes above.
  virtual std::vector<WallRoomSide> roomsAtWall(const OdDbObjectId& wallId, const OdGePoint2d& point);
};

// The network of the storey, through the database's level host; null without one.
VhWallNetwork* wallNetworkOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId);

// The sides of the wall box at the elevation: the outline of a wall without joins.
WallOutline plainWallOutline(const VhWallObj& wall, double elevation);
// The four faces of the wall box from the base elevation up by the height, one shell a face: a
// sloped-top wall's faces split at its top line, the part above it in group 1.
WallFaceGroups plainWallFaceGroups(const VhWallObj& wall, double base, double height);

// The vertical extent of a face outline at the point: at the point of its base line (first to
// last point, in plan) nearest to the point, the distance between the two crossings of the
// vertical line there with the outline's edges; -1 with fewer than three points or any other
// number of crossings.
double faceHeightAtPoint(const std::vector<OdGePoint3d>& outline, const OdGePoint2d& point);
