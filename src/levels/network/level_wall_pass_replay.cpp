// The replay of the last wall network pass after an edit: the rounds whose inputs did not change
// take their logged result, the others run again.
#include "levels/network/level_wall_pass_support.h"

#include <memory>

using namespace level_wall_pass;

namespace {
constexpr std::uint64_t kNoStamp = ~std::uint64_t(0);
// Up to so many walls moved, each is put into the list where it goes; more, and the list is
// merged whole.
constexpr std::size_t kFewMoved = 16;
}


// The pass is order dependent: each wall's turn drops its junctions (and their other halves)
// and meets its neighbours again, a junction once made is kept as it was, the stretched boxes
// grow with the junctions found so far, and a wall that grew meets the walls its grown box
// touches in a round of its own (the first turn of a storey reaches most of it so). So the same
// pass is run again round by round, turns in the new list order: a round whose inputs are those
// it had in the last pass (no wall it read has other junctions or geometry at that point, no
// wall whose box changed lies in a box it looked in) would do what it did then, and its logged
// result is taken; the others run. A wall differs from the last pass at a point of the pass
// until a round leaves it as the last pass left it there. Where the rounds of a turn (or the
// turns) come in another order than then, they all run, and the walls are compared again with
// the last pass where the orders meet.
bool VhLevelObjManager::replayWallNetworkPass(IdSet& moved, JunctionsBefore& before) {
  if (!passLog_ || !passLog_->complete) return false;
  WallPassLog& old = *passLog_;
  const std::size_t n = old.ids.size();
  WallPassScope scope(*this);
  if (old.entries.size() != n || old.turnBegin.size() != n + 1 || old.geometry.size() != n ||
      old.history.size() != n || old.roundsOf.size() != n || old.where.size() != n || old.order.size() != n ||
      old.turnOf.size() != n ||
      old.turnSpan.size() != n || old.turnBlocks.size() != n || old.turnLinks.size() != n || old.linkSlotsFrom.size() != n ||
      old.turnMarks.size() != n || old.dropAt.size() != n ||
      old.placesSpan.size() != (n + WallPassLog::kTurnsBlock - 1) / WallPassLog::kTurnsBlock)
    return false;
  // The entries by slot, as the log was written: the list has not changed since (every change of
  // it drops the log; a sort only moves its nodes).
  if (walls_.size() != n) return false;
  const std::vector<LevelWallEntry*>& entryOf = old.entries;
  // Only the walls read again since can have moved.
  // (Marks by slot in the log's room, written whole here.)
  std::vector<char>& isMoved = old.isMoved;
  isMoved.assign(n, 0);
  std::vector<std::uint32_t> movedSlots;
  std::vector<std::pair<std::uint32_t, WallGeometry>> reread;
  for (const OdDbObjectId& id : rereadSinceLog_) {
    const auto it = old.slotOf.find(id);
    if (it == old.slotOf.end()) continue;
    const WallGeometry g = geometryOf(id);
    if (!g.isWall) return false;
    reread.emplace_back(it->second, g);
  }
  rereadSinceLog_.clear();
  std::vector<WallGeometry> geometry = std::move(old.geometry);
  for (const auto& [s, g] : reread) {
    if (sameGeometry(g, geometry[s])) continue;
    geometry[s] = g;
    if (!isMoved[s]) movedSlots.push_back(s);
    isMoved[s] = 1;
  }
  std::sort(movedSlots.begin(), movedSlots.end());
  // The last pass's turn of each wall: its place in the list then.
  const std::vector<std::uint32_t>& oldTurn = old.turnOf;
  // The list in centre order again (stable): the walls that did not move hold their order among
  // themselves (their centres stand), ordered by centre and then by their place in the list; the
  // moved ones are merged in by the same two keys. Only the nodes of the moved walls move, only
  // the places between change.
  std::vector<std::uint32_t> order = std::move(old.spareOrder);
  order.clear();
  // The places whose wall changed (the list from lo on before hi), or every place.
  std::size_t lo = 0, hi = n;
  bool stayed = true;
  {
    const auto centreOf = [&](std::uint32_t s) {
      const WallGeometry& g = geometry[s];
      return g.isWall ? g.centerLine.midPoint() : OdGePoint2d();
    };
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
      const OdGePoint2d ca = centreOf(a), cb = centreOf(b);
      if (centreBefore(ca, cb)) return true;
      if (centreBefore(cb, ca)) return false;
      return oldTurn[a] < oldTurn[b];
    };
    if (old.centreOrdered && movedSlots.size() <= kFewMoved) {
      // The walls that stand are in order: the moved ones taken out and put in where they go now
      // (each after those before it), one at a time.
      order = old.order;
      std::vector<std::uint32_t> came(movedSlots);
      std::sort(came.begin(), came.end(), [&](std::uint32_t a, std::uint32_t b) { return oldTurn[a] > oldTurn[b]; });
      lo = n;
      hi = 0;
      for (const std::uint32_t s : came) {
        const std::size_t at = oldTurn[s];
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
        lo = std::min(lo, at);
        hi = std::max(hi, at + 1);
      }
      std::sort(came.begin(), came.end(), before);
      for (const std::uint32_t s : came) {
        const auto at = std::lower_bound(order.begin(), order.end(), s, before);
        lo = std::min(lo, static_cast<std::size_t>(at - order.begin()));
        hi = std::max(hi, static_cast<std::size_t>(at - order.begin()) + 1);
        order.insert(at, s);
      }
      if (came.empty()) lo = hi = 0;
    } else {
      std::vector<std::uint32_t> stay, came;
      stay.reserve(n);
      for (const std::uint32_t s : old.order) (isMoved[s] ? came : stay).push_back(s);
      // (Were they out of that order, the whole list is put in order.)
      stayed = std::is_sorted(stay.begin(), stay.end(), before);
      if (!stayed) std::sort(stay.begin(), stay.end(), before);
      std::sort(came.begin(), came.end(), before);
      order.resize(n);
      std::merge(stay.begin(), stay.end(), came.begin(), came.end(), order.begin(), before);
    }
    while (lo < hi && order[lo] == old.order[lo]) ++lo;
    while (hi > lo && order[hi - 1] == old.order[hi - 1]) --hi;
    if (!stayed) {
      for (const std::uint32_t s : order) walls_.splice(walls_.end(), walls_, old.where[s]);
    } else if (lo < hi) {
      // From the back: each moved node goes before the node that follows it now (already placed).
      for (std::size_t i = hi; i-- > lo;) {
        const std::uint32_t s = order[i];
        if (!isMoved[s]) continue;
        walls_.splice(i + 1 < n ? old.where[order[i + 1]] : walls_.end(), walls_, old.where[s]);
      }
    }
    if (lo < hi) {
      for (std::size_t i = lo; i < hi; ++i) entryOf[order[i]]->listPosition = static_cast<std::uint32_t>(i);
    }
  }
  // Each wall's junctions as the last pass left them after each round that changed them (the
  // log's history of the wall, rounds in order): how many of them came before the round at time.
  using Left = WallPassRound::Left;
  using Change = WallPassLog::Change;
  const auto historyAt = [&](std::uint32_t s, std::size_t time) -> std::size_t {
    const std::vector<Change>& h = old.history[s];
    // (Most walls are asked about a point after their last change: that one looked at first.)
    if (h.empty() || old.timeOf[h.back().id] < time) return h.size();
    return static_cast<std::size_t>(
        std::lower_bound(h.begin(), h.end(), time,
                         [&](const Change& c, std::size_t v) { return old.timeOf[c.id] < v; }) -
        h.begin());
  };
  // The wall's own rounds in the last pass from the round at time on (they are in time order).
  const auto roundsFrom = [&](std::uint32_t s, std::size_t time) {
    const std::vector<std::uint32_t>& own = old.roundsOf[s];
    return std::lower_bound(own.begin(), own.end(), time,
                            [&](std::uint32_t id, std::size_t v) { return old.timeOf[id] < v; });
  };
  // The junctions of the wall's h-th change (none before the first: null).
  const auto leftAfter = [&](std::uint32_t s, std::size_t h) -> const Left* {
    return h == 0 ? nullptr : &old.left(old.history[s][h - 1]);
  };
  // What the last pass had left on the wall before the round at time (none yet: null).
  const auto lastLeft = [&](std::uint32_t s, std::size_t time) -> const Left* {
    return leftAfter(s, historyAt(s, time));
  };
  static const std::vector<WallJunction> kNone;
  const auto junctionsOf = [&](const Left* l) -> const std::vector<WallJunction>& { return l ? l->junctions : kNone; };
  std::vector<OdDbObjectId> movedIds;
  for (const std::uint32_t s : movedSlots) movedIds.push_back(old.ids[s]);
  const auto namesMoved = [&](const std::vector<WallJunction>& list) {
    for (const WallJunction& j : list)
      for (const OdDbObjectId& id : movedIds)
        if (j.otherWallId == id || j.secondRef == id) return true;
    return false;
  };
  // Walls that differ: moved ones, and those whose junctions differ from the last pass's at that
  // point or name a moved wall (their stretched box reads its geometry).
  // The walls that differ, listed once each (those found equal again leave at the next look).
  std::vector<char>& differs = old.differs;
  std::vector<char>& listed = old.listed;
  differs = isMoved;
  listed = isMoved;
  std::vector<std::uint32_t> differing(movedSlots);
  // What changed, in one box: the moved walls' plain boxes and every stretched box they can have,
  // the differing walls' stretched boxes, and the reaches of all of them (a round that read one
  // holds its reach in its span). Walls that came to differ are added at the next look.
  Rect changedSpan{1.0, 1.0, -1.0, -1.0};
  std::vector<std::uint32_t> toSpan(movedSlots);
  const auto setDiffers = [&](std::uint32_t s, bool d) {
    if (d && !listed[s]) {
      differing.push_back(s);
      listed[s] = 1;
    }
    if (d) toSpan.push_back(s);
    differs[s] = d;
  };
  // The walls' entries are brought to the state a round reads lazily: a wall the new pass has not
  // changed (not owned) holds the last pass's junctions after the first synced[s] of its history
  // entries; an owned one holds the new pass's junctions. The entries start as the last pass left
  // them; a wall found equal to the last pass again follows its history again.
  const std::size_t allRounds = old.size();
  std::vector<char>& owned = old.owned;
  std::vector<char>& brought = old.brought;
  owned.assign(n, 0);
  brought.assign(n, 0);
  // (Kept from one replay to the next: each replay leaves every wall's mark at its history's end,
  // written only for the walls it reached or whose history it changed.)
  std::vector<std::size_t>& synced = old.synced;
  if (synced.size() != n) {
    synced.resize(n);
    for (std::uint32_t s = 0; s < n; ++s) synced[s] = old.history[s].size();
  }
  std::vector<std::uint32_t> reached;  // the walls brought or owned, each once, with what they held
  const auto reach = [&](std::uint32_t s) {
    if (!brought[s]) {
      brought[s] = 1;
      reached.push_back(s);
      before.emplace_back(entryOf[s], entryOf[s]->junctions);
    }
  };
  // The wall's entry at the point of the pass before the round at time (owned: as it is).
  const auto bringTo = [&](std::uint32_t s, std::size_t time) {
    reach(s);
    if (owned[s]) return;
    const std::size_t h = historyAt(s, time);
    if (h == synced[s]) return;
    synced[s] = h;
    const Left* l = leftAfter(s, h);
    LevelWallEntry& e = *entryOf[s];
    // Junctions that are those already held change nothing (their stretched line stands).
    if (sameJunctions(e.junctions, junctionsOf(l))) {
      if (e.stretchedValid || !l || isMoved[s] || namesMoved(l->junctions)) return;
    } else {
      e.junctions = junctionsOf(l);
      e.junctionsChanged();
    }
    if (l && !isMoved[s] && !namesMoved(l->junctions)) {
      e.stretched = l->stretched;
      e.stretchedValid = true;
    }
  };
  // A wall the new pass changed, or whose last pass's changes there it passes over: it keeps what
  // it holds until found equal to the last pass again.
  const auto freeze = [&](std::uint32_t s, std::size_t time) {
    bringTo(s, time);
    owned[s] = 1;
  };
  if (!old.entriesHoldFinal)
    for (std::uint32_t s = 0; s < n; ++s) {
      synced[s] = ~std::size_t(0);
      bringTo(s, allRounds);
    }
  old.entriesHoldFinal = false;  // until the replay has ended
  const auto judge = [&](std::uint32_t s, std::size_t time) {
    if (!owned[s]) {
      setDiffers(s, isMoved[s]);
      return;
    }
    const std::vector<WallJunction>& now = entryOf[s]->junctions;
    const Left* then = lastLeft(s, time);
    const bool d = isMoved[s] || !sameJunctions(now, junctionsOf(then)) || namesMoved(now);
    setDiffers(s, d);
    if (d) return;
    owned[s] = 0;
    synced[s] = historyAt(s, time);
  };
  // The moved walls' plain keys, in the order of movedSlots (none for a wall of no length).
  std::vector<std::pair<bool, Rect>> movedPlain;
  for (const std::uint32_t s : movedSlots) {
    if (degenerate(geometry[s].centerLine)) {
      movedPlain.emplace_back(false, Rect{1.0, 1.0, -1.0, -1.0});
      continue;
    }
    movedPlain.emplace_back(true, rectOf(indexBox(geometryFootprint(geometry[s], geometry[s].centerLine).bounds(), 0.0)));
  }
  // A differing wall's stretched key now: from its entry while owned, else from the junctions the
  // last pass had there.
  const WallPassOptions stretched{true};
  // (Kept by the log from one replay to the next, the entries written by the last one forgotten.)
  std::vector<std::pair<std::uint64_t, Rect>>& stretchedKeys = old.keyCache;
  stretchedKeys.resize(n, {kNoStamp, Rect{}});
  for (const std::uint32_t s : old.keyCached) stretchedKeys[s].first = kNoStamp;
  old.keyCached.clear();
  const auto stretchedKey = [&](std::uint32_t s, std::size_t time) -> const Rect& {
    const std::uint64_t stamp = owned[s] ? (std::uint64_t(1) << 40) | entryOf[s]->revision
                                         : static_cast<std::uint64_t>(historyAt(s, time));
    if (stretchedKeys[s].first != stamp) {
      OdGeLineSeg2d line;
      if (owned[s]) {
        line = passLine(*entryOf[s], stretched);
      } else {
        LevelWallEntry then(old.ids[s]);
        then.junctions = junctionsOf(lastLeft(s, time));
        line = then.extendedCenterLine(stretched, geometryLookup());
      }
      Rect key{1.0, 1.0, -1.0, -1.0};  // meets nothing: in no tree
      if (!degenerate(geometry[s].centerLine) && !degenerate(line))
        key = rectOf(indexBox(geometryFootprint(geometry[s], line).bounds(), 0.0));
      if (stretchedKeys[s].first == kNoStamp) old.keyCached.push_back(s);
      stretchedKeys[s] = {stamp, key};
    }
    return stretchedKeys[s].second;
  };
  for (std::size_t k = 0; k < movedSlots.size(); ++k) {
    const std::uint32_t m = movedSlots[k];
    unite(changedSpan, movedPlain[k].second);
    const std::vector<Change>& h = old.history[m];
    for (std::size_t k = 0; k <= h.size(); ++k)
      unite(changedSpan, stretchedKey(m, k == 0 ? 0 : old.timeOf[h[k - 1].id] + 1));
  }
  // The walls that came to differ since the last look join the box of what changed.
  const auto spanChanges = [&](std::size_t time) {
    for (const std::uint32_t s : toSpan) {
      if (!differs[s]) continue;
      if (emptyRect(old.reach[s])) changedSpan = allSpace();
      unite(changedSpan, old.reach[s]);
      unite(changedSpan, stretchedKey(s, time));
    }
    toSpan.clear();
  };
  const auto unchanged = [&](std::size_t time) {
    spanChanges(time);
    if (!meets(old.spanOf[old.sequence[time]], changedSpan)) return true;
    const WallPassRound& round = old.at(time);
    for (const std::uint32_t s : round.geometryReads)
      if (isMoved[s]) return false;
    for (const std::uint32_t s : round.junctionReads)
      if (differs[s]) return false;
    for (const Rect& look : round.plainLooks)
      for (const auto& [in, key] : movedPlain)
        if (in && meets(key, look)) return false;
    if (round.stretchedLooks.empty()) return true;
    std::size_t kept = 0;
    bool met = false;
    for (const std::uint32_t s : differing) {
      if (!differs[s]) {
        listed[s] = 0;
        continue;
      }
      differing[kept++] = s;
      if (met) continue;
      const Rect& key = stretchedKey(s, time);
      for (const Rect& look : round.stretchedLooks)
        if (meets(key, look)) met = true;
    }
    differing.resize(kept);
    return !met;
  };
  // The first round from r on of the last pass's turn at place k that is not unchanged (the
  // turn's end: none). The box of what changed stands while the look runs (only a look's first
  // step joins to it the walls that came to differ): a block of the turn's rounds whose box meets
  // nothing that changed holds no round whose span does.
  const auto firstChangedIn = [&](std::size_t r, std::size_t k) {
    const std::size_t begin = old.turnBegin[k], end = old.turnBegin[k + 1];
    const std::vector<Rect>& blocks = old.turnBlocks[old.order[k]];
    if (r < end) spanChanges(r);
    while (r < end) {
      const std::size_t at = r - begin;
      if (at % WallPassLog::kTurnBlock == 0 && at / WallPassLog::kTurnBlock < blocks.size() &&
          !meets(blocks[at / WallPassLog::kTurnBlock], changedSpan)) {
        r = std::min(end, r + WallPassLog::kTurnBlock);
        continue;
      }
      if (!unchanged(r)) return r;
      ++r;
    }
    return end;
  };
  // The walls near moved ones in the last pass (their stretched boxes read the moved walls'
  // geometry): looked at by every round with the walls that differ.
  std::vector<std::uint32_t> nearMoved;
  for (const std::uint32_t m : movedSlots)
    for (const Change& c : old.history[m])
      for (const WallJunction& j : old.left(c).junctions)
        for (const OdDbObjectId& id : {j.otherWallId, j.secondRef}) {
          if (id.isNull()) continue;
          const auto it = old.slotOf.find(id);
          if (it != old.slotOf.end()) nearMoved.push_back(it->second);
        }
  std::sort(nearMoved.begin(), nearMoved.end());
  nearMoved.erase(std::unique(nearMoved.begin(), nearMoved.end()), nearMoved.end());
  // The round running and its point of the pass: the walls it reads are brought there.
  std::size_t clockTime = 0;
  const std::vector<std::uint32_t>& slotAtPosition = order;
  std::vector<char>& nearMark = old.nearMark;
  nearMark.assign(n, 0);
  WallReplayClock clock;
  clock.bring = [&](const LevelWallEntry& e) {
    const std::uint32_t s = e.listPosition < slotAtPosition.size() ? slotAtPosition[e.listPosition] : ~std::uint32_t(0);
    if (s < n && entryOf[s] == &e) bringTo(s, clockTime);
  };
  // The walls whose stretched boxes can meet the box now (some more than once): every wall that
  // follows the last pass had its boxes there within its reach; the others are the differing ones
  // (and the walls near the moved ones).
  const auto canMeet = [&](const Rect& look, std::vector<std::uint32_t>& found) {
    old.reachTree.query(bgi::intersects(indexBoxOf(look)),
                        boost::make_function_output_iterator([&](const IndexValue& v) {
                          found.push_back(static_cast<std::uint32_t>(v.second));
                        }));
    for (const std::uint32_t s : differing)
      if (differs[s]) found.push_back(s);
    found.insert(found.end(), nearMoved.begin(), nearMoved.end());
  };
  std::vector<std::uint32_t> found;
  clock.stretchedNear = [&](const Rect& look, std::vector<const LevelWallEntry*>& out) {
    found.clear();
    canMeet(look, found);
    for (const std::uint32_t s : found) {
      if (nearMark[s]) continue;
      nearMark[s] = 1;
      bringTo(s, clockTime);
      out.push_back(entryOf[s]);
    }
    for (const std::uint32_t s : found) nearMark[s] = 0;
  };
  struct ClockSet {
    WallReplayClock*& at;
    ~ClockSet() { at = nullptr; }
  } clockSet{replayClock_};
  // The new pass's rounds, as pieces in order, each within one turn: a round run (its place in
  // ran), a stretch of the last pass's rounds taken where they stood (their times from `at` on),
  // or one of its rounds taken elsewhere.
  std::vector<WallPassRound> ran;
  using Piece = WallPassLog::Piece;
  std::vector<Piece>& pieces = old.pieces;
  pieces.clear();
  std::size_t newSize = 0;
  // Where each turn begins, and its pieces.
  std::vector<std::size_t> turnBegin = std::move(old.spareTurnBegin);
  std::vector<std::size_t>& turnPiece = old.turnPiece;
  turnBegin.clear();
  turnPiece.clear();
  turnBegin.reserve(n + 1);
  turnPiece.reserve(n + 1);
  const auto beginTurn = [&]() {
    turnBegin.push_back(newSize);
    turnPiece.push_back(pieces.size());
  };
  // (A turn taken whole right after another goes on in its piece: only the turns done again are
  // looked at by their pieces.)
  bool joinTurn = false;
  std::size_t wholeBack = ~std::size_t(0);  // the last piece of turns taken whole
  const auto takeStood = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    const bool join = joinTurn && !pieces.empty() && pieces.size() - 1 == wholeBack;
    Piece* back = pieces.size() > turnPiece.back() || join ? &pieces.back() : nullptr;
    if (back && !back->ran && !back->elsewhere && back->at + back->count == from)
      back->count += to - from;
    else
      pieces.push_back({from, to - from, false, false});
    newSize += to - from;
  };
  std::vector<std::uint32_t> touched;
  std::vector<std::size_t> respan;  // the new pass's turns that are not the last pass's whole
  // The rounds of the last pass's turns that did not stay whole (its times); only their rounds can
  // leave the log or be taken twice (a round is taken only in its own wall's turn).
  std::vector<std::pair<std::size_t, std::size_t>> redone;
  // The queue of the turn being driven before the round it drives next (see below).
  std::uint32_t queueRest = 0, queueGrown = 0;
  // Runs a round for real, written into the new log.
  std::vector<OdDbObjectId> grownIds;
  const auto runRound = [&](std::uint32_t w, bool first, std::size_t time) -> WallPassRound& {
    clockTime = time;
    bringTo(w, time);
    ran.push_back(old.spareRound());
    WallPassRound& round = ran.back();
    round.slot = w;
    round.first = first;
    round.queueRest = first ? 0 : queueRest;
    round.queueGrown = first ? 0 : queueGrown;
    std::vector<OdDbObjectId>& grown = grownIds;
    grown.clear();
    {
      RoundWriter<WallPassRound> writer(passRound_, round);
      replayClock_ = &clock;
      runWallRound(*entryOf[w], first, grown, false);
      replayClock_ = nullptr;
    }
    finishRound(round, grown, old);
    old.spareGeometrySeen = std::move(round.geometrySeen);
    old.spareJunctionsSeen = std::move(round.junctionsSeen);
    // Every wall it changed it read first, at its point: they hold the new pass's junctions.
    for (const Left& l : round.left) {
      reach(l.slot);
      owned[l.slot] = 1;
    }
    pieces.push_back({ran.size() - 1, 1, true, false});
    ++newSize;
    return round;
  };
  // The stretch of turns in another order than the last pass's: all run.
  std::size_t unalignedTime = 0;
  // A turn's rounds after its queue left the last pass's: a round of a wall is taken from the
  // last pass's round of the same wall later in that turn when it would do what that one did.
  // A round reads only the walls it notes (its own, every wall its looks met, their geometry) and
  // changes only walls it read; its result follows from the junctions and geometry of those and
  // from which walls its looks meet. So where every wall the logged round read holds now what it
  // held then (not moved, the same junctions, naming no moved wall: the same stretched box) and no
  // other wall's stretched box now meets its looks, the round now meets the same walls, in the
  // same order (the walls that did not move keep their order), in the same states: it leaves what
  // the logged one left and grows the same walls, whatever ran between the two points. The walls
  // whose boxes can meet a look are those whose reach meets it (every box a wall had in the last
  // pass lies in its reach) and the ones that differ (their boxes now may lie outside it). The
  // logged round is copied into the new pass (it may be taken again elsewhere, or be kept where
  // it stands).
  std::size_t stretchEnd = 0;  // the end of the turn whose stretch is running (0: none)
  std::vector<std::uint32_t> takeFound;
  const auto takeable = [&](std::uint32_t w, std::size_t t) {
    const WallPassRound& r = old.at(t);
    if (r.first || r.slot != w) return false;
    for (const std::uint32_t s : r.geometryReads)
      if (isMoved[s]) return false;
    // (A wall the new pass did not change holds the last pass's junctions at the stretch's
    // point: compared there, its entry left as it is.)
    for (const std::uint32_t s : r.junctionReads) {
      if (isMoved[s]) return false;
      if (owned[s]) {
        const std::vector<WallJunction>& now = entryOf[s]->junctions;
        if (!sameJunctions(now, junctionsOf(lastLeft(s, t))) || namesMoved(now)) return false;
        continue;
      }
      const std::size_t h = historyAt(s, unalignedTime), then = historyAt(s, t);
      const std::vector<WallJunction>& now = junctionsOf(leftAfter(s, h));
      if ((h != then && !sameJunctions(now, junctionsOf(leftAfter(s, then)))) || namesMoved(now)) return false;
    }
    takeFound.clear();
    for (const Rect& look : r.stretchedLooks) canMeet(look, takeFound);
    // (Each wall once: what is asked of it does not change while the check runs.)
    std::size_t once = 0;
    for (const std::uint32_t s : takeFound)
      if (!nearMark[s]) {
        nearMark[s] = 1;
        takeFound[once++] = s;
      }
    takeFound.resize(once);
    for (const std::uint32_t s : takeFound) nearMark[s] = 0;
    for (const std::uint32_t s : takeFound) {
      if (std::binary_search(r.junctionReads.begin(), r.junctionReads.end(), s)) continue;
      // A wall that follows the last pass and that no round changed between the two points holds
      // what it held then: its box did not meet the looks (or the round would have read it).
      if (!owned[s] && !isMoved[s]) {
        const std::size_t h = historyAt(s, unalignedTime);
        if (h == historyAt(s, t) && (h == 0 || !namesMoved(leftAfter(s, h)->junctions))) continue;
      }
      const Rect& key = stretchedKey(s, unalignedTime);
      for (const Rect& look : r.stretchedLooks)
        if (meets(key, look)) return false;
    }
    return true;
  };
  // The logged round at t taken where the new pass stands: the walls it changed take what it
  // left. It keeps its id and its place in the log's lists of its walls (moved to its new time),
  // with the queue before it now; taken again elsewhere it is copied (see below).
  struct TakenElsewhere {
    std::size_t piece = 0;  // its piece in the new pass
    std::uint32_t queueRest = 0, queueGrown = 0;
  };
  std::vector<TakenElsewhere> takenElsewhere;
  const auto takeElsewhere = [&](std::size_t t) -> const WallPassRound& {
    const WallPassRound& round = old.at(t);
    takenElsewhere.push_back({pieces.size(), queueRest, queueGrown});
    for (const Left& l : round.left) {
      reach(l.slot);
      owned[l.slot] = 1;
      LevelWallEntry& e = *entryOf[l.slot];
      if (!sameJunctions(e.junctions, l.junctions)) {
        e.junctions = l.junctions;
        e.junctionsChanged();
      }
      e.stretched = l.stretched;
      e.stretchedValid = true;
    }
    pieces.push_back({t, 1, false, true});
    ++newSize;
    return round;
  };
  const auto unaligned = [&](std::uint32_t w, bool first) -> const std::vector<std::uint32_t>& {
    std::size_t taken = allRounds;
    if (stretchEnd != 0 && !first)
      for (auto it = roundsFrom(w, unalignedTime); it != old.roundsOf[w].end(); ++it) {
        const std::size_t t = old.timeOf[*it];
        if (t >= stretchEnd) break;
        if (takeable(w, t)) {
          taken = t;
          break;
        }
      }
    const WallPassRound& round = taken < allRounds ? takeElsewhere(taken) : runRound(w, first, unalignedTime);
    // The walls a taken round changed hold what the last pass left on them there: their boxes lie
    // in their reaches, where every look finds them. Those a round run changed may hold what the
    // last pass never had. All of them are compared with the last pass where the orders meet.
    for (const Left& l : round.left) {
      if (taken == allRounds) setDiffers(l.slot, true);
      touched.push_back(l.slot);
    }
    return round.grown;
  };
  // A turn driven as driveWallTurn drives it, by slot: the turn's queue is the batch of walls
  // taken for rounds (from batchNext on) and the walls grown since, each once. round(slot, first)
  // runs or takes one round and hands back the walls it grew; watch() sees the queue after each
  // round, true ends the turn there (it took the rest).
  std::vector<std::uint32_t> batch, pend;
  std::size_t batchNext = 0;
  std::vector<char>& inPend = old.inPend;
  inPend.assign(n, 0);
  const auto driveTurn = [&](std::uint32_t s, auto&& round, auto&& watch) {
    batch.clear();
    pend.clear();
    batchNext = 0;
    const auto grow = [&](const std::vector<std::uint32_t>& grown) {
      for (const std::uint32_t g : grown)
        if (!inPend[g]) {
          inPend[g] = 1;
          pend.push_back(g);
        }
    };
    const auto stop = [&]() {
      for (const std::uint32_t g : pend) inPend[g] = 0;
    };
    // The queue after a round, before the next: the rest of the batch and the walls grown.
    const auto noteQueue = [&]() {
      queueRest = static_cast<std::uint32_t>(batch.size() - batchNext);
      queueGrown = static_cast<std::uint32_t>(pend.size());
    };
    grow(round(s, true));
    noteQueue();
    if (watch()) return stop();
    // (watch() may set the queue: the batch's rest first, then the walls grown.)
    for (;;) {
      while (batchNext < batch.size()) {
        const std::uint32_t w = batch[batchNext++];
        grow(round(w, false));
        noteQueue();
        if (watch()) return stop();
      }
      if (pend.empty()) return;
      batch.swap(pend);
      pend.clear();
      batchNext = 0;
      for (const std::uint32_t b : batch) inPend[b] = 0;
    }
  };
  const auto noWatch = [] { return false; };
  // The turns in the new list order. The walls that did not move keep their order among
  // themselves: their turns are replayed against the last pass's, in its timeline. A turn out of
  // that order (a moved wall whose centre passed others) runs whole where it now stands; the
  // last pass's turns passed over meanwhile (that wall's turn then) changed walls the new pass
  // has not changed there: those, and the walls the turns run out of order changed, are compared
  // with the last pass before the next turn replayed.
  std::vector<char>& consumed = old.consumed;
  consumed.assign(n, 0);
  std::size_t nextTurn = 0;  // the last pass's turn it ran nextTurn
  std::vector<std::uint32_t> pending;
  bool lastWhole = false;  // the turn before was taken whole
  // The last pass's turns passed over leave their walls as they were before them.
  const auto passOver = [&](std::size_t k) {
    for (; nextTurn < k; ++nextTurn)
      for (std::size_t r = old.turnBegin[nextTurn]; r < old.turnBegin[nextTurn + 1]; ++r)
        for (const Left& l : old.at(r).left) {
          freeze(l.slot, old.turnBegin[nextTurn]);
          pending.push_back(l.slot);
        }
  };
  for (std::size_t t = 0; t < n; ++t) {
    // A block of places the list did not change, with no turn passed over or waiting, none of whose
    // turns' spans meets what changed: its turns are all taken whole at once, as below.
    if (t % WallPassLog::kTurnsBlock == 0 && nextTurn == t && pending.empty() && (t >= hi || t + WallPassLog::kTurnsBlock <= lo)) {
      const std::size_t to = std::min(n, t + WallPassLog::kTurnsBlock);
      if (std::find(consumed.begin() + static_cast<std::ptrdiff_t>(t), consumed.begin() + static_cast<std::ptrdiff_t>(to), 1) ==
          consumed.begin() + static_cast<std::ptrdiff_t>(to)) {
        spanChanges(old.turnBegin[t]);
        if (!meets(old.placesSpan[t / WallPassLog::kTurnsBlock], changedSpan)) {
          for (; t < to; ++t) {
            beginTurn();
            joinTurn = lastWhole;
            takeStood(old.turnBegin[t], old.turnBegin[t + 1]);
            joinTurn = false;
            lastWhole = true;
            wholeBack = pieces.size() - 1;
            consumed[t] = 1;
          }
          nextTurn = to;
          --t;
          continue;
        }
      }
    }
    const std::uint32_t s = order[t];
    const std::size_t k = oldTurn[s];
    beginTurn();
    const bool afterWhole = lastWhole;
    lastWhole = false;
    while (nextTurn < n && consumed[nextTurn]) passOver(nextTurn + 1);
    if (k < nextTurn || (isMoved[s] && k != nextTurn)) {
      unalignedTime = old.turnBegin[nextTurn];
      touched.clear();
      driveTurn(s, unaligned, noWatch);
      respan.push_back(t);
      redone.emplace_back(old.turnBegin[k], old.turnBegin[k + 1]);
      pending.insert(pending.end(), touched.begin(), touched.end());
      consumed[k] = 1;
      continue;
    }
    if (k > nextTurn) passOver(k);
    for (const std::uint32_t w : pending) judge(w, old.turnBegin[k]);
    pending.clear();
    consumed[k] = 1;
    nextTurn = k + 1;
    std::size_t cursor = old.turnBegin[k];
    const std::size_t end = old.turnBegin[k + 1];
    // A turn none of whose rounds reads or looks at what differs is the last pass's, round for
    // round: taken whole, without driving it. (A round taken leaves no differing wall otherwise:
    // it changed only walls it read.)
    // (A turn whose span meets nothing that changed is so at a glance: no round of it does.)
    spanChanges(cursor);
    const std::size_t firstChanged = meets(old.turnSpan[s], changedSpan) ? firstChangedIn(cursor, k) : end;
    if (firstChanged == end) {
      joinTurn = afterWhole;
      takeStood(cursor, end);
      joinTurn = false;
      lastWhole = true;
      wholeBack = pieces.size() - 1;
      continue;
    }
    respan.push_back(t);
    redone.emplace_back(cursor, end);
    // The turn's rounds against the last pass's rounds of the same turn, while they come in the
    // same order. While aligned the queue is the last pass's before the round at the cursor.
    bool aligned = true;
    std::size_t diverged = cursor;
    // The rounds before this one were found unchanged by a look ahead while aligned: none ran
    // since, so they still are (a round taken changes no wall that differs).
    // (At the turn's start: those before the first that reads or looks at what differs.)
    std::size_t knownUnchanged = firstChanged;
    touched.clear();
    const auto replayed = [&](std::uint32_t w, bool first) -> const std::vector<std::uint32_t>& {
      if (aligned && cursor < end && old.at(cursor).slot == w && old.at(cursor).first == first) {
        const WallPassRound& was = old.at(cursor);
        if (cursor < knownUnchanged || unchanged(cursor)) {
          takeStood(cursor, cursor + 1);
          ++cursor;
          return was.grown;
        }
        const WallPassRound& round = runRound(w, first, cursor);
        // The walls the last pass's round changed and this one did not stay as they were.
        for (const Left& l : was.left) freeze(l.slot, cursor);
        ++cursor;
        for (const Left& l : round.left) judge(l.slot, cursor);
        for (const Left& l : was.left) judge(l.slot, cursor);
        if (round.grown != was.grown) {
          aligned = false;
          diverged = cursor;
          for (const Left& l : round.left) touched.push_back(l.slot);
        }
        return round.grown;
      }
      if (aligned) diverged = cursor;
      aligned = false;
      unalignedTime = cursor;
      stretchEnd = end;
      const auto& g = unaligned(w, first);
      stretchEnd = 0;
      return g;
    };
    // Once the rounds came otherwise than then, the turn's queue is watched: where it becomes
    // the one the last pass had before one of its later rounds, the rounds are replayed against
    // the log from there, the walls changed meanwhile by either pass compared with the last pass
    // at that point. A logged queue is the walls of the rounds that follow in the turn (told by
    // its two lengths): the candidates are the rounds of the queue's first wall in this turn from
    // `from` on, checked wall by wall; the first that holds (none: past the end).
    const auto loggedQueueAt = [&](std::size_t from) {
      const std::size_t rest = batch.size() - batchNext, grownSize = pend.size(), size = rest + grownSize;
      std::size_t found = end + 1;
      if (size == 0) return found;
      const std::uint32_t head = rest > 0 ? batch[batchNext] : pend[0];
      // (The first that holds, in time order.)
      for (auto it = roundsFrom(head, from); it != old.roundsOf[head].end(); ++it) {
        const std::size_t t = old.timeOf[*it];
        if (t >= end || t + size > end) break;
        const WallPassRound& r = old.pool[*it];
        if (r.first || r.queueRest != rest || r.queueGrown != grownSize) continue;
        bool same = true;
        for (std::size_t j = 0; same && j < rest; ++j) same = old.at(t + j).slot == batch[batchNext + j];
        for (std::size_t j = 0; same && j < grownSize; ++j) same = old.at(t + rest + j).slot == pend[j];
        if (same) return t;
      }
      return found;
    };
    // While aligned, when none of the turn's rounds from the cursor on reads or looks at what
    // differs, they are the last pass's (as for a whole turn) and the turn ends. Else the rounds
    // before the first that does are taken as they are, without driving them: the driver is set
    // to the queue the last pass had before that round (the walls of the rounds that follow it).
    // A round found to differ is not looked at again before the cursor passes it.
    std::size_t nextLook = cursor;
    const auto takeTheRest = [&]() {
      if (cursor >= end || cursor < nextLook) return false;
      // (The round the look at the turn's start stopped at differs: nothing ran before it.)
      std::size_t r = std::max(cursor, knownUnchanged);
      if (r != firstChanged) r = firstChangedIn(r, k);
      knownUnchanged = r;
      if (r == end) {
        takeStood(cursor, end);
        cursor = end;
        return true;
      }
      nextLook = r + 1;
      if (r == cursor) return false;
      takeStood(cursor, r);
      cursor = r;
      const WallPassRound& at = old.at(r);
      for (const std::uint32_t g : pend) inPend[g] = 0;
      batch.resize(at.queueRest);
      batchNext = 0;
      for (std::size_t j = 0; j < batch.size(); ++j) batch[j] = old.at(r + j).slot;
      pend.resize(at.queueGrown);
      for (std::size_t j = 0; j < pend.size(); ++j) {
        pend[j] = old.at(r + batch.size() + j).slot;
        inPend[pend[j]] = 1;
      }
      queueRest = at.queueRest;
      queueGrown = at.queueGrown;
      return false;
    };
    const auto watch = [&]() {
      if (aligned) return takeTheRest();
      const std::size_t at = loggedQueueAt(diverged);
      if (at >= end) return false;
      for (std::size_t r = diverged; r < at; ++r)
        for (const Left& l : old.at(r).left) {
          freeze(l.slot, diverged);
          touched.push_back(l.slot);
        }
      for (const std::uint32_t w : touched) judge(w, at);
      touched.clear();
      cursor = at;
      aligned = true;
      return false;
    };
    driveTurn(s, replayed, watch);
    if (!aligned || cursor != end) {
      for (std::size_t r = cursor; r < end; ++r)
        for (const Left& l : old.at(r).left) {
          freeze(l.slot, cursor);
          touched.push_back(l.slot);
        }
      for (const std::uint32_t w : touched) judge(w, end);
    }
  }
  beginTurn();
  // The last pass's turns left at the end were all run earlier, out of order (a moved wall whose
  // turn was among the last): passed over like the others, so that the walls they changed keep
  // what the new pass left on them unless it is what the last pass ended with.
  passOver(n);
  for (const std::uint32_t w : pending) judge(w, allRounds);
  pending.clear();
  // The walls brought to an earlier point that follow the last pass take its end.
  for (const std::uint32_t s : reached)
    if (!owned[s]) bringTo(s, allRounds);
  // Only the walls brought or owned hold junctions other than those sorted at the last pass's end.
  for (const std::uint32_t s : reached) sortJunctionsOf(*entryOf[s]);
  old.geometry = std::move(geometry);
  old.spareTurnBegin = std::move(old.turnBegin);
  old.turnBegin = std::move(turnBegin);
  old.spareOrder = std::move(old.order);
  old.order = std::move(order);
  // (The last pass's places were read up to here.)
  if (!stayed) lo = 0, hi = n;
  for (std::size_t i = lo; i < hi; ++i) old.turnOf[old.order[i]] = static_cast<std::uint32_t>(i);
  old.centreOrdered = true;
  {
    // The reaches grown by the rounds run (and the moved walls' new plain boxes).
    std::vector<std::uint32_t> grownReach;
    std::vector<Rect> before;
    const auto grow = [&](std::uint32_t s, const OdGeLineSeg2d& line) {
      grownReach.push_back(s);
      before.push_back(old.reach[s]);
      old.growReach(s, old.geometry[s], line);
    };
    for (const std::uint32_t s : movedSlots) grow(s, old.geometry[s].centerLine);
    for (const WallPassRound& round : ran)
      for (const Left& l : round.left) grow(l.slot, l.stretched);
    // Each slot's first box before is the one in the tree.
    std::vector<std::uint32_t> slots;
    std::vector<Rect> firstBefore;
    std::vector<char>& seen = old.seen;
    seen.assign(n, 0);
    for (std::size_t k = 0; k < grownReach.size(); ++k) {
      if (seen[grownReach[k]]) continue;
      seen[grownReach[k]] = 1;
      slots.push_back(grownReach[k]);
      firstBefore.push_back(before[k]);
    }
    old.refreshReachTree(slots, firstBefore);
  }
  // The new pass into the log: the rounds taken keep their ids, the others leave it, the rounds
  // run come in; only the walls those name have their lists changed.
  // A round taken twice (where it stood and elsewhere, or elsewhere twice) keeps its id at its
  // first place in the new pass; the others are copies, each as the new pass has it there.
  // Only the turns not taken whole can hold a round twice or lose rounds: a round is taken only in
  // its own wall's turn, where it stood at most once (those come in time order: each turn goes on
  // from where the last left off), elsewhere any number of times. Each such turn's pieces are put
  // in order again, the places after the first of a round twice made copies; what is kept of the
  // turns' rounds there, by time, and the turns' gap links by piece.
  using TurnLink = WallPassLog::TurnLink;
  struct LinkPiece {
    std::size_t from = 0, to = 0;  // the slice of the turn's links then; a round run: its place in ran
    bool ran = false;
  };
  std::vector<std::vector<LinkPiece>> linkPieces(respan.size());
  // Each such turn's places (from its start) that hold the rounds it held there before.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> samePlaces(respan.size());
  std::vector<std::pair<std::uint32_t, const TakenElsewhere*>> keptElsewhere;
  std::vector<std::pair<std::size_t, std::size_t>> keptTimes;
  bool inOrder = true;  // the rounds taken where they stood came in the last pass's order
  {
    std::vector<Piece>& out = old.piecesOut;
    out.clear();
    std::vector<char>& taken = old.taken;  // by id: a round taken elsewhere or twice, placed
    taken.assign(old.pool.size(), 0);
    std::size_t nextElsewhere = 0, lastStood = 0;
    struct Item {
      Piece piece;
      std::size_t place = 0;  // in the new pass
      const TakenElsewhere* how = nullptr;
      std::vector<std::size_t> copies;  // a stretch's times whose place here holds a copy
    };
    std::vector<Item> items;
    std::size_t passed = 0;  // the pieces before it are in out
    for (std::size_t k = 0; k < respan.size(); ++k) {
      const std::size_t t = respan[k], p0 = turnPiece[t], p1 = turnPiece[t + 1];
      out.insert(out.end(), pieces.begin() + static_cast<std::ptrdiff_t>(passed), pieces.begin() + static_cast<std::ptrdiff_t>(p0));
      passed = p1;
      items.clear();
      bool ordered = true;
      for (std::size_t p = p0, place = old.turnBegin[t]; p < p1; ++p) {
        const Piece& piece = pieces[p];
        const TakenElsewhere* how = nullptr;
        if (piece.elsewhere) how = &takenElsewhere[nextElsewhere++];
        if (!piece.ran && !piece.elsewhere) {
          if (piece.at < lastStood) ordered = false;
          lastStood = piece.at + piece.count;
        }
        items.push_back({piece, place, how, {}});
        place += piece.count;
      }
      if (!ordered) {
        // (Not met: then every round of the turn is looked at alone.)
        inOrder = false;
        std::vector<Item> singles;
        for (const Item& item : items)
          for (std::size_t c = 0; c < item.piece.count; ++c)
            singles.push_back({{item.piece.at + (item.piece.ran ? 0 : c), 1, item.piece.ran, !item.piece.ran},
                               item.place + c, item.how, {}});
        items.swap(singles);
      }
      // The stretches taken where they stood, in time order (and place order).
      std::vector<std::size_t> stood;
      for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].piece.ran && !items[i].piece.elsewhere) stood.push_back(i);
      for (Item& item : items) {
        if (!item.piece.elsewhere) continue;
        const std::uint32_t id = old.sequence[item.piece.at];
        bool earlier = taken[id] != 0;
        if (!earlier) {
          const auto run = std::upper_bound(stood.begin(), stood.end(), item.piece.at,
                                            [&](std::size_t time, std::size_t i) { return time < items[i].piece.at; });
          if (run != stood.begin()) {
            Item& where = items[*(run - 1)];
            if (item.piece.at < where.piece.at + where.piece.count) {
              if (where.place + (item.piece.at - where.piece.at) < item.place)
                earlier = true;
              else
                where.copies.push_back(item.piece.at);
            }
          }
        }
        taken[id] = 1;
        if (!earlier) {
          if (item.how) keptElsewhere.emplace_back(id, item.how);
          continue;
        }
        ran.push_back(old.pool[id]);
        if (item.how) {
          ran.back().queueRest = item.how->queueRest;
          ran.back().queueGrown = item.how->queueGrown;
        }
        item.piece = {ran.size() - 1, 1, true, false};
      }
      const std::vector<TurnLink>& then = old.turnLinks[old.order[t]];
      const auto linkAt = [&](std::size_t time) -> std::size_t {
        return static_cast<std::size_t>(
            std::lower_bound(then.begin(), then.end(), time,
                             [&](const TurnLink& l, std::size_t v) { return old.timeOf[l.round] < v; }) -
            then.begin());
      };
      std::vector<LinkPiece>& links = linkPieces[k];
      std::vector<std::pair<std::size_t, std::size_t>>& same = samePlaces[k];
      const std::size_t newBegin = old.turnBegin[t], oldBegin = redone[k].first;
      std::size_t place = newBegin;
      const auto emit = [&](const Piece& piece) {
        if (piece.count == 0) return;
        out.push_back(piece);
        place += piece.count;
        if (piece.ran) {
          links.push_back({piece.at, 0, true});
          return;
        }
        if (place - piece.count - newBegin == piece.at - oldBegin) {
          const std::size_t from = piece.at - oldBegin, to = from + piece.count;
          if (!same.empty() && same.back().second == from)
            same.back().second = to;
          else
            same.emplace_back(from, to);
        }
        keptTimes.emplace_back(piece.at, piece.at + piece.count);
        const std::size_t from = linkAt(piece.at), to = linkAt(piece.at + piece.count);
        if (from < to) links.push_back({from, to, false});
      };
      for (Item& item : items) {
        std::sort(item.copies.begin(), item.copies.end());
        std::size_t from = item.piece.at;
        for (const std::size_t time : item.copies) {
          emit({from, time - from, false, false});
          ran.push_back(old.pool[old.sequence[time]]);
          emit({ran.size() - 1, 1, true, false});
          from = time + 1;
        }
        if (item.copies.empty())
          emit(item.piece);
        else
          emit({from, item.piece.at + item.piece.count - from, false, false});
      }
    }
    out.insert(out.end(), pieces.begin() + static_cast<std::ptrdiff_t>(passed), pieces.end());
    pieces.swap(out);
  }
  // The rounds of the turns done again that the new pass does not hold leave the log.
  std::vector<std::size_t> respanLength;  // how many rounds each had in the last pass
  for (const auto& [from, to] : redone) respanLength.push_back(to - from);
  std::sort(redone.begin(), redone.end());
  std::sort(keptTimes.begin(), keptTimes.end());
  std::vector<char>& leaves = old.leaves;
  std::vector<char>& affected = old.affected;
  leaves.assign(old.pool.size(), 0);
  affected.assign(n, 0);
  std::vector<std::uint32_t> affectedSlots;
  const auto affect = [&](std::uint32_t s) {
    if (affected[s]) return;
    affected[s] = 1;
    affectedSlots.push_back(s);
  };
  // The rounds kept elsewhere: their queues are the new pass's, their walls' lists put in order.
  for (const auto& [id, how] : keptElsewhere) {
    WallPassRound& round = old.pool[id];
    round.queueRest = how->queueRest;
    round.queueGrown = how->queueGrown;
    affect(round.slot);
    for (const Left& l : round.left) affect(l.slot);
  }
  // (The times of those turns but the stretches kept, in time order.)
  std::vector<std::uint32_t> dropped;
  const auto drop = [&](std::size_t from, std::size_t to) {
    for (std::size_t t = from; t < to; ++t) {
      const std::uint32_t id = old.sequence[t];
      dropped.push_back(id);
      leaves[id] = 1;
      const WallPassRound& round = old.pool[id];
      affect(round.slot);
      for (const Left& l : round.left) affect(l.slot);
    }
  };
  {
    std::size_t k = 0;
    for (const auto& [from, to] : redone) {
      std::size_t at = from;
      for (; k < keptTimes.size() && keptTimes[k].first < to; ++k) {
        drop(at, std::max(at, keptTimes[k].first));
        at = std::max(at, keptTimes[k].second);
      }
      drop(at, to);
    }
  }
  // (A dropped id leaves its walls' lists before it is given again.)
  for (const std::uint32_t s : affectedSlots) {
    auto& h = old.history[s];
    h.erase(std::remove_if(h.begin(), h.end(), [&](const Change& c) { return leaves[c.id] != 0; }), h.end());
    auto& own = old.roundsOf[s];
    own.erase(std::remove_if(own.begin(), own.end(), [&](std::uint32_t id) { return leaves[id] != 0; }), own.end());
  }
  for (const std::uint32_t id : dropped) old.release(id);
  std::vector<std::uint32_t> ranIds(ran.size());
  for (std::size_t k = 0; k < ran.size(); ++k) {
    const std::uint32_t id = old.add(std::move(ran[k]));
    ranIds[k] = id;
    const WallPassRound& round = old.pool[id];
    affect(round.slot);
    old.roundsOf[round.slot].push_back(id);
    for (std::uint32_t j = 0; j < round.left.size(); ++j) {
      affect(round.left[j].slot);
      old.history[round.left[j].slot].push_back({id, j});
    }
  }
  // The new pass's sequence from its pieces; the times written only where a round now stands at
  // another place than then.
  {
    std::vector<std::uint32_t>& next = old.spareSequence;
    next.resize(newSize);
    std::size_t place = 0;
    for (const Piece& piece : pieces) {
      if (piece.ran) {
        const std::uint32_t id = ranIds[piece.at];
        next[place] = id;
        old.timeOf[id] = static_cast<std::uint32_t>(place);
        ++place;
        continue;
      }
      std::copy_n(old.sequence.begin() + static_cast<std::ptrdiff_t>(piece.at), piece.count,
                  next.begin() + static_cast<std::ptrdiff_t>(place));
      if (place != piece.at)
        for (std::size_t c = 0; c < piece.count; ++c) old.timeOf[next[place + c]] = static_cast<std::uint32_t>(place + c);
      place += piece.count;
    }
    old.sequence.swap(next);
  }
  const auto byTime = [&](std::uint32_t s) {
    const auto earlier = [&](std::uint32_t a, std::uint32_t b) { return old.timeOf[a] < old.timeOf[b]; };
    auto& h = old.history[s];
    std::sort(h.begin(), h.end(), [&](const Change& a, const Change& b) {
      return old.timeOf[a.id] < old.timeOf[b.id] || (a.id == b.id && a.left < b.left);
    });
    std::sort(old.roundsOf[s].begin(), old.roundsOf[s].end(), earlier);
  };
  if (inOrder) {
    for (const std::uint32_t s : affectedSlots) byTime(s);
  } else {
    for (std::uint32_t s = 0; s < n; ++s) byTime(s);
  }
  for (const std::uint32_t id : ranIds) old.setSpan(id);
  for (const auto* slots : {&reached, &affectedSlots})
    for (const std::uint32_t s : *slots) synced[s] = old.history[s].size();
  // The spans of the turns that did not stay the last pass's, from their rounds now.
  for (std::size_t k = 0; k < respan.size(); ++k) {
    const std::vector<Rect> before = std::move(old.turnBlocks[old.order[respan[k]]]);
    old.spanTurnKeeping(respan[k], before, respanLength[k], samePlaces[k]);
  }
  // The gap links: those of the turns that changed gathered again from their rounds, the others'
  // kept; each link stays unless a later turn drops for one of its walls.
  for (std::size_t k = 0; k < respan.size(); ++k) {
    const std::size_t t = respan[k];
    const std::uint32_t s = old.order[t];
    std::vector<TurnLink>& then = old.turnLinks[s];
    const std::vector<LinkPiece>& pieces = linkPieces[k];
    // The links the turn starts with as then stay where they are (the first turn of a storey holds
    // most of its links, and an edit changes it somewhere along).
    std::size_t kept = 0, from = 0;
    if (!pieces.empty() && !pieces[0].ran && pieces[0].from == 0) {
      kept = pieces[0].to;
      from = 1;
    }
    std::size_t size = kept;
    for (std::size_t p = from; p < pieces.size(); ++p)
      size += pieces[p].ran ? old.pool[ranIds[pieces[p].from]].links.size() : pieces[p].to - pieces[p].from;
    std::vector<TurnLink> rest;
    rest.reserve(size - kept);
    for (std::size_t p = from; p < pieces.size(); ++p) {
      const LinkPiece& piece = pieces[p];
      if (!piece.ran) {
        rest.insert(rest.end(), then.begin() + static_cast<std::ptrdiff_t>(piece.from),
                    then.begin() + static_cast<std::ptrdiff_t>(piece.to));
        continue;
      }
      const std::uint32_t id = ranIds[piece.from];
      const WallPassRound& round = old.pool[id];
      for (std::size_t j = 0; j < round.links.size(); ++j) rest.push_back({round.links[j], round.linkSlots[j], id});
    }
    then.resize(kept);
    then.insert(then.end(), rest.begin(), rest.end());
    old.slotTurnLinks(s, kept);
    const bool drops = old.turnBegin[t] < old.turnBegin[t + 1] && old.at(old.turnBegin[t]).first &&
                       old.at(old.turnBegin[t]).droppedLinks;
    old.turnMarks[s] = static_cast<std::uint8_t>((drops ? WallPassLog::kTurnDrops : 0) |
                                                 (then.empty() ? 0 : WallPassLog::kTurnLinks));
  }
  // The turns' places whose wall or marks changed.
  std::vector<std::uint32_t> marked(respan.begin(), respan.end());
  for (std::size_t i = lo; i < hi; ++i) marked.push_back(static_cast<std::uint32_t>(i));
  old.placeTurnMarks(marked);
  // The blocks of places holding them.
  std::vector<std::size_t> blocks;
  for (const std::uint32_t k : marked) blocks.push_back(k / WallPassLog::kTurnsBlock);
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  for (const std::size_t b : blocks) old.placesSpan[b] = old.placesSpanOf(b * WallPassLog::kTurnsBlock);
  wallLinks_.clear();
  old.keptLinks(wallLinks_);
  old.entriesHoldFinal = true;
  if (checkingKeptLog() && !old.keptAsFresh()) keptLogMismatched();
  for (const OdDbObjectId& id : movedIds) moved.insert(id);
  networkStale_ = false;
  networkEdits_.clear();
  return true;
}
