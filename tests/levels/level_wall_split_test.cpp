// Crossed walls: the cut of one wall at a point (refusals, the pieces, their heights and side,
// the guests that move), the level pass over X, T and divider crossings, and what a split keeps
// of the rooms and openings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "od/base/OdError.h"
#include "structures/vh_str_opaque.h"

namespace {

// For lengths and heights near the origin only. The tests at offsets compare with 1e-6 instead,
// since neighbouring doubles near 1e7 are already about 1.9e-9 apart.
constexpr double kTol = 1e-9;

class WallSplit : public LevelModel {
protected:
  // Opaque wall structure `number`, an AC divider when asked.
  void wallStructure(int number, bool divider) {
    auto s = std::make_unique<VhStrOpaque>(number, number, OdString(u"wall"), 0, 1, 1, 1.0);
    // The colour code is the one thing that sets a divider apart from an ordinary wall here; the
    // dividers-only passes rely on it.
    s->colourCode = divider ? kAcDividerFlag : kAcFacadeFlag;
    d.host.add(std::move(s));
  }
  void setStructure(const OdDbObjectId& id, int number) {
    // The write-opened pointer is a temporary, so the wall is closed again by the end of the
    // statement, before a pass reads it.
    VhWallObj::cast(id.openObject(OdDb::kForWrite).get())->setStructureNumber(number);
  }
  OdDbObjectId addWindow(const OdDbObjectId& host, const OdGePoint2d& at) {
    vhWindowData r{};
    r.structure = 1;
    r.width = 1.0;
    r.height = 1.2;
    r.bottomHeight = 0.9;
    r.guestFlag = 1;
    VhWindowObjPtr w = createWindow(&r, at, level, host, OdDbObjectId());
    const OdDbObjectId id = appendToModelSpace(d.db, w);
    // Being in model space is not enough: the level model has to be told of the window as a guest,
    // or getWallGuests and the cut would have nothing to go by.
    manager->addGuest(id);
    return id;
  }
  // The walls of the level's list that still open.
  std::size_t liveWalls() const {
    // Entries whose wall no longer opens are left out, so the count can be smaller than the size
    // of the list.
    return static_cast<std::size_t>(std::count_if(manager->walls().begin(), manager->walls().end(), [](const LevelWallEntry& e) {
      return !wall(e.wallId).isNull();
    }));
  }
  // Every junction of every listed wall lies at an end of it.
  void expectJunctionsAtEnds() const {
    // Entries without another wall are skipped. An uncut X of 10 m walls fails here: its junction
    // lies 5 m from every end.
    for (const LevelWallEntry& e : manager->walls())
      for (const WallJunction& j : e.junctions)
        if (!j.otherWallId.isNull()) {
          EXPECT_TRUE(isNearWallEnd(e.wallId, j.point, 1e-6)) << j.point.x << "," << j.point.y;
        }
  }
};

TEST_F(WallSplit, CuttingOneWall) {
  const OdDbObjectId w = addWall({0, 0}, {10, 0});
  {
    // The block closes the wall before the pass. The sloped top, 1.0 to 2.0, gives every point of
    // the wall its own height, so a wrong height at the cut would show.
    VhWallObjPtr p = VhWallObj::cast(w.openObject(OdDb::kForWrite).get());
    vhWallData r{};
    fillWallDataRecord(&r, p.get());
    r.wallType = 1;
    r.startHeight = 1.0;
    r.endHeight = 2.0;
    p->setParams(&r);
  }
  pass();
  // Refused: feet outside the line or too near an end, nothing changed.
  for (const OdGePoint3d& at : {OdGePoint3d(-1, 3, 0), OdGePoint3d(10.5, 0, 0), OdGePoint3d(0.005, 0, 0),
                                OdGePoint3d(9.995, 1, 0), OdGePoint3d(0, 0, 0)}) {
    SCOPED_TRACE(at.x);
    // It is the foot on the wall line that counts, not the distance to the point: (9.995, 1) has
    // its foot 0.005 from the end and is refused, as is (-1, 3), whose foot lies before the start.
    EXPECT_FALSE(splitWallAtPoint(d.db, *manager, w, at));
    EXPECT_EQ(manager->walls().size(), 1u);
    EXPECT_NEAR(wall(w)->getLocationLine().endPoint().x, 10.0, kTol);
  }
  // A null wall id is refused with false, without an error.
  EXPECT_FALSE(splitWallAtPoint(d.db, *manager, OdDbObjectId(), OdGePoint3d(5, 0, 0)));

  const OdDbObjectId near = addWindow(w, {2.0, 0.0}), far = addWindow(w, {7.5, 0.0});
  const OdGePoint2d side = wall(w)->sidePoint();
  // The windows at 2.0 and 7.5 stand on either side of the cut, so one has to stay and the other
  // has to change its host.
  ASSERT_TRUE(splitWallAtPoint(d.db, *manager, w, OdGePoint3d(4.0, 2.0, 0.0)));  // the foot is (4, 0)
  ASSERT_EQ(manager->walls().size(), 2u);
  OdDbObjectId piece;
  // The cut wall keeps its id and the part from its start; the new entry is the part beyond the
  // cut.
  for (const LevelWallEntry& e : manager->walls())
    if (e.wallId != w) piece = e.wallId;
  VhWallObjPtr first = wall(w), second = wall(piece);
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(first->getLocationLine().startPoint().isEqualTo({0, 0}));
  EXPECT_TRUE(first->getLocationLine().endPoint().isEqualTo({4, 0}));
  EXPECT_TRUE(second->getLocationLine().startPoint().isEqualTo({4, 0}));
  EXPECT_TRUE(second->getLocationLine().endPoint().isEqualTo({10, 0}));
  // The side point moves along with the start of the new piece, by (4, 0), so both pieces have
  // their side on the same hand of the line.
  EXPECT_TRUE(second->sidePoint().isEqualTo(side + OdGeVector2d(4, 0)));
  EXPECT_EQ(second->wallType(), VhWallObj::kSlopedTop);
  // The top line keeps its place: 1.0 to 2.0 over the whole length.
  EXPECT_NEAR(first->startHeight(), 1.0, kTol);
  // The height at the cut is interpolated along the old length: 1.0 + (2.0 - 1.0) * 4 / 10 = 1.4.
  // Both pieces must have it there, or the top would show a step.
  EXPECT_NEAR(first->endHeight(), 1.4, kTol);
  EXPECT_NEAR(second->startHeight(), 1.4, kTol);
  EXPECT_NEAR(second->endHeight(), 2.0, kTol);
  EXPECT_EQ(VhGuestObj::cast(near.openObject().get())->hostId(), w);
  EXPECT_EQ(VhGuestObj::cast(far.openObject().get())->hostId(), piece);
  // The pieces meet end to end.
  ASSERT_EQ(entry(w).junctions.size(), 1u);
  // No pass runs after the cut, so the split itself has to bring the junctions up to date.
  EXPECT_EQ(entry(w).junctions[0].otherWallId, piece);
  expectJunctionsAtEnds();
}

TEST_F(WallSplit, NearAWallEnd) {
  const OdDbObjectId w = addWall({0, 0}, {10, 0});
  // The limit itself still counts as near: the point is exactly 0.5 from the start.
  EXPECT_TRUE(isNearWallEnd(w, {0.5, 0}, 0.5));
  EXPECT_TRUE(isNearWallEnd(w, {10, 0.2}, 0.2));
  EXPECT_FALSE(isNearWallEnd(w, {5, 0}, 4.9));
  EXPECT_FALSE(isNearWallEnd(OdDbObjectId(), {0, 0}, 1.0));
  // A null id gives false, but an id that opens as something other than a wall, here the level's,
  // is an error.
  EXPECT_THROW(isNearWallEnd(level, {0, 0}, 1.0), OdError);
}

TEST_F(WallSplit, CrossingsOfALevel) {
  wallStructure(1, false);
  wallStructure(2, true);
  struct Case {
    const char* name;
    OdGePoint2d a0, a1;  // wall A, structure 2 (a divider)
    OdGePoint2d b0, b1;  // wall B, structure 1
    int onlyDividers;
    double tolerance;
    // Cuts made by the pass. Each one adds a wall to the two of the case.
    int cuts;
  };
  // A wall is cut only where the crossing is farther from its ends than the tolerance. In the X
  // both walls are cut at (5, 0); in the T the wall that starts there is not. With dividers only,
  // wall B stays whole whatever crosses it, and with a tolerance of 5.0 the middle of a 10 m wall
  // already counts as an end.
  const Case cases[] = {
      {"X", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 0, 0.001, 2},
      {"T: the through wall only", {0, 0}, {10, 0}, {5, 0}, {5, 5}, 0, 0.001, 1},
      {"T with the touching wall the divider", {5, 0}, {5, 5}, {0, 0}, {10, 0}, 1, 0.001, 0},
      {"X, dividers only", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 1, 0.001, 1},
      {"X, a tolerance of half the length", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 0, 5.0, 0},
      {"no junctions", {0, 0}, {10, 0}, {0, 3}, {10, 3}, 0, 0.001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loop runs over a copy, because removeFromWallNetwork changes the list being walked.
    for (const LevelWallEntry& e : std::vector<LevelWallEntry>(manager->walls().begin(), manager->walls().end())) {
      VhWallObj::cast(e.wallId.openObject(OdDb::kForWrite).get())->erase();
      manager->removeFromWallNetwork(e.wallId, false, false);
    }
    const OdDbObjectId a = addWall(c.a0, c.a1), b = addWall(c.b0, c.b1);
    setStructure(a, 2);
    setStructure(b, 1);
    pass();
    EXPECT_EQ(manager->splitCrossedWalls(c.onlyDividers, c.tolerance), c.cuts);
    EXPECT_TRUE(manager->wallGraphEnabled());
    EXPECT_EQ(liveWalls(), 2u + static_cast<std::size_t>(c.cuts));
    // With the tolerance of 5.0 the crossing stays uncut, so its junction is rightly in the middle
    // of both walls.
    if (c.tolerance < 1.0) {
      // In a dividers-only pass the other wall keeps its junction midway, so the ends are checked
      // only when both kinds are cut. A second pass must find nothing more to do in either case.
      if (c.onlyDividers == 0) expectJunctionsAtEnds();
      EXPECT_EQ(manager->splitCrossedWalls(c.onlyDividers, c.tolerance), 0) << "a second split";
    }
  }
}

class WallSplitAtOffset : public WallSplit, public ::testing::WithParamInterface<double> {};

TEST_P(WallSplitAtOffset, ASplitKeepsTheRoomsAndTheOpenings) {
  // The four rooms of a rectangle crossed by two walls, with a window on the piece of the bottom
  // wall that the cut takes away.
  const OdGePoint2d o(GetParam() / 10.0, GetParam());
  addRectangle(o, o + OdGeVector2d(10, 8));
  addWall(o + OdGeVector2d(0, 4), o + OdGeVector2d(10, 4));
  addWall(o + OdGeVector2d(5, 0), o + OdGeVector2d(5, 8));
  OdDbObjectId bottom;
  // The bottom wall is found by the middle of its centre line, which lies at (5, 0) from the
  // corner, and not by its place in the list.
  for (const LevelWallEntry& e : manager->walls())
    if (wall(e.wallId)->getCenterLine().midPoint().isEqualTo(o + OdGeVector2d(5, 0))) bottom = e.wallId;
  ASSERT_FALSE(bottom.isNull());
  const OdDbObjectId window = addWindow(bottom, o + OdGeVector2d(7.5, 0));
  std::vector<OdDbObjectId> rooms;
  for (const OdGeVector2d& at : {OdGeVector2d(2.5, 2), OdGeVector2d(7.5, 2), OdGeVector2d(2.5, 6), OdGeVector2d(7.5, 6)})
    rooms.push_back(addRoom(o + at));
  pass();
  // Each cell is 5 x 4 between centre lines, and half of a 0.3 wall goes off at every side: 5 -
  // 0.3 = 4.7 and 4 - 0.3 = 3.7.
  for (const OdDbObjectId& r : rooms) EXPECT_NEAR(manager->roomNetArea(r), 4.7 * 3.7, 1e-6);

  // Four outer walls are cut once where an inner wall meets them, and the two inner ones once
  // where they cross: 6 cuts, and 6 + 6 = 12 walls.
  EXPECT_EQ(manager->splitCrossedWalls(0, 0.001), 6);
  EXPECT_EQ(liveWalls(), 12u);
  // Read without another pass: the rooms must have their areas again as soon as the split returns.
  for (const OdDbObjectId& r : rooms) EXPECT_NEAR(manager->roomNetArea(r), 4.7 * 3.7, 1e-6);
  VhGuestObjPtr w = VhGuestObj::cast(window.openObject().get());
  ASSERT_FALSE(w.isNull());
  EXPECT_NE(w->hostId(), bottom);
  VhWallObjPtr host = wall(w->hostId());
  ASSERT_FALSE(host.isNull());
  EXPECT_TRUE(host->getCenterLine().isOn(w->position(), OdGeTol(1e-6)));
  EXPECT_EQ(manager->getWallGuests(host->objectId()).size(), 1u);
  EXPECT_EQ(manager->splitCrossedWalls(0, 0.001), 0);
}

// The value is the y offset and x is a tenth of it, so 1e7 puts the corner at (1e6, 1e7).
INSTANTIATE_TEST_SUITE_P(Offsets, WallSplitAtOffset, ::testing::Values(0.0, 5e6, 1e7));

// The cut wall's openings and bridges go to the piece they stand on, with the level's reactor on
// as in a building document: an opening over the cut is erased, a bridge over the cut joins the
// two pieces there, a junction bridge follows the nearer piece.
TEST_P(WallSplitAtOffset, ACutHandsItsOpeningsAndBridgesToThePieceTheyStandOn) {
  const OdGePoint2d o(GetParam() / 10.0, GetParam());
  auto at = [&](double x, double y) { return o + OdGeVector2d(x, y); };
  wallStructure(1, false);
  const OdDbObjectId w = addWall(at(0, 0), at(10, 0));
  const OdDbObjectId post = addWall(at(10, 0), at(10, 5));
  pass();
  // The cut comes at 4.0. The window at 4.2 is 1.0 wide, so it reaches over the cut and fits on
  // neither piece.
  const OdDbObjectId kept = addWindow(w, at(2, 0)), moved = addWindow(w, at(7.5, 0)), over = addWindow(w, at(4.2, 0));
  auto bridge = [&](const OdGePoint2d& p, const OdDbObjectId& a, const OdDbObjectId& b) {
    vhThermalBridgeData r{};
    r.structure = -1;
    r.structure2 = -1;
    const OdDbObjectId id = appendToModelSpace(d.db, createThermalBridge(&r, p, level, a, b, OdDbObjectId()));
    manager->addThermalBridge(id);
    return id;
  };
  const OdDbObjectId alone = bridge(at(2, 0), w, w), beyond = bridge(at(7, 0), w, w), across = bridge(at(4.1, 0), w, w);
  const OdDbObjectId corner = bridge(at(10, 0), w, post);
  // The reactors are on for the cut alone, so the erasing and rehosting done by it happen while
  // the level is being notified.
  manager->attachReactors(true);
  ASSERT_TRUE(splitWallAtPoint(d.db, *manager, w, OdGePoint3d(o.x + 4.0, o.y + 2.0, 0.0)));
  manager->attachReactors(false);
  OdDbObjectId piece;
  // The post is in the list as well, so it has to be ruled out along with the cut wall.
  for (const LevelWallEntry& e : manager->walls())
    if (e.wallId != w && e.wallId != post) piece = e.wallId;
  ASSERT_FALSE(piece.isNull());
  auto host = [](const OdDbObjectId& g) { return VhGuestObj::cast(g.openObject().get())->hostId(); };
  EXPECT_EQ(host(kept), w);
  EXPECT_EQ(host(moved), piece);
  EXPECT_TRUE(over.isErased());
  auto walls = [](const OdDbObjectId& b) {
    VhThermalBridgeObjPtr t = VhThermalBridgeObj::cast(b.openObject().get());
    return std::make_pair(t->firstWallId(), t->secondWallId());
  };
  auto where = [](const OdDbObjectId& b) { return VhThermalBridgeObj::cast(b.openObject().get())->location(); };
  // Checked before the bridge is opened, since the helpers use the opened pointer without a null
  // test.
  ASSERT_FALSE(alone.isErased());
  EXPECT_EQ(walls(alone), std::make_pair(w, w));
  EXPECT_LT(where(alone).distanceTo(at(2, 0)), 1e-6);
  ASSERT_FALSE(beyond.isErased());
  EXPECT_EQ(walls(beyond), std::make_pair(piece, piece));
  ASSERT_FALSE(across.isErased());
  // The bridge at 4.1 moves to the cut at 4.0 and now names both pieces, the cut wall first.
  EXPECT_EQ(walls(across), std::make_pair(w, piece));
  EXPECT_LT(where(across).distanceTo(at(4, 0)), 1e-6);
  ASSERT_FALSE(corner.isErased());
  // The end at 10 now belongs to the new piece, so only the first wall of the corner bridge
  // changes.
  EXPECT_EQ(walls(corner), std::make_pair(piece, post));
}


TEST_F(WallSplit, AnErrorEndsThePassWithTheGraphRebuildOn) {
  wallStructure(2, true);
  const OdDbObjectId a = addWall({0, 0}, {10, 0});
  addWall({5, -5}, {5, 5});
  setStructure(a, 2);
  pass();
  // The listed level id makes the pass throw partway.
  manager->findOrAddWallEntry(level);  // an id of the wall list that is no wall
  EXPECT_THROW(manager->splitCrossedWalls(1, 0.001), OdError);
  // The pass turns the graph rebuild off while it works; it must be back on even when an error
  // leaves the pass early.
  EXPECT_TRUE(manager->wallGraphEnabled());
}

}  // namespace
