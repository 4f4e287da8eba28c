#pragma once
// The links of the linked structures (type 5, link kind 2) to the units that use them: one room's
// walls along its boundary with their openings, its floor and its ceiling (whole or per part),
// each structure of that kind given the room's unit (its group, or the room itself). Before a
// full export the links are rebuilt from nothing, and the rooms whose linked structure is shared
// by more than one unit are found: the export leaves such unconditioned units out.

#include <vector>

#include "geometry/planar/wall_edge.h"
#include "od/db/OdDbObjectId.h"

class OdDbDatabase;
class VhRoomObj;
class VhThermStructure;

// Nothing without a level manager, a room node or a region of the room's own.
void linkRoomStructures(const VhRoomObj& room);
// Each edge's wall (its structures, and those of its guests of the wall's storey whose position
// projects onto the edge) linked to the room's unit. An owner that is no wall raises the
// not-that-kind-of-class error.
void linkLoopStructures(const OdDbDatabase* db, const std::vector<WallEdge>& loop, const OdDbObjectId& roomId);

// The linked structures (type 5) of the catalogue's entries: their link sets emptied.
void clearStructureLinks(const std::vector<VhThermStructure*>& entries);
// The rooms of the units linked to a structure of type 5 and link kind 2 that more than one unit
// uses: a group's members, a room itself; each once, in the entries' order.
std::vector<OdDbObjectId> roomsSharingLinkedStructures(const std::vector<VhThermStructure*>& entries);
