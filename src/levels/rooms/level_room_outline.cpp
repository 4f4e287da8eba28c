// A room's floor outline with the footprints of the obstructions standing in it cut away, and its
// net floor area: the room's own and its floor parts' net areas.
#include <algorithm>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/planar_face_set.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/region_splitting.h"
#include "rooms/vh_room_obj.h"

namespace {

// Once no face of the outline is larger than this, roomOutlinePolygons stops cutting, as a further
// footprint could only remove rounding remains.
constexpr double kMinFaceArea = 1e-6;
constexpr double kPolygonTolerance = 1e-6;
// Tested by equality, so callers must pass this very value; in height mode it makes obstructions
// of any height cut.
constexpr double kNoHeightLimit = -1.0;

double polygonsArea(const std::vector<HoledPolygon<OdGePoint2d>>& polygons) {
  double sum = 0.0;
  for (const HoledPolygon<OdGePoint2d>& p : polygons) sum += sumTriangleAreas(triangulateHoledPolygon2d(p));
  return sum;
}

}  // namespace

// A plain obstruction fails the cast and counts as not keyed, as does an advanced one whose
// structure number is zero or negative.
bool advancedObstructionIsKeyed(const VhObstructionObj& obstruction) {
  // The structure number of an advanced obstruction is its thermal-bridge key: one that has it
  // bounds unconditioned rooms instead of standing in them.
  const auto* advanced = dynamic_cast<const VhAdvancedObstructionObj*>(&obstruction);
  return advanced && advanced->structureNumber() > 0;
}

// False for one combination only: a room that is not conditioned and a keyed obstruction. Without
// a room there is nothing to exclude it from, so the answer is true.
bool obstructionStandsInRoom(const VhObstructionObj& obstruction, const VhRoomObj* room) {
  return !room || room->isConditioned() || !advancedObstructionIsKeyed(obstruction);
}

// Picks candidates by link, box and height without cutting anything. A null roomId switches off
// the link and conditioning tests, so the level's linked obstructions are judged by position and
// height alone. minHeight counts only outside height mode, cutHeight only within it.
std::vector<OdDbObjectId> VhLevelObjManager::cuttingObstructions(const WallEdgeLoops& outline, const OdDbObjectId& roomId,
                                                                 bool heightMode, double minHeight, double cutHeight,
                                                                 const OdGeTol& tol) const {
  std::vector<OdDbObjectId> out;
  if (obstructionLinks_.empty()) return out;
  const OrientedBox2d box = OrientedBox2d::fromWallEdges(outline.outer);
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  for (const auto& [id, links] : obstructionLinks_) {
    if (id.isNull()) continue;
    if (!roomId.isNull() && links.count(roomId) == 0) continue;
    VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(id);
    if (obstruction.isNull()) continue;
    if (!roomId.isNull() && !obstructionStandsInRoom(*obstruction, room.get())) continue;
    // The boxes are a coarse test: an obstruction can be listed although its footprint misses the
    // outline, and subtracting it then changes nothing.
    if (!obstruction->placementFrame().overlaps(box, tol.equalPoint())) continue;
    const bool bounded = obstruction->constrainsHeight();
    const double height = obstruction->height();
    // An obstruction that constrains the height cuts in both modes. For others the limits differ:
    // at height 2.0, a cutHeight of 2.0 leaves it out (strictly greater), while a minHeight of 2.0
    // takes it in.
    const bool cuts = heightMode ? (cutHeight == kNoHeightLimit || bounded || height > cutHeight)
                                 : (bounded || height >= minHeight);
    if (cuts) out.push_back(id);
  }
  return out;
}

// An invalid outer loop or a level that does not open gives an empty list, which the area sums
// read as zero. An obstruction without an outline face leaves the set unchanged.
std::vector<HoledPolygon<OdGePoint2d>> VhLevelObjManager::roomOutlinePolygons(const WallEdgeLoops& outline,
                                                                              const OdDbObjectId& roomId,
                                                                              bool heightMode, double minHeight,
                                                                              double cutHeight, const OdGeTol& tol) const {
  if (!VhGeometric::_isValidLoop(outline.outer) || levelId_.isNull()) return {};
  if (openAsOrNull<VhLevelObj>(levelId_).isNull()) return {};
  PlanarFaceSet set(outline, false);
  for (const OdDbObjectId& id : cuttingObstructions(outline, roomId, heightMode, minHeight, cutHeight, tol)) {
    if (!set.hasFaceLargerThan(kMinFaceArea)) break;
    VhObstructionObjPtr obstruction = openAsOrNull<VhObstructionObj>(id);
    if (obstruction.isNull()) continue;
    const TopoDS_Face& face = obstruction->outlineFace();
    if (!face.IsNull()) set.subtractFace(face);
  }
  return facesToHoledPolygons2d(set.faces(), kPolygonTolerance);
}

// Runs in height mode without a limit, so the 0.0 passed as minHeight has no effect. The reveal
// area is added after the cut, so footprints never reduce it.
double VhLevelObjManager::computeRoomNetFloorArea(const WallEdgeLoops& outline, const OdDbObjectId& roomId) const {
  double area = polygonsArea(roomOutlinePolygons(outline, roomId, true, 0.0, kNoHeightLimit, OdGeContext::gTol));
  return area + loopsRevealArea(outline);
}

// The opening areas along the holes are added like those of the outer loop, not subtracted, since
// a hole's edges can carry openings into the room as well.
double VhLevelObjManager::loopsRevealArea(const WallEdgeLoops& loops) const {
  double area = sumLoopOpeningAreas(loops.outer, false).first;
  for (const auto& hole : loops.holes) area += sumLoopOpeningAreas(hole, false).first;
  return area;
}

// Both branches add the reveal area exactly once: here in the shortcut, or inside
// computeRoomNetFloorArea. Keep them in step when changing either.
double VhLevelObjManager::regionNetFloorArea(Boundary& region, const OdDbObjectId& roomId) const {
  const Boundary::Region net = region.netRegion();
  // Without an obstruction to cut, the region's own triangles give the area as they are.
  if (cuttingObstructions(net.loops, roomId, true, 0.0, kNoHeightLimit, OdGeContext::gTol).empty())
    return sumTriangleAreas(net.triangles) + loopsRevealArea(net.loops);
  return computeRoomNetFloorArea(net.loops, roomId);
}

// Covers the room's own region only; floor parts are measured one at a time by slabPartArea. A
// room without a node or a region of its own counts as 0.
double VhLevelObjManager::roomNetArea(const OdDbObjectId& roomId) const {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (!node || !node->ownRegion) return 0.0;
  return regionNetFloorArea(*node->ownRegion, roomId);
}

// Neither obstructions nor reveals enter the gross area.
double VhLevelObjManager::roomGrossArea(const OdDbObjectId& roomId) const {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (!node || !node->ownRegion) return 0.0;
  return sumTriangleAreas(node->ownRegion->grossRegion().triangles);
}

// On failure, when the room has no node or the index finds no region, area is already 0. Reveals
// are added only to the net area of a floor part; ceiling parts get the plain triangle sum.
bool VhLevelObjManager::slabPartArea(const OdDbObjectId& roomId, bool floor, unsigned index, bool gross,
                                     double& area) const {
  area = 0.0;
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (!node) return false;
  const SlabPartList& list = floor ? node->floorParts : node->ceilingParts;
  std::shared_ptr<Boundary> region = findSlabPartRegion(list, index);
  if (!region) return false;
  // The parts' gross regions tile the room's (their producer gave them one where their own do not).
  // A floor part loses the footprints of the obstructions standing on it.
  if (gross)
    area = sumTriangleAreas(region->grossRegion().triangles);
  else if (floor)
    area = regionNetFloorArea(*region, roomId);
  else
    area = sumTriangleAreas(region->netRegion().triangles);
  return true;
}
