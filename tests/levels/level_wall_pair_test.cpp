// Placing elements against a storey's walls: the wall pair a thermal bridge joins under a point,
// with the point snapped onto the junction or the wall's centre line, and an opening's outline on
// the face of its host wall away from the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "elements/vh_door_obj.h"
#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "structures/vh_str_trasp.h"

namespace {

// Tight enough only for heights, which carry no offset. Near 1e7 neighbouring doubles are about
// 2e-9 apart, so x and y are compared within 1e-6.
constexpr double kTol = 1e-9;
constexpr int kWallKind = 1;

// An L of walls: a along x (0.3 wide), b up from its start (0.4 wide), and a short wall c apart.
class WallPair : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    // The base set-up runs first because the lines below already use its catalogue, walls and
    // pass.
    LevelModel::SetUp();
    // The last argument is the structure type that the cases below vary: number 2 has type 0,
    // number 3 type 6, number 4 type 9 and number 5 type 5.
    d.host.add(plainStructure(1, kWallKind, 1));
    d.host.add(plainStructure(2, kWallKind, 0));
    d.host.add(plainStructure(3, kWallKind, 6));
    d.host.add(plainStructure(4, kWallKind, 9));
    d.host.add(plainStructure(5, kWallKind, 5));
    a = addWall(at(0, 0), at(10, 0), 0.3);
    b = addWall(at(0, 0), at(0, 8), 0.4);
    // Only 0.2 long but 0.3 wide, so no point on it is half a width from both ends. It starts 10
    // past a's end and so stays out of the corner.
    c = addWall(at(20, 0), at(20.2, 0), 0.3);
    pass();
  }
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
  static void setStructure(const OdDbObjectId& id, int number) {
    // The wall is open for write only within this statement, so it is closed again before the
    // look-up reads it.
    VhWallObj::cast(id.openObject(OdDb::kForWrite).get())->setStructureNumber(number);
  }

  OdDbObjectId a, b, c;
};

}  // namespace

TEST_P(WallPair, TheWallsABridgeJoinsAndWhereItSnaps) {
  struct Case {
    const char* what;
    int aStructure, bStructure;
    OdGePoint2d point;
    bool found;
    // Equal indexes mean one wall alone, returned as both first and second. They are not read when
    // found is false.
    int first, second;  // 0 a, 1 b, 2 c
    OdGePoint2d snapped;
  };
  // The first point lies sqrt(0.3² + 0.1²) = 0.316 from the corner: beyond a's width of 0.3 but
  // within b's 0.4, so it proves the wider wall decides. The second lies 0.51 away and keeps its
  // x. Past a's end, x is held half a width back: 10 - 0.15 = 9.85.
  const Case cases[] = {
      {"within the wider wall's width of the junction", 1, 1, {0.3, 0.1}, true, 0, 1, {0, 0}},
      {"beyond it: the wall alone, on its centre line", 1, 1, {0.5, 0.1}, true, 0, 0, {0.5, 0}},
      {"on the wall alone, half a width from its end", 1, 1, {10.05, 0.1}, true, 0, 0, {9.85, 0}},
      {"a neighbour without bridges: the wall alone", 1, 2, {0.3, 0.1}, true, 0, 0, {0.3, 0}},
      {"a door structure takes bridges", 5, 1, {0.3, 0.1}, true, 0, 1, {0, 0}},
      {"a wall shorter than its width: onto its centre line", 1, 1, {20.25, 0.1}, true, 2, 2, {20.2, 0}},
      {"structure type 0", 2, 1, {5, 0.1}, false, 0, 0, {5, 0.1}},
      {"structure type 6", 3, 1, {5, 0.1}, false, 0, 0, {5, 0.1}},
      {"structure type 9", 4, 1, {5, 0.1}, false, 0, 0, {5, 0.1}},
      {"a number the catalogue lacks", 77, 1, {5, 0.1}, false, 0, 0, {5, 0.1}},
      {"a negative number", -1, 1, {5, 0.1}, false, 0, 0, {5, 0.1}},
      {"no wall there", 1, 1, {5, 3}, false, 0, 0, {5, 3}},
  };
  const OdDbObjectId walls[] = {a, b, c};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Both numbers are set for every case, so none carries over. No pass follows, so the look-up
    // has to work with structures changed since the last one.
    setStructure(a, k.aStructure);
    setStructure(b, k.bStructure);
    OdGePoint2d p = at(k.point.x, k.point.y);
    // Filled with a real wall beforehand, so a failed look-up passes only if it resets both ids to
    // null.
    OdDbObjectId first = b, second = b;
    EXPECT_EQ(manager->findWallPairAt(p, first, second), k.found);
    if (k.found) {
      EXPECT_EQ(first, walls[k.first]);
      EXPECT_EQ(second, walls[k.second]);
    } else {
      EXPECT_TRUE(first.isNull());
      EXPECT_TRUE(second.isNull());
    }
    // Checked for failures too: there the expected point equals the given one, so a miss must
    // leave it unmoved.
    EXPECT_TRUE(p.isEqualTo(at(k.snapped.x, k.snapped.y), OdGeTol(1e-6))) << p.x - GetParam() << " " << p.y - GetParam();
  }
}

TEST_P(WallPair, AnOpeningsOutlineLiesOnTheWallFaceAwayFromTheRoom) {
  auto glazing = std::make_unique<VhStrTrasp>(1, 1, OdString(u"window"), 0, 1, 6, 1.1);
  // Set before the move below, which hands the structure to the catalogue and leaves this pointer
  // null.
  glazing->referenceWidth = 1.0;
  d.host.add(std::move(glazing));
  {
    OdSmartPtr<VhLevelObj> l = VhLevelObj::cast(level.openObject(OdDb::kForWrite).get());
    l->setElevation(3.0);
  }
  // The box closed by two more walls, its room inside (y > 0).
  addWall(at(10, 0), at(10, 8), 0.3);
  addWall(at(10, 8), at(0, 8), 0.3);
  pass();
  addRoom(at(5, 4));

  vhGuestData door{};
  door.structure = -1;
  door.width = 1.0;
  door.height = 2.1;
  door.bottomHeight = 0.2;
  const OdDbObjectId doorId = appendToModelSpace(d.db, createDoor(&door, at(5, 0), level, a, OdDbObjectId()));
  manager->addGuest(doorId);
  const std::vector<OdGePoint3d> outline = manager->openingOutline3d(doorId);
  ASSERT_EQ(outline.size(), 4u);
  // The door spans 5 ± 0.5 in x. Its sill is at elevation 3.0 + 0.2 = 3.2 and its head at 3.2 +
  // 2.1 = 5.3.
  const double x[4] = {4.5, 4.5, 5.5, 5.5}, z[4] = {3.2, 5.3, 5.3, 3.2};
  // The outline may start at either jamb. Starting at the right one, x mirrors about 5, as 10 -
  // 4.5 = 5.5, while the order of heights stays the same.
  const bool reversed = outline[0].x - GetParam() > 5.0;
  for (unsigned i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(outline[i].x - GetParam(), reversed ? 10.0 - x[i] : x[i], 1e-6);
    EXPECT_NEAR(outline[i].y - GetParam(), -0.15, 1e-6) << "the face away from the room";
    EXPECT_NEAR(outline[i].z, z[i], kTol);
  }

  vhWindowData window{};
  window.structure = 1;
  window.width = 1.0;
  window.height = 1.2;
  window.bottomHeight = 0.9;
  const OdDbObjectId windowId = appendToModelSpace(d.db, createWindow(&window, at(2, 0), level, a, OdDbObjectId()));
  manager->addGuest(windowId);
  const std::vector<OdGePoint3d> glazed = manager->openingOutline3d(windowId);
  ASSERT_GE(glazed.size(), 3u);
  // The window's corner count and order are left open; each point must only lie on the outer face
  // and within 2 ± 0.5 in x and 3.9 to 5.1 in z.
  for (const OdGePoint3d& p : glazed) {
    EXPECT_NEAR(p.y - GetParam(), -0.15, 1e-6);
    EXPECT_GE(p.z, 3.9 - 1e-6);
    EXPECT_LE(p.z, 5.1 + 1e-6);
    EXPECT_GE(p.x - GetParam(), 1.5 - 1e-6);
    EXPECT_LE(p.x - GetParam(), 2.5 + 1e-6);
  }

  EXPECT_TRUE(manager->openingOutline3d(a).empty()) << "a wall is no opening";
  EXPECT_TRUE(manager->openingOutline3d(OdDbObjectId()).empty());
}

INSTANTIATE_TEST_SUITE_P(Offsets, WallPair, ::testing::Values(0.0, 5e6, 1e7));
