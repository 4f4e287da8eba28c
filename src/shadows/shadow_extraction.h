#pragma once
// The factories of the extraction stage that the calculator's walk calls by entity class.

#include <list>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeTol.h"
#include "shadows/shadow_obstacle.h"
#include "shadows/shadow_wall_data.h"

// The observed faces of a wall; none for any other entity.
std::list<ShadowWallData> makeWallRecords(const OdDbObjectId& entityId, const OdGeTol& tol);
// The floor slabs of a room that shade lower storeys: one per floor part whose structure takes
// part, or one for the whole floor of a room without parts; none for any other entity.
std::list<ShadowBalconyObstacle> makeRoomSlabObstacles(const OdDbObjectId& roomId);
