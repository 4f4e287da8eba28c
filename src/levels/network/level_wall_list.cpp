// The storey's wall list: the entries of the walls in centre order, their lookup by id, the scan
// of the storey's elements, and the walls taken out of the network on erase.
#include "engine/open_as.h"
#include "levels/network/level_wall_pass_support.h"

using namespace level_wall_pass;

// --- the wall list

void VhLevelObjManager::wallListChanged() const {
  entryById_.clear();
  entryByIdValid_ = false;
  passIndex_.reset();
  passLog_.reset();
  // A wall back in the list (an erase undone) may stand elsewhere: all is read again.
  passGeometry_.clear();
}

void VhLevelObjManager::sortWalls(const std::vector<WallGeometry>* bySlot) {
  // Each wall's centre read once (from the pass's kept geometry when it has the wall); the sort
  // is stable, equal centres keep their order.
  std::vector<std::pair<OdGePoint2d, std::list<LevelWallEntry>::iterator>> order;
  order.reserve(walls_.size());
  for (auto it = walls_.begin(); it != walls_.end(); ++it) {
    OdGePoint2d centre;
    if (bySlot && it->logSlot < bySlot->size() && !it->wallId.isNull()) {
      const WallGeometry& g = (*bySlot)[it->logSlot];
      order.emplace_back(g.isWall ? g.centerLine.midPoint() : OdGePoint2d(), it);
      continue;
    }
    const auto kept = passDepth_ > 0 ? passGeometry_.find(it->wallId) : passGeometry_.end();
    if (kept != passGeometry_.end()) {
      centre = kept->second.isWall ? kept->second.centerLine.midPoint() : OdGePoint2d();
    } else {
      VhWallObjPtr wall = openAsOrNull<VhWallObj>(it->wallId);
      centre = wall.isNull() ? OdGePoint2d() : wall->getCenterLine().midPoint();
    }
    order.emplace_back(centre, it);
  }
  const auto before = [](const auto& a, const auto& b) { return centreBefore(a.first, b.first); };
  if (!std::is_sorted(order.begin(), order.end(), before)) {
    std::stable_sort(order.begin(), order.end(), before);
    for (const auto& [centre, it] : order) walls_.splice(walls_.end(), walls_, it);
  }
  std::uint32_t position = 0;
  for (const LevelWallEntry& e : walls_) e.listPosition = position++;
}

LevelWallEntry* VhLevelObjManager::findWallEntry(const OdDbObjectId& wallId) {
  // A pass edits the model on one thread: it builds the lookup, which outlasts it until the
  // list changes. The first entry of an id answers, as the walk over the list does.
  if (!entryByIdValid_ && passDepth_ > 0) {
    entryById_.clear();
    for (LevelWallEntry& e : walls_) entryById_.try_emplace(e.wallId, &e);
    entryByIdValid_ = true;
  }
  return const_cast<LevelWallEntry*>(static_cast<const VhLevelObjManager&>(*this).findWallEntry(wallId));
}

const LevelWallEntry* VhLevelObjManager::findWallEntry(const OdDbObjectId& wallId) const {
  // Readers may run on several threads at once: they use the lookup a pass or the list's writers
  // built, or walk.
  if (wallId.isNull()) return nullptr;
  if (entryByIdValid_) {
    const auto it = entryById_.find(wallId);
    return it == entryById_.end() ? nullptr : it->second;
  }
  for (const LevelWallEntry& e : walls_)
    if (e.wallId == wallId) return &e;
  return nullptr;
}

LevelWallEntry* VhLevelObjManager::findOrAddWallEntry(const OdDbObjectId& wallId) {
  if (wallId.isNull()) return nullptr;
  if (LevelWallEntry* e = findWallEntry(wallId)) return e;
  LevelWallEntry* added = &appendWallEntry(wallId);
  sortWalls();
  return added;
}

LevelWallEntry* VhLevelObjManager::findListedWall(const OdDbObjectId& wallId) {
  // Only the list's own writers come here: no reader walks the list while it grows.
  if (!entryByIdValid_) {
    entryById_.clear();
    for (LevelWallEntry& e : walls_) entryById_.try_emplace(e.wallId, &e);
    entryByIdValid_ = true;
  }
  return findWallEntry(wallId);
}

LevelWallEntry& VhLevelObjManager::appendWallEntry(const OdDbObjectId& wallId) {
  // Everything kept about the list goes but the id lookup, which the new entry joins (entries
  // keep their addresses in the list): a scan adds a storey's walls one by one, and each would
  // walk the whole list to see whether the next one is there.
  walls_.emplace_back(wallId);
  std::unordered_map<OdDbObjectId, LevelWallEntry*> lookup;
  const bool keep = entryByIdValid_;
  if (keep) lookup.swap(entryById_);
  wallListChanged();
  if (keep) {
    lookup.try_emplace(wallId, &walls_.back());
    entryById_.swap(lookup);
    entryByIdValid_ = true;
  }
  return walls_.back();
}

LevelWallEntry* VhLevelObjManager::registerWall(const OdDbEntity* entity) {
  return entity ? findOrAddWallEntry(entity->objectId()) : nullptr;
}

void VhLevelObjManager::addWalls(const OdDbObjectIdArray& wallIds) {
  for (const OdDbObjectId& id : wallIds)
    if (!id.isNull() && !findListedWall(id)) appendWallEntry(id);
  sortWalls();
}

void VhLevelObjManager::scanEntity(const OdDbEntity* entity) {
  if (!entity) return;
  const OdDbObjectId id = entity->objectId();
  if (dynamic_cast<const VhWallObj*>(entity)) {
    if (!findListedWall(id)) appendWallEntry(id);
  } else if (dynamic_cast<const VhRoomObj*>(entity)) {
    auto& node = roomNodes_[id];
    if (!node) node = std::make_shared<RoomNode>(id);
  } else if (dynamic_cast<const VhThermalBridgeObj*>(entity)) {
    addThermalBridge(id);
  } else if (dynamic_cast<const VhGuestObj*>(entity)) {
    addGuest(id);
  } else if (dynamic_cast<const VhObstructionObj*>(entity)) {
    addObstruction(id);
  } else if (dynamic_cast<const VhRoofBaseObj*>(entity)) {
    addRoof(id);
  } else if (dynamic_cast<const VhSkylightObj*>(entity)) {
    addSkylight(id);
  } else if (dynamic_cast<const VhRoofGuestObj*>(entity)) {
    addRoofGuest(id);
  } else if (dynamic_cast<const VhBlockRefObj*>(entity) || dynamic_cast<const VhRasterImgObj*>(entity)) {
    setBackgroundRefId(id);
  } else if (dynamic_cast<const VhGeoMapObj*>(entity)) {
    setGeoMapRefId(id);
  }
}

void VhLevelObjManager::sortWallJunctions() {
  for (LevelWallEntry& e : walls_) sortJunctionsOf(e);
}

// --- removal

void VhLevelObjManager::removeWallJunctions(const OdDbObjectId& wallId, bool markModified) {
  LevelWallEntry* entry = findWallEntry(wallId);
  if (!entry) return;
  noteJunctionsRead(*entry);
  // A gap junction drops every link naming the wall (once: none is made meanwhile).
  bool droppedLinks = false;
  auto removeFirst = [](LevelWallEntry& e, auto&& match) {
    const auto it = std::find_if(e.junctions.begin(), e.junctions.end(), match);
    if (it == e.junctions.end()) return;
    e.junctions.erase(it);
    e.junctionsChanged();
  };
  for (const WallJunction& j : entry->junctions) {
    OdDbObjectId touched;
    if (!j.otherWallId.isNull()) {
      if (LevelWallEntry* other = findWallEntry(j.otherWallId)) {
        if (replayClock_) replayClock_->bring(*other);
        noteJunctionsRead(*other);
        removeFirst(*other, [&](const WallJunction& x) { return x.otherWallId == wallId; });
        touched = j.otherWallId;
      }
    } else if (!j.secondRef.isNull()) {
      if (passRound_) passRound_->droppedLinks = true;
      if (!droppedLinks) dropWallLinksOf(wallId);
      droppedLinks = true;
      if (LevelWallEntry* other = findWallEntry(j.secondRef)) {
        if (replayClock_) replayClock_->bring(*other);
        noteJunctionsRead(*other);
        removeFirst(*other, [&](const WallJunction& x) { return x.otherWallId.isNull() && x.secondRef == wallId; });
        touched = j.secondRef;
      }
    }
    if (!touched.isNull()) setWallCachesOutOfDate(touched, markModified);
  }
  entry->junctions.clear();
  entry->junctionsChanged();
}

// --- the gap links

void VhLevelObjManager::addWallLink(const WallLink& link) {
  if (passRound_) passRound_->links.push_back(link);
  // A replay writes the links from its rounds when it ends.
  if (replayClock_) return;
  if (linkIndex_) {
    const auto at = static_cast<std::uint32_t>(wallLinks_.size());
    linkIndex_->byWall[link.wallA].push_back(at);
    if (link.wallB != link.wallA) linkIndex_->byWall[link.wallB].push_back(at);
    linkIndex_->dropped.push_back(0);
  }
  wallLinks_.push_back(link);
}

void VhLevelObjManager::dropWallLinksOf(const OdDbObjectId& wallId) {
  if (replayClock_) return;
  if (!linkIndex_) {
    wallLinks_.erase(std::remove_if(wallLinks_.begin(), wallLinks_.end(),
                                    [&](const WallLink& l) { return l.wallA == wallId || l.wallB == wallId; }),
                     wallLinks_.end());
    return;
  }
  WallLinkIndex& index = *linkIndex_;
  const auto it = index.byWall.find(wallId);
  if (it == index.byWall.end()) return;
  for (const std::uint32_t k : it->second)
    if (!index.dropped[k]) {
      index.dropped[k] = 1;
      ++index.droppedCount;
    }
  index.byWall.erase(it);
}

void VhLevelObjManager::settleWallLinks() {
  const std::shared_ptr<WallLinkIndex> index = std::exchange(linkIndex_, nullptr);
  if (!index || index->droppedCount == 0) return;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < wallLinks_.size(); ++k)
    if (!index->dropped[k]) wallLinks_[kept++] = wallLinks_[k];
  wallLinks_.resize(kept);
}

void VhLevelObjManager::removeFromWallNetwork(const OdDbObjectId& elementId, bool markModified, bool eraseDependents) {
  removeWallJunctions(elementId, markModified);
  walls_.remove_if([&](const LevelWallEntry& e) { return e.wallId == elementId; });
  wallListChanged();
  networkStale_ = true;
  networkEdits_.insert(elementId);
  if (eraseDependents) eraseWallDependents(elementId);
  for (auto& [roofId, linked] : roofLinks_) linked.erase(elementId);
  // The advanced obstructions trimmed to the wall take their plain ends again.
  std::vector<OdDbObjectId> joined;
  for (auto& [obstructionId, linked] : obstructionLinks_)
    if (linked.erase(elementId) != 0) joined.push_back(obstructionId);
  for (const OdDbObjectId& id : joined) invalidateJoinedObstruction(id);
  rebuildWallGraph(false, markModified, true);
  modelChanged_ = true;
  detachReactorFrom(elementId);
}

void VhLevelObjManager::eraseWallDependents(const OdDbObjectId& wallId) {
  // The wall's openings, the thermal bridges naming it and its host balconies go with it.
  OdDbObjectIdArray dependents = getWallGuests(wallId);
  dependents.append(getWallThermalBridges(wallId));
  dependents.append(getWallHostBalconies(wallId));
  for (const OdDbObjectId& id : dependents) {
    OdDbObjectPtr element = id.openObject(OdDb::kForWrite);
    if (!element.isNull()) element->erase();
  }
}

void VhLevelObjManager::markWallDependentsModified(const OdDbObjectId& wallId) {
  OdDbObjectIdArray dependents = getWallGuests(wallId);
  dependents.append(getWallThermalBridges(wallId));
  dependents.append(getWallHostBalconies(wallId));
  for (const OdDbObjectId& id : dependents) invalidateLevelElement(id);
}

void invalidateLevelElement(const OdDbObjectId& id) {
  if (id.isNull()) return;
  OdDbObjectPtr object = id.openObject(OdDb::kForNotify);
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
  if (entity.isNull()) return;
  if (const VhWallObj* wall = dynamic_cast<const VhWallObj*>(entity.get())) wall->markCachesOutOfDate();
  // An element open for write (the one whose edit is being reported) is redrawn by its own
  // close; flagging it here would report its edit once more.
  if (!entity->isWriteEnabled()) entity->recordGraphicsModified();
}
