// A room's plan and 3D drawing, recorded: mode by mode what is filled and outlined, the parts in
// their structures' colours, the display flags' outlines, a storey that is not shown.
#include <gtest/gtest.h>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/rooms/level_slab_parts.h"
#include "od/gi/OdGiTextStyle.h"
#include "rooms/room_envelope_drawing.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"

namespace {

class RoomViewHost : public TestElementHost, public VhRoomDrawHost {
public:
  int roomViewMode() const override { return mode; }
  int mode = 0;
};

class RoomDrawing : public LevelModel {
protected:
  void SetUp() override {
    LevelModel::SetUp();
    d.db->host = &viewHost;
    VhLevelObj::openLevel(level, OdDb::kForWrite)->setShowingMode(1);
    addRectangle({0, 0}, {10, 8});
    pass();
    roomId = addRoom({5, 2});
  }
  VhRoomObjPtr room(OdDb::OpenMode mode = OdDb::kForRead) { return VhRoomObj::cast(roomId.openObject(mode).get()); }
  struct Counts {
    std::size_t shells = 0, lines = 0, circles = 0;
  };
  Counts plan() {
    RecordingViewportDraw vd;
    room()->drawNormal(&vd, nullptr, OdGiTextStyle());
    return {vd.recorded().drawn.size(), vd.recorded().polylines.size(), vd.recorded().circles.size()};
  }
  void splitFloor() {
    VhRoomObjPtr r = room(OdDb::kForWrite);
    r->addFloorSplitLine({OdGePoint2d(0, 4), OdGePoint2d(10, 4)});
    r->setFloorPartsMode(true);
    rebuildSlabParts(r.get(), true);
  }

  RoomViewHost viewHost;
  OdDbObjectId roomId;
};

}  // namespace

TEST_F(RoomDrawing, ModeByModeWhatIsFilledAndOutlined) {
  // Mode 0: the outline of the net region; filled once selected.
  Counts c = plan();
  EXPECT_EQ(c.shells, 0u);
  EXPECT_EQ(c.lines, 1u);
  EXPECT_EQ(c.circles, 0u);
  room(OdDb::kForWrite)->setSelected(true);
  c = plan();
  EXPECT_EQ(c.shells, 1u);
  EXPECT_EQ(c.lines, 1u);
  room(OdDb::kForWrite)->setSelected(false);
  // Modes 1 to 3 need the structure check, which a room without catalogue fails; mode 5 shows nothing.
  for (int mode : {1, 2, 3, 5}) {
    viewHost.mode = mode;
    c = plan();
    EXPECT_EQ(c.shells + c.lines, 0u) << mode;
  }
  // The floor parts show in every mode but 5 and past 3; the first display flag outlines each part.
  splitFloor();
  viewHost.mode = 0;
  EXPECT_EQ(plan().lines, 1u + 2u);
  room(OdDb::kForWrite)->setDisplayFlag(0, true);
  EXPECT_EQ(plan().lines, 1u + 2u + 2u);
  room(OdDb::kForWrite)->setDisplayFlag(1, true);
  c = plan();
  EXPECT_EQ(c.lines, 1u + 2u + 2u + 2u);
  EXPECT_GT(c.circles, 0u);  // the derived outlines mark their vertices
  viewHost.mode = 5;
  EXPECT_EQ(plan().lines, 2u + 2u);  // only the display flags' outlines
  // A storey that is not shown draws nothing.
  VhLevelObj::openLevel(level, OdDb::kForWrite)->setShowingMode(0);
  c = plan();
  EXPECT_EQ(c.shells + c.lines + c.circles, 0u);
}

TEST_F(RoomDrawing, ThreeDFloorFacesLeaveLockedPartsOut) {
  RecordingViewportDraw whole;
  room()->drawThermal(&whole, nullptr, OdGiTextStyle());
  ASSERT_EQ(whole.recorded().drawn.size(), 1u);
  EXPECT_EQ(whole.recorded().drawn[0].transparency.alpha(), 255);
  splitFloor();
  room(OdDb::kForWrite)->partForWrite(true, 0)->locked = true;
  RecordingViewportDraw parts;
  room()->drawThermal(&parts, nullptr, OdGiTextStyle());
  EXPECT_EQ(parts.recorded().drawn.size(), 1u);
  EXPECT_EQ(parts.recorded().polylines.size(), 1u);
}

// The display flags in 3D: the first two replace the floor faces by the net (yellow) or gross
// (magenta) envelope: the floor region, a face per wall with its vertex marks, the ceiling; the
// third keeps the floor faces and adds the obstructions' faces (none here).
TEST_F(RoomDrawing, ThreeDInspectionViewsOfTheDisplayFlags) {
  struct Case {
    const char* what;
    int flag;
    std::size_t shells;
    OdCmEntityColor fill;
    OdUInt8 alpha;
  };
  const Case cases[] = {
      {"net envelope", 0, 1 + 4 + 1, OdCmEntityColor(200, 200, 0), 150},
      {"gross envelope", 1, 1 + 4 + 1, OdCmEntityColor(200, 0, 200), 150},
      {"obstruction faces", 2, 1, OdCmEntityColor(), 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    room(OdDb::kForWrite)->setDisplayFlag(c.flag, true);
    RecordingViewportDraw vd;
    room()->drawThermal(&vd, nullptr, OdGiTextStyle());
    ASSERT_EQ(vd.recorded().drawn.size(), c.shells);
    for (const DrawnShell& s : vd.recorded().drawn) {
      EXPECT_EQ(s.transparency.alpha(), c.alpha);
      if (c.alpha == 150) {
        EXPECT_EQ(s.color.color(), c.fill.color());
      }
    }
    if (c.flag < 2) {
      EXPECT_EQ(vd.recorded().circles.size(), 4u * 4u) << "a mark at every corner of the wall faces";
    }
    room(OdDb::kForWrite)->setDisplayFlag(c.flag, false);
  }
}

// The junction strips: none outside view modes 5 to 8; modes 5 and 7 draw the same strips, so do
// 6 and 8; one floor and one ceiling strip per wall that bounds the room alone, 0.05 high.
TEST_F(RoomDrawing, JunctionBridgeStripsOnlyInTheBridgeModes) {
  {
    VhLevelObjPtr storey = VhLevelObj::openLevel(level, OdDb::kForWrite);
    for (int j = 0; j < 4; ++j) storey->setJunctionBridge(j, j + 1);
  }
  std::vector<std::vector<std::vector<OdGePoint3d>>> byMode(9);
  for (int mode = 1; mode <= 8; ++mode) {
    RecordingViewportDraw vd;
    drawRoomJunctionBridges(*room(), *manager, vd.traits, vd.rawGeometry(), mode, 1);
    byMode[mode] = vd.recorded().polygons;
    if (mode < 5) {
      EXPECT_TRUE(byMode[mode].empty()) << mode;
      continue;
    }
    ASSERT_EQ(byMode[mode].size(), 4u * 2u) << mode;
    for (const auto& quad : byMode[mode]) {
      ASSERT_EQ(quad.size(), 4u);
      EXPECT_NEAR(quad[3].z - quad[0].z, 0.05, 1e-12);
    }
  }
  for (std::size_t i = 0; i < byMode[5].size(); ++i) {
    EXPECT_TRUE(byMode[5][i][0].isEqualTo(byMode[7][i][0]));
    EXPECT_TRUE(byMode[6][i][0].isEqualTo(byMode[8][i][0]));
  }
}
