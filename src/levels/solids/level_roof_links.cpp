// The roof map of a storey: for every roof the walls, rooms and obstructions under its slopes,
// recomputed by the level task and after each edit of a roof, a wall, a room or an obstruction;
// the covered elements' caches marked when a roof changes; skylights and roof guests moved with
// a roof that moved, or tested again (and erased when they no longer fit) after its footprint
// changed otherwise.
#include <algorithm>

#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/triangle_operations.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/network/level_wall_faces.h"
#include "levels/rooms/room_node.h"
#include "levels/solids/level_obstruction_links.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/ge/OdGeMatrix3d.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

bool contains(const OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A footprint without points has nothing to build a box from, so the callers in this file test the
// footprint for being empty before they come here.
OrientedBox2d footprintBox(const OdArray<OdGePoint2d>& footprint) {
  return OrientedBox2d::fromPoints(footprint.asArrayPtr(), footprint.size());
}

// Whether the segment leaves a piece inside a triangle of a counting slope.
bool segmentCrossesSlopes(const OdGeLineSeg2d& segment, const std::vector<RoofSlope>& slopes) {
  for (const RoofSlope& slope : slopes) {
    // Slopes without an outline and excluded slopes are passed over, so a wall or obstruction that
    // lies only under such slopes does not get linked to the roof.
    if (!isCountingRoofSlope(slope)) continue;
    for (const Triangle2D& triangle : slope.getTriangles()) {
      SegmentClipResult clip;
      // Only a clip of kind 2 counts, the case in which clip.first and clip.second bound a piece
      // of the segment. A segment that misses one triangle goes on to the next, and the first hit
      // ends the search.
      if (clipSegmentByTriangle(clip, segment, triangle) && clip.kind == 2) return true;
    }
  }
  return false;
}

// The wall's plan outline rebuilt at the elevation: does the chord of one of its four chains
// (first start to last end) leave a piece under a counting slope?
bool wallOutlineCrossesSlopes(const VhWallObj& wall, double elevation, const std::vector<RoofSlope>& slopes) {
  // The outline read below is the one stored in the wall, so it has to be rebuilt at this
  // elevation first; without the call the chains could come from an outline built for another
  // height.
  wall.buildOutline(elevation, true, true, false);
  const WallOutline& outline = wall.outline();
  for (const std::vector<OdGeLineSeg3d>* chain :
       {&outline.startCap, &outline.minusSide, &outline.endCap, &outline.plusSide}) {
    // A chain without segments has no front or back to take the chord's ends from.
    if (chain->empty()) continue;
    const OdGePoint3d a = chain->front().startPoint(), b = chain->back().endPoint();
    const OdGeLineSeg2d chord(OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y));
    if (segmentCrossesSlopes(chord, slopes)) return true;
  }
  return false;
}

double levelElevationOf(const OdDbObjectId& levelId) {
  // A storey that is null or does not open counts as lying at elevation 0, so the wall tests still
  // run.
  if (levelId.isNull()) return 0.0;
  VhLevelObjPtr level = openAs<VhLevelObj>(levelId);
  if (level.isNull()) return 0.0;
  return level->elevation();
}

void recordModified(OdDbEntity& entity) {
  // An entity that is already open for write is left alone here; one opened only for notification
  // gets its graphics recorded as modified, so that it is drawn again.
  if (!entity.isWriteEnabled()) entity.recordGraphicsModified(true);
}

}  // namespace

// The wall, room and obstruction tests in this file go through this one condition, which keeps
// them agreed on the slopes that can link an element.
bool isCountingRoofSlope(const RoofSlope& slope) { return slope.hasOutline() && !slope.isExcluded(); }

// Each edge is tested by itself, and the index wraps so that the closing edge is included: four
// points give the edges 0-1, 1-2, 2-3 and 3-0. An outline without points gives false.
bool outlineCrossesRoofSlopes(const OdArray<OdGePoint2d>& outline, const std::vector<RoofSlope>& slopes) {
  const unsigned n = outline.size();
  for (unsigned i = 0; i < n; ++i)
    if (segmentCrossesSlopes(OdGeLineSeg2d(outline[i], outline[(i + 1) % n]), slopes)) return true;
  return false;
}

// Rooms are tested by area, unlike walls and obstructions, whose edges are clipped. The region's
// net loops are intersected with one slope outline after another until a part is left over.
bool boundaryOverlapsSlopes(Boundary& region, const std::vector<RoofSlope>& slopes) {
  // The pruned loops are brought up to date under the region's lock and copied.
  const WallEdgeLoops loops = region.netRegion().loops;
  // Without a valid outer loop there is no area to intersect, so such a room is linked to no roof.
  if (!VhGeometric::_isValidLoop(loops.outer)) return false;
  BoundaryEdgesBoolean cover(loops);
  std::vector<std::vector<OdGePoint2d>> parts;
  // The kept loops are those above a square millimetre.
  for (const RoofSlope& slope : slopes)
    if (isCountingRoofSlope(slope) && cover.intersectWithHoledPolygon(slope.outline, parts, false)) return true;
  return false;
}

// Marks what the element has cached from the roofs as out of date, by its type, and leaves the
// rebuilding to a later use. Ids that are null or do not open are passed over, so a list that
// still names an erased element does no harm here.
void VhLevelObjManager::invalidateRoofLinkedElement(const OdDbObjectId& id) {
  if (id.isNull()) return;
  OdDbEntityPtr entity = openAs<OdDbEntity>(id, OdDb::kForNotify);
  if (entity.isNull()) return;
  bool flagged = false;
  if (const auto* wall = dynamic_cast<const VhWallObj*>(entity.get())) {
    wall->markCachesOutOfDate();
    // Elements that depend on the wall have to follow its changed top, so they are marked together
    // with the wall's own caches.
    markWallDependentsModified(id);
    flagged = true;
  } else if (const auto* room = dynamic_cast<const VhRoomObj*>(entity.get())) {
    room->markVolumesOutOfDate();
    flagged = true;
  }
  if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(entity.get())) {
    obstruction->markShellOutOfDate();
    flagged = true;
  }
  // Only a wall, a room or an obstruction sets the flag; an entity of another type is neither
  // marked nor recorded as modified.
  if (flagged) recordModified(*entity);
}

// Rebuilds one roof's set from nothing: the walls, rooms and obstructions of the storey are each
// compared by box first, then by the exact test against the slopes. The caches of the linked
// elements are not touched here; invalidateRoofLinks does that.
void VhLevelObjManager::updateRoofLinks(const VhRoofBaseObj& roof, const OdGeTol& tol) {
  const OdDbObjectId roofId = roof.objectId();
  if (roofId.isNull()) return;
  // The lookup creates the entry when the roof is not in the map yet. The set is emptied before
  // the footprint is looked at, so a roof without a footprint ends with an empty set and not with
  // its former links.
  IdSet& links = roofLinks_[roofId];
  const double elevation = levelElevationOf(levelId_);
  links.clear();
  const std::vector<RoofSlope> slopes = roof.slopes();
  const OdArray<OdGePoint2d> footprint = roof.getFootprint();
  if (footprint.empty()) return;
  const OrientedBox2d box = footprintBox(footprint);
  const double margin = tol.equalPoint();

  for (const LevelWallEntry& entry : walls_) {
    const VhWallObjPtr wall = openAs<VhWallObj>(entry.wallId);
    if (wall.isNull()) continue;
    // The box test is the cheap one and comes first: the wall's outline is rebuilt and clipped
    // only for walls whose footprint comes within the tolerance of the roof's box.
    if (!wallFootprint(*wall, wall->getCenterLine()).overlaps(box, margin)) continue;
    if (wallOutlineCrossesSlopes(*wall, elevation, slopes)) links.insert(entry.wallId);
  }
  for (const auto& [roomId, node] : roomNodes_) {
    // A room takes part only through its own region; a node without one has no area to compare
    // with the slopes.
    if (roomId.isNull() || !node || !node->ownRegion) continue;
    if (!regionBox(*node->ownRegion).overlaps(box, margin)) continue;
    if (boundaryOverlapsSlopes(*node->ownRegion, slopes)) links.insert(roomId);
  }
  // Only the keys matter here: they list the storey's obstructions. The sets behind them, the
  // obstructions' links with each other, play no part in the roof test.
  for (const auto& [obstructionId, obstructionSet] : obstructionLinks_) {
    if (obstructionId.isNull()) continue;
    VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(obstructionId);
    if (obstruction.isNull()) continue;
    if (!obstruction->placementFrame().overlaps(box, margin)) continue;
    if (outlineCrossesRoofSlopes(obstruction->outlinePoints(), slopes)) links.insert(obstructionId);
  }
  dropReadIndex();
}

void VhLevelObjManager::updateAllRoofLinks() {
  // The ids are gathered first, because updateRoofLinks writes to the same map that would
  // otherwise be walked at that moment.
  std::vector<OdDbObjectId> roofIds;
  for (const auto& [roofId, links] : roofLinks_)
    if (!roofId.isNull()) roofIds.push_back(roofId);
  for (const OdDbObjectId& roofId : roofIds) {
    const VhRoofBaseObjPtr roof = openAs<VhRoofBaseObj>(roofId);
    if (!roof.isNull()) updateRoofLinks(*roof, OdGeContext::gTol);
  }
}

// Marks the elements that were under the roof before the change as well as those under it now, so
// an element the roof has left also loses its old shape. The roof's set must already be up to date
// when this is called. With previous {A, B} and current {B, C}, A and B are marked in the first
// loop and only C in the second.
void VhLevelObjManager::invalidateRoofLinks(const OdDbObjectId& roofId, const OdDbObjectIdArray& previous) {
  const auto it = roofLinks_.find(roofId);
  // A roof that is not in the map ends the call before the previous elements are marked.
  if (roofId.isNull() || it == roofLinks_.end()) return;
  for (const OdDbObjectId& id : previous) invalidateRoofLinkedElement(id);
  // A copy: a linked element's notification may come back to this map.
  const IdSet current = it->second;
  for (const OdDbObjectId& id : current)
    if (!contains(previous, id)) invalidateRoofLinkedElement(id);
  for (const OdDbObjectId& id : getSkylightsOfRoof(roofId)) {
    OdDbEntityPtr entity = openAs<OdDbEntity>(id, OdDb::kForNotify);
    if (entity.isNull()) continue;
    recordModified(*entity);
  }
  // Guests need more than the skylights above: their geometry is rebuilt from the changed roof
  // before they are recorded as modified.
  for (const OdDbObjectId& id : getRoofGuestsOfRoof(roofId)) {
    OdDbEntityPtr entity = openAs<OdDbEntity>(id, OdDb::kForNotify);
    if (entity.isNull()) continue;
    if (auto* guest = dynamic_cast<VhRoofGuestObj*>(entity.get())) guest->rebuildGeometry();
    recordModified(*entity);
  }
}

// The counterpart of updateRoofLinks for an edited wall: one wall against every roof in the map,
// with the same box and outline tests, so both ways lead to the same links. Only this wall's id is
// added or taken out; the other members of each set stay.
void VhLevelObjManager::updateWallRoofLinks(const OdDbObjectId& wallId, const OdGeTol& tol) {
  if (wallId.isNull() || roofLinks_.empty()) return;
  const VhWallObjPtr wall = openAs<VhWallObj>(wallId);
  if (wall.isNull()) return;
  const double elevation = levelElevationOf(levelId_);
  const OrientedBox2d box = wallFootprint(*wall, wall->getCenterLine());
  for (auto& [roofId, links] : roofLinks_) {
    const VhRoofBaseObjPtr roof = openAs<VhRoofBaseObj>(roofId);
    // A roof that does not open cannot be tested, so its set stays as it was and the wall is not
    // taken out of it.
    if (roof.isNull()) continue;
    const OdArray<OdGePoint2d> footprint = roof->getFootprint();
    const bool under = !footprint.empty() && footprintBox(footprint).overlaps(box, tol.equalPoint()) &&
                       wallOutlineCrossesSlopes(*wall, elevation, roof->slopes());
    if (under)
      links.insert(wallId);
    else
      links.erase(wallId);
  }
}

void VhLevelObjManager::updateRoomRoofLinks(const OdDbObjectId& roomId, const std::shared_ptr<Boundary>& region,
                                            const OdGeTol& tol) {
  // A room without a region can lie under no roof, so its id is taken out of every set without
  // opening the roofs.
  if (!region) {
    for (auto& [roofId, links] : roofLinks_) links.erase(roomId);
    return;
  }
  const OrientedBox2d box = regionBox(*region);
  for (auto& [roofId, links] : roofLinks_) {
    const VhRoofBaseObjPtr roof = openAs<VhRoofBaseObj>(roofId);
    if (roof.isNull()) continue;
    const OdArray<OdGePoint2d> footprint = roof->getFootprint();
    if (!footprint.empty() && footprintBox(footprint).overlaps(box, tol.equalPoint()) &&
        boundaryOverlapsSlopes(*region, roof->slopes()))
      links.insert(roomId);
    else
      links.erase(roomId);
  }
}

// The work is split in two: roofsCrossedBy only reads and returns one answer per roof, and
// applyRoofCrossings writes the answers into the sets.
void VhLevelObjManager::linkObstructionToRoofs(const VhObstructionObj& obstruction, const OdGeTol& tol) {
  if (obstruction.objectId().isNull()) return;
  applyRoofCrossings(obstruction.objectId(), roofsCrossedBy(obstruction, tol));
}

// The answers stand in the order of roofLinks_ and carry no roof ids, so they are valid only as
// long as no roof is added to or removed from the map.
std::vector<char> VhLevelObjManager::roofsCrossedBy(const VhObstructionObj& obstruction, const OdGeTol& tol) const {
  std::vector<char> crossed;
  crossed.reserve(roofLinks_.size());
  const OrientedBox2d box = obstruction.placementFrame();
  for (const auto& [roofId, links] : roofLinks_) {
    const VhRoofBaseObjPtr roof = openAs<VhRoofBaseObj>(roofId);
    bool crosses = false;
    if (!roof.isNull()) {
      const OdArray<OdGePoint2d> footprint = roof->getFootprint();
      crosses = !footprint.empty() && footprintBox(footprint).overlaps(box, tol.equalPoint()) &&
                outlineCrossesRoofSlopes(obstruction.outlinePoints(), roof->slopes());
    }
    // A roof that does not open keeps its set as it is.
    crossed.push_back(roof.isNull() ? 2 : crosses ? 1 : 0);
  }
  return crossed;
}

void VhLevelObjManager::applyRoofCrossings(const OdDbObjectId& obstructionId, const std::vector<char>& crossed) {
  std::size_t i = 0;
  for (auto& [roofId, links] : roofLinks_) {
    if (i >= crossed.size()) break;
    // With the answers {1, 0, 2} the obstruction is added to the first roof's set, taken out of
    // the second's and left as it is in the third's.
    const char c = crossed[i++];
    if (c == 1)
      links.insert(obstructionId);
    else if (c == 0)
      links.erase(obstructionId);
  }
}

// Takes the footprint from before the edit and compares it with the present one. If the roof was
// only shifted, its skylights get the same offset; otherwise each one is tested on the new slopes
// at its old place and erased when it does not fit.
void VhLevelObjManager::rehostSkylights(const VhRoofBaseObj& roof, const OdArray<OdGePoint2d>& previous) {
  const OdDbObjectId roofId = roof.objectId();
  OdGeVector2d offset;
  const bool moved = isTranslatedPolygon(roof.getFootprintCopy(), previous, offset);
  // From the last entry to the first: an erased skylight leaves the list.
  for (unsigned i = skylightIds_.size(); i-- > 0;) {
    // Erasing a skylight can shorten the list by more than the entry just handled, so the index is
    // checked again before it is used.
    if (i >= skylightIds_.size()) continue;
    const OdDbObjectId id = skylightIds_[i];
    if (id.isNull()) continue;
    OdDbObjectPtr object = id.openObject();
    auto* skylight = dynamic_cast<VhSkylightObj*>(object.get());
    if (!skylight || skylight->hostRoof() != roofId) continue;
    // A shifted roof keeps its shape, so the skylight's place on the slope is unchanged and no fit
    // test is needed. With an offset of (2, 0) a skylight at (5, 3) goes to (7, 3).
    if (moved) {
      object->upgradeOpen();
      skylight->setLocation(skylight->location() + offset);
      continue;
    }
    // Stays false when no slope lies under the skylight's location; the fit is then not even tried
    // and the skylight is erased.
    bool fits = false;
    if (findSlopeAtPoint(skylight->location(), roof.slopes(), true, OdGeContext::gTol))
      fitSkylightOnSlope(&roof, skylight->location(), skylight->width(), skylight->length(), skylight->rotation(),
                         &fits);
    if (!fits) {
      // The object was opened without asking for write access, so it has to be upgraded before it
      // is erased.
      object->upgradeOpen();
      object->erase(true);
    }
  }
}

// Follows the same course as rehostSkylights, from the last entry to the first with the index
// checked again, but moves a guest by a transformation and lets the guest itself decide whether it
// can stay.
void VhLevelObjManager::rehostRoofGuests(const VhRoofBaseObj& roof, const OdArray<OdGePoint2d>& previous) {
  const OdDbObjectId roofId = roof.objectId();
  OdGeVector2d offset;
  const bool moved = isTranslatedPolygon(roof.getFootprintCopy(), previous, offset);
  for (unsigned i = roofGuestIds_.size(); i-- > 0;) {
    if (i >= roofGuestIds_.size()) continue;
    const OdDbObjectId id = roofGuestIds_[i];
    if (id.isNull()) continue;
    OdDbObjectPtr object = id.openObject();
    auto* guest = dynamic_cast<VhRoofGuestObj*>(object.get());
    if (!guest || guest->hostId() != roofId) continue;
    if (moved) {
      object->upgradeOpen();
      OdGeMatrix3d shift;
      // The footprints are compared in plan only, so the shift has no height part.
      shift.setToTranslation(OdGeVector3d(offset.x, offset.y, 0.0));
      guest->transformBy(shift);
      continue;
    }
    // The slope search comes first, so canPlaceAt is asked only for a guest that still has a slope
    // under its location.
    const bool stays = findSlopeAtPoint(guest->location(), roof.slopes(), true, OdGeContext::gTol) &&
                       guest->canPlaceAt(roofId, guest->location(), guest->direction());
    if (!stays) {
      object->upgradeOpen();
      object->erase(true);
    }
  }
}
