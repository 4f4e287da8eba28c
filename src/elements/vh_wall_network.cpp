#include "elements/vh_wall_network.h"

#include "elements/vh_level_host.h"
#include "elements/vh_wall_obj.h"
#include "geometry/planar/oriented_box_2d.h"

VhWallNetwork* wallNetworkOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  if (levelId.isNull()) return nullptr;
  VhLevelHost* host = levelHostOf(pDb);
  return host ? dynamic_cast<VhWallNetwork*>(host->levelContent(levelId)) : nullptr;
}

WallOutline plainWallOutline(const VhWallObj& wall, double elevation) {
  const OdArray<OdGePoint3d> q = wall.box().corners3d(elevation);
  WallOutline outline;
  if (q.size() != 4) return outline;
  outline.startCap.emplace_back(q[0], q[3]);
  outline.minusSide.emplace_back(q[0], q[1]);
  outline.endCap.emplace_back(q[1], q[2]);
  outline.plusSide.emplace_back(q[3], q[2]);
  return outline;
}
