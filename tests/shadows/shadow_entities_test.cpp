// The four shadow obstacle entities on a drawing stand-in: their filing (versions, damaged
// counts), host records both ways, the storeys their height reaches, grips and their moves,
// snaps, the host balcony's two sides, the XML fragments and the regions of the DXF export.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbRegion.h"
#include "shadows/entities/shadow_obstacle_frame.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"
#include "shadows/shadow_obstacle.h"

namespace {

// Offsets such as half of the 0.3 wall width have no exact binary form, so coordinates are
// compared to this absolute tolerance.
constexpr double kTol = 1e-9;

// gtest builds a new fixture for each test, so every test starts with its own drawing and ground
// storey; the class registration below is shared by the whole suite.
class ShadowEntities : public ::testing::Test {
protected:
  // The custom classes must be registered before createObject or a cast can use them, so this runs
  // once ahead of the first test. TearDownTestSuite unregisters them in the reverse order.
  static void SetUpTestSuite() {
    VhShadowHostBalconyObj::rxInit();
    VhShadowFreeBalconyObj::rxInit();
    VhShadowNeighboringBuildingObj::rxInit();
    VhShadowTreeObj::rxInit();
  }
  static void TearDownTestSuite() {
    VhShadowTreeObj::rxUninit();
    VhShadowNeighboringBuildingObj::rxUninit();
    VhShadowFreeBalconyObj::rxUninit();
    VhShadowHostBalconyObj::rxUninit();
  }
  void SetUp() override { level = addLevel(0.0); }

  // The showing mode is the same for every storey made here. Tests choose the storey they look at
  // through d.host.currentLevel.
  OdDbObjectId addLevel(double elevation) {
    OdSmartPtr<VhLevelObj> l = VhLevelObj::createObject();
    l->setElevation(elevation);
    l->setShowingMode(VhLevelObj::kCurrent);
    return appendToModelSpace(d.db, l);
  }
  // A wall 0.3 wide on its centre line.
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b) {
    vhWallData r{};
    r.locationLine = 1;
    // The faces lie 0.15 either side of the centre line. The balcony outlines and grip positions
    // expected below are built on that half width, so a change here changes them too.
    r.width = 0.3;
    r.structure = 1;
    return appendToModelSpace(d.db, createWall(&r, a, b, level, d.db));
  }
  // The numbers feed later expectations: depth 1.0 puts the slab's outer edge at 0.15 + 1.0 = 1.15
  // from the wall's centre line, and elevation 2.5 less thickness 0.2 puts its underside at 2.3.
  // The month mask 496 is 0x1F0, bits 4 to 8.
  OdDbObjectId addBalcony(const OdDbObjectId& wall, const OdGePoint2d& s, const OdGePoint2d& e, int side) {
    vhShadowBalconyData data{};
    data.side = static_cast<std::uint8_t>(side);
    data.depth = 1.0;
    data.thickness = 0.2;
    data.elevation = 2.5;
    data.monthsPresenceProfile = 496;
    return appendToModelSpace(d.db, createShadowHostBalcony(&data, OdGeLineSeg2d(s, e), level, wall, {}));
  }
  // The mask 4095 is 0x0FFF, the low twelve bits. A negative height is allowed and reaches down
  // from the storey in on.
  OdDbObjectId addBuilding(const std::vector<OdGePoint2d>& outline, double height, const OdDbObjectId& on) {
    vhShadowNeighboringBuildingData data{height, 4095, {}};
    return appendToModelSpace(d.db, createShadowNeighboringBuilding(&data, outline, on, {}));
  }
  // Size and months go in through the host record, so the kind must be the tree's and the numbers
  // finite, or setFromHostRecord leaves the new object's defaults. Centre and storey have their
  // own setters. The mask 1016 is 0x3F8, bits 3 to 9.
  OdDbObjectId addTree(const OdGePoint2d& c, double radius, double height) {
    OdSmartPtr<VhShadowTreeObj> t = VhShadowTreeObj::createObject();
    vhShadowTreeData data{height, radius, 1016, {}};
    vhEntityData record{};
    record.kind = VH_KIND_TREE;
    record.payload = &data;
    t->setFromHostRecord(&record);
    t->setCenter(c);
    t->setLevelId(level);
    return appendToModelSpace(d.db, t);
  }
  // Used as a temporary, the returned pointer lets go of the object at the end of the statement,
  // so the next statement can open the same entity in another mode. Hold the result in a variable
  // and the object stays open until that is released.
  template <class T>
  static OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return T::cast(id.openObject(mode).get());
  }
  // The grips' data, in the order the entity offers them.
  static std::vector<const VhGripAppData*> gripData(const OdDbGripDataPtrArray& grips) {
    // The cast is unchecked and relies on these entities attaching VhGripAppData to their grips.
    // The pointers returned own nothing, so keep the grips array alive while using them.
    std::vector<const VhGripAppData*> out;
    for (const OdDbGripDataPtr& g : grips) out.push_back(static_cast<const VhGripAppData*>(g->appData()));
    return out;
  }
  // The entity learns which grip moved from the grip's app data, not from its position in the
  // array. So i must be a valid index into grips, and the entity must be open for writing.
  static OdResult moveGrip(OdDbEntity& entity, const OdDbGripDataPtrArray& grips, std::size_t i,
                           const OdGeVector3d& by) {
    OdDbVoidPtrArray moved;
    moved.push_back(grips[static_cast<unsigned>(i)]->appData());
    return entity.moveGripPointsAt(moved, by, 0);
  }

  HostedDrawing d;
  OdDbObjectId level;
};

// Order matters: point i is compared with want[i], in x and y but not z. A size mismatch ends this
// helper before anything is indexed, while the calling test carries on.
void expectPoints(const OdGePoint3dArray& got, const std::vector<OdGePoint2d>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[static_cast<unsigned>(i)].x, want[i].x, kTol) << i;
    EXPECT_NEAR(got[static_cast<unsigned>(i)].y, want[i].y, kTol) << i;
  }
}

}  // namespace

TEST_F(ShadowEntities, PresenceProfileTextRunsFromBit15) {
  // 4095 fills bits 0 to 11, so the text opens with four zeros for bits 15 to 12 and ends in
  // twelve ones.
  EXPECT_EQ(presenceProfileText(4095), "0000111111111111");
  EXPECT_EQ(presenceProfileText(0x8001), "1000000000000001");
  // 496 = 256 + 128 + 64 + 32 + 16, bits 8 to 4: seven zeros, five ones, four zeros.
  EXPECT_EQ(presenceProfileText(496), "0000000111110000");
}

TEST_F(ShadowEntities, HostBalconySidesMirrorAboutTheWallsCentreLine) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  const std::vector<OdGePoint2d> left = open<VhShadowHostBalconyObj>(addBalcony(wall, {3, 0}, {7, 0}, 0))->getOutline();
  const std::vector<OdGePoint2d> right = open<VhShadowHostBalconyObj>(addBalcony(wall, {3, 0}, {7, 0}, 2))->getOutline();
  // Left of +x is +y: the slab from the face at 0.15 out to 1.15; side 2 the mirror image.
  const std::vector<OdGePoint2d> want = {{3, 0.15}, {7, 0.15}, {7, 1.15}, {3, 1.15}};
  ASSERT_EQ(left.size(), 4u);
  // Both sides are compared at the same index, so mirroring keeps the order of the points: near
  // edge first, then far edge. The two outlines therefore wind in opposite directions.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(left[i].x, want[i].x, kTol);
    EXPECT_NEAR(left[i].y, want[i].y, kTol);
    EXPECT_NEAR(right[i].x, left[i].x, kTol);
    EXPECT_NEAR(right[i].y, -left[i].y, kTol);
  }
  // Without its wall the outline collapses onto the base segment.
  VhShadowHostBalconyObjPtr orphan =
      createShadowHostBalcony(nullptr, OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(2, 0)), level, OdDbObjectId(), {});
  // There are still four points, in the same order as with a wall but with no offset: out along
  // the base segment and back over it.
  const std::vector<OdGePoint2d> flat = orphan->getOutline();
  EXPECT_TRUE(flat[0].isEqualTo({0, 0}) && flat[1].isEqualTo({2, 0}) && flat[2].isEqualTo({2, 0}) &&
              flat[3].isEqualTo({0, 0}));
}

TEST_F(ShadowEntities, HostBalconyGripsSlideOnItsWall) {
  d.host.currentLevel = level;
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  const OdDbObjectId id = addBalcony(wall, {3, 0}, {7, 0}, 2);
  struct Case {
    const char* name;
    std::size_t grip;  // 0 move, 1 start, 2 end
    OdGeVector3d by;
    OdGePoint2d start, end;
  };
  // Only the part of a drag along the wall counts: {1, 5} takes 3 to 4 and 7 to 8, and the 5 is
  // dropped. A whole move of 20 is cut to 3, because the end at 7 can go no further than 10, and
  // the length of 4 is kept. Dragging the start by 3.95 would leave it at 6.95, 0.05 from the end,
  // so the segment stays as it was.
  const Case cases[] = {
      {"move_along", 0, {1, 5, 0}, {4, 0}, {8, 0}},
      // stopped with its end at the wall's centre-line end
      {"move_beyond_the_end", 0, {20, 0, 0}, {6, 0}, {10, 0}},
      {"start_onto_the_wall", 1, {-2, 1, 0}, {1, 0}, {7, 0}},
      {"start_within_0.1_of_the_end", 1, {3.95, 0, 0}, {3, 0}, {7, 0}},
      {"end_beyond_the_wall", 2, {9, 0, 0}, {3, 0}, {10, 0}},
      {"end_within_0.1_of_the_start", 2, {-3.95, 0, 0}, {3, 0}, {7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one balcony, so its segment is put back to 3..7 before the grips are taken;
    // otherwise each case would start from where the last one ended.
    open<VhShadowHostBalconyObj>(id, OdDb::kForWrite)->setLocationLine(OdGeLineSeg2d(OdGePoint2d(3, 0), OdGePoint2d(7, 0)));
    OdDbGripDataPtrArray grips;
    ASSERT_EQ(open<VhShadowHostBalconyObj>(id)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
    ASSERT_EQ(grips.size(), 3u);
    // On the wall's face, the side the balcony lies on.
    EXPECT_NEAR(grips[0]->gripPoint().y, -0.15, kTol);
    EXPECT_EQ(gripData(grips)[0]->index, VhGripAppData::kWholeEntityIndex);
    // The answer is eOk even when the drag is cut short or leaves the segment unchanged, so the
    // result code does not tell whether anything moved.
    EXPECT_EQ(moveGrip(*open<VhShadowHostBalconyObj>(id, OdDb::kForWrite), grips, c.grip, c.by), eOk);
    const OdGeLineSeg2d line = open<VhShadowHostBalconyObj>(id)->getLocationLine();
    // The segment is expected at y = 0, the wall's centre line, although the grips sit on the face
    // at -0.15.
    EXPECT_TRUE(line.startPoint().isEqualTo(c.start)) << line.startPoint().x << " " << line.startPoint().y;
    EXPECT_TRUE(line.endPoint().isEqualTo(c.end)) << line.endPoint().x << " " << line.endPoint().y;
  }
}

TEST_F(ShadowEntities, HostBalconySnapsToItsWallAndWritesItsSideLast) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  // The ends lie off the centre line on opposite sides, by 0.4 and -0.2. Snapping drops both to y
  // = 0 and keeps their x.
  const OdDbObjectId id = addBalcony(wall, {3, 0.4}, {7, -0.2}, 0);
  EXPECT_TRUE(open<VhShadowHostBalconyObj>(id)->snapToHostWall());
  const OdGeLineSeg2d line = open<VhShadowHostBalconyObj>(id)->getLocationLine();
  EXPECT_TRUE(line.startPoint().isEqualTo({3, 0}) && line.endPoint().isEqualTo({7, 0}));
  std::ostringstream xml;
  open<VhShadowHostBalconyObj>(id)->writeXml(xml);
  const std::string text = xml.str();
  // The side has no element of its own: its digit follows the closing tag directly. The last match
  // must start exactly its own length before the end, which proves that nothing comes after it.
  EXPECT_EQ(text.rfind("</locationLine>0"), text.size() - std::string("</locationLine>0").size()) << text;
  EXPECT_NE(text.find("<depth>1.0000000000</depth><elevation>2.5000000000</elevation><thickness>0.2000000000</thickness>"
                      "<monthsPresenceProfile>0000000111110000</monthsPresenceProfile>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\t<startPoint x=\"3.0000000000\" y=\"0.0000000000\"/>"), std::string::npos);
  // A balcony whose wall is gone keeps its segment.
  const OdDbObjectId orphan = appendToModelSpace(
      d.db, createShadowHostBalcony(nullptr, OdGeLineSeg2d(OdGePoint2d(1, 1), OdGePoint2d(2, 1)), level, OdDbObjectId(), {}));
  EXPECT_FALSE(open<VhShadowHostBalconyObj>(orphan)->snapToHostWall());
}

TEST_F(ShadowEntities, RecordsBothWaysAndOtherKindsIgnored) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  const OdDbObjectId balcony = addBalcony(wall, {3, 0}, {7, 0}, 0);
  vhShadowBalconyData b{};
  open<VhShadowHostBalconyObj>(balcony)->fillHostRecord(b);
  EXPECT_EQ(b.hostWallHandle, static_cast<std::uint64_t>(wall.handle()));
  EXPECT_EQ(b.monthsPresenceProfile, 496);
  EXPECT_DOUBLE_EQ(b.depth, 1.0);
  // Side 2 turns the balcony to the other face without moving its base segment.
  b.side = 2;
  b.depth = 1.5;
  // The wall handle goes out to the host but is not taken back: with this other number in the
  // record, hostWallId() below still answers the original wall.
  b.hostWallHandle = 12345;
  vhEntityData record{};
  record.kind = VH_KIND_HOST_BALCONY;
  record.payload = &b;
  open<VhShadowHostBalconyObj>(balcony, OdDb::kForWrite)->setFromHostRecord(&record);
  VhShadowHostBalconyObjPtr after = open<VhShadowHostBalconyObj>(balcony);
  EXPECT_EQ(after->side(), 2);
  EXPECT_DOUBLE_EQ(after->depth(), 1.5);
  EXPECT_EQ(after->hostWallId(), wall);
  EXPECT_TRUE(after->getLocationLine().startPoint().isEqualTo({3, 0}));
  after.release();

  struct Case {
    const char* name;
    std::uint8_t kind;
    bool applies;
    double value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A record is taken whole or not at all. With a height of NaN the radius 3.0 and months 7 are
  // valid, yet the tree keeps 9.0, 2.0 and 1016. In other_kind the payload is good tree data and
  // the kind alone turns it away.
  const Case cases[] = {{"own_kind", VH_KIND_TREE, true, 7.0},
                        {"other_kind", VH_KIND_NEIGHBORING_BUILDING, false, 7.0},
                        {"not_a_number", VH_KIND_TREE, false, nan},
                        {"infinite", VH_KIND_TREE, false, std::numeric_limits<double>::infinity()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree for each case, so values taken in one case cannot pass for the kept values of the
    // next.
    const OdDbObjectId tree = addTree({0, 20}, 2.0, 9.0);
    vhShadowTreeData data{c.value, 3.0, 7, {}};
    record.kind = c.kind;
    record.payload = &data;
    open<VhShadowTreeObj>(tree, OdDb::kForWrite)->setFromHostRecord(&record);
    vhShadowTreeData back{};
    open<VhShadowTreeObj>(tree)->fillHostRecord(back);
    EXPECT_DOUBLE_EQ(back.height, c.applies ? 7.0 : 9.0);
    EXPECT_DOUBLE_EQ(back.radius, c.applies ? 3.0 : 2.0);
    EXPECT_EQ(back.monthsPresenceProfile, c.applies ? 7 : 1016);
  }
  record.kind = VH_KIND_TREE;
  // The kind matches here, so this shows that a missing payload is ignored by itself and the
  // radius of 2.0 stays.
  record.payload = nullptr;
  const OdDbObjectId tree = addTree({0, 20}, 2.0, 9.0);
  open<VhShadowTreeObj>(tree, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_DOUBLE_EQ(open<VhShadowTreeObj>(tree)->radius(), 2.0);

  // A new tree shades in no month until its record is set; balconies and buildings in all.
  EXPECT_EQ(VhShadowTreeObj::createObject()->monthMask(), 0);
  EXPECT_EQ(VhShadowFreeBalconyObj::createObject()->monthMask(), kAllMonthsPresent);
  EXPECT_EQ(VhShadowNeighboringBuildingObj::createObject()->monthMask(), kAllMonthsPresent);
}

TEST_F(ShadowEntities, HeightReachesTheStoreysItSpans) {
  std::vector<OdDbObjectId> levels = {level};
  for (const double z : {3.0, 6.0, 9.0, 12.0}) levels.push_back(addLevel(z));
  const std::vector<OdGePoint2d> outline = {{0, 0}, {4, 0}, {4, 4}};
  struct Case {
    const char* name;
    std::size_t own;
    double height;
    std::vector<bool> spans;  // current storey at 0, 3, 6, 9, 12
  };
  // An entity reaches from its own storey's elevation to that plus its height, ends included. From
  // 0 with 10 the range 0..10 holds 0, 3, 6 and 9 but not 12; from 9 with -7 the range 2..9 holds
  // 3, 6 and 9; zero height at 3 holds just its own storey.
  const Case cases[] = {
      {"ground_10_high", 0, 10.0, {true, true, true, true, false}},
      {"from_9_reaching_down", 3, -7.0, {false, true, true, true, false}},
      {"zero_high", 1, 0.0, {false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId building = addBuilding(outline, c.height, levels[c.own]);
    const OdDbObjectId tree = addTree({0, 0}, 1.0, c.height);
    // addTree files the tree on the ground storey, so it is moved to the case's storey to match
    // the building.
    open<VhShadowTreeObj>(tree, OdDb::kForWrite)->setLevelId(levels[c.own]);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      d.host.currentLevel = levels[i];
      EXPECT_EQ(open<VhShadowNeighboringBuildingObj>(building)->spansCurrentLevel(), c.spans[i]) << i;
      EXPECT_EQ(open<VhShadowTreeObj>(tree)->isOnCurrentLevel(), c.spans[i]) << i;
      OdDbGripDataPtrArray grips;
      EXPECT_EQ(open<VhShadowNeighboringBuildingObj>(building)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0),
                c.spans[i] ? eOk : eInvalidInput);
      if (c.spans[i] && !grips.empty()) {
        // Grips are drawn at the height of the storey being viewed, not of the building's own. The
        // storeys are 3 apart, so storey i lies at 3 * i.
        EXPECT_NEAR(grips[0]->gripPoint().z, 3.0 * static_cast<double>(i), kTol);
      }
    }
  }
  // With no current storey the answer is false, even for a building 10 high that reaches several
  // storeys.
  d.host.currentLevel = OdDbObjectId();
  EXPECT_FALSE(open<VhShadowNeighboringBuildingObj>(addBuilding(outline, 10.0, level))->spansCurrentLevel());
}

TEST_F(ShadowEntities, OutlineGripsAndTheirChecks) {
  d.host.currentLevel = level;
  // A neighbouring building's vertex dragged across the opposite edge answers 5 and stays moved;
  // a free balcony takes it without a check; an index beyond the last point changes nothing.
  const std::vector<OdGePoint2d> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const OdDbObjectId building = addBuilding(square, 10.0, level);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(open<VhShadowNeighboringBuildingObj>(building)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  // A building offers its vertices first and the whole-entity grip last, at the middle of the
  // square. The free balcony below offers the whole-entity grip first, so its vertex 3 is grip 4.
  ASSERT_EQ(grips.size(), 5u);
  EXPECT_EQ(gripData(grips)[4]->index, VhGripAppData::kWholeEntityIndex);
  EXPECT_NEAR(grips[4]->gripPoint().x, 2.0, kTol);
  // Vertex 3 goes from (0, 4) to (6, 2), and its edge back to (0, 0) then crosses the edge at x =
  // 4. The move is applied before the outline is checked, so an error result does not mean the
  // outline is unchanged.
  EXPECT_EQ(moveGrip(*open<VhShadowNeighboringBuildingObj>(building, OdDb::kForWrite), grips, 3, {6, -2, 0}),
            eInvalidInput);
  EXPECT_TRUE(open<VhShadowNeighboringBuildingObj>(building)->outline()[3].isEqualTo({6, 2}));
  // Moving the whole outline answers eOk although it still crosses itself; the crossing is
  // reported when a vertex is dragged, not here.
  EXPECT_EQ(moveGrip(*open<VhShadowNeighboringBuildingObj>(building, OdDb::kForWrite), grips, 4, {1, 1, 0}), eOk);
  EXPECT_TRUE(open<VhShadowNeighboringBuildingObj>(building)->outline()[0].isEqualTo({1, 1}));

  const OdDbObjectId slab = appendToModelSpace(d.db, createShadowFreeBalcony(nullptr, square, level, {}));
  grips.clear();
  ASSERT_EQ(open<VhShadowFreeBalconyObj>(slab)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 5u);
  EXPECT_EQ(gripData(grips)[0]->index, VhGripAppData::kWholeEntityIndex);
  EXPECT_EQ(moveGrip(*open<VhShadowFreeBalconyObj>(slab, OdDb::kForWrite), grips, 4, {6, -2, 0}), eOk);
  EXPECT_TRUE(open<VhShadowFreeBalconyObj>(slab)->outline()[3].isEqualTo({6, 2}));
  OdSmartPtr<VhGripAppData> beyond = VhGripAppData::createObject();
  // The outline has four points, so 9 names none of them. The move still answers eOk. The array
  // below holds a bare pointer, so beyond must stay alive until the call returns.
  beyond->index = 9;
  OdDbVoidPtrArray moved;
  moved.push_back(beyond.get());
  EXPECT_EQ(open<VhShadowFreeBalconyObj>(slab, OdDb::kForWrite)->moveGripPointsAt(moved, {1, 0, 0}, 0), eOk);
  EXPECT_TRUE(open<VhShadowFreeBalconyObj>(slab)->outline()[0].isEqualTo({0, 0}));

  // A tree's radius grip dragged onto the centre leaves 0.1.
  const OdDbObjectId tree = addTree({5, 5}, 2.0, 9.0);
  grips.clear();
  ASSERT_EQ(open<VhShadowTreeObj>(tree)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 5u);
  // Grip 2 lies at (5, 7), and moving it down by 2 puts it on the centre. The distance of 0 is
  // raised to the minimum radius.
  EXPECT_EQ(moveGrip(*open<VhShadowTreeObj>(tree, OdDb::kForWrite), grips, 2, {0, -2, 0}), eOk);
  EXPECT_DOUBLE_EQ(open<VhShadowTreeObj>(tree)->radius(), VhShadowTreeObj::kMinRadius);
  // The grips were taken while the radius was 2.0, yet the result is 0.1 + 1.0 = 1.1 and not 3.0:
  // the drag is added to the tree's present radius, not to the old grip point.
  EXPECT_EQ(moveGrip(*open<VhShadowTreeObj>(tree, OdDb::kForWrite), grips, 1, {1, 0, 0}), eOk);
  EXPECT_NEAR(open<VhShadowTreeObj>(tree)->radius(), std::hypot(0.1 + 1.0, 0.0), kTol);
}

TEST_F(ShadowEntities, SnapsInTheirOrder) {
  d.host.currentLevel = level;
  const OdDbObjectId tree = addTree({5, 5}, 2.0, 9.0);
  OdGePoint3dArray points;
  OdIntArray ids;
  ASSERT_EQ(open<VhShadowTreeObj>(tree)->getOsnapPoints(OdDb::kOsModeQuad, 0, {}, {}, OdGeMatrix3d(), points, ids), eOk);
  // The quadrant points run counter-clockwise from +x, each 2.0 from the centre (5, 5).
  expectPoints(points, {{7, 5}, {5, 7}, {3, 5}, {5, 3}});
  const std::vector<OdGePoint2d> triangle = {{0, 0}, {4, 0}, {0, 4}};
  const OdDbObjectId building = addBuilding(triangle, 10.0, level);
  points.clear();
  ASSERT_EQ(open<VhShadowNeighboringBuildingObj>(building)->getOsnapPoints(OdDb::kOsModeMid, 0, {}, {}, OdGeMatrix3d(),
                                                                            points, ids),
            eOk);
  // The building's midpoints begin with the closing edge, from (0, 4) to (0, 0), so (0, 2) comes
  // first. The free balcony below begins with its first edge and gives the closing one last.
  expectPoints(points, {{0, 2}, {2, 0}, {2, 2}});
  points.clear();
  EXPECT_EQ(open<VhShadowNeighboringBuildingObj>(building)->getOsnapPoints(OdDb::kOsModeCen, 0, {}, {}, OdGeMatrix3d(),
                                                                            points, ids),
            eInvalidInput);
  const OdDbObjectId slab = appendToModelSpace(d.db, createShadowFreeBalcony(nullptr, triangle, level, {}));
  points.clear();
  ASSERT_EQ(open<VhShadowFreeBalconyObj>(slab)->getOsnapPoints(OdDb::kOsModeMid, 0, {}, {}, OdGeMatrix3d(), points, ids),
            eOk);
  expectPoints(points, {{2, 0}, {2, 2}, {0, 2}});
  // Not in a drawing: no snap.
  EXPECT_EQ(createShadowFreeBalcony(nullptr, triangle, level, {})
                ->getOsnapPoints(OdDb::kOsModeEnd, 0, {}, {}, OdGeMatrix3d(), points, ids),
            eInvalidInput);
}

TEST_F(ShadowEntities, FilingVersionsAndDamagedCounts) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  const OdDbObjectId balcony = addBalcony(wall, {3, 0}, {7, 0}, 2);
  const OdDbObjectId building = addBuilding({{0, 0}, {4, 0}, {4, 4}}, 10.0, level);
  // A full round trip keeps every field.
  {
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    open<VhShadowHostBalconyObj>(balcony)->dwgOutFields(&out);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    VhShadowHostBalconyObjPtr copy = VhShadowHostBalconyObj::createObject();
    ASSERT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(copy->hostWallId(), wall);
    EXPECT_EQ(copy->side(), 2);
    EXPECT_EQ(copy->monthMask(), 496);
    EXPECT_DOUBLE_EQ(copy->thickness(), 0.2);
    EXPECT_TRUE(copy->getLocationLine().endPoint().isEqualTo({7, 0}));
  }
  // Hand-made records after the base block: the version, then what it holds.
  struct Case {
    const char* name;
    OdInt16 version;
    OdInt32 count;       // the point count filed (outline kinds)
    int pointsPresent;   // the points that follow it
    OdResult result;
    std::size_t points;  // read back
    std::uint16_t mask;  // read back
  };
  // Version 2 added the months, so a version 1 record keeps the default mask and a newer version
  // is left unread as a proxy. A filed count that is negative or larger than the data can hold is
  // refused, and the outline stays empty instead of holding the three points that are there.
  const Case cases[] = {
      {"newer_version", 3, 3, 3, eMakeMeProxy, 0, kAllMonthsPresent},
      {"version_1_keeps_every_month", 1, 3, 3, eOk, 3, kAllMonthsPresent},
      {"version_2_reads_its_months", 2, 3, 3, eOk, 3, 7},
      {"version_0_reads_nothing", 0, 0, 0, eOk, 0, kAllMonthsPresent},
      {"count_beyond_the_data", 2, 1000000, 3, eInvalidInput, 0, kAllMonthsPresent},
      {"negative_count", 2, -1, 3, eInvalidInput, 0, kAllMonthsPresent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    // The qualified call files the base class's block alone, without the building's own fields, so
    // the test can write the version and what follows by hand.
    open<VhShadowNeighboringBuildingObj>(building)->VhSelectableObj::dwgOutFields(&out);
    out.wrInt16(c.version);
    if (c.version >= 1) {
      out.wrDouble(6.0);
      out.wrInt32(c.count);
      for (int i = 0; i < c.pointsPresent; ++i) out.wrPoint2d(OdGePoint2d(i, i * i));
    }
    if (c.version >= 2) out.wrInt16(7);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    VhShadowNeighboringBuildingObjPtr back = VhShadowNeighboringBuildingObj::createObject();
    EXPECT_EQ(back->dwgInFields(&in), c.result);
    EXPECT_EQ(back->outline().size(), c.points);
    EXPECT_EQ(back->monthMask(), c.mask);
  }
  // The tree files version 1; a version 2 is refused.
  OdDbMemoryFiler newer(OdDb::kCopyFiler, d.db);
  // The block ahead of the version belongs to the common base, so one written by a building serves
  // for reading a tree.
  open<VhShadowNeighboringBuildingObj>(building)->VhSelectableObj::dwgOutFields(&newer);
  newer.wrInt16(2);
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(newer.buffer());
  EXPECT_EQ(VhShadowTreeObj::createObject()->dwgInFields(&in), eMakeMeProxy);
}

TEST_F(ShadowEntities, DxfRegionsOnTheirLayerAndXmlFragments) {
  OdDbDatabasePtr target = newElementsTestDatabase();
  const OdDbObjectId building = addBuilding({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 10.0, level);
  const OdDbObjectId tree = addTree({10, 10}, 2.0, 9.0);
  EXPECT_TRUE(open<VhShadowNeighboringBuildingObj>(building)->writePlainEntities(target, 0));
  EXPECT_TRUE(open<VhShadowTreeObj>(tree)->writePlainEntities(target, 0));
  // An empty outline writes nothing.
  EXPECT_FALSE(createShadowFreeBalcony(nullptr, {}, level, {})->writePlainEntities(target, 0));
  std::vector<double> areas;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(target->getModelSpaceId().openObject().get());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbRegionPtr region = OdDbRegion::cast(it->entity().get());
    ASSERT_FALSE(region.isNull());
    double area = 0.0;
    region->getArea(area);
    areas.push_back(area);
  }
  // Two regions for three calls: the refused empty outline left nothing behind in the target
  // drawing.
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 16.0, 1e-6);
  // The area of a circle of radius 2 is 4 * pi, with acos(-1) giving pi. It is checked more
  // loosely than the square's 4 * 4 = 16.
  EXPECT_NEAR(areas[1], 4.0 * std::acos(-1.0), 1e-3);
  std::ostringstream xml;
  open<VhShadowTreeObj>(tree)->writeXml(xml);
  const std::string levelXml = "<level id=\"" + xmlIdText(level).toUtf8() + "\"/>";
  // The whole fragment is compared, so the order of its elements is fixed too. 1016 sets bits 9 to
  // 3: six zeros, seven ones, three zeros.
  EXPECT_EQ(xml.str(), levelXml + "<height>9.0000000000</height><radius>2.0000000000</radius>"
                               "<monthsPresenceProfile>0000001111111000</monthsPresenceProfile>");
}

TEST_F(ShadowEntities, TheCalculatorsObstaclesStandOnTheirStoreys) {
  const OdGeTol tol(0.001, 0.001);
  const OdDbObjectId upper = addLevel(3.0);
  const std::vector<OdGePoint2d> square{{0, -10}, {4, -10}, {4, -14}, {0, -14}};
  // The plane is spanned by -y and z, so it is a vertical cut at the given x. Used at x = 2, it
  // passes through the middle of the square and through the trees' centres.
  const auto sky = [](double x, double y, double z) {
    return OdGePlane(OdGePoint3d(x, y, z), OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis);
  };
  OdGeLineSeg3d s;
  // A negative height hangs the prism below its storey.
  ShadowNeighboringBuildingObstacle hanging(addBuilding(square, -7.0, upper));
  // An obstacle is built from an entity's id, and computeGeometry must run before its elevations,
  // outline or intersections are used.
  hanging.computeGeometry(tol);
  EXPECT_DOUBLE_EQ(hanging.bottomElevation, -4.0);
  EXPECT_DOUBLE_EQ(hanging.topElevation, 3.0);
  // An answer of 2 comes with a segment in s, starting at the near face (y = -10) and the bottom,
  // 3 - 7 = -4. An answer of 0 means the plane meets nothing that hides the sky.
  ASSERT_EQ(hanging.intersectWithPlane(sky(2, 0, 1), s, tol), 2);
  EXPECT_NEAR(s.startPoint().y, -10.0, 1e-9);
  EXPECT_DOUBLE_EQ(s.startPoint().z, -4.0);
  EXPECT_DOUBLE_EQ(hanging.extents.maxPoint().z, 3.0);
  // Degenerate ones hide nothing: fewer than three distinct points, no height.
  ShadowNeighboringBuildingObstacle flat(addBuilding({{0, -10}, {0, -10}, {4, -10}, {4, -10}}, 6.0, level));
  flat.computeGeometry(tol);
  EXPECT_TRUE(flat.outline.isEmpty());
  EXPECT_EQ(flat.intersectWithPlane(sky(2, 0, 1), s, tol), 0);
  ShadowNeighboringBuildingObstacle low(addBuilding(square, 0.0, level));
  low.computeGeometry(tol);
  EXPECT_EQ(low.intersectWithPlane(sky(2, 0, 1), s, tol), 0);
  ShadowTreeObstacle stump(addTree({2, -12}, 1.0, 0.0));
  stump.computeGeometry(tol);
  EXPECT_EQ(stump.intersectWithPlane(sky(2, 0, 1), s, tol), 0);
  // A tree takes its storey, size and months.
  ShadowTreeObstacle tree(addTree({2, -12}, 1.0, 9.0));
  tree.computeGeometry(tol);
  EXPECT_EQ(tree.monthsPresenceProfile, 1016);
  ASSERT_EQ(tree.intersectWithPlane(sky(2, 0, 1), s, tol), 2);
  // The near side of the trunkless cylinder is the centre's y plus the radius, -12 + 1 = -11, and
  // its top is the storey's 0 plus the height of 9.
  EXPECT_NEAR(s.startPoint().y, -11.0, 1e-9);
  EXPECT_DOUBLE_EQ(s.endPoint().z, 9.0);
  // A balcony on a wall: its outline in front of the wall, top at its elevation, underside
  // below by its thickness, its months.
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  ShadowBalconyObstacle balcony(addBalcony(wall, {3, 0}, {7, 0}, 2));
  balcony.computeGeometry(tol);
  ASSERT_EQ(balcony.outline.size(), 4u);
  EXPECT_DOUBLE_EQ(balcony.topElevation, 2.5);
  EXPECT_DOUBLE_EQ(balcony.bottomElevation, 2.3);
  EXPECT_EQ(balcony.monthsPresenceProfile, 496);
  EXPECT_EQ(balcony.slabPartIndex, ShadowBalconyObstacle::kBalconyEntity);
  // An entity of no storey stands nowhere: extraction leaves it out.
  EXPECT_TRUE(balcony.hasLevel());
  OdSmartPtr<VhShadowTreeObj> loose = VhShadowTreeObj::createObject();
  // The tree is in model space but was given no storey. hasLevel() answers without computeGeometry
  // having run, so such an entity can be dropped first.
  EXPECT_FALSE(ShadowTreeObstacle(appendToModelSpace(d.db, loose)).hasLevel());
}
