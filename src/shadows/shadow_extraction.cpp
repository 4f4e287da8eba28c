// The first stage of a computation: the drawing's model space walked once, its wall faces,
// openings, skylights, roof slopes, dormers, saw-tooth roofs and ceilings under the sky made into
// observation records, its balconies, room floors, neighbouring buildings and trees into
// obstacles, and then the geometry of each completed. Nothing here stops the walk: an
// entity that fails contributes what it made before failing.
#include <exception>

#include "elements/structure_queries.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ge/OdGeTol.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"
#include "shadows/shadow_extraction.h"
#include "shadows/vh_shadow_calculator_private.h"
#include "shadows/vh_shadow_host.h"
#include "structures/vh_therm_structure.h"
#include "win/WinDebugOutput.h"

namespace {

// Floor and ceiling structure kinds of the catalogue.
constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;

template <class Obstacle>
void appendIfLevelled(std::list<Obstacle>& list, Obstacle obstacle) {
  // An obstacle of no storey has no elevation to stand on; it is left out.
  if (obstacle.hasLevel()) list.push_back(std::move(obstacle));
}

}  // namespace

// The entity's class picks the maker: a wall gives its sides, a dormer its own walls. The
// tolerance reaches the wall's sides only.
std::list<ShadowWallData> makeWallRecords(const OdDbObjectId& entityId, const OdGeTol& tol) {
  const OdDbObjectPtr object = entityId.openObject(OdDb::kForRead);
  if (!VhWallObj::cast(object.get()).isNull()) return makeWallSideRecords(entityId, tol);
  if (!VhDormerObj::cast(object.get()).isNull()) return makeDormerWallRecords(entityId);
  return {};
}

// A slab's sub id is the index of its floor part, counted over all the parts and not just those
// taken: when parts 0 and 2 qualify and part 1 does not, the slabs carry 0 and 2. A room with
// parts of which none qualifies gives no slab; it does not fall back to the whole floor.
std::list<ShadowBalconyObstacle> makeRoomSlabObstacles(const OdDbObjectId& roomId) {
  std::list<ShadowBalconyObstacle> slabs;
  VhRoomObjPtr room = openAsOrNull<VhRoomObj>(roomId, OdDb::kForRead);
  if (room.isNull()) return slabs;
  const OdDbDatabase* db = room->database();
  const std::vector<RoomSlabPart>& parts = room->floorParts();
  if (!parts.empty()) {
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (structureQualifies(db, parts[i].getStructureKey(), parts[i].getStructureKind()))
        slabs.emplace_back(roomId, static_cast<std::int32_t>(i));
    return slabs;
  }
  const int number = room->getFloorStructureKey();
  // The key is looked up as a floor structure first. A negative key, or one not found there, is
  // passed on as the ceiling kind, and structureQualifies decides on that.
  const int kind = number >= 0 && findThermStructure(db, number, kFloorKind) ? kFloorKind : kCeilingKind;
  if (structureQualifies(db, number, kind)) slabs.emplace_back(roomId, ShadowBalconyObstacle::kWholeFloor);
  return slabs;
}

// Run at the start of each extraction, so that a second run replaces the records of the first
// instead of adding to them.
void VhShadowCalculatorPrivate::clearLists() {
  walls_.clear();
  frameGuests_.clear();
  skylights_.clear();
  roofSlopes_.clear();
  curvedRoofIds_.clear();
  sawToothRoofIds_.clear();
  balconies_.clear();
  buildings_.clear();
  trees_.clear();
}

// Works in two passes: the walk only collects records and obstacles, and their geometry is
// computed once all of them are listed. The result is true even without a database or a readable
// model space; the lists are then simply empty.
bool VhShadowCalculatorPrivate::extractEntitiesToAnalize() {
  clearLists();
  north_ = document_.shadowNorthDirection();
  // A cancel asked meanwhile does not stop extraction.
  try {
    // The same stage is started again after the walk, when the number of items is known.
    startStage("strShadowExtractEntitiesToAnalize", -1, -1, -1);
  } catch (...) {
  }
  OdDbDatabase* db = document_.shadowDatabase();
  OdDbBlockTableRecordPtr space =
      db ? openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForRead) : OdDbBlockTableRecordPtr();
  if (!space.isNull()) {
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      const OdDbObjectId id = it->objectId();
      try {
        OdDbObjectPtr object = id.openObject(OdDb::kForRead);
        if (object.isNull()) continue;
        // This test stands outside the chain that follows, so a wall still runs through the other
        // tests.
        if (!VhWallObj::cast(object.get()).isNull()) walls_.splice(walls_.end(), makeWallRecords(id, OdGeContext::gTol));
        if (!VhGuestObj::cast(object.get()).isNull()) {
          frameGuests_.splice(frameGuests_.end(), makeFrameGuestRecords(id));
        } else if (!VhSkylightObj::cast(object.get()).isNull()) {
          skylights_.splice(skylights_.end(), makeSkylightRecords(id));
        } else if (!VhRoofBaseObj::cast(object.get()).isNull()) {
          // The curved roof's id is noted in addition to its slopes, which are collected like
          // those of other roofs.
          if (!VhRoofCurvedObj::cast(object.get()).isNull()) curvedRoofIds_.insert(id);
          roofSlopes_.splice(roofSlopes_.end(), makeRoofSlopeRecords(id));
        } else if (!VhShadowHostBalconyObj::cast(object.get()).isNull() ||
                   !VhShadowFreeBalconyObj::cast(object.get()).isNull()) {
          appendIfLevelled(balconies_, ShadowBalconyObstacle(id));
        } else if (!VhShadowNeighboringBuildingObj::cast(object.get()).isNull()) {
          appendIfLevelled(buildings_, ShadowNeighboringBuildingObstacle(id));
        } else if (!VhShadowTreeObj::cast(object.get()).isNull()) {
          appendIfLevelled(trees_, ShadowTreeObstacle(id));
        } else if (!VhDormerObj::cast(object.get()).isNull()) {
          // Each splice takes effect on its own: if the openings of a dormer throw, its walls stay
          // listed and its slopes are not reached.
          walls_.splice(walls_.end(), makeWallRecords(id, OdGeContext::gTol));
          frameGuests_.splice(frameGuests_.end(), makeFrameGuestRecords(id));
          roofSlopes_.splice(roofSlopes_.end(), makeRoofSlopeRecords(id));
        } else if (!VhSawToothRoofObj::cast(object.get()).isNull()) {
          sawToothRoofIds_.insert(id);
          roofSlopes_.splice(roofSlopes_.end(), makeRoofSlopeRecords(id));
        } else if (!VhRoomObj::cast(object.get()).isNull()) {
          for (ShadowBalconyObstacle& slab : makeRoomSlabObstacles(id)) appendIfLevelled(balconies_, std::move(slab));
          roofSlopes_.splice(roofSlopes_.end(), makeRoofSlopeRecords(id));
        }
      } catch (...) {
      }
    }
  }
  // Curved and saw-tooth roof ids are left out of the count, as they are only ids and have no
  // geometry to complete.
  const std::size_t items = walls_.size() + frameGuests_.size() + skylights_.size() + roofSlopes_.size() +
                            balconies_.size() + buildings_.size() + trees_.size();
  try {
    startStage("strShadowExtractEntitiesToAnalize", 0, static_cast<std::int32_t>(items), 0);
  } catch (...) {
  }
  // Geometry and progress have separate guards, so an item whose geometry throws still counts as a
  // step.
  const auto complete = [this](ShadowObstacle& item) {
    try {
      item.computeGeometry(tolerance_);
    } catch (...) {
      // What the item has built so far stays.
    }
    try {
      progressStep();
    } catch (...) {
    }
  };
  // The seven lists counted above are the ones completed here, which keeps steps and total equal:
  // 2 walls, 3 windows and 1 tree make 6 steps.
  for (ShadowWallData& r : walls_) complete(r);
  for (ShadowFrameGuestData& r : frameGuests_) complete(r);
  for (ShadowSkylightData& r : skylights_) complete(r);
  for (ShadowRoofSlopeData& r : roofSlopes_) complete(r);
  for (ShadowBalconyObstacle& o : balconies_) complete(o);
  for (ShadowNeighboringBuildingObstacle& o : buildings_) complete(o);
  for (ShadowTreeObstacle& o : trees_) complete(o);
  return true;
}
