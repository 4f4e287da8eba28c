// The read pass's index of a storey: the listed guests by their host, and the room regions (with
// their rooms' conditioned flags) by the owners of their net outline's edges. Each part is built
// under the manager's lock on its first use in a pass, so that walls read from several threads
// share one; it answers exactly what the plain walk answers, in the same order.
#include "levels/network/level_read_pass.h"

#include "elements/vh_guest_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

struct VhLevelObjManager::GuestIndex {
  std::unordered_map<OdDbObjectId, OdDbObjectIdArray> byHost;
};

struct VhLevelObjManager::RegionIndex {
  std::vector<WallRoomRegion> regions;
  // Indexes into regions, ascending, each once.
  std::unordered_map<OdDbObjectId, std::vector<std::size_t>> byElement;
};

LevelReadPass::LevelReadPass(const std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>>& managers) {
  managers_.reserve(managers.size());
  for (const auto& [levelId, manager] : managers)
    if (manager) open(*manager);
}

LevelReadPass::LevelReadPass(const VhLevelObjManager& manager) { open(manager); }

void LevelReadPass::open(const VhLevelObjManager& manager) {
  {
    const std::lock_guard<std::mutex> lock(manager.readIndexLock_);
    ++manager.readPassDepth_;
    managers_.push_back(&manager);
  }
  const OdDbDatabase* db = manager.levelId().database();
  if (db && databases_.insert(db).second) groupPasses_.push_back(std::make_unique<RoomGroupReadPass>(db));
}

LevelReadPass::~LevelReadPass() {
  groupPasses_.clear();
  for (const VhLevelObjManager* manager : managers_) {
    const std::lock_guard<std::mutex> lock(manager->readIndexLock_);
    if (--manager->readPassDepth_ == 0) {
      manager->guestIndex_.reset();
      manager->regionIndex_.reset();
    }
  }
}

void VhLevelObjManager::dropReadIndex() const {
  const std::lock_guard<std::mutex> lock(readIndexLock_);
  guestIndex_.reset();
  regionIndex_.reset();
}

bool VhLevelObjManager::indexedGuests(const OdDbObjectId& wallId, OdDbObjectIdArray& out) const {
  std::shared_ptr<const GuestIndex> index;
  {
    const std::lock_guard<std::mutex> lock(readIndexLock_);
    if (readPassDepth_ == 0) return false;
    if (!guestIndex_) {
      auto made = std::make_shared<GuestIndex>();
      for (const OdDbObjectId& id : guestIds_) {
        if (id.isNull() || id.isErased()) continue;
        VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(id);
        if (!guest.isNull() && !guest->hostId().isNull()) made->byHost[guest->hostId()].push_back(id);
      }
      guestIndex_ = std::move(made);
    }
    index = guestIndex_;
  }
  const auto it = index->byHost.find(wallId);
  out = it == index->byHost.end() ? OdDbObjectIdArray() : it->second;
  return true;
}

bool VhLevelObjManager::indexedRegions(const OdDbObjectId* elementId, std::vector<WallRoomRegion>& out) const {
  std::shared_ptr<const RegionIndex> index;
  {
    const std::lock_guard<std::mutex> lock(readIndexLock_);
    if (readPassDepth_ == 0) return false;
    if (!regionIndex_) {
      auto made = std::make_shared<RegionIndex>();
      for (const RoomBoundaryPtr& region : roomRegions_) {
        if (!region) continue;
        const std::size_t at = made->regions.size();
        made->regions.push_back(regionWithRooms(region));
        for (const OdDbObjectId& owner : region->netRegion().loops.ownerIds()) {
          std::vector<std::size_t>& listed = made->byElement[owner];
          if (listed.empty() || listed.back() != at) listed.push_back(at);
        }
      }
      regionIndex_ = std::move(made);
    }
    index = regionIndex_;
  }
  out.clear();
  if (!elementId) {
    out = index->regions;
    return true;
  }
  const auto it = index->byElement.find(*elementId);
  if (it != index->byElement.end())
    for (const std::size_t at : it->second) out.push_back(index->regions[at]);
  return true;
}
