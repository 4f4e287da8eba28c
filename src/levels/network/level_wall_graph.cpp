// The wall graph of a level: the wall axes cut at their junctions and joined across gap links,
// its minimal closed cycles kept as room regions (largest first), regions inside others made
// their holes, the rooms placed in them; and the free region under a point.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "geometry/planar/bounds_index.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_graph.h"
#include "geometry/planar/wall_graph_builders.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/room_node.h"
#include "levels/level_prefetch.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbEntity.h"
#include "rooms/vh_room_obj.h"

namespace {

// A vertex key: the point rounded to 4 decimals. Rounded values land on one double each, and two
// different ones lie a key step apart, so keys compare bit for bit.
struct RoundedPoint {
  double x, y;
  bool operator==(const RoundedPoint& o) const { return x == o.x && y == o.y; }
};
struct RoundedPointHash {
  std::size_t operator()(const RoundedPoint& p) const {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &p.x, sizeof a);
    std::memcpy(&b, &p.y, sizeof b);
    const std::uint64_t h = (a ^ (b * 0x9e3779b97f4a7c15ULL)) * 0xbf58476d1ce4e5b9ULL;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

// The fill's vertex ids by key: open addressing in one array, kept from one fill to the next with
// each id's key, so that a junction whose key is that of the vertex it had in the fill before
// takes that id without a look-up (the ids of one fill mostly follow the walls' order, the table's
// places do not). An id only names a vertex: the graph orders its vertices by point, and two keys
// are two points. Ids whose key no junction had in a fill are given again only when the table
// starts afresh, once they are as many as the ids in use.
class VertexKeys {
public:
  // A new fill.
  void start(std::size_t expected) {
    if (stale_) {
      std::size_t capacity = 16;
      while (capacity < 2 * expected) capacity *= 2;
      if (slots_.size() < capacity)
        slots_.assign(capacity, Slot{});
      else
        std::fill(slots_.begin(), slots_.end(), Slot{});
      keyOf_.clear();
      met_.clear();
      stale_ = false;
      ++epoch_;
    }
    ++fill_;
    inUse_ = 0;
  }
  // The fill met its last point.
  void finish() { stale_ = keyOf_.size() > 2 * inUse_ + 64; }
  // The fill made the very calls of one that met so many ids (none of them met here: the fill
  // after it reads no id as met or not by this one).
  void finishAs(std::size_t inUse) {
    inUse_ = inUse;
    finish();
  }
  // How many ids the fill met.
  std::size_t inUse() const { return inUse_; }
  // How many times the table started afresh: an id names one key from one start to the next.
  std::uint64_t epoch() const { return epoch_; }
  // The key's id, the hint's where that was given to the key; first tells whether the fill meets
  // the id for the first time.
  std::int32_t idOf(const RoundedPoint& key, std::int32_t hint, bool& first) {
    std::int32_t id = hint;
    if (id < 0 || static_cast<std::size_t>(id) >= keyOf_.size() || !(keyOf_[static_cast<std::size_t>(id)] == key)) {
      const std::size_t mask = slots_.size() - 1;
      std::size_t k = RoundedPointHash()(key) & mask;
      for (;; k = (k + 1) & mask) {
        const Slot& s = slots_[k];
        if (s.id < 0 || s.key == key) break;
      }
      if (slots_[k].id >= 0) {
        id = slots_[k].id;
      } else {
        id = static_cast<std::int32_t>(keyOf_.size());
        slots_[k] = Slot{key, id};
        keyOf_.push_back(key);
        met_.push_back(0);
        if (2 * keyOf_.size() > slots_.size()) grow();
      }
    }
    first = meet(id);
    return id;
  }
  // What idOf does past the look-up, for an id the key was given in this start's fills: whether
  // the fill meets it for the first time.
  bool meet(std::int32_t id) {
    std::uint64_t& met = met_[static_cast<std::size_t>(id)];
    lastMet_ = met;
    if (met == fill_) return false;
    met = fill_;
    ++inUse_;
    return true;
  }

  // Whether the id the last meet met was new to this fill and not met by the fill before; whether
  // this fill met an id.
  bool lastMetFresh() const { return lastMet_ != fill_ && lastMet_ + 1 != fill_; }
  bool metNow(std::int32_t id) const {
    return id >= 0 && static_cast<std::size_t>(id) < met_.size() && met_[static_cast<std::size_t>(id)] == fill_;
  }

private:
  struct Slot {
    RoundedPoint key{0.0, 0.0};
    std::int32_t id = -1;
  };
  void grow() {
    std::vector<Slot> old(2 * std::max<std::size_t>(slots_.size(), 8), Slot{});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.id < 0) continue;
      std::size_t k = RoundedPointHash()(s.key) & mask;
      while (slots_[k].id >= 0) k = (k + 1) & mask;
      slots_[k] = s;
    }
  }
  std::vector<Slot> slots_;
  // Each id's key, and the fill that last met it.
  std::vector<RoundedPoint> keyOf_;
  std::vector<std::uint64_t> met_;
  std::uint64_t fill_ = 0;
  std::uint64_t lastMet_ = 0;
  std::uint64_t epoch_ = 0;
  std::size_t inUse_ = 0;
  bool stale_ = true;
};

// The kept paths' counts (see keptGraphCounts).
struct KeptCounts {
  std::atomic<std::uint64_t> taken{0}, checked{0}, differing{0};
};
KeptCounts gKeptFills, gKeptMatches, gKeptHoles;

// VhGeometric::rdouble's rounding with its scale worked out once.
double roundToKey(double value) {
  static const double scale = std::pow(10.0, static_cast<double>(kGraphKeyDecimals));
  const double c = value >= 0.0 ? std::floor(value * scale + 0.5) : std::ceil(value * scale - 0.5);
  if (std::fabs(c) < 1.0) return 0.0;
  return c / scale;
}

RoundedPoint keyOf(const OdGePoint2d& p) { return {roundToKey(p.x), roundToKey(p.y)}; }

// The point's vertex, added at the first point of its key the fill meets (as where every id is
// new to the fill). The hint is the id the point's junction had in the fill before.
std::int32_t vertexFor(WallGraph& graph, VertexKeys& keys, const OdGePoint2d& p, std::int32_t hint = -1) {
  bool first = false;
  const std::int32_t id = keys.idOf(keyOf(p), hint, first);
  if (first) graph.addVertex(p, id);
  return id;
}

// The points' equality at the default tolerance, told apart first by a coordinate further apart
// than the tolerance (then they are not equal either).
bool samePoint(const OdGePoint2d& p, const OdGePoint2d& q) {
  const double tol = OdGeContext::gTol.equalPoint();
  if (std::fabs(p.x - q.x) > tol || std::fabs(p.y - q.y) > tol) return false;
  return p.isEqualTo(q, OdGeContext::gTol);
}

bool sameEnds(const OdGeLineSeg2d& s, const OdGePoint2d& a, const OdGePoint2d& b) {
  const OdGePoint2d start = s.startPoint(), end = s.endPoint();
  return (samePoint(start, a) && samePoint(end, b)) || (samePoint(start, b) && samePoint(end, a));
}

// A point well inside the region's outline (its holes not cut): the centroid of the outline's
// largest triangle.
OdGePoint2d outlineLabelPoint(Boundary& region) {
  const std::vector<Triangle2D>& triangles = region.outlineTriangles();
  const Triangle2D* best = nullptr;
  for (const Triangle2D& t : triangles)
    if (!best || t.area() > best->area()) best = &t;
  return best ? best->centroid() : OdGePoint2d();
}

double outlineArea(Boundary& region) {
  double a = 0.0;
  for (const Triangle2D& t : region.outlineTriangles()) a += t.area();
  return a;
}

// The index of a region the rebuild made but did not list (a cycle too small, or not a loop).
constexpr std::int64_t kNoPlace = -1;

// -1, 0 or 1 as u comes before, with or after v, what is not a number after every number.
int compareNumbers(double u, double v) {
  const bool nu = std::isnan(u), nv = std::isnan(v);
  if (nu || nv) return nu == nv ? 0 : (nu ? 1 : -1);
  return u < v ? -1 : (v < u ? 1 : 0);
}

// The least of the points by x, then y.
OdGePoint2d lowestOf(const OdGePoint2d* points, std::size_t n) {
  OdGePoint2d lowest = n > 0 ? points[0] : OdGePoint2d();
  for (std::size_t k = 1; k < n; ++k)
    if (const int c = compareNumbers(points[k].x, lowest.x); c < 0 || (c == 0 && compareNumbers(points[k].y, lowest.y) < 0))
      lowest = points[k];
  return lowest;
}

OdGePoint2d lowestOf(const std::vector<WallEdge>& edges) {
  std::vector<OdGePoint2d> starts;
  starts.reserve(edges.size());
  for (const WallEdge& e : edges) starts.push_back(e.getSegment().startPoint());
  return lowestOf(starts.data(), starts.size());
}

// The regions' order past their area and lowest point: their outlines edge by edge (ends, then
// the wall's handle and the flag), the shorter first where one runs on as the other.
bool outlineBefore(const std::vector<WallEdge>& a, const std::vector<WallEdge>& b) {
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
    const OdGeLineSeg2d s = a[k].getSegment(), t = b[k].getSegment();
    const double u[4] = {s.startPoint().x, s.startPoint().y, s.endPoint().x, s.endPoint().y};
    const double v[4] = {t.startPoint().x, t.startPoint().y, t.endPoint().x, t.endPoint().y};
    for (int i = 0; i < 4; ++i)
      if (const int c = compareNumbers(u[i], v[i])) return c < 0;
    const std::uint64_t ha = a[k].ownerId().isNull() ? 0 : static_cast<std::uint64_t>(a[k].ownerId().getHandle());
    const std::uint64_t hb = b[k].ownerId().isNull() ? 0 : static_cast<std::uint64_t>(b[k].ownerId().getHandle());
    if (ha != hb) return ha < hb;
    if (a[k].flag() != b[k].flag()) return a[k].flag() < b[k].flag();
  }
  return a.size() < b.size();
}

bool inTriangles(const std::vector<Triangle2D>& triangles, const OdGePoint2d& p) {
  return trianglesHoldPoint(triangles, p);
}

// The region listed on the record once, after those this rebuild listed before it. A region the
// rebuild before listed there too is moved up from the rest rather than listed anew.
void addRegionOnce(GraphWallEdge& edge, const std::shared_ptr<Boundary>& region) {
  std::vector<std::shared_ptr<Boundary>>& list = edge.regions;
  std::size_t& listed = edge.listed;
  for (std::size_t k = 0; k < listed; ++k)
    if (list[k] == region) return;
  for (std::size_t k = listed; k < list.size(); ++k)
    if (list[k] == region) {
      std::swap(list[listed], list[k]);
      ++listed;
      return;
    }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(listed), region);
  ++listed;
}

// A region's place in the regions' order as a record lists it: a region the rebuild did not list
// (a stray cycle's) after every listed one.
std::uint64_t listedPlace(const std::shared_ptr<Boundary>& region) {
  return region && region->index >= 0 ? static_cast<std::uint64_t>(region->index) : ~std::uint64_t(0);
}

// The record's regions in the regions' order: those it borders first, then the containers of
// holes it lies on (the rebuild after reads the first as the outlines' regions).
void putRegionsInOrder(GraphWallEdge& edge) {
  std::vector<std::shared_ptr<Boundary>>& list = edge.regions;
  const std::size_t outlines = std::min(edge.outlines, list.size());
  const auto sortPart = [&](std::size_t begin, std::size_t end) {
    // Lists of a few: an insertion sort, stable.
    for (std::size_t i = begin + 1; i < end; ++i)
      for (std::size_t j = i; j > begin && listedPlace(list[j]) < listedPlace(list[j - 1]); --j)
        std::swap(list[j], list[j - 1]);
  };
  sortPart(0, outlines);
  sortPart(outlines, list.size());
}

// A wall's records by the first region each borders, then by their ends (the lower end, x then y,
// then the other): no two records of a wall have the same ends.
void putRecordsInOrder(std::vector<std::shared_ptr<GraphWallEdge>>& records) {
  struct Key {
    std::uint64_t place;
    OdGePoint2d low, high;
  };
  const auto keyOf = [](const GraphWallEdge* edge) {
    if (!edge) return Key{~std::uint64_t(0), {}, {}};
    OdGePoint2d a = edge->segment.startPoint(), b = edge->segment.endPoint();
    if (const int c = compareNumbers(b.x, a.x); c < 0 || (c == 0 && compareNumbers(b.y, a.y) < 0)) std::swap(a, b);
    const std::uint64_t place =
        edge->outlines > 0 && !edge->regions.empty() ? listedPlace(edge->regions.front()) : ~std::uint64_t(0);
    return Key{place, a, b};
  };
  const auto before = [](const Key& u, const Key& v) {
    if (u.place != v.place) return u.place < v.place;
    for (const auto& [p, q] : {std::pair{u.low, v.low}, std::pair{u.high, v.high}}) {
      if (const int c = compareNumbers(p.x, q.x)) return c < 0;
      if (const int c = compareNumbers(p.y, q.y)) return c < 0;
    }
    return false;
  };
  for (std::size_t i = 1; i < records.size(); ++i) {
    const Key k = keyOf(records[i].get());
    std::size_t j = i;
    for (; j > 0 && before(k, keyOf(records[j - 1].get())); --j) {
    }
    if (j != i) std::rotate(records.begin() + static_cast<std::ptrdiff_t>(j), records.begin() + static_cast<std::ptrdiff_t>(i),
                            records.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
}

// Each region Q lying inside the outline of another region P becomes a hole of the smallest such
// P, its direct container: a courtyard inside a courtyard is a hole of the inner courtyard's
// region only. Outlines of a storey's regions are nested or apart, so Q lies inside P when a point
// inside Q's outline lies inside P's outline and P's outline is the larger; the areas shrinking
// along every containment is what keeps the nesting free of cycles.
struct RegionMeasures {
  // The outline's lowest point (least x, then least y): the regions' order breaks ties of area
  // by it.
  OdGePoint2d lowest;
  bool lowestKnown = false;
  OdGePoint2d label;
  double area = 0.0;
  bool hasBox = false;
  OrientedBox2d box;
  OdArray<OdGePoint2d> corners;
  std::array<double, 4> bounds{};
  bool known = false;
  // The hole search's answer for the region: the place of its container (kNone for none) in the
  // regions' order of the rebuild that searched; and, for a region taken again, its place in the
  // order of the rebuild before.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  bool containerKnown = false;
  std::size_t container = kNone;
  std::size_t from = kNone;
  // The room match's answer for the region (the places of its rooms among those placed), and,
  // for a region taken again, the holes it had before.
  std::vector<std::uint32_t> rooms;
  std::vector<const Boundary*> holesBefore;
  // Taken again whole: its outline on the very records, none of its walls' data changed, its
  // holes (the very ones) the same; its caches are those of before.
  bool keptWhole = false;
};

// What the hole search and the room match read of a region's outline alone: the label point,
// the outline's area, its box (as a polygon too) and the polygon's bounds grown by far more than
// the point test's tolerance (a point outside them is off the box, so most pairs are told apart
// without the polygon test).
void measureRegion(Boundary& region, RegionMeasures& m) {
  m.label = outlineLabelPoint(region);
  m.area = outlineArea(region);
  const std::vector<OdGePoint2d> points = region.getPoints();
  m.hasBox = !points.empty();
  m.box = OrientedBox2d::fromPoints(points.data(), points.size());
  m.corners = m.box.corners(0.0);
  const double margin = std::max(1e-6, 100.0 * OdGeContext::gTol.equalPoint());
  std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
  for (const OdGePoint2d& c : m.corners) {
    b[0] = std::min(b[0], c.x);
    b[1] = std::min(b[1], c.y);
    b[2] = std::max(b[2], c.x);
    b[3] = std::max(b[3], c.y);
  }
  m.bounds = {b[0] - margin, b[1] - margin, b[2] + margin, b[3] + margin};
  m.known = true;
}

// The measures are those of the regions, in their order (measured where not known); formerCount
// the number of regions of the rebuild before, whose places the measures of regions taken again
// name. A region taken again keeps its container of before where that was taken again too (or it
// had none) and no new region's bounds hold its label point: outlines, areas and boxes of the
// regions taken again are those of before, so the search would find among them what it found
// then, and a new region it would find holds the point in its bounds. Only the others search,
// and they search all regions.
template <class Ready>
void assignRegionHoles(std::vector<std::shared_ptr<RoomBoundary>>& regions, std::vector<RegionMeasures>& measures,
                       std::size_t formerCount, Ready&& ready) {
  const std::size_t n = regions.size();
  constexpr std::size_t kNone = RegionMeasures::kNone;
  for (std::size_t i = 0; i < n; ++i)
    if (!measures[i].known) measureRegion(*regions[i], measures[i]);
  const auto label = [&](std::size_t i) -> const OdGePoint2d& { return measures[i].label; };
  const auto area = [&](std::size_t i) { return measures[i].area; };
  const auto boundsHold = [&](std::size_t i, const OdGePoint2d& p) {
    const std::array<double, 4>& b = measures[i].bounds;
    return !(p.x < b[0] || p.y < b[1] || p.x > b[2] || p.y > b[3]);
  };
  // Each region's place now by its place before, and the new regions.
  std::vector<std::size_t> nowOf(formerCount, kNone);
  std::vector<std::size_t> fresh;
  for (std::size_t k = 0; k < n; ++k) {
    if (measures[k].from != kNone && measures[k].from < formerCount)
      nowOf[measures[k].from] = k;
    else
      fresh.push_back(k);
  }
  // The container each region keeps (n for none), or kNone where it searches.
  std::vector<std::size_t> kept(n, kNone);
  std::size_t searches = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const RegionMeasures& m = measures[k];
    // (A region without edges has no triangles, so no area: its measures, kept only with the
    // very outline they were made of, tell it without the region read.)
    if (area(k) <= 0.0) continue;
    bool keeps = m.from != kNone && m.from < formerCount && m.containerKnown;
    std::size_t container = n;
    if (keeps && m.container != kNone) {
      container = m.container < formerCount ? nowOf[m.container] : kNone;
      keeps = container != kNone;
    }
    if (keeps)
      for (const std::size_t j : fresh)
        if (area(j) > area(k) && boundsHold(j, label(k))) {
          keeps = false;
          break;
        }
    if (keeps)
      kept[k] = container;
    else
      ++searches;
  }
  // The grown bounds in an index when many search: a label point meets only the few regions
  // around it, handed back in the regions' order, the order every region would be tried in. A
  // few search through every region in that order, told apart by the same bounds.
  const bool indexed = searches > 32 && searches * 16 > n;
  BoundsIndex regionIndex;
  if (indexed) {
    std::vector<OrientedBox2d::Bounds> boxes(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::array<double, 4>& b = measures[i].bounds;
      boxes[i] = {b[0], b[1], b[2], b[3]};
    }
    regionIndex = BoundsIndex(boxes);
  }
  // The few that search read the bounds from a list of their own (a region's measures are long:
  // each search through them would read a line of each), made when the first one searches; a
  // region whose bounds do not hold the point is passed over as the search would pass it.
  thread_local std::vector<std::array<double, 4>> flat;
  bool flatMade = false;
  for (std::size_t k = 0; k < n; ++k) {
    const auto& candidate = regions[k];
    measures[k].containerKnown = true;
    measures[k].container = kNone;
    if (area(k) <= 0.0) continue;
    const OdGePoint2d& p = label(k);
    std::size_t container = kept[k];
    if (container == kNone) {
      container = n;
      const auto consider = [&](std::size_t i) {
        const auto& outer = regions[i];
        if (i == k || area(i) <= area(k)) return;
        if (container < n && area(i) >= area(container)) return;
        if (!boundsHold(i, p)) return;
        if (candidate->hasHole(outer)) return;
        if (!VhGeometric::_pointInPolygon(measures[i].corners, p, false, OdGeContext::gTol)) return;
        if (!inTriangles(outer->outlineTriangles(), p)) return;
        if (outer->isPointOnEdges(p, VhGeometric::zero_MmTol)) return;
        container = i;
      };
      if (indexed) {
        for (const std::size_t i : regionIndex.near({p.x, p.y, p.x, p.y}, 0.0)) consider(i);
      } else if (p.x <= p.x && p.y <= p.y) {
        // (The index hands nothing back for a point that is not a number, nor a region whose
        // bounds are not numbers.)
        if (!std::exchange(flatMade, true)) {
          flat.resize(n);
          for (std::size_t i = 0; i < n; ++i) flat[i] = measures[i].bounds;
        }
        for (std::size_t i = 0; i < n; ++i) {
          const std::array<double, 4>& b = flat[i];
          if (b[0] <= b[2] && b[1] <= b[3] && !(p.x < b[0] || p.y < b[1] || p.x > b[2] || p.y > b[3])) consider(i);
        }
      }
    }
    if (container == n) continue;
    measures[k].container = container;
    const auto& outer = regions[container];
    // (A region taken again whole holds its holes still: they are checked after the search.)
    if (!measures[container].keptWhole) outer->addHole(candidate);
    candidate->isHole = true;
    for (const WallEdge& e : candidate->edges)
      if (e.graphEdge()) {
        ready(*e.graphEdge());
        addRegionOnce(*e.graphEdge(), outer);
      }
  }
}

// A region taken again whole, renewed after all: as a region taken again is in the collect, its
// holes of before handed to the rooms' comparison (its hole flag is the search's, where it ran).
void renewTakenRegion(RoomBoundary& region, RegionMeasures& measured, RoomMatchMemo& memo) {
  memo.holesBefore[&region] = region.holes;
  const bool hole = region.isHole;
  region.renew(region.index);
  region.isHole = hole;
  region.roomIds.clear();
  measured.keptWhole = false;
}

// Before the hole search of a rebuild that attaches locally: a region taken again whole keeps its
// holes (and the caches they are read into) only where each of them came back whole too, its
// outline's edges on the very walls; any other is renewed.
void keepWholeRegions(std::vector<std::shared_ptr<RoomBoundary>>& regions, std::vector<RegionMeasures>& measures,
                      RoomMatchMemo& memo) {
  std::unordered_set<const Boundary*> changed;
  for (std::size_t r = 0; r < regions.size(); ++r)
    if (!measures[r].keptWhole) changed.insert(regions[r].get());
  for (const auto& region : memo.gone) changed.insert(region.get());
  if (changed.empty()) return;
  // (A region kept whole holds the holes the collect listed for it: read from there, the regions
  // themselves are not touched.)
  for (std::size_t r = 0; r < regions.size(); ++r) {
    if (!measures[r].keptWhole) continue;
    const std::vector<const Boundary*>& holes = measures[r].holesBefore;
    if (std::any_of(holes.begin(), holes.end(), [&](const Boundary* h) { return !h || changed.count(h) != 0; }))
      renewTakenRegion(*regions[r], measures[r], memo);
  }
}

// After it: a region taken again whole holds the very holes the search gave it, in its order, or
// it is renewed with those.
void settleKeptHoles(std::vector<std::shared_ptr<RoomBoundary>>& regions, std::vector<RegionMeasures>& measures,
                     RoomMatchMemo& memo) {
  std::unordered_map<std::size_t, std::vector<std::shared_ptr<Boundary>>> given;
  for (std::size_t k = 0; k < regions.size(); ++k) {
    const std::size_t c = measures[k].container;
    if (measures[k].containerKnown && c != RegionMeasures::kNone && c < regions.size() && measures[c].keptWhole)
      given[c].push_back(regions[k]);
  }
  static const std::vector<std::shared_ptr<Boundary>> kNoHoles;
  // (A region kept whole holds the holes the collect listed for it: compared with those, the
  // region itself is not read.)
  const auto same = [](const std::vector<std::shared_ptr<Boundary>>& a, const std::vector<const Boundary*>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const std::shared_ptr<Boundary>& h, const Boundary* k) { return h.get() == k; });
  };
  for (std::size_t r = 0; r < regions.size(); ++r) {
    if (!measures[r].keptWhole) continue;
    const auto found = given.find(r);
    const std::vector<std::shared_ptr<Boundary>>& holes = found != given.end() ? found->second : kNoHoles;
    if (same(holes, measures[r].holesBefore)) continue;
    renewTakenRegion(*regions[r], measures[r], memo);
    for (const std::shared_ptr<Boundary>& h : holes) regions[r]->addHole(h);
  }
}

}  // namespace

namespace {

// An outline's hash: each edge's ends (bit for bit), wall and flag.
std::uint64_t outlineHash(const std::vector<WallEdge>& edges) {
  std::uint64_t h = 0x84222325cbf29ce4ULL;
  const auto mix = [&h](std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ULL;
  };
  const auto bits = [](double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
  };
  for (const WallEdge& e : edges) {
    const OdGeLineSeg2d s = e.getSegment();
    mix(bits(s.startPoint().x));
    mix(bits(s.startPoint().y));
    mix(bits(s.endPoint().x));
    mix(bits(s.endPoint().y));
    mix(reinterpret_cast<std::uintptr_t>(static_cast<OdDbStub*>(e.ownerId())));
    mix(e.flag());
  }
  return h;
}

// The very same outline: each edge on the same wall with the same flag, its ends exactly.
bool sameOutline(const std::vector<WallEdge>& a, const std::vector<WallEdge>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const OdGeLineSeg2d s = a[k].getSegment(), t = b[k].getSegment();
    if (a[k].ownerId() != b[k].ownerId() || a[k].flag() != b[k].flag() || s.startPoint().x != t.startPoint().x ||
        s.startPoint().y != t.startPoint().y || s.endPoint().x != t.endPoint().x || s.endPoint().y != t.endPoint().y)
      return false;
  }
  return true;
}

// What a cycle of the walk is made from: its points (in the level's coordinates) and walls in the
// walk's order, and whether it was reversed to run counter-clockwise; with the place of its
// region in the walk (its index) and the hash of the points and walls.
struct CycleImage {
  std::uint64_t h = 0;
  std::size_t begin = 0;
  std::size_t count = 0;
  std::int64_t ordinal = 0;
  bool reversed = false;
};

// The cycles of one rebuild's regions in the walk's order, their points and walls in lists of
// that order, each one's region's place in the regions' order; and the walls of the cycles that
// made no region (not a loop, or too small), whose records were asked for all the same.
// Also the walk's part: each image's primitive (its place among the first round's primitives,
// kNoPrimitive for a later round's), the first round's primitives that are cycles, in order, and
// the shift back to the level's coordinates the points were made with.
constexpr std::size_t kNoPrimitive = static_cast<std::size_t>(-1);
struct CycleImages {
  std::vector<CycleImage> images;
  std::vector<OdGePoint2d> points;
  std::vector<OdDbObjectId> walls;
  std::vector<std::size_t> placeOf;
  std::vector<OdDbObjectId> strays;
  std::vector<std::size_t> primitiveOf;
  std::vector<std::size_t> cyclePrimitives;
  OdGeVector2d back;
  void clear() {
    images.clear();
    points.clear();
    walls.clear();
    placeOf.clear();
    strays.clear();
    primitiveOf.clear();
    cyclePrimitives.clear();
  }
  void swap(CycleImages& other) {
    images.swap(other.images);
    points.swap(other.points);
    walls.swap(other.walls);
    placeOf.swap(other.placeOf);
    strays.swap(other.strays);
    primitiveOf.swap(other.primitiveOf);
    cyclePrimitives.swap(other.cyclePrimitives);
    std::swap(back, other.back);
  }
  // Every region has its image.
  bool whole(std::size_t regions) const { return images.size() == regions && placeOf.size() == regions; }
};

std::uint64_t cycleHash(const OdGePoint2d* points, const OdDbObjectId* walls, std::size_t n) {
  std::uint64_t h = 0x6a09e667f3bcc909ULL ^ n;
  const auto mix = [&h](std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ULL;
  };
  for (std::size_t k = 0; k < n; ++k) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &points[k].x, sizeof x);
    std::memcpy(&y, &points[k].y, sizeof y);
    mix(x);
    mix(y);
    mix(reinterpret_cast<std::uintptr_t>(static_cast<OdDbStub*>(walls[k])));
  }
  return h;
}

// The same points, bit for bit, on the same walls.
bool sameCycle(const OdGePoint2d* p, const OdDbObjectId* w, const OdGePoint2d* q, const OdDbObjectId* v,
               std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (w[k] != v[k] || std::memcmp(&p[k], &q[k], sizeof(OdGePoint2d)) != 0) return false;
  return true;
}

// A set of walls by their stubs (the null id for the gap links), emptied in the time it was
// filled.
class WallSet {
public:
  void clear() {
    for (const std::size_t k : used_) slots_[k] = nullptr;
    used_.clear();
    hasNull_ = false;
    ids_.clear();
  }
  void add(const OdDbObjectId& id) {
    const OdDbStub* key = static_cast<OdDbStub*>(id);
    if (key == nullptr) {
      if (!hasNull_) ids_.push_back(id);
      hasNull_ = true;
      return;
    }
    if (2 * (used_.size() + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t k = place(key, mask);
    for (; slots_[k] != nullptr; k = (k + 1) & mask)
      if (slots_[k] == key) return;
    slots_[k] = key;
    used_.push_back(k);
    ids_.push_back(id);
  }
  bool has(const OdDbObjectId& id) const {
    const OdDbStub* key = static_cast<OdDbStub*>(id);
    if (key == nullptr) return hasNull_;
    if (used_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = place(key, mask); slots_[k] != nullptr; k = (k + 1) & mask)
      if (slots_[k] == key) return true;
    return false;
  }
  // The walls in the order added.
  const std::vector<OdDbObjectId>& ids() const { return ids_; }

private:
  static std::size_t place(const OdDbStub* key, std::size_t mask) {
    return static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9e3779b97f4a7c15ULL) >> 24) &
           mask;
  }
  void grow() {
    std::vector<const OdDbStub*> old(std::max<std::size_t>(64, 2 * slots_.size()), nullptr);
    old.swap(slots_);
    used_.clear();
    const std::size_t mask = slots_.size() - 1;
    for (const OdDbStub* key : old) {
      if (key == nullptr) continue;
      std::size_t k = place(key, mask);
      while (slots_[k] != nullptr) k = (k + 1) & mask;
      slots_[k] = key;
      used_.push_back(k);
    }
  }
  std::vector<const OdDbStub*> slots_;
  std::vector<std::size_t> used_;
  std::vector<OdDbObjectId> ids_;
  bool hasNull_ = false;
};

}  // namespace

// Each wall's list of graph-edge records by the wall's stub, kept from one rebuild to the next
// while no list leaves the map: a wall's list is looked up through the id's handle only when it
// is new. Each rebuild notes the lists it asks for. A wall asked for by its number in the fill
// (the graph hands it back with the cycle's edges) finds its list at that number without the
// stub's hash, where the number named the same wall before.
class RecordLists {
public:
  using List = std::vector<VhLevelObjManager::GraphEdgePtr>;
  // A new rebuild; forgetting every list when the map lost one (or was emptied).
  void start(std::uint64_t rebuild, bool forget, std::size_t expected) {
    rebuild_ = rebuild;
    touched_.clear();
    if (!forget && !slots_.empty()) return;
    std::size_t capacity = 64;
    while (capacity < 2 * expected) capacity *= 2;
    slots_.assign(capacity, Slot{});
    entries_.clear();
    numbered_.clear();
  }
  // The wall's list, through the number (-1 for none) or the map when it is not known.
  List& of(const OdDbObjectId& wallId, std::int32_t number, std::unordered_map<OdDbObjectId, List>& lists) {
    const OdDbStub* key = static_cast<OdDbStub*>(wallId);
    const auto at = static_cast<std::size_t>(number);
    if (number >= 0 && at < numbered_.size() && numbered_[at].key == key && numbered_[at].entry < entries_.size())
      return ask(numbered_[at].entry);
    const std::uint32_t entry = find(key, wallId, lists);
    if (number >= 0) {
      if (at >= numbered_.size()) numbered_.resize(at + 1);
      numbered_[at] = Numbered{key, entry};
    }
    return ask(entry);
  }
  // The lists asked for in this rebuild, each once.
  const std::vector<List*>& touched() const { return touched_; }

private:
  struct Slot {
    const OdDbStub* key = nullptr;
    std::uint32_t entry = kNone;
  };
  struct Entry {
    List* list = nullptr;
    std::uint64_t rebuild = 0;
  };
  struct Numbered {
    const OdDbStub* key = nullptr;
    std::uint32_t entry = kNone;
  };
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);
  static std::size_t place(const OdDbStub* key, std::size_t mask) {
    return static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9e3779b97f4a7c15ULL) >> 20) &
           mask;
  }
  List& ask(std::uint32_t entry) {
    Entry& e = entries_[entry];
    if (e.rebuild != rebuild_) {
      e.rebuild = rebuild_;
      touched_.push_back(e.list);
    }
    return *e.list;
  }
  std::uint32_t find(const OdDbStub* key, const OdDbObjectId& wallId, std::unordered_map<OdDbObjectId, List>& lists) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t k = place(key, mask);
    for (;; k = (k + 1) & mask) {
      const Slot& slot = slots_[k];
      if (slot.entry == kNone) break;
      if (slot.key == key) return slot.entry;
    }
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{&lists[wallId], 0});
    slots_[k] = Slot{key, entry};
    if (2 * entries_.size() > slots_.size()) grow();
    return entry;
  }
  void grow() {
    std::vector<Slot> old(2 * slots_.size(), Slot{});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.entry == kNone) continue;
      std::size_t k = place(s.key, mask);
      while (slots_[k].entry != kNone) k = (k + 1) & mask;
      slots_[k] = s;
    }
  }
  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::vector<Numbered> numbered_;
  std::uint64_t rebuild_ = 0;
  std::vector<List*> touched_;
};

// The pool's places by outline hash: open addressing in one array, kept from rebuild to rebuild.
// Places of one hash are met in the order they were added (their home slot is one, each later one
// lies further on), so that a look-up tries them as a sorted list would.
class OutlinePlaces {
public:
  void reset(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    if (slots_.size() != capacity)
      slots_.assign(capacity, Slot{});
    else
      std::fill(slots_.begin(), slots_.end(), Slot{});
    active_ = true;
  }
  void clear() { active_ = false; }
  // Added in ascending place, at most the expected number; false when a place of the hash was
  // added before.
  bool add(std::uint64_t h, std::size_t place) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t k = home(h, mask);
    bool alone = true;
    for (; slots_[k].place != 0; k = (k + 1) & mask) alone = alone && slots_[k].h != h;
    slots_[k] = Slot{h, place + 1};
    return alone;
  }
  // Calls try_(place) for each place of the hash in the order added until it answers true.
  template <class Try>
  void find(std::uint64_t h, Try&& try_) const {
    if (!active_) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = home(h, mask); slots_[k].place != 0; k = (k + 1) & mask)
      if (slots_[k].h == h && try_(slots_[k].place - 1)) return;
  }

private:
  struct Slot {
    std::uint64_t h = 0;
    std::size_t place = 0;  // the place + 1; 0 for an empty slot
  };
  static std::size_t home(std::uint64_t h, std::size_t mask) { return static_cast<std::size_t>(h ^ (h >> 29)) & mask; }
  std::vector<Slot> slots_;
  bool active_ = false;
};

struct VhLevelObjManager::WallGraphStore {
  // The fill as it was last made: each wall's entry with the revision of its junctions then and
  // the vertex each junction gave (id and point in the graph's coordinates), in the fill's order.
  // A fill from it reads the junctions of the walls whose revision moved and takes the others'
  // vertices as they were. Kept while the wall list holds the same entries (the network's pass
  // log or pass index it was made under stands: every change of the list forgets both), in the
  // graph's coordinates of then, with the ids the vertex keys had then.
  struct FillTape {
    struct Wall {
      LevelWallEntry* entry = nullptr;
      OdDbObjectId wallId;
      std::uint32_t revision = 0;
      std::uint32_t begin = 0;
      std::uint32_t count = 0;
    };
    struct Junction {
      std::int32_t id;
      OdGePoint2d point;
    };
    std::vector<Wall> walls;
    std::vector<Junction> junctions;
    // The fill's own lists: the next tape, and each list place's wall of the tape.
    std::vector<Wall> nextWalls;
    std::vector<Junction> next;
    std::vector<std::uint32_t> at;
    // The two ends of each gap link as the fill met them (id -1 for a link not needed).
    std::vector<Junction> linkEnds;
    std::vector<Junction> nextLinkEnds;
    // Whether each gap link was needed, with the walls it was told by (its wall A, then each wall
    // that one meets, as far as the test read) and their revisions then: while those stand the
    // walls' junctions are those of then, and so is the answer. Kept while the tape's list is.
    struct LinkAnswer {
      OdDbObjectId wallA, wallB;
      bool closed = false;
      std::uint32_t begin = 0, count = 0;
    };
    struct ReadWall {
      const LevelWallEntry* entry;
      std::uint32_t revision;
    };
    std::vector<LinkAnswer> linkAnswers, nextLinkAnswers;
    std::vector<ReadWall> linkWalls, nextLinkWalls;
    // The fill before the last one's walls, junctions, link ends and answers: a fill that makes
    // the very calls it made is walked as it was.
    std::vector<Wall> olderWalls;
    std::vector<Junction> olderJunctions, olderLinkEnds;
    std::vector<LinkAnswer> olderLinkAnswers;
    // How many ids each of the two fills met. Where the last fill was made from the tape before
    // it: the list places of the walls it read (the two tapes differ in no other wall's
    // junctions), and each list place's place on the tape before (its own and the next fill's
    // lists); then the places of the tape before the last whose walls either fill read.
    std::size_t idsInUse = 0, olderIdsInUse = 0;
    std::vector<std::uint32_t> read, readNow;
    std::vector<std::uint32_t> atBefore;
    std::vector<std::uint32_t> readEither;
    bool readKnown = false;
    std::weak_ptr<WallPassLog> log;
    std::weak_ptr<WallPassIndex> index;
    OdGeVector2d shift;
    std::uint64_t keysEpoch = 0;
    bool usable = false;
  };
  FillTape tape;
  // Where the fill made the very calls of the fill before but for the ids of some junctions (each
  // id of then by the one of now): the pairs, for the extraction to take its primitives again;
  // and each such junction as met, with whether its id was new to the fill then.
  struct MoveSeen {
    std::int32_t before, now;
    bool fresh;
  };
  bool movesKnown = false;
  // Whether the fill took a walk without making its calls: that of two fills back, or the last.
  bool walkTaken = false;
  bool walkOfTwoBack = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  std::vector<MoveSeen> movesSeen;
  WallGraph graph;
  WallGraph chains;  // the rounds after the first, built from the chains left over
  VertexKeys keys;
  // The junctions the last fill met, and each one's wall and vertex in the fill's order.
  std::size_t junctionCount = 0;
  std::vector<std::pair<OdDbObjectId, std::int32_t>> junctionVertices;
  std::vector<LevelWallEntry*> entries;
  // The regions with an edge on a wall whose data the edit changed.
  std::unordered_set<const Boundary*> onComparedWalls;
  RecordLists records;
  RoomMatchMemo match;
  // The regions of the rebuild before, while a rebuild runs: a cycle with the very outline of one
  // of them takes it again (renewed) instead of a new region. Each with its sort area, found
  // through its outline's hash (sorted pairs of hash and place).
  std::vector<std::shared_ptr<RoomBoundary>> former;
  std::vector<double> formerAreas;
  std::vector<RegionMeasures> formerMeasures;
  OutlinePlaces formerByOutline;
  // The sort area and the outline's measures of each region of the last rebuild, in the regions'
  // order (the measures of a region taken again are those of its outline before), and the
  // outline's hash.
  std::vector<std::pair<const RoomBoundary*, double>> sortAreas;
  std::vector<std::uint64_t> hashes;
  std::vector<RegionMeasures> measures;
  // While the regions are in the walk's order (until the sort), where each one's measures are:
  // those of a region taken again are left in place among the regions' of before (flagged with
  // their place there), the others' in the list, in the walk's order. The sort moves each once.
  static constexpr std::uint32_t kFormerMeasures = std::uint32_t(1) << 31;
  std::vector<std::uint32_t> measuresAt;
  RegionMeasures& walkMeasures(std::size_t r) {
    const std::uint32_t at = measuresAt[r];
    return (at & kFormerMeasures) != 0 ? formerMeasures[at & ~kFormerMeasures] : measures[at];
  }
  // The sort's lists: each region's area, lowest point and place in the walk.
  struct SortKey {
    double area;
    OdGePoint2d lowest;
    std::size_t from;
  };
  std::vector<SortKey> sized;
  std::vector<SortKey> keptKeys, freshKeys;
  std::vector<std::size_t> byFormerPlace;
  std::vector<std::shared_ptr<RoomBoundary>> sortedRegions;
  std::vector<RegionMeasures> sortedMeasures;
  std::vector<std::uint64_t> sortedHashes;
  // A cycle's outline as the walk gives it, then counter-clockwise.
  Filament cycle;
  std::vector<OdGePoint2d> points;
  // The cycles of the last rebuild's regions; those of the rebuild before while a rebuild runs,
  // with its regions' outline hashes, its cycles by their hashes, and whether its regions'
  // outline hashes are all different.
  CycleImages cycles;
  CycleImages formerCycles;
  std::vector<std::uint64_t> formerHashes;
  OutlinePlaces formerByCycle;
  bool formerOutlinesApart = false;
  // Whether the last rebuild ended with each region's measures listing the holes it holds (set
  // where the regions' order is given its indices; holes change nowhere else), and whether the
  // regions of before that list are: a region taken again whole is then not read for them.
  bool holesNoted = false;
  bool formerHolesNoted = false;
  // Set where the first round's cycles that are those of before come back as they were: each
  // primitive's cycle before (kNone for none) and its cycle's hash; the walls whose record
  // lists are asked for again (every other wall's list stays as it is, since the walk would ask
  // it for the very records in the very order); records of those other walls readied for a hole
  // search's containers.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  bool takingOver = false;
  std::vector<std::size_t> backAt;
  // For a walk taken again from two rebuilds back (walkTwoBack): the match of the rebuild before
  // (its primitives' cycles of two back) where it matched, whether the images of before were
  // those of the rebuild two back and the walk's part of the ones two back (each image's
  // primitive, the cycles among the primitives, the shift back), with each primitive's image
  // of before.
  bool walkTwoBack = false;
  bool walkOneBack = false;
  bool matchKept = false;
  bool matchedBefore = false;
  bool formerCyclesWhole = false;
  bool olderKnown = false;
  std::vector<std::size_t> backAtBefore;
  std::vector<std::size_t> olderPrimitiveOf, olderCyclePrimitives;
  OdGeVector2d olderBack;
  std::vector<std::size_t> imageOfBefore;
  std::vector<std::uint64_t> cycleHashes;
  std::vector<char> imageTaken;
  WallSet asked;
  std::vector<GraphWallEdge*> readied;
  std::vector<std::pair<std::size_t, VhLevelObjManager::GraphEdgePtr>> askedRecords;

  // Whether the last fill made the very calls of the fill two back: its walls (in the list's
  // order, so with the same numbers), each one's junctions (ids and points), the links' answers
  // and ends those of then (the tape of two back is in the fill's own lists until the next fill).
  bool fillAsTwoBack() const {
    const auto sameJunctions = [](const std::vector<FillTape::Junction>& a, const std::vector<FillTape::Junction>& b) {
      return a.size() == b.size() &&
             std::equal(a.begin(), a.end(), b.begin(), [](const FillTape::Junction& u, const FillTape::Junction& v) {
               return u.id == v.id && std::memcmp(&u.point, &v.point, sizeof u.point) == 0;
             });
    };
    const FillTape& t = tape;
    return t.walls.size() == t.nextWalls.size() &&
           std::equal(t.walls.begin(), t.walls.end(), t.nextWalls.begin(),
                      [](const FillTape::Wall& u, const FillTape::Wall& v) { return u.wallId == v.wallId && u.count == v.count; }) &&
           t.linkAnswers.size() == t.nextLinkAnswers.size() &&
           std::equal(t.linkAnswers.begin(), t.linkAnswers.end(), t.nextLinkAnswers.begin(),
                      [](const auto& u, const auto& v) { return u.closed == v.closed; }) &&
           sameJunctions(t.linkEnds, t.nextLinkEnds) && sameJunctions(t.junctions, t.next);
  }

  // After a whole fill that the fill without calls would have been (checking): each list place
  // holds what that fill leaves there, the tape of two back (in the fill's own lists) with the
  // revisions now of the places either fill read.
  bool tapeAsLast() const {
    const FillTape& t = tape;
    const auto sameJunctions = [](const std::vector<FillTape::Junction>& a, const std::vector<FillTape::Junction>& b) {
      return a.size() == b.size() &&
             std::equal(a.begin(), a.end(), b.begin(), [](const FillTape::Junction& u, const FillTape::Junction& v) {
               return u.id == v.id && std::memcmp(&u.point, &v.point, sizeof u.point) == 0;
             });
    };
    return t.walls.size() == t.olderWalls.size() &&
           std::equal(t.walls.begin(), t.walls.end(), t.olderWalls.begin(),
                      [](const FillTape::Wall& u, const FillTape::Wall& v) {
                        return u.entry == v.entry && u.wallId == v.wallId && u.revision == v.revision &&
                               u.begin == v.begin && u.count == v.count;
                      }) &&
           sameJunctions(t.junctions, t.olderJunctions) && sameJunctions(t.linkEnds, t.olderLinkEnds) &&
           t.linkAnswers.size() == t.olderLinkAnswers.size() &&
           std::equal(t.linkAnswers.begin(), t.linkAnswers.end(), t.olderLinkAnswers.begin(),
                      [](const auto& u, const auto& v) { return u.closed == v.closed; }) &&
           t.idsInUse == t.olderIdsInUse;
  }
  bool tapesAlike() const {
    const FillTape& t = tape;
    if (t.walls.size() != t.nextWalls.size()) return false;
    std::vector<char> read(t.walls.size(), 0);
    for (const std::uint32_t w : t.readEither)
      if (w < read.size()) read[w] = 1;
    for (std::size_t w = 0; w < t.walls.size(); ++w) {
      const FillTape::Wall &now = t.walls[w], &then = t.nextWalls[w];
      const std::uint32_t revision = read[w] ? then.entry->revision : then.revision;
      if (now.entry != then.entry || now.begin != then.begin || now.count != then.count || now.revision != revision)
        return false;
    }
    return true;
  }

  // Each cycle of the walk with the points and walls of a region's cycle of before, not
  // reversed then, and its place: the region is that cycle's as it was (its outline is the very
  // one, and with the outline hashes apart takeFormer would take that region and no other). The
  // walls whose lists the walk may order otherwise: those of every other cycle, new or gone, of
  // the cycles that made no region before, and of a cycle met before one that came before it in
  // the walk of before (any two cycles on a wall then keep their order on every other wall).
  void matchCycles(const WallGraph& graph, const OdGeVector2d& back) {
    matchKept = matchAsTwoBack(graph, back);
    if (!matchKept) {
      matchCyclesWhole(graph, back);
      return;
    }
    ++gKeptMatches.taken;
    if (!WallGraph::checkingMovedWalks()) return;
    // (Checking: the whole match's answers, compared.)
    ++gKeptMatches.checked;
    const std::vector<std::size_t> keptAt = backAt;
    const std::vector<std::uint64_t> keptHashes = cycleHashes;
    const std::vector<char> keptTaken = imageTaken;
    const std::vector<OdDbObjectId> keptAsked = asked.ids();
    matchCyclesWhole(graph, back);
    bool same = keptAt == backAt && keptTaken == imageTaken && keptAsked == asked.ids();
    for (const std::size_t i : olderCyclePrimitives) same = same && keptHashes[i] == cycleHashes[i];
    if (!same) ++gKeptMatches.differing;
  }

  // For a walk taken again from two rebuilds back, where the rebuild before matched its own
  // walk's cycles to the images of two back: each primitive of this walk is the one of two back
  // that made an image then, and one the rebuild before found that image's cycle again in made
  // its image of that cycle (the very points and walls, not reversed, its region's outline as
  // long): so each primitive's cycle is that image's, and no other primitive's cycle is one of
  // the images before (a cycle that came back then was found then, and an image of before no
  // cycle of two back made is one of a cycle not in this walk). Only the cycles not found are
  // hashed. False, leaving the match to the whole one, where anything it reads is missing.
  //
  // For the last walk taken again (walkOneBack), each primitive that made an image before, not
  // reversed, is matched to it (the image's points and walls are the primitive's, its region as
  // long), and no other one is.
  bool matchAsTwoBack(const WallGraph& graph, const OdGeVector2d& back) {
    const std::vector<std::size_t>* cycleList = nullptr;
    if (walkTwoBack && matchedBefore && olderKnown && std::memcmp(&olderBack, &back, sizeof back) == 0)
      cycleList = &olderCyclePrimitives;
    else if (walkOneBack && std::memcmp(&formerCycles.back, &back, sizeof back) == 0)
      cycleList = &formerCycles.cyclePrimitives;
    if (!cycleList) return false;
    const auto prims = graph.primitives();
    const std::size_t count = formerCycles.images.size();
    if (formerCycles.primitiveOf.size() != count) return false;
    asked.clear();
    backAt.assign(prims.size(), kNone);
    cycleHashes.assign(prims.size(), 0);
    imageTaken.assign(count, 0);
    if (walkOneBack) {
      for (std::size_t m = 0; m < count; ++m) {
        const std::size_t p = formerCycles.primitiveOf[m];
        if (p == kNoPrimitive || formerCycles.images[m].reversed) continue;
        if (p >= prims.size() || backAt[p] != kNone) return false;
        backAt[p] = m;
      }
    } else {
      imageOfBefore.assign(backAtBefore.size(), kNone);
      for (std::size_t m = 0; m < count; ++m) {
        const std::size_t p = formerCycles.primitiveOf[m];
        if (p == kNoPrimitive) continue;
        if (p >= imageOfBefore.size()) return false;
        imageOfBefore[p] = m;
      }
      for (std::size_t before = 0; before < backAtBefore.size(); ++before) {
        const std::size_t k = backAtBefore[before];
        if (k == kNone) continue;
        const std::size_t p = k < olderPrimitiveOf.size() ? olderPrimitiveOf[k] : kNoPrimitive;
        const std::size_t m = imageOfBefore[before];
        if (p == kNoPrimitive || p >= prims.size() || m == kNone || backAt[p] != kNone) return false;
        backAt[p] = m;
      }
    }
    // The walls whose lists the walk may order otherwise, as the whole match finds them.
    std::int64_t latest = -1;
    for (const std::size_t i : *cycleList) {
      if (i >= prims.size()) return false;
      const WallGraphPrimitive& prim = *prims[i];
      const std::size_t at = backAt[i];
      if (at != kNone) {
        const CycleImage& image = formerCycles.images[at];
        if (imageTaken[at] || image.reversed) return false;
        imageTaken[at] = 1;
        cycleHashes[i] = image.h;
        if (image.ordinal > latest) {
          latest = image.ordinal;
          continue;
        }
      } else {
        const std::size_t n = prim.sequence.size();
        points.clear();
        for (std::size_t k = 0; k < n; ++k) points.push_back(prim.sequence[k].first + back);
        cycleHashes[i] = cycleHash(points.data(), prim.wallIds.data(), n);
      }
      for (const OdDbObjectId& wall : prim.wallIds) asked.add(wall);
    }
    askUntaken();
    return true;
  }

  // The walls of the images no cycle took, and of the cycles before that made no region.
  void askUntaken() {
    for (std::size_t j = 0; j < formerCycles.images.size(); ++j)
      if (!imageTaken[j])
        for (std::size_t k = 0; k < formerCycles.images[j].count; ++k)
          asked.add(formerCycles.walls[formerCycles.images[j].begin + k]);
    for (const OdDbObjectId& wall : formerCycles.strays) asked.add(wall);
  }

  void matchCyclesWhole(const WallGraph& graph, const OdGeVector2d& back) {
    // The images of before by their hashes, made for the whole match only.
    formerByCycle.reset(formerCycles.images.size());
    for (std::size_t k = 0; k < formerCycles.images.size(); ++k) formerByCycle.add(formerCycles.images[k].h, k);
    asked.clear();
    const auto prims = graph.primitives();
    backAt.assign(prims.size(), kNone);
    cycleHashes.assign(prims.size(), 0);
    imageTaken.assign(formerCycles.images.size(), 0);
    const std::size_t count = formerCycles.images.size();
    // The cycle before that is tried first: the one after the last found (the walk meets most
    // cycles in the order it met them before); the others through the hash.
    std::size_t next = 0;
    std::int64_t latest = -1;
    // (The hash is one of the points and walls alone: a cycle with the very points and walls of
    // an image has that image's hash, and the one tried first is compared before it is hashed.)
    const auto sameAsImage = [&](std::size_t j, const WallGraphPrimitive& prim) {
      const CycleImage& image = formerCycles.images[j];
      const std::size_t n = prim.sequence.size();
      if (imageTaken[j] || image.reversed || image.count != n) return false;
      const std::shared_ptr<RoomBoundary>& region = former[formerCycles.placeOf[j]];
      return region && region->edges.size() == n &&
             sameCycle(points.data(), prim.wallIds.data(), &formerCycles.points[image.begin],
                       &formerCycles.walls[image.begin], n);
    };
    const auto same = [&](std::size_t j, std::uint64_t h, const WallGraphPrimitive& prim) {
      return formerCycles.images[j].h == h && sameAsImage(j, prim);
    };
    for (std::size_t i = 0; i < prims.size(); ++i) {
      const WallGraphPrimitive& prim = *prims[i];
      if (prim.type != WallGraphPrimitive::kMinimalCycle || prim.wallIds.size() != prim.sequence.size()) continue;
      const std::size_t n = prim.sequence.size();
      if (next + 2 < count) __builtin_prefetch(former[formerCycles.placeOf[next + 2]].get());
      points.clear();
      for (std::size_t k = 0; k < n; ++k) points.push_back(prim.sequence[k].first + back);
      std::size_t at = next < count && sameAsImage(next, prim) ? next : kNone;
      const std::uint64_t h =
          at != kNone ? formerCycles.images[at].h : cycleHash(points.data(), prim.wallIds.data(), n);
      cycleHashes[i] = h;
      if (at == kNone)
        formerByCycle.find(h, [&](std::size_t j) {
          if (!same(j, h, prim)) return false;
          at = j;
          return true;
        });
      if (at != kNone) {
        imageTaken[at] = 1;
        backAt[i] = at;
        next = at + 1;
        if (formerCycles.images[at].ordinal > latest) {
          latest = formerCycles.images[at].ordinal;
          continue;
        }
      }
      for (const OdDbObjectId& wall : prim.wallIds) asked.add(wall);
    }
    askUntaken();
  }
  // The image of the cycle of the region just listed.
  void addImage(std::uint64_t h, const OdGePoint2d* p, const OdDbObjectId* w, std::size_t n, std::int64_t ordinal,
                bool reversed, std::size_t primitive) {
    cycles.images.push_back(CycleImage{h, cycles.points.size(), n, ordinal, reversed});
    cycles.primitiveOf.push_back(primitive);
    cycles.points.insert(cycles.points.end(), p, p + n);
    cycles.walls.insert(cycles.walls.end(), w, w + n);
  }

  // The region of the rebuild before with this outline, taken out of the pool; null if none.
  std::shared_ptr<RoomBoundary> takeFormer(const std::vector<WallEdge>& outline, std::uint64_t h, double& area,
                                          RegionMeasures& measured) {
    std::shared_ptr<RoomBoundary> taken;
    formerByOutline.find(h, [&](std::size_t place) {
      std::shared_ptr<RoomBoundary>& region = former[place];
      if (!region || !sameOutline(region->edges, outline)) return false;
      area = formerAreas[place];
      measured = std::move(formerMeasures[place]);
      measured.from = place;
      taken = std::move(region);
      return true;
    });
    return taken;
  }
};

VhLevelObjManager::GraphEdgePtr& VhLevelObjManager::getGraphWallEdge(const OdDbObjectId& wallId, const OdGePoint2d& a,
                                                                     const OdGePoint2d& b, std::int32_t wallNumber) {
  // The records this rebuild made or took come first in the wall's list, in the order it asked
  // for them. A record of the rebuild before with the same ends is taken again (a wall piece that
  // did not change keeps its record, and what holds it sees the same piece); any other piece gets
  // a new record. Either way its place is the next one after those taken.
  std::vector<GraphEdgePtr>& list = graphStore_->records.of(wallId, wallNumber, graphWallEdges_);
  std::size_t taken = 0;
  for (; taken < list.size() && list[taken] && list[taken]->rebuild == graphRebuild_; ++taken)
    if (sameEnds(list[taken]->segment, a, b)) return list[taken];
  for (std::size_t k = taken; k < list.size(); ++k) {
    GraphEdgePtr& e = list[k];
    if (!e || !sameEnds(e->segment, a, b)) continue;
    std::swap(list[taken], e);
    GraphEdgePtr& kept = list[taken];
    kept->rebuild = graphRebuild_;
    kept->segment.set(a, b);
    kept->listed = 0;
    return kept;
  }
  auto edge = std::make_shared<GraphWallEdge>();
  edge->wallId = wallId;
  edge->segment.set(a, b);
  edge->rebuild = graphRebuild_;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(taken), std::move(edge));
  return list[taken];
}

VhLevelObjManager::KeptGraphCounts VhLevelObjManager::keptGraphCounts() {
  return KeptGraphCounts{gKeptFills.taken.load(), gKeptMatches.taken.load(),
                         gKeptFills.checked.load() + gKeptMatches.checked.load() + gKeptHoles.checked.load(),
                         gKeptFills.differing.load() + gKeptMatches.differing.load() + gKeptHoles.differing.load(),
                         gKeptHoles.taken.load()};
}

void VhLevelObjManager::retireWallGraph() {
  ++graphRebuild_;
  // The records keep the regions listed on them until this rebuild has listed its own (what is
  // left of those of before goes then) or drops them (their lists emptied: the regions and the
  // records hold each other).
  graphStore_->records.start(graphRebuild_, graphListsLeft_, graphWallEdges_.size());
  graphListsLeft_ = false;
  // The regions go to the pool the rebuild takes them from, with the areas the last sort gave
  // them (none when the list is not the one that sort left).
  WallGraphStore& store = *graphStore_;
  // The walk's part of the images of two back (those the rebuild before took its regions by).
  store.olderKnown = store.formerCyclesWhole;
  store.olderPrimitiveOf.swap(store.formerCycles.primitiveOf);
  store.olderCyclePrimitives.swap(store.formerCycles.cyclePrimitives);
  store.olderBack = store.formerCycles.back;
  store.formerCyclesWhole = false;
  store.formerHolesNoted = false;
  store.former.clear();
  store.formerAreas.clear();
  store.formerMeasures.clear();
  store.formerByOutline.clear();
  store.formerByCycle.clear();
  store.formerCycles.clear();
  store.formerHashes.clear();
  store.formerOutlinesApart = false;
  // The match of the rebuild before, where it matched (over the primitives of its walk).
  store.backAtBefore.swap(store.backAt);
  store.matchedBefore = store.takingOver;
  const bool sorted = store.sortAreas.size() == roomRegions_.size() && store.measures.size() == roomRegions_.size() &&
                      store.hashes.size() == roomRegions_.size() &&
                      std::equal(roomRegions_.begin(), roomRegions_.end(), store.sortAreas.begin(),
                                 [](const auto& r, const auto& a) { return r.get() == a.first; });
  if (sorted) {
    store.former.swap(roomRegions_);
    store.formerMeasures.swap(store.measures);
    store.formerByOutline.reset(store.former.size());
    bool apart = true;
    for (std::size_t k = 0; k < store.former.size(); ++k) {
      store.formerAreas.push_back(store.sortAreas[k].second);
      if (store.former[k]) apart = store.formerByOutline.add(store.hashes[k], k) && apart;
    }
    store.formerHashes.swap(store.hashes);
    store.formerHolesNoted = store.holesNoted;
    // The cycles' images where the last rebuild made one of every region.
    if (store.cycles.whole(store.former.size())) {
      store.formerCycles.swap(store.cycles);
      store.formerOutlinesApart = apart;
      store.formerCyclesWhole = true;
    }
  }
  store.holesNoted = false;
  store.sortAreas.clear();
  store.measures.clear();
  store.measuresAt.clear();
  store.hashes.clear();
  store.cycles.clear();
  store.takingOver = false;
  store.matchKept = false;
  roomRegions_.clear();
  dropReadIndex();
}

void VhLevelObjManager::dropUntakenGraphEdges() {
  const auto dropUntaken = [this](std::vector<GraphEdgePtr>& edges) {
    while (!edges.empty() && (!edges.back() || edges.back()->rebuild != graphRebuild_)) {
      if (edges.back()) edges.back()->regions.clear();
      edges.pop_back();
    }
  };
  const std::vector<RecordLists::List*>& touched = graphStore_->records.touched();
  if (graphStore_->takingOver) {
    // Only the lists of the walls asked for again can lose records: every other wall's list is
    // that of the rebuild before, record for record.
    for (const OdDbObjectId& wallId : graphStore_->asked.ids()) {
      const auto it = graphWallEdges_.find(wallId);
      if (it == graphWallEdges_.end()) continue;
      dropUntaken(it->second);
      if (!it->second.empty()) continue;
      graphWallEdges_.erase(it);
      graphListsLeft_ = true;
    }
    return;
  }
  for (RecordLists::List* list : touched) dropUntaken(*list);
  // Lists this rebuild never asked for (walls that bound no region now) go whole; every list
  // asked for holds a record taken.
  if (touched.size() == graphWallEdges_.size()) return;
  for (auto it = graphWallEdges_.begin(); it != graphWallEdges_.end();) {
    dropUntaken(it->second);
    if (!it->second.empty()) {
      ++it;
      continue;
    }
    it = graphWallEdges_.erase(it);
    graphListsLeft_ = true;
  }
}

void VhLevelObjManager::releaseWallGraph() {
  for (auto& [wallId, edges] : graphWallEdges_)
    for (GraphEdgePtr& edge : edges)
      if (edge) edge->regions.clear();
  graphWallEdges_.clear();
  graphListsLeft_ = true;
  roomRegions_.clear();
  dropReadIndex();
}

void VhLevelObjManager::fillWallGraph(WallGraphStore& store, const OdGeVector2d& shift) {
  WallGraph& graph = store.graph;
  VertexKeys& map = store.keys;
  WallGraphStore::FillTape& tape = store.tape;
  using TapeJunction = WallGraphStore::FillTape::Junction;
  using TapeWall = WallGraphStore::FillTape::Wall;
  // Sized by the fill before (the tables grow when the storey did): the walk over every junction
  // is paid once, not once more to count them.
  const std::size_t junctions = store.junctionCount;
  map.start(junctions + 2 * wallLinks_.size());
  // Each junction's wall and vertex as the fill meets them, in that order, for the pieces of one
  // wall joined again at the end without walking the walls once more.
  std::vector<std::pair<OdDbObjectId, std::int32_t>>& met = store.junctionVertices;
  met.clear();
  tape.next.clear();
  std::vector<TapeWall>& order = tape.nextWalls;
  order.clear();
  // Whether the calls are those of the fill before but for the ids of junctions noted.
  store.movesKnown = false;
  store.walkTaken = false;
  store.moves.clear();
  store.movesSeen.clear();
  bool sameCalls = true;
  // The tape's walls in the list's order: each entry's place in the list is its position (every
  // sort and move of the list's nodes sets it). Where the places are not those of a list of
  // that many walls, the fill reads every wall.
  const std::size_t n = tape.walls.size();
  const bool sameList =
      (passLog_ && tape.log.lock() == passLog_) || (passIndex_ && tape.index.lock() == passIndex_);
  bool fromTape = tape.usable && sameList && n == walls_.size() &&
                  std::memcmp(&tape.shift, &shift, sizeof shift) == 0 && map.epoch() == tape.keysEpoch;
  // Each list place's wall of the tape, with whether its junctions changed since (one read of
  // each entry); the places whose walls changed.
  constexpr std::uint32_t kNoWall = ~std::uint32_t(0);
  constexpr std::uint32_t kChanged = std::uint32_t(1) << 31;
  std::vector<std::uint32_t>& changed = tape.readNow;
  changed.clear();
  if (fromTape) {
    std::vector<std::uint32_t>& at = tape.at;
    at.assign(n, kNoWall);
    constexpr std::size_t kAhead = 16;
    for (std::size_t w = 0; fromTape && w < n; ++w) {
      // The entries lie scattered: each one is fetched a few walls ahead.
      if (w + kAhead < n) __builtin_prefetch(tape.walls[w + kAhead].entry);
      const TapeWall& wall = tape.walls[w];
      const std::uint32_t place = wall.entry->listPosition;
      fromTape = place < n && at[place] == kNoWall && w < kChanged;
      if (!fromTape) break;
      const bool moved = wall.entry->revision != wall.revision;
      at[place] = static_cast<std::uint32_t>(w) | (moved ? kChanged : 0);
      if (moved) changed.push_back(place);
      // (A wall at another place is filled with another number.)
      sameCalls = sameCalls && place == w;
    }
  }
  sameCalls = sameCalls && fromTape;
  const bool inPlace = sameCalls;
  // Whether each gap link is needed, as the fill asks it (nothing of the graph is read).
  using LinkAnswer = WallGraphStore::FillTape::LinkAnswer;
  using ReadWall = WallGraphStore::FillTape::ReadWall;
  std::vector<LinkAnswer>& answers = tape.nextLinkAnswers;
  std::vector<ReadWall>& read = tape.nextLinkWalls;
  answers.clear();
  read.clear();
  // (The entries the answers of before read are those of this list while the tape's is.)
  const bool answersStand = tape.usable && sameList && n == walls_.size();
  for (std::size_t l = 0; l < wallLinks_.size(); ++l) {
    const WallLink& link = wallLinks_[l];
    LinkAnswer answer{link.wallA, link.wallB, false, static_cast<std::uint32_t>(read.size()), 0};
    const LinkAnswer* before = answersStand && l < tape.linkAnswers.size() ? &tape.linkAnswers[l] : nullptr;
    if (before && before->wallA == link.wallA && before->wallB == link.wallB &&
        std::all_of(tape.linkWalls.begin() + before->begin, tape.linkWalls.begin() + before->begin + before->count,
                    [](const ReadWall& w) { return w.entry->revision == w.revision; })) {
      answer.closed = before->closed;
      read.insert(read.end(), tape.linkWalls.begin() + before->begin,
                  tape.linkWalls.begin() + before->begin + before->count);
    } else {
      // A link is not needed when a wall met by A also meets B: the walls close the gap already.
      const LevelWallEntry* a = findWallEntry(link.wallA);
      if (a) {
        read.push_back(ReadWall{a, a->revision});
        for (const WallJunction& j : a->junctions) {
          const LevelWallEntry* other = j.otherWallId.isNull() ? nullptr : findWallEntry(j.otherWallId);
          if (!other) continue;
          read.push_back(ReadWall{other, other->revision});
          if (std::any_of(other->junctions.begin(), other->junctions.end(),
                          [&](const WallJunction& x) { return x.otherWallId == link.wallB; })) {
            answer.closed = true;
            break;
          }
        }
      }
    }
    answer.count = static_cast<std::uint32_t>(read.size()) - answer.begin;
    answers.push_back(answer);
    if (!before || before->closed != answer.closed) sameCalls = false;
  }
  std::vector<TapeJunction>& ends = tape.nextLinkEnds;
  ends.assign(2 * wallLinks_.size(), TapeJunction{-1, OdGePoint2d()});
  // The calls of the fill before the last one again, where each wall is at its place of then and
  // was at the last fill, and the walls either fill read (the two tapes differ nowhere else) and
  // the links give the junctions and ends of then, point for point (the same point has the same
  // key, and the key the same id while the table stands): that fill's walk is taken again
  // without the calls.
  // The links' answers those of a fill, the open ones' ends its ends point for point.
  const auto linksAsIn = [&](const std::vector<LinkAnswer>& answersThen, const std::vector<TapeJunction>& endsThen) {
    for (std::size_t l = 0; l < answers.size(); ++l) {
      if (answers[l].closed != answersThen[l].closed) return false;
      if (answers[l].closed) continue;
      const WallLink& link = wallLinks_[l];
      const OdGePoint2d pa = link.pointA + shift, pb = link.pointB + shift;
      const TapeJunction &ea = endsThen[2 * l], &eb = endsThen[2 * l + 1];
      if (ea.id < 0 || eb.id < 0 || std::memcmp(&ea.point, &pa, sizeof pa) != 0 ||
          std::memcmp(&eb.point, &pb, sizeof pb) != 0)
        return false;
    }
    return true;
  };
  const auto asTwoBack = [&] {
    const std::vector<TapeWall>& older = tape.olderWalls;
    const std::vector<std::uint32_t>& at = tape.at;
    const std::vector<std::uint32_t>& atBefore = tape.atBefore;
    std::vector<std::uint32_t>& either = tape.readEither;
    either.clear();
    if (!fromTape || !tape.readKnown || older.size() != n || atBefore.size() != n ||
        tape.olderLinkAnswers.size() != answers.size() || tape.olderLinkEnds.size() != ends.size())
      return false;
    // Each list place's wall the one of then (through the last tape: the list's order may swing
    // with the edit's walls).
    for (std::size_t k = 0; k < n; ++k)
      if ((atBefore[at[k] & ~kChanged] & ~kChanged) != k) return false;
    // The junctions at place k of two back as the tape gives them now (the last tape's, at w, or
    // the entry's where they changed since).
    const auto sameAsOlder = [&](std::uint32_t k, const TapeWall& last, bool fromEntry) {
      const TapeWall& then = older[k];
      if (then.entry != last.entry || then.wallId != last.wallId) return false;
      if (fromEntry) {
        const LevelWallEntry& entry = *last.entry;
        if (entry.junctions.size() != then.count) return false;
        for (std::uint32_t i = 0; i < then.count; ++i) {
          const OdGePoint2d p = entry.junctions[i].point + shift;
          if (std::memcmp(&p, &tape.olderJunctions[then.begin + i].point, sizeof p) != 0) return false;
        }
        return true;
      }
      if (last.count != then.count) return false;
      for (std::uint32_t i = 0; i < then.count; ++i) {
        const TapeJunction& u = tape.junctions[last.begin + i];
        const TapeJunction& v = tape.olderJunctions[then.begin + i];
        if (u.id != v.id || std::memcmp(&u.point, &v.point, sizeof u.point) != 0) return false;
      }
      return true;
    };
    for (const std::uint32_t k : changed) {
      if (!sameAsOlder(k, tape.walls[at[k] & ~kChanged], true)) return false;
      either.push_back(k);
    }
    for (const std::uint32_t w : tape.read) {
      if (w >= n) return false;
      const TapeWall& last = tape.walls[w];
      const std::uint32_t k = last.entry->listPosition;
      if (k >= n) return false;
      if (last.entry->revision != last.revision) continue;  // (read now: compared above)
      if (!sameAsOlder(k, last, false)) return false;
      either.push_back(k);
    }
    return linksAsIn(tape.olderLinkAnswers, tape.olderLinkEnds);
  };
  // The calls of the last fill again: no wall changed since, each at its place, the links as then.
  const auto asLast = [&] {
    return inPlace && changed.empty() && tape.linkAnswers.size() == answers.size() &&
           tape.linkEnds.size() == ends.size() && linksAsIn(tape.linkAnswers, tape.linkEnds);
  };
  // The whole fill: the graph given every wall's calls in the list's order, then the links'.
  const auto fillWhole = [&] {
    graph.clear();
    graph.reserve(junctions + 2 * wallLinks_.size(), junctions + wallLinks_.size());
    // A wall's junctions from its entry. A junction at the very point of the one in its place on
    // the tape (given) takes that one's vertex: the same point has the same key.
    const auto readWall = [&](LevelWallEntry& entry, std::int32_t number, const TapeWall* before) {
      const auto begin = static_cast<std::uint32_t>(tape.next.size());
      std::int32_t previous = -1;
      std::uint32_t at = 0;
      for (WallJunction& j : entry.junctions) {
        const OdGePoint2d p = j.point + shift;
        const TapeJunction* was = before && at < before->count ? &tape.junctions[before->begin + at] : nullptr;
        ++at;
        std::int32_t v = -1;
        if (was && std::memcmp(&was->point, &p, sizeof p) == 0) {
          v = was->id;
          if (map.meet(v)) graph.addVertex(p, v);
        } else {
          v = vertexFor(graph, map, p, j.vertexIndex);
          if (!was)
            sameCalls = false;
          else if (was->id != v)
            store.movesSeen.push_back({was->id, v, map.lastMetFresh()});
        }
        j.vertexIndex = v;
        met.emplace_back(entry.wallId, v);
        tape.next.push_back(TapeJunction{v, p});
        if (previous >= 0 && v >= 0 && previous != v) graph.addEdge(previous, v, entry.wallId, 0, number);
        previous = v;
      }
      if (before && at != before->count) sameCalls = false;
      order.push_back(
          TapeWall{&entry, entry.wallId, entry.revision, begin, static_cast<std::uint32_t>(tape.next.size()) - begin});
    };
    if (fromTape) {
      // The list's walls in its order, as below, each wall whose junctions did not change since
      // taking the vertices its junctions gave then: the same points give the same keys and ids,
      // so the graph is given the very additions, in the very order, that reading them would.
      for (std::size_t k = 0; k < n; ++k) {
        const TapeWall& wall = tape.walls[tape.at[k] & ~kChanged];
        const auto number = static_cast<std::int32_t>(k);
        if ((tape.at[k] & kChanged) != 0) {
          readWall(*wall.entry, number, &wall);
          continue;
        }
        const auto begin = static_cast<std::uint32_t>(tape.next.size());
        std::int32_t previous = -1;
        for (std::uint32_t i = wall.begin; i < wall.begin + wall.count; ++i) {
          const TapeJunction& j = tape.junctions[i];
          if (map.meet(j.id)) graph.addVertex(j.point, j.id);
          met.emplace_back(wall.wallId, j.id);
          tape.next.push_back(j);
          if (previous >= 0 && previous != j.id) graph.addEdge(previous, j.id, wall.wallId, 0, number);
          previous = j.id;
        }
        order.push_back(TapeWall{wall.entry, wall.wallId, wall.revision, begin, wall.count});
      }
    } else {
      // The walls' entries and their junctions lie scattered: the entries are listed first, so
      // that the junctions of walls further on are fetched while a wall is filled.
      std::vector<LevelWallEntry*>& entries = store.entries;
      entries.clear();
      for (LevelWallEntry& entry : walls_) entries.push_back(&entry);
      constexpr std::size_t kAhead = 8;
      for (std::size_t w = 0; w < entries.size(); ++w) {
        if (w + kAhead < entries.size()) __builtin_prefetch(entries[w + kAhead]->junctions.data());
        readWall(*entries[w], static_cast<std::int32_t>(w), nullptr);
      }
    }
    store.junctionCount = met.size();
    // A link's end at the very point of the end in its place the fill before met takes that
    // one's vertex (the same point has the same key, and the key the same id while the table
    // stands).
    const bool sameKeys = map.epoch() == tape.keysEpoch;
    const auto linkEnd = [&](const OdGePoint2d& p, std::size_t slot) {
      const std::vector<TapeJunction>& before = tape.linkEnds;
      std::int32_t v = -1;
      if (sameKeys && slot < before.size() && before[slot].id >= 0 &&
          std::memcmp(&before[slot].point, &p, sizeof p) == 0) {
        v = before[slot].id;
        if (map.meet(v)) graph.addVertex(p, v);
      } else {
        v = vertexFor(graph, map, p);
        if (slot >= before.size() || before[slot].id < 0)
          sameCalls = false;
        else if (before[slot].id != v)
          store.movesSeen.push_back({before[slot].id, v, map.lastMetFresh()});
      }
      ends[slot] = TapeJunction{v, p};
      return v;
    };
    for (std::size_t l = 0; l < wallLinks_.size(); ++l) {
      if (answers[l].closed) continue;
      const WallLink& link = wallLinks_[l];
      const std::int32_t va = linkEnd(link.pointA + shift, 2 * l);
      const std::int32_t vb = linkEnd(link.pointB + shift, 2 * l + 1);
      if (va != vb) graph.addEdge(va, vb, OdDbObjectId(), 0);
    }
    map.finish();
    for (const auto& [wallId, v] : met)
      if (v >= 0) graph.dissolveVertex(wallId, v);
    // The calls are those of the fill before with each noted id of then given as one of now
    // where each id of now noted was new to this fill where first met and not one of the fill
    // before, stands for one id of then only, and no id of then noted was met by this fill: the
    // ids then and now are then one for one, and the graphs are the same but for the ids and the
    // points.
    if (fromTape && sameCalls && tape.linkAnswers.size() == wallLinks_.size()) {
      std::unordered_map<std::int32_t, std::int32_t> beforeOf;
      bool oneForOne = true;
      for (const WallGraphStore::MoveSeen& seen : store.movesSeen) {
        const auto [it, first] = beforeOf.emplace(seen.now, seen.before);
        oneForOne = oneForOne && (first ? seen.fresh && !map.metNow(seen.before) : it->second == seen.before);
        if (!oneForOne) break;
        if (first) store.moves.emplace_back(seen.before, seen.now);
      }
      store.movesKnown = oneForOne;
    }
  };
  const bool twoBack = asTwoBack();
  const bool checking = WallGraph::checkingMovedWalks();
  const bool checkTwoBack = twoBack && checking && graph.canTakeWalkTwoBackUnfilled();
  const bool last = asLast();
  const bool checkLast = last && checking && graph.canTakeLastWalkUnfilled();
  store.walkOfTwoBack = false;
  if (twoBack && graph.takeWalkTwoBackUnfilled()) {
    ++gKeptFills.taken;
    // The tape of two back is this fill's, each wall either fill read with its revision now.
    for (const std::uint32_t k : tape.readEither) tape.olderWalls[k].revision = tape.olderWalls[k].entry->revision;
    for (const std::uint32_t w : changed) {
      const TapeWall& wall = tape.olderWalls[w];
      for (std::uint32_t i = 0; i < wall.count; ++i)
        wall.entry->junctions[i].vertexIndex = tape.olderJunctions[wall.begin + i].id;
    }
    tape.walls.swap(tape.olderWalls);
    tape.junctions.swap(tape.olderJunctions);
    ends = tape.olderLinkEnds;
    map.finishAs(tape.olderIdsInUse);
    std::swap(tape.idsInUse, tape.olderIdsInUse);
    store.junctionCount = tape.junctions.size();
    store.walkTaken = true;
    store.walkOfTwoBack = true;
  } else if (last && graph.takeLastWalkUnfilled()) {
    ++gKeptFills.taken;
    // The last tape is this fill's too.
    tape.olderWalls = tape.walls;
    tape.olderJunctions = tape.junctions;
    ends = tape.linkEnds;
    map.finishAs(tape.idsInUse);
    tape.olderIdsInUse = tape.idsInUse;
    store.walkTaken = true;
  } else {
    fillWhole();
    tape.olderWalls.swap(order);
    tape.olderWalls.swap(tape.walls);
    tape.olderJunctions.swap(tape.next);
    tape.olderJunctions.swap(tape.junctions);
    tape.olderIdsInUse = std::exchange(tape.idsInUse, map.inUse());
  }
  // The tape of this fill, for the next: usable while the pass log or index it was made under
  // stands. The last one's kept as the one before the last; the one of two back stays in the
  // next fill's own lists until that fill starts (see fillAsTwoBack).
  tape.olderLinkEnds.swap(ends);
  tape.olderLinkEnds.swap(tape.linkEnds);
  tape.olderLinkAnswers.swap(answers);
  tape.olderLinkAnswers.swap(tape.linkAnswers);
  tape.linkWalls.swap(read);
  tape.read.swap(changed);
  tape.atBefore.swap(tape.at);
  tape.readKnown = fromTape;
  tape.log = passLog_;
  tape.index = passIndex_;
  tape.shift = shift;
  tape.keysEpoch = map.epoch();
  tape.usable = passLog_ != nullptr || passIndex_ != nullptr;
  // (Checking: a fill found to make the calls of two back made them, as the whole fill tells,
  // and left the tape the fill without them leaves.)
  if (checkTwoBack) {
    ++gKeptFills.checked;
    if (!(graph.hasWalkTwoBack() && store.fillAsTwoBack() && store.tapesAlike()))
      ++gKeptFills.differing;
  }
  // (Likewise a fill found to make the calls of the last one: it left the tape as it was, and
  // the walk before is taken as it stands.)
  if (checkLast) {
    ++gKeptFills.checked;
    if (!(store.movesKnown && store.moves.empty() && store.tapeAsLast())) ++gKeptFills.differing;
  }
}

namespace {

// The graph's open chains, in its coordinates for the next round: their edges keep the wall id
// as owner and make no graph-edge record.
void chainsOf(const WallGraph& graph, std::vector<Filament>& chains) {
  chains.clear();
  for (const std::unique_ptr<WallGraphPrimitive>& prim : graph.primitives()) {
    const auto& seq = prim->sequence;
    if (prim->type != WallGraphPrimitive::kFilament || seq.size() < 2) continue;
    Filament chain;
    for (std::size_t k = 0; k + 1 < seq.size() && k < prim->wallIds.size(); ++k)
      chain.addEdge(WallEdge(prim->wallIds[k], OdGeLineSeg2d(seq[k].first, seq[k + 1].first), prim->flags[k]));
    chains.push_back(std::move(chain));
  }
}

}  // namespace

VhLevelObjManager::RegionShape& VhLevelObjManager::shapeOf(Boundary& region) {
  const auto known = shapeOfRegion_.find(&region);
  if (known != shapeOfRegion_.end()) return *known->second;
  // The outline as it stands: each edge's wall, flag and end points, exactly.
  std::string key;
  key.reserve(region.edges.size() * (4 * sizeof(double) + sizeof(std::uint64_t) + 1));
  const auto put = [&](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
  for (const WallEdge& e : region.edges) {
    const OdGeLineSeg2d s = e.getSegment();
    put(s.startPoint().x);
    put(s.startPoint().y);
    put(s.endPoint().x);
    put(s.endPoint().y);
    put(static_cast<std::uint64_t>(e.ownerId().getHandle().value()));
    put(e.flag());
  }
  RegionShape* shape = nullptr;
  if (const auto now = nextRegionShapes_.find(key); now != nextRegionShapes_.end()) {
    shape = &now->second;
    region.adoptOutlineTriangles(shape->outline);
  } else if (const auto before = regionShapes_.find(key); before != regionShapes_.end()) {
    shape = &nextRegionShapes_.emplace(key, std::move(before->second)).first->second;
    regionShapes_.erase(before);
    region.adoptOutlineTriangles(shape->outline);
  } else {
    shape = &nextRegionShapes_.emplace(key, RegionShape{region.outlineTriangles(), 0.0, false}).first->second;
  }
  shapeOfRegion_[&region] = shape;
  return *shape;
}

void VhLevelObjManager::collectRoomRegions(WallGraph& graph, std::vector<Filament>& leftovers,
                                           const OdGePoint2d& reference) {
  chainsOf(graph, leftovers);
  const OdGeVector2d back = reference.asVector();
  WallGraphStore& store = *graphStore_;
  const bool firstRound = &graph == &store.graph;
  const bool takingOver = store.takingOver && firstRound;
  if (firstRound) store.cycles.back = back;
  const auto prims = graph.primitives();
  // Whether a wall of a cycle is one whose data the edit changed (the edited walls are few: told
  // apart as ids, without hashing each wall).
  std::vector<OdDbObjectId> fewEdited;
  if (comparedWallData_.size() <= 8)
    for (const auto& [id, data] : comparedWallData_) fewEdited.push_back(id);
  const auto onEditedWall = [&](const OdDbObjectId* walls, std::size_t count) {
    if (comparedWallData_.empty()) return false;
    return std::any_of(walls, walls + count, [&](const OdDbObjectId& id) {
      return fewEdited.empty() ? comparedWallData_.count(id) != 0
                               : std::find(fewEdited.begin(), fewEdited.end(), id) != fewEdited.end();
    });
  };
  constexpr std::size_t kAhead = 8, kListAhead = 3;
  // Where the match was taken from the rebuild before's, the walk's cycles are listed (those of
  // two back): the other primitives are passed over unread, and so is a cycle taken again (its
  // image gives its points, walls and length).
  const bool listed = takingOver && store.matchKept;
  const std::vector<std::size_t>& cyclesListed =
      store.walkOneBack ? store.formerCycles.cyclePrimitives : store.olderCyclePrimitives;
  const std::size_t steps = listed ? cyclesListed.size() : prims.size();
  const auto primitiveAt = [&](std::size_t step) { return listed ? cyclesListed[step] : step; };
  // (A rebuild that attaches locally writes a few fields at the head of a region kept whole: only
  // those lines are fetched.)
  // Where the regions of before list their holes in their measures, a region taken again whole is
  // not read at all: its index, hole flag and siblings are given where the order's indices are.
  const bool holesNoted = takingOver && store.formerHolesNoted && store.match.local;
  if (holesNoted) ++gKeptHoles.taken;
  const bool checkingHoles = holesNoted && WallGraph::checkingMovedWalks();
  if (checkingHoles) ++gKeptHoles.checked;
  const auto prefetchRegion = [&](const RoomBoundary* region) {
    if (holesNoted) return;
    if (!store.match.local) {
      prefetchWhole(region);
      return;
    }
    const char* at = reinterpret_cast<const char*>(region);
    for (std::size_t line = 0; at && line < 4 * 64; line += 64) __builtin_prefetch(at + line);
  };
  for (std::size_t step = 0; step < steps; ++step) {
    const std::size_t i = primitiveAt(step);
    if (takingOver && step + kAhead < steps && store.backAt[primitiveAt(step + kAhead)] != WallGraphStore::kNone) {
      // The regions taken again lie scattered, in the order of the sort before: each one's
      // object and measures fetched a few cycles ahead (their renewal writes all over them),
      // then the storage of its room list, whose clearing reads it.
      const std::size_t ahead = store.formerCycles.placeOf[store.backAt[primitiveAt(step + kAhead)]];
      prefetchRegion(store.former[ahead].get());
      prefetchWhole(&store.formerMeasures[ahead]);
    }
    // (A rebuild that attaches locally clears the room lists of the few regions renewed only.)
    if (takingOver && !store.match.local && step + kListAhead < steps &&
        store.backAt[primitiveAt(step + kListAhead)] != WallGraphStore::kNone) {
      if (const RoomBoundary* region =
              store.former[store.formerCycles.placeOf[store.backAt[primitiveAt(step + kListAhead)]]].get())
        prefetchArrayHeader(region->roomIds);
    }
    const std::unique_ptr<WallGraphPrimitive>& prim = prims[i];
    const std::size_t image = takingOver ? store.backAt[i] : WallGraphStore::kNone;
    if (image != WallGraphStore::kNone ||
        (prim->type == WallGraphPrimitive::kMinimalCycle && prim->wallIds.size() == prim->sequence.size())) {
      if (firstRound) store.cycles.cyclePrimitives.push_back(i);
      const auto index = static_cast<std::int64_t>(roomRegions_.size());
      const std::size_t n = image != WallGraphStore::kNone ? store.formerCycles.images[image].count : prim->sequence.size();
      const auto numberOf = [&](std::size_t k) { return k < prim->tags.size() ? prim->tags[k] : -1; };
      std::vector<WallEdge>& outline = store.cycle.edges;
      if (image != WallGraphStore::kNone) {
        // The cycle of a region of before, as it was: the region comes back with its outline.
        // Only the records on walls asked for again are asked for (in the walk's order, as the
        // whole rebuild asks); a record other than the one the region holds makes the outline
        // anew with it, as a region taken again is renewed with the outline made.
        const std::size_t place = store.formerCycles.placeOf[image];
        std::shared_ptr<RoomBoundary> region = std::move(store.former[place]);
        const CycleImage was = store.formerCycles.images[image];
        const OdGePoint2d* p = &store.formerCycles.points[was.begin];
        const OdDbObjectId* w = &store.formerCycles.walls[was.begin];
        RegionMeasures& measured = store.formerMeasures[place];
        store.measuresAt.push_back(static_cast<std::uint32_t>(place) | WallGraphStore::kFormerMeasures);
        measured.from = place;
        if (!holesNoted) {
          measured.holesBefore.clear();
          for (const std::shared_ptr<Boundary>& h : region->holes) measured.holesBefore.push_back(h.get());
        } else if (checkingHoles &&
                   !std::equal(region->holes.begin(), region->holes.end(), measured.holesBefore.begin(),
                               measured.holesBefore.end(),
                               [](const std::shared_ptr<Boundary>& h, const Boundary* k) { return h.get() == k; })) {
          ++gKeptHoles.differing;
        }
        auto& records = store.askedRecords;
        records.clear();
        bool same = true;
        for (std::size_t k = 0; k < n; ++k) {
          if (!store.asked.has(w[k])) continue;
          const GraphEdgePtr& record = getGraphWallEdge(w[k], p[k], p[(k + 1) % n], numberOf(k));
          same = same && record == region->edges[k].graphEdge();
          records.emplace_back(k, record);
        }
        RoomMatchMemo& memo = store.match;
        // A rebuild that attaches locally keeps the very region on the very records, on walls
        // whose data did not change, as it is: its caches, holes and rooms stay until the hole
        // search and the room match say otherwise.
        measured.keptWhole = same && memo.local && !onEditedWall(w, n);
        // (Kept whole, the region is left unread: its index, hole flag and siblings, read by
        // nothing before, are given with its place in the order.)
        if (!measured.keptWhole) {
          if (memo.local) memo.holesBefore[region.get()] = region->holes;
          if (same) {
            region->renew(index);
          } else {
            outline.clear();
            std::size_t r = 0;
            for (std::size_t k = 0; k < n; ++k) {
              const bool renewed = r < records.size() && records[r].first == k;
              outline.emplace_back(renewed ? records[r].second : region->edges[k].graphEdge(), OdDbObjectId(),
                                   OdGeLineSeg2d(p[k], p[(k + 1) % n]), 0);
              if (renewed) ++r;
            }
            region->renew(index, outline);
          }
          region->roomIds.clear();
        }
        for (const auto& [k, record] : records) addRegionOnce(*record, region);
        store.sortAreas.emplace_back(region.get(), store.formerAreas[place]);
        store.hashes.push_back(store.formerHashes[place]);
        store.addImage(was.h, p, w, n, index, false, firstRound ? i : kNoPrimitive);
        roomRegions_.push_back(std::move(region));
        continue;
      }
      const auto& seq = prim->sequence;
      std::vector<OdGePoint2d>& points = store.points;
      points.clear();
      outline.clear();
      for (std::size_t k = 0; k < n; ++k) {
        const OdGePoint2d p = seq[k].first + back, q = seq[(k + 1) % n].first + back;
        points.push_back(p);
        outline.emplace_back(getGraphWallEdge(prim->wallIds[k], p, q, numberOf(k)), OdDbObjectId(), OdGeLineSeg2d(p, q),
                             0);
      }
      const bool valid = VhGeometric::_isValidLoop(points);
      const bool reversed = valid && VhGeometric::_signedPolygonAreaXY(outline) < 0.0;
      if (reversed) store.cycle.makeCounterClockwise();
      const std::uint64_t cycle = takingOver ? store.cycleHashes[i] : cycleHash(points.data(), prim->wallIds.data(), n);
      // A cycle that makes no region of the list: its region, listed on the records all the same,
      // has no place among the regions.
      const auto stray = [&](RoomBoundary& made) {
        store.cycles.strays.insert(store.cycles.strays.end(), prim->wallIds.begin(), prim->wallIds.end());
        made.index = kNoPlace;
      };
      // A valid outline of the rebuild before comes back as the region it was (its triangles and
      // area those of the same outline); any other makes a new region.
      // (The measures made in their place in the list, dropped again for a region let go.)
      double formerArea = 0.0;
      RegionMeasures* measured = valid ? &store.measures.emplace_back() : nullptr;
      const std::uint64_t hash = valid ? outlineHash(outline) : 0;
      std::shared_ptr<RoomBoundary> region = valid ? store.takeFormer(outline, hash, formerArea, *measured) : nullptr;
      const bool renewed = region != nullptr;
      if (valid && !renewed) {
        measured->lowest = lowestOf(points.data(), points.size());
        measured->lowestKnown = true;
      }
      if (renewed) {
        measured->holesBefore.clear();
        for (const std::shared_ptr<Boundary>& h : region->holes) measured->holesBefore.push_back(h.get());
        measured->keptWhole = false;
        if (store.match.local) store.match.holesBefore[region.get()] = region->holes;
        region->renew(index, outline);
        region->roomIds.clear();
      } else {
        region = std::make_shared<RoomBoundary>(index);
        region->edges = outline;
      }
      for (const WallEdge& e : outline) addRegionOnce(*e.graphEdge(), region);
      if (!valid) {
        stray(*region);
        continue;
      }
      if (renewed) {
        store.measuresAt.push_back(static_cast<std::uint32_t>(store.measures.size() - 1));
        store.sortAreas.emplace_back(region.get(), formerArea);
        store.hashes.push_back(hash);
        store.addImage(cycle, points.data(), prim->wallIds.data(), n, index, reversed, firstRound ? i : kNoPrimitive);
        roomRegions_.push_back(std::move(region));
        continue;
      }
      double area = 0.0;
      for (const Triangle2D& t : shapeOf(*region).outline) area += t.area();
      // (A region let go here frees its address for the next one: its shape is forgotten.)
      if (area > kMinRegionArea) {
        store.measuresAt.push_back(static_cast<std::uint32_t>(store.measures.size() - 1));
        store.sortAreas.emplace_back(region.get(), -1.0);
        store.hashes.push_back(hash);
        store.addImage(cycle, points.data(), prim->wallIds.data(), n, index, reversed, firstRound ? i : kNoPrimitive);
        roomRegions_.push_back(std::move(region));
      } else {
        store.measures.pop_back();
        shapeOfRegion_.erase(region.get());
        stray(*region);
      }
    }
  }
}

void VhLevelObjManager::rebuildWallGraph(bool refreshAllParts, bool markModified, bool compareLoops) {
  if (!wallGraphEnabled_) return;
  if (rebuildHolds_ > 0) {
    // The junctions are brought up to date when the network is first read (a refit matching its
    // walls through them) or when the hold ends, the regions when it ends.
    heldRefreshAllParts_ = heldRefreshAllParts_ || refreshAllParts;
    heldMarkModified_ = heldMarkModified_ || markModified;
    heldCompareLoops_ = heldRebuild_ ? heldCompareLoops_ && compareLoops : compareLoops;
    heldRebuild_ = true;
    return;
  }
  // Edits since the last pass answered locally: the regions are cut from a full pass's junctions.
  if (networkStale_) rerunWallNetwork(markModified);
  // The room nodes readied for the rebuild, or (where the rebuild attaches locally) left as
  // they are until the regions that changed are known.
  if (!graphStore_) graphStore_ = std::make_shared<WallGraphStore>();
  readyRoomNodesForRebuild(refreshAllParts, compareLoops, graphStore_->match);
  nextRegionShapes_.clear();
  shapeOfRegion_.clear();
  if (!graphStore_) graphStore_ = std::make_shared<WallGraphStore>();
  comparedWallData_ = std::move(wallHeightCache_);
  wallHeightCache_.clear();
  retireWallGraph();

  OdGePoint2d reference;
  for (const LevelWallEntry& entry : walls_) {
    if (entry.junctions.empty()) continue;
    const OdGePoint2d& p = entry.junctions.front().point;
    if (p.asVector().isZeroLength(OdGeContext::gTol)) continue;
    reference = p;
    break;
  }
  const OdGeVector2d shift = -reference.asVector();
  WallGraph& graph = graphStore_->graph;
  graph.setWallCenterLineFn([shift](const OdDbObjectId& id, OdGeLineSeg2d& line) {
    OdDbObjectPtr object = id.openObject();
    const VhWallObj* wall = object.isNull() ? nullptr : dynamic_cast<const VhWallObj*>(object.get());
    if (!wall) return false;
    const OdGeLineSeg2d c = wall->getCenterLine();
    line.set(c.startPoint() + shift, c.endPoint() + shift);
    return true;
  });
  // A fill that is the one before the last, as it was, walks as that one did (taken in the fill
  // where it need not make its calls at all). So does a fill that is the one before but for
  // some vertices' ids and points, where the vertices turn and lie in order as they did.
  graph.keepWalkBefore(true);
  fillWallGraph(*graphStore_, shift);
  bool twoBack = graphStore_->walkTaken && graphStore_->walkOfTwoBack;
  if (!graphStore_->walkTaken && !(graphStore_->movesKnown && graph.extractMoved(graphStore_->moves))) {
    twoBack = graph.hasWalkTwoBack() && graphStore_->fillAsTwoBack() && graph.extractAsTwoBack();
    if (!twoBack) graph.extractFilaments();
  }
  graphStore_->walkTwoBack = twoBack;
  graphStore_->walkOneBack = graphStore_->walkTaken && !graphStore_->walkOfTwoBack;
  WallGraphStore& store = *graphStore_;
  // The later rounds in a graph of their own: each graph's extraction starts from its own order
  // before. The second round's graph is made from the first round's chains alone, so it is
  // walked first: where it holds no cycle, the first round's cycles are all the regions.
  std::vector<Filament> leftovers;
  WallGraph& chains = store.chains;
  // (Counted by the walk: a walk taken again is not read for it.)
  bool chainsWalked = graph.chainCount() > 0;
  if (chainsWalked) {
    chainsOf(graph, leftovers);
    chains.setWallCenterLineFn(graph.wallCenterLineFn());
    buildWallGraphFromFilaments(chains, leftovers);
    chains.extractFilaments();
  }
  const bool chainsMakeNoRegion =
      !chainsWalked || std::none_of(chains.primitives().begin(), chains.primitives().end(), [](const auto& prim) {
        return prim->type == WallGraphPrimitive::kMinimalCycle;
      });
  store.takingOver = store.formerOutlinesApart && !store.former.empty() && chainsMakeNoRegion;
  if (store.takingOver) store.matchCycles(graph, reference.asVector());
  collectRoomRegions(graph, leftovers, reference);
  std::size_t before = 0;
  while (roomRegions_.size() != before && !leftovers.empty()) {
    before = roomRegions_.size();
    if (!std::exchange(chainsWalked, false)) {
      buildWallGraphFromFilaments(chains, leftovers);
      chains.extractFilaments();
    }
    collectRoomRegions(chains, leftovers, reference);
  }
  dropUntakenGraphEdges();
  // Each record asked for holds its outlines' regions first; a record of a wall not asked for
  // again holds those it held, and is readied (as asking for it would) where a hole search lists
  // a container on it, or listed one there before.
  const std::uint64_t rebuild = graphRebuild_;
  for (RecordLists::List* list : store.records.touched())
    for (const GraphEdgePtr& edge : *list)
      if (edge && edge->rebuild == rebuild) edge->outlines = edge->listed;
  store.readied.clear();
  const auto ready = [&store, rebuild](GraphWallEdge& edge) {
    if (edge.rebuild == rebuild) return;
    edge.rebuild = rebuild;
    edge.listed = edge.outlines;
    store.readied.push_back(&edge);
  };
  if (store.takingOver)
    for (std::size_t r = 0; r < roomRegions_.size(); ++r) {
      const RegionMeasures& m = store.walkMeasures(r);
      if (m.from == RegionMeasures::kNone || !m.containerKnown || m.container == RegionMeasures::kNone) continue;
      for (const WallEdge& e : roomRegions_[r]->edges)
        if (e.graphEdge()) ready(*e.graphEdge());
    }
  // The regions of the rebuild before that no cycle took again go (a local attach places their
  // rooms anew).
  const std::size_t formerCount = graphStore_->former.size();
  if (store.match.local)
    for (std::size_t place = 0; place < formerCount; ++place)
      if (std::shared_ptr<RoomBoundary>& gone = store.former[place]) {
        const std::vector<std::uint32_t>& rooms = store.formerMeasures[place].rooms;
        store.match.goneRooms.insert(store.match.goneRooms.end(), rooms.begin(), rooms.end());
        store.match.gone.push_back(std::move(gone));
      }
  graphStore_->former.clear();
  graphStore_->formerByOutline.clear();
  {
    // Largest first, each area summed once rather than at every comparison (the same order). A
    // region taken again has the area of before: that of the same outline.
    std::vector<std::pair<const RoomBoundary*, double>>& areas = graphStore_->sortAreas;
    std::vector<RegionMeasures>& measures = graphStore_->measures;
    // The regions' order is their own, whatever the walk that found them: the larger area
    // first, then the lower lowest point of the outline (x, then y), then the outline edge by
    // edge; only regions of the very same outline keep the walk's order. Each region's key is
    // made once, with its place.
    std::vector<WallGraphStore::SortKey>& sized = store.sized;
    sized.clear();
    sized.reserve(roomRegions_.size());
    constexpr std::size_t kKeysAhead = 8;
    for (std::size_t k = 0; k < roomRegions_.size(); ++k) {
      // (The measures of the regions taken again lie in the order before, read in the walk's.)
      if (k + kKeysAhead < roomRegions_.size()) __builtin_prefetch(&store.walkMeasures(k + kKeysAhead));
      double area = areas[k].second;
      if (area < 0.0) {
        RegionShape& shape = shapeOf(*roomRegions_[k]);
        if (!shape.areaKnown) {
          shape.area = roomRegions_[k]->area();
          shape.areaKnown = true;
        }
        area = shape.area;
      }
      RegionMeasures& m = store.walkMeasures(k);
      if (!m.lowestKnown) {
        m.lowest = lowestOf(roomRegions_[k]->edges);
        m.lowestKnown = true;
      }
      sized.push_back({area, m.lowest, k});
    }
    // -1, 0 or 1 as a comes before b, ties with it (the very same outline) or comes after it.
    const auto compare = [this](const WallGraphStore::SortKey& a, const WallGraphStore::SortKey& b) {
      if (const int c = compareNumbers(b.area, a.area)) return c;
      if (const int c = compareNumbers(a.lowest.x, b.lowest.x)) return c;
      if (const int c = compareNumbers(a.lowest.y, b.lowest.y)) return c;
      const std::vector<WallEdge>& ea = roomRegions_[a.from]->edges;
      const std::vector<WallEdge>& eb = roomRegions_[b.from]->edges;
      if (outlineBefore(ea, eb)) return -1;
      return outlineBefore(eb, ea) ? 1 : 0;
    };
    const auto before = [&compare](const WallGraphStore::SortKey& a, const WallGraphStore::SortKey& b) {
      const int c = compare(a, b);
      return c != 0 ? c < 0 : a.from < b.from;
    };
    // The regions taken again, each with the area, lowest point and outline it had, came in this
    // order in the rebuild before: listed by their places then, they are in order where no two
    // of them tie (checked on the way), and only the new ones are sorted, then merged in. The
    // order is a total one (ties go by the place in the walk), so the merge gives what sorting
    // the whole list gives.
    std::vector<WallGraphStore::SortKey>& kept = store.keptKeys;
    std::vector<WallGraphStore::SortKey>& fresh = store.freshKeys;
    std::vector<std::size_t>& byFormer = store.byFormerPlace;
    kept.clear();
    fresh.clear();
    byFormer.assign(formerCount, RegionMeasures::kNone);
    bool merged = formerCount > 0;
    for (std::size_t k = 0; merged && k < sized.size(); ++k) {
      // (A region's place before is where its measures lie, for one taken again.)
      const std::uint32_t at = store.measuresAt[k];
      const std::size_t from = (at & WallGraphStore::kFormerMeasures) != 0 ? at & ~WallGraphStore::kFormerMeasures
                                                                          : store.measures[at].from;
      if (from == RegionMeasures::kNone)
        fresh.push_back(sized[k]);
      else if (from < formerCount && byFormer[from] == RegionMeasures::kNone)
        byFormer[from] = k;
      else
        merged = false;
    }
    for (std::size_t place = 0; merged && place < formerCount; ++place) {
      if (byFormer[place] == RegionMeasures::kNone) continue;
      const WallGraphStore::SortKey& key = sized[byFormer[place]];
      merged = kept.empty() || compare(kept.back(), key) < 0;
      kept.push_back(key);
    }
    if (merged) {
      std::sort(fresh.begin(), fresh.end(), before);
      std::merge(kept.begin(), kept.end(), fresh.begin(), fresh.end(), sized.begin(), before);
    } else {
      std::sort(sized.begin(), sized.end(), before);
    }
    // Moved into the sort's own lists, kept from rebuild to rebuild with their storage (lists of
    // a region each are large enough to be given back to the system and faulted in again).
    std::vector<std::shared_ptr<RoomBoundary>>& sortedRegions = store.sortedRegions;
    std::vector<RegionMeasures>& sortedMeasures = store.sortedMeasures;
    std::vector<std::uint64_t>& sortedHashes = store.sortedHashes;
    const bool imaged = store.cycles.images.size() == roomRegions_.size();
    sortedRegions.resize(sized.size());
    sortedMeasures.clear();
    sortedMeasures.reserve(sized.size());
    sortedHashes.resize(sized.size());
    store.cycles.placeOf.assign(imaged ? sized.size() : 0, 0);
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 0; k < sized.size(); ++k) {
      const std::size_t from = sized[k].from;
      // The measures are read in the sort's order: those of the regions taken again where they
      // lay in the order before (most in the same order), the new ones' scattered over the walk's.
      if (k + kAhead < sized.size()) prefetchWhole(&store.walkMeasures(sized[k + kAhead].from));
      sortedRegions[k] = std::move(roomRegions_[from]);
      sortedMeasures.push_back(std::move(store.walkMeasures(from)));
      sortedHashes[k] = store.hashes[from];
      if (imaged) store.cycles.placeOf[from] = k;
      areas[k] = {sortedRegions[k].get(), sized[k].area};
    }
    roomRegions_.swap(sortedRegions);
    measures.swap(sortedMeasures);
    store.measuresAt.clear();
    store.formerMeasures.clear();
    store.hashes.swap(sortedHashes);
    if (!imaged) store.cycles.images.clear();
    // (The lists moved from keep their storage for the next sort.)
    sortedRegions.clear();
    sortedHashes.clear();
  }
  regionShapes_.swap(nextRegionShapes_);
  nextRegionShapes_.clear();
  shapeOfRegion_.clear();
  if (store.match.local) keepWholeRegions(roomRegions_, graphStore_->measures, store.match);
  assignRegionHoles(roomRegions_, graphStore_->measures, formerCount, ready);
  if (store.match.local) settleKeptHoles(roomRegions_, graphStore_->measures, store.match);
  // Every region listed: what the records list of the rebuild before beyond that goes.
  const auto trim = [](GraphWallEdge& edge) {
    if (edge.regions.size() > edge.listed)
      edge.regions.erase(edge.regions.begin() + static_cast<std::ptrdiff_t>(edge.listed), edge.regions.end());
  };
  for (RecordLists::List* list : graphStore_->records.touched())
    for (const GraphEdgePtr& edge : *list)
      if (edge && edge->rebuild == graphRebuild_) trim(*edge);
  for (GraphWallEdge* edge : store.readied) trim(*edge);
  // Each region's index is its place in the order (the identity neighbour searches tell regions
  // apart by), its hole flag the search's answer and its siblings none (as the collect leaves a
  // region it renews or makes; one taken again whole is first read here). What the room match
  // reads of the regions is listed on the way (the regions are read once, in the order's
  // order), and each region's holes noted in its measures for the rebuild after.
  std::vector<const OrientedBox2d*> boxes;
  boxes.reserve(roomRegions_.size());
  // A region taken again with the very holes it had holds the rooms it held, where the rooms
  // stand where they stood.
  RoomMatchMemo& match = graphStore_->match;
  if (match.local) {
    // The local attach: which regions came back whole, from where, with the rooms they held.
    match.keep.assign(roomRegions_.size(), 0);
    match.from.assign(roomRegions_.size(), RoomMatchMemo::kNone);
    match.held.assign(roomRegions_.size(), nullptr);
  }
  match.before.assign(roomRegions_.size(), nullptr);
  {
    constexpr std::size_t kAhead = 8;
    const std::size_t n = roomRegions_.size();
    for (std::size_t k = 0; k < n; ++k) {
      if (k + kAhead < n) {
        const char* at = reinterpret_cast<const char*>(roomRegions_[k + kAhead].get());
        for (std::size_t line = 0; at && line < 4 * 64; line += 64) __builtin_prefetch(at + line);
      }
      RoomBoundary& region = *roomRegions_[k];
      RegionMeasures& m = graphStore_->measures[k];
      region.index = static_cast<std::int64_t>(k);
      region.isHole = m.containerKnown && m.container != RegionMeasures::kNone;
      region.siblings.clear();
      region.takeAxisRegionFromOutline();
      boxes.push_back(m.hasBox ? &m.box : nullptr);
      if (match.local) {
        match.keep[k] = m.keptWhole;
        match.from[k] = m.from;
        if (m.from != RegionMeasures::kNone) match.held[k] = &m.rooms;
      }
      const std::vector<std::shared_ptr<Boundary>>& holes = region.holes;
      const bool same = m.holesBefore.size() == holes.size() &&
                        std::equal(holes.begin(), holes.end(), m.holesBefore.begin(),
                                   [](const std::shared_ptr<Boundary>& h, const Boundary* b) { return h.get() == b; });
      if (m.from != RegionMeasures::kNone && same) match.before[k] = &m.rooms;
      if (!same) {
        m.holesBefore.clear();
        for (const std::shared_ptr<Boundary>& h : holes) m.holesBefore.push_back(h.get());
      }
    }
  }
  store.holesNoted = true;
  // The records listed again in the regions' order, and each wall's records in its regions'
  // order: a record that lists nothing else than before keeps its order (the regions' order is
  // their own), so only the records this rebuild asked for or readied are put in order.
  for (RecordLists::List* list : graphStore_->records.touched()) {
    for (const GraphEdgePtr& edge : *list)
      if (edge && edge->rebuild == graphRebuild_) putRegionsInOrder(*edge);
    putRecordsInOrder(*list);
  }
  for (GraphWallEdge* edge : store.readied) putRegionsInOrder(*edge);
  store.readied.clear();
  // The regions on walls whose data changed, read from the cycles' walls (listed in one place)
  // rather than from every region's records, for the rooms' check of what they keep.
  regionsOnComparedWalls_ = nullptr;
  if (!comparedWallData_.empty() && graphStore_->cycles.whole(roomRegions_.size())) {
    std::unordered_set<const Boundary*>& onEdited = graphStore_->onComparedWalls;
    onEdited.clear();
    std::vector<OdDbObjectId> few;
    if (comparedWallData_.size() <= 8)
      for (const auto& [id, data] : comparedWallData_) few.push_back(id);
    const auto edited = [&](const OdDbObjectId& id) {
      return few.empty() ? comparedWallData_.count(id) != 0 : std::find(few.begin(), few.end(), id) != few.end();
    };
    const WallGraphStore& s = *graphStore_;
    for (std::size_t j = 0; j < s.cycles.images.size(); ++j) {
      const OdDbObjectId* walls = &s.cycles.walls[s.cycles.images[j].begin];
      if (std::any_of(walls, walls + s.cycles.images[j].count, edited))
        onEdited.insert(roomRegions_[s.cycles.placeOf[j]].get());
    }
    regionsOnComparedWalls_ = &onEdited;
  }
  attachRoomsToRegions(refreshAllParts, markModified, compareLoops, &boxes, &match);
  regionsOnComparedWalls_ = nullptr;
  if (match.now.size() == roomRegions_.size()) {
    for (std::size_t r = 0; r < roomRegions_.size(); ++r) graphStore_->measures[r].rooms = std::move(match.now[r]);
  } else {
    match.placed.clear();
  }
  match.before.clear();
  match.now.clear();
  comparedWallData_.clear();
  dropReadIndex();
  // The level redraws its overlay; flagged in notify mode, so that neither its reactor nor the
  // undo record takes the flag for an edit of the level.
  if (markModified) invalidateLevelElement(levelId_);
}

void VhLevelObjManager::settleHeldNetwork() {
  if (rebuildHolds_ > 0 && heldRebuild_ && networkStale_ && wallGraphEnabled_) rerunWallNetwork(heldMarkModified_);
}

void VhLevelObjManager::releaseWallGraphRebuilds() {
  if (rebuildHolds_ == 0 || --rebuildHolds_ > 0 || !heldRebuild_) return;
  heldRebuild_ = false;
  const bool refreshAllParts = std::exchange(heldRefreshAllParts_, false);
  const bool markModified = std::exchange(heldMarkModified_, false);
  const bool compareLoops = std::exchange(heldCompareLoops_, true);
  rebuildWallGraph(refreshAllParts, markModified, compareLoops);
}

std::shared_ptr<RoomBoundary> VhLevelObjManager::findRoomBoundaryAt(const OdGePoint2d& point, const OdGeTol& tol) const {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return {};
  for (const auto& region : roomRegions_) {
    if (!region || !region->roomIds.isEmpty()) continue;
    if (!regionBoxHolds(*region, point, tol.equalPoint())) continue;
    if (inTriangles(region->axisRegion().triangles, point)) return region;
    if (region->isPointOnEdges(point, tol)) return region;
  }
  return {};
}
