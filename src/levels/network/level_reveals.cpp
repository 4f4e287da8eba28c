// The reveal areas of the windows set into the walls along a room's outline: a window's width
// (or height) times its setback in the wall, for the windows that sit on the loop's edges and
// whose structure counts.
#include "elements/structure_queries.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/graph_wall_edge.h"
#include "levels/network/level_wall_access.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeLine2d.h"
#include "structures/vh_therm_structure.h"

namespace {

// Structure types whose windows' reveals count.
bool revealCounts(int type) { return type == 1 || type == 2 || type == 7 || type == 8; }

}  // namespace

std::pair<double, double> VhLevelObjManager::sumLoopOpeningAreas(const std::vector<WallEdge>& loop,
                                                                  bool vertical) const {
  if (levelId_.isNull() || loop.empty()) return {0.0, 0.0};
  openAs<VhLevelObj>(levelId_);  // a storey id naming another class is a damaged drawing
  double sum = 0.0;
  for (const WallEdge& edge : loop) {
    const OdDbObjectId owner = edge.ownerId();
    if (owner.isNull()) continue;
    VhWallObjPtr wall = openListedWall(owner);
    if (wall.isNull()) continue;
    const OdGeLineSeg2d segment = edge.getSegment();
    if (segment.length() <= OdGeContext::gTol.equalPoint()) continue;
    const OdGeVector2d d = segment.endPoint() - segment.startPoint();
    const OdGeVector2d across(-d.y, d.x);
    for (const OdDbObjectId& id : hostedGuests(owner)) {
      if (id.isNull()) continue;
      const VhGuestObjPtr guest = openAs<VhGuestObj>(id);
      if (guest.isNull()) continue;
      VhWindowObjPtr window = VhWindowObj::cast(guest.get());
      if (window.isNull()) continue;
      OdGePoint2d crossing;
      if (!OdGeLine2d(window->position(), across).intersectWith(segment, crossing, OdGeContext::gTol)) continue;
      const int number = window->structureNumber();
      if (number < 0) continue;
      const VhThermStructure* structure = findThermStructure(window->database(), number, window->structureKind());
      if (!structure || !revealCounts(structure->type)) continue;
      sum += vertical ? window->revealAreaVertical() : window->revealAreaHorizontal();
    }
  }
  return {sum, 0.0};
}
