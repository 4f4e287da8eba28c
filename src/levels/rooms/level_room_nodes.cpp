// The rooms of a level: their nodes placed in the regions of the wall graph, the caches marked
// when their surroundings change, and what a room asks of its region (net and gross areas on
// the wall faces, volumes between its floor and ceiling, the structure check of its boundary).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/bounds_index.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_change_notes.h"
#include "levels/rooms/room_node.h"
#include "levels/level_prefetch.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/loop_structure_check.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;

VhRoomObjPtr openRoom(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  if (id.isNull()) return VhRoomObjPtr();
  VhRoomObjPtr room = openAs<VhRoomObj>(id, mode);
  if (room.isNull()) return VhRoomObjPtr();
  return room;
}

// The same edges in the same order (each on the same wall, from the same point to the same
// point, with the same flag), the outline's and every hole's, none on a wall whose data from
// before the edit is held: loops built from the two regions are then the same. The region of
// before is its outline with the holes it had then.
bool sameEdgesOnWallsAsBefore(const Boundary& before, const std::vector<std::shared_ptr<Boundary>>& holesBefore,
                              const Boundary& now, const std::unordered_map<OdDbObjectId, WallHeightData>& edited,
                              const std::unordered_set<const Boundary*>* onEdited) {
  const auto sameLoop = [&](const std::vector<WallEdge>& a, const std::vector<WallEdge>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      const OdDbObjectId owner = a[k].ownerId();
      const OdGeLineSeg2d s = a[k].getSegment(), t = b[k].getSegment();
      if (owner != b[k].ownerId() || a[k].flag() != b[k].flag() || edited.count(owner) != 0 ||
          s.startPoint().x != t.startPoint().x || s.startPoint().y != t.startPoint().y ||
          s.endPoint().x != t.endPoint().x || s.endPoint().y != t.endPoint().y)
        return false;
    }
    return true;
  };
  if (&before == &now && holesBefore == now.holes) {
    // The very region, taken again by the rebuild for its very outline, with the very holes
    // (each taken again for its outline too): only the walls' data can differ.
    if (edited.empty()) return true;
    // The regions on those walls, where the rebuild listed them.
    if (onEdited)
      return onEdited->count(&now) == 0 &&
             std::none_of(now.holes.begin(), now.holes.end(),
                          [&](const std::shared_ptr<Boundary>& h) { return h && onEdited->count(h.get()) != 0; });
    // The edited walls are few: compared as ids, without hashing each edge's owner.
    std::vector<OdDbObjectId> ids;
    if (edited.size() <= 8)
      for (const auto& [id, data] : edited) ids.push_back(id);
    const auto onEdited = [&](const std::vector<WallEdge>& loop) {
      return std::any_of(loop.begin(), loop.end(), [&](const WallEdge& e) {
        if (ids.empty()) return edited.count(e.ownerId()) != 0;
        return std::find(ids.begin(), ids.end(), e.ownerId()) != ids.end();
      });
    };
    if (onEdited(now.edges)) return false;
    return std::none_of(now.holes.begin(), now.holes.end(),
                        [&](const std::shared_ptr<Boundary>& h) { return h && onEdited(h->edges); });
  }
  if (!sameLoop(before.edges, now.edges) || holesBefore.size() != now.holes.size()) return false;
  for (std::size_t k = 0; k < holesBefore.size(); ++k) {
    if (!holesBefore[k] || !now.holes[k]) {
      if (holesBefore[k] || now.holes[k]) return false;
      continue;
    }
    if (!sameLoop(holesBefore[k]->edges, now.holes[k]->edges)) return false;
  }
  return true;
}

// The loops of the region of before: its outline with the holes it had then (a region the
// rebuild took again for the same outline has new holes).
ObjectSegmentLoops loopsBefore(Boundary& region, const std::vector<std::shared_ptr<Boundary>>& holesBefore, bool mode,
                               const WallHeightMap& edited) {
  if (region.holes == holesBefore) return buildRegionEdgeLoops(region, mode, edited);
  Boundary before(region.index);
  before.edges = region.edges;
  before.holes = holesBefore;
  return buildRegionEdgeLoops(before, mode, edited);
}

void reportFailedRoom(const OdDbObjectId& roomId, const OdString& reason) {
  OdString text;
  text.format(u"Room %s not refreshed after the wall graph rebuild: %s\n", roomId.getHandle().ascii(), reason);
  OutputDebugStringW(text.c_str());
}

// The kind a slab's structure is looked up as: the preferred kind when the room is conditioned
// or the catalogue has the number as that kind, else the other.
int slabKind(const OdDbDatabase* db, int number, bool conditioned, int preferred, int other) {
  if (conditioned) return preferred;
  return findThermStructure(db, number, preferred) ? preferred : other;
}

}  // namespace

namespace {

// The box of the region's outline; false for a region without points.
bool regionBox(Boundary& region, OrientedBox2d& box) {
  const std::vector<OdGePoint2d> points = region.getPoints();
  if (points.empty()) return false;
  box = OrientedBox2d::fromPoints(points.data(), points.size());
  return true;
}

bool boxHoldsPoint(const OrientedBox2d& box, const OdGePoint2d& point, double margin) {
  OrientedBox2d probe;
  probe.centre = point;
  probe.halfU = probe.halfV = kRoomPointBox;
  return box.overlaps(probe, margin);
}

// regionHoldsPoint past its box test.
bool regionTrianglesHoldPoint(Boundary& region, const OdGePoint2d& point, const OdGeTol& edgeTol) {
  if (!trianglesHoldPoint(region.axisRegion().triangles, point)) return false;
  return !region.isPointOnEdges(point, edgeTol);
}

}  // namespace

bool regionBoxHolds(Boundary& region, const OdGePoint2d& point, double margin) {
  OrientedBox2d box;
  return regionBox(region, box) && boxHoldsPoint(box, point, margin);
}

bool regionHoldsPoint(Boundary& region, const OdGePoint2d& point, double margin, const OdGeTol& edgeTol) {
  // A point that is not a number would pass the triangle test of every region.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  if (!regionBoxHolds(region, point, margin)) return false;
  return regionTrianglesHoldPoint(region, point, edgeTol);
}

std::shared_ptr<RoomNode> VhLevelObjManager::nodeOrNull(const OdDbObjectId& roomId) const {
  const auto it = roomNodes_.find(roomId);
  return it == roomNodes_.end() ? std::shared_ptr<RoomNode>() : it->second;
}

std::shared_ptr<RoomNode> VhLevelObjManager::getRoomNode(const OdDbObjectId& roomId) const { return nodeOrNull(roomId); }

void VhLevelObjManager::addRoom(const OdDbObjectId& roomId) {
  if (roomId.isNull()) return;
  auto& node = roomNodes_[roomId];
  if (!node) node = std::make_shared<RoomNode>(roomId);
  updateRoomNode(roomId, false);
}

void VhLevelObjManager::attachRoomsToRegions(bool refreshAllParts, bool markModified, bool compareLoops,
                                             const std::vector<const OrientedBox2d*>* regionBoxes,
                                             RoomMatchMemo* memo) {
  // The rooms with a point, in the nodes' order, each point read once with its probe box's bounds,
  // so that most region-room pairs are told apart by bounds. A room that cannot be read is
  // reported and left out, the others go on.
  struct Placed {
    OdDbObjectId roomId;
    const std::shared_ptr<RoomNode>* node;  // the node's entry in the map
    RoomNode* object;
    OdGePoint2d point;
    OrientedBox2d::Bounds bounds;
    bool conditioned;
  };
  std::vector<Placed> placed;
  placed.reserve(roomNodes_.size());
  // A room the database reported no change of since the last rebuild read it has the point and
  // flag read then (the memo's, in the nodes' order as they were): only the others are opened.
  // Where the changes are not known whole, every room is.
  if (!roomNotes_) roomNotes_ = RoomChangeNotes::watch(levelId_.database());
  std::unordered_set<OdDbObjectId> changed;
  const bool changesKnown = roomNotes_->take(changed) && memo;
  std::size_t remembered = 0;
  const auto fromMemo = [&](const OdDbObjectId& roomId) -> const RoomMatchMemo::Room* {
    if (!changesKnown) return nullptr;
    // The memo's rooms are in the nodes' order: a room is the next one's or the one after that
    // (a room left out since), else it is opened.
    for (std::size_t step = 0; step < 2 && remembered + step < memo->placed.size(); ++step) {
      const RoomMatchMemo::Room& room = memo->placed[remembered + step];
      if (room.id != roomId) continue;
      remembered += step + 1;
      return changed.empty() || changed.count(roomId) == 0 ? &room : nullptr;
    }
    return nullptr;
  };
  // The map's entries and the rooms' ids lie scattered: each is fetched a few rooms ahead.
  constexpr std::size_t kAhead = 8;
  auto ahead = roomNodes_.begin();
  for (std::size_t k = 0; k < kAhead && ahead != roomNodes_.end(); ++k) ++ahead;
  for (auto& [roomId, node] : roomNodes_) {
    if (ahead != roomNodes_.end()) {
      if (!changesKnown) __builtin_prefetch(static_cast<OdDbStub*>(ahead->first));
      ++ahead;
    }
    if (!node) continue;
    OrientedBox2d probe;
    probe.halfU = probe.halfV = kRoomPointBox;
    if (const RoomMatchMemo::Room* known = fromMemo(roomId)) {
      probe.centre = known->point;
      placed.push_back({roomId, &node, node.get(), probe.centre, probe.bounds(), known->conditioned});
      continue;
    }
    try {
      VhRoomObjPtr room = openRoom(roomId);
      if (room.isNull()) continue;
      probe.centre = room->location();
      placed.push_back({roomId, &node, node.get(), probe.centre, probe.bounds(), room->isConditioned()});
    } catch (const OdError& error) {
      reportFailedRoom(roomId, error.description());
    }
  }
  const double margin = VhGeometric::zero_MmTol.equalPoint();
  const bool boxesGiven = regionBoxes && regionBoxes->size() == roomRegions_.size();
  // A region that came back with the same outline and holes holds the rooms it held when the
  // same rooms stand where they stood (the same ids at the same points, in the same order):
  // every test of the match reads only those.
  const std::size_t n = roomRegions_.size();
  bool reuse = memo && boxesGiven && memo->before.size() == n && memo->placed.size() == placed.size();
  for (std::size_t k = 0; reuse && k < placed.size(); ++k) {
    const RoomMatchMemo::Room& room = memo->placed[k];
    reuse = room.id == placed[k].roomId && room.point.x == placed[k].point.x && room.point.y == placed[k].point.y;
  }
  std::size_t searching = 0;
  for (std::size_t r = 0; r < n; ++r)
    if (!reuse || !memo->before[r]) ++searching;
  // The rooms' probe bounds in an index when many regions search: a region meets only the few
  // rooms near it, and the index hands them back in the rooms' order, the order every room would
  // be tried in. A few regions try every room in that order, told apart by the same bounds.
  const bool indexed = searching > 32 && searching * 16 > n;
  BoundsIndex roomIndex;
  if (indexed) {
    std::vector<OrientedBox2d::Bounds> probes;
    probes.reserve(placed.size());
    for (const Placed& p : placed) probes.push_back(p.bounds);
    roomIndex = BoundsIndex(probes);
  }
  if (memo) {
    memo->now.assign(n, {});
    memo->placed.clear();
    for (const Placed& p : placed) memo->placed.push_back({p.roomId, p.point, p.conditioned});
  }
  // The regions lie scattered, and so do their room lists and the nodes of their rooms: each
  // region and the list of rooms it held are fetched a few regions ahead, then its list's storage
  // and its rooms' nodes.
  constexpr std::size_t kListsAhead = 4;
  const auto fetchRegion = [&](std::size_t r) {
    prefetchWhole(roomRegions_[r].get());
    if (reuse && memo->before[r]) __builtin_prefetch(memo->before[r]->data());
  };
  const auto fetchRooms = [&](std::size_t r) {
    if (const RoomBoundary* region = roomRegions_[r].get()) prefetchArrayHeader(region->roomIds);
    if (!reuse || !memo->before[r]) return;
    for (const std::uint32_t k : *memo->before[r])
      if (k < placed.size()) {
        __builtin_prefetch(&placed[k].object->containingRegion);
        __builtin_prefetch(&placed[k].object->ownRegion);
      }
  };
  for (std::size_t r = 0; r < n; ++r) {
    if (r + kAhead < n) fetchRegion(r + kAhead);
    if (r + kListsAhead < n) fetchRooms(r + kListsAhead);
    const auto& region = roomRegions_[r];
    std::vector<std::uint32_t>* found = memo ? &memo->now[r] : nullptr;
    // The node of the region's last room placed (each room is placed once: a single id is it).
    const std::shared_ptr<RoomNode>* last = nullptr;
    const auto place = [&](std::size_t k) {
      const Placed& p = placed[k];
      region->addRoom(p.roomId, p.conditioned);
      if (!(*p.node)->containingRegion) (*p.node)->containingRegion = region;
      last = p.node;
    };
    if (reuse && memo->before[r]) {
      // The same rooms as the list of before: that list is handed back.
      std::vector<std::uint32_t>& held = *memo->before[r];
      std::size_t count = 0;
      for (const std::uint32_t k : held)
        if (k < placed.size()) {
          place(k);
          ++count;
        }
      if (found && count == held.size()) {
        found->swap(held);
      } else if (found) {
        for (const std::uint32_t k : held)
          if (k < placed.size()) found->push_back(k);
      }
    } else {
      OrientedBox2d box;
      const bool hasBox = boxesGiven ? (*regionBoxes)[r] != nullptr : regionBox(*region, box);
      if (boxesGiven && hasBox) box = *(*regionBoxes)[r];
      if (hasBox) {
        const OrientedBox2d::Bounds bounds = box.bounds();
        const auto tryRoom = [&](std::size_t k) {
          const Placed& p = placed[k];
          if (!std::isfinite(p.point.x) || !std::isfinite(p.point.y) || bounds.apart(p.bounds, margin) ||
              !boxHoldsPoint(box, p.point, margin))
            return;
          if (!regionTrianglesHoldPoint(*region, p.point, VhGeometric::zero_MmTol)) return;
          place(k);
          if (found) found->push_back(static_cast<std::uint32_t>(k));
        };
        if (indexed) {
          for (const std::size_t k : roomIndex.near(bounds, 3.0 * margin + OrientedBox2d::kBoundsSlack)) tryRoom(k);
        } else if (bounds.x0 <= bounds.x1 && bounds.y0 <= bounds.y1) {
          // (The index hands nothing back for bounds that are not numbers.)
          for (std::size_t k = 0; k < placed.size(); ++k) tryRoom(k);
        }
      }
    }
    if (region->roomIds.size() == 1 && last) (*last)->ownRegion = region;
  }
  // Each room's group from one index of the groups, not a walk of model space per room.
  const RoomGroupReadPass groups(levelId_.database());
  for (std::size_t k = 0; k < placed.size(); ++k) {
    if (k + kAhead < placed.size()) {
      const RoomNode* node = placed[k + kAhead].object;
      for (const void* field : {static_cast<const void*>(&node->savedRegion), static_cast<const void*>(&node->partsPending),
                                static_cast<const void*>(&node->ownRegion), static_cast<const void*>(&node->floorParts),
                                static_cast<const void*>(&node->ceilingParts)})
        __builtin_prefetch(field);
    }
    const Placed& p = placed[k];
    if (!p.roomId.isNull()) rebuildRoomNode(p.roomId, *p.node, refreshAllParts, markModified, compareLoops);
  }
  // A room left out (it does not open) keeps no parts of before.
  if (placed.size() != roomNodes_.size())
    for (auto& [roomId, node] : roomNodes_)
      if (node && std::exchange(node->partsPending, false)) {
        node->floorParts.clear();
        node->ceilingParts.clear();
      }
}

void VhLevelObjManager::rebuildRoomNode(const OdDbObjectId& roomId, std::shared_ptr<RoomNode> node,
                                        bool refreshAllParts, bool markModified, bool compareLoops) {
  if (node && compareLoops && !refreshAllParts && !node->partsPending && !node->hadOwnRegion && !node->ownRegion &&
      findRoomGroupOfRoom(levelId_.database(), roomId).isNull()) {
    // Without a region of its own before and after a graph rebuild, a room outside any group
    // has no parts (its lists were emptied when it lost its region, and at the rebuild's start),
    // is in no roof's or obstruction's set and measures nothing either time: there is nothing to
    // refresh. (A grouped one fails its links, which dissolves the group.)
    node->savedLoops = ObjectSegmentLoops();
    node->savedRegion.reset();
    node->savedHoles.clear();
    return;
  }
  if (node && std::exchange(node->partsPending, false)) {
    // Placed by a graph rebuild that kept its part lists: a room whose own region came back as
    // the very region of before (the same outline), with the same holes, none of their edges on
    // a wall whose data changed, measures what it measured, cuts the parts it cut and shares the
    // area it shared with roofs and obstructions (their own edits update those sets): it is left
    // as it is. Only what its part regions trim against (the regions across their walls) may
    // have changed.
    if (compareLoops && !refreshAllParts && node->ownRegion && node->ownRegion == node->savedRegion &&
        sameEdgesOnWallsAsBefore(*node->savedRegion, node->savedHoles, *node->ownRegion, comparedWallData_,
                                 regionsOnComparedWalls_)) {
      for (SlabPartList* list : {&node->floorParts, &node->ceilingParts})
        for (const std::shared_ptr<Boundary>& part : list->regions)
          if (part) part->markDerivedOutOfDate();
      node->savedLoops = ObjectSegmentLoops();
      node->savedRegion.reset();
      node->savedHoles.clear();
      node->hadOwnRegion = false;
      return;
    }
    node->floorParts.clear();
    node->ceilingParts.clear();
  }
  try {
    VhRoomObjPtr room = openRoom(roomId);
    if (room.isNull()) return;
    if (node) {
      updateRoomRoofLinks(roomId, node->ownRegion, OdGeContext::gTol);
      updateRoomObstructionLinks(roomId, node->ownRegion, OdGeContext::gTol);
    }
    bool stale = true;
    if (compareLoops && node) {
      // A room without a region of its own before and after measures nothing either time. A
      // region whose edges are those of before, on walls whose data did not change, has the
      // loops of before.
      if (node->ownRegion) {
        if (node->savedRegion &&
            sameEdgesOnWallsAsBefore(*node->savedRegion, node->savedHoles, *node->ownRegion, comparedWallData_,
                                 regionsOnComparedWalls_)) {
          stale = false;
        } else {
          if (node->savedRegion)
            node->savedLoops =
                loopsBefore(*node->savedRegion, node->savedHoles, room->isConditioned(), comparedWallData_);
          stale = !equalWallEdgeLoops(buildRegionEdgeLoops(*node->ownRegion, room->isConditioned(), {}),
                                      node->savedLoops);
        }
      } else {
        stale = node->hadOwnRegion;
      }
      node->savedLoops = ObjectSegmentLoops();
      node->savedRegion.reset();
      node->savedHoles.clear();
      node->hadOwnRegion = false;
    }
    refreshRoomGroupLinks(room.get(), refreshAllParts);
    if (stale) room->markCachesOutOfDate();
    // A room whose loops are those of before draws as before: only the others are redrawn.
    if (markModified && stale && !room->isWriteEnabled()) {
      room.release();
      OdDbObjectPtr notified = roomId.openObject(OdDb::kForNotify);
      if (OdDbEntityPtr entity = OdDbEntity::cast(notified.get()); !entity.isNull()) entity->recordGraphicsModified(true);
    }
  } catch (const OdError& error) {
    reportFailedRoom(roomId, error.description());
  } catch (const std::exception& error) {
    reportFailedRoom(roomId, OdString(error.what()));
  } catch (...) {
    reportFailedRoom(roomId, OdString(u"unknown error"));
  }
}

void VhLevelObjManager::updateRoomNode(const OdDbObjectId& roomId, bool compare) {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (!node) return;
  VhRoomObjPtr room = openRoom(roomId);
  if (room.isNull()) return;
  const OdGePoint2d point = room->location();
  room.release();
  node->ownRegion.reset();
  const RoomBoundaryPtr old = node->containingRegion;
  if (old) old->removeRoom(roomId);
  node->containingRegion.reset();
  for (const auto& region : roomRegions_) {
    if (!regionHoldsPoint(*region, point, OdGeContext::gTol.equalPoint(), OdGeContext::gTol)) continue;
    if (region->roomIds.size() == 1) {
      if (auto other = nodeOrNull(region->roomIds.front())) {
        other->ownRegion.reset();
        rebuildRoomNode(other->roomId, other, false, false, false);
      }
    }
    if (region->roomIds.isEmpty()) node->ownRegion = region;
    region->addRoom(roomId);
    node->containingRegion = region;
    break;
  }
  // A room placed anew is stale whatever it is compared with: its parts are cut again from its
  // new region.
  (void)compare;
  rebuildRoomNode(roomId, node, false, false, false);
  if (old && old != node->containingRegion && old->roomIds.size() == 1) {
    if (auto other = nodeOrNull(old->roomIds.front())) {
      other->ownRegion = old;
      rebuildRoomNode(other->roomId, other, false, false, false);
    }
  }
}

void VhLevelObjManager::removeRoom(const OdDbObjectId& roomId) {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (roomId.isNull() || !node) return;
  node->ownRegion.reset();
  if (RoomBoundaryPtr region = node->containingRegion) {
    region->removeRoom(roomId);
    if (region->roomIds.size() == 1) {
      if (auto other = nodeOrNull(region->roomIds.front())) {
        other->ownRegion = region;
        rebuildRoomNode(other->roomId, other, false, false, false);
      }
    }
  }
  node->containingRegion.reset();
  // A conditioned room leaves its zone, and any room its group (the room may be erased already).
  if (VhRoomObjPtr room = openAs<VhRoomObj>(roomId, OdDb::kForRead, true); !room.isNull()) {
    if (room->isConditioned() && !room->zoneId().isNull()) {
      VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(room->zoneId(), OdDb::kForWrite);
      if (zone.isNull()) throw OdError(eNotThatKindOfClass);
      zone->removeRoom(roomId);
    }
    const OdDbObjectId groupId = findRoomGroupOfRoom(room->database(), roomId);
    room.release();
    if (!groupId.isNull()) {
      VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(groupId, OdDb::kForWrite);
      if (group.isNull()) throw OdError(eNotThatKindOfClass);
      group->removeRoom(roomId);
    }
  }
  for (auto& [roofId, linked] : roofLinks_) linked.erase(roomId);
  for (auto& [obstructionId, linked] : obstructionLinks_) linked.erase(roomId);
  roomNodes_.erase(roomId);
  detachReactorFrom(roomId);
}

OdDbObjectIdArray VhLevelObjManager::getRoomsBoundedBy(const OdDbObjectId& elementId) const {
  OdDbObjectIdArray out;
  if (elementId.isNull()) return out;
  // A window or door lies on the edges of its host wall that face its position; one without a
  // structure bounds no room. The guest may be open for write or being erased: it is read so.
  const VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(elementId, OdDb::kForRead, true);
  OdDbObjectId hostId;
  OdGePoint2d position;
  if (!guest.isNull()) {
    if (guest->structureNumber() <= 0 || guest->hostId().isNull()) return out;
    hostId = guest->hostId();
    position = guest->position();
  }
  // The net loops keep the owners of the outline's and the direct holes' edges (pruned, merged,
  // moved onto the faces, never given another element): only a region with an edge of the
  // element (or its host) on its outline or a direct hole's can refer to it. Those are the
  // regions the graph lists on the element's edges (each region on its outline's edges, each
  // container on its holes' edges); the others' net loops need not be built.
  const OdDbObjectId owner = guest.isNull() ? elementId : hostId;
  std::vector<const Boundary*> candidates;
  if (const auto edges = graphWallEdges_.find(owner); edges != graphWallEdges_.end())
    for (const GraphEdgePtr& edge : edges->second)
      if (edge)
        for (const std::shared_ptr<Boundary>& region : edge->regions)
          if (region && std::find(candidates.begin(), candidates.end(), region.get()) == candidates.end())
            candidates.push_back(region.get());
  if (candidates.empty()) return out;
  for (const auto& [roomId, node] : roomNodes_) {
    if (!node || !node->ownRegion ||
        std::find(candidates.begin(), candidates.end(), node->ownRegion.get()) == candidates.end())
      continue;
    const Boundary::Region& net = node->ownRegion->netRegion();
    auto refers = [&](const std::vector<WallEdge>& loop) {
      return std::any_of(loop.begin(), loop.end(), [&](const WallEdge& e) {
        if (guest.isNull()) return e.ownerId() == elementId;
        return e.ownerId() == hostId && pointFacesEdge(e.getSegment(), position);
      });
    };
    bool found = refers(net.loops.outer);
    for (const auto& hole : net.loops.holes) found = found || refers(hole);
    if (found) out.push_back(roomId);
  }
  return out;
}

bool VhLevelObjManager::checkRoomStructures(const OdDbObjectId& roomId, bool conditioned, OdDbObjectId& failingId) const {
  VhRoomObjPtr room = openRoom(roomId);
  if (room.isNull()) return false;
  const OdDbDatabase* db = room->database();
  // While the host's first option byte is 0 unconditioned rooms are not checked.
  const VhElementHost* host = elementHostOf(db);
  if (!conditioned && (!host || host->options().linkToZones == 0)) return true;
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  if (!node || !node->ownRegion) return false;
  // The linked id only decides for a door structure counted on its side, which this check never
  // asks: an unconditioned room is linked to itself.
  const OdDbObjectId linked = conditioned ? OdDbObjectId() : roomId;
  constexpr bool kSide = false;
  const Boundary::Region& net = node->ownRegion->netRegion();
  if (!checkLoopStructures(net.loops.outer, conditioned, kSide, linked, failingId)) return false;
  for (const auto& hole : net.loops.holes)
    if (!checkLoopStructures(hole, conditioned, kSide, linked, failingId)) return false;
  if (!checkRegionObstructions(*node->ownRegion, conditioned, failingId, OdGeContext::gTol)) return false;
  const auto slabFits = [&](int number, bool floor) {
    const int kind = floor ? slabKind(db, number, conditioned, kFloorKind, kCeilingKind)
                           : slabKind(db, number, conditioned, kCeilingKind, kFloorKind);
    if (structureCountsForSide(db, number, kind, conditioned, kSide, linked)) return true;
    failingId = roomId;
    return false;
  };
  // Floor parts carry their own structures in place of the room's floor.
  const std::vector<RoomSlabPart>& floorParts = room->floorParts();
  if (floorParts.empty()) {
    if (!slabFits(room->getFloorStructureKey(), true)) return false;
  } else {
    for (const RoomSlabPart& part : floorParts)
      if (!slabFits(part.getStructureKey(), true)) return false;
  }
  // Ceiling parts count where they have a flat ceiling face: a region of their own and not opened
  // to the room above. Without roofs every room without parts has a flat ceiling of its own.
  const std::vector<RoomSlabPart>& ceilingParts = room->ceilingParts();
  if (ceilingParts.empty()) return !room->hasFlatCeilingFaces() || slabFits(room->getCeilingStructureKey(), false);
  const std::unordered_set<int> withFaces = roomCeilingsWithFaces(roomId);
  for (std::size_t i = 0; i < ceilingParts.size(); ++i) {
    if (ceilingParts[i].locked || withFaces.count(static_cast<int>(i)) == 0) continue;
    if (!slabFits(ceilingParts[i].getStructureKey(), false)) return false;
  }
  return true;
}

// --- areas and volumes

bool VhLevelObjManager::hasRoomNode(const OdDbObjectId& roomId) const { return nodeOrNull(roomId) != nullptr; }

bool VhLevelObjManager::roomHasOwnRegion(const OdDbObjectId& roomId) const {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  return node && node->ownRegion;
}

std::shared_ptr<Boundary> VhLevelObjManager::roomOwnRegion(const OdDbObjectId& roomId) const {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  return node ? std::shared_ptr<Boundary>(node->ownRegion) : std::shared_ptr<Boundary>();
}

std::shared_ptr<Boundary> VhLevelObjManager::slabPartRegion(const OdDbObjectId& roomId, bool floor,
                                                            unsigned index) const {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  return node ? findSlabPartRegion(floor ? node->floorParts : node->ceilingParts, index) : std::shared_ptr<Boundary>();
}

void VhLevelObjManager::invalidateRoomCaches(const OdDbObjectIdArray& roomIds) const {
  for (const OdDbObjectId& id : roomIds)
    if (VhRoomObjPtr room = openRoom(id); !room.isNull()) room->markCachesOutOfDate();
}
