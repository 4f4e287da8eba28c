#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/planar/boundary.h"
#include "test_walls.h"

namespace {

using P = OdGePoint2d;

std::vector<P> rect(double x0, double y0, double x1, double y1) { return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}; }

std::vector<std::int64_t> indices(const std::vector<std::shared_ptr<Boundary>>& regions) {
  std::vector<std::int64_t> out;
  for (const auto& r : regions) out.push_back(r->index);
  return out;
}

TEST(NeighbourTrimming, CutsAndRemovesAgainstASibling) {
  TestWallTable::Installed walls;
  // The sibling's derived region is its axis rectangle (4,0)-(8,4): half shares undo the net shrink.
  const std::vector<OdDbObjectId> sw = walls->addRectangleWalls(0.2);
  auto sibling = std::make_shared<Boundary>(7);
  for (const WallEdge& e : testLoop(rect(4, 0, 8, 4), sw)) sibling->addEdge(e);
  Boundary self(1);
  self.siblings.push_back(sibling);
  const OdDbObjectId own = walls->addWall(0.2);
  struct Case {
    const char* name;
    WallEdge edge;
    bool removed;
    P start, end;
  };
  const Case cases[] = {
      {"start_inside_cut_back", testEdge(own, P(6, 2), P(10, 2)), false, P(8, 2), P(10, 2)},
      {"end_inside_cut_back", testEdge(own, P(10, 3), P(6, 3)), false, P(10, 3), P(8, 3)},
      // Only an edge with an end inside the neighbour is trimmed; one passing through is not.
      {"passing_through_unchanged", testEdge(own, P(2, 1), P(10, 1)), false, P(2, 1), P(10, 1)},
      {"wholly_inside_removed", testEdge(own, P(5, 1), P(7, 1)), true, P(), P()},
      {"same_owner_not_cut", testEdge(sw[1], P(6, 2), P(10, 2)), false, P(6, 2), P(10, 2)},
      {"outside_unchanged", testEdge(own, P(0, 5), P(10, 5)), false, P(0, 5), P(10, 5)},
  };
  for (const Case& c : cases) {
    std::vector<WallEdge> loop = {c.edge};
    self.trimAgainstNeighbours(loop);
    if (c.removed) {
      EXPECT_TRUE(loop.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(loop.size(), 1u) << c.name;
    EXPECT_EQ(loop[0].getSegment().startPoint(), c.start) << c.name;
    EXPECT_EQ(loop[0].getSegment().endPoint(), c.end) << c.name;
  }
}

// Two rooms side by side across an inner wall, plus a third above them both.
class NeighbourSearch : public ::testing::Test {
protected:
  void SetUp() override { grid = makeRoomGrid(*walls.table, 2, 2, 7, OdGeVector2d()); }
  TestWallTable::Installed walls;
  RoomGrid grid;
};

TEST_F(NeighbourSearch, AcrossPartitionsAndTheirNeighbours) {
  // Room 0 borders 1 (right) and 2 (above); 3 is reached through 1.
  EXPECT_EQ(indices(grid.room(0, 0)->neighboursAcrossPartitions()), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(indices(grid.room(0, 0)->collectTrimNeighbours()), (std::vector<std::int64_t>{1, 3, 2}));
  grid.room(0, 0)->siblings = {grid.room(1, 0)};  // used even though it was reached already
  EXPECT_EQ(indices(grid.room(0, 0)->collectTrimNeighbours()), (std::vector<std::int64_t>{1, 3, 2, 1}));
}

TEST_F(NeighbourSearch, NonPartitionWallsAndRoomCounts) {
  for (int t : {1, 2, 7, 8}) {
    walls->setType(grid.columnWalls[1], t);
    walls->setType(grid.rowWalls[1], t);
    EXPECT_TRUE(grid.room(0, 0)->neighboursAcrossPartitions().empty()) << "type " << t;
  }
  walls->setType(grid.columnWalls[1], std::nullopt);  // no structure: a partition
  EXPECT_EQ(indices(grid.room(0, 0)->neighboursAcrossPartitions()), (std::vector<std::int64_t>{1}));
  grid.room(1, 0)->rooms = 2;
  EXPECT_TRUE(grid.room(0, 0)->neighboursAcrossPartitions().empty());
  grid.room(1, 0)->rooms = 0;
  EXPECT_TRUE(grid.room(0, 0)->neighboursAcrossPartitions().empty());
}

TEST_F(NeighbourSearch, HoleNeverTrimsAgainstItsEnclosure) {
  // Make room 0 a hole of room 1 and room 1 a hole of room 3: neither is a neighbour of room 0.
  grid.room(1, 0)->addHole(grid.room(0, 0));
  EXPECT_EQ(indices(grid.room(0, 0)->neighboursAcrossPartitions()), (std::vector<std::int64_t>{2}));
  grid.room(1, 1)->addHole(grid.room(1, 0));
  EXPECT_EQ(indices(grid.room(0, 0)->collectTrimNeighbours()), (std::vector<std::int64_t>{2}));
}

TEST_F(NeighbourSearch, NonWallOwnerRaises) {
  grid.room(0, 0)->edges[0] = testEdge(TestWallTable::notAWall(), P(0, 0), P(1, 0));
  EXPECT_THROW(grid.room(0, 0)->neighboursAcrossPartitions(), OdError_NotThatKindOfClass);
}

}  // namespace
