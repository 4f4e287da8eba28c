// Room editing: the transformation of the room's own geometry (only x and y kept), its extents
// from its region, its grips and their moves (a part's label stays inside its part; a preview
// takes any move), the snaps of its split lines, and the part label a preview draws.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/vh_grip_app_data.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/rooms/level_slab_parts.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdStaticRxObject.h"
#include "rooms/vh_room_obj.h"

namespace {

class RoomEditing : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    LevelModel::SetUp();
    d.db->host = &host;
    host.currentLevel = level;
    VhLevelObj::openLevel(level, OdDb::kForWrite)->setElevation(2.0);
    addRectangle(at(0, 0), at(10, 8));
    pass();
    roomId = addRoom(at(5, 2));
    // The floor in two parts (split at y 4), the ceiling in two (split at x 5).
    VhRoomObjPtr r = room(OdDb::kForWrite);
    r->addFloorSplitLine({at(0, 4), at(10, 4)});
    r->addCeilingSplitLine({at(5, 0), at(5, 8)});
    rebuildSlabParts(r.get(), true);
    rebuildSlabParts(r.get(), false);
  }
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
  VhRoomObjPtr room(OdDb::OpenMode mode = OdDb::kForRead) { return VhRoomObj::cast(roomId.openObject(mode).get()); }
  void modes(bool floor, bool ceiling) {
    VhRoomObjPtr r = room(OdDb::kForWrite);
    r->setFloorPartsMode(floor);
    r->setCeilingPartsMode(ceiling);
  }
  static std::vector<int> indexes(const OdDbGripDataPtrArray& grips) {
    std::vector<int> out;
    for (const OdDbGripDataPtr& g : grips) out.push_back(gripAppDataOf(*g)->index);
    return out;
  }
  OdDbGripDataPtrArray grips() {
    OdDbGripDataPtrArray out;
    result = room()->getGripPoints(out, 1.0, 3, OdGeVector3d::kZAxis, 0);
    return out;
  }
  // Moves the grip of that index by the offset.
  void moveGrip(int index, const OdGeVector3d& offset) {
    OdDbGripDataPtrArray all = grips();
    for (const OdDbGripDataPtr& g : all)
      if (gripAppDataOf(*g)->index == index) {
        OdDbVoidPtrArray data;
        data.push_back(const_cast<VhGripAppData*>(gripAppDataOf(*g)));
        ASSERT_EQ(room(OdDb::kForWrite)->moveGripPointsAt(data, offset, 0), eOk);
      }
  }
  std::vector<OdGePoint3d> snaps(OdDb::OsnapMode mode, const OdGePoint3d& pick) {
    OdGePoint3dArray points;
    OdIntArray ids;
    result = room()->getOsnapPoints(mode, 0, pick, pick, OdGeMatrix3d(), points, ids);
    return std::vector<OdGePoint3d>(points.begin(), points.end());
  }

  TestElementHost host;
  OdDbObjectId roomId;
  OdResult result = eOk;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, RoomEditing, ::testing::Values(0.0, 5e6, 1e7));

TEST_P(RoomEditing, ATransformKeepsOnlyXAndY) {
  OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(1.0, -2.0, 7.0));
  m(2, 0) = 0.5;  // z takes part of x: dropped
  const OdGePoint2d label = room()->floorParts()[0].labelPoint;
  ASSERT_EQ(room(OdDb::kForWrite)->transformBy(m), eOk);
  EXPECT_TRUE(room()->location().isEqualTo(at(5, 2) + OdGeVector2d(1, -2)));
  EXPECT_TRUE(room()->floorSplitLines()[0].startPoint().isEqualTo(at(0, 4) + OdGeVector2d(1, -2)));
  EXPECT_TRUE(room()->ceilingSplitLines()[0].endPoint().isEqualTo(at(5, 8) + OdGeVector2d(1, -2)));
  EXPECT_TRUE(room()->floorParts()[0].labelPoint.isEqualTo(label + OdGeVector2d(1, -2)));
}

TEST_P(RoomEditing, ExtentsAreTheRegionsAtTheLevel) {
  OdGeExtents3d box;
  ASSERT_EQ(room()->getGeomExtents(box), eOk);
  EXPECT_NEAR(box.minPoint().x, at(0, 0).x, 1e-6);
  EXPECT_NEAR(box.maxPoint().y, at(10, 8).y, 1e-6);
  EXPECT_DOUBLE_EQ(box.minPoint().z, 2.0);
  EXPECT_DOUBLE_EQ(box.maxPoint().z, 2.0);
  // A room outside every region, or without a level, has none.
  const OdDbObjectId outside = addRoom(at(50, 50));
  EXPECT_EQ(VhRoomObj::cast(outside.openObject().get())->getGeomExtents(box), eInvalidExtents);
  EXPECT_EQ(VhRoomObj::createObject()->getGeomExtents(box), eInvalidExtents);
}

TEST_P(RoomEditing, GripsByPartsModeAndLevel) {
  constexpr int kLocation = VhGripAppData::kWholeEntityIndex;
  struct Case {
    bool floor, ceiling;
    std::vector<int> indexes;
  };
  const Case cases[] = {
      {false, false, {kLocation}},
      {true, false, {kLocation, 0, 1}},
      {false, true, {kLocation, 0, 1}},
      {true, true, {kLocation, 0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    modes(c.floor, c.ceiling);
    EXPECT_EQ(indexes(grips()), c.indexes);
    EXPECT_EQ(result, eOk);
  }
  // The location grip stands at the level's elevation; a part grip at its label point.
  modes(true, false);
  OdDbGripDataPtrArray g = grips();
  EXPECT_TRUE(g[0]->gripPoint().isEqualTo(OdGePoint3d(at(5, 2).x, at(5, 2).y, 2.0)));
  const OdGePoint2d label = room()->floorParts()[1].labelPoint;
  EXPECT_TRUE(g[2]->gripPoint().isEqualTo(OdGePoint3d(label.x, label.y, 2.0)));
  // Another level is current: no grips.
  host.currentLevel = addLevel(5.0);
  EXPECT_TRUE(grips().empty());
  EXPECT_EQ(result, eInvalidInput);
}

TEST_P(RoomEditing, APartLabelMovesOnlyInsideItsPart) {
  modes(true, false);
  const OdGePoint2d start = room()->floorParts()[0].labelPoint;
  auto label = [&] { return room()->floorParts()[0].labelPoint; };
  // Inside its part: the label follows.
  moveGrip(0, OdGeVector3d(0.5, 0.0, 0.0));
  EXPECT_TRUE(label().isEqualTo(start + OdGeVector2d(0.5, 0.0)));
  // Onto the split line (the part's edge) or out of the room: it stays.
  const OdGePoint2d inside = label();
  moveGrip(0, OdGeVector3d(0.0, at(0, 4).y - inside.y, 0.0));
  EXPECT_TRUE(label().isEqualTo(inside));
  moveGrip(0, OdGeVector3d(40.0, 0.0, 0.0));
  EXPECT_TRUE(label().isEqualTo(inside));
  // A grip the map does not know is passed over; the location grip moves the room's point.
  OdDbVoidPtrArray unknown;
  const OdDbGripDataPtr stranger = makeEntityGrip(OdGePoint3d(), 77, VhGripAppData::kWholeEntityKind);
  unknown.push_back(stranger->appData());
  EXPECT_EQ(room(OdDb::kForWrite)->moveGripPointsAt(unknown, OdGeVector3d(1, 0, 0), 0), eOk);
  EXPECT_TRUE(label().isEqualTo(inside));
  moveGrip(VhGripAppData::kWholeEntityIndex, OdGeVector3d(0.25, 0.5, 3.0));
  EXPECT_TRUE(room()->location().isEqualTo(at(5.25, 2.5)));
}

TEST_P(RoomEditing, SnapsOnTheSplitLinesOfTheModesOn) {
  // As far from the floor line (y 4) as from the ceiling line (x 5).
  const OdGePoint3d pick(at(5.2, 4.2).x, at(5.2, 4.2).y, 0.0);
  modes(false, false);
  EXPECT_TRUE(snaps(OdDb::kOsModeEnd, pick).empty());
  modes(true, true);
  struct Case {
    OdDb::OsnapMode mode;
    std::vector<OdGePoint2d> points;
  };
  const Case cases[] = {
      {OdDb::kOsModeEnd, {at(0, 4), at(10, 4), at(5, 0), at(5, 8)}},
      {OdDb::kOsModeMid, {at(5, 4), at(5, 4)}},
      {OdDb::kOsModeNear, {at(5.2, 4)}},  // the floor line, examined first, wins the tie
  };
  for (const Case& c : cases) {
    const std::vector<OdGePoint3d> got = snaps(c.mode, pick);
    ASSERT_EQ(got.size(), c.points.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.points[i].x, 1e-6);
      EXPECT_NEAR(got[i].y, c.points[i].y, 1e-6);
      EXPECT_DOUBLE_EQ(got[i].z, 2.0);
    }
  }
  snaps(OdDb::kOsModeCen, pick);
  EXPECT_EQ(result, eInvalidInput);
  // A room not in the drawing snaps nowhere.
  OdGePoint3dArray points;
  OdIntArray ids;
  EXPECT_EQ(VhRoomObj::createObject()->getOsnapPoints(OdDb::kOsModeEnd, 0, pick, pick, OdGeMatrix3d(), points, ids),
            eInvalidInput);
}

TEST_P(RoomEditing, APartLabelIsItsTextInACircleUnderThePoint) {
  RecordingViewportDraw vd;
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.setDatabase(d.db);
  const OdGiTextStyle style;
  const OdGePoint3d p(at(2, 3).x, at(2, 3).y, 2.0);
  EXPECT_TRUE(VhRoomObj::drawPartLabel(vd, context, style, p, OdString(u"Floor 1")));
  ASSERT_EQ(vd.recorded().circles.size(), 1u);
  const auto& circle = vd.recorded().circles[0];
  EXPECT_GT(circle.radius, 0.0);
  EXPECT_NEAR(circle.centre.y + circle.radius, p.y, 1e-9) << "the circle's top touches the point";
  EXPECT_DOUBLE_EQ(circle.centre.x, p.x);
  EXPECT_EQ(vd.traits.fillType(), kOdGiFillNever);
}
