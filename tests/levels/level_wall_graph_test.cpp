// The wall graph of a level and its room regions: rectangles, nesting, gaps closed by links,
// dangling walls, small cycles; seeded random grids whose regions fill the outer walls whatever
// their place, turn and order; the free region under a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_graph.h"
#include "dump_compare.h"
#include "storey_placement.h"
#include "level_model_fixture.h"
#include "levels/network/wall_pass_checks.h"
#include "levels/rooms/room_node.h"
#include "od/base/OdError.h"
#include "rooms/object_segment_loops.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_obj.h"

namespace {

// Moves the wall's location line by the given distances across and along itself.
void shiftWall(const OdDbObjectId& id, double acrossBy, double alongBy) {
  VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
  const OdGeLineSeg2d line = w->getLocationLine();
  const OdGeVector2d along = (line.endPoint() - line.startPoint()).normal(), across = along.perpVector();
  const OdGeVector2d d = across * acrossBy + along * alongBy;
  w->setLocationLine(OdGeLineSeg2d(line.startPoint() + d, line.endPoint() + d));
}

constexpr double kAreaTol = 1e-6;

double axisArea(RoomBoundary& r) {
  double sum = 0.0;
  for (const Triangle2D& t : r.outlineTriangles()) sum += t.area();
  return sum;
}

class WallGraphAt : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, WallGraphAt, ::testing::Values(0.0, 5e6, 1e7));

TEST_P(WallGraphAt, ARectangleOfWallsIsOneCounterClockwiseRegion) {
  addRectangle(at(0, 0), at(10, 8));
  pass();
  ASSERT_EQ(manager->roomBoundaries().size(), 1u);
  RoomBoundary& r = *manager->roomBoundaries()[0];
  EXPECT_NEAR(axisArea(r), 80.0, kAreaTol);
  EXPECT_GT(VhGeometric::_signedPolygonAreaXY(r.edges), 0.0);
  EXPECT_FALSE(r.isHole);
}

TEST_P(WallGraphAt, NestedRectanglesAreHolesOfTheirDirectContainer) {
  addRectangle(at(0, 0), at(20, 16));
  addRectangle(at(4, 4), at(16, 12));
  addRectangle(at(8, 7), at(12, 9));
  pass();
  const auto& regions = manager->roomBoundaries();
  ASSERT_EQ(regions.size(), 3u);
  RoomBoundary& outer = *regions[0];
  RoomBoundary& middle = *regions[1];
  RoomBoundary& inner = *regions[2];
  EXPECT_NEAR(axisArea(outer), 320.0, kAreaTol);
  EXPECT_NEAR(axisArea(inner), 8.0, kAreaTol);
  ASSERT_EQ(outer.holes.size(), 1u);
  EXPECT_EQ(outer.holes[0].get(), &middle);
  ASSERT_EQ(middle.holes.size(), 1u);
  EXPECT_EQ(middle.holes[0].get(), &inner);
  EXPECT_TRUE(middle.isHole);
  EXPECT_TRUE(inner.isHole);
  // A point between the outer two lies in the outer region only.
  EXPECT_EQ(manager->findRoomBoundaryAt(at(2, 2), OdGeContext::gTol).get(), &outer);
  EXPECT_EQ(manager->findRoomBoundaryAt(at(5, 5), OdGeContext::gTol).get(), &middle);
  EXPECT_EQ(manager->findRoomBoundaryAt(at(10, 8), OdGeContext::gTol).get(), &inner);
  EXPECT_EQ(manager->findRoomBoundaryAt(at(30, 30), OdGeContext::gTol), nullptr);
}

TEST_P(WallGraphAt, DanglingWallsAndSmallCyclesMakeNoRegion) {
  addRectangle(at(0, 0), at(10, 8));
  addWall(at(5, 0), at(5, 4));  // a stem with a free end
  addRectangle(at(20, 0), at(20.05, 0.1));  // 0.005 m2 on its axes
  pass();
  ASSERT_EQ(manager->roomBoundaries().size(), 1u);
  EXPECT_NEAR(axisArea(*manager->roomBoundaries()[0]), 80.0, kAreaTol);
}

TEST_P(WallGraphAt, AGapBetweenParallelWallsIsClosedByAnEdgeWithoutWall) {
  addWall(at(0, 0), at(10, 0));
  addWall(at(10, 0), at(10, 8.3));
  addWall(at(0, 0), at(0, 8));
  addWall(at(0, 8), at(6, 8));
  addWall(at(4, 8.3), at(10, 8.3));
  pass();
  ASSERT_EQ(manager->wallLinks().size(), 1u);
  ASSERT_FALSE(manager->roomBoundaries().empty());
  RoomBoundary& r = *manager->roomBoundaries()[0];
  EXPECT_TRUE(std::any_of(r.edges.begin(), r.edges.end(), [](const WallEdge& e) { return e.ownerId().isNull(); }));
  EXPECT_GT(axisArea(r), 80.0);
}

TEST_F(LevelModel, WithTheGraphRebuildOffNothingChanges) {
  addRectangle({0, 0}, {10, 8});
  pass();
  const auto before = manager->roomBoundaries();
  manager->rebuildWallNetwork(false, false);  // leaves the rebuild on afterwards
  ASSERT_TRUE(manager->wallGraphEnabled());
  EXPECT_EQ(manager->roomBoundaries(), before);  // the pass itself rebuilt nothing
}

// --- seeded random grids

namespace {

struct GridWall {
  OdGePoint2d a, b;
};

// The grid's walls at the placement, as their end points.
std::vector<std::pair<OdGePoint2d, OdGePoint2d>> placed(const std::vector<GridWall>& grid, const Placement& at) {
  std::vector<std::pair<OdGePoint2d, OdGePoint2d>> out;
  for (const GridWall& g : grid) out.emplace_back(at.of(g.a.x, g.a.y), at.of(g.b.x, g.b.y));
  return out;
}

// The outer walls of a w x h grid of unit cells, and on every inner grid line pieces of one to
// three cells with gaps between them: T joints where they end on other walls, crossings, free
// ends.
std::vector<GridWall> randomGrid(unsigned seed, int w, int h, double cell) {
  std::mt19937 rng(seed);
  std::vector<GridWall> walls{{{0, 0}, {w * cell, 0}},
                              {{w * cell, 0}, {w * cell, h * cell}},
                              {{w * cell, h * cell}, {0, h * cell}},
                              {{0, h * cell}, {0, 0}}};
  auto pieces = [&](int length, auto&& make) {
    int i = 0;
    while (i < length) {
      const int piece = 1 + static_cast<int>(rng() % 3);
      const int end = std::min(length, i + piece);
      if (rng() % 4 != 0) make(i, end);
      i = end + static_cast<int>(rng() % 2);
    }
  };
  for (int x = 1; x < w; ++x)
    pieces(h, [&](int i, int j) { walls.push_back({{x * cell, i * cell}, {x * cell, j * cell}}); });
  for (int y = 1; y < h; ++y)
    pieces(w, [&](int i, int j) { walls.push_back({{i * cell, y * cell}, {j * cell, y * cell}}); });
  return walls;
}

}  // namespace

TEST_F(LevelModel, RandomGridRegionsFillTheOuterWallsWhereverTheyStand) {
  // The larger grids hold cells tied to the outer walls by a chain of walls, and faces whose
  // outline has trees and such cells hanging inside it.
  struct Grid {
    unsigned seed;
    int w, h;
    double cell;
  };
  for (const Grid& g : {Grid{1, 6, 5, 3.0}, Grid{7, 6, 5, 3.0}, Grid{42, 6, 5, 3.0}, Grid{3, 10, 8, 6.0},
                        Grid{16, 12, 9, 6.0}, Grid{11, 14, 11, 6.0}, Grid{13, 14, 11, 6.0}}) {
    SCOPED_TRACE(::testing::Message() << "seed " << g.seed << ", " << g.w << " x " << g.h);
    const int kW = g.w, kH = g.h;
    const double kCell = g.cell;
    const std::vector<GridWall> grid = randomGrid(g.seed, kW, kH, kCell);
    std::vector<double> reference;
    struct Variant {
      double offset;
      double angle;
      bool reversed;
    };
    for (const Variant& v : {Variant{0.0, 0.0, false}, Variant{5e6, 0.0, true}, Variant{1e7, 0.5, false},
                             Variant{5e6, 2.0, true}}) {
      levels.managers.clear();
      manager = levels.manager(level);
      const double c = std::cos(v.angle), s = std::sin(v.angle);
      auto place = [&](const OdGePoint2d& p) {
        return OdGePoint2d(v.offset + c * p.x - s * p.y, v.offset + s * p.x + c * p.y);
      };
      std::vector<GridWall> order = grid;
      if (v.reversed) std::reverse(order.begin(), order.end());
      for (const GridWall& g : order) addWall(place(g.a), place(g.b));
      pass();
      std::vector<double> areas;
      double outerSum = 0.0;
      for (const auto& r : manager->roomBoundaries()) {
        areas.push_back(axisArea(*r));
        if (!r->isHole) outerSum += areas.back();
      }
      EXPECT_NEAR(outerSum, kW * kH * kCell * kCell, 1e-4);
      std::sort(areas.begin(), areas.end());
      if (reference.empty()) {
        reference = areas;
        continue;
      }
      ASSERT_EQ(areas.size(), reference.size());
      for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], reference[i], 1e-4);
    }
  }
}

// Seeded storeys of some hundred walls with islands (a small rectangle of walls inside a cell,
// touching nothing) and rooms in cells, rings and islands: every room's region is the first region
// that holds its point, and every island is a hole of the region around it, as a walk over every
// region finds them, wherever the storey lies and however it is turned. (The rooms are matched
// and the holes searched through an index of bounds; this is what it must not miss.)
TEST_F(LevelModel, RoomsAndHolesFoundNearTheirPointsAreThoseOfAWalkOverEveryRegion) {
  constexpr int kW = 14, kH = 11;
  constexpr double kCell = 6.0;
  for (unsigned seed : {3u, 5u}) {
    const std::vector<GridWall> grid = randomGrid(seed, kW, kH, kCell);
    std::mt19937 rng(seed);
    std::vector<std::pair<int, int>> islands;
    for (int i = 0; i < kW; ++i)
      for (int j = 0; j < kH; ++j)
        if (rng() % 3 == 0) islands.emplace_back(i, j);
    for (const Placement& at : {Placement{{0.0, 0.0}, 0.0}, Placement{{5e5, 5e6}, 0.0}, Placement{{1e7, 1e7}, 0.7}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      levels.managers.clear();
      manager = levels.manager(level);
      const auto place = [&at](double x, double y) { return at.of(x, y); };
      for (const GridWall& g : grid) addWall(place(g.a.x, g.a.y), place(g.b.x, g.b.y));
      std::vector<OdGePoint2d> rings, cores;
      std::vector<OdDbObjectId> rooms;
      for (const auto& [i, j] : islands) {
        const double x = i * kCell, y = j * kCell;
        const OdGePoint2d lo(x + 2.0, y + 2.0), hi(x + 4.0, y + 4.0);
        addWall(place(lo.x, lo.y), place(hi.x, lo.y));
        addWall(place(hi.x, lo.y), place(hi.x, hi.y));
        addWall(place(hi.x, hi.y), place(lo.x, hi.y));
        addWall(place(lo.x, hi.y), place(lo.x, lo.y));
        rings.push_back(place(x + 1.0, y + 3.0));
        cores.push_back(place(x + 3.0, y + 3.0));
        rooms.push_back(addRoom(cores.back()));
        if (rng() % 2 == 0) rooms.push_back(addRoom(rings.back()));
      }
      for (int k = 0; k < 40; ++k)
        rooms.push_back(addRoom(place((rng() % kW + 0.2) * kCell, (rng() % kH + 0.2) * kCell)));
      pass();
      const auto& regions = manager->roomBoundaries();
      auto firstHolding = [&](const OdGePoint2d& p) -> RoomBoundary* {
        for (const auto& r : regions)
          if (regionHoldsPoint(*r, p, VhGeometric::zero_MmTol.equalPoint(), VhGeometric::zero_MmTol)) return r.get();
        return nullptr;
      };
      for (const OdDbObjectId& id : rooms) {
        const OdGePoint2d p = VhRoomObj::cast(id.openObject().get())->location();
        const std::shared_ptr<RoomNode> node = manager->getRoomNode(id);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->containingRegion.get(), firstHolding(p));
      }
      // An island's region is the 2 x 2 m region holding its middle; the region around holds the
      // point between island and cell walls and is the smallest such.
      auto smallestHolding = [&](const OdGePoint2d& p) -> RoomBoundary* {
        RoomBoundary* best = nullptr;
        for (const auto& r : regions)
          if (regionHoldsPoint(*r, p, VhGeometric::zero_MmTol.equalPoint(), VhGeometric::zero_MmTol) &&
              (!best || axisArea(*r) < axisArea(*best)))
            best = r.get();
        return best;
      };
      for (std::size_t k = 0; k < islands.size(); ++k) {
        RoomBoundary* core = smallestHolding(cores[k]);
        RoomBoundary* ring = smallestHolding(rings[k]);
        ASSERT_TRUE(core && ring);
        EXPECT_NEAR(axisArea(*core), 4.0, 1e-6);
        EXPECT_TRUE(core->isHole);
        EXPECT_TRUE(std::any_of(ring->holes.begin(), ring->holes.end(), [&](const auto& h) { return h.get() == core; }));
      }
    }
  }
}

// --- single walls moved on seeded storeys

namespace {

// What an edit must leave as a full pass of the same drawing does: every wall's junctions in
// list order, the gap links in order, and the regions with their outlines, largest first.
struct NetworkState {
  std::vector<std::pair<OdDbObjectId, std::vector<WallJunction>>> junctions;
  std::vector<WallLink> links;
  std::vector<std::vector<OdGePoint2d>> regions;
  std::vector<bool> holes;
};

bool same(const OdGePoint2d& a, const OdGePoint2d& b) { return a.x == b.x && a.y == b.y; }

NetworkState stateOf(const VhLevelObjManager& m) {
  NetworkState s;
  for (const LevelWallEntry& e : m.walls()) s.junctions.emplace_back(e.wallId, e.junctions);
  s.links = m.wallLinks();
  for (const auto& r : m.roomBoundaries()) {
    s.regions.push_back(r->getPoints());
    s.holes.push_back(r->isHole);
  }
  return s;
}

::testing::AssertionResult sameState(const NetworkState& got, const NetworkState& want) {
  if (got.junctions.size() != want.junctions.size()) return ::testing::AssertionFailure() << "wall count";
  for (std::size_t k = 0; k < got.junctions.size(); ++k) {
    const auto& [id, list] = got.junctions[k];
    const auto& [wantId, wantList] = want.junctions[k];
    if (id != wantId) return ::testing::AssertionFailure() << "wall " << k << " out of the pass's order";
    const bool equal = std::equal(list.begin(), list.end(), wantList.begin(), wantList.end(),
                                 [](const WallJunction& a, const WallJunction& b) {
                                   return a.otherWallId == b.otherWallId && a.secondRef == b.secondRef &&
                                          a.param == b.param && same(a.point, b.point);
                                 });
    if (!equal) return ::testing::AssertionFailure() << "the junctions of wall " << k << " (" << list.size()
                                                     << " against " << wantList.size() << ")";
  }
  const bool sameLinks = std::equal(got.links.begin(), got.links.end(), want.links.begin(), want.links.end(),
                                    [](const WallLink& a, const WallLink& b) {
                                      return a.wallA == b.wallA && a.wallB == b.wallB && same(a.pointA, b.pointA) &&
                                             same(a.pointB, b.pointB);
                                    });
  if (!sameLinks) return ::testing::AssertionFailure() << "gap links " << got.links.size() << " against " << want.links.size();
  const bool sameRegions = std::equal(got.regions.begin(), got.regions.end(), want.regions.begin(), want.regions.end(),
                                      [](const auto& a, const auto& b) {
                                        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                                          [](const OdGePoint2d& p, const OdGePoint2d& q) { return same(p, q); });
                                      });
  if (!sameRegions || got.holes != want.holes)
    return ::testing::AssertionFailure() << "regions " << got.regions.size() << " against " << want.regions.size();
  return ::testing::AssertionSuccess();
}

// A model new to the walls of the edited one (listed in its order) and to the rooms, after a
// full pass.
void fullPassOfTheSameWalls(VhLevelObjManager& fresh, const VhLevelObjManager& edited,
                            const std::vector<OdDbObjectId>& rooms = {}) {
  OdDbObjectIdArray ids;
  for (const LevelWallEntry& e : edited.walls()) ids.push_back(e.wallId);
  fresh.addWalls(ids);
  for (const OdDbObjectId& id : rooms) fresh.addRoom(id);
  fresh.rebuildWallNetwork(false, false);
  fresh.rebuildWallGraph(true, false, false);
}

}  // namespace

// Seeded storeys and a run of single-wall moves, each answered by the edit's own path (the last
// pass replayed, the graph rebuilt): after every move the junctions, links and regions are those
// of a full pass of the drawing in a fresh model, wherever the storey stands. The moves go
// across and along the walls, so that a moved wall's centre passes others in the list's order
// (its turn then comes elsewhere in the pass) as well as staying in its place.
TEST_F(LevelModel, SingleWallMovesEqualAFullPassAfterEveryMove) {
  constexpr int kW = 10, kH = 8;
  constexpr double kCell = 6.0;
  for (unsigned seed : {2u, 9u}) {
    const std::vector<GridWall> grid = randomGrid(seed, kW, kH, kCell);
    for (const Placement& at : {Placement{{5e5, 5e6}, 0.0}, Placement{{1e7, 1e7}, 0.7}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      levels.managers.clear();
      manager = levels.manager(level);
      const auto place = [&at](double x, double y) { return at.of(x, y); };
      std::vector<OdDbObjectId> walls;
      for (const GridWall& g : grid) walls.push_back(addWall(place(g.a.x, g.a.y), place(g.b.x, g.b.y)));
      pass();
      std::mt19937 rng(seed * 7919u);
      for (int step = 0; step < 30; ++step) {
        SCOPED_TRACE(::testing::Message() << "move " << step);
        const OdDbObjectId moved = walls[rng() % walls.size()];
        const double shifts[] = {0.05, -0.05, 0.3, -0.3, 0.0};
        const double alongShifts[] = {0.0, 0.0, 1.5, -1.5, 4.0, -4.0};
        const double across = shifts[rng() % 5];
        shiftWall(moved, across, alongShifts[rng() % 6]);
        manager->updateWallJunctions(*wall(moved), false, false);
        const NetworkState edited = stateOf(*manager);
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager);
        ASSERT_TRUE(sameState(edited, stateOf(fresh)));
      }
    }
  }
}

namespace {

// The walls and rooms of a seeded storey.
struct StoreyParts {
  std::vector<OdDbObjectId> walls, rooms;
};

// A seeded 9 x 7 storey of 6 m cells with islands (a 2 x 2 m rectangle of walls inside a cell,
// touching nothing: a hole of the cell's region) holding a room, and rooms in cells and rings,
// added through the fixture's own adders.
template <class AddWall, class AddRoom>
StoreyParts islandStorey(unsigned seed, const Placement& at, AddWall&& addWall, AddRoom&& addRoom) {
  constexpr int kW = 9, kH = 7;
  constexpr double kCell = 6.0;
  const auto place = [&at](double x, double y) { return at.of(x, y); };
  StoreyParts s;
  for (const GridWall& g : randomGrid(seed, kW, kH, kCell)) s.walls.push_back(addWall(place(g.a.x, g.a.y), place(g.b.x, g.b.y)));
  std::mt19937 rng(seed);
  for (int i = 0; i < kW; ++i)
    for (int j = 0; j < kH; ++j) {
      const double x = i * kCell, y = j * kCell;
      if (rng() % 4 == 0) {
        const OdGePoint2d lo(x + 2.0, y + 2.0), hi(x + 4.0, y + 4.0);
        s.walls.push_back(addWall(place(lo.x, lo.y), place(hi.x, lo.y)));
        s.walls.push_back(addWall(place(hi.x, lo.y), place(hi.x, hi.y)));
        s.walls.push_back(addWall(place(hi.x, hi.y), place(lo.x, hi.y)));
        s.walls.push_back(addWall(place(lo.x, hi.y), place(lo.x, lo.y)));
        s.rooms.push_back(addRoom(place(x + 3.0, y + 3.0)));
      }
      if (rng() % 2 == 0) s.rooms.push_back(addRoom(place(x + 1.0, y + 1.0 + (rng() % 4))));
    }
  return s;
}

const Placement kIslandPlacements[] = {{{0.0, 0.0}, 0.0}, {{5e5, 5e6}, 0.0}, {{1e7, 1e7}, 0.7}};

// The island storey with a wall stopping 0.2 m short of the storey's left wall (a gap link) and
// one on a cell's side.
template <class AddWall, class AddRoom>
StoreyParts linkedIslandStorey(unsigned seed, const Placement& at, AddWall&& addWall, AddRoom&& addRoom) {
  StoreyParts s = islandStorey(seed, at, addWall, addRoom);
  s.walls.push_back(addWall(at.of(0.2, 9.0), at.of(5.0, 9.0)));
  s.walls.push_back(addWall(at.of(12.0, 0.0), at.of(12.0, 6.0)));
  return s;
}

// Every walk taken again (and fill and match taken from before) checked against a whole one while
// it stands.
struct CheckingMovedWalks {
  explicit CheckingMovedWalks(bool on) { WallGraph::checkMovedWalks(on); }
  ~CheckingMovedWalks() { WallGraph::checkMovedWalks(false); }
};

// A seeded w x h grid of cells at the placement, with a room in every cell of every other
// column, added through the fixture's own adders.
template <class AddWall, class AddRoom>
StoreyParts gridStorey(unsigned seed, int w, int h, double cell, const Placement& at, AddWall&& addWall,
                       AddRoom&& addRoom) {
  StoreyParts s;
  for (const GridWall& g : randomGrid(seed, w, h, cell)) s.walls.push_back(addWall(at.of(g.a.x, g.a.y), at.of(g.b.x, g.b.y)));
  for (int x = 0; x < w; x += 2)
    for (int y = 0; y < h; ++y) s.rooms.push_back(addRoom(at.of((x + 0.5) * cell, (y + 0.5) * cell)));
  return s;
}

// The body run on the island storeys of eight seeds at every placement, each made afresh by
// make(seed, placement) (a new model, the storey, its full pass).
template <class Make, class Body>
void onEachIslandStorey(Make&& make, Body&& body) {
  for (unsigned seed : {2u, 4u, 6u, 9u, 11u, 13u, 15u, 17u})
    for (const Placement& at : kIslandPlacements) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      const StoreyParts storey = make(seed, at);
      body(storey, at, seed);
    }
}

}  // namespace

// Seeded storeys with rooms in cells, rings and islands (holes of the regions around them), and a
// run of single-wall moves: after every move the rooms bounded by each wall are those whose net
// loops name it, as a walk building every room's net loops finds them. (The answer looks only at
// the regions the graph lists on the wall's edges; this is what it must not miss.)
TEST_F(LevelModel, RoomsBoundedByAWallAreThoseWhoseNetLoopsNameItAfterEveryMove) {
  for (unsigned seed : {4u, 12u}) {
    for (const Placement& at : kIslandPlacements) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      levels.managers.clear();
      manager = levels.manager(level);
      const std::vector<OdDbObjectId> walls =
          islandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); }, [&](auto p) { return addRoom(p); })
              .walls;
      pass();
      const auto walkOverEveryRoom = [&](const OdDbObjectId& wallId) {
        std::vector<OdDbObjectId> found;
        for (const auto& [roomId, node] : manager->roomNodeMap()) {
          if (!node || !node->ownRegion) continue;
          const WallEdgeLoops& loops = node->ownRegion->netRegion().loops;
          bool names = false;
          for (const WallEdge& e : loops.outer) names = names || e.ownerId() == wallId;
          for (const auto& hole : loops.holes)
            for (const WallEdge& e : hole) names = names || e.ownerId() == wallId;
          if (names) found.push_back(roomId);
        }
        std::sort(found.begin(), found.end());
        return found;
      };
      std::mt19937 moves(seed * 104729u);
      std::size_t bounded = 0;
      for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(::testing::Message() << "move " << step);
        const OdDbObjectId moved = walls[moves() % walls.size()];
        const double shifts[] = {0.05, -0.3, 0.8, -1.2};
        const double across = shifts[moves() % 4];
        shiftWall(moved, across, moves() % 3 == 0 ? 1.5 : 0.0);
        manager->updateWallJunctions(*wall(moved), false, false);
        for (const OdDbObjectId& id : walls) {
          const OdDbObjectIdArray answer = manager->getRoomsBoundedBy(id);
          std::vector<OdDbObjectId> got(answer.begin(), answer.end());
          std::sort(got.begin(), got.end());
          ASSERT_EQ(got, walkOverEveryRoom(id));
          bounded += got.size();
        }
      }
      EXPECT_GT(bounded, 0u);
    }
  }
}

namespace {

// The edits that move a wall's footprint: its line across or along, its width, its side, where
// its location line lies; two walls at once.
enum EditKind { kAcross, kAlong, kWidth, kSide, kLocation, kTwoAtOnce };
const std::vector<EditKind> kEditKinds = {kAcross, kAlong, kWidth, kSide, kLocation, kTwoAtOnce};

void editWall(const OdDbObjectId& id, EditKind kind, std::mt19937& rng) {
  VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
  const OdGeLineSeg2d line = w->getLocationLine();
  const OdGeVector2d along = (line.endPoint() - line.startPoint()).normal(), across = along.perpVector();
  const double sign = rng() % 2 ? 1.0 : -1.0;
  switch (kind) {
    case kAcross:
    case kTwoAtOnce: {
      const OdGeVector2d d = across * (sign * 0.3);
      w->setLocationLine(OdGeLineSeg2d(line.startPoint() + d, line.endPoint() + d));
      w->setSidePoint(w->sidePoint() + d);
      break;
    }
    case kAlong: {
      const OdGeVector2d d = along * (sign * 1.5);
      w->setLocationLine(OdGeLineSeg2d(line.startPoint() + d, line.endPoint() + d));
      w->setSidePoint(w->sidePoint() + d);
      break;
    }
    case kWidth: w->setWidth(w->width() > 0.4 ? 0.3 : 0.6); break;
    case kSide: {
      const OdGePoint2d side = w->sidePoint();
      const OdGePoint2d foot = line.startPoint() + along * along.dotProduct(side - line.startPoint());
      w->setSidePoint(foot - (side - foot));
      break;
    }
    case kLocation:
      w->setLocationLineType(w->locationLineType() == VhWallObj::kCentreLine ? VhWallObj::kLeftOfLine
                                                                             : VhWallObj::kCentreLine);
      break;
  }
}

// The walls an edit touches: one, or for a batch two that meet (each one's answer then reads the
// other's new place).
std::vector<OdDbObjectId> editSome(const VhLevelObjManager& m, const std::vector<OdDbObjectId>& walls, EditKind kind,
                                   std::mt19937& rng) {
  std::vector<OdDbObjectId> edited{walls[rng() % walls.size()]};
  if (kind == kTwoAtOnce) {
    const std::vector<WallJunction>& met = m.findWallEntry(edited[0])->junctions;
    edited.push_back(met.empty() || met[0].otherWallId.isNull() ? walls[rng() % walls.size()] : met[0].otherWallId);
  }
  for (const OdDbObjectId& id : edited) editWall(id, kind, rng);
  return edited;
}

// Reported as the edit's own path does: one wall, or a batch (an undo step's) together, the
// graph rebuilt after it (when asked: a batch's local answers switch the graph on again).
void report(VhLevelObjManager& m, const std::vector<OdDbObjectId>& edited, bool rebuild) {
  if (edited.size() == 1) {
    m.updateWallJunctions(*VhWallObj::cast(edited[0].openObject().get()), false, false);
    return;
  }
  OdDbObjectIdArray ids;
  for (const OdDbObjectId& id : edited) ids.push_back(id);
  m.updateAfterEdit(ids, false, false, false);
  if (rebuild) m.rebuildWallGraph(false, false, true);
}

// A seeded storey of 10 x 8 cells at drawing coordinates in a new model, after a full pass.
class KeptIndexStorey : public LevelModel {
protected:
  std::vector<OdDbObjectId> seededStorey(unsigned seed) {
    levels.managers.clear();
    manager = levels.manager(level);
    const OdGePoint2d origin(5e5, 5e6);
    std::vector<OdDbObjectId> walls;
    for (const GridWall& g : randomGrid(seed, 10, 8, 6.0))
      walls.push_back(addWall(origin + g.a.asVector(), origin + g.b.asVector()));
    pass();
    return walls;
  }
};

}  // namespace

// The network keeps the walls' geometry and its index of their boxes from one edit to the next,
// reading again only the walls reported changed. Edits of every kind that moves a footprint (its
// line, its width, its side, where its location line lies; one wall or two reported together),
// on seeded storeys: after each, the edit's answer is a full pass's in a fresh model, and the ends
// snapped onto the walls near the edited ones are those a fresh model snaps them to.
TEST_F(KeptIndexStorey, EditsEqualAFreshModel) {
  for (unsigned seed : {4u, 11u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const std::vector<OdDbObjectId> walls = seededStorey(seed);
    std::mt19937 rng(seed * 104729u);
    for (int step = 0; step < 36; ++step) {
      const EditKind kind = kEditKinds[static_cast<std::size_t>(step) % kEditKinds.size()];
      SCOPED_TRACE(::testing::Message() << "edit " << step << " of kind " << kind);
      const std::vector<OdDbObjectId> edited = editSome(*manager, walls, kind, rng);
      report(*manager, edited, true);
      VhLevelObjManager fresh(level);
      fullPassOfTheSameWalls(fresh, *manager);
      ASSERT_TRUE(sameState(stateOf(*manager), stateOf(fresh)));
      // Segments from near the ends of the edited walls and of walls they meet, as a transform
      // leaves them, snapped by both models.
      std::vector<OdDbObjectId> near(edited);
      for (const OdDbObjectId& id : edited)
        for (const WallJunction& j : manager->findWallEntry(id)->junctions)
          if (!j.otherWallId.isNull()) near.push_back(j.otherWallId);
      for (const OdDbObjectId& id : near) {
        const OdGeLineSeg2d line = wall(id)->getLocationLine();
        for (const OdGePoint2d& end : {line.startPoint(), line.endPoint()}) {
          const double dx = 0.4 * (static_cast<double>(rng() % 9) / 4.0 - 1.0);
          const double dy = 0.4 * (static_cast<double>(rng() % 9) / 4.0 - 1.0);
          const OdGePoint2d a = end + OdGeVector2d(dx, dy);
          const OdGePoint2d b = a + OdGeVector2d(dy - 2.0, 3.0 + dx);
          OdGePoint2d keptA = a, keptB = b, freshA = a, freshB = b;
          const bool kept = manager->snapWallEnds(id, keptA, keptB);
          ASSERT_EQ(kept, fresh.snapWallEnds(id, freshA, freshB));
          ASSERT_TRUE(same(keptA, freshA) && same(keptB, freshB));
        }
      }
    }
  }
}

// With the graph switched off an edit is answered locally, from the junctions the walls hold:
// through the kept index as through one built afresh from the drawing (a model holding the same
// junctions, its list in the same order), whatever the edit changed of the footprint.
TEST_F(KeptIndexStorey, LocalAnswersAreThoseOfAFreshIndex) {
  for (unsigned seed : {4u, 11u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const std::vector<OdDbObjectId> walls = seededStorey(seed);
    std::mt19937 rng(seed * 7u + 1u);
    for (int step = 0; step < 36; ++step) {
      const EditKind kind = kEditKinds[static_cast<std::size_t>(step) % kEditKinds.size()];
      SCOPED_TRACE(::testing::Message() << "edit " << step << " of kind " << kind);
      manager->setWallGraphEnabled(false);
      manager->addWalls({});  // the list sorted as a pass leaves it
      VhLevelObjManager fresh(level);
      OdDbObjectIdArray ids;
      for (const LevelWallEntry& e : manager->walls()) ids.push_back(e.wallId);
      fresh.addWalls(ids);
      for (const LevelWallEntry& e : manager->walls()) fresh.findWallEntry(e.wallId)->junctions = e.junctions;
      fresh.setWallGraphEnabled(false);
      const std::vector<OdDbObjectId> edited = editSome(*manager, walls, kind, rng);
      report(*manager, edited, false);
      report(fresh, edited, false);
      // The junctions (the fresh model holds no gap links or regions to compare).
      NetworkState kept = stateOf(*manager), want = stateOf(fresh);
      kept.links.clear();
      kept.regions.clear();
      kept.holes.clear();
      want.links.clear();
      want.regions.clear();
      want.holes.clear();
      ASSERT_TRUE(sameState(kept, want));
    }
  }
}

// --- the graph rebuilt after edits against a whole rebuild in a fresh model

namespace {

void putPoint(std::ostringstream& out, const OdGePoint2d& p) { out << std::hexfloat << p.x << ',' << p.y << ' '; }

// Everything a graph rebuild leaves, in the regions' order: each region's index, hole flag, outline
// edges (ends exactly, owner, flag), its holes and rooms, its outline and axis triangles exactly;
// each room's containing and own region; each wall's graph edges with the regions listed on them.
std::string graphDump(VhLevelObjManager& m, const std::vector<OdDbObjectId>& walls,
                      const std::vector<OdDbObjectId>& rooms) {
  const auto& regions = m.roomBoundaries();
  const auto place = [&](const Boundary* r) -> long {
    for (std::size_t k = 0; k < regions.size(); ++k)
      if (regions[k].get() == r) return static_cast<long>(k);
    return r ? -2 : -1;
  };
  const auto handle = [](const OdDbObjectId& id) {
    return id.isNull() ? std::string("-") : std::to_string(id.getHandle().value());
  };
  std::ostringstream out;
  for (std::size_t k = 0; k < regions.size(); ++k) {
    RoomBoundary& r = *regions[k];
    out << "region " << k << " index " << r.index << " hole " << r.isHole << " edges ";
    for (const WallEdge& e : r.edges) {
      putPoint(out, e.getSegment().startPoint());
      putPoint(out, e.getSegment().endPoint());
      out << handle(e.ownerId()) << '/' << int(e.flag()) << (e.graphEdge() ? "g " : "- ");
    }
    out << "holes";
    for (const auto& h : r.holes) out << ' ' << place(h.get());
    out << " rooms";
    std::vector<std::string> ids;
    for (const OdDbObjectId& id : r.roomIds) ids.push_back(handle(id));
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) out << ' ' << id;
    out << "\n outline ";
    for (const Triangle2D& t : r.outlineTriangles())
      for (const OdGePoint2d* c : {&t.p0, &t.p1, &t.p2}) putPoint(out, *c);
    out << "\n axis ";
    for (const Triangle2D& t : r.axisRegion().triangles)
      for (const OdGePoint2d* c : {&t.p0, &t.p1, &t.p2}) putPoint(out, *c);
    out << '\n';
  }
  for (const OdDbObjectId& id : rooms) {
    const std::shared_ptr<RoomNode> node = m.getRoomNode(id);
    out << "room " << handle(id) << " in " << (node ? place(node->containingRegion.get()) : -3) << " own "
        << (node ? place(node->ownRegion.get()) : -3) << '\n';
  }
  for (const OdDbObjectId& id : walls) {
    out << "wall " << handle(id) << ':';
    if (const auto it = m.graphWallEdges().find(id); it != m.graphWallEdges().end())
      for (const auto& edge : it->second) {
        out << " [";
        putPoint(out, edge->segment.startPoint());
        putPoint(out, edge->segment.endPoint());
        for (const auto& r : edge->regions) out << place(r.get()) << ' ';
        out << ']';
      }
    out << '\n';
  }
  return out.str();
}

// A room's own region as its loops are built from it: the outline's and each hole's edges.
std::string ownRegionEdges(VhLevelObjManager& m, const OdDbObjectId& roomId) {
  const std::shared_ptr<RoomNode> node = m.getRoomNode(roomId);
  if (!node || !node->ownRegion) return "none";
  std::ostringstream out;
  const auto loop = [&](const std::vector<WallEdge>& edges) {
    for (const WallEdge& e : edges) {
      putPoint(out, e.getSegment().startPoint());
      putPoint(out, e.getSegment().endPoint());
      out << e.ownerId().getHandle().value() << '/' << int(e.flag()) << ' ';
    }
    out << '|';
  };
  loop(node->ownRegion->edges);
  for (const auto& h : node->ownRegion->holes)
    if (h) loop(h->edges);
  return out.str();
}

}  // namespace

// The graph rebuild after an edit keeps storage and records of the rebuild before (the graph's,
// the wall edges', the regions'); what it leaves must be what a whole rebuild leaves in a model
// that never had a graph: seeded storeys with islands (holes) and rooms in cells, rings and
// islands, edits of every kind through the edit's path, compared after each in full and in order.
// And a room whose own region's outline or holes the edit changed has its caches marked (a region
// taken again for the same outline may have other holes than before). Now and then a room is
// moved too, unannounced.
TEST_F(LevelModel, GraphRebuiltAfterEditsIsAWholeRebuildInAFreshModel) {
  onEachIslandStorey(
      [&](unsigned seed, const Placement& at) {
        newModel();
        const StoreyParts s = islandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); },
                                           [&](auto p) { return addRoom(p); });
        pass();
        return s;
      },
      [&](const StoreyParts& storey, const Placement& at, unsigned seed) {
        const std::vector<OdDbObjectId>& walls = storey.walls;
        const std::vector<OdDbObjectId>& rooms = storey.rooms;
        std::mt19937 edits(seed * 7919u);
        for (int step = 0; step < 18; ++step) {
          const EditKind kind = kEditKinds[static_cast<std::size_t>(step) % kEditKinds.size()];
          SCOPED_TRACE(::testing::Message() << "edit " << step << " of kind " << kind);
          std::vector<std::string> before;
          for (const OdDbObjectId& id : rooms) {
            VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
            room->netArea();
            room->grossArea();
            room->netVolume();
            room->grossVolume();
            before.push_back(ownRegionEdges(*manager, id));
          }
          std::vector<OdDbObjectId> edited;
          if (step % 4 == 1) {
            // A room moved by a cell or by a hair, the model not told: the rebuild places it anew
            // (the match keeps a region's rooms only where the rooms stand where they stood).
            VhRoomObjPtr room = VhRoomObj::cast(rooms[edits() % rooms.size()].openObject(OdDb::kForWrite).get());
            const OdGeVector2d by = at.of(edits() % 2 ? 6.0 : 1e-9, 0.0) - at.of(0.0, 0.0);
            room->setLocation(room->location() + by);
          }
          if (step % 3 == 2) {
            // Now and then a move far enough to open or close cells.
            edited.push_back(walls[edits() % walls.size()]);
            shiftWall(edited[0], edits() % 2 ? 1.4 : -2.2, edits() % 2 ? 3.0 : 0.0);
          } else {
            edited = editSome(*manager, walls, kind, edits);
          }
          report(*manager, edited, true);
          for (std::size_t k = 0; k < rooms.size(); ++k)
            if (ownRegionEdges(*manager, rooms[k]) != before[k]) {
              EXPECT_TRUE(VhRoomObj::cast(rooms[k].openObject().get())->areCachesOutOfDate()) << "room " << k;
            }
          VhLevelObjManager fresh(level);
          fullPassOfTheSameWalls(fresh, *manager, rooms);
          ASSERT_TRUE(sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms)));
        }
      });
}

// Nested rings: an outer square, a ring of walls inside it and an island inside the ring, the
// island a hole of the ring's region and the ring's a hole of the square's. Opening the ring (a
// wall of it slid along off its corner) takes the ring's region away: the island, whose region
// comes back the same, is then a hole of the square's region, found though no new region holds
// it; closing the ring again makes it the ring's hole once more. After each edit the graph is
// what a whole rebuild in a fresh model leaves, wherever the storey stands.
TEST_F(LevelModel, AHoleWhoseContainerWentIsFoundInTheRegionAroundIt) {
  for (const Placement& at : kIslandPlacements) {
    SCOPED_TRACE(::testing::Message() << "at " << at.origin.x << " turned " << at.angle);
    levels.managers.clear();
    manager = levels.manager(level);
    std::vector<OdDbObjectId> walls, rooms;
    const auto square = [&](double lo, double hi) {
      walls.push_back(addWall(at.of(lo, lo), at.of(hi, lo)));
      walls.push_back(addWall(at.of(hi, lo), at.of(hi, hi)));
      walls.push_back(addWall(at.of(hi, hi), at.of(lo, hi)));
      walls.push_back(addWall(at.of(lo, hi), at.of(lo, lo)));
    };
    square(0.0, 24.0);
    square(5.0, 19.0);
    square(10.0, 14.0);
    rooms.push_back(addRoom(at.of(2.0, 2.0)));
    rooms.push_back(addRoom(at.of(7.0, 7.0)));
    rooms.push_back(addRoom(at.of(12.0, 12.0)));
    pass();
    const OdDbObjectId ringTop = walls[6];
    for (const double along : {3.0, -3.0, 3.0}) {
      SCOPED_TRACE(::testing::Message() << "ring's top wall slid by " << along);
      shiftWall(ringTop, 0.0, along);
      report(*manager, {ringTop}, true);
      VhLevelObjManager fresh(level);
      fullPassOfTheSameWalls(fresh, *manager, rooms);
      ASSERT_TRUE(sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms)));
    }
  }
}

namespace {

// Each room's part lists as its node holds them, in order: every part region's edges (ends
// exactly, owner, flag, and the place of its graph edge in its wall's list of records, "stale"
// for a record the graph no longer lists), its holes, its axis, net and gross triangles exactly,
// the entries' part indices and regions; and the room's part records' label points.
std::string partsDump(VhLevelObjManager& m, const std::vector<OdDbObjectId>& rooms) {
  std::ostringstream out;
  const auto recordPlace = [&](const WallEdge& e) -> std::string {
    if (!e.graphEdge()) return "-";
    const auto it = m.graphWallEdges().find(e.graphEdge()->wallId);
    if (it != m.graphWallEdges().end())
      for (std::size_t k = 0; k < it->second.size(); ++k)
        if (it->second[k] == e.graphEdge()) return std::to_string(k);
    return "stale";
  };
  const auto triangles = [&](const std::vector<Triangle2D>& list) {
    for (const Triangle2D& t : list)
      for (const OdGePoint2d* c : {&t.p0, &t.p1, &t.p2}) putPoint(out, *c);
  };
  for (const OdDbObjectId& id : rooms) {
    const std::shared_ptr<RoomNode> node = m.getRoomNode(id);
    VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
    out << "room " << id.getHandle().value() << '\n';
    if (!node) continue;
    for (const bool floor : {true, false}) {
      const SlabPartList& list = floor ? node->floorParts : node->ceilingParts;
      out << (floor ? " floor" : " ceiling") << " chains " << list.openChains.size() << '\n';
      for (const std::shared_ptr<Boundary>& part : list.regions) {
        out << "  part " << part->index << " hole " << part->isHole << " edges ";
        for (const WallEdge& e : part->edges) {
          putPoint(out, e.getSegment().startPoint());
          putPoint(out, e.getSegment().endPoint());
          out << (e.ownerId().isNull() ? 0 : e.ownerId().getHandle().value()) << '/' << int(e.flag()) << '@'
              << recordPlace(e) << ' ';
        }
        out << "holes " << part->holes.size() << "\n   axis ";
        triangles(part->axisRegion().triangles);
        out << "\n   net ";
        triangles(part->netRegion().triangles);
        out << "\n   gross ";
        try {
          triangles(part->grossRegion().triangles);
        } catch (const OdError&) {
          out << "raises";
        }
        out << '\n';
      }
      for (const SlabPartRegionEntry& e : list.entries) {
        const auto at = std::find(list.regions.begin(), list.regions.end(), e.region);
        out << "  entry " << e.index << " -> " << (at - list.regions.begin()) << '\n';
      }
      out << "  labels ";
      for (const RoomSlabPart& part : room->parts(floor)) putPoint(out, part.labelPoint);
      out << '\n';
    }
  }
  return out.str();
}

}  // namespace

// A graph rebuild after an edit keeps the part lists of a room whose region came back the same
// (same outline and holes, on walls whose data did not change) and the records its part regions'
// edges hold: they must be what cutting the parts again gives, records and trimming included.
// Seeded storeys with islands, rooms with floor and ceiling split lines across their cells (some
// rooms share a region, some lose or gain theirs as cells open and close), edits of every kind;
// after each, the parts as the edit left them and as a rebuild cutting every room's parts again
// leaves them are the same.
TEST_F(LevelModel, RoomPartsKeptByAGraphRebuildAreThoseCutAgain) {
  onEachIslandStorey(
      [&](unsigned seed, const Placement& at) {
        newModel();
        const StoreyParts s = islandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); },
                                           [&](auto p) { return addRoom(p); });
        pass();
        return s;
      },
      [&](const StoreyParts& storey, const Placement& at, unsigned seed) {
        const std::vector<OdDbObjectId>& walls = storey.walls;
        const std::vector<OdDbObjectId>& rooms = storey.rooms;
        // Lines across each room's cell through its point: one floor line along y, one ceiling
        // line along x (the storey's cells are 6 m).
        for (const OdDbObjectId& id : rooms) {
          VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
          const OdGePoint2d p = room->location();
          const OdGeVector2d u = at.of(1.0, 0.0) - at.of(0.0, 0.0), v = at.of(0.0, 1.0) - at.of(0.0, 0.0);
          room->addFloorSplitLine(OdGeLineSeg2d(p + u * 2.0 - v * 7.0, p + u * 2.0 + v * 7.0));
          room->addCeilingSplitLine(OdGeLineSeg2d(p - u * 7.0 + v * 0.4, p + u * 7.0 + v * 0.4));
        }
        manager->rebuildWallGraph(true, false, false);
        std::mt19937 edits(seed * 7919u);
        for (int step = 0; step < 18; ++step) {
          const EditKind kind = kEditKinds[static_cast<std::size_t>(step) % kEditKinds.size()];
          SCOPED_TRACE(::testing::Message() << "edit " << step << " of kind " << kind);
          // The walls' data from before the edit held as the level reactor holds it when a wall is
          // opened for write: the rebuild tells the walls whose data changed apart by it.
          std::vector<OdDbObjectId> edited{walls[edits() % walls.size()]};
          if (kind == kTwoAtOnce) {
            const std::vector<WallJunction>& met = manager->findWallEntry(edited[0])->junctions;
            if (!met.empty() && !met[0].otherWallId.isNull()) edited.push_back(met[0].otherWallId);
          }
          for (const OdDbObjectId& id : edited)
            manager->wallHeightCache().try_emplace(id, makeWallHeightData(wall(id).get()));
          if (step % 3 == 2) {
            shiftWall(edited[0], edits() % 2 ? 1.4 : -2.2, edits() % 2 ? 3.0 : 0.0);
          } else if (step % 6 == 1) {
            // A wall on its centre line made wider: its axis, so the regions, stay; the faces of
            // the rooms' parts along it move.
            VhWallObjPtr w = VhWallObj::cast(edited[0].openObject(OdDb::kForWrite).get());
            if (w->locationLineType() == VhWallObj::kCentreLine) w->setWidth(w->width() > 0.4 ? 0.3 : 0.6);
          } else {
            for (const OdDbObjectId& id : edited) editWall(id, kind, edits);
          }
          report(*manager, edited, true);
          const std::string kept = partsDump(*manager, rooms);
          manager->rebuildWallGraph(true, false, false);
          ASSERT_TRUE(sameDump(kept, partsDump(*manager, rooms)));
        }
        // Many walls made wider at once (a dozen edited walls are more than a few).
        std::vector<OdDbObjectId> many;
        for (const OdDbObjectId& id : walls)
          if (many.size() < 12 && wall(id)->locationLineType() == VhWallObj::kCentreLine) many.push_back(id);
        for (const OdDbObjectId& id : many) {
          manager->wallHeightCache().try_emplace(id, makeWallHeightData(wall(id).get()));
          VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
          w->setWidth(w->width() > 0.4 ? 0.3 : 0.6);
        }
        report(*manager, many, true);
        const std::string kept = partsDump(*manager, rooms);
        manager->rebuildWallGraph(true, false, false);
        ASSERT_TRUE(sameDump(kept, partsDump(*manager, rooms)));
      });
}

namespace {

// Edits whose answer reaches far through the pass: a wall slid along past the walls it met, a
// wall stretched over a gap to meet the next one (new junctions whose grown boxes meet more walls
// in turn), a wall dragged step by step across its cell and back (each step answered from the
// log of the one before), a wall moved across the storey (its turn comes elsewhere in the pass).
enum FarEdit { kSlidePastJunction, kStretchOverGap, kDragAcrossCell, kMoveAcrossStorey };

void stretchWall(const OdDbObjectId& id, double atStart, double atEnd) {
  VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
  const OdGeLineSeg2d line = w->getLocationLine();
  const OdGeVector2d along = (line.endPoint() - line.startPoint()).normal();
  w->setLocationLine(OdGeLineSeg2d(line.startPoint() - along * atStart, line.endPoint() + along * atEnd));
}

}  // namespace

// Seeded storeys large enough that the pass's first turn cascades through most of them, so that
// an edit's rounds come otherwise than in the last pass's turn and meet it again later on (the
// rounds of the last pass skipped there, the walls they changed left as they were), and far
// reaching edits of each kind: after every step the junctions, links and regions are those of a
// full pass in a fresh model.
TEST_F(LevelModel, EditsThatReachFarThroughThePassEqualAFullPass) {
  constexpr int kW = 14, kH = 10;
  constexpr double kCell = 6.0;
  const FarEdit kinds[] = {kSlidePastJunction, kStretchOverGap, kDragAcrossCell, kMoveAcrossStorey};
  for (unsigned seed : {3u, 17u, 23u}) {
    const std::vector<GridWall> grid = randomGrid(seed, kW, kH, kCell);
    for (const Placement& at : {Placement{{0.0, 0.0}, 0.0}, Placement{{1e7, 5e6}, 0.3}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      const std::vector<OdDbObjectId> walls = newModelWith(placed(grid, at));
      std::mt19937 rng(seed * 31337u);
      int step = 0;
      const auto answered = [&](const OdDbObjectId& moved) {
        SCOPED_TRACE(::testing::Message() << "step " << step++);
        manager->updateWallJunctions(*wall(moved), false, false);
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager);
        return sameState(stateOf(*manager), stateOf(fresh));
      };
      for (int edit = 0; edit < 24; ++edit) {
        const FarEdit kind = kinds[edit % 4];
        SCOPED_TRACE(::testing::Message() << "edit " << edit << " of kind " << kind);
        // An inner wall: the outer ones bound every region.
        const OdDbObjectId moved = walls[4 + rng() % (walls.size() - 4)];
        const double sign = rng() % 2 ? 1.0 : -1.0;
        switch (kind) {
          case kSlidePastJunction:
            shiftWall(moved, 0.0, sign * (kCell + 0.5));
            ASSERT_TRUE(answered(moved));
            break;
          case kStretchOverGap:
            stretchWall(moved, sign > 0 ? kCell : 0.0, sign > 0 ? 0.0 : kCell);
            ASSERT_TRUE(answered(moved));
            break;
          case kDragAcrossCell:
            for (int k = 0; k < 6; ++k) {
              shiftWall(moved, (k < 3 ? sign : -sign) * 0.35 * kCell, 0.0);
              ASSERT_TRUE(answered(moved));
            }
            break;
          case kMoveAcrossStorey:
            shiftWall(moved, sign * 3.5 * kCell, -sign * 2.0 * kCell);
            ASSERT_TRUE(answered(moved));
            break;
        }
      }
    }
  }
}

// The graph's vertex ids are kept from one rebuild to the next (a junction whose point rounds as
// it did keeps its vertex without a look-up), and the table of ids starts afresh once the points
// no junction has any more are as many as those in use. Long runs of small drags on a few walls,
// the first listed among them (moving it moves the point every other is built relative to, so
// that every point rounds anew), and moves back where a wall stood (points that went come back
// to the ids they had): points come, go and come back, and the table starts afresh again and
// again. After every edit the graph, its regions and the rooms in them are a fresh model's.
TEST_F(LevelModel, VertexIdsKeptFromRebuildToRebuildGiveTheGraphOfAFreshModel) {
  constexpr int kW = 6, kH = 5;
  constexpr double kCell = 6.0;
  for (unsigned seed : {3u, 17u}) {
    for (const Placement& at : kIslandPlacements) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      newModel();
      const StoreyParts storey = gridStorey(seed, kW, kH, kCell, at, [&](auto a, auto b) { return addWall(a, b); },
                                            [&](auto p) { return addRoom(p); });
      const std::vector<OdDbObjectId>& walls = storey.walls;
      const std::vector<OdDbObjectId>& rooms = storey.rooms;
      pass();
      std::mt19937 rng(seed * 7u + 1u);
      const std::vector<OdDbObjectId> dragged{walls[0], walls[4 + rng() % (walls.size() - 4)],
                                              walls[4 + rng() % (walls.size() - 4)]};
      std::vector<double> away(dragged.size(), 0.0);
      for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const std::size_t w = rng() % dragged.size();
        const double across = rng() % 4 == 0 ? -away[w] : (rng() % 2 ? 1.0 : -1.0) * 0.01 * (1 + rng() % 30);
        away[w] += across;
        shiftWall(dragged[w], across, 0.0);
        manager->updateWallJunctions(*wall(dragged[w]), false, false);
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager, rooms);
        ASSERT_TRUE(sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms)));
      }
    }
  }
}

// A rebuild takes the regions whose cycles come back as they were (the same points on the same
// walls) from the rebuild before, and asks again only for the records of the walls where a cycle
// came, went or made no region: every other wall's records and the regions listed on them stay
// as they were. Seeded storeys with islands (holes), rooms, and slivers (tiny closed boxes in
// cells, cycles too small to make a region, whose records are asked for all the same); edits of
// every kind: walls moved, added, taken out of the model, split, a sliver opened and closed
// again, a room moved unannounced, a rebuild with no edit. After each, the graph is a fresh
// model's: regions, holes, rooms, and every wall's records with the regions listed on them.
TEST_F(LevelModel, RegionsTakenFromTheRebuildBeforeGiveTheGraphOfAFreshModel) {
  onEachIslandStorey(
      [&](unsigned seed, const Placement& at) {
        newModel();
        StoreyParts s = islandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); },
                                     [&](auto p) { return addRoom(p); });
        for (double x : {0.5, 18.5, 36.5})
          for (double y : {4.5, 22.5}) {
            const OdGePoint2d c[4] = {at.of(x, y), at.of(x + 0.1, y), at.of(x + 0.1, y + 0.05), at.of(x, y + 0.05)};
            for (int k = 0; k < 4; ++k) s.walls.push_back(addWall(c[k], c[(k + 1) % 4], 0.01));
          }
        pass();
        return s;
      },
      [&](StoreyParts storey, const Placement& at, unsigned seed) {
        std::vector<OdDbObjectId>& walls = storey.walls;
        const std::vector<OdDbObjectId>& rooms = storey.rooms;
        // The slivers' last walls are the last 24 added: every fourth of them closes one.
        const std::size_t slivers = walls.size() - 24;
        std::mt19937 edits(seed * 31u + 7u);
        std::vector<OdDbObjectId> taken;
        enum Step { kMove, kAdd, kTakeOut, kSplit, kSliver, kRoom, kNothing };
        const Step steps[] = {kMove, kSliver, kAdd, kRoom, kSplit, kSliver, kTakeOut, kNothing, kMove, kAdd, kSliver,
                              kTakeOut, kSplit, kRoom, kMove};
        for (std::size_t step = 0; step < std::size(steps); ++step) {
          SCOPED_TRACE(::testing::Message() << "step " << step << " of kind " << steps[step]);
          const OdDbObjectId some = walls[edits() % slivers];
          switch (steps[step]) {
            case kMove: {
              const EditKind kind = kEditKinds[edits() % kEditKinds.size()];
              report(*manager, editSome(*manager, std::vector<OdDbObjectId>(walls.begin(), walls.begin() + slivers),
                                        kind, edits),
                     true);
              break;
            }
            case kAdd: {
              const double x = 6.0 * (edits() % 9) + 3.0, y = 6.0 * (edits() % 7);
              walls.push_back(addWall(at.of(x, y), at.of(x, y + 6.0)));
              manager->updateWallJunctions(*wall(walls.back()), false, false);
              break;
            }
            case kTakeOut:
              if (!manager->findWallEntry(some)) break;
              manager->removeFromWallNetwork(some, false, false);
              taken.push_back(some);
              break;
            case kSplit: {
              if (!manager->findWallEntry(some)) break;
              const OdGeLineSeg2d line = wall(some)->getLocationLine();
              const OdGePoint2d mid = line.startPoint() + (line.endPoint() - line.startPoint()) * 0.4;
              std::vector<OdDbObjectId> before;
              for (const LevelWallEntry& e : manager->walls()) before.push_back(e.wallId);
              ASSERT_TRUE(splitWallAtPoint(d.db, *manager, some, OdGePoint3d(mid.x, mid.y, 0.0)));
              for (const LevelWallEntry& e : manager->walls())
                if (std::find(before.begin(), before.end(), e.wallId) == before.end()) walls.push_back(e.wallId);
              manager->rebuildWallGraph(false, false, true);
              break;
            }
            case kSliver: {
              // A sliver's closing wall slid along off its corner and back: its cycle goes and comes.
              const OdDbObjectId closing = walls[slivers + 4 * (edits() % 6) + 3];
              shiftWall(closing, 0.0, 0.5);
              manager->updateWallJunctions(*wall(closing), false, false);
              VhLevelObjManager fresh(level);
              fullPassOfTheSameWalls(fresh, *manager, rooms);
              ASSERT_TRUE(sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms)));
              shiftWall(closing, 0.0, -0.5);
              manager->updateWallJunctions(*wall(closing), false, false);
              break;
            }
            case kRoom: {
              VhRoomObjPtr room = VhRoomObj::cast(rooms[edits() % rooms.size()].openObject(OdDb::kForWrite).get());
              room->setLocation(room->location() + (at.of(6.0, 0.0) - at.of(0.0, 0.0)));
              room.release();
              manager->rebuildWallGraph(false, false, true);
              break;
            }
            case kNothing: manager->rebuildWallGraph(false, false, true); break;
          }
          VhLevelObjManager fresh(level);
          fullPassOfTheSameWalls(fresh, *manager, rooms);
          ASSERT_TRUE(sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms)));
        }
      });
}

namespace {

// Every junction has its other half on the wall it names (a crossing or corner names it back, a
// gap names it back as its second reference): an edit finds the walls naming the walls it
// changed through their own junctions.
::testing::AssertionResult junctionsInPairs(const VhLevelObjManager& m) {
  std::unordered_map<OdDbObjectId, const LevelWallEntry*> entries;
  for (const LevelWallEntry& e : m.walls()) entries.emplace(e.wallId, &e);
  for (const LevelWallEntry& e : m.walls())
    for (const WallJunction& j : e.junctions) {
      const bool gap = j.otherWallId.isNull();
      const auto it = entries.find(gap ? j.secondRef : j.otherWallId);
      if (it == entries.end()) return ::testing::AssertionFailure() << "a junction names a wall not listed";
      const auto& back = it->second->junctions;
      const bool paired = std::any_of(back.begin(), back.end(), [&](const WallJunction& b) {
        return gap ? b.otherWallId.isNull() && b.secondRef == e.wallId : b.otherWallId == e.wallId;
      });
      if (!paired) return ::testing::AssertionFailure() << "a junction without its other half";
    }
  return ::testing::AssertionSuccess();
}

}  // namespace

// The log an edit answers from is the one the edit before wrote, kept from edit to edit: each
// wall's history, the rounds of each wall and the queue before each round follow the rounds run
// again and dropped (their places given to later ones). Long runs of edits on a few walls in
// turn, so that most of the log's rounds come from different edits: small drags that turn the
// pass's first cascade otherwise and meet it again, walls put back exactly where they stood (the
// rounds of the edit before dropped again), and moves that take a wall's turn elsewhere in the
// pass and back. After every edit the junctions, links and regions are those of a full pass.
TEST_F(LevelModel, LongRunsOfEditsFromTheKeptLogEqualAFullPass) {
  constexpr int kW = 14, kH = 10;
  constexpr double kCell = 6.0;
  for (unsigned seed : {5u, 29u, 41u}) {
    const std::vector<GridWall> grid = randomGrid(seed, kW, kH, kCell);
    for (const Placement& at : {Placement{{0.0, 0.0}, 0.0}, Placement{{5e6, 1e7}, 1.1}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      const std::vector<OdDbObjectId> walls = newModelWith(placed(grid, at));
      std::mt19937 rng(seed * 104729u);
      // A few inner walls, each with the moves it made since it last stood in its place.
      std::vector<OdDbObjectId> dragged;
      for (int k = 0; k < 4; ++k) dragged.push_back(walls[4 + rng() % (walls.size() - 4)]);
      std::vector<std::pair<double, double>> away(dragged.size(), {0.0, 0.0});
      for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const std::size_t w = rng() % dragged.size();
        double across = 0.0, along = 0.0;
        const unsigned kind = rng() % 5;
        switch (kind) {
          case 0:
          case 1:  // a drag step
            across = (rng() % 2 ? 1.0 : -1.0) * (0.1 + 0.05 * (rng() % 5));
            break;
          case 2:  // back where it stood
            across = -away[w].first;
            along = -away[w].second;
            break;
          case 3:  // its turn elsewhere in the pass
            across = (rng() % 2 ? 1.0 : -1.0) * 2.5 * kCell;
            along = (rng() % 2 ? 1.0 : -1.0) * 1.5 * kCell;
            break;
          case 4:  // slid along over a gap and past the walls it met (new cascades)
            along = (rng() % 2 ? 1.0 : -1.0) * (0.5 + (rng() % 3)) * kCell;
            break;
        }
        shiftWall(dragged[w], across, along);
        away[w].first += across;
        away[w].second += along;
        manager->updateWallJunctions(*wall(dragged[w]), false, false);
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager);
        ASSERT_TRUE(sameState(stateOf(*manager), stateOf(fresh)));
        ASSERT_TRUE(junctionsInPairs(*manager));
      }
    }
  }
}

namespace {

// A seeded storey of columns x rows cells of 3 to 6 m, every cell side a wall of its own (T and L
// joints everywhere, the walls of one grid line end to end), one inner side in eight left out
// (gaps that join cells), and in one cell of six a wall across the cell at an angle (crossings
// and corners off the grid).
std::vector<GridWall> cellStorey(unsigned seed, int columns, int rows) {
  std::mt19937 rng(seed);
  std::vector<double> xs{0.0}, ys{0.0};
  for (int i = 0; i < columns; ++i) xs.push_back(xs.back() + 3.0 + (rng() % 31) / 10.0);
  for (int j = 0; j < rows; ++j) ys.push_back(ys.back() + 3.0 + (rng() % 21) / 10.0);
  std::vector<GridWall> walls;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < columns; ++i)
      if (j == 0 || j == rows || rng() % 8 != 0) walls.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j]}});
  for (int i = 0; i <= columns; ++i)
    for (int j = 0; j < rows; ++j)
      if (i == 0 || i == columns || rng() % 8 != 0) walls.push_back({{xs[i], ys[j]}, {xs[i], ys[j + 1]}});
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j)
      if (rng() % 6 == 0) walls.push_back({{xs[i], ys[j] + 0.5}, {xs[i + 1] - 0.7, ys[j + 1]}});
  return walls;
}

}  // namespace

// Once an edit turns the pass's first cascade otherwise than the last pass had it, the rounds that
// follow come in another order than then; a round is taken from the last pass's round of the same
// wall later in the cascade only where it would do the same there (the walls it read hold what
// they held then, no other wall's box reaches into its looks). Storeys whose cells each have
// their own sides, so that the cascade runs through most of the storey and the rounds after the
// edit come in a different order; long runs of edits of every kind on walls anywhere, most answered
// from the log the edit before kept: drag steps across, slides along past the walls met, widths,
// sides and location lines changed (the footprint moves, the axis may stay), two walls at once,
// walls put back. After every edit the junctions, links and regions are those of a full pass,
// every junction paired. (Seed 52 drags the wall whose turn was the pass's last to a place
// before the walls its rounds had changed: a gap link it had left on one of them must go.)
TEST_F(LevelModel, RoundsTakenFromElsewhereInTheCascadeEqualAFullPass) {
  for (unsigned seed : {4u, 37u, 52u}) {
    const std::vector<GridWall> grid = cellStorey(seed, 16, 12);
    for (const Placement& at : {Placement{{5e5, 5e6}, 0.0}, Placement{{1e7, 1e7}, 0.6}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      const std::vector<OdDbObjectId> walls = newModelWith(placed(grid, at));
      std::mt19937 rng(seed * 2654435761u);
      OdDbObjectId dragged = walls[walls.size() / 2];
      double draggedAway = 0.0;
      for (int step = 0; step < 48; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        std::vector<OdDbObjectId> edited;
        switch (step % 8) {
          case 0:
          case 1:
          case 2: {  // drag steps of one wall, then back where it stood
            const double by = step % 8 == 2 ? -draggedAway : (rng() % 2 ? 1.0 : -1.0) * (0.05 + 0.05 * (rng() % 6));
            shiftWall(dragged, by, 0.0);
            draggedAway = step % 8 == 2 ? 0.0 : draggedAway + by;
            edited.push_back(dragged);
            if (step % 8 == 2) dragged = walls[rng() % walls.size()];
            break;
          }
          case 3:  // slid along past the walls it met
            edited.push_back(walls[rng() % walls.size()]);
            shiftWall(edited[0], 0.0, (rng() % 2 ? 1.0 : -1.0) * (1.0 + rng() % 4));
            break;
          default:
            edited = editSome(*manager, walls, kEditKinds[static_cast<std::size_t>(step) % kEditKinds.size()], rng);
            break;
        }
        report(*manager, edited, true);
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager);
        ASSERT_TRUE(sameState(stateOf(*manager), stateOf(fresh)));
        ASSERT_TRUE(junctionsInPairs(*manager));
      }
    }
  }
}

// The pass's first cascade runs through most of a storey whose cells each have their own sides;
// an edit near its start (a footprint moved, widened, turned to its other side) changes how many
// rounds come before the rest, so the rounds after it stand elsewhere in the cascade than the
// edit before left them, and what the edit before kept of them by their places in the cascade
// must follow. Edits near the cascade's start alternate with edits far along it (walls whose
// rounds were moved), with now and then a wall moved across the list or many walls moved at once;
// after every edit the junctions, links and regions are those of a full pass, and what the log
// keeps from edit to edit by the turns' places is what it gives worked out afresh.
TEST_F(LevelModel, EditsFarAlongACascadeWhoseStartChangedEqualAFullPass) {
  struct Checks {
    Checks() { level_wall_pass::checkKeptLog(true); }
    ~Checks() { level_wall_pass::checkKeptLog(false); }
  } checks;
  for (unsigned seed : {11u, 23u, 61u}) {
    const std::vector<GridWall> grid = cellStorey(seed, 18, 12);
    for (const Placement& at : {Placement{{0.0, 0.0}, 0.0}, Placement{{5e5, 5e6}, 0.0}, Placement{{1e7, 1e7}, 0.4}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      const std::vector<OdDbObjectId> walls = newModelWith(placed(grid, at));
      std::mt19937 rng(seed * 40503u);
      for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        std::vector<OdDbObjectId> listed;
        for (const LevelWallEntry& e : manager->walls()) listed.push_back(e.wallId);
        const std::size_t n = listed.size();
        std::vector<OdDbObjectId> edited;
        if (step % 10 == 9) {  // many walls at once, anywhere
          for (int k = 0; k < 20; ++k) edited.push_back(listed[rng() % n]);
          std::sort(edited.begin(), edited.end());
          edited.erase(std::unique(edited.begin(), edited.end()), edited.end());
          for (const OdDbObjectId& id : edited) shiftWall(id, (rng() % 2 ? 1.0 : -1.0) * 0.2, 0.0);
        } else if (step % 10 == 4) {  // across the list: its turn comes elsewhere
          edited.push_back(listed[rng() % n]);
          shiftWall(edited[0], (rng() % 2 ? 1.0 : -1.0) * 7.0, 0.0);
        } else {
          const std::size_t w = step % 2 == 0 ? rng() % (n / 12) : n / 3 + rng() % (n - n / 3);
          edited.push_back(listed[w]);
          const EditKind kinds[] = {kAcross, kWidth, kSide, kAlong};
          editWall(edited[0], kinds[rng() % 4], rng);
        }
        const std::uint64_t mismatches = level_wall_pass::keptLogMismatches();
        report(*manager, edited, true);
        EXPECT_EQ(level_wall_pass::keptLogMismatches(), mismatches);
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager);
        ASSERT_TRUE(sameState(stateOf(*manager), stateOf(fresh)));
        ASSERT_TRUE(junctionsInPairs(*manager));
      }
    }
  }
}

// A whole pass finds the gap links a wall's turn drops among the links naming that wall, and
// closes the list up when it ends. The same turns run one at a time as the edits' local answers
// (the graph off: one turn per edit, each dropping links by a walk over all of them) leave the
// same links in the same order and the same junctions. Storeys whose cells each have their own
// sides, with inner sides left out: gaps along the grid lines, links made and dropped all over.
TEST_F(LevelModel, GapLinksOfAWholePassAreThoseOfItsTurnsRunOneAtATime) {
  for (unsigned seed : {4u, 37u, 81u}) {
    const std::vector<GridWall> grid = cellStorey(seed, 12, 9);
    for (const Placement& at : {Placement{{0.0, 0.0}, 0.0}, Placement{{1e7, 1e7}, 0.6}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      newModelWith(placed(grid, at));
      NetworkState whole = stateOf(*manager);
      whole.regions.clear();
      whole.holes.clear();
      ASSERT_FALSE(whole.links.empty());
      VhLevelObjManager turns(level);
      turns.setWallGraphEnabled(false);
      OdDbObjectIdArray ids;
      for (const LevelWallEntry& e : manager->walls()) ids.push_back(e.wallId);
      turns.addWalls(ids);
      for (const OdDbObjectId& id : ids) turns.updateWallJunctions(*wall(id), false, false);
      turns.sortWallJunctions();
      ASSERT_TRUE(sameState(stateOf(turns), whole));
    }
  }
}

namespace {

// A wall's outline as numbers, built now (force: again even when clean).
std::vector<double> outlineOf(const OdDbObjectId& id, bool force) {
  VhWallObjPtr w = VhWallObj::cast(id.openObject().get());
  w->buildOutline(0.0, false, false, force);
  std::vector<double> out;
  const WallOutline& o = w->outline();
  for (const auto* side : {&o.startCap, &o.minusSide, &o.endCap, &o.plusSide}) {
    out.push_back(static_cast<double>(side->size()));
    for (const OdGeLineSeg3d& s : *side)
      for (const OdGePoint3d& p : {s.startPoint(), s.endPoint()}) out.insert(out.end(), {p.x, p.y});
  }
  return out;
}

}  // namespace

// An edit answered from the log marks only the walls it reached and those the edited walls name
// (before and after): every wall it leaves clean has the outline it had, built again from the
// network as it is now. Edits of every reach: drags, slides past the walls met, stretches over
// gaps, moves across the storey, and a width changed (the walls met keep their junctions, not
// their outlines).
TEST_F(LevelModel, WallsAnEditLeavesCleanKeepTheirOutlines) {
  constexpr int kW = 10, kH = 8;
  constexpr double kCell = 6.0;
  for (unsigned seed : {7u, 19u}) {
    const std::vector<GridWall> grid = randomGrid(seed, kW, kH, kCell);
    for (const Placement& at : {Placement{{0.0, 0.0}, 0.0}, Placement{{1e7, 5e6}, 0.4}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      const std::vector<OdDbObjectId> walls = newModelWith(placed(grid, at));
      std::mt19937 rng(seed * 65537u);
      for (int step = 0; step < 30; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        std::vector<std::vector<double>> before;
        for (const OdDbObjectId& id : walls) before.push_back(outlineOf(id, false));
        const OdDbObjectId moved = walls[4 + rng() % (walls.size() - 4)];
        const double sign = rng() % 2 ? 1.0 : -1.0;
        switch (step % 5) {
          case 0: shiftWall(moved, sign * 0.3, 0.0); break;
          case 1: shiftWall(moved, 0.0, sign * (kCell + 0.5)); break;
          case 2: stretchWall(moved, sign > 0 ? kCell : 0.0, sign > 0 ? 0.0 : kCell); break;
          case 3: shiftWall(moved, sign * 2.5 * kCell, -sign * 1.5 * kCell); break;
          case 4: {  // wider or narrower where it stands: the junctions on the axes stay
            VhWallObjPtr w = VhWallObj::cast(moved.openObject(OdDb::kForWrite).get());
            w->setWidth(w->width() * (sign > 0 ? 1.8 : 0.6));
            break;
          }
        }
        manager->updateWallJunctions(*wall(moved), false, false);
        for (std::size_t k = 0; k < walls.size(); ++k) {
          if (wall(walls[k])->isOutlineDirty()) continue;
          EXPECT_EQ(outlineOf(walls[k], true), before[k]) << "wall " << k << " left clean";
        }
      }
    }
  }
}

// The fill takes the vertices of the walls whose junctions did not change from the fill before,
// in the list's order of now. Edits where a part so taken would be stale: one wall dragged to
// ever new places (keys of points no junction has now pile up until the ids are given afresh),
// a wall moved far across the storey (its place in the list's centre order, and so the fill's
// order, changes), the first listed wall moved (the graph's coordinates are taken from it), one
// wall taken out and another added before one rebuild (a list as long with another entry), a
// whole network pass and rebuild between edits (and a wall swapped right after it, when the
// network has no log of its last pass). After every rebuild the graph is a fresh model's.
TEST_F(LevelModel, GraphsFilledFromTheFillBeforeEqualAFreshModel) {
  constexpr int kW = 5, kH = 4;
  constexpr double kCell = 6.0;
  for (unsigned seed : {5u, 11u}) {
    for (const Placement& at : kIslandPlacements) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      newModel();
      StoreyParts storey = gridStorey(seed, kW, kH, kCell, at, [&](auto a, auto b) { return addWall(a, b); },
                                      [&](auto p) { return addRoom(p); });
      std::vector<OdDbObjectId>& walls = storey.walls;
      const std::vector<OdDbObjectId>& rooms = storey.rooms;
      pass();
      std::mt19937 rng(seed * 13u + 5u);
      const auto inner = [&] { return walls[4 + rng() % (walls.size() - 4)]; };
      const auto moved = [&](const OdDbObjectId& id, double across, double along) {
        shiftWall(id, across, along);
        manager->updateWallJunctions(*wall(id), false, false);
      };
      enum Step { kDrags, kFar, kFirstListed, kSwap, kWholePass };
      const Step steps[] = {kDrags, kFar, kFirstListed, kDrags, kSwap, kFar, kWholePass, kSwap, kWholePass, kDrags, kSwap, kFar};
      for (std::size_t step = 0; step < std::size(steps); ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step << " of kind " << steps[step]);
        switch (steps[step]) {
          case kDrags: {
            const OdDbObjectId dragged = inner();
            for (int k = 1; k <= 40; ++k) {
              SCOPED_TRACE(::testing::Message() << "drag " << k);
              moved(dragged, (k % 2 ? 1.0 : -1.0) * 0.003 * k, 0.0);
              VhLevelObjManager fresh(level);
              fullPassOfTheSameWalls(fresh, *manager, rooms);
              ASSERT_TRUE(sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms)));
            }
            break;
          }
          case kFar: moved(inner(), kCell * (1.5 + rng() % 2), kCell * 0.5); break;
          case kFirstListed: moved(manager->walls().front().wallId, 0.4, 0.0); break;
          case kSwap: {
            const OdDbObjectId out = inner();
            if (!manager->findWallEntry(out)) break;
            manager->holdWallGraphRebuilds();
            manager->removeFromWallNetwork(out, false, false);
            const double x = kCell * (rng() % kW) + 0.5 * kCell, y = kCell * (rng() % kH);
            walls.push_back(addWall(at.of(x, y), at.of(x, y + kCell)));
            manager->updateWallJunctions(*wall(walls.back()), false, false);
            manager->releaseWallGraphRebuilds();
            break;
          }
          case kWholePass:
            manager->rebuildWallNetwork(false, false);
            manager->rebuildWallGraph(false, false, true);
            break;
        }
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager, rooms);
        ASSERT_TRUE(sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms)));
      }
    }
  }
}

namespace {

// The regions in an order of their own and every record's lists in it: the larger outline area
// first, then the lower lowest point (x, then y); each region's index its place; each record's
// bordering regions, then the containers of the holes it lies on, each group by place (a region
// the graph does not list after those it does); each wall's records by the place of the first
// region they border, then by their lower end and their other end.
::testing::AssertionResult listsInTheRegionsOrder(VhLevelObjManager& m) {
  const auto& regions = m.roomBoundaries();
  std::unordered_map<const Boundary*, std::size_t> placeOf;
  const auto lowest = [](const RoomBoundary& r) {
    OdGePoint2d low = r.edges.front().getSegment().startPoint();
    for (const WallEdge& e : r.edges) {
      const OdGePoint2d p = e.getSegment().startPoint();
      if (p.x < low.x || (p.x == low.x && p.y < low.y)) low = p;
    }
    return low;
  };
  for (std::size_t k = 0; k < regions.size(); ++k) {
    placeOf[regions[k].get()] = k;
    if (regions[k]->index != static_cast<std::int64_t>(k))
      return ::testing::AssertionFailure() << "region " << k << " has index " << regions[k]->index;
    if (k == 0) continue;
    const double a = axisArea(*regions[k - 1]), b = axisArea(*regions[k]);
    const OdGePoint2d p = lowest(*regions[k - 1]), q = lowest(*regions[k]);
    if (a < b || (a == b && (q.x < p.x || (q.x == p.x && q.y < p.y))))
      return ::testing::AssertionFailure() << "region " << k << " comes after a smaller or higher one";
  }
  const auto place = [&](const std::shared_ptr<Boundary>& r) {
    const auto it = placeOf.find(r.get());
    return it == placeOf.end() ? regions.size() : it->second;
  };
  for (const auto& [wallId, records] : m.graphWallEdges()) {
    std::tuple<std::size_t, double, double, double, double> previous{0, -1e300, -1e300, -1e300, -1e300};
    for (const auto& edge : records) {
      const auto& list = edge->regions;
      const std::size_t outlines = std::min(edge->outlines, list.size());
      for (std::size_t k = 1; k < list.size(); ++k)
        if (k != outlines && place(list[k]) < place(list[k - 1]))
          return ::testing::AssertionFailure() << "wall " << wallId.getHandle().value() << ": regions out of order";
      OdGePoint2d lo = edge->segment.startPoint(), hi = edge->segment.endPoint();
      if (hi.x < lo.x || (hi.x == lo.x && hi.y < lo.y)) std::swap(lo, hi);
      const std::tuple<std::size_t, double, double, double, double> key{
          outlines > 0 ? place(list.front()) : regions.size(), lo.x, lo.y, hi.x, hi.y};
      if (key < previous)
        return ::testing::AssertionFailure() << "wall " << wallId.getHandle().value() << ": records out of order";
      previous = key;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// The regions' order, their indices and the order of every record's lists are the regions' own,
// not the walk's: an island of walls far away, which the walk meets first (the lowest point) and
// which comes last in the order (the smallest), changes nothing of the rest of the graph. And
// after edits of every kind, whole rebuilds or regions taken from the rebuild before, every list
// is in that order.
TEST_F(LevelModel, TheRegionsOrderIsTheirOwnNotTheWalks) {
  for (unsigned seed : {2u, 9u, 13u})
    for (const Placement& at : kIslandPlacements) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      newModel();
      const StoreyParts storey =
          islandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); }, [&](auto p) { return addRoom(p); });
      pass();
      const std::string alone = graphDump(*manager, storey.walls, storey.rooms);
      ASSERT_TRUE(listsInTheRegionsOrder(*manager));
      // Far to the left (first in the walk) and above the storey (last in the wall list, so that
      // the graph's coordinates are those of before): a square metre.
      const OdGePoint2d corners[] = {at.of(-100, 130), at.of(-99, 130), at.of(-99, 131), at.of(-100, 131)};
      for (int k = 0; k < 4; ++k) addWall(corners[k], corners[(k + 1) % 4], 0.1);
      pass();
      const std::size_t last = manager->roomBoundaries().size() - 1;
      ASSERT_EQ(manager->roomBoundaries()[last]->edges.size(), 4u);
      std::istringstream lines(graphDump(*manager, storey.walls, storey.rooms));
      std::string withIsland, line;
      bool island = false;
      while (std::getline(lines, line)) {
        if (line.rfind("region ", 0) == 0)
          island = line.rfind("region " + std::to_string(last) + " ", 0) == 0;
        else if (line.empty() || line[0] != ' ')
          island = false;
        if (!island) withIsland += line + '\n';
      }
      ASSERT_TRUE(sameDump(withIsland, alone));
      ASSERT_TRUE(listsInTheRegionsOrder(*manager));
      std::mt19937 edits(seed * 31u + 7u);
      for (int step = 0; step < 12; ++step) {
        const EditKind kind = kEditKinds[static_cast<std::size_t>(step) % kEditKinds.size()];
        SCOPED_TRACE(::testing::Message() << "edit " << step << " of kind " << kind);
        report(*manager, editSome(*manager, storey.walls, kind, edits), true);
        ASSERT_TRUE(listsInTheRegionsOrder(*manager));
      }
    }
}

// Whether a gap link is needed is taken from the fill before where the walls its test read (its
// wall A and the walls A meets) kept their junctions, and only while the wall list holds the same
// entries. Storeys with gaps along the grid lines and links all over; drags of a wall that a
// link's test reads; a link's wall A taken out of the network and put back under one rebuild (a
// new entry of the same wall, the link made again); a wall A meets taken out and another added.
// After every rebuild the graph is a fresh model's.
TEST_F(LevelModel, GapLinksAnsweredFromTheFillBeforeEqualAFreshModel) {
  for (unsigned seed : {4u, 37u}) {
    const std::vector<GridWall> grid = cellStorey(seed, 12, 9);
    for (const Placement& at : {Placement{{0.0, 0.0}, 0.0}, Placement{{1e7, 1e7}, 0.6}}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      std::vector<OdDbObjectId> walls = newModelWith(placed(grid, at));
      const std::vector<OdDbObjectId> rooms;
      ASSERT_FALSE(manager->wallLinks().empty());
      const auto same = [&] {
        VhLevelObjManager fresh(level);
        fullPassOfTheSameWalls(fresh, *manager, rooms);
        return sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms));
      };
      for (int step = 0; step < 12 && !manager->wallLinks().empty(); ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const WallLink link = manager->wallLinks()[(7u * static_cast<unsigned>(step)) % manager->wallLinks().size()];
        const LevelWallEntry* a = manager->findWallEntry(link.wallA);
        ASSERT_NE(a, nullptr);
        OdDbObjectId met;
        for (const WallJunction& j : a->junctions)
          if (!j.otherWallId.isNull() && j.otherWallId != link.wallB && manager->findWallEntry(j.otherWallId)) met = j.otherWallId;
        if (met.isNull()) continue;
        // Two drags of the wall A meets, there and back: the second rebuild takes the answers of
        // the first.
        for (const double by : {0.02, -0.02}) {
          shiftWall(met, by, 0.0);
          manager->updateWallJunctions(*wall(met), false, false);
          ASSERT_TRUE(same());
        }
        manager->holdWallGraphRebuilds();
        if (step % 2 == 0) {
          manager->removeFromWallNetwork(link.wallA, false, false);
          manager->updateWallJunctions(*wall(link.wallA), false, false);
        } else {
          manager->removeFromWallNetwork(met, false, false);
          walls.push_back(addWall(at.of(-10.0, 3.0 * step), at.of(-10.0, 3.0 * step + 2.0)));
          manager->updateWallJunctions(*wall(walls.back()), false, false);
        }
        manager->releaseWallGraphRebuilds();
        ASSERT_TRUE(same());
      }
    }
  }
}

// A rebuild whose fill is the one before but for the moved junctions' vertices takes the walk
// before again where the vertices turn and lie in order as they did. Seeded storeys with rooms in
// cells, rings and islands, free ends, crossings, a wall stopping short of another (a gap
// link) and one on another's axis; edits of every kind: slides of a wall across in small steps
// (the walk before taken again), swings across and back (the walk of two fills back taken
// again), moves across and along, widths, walls added, taken out and split in
// two, a wall moved onto another's axis and one shortened to leave a gap. After every rebuild the
// graph is a fresh model's, first as the rebuild takes it, then with every walk taken again
// followed by a whole one of the same graph and compared with it.
TEST_F(LevelModel, WalksTakenAgainAfterEditsEqualAFreshModel) {
  enum Step { kSlide, kSwing, kAcross, kAlong, kWidth, kAdd, kRemove, kSplit, kOntoAxis, kShort };
  const Step steps[] = {kSlide, kAcross, kSwing, kAdd, kSlide, kWidth, kRemove, kSwing, kSplit,
                        kAlong, kSlide, kOntoAxis, kSwing, kShort, kSlide};
  const WallGraph::MovedWalkCounts start = WallGraph::movedWalkCounts();
  for (const bool checking : {false, true}) {
    const CheckingMovedWalks guard(checking);
    for (unsigned seed : {4u, 9u}) {
      for (const Placement& at : kIslandPlacements) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle
                                          << (checking ? " checked" : ""));
        newModel();
        StoreyParts storey = linkedIslandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); },
                                                [&](auto p) { return addRoom(p); });
        std::vector<OdDbObjectId>& walls = storey.walls;
        const std::vector<OdDbObjectId>& rooms = storey.rooms;
        pass();
        std::mt19937 rng(seed * 31u + 7u);
        const auto inner = [&] { return walls[4 + rng() % (walls.size() - 4)]; };
        const auto report = [&](const OdDbObjectId& id) { manager->updateWallJunctions(*wall(id), false, false); };
        const auto sameAsFresh = [&] {
          VhLevelObjManager fresh(level);
          fullPassOfTheSameWalls(fresh, *manager, rooms);
          return sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms));
        };
        for (std::size_t step = 0; step < std::size(steps); ++step) {
          SCOPED_TRACE(::testing::Message() << "step " << step << " of kind " << steps[step]);
          const OdDbObjectId id = inner();
          if (!manager->findWallEntry(id)) continue;
          const OdGeLineSeg2d line = wall(id)->getLocationLine();
          switch (steps[step]) {
            case kSlide:
              for (int k = 1; k <= 5; ++k) {
                SCOPED_TRACE(::testing::Message() << "slide " << k);
                shiftWall(id, 0.01, 0.0);
                report(id);
                ASSERT_TRUE(sameAsFresh());
              }
              break;
            case kSwing:
              for (int k = 1; k <= 6; ++k) {
                SCOPED_TRACE(::testing::Message() << "swing " << k);
                shiftWall(id, k % 2 ? 0.05 : -0.05, 0.0);
                report(id);
                ASSERT_TRUE(sameAsFresh());
              }
              break;
            case kAcross: shiftWall(id, 0.3, 0.0); report(id); break;
            case kAlong: shiftWall(id, 0.0, 1.5); report(id); break;
            case kWidth: {
              {
                VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
                w->setWidth(w->width() > 0.4 ? 0.3 : 0.6);
              }
              report(id);
              break;
            }
            case kAdd: {
              const double x = 6.0 * (rng() % 9) + 1.5, y = 6.0 * (rng() % 7);
              walls.push_back(addWall(at.of(x, y), at.of(x + 1.0, y + 6.0)));
              report(walls.back());
              break;
            }
            case kRemove: manager->removeFromWallNetwork(id, false, false); break;
            case kSplit: {
              const OdGePoint2d middle = line.midPoint();
              manager->holdWallGraphRebuilds();
              VhWallObj::cast(id.openObject(OdDb::kForWrite).get())->setLocationLine(OdGeLineSeg2d(line.startPoint(), middle));
              report(id);
              walls.push_back(addWall(middle, line.endPoint()));
              report(walls.back());
              manager->releaseWallGraphRebuilds();
              break;
            }
            case kOntoAxis: {
              // Onto the line of the storey's bottom wall, overlapping it.
              const OdGeLineSeg2d bottom = wall(walls[0])->getLocationLine();
              const OdGeVector2d along = (bottom.endPoint() - bottom.startPoint()).normal();
              const OdGePoint2d a = bottom.startPoint() + along * 7.0;
              VhWallObj::cast(id.openObject(OdDb::kForWrite).get())->setLocationLine(OdGeLineSeg2d(a, a + along * 4.0));
              report(id);
              break;
            }
            case kShort: {
              const OdGeVector2d along = (line.endPoint() - line.startPoint()).normal();
              VhWallObj::cast(id.openObject(OdDb::kForWrite).get())
                  ->setLocationLine(OdGeLineSeg2d(line.startPoint(), line.endPoint() - along * 0.15));
              report(id);
              break;
            }
          }
          ASSERT_TRUE(sameAsFresh());
        }
      }
    }
  }
  const WallGraph::MovedWalkCounts end = WallGraph::movedWalkCounts();
  EXPECT_EQ(end.differing, start.differing);
  // The slides' walks were taken again (the storeys are seeded so).
  EXPECT_GT(end.taken, start.taken);
}

// A rebuild whose fill would make the very calls of the fill before the last one takes that
// fill's walk without making them. Seeded island storeys with a gap link, a wall on another's
// axis (edges taken over) and a wall on a cell's side; runs of edits in which a state comes back
// two rebuilds on (swings across, along, of a width, of the wall a gap link's wall meets, of the
// overlapping wall along its axis) and runs in which it does not quite: two walls moved in one
// rebuild and one of them moved back (the walls the last fill read differ from two back), a
// third step (there, further, back), a slide right after a swing (the walk before taken with its
// points moved, after a walk taken without calls), rebuilds with nothing edited between swings
// (the last fill's calls again). After every rebuild the graph is a fresh
// model's; then again with every fill taken without its calls made whole and compared, and
// every match of the walk's cycles taken from the rebuild before's compared with a whole one.
TEST_F(LevelModel, FillsTakenWithoutTheirCallsEqualAFreshModel) {
  enum Run {
    kSwingAcross,
    kSwingAlong,
    kSwingWidth,
    kSwingMet,
    kSwingOverlap,
    kTwoThenOne,
    kThreeSteps,
    kSwingThenSlide,
    kAlone
  };
  const Run runs[] = {kSwingAcross, kTwoThenOne,   kSwingAlong, kThreeSteps, kSwingMet,       kAlone,
                      kSwingThenSlide, kSwingWidth, kSwingAcross, kSwingOverlap, kTwoThenOne, kSwingThenSlide};
  const VhLevelObjManager::KeptGraphCounts start = VhLevelObjManager::keptGraphCounts();
  const WallGraph::MovedWalkCounts walksAtStart = WallGraph::movedWalkCounts();
  std::uint64_t keptFills = 0, keptMatches = 0;
  for (const bool checking : {false, true}) {
    const CheckingMovedWalks guard(checking);
    const VhLevelObjManager::KeptGraphCounts before = VhLevelObjManager::keptGraphCounts();
    for (unsigned seed : {4u, 11u}) {
      for (const Placement& at : kIslandPlacements) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle
                                          << (checking ? " checked" : ""));
        newModel();
        StoreyParts storey = linkedIslandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); },
                                                [&](auto p) { return addRoom(p); });
        std::vector<OdDbObjectId>& walls = storey.walls;
        const std::vector<OdDbObjectId>& rooms = storey.rooms;
        // And one on the bottom wall's axis overlapping it.
        const OdDbObjectId overlap = addWall(at.of(7.0, 0.0), at.of(11.0, 0.0));
        walls.push_back(overlap);
        pass();
        std::mt19937 rng(seed * 131u + 5u);
        const auto inner = [&] { return walls[4 + rng() % (walls.size() - 7)]; };
        const auto report = [&](const OdDbObjectId& id) { manager->updateWallJunctions(*wall(id), false, false); };
        const auto sameAsFresh = [&] {
          VhLevelObjManager fresh(level);
          fullPassOfTheSameWalls(fresh, *manager, rooms);
          return sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms));
        };
        const auto width = [&](const OdDbObjectId& id) {
          VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
          w->setWidth(w->width() > 0.4 ? 0.3 : 0.6);
        };
        for (std::size_t r = 0; r < std::size(runs); ++r) {
          SCOPED_TRACE(::testing::Message() << "run " << r << " of kind " << runs[r]);
          const OdDbObjectId id = inner();
          // The wall the first gap link's wall A meets (another than B).
          OdDbObjectId met;
          if (const LevelWallEntry* a = manager->wallLinks().empty() ? nullptr : manager->findWallEntry(manager->wallLinks()[0].wallA))
            for (const WallJunction& j : a->junctions)
              if (!j.otherWallId.isNull() && j.otherWallId != manager->wallLinks()[0].wallB && manager->findWallEntry(j.otherWallId))
                met = j.otherWallId;
          const auto step = [&](auto&& edit, const OdDbObjectId& reported) {
            edit();
            report(reported);
            return sameAsFresh();
          };
          switch (runs[r]) {
            case kSwingAcross:
            case kSwingAlong:
            case kSwingWidth:
            case kSwingMet:
            case kSwingOverlap: {
              const OdDbObjectId swung = runs[r] == kSwingMet ? met : runs[r] == kSwingOverlap ? overlap : id;
              if (swung.isNull()) break;
              for (int k = 0; k < 6; ++k) {
                SCOPED_TRACE(::testing::Message() << "swing " << k);
                const double sign = k % 2 ? -1.0 : 1.0;
                ASSERT_TRUE(step(
                    [&] {
                      if (runs[r] == kSwingWidth)
                        width(swung);
                      else if (runs[r] == kSwingAlong || runs[r] == kSwingOverlap)
                        shiftWall(swung, 0.0, sign * (runs[r] == kSwingAlong ? 1.5 : 0.5));
                      else
                        shiftWall(swung, sign * 0.05, 0.0);
                    },
                    swung));
              }
              break;
            }
            case kTwoThenOne: {
              // Two walls apart moved in one rebuild, then one back, then the other back.
              const OdDbObjectId other = inner();
              if (other == id) break;
              manager->holdWallGraphRebuilds();
              shiftWall(id, 0.05, 0.0);
              report(id);
              shiftWall(other, 0.05, 0.0);
              report(other);
              manager->releaseWallGraphRebuilds();
              ASSERT_TRUE(sameAsFresh());
              ASSERT_TRUE(step([&] { shiftWall(id, -0.05, 0.0); }, id));
              ASSERT_TRUE(step([&] { shiftWall(other, -0.05, 0.0); }, other));
              ASSERT_TRUE(step([&] { shiftWall(other, 0.05, 0.0); }, other));
              break;
            }
            case kThreeSteps:
              for (const double by : {0.05, 0.05, -0.1, 0.05, 0.05, -0.1}) ASSERT_TRUE(step([&] { shiftWall(id, by, 0.0); }, id));
              break;
            case kAlone:
              // Rebuilt with nothing edited, between the moves of a swing.
              for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(::testing::Message() << "alone " << k);
                for (int again = 0; again < 2; ++again) {
                  manager->rebuildWallGraph(false, true, true);
                  ASSERT_TRUE(sameAsFresh());
                }
                ASSERT_TRUE(step([&] { shiftWall(id, k % 2 ? -0.05 : 0.05, 0.0); }, id));
              }
              break;
            case kSwingThenSlide:
              for (const double by : {0.05, -0.05, 0.05, -0.05, 0.01, 0.01, -0.05})
                ASSERT_TRUE(step([&] { shiftWall(id, by, 0.0); }, id));
              break;
          }
        }
      }
    }
    const VhLevelObjManager::KeptGraphCounts after = VhLevelObjManager::keptGraphCounts();
    if (checking) {
      EXPECT_GT(after.checked, before.checked);
    } else {
      keptFills = after.fills - before.fills;
      keptMatches = after.matches - before.matches;
    }
  }
  // The swings' fills were taken without their calls and their cycles matched from the rebuild
  // before's match (the storeys are seeded so), and every one checked was what the whole path
  // made.
  EXPECT_GT(keptFills, 0u);
  EXPECT_GT(keptMatches, 0u);
  EXPECT_EQ(VhLevelObjManager::keptGraphCounts().differing, start.differing);
  EXPECT_EQ(WallGraph::movedWalkCounts().differing, walksAtStart.differing);
}

// The holes a region holds are noted with it at the end of each rebuild, and a region taken again
// whole is not read for them: seeded island storeys with an island of their own in a cell, which
// moves (its four walls in one rebuild, the cell's region holding a new hole) between runs of
// swings of another wall (the cell's region then taken again whole, its holes as noted), opens
// (a wall slid along itself: the region's holes emptied by an edit that keeps the wall list) and
// closes again, goes and comes back. After every rebuild the
// graph is a fresh model's; the whole run twice, as the rebuild takes it and with the noted holes
// compared with the regions' own.
TEST_F(LevelModel, HolesNotedWithTheRegionsEqualAFreshModel) {
  enum Step { kIslandMoved, kSwings, kIslandOpened, kIslandClosed, kIslandGone, kIslandBack };
  const Step steps[] = {kSwings,       kIslandMoved, kSwings,     kIslandMoved, kIslandOpened, kSwings,
                        kIslandClosed, kSwings,      kIslandGone, kSwings,      kIslandBack,   kSwings};
  const VhLevelObjManager::KeptGraphCounts start = VhLevelObjManager::keptGraphCounts();
  for (const bool checking : {false, true}) {
    const CheckingMovedWalks guard(checking);
    const VhLevelObjManager::KeptGraphCounts before = VhLevelObjManager::keptGraphCounts();
    for (unsigned seed : {4u, 11u}) {
      for (const Placement& at : kIslandPlacements) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle
                                          << (checking ? " checked" : ""));
        newModel();
        StoreyParts storey = linkedIslandStorey(seed, at, [&](auto a, auto b) { return addWall(a, b); },
                                                [&](auto p) { return addRoom(p); });
        std::vector<OdDbObjectId>& walls = storey.walls;
        const std::vector<OdDbObjectId>& rooms = storey.rooms;
        const std::size_t swung = walls.size() / 2;
        // The island near the lower left corner of the cell (1, 1), clear of the seeded ones.
        const auto ring = [&](double x, double y) {
          const OdGePoint2d lo = at.of(x, y), hx = at.of(x + 1.0, y), hi = at.of(x + 1.0, y + 1.0), hy = at.of(x, y + 1.0);
          return std::vector<OdDbObjectId>{addWall(lo, hx), addWall(hx, hi), addWall(hi, hy), addWall(hy, lo)};
        };
        const std::vector<OdDbObjectId> island = ring(6.4, 6.4);
        walls.insert(walls.end(), island.begin(), island.end());
        pass();
        const auto report = [&](const OdDbObjectId& id) { manager->updateWallJunctions(*wall(id), false, false); };
        const auto sameAsFresh = [&] {
          VhLevelObjManager fresh(level);
          fullPassOfTheSameWalls(fresh, *manager, rooms);
          return sameDump(graphDump(*manager, walls, rooms), graphDump(fresh, walls, rooms));
        };
        double by = 0.3;
        for (std::size_t step = 0; step < std::size(steps); ++step) {
          SCOPED_TRACE(::testing::Message() << "step " << step << " of kind " << steps[step]);
          switch (steps[step]) {
            case kIslandMoved: {
              const OdGeVector2d d = at.of(by, by) - at.of(0.0, 0.0);
              manager->holdWallGraphRebuilds();
              for (const OdDbObjectId& id : island) {
                VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
                const OdGeLineSeg2d line = w->getLocationLine();
                w->setLocationLine(OdGeLineSeg2d(line.startPoint() + d, line.endPoint() + d));
                w = nullptr;
                report(id);
              }
              manager->releaseWallGraphRebuilds();
              by = -by;
              break;
            }
            case kSwings:
              for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(::testing::Message() << "swing " << k);
                shiftWall(walls[swung], k % 2 ? -0.05 : 0.05, 0.0);
                report(walls[swung]);
                ASSERT_TRUE(sameAsFresh());
              }
              break;
            case kIslandOpened:
            case kIslandClosed:
              shiftWall(island[0], 0.0, steps[step] == kIslandOpened ? 0.5 : -0.5);
              report(island[0]);
              break;
            case kIslandGone:
              manager->holdWallGraphRebuilds();
              for (const OdDbObjectId& id : island) manager->removeFromWallNetwork(id, false, false);
              manager->releaseWallGraphRebuilds();
              break;
            case kIslandBack:
              manager->holdWallGraphRebuilds();
              for (const OdDbObjectId& id : island) report(id);
              manager->releaseWallGraphRebuilds();
              break;
          }
          ASSERT_TRUE(sameAsFresh());
        }
      }
    }
    const VhLevelObjManager::KeptGraphCounts after = VhLevelObjManager::keptGraphCounts();
    // The cell's region was taken again whole with its holes as noted (the swings make it so).
    EXPECT_GT(after.holes, before.holes);
    if (checking) EXPECT_GT(after.checked, before.checked);
  }
  EXPECT_EQ(VhLevelObjManager::keptGraphCounts().differing, start.differing);
}
