#pragma once
// What the wall network pass, its replay and the wall list share: the rounding and meeting tests
// of wall pairs, the boxes of the pass index, and the records a pass keeps of its turns. For the
// files of the wall network only.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <list>
#include <utility>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/network/wall_graph_pause.h"
#include "levels/network/wall_pass_checks.h"
#include "levels/rooms/room_node.h"
#include "levels/solids/level_obstruction_links.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbEntity.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_obj.h"

namespace level_wall_pass {

inline double rounded(double v) { return VhGeometric::rdouble(v, kJunctionDecimals); }
inline OdGePoint2d rounded(const OdGePoint2d& p) { return VhGeometric::rpoint(p, kJunctionDecimals); }

inline bool centreBefore(const OdGePoint2d& a, const OdGePoint2d& b) {
  if (a.y != b.y) return a.y < b.y;
  return a.x < b.x;
}

// The cap box at one end of a footprint: a fifth of the half width deep, or the whole footprint
// when the wall is shorter than that (a cap deeper than its wall would reach past the other end,
// and its junction would be recorded inside the next wall).
inline OrientedBox2d capOf(const OrientedBox2d& box, bool atStart) {
  const double b = box.halfU > 0.0 ? std::min(kEndCapShare * box.halfV, box.halfU) : 0.0;
  OrientedBox2d cap;
  const OdGeVector2d shift = box.axisU * (box.halfU - b);
  cap.centre = atStart ? box.centre - shift : box.centre + shift;
  cap.axisU = box.axisU.isZeroLength(OdGeContext::gTol) ? OdGeVector2d::kXAxis : box.axisU;
  cap.axisV = box.axisV.isZeroLength(OdGeContext::gTol) ? OdGeVector2d::kYAxis : box.axisV;
  cap.halfU = std::max(b, OrientedBox2d::kMinHalfExtent);
  cap.halfV = std::max(box.halfV, OrientedBox2d::kMinHalfExtent);
  return cap;
}

// How the ends of two footprints meet: the first cap pair that touches and classifies.
inline int connectWallEnds(const OrientedBox2d& first, const OrientedBox2d& second, OdGePoint2d& p, OdGePoint2d& q) {
  const std::pair<bool, bool> pairs[] = {{true, true}, {true, false}, {false, false}, {false, true}};
  for (const auto& [firstAtStart, secondAtStart] : pairs) {
    const OrientedBox2d a = capOf(first, firstAtStart), b = capOf(second, secondAtStart);
    if (!a.overlaps(b, kFootprintMargin)) continue;
    const int code = VhGeometric::_getConnectionWithin(a.axisSegment(0), b.axisSegment(0), p, q, VhGeometric::zero_CmTol);
    if (code != -1) return code;
  }
  return -1;
}

// Where two axes cross strictly inside both (farther than the tolerance from every end), found
// relative to the first axis's start so that drawing coordinates keep the crossing exact. Walls
// crossing at any angle meet there: the angle rules decide how ends join, not whether walls that
// cross through each other meet.
// Parallel within the angle the tolerance allows over the longer axis (or degenerate): two such
// axes have no single point in common.
inline bool nearlyParallel(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, const OdGeTol& tol) {
  const OdGeVector2d da = a.endPoint() - a.startPoint(), db = b.endPoint() - b.startPoint();
  const double la = da.length(), lb = db.length();
  if (la <= tol.equalPoint() || lb <= tol.equalPoint()) return true;
  return std::fabs(da.x * db.y - da.y * db.x) <= tol.equalPoint() * std::max(la, lb) * 1e-3;
}

inline bool crossInside(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p, const OdGeTol& tol) {
  if (nearlyParallel(a, b, tol)) return false;
  const OdGePoint2d o = a.startPoint();
  const OdGeVector2d da = a.endPoint() - o, db = b.endPoint() - b.startPoint(), w = b.startPoint() - o;
  const double cross = da.x * db.y - da.y * db.x;
  const double la = da.length(), lb = db.length();
  const double t = (w.x * db.y - w.y * db.x) / cross;
  const double u = (w.x * da.y - w.y * da.x) / cross;
  const double margin = tol.equalPoint();
  if (t * la <= margin || (1.0 - t) * la <= margin || u * lb <= margin || (1.0 - u) * lb <= margin) return false;
  p = o + da * t;
  return true;
}

// An end of one axis lying on the other axis strictly inside it: a T. Walls nearly parallel can
// meet twice, a T at one end and a gap at the other; the gap found first must not hide the T.
inline bool endOnAxis(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p, const OdGeTol& tol) {
  const OdGeVector2d db = b.endPoint() - b.startPoint();
  const double lb = db.length();
  if (lb <= tol.equalPoint()) return false;
  for (const OdGePoint2d& end : {a.startPoint(), a.endPoint()}) {
    const OdGeVector2d w = end - b.startPoint();
    const double along = w.dotProduct(db) / lb;
    const double off = std::fabs(db.x * w.y - db.y * w.x) / lb;
    if (off <= tol.equalPoint() && along > tol.equalPoint() && along < lb - tol.equalPoint()) {
      p = end;
      return true;
    }
  }
  return false;
}

inline bool degenerate(const OdGeLineSeg2d& line) { return line.length() <= OdGeContext::gTol.equalPoint(); }

inline void setWallCachesOutOfDate(const OdDbObjectId& id, bool markModified) {
  if (!markModified) return;
  // In notify mode, so that the level reactor does not take the flagging for an edit.
  invalidateLevelElement(id);
}

// Axis-aligned bounds of a box, for the quick reject before the separating-axis test: it rejects
// only pairs whose grown footprints cannot overlap (three margins and a micrometre, more than the
// 2.83 margins two footprints grown along their own axes reach towards each other).
using Bounds = OrientedBox2d::Bounds;

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using IndexPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, std::size_t>;
using IndexTree = bgi::rtree<IndexValue, bgi::quadratic<16>>;

inline IndexBox indexBox(const Bounds& b, double grow) {
  return IndexBox(IndexPoint(b.x0 - grow, b.y0 - grow), IndexPoint(b.x1 + grow, b.y1 + grow));
}

inline bool sameLine(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b) {
  return a.startPoint().x == b.startPoint().x && a.startPoint().y == b.startPoint().y &&
         a.endPoint().x == b.endPoint().x && a.endPoint().y == b.endPoint().y;
}

inline bool sameJunctions(const WallJunction* aBegin, const WallJunction* aEnd, const std::vector<WallJunction>& b) {
  return std::equal(aBegin, aEnd, b.begin(), b.end(), [](const WallJunction& x, const WallJunction& y) {
    return x.otherWallId == y.otherWallId && x.secondRef == y.secondRef && x.param == y.param &&
           x.point.x == y.point.x && x.point.y == y.point.y;
  });
}

// The wall's junctions in the order of their parameter (stable), marked when that moved any.
inline void sortJunctionsOf(LevelWallEntry& e) {
  const auto byParam = [](const WallJunction& a, const WallJunction& b) { return a.param < b.param; };
  if (std::is_sorted(e.junctions.begin(), e.junctions.end(), byParam)) return;
  std::stable_sort(e.junctions.begin(), e.junctions.end(), byParam);
  e.junctionsChanged();
}

inline bool sameJunctions(const std::vector<WallJunction>& a, const std::vector<WallJunction>& b) {
  return sameJunctions(a.data(), a.data() + a.size(), b);
}

// Ids once each, in the order they came.
class PendingWalls {
public:
  void add(const OdDbObjectId& id) {
    if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) ids_.push_back(id);
  }
  bool empty() const { return ids_.empty(); }
  const std::vector<OdDbObjectId>& ids() const { return ids_; }
  std::vector<OdDbObjectId> take() { return std::exchange(ids_, {}); }

private:
  std::vector<OdDbObjectId> ids_;
};

// An axis-aligned box as x0, y0, x1, y1: what a turn looked for walls near, and a wall's key in
// the index; two meet as the index's boxes do (closed).
using Rect = std::array<double, 4>;

inline Rect rectOf(const IndexBox& b) {
  return {bg::get<bg::min_corner, 0>(b), bg::get<bg::min_corner, 1>(b), bg::get<bg::max_corner, 0>(b),
          bg::get<bg::max_corner, 1>(b)};
}

inline bool meets(const Rect& a, const Rect& b) { return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]; }

inline bool emptyRect(const Rect& r) { return r[0] > r[2]; }

// The smallest box holding both (an empty one holds nothing).
inline void unite(Rect& r, const Rect& b) {
  if (emptyRect(b)) return;
  if (emptyRect(r)) {
    r = b;
    return;
  }
  r = {std::min(r[0], b[0]), std::min(r[1], b[1]), std::max(r[2], b[2]), std::max(r[3], b[3])};
}

constexpr double kAllSpace = 1e300;
inline Rect allSpace() { return {-kAllSpace, -kAllSpace, kAllSpace, kAllSpace}; }

inline IndexBox indexBoxOf(const Rect& r) { return IndexBox(IndexPoint(r[0], r[1]), IndexPoint(r[2], r[3])); }

// Whether replays check their log (see wall_pass_checks.h), and a mismatch counted.
bool checkingKeptLog();
void keptLogMismatched();

inline bool sameGeometry(const WallGeometry& a, const WallGeometry& b) {
  return a.isWall == b.isWall && sameLine(a.centerLine, b.centerLine) && a.perpDir.x == b.perpDir.x &&
         a.perpDir.y == b.perpDir.y && a.width == b.width;
}

// Points the manager at the turn being written while it lives.
template <class Turn>
class RoundWriter {
public:
  RoundWriter(Turn*& current, Turn& turn) : current_(current) { current_ = &turn; }
  ~RoundWriter() { current_ = nullptr; }
  RoundWriter(const RoundWriter&) = delete;
  RoundWriter& operator=(const RoundWriter&) = delete;

private:
  Turn*& current_;
};

}  // namespace level_wall_pass

// One wall's turn of a pass as the log keeps it: the walls whose geometry and whose junctions it
// read (by their slot in the log), the boxes it looked for walls near, the junctions it left on
// the walls it changed, and the gap links it dropped and made.
struct VhLevelObjManager::WallPassRound {
  std::uint32_t slot = 0;
  bool first = false;  // the wall's first round of its turn; else a round for a wall that grew
  std::vector<std::uint32_t> geometryReads, junctionReads;
  std::vector<level_wall_pass::Rect> plainLooks, stretchedLooks;
  // The junctions it left on each wall it changed, with the wall's stretched centre line then.
  struct Left {
    std::uint32_t slot = 0;
    std::vector<WallJunction> junctions;
    OdGeLineSeg2d stretched;
  };
  std::vector<Left> left;
  bool droppedLinks = false;
  std::vector<WallLink> links;
  std::vector<std::array<std::uint32_t, 2>> linkSlots;  // each link's walls by slot (~0: not listed)
  // The walls that grew (by slot), in the order they did (each gets a round of its own).
  std::vector<std::uint32_t> grown;
  // The turn's queue before the round (after the round before it): the rest of the batch being
  // taken and the walls grown since. The walls of both are those of the rounds that follow it in
  // its turn, in order (each gets the next round): the queue is told by its two lengths.
  std::uint32_t queueRest = 0, queueGrown = 0;
  // While the round runs: the ids whose geometry it read, the entries whose junctions it read with
  // their revision then; notes held while the index moves its boxes (no input of the turn's).
  std::vector<OdDbObjectId> geometrySeen;
  std::vector<std::pair<const LevelWallEntry*, std::uint32_t>> junctionsSeen;
  int held = 0;
};

// A whole pass turn by turn: the walls (by slot), their geometry as the pass read it, and each
// wall's turn in list order.
struct VhLevelObjManager::WallPassLog {
  std::vector<OdDbObjectId> ids;
  std::vector<LevelWallEntry*> entries;  // by slot
  // By slot, the wall's node in the list (a sort moves nodes, it keeps them), and the slots in the
  // list's order (each wall's turn in the pass).
  std::vector<std::list<LevelWallEntry>::iterator> where;
  std::vector<std::uint32_t> order;
  // By slot, the wall's place in `order`; and whether `order` is known to be in centre order (as
  // a replay leaves it: the centres that stand keep it from one replay to the next).
  std::vector<std::uint32_t> turnOf;
  bool centreOrdered = false;
  std::unordered_map<OdDbObjectId, std::uint32_t> slotOf;
  std::vector<WallGeometry> geometry;
  // The rounds, each under an id that stays while the round is in the log (a replay drops the
  // rounds it ran again and adds those it ran, the others keep their ids); the pass as the ids in
  // the order they ran, each id's place there, and where each wall's turn begins there (one more
  // at the end).
  std::vector<WallPassRound> pool;
  std::vector<std::uint32_t> freeIds;
  std::vector<std::uint32_t> sequence;
  std::vector<std::uint32_t> timeOf;  // by id; kNoTime for a free one
  // A replay's new pass as pieces in order, each within one turn: a round run (its place among the
  // rounds run), a stretch of the last pass's rounds taken where they stood (their times from `at`
  // on), or one of its rounds taken elsewhere.
  struct Piece {
    std::size_t at = 0, count = 1;
    bool ran = false, elsewhere = false;
  };
  // Room a replay reuses from one edit to the next, for lists as long as the pass (the new
  // sequence is written into the spare one, then swapped in).
  std::vector<std::uint32_t> spareSequence, spareOrder;
  std::vector<Piece> pieces, piecesOut;
  std::vector<std::size_t> spareTurnBegin, turnPiece;
  // By slot, how many of the wall's history entries its entry follows (between replays: all).
  std::vector<std::size_t> synced;
  // Marks by slot and by round id, each written whole at a replay's start.
  std::vector<char> isMoved, differs, listed, owned, brought, nearMark, inPend, consumed, seen, affected;
  std::vector<char> taken, leaves;
  std::vector<std::size_t> turnBegin;
  // By id: the round's span, a box holding the boxes it looked in and the reaches of the walls it
  // read (written with the log; all space when a wall it read has no reach): a round whose span
  // meets nothing that changed is the last pass's at a glance.
  std::vector<level_wall_pass::Rect> spanOf;
  // By slot: the span of the wall's turn, a box holding the spans of its rounds; and for a turn
  // of more rounds than a block, the box of each block of its rounds from its start (a look along
  // a long turn passes a block that meets nothing that changed at once).
  std::vector<level_wall_pass::Rect> turnSpan;
  static constexpr std::size_t kTurnBlock = 32;
  std::vector<std::vector<level_wall_pass::Rect>> turnBlocks;
  // By block of kTurnsBlock places of the pass: the box of the spans of its turns (a replay takes
  // a block of turns none of which meets what changed at once).
  static constexpr std::size_t kTurnsBlock = 64;
  std::vector<level_wall_pass::Rect> placesSpan;
  // The box of the block of places holding place k, from its turns' spans.
  level_wall_pass::Rect placesSpanOf(std::size_t k) const;
  // The span and blocks of the turn at place k of the pass, from its rounds.
  void spanTurn(std::size_t k);
  void turnSpanOf(std::size_t k, level_wall_pass::Rect& span, std::vector<level_wall_pass::Rect>& blocks) const;
  // The same where the turn's rounds at the places given (from its start: runs, in order) are
  // those the turn had there before, with the blocks it had then: blocks of those rounds kept.
  void spanTurnKeeping(std::size_t k, const std::vector<level_wall_pass::Rect>& before, std::size_t beforeLength,
                       const std::vector<std::pair<std::size_t, std::size_t>>& same);
  // Whether what is kept from edit to edit is what the log's order, rounds and marks give afresh.
  bool keptAsFresh() const;
  // By slot: the gap links the wall's turn made, in order, with their walls' slots (~0: not
  // listed), and whether the turn's first round dropped the links naming the wall (only a first
  // round drops) and whether it made any. A link made in one turn goes when a later turn drops
  // for one of its walls.
  struct TurnLink {
    WallLink link;
    std::array<std::uint32_t, 2> slots{};
    std::uint32_t round = 0;  // the id of the round that made it
  };
  std::vector<std::vector<TurnLink>> turnLinks;
  // The slots of each turn's links, in their order, in one list (what the walk over every turn's
  // links reads, the links themselves only where they stay): by slot, where the turn's stand
  // there and how many. A turn whose links changed has them written where they stood when they
  // fit (its first `same` as they were), else at the end again; the list is written afresh in the
  // pass's order when most of it is left over.
  std::vector<std::array<std::uint32_t, 2>> linkSlotList;
  std::vector<std::uint32_t> linkSlotsFrom, linkSlotsCount;
  std::size_t linkSlotsLive = 0;
  void slotTurnLinks(std::uint32_t s, std::size_t same = 0);
  static constexpr std::uint8_t kTurnDrops = 1, kTurnLinks = 2;
  std::vector<std::uint8_t> turnMarks;
  // The links and the drop of the turn at place k of the pass, from its rounds.
  void gatherTurnLinks(std::size_t k);
  // By slot, the place of the wall's turn plus one where the turn drops its wall's links (0: it
  // does not); the places of the turns that make links, in order. Brought up to date at the places
  // given, whose turns' walls or marks changed.
  std::vector<std::uint32_t> dropAt;
  std::vector<std::uint32_t> linking;
  void placeTurnMarks(std::vector<std::uint32_t>& places);
  // The links the pass ends with, in the order they were made.
  void keptLinks(std::vector<WallLink>& out) const;
  static constexpr std::uint32_t kNoTime = ~std::uint32_t(0);
  // By slot: the rounds that left junctions on the wall (id and place in the round's lefts) and
  // the rounds of the wall itself, both in the order they ran.
  struct Change {
    std::uint32_t id = 0, left = 0;
  };
  std::vector<std::vector<Change>> history;
  std::vector<std::vector<std::uint32_t>> roundsOf;
  const WallPassRound& at(std::size_t time) const { return pool[sequence[time]]; }
  std::size_t size() const { return sequence.size(); }
  const WallPassRound::Left& left(const Change& c) const { return pool[c.id].left[c.left]; }
  // A round into the pool (a free id first), and an id given back.
  std::uint32_t add(WallPassRound&& round);
  void release(std::uint32_t id);
  // Rounds given back, emptied with their lists' room kept, for the rounds a replay runs (a
  // replay drops about as many as it runs); and the room of a running round's notes.
  static constexpr std::size_t kSpareRounds = 256;
  std::vector<WallPassRound> spareRounds;
  WallPassRound spareRound();
  std::vector<OdDbObjectId> spareGeometrySeen;
  std::vector<std::pair<const LevelWallEntry*, std::uint32_t>> spareJunctionsSeen;
  // The places of the ids from the sequence, the histories of every wall from the rounds (after a
  // whole pass wrote the log).
  void index();
  bool complete = true;
  // Whether the walls' entries hold the junctions the pass ended with (a local answer since
  // changed them otherwise).
  bool entriesHoldFinal = false;
  // Each wall's reach: a box holding every stretched box the wall had in the pass (none for a wall
  // of no length), and those boxes in a tree (by slot); a replay grows them with its own rounds.
  std::vector<level_wall_pass::Rect> reach;
  level_wall_pass::IndexTree reachTree;
  void growReach(std::uint32_t slot, const WallGeometry& g, const OdGeLineSeg2d& line);
  // The round's span from its looks and the reaches of the walls it read.
  void setSpan(std::uint32_t id);
  // The reaches of the walls that grew since the tree was last brought up to date, put in again.
  void refreshReachTree(const std::vector<std::uint32_t>& grown, const std::vector<level_wall_pass::Rect>& before);
  // A replay's keys of the walls' stretched boxes by slot, each with what it was worked out from,
  // and the slots written (forgotten by the next replay).
  std::vector<std::pair<std::uint64_t, level_wall_pass::Rect>> keyCache;
  std::vector<std::uint32_t> keyCached;
};

// While the replay runs a round at a point of the last pass's timeline, the walls the round reads
// are brought to their state there before it reads them (the other walls hold any state then).
struct VhLevelObjManager::WallReplayClock {
  std::function<void(const LevelWallEntry&)> bring;
  // The walls whose stretched box can meet the box there, brought, each once.
  std::function<void(const level_wall_pass::Rect&, std::vector<const LevelWallEntry*>&)> stretchedNear;
};

// Marks a pass on the manager. The walls' geometry and the pass index are kept from one pass to
// the next; the outermost pass first reads again what the edits reported since changed.
class WallPassScope {
public:
  explicit WallPassScope(const VhLevelObjManager& m) : m_(m) {
    if (m_.passDepth_++ == 0) m_.refreshKeptGeometry();
  }
  ~WallPassScope() { --m_.passDepth_; }
  WallPassScope(const WallPassScope&) = delete;
  WallPassScope& operator=(const WallPassScope&) = delete;

private:
  const VhLevelObjManager& m_;
};

// The boxes the pass compares, in trees for "walls near this box": every listed wall's plain
// footprint and its stretched one, kept from pass to pass. A plain box moves when its wall's
// geometry is read again (an edit reported it), a stretched one whenever the wall's junctions
// changed since it was put in (or its geometry, or that of a wall its junctions name). Hits come
// back in list order, the order the walls are compared in without the index. Dropped whenever
// the wall list gains or loses a wall.
// A replay's rounds never look in the stretched tree (they look at the walls they bring, through
// their items): the walls whose junctions changed wait, each listed once, and their boxes move
// in the tree at its next look.
struct VhLevelObjManager::WallPassIndex {
  struct Item {
    LevelWallEntry* entry = nullptr;
    bool plainIn = false;
    OrientedBox2d plainBox;
    level_wall_pass::IndexBox plainKey;
    bool stretchedIn = false;
    bool stretchedKnown = false;
    std::uint32_t revision = 0;
    OdGeLineSeg2d stretchedLine;
    OrientedBox2d stretchedBox;
    level_wall_pass::IndexBox stretchedKey;
    // The stretched box the tree holds (when treeIn), and whether the item waits in `waiting`.
    bool treeIn = false;
    bool waits = false;
    level_wall_pass::IndexBox treeKey;
  };
  std::vector<Item> items;
  std::vector<std::size_t> waiting;
  // The walls whose junctions changed since the last look into the waiting list, each once.
  void takeChanged() {
    for (const LevelWallEntry* e : std::exchange(*changed, {})) {
      const std::size_t i = itemOf(e);
      if (i == kNoItem || items[i].waits) continue;
      items[i].waits = true;
      waiting.push_back(i);
    }
  }
  // The tree made to hold each waiting item's stretched box (brought up to date first).
  template <class Refresh>
  void settleWaiting(Refresh&& refresh) {
    for (const std::size_t i : waiting) {
      Item& item = items[i];
      item.waits = false;
      refresh(i);
      const bool same = item.treeIn && item.stretchedIn &&
                        level_wall_pass::rectOf(item.treeKey) == level_wall_pass::rectOf(item.stretchedKey);
      if (same) continue;
      if (item.treeIn) stretched.remove(level_wall_pass::IndexValue(item.treeKey, i));
      item.treeIn = item.stretchedIn;
      item.treeKey = item.stretchedKey;
      if (item.treeIn) stretched.insert(level_wall_pass::IndexValue(item.treeKey, i));
    }
    waiting.clear();
  }
  // The entry's item (none: kNoItem).
  static constexpr std::size_t kNoItem = ~std::size_t(0);
  std::size_t itemOf(const LevelWallEntry* e) const {
    return e->indexItem < items.size() && items[e->indexItem].entry == e ? e->indexItem : kNoItem;
  }
  level_wall_pass::IndexTree plain, stretched;
  bool stretchedLoaded = false;
  // The walls whose junctions changed since the stretched boxes were last brought up to date.
  std::shared_ptr<std::vector<const LevelWallEntry*>> changed = std::make_shared<std::vector<const LevelWallEntry*>>();
  // The items in no plain tree (not a wall, or a wall of no length): every look at the walls
  // near a point that must see each wall's answer takes them too.
  std::vector<std::size_t> outside;
};

// The gap links of a whole pass by wall: the places in the link list of the links naming each
// wall. A dropped link is marked, not erased, until the pass ends; the list then closes up in
// its order.
struct VhLevelObjManager::WallLinkIndex {
  std::unordered_map<OdDbObjectId, std::vector<std::uint32_t>> byWall;
  std::vector<char> dropped;  // by place in the list
  std::size_t droppedCount = 0;
};
