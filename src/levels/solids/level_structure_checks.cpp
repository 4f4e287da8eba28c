// Whether the elements bounding a room region fit the kind of room: its walls and the windows and
// doors on them, then the obstructions that must not stand in an unconditioned room.
#include "elements/vh_obstruction_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/loop_structure_check.h"
#include "rooms/room_boundary.h"

namespace {

constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;
constexpr double kBooleanFuzzy = 0.001;

}  // namespace

OdDbObjectId VhLevelObjManager::findInvalidBoundaryElement(Boundary& region, bool conditioned) const {
  const WallEdgeLoops loops = region.netRegion().loops;
  OdDbObjectId failing;
  // A new room is linked to nothing yet.
  if (!checkLoopStructures(loops.outer, conditioned, false, OdDbObjectId(), failing)) return failing;
  for (const auto& hole : loops.holes)
    if (!checkLoopStructures(hole, conditioned, false, OdDbObjectId(), failing)) return failing;
  checkRegionObstructions(region, conditioned, failing, OdGeContext::gTol);
  return failing;
}

bool VhLevelObjManager::checkRegionObstructions(Boundary& region, bool conditioned, OdDbObjectId& out,
                                                const OdGeTol& tol) const {
  out = OdDbObjectId();
  if (conditioned) return true;
  const WallEdgeLoops loops = region.netRegion().loops;
  const OrientedBox2d box = OrientedBox2d::fromWallEdges(loops.outer);
  TopoDS_Face face;
  for (const auto& [id, links] : obstructionLinks_) {
    if (id.isNull()) continue;
    VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(id);
    if (obstruction.isNull()) continue;
    // Only an advanced obstruction with a structure bounds a room, and an unconditioned room
    // cannot take it.
    if (!advancedObstructionIsKeyed(*obstruction)) continue;
    if (!obstruction->placementFrame().overlaps(box, tol.equalPoint())) continue;
    if (face.IsNull()) face = OCCUtilities::getFaceOf(loops, kFaceMinEdgeLength, kFaceTolerance);
    const TopoDS_Face& outline = obstruction->outlineFace();
    if (face.IsNull() || outline.IsNull()) continue;
    if (!OCCUtilities::commonPlanarFaces(outline, face, kBooleanFuzzy).empty()) {
      out = id;
      return false;
    }
  }
  return true;
}
