#pragma once
// What a room draws of its envelope in the 3D view: the inspection views its display flags ask
// for (the net envelope in yellow, the gross one in magenta, the faces of the obstructions
// standing in it in orange) and, in the thermal-bridge view modes, a strip per wall junction with
// its floor and ceiling in the colour of the wall's junction bridge.

class OdDbDatabase;
class OdGiGeometry;
class OdGiSubEntityTraits;
class VhRoomModel;
class VhRoomObj;

// The structure kind a slab is looked up as: the preferred one (2 floor, 3 ceiling) for a
// conditioned room or when the catalogue has the number as that kind, else the other.
int slabKindOf(const OdDbDatabase* db, int number, bool conditioned, bool floor);
// The first display flag: the net floor regions, wall faces, ceiling faces and the obstructions'
// faces that bound the room; the second: the same of the gross envelope. Levels are drawn in
// place: shifted by the level's absolute elevation less its own.
void drawRoomInspectionViews(const VhRoomObj& room, const VhRoomModel& model, OdGiSubEntityTraits& traits,
                             OdGiGeometry& geometry, int slopeWidthMethod);
// The third display flag: every face of the obstructions standing in the room.
void drawRoomObstructionFaces(const VhRoomObj& room, const VhRoomModel& model, OdGiSubEntityTraits& traits,
                              OdGiGeometry& geometry, int slopeWidthMethod);
// Only in view modes 5 to 8: along each wall that bounds the room alone, a strip 0.05 high at its
// floor line (the junction bridge 4 in modes 5 and 7, 3 in 6 and 8) and one at its ceiling line
// (bridge 2, or 1), raised by the counted share of the slab's thickness.
void drawRoomJunctionBridges(const VhRoomObj& room, const VhRoomModel& model, OdGiSubEntityTraits& traits,
                             OdGiGeometry& geometry, int viewMode, int slopeWidthMethod);
