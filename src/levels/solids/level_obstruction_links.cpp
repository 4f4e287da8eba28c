// The obstruction links of a storey: for every obstruction the set of walls (advanced
// obstructions only), other obstructions and rooms whose footprints share area with it, kept
// current after loading, after each edit of an obstruction, wall or room, with the linked
// elements' caches marked when a link changes.
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/planar_overlap.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/level_tasks.h"
#include "levels/rooms/room_node.h"
#include "levels/solids/level_obstruction_links.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;
constexpr double kBooleanFuzzy = 0.001;
constexpr double kMinCommonArea = 1e-6;
// The band of the polygon pre-test: more than twice what the boolean treats as touching (the faces'
// 1 cm tolerance on either side and the fuzzy value), so only pairs closer than that reach it.
constexpr double kOverlapBand = 0.05;
// Within the band, pairs drawn against each other: the boolean merges an overlap thinner than its
// fuzzy value into the edges and keeps a deeper one whole (its common area is the exact one), so a
// quarter of the fuzzy value tells the pairs that only touch and four quarters the ones that overlap.
constexpr double kTouchBand = kBooleanFuzzy / 4.0;

// The parts a pass over the storey's elements is cut into, and where a part of a list begins.
constexpr std::size_t kLinkParts = 8;
std::size_t partBegin(std::size_t part, std::size_t size) { return size * part / kLinkParts; }

bool contains(const OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

OrientedBox2d wallBox(const VhWallObj& wall) { return wallFootprint(wall, wall.getCenterLine()); }

bool hasFaceLargerThan(const std::vector<TopoDS_Face>& faces, double minArea) {
  return std::any_of(faces.begin(), faces.end(),
                     [&](const TopoDS_Face& f) { return OCCUtilities::computeArea(f) > minArea; });
}

HoledPolygon<OdGePoint2d> polygonOf(const OdArray<OdGePoint2d>& points) {
  HoledPolygon<OdGePoint2d> polygon;
  polygon.setOuterLoop(std::vector<OdGePoint2d>(points.begin(), points.end()));
  return polygon;
}

// The polygon the link face is built from.
HoledPolygon<OdGePoint2d> obstructionLinkPolygon(const VhObstructionObj& obstruction) {
  if (const auto* advanced = dynamic_cast<const VhAdvancedObstructionObj*>(&obstruction))
    return polygonOf(advanced->frameCorners());
  return polygonOf(obstruction.outlinePoints());
}

HoledPolygon<OdGePoint2d> loopsPolygon(const WallEdgeLoops& loops) {
  const auto corners = [](const std::vector<WallEdge>& loop) {
    std::vector<OdGePoint2d> points;
    points.reserve(loop.size());
    for (const WallEdge& edge : loop) points.push_back(edge.getSegment().startPoint());
    return points;
  };
  HoledPolygon<OdGePoint2d> polygon;
  polygon.setOuterLoop(corners(loops.outer));
  for (const std::vector<WallEdge>& hole : loops.holes) polygon.addHole(corners(hole));
  return polygon;
}

// Most pairs are plainly apart or plainly overlapping, and their polygons say so at a fraction of
// a face boolean's cost; only pairs overlapping by about the boolean's fuzzy value are left to it.
std::optional<bool> quickOverlap(const HoledPolygon<OdGePoint2d>& a, const HoledPolygon<OdGePoint2d>& b) {
  switch (classifyPlanarOverlap(a, b, kOverlapBand, kMinCommonArea, kTouchBand)) {
    case PlanarOverlap::kApart: return false;
    case PlanarOverlap::kOverlap: return true;
    case PlanarOverlap::kUnsure: break;
  }
  return std::nullopt;
}

// Two obstructions meet when the boolean of their link faces leaves anything.
bool obstructionsMeet(const VhObstructionObj& a, const VhObstructionObj& b) {
  if (const std::optional<bool> quick = quickOverlap(obstructionLinkPolygon(a), obstructionLinkPolygon(b)))
    return *quick;
  const TopoDS_Face& face = obstructionLinkFace(a);
  const TopoDS_Face& otherFace = obstructionLinkFace(b);
  return !face.IsNull() && !otherFace.IsNull() &&
         !OCCUtilities::commonPlanarFaces(face, otherFace, kBooleanFuzzy).empty();
}

}  // namespace

const TopoDS_Face& obstructionLinkFace(const VhObstructionObj& obstruction) {
  if (const auto* advanced = dynamic_cast<const VhAdvancedObstructionObj*>(&obstruction)) return advanced->frameFace();
  return obstruction.outlineFace();
}

OrientedBox2d regionBox(Boundary& region) {
  const std::vector<OdGePoint2d> points = region.getPoints();
  return OrientedBox2d::fromPoints(points.data(), points.size());
}

bool regionHasCommonArea(Boundary& region, const VhObstructionObj& obstruction) {
  // The pruned loops are brought up to date under the region's lock and copied.
  const WallEdgeLoops loops = region.netRegion().loops;
  if (!VhGeometric::_isValidLoop(loops.outer)) return false;
  if (const std::optional<bool> quick = quickOverlap(loopsPolygon(loops), polygonOf(obstruction.outlinePoints())))
    return *quick;
  const TopoDS_Face& face = obstruction.outlineFace();
  if (face.IsNull()) return false;
  const TopoDS_Face regionFace = OCCUtilities::getFaceOf(loops, kFaceMinEdgeLength, kFaceTolerance);
  if (regionFace.IsNull()) return false;
  return hasFaceLargerThan(OCCUtilities::commonPlanarFaces(regionFace, face, kBooleanFuzzy), kMinCommonArea);
}

namespace {

// Marks what a linked element derives from its links out of date; false for an element that keeps
// its caches (walls: an obstruction does not change their shape).
bool markLinkedCachesOutOfDate(const OdDbEntity& entity) {
  if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(&entity)) {
    obstruction->markFaceOutOfDate();
    if (const auto* advanced = dynamic_cast<const VhAdvancedObstructionObj*>(obstruction))
      advanced->markOutlineOutOfDate();
    obstruction->markShellOutOfDate();
    return true;
  }
  if (const auto* room = dynamic_cast<const VhRoomObj*>(&entity)) {
    room->markNetOutOfDate();
    return true;
  }
  return false;
}

}  // namespace

void invalidateLinkedElement(const OdDbObjectId& id) {
  if (id.isNull()) return;
  OdDbEntityPtr entity = openAs<OdDbEntity>(id, OdDb::kForNotify);
  if (entity.isNull() || !markLinkedCachesOutOfDate(*entity)) return;
  entity->recordGraphicsModified(true);
}

VhLevelObjManager::LinkBoxes VhLevelObjManager::readLinkBoxes(bool walls) {
  // Read in parts (on the pool inside a level task); the lists keep the order of a plain walk.
  LinkBoxes boxes;
  std::vector<OdDbObjectId> wallIds;
  if (walls) {
    wallIds.reserve(walls_.size());
    for (const LevelWallEntry& entry : walls_)
      if (!entry.wallId.isNull()) wallIds.push_back(entry.wallId);
  }
  std::vector<std::optional<OrientedBox2d>> footprints(wallIds.size());
  std::vector<std::pair<OdDbObjectId, Boundary*>> regions;
  regions.reserve(roomNodes_.size());
  for (const auto& [roomId, node] : roomNodes_)
    if (!roomId.isNull() && node && node->ownRegion) regions.emplace_back(roomId, node->ownRegion.get());
  std::vector<OrientedBox2d> regionBoxes(regions.size());
  std::vector<std::pair<OdDbObjectId, std::set<OdDbObjectId>*>> listed;
  listed.reserve(obstructionLinks_.size());
  for (auto& [id, links] : obstructionLinks_) listed.emplace_back(id, &links);
  std::vector<std::optional<OrientedBox2d>> frames(listed.size());
  runLevelTaskParts(kLinkParts, [&](std::size_t part) {
    for (std::size_t i = partBegin(part, wallIds.size()); i < partBegin(part + 1, wallIds.size()); ++i)
      if (VhWallObjPtr wall = openAs<VhWallObj>(wallIds[i]); !wall.isNull()) footprints[i] = wallBox(*wall);
    for (std::size_t i = partBegin(part, regions.size()); i < partBegin(part + 1, regions.size()); ++i)
      regionBoxes[i] = regionBox(*regions[i].second);
    for (std::size_t i = partBegin(part, listed.size()); i < partBegin(part + 1, listed.size()); ++i) {
      const OdDbEntityPtr entity = openAs<OdDbEntity>(listed[i].first);
      if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(entity.get()))
        frames[i] = obstruction->placementFrame();
    }
  });
  boxes.walls.reserve(wallIds.size());
  for (std::size_t i = 0; i < wallIds.size(); ++i) {
    if (!footprints[i]) continue;
    boxes.walls.emplace_back(wallIds[i], *footprints[i]);
    boxes.wallBounds.push_back(footprints[i]->bounds());
  }
  boxes.rooms.reserve(regions.size());
  for (std::size_t i = 0; i < regions.size(); ++i) {
    boxes.rooms.emplace_back(regions[i].first, regions[i].second, regionBoxes[i]);
    boxes.roomBounds.push_back(regionBoxes[i].bounds());
  }
  boxes.obstructions.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!frames[i]) continue;
    boxes.obstructions.emplace_back(listed[i].first, *frames[i], listed[i].second);
    boxes.obstructionBounds.push_back(frames[i]->bounds());
  }
  return boxes;
}

void VhLevelObjManager::updateObstructionLinks(const VhObstructionObj& obstruction, const OdDbObjectIdArray& skip,
                                               bool clear, const OdGeTol& tol) {
  // Walls join only the obstructions placed like walls: the others need not read them.
  const std::unordered_set<OdDbObjectId> skipped(skip.begin(), skip.end());
  updateObstructionLinks(obstruction, skipped.empty() ? nullptr : &skipped, 0, clear, tol,
                         readLinkBoxes(dynamic_cast<const VhAdvancedObstructionObj*>(&obstruction) != nullptr));
}

void VhLevelObjManager::findWallAndObstructionLinks(const VhObstructionObj& obstruction,
                                                    const std::unordered_set<OdDbObjectId>* skip,
                                                    std::size_t firstOther, const OdGeTol& tol,
                                                    const LinkBoxes& boxes, ObstructionLinkFinds& finds) const {
  const OdDbObjectId id = obstruction.objectId();
  const double margin = tol.equalPoint();
  const OrientedBox2d box = obstruction.placementFrame();
  const OrientedBox2d::Bounds bounds = box.bounds();

  // Walls join only the obstructions placed like walls.
  if (dynamic_cast<const VhAdvancedObstructionObj*>(&obstruction)) {
    for (std::size_t i = 0; i < boxes.walls.size(); ++i) {
      if (boxes.wallBounds[i].apart(bounds, margin)) continue;
      const auto& [wallId, footprint] = boxes.walls[i];
      if (footprint.overlaps(box, margin)) finds.walls.push_back(wallId);
    }
  }

  // Obstructions: only the ones whose boxes meet are opened.
  for (std::size_t i = firstOther; i < boxes.obstructions.size(); ++i) {
    const auto& [otherId, otherBox, otherLinks] = boxes.obstructions[i];
    if (otherId == id || (skip && skip->count(otherId) != 0)) continue;
    if (boxes.obstructionBounds[i].apart(bounds, margin) || !otherBox.overlaps(box, margin)) continue;
    const VhObstructionObjPtr other = openAs<VhObstructionObj>(otherId);
    if (!other.isNull() && obstructionsMeet(obstruction, *other)) finds.obstructions.push_back(i);
  }
}

void VhLevelObjManager::findRoomAndRoofLinks(const VhObstructionObj& obstruction, const OdGeTol& tol,
                                             const LinkBoxes& boxes, ObstructionLinkFinds& finds) const {
  const double margin = tol.equalPoint();
  const OrientedBox2d box = obstruction.placementFrame();
  const OrientedBox2d::Bounds bounds = box.bounds();
  // Rooms whose own region shares area with the outline.
  for (std::size_t i = 0; i < boxes.rooms.size(); ++i) {
    if (boxes.roomBounds[i].apart(bounds, margin)) continue;
    const auto& [roomId, region, regionBounds] = boxes.rooms[i];
    if (!regionBounds.overlaps(box, margin)) continue;
    if (regionHasCommonArea(*region, obstruction)) finds.rooms.push_back(roomId);
  }
  // The roofs keep it in their own sets.
  finds.roofs = roofsCrossedBy(obstruction, tol);
}

void VhLevelObjManager::updateObstructionLinks(const VhObstructionObj& obstruction,
                                               const std::unordered_set<OdDbObjectId>* skip, std::size_t firstOther,
                                               bool clear, const OdGeTol& tol, const LinkBoxes& boxes) {
  const OdDbObjectId id = obstruction.objectId();
  if (id.isNull()) return;
  std::set<OdDbObjectId>& links = obstructionLinks_[id];
  if (clear) links.clear();
  ObstructionLinkFinds finds;
  findWallAndObstructionLinks(obstruction, skip, firstOther, tol, boxes, finds);
  links.insert(finds.walls.begin(), finds.walls.end());
  // Each pair compared is linked on both sides, or the other side's link dropped.
  auto linked = finds.obstructions.begin();
  for (std::size_t i = firstOther; i < boxes.obstructions.size(); ++i) {
    const auto& [otherId, otherBox, otherLinks] = boxes.obstructions[i];
    if (otherId == id || (skip && skip->count(otherId) != 0)) continue;
    if (linked != finds.obstructions.end() && *linked == i) {
      ++linked;
      links.insert(otherId);
      otherLinks->insert(id);
    } else {
      otherLinks->erase(id);
    }
  }
  findRoomAndRoofLinks(obstruction, tol, boxes, finds);
  links.insert(finds.rooms.begin(), finds.rooms.end());
  applyRoofCrossings(id, finds.roofs);
}

void VhLevelObjManager::updateAllObstructionLinks(const OdGeTol& tol) {
  // Each pair once: by the obstruction that comes first. The boxes list the obstructions in the
  // map's order too, so the ones after an obstruction are those after its place in the boxes.
  // The links of before are kept aside (by the ids' order) for the outlines below.
  std::vector<OdDbObjectId> ids;
  std::vector<std::set<OdDbObjectId>> before;
  ids.reserve(obstructionLinks_.size());
  before.reserve(obstructionLinks_.size());
  for (auto& [id, links] : obstructionLinks_) {
    if (!id.isNull()) {
      ids.push_back(id);
      before.push_back(std::move(links));
    }
    links.clear();
  }
  const LinkBoxes boxes = readLinkBoxes(true);
  std::vector<std::size_t> firstOthers(ids.size());
  std::size_t place = 0;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (place < boxes.obstructions.size() && std::get<0>(boxes.obstructions[place]) == ids[k]) ++place;
    firstOthers[k] = place;
  }
  // The obstructions are tested in parts (on the pool inside a level task), each part every
  // kLinkParts-th one (the first ones compare with the most others), and what they find is
  // written in the obstructions' order, as one after another would write it: first the walls and
  // the obstructions (all sets were emptied and each pair is compared once, so there is nothing
  // to drop), then the rooms and roofs, whose test reads an advanced obstruction's outline, which
  // follows the walls and obstructions of its set.
  std::vector<ObstructionLinkFinds> finds(ids.size());
  std::vector<char> opens(ids.size(), 0);  // 2: an advanced obstruction
  runLevelTaskParts(kLinkParts, [&](std::size_t part) {
    for (std::size_t k = part; k < ids.size(); k += kLinkParts) {
      const VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(ids[k]);
      if (obstruction.isNull()) continue;
      opens[k] = dynamic_cast<const VhAdvancedObstructionObj*>(obstruction.get()) ? 2 : 1;
      findWallAndObstructionLinks(*obstruction, nullptr, firstOthers[k], tol, boxes, finds[k]);
    }
  });
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (!opens[k]) continue;
    std::set<OdDbObjectId>& links = obstructionLinks_[ids[k]];
    links.insert(finds[k].walls.begin(), finds[k].walls.end());
    for (const std::size_t i : finds[k].obstructions) {
      const auto& [otherId, otherBox, otherLinks] = boxes.obstructions[i];
      links.insert(otherId);
      otherLinks->insert(ids[k]);
    }
  }
  // An advanced obstruction's outline follows the walls and obstructions of its set. One whose
  // set is not what it was (a drawing just read had none yet, and the graph's rooms may have read
  // the outline already) is made again from the new one, and with it its faces and shell, and
  // the net regions of the rooms it took from before and takes from now. Inside a level task
  // only the caches are marked (the task's storey is drawn once it is done); outside, the views
  // are told too.
  const auto invalidate = [](const OdDbObjectId& id) {
    if (!insideLevelTask()) return invalidateLinkedElement(id);
    if (const OdDbEntityPtr entity = openAs<OdDbEntity>(id); !entity.isNull()) markLinkedCachesOutOfDate(*entity);
  };
  std::vector<char> remade(ids.size(), 0);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (opens[k] != 2) continue;
    const std::set<OdDbObjectId>& now = obstructionLinks_[ids[k]];
    bool same = std::includes(before[k].begin(), before[k].end(), now.begin(), now.end());
    for (auto it = before[k].begin(); same && it != before[k].end(); ++it)
      same = now.count(*it) != 0 || roomNodes_.count(*it) != 0;
    if (same) continue;
    remade[k] = 1;
    invalidate(ids[k]);
  }
  runLevelTaskParts(kLinkParts, [&](std::size_t part) {
    for (std::size_t k = part; k < ids.size(); k += kLinkParts) {
      if (!opens[k]) continue;
      const VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(ids[k]);
      if (!obstruction.isNull()) findRoomAndRoofLinks(*obstruction, tol, boxes, finds[k]);
    }
  });
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (!opens[k]) continue;
    obstructionLinks_[ids[k]].insert(finds[k].rooms.begin(), finds[k].rooms.end());
    applyRoofCrossings(ids[k], finds[k].roofs);
  }
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (!remade[k]) continue;
    for (const OdDbObjectId& id : before[k])
      if (roomNodes_.count(id) != 0) invalidate(id);
    for (const OdDbObjectId& id : finds[k].rooms) invalidate(id);
  }
  dropReadIndex();
}

void VhLevelObjManager::linkWallToObstructions(const VhWallObj& wall, const OdGeTol& tol) {
  if (openAsOrNull<VhLevelObj>(levelId_).isNull()) return;
  const OdDbObjectId wallId = wall.objectId();
  const OrientedBox2d box = wallBox(wall);
  std::vector<OdDbObjectId> touched;
  for (auto& [id, links] : obstructionLinks_) {
    if (id.isNull()) continue;
    const VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(id);
    if (obstruction.isNull() || !dynamic_cast<const VhAdvancedObstructionObj*>(obstruction.get())) continue;
    if (obstruction->placementFrame().overlaps(box, tol.equalPoint())) {
      links.insert(wallId);
      touched.push_back(id);
    } else if (links.erase(wallId) != 0) {
      touched.push_back(id);
    }
  }
  for (const OdDbObjectId& id : touched) invalidateJoinedObstruction(id);
}

void VhLevelObjManager::invalidateJoinedObstruction(const OdDbObjectId& obstructionId) {
  invalidateLinkedElement(obstructionId);
  // A room whose region stays as it was keeps its net values until told: its outline is cut by
  // the obstruction's, which has just changed. A copy: a room's notification may come back here.
  const auto it = obstructionLinks_.find(obstructionId);
  if (it == obstructionLinks_.end()) return;
  const std::set<OdDbObjectId> linked = it->second;
  for (const OdDbObjectId& id : linked)
    if (roomNodes_.count(id) != 0) invalidateLinkedElement(id);
}

void VhLevelObjManager::updateRoomObstructionLinks(const OdDbObjectId& roomId, const std::shared_ptr<Boundary>& region,
                                                   const OdGeTol& tol) {
  if (!region) {
    for (auto& [id, links] : obstructionLinks_) links.erase(roomId);
    return;
  }
  const OrientedBox2d box = regionBox(*region);
  for (auto& [id, links] : obstructionLinks_) {
    if (id.isNull()) continue;
    const VhObstructionObjPtr obstruction = openAs<VhObstructionObj>(id);
    if (obstruction.isNull()) continue;
    if (obstruction->placementFrame().overlaps(box, tol.equalPoint()) &&
        regionHasCommonArea(*region, *obstruction))
      links.insert(roomId);
    else
      links.erase(roomId);
  }
}

void VhLevelObjManager::invalidateObstructionLinks(const OdDbObjectId& obstructionId, const OdDbObjectIdArray& previous) {
  const auto it = obstructionLinks_.find(obstructionId);
  if (obstructionId.isNull() || it == obstructionLinks_.end()) return;
  for (const OdDbObjectId& id : previous) invalidateLinkedElement(id);
  // A copy: a linked element's notification may come back to this map.
  const std::set<OdDbObjectId> current = it->second;
  for (const OdDbObjectId& id : current)
    if (!contains(previous, id)) invalidateLinkedElement(id);
}
