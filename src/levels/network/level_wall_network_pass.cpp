// The wall network pass: for every wall the walls whose boxes touch or overlap it, how each pair
// meets (crossing or corner, collinear ends, parallel with a gap), and the junctions and gap links
// that record it; for the whole level at load and for one wall after an edit. The replay of a
// logged pass is in level_wall_pass_replay.cpp, the wall list and the removal in level_wall_list.cpp.
#include "levels/network/level_wall_pass_support.h"

#include <atomic>

using namespace level_wall_pass;

namespace {
std::atomic<bool> gCheckKeptLog{false};
std::atomic<std::uint64_t> gKeptLogMismatches{0};
}  // namespace

void level_wall_pass::checkKeptLog(bool on) { gCheckKeptLog = on; }
std::uint64_t level_wall_pass::keptLogMismatches() { return gKeptLogMismatches; }
bool level_wall_pass::checkingKeptLog() { return gCheckKeptLog; }
void level_wall_pass::keptLogMismatched() { ++gKeptLogMismatches; }

void VhLevelObjManager::noteGeometryRead(const OdDbObjectId& id) const {
  if (passRound_ && passRound_->held == 0) passRound_->geometrySeen.push_back(id);
}

void VhLevelObjManager::noteJunctionsRead(const LevelWallEntry& entry) const {
  if (passRound_ && passRound_->held == 0) passRound_->junctionsSeen.emplace_back(&entry, entry.revision);
}

WallGeometry VhLevelObjManager::geometryOf(const OdDbObjectId& wallId) const {
  if (passDepth_ == 0) return readWallGeometry(wallId);
  noteGeometryRead(wallId);
  const auto it = passGeometry_.find(wallId);
  if (it != passGeometry_.end()) return it->second;
  return passGeometry_.emplace(wallId, readWallGeometry(wallId)).first->second;
}

OdGeLineSeg2d VhLevelObjManager::passLine(const LevelWallEntry& entry, const WallPassOptions& options) const {
  if (!options.stretchToJunctions) {
    const WallGeometry g = geometryOf(entry.wallId);
    return g.isWall ? g.centerLine : OdGeLineSeg2d(OdGePoint2d(), OdGePoint2d());
  }
  noteJunctionsRead(entry);
  if (passDepth_ > 0 && entry.stretchedValid) return entry.stretched;
  const OdGeLineSeg2d line = entry.extendedCenterLine(options, geometryLookup());
  if (passDepth_ > 0) {
    entry.stretched = line;
    entry.stretchedValid = true;
  }
  return line;
}

VhLevelObjManager::WallPassIndex& VhLevelObjManager::passIndex() const {
  if (passIndex_) return *passIndex_;
  auto index = std::make_shared<WallPassIndex>();
  std::vector<IndexValue> plainValues;
  std::uint32_t position = 0;
  for (const LevelWallEntry& e : walls_) {
    e.listPosition = position++;
    WallPassIndex::Item item;
    item.entry = const_cast<LevelWallEntry*>(&e);
    e.changedSink = index->changed;
    e.indexItem = static_cast<std::uint32_t>(index->items.size());
    if (!e.wallId.isNull()) {
      const WallGeometry g = geometryOf(e.wallId);
      if (g.isWall && !degenerate(g.centerLine)) {
        item.plainIn = true;
        item.plainBox = geometryFootprint(g, g.centerLine);
        item.plainKey = indexBox(item.plainBox.bounds(), 0.0);
        plainValues.emplace_back(item.plainKey, index->items.size());
      }
    }
    if (!item.plainIn) index->outside.push_back(index->items.size());
    index->items.push_back(item);
  }
  index->plain = IndexTree(plainValues.begin(), plainValues.end());
  passIndex_ = std::move(index);
  return *passIndex_;
}

void VhLevelObjManager::forgetWallGeometry(const OdDbObjectId& wallId) {
  if (!wallId.isNull()) staleGeometry_.push_back(wallId);
}

void VhLevelObjManager::refreshKeptGeometry() const {
  if (staleGeometry_.empty()) return;
  // Few at a time (an edit and the walls it snaps): compared as they are, ids by identity.
  const std::vector<OdDbObjectId> reported = std::exchange(staleGeometry_, {});
  const IdSet many = reported.size() > 8 ? IdSet(reported.begin(), reported.end()) : IdSet();
  std::vector<OdDbObjectId> stale(many.begin(), many.end());
  if (many.empty())
    for (const OdDbObjectId& id : reported)
      if (std::find(stale.begin(), stale.end(), id) == stale.end()) stale.push_back(id);
  for (const OdDbObjectId& id : stale) passGeometry_.erase(id);
  if (passLog_) rereadSinceLog_.insert(rereadSinceLog_.end(), stale.begin(), stale.end());
  // A stretched line reads the geometry of the walls its end junctions name: those lines are
  // computed again too (and their boxes moved). Junctions are made and dropped in pairs (each on
  // both walls): the walls naming a reported wall are those its own junctions name.
  {
    std::unordered_set<const LevelWallEntry*> done;
    const auto changed = [&](const LevelWallEntry* e) {
      if (e && done.insert(e).second) e->junctionsChanged();
    };
    for (const OdDbObjectId& id : stale) {
      const LevelWallEntry* entry = const_cast<VhLevelObjManager&>(*this).findWallEntry(id);
      if (!entry) continue;
      changed(entry);
      for (const WallJunction& j : entry->junctions)
        changed(const_cast<VhLevelObjManager&>(*this).findWallEntry(j.otherWallId));
    }
  }
  if (!passIndex_) return;
  WallPassIndex& index = *passIndex_;
  for (const OdDbObjectId& id : stale) {
    const LevelWallEntry* entry = const_cast<VhLevelObjManager&>(*this).findWallEntry(id);
    if (!entry) continue;
    const std::size_t i = index.itemOf(entry);
    if (i == WallPassIndex::kNoItem) continue;
    WallPassIndex::Item& item = index.items[i];
    if (item.plainIn) index.plain.remove(IndexValue(item.plainKey, i));
    const bool wasIn = item.plainIn;
    item.plainIn = false;
    const WallGeometry g = geometryOf(id);
    if (g.isWall && !degenerate(g.centerLine)) {
      item.plainIn = true;
      item.plainBox = geometryFootprint(g, g.centerLine);
      item.plainKey = indexBox(item.plainBox.bounds(), 0.0);
      index.plain.insert(IndexValue(item.plainKey, i));
    }
    if (wasIn != item.plainIn) {
      auto& outside = index.outside;
      if (item.plainIn)
        outside.erase(std::find(outside.begin(), outside.end(), i));
      else
        outside.insert(std::upper_bound(outside.begin(), outside.end(), i), i);
    }
    // The footprint's width and side count as much as the line.
    item.stretchedKnown = false;
    if (index.stretchedLoaded) index.changed->push_back(entry);
  }
}

void VhLevelObjManager::refreshStretchedBox(WallPassIndex& index, std::size_t i) const {
  WallPassIndex::Item& item = index.items[i];
  if (item.stretchedKnown && item.revision == item.entry->revision) return;
  const OdGeLineSeg2d stretchedLine = item.plainIn ? passLine(*item.entry, WallPassOptions{true}) : OdGeLineSeg2d();
  item.revision = item.entry->revision;
  if (item.stretchedKnown && item.plainIn && sameLine(stretchedLine, item.stretchedLine)) return;
  item.stretchedKnown = true;
  item.stretchedLine = stretchedLine;
  item.stretchedIn = item.plainIn && !degenerate(stretchedLine);
  if (!item.stretchedIn) return;
  item.stretchedBox = geometryFootprint(geometryOf(item.entry->wallId), stretchedLine);
  item.stretchedKey = indexBox(item.stretchedBox.bounds(), 0.0);
}

std::vector<LevelWallEntry*> VhLevelObjManager::wallsNear(const OrientedBox2d::Bounds& box, double grow) {
  WallPassScope scope(*this);
  WallPassIndex& index = passIndex();
  std::vector<std::size_t> hits(index.outside);
  index.plain.query(bgi::intersects(indexBox(box, grow)),
                    boost::make_function_output_iterator([&](const IndexValue& v) { hits.push_back(v.second); }));
  std::vector<LevelWallEntry*> out;
  out.reserve(hits.size());
  for (const std::size_t i : hits) out.push_back(index.items[i].entry);
  std::sort(out.begin(), out.end(),
            [](const LevelWallEntry* a, const LevelWallEntry* b) { return a->listPosition < b->listPosition; });
  return out;
}

// --- the pass

void VhLevelObjManager::rebuildWallNetwork(bool markModified, bool refreshRoofLinks) {
  {
    // (An entry that is not a wall sorts at the origin; the pass raises on it.)
    WallGraphPause pause(wallGraphEnabled_);
    // From the drawing afresh: every wall's geometry read again, the index built again.
    passGeometry_.clear();
    staleGeometry_.clear();
    passIndex_.reset();
    WallPassScope scope(*this);
    passLog_.reset();
    runWallNetworkPass(markModified);
    modelChanged_ = true;
    if (markModified || refreshRoofLinks)
      for (const LevelWallEntry& e : walls_) {
        if (e.wallId.isNull() || openListedWall(e.wallId).isNull()) continue;
        if (refreshRoofLinks) updateWallRoofLinks(e.wallId, OdGeContext::gTol);
        if (markModified) markWallDependentsModified(e.wallId);
      }
  }
}

void VhLevelObjManager::runWallNetworkPass(bool markModified, WallPassLog* log) {
  WallPassScope scope(*this);
  sortWalls();
  for (LevelWallEntry& e : walls_) {
    e.junctions.clear();
    e.junctionsChanged();
  }
  wallLinks_.clear();
  // The links a turn drops are found by wall and the list closed up once, when the pass ends.
  linkIndex_ = std::make_shared<WallLinkIndex>();
  struct SettleLinks {
    VhLevelObjManager* m;
    ~SettleLinks() { m->settleWallLinks(); }
  } settleLinks{this};
  std::vector<OdDbObjectId> ids;
  for (const LevelWallEntry& e : walls_)
    if (!e.wallId.isNull()) ids.push_back(e.wallId);
  if (log) {
    log->ids = ids;
    for (std::uint32_t k = 0; k < ids.size(); ++k) {
      log->slotOf.emplace(ids[k], k);
      log->geometry.push_back(geometryOf(ids[k]));
    }
    log->complete = log->slotOf.size() == ids.size();
    std::uint32_t k = 0;
    for (auto it = walls_.begin(); it != walls_.end(); ++it)
      if (!it->wallId.isNull()) {
        log->order.push_back(k);
        log->turnOf.push_back(k);
        it->logSlot = k++;
        log->entries.push_back(&*it);
        log->where.push_back(it);
      }
    rereadSinceLog_.clear();
  }
  const WallRound plainRound = [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) {
    runWallRound(e, first, grown, markModified);
  };
  const WallRound loggedRound = [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) {
    log->sequence.push_back(static_cast<std::uint32_t>(log->pool.size()));
    log->pool.emplace_back();
    WallPassRound& round = log->pool.back();
    round.slot = log->slotOf.at(e.wallId);
    round.first = first;
    {
      RoundWriter<WallPassRound> writer(passRound_, round);
      runWallRound(e, first, grown, markModified);
    }
    if (!finishRound(round, grown, *log)) log->complete = false;
    round.geometrySeen = {};
    round.junctionsSeen = {};
  };
  for (std::uint32_t k = 0; k < ids.size(); ++k) {
    VhWallObjPtr wall = openListedWall(ids[k]);
    if (wall.isNull()) {
      // The log's turns stand for every listed wall.
      if (log) log->complete = false;
      continue;
    }
    if (log) log->turnBegin.push_back(log->sequence.size());
    driveWallTurn(ids[k], log ? loggedRound : plainRound);
    wall->markCachesOutOfDate();
  }
  if (log) log->turnBegin.push_back(log->sequence.size());
  sortWallJunctions();
  if (log) {
    log->reach.assign(ids.size(), Rect{1.0, 1.0, -1.0, -1.0});
    for (std::uint32_t k = 0; k < ids.size(); ++k) log->growReach(k, log->geometry[k], log->geometry[k].centerLine);
    for (const WallPassRound& round : log->pool)
      for (const WallPassRound::Left& l : round.left) log->growReach(l.slot, log->geometry[l.slot], l.stretched);
    std::vector<IndexValue> values;
    for (std::uint32_t k = 0; k < ids.size(); ++k)
      if (log->reach[k][0] <= log->reach[k][2]) values.emplace_back(indexBoxOf(log->reach[k]), k);
    log->reachTree = IndexTree(values.begin(), values.end());
    log->index();
    for (std::uint32_t id = 0; id < log->pool.size(); ++id) log->setSpan(id);
    log->turnLinks.assign(ids.size(), {});
    log->linkSlotList.clear();
    log->linkSlotsFrom.assign(ids.size(), 0);
    log->linkSlotsCount.assign(ids.size(), 0);
    log->linkSlotsLive = 0;
    log->turnMarks.assign(ids.size(), 0);
    for (std::size_t k = 0; k + 1 < log->turnBegin.size() && k < ids.size(); ++k) log->gatherTurnLinks(k);
    log->dropAt.assign(ids.size(), 0);
    log->linking.clear();
    std::vector<std::uint32_t> places(ids.size());
    for (std::uint32_t k = 0; k < ids.size(); ++k) places[k] = k;
    log->placeTurnMarks(places);
    log->turnSpan.assign(ids.size(), Rect{1.0, 1.0, -1.0, -1.0});
    log->turnBlocks.assign(ids.size(), {});
    for (std::uint32_t k = 0; k + 1 < log->turnBegin.size() && k < ids.size(); ++k) log->spanTurn(k);
    log->placesSpan.clear();
    for (std::size_t k = 0; k < ids.size(); k += WallPassLog::kTurnsBlock) log->placesSpan.push_back(log->placesSpanOf(k));
    log->entriesHoldFinal = true;
  }
  networkStale_ = false;
  networkEdits_.clear();
}

void VhLevelObjManager::WallPassLog::growReach(std::uint32_t slot, const WallGeometry& g, const OdGeLineSeg2d& line) {
  // As the pass index keys a stretched box: none for a wall of no length or a line of none.
  if (!g.isWall || degenerate(g.centerLine) || degenerate(line)) return;
  unite(reach[slot], rectOf(indexBox(geometryFootprint(g, line).bounds(), 0.0)));
}

std::uint32_t VhLevelObjManager::WallPassLog::add(WallPassRound&& round) {
  std::uint32_t id = 0;
  if (freeIds.empty()) {
    id = static_cast<std::uint32_t>(pool.size());
    pool.push_back(std::move(round));
    timeOf.push_back(kNoTime);
    spanOf.push_back(Rect{1.0, 1.0, -1.0, -1.0});
  } else {
    id = freeIds.back();
    freeIds.pop_back();
    pool[id] = std::move(round);
  }
  return id;
}

void VhLevelObjManager::WallPassLog::release(std::uint32_t id) {
  if (spareRounds.size() < kSpareRounds) {
    // (Only the lists' room is kept: a spare round is a fresh one but for it.)
    WallPassRound& round = pool[id];
    WallPassRound spare;
    for (auto [from, to] : {std::pair{&round.geometryReads, &spare.geometryReads}, {&round.junctionReads, &spare.junctionReads},
                            {&round.grown, &spare.grown}})
      *to = std::move(*from);
    spare.plainLooks = std::move(round.plainLooks);
    spare.stretchedLooks = std::move(round.stretchedLooks);
    spare.left = std::move(round.left);
    spare.links = std::move(round.links);
    spare.linkSlots = std::move(round.linkSlots);
    for (auto* list : {&spare.geometryReads, &spare.junctionReads, &spare.grown}) list->clear();
    spare.plainLooks.clear();
    spare.stretchedLooks.clear();
    spare.left.clear();
    spare.links.clear();
    spare.linkSlots.clear();
    spareRounds.push_back(std::move(spare));
  }
  pool[id] = WallPassRound{};
  timeOf[id] = kNoTime;
  freeIds.push_back(id);
}

VhLevelObjManager::WallPassRound VhLevelObjManager::WallPassLog::spareRound() {
  WallPassRound round;
  if (!spareRounds.empty()) {
    round = std::move(spareRounds.back());
    spareRounds.pop_back();
  }
  round.geometrySeen = std::move(spareGeometrySeen);
  round.junctionsSeen = std::move(spareJunctionsSeen);
  return round;
}

void VhLevelObjManager::WallPassLog::index() {
  timeOf.assign(pool.size(), kNoTime);
  spanOf.resize(pool.size(), Rect{1.0, 1.0, -1.0, -1.0});
  for (std::uint32_t t = 0; t < sequence.size(); ++t) timeOf[sequence[t]] = t;
  history.assign(ids.size(), {});
  roundsOf.assign(ids.size(), {});
  for (const std::uint32_t id : sequence) {
    const WallPassRound& round = pool[id];
    roundsOf[round.slot].push_back(id);
    for (std::uint32_t k = 0; k < round.left.size(); ++k) history[round.left[k].slot].push_back({id, k});
  }
  // Each turn's queue before each of its rounds, as the turn's driver had it.
  std::vector<char> inPend(ids.size(), 0);
  std::vector<std::uint32_t> pend;
  for (std::size_t k = 0; k + 1 < turnBegin.size(); ++k) {
    const std::size_t begin = turnBegin[k], end = turnBegin[k + 1];
    if (begin == end) continue;
    std::size_t rest = 0;
    pend.clear();
    const auto grow = [&](const std::vector<std::uint32_t>& grown) {
      for (const std::uint32_t g : grown)
        if (!inPend[g]) {
          inPend[g] = 1;
          pend.push_back(g);
        }
    };
    grow(pool[sequence[begin]].grown);
    for (std::size_t r = begin + 1; r < end; ++r) {
      WallPassRound& round = pool[sequence[r]];
      round.queueRest = static_cast<std::uint32_t>(rest);
      round.queueGrown = static_cast<std::uint32_t>(pend.size());
      if (rest == 0) {
        rest = pend.size();
        for (const std::uint32_t g : pend) inPend[g] = 0;
        pend.clear();
      }
      --rest;
      grow(round.grown);
    }
    for (const std::uint32_t g : pend) inPend[g] = 0;
  }
}

void VhLevelObjManager::WallPassLog::gatherTurnLinks(std::size_t k) {
  const std::uint32_t s = order[k];
  std::vector<TurnLink>& links = turnLinks[s];
  links.clear();
  turnMarks[s] = 0;
  for (std::size_t t = turnBegin[k]; t < turnBegin[k + 1]; ++t) {
    const WallPassRound& round = at(t);
    if (round.first && round.droppedLinks) turnMarks[s] = kTurnDrops;
    for (std::size_t j = 0; j < round.links.size(); ++j) links.push_back({round.links[j], round.linkSlots[j], sequence[t]});
  }
  if (!links.empty()) turnMarks[s] |= kTurnLinks;
  slotTurnLinks(s);
}

void VhLevelObjManager::WallPassLog::slotTurnLinks(std::uint32_t s, std::size_t same) {
  const std::vector<TurnLink>& links = turnLinks[s];
  const std::size_t count = links.size(), was = linkSlotsCount[s];
  std::size_t from = linkSlotsFrom[s];
  linkSlotsLive = linkSlotsLive - was + count;
  linkSlotsCount[s] = static_cast<std::uint32_t>(count);
  const bool atEnd = from + was == linkSlotList.size();
  if (count <= was || atEnd) {
    if (atEnd) linkSlotList.resize(from + count);
    for (std::size_t j = std::min(same, count); j < count; ++j) linkSlotList[from + j] = links[j].slots;
    return;
  }
  from = linkSlotList.size();
  linkSlotsFrom[s] = static_cast<std::uint32_t>(from);
  for (const TurnLink& l : links) linkSlotList.push_back(l.slots);
  if (linkSlotList.size() <= 2 * linkSlotsLive + 4096) return;
  std::vector<std::array<std::uint32_t, 2>> list;
  list.reserve(linkSlotsLive);
  for (const std::uint32_t t : order) {
    const auto from = linkSlotList.begin() + linkSlotsFrom[t];
    linkSlotsFrom[t] = static_cast<std::uint32_t>(list.size());
    list.insert(list.end(), from, from + linkSlotsCount[t]);
  }
  linkSlotList.swap(list);
}

void VhLevelObjManager::WallPassLog::turnSpanOf(std::size_t k, Rect& span, std::vector<Rect>& blocks) const {
  const std::size_t begin = turnBegin[k], end = turnBegin[k + 1];
  span = Rect{1.0, 1.0, -1.0, -1.0};
  blocks.clear();
  const bool blocked = end - begin > kTurnBlock;
  for (std::size_t t = begin; t < end; ++t) {
    const Rect& r = spanOf[sequence[t]];
    unite(span, r);
    if (!blocked) continue;
    if ((t - begin) % kTurnBlock == 0) blocks.push_back(Rect{1.0, 1.0, -1.0, -1.0});
    unite(blocks.back(), r);
  }
}

Rect VhLevelObjManager::WallPassLog::placesSpanOf(std::size_t k) const {
  Rect span{1.0, 1.0, -1.0, -1.0};
  const std::size_t from = k - k % kTurnsBlock, to = std::min(order.size(), from + kTurnsBlock);
  for (std::size_t i = from; i < to; ++i) unite(span, turnSpan[order[i]]);
  return span;
}

void VhLevelObjManager::WallPassLog::spanTurn(std::size_t k) {
  const std::uint32_t s = order[k];
  turnSpanOf(k, turnSpan[s], turnBlocks[s]);
}

void VhLevelObjManager::WallPassLog::spanTurnKeeping(std::size_t k, const std::vector<Rect>& before,
                                                     std::size_t beforeLength,
                                                     const std::vector<std::pair<std::size_t, std::size_t>>& same) {
  const std::size_t begin = turnBegin[k], length = turnBegin[k + 1] - begin;
  if (length <= kTurnBlock || beforeLength <= kTurnBlock || same.empty()) {
    spanTurn(k);
    return;
  }
  const std::uint32_t s = order[k];
  Rect& span = turnSpan[s];
  std::vector<Rect>& blocks = turnBlocks[s];
  span = Rect{1.0, 1.0, -1.0, -1.0};
  blocks.assign((length + kTurnBlock - 1) / kTurnBlock, Rect{1.0, 1.0, -1.0, -1.0});
  for (std::size_t j = 0, i = 0; j < blocks.size(); ++j) {
    const std::size_t from = j * kTurnBlock, to = std::min(length, from + kTurnBlock);
    while (i < same.size() && same[i].second < to) ++i;
    const bool kept = j < before.size() && std::min(beforeLength, from + kTurnBlock) == to && i < same.size() &&
                      same[i].first <= from;
    if (kept)
      blocks[j] = before[j];
    else
      for (std::size_t t = from; t < to; ++t) unite(blocks[j], spanOf[sequence[begin + t]]);
    unite(span, blocks[j]);
  }
}

bool VhLevelObjManager::WallPassLog::keptAsFresh() const {
  const std::size_t n = order.size();
  if (turnOf.size() != n || dropAt.size() != n || turnSpan.size() != n || turnBlocks.size() != n ||
      linkSlotsFrom.size() != n || linkSlotsCount.size() != n)
    return false;
  std::size_t live = 0;
  Rect span;
  std::vector<Rect> blocks;
  std::vector<std::uint32_t> links;
  // Each round once in the sequence, at its time.
  for (std::size_t t = 0; t < sequence.size(); ++t)
    if (sequence[t] >= timeOf.size() || timeOf[sequence[t]] != t) return false;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t s = order[k];
    if (turnOf[s] != k) return false;
    if (synced.size() == n && synced[s] != history[s].size()) return false;
    if (linkSlotsCount[s] != turnLinks[s].size() || linkSlotsFrom[s] + linkSlotsCount[s] > linkSlotList.size())
      return false;
    live += linkSlotsCount[s];
    for (std::size_t j = 0; j < turnLinks[s].size(); ++j)
      if (linkSlotList[linkSlotsFrom[s] + j] != turnLinks[s][j].slots) return false;
    if (dropAt[s] != (turnMarks[s] & kTurnDrops ? k + 1 : 0)) return false;
    if (turnMarks[s] & kTurnLinks) links.push_back(static_cast<std::uint32_t>(k));
    turnSpanOf(k, span, blocks);
    if (span != turnSpan[s] || blocks != turnBlocks[s]) return false;
    if (centreOrdered && k > 0) {
      const WallGeometry &a = geometry[order[k - 1]], &b = geometry[s];
      const OdGePoint2d ca = a.isWall ? a.centerLine.midPoint() : OdGePoint2d();
      const OdGePoint2d cb = b.isWall ? b.centerLine.midPoint() : OdGePoint2d();
      if (centreBefore(cb, ca)) return false;
    }
  }
  if (placesSpan.size() != (n + kTurnsBlock - 1) / kTurnsBlock) return false;
  for (std::size_t b = 0; b < placesSpan.size(); ++b)
    if (placesSpan[b] != placesSpanOf(b * kTurnsBlock)) return false;
  return links == linking && live == linkSlotsLive;
}

void VhLevelObjManager::WallPassLog::placeTurnMarks(std::vector<std::uint32_t>& places) {
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::vector<std::uint32_t> now;
  now.reserve(linking.size() + places.size());
  std::size_t p = 0;
  const auto placeUpTo = [&](std::uint32_t bound) {
    for (; p < places.size() && places[p] < bound; ++p) {
      const std::uint32_t k = places[p], s = order[k];
      dropAt[s] = turnMarks[s] & kTurnDrops ? k + 1 : 0;
      if (turnMarks[s] & kTurnLinks) now.push_back(k);
    }
  };
  for (const std::uint32_t k : linking) {
    placeUpTo(k);
    if (p < places.size() && places[p] == k) continue;  // placed again below
    now.push_back(k);
  }
  placeUpTo(~std::uint32_t(0));
  linking.swap(now);
}

void VhLevelObjManager::WallPassLog::keptLinks(std::vector<WallLink>& out) const {
  const std::size_t n = order.size();
  const auto droppedAfter = [&](std::uint32_t slot, std::size_t k) { return slot < n && dropAt[slot] > k + 1; };
  for (const std::uint32_t k : linking) {
    const std::uint32_t s = order[k];
    const std::array<std::uint32_t, 2>* slots = linkSlotList.data() + linkSlotsFrom[s];
    for (std::size_t j = 0; j < linkSlotsCount[s]; ++j)
      if (!droppedAfter(slots[j][0], k) && !droppedAfter(slots[j][1], k)) out.push_back(turnLinks[s][j].link);
  }
}

void VhLevelObjManager::WallPassLog::setSpan(std::uint32_t id) {
  const WallPassRound& round = pool[id];
  Rect& out = spanOf[id];
  Rect span{1.0, 1.0, -1.0, -1.0};
  for (const Rect& look : round.plainLooks) unite(span, look);
  for (const Rect& look : round.stretchedLooks) unite(span, look);
  for (const auto* reads : {&round.geometryReads, &round.junctionReads})
    for (const std::uint32_t s : *reads) {
      if (emptyRect(reach[s])) {
        out = allSpace();
        return;
      }
      unite(span, reach[s]);
    }
  out = span;
}

void VhLevelObjManager::WallPassLog::refreshReachTree(const std::vector<std::uint32_t>& grown,
                                                      const std::vector<Rect>& before) {
  for (std::size_t k = 0; k < grown.size(); ++k) {
    const std::uint32_t slot = grown[k];
    if (before[k] == reach[slot]) continue;
    if (before[k][0] <= before[k][2]) reachTree.remove(IndexValue(indexBoxOf(before[k]), slot));
    reachTree.insert(IndexValue(indexBoxOf(reach[slot]), slot));
  }
}

bool VhLevelObjManager::finishRound(WallPassRound& round, const std::vector<OdDbObjectId>& grown,
                                    const WallPassLog& log) const {
  const auto slotOf = [&](const OdDbObjectId& id, std::uint32_t& slot) {
    const auto it = log.slotOf.find(id);
    if (it == log.slotOf.end()) return false;
    slot = it->second;
    return true;
  };
  std::uint32_t slot = 0;
  for (const OdDbObjectId& id : round.geometrySeen)
    if (slotOf(id, slot)) round.geometryReads.push_back(slot);
  std::sort(round.geometryReads.begin(), round.geometryReads.end());
  round.geometryReads.erase(std::unique(round.geometryReads.begin(), round.geometryReads.end()),
                            round.geometryReads.end());
  // Each entry with its revision when the round first read it: the round changed those whose
  // revision moved since (every change of the junctions is one the round read first). An
  // entry's revision only grows, so its first read holds its smallest.
  std::sort(round.junctionsSeen.begin(), round.junctionsSeen.end());
  round.junctionsSeen.erase(std::unique(round.junctionsSeen.begin(), round.junctionsSeen.end(),
                                        [](const auto& a, const auto& b) { return a.first == b.first; }),
                            round.junctionsSeen.end());
  for (const auto& [entry, revision] : round.junctionsSeen) {
    // (A listed entry knows its slot in the log.)
    if (entry->logSlot < log.entries.size() && log.entries[entry->logSlot] == entry)
      slot = entry->logSlot;
    else if (!slotOf(entry->wallId, slot))
      continue;
    round.junctionReads.push_back(slot);
    if (entry->revision != revision)
      round.left.push_back({slot, entry->junctions, passLine(*entry, WallPassOptions{true})});
  }
  std::sort(round.junctionReads.begin(), round.junctionReads.end());
  bool allListed = true;
  for (const OdDbObjectId& id : grown) {
    if (slotOf(id, slot))
      round.grown.push_back(slot);
    else
      allListed = false;
  }
  for (const WallLink& l : round.links) {
    std::array<std::uint32_t, 2> slots{~std::uint32_t(0), ~std::uint32_t(0)};
    if (slotOf(l.wallA, slot)) slots[0] = slot;
    if (slotOf(l.wallB, slot)) slots[1] = slot;
    round.linkSlots.push_back(slots);
  }
  round.geometrySeen.clear();
  round.junctionsSeen.clear();
  return allListed;
}

void VhLevelObjManager::rerunWallNetwork(bool markModified) {
  WallPassScope scope(*this);
  IdSet edited = std::move(networkEdits_);
  // Again over the last pass's log when there is one: it lists the walls whose junctions it may
  // have changed with those they held. Else a whole pass, written for the next, every wall's
  // junctions kept before.
  JunctionsBefore before;
  const bool replayed = replayWallNetworkPass(edited, before);
  std::unordered_set<const LevelWallEntry*> listedBefore;
  if (!replayed) {
    before.reserve(walls_.size());
    for (const LevelWallEntry& e : walls_) {
      before.emplace_back(&e, e.junctions);
      listedBefore.insert(&e);
    }
    // (A log the pass could not write whole is no log: the old one stands for other walls.)
    passLog_.reset();
    auto log = std::make_shared<WallPassLog>();
    runWallNetworkPass(false, log.get());
    if (log->complete) passLog_ = std::move(log);
  }
  // Few at a time (an edit and the walls it snaps): compared as they are, ids by identity; every
  // junction of every wall is looked at.
  const std::vector<OdDbObjectId> editedIds(edited.begin(), edited.end());
  const bool fewEdited = editedIds.size() <= 8;
  const auto isEdited = [&](const OdDbObjectId& id) {
    if (id.isNull()) return false;
    if (fewEdited) return std::find(editedIds.begin(), editedIds.end(), id) != editedIds.end();
    return edited.count(id) != 0;
  };
  const auto namesEdited = [&](const std::vector<WallJunction>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const WallJunction& j) { return isEdited(j.otherWallId) || isEdited(j.secondRef); });
  };
  // A wall's outline follows its junctions and the boxes of the walls they name.
  const auto mark = [&](const LevelWallEntry& e) {
    if (!roofLinks_.empty()) updateWallRoofLinks(e.wallId, OdGeContext::gTol);
    if (markModified) {
      invalidateLevelElement(e.wallId);
    } else {
      OdDbObjectPtr object = e.wallId.openObject(OdDb::kForNotify);
      if (const auto* wall = dynamic_cast<const VhWallObj*>(object.get())) wall->markCachesOutOfDate();
    }
  };
  if (replayed) {
    // Junctions are made and dropped in pairs (each on both walls): the walls whose junctions name
    // an edited wall, now or before, are those the edited wall's own junctions named then. So the
    // walls looked at are those the replay reached (listed with their junctions before), the
    // edited ones and the walls they name; each once, in list order.
    std::vector<const LevelWallEntry*> marked;
    const auto named = [&](const std::vector<WallJunction>& list) {
      for (const WallJunction& j : list)
        for (const OdDbObjectId& id : {j.otherWallId, j.secondRef})
          if (const LevelWallEntry* e = findWallEntry(id)) marked.push_back(e);
    };
    for (const auto& [entry, junctions] : before) {
      if (!sameJunctions(junctions, entry->junctions)) marked.push_back(entry);
      if (isEdited(entry->wallId)) named(junctions);
    }
    for (const OdDbObjectId& id : editedIds)
      if (const LevelWallEntry* e = findWallEntry(id)) {
        marked.push_back(e);
        named(e->junctions);
      }
    std::sort(marked.begin(), marked.end(),
              [](const LevelWallEntry* a, const LevelWallEntry* b) { return a->listPosition < b->listPosition; });
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    for (const LevelWallEntry* e : marked) mark(*e);
    return;
  }
  // Each wall once, in list order: those listed with their junctions before, the others holding
  // the same (a wall listed during the pass had none before).
  std::unordered_map<const LevelWallEntry*, const std::vector<WallJunction>*> heldBefore;
  heldBefore.reserve(before.size());
  for (const auto& [entry, junctions] : before) heldBefore.emplace(entry, &junctions);
  static const std::vector<WallJunction> kNone;
  for (const LevelWallEntry& e : walls_) {
    const auto it = heldBefore.find(&e);
    const std::vector<WallJunction>* then = it != heldBefore.end() ? it->second : nullptr;
    if (!then && !replayed && !listedBefore.count(&e)) then = &kNone;
    const bool changed = (then && !sameJunctions(*then, e.junctions)) || isEdited(e.wallId) ||
                         namesEdited(e.junctions) || (then && namesEdited(*then));
    if (changed) mark(e);
  }
}

void VhLevelObjManager::updateWallJunctions(const VhWallObj& wall, bool markModified, bool refreshRoofLinks) {
  const OdDbObjectId wallId = wall.objectId();
  forgetWallGeometry(wallId);
  {
    WallPassScope scope(*this);
    if (!findOrAddWallEntry(wallId)) return;
    // With the graph on, the rebuild below runs the pass again at once, from the last pass's
    // log or from no junctions: a local answer would be overwritten unread.
    if (!wallGraphEnabled_) connectWallJunctions(wall, markModified);
  }
  networkStale_ = true;
  networkEdits_.insert(wallId);
  wall.markCachesOutOfDate();
  if (refreshRoofLinks) updateWallRoofLinks(wallId, OdGeContext::gTol);
  rebuildWallGraph(false, markModified, true);
  modelChanged_ = true;
}

void VhLevelObjManager::connectWallJunctions(const VhWallObj& wall, bool markModified) {
  WallPassScope scope(*this);
  // A local answer: the entries no longer hold what the last pass ended with.
  if (passLog_) passLog_->entriesHoldFinal = false;
  driveWallTurn(wall.objectId(), [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) {
    runWallRound(e, first, grown, markModified);
  });
}

void VhLevelObjManager::driveWallTurn(const OdDbObjectId& wallId, const WallRound& round) {
  LevelWallEntry* entry = findOrAddWallEntry(wallId);
  if (!entry) return;
  std::vector<OdDbObjectId> grown;
  round(*entry, true, grown);
  PendingWalls pending;
  for (const OdDbObjectId& id : grown) pending.add(id);
  while (!pending.empty()) {
    const std::vector<OdDbObjectId> batch = pending.take();
    for (std::size_t k = 0; k < batch.size(); ++k) {
      LevelWallEntry* other = findWallEntry(batch[k]);
      if (!other) continue;
      grown.clear();
      round(*other, false, grown);
      for (const OdDbObjectId& g : grown) pending.add(g);
    }
  }
}

void VhLevelObjManager::runWallRound(LevelWallEntry& entry, bool first, std::vector<OdDbObjectId>& grown,
                                     bool markModified) {
  auto connectRound = [&](std::vector<WallCandidate>& candidates, const WallPassOptions& options) {
    candidates.push_back({false, &entry});
    // In centre order (stable), each centre read once.
    static thread_local std::vector<std::pair<OdGePoint2d, WallCandidate>> keyed;
    keyed.clear();
    for (const WallCandidate& c : candidates) keyed.emplace_back(geometryOf(c.entry->wallId).centerLine.midPoint(), c);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return centreBefore(a.first, b.first); });
    for (std::size_t k = 0; k < keyed.size(); ++k) candidates[k] = keyed[k].second;
    connectWallWithCandidates(entry, candidates, options, markModified);
    for (const WallCandidate& c : candidates)
      if (c.entry != &entry && c.grew) grown.push_back(c.entry->wallId);
  };
  const WallPassOptions plain{false}, stretched{true};
  // (The walls met already, few: looked through as they are.)
  static thread_local std::vector<OdDbObjectId> done;
  done.assign(1, entry.wallId);
  if (!first) {
    std::vector<WallCandidate> candidates = findOverlappingWalls(entry, done, stretched);
    if (!candidates.empty()) connectRound(candidates, stretched);
    return;
  }
  removeWallJunctions(entry.wallId, markModified);
  std::vector<WallCandidate> candidates = findOverlappingWalls(entry, done, plain);
  if (!candidates.empty()) {
    connectRound(candidates, plain);
    for (const WallCandidate& c : candidates) done.push_back(c.entry->wallId);
  }
  candidates = findOverlappingWalls(entry, done, stretched);
  if (!candidates.empty()) connectRound(candidates, stretched);
}

std::vector<VhLevelObjManager::WallCandidate> VhLevelObjManager::findOverlappingWalls(
    const LevelWallEntry& entry, const std::vector<OdDbObjectId>& skip, const WallPassOptions& options) {
  std::vector<WallCandidate> out;
  const WallGeometry wall = geometryOf(entry.wallId);
  if (!wall.isWall) return out;
  const OdGeLineSeg2d line = passLine(entry, options);
  // A wall of no length meets nothing: it would stand for a box at the origin.
  if (degenerate(wall.centerLine) || degenerate(line)) return out;
  const OrientedBox2d box = geometryFootprint(wall, line);
  const Bounds bounds = box.bounds();
  // The look reaches as far as the quick reject lets a pair through.
  const IndexBox look = indexBox(bounds, 3 * kFootprintMargin + OrientedBox2d::kBoundsSlack);
  // The index's boxes follow the walls' state; what the turn reads is what it finds below.
  if (passRound_) ++passRound_->held;
  WallPassIndex& index = passIndex();
  IndexTree& tree = options.stretchToJunctions ? index.stretched : index.plain;
  if (options.stretchToJunctions && !index.stretchedLoaded) {
    // The first look at the stretched boxes puts them all in at once.
    std::vector<IndexValue> values;
    for (std::size_t i = 0; i < index.items.size(); ++i) {
      WallPassIndex::Item& item = index.items[i];
      item.revision = item.entry->revision;
      item.stretchedKnown = true;
      item.stretchedIn = false;
      if (!item.plainIn) continue;
      item.stretchedLine = passLine(*item.entry, options);
      item.stretchedIn = !degenerate(item.stretchedLine);
      if (!item.stretchedIn) continue;
      item.stretchedBox = geometryFootprint(geometryOf(item.entry->wallId), item.stretchedLine);
      item.stretchedKey = indexBox(item.stretchedBox.bounds(), 0.0);
      values.emplace_back(item.stretchedKey, i);
    }
    for (WallPassIndex::Item& item : index.items) {
      item.treeIn = item.stretchedIn;
      item.treeKey = item.stretchedKey;
      item.waits = false;
    }
    index.waiting.clear();
    index.stretched = IndexTree(values.begin(), values.end());
    index.stretchedLoaded = true;
    index.changed->clear();
  }
  // In a replay's round the walls hold their state at different points of the pass: the walls
  // that can meet the look are brought to the round's point, and their boxes are those looked at.
  static thread_local std::vector<const LevelWallEntry*> near;
  near.clear();
  const bool brought = options.stretchToJunctions && replayClock_;
  if (brought) replayClock_->stretchedNear(rectOf(look), near);
  if (options.stretchToJunctions) {
    // The stretched boxes of the walls whose junctions changed since they were put in: those
    // brought now, or all of them when the tree is looked in.
    index.takeChanged();
    if (brought) {
      for (const LevelWallEntry* e : near) {
        const std::size_t i = index.itemOf(e);
        if (i != WallPassIndex::kNoItem) refreshStretchedBox(index, i);
      }
    } else {
      index.settleWaiting([&](std::size_t i) { refreshStretchedBox(index, i); });
    }
  }
  if (passRound_) --passRound_->held;
  if (passRound_ && passRound_->held == 0)
    (options.stretchToJunctions ? passRound_->stretchedLooks : passRound_->plainLooks).push_back(rectOf(look));
  static thread_local std::vector<std::size_t> hits;
  hits.clear();
  if (brought) {
    for (const LevelWallEntry* e : near) {
      const std::size_t i = index.itemOf(e);
      if (i == WallPassIndex::kNoItem) continue;
      const WallPassIndex::Item& item = index.items[i];
      if (item.stretchedIn && bg::intersects(item.stretchedKey, look)) hits.push_back(i);
    }
  } else {
    tree.query(bgi::intersects(look),
               boost::make_function_output_iterator([&](const IndexValue& v) { hits.push_back(v.second); }));
  }
  std::sort(hits.begin(), hits.end(), [&](std::size_t a, std::size_t b) {
    return index.items[a].entry->listPosition < index.items[b].entry->listPosition;
  });
  for (const std::size_t i : hits) {
    const WallPassIndex::Item& item = index.items[i];
    LevelWallEntry& other = *item.entry;
    noteGeometryRead(other.wallId);
    if (options.stretchToJunctions) noteJunctionsRead(other);
    if (other.wallId.isNull() || std::find(skip.begin(), skip.end(), other.wallId) != skip.end()) continue;
    const OrientedBox2d& otherBox = options.stretchToJunctions ? item.stretchedBox : item.plainBox;
    if (bounds.apart(otherBox.bounds(), kFootprintMargin)) continue;
    if (!box.overlaps(otherBox, kFootprintMargin)) continue;
    // The round meets it: its junctions are those of the round's point.
    if (replayClock_ && !brought) replayClock_->bring(other);
    out.push_back({false, &other});
  }
  return out;
}

void VhLevelObjManager::connectWallWithCandidates(LevelWallEntry& entry, std::vector<WallCandidate>& candidates,
                                                  const WallPassOptions& options, bool markModified) {
  const auto self = std::find_if(candidates.begin(), candidates.end(),
                                 [&](const WallCandidate& c) { return c.entry == &entry; });
  if (self == candidates.end()) return;
  const std::size_t i = static_cast<std::size_t>(self - candidates.begin());
  const WallGeometry wall = geometryOf(entry.wallId);
  if (!wall.isWall) return;
  const OdGeLineSeg2d& line = wall.centerLine;
  const OrientedBox2d box = geometryFootprint(wall, passLine(entry, options));
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (k == i) continue;
    WallCandidate& c = candidates[k];
    const WallGeometry other = geometryOf(c.entry->wallId);
    if (!other.isWall) continue;
    const OdGeLineSeg2d& otherLine = other.centerLine;
    const OrientedBox2d otherBox = geometryFootprint(other, passLine(*c.entry, options));
    bool grewSelf = false, grewOther = false;
    if (k > i)
      connectWalls(*c.entry, otherLine, otherBox, entry, line, box, grewOther, grewSelf);
    else
      connectWalls(entry, line, box, *c.entry, otherLine, otherBox, grewSelf, grewOther);
    c.grew = c.grew || grewOther;
    candidates[i].grew = candidates[i].grew || grewSelf;
    if (markModified) setWallCachesOutOfDate(c.entry->wallId, true);
  }
}

bool VhLevelObjManager::connectWalls(LevelWallEntry& first, const OdGeLineSeg2d& firstLine,
                                     const OrientedBox2d& firstBox, LevelWallEntry& second,
                                     const OdGeLineSeg2d& secondLine, const OrientedBox2d& secondBox,
                                     bool& firstGrew, bool& secondGrew) {
  noteJunctionsRead(first);
  noteJunctionsRead(second);
  if (second.wallId.isNull()) {
    findOrAddWallEntry(first.wallId);
    return false;
  }
  OdGePoint2d p, q;
  int code = connectWallEnds(firstBox, secondBox, p, q);
  if (code == -1)
    code = VhGeometric::_getConnectionWithin(firstBox.axisSegment(0), secondBox.axisSegment(0), p, q,
                                             VhGeometric::zero_CmTol);
  // Below the angle rules' threshold a crossing is taken for a side connection when one wall's
  // end lies beside the other (the other end far beyond it): axes that cross inside both walls
  // still meet where they cross, whichever of the two is taken first.
  if ((code == -1 || code == 2) &&
      crossInside(firstBox.axisSegment(0), secondBox.axisSegment(0), p, VhGeometric::zero_CmTol))
    code = 0;
  // A wall leaving another at a shallow angle from a point inside it, its far end beyond the
  // other's end: the side-connection test sees the feet straddle the wall (or, with the feet on
  // its very end, decides on the last bit) and finds nothing, yet the end on the other's axis is
  // where they meet, a T.
  if (code == -1 && !nearlyParallel(firstBox.axisSegment(0), secondBox.axisSegment(0), VhGeometric::zero_CmTol) &&
      (endOnAxis(firstBox.axisSegment(0), secondBox.axisSegment(0), p, VhGeometric::zero_CmTol) ||
       endOnAxis(secondBox.axisSegment(0), firstBox.axisSegment(0), p, VhGeometric::zero_CmTol)))
    code = 1;
  auto junctionAt = [](const OdGePoint2d& point, const OdGeLineSeg2d& line) {
    WallJunction j;
    j.point = rounded(point);
    j.param = rounded(line.paramOf(point));
    return j;
  };
  if (code == 0 || code == 1) {
    WallJunction a = junctionAt(p, firstLine), b = junctionAt(p, secondLine);
    a.otherWallId = second.wallId;
    b.otherWallId = first.wallId;
    first.addJunction(a, firstGrew);
    second.addJunction(b, secondGrew);
    return true;
  }
  if (code == 2) {
    WallJunction a = junctionAt(p, firstLine), b = junctionAt(q, secondLine);
    a.secondRef = second.wallId;
    b.secondRef = first.wallId;
    const bool addedA = first.addJunction(a, firstGrew);
    const bool addedB = second.addJunction(b, secondGrew);
    // Only a new gap gets its link: re-processing a wall must not append the same link again.
    if (addedA || addedB) {
      addWallLink({first.wallId, a.point, second.wallId, b.point});
    }
    OdGePoint2d t;
    const OdGeLineSeg2d axisA = firstBox.axisSegment(0), axisB = secondBox.axisSegment(0);
    if (endOnAxis(axisA, axisB, t, VhGeometric::zero_CmTol) || endOnAxis(axisB, axisA, t, VhGeometric::zero_CmTol)) {
      if (t.distanceTo(p) > VhGeometric::zero_CmTol.equalPoint() && t.distanceTo(q) > VhGeometric::zero_CmTol.equalPoint()) {
        WallJunction ta = junctionAt(t, firstLine), tb = junctionAt(t, secondLine);
        ta.otherWallId = second.wallId;
        tb.otherWallId = first.wallId;
        first.addJunction(ta, firstGrew);
        second.addJunction(tb, secondGrew);
      }
    }
    return true;
  }
  return false;
}
