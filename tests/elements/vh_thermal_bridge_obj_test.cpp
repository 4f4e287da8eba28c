/*
 * Checks thermal bridges together with the walls they sit on: outline, choice of structure number,
 * normal, filing, grips, snapping, the gap in a wall's fill and the XML. The Bridges fixture
 * supplies a database with one level and a wall network that the tests fill by hand with junctions
 * and bridges, so what a lookup finds there is known. Walls and bridges are made from host records
 * and kept as ids, mostly opened for a single call. A change made through one pointer is then
 * checked through a newly opened one.
 */
#include "elements/vh_thermal_bridge_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbSymbolTable.h"

namespace {

constexpr double kTol = 1e-9;

// The database holds a bare pointer to the network. Members are destroyed in reverse order, the
// network before the drawing, so TearDown clears the pointer while both still exist.
class Bridges : public ::testing::Test {
protected:
  void SetUp() override {
    d.db->levels = &network;
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setShowingMode(VhLevelObj::kCurrent);
    levelId = appendToModelSpace(d.db, level);
  }
  void TearDown() override { d.db->levels = nullptr; }

  // Type 1 makes a wall with a sloped top. The record is zeroed first, so fields not named here
  // are 0.
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b, double width, std::uint8_t type = 0,
                       int structure = 1) {
    vhWallData r{};
    r.locationLine = 1;
    r.width = width;
    r.wallType = type;
    r.structure = structure;
    return appendToModelSpace(d.db, createWall(&r, a, b, levelId, d.db));
  }
  OdDbObjectId addBridge(const OdGePoint2d& at, const OdDbObjectId& a, const OdDbObjectId& b,
                         const OdDbObjectId& layer = OdDbObjectId()) {
    // The two structure numbers differ, so a test can tell which one the bridge has chosen.
    vhThermalBridgeData r{};
    r.structure = 61;
    r.structure2 = 62;
    return appendToModelSpace(d.db, createThermalBridge(&r, at, levelId, a, b, layer));
  }
  static VhThermalBridgeObjPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhThermalBridgeObj::cast(id.openObject(mode).get());
  }

  HostedDrawing d;
  TestNetwork network;
  OdDbObjectId levelId;
};

void expectOutline(const OdGePoint3dArray& got, const std::vector<OdGePoint2d>& want) {
  // Ends this helper, not the calling test, but keeps the loop from indexing past the shorter
  // list.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-6) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-6) << i;
  }
}

TEST_F(Bridges, Outlines) {
  // Repeated far from the origin, where the crossing must not lose its size to rounding.
  for (const double o : {0.0, 5e6}) {
    SCOPED_TRACE(o);
    const OdDbObjectId a = addWall({o - 2, o}, {o + 2, o}, 0.3);  // along X, 0.3 wide
    const OdDbObjectId b = addWall({o, o - 2}, {o, o + 2}, 0.4);  // along Y, 0.4 wide
    OdGePoint3dArray points;
    thermalBridgeOutline(points, {o, o}, a, b, 1.0);
    // Where the strips cross: 0.4 along X by 0.3 along Y.
    ASSERT_EQ(points.size(), 4u);
    // Extents are compared instead of corners, so the corner at which the outline starts does not
    // matter here. The extent along X is the width of the wall that runs along Y, and the other
    // way round.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const OdGePoint3d& p : points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
      EXPECT_EQ(p.z, 1.0);
    }
    EXPECT_NEAR(maxX - minX, 0.4, 1e-6);
    EXPECT_NEAR(maxY - minY, 0.3, 1e-6);
  }
  const OdDbObjectId x = addWall({0, 0}, {4, 0}, 0.3);
  OdGePoint3dArray points;
  // The same wall twice gives a square as wide as the wall: 0.15 to each side of the point.
  thermalBridgeOutline(points, {2, 0}, x, x, 0.0);
  expectOutline(points, {{2.15, 0.15}, {2.15, -0.15}, {1.85, -0.15}, {1.85, 0.15}});
  const OdDbObjectId parallel = addWall({0, 1}, {4, 1}, 0.3);
  // Parallel walls have no crossing, so a fixed square of 0.2 around the point is used, whatever
  // their width.
  thermalBridgeOutline(points, {2, 0.5}, x, parallel, 0.0);
  expectOutline(points, {{2.1, 0.6}, {2.1, 0.4}, {1.9, 0.4}, {1.9, 0.6}});
  // The array still holds the square from the call before, so this also shows that old points are
  // cleared.
  thermalBridgeOutline(points, {2, 0.5}, OdDbObjectId(), OdDbObjectId(), 0.0);
  EXPECT_TRUE(points.empty());
  // An id of another class throws.
  EXPECT_THROW(thermalBridgeOutline(points, {0, 0}, levelId, levelId, 0.0), OdError);
}

TEST_F(Bridges, HostRecordTakesTheSecondNumberOnlyWhenItSaysSo) {
  const OdDbObjectId w = addWall({0, 0}, {4, 0}, 0.3);
  const OdDbObjectId id = addBridge({2, 0}, w, w);
  vhThermalBridgeData back{};
  fillThermalBridgeDataRecord(&back, open(id).get());
  EXPECT_EQ(back.structure, 61);
  EXPECT_EQ(back.joinsSlopedWall, 0);
  EXPECT_EQ(back.structure2, 61);  // the effective number
  EXPECT_EQ(back.leftWallHandle, w.getHandle().value());
  vhEntityData record{};
  record.kind = VH_KIND_THERMAL_BRIDGE;
  record.payload = &back;
  // The record says 61 in structure2, but its flag is 0, so the stored 62 survives. Taking the
  // number over without looking at the flag would lose it in a plain read and write back.
  open(id, OdDb::kForWrite)->setFromHostRecord(&record);  // an unchanged round trip
  EXPECT_EQ(open(id)->structureNumber2(), 62);
  back.joinsSlopedWall = 1;
  back.structure2 = 70;
  open(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(open(id)->structureNumber2(), 70);
  // A record of another kind is ignored as a whole: the 5 must not arrive.
  record.kind = VH_KIND_WALL;
  back.structure = 5;
  open(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(open(id)->firstStructureNumber(), 61);
}

TEST_F(Bridges, SlopedTopWallsUseTheSecondNumber) {
  const OdDbObjectId plain = addWall({0, 0}, {4, 0}, 0.3);
  const OdDbObjectId sloped = addWall({4, 0}, {4, 4}, 0.3, 1);
  EXPECT_EQ(open(addBridge({2, 0}, plain, plain))->structureNumber(), 61);
  EXPECT_EQ(open(addBridge({4, 0}, plain, sloped))->structureNumber(), 62);
  // The second id is a level, not a wall, and the query throws instead of answering false.
  EXPECT_THROW(open(addBridge({4, 0}, plain, levelId))->joinsWallType1(), OdError);
}

TEST_F(Bridges, OutwardNormalOfOpposedWallsIsTheFirstOnes) {
  const OdDbObjectId east = addWall({0, 0}, {4, 0}, 0.3);
  const OdDbObjectId west = addWall({4, 0}, {0, 0}, 0.3);
  OdGeVector3d n;
  // The walls run in opposite directions, so their normals cancel out and the sum has no length to
  // normalise. The status reports this, while n still gets the first wall's normal.
  EXPECT_EQ(open(addBridge({2, 0}, east, west))->outwardNormal(n), eNotApplicable);
  EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y));
  EXPECT_NEAR(n.y, 1.0, kTol);
  // n is carried over from the call above, and with no walls at all n.y must still read 1.
  EXPECT_EQ(open(addBridge({2, 0}, OdDbObjectId(), OdDbObjectId()))->outwardNormal(n), eNotApplicable);
  EXPECT_NEAR(n.y, 1.0, kTol);
}

TEST_F(Bridges, FilingRoundTripAndNewerVersionsRefused) {
  const OdDbObjectId w = addWall({0, 0}, {4, 0}, 0.3);
  const OdDbObjectId id = addBridge({1.5, 0.25}, w, w);
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  open(id)->dwgOutFields(&out);
  std::vector<OdUInt8> bytes = out.takeBuffer();
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(bytes);
  VhThermalBridgeObjPtr copy = VhThermalBridgeObj::createObject();
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->structureNumber2(), 62);
  EXPECT_EQ(copy->secondWallId(), w);
  EXPECT_NEAR(copy->location().y, 0.25, kTol);
  // The version follows the base block; a version 2 is refused.
  OdDbMemoryFiler newer(OdDb::kCopyFiler, d.db);
  // Files the base class's part alone, then a version number by hand, so the reader meets the 2
  // exactly where its own version belongs.
  open(id)->VhSelectableObj::dwgOutFields(&newer);
  newer.wrInt16(2);
  bytes = newer.takeBuffer();
  OdDbMemoryFiler again(OdDb::kCopyFiler, d.db);
  again.attach(bytes);
  EXPECT_EQ(VhThermalBridgeObj::createObject()->dwgInFields(&again), eMakeMeProxy);
}

TEST_F(Bridges, GripsAndTheirMoves) {
  // SetUp gave the level the mode kCurrent, so it is made the current level before grips are asked
  // for.
  d.host.currentLevel = levelId;
  const OdDbObjectId a = addWall({0, 0}, {4, 0}, 0.3);
  const OdDbObjectId b = addWall({4, 0}, {4, 4}, 0.3);
  const OdDbObjectId corner = addBridge({4, 0}, a, b);
  const OdDbObjectId single = addBridge({2, 0}, a, a);
  OdDbGripDataPtrArray grips;
  EXPECT_EQ(open(corner)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  EXPECT_TRUE(grips.empty());  // no rehosting: a corner bridge stays where it is
  ASSERT_EQ(open(single)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 1u);
  OdDbVoidPtrArray moved;
  // The move gets the data the grip carried. The same array serves the corner bridge further down,
  // which offered no grip of its own.
  moved.push_back(grips[0]->appData());
  // Dragged beyond the end it stops half a wall width before the centre line's end.
  EXPECT_EQ(open(single, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(5, 1, 0), 0), eOk);
  EXPECT_NEAR(open(single)->location().x, 3.85, kTol);
  EXPECT_NEAR(open(single)->location().y, 0.0, kTol);
  // With rehosting the bridge moves to the wall pair the network finds there, or stays.
  d.host.rehost = true;
  network.junctions.push_back({b, {a, OdGePoint2d(4, 4)}});
  // The bridge goes from (4, 0) to (4, 3.9), close to the junction at (4, 4), and takes b as its
  // first wall. The next move ends far from any junction and is refused.
  EXPECT_EQ(open(corner, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(0, 3.9, 0), 0), eOk);
  EXPECT_EQ(open(corner)->firstWallId(), b);
  EXPECT_EQ(open(corner, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(30, 0, 0), 0), eInvalidInput);
}

TEST_F(Bridges, MatchWallsOnSeededJunctions) {
  const OdDbObjectId a = addWall({0, 0}, {4, 0}, 0.3);
  const OdDbObjectId b = addWall({4, 0}, {4, 4}, 0.4);
  network.junctions.push_back({a, {b, OdGePoint2d(4, 0)}});
  // About 0.32 from the junction, which is within the wider wall's 0.4, so the bridge snaps to it.
  // The point (3.5, 0.1) below is about 0.51 away.
  const OdDbObjectId near = addBridge({3.7, 0.1}, a, b);
  EXPECT_TRUE(open(near, OdDb::kForWrite)->matchWalls());
  EXPECT_NEAR(open(near)->location().x, 4.0, kTol);
  const OdDbObjectId far = addBridge({3.5, 0.1}, a, b);  // farther than the wider wall
  EXPECT_FALSE(open(far, OdDb::kForWrite)->matchWalls());
  // The point lies 0.05 past the wall's end. It is still accepted, then held half a wall width
  // before the end, at 3.85.
  const OdDbObjectId single = addBridge({4.05, 0.05}, a, a);  // inside the grown box
  EXPECT_TRUE(open(single, OdDb::kForWrite)->matchWalls());
  EXPECT_NEAR(open(single)->location().x, 3.85, kTol);
  EXPECT_NEAR(open(single)->location().y, 0.0, kTol);
  const OdDbObjectId off = addBridge({2, 1}, a, a);
  EXPECT_FALSE(open(off, OdDb::kForWrite)->matchWalls());
  EXPECT_FALSE(open(addBridge({2, 0}, a, OdDbObjectId()), OdDb::kForWrite)->matchWalls());
}

TEST_F(Bridges, QualifyingWallStructures) {
  struct Row {
    int type;
    bool want;
  };
  int number = 100;
  for (const Row& row : {Row{1, true}, Row{5, true}, Row{0, false}, Row{6, false}, Row{9, false}}) {
    // Each row gets a number of its own, from 101 on. The first row, with a type that qualifies,
    // is used again below as 101.
    d.host.add(plainStructure(++number, 1, row.type));
    EXPECT_EQ(wallHasQualifyingStructure(addWall({0, 0}, {4, 0}, 0.3, 0, number)), row.want) << row.type;
  }
  // A sloped-top wall without a qualifying structure falls back to its second one.
  const OdDbObjectId sloped = addWall({0, 0}, {4, 0}, 0.3, 1, 999);
  EXPECT_FALSE(wallHasQualifyingStructure(sloped));
  VhWallObj::cast(sloped.openObject(OdDb::kForWrite).get())->setIntValueA(101);
  EXPECT_TRUE(wallHasQualifyingStructure(sloped));
  EXPECT_FALSE(wallHasQualifyingStructure(levelId));
}

TEST_F(Bridges, WallFillIsCutAtBridgesOnLayersThatAreOn) {
  OdSmartPtr<OdDbSymbolTable> layers = OdDbSymbolTable::cast(d.db->getLayerTableId().openObject(OdDb::kForWrite).get());
  OdDbLayerTableRecordPtr hidden = OdDbLayerTableRecord::createObject();
  hidden->setName(OdString(u"hidden"));
  hidden->setIsOff(true);
  const OdDbObjectId hiddenId = layers->add(hidden.get());
  // Lets go of the layer table, opened for write, before walls and bridges are added.
  layers.release();
  const OdDbObjectId w = addWall({0, 0}, {6, 0}, 0.3);
  network.bridges.push_back({w, addBridge({1, 0}, w, w, hiddenId)});
  network.bridges.push_back({w, addBridge({4, 0}, w, w)});
  VhWallObjPtr wall = VhWallObj::cast(w.openObject().get());
  wall->buildOutline(0.0, true, true, true);
  // The first bridge is off and cuts nothing; the second still cuts its 0.3 square.
  ASSERT_EQ(wall->fillLoops().size(), 2u);
  EXPECT_NEAR(wall->fillLoops()[0][1].x, 3.85, kTol);
  EXPECT_NEAR(wall->fillLoops()[1][0].x, 4.15, kTol);
  // The third argument turns the cutting off, so the fill stays in one piece.
  wall->buildOutline(0.0, true, false, true);
  EXPECT_EQ(wall->fillLoops().size(), 1u);
}

TEST_F(Bridges, XmlNamesBothWalls) {
  const OdDbObjectId w = addWall({0, 0}, {4, 0}, 0.3);
  std::ostringstream out;
  open(addBridge({2, 0}, w, OdDbObjectId()))->writeXml(out);
  // The expected text stops before the left wall's handle, which the database assigns. The missing
  // right wall is written as a null entry, not left out.
  EXPECT_NE(out.str().find("<thermic dbkey=\"61\"/><location x=\"2.0000000000\" y=\"0.0000000000\"/><walls left=\""),
            std::string::npos);
  EXPECT_NE(out.str().find("right=\"(null) (0)\"/>"), std::string::npos);
}

}  // namespace
