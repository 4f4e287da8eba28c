#pragma once
// The solid cuts of a room's envelope faces: the prisms of the obstructions standing in the room
// taken out of its ceiling faces, and an obstruction's top face cut by what closes the room
// above it.

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>

#include "elements/vh_obstruction_obj.h"
#include "engine/open_as.h"
#include "od/db/OdDbObjectId.h"

class Boundary;

// Every obstruction of the storey's links that is linked with the room and has an outline face:
// each(obstruction, outline), the obstruction open for read. A link to an object of another
// class is a damaged drawing: eNotThatKindOfClass (from openAs).
template <class Each>
void forObstructionsInRoom(const std::unordered_map<OdDbObjectId, std::set<OdDbObjectId>>& links,
                           const OdDbObjectId& roomId, Each&& each) {
  for (const auto& [id, rooms] : links) {
    if (id.isNull() || rooms.count(roomId) == 0) continue;
    const VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(id);
    if (obstruction.isNull()) continue;
    const TopoDS_Face& outline = obstruction->outlineFace();
    if (outline.IsNull()) continue;
    each(*obstruction, outline);
  }
}

// The face moved up to base and extruded along +Z by length; false (the owner named on the
// debugger output) when that gives no solid.
bool extrudeFaceUp(const TopoDS_Face& face, double base, double length, const OdDbObjectId& ownerId,
                   TopoDS_Solid& solid);

// The faces being cut (each replaced in place by its pieces outside the prism) and the top
// elevation of the face they come from.
struct ObstructionPrismCut {
  std::vector<TopoDS_Face>* faces = nullptr;
  double topElevation = 0.0;
  // The footprint's prism from base: up by the face's top elevation for an obstruction bounded
  // above, else by the obstruction's height.
  void cut(const VhObstructionObj& obstruction, double base, const TopoDS_Face& footprint);
};

// An obstruction's top faces at g over the floor at a, cut by what lies at or below g.
struct TopFaceCut {
  std::vector<TopoDS_Face> faces;
  double floor = 0.0;
  double top = 0.0;
  OdDbObjectId obstructionId;
  // The region (none: nothing) lifted to the ceiling elevation, not below the floor, and
  // extruded up past the top.
  void cutByCeiling(double ceiling, const std::shared_ptr<Boundary>& region);
};
