#include "rooms/loop_structure_check.h"

#include "elements/structure_queries.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "od/base/OdError.h"

bool checkLoopStructures(const std::vector<WallEdge>& loop, bool conditioned, bool sideFlag,
                         const OdDbObjectId& linkedId, OdDbObjectId& failingId) {
  for (const WallEdge& edge : loop) {
    const OdDbObjectId owner = edge.ownerId();
    if (owner.isNull()) continue;
    OdDbObjectPtr object = owner.openObject();
    if (object.isNull()) continue;
    VhWallObjPtr wall = VhWallObj::cast(object.get());
    if (wall.isNull()) throw OdError(eNotThatKindOfClass);
    if (!structureCountsForSide(wall->database(), wall->structureNumber(), wall->structureKind(), conditioned,
                                sideFlag, linkedId)) {
      failingId = owner;
      return false;
    }
    // The openings on the wall join with their classes; the storey's network lists none yet.
  }
  return true;
}
