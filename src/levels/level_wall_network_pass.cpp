// The wall network pass: for every wall the walls whose boxes touch or overlap it, how each pair
// meets (crossing or corner, collinear ends, parallel with a gap), and the junctions and gap links
// that record it; for the whole level at load, for one wall after an edit, in reverse on erase.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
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
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "levels/level_tolerances.h"
#include "levels/level_obstruction_links.h"
#include "levels/level_wall_access.h"
#include "levels/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/wall_graph_pause.h"
#include "od/db/OdDbEntity.h"
#include "rooms/vh_room_obj.h"

namespace {

double rounded(double v) { return VhGeometric::rdouble(v, kJunctionDecimals); }
OdGePoint2d rounded(const OdGePoint2d& p) { return VhGeometric::rpoint(p, kJunctionDecimals); }

bool centreBefore(const OdGePoint2d& a, const OdGePoint2d& b) {
  if (a.y != b.y) return a.y < b.y;
  return a.x < b.x;
}

// The cap box at one end of a footprint: a fifth of the half width deep, or the whole footprint
// when the wall is shorter than that (a cap deeper than its wall would reach past the other end,
// and its junction would be recorded inside the next wall).
OrientedBox2d capOf(const OrientedBox2d& box, bool atStart) {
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
int connectWallEnds(const OrientedBox2d& first, const OrientedBox2d& second, OdGePoint2d& p, OdGePoint2d& q) {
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
bool nearlyParallel(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, const OdGeTol& tol) {
  const OdGeVector2d da = a.endPoint() - a.startPoint(), db = b.endPoint() - b.startPoint();
  const double la = da.length(), lb = db.length();
  if (la <= tol.equalPoint() || lb <= tol.equalPoint()) return true;
  return std::fabs(da.x * db.y - da.y * db.x) <= tol.equalPoint() * std::max(la, lb) * 1e-3;
}

bool crossInside(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p, const OdGeTol& tol) {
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
bool endOnAxis(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p, const OdGeTol& tol) {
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

bool degenerate(const OdGeLineSeg2d& line) { return line.length() <= OdGeContext::gTol.equalPoint(); }

void setWallCachesOutOfDate(const OdDbObjectId& id, bool markModified) {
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

IndexBox indexBox(const Bounds& b, double grow) {
  return IndexBox(IndexPoint(b.x0 - grow, b.y0 - grow), IndexPoint(b.x1 + grow, b.y1 + grow));
}

bool sameLine(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b) {
  return a.startPoint().x == b.startPoint().x && a.startPoint().y == b.startPoint().y &&
         a.endPoint().x == b.endPoint().x && a.endPoint().y == b.endPoint().y;
}

bool sameJunctions(const std::vector<WallJunction>& a, const std::vector<WallJunction>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WallJunction& x, const WallJunction& y) {
    return x.otherWallId == y.otherWallId && x.secondRef == y.secondRef && x.param == y.param &&
           x.point.x == y.point.x && x.point.y == y.point.y;
  });
}

// Ids once each, in the order they came.
class PendingWalls {
public:
  void add(const OdDbObjectId& id) {
    if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) ids_.push_back(id);
  }
  bool empty() const { return ids_.empty(); }
  std::vector<OdDbObjectId> take() { return std::exchange(ids_, {}); }

private:
  std::vector<OdDbObjectId> ids_;
};

// An axis-aligned box as x0, y0, x1, y1: what a turn looked for walls near, and a wall's key in
// the index; two meet as the index's boxes do (closed).
using Rect = std::array<double, 4>;

Rect rectOf(const IndexBox& b) {
  return {bg::get<bg::min_corner, 0>(b), bg::get<bg::min_corner, 1>(b), bg::get<bg::max_corner, 0>(b),
          bg::get<bg::max_corner, 1>(b)};
}

bool meets(const Rect& a, const Rect& b) { return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]; }

bool sameGeometry(const WallGeometry& a, const WallGeometry& b) {
  return a.isWall == b.isWall && sameLine(a.centerLine, b.centerLine) && a.perpDir.x == b.perpDir.x &&
         a.perpDir.y == b.perpDir.y && a.width == b.width;
}

}  // namespace

// One wall's turn of a pass as the log keeps it: the walls whose geometry and whose junctions it
// read (by their slot in the log), the boxes it looked for walls near, the junctions it left on
// the walls it changed, and the gap links it dropped and made.
struct VhLevelObjManager::WallPassRound {
  std::uint32_t slot = 0;
  bool first = false;  // the wall's first round of its turn; else a round for a wall that grew
  std::vector<std::uint32_t> geometryReads, junctionReads;
  std::vector<Rect> plainLooks, stretchedLooks;
  // The junctions it left on each wall it changed, with the wall's stretched centre line then.
  struct Left {
    std::uint32_t slot = 0;
    std::vector<WallJunction> junctions;
    OdGeLineSeg2d stretched;
  };
  std::vector<Left> left;
  bool droppedLinks = false;
  std::vector<WallLink> links;
  // The walls that grew, in the order they did (each gets a round of its own).
  std::vector<OdDbObjectId> grown;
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
  std::unordered_map<OdDbObjectId, std::uint32_t> slotOf;
  std::vector<WallGeometry> geometry;
  // The rounds in the order they ran, and where each wall's turn begins (one more at the end).
  std::vector<WallPassRound> rounds;
  std::vector<std::size_t> turnBegin;
  bool complete = true;
};

namespace {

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

}  // namespace

void VhLevelObjManager::noteGeometryRead(const OdDbObjectId& id) const {
  if (passRound_ && passRound_->held == 0) passRound_->geometrySeen.push_back(id);
}

void VhLevelObjManager::noteJunctionsRead(const LevelWallEntry& entry) const {
  if (passRound_ && passRound_->held == 0) passRound_->junctionsSeen.emplace_back(&entry, entry.revision);
}

// Keeps the walls' geometry for the outermost pass on the manager.
class WallPassScope {
public:
  explicit WallPassScope(const VhLevelObjManager& m) : m_(m) {
    if (m_.passDepth_++ == 0)
      for (const LevelWallEntry& e : m_.walls_) {
        e.changedSink.reset();
        e.junctionsChanged();
      }
  }
  ~WallPassScope() {
    if (--m_.passDepth_ == 0) {
      m_.passGeometry_.clear();
      m_.passIndex_.reset();
      for (const LevelWallEntry& e : m_.walls_) e.changedSink.reset();
    }
  }
  WallPassScope(const WallPassScope&) = delete;
  WallPassScope& operator=(const WallPassScope&) = delete;

private:
  const VhLevelObjManager& m_;
};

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

// The boxes the pass compares, in trees for "walls near this box": every listed wall's plain
// footprint (fixed while the pass runs: walls do not change then) and its stretched one, moved
// whenever the wall's junctions changed since it was put in. Hits come back in list order, the
// order the walls are compared in without the index.
struct VhLevelObjManager::WallPassIndex {
  struct Item {
    LevelWallEntry* entry = nullptr;
    bool plainIn = false;
    OrientedBox2d plainBox;
    bool stretchedIn = false;
    bool stretchedKnown = false;
    std::uint32_t revision = 0;
    OdGeLineSeg2d stretchedLine;
    OrientedBox2d stretchedBox;
    IndexBox stretchedKey;
  };
  std::vector<Item> items;
  std::unordered_map<const LevelWallEntry*, std::size_t> itemOf;
  IndexTree plain, stretched;
  bool stretchedLoaded = false;
  // The walls whose junctions changed since the stretched boxes were last brought up to date.
  std::shared_ptr<std::vector<const LevelWallEntry*>> changed = std::make_shared<std::vector<const LevelWallEntry*>>();
};

VhLevelObjManager::WallPassIndex& VhLevelObjManager::passIndex() const {
  if (passIndex_) return *passIndex_;
  auto index = std::make_shared<WallPassIndex>();
  std::vector<IndexValue> plainValues;
  for (const LevelWallEntry& e : walls_) {
    WallPassIndex::Item item;
    item.entry = const_cast<LevelWallEntry*>(&e);
    e.changedSink = index->changed;
    index->itemOf.emplace(&e, index->items.size());
    if (!e.wallId.isNull()) {
      const WallGeometry g = geometryOf(e.wallId);
      if (g.isWall && !degenerate(g.centerLine)) {
        item.plainIn = true;
        item.plainBox = geometryFootprint(g, g.centerLine);
        plainValues.emplace_back(indexBox(item.plainBox.bounds(), 0.0), index->items.size());
      }
    }
    index->items.push_back(item);
  }
  index->plain = IndexTree(plainValues.begin(), plainValues.end());
  passIndex_ = std::move(index);
  return *passIndex_;
}

// --- the wall list

void VhLevelObjManager::wallListChanged() const {
  entryById_.clear();
  entryByIdValid_ = false;
  passIndex_.reset();
  passLog_.reset();
}

void VhLevelObjManager::sortWalls() {
  // Each wall opened once; the merge sort keeps equal centres in insertion order.
  std::unordered_map<const LevelWallEntry*, OdGePoint2d> centres;
  for (const LevelWallEntry& e : walls_) {
    VhWallObjPtr wall = VhWallObj::cast(e.wallId.openObject().get());
    centres[&e] = wall.isNull() ? OdGePoint2d() : wall->getCenterLine().midPoint();
  }
  walls_.sort([&](const LevelWallEntry& a, const LevelWallEntry& b) { return centreBefore(centres[&a], centres[&b]); });
  passIndex_.reset();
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
  // Readers may run on several threads at once: they use the lookup a pass built, or walk.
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
  walls_.emplace_back(wallId);
  wallListChanged();
  LevelWallEntry* added = &walls_.back();
  sortWalls();
  return added;
}

LevelWallEntry* VhLevelObjManager::registerWall(const OdDbEntity* entity) {
  return entity ? findOrAddWallEntry(entity->objectId()) : nullptr;
}

void VhLevelObjManager::addWalls(const OdDbObjectIdArray& wallIds) {
  for (const OdDbObjectId& id : wallIds)
    if (!id.isNull() && !findWallEntry(id)) {
      walls_.emplace_back(id);
      wallListChanged();
    }
  sortWalls();
}

void VhLevelObjManager::scanEntity(const OdDbEntity* entity) {
  if (!entity) return;
  const OdDbObjectId id = entity->objectId();
  if (dynamic_cast<const VhWallObj*>(entity)) {
    if (!findWallEntry(id)) {
      walls_.emplace_back(id);
      wallListChanged();
    }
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
  for (LevelWallEntry& e : walls_) {
    std::stable_sort(e.junctions.begin(), e.junctions.end(),
                     [](const WallJunction& a, const WallJunction& b) { return a.param < b.param; });
    e.junctionsChanged();
  }
}

// --- the pass

void VhLevelObjManager::rebuildWallNetwork(bool markModified, bool refreshRoofLinks) {
  {
    // (An entry that is not a wall sorts at the origin; the pass raises on it.)
    WallGraphPause pause(wallGraphEnabled_);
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
  }
  const WallRound plainRound = [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) {
    runWallRound(e, first, grown, markModified);
  };
  const WallRound loggedRound = [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) {
    log->rounds.emplace_back();
    WallPassRound& round = log->rounds.back();
    round.slot = log->slotOf.at(e.wallId);
    round.first = first;
    {
      RoundWriter<WallPassRound> writer(passRound_, round);
      runWallRound(e, first, grown, markModified);
    }
    finishRound(round, grown, *log);
  };
  for (std::uint32_t k = 0; k < ids.size(); ++k) {
    VhWallObjPtr wall = openListedWall(ids[k]);
    if (wall.isNull()) {
      // The log's turns stand for every listed wall.
      if (log) log->complete = false;
      continue;
    }
    if (log) log->turnBegin.push_back(log->rounds.size());
    driveWallTurn(ids[k], log ? loggedRound : plainRound);
    wall->markCachesOutOfDate();
  }
  if (log) log->turnBegin.push_back(log->rounds.size());
  sortWallJunctions();
  networkStale_ = false;
  networkEdits_.clear();
}

void VhLevelObjManager::finishRound(WallPassRound& round, const std::vector<OdDbObjectId>& grown,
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
  // revision moved since (every change of the junctions is one the round read first).
  std::stable_sort(round.junctionsSeen.begin(), round.junctionsSeen.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  round.junctionsSeen.erase(std::unique(round.junctionsSeen.begin(), round.junctionsSeen.end(),
                                        [](const auto& a, const auto& b) { return a.first == b.first; }),
                            round.junctionsSeen.end());
  for (const auto& [entry, revision] : round.junctionsSeen) {
    if (!slotOf(entry->wallId, slot)) continue;
    round.junctionReads.push_back(slot);
    if (entry->revision != revision)
      round.left.push_back({slot, entry->junctions, passLine(*entry, WallPassOptions{true})});
  }
  std::sort(round.junctionReads.begin(), round.junctionReads.end());
  round.grown = grown;
  round.geometrySeen = {};
  round.junctionsSeen = {};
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
bool VhLevelObjManager::replayWallNetworkPass(IdSet& moved) {
  if (!passLog_ || !passLog_->complete) return false;
  WallPassLog& old = *passLog_;
  const std::size_t n = old.ids.size();
  WallPassScope scope(*this);
  sortWalls();
  std::vector<std::uint32_t> order;
  order.reserve(n);
  std::vector<LevelWallEntry*> entryOf(n, nullptr);
  for (LevelWallEntry& e : walls_) {
    if (e.wallId.isNull()) continue;
    const auto it = old.slotOf.find(e.wallId);
    if (it == old.slotOf.end() || entryOf[it->second]) return false;
    entryOf[it->second] = &e;
    order.push_back(it->second);
  }
  if (order.size() != n || old.turnBegin.size() != n + 1) return false;
  std::vector<WallGeometry> geometry(n);
  std::vector<char> isMoved(n, 0);
  std::vector<std::uint32_t> movedSlots;
  for (std::uint32_t s = 0; s < n; ++s) {
    geometry[s] = geometryOf(old.ids[s]);
    if (!geometry[s].isWall) return false;
    if (sameGeometry(geometry[s], old.geometry[s])) continue;
    isMoved[s] = 1;
    movedSlots.push_back(s);
  }
  // The last pass's turn of each wall, and where the new list order differs from the last.
  std::vector<std::uint32_t> oldTurn(n);
  for (std::uint32_t k = 0; k < n; ++k) oldTurn[old.rounds[old.turnBegin[k]].slot] = k;
  std::size_t a = 0, b = n;
  while (a < n && oldTurn[order[a]] == a) ++a;
  while (b > a && oldTurn[order[b - 1]] == b - 1) --b;
  // Each wall's junctions as the last pass left them after each round that changed them: one
  // array, wall by wall, rounds in order.
  using Left = WallPassRound::Left;
  std::vector<std::size_t> historyBegin(n + 1, 0);
  for (const WallPassRound& round : old.rounds)
    for (const Left& l : round.left) ++historyBegin[l.slot + 1];
  for (std::size_t s = 0; s < n; ++s) historyBegin[s + 1] += historyBegin[s];
  std::vector<std::pair<std::size_t, const Left*>> history(historyBegin[n]);
  {
    std::vector<std::size_t> next(historyBegin.begin(), historyBegin.end() - 1);
    for (std::size_t r = 0; r < old.rounds.size(); ++r)
      for (const Left& l : old.rounds[r].left) history[next[l.slot]++] = {r, &l};
  }
  const auto historyAt = [&](std::uint32_t s, std::size_t time) {
    return std::lower_bound(history.begin() + historyBegin[s], history.begin() + historyBegin[s + 1], time,
                            [](const auto& e, std::size_t v) { return e.first < v; });
  };
  // What the last pass had left on the wall before the round at time (none yet: null).
  const auto lastLeft = [&](std::uint32_t s, std::size_t time) -> const Left* {
    const auto it = historyAt(s, time);
    return it == history.begin() + historyBegin[s] ? nullptr : std::prev(it)->second;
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
  std::vector<char> differs(isMoved);
  std::vector<std::uint32_t> differing(movedSlots);
  const auto setDiffers = [&](std::uint32_t s, bool d) {
    if (d && !differs[s]) differing.push_back(s);
    differs[s] = d;
  };
  const auto judge = [&](std::uint32_t s, std::size_t time) {
    const std::vector<WallJunction>& now = entryOf[s]->junctions;
    setDiffers(s, isMoved[s] || !sameJunctions(now, junctionsOf(lastLeft(s, time))) || namesMoved(now));
  };
  std::vector<Rect> plainKey(n);
  std::vector<char> plainIn(n, 0);
  for (const std::uint32_t s : movedSlots) {
    if (degenerate(geometry[s].centerLine)) continue;
    plainIn[s] = 1;
    plainKey[s] = rectOf(indexBox(geometryFootprint(geometry[s], geometry[s].centerLine).bounds(), 0.0));
  }
  bool live = false;
  // A differing wall's stretched key now: from its entry once the walls hold the pass's state,
  // before that from the junctions the last pass had there.
  const WallPassOptions stretched{true};
  std::vector<std::pair<std::uint64_t, Rect>> stretchedKeys(n, {~std::uint64_t(0), Rect{}});
  const auto stretchedKey = [&](std::uint32_t s, std::size_t time) -> const Rect& {
    const std::uint64_t stamp = live ? (std::uint64_t(1) << 40) | entryOf[s]->revision
                                     : static_cast<std::uint64_t>(historyAt(s, time) - history.begin());
    if (stretchedKeys[s].first != stamp) {
      OdGeLineSeg2d line;
      if (live) {
        line = passLine(*entryOf[s], stretched);
      } else {
        LevelWallEntry then(old.ids[s]);
        then.junctions = junctionsOf(lastLeft(s, time));
        line = then.extendedCenterLine(stretched, geometryLookup());
      }
      Rect key{1.0, 1.0, -1.0, -1.0};  // meets nothing: in no tree
      if (!degenerate(geometry[s].centerLine) && !degenerate(line))
        key = rectOf(indexBox(geometryFootprint(geometry[s], line).bounds(), 0.0));
      stretchedKeys[s] = {stamp, key};
    }
    return stretchedKeys[s].second;
  };
  const auto unchanged = [&](const WallPassRound& round, std::size_t time) {
    for (const std::uint32_t s : round.geometryReads)
      if (isMoved[s]) return false;
    for (const std::uint32_t s : round.junctionReads)
      if (differs[s]) return false;
    for (const Rect& look : round.plainLooks)
      for (const std::uint32_t s : movedSlots)
        if (plainIn[s] && meets(plainKey[s], look)) return false;
    if (round.stretchedLooks.empty()) return true;
    for (const std::uint32_t s : differing) {
      if (!differs[s]) continue;
      const Rect& key = stretchedKey(s, time);
      for (const Rect& look : round.stretchedLooks)
        if (meets(key, look)) return false;
    }
    return true;
  };
  // The wall as the last pass left it: its junctions, and its stretched line then while nothing
  // it reads moved.
  const auto take = [&](std::uint32_t s, const Left* l) {
    LevelWallEntry& e = *entryOf[s];
    e.junctions = junctionsOf(l);
    e.junctionsChanged();
    if (l && !isMoved[s] && !namesMoved(l->junctions)) {
      e.stretched = l->stretched;
      e.stretchedValid = true;
    }
  };
  const auto becomeLive = [&](std::size_t time) {
    if (live) return;
    for (std::uint32_t w = 0; w < n; ++w) take(w, lastLeft(w, time));
    live = true;
  };
  // The new pass's rounds: an old one taken over (its index) or a new one.
  std::vector<WallPassRound> ran;
  std::vector<std::pair<bool, std::size_t>> sequence;
  std::vector<std::size_t> turnBegin;
  sequence.reserve(old.rounds.size());
  turnBegin.reserve(n + 1);
  std::vector<std::uint32_t> touched;
  // Runs a round for real, written into the new log.
  const auto runRound = [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) -> WallPassRound& {
    ran.emplace_back();
    WallPassRound& round = ran.back();
    round.slot = old.slotOf.at(e.wallId);
    round.first = first;
    {
      RoundWriter<WallPassRound> writer(passRound_, round);
      runWallRound(e, first, grown, false);
    }
    finishRound(round, grown, old);
    sequence.emplace_back(true, ran.size() - 1);
    return round;
  };
  // The stretch of turns in another order than the last pass's: all run.
  const WallRound unaligned = [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) {
    const WallPassRound& round = runRound(e, first, grown);
    for (const Left& l : round.left) {
      setDiffers(l.slot, true);
      touched.push_back(l.slot);
    }
  };
  for (std::size_t t = 0; t < n; ++t) {
    const std::uint32_t s = order[t];
    turnBegin.push_back(sequence.size());
    if (t >= a && t < b) {
      if (t == a) {
        becomeLive(old.turnBegin[a]);
        touched.clear();
      }
      driveWallTurn(old.ids[s], unaligned);
      if (t + 1 == b) {
        for (std::size_t r = old.turnBegin[a]; r < old.turnBegin[b]; ++r)
          for (const Left& l : old.rounds[r].left) touched.push_back(l.slot);
        for (const std::uint32_t w : touched) judge(w, old.turnBegin[b]);
      }
      continue;
    }
    // The turn's rounds against the last pass's rounds of the same turn, while they come in the
    // same order.
    std::size_t cursor = old.turnBegin[t];
    const std::size_t end = old.turnBegin[t + 1];
    bool aligned = true;
    touched.clear();
    const WallRound replayed = [&](LevelWallEntry& e, bool first, std::vector<OdDbObjectId>& grown) {
      const std::uint32_t slot = old.slotOf.at(e.wallId);
      if (aligned && cursor < end && old.rounds[cursor].slot == slot && old.rounds[cursor].first == first) {
        const WallPassRound& was = old.rounds[cursor];
        if (unchanged(was, cursor)) {
          if (live)
            for (const Left& l : was.left) take(l.slot, &l);
          grown = was.grown;
          sequence.emplace_back(false, cursor);
          ++cursor;
          return;
        }
        becomeLive(cursor);
        const WallPassRound& round = runRound(e, first, grown);
        ++cursor;
        for (const Left& l : round.left) judge(l.slot, cursor);
        for (const Left& l : was.left) judge(l.slot, cursor);
        if (round.grown != was.grown) {
          aligned = false;
          for (const Left& l : round.left) touched.push_back(l.slot);
        }
        return;
      }
      aligned = false;
      becomeLive(cursor);
      unaligned(e, first, grown);
    };
    driveWallTurn(old.ids[s], replayed);
    if (!aligned || cursor != end) {
      for (std::size_t r = cursor; r < end; ++r)
        for (const Left& l : old.rounds[r].left) touched.push_back(l.slot);
      for (const std::uint32_t w : touched) judge(w, end);
    }
  }
  turnBegin.push_back(sequence.size());
  becomeLive(old.rounds.size());
  // The gap links: each first round drops those naming its wall when it had a gap junction, then
  // every round makes its own, in order.
  const auto roundOf = [&](const std::pair<bool, std::size_t>& at) -> WallPassRound& {
    return at.first ? ran[at.second] : old.rounds[at.second];
  };
  std::vector<WallLink> links;
  for (const auto& at : sequence) {
    const WallPassRound& round = roundOf(at);
    if (round.droppedLinks) {
      const OdDbObjectId& id = old.ids[round.slot];
      links.erase(std::remove_if(links.begin(), links.end(),
                                 [&](const WallLink& l) { return l.wallA == id || l.wallB == id; }),
                  links.end());
    }
    links.insert(links.end(), round.links.begin(), round.links.end());
  }
  wallLinks_ = std::move(links);
  sortWallJunctions();
  auto next = std::make_shared<WallPassLog>();
  next->ids = std::move(old.ids);
  next->slotOf = std::move(old.slotOf);
  next->geometry = std::move(geometry);
  next->turnBegin = std::move(turnBegin);
  next->rounds.reserve(sequence.size());
  for (const auto& at : sequence) next->rounds.push_back(std::move(roundOf(at)));
  passLog_ = std::move(next);
  for (const OdDbObjectId& id : movedIds) moved.insert(id);
  networkStale_ = false;
  networkEdits_.clear();
  return true;
}

void VhLevelObjManager::rerunWallNetwork(bool markModified) {
  WallPassScope scope(*this);
  std::unordered_map<const LevelWallEntry*, std::vector<WallJunction>> before;
  for (const LevelWallEntry& e : walls_) before.emplace(&e, e.junctions);
  IdSet edited = std::move(networkEdits_);
  // Again over the last pass's log when there is one; else a whole pass, written for the next.
  if (!replayWallNetworkPass(edited)) {
    auto log = std::make_shared<WallPassLog>();
    runWallNetworkPass(false, log.get());
    if (log->complete) passLog_ = std::move(log);
  }
  // A wall's outline follows its junctions and the boxes of the walls they name.
  for (const LevelWallEntry& e : walls_) {
    bool changed = !sameJunctions(before[&e], e.junctions) || edited.count(e.wallId) != 0;
    for (std::size_t k = 0; !changed && k < e.junctions.size(); ++k)
      changed = edited.count(e.junctions[k].otherWallId) != 0 || edited.count(e.junctions[k].secondRef) != 0;
    for (std::size_t k = 0; !changed && k < before[&e].size(); ++k)
      changed = edited.count(before[&e][k].otherWallId) != 0 || edited.count(before[&e][k].secondRef) != 0;
    if (!changed) continue;
    if (!roofLinks_.empty()) updateWallRoofLinks(e.wallId, OdGeContext::gTol);
    if (markModified) {
      invalidateLevelElement(e.wallId);
    } else {
      OdDbObjectPtr object = e.wallId.openObject(OdDb::kForNotify);
      if (const auto* wall = dynamic_cast<const VhWallObj*>(object.get())) wall->markCachesOutOfDate();
    }
  }
}

void VhLevelObjManager::updateWallJunctions(const VhWallObj& wall, bool markModified, bool refreshRoofLinks) {
  const OdDbObjectId wallId = wall.objectId();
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
    for (const OdDbObjectId& id : pending.take()) {
      LevelWallEntry* other = findWallEntry(id);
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
    std::unordered_map<const LevelWallEntry*, OdGePoint2d> keys;
    for (const WallCandidate& c : candidates) keys[c.entry] = geometryOf(c.entry->wallId).centerLine.midPoint();
    std::stable_sort(candidates.begin(), candidates.end(), [&](const WallCandidate& a, const WallCandidate& b) {
      return centreBefore(keys[a.entry], keys[b.entry]);
    });
    connectWallWithCandidates(entry, candidates, options, markModified);
    for (const WallCandidate& c : candidates)
      if (c.entry != &entry && c.grew) grown.push_back(c.entry->wallId);
  };
  const WallPassOptions plain{false}, stretched{true};
  if (!first) {
    std::vector<WallCandidate> candidates = findOverlappingWalls(entry, IdSet{entry.wallId}, stretched);
    if (!candidates.empty()) connectRound(candidates, stretched);
    return;
  }
  removeWallJunctions(entry.wallId, markModified);
  IdSet done{entry.wallId};
  std::vector<WallCandidate> candidates = findOverlappingWalls(entry, done, plain);
  if (!candidates.empty()) {
    connectRound(candidates, plain);
    for (const WallCandidate& c : candidates) done.insert(c.entry->wallId);
  }
  candidates = findOverlappingWalls(entry, done, stretched);
  if (!candidates.empty()) connectRound(candidates, stretched);
}

std::vector<VhLevelObjManager::WallCandidate> VhLevelObjManager::findOverlappingWalls(
    const LevelWallEntry& entry, const IdSet& skip, const WallPassOptions& options) {
  std::vector<WallCandidate> out;
  const WallGeometry wall = geometryOf(entry.wallId);
  if (!wall.isWall) return out;
  const OdGeLineSeg2d line = passLine(entry, options);
  // A wall of no length meets nothing: it would stand for a box at the origin.
  if (degenerate(wall.centerLine) || degenerate(line)) return out;
  const OrientedBox2d box = geometryFootprint(wall, line);
  const Bounds bounds = box.bounds();
  // The index's boxes follow the walls' state; what the turn reads is what it finds below.
  if (passRound_) ++passRound_->held;
  WallPassIndex& index = passIndex();
  IndexTree& tree = options.stretchToJunctions ? index.stretched : index.plain;
  if (options.stretchToJunctions && !index.stretchedLoaded) {
    // The first look at the stretched boxes puts them all in at once.
    std::vector<IndexValue> values;
    for (std::size_t i = 0; i < index.items.size(); ++i) {
      WallPassIndex::Item& item = index.items[i];
      if (!item.plainIn) continue;
      item.stretchedLine = passLine(*item.entry, options);
      item.revision = item.entry->revision;
      item.stretchedKnown = true;
      item.stretchedIn = !degenerate(item.stretchedLine);
      if (!item.stretchedIn) continue;
      item.stretchedBox = geometryFootprint(geometryOf(item.entry->wallId), item.stretchedLine);
      item.stretchedKey = indexBox(item.stretchedBox.bounds(), 0.0);
      values.emplace_back(item.stretchedKey, i);
    }
    index.stretched = IndexTree(values.begin(), values.end());
    index.stretchedLoaded = true;
    index.changed->clear();
  }
  if (options.stretchToJunctions) {
    // The stretched boxes of the walls whose junctions changed since they were put in.
    const std::vector<const LevelWallEntry*> changed = std::exchange(*index.changed, {});
    for (const LevelWallEntry* e : changed) {
      const auto at = index.itemOf.find(e);
      if (at == index.itemOf.end()) continue;
      const std::size_t i = at->second;
      WallPassIndex::Item& item = index.items[i];
      if (!item.plainIn || (item.stretchedKnown && item.revision == item.entry->revision)) continue;
      const OdGeLineSeg2d stretchedLine = passLine(*item.entry, options);
      item.revision = item.entry->revision;
      if (item.stretchedKnown && sameLine(stretchedLine, item.stretchedLine)) continue;
      if (item.stretchedIn) tree.remove(IndexValue(item.stretchedKey, i));
      item.stretchedKnown = true;
      item.stretchedLine = stretchedLine;
      item.stretchedIn = !degenerate(stretchedLine);
      if (!item.stretchedIn) continue;
      item.stretchedBox = geometryFootprint(geometryOf(item.entry->wallId), stretchedLine);
      item.stretchedKey = indexBox(item.stretchedBox.bounds(), 0.0);
      tree.insert(IndexValue(item.stretchedKey, i));
    }
  }
  if (passRound_) --passRound_->held;
  // The look reaches as far as the quick reject lets a pair through.
  const IndexBox look = indexBox(bounds, 3 * kFootprintMargin + OrientedBox2d::kBoundsSlack);
  if (passRound_ && passRound_->held == 0)
    (options.stretchToJunctions ? passRound_->stretchedLooks : passRound_->plainLooks).push_back(rectOf(look));
  std::vector<std::size_t> hits;
  tree.query(bgi::intersects(look),
             boost::make_function_output_iterator([&](const IndexValue& v) { hits.push_back(v.second); }));
  std::sort(hits.begin(), hits.end());
  for (const std::size_t i : hits) {
    const WallPassIndex::Item& item = index.items[i];
    LevelWallEntry& other = *item.entry;
    noteGeometryRead(other.wallId);
    if (options.stretchToJunctions) noteJunctionsRead(other);
    if (other.wallId.isNull() || skip.count(other.wallId)) continue;
    const OrientedBox2d& otherBox = options.stretchToJunctions ? item.stretchedBox : item.plainBox;
    if (bounds.apart(otherBox.bounds(), kFootprintMargin)) continue;
    if (box.overlaps(otherBox, kFootprintMargin)) out.push_back({false, &other});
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
      wallLinks_.push_back({first.wallId, a.point, second.wallId, b.point});
      if (passRound_) passRound_->links.push_back(wallLinks_.back());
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

// --- removal

void VhLevelObjManager::removeWallJunctions(const OdDbObjectId& wallId, bool markModified) {
  LevelWallEntry* entry = findWallEntry(wallId);
  if (!entry) return;
  noteJunctionsRead(*entry);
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
        noteJunctionsRead(*other);
        removeFirst(*other, [&](const WallJunction& x) { return x.otherWallId == wallId; });
        touched = j.otherWallId;
      }
    } else if (!j.secondRef.isNull()) {
      if (passRound_) passRound_->droppedLinks = true;
      for (std::size_t k = wallLinks_.size(); k-- > 0;)
        if (wallLinks_[k].wallA == wallId || wallLinks_[k].wallB == wallId)
          wallLinks_.erase(wallLinks_.begin() + static_cast<std::ptrdiff_t>(k));
      if (LevelWallEntry* other = findWallEntry(j.secondRef)) {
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
  for (const OdDbObjectId& id : joined) invalidateLinkedElement(id);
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
