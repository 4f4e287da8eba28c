/*
 * Answers the region geometry's questions about walls by opening the drawing's objects and asking
 * the storey's wall network. Wall data and guests start from a wall id, which must open as a wall
 * or the call throws. The level queries instead answer false for a null level or one without a
 * network. The class keeps no state, so each answer is read from the drawing at the time of the
 * call.
 */
#include "elements/element_wall_owner_services.h"

#include <memory>

#include "elements/structure_queries.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/base/OdError.h"
#include "structures/vh_therm_structure.h"

namespace {

// The wall of an owner id; an id of another class raises the not-that-kind-of-class error, as the
// region geometry expects.
VhWallObjPtr ownerWall(const OdDbObjectId& id) {
  // A null id is not opened; it becomes a null pointer and ends in the same error as an object
  // that is no wall.
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.openObject();
  VhWallObjPtr wall = VhWallObj::cast(object.get());
  if (wall.isNull()) throw OdError(eNotThatKindOfClass);
  return wall;
}

class ElementWallOwnerServices : public WallOwnerServices {
public:
  PlanarWallData wall(const OdDbObjectId& id) const override {
    const VhWallObjPtr w = ownerWall(id);
    PlanarWallData data;
    data.width = w->width();
    data.perpDir = w->perpDir();
    data.widthShareCounted = w->widthShare(true);
    data.widthShareUncounted = w->widthShare(false);
    // A negative number means no structure and skips the lookup. Then, as when no record is found,
    // structureType keeps its initial value.
    if (const VhThermStructure* s = w->structureNumber() < 0
                                        ? nullptr
                                        : findThermStructure(w->database(), w->structureNumber(), w->structureKind()))
      data.structureType = s->type;
    data.levelId = w->levelId();
    return data;
  }
  bool hasLevelManager(const OdDbObjectId& levelId) const override {
    return !levelId.isNull() && wallNetworkOf(levelId.database(), levelId) != nullptr;
  }
  bool firstJunction(const OdDbObjectId& levelId, const OdDbObjectId& wallId, const OdDbObjectId& otherWallId,
                     OdGePoint2d& point) const override {
    VhWallNetwork* network = levelId.isNull() ? nullptr : wallNetworkOf(levelId.database(), levelId);
    if (!network) return false;
    // Where two walls share several junctions, the first in the network's order is taken. The
    // point is written only when true is returned.
    for (const WallJunctionPoint& j : network->junctionsOf(wallId))
      if (j.otherWallId == otherWallId) {
        point = j.point;
        return true;
      }
    return false;
  }
  std::vector<PlanarGuestData> wallGuests(const OdDbObjectId& wallId) const override {
    const VhWallObjPtr w = ownerWall(wallId);
    VhWallNetwork* network = wallNetworkOf(w->database(), w->levelId());
    return network ? planarGuestsOf(network->getWallGuests(wallId)) : std::vector<PlanarGuestData>();
  }
};

}  // namespace

std::vector<PlanarGuestData> planarGuestsOf(const OdDbObjectIdArray& ids) {
  std::vector<PlanarGuestData> guests;
  for (const OdDbObjectId& id : ids) {
    const VhGuestObjPtr guest = openAs<VhGuestObj>(id);
    // Skipped ids make the result shorter than the input, so match guests by the id in the record
    // and not by index.
    if (guest.isNull()) continue;
    guests.push_back({id, guest->structureNumber(), guest->position()});
  }
  return guests;
}

void installElementWallOwnerServices() { installWallOwnerServices(std::make_shared<ElementWallOwnerServices>()); }
