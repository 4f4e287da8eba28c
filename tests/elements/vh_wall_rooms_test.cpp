// The wall's rooms from the storey's wall network (a stand-in seeded with room regions whose
// edges lie on the wall axes), and the face height the bridges' band reads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "geometry/planar/boundary.h"

namespace {

constexpr double kTol = 1e-9;

class WallRooms : public ::testing::Test {
protected:
  void SetUp() override {
    d.db->levels = &network;
    level = appendToModelSpace(d.db, VhLevelObj::createObject());
  }
  void TearDown() override { d.db->levels = nullptr; }

  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b, OdInt32 right = 0, OdInt32 left = 0) {
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    r.structure = 1;
    r.side1Structure = right;
    r.side2Structure = left;
    return appendToModelSpace(d.db, createWall(&r, a, b, level, d.db));
  }
  // A room region through the corners (counter-clockwise), each edge on the wall given for it.
  std::shared_ptr<Boundary> region(const std::vector<OdGePoint2d>& corners, const std::vector<OdDbObjectId>& owners) {
    auto b = std::make_shared<Boundary>(static_cast<std::int64_t>(network.nodes.size()));
    for (std::size_t i = 0; i < corners.size(); ++i)
      b->edges.emplace_back(owners[i], OdGeLineSeg2d(corners[i], corners[(i + 1) % corners.size()]), 0);
    return b;
  }
  // A stand-in room: any object of the drawing will do as the room's id.
  OdDbObjectId addRoom(std::shared_ptr<Boundary> r) {
    const OdDbObjectId id = appendToModelSpace(d.db, VhLevelObj::createObject());
    network.nodes.push_back({id, r});
    network.regions.push_back({r, {{id, true}}});
    return id;
  }
  static VhWallObjPtr open(const OdDbObjectId& id) { return VhWallObj::cast(id.openObject().get()); }

  HostedDrawing d;
  TestNetwork network;
  OdDbObjectId level;
};

void expectVector(const OdGeVector2d& got, double x, double y) {
  EXPECT_NEAR(got.x, x, kTol);
  EXPECT_NEAR(got.y, y, kTol);
}

// Room A inside the four walls round (0,0)-(6,4); room B below the first half of W1.
TEST_F(WallRooms, RoomsOnBothSidesNormalsAndSideStructures) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    network.nodes.clear();
    network.regions.clear();
    const auto p = [&](double x, double y) { return OdGePoint2d(offset + x, offset + y); };
    const OdDbObjectId w1 = addWall(p(0, 0), p(6, 0), 1, 9), w2 = addWall(p(6, 0), p(6, 4)),
                       w3 = addWall(p(6, 4), p(0, 4)), w4 = addWall(p(0, 4), p(0, 0)),
                       w5 = addWall(p(0, -4), p(3, -4)), lone = addWall(p(10, 0), p(12, 0));
    const OdDbObjectId a = addRoom(region({p(0, 0), p(6, 0), p(6, 4), p(0, 4)}, {w1, w2, w3, w4}));
    const OdDbObjectId b = addRoom(region({p(0, -4), p(3, -4), p(3, 0), p(0, 0)}, {w5, w5, w1, w5}));

    const VhWallObjPtr wall = open(w1);
    EXPECT_EQ(wall->adjacentRooms(), (std::vector<OdDbObjectId>{a, b}));  // 6 m of A, 3 m of B
    EXPECT_EQ(wall->roomsAt(p(1, 0)), (std::vector<OdDbObjectId>{a, b}));
    EXPECT_EQ(wall->roomsAt(p(5, 0)), (std::vector<OdDbObjectId>{a}));
    EXPECT_TRUE(wall->roomsAt(p(1, 3)).empty()) << "the perpendicular through a point off the wall";
    expectVector(wall->normalAwayFromRoom(a), 0, -1);
    expectVector(wall->normalAwayFromRoom(b), 0, 1);
    expectVector(wall->normalAwayFromRoom(lone), 0, 0);  // not a room of the network
    expectVector(open(w2)->normalAwayFromRoom(a), 1, 0);
    expectVector(open(w2)->normalAwayFromRoom(b), 0, 0);  // no piece of W2 in B

    OdGeVector2d n;
    EXPECT_EQ(wall->normalAt(p(5, 0), n), 1);
    expectVector(n, 0, -1);
    EXPECT_EQ(wall->normalAt(p(1, 0), n), 2);  // two rooms: the centre line's left normal
    expectVector(n, 0, 1);
    EXPECT_EQ(open(lone)->normalAt(p(11, 0), n), 0);
    expectVector(n, 0, 1);

    OdGeVector3d outward;
    EXPECT_EQ(wall->outwardNormal(outward), eOk);  // away from A, the longer
    EXPECT_NEAR(outward.y, -1.0, kTol);
    EXPECT_EQ(open(w3)->outwardNormal(outward), eOk);
    EXPECT_NEAR(outward.y, 1.0, kTol);
    EXPECT_EQ(open(lone)->outwardNormal(outward), eNotApplicable204);
    EXPECT_NEAR(outward.y, 1.0, kTol);

    // W1 runs east: A lies on its left, B on its right (side structures: right 1, left 9).
    EXPECT_EQ(wall->valueTowardRoom(a), 9);
    EXPECT_EQ(wall->valueAwayFromRoom(a), 1);
    EXPECT_EQ(wall->valueTowardRoom(b), 1);
    EXPECT_EQ(wall->valueAwayFromRoom(b), 9);
  }
}

TEST_F(WallRooms, AWallWithoutNetworkHasNoRooms) {
  const OdDbObjectId w = addWall(OdGePoint2d(0, 0), OdGePoint2d(4, 0));
  d.db->levels = nullptr;
  EXPECT_TRUE(open(w)->adjacentRooms().empty());
  EXPECT_TRUE(open(w)->roomsAt(OdGePoint2d(1, 0)).empty());
  OdGeVector3d outward;
  EXPECT_EQ(open(w)->outwardNormal(outward), eNotApplicable204);
  expectVector(open(w)->normalAwayFromRoom(w), 0, 0);
}

TEST(FaceHeight, AtThePointsOfTheBaseLine) {
  const auto face = [](double x0, std::vector<std::pair<double, double>> xz) {
    std::vector<OdGePoint3d> out;
    for (const auto& [x, z] : xz) out.emplace_back(x0 + x, x0 + 1.0, z);
    return out;
  };
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> outline;
    double x;
    double height;
  };
  const Row rows[] = {
      {"rectangle, inside", {{0, 0}, {0, 2.7}, {4, 2.7}, {4, 0}}, 1.0, 2.7},
      {"rectangle, at its start", {{0, 0}, {0, 2.7}, {4, 2.7}, {4, 0}}, 0.0, 2.7},
      {"rectangle, beyond its end: the nearest base point", {{0, 0}, {0, 2.7}, {4, 2.7}, {4, 0}}, 9.0, 2.7},
      {"sloped top", {{0, 0}, {0, 2.0}, {4, 3.0}, {4, 0}}, 2.0, 2.5},
      {"a vertex of the top counts once", {{0, 0}, {0, 2.0}, {2, 2.5}, {4, 2.0}, {4, 0}}, 2.0, 2.5},
      {"two points", {{0, 0}, {4, 0}}, 1.0, -1.0},
  };
  for (const double x0 : {0.0, 5e6, 1e7}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(x0));
      EXPECT_NEAR(faceHeightAtPoint(face(x0, row.outline), OdGePoint2d(x0 + row.x, x0 + 1.0)), row.height, 1e-6);
    }
  }
}

}  // namespace
