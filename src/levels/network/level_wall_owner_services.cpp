// The walls as the region geometry sees them (widths, sides, counted shares, structure types),
// the level's junctions and the openings its walls host, installed for the process by the level model.
#include <memory>

#include "elements/element_wall_owner_services.h"
#include "elements/structure_queries.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_host.h"
#include "geometry/planar/wall_owner_services.h"
#include "levels/network/level_wall_access.h"
#include "levels/vh_level_obj_manager.h"
#include "structures/vh_therm_structure.h"

namespace {

// Null comes back for a null id, a database without a level host, and content that is not this
// kind of manager, so callers need a single check.
VhLevelObjManager* managerOf(const OdDbObjectId& levelId) {
  if (levelId.isNull()) return nullptr;
  VhLevelHost* host = levelHostOf(levelId.database());
  return host ? dynamic_cast<VhLevelObjManager*>(host->levelContent(levelId)) : nullptr;
}

// Holds no state: walls and managers are looked up anew on each call, so one instance can serve
// every level and drawing.
class LevelWallOwnerServices : public WallOwnerServices {
public:
  PlanarWallData wall(const OdDbObjectId& id) const override {
    VhWallObjPtr w = openListedWall(id);
    // There is no sensible data for a wall that cannot be opened, so this throws, while the other
    // queries answer false or an empty list.
    if (w.isNull()) throw OdError(eNotThatKindOfClass);
    PlanarWallData data;
    const OdDbDatabase* db = w->database();
    const int number = w->structureNumber(), kind = w->structureKind();
    data.width = w->width();
    data.perpDir = w->perpDir();
    // One look-up in the catalogue serves the shares and the type.
    const VhThermStructure* s = number < 0 ? nullptr : findThermStructure(db, number, kind);
    // A number the catalogue does not know is treated like no structure. Both shares need
    // data.width, which is set above.
    const int type = s ? s->type : kVhNoStructureType;
    data.widthShareCounted = widthShareOfType(type, data.width, true);
    data.widthShareUncounted = widthShareOfType(type, data.width, false);
    if (s) data.structureType = s->type;
    data.levelId = w->levelId();
    return data;
  }
  bool hasLevelManager(const OdDbObjectId& levelId) const override { return managerOf(levelId) != nullptr; }
  bool firstJunction(const OdDbObjectId& levelId, const OdDbObjectId& wallId, const OdDbObjectId& otherWallId,
                     OdGePoint2d& point) const override {
    const VhLevelObjManager* manager = managerOf(levelId);
    const LevelWallEntry* entry = manager ? manager->findWallEntry(wallId) : nullptr;
    if (!entry) return false;
    // addJunction sorts by param and refuses a second junction with the same wall, so at most one
    // added that way can match.
    for (const WallJunction& j : entry->junctions)
      if (j.otherWallId == otherWallId) {
        point = j.point;
        return true;
      }
    return false;
  }
  std::vector<PlanarGuestData> wallGuests(const OdDbObjectId& wallId) const override {
    VhWallObjPtr w = openListedWall(wallId);
    // An unopenable wall and a level without a manager both end in an empty list.
    VhLevelObjManager* manager = w.isNull() ? nullptr : managerOf(w->levelId());
    return manager ? planarGuestsOf(manager->getWallGuests(wallId)) : std::vector<PlanarGuestData>();
  }
};

}  // namespace

void installLevelModelServices() {
  // Created once and kept for the life of the process. Calling again changes nothing while this
  // object is installed and puts it back if another has replaced it.
  static std::shared_ptr<const WallOwnerServices> services = std::make_shared<LevelWallOwnerServices>();
  if (wallOwnerServices() != services) installWallOwnerServices(services);
}
