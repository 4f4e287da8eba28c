#pragma once
// The rooms of a storey's spaces, one space after the other on the import thread: each room on
// the storey's level at a point inside the space's first footprint, named, numbered and flagged
// as the host's review left the space, in the space's zone when it is conditioned, and reported
// to the host.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <gp_Pnt.hxx>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "od/rx/OdSmartPtr.h"

class OdDbDatabase;
class VhIfcBuildingStoreyData;
class VhIfcDataReader;
class VhIfcSpaceData;
class VhIfcZoneData;

// The space's room, when it has a footprint with a point inside its first face and the storey a
// level: the space takes the room as its object and the host's callback gets the space's record
// and its zone's. Objects of another class behind the zone or room id raise eNotThatKindOfClass.
void buildRooms(VhIfcDataReader& reader, OdSmartPtr<OdDbDatabase> database, const std::shared_ptr<VhIfcSpaceData>& space,
                const std::shared_ptr<VhIfcBuildingStoreyData>& storey);
// The same with the room's point found before (as `roomPointOf` gives it; none: no room).
void buildRooms(VhIfcDataReader& reader, OdSmartPtr<OdDbDatabase> database, const std::shared_ptr<VhIfcSpaceData>& space,
                const std::shared_ptr<VhIfcBuildingStoreyData>& storey, const std::optional<gp_Pnt>& placed);
// Where the space's room goes: a point inside its first footprint's face (whose section there may
// raise that face's tolerances); none without a record, a footprint or such a point.
std::optional<gp_Pnt> roomPointOf(const VhIfcSpaceData& space);

// A new room in model space at the point on the level, its name, flags and layer from the space's
// category, its number the host's (a space continuing from the storey below takes the next
// number of its zone), named by the space's GlobalId; a conditioned room is set into the zone
// entity given (null: none).
OdDbObjectId createRoomFromSpace(OdSmartPtr<OdDbDatabase> database,
                                 std::map<std::int32_t, std::shared_ptr<VhIfcZoneData>>& zones,
                                 const std::shared_ptr<VhIfcSpaceData>& space, const OdGePoint2d& point,
                                 const OdDbObjectId& levelId, const OdDbObjectId& zoneEntityId);
