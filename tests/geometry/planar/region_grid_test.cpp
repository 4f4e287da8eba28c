// Properties of the net and gross regions over seeded random grids of rectangular rooms, and their
// building from several threads at once.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <latch>
#include <thread>

#include "test_walls.h"

namespace {

using P = OdGePoint2d;

double sumOfAreas(const std::vector<Triangle2D>& triangles) {
  double a = 0.0;
  for (const Triangle2D& t : triangles) a += t.area();
  return a;
}

struct Bounds {
  double x0, y0, x1, y1;
};

// For a rectangle with sides along the axes the box is the loop itself, so the four numbers can be
// compared with the room's sides.
Bounds boundsOf(const std::vector<WallEdge>& loop) {
  OdGeExtents3d ext;
  Filament(loop).getExtents(ext, 0.0);
  return {ext.minPoint().x, ext.minPoint().y, ext.maxPoint().x, ext.maxPoint().y};
}

// How far an outer side of the grid moves from its axis: in by half the wall, out by its share.
double outerSideOffset(double width, std::optional<int> type) { return testWidthShare(type, width, true) - width / 2.0; }

struct GridCase {
  unsigned seed;
  int nx, ny;
  double origin;  // the grid's lower-left axis corner at (origin, origin)
};

// Test names may hold only letters, digits and underscores, so the origin is cast to an integer to
// lose its decimal point: {5, 4, 3, 5e6} becomes seed5_4x3_at5000000.
std::string caseName(const GridCase& c) {
  return "seed" + std::to_string(c.seed) + "_" + std::to_string(c.nx) + "x" + std::to_string(c.ny) + "_at" +
         std::to_string(static_cast<long long>(c.origin));
}

class RegionGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(RegionGrid, NetRegionsAreTheRoomsShrunkByHalfTheirWalls) {
  const GridCase& c = GetParam();
  TestWallTable::Installed walls;
  const RoomGrid g = makeRoomGrid(*walls.table, c.nx, c.ny, c.seed, OdGeVector2d(c.origin, c.origin));
  // Coordinates near 1e7 carry about 2e-9 of rounding; the corners are compared within that.
  const double tol = 1e-9 + std::fabs(c.origin) * 1e-15;
  for (int iy = 0; iy < c.ny; ++iy) {
    for (int ix = 0; ix < c.nx; ++ix) {
      const auto room = g.room(ix, iy);
      const Boundary::Region& net = room->netRegion();
      // The box comparison below describes the loop fully only if it is a rectangle, hence exactly
      // four edges.
      ASSERT_EQ(net.loops.outer.size(), 4u) << ix << "," << iy;
      const Bounds b = boundsOf(net.loops.outer);
      // Walls are centred on their axes, so a room loses half of each bounding wall: axes at 0 and
      // 4 with widths 0.2 and 0.4 give a net span from 0.1 to 3.8.
      const double x0 = g.xs[ix] + g.columnWidths[ix] / 2, x1 = g.xs[ix + 1] - g.columnWidths[ix + 1] / 2;
      const double y0 = g.ys[iy] + g.rowWidths[iy] / 2, y1 = g.ys[iy + 1] - g.rowWidths[iy + 1] / 2;
      // At an origin of 1e7 the tolerance is 1e-9 + 1e-8 = 1.1e-8, about six times the spacing of
      // doubles there.
      EXPECT_NEAR(b.x0, x0, tol);
      EXPECT_NEAR(b.x1, x1, tol);
      EXPECT_NEAR(b.y0, y0, tol);
      EXPECT_NEAR(b.y1, y1, tol);
      const double area = (x1 - x0) * (y1 - y0);
      EXPECT_NEAR(sumOfAreas(net.triangles), area, area * 1e-6);
    }
  }
}

TEST_P(RegionGrid, GrossRegionsTileTheOutlineGrownByTheOuterShares) {
  const GridCase& c = GetParam();
  TestWallTable::Installed walls;
  const RoomGrid g = makeRoomGrid(*walls.table, c.nx, c.ny, c.seed, OdGeVector2d(c.origin, c.origin));
  double sum = 0.0;
  for (const auto& room : g.rooms) {
    const Boundary::Region& gross = room->grossRegion();
    EXPECT_GE(gross.loops.outer.size(), 4u);
    // Between neighbours, what one room gains of a shared wall the other must give up, so the sum
    // depends only on the outer sides. A gap would lower it and an overlap would raise it.
    sum += sumOfAreas(gross.triangles);
  }
  // The offset is subtracted on the lower sides and added on the upper ones, so a positive value
  // always grows the outline. With the axis at 0 and a width of 0.4, a share of 0.4 puts x0 at
  // -0.2 and a share of 0 puts it at 0.2.
  const double x0 = g.xs.front() - outerSideOffset(g.columnWidths.front(), g.columnTypes.front());
  const double x1 = g.xs.back() + outerSideOffset(g.columnWidths.back(), g.columnTypes.back());
  const double y0 = g.ys.front() - outerSideOffset(g.rowWidths.front(), g.rowTypes.front());
  const double y1 = g.ys.back() + outerSideOffset(g.rowWidths.back(), g.rowTypes.back());
  const double expected = (x1 - x0) * (y1 - y0);
  EXPECT_NEAR(sum, expected, expected * 1e-6);
}

// From a single room, whose walls are all outer ones, up to 6 x 6; the last two grids lie far from
// the origin to bring in coordinate rounding.
const GridCase kGridCases[] = {
    {1, 1, 1, 0.0}, {2, 3, 2, 0.0}, {3, 5, 4, 0.0}, {4, 6, 6, 0.0}, {5, 4, 3, 5e6}, {6, 3, 3, 1e7},
};

INSTANTIATE_TEST_SUITE_P(Seeds, RegionGrid, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return caseName(info.param); });

// The gross loops of every room, built by `threads` threads taking rooms from one counter.
std::vector<WallEdgeLoops> grossOfEveryRoom(const RoomGrid& g, int threads) {
  // Sized before the threads start, so each result goes into its own element and the vector never
  // reallocates; the writes need no lock.
  std::vector<WallEdgeLoops> out(g.rooms.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic increment gives each room to exactly one thread. A thread stops at its first
    // index past the end, so 100 rooms and 8 threads leave the counter at 108.
    for (std::size_t k = next++; k < g.rooms.size(); k = next++) out[k] = g.rooms[k]->grossRegion().loops;
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  // The threads hold references to out and next, so they must all finish before the function
  // returns.
  for (std::thread& t : pool) t.join();
  return out;
}

// Same segments, bit for bit (the two grids' walls have equal data under different ids).
void expectSameLoop(const std::vector<WallEdge>& a, const std::vector<WallEdge>& b) {
  // Stops this helper before b is indexed past its end; the calling test carries on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_TRUE(a[k].getSegment().isEqualTo(b[k].getSegment(), OdGeTol(0.0))) << "edge " << k;
  }
}

TEST(RegionGridThreads, EightThreadsGiveWhatOneGives) {
  TestWallTable::Installed walls;
  const RoomGrid one = makeRoomGrid(*walls.table, 10, 10, 42, OdGeVector2d());
  // A second grid from the same seed, so the eight threads ask rooms that the single thread has
  // not touched.
  const RoomGrid eight = makeRoomGrid(*walls.table, 10, 10, 42, OdGeVector2d());
  const std::vector<WallEdgeLoops> a = grossOfEveryRoom(one, 1), b = grossOfEveryRoom(eight, 8);
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE("room " + std::to_string(k));
    expectSameLoop(a[k].outer, b[k].outer);
  }
}

TEST(RegionGridThreads, TwoThreadsAskingForDerivedEdgesGetOneList) {
  TestWallTable::Installed walls;
  const RoomGrid g = makeRoomGrid(*walls.table, 1, 1, 9, OdGeVector2d());
  const auto room = g.rooms[0];
  // Holds both threads until the second arrives, so that their calls overlap as closely as
  // possible.
  std::latch start(2);
  const std::vector<WallEdge>* lists[2] = {nullptr, nullptr};
  std::vector<WallEdge> copies[2];
  auto ask = [&](int k) {
    start.arrive_and_wait();
    lists[k] = &room->getDerivedEdges();
    // Copied inside the thread, right after the call, so a list handed out before it was filled
    // would show up as a wrong copy.
    copies[k] = *lists[k];
  };
  std::thread t0(ask, 0), t1(ask, 1);
  t0.join();
  t1.join();
  // Equal addresses mean that both callers got the one stored list and not a list each.
  EXPECT_EQ(lists[0], lists[1]);
  EXPECT_EQ(copies[0].size(), 4u);
  expectSameLoop(copies[0], copies[1]);
}

}  // namespace
