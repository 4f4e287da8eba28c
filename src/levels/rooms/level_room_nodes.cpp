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
#include "geometry/planar/graph_wall_edge.h"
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
  ++roomNodesRevision_;
  auto& node = roomNodes_[roomId];
  if (!node) node = std::make_shared<RoomNode>(roomId);
  updateRoomNode(roomId, false);
}

namespace {

// A room node readied for a graph rebuild that places it anew: its regions of before let go, its
// own region saved with the holes it had then (a region the rebuild renews has them no more: they
// are handed in) for the comparison after the rebuild; its part lists wait for that comparison
// where the room may keep them (a room whose region comes back the same, with the same holes, on
// walls whose data did not change, cuts the same parts again).
void readyForRebuild(RoomNode& node, bool refreshAllParts, bool compareLoops,
                     const std::vector<std::shared_ptr<Boundary>>* holesBefore) {
  node.containingRegion.reset();
  node.hadOwnRegion = node.ownRegion != nullptr;
  node.savedRegion.reset();
  node.savedHoles.clear();
  node.partsPending = compareLoops && !refreshAllParts && node.ownRegion;
  if (compareLoops && node.ownRegion) {
    // (Moved rather than shared and then let go: one count fewer changed per room.)
    node.savedHoles = holesBefore ? *holesBefore : node.ownRegion->holes;
    node.savedRegion = std::move(node.ownRegion);
  }
  node.ownRegion.reset();
  if (!node.partsPending) {
    node.floorParts.clear();
    node.ceilingParts.clear();
  }
}

}  // namespace

void VhLevelObjManager::readyRoomNodesForRebuild(bool refreshAllParts, bool compareLoops, RoomMatchMemo& memo) {
  if (!roomNotes_)
    roomNotes_ = RoomChangeNotes::watch(levelId_.database());
  else if (!roomNotes_->attached())
    roomNotes_->watchAgain(levelId_.database());
  bool groupsChanged = true;
  memo.changesKnown = roomNotes_->take(memo.changed, groupsChanged);
  // The local attach reads the memo's lists of the last attach: only while they name every room
  // and region as they stand (no room node added, removed or placed since, the regions those it
  // placed rooms in, no room held twice), the rooms' changes and the groups' are known, and the
  // rebuild compares what it makes with what was.
  memo.local = memo.whole && memo.changesKnown && !groupsChanged && !memo.anyTwice && compareLoops &&
               !refreshAllParts && memo.regionCount == roomRegions_.size() && memo.nodeCount == roomNodes_.size() &&
               memo.nodeBuckets == roomNodes_.bucket_count() && memo.nodesRevision == roomNodesRevision_;
  memo.holesBefore.clear();
  memo.gone.clear();
  memo.goneRooms.clear();
  // (Whole again once this rebuild's attach has kept the lists up to date.)
  if (memo.local) {
    memo.whole = false;
    return;
  }
  // Every node readied. The nodes lie scattered, each node's region too: each is fetched a few
  // nodes ahead, then its region's holes.
  constexpr std::size_t kNodesAhead = 8, kRegionsAhead = 3;
  auto nodeAhead = roomNodes_.begin(), regionAhead = roomNodes_.begin();
  for (std::size_t k = 0; k < kNodesAhead && nodeAhead != roomNodes_.end(); ++k) {
    ++nodeAhead;
    if (k < kRegionsAhead) ++regionAhead;
  }
  for (auto& [roomId, node] : roomNodes_) {
    if (nodeAhead != roomNodes_.end()) {
      if (const RoomNode* next = nodeAhead->second.get()) {
        __builtin_prefetch(&next->savedRegion);
        __builtin_prefetch(&next->containingRegion);
        __builtin_prefetch(&next->floorParts);
      }
      ++nodeAhead;
    }
    if (regionAhead != roomNodes_.end()) {
      if (const RoomNode* next = regionAhead->second.get(); next && next->ownRegion)
        __builtin_prefetch(&next->ownRegion->holes);
      ++regionAhead;
    }
    if (node) readyForRebuild(*node, refreshAllParts, compareLoops, nullptr);
  }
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
  if (memo && memo->local) {
    attachRoomsLocally(markModified, *regionBoxes, *memo);
    return;
  }
  static const std::unordered_set<OdDbObjectId> kNoneChanged;
  const std::unordered_set<OdDbObjectId>& changed = memo ? memo->changed : kNoneChanged;
  const bool changesKnown = memo && memo->changesKnown;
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
  if (memo) rememberForLocalAttach(*memo);
}

void VhLevelObjManager::rememberForLocalAttach(RoomMatchMemo& memo) {
  memo.whole = memo.now.size() == roomRegions_.size();
  memo.regionCount = roomRegions_.size();
  memo.nodeCount = roomNodes_.size();
  memo.nodeBuckets = roomNodes_.bucket_count();
  memo.nodesRevision = roomNodesRevision_;
  memo.placeOf.clear();
  memo.placeOf.reserve(memo.placed.size());
  for (std::size_t k = 0; k < memo.placed.size(); ++k)
    memo.placeOf.emplace(memo.placed[k].id, static_cast<std::uint32_t>(k));
  memo.ordinalOf.clear();
  memo.ordinalOf.reserve(roomNodes_.size());
  std::uint32_t ordinal = 0;
  for (const auto& [roomId, node] : roomNodes_) memo.ordinalOf.emplace(roomId, ordinal++);
  // The rooms held by a region (each once, or the memo says a room is held twice), and the
  // regions of several rooms one of which stands in a group.
  std::vector<char> held(memo.placed.size(), 0);
  memo.anyTwice = false;
  memo.grouped.assign(memo.now.size(), 0);
  const OdDbDatabase* db = levelId_.database();
  for (std::size_t r = 0; r < memo.now.size(); ++r) {
    for (const std::uint32_t k : memo.now[r]) {
      if (k >= held.size()) continue;
      memo.anyTwice = memo.anyTwice || held[k];
      held[k] = 1;
    }
    if (memo.now[r].size() > 1)
      for (const std::uint32_t k : memo.now[r])
        if (k < memo.placed.size() && !findRoomGroupOfRoom(db, memo.placed[k].id).isNull()) memo.grouped[r] = 1;
  }
  memo.unplaced.clear();
  for (const auto& [roomId, node] : roomNodes_) {
    if (!node) continue;
    const auto at = memo.placeOf.find(roomId);
    if (at == memo.placeOf.end() || !held[at->second]) memo.unplaced.push_back(roomId);
  }
}

void VhLevelObjManager::attachRoomsLocally(bool markModified, const std::vector<const OrientedBox2d*>& regionBoxes,
                                           RoomMatchMemo& memo) {
  const std::size_t n = roomRegions_.size();
  const double margin = VhGeometric::zero_MmTol.equalPoint();
  const auto boxOf = [&](std::size_t r, OrientedBox2d& box) {
    if (regionBoxes.size() == n) {
      if (!regionBoxes[r]) return false;
      box = *regionBoxes[r];
      return true;
    }
    return regionBox(*roomRegions_[r], box);
  };
  const auto holds = [&](std::size_t r, const OdGePoint2d& point) {
    OrientedBox2d box;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !boxOf(r, box) || !boxHoldsPoint(box, point, margin))
      return false;
    return regionTrianglesHoldPoint(*roomRegions_[r], point, VhGeometric::zero_MmTol);
  };
  const auto heldBefore = [&](std::size_t r) -> std::vector<std::uint32_t>* {
    return r < memo.held.size() ? memo.held[r] : nullptr;
  };
  // The regions whose rooms are placed anew: those not kept whole, and those of several rooms one
  // of which stands in a group (every rebuild refreshes such a room); then those a room reported
  // changed stood in or stands in now.
  std::vector<char> anew(n, 0);
  for (std::size_t r = 0; r < n; ++r) {
    const std::size_t from = r < memo.from.size() ? memo.from[r] : RoomMatchMemo::kNone;
    anew[r] = r >= memo.keep.size() || !memo.keep[r] || from == RoomMatchMemo::kNone || !heldBefore(r) ||
              (from < memo.grouped.size() && memo.grouped[from]);
  }
  std::unordered_set<const Boundary*> stoodIn;
  for (const OdDbObjectId& id : memo.changed)
    if (const std::shared_ptr<RoomNode> node = nodeOrNull(id); node && node->containingRegion)
      stoodIn.insert(node->containingRegion.get());
  if (!stoodIn.empty())
    for (std::size_t r = 0; r < n; ++r)
      if (stoodIn.count(roomRegions_[r].get()) != 0) anew[r] = 1;
  // The candidates, each once: the rooms reported changed, those of the regions gone or placed
  // anew, those no region held (or that did not open); each with its node and its point and flag,
  // read from the memo unless reported changed (or not there).
  constexpr std::uint32_t kNotPlaced = static_cast<std::uint32_t>(-1);
  struct Candidate {
    std::uint32_t ordinal;  // the node's place in the nodes' order
    OdDbObjectId roomId;
    RoomNode* node;
    std::uint32_t place;  // in memo.placed, kNotPlaced for none
    OdGePoint2d point;
    bool conditioned;
    bool read;
  };
  std::vector<Candidate> candidates;
  std::unordered_set<OdDbObjectId> taken;
  const auto add = [&](const OdDbObjectId& id) {
    const auto ordinal = memo.ordinalOf.find(id);
    if (ordinal == memo.ordinalOf.end() || !taken.insert(id).second) return;
    Candidate c{ordinal->second, id, nullptr, kNotPlaced, OdGePoint2d(), false, false};
    if (const auto at = memo.placeOf.find(id); at != memo.placeOf.end()) c.place = at->second;
    candidates.push_back(c);
  };
  const auto addHeld = [&](const std::vector<std::uint32_t>& held) {
    for (const std::uint32_t k : held)
      if (k < memo.placed.size()) add(memo.placed[k].id);
  };
  for (const OdDbObjectId& id : memo.changed) add(id);
  for (const OdDbObjectId& id : memo.unplaced) add(id);
  for (const std::uint32_t k : memo.goneRooms)
    if (k < memo.placed.size()) add(memo.placed[k].id);
  for (std::size_t r = 0; r < n; ++r)
    if (anew[r] && heldBefore(r)) addHeld(*heldBefore(r));
  const auto readCandidate = [&](Candidate& c) {
    const auto it = roomNodes_.find(c.roomId);
    if (it == roomNodes_.end() || !it->second) return;
    c.node = it->second.get();
    if (c.place != kNotPlaced && memo.changed.count(c.roomId) == 0) {
      c.point = memo.placed[c.place].point;
      c.conditioned = memo.placed[c.place].conditioned;
      c.read = true;
      return;
    }
    try {
      VhRoomObjPtr room = openRoom(c.roomId);
      if (room.isNull()) return;
      c.point = room->location();
      c.conditioned = room->isConditioned();
      c.read = true;
    } catch (const OdError& error) {
      reportFailedRoom(c.roomId, error.description());
    }
  };
  for (Candidate& c : candidates) readCandidate(c);
  // A room reported changed (or never read before) that now stands in a region kept whole: that
  // region's rooms are placed anew too.
  const std::size_t reported = candidates.size();
  for (std::size_t c = 0; c < reported; ++c) {
    // (A room the memo never read has no point of before either.)
    if (!candidates[c].read ||
        (memo.changed.count(candidates[c].roomId) == 0 && candidates[c].place != kNotPlaced))
      continue;
    for (std::size_t r = 0; r < n; ++r)
      if (!anew[r] && holds(r, candidates[c].point)) {
        anew[r] = 1;
        const std::size_t before = candidates.size();
        addHeld(*heldBefore(r));
        for (std::size_t k = before; k < candidates.size(); ++k) readCandidate(candidates[k]);
      }
  }
  // Tried in the nodes' order, as every room is.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.ordinal < b.ordinal; });
  // The candidates' nodes readied as every node is for a whole rebuild (their regions of before
  // saved with the holes they had).
  for (Candidate& c : candidates)
    if (c.node) {
      const RoomBoundary* own = c.node->ownRegion.get();
      const auto stashed = own ? memo.holesBefore.find(own) : memo.holesBefore.end();
      readyForRebuild(*c.node, false, true, stashed != memo.holesBefore.end() ? &stashed->second : nullptr);
    }
  // The regions placed anew hold the candidates their outlines hold; a region kept whole keeps
  // its rooms (and their nodes their regions).
  memo.now.assign(n, {});
  std::vector<char> grouped(n, 0);
  bool anyNew = false;
  for (std::size_t r = 0; r < n; ++r) {
    const auto& region = roomRegions_[r];
    if (!anew[r]) {
      memo.now[r].swap(*heldBefore(r));
      continue;
    }
    if (memo.keep.size() > r && memo.keep[r]) {
      // Kept whole but for its rooms: the flag they give it is taken again.
      region->roomIds.clear();
      region->widthShareFlag = true;
      region->markDerivedOutOfDate();
    }
    OrientedBox2d box;
    if (!boxOf(r, box)) continue;
    const OrientedBox2d::Bounds bounds = box.bounds();
    RoomNode* last = nullptr;
    for (Candidate& c : candidates) {
      if (!c.read || !c.node || !std::isfinite(c.point.x) || !std::isfinite(c.point.y)) continue;
      OrientedBox2d probe;
      probe.centre = c.point;
      probe.halfU = probe.halfV = kRoomPointBox;
      if (bounds.apart(probe.bounds(), margin) || !boxHoldsPoint(box, c.point, margin)) continue;
      if (!regionTrianglesHoldPoint(*region, c.point, VhGeometric::zero_MmTol)) continue;
      region->addRoom(c.roomId, c.conditioned);
      if (c.node->containingRegion)
        memo.anyTwice = true;
      else
        c.node->containingRegion = region;
      last = c.node;
      if (c.place != kNotPlaced)
        memo.now[r].push_back(c.place);
      else
        anyNew = true;
    }
    if (region->roomIds.size() == 1 && last) last->ownRegion = region;
  }
  // The candidates refreshed as a whole rebuild refreshes every room; their reads go to the memo.
  const RoomGroupReadPass groups(levelId_.database());
  for (Candidate& c : candidates) {
    if (!c.node) continue;
    if (!c.read) {
      // A room left out (it does not open) keeps no parts of before.
      if (std::exchange(c.node->partsPending, false)) {
        c.node->floorParts.clear();
        c.node->ceilingParts.clear();
      }
      continue;
    }
    if (c.place != kNotPlaced) memo.placed[c.place] = {c.roomId, c.point, c.conditioned};
    rebuildRoomNode(c.roomId, roomNodes_.find(c.roomId)->second, false, markModified, true);
  }
  // What the regions kept whole trim their gross outlines against may have changed within two
  // steps of a region placed anew or gone (the regions across their walls, and theirs): those
  // regions' derived outlines go stale, and their rooms' part regions' too.
  std::vector<const Boundary*> ring;
  for (std::size_t r = 0; r < n; ++r)
    if (anew[r]) ring.push_back(roomRegions_[r].get());
  for (const auto& region : memo.gone) ring.push_back(region.get());
  std::unordered_set<const Boundary*> reached(ring.begin(), ring.end());
  for (int step = 0; step < 2; ++step) {
    std::vector<const Boundary*> next;
    const auto visit = [&](const std::vector<WallEdge>& edges) {
      for (const WallEdge& e : edges)
        if (const auto& record = e.graphEdge())
          for (const std::shared_ptr<Boundary>& other : record->regions)
            if (other && reached.insert(other.get()).second) next.push_back(other.get());
    };
    for (const Boundary* region : ring) {
      visit(region->edges);
      for (const std::shared_ptr<Boundary>& hole : region->holes)
        if (hole) visit(hole->edges);
    }
    for (const Boundary* region : next) {
      const_cast<Boundary*>(region)->markDerivedOutOfDate();
      const auto* rooms = dynamic_cast<const RoomBoundary*>(region);
      if (!rooms || rooms->roomIds.size() != 1) continue;
      if (const std::shared_ptr<RoomNode> node = nodeOrNull(rooms->roomIds.front());
          node && node->ownRegion.get() == region)
        for (SlabPartList* list : {&node->floorParts, &node->ceilingParts})
          for (const std::shared_ptr<Boundary>& part : list->regions)
            if (part) part->markDerivedOutOfDate();
    }
    ring.swap(next);
  }
  // The memo for the next rebuild: the rooms no region holds now, and the regions of several
  // rooms one of which stands in a group (in the regions' order now).
  const OdDbDatabase* db = levelId_.database();
  for (std::size_t r = 0; r < n; ++r) {
    const std::size_t from = r < memo.from.size() ? memo.from[r] : RoomMatchMemo::kNone;
    if (!anew[r]) {
      grouped[r] = from < memo.grouped.size() && memo.grouped[from];
    } else if (roomRegions_[r]->roomIds.size() > 1) {
      for (const OdDbObjectId& id : roomRegions_[r]->roomIds)
        if (!findRoomGroupOfRoom(db, id).isNull()) grouped[r] = 1;
    }
  }
  memo.grouped.swap(grouped);
  memo.unplaced.clear();
  for (const Candidate& c : candidates)
    if (!c.node || !c.node->containingRegion) memo.unplaced.push_back(c.roomId);
  memo.regionCount = n;
  // A room the memo did not place before is in no region's list of it: the next rebuild attaches
  // whole (and lists it).
  memo.whole = !anyNew;
  memo.gone.clear();
  memo.goneRooms.clear();
  memo.holesBefore.clear();
  memo.changed.clear();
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
  ++roomNodesRevision_;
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
  ++roomNodesRevision_;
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
    const OdDbDatabase* db = room->database();
    room.release();
    removeRoomFromItsGroup(db, roomId);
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
