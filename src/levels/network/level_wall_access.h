#pragma once
// How the level model opens the walls it lists: null for a null id or one that does not open,
// the not-that-kind-of-class error for an object that is not a wall.

#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbObjectId.h"

inline VhWallObjPtr openListedWall(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  if (id.isNull()) return VhWallObjPtr();
  VhWallObjPtr wall = openAs<VhWallObj>(id, mode);
  if (wall.isNull()) return VhWallObjPtr();
  return wall;
}

// The angle between two directions in degrees, 0 to 180.
double degreesBetween(const OdGeVector2d& a, const OdGeVector2d& b);
// Whether two directions cross cleanly (20 to 160 degrees apart).
bool crossesCleanly(const OdGeVector2d& a, const OdGeVector2d& b);

// Opens the element in notify mode, marks a wall's caches out of date and records a graphics
// change; nothing for an id that does not open.
void invalidateLevelElement(const OdDbObjectId& id);
