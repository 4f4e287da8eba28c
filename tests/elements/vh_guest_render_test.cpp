// Openings on the off-screen device: a window's glass line and a door's swing arc in plan, a
// window's pane and reveals in 3D, and the thermal-bridge bands round it in a bridge mode.

#include <gtest/gtest.h>

#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/vh_cad_settings.h"
#include "gs_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gs/OdGsView.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_trasp.h"

namespace {

// The storey's network: plain wall boxes, and the one room along each wall the test seeds.
class RoomNetwork : public TestNetwork {
public:
  std::vector<WallRoomSide> roomsAtWall(const OdDbObjectId&, const OdGePoint2d&) override { return rooms; }
  std::vector<WallRoomSide> rooms;
};

class GuestRender : public GsFixture {
protected:
  void SetUp() override {
    GsFixture::SetUp();
    registerElementsTestDatabase();
    VhCadSettings::rxInit();
    VhArchSettings::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhWallObj::rxInit();
    VhGuestObj::rxInit();
    VhWindowObj::rxInit();
    VhDoorObj::rxInit();
    drawing = std::make_unique<HostedDrawing>();
    drawing->db->levels = &network;
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setShowingMode(VhLevelObj::kCurrent);
    levelId = append(level);
    drawing->host.currentLevel = levelId;
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    wall = append(createWall(&r, {-3, 0}, {3, 0}, levelId, drawing->db));
    auto glass = std::make_unique<VhStrTrasp>(2, 2, OdString(u"glass"), 0x00FF4020, 1, 6, 1.1);  // blue 255
    glass->referenceWidth = 1.0;
    glass->referenceHeight = 1.0;
    glass->jambBridgeNumber = glass->sillBridgeNumber = glass->lintelBridgeNumber = 61;
    drawing->host.add(std::move(glass));
    drawing->host.add(plainStructure(61, 7, 1, 0x0000FF00));  // pure green
    vhWindowData w{};
    w.structure = 2;
    w.width = 1.0;
    w.height = 1.0;
    w.bottomHeight = 0.9;
    window = append(createWindow(&w, {-1, 0}, levelId, wall, OdDbObjectId()));
    door = append(createDoor(nullptr, {1.5, 0}, levelId, wall, OdDbObjectId()));
  }
  void TearDown() override {
    drawing->db->levels = nullptr;
    drawing.reset();
    VhDoorObj::rxUninit();
    VhWindowObj::rxUninit();
    VhGuestObj::rxUninit();
    VhWallObj::rxUninit();
    VhSelectableObj::rxUninit();
    VhLevelObj::rxUninit();
    VhArchSettings::rxUninit();
    VhCadSettings::rxUninit();
    ElementsTestDatabase::rxUninit();
    GsFixture::TearDown();
  }
  OdDbObjectId append(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(drawing->db->getModelSpaceId().openObject(OdDb::kForWrite));
    entity->setDatabaseDefaults(drawing->db);
    return ms->appendOdDbEntity(entity);
  }
  // Draws the guests through the plan or the 3D drawing into the view.
  void show(bool plan) {
    std::vector<OdSmartPtr<VhGuestObj>> guests;
    for (const OdDbObjectId& id : {window, door}) guests.push_back(VhGuestObj::cast(id.openObject().get()));
    OdSmartPtr<LambdaDrawable> d = OdRxObjectImpl<LambdaDrawable>::createObject();
    d->perView = [this, guests, plan](OdGiViewportDraw* vd) {
      seenViewport = vd->viewportObjectId();
      for (const auto& g : guests) {
        if (plan)
          g->drawNormal(vd, nullptr, OdGiTextStyle());
        else
          g->drawThermal(vd, nullptr, OdGiTextStyle());
      }
    };
    view->add(d.get(), nullptr);
    update();
    view->eraseAll();
  }
  Rgba at(const OdGePoint3d& world) const {
    const OdGePoint3d p = toDevice(world);
    return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  static bool black(const Rgba& c) { return c[0] + c[1] + c[2] == 0; }
  // Whether a pixel within one of the world point's pixel has the colour.
  bool near(const OdGePoint3d& world, int r, int g, int b) const {
    return anyPixelNear(world, [&](const Rgba& c) { return c[0] == r && c[1] == g && c[2] == b; });
  }

  OdDbStub* seenViewport = nullptr;
  std::unique_ptr<HostedDrawing> drawing;
  RoomNetwork network;
  OdDbObjectId levelId, wall, window, door;
};

TEST_F(GuestRender, GlassLineAndDoorArcInPlan) {
  // Shown for reference: outlines only, in grey, so that the lines stand apart.
  OdSmartPtr<VhLevelObj> below = VhLevelObj::createObject();
  const OdDbObjectId belowId = append(below);
  {
    OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(levelId.openObject(OdDb::kForWrite).get());
    level->setShowingMode(VhLevelObj::kShownBelowCurrent);
    level->setNextLevel(belowId);
  }
  view->setView(OdGePoint3d(0.5, -0.3, 100), OdGePoint3d(0.5, -0.3, 0), OdGeVector3d::kYAxis, 8.0, 4.8);
  show(true);
  EXPECT_TRUE(near({-1.0, 0.0, 0.0}, 150, 150, 150));  // the glass line along the wall
  EXPECT_TRUE(black(at({-1.0, 0.08, 0.0})));  // between the glass line and the frame
  // The swing from the far jamb to the open leaf, about the hinge (1.9, -0.15) with radius 0.8.
  const double r = 0.8 * 0.7071067811865476;
  EXPECT_TRUE(near({1.9 - r, -0.15 - r, 0.0}, 150, 150, 150));
  EXPECT_TRUE(black(at({1.6, -0.45, 0.0})));  // inside the swing
  EXPECT_TRUE(black(at({1.9 - r, 0.15 + r, 0.0})));  // the other side of the wall
}

TEST_F(GuestRender, PaneRevealsAndBridgeBandsIn3d) {
  // From the front and a little to the left and below: the pane, and the left reveal beside it.
  view->setView(OdGePoint3d(-1.6, -20, 1.0), OdGePoint3d(-1.0, 0.0, 1.4), OdGeVector3d::kZAxis, 2.4, 1.44);
  show(false);
  const Rgba pane = at({-1.0, -0.01, 1.4});
  EXPECT_EQ(pane[2], 255);  // the structure colour: blue 255, red 32, green 64
  EXPECT_NEAR(pane[0], 0x20, 2);
  EXPECT_TRUE(black(at({-1.0, 0.0, 2.05})));  // above the window: no wall is drawn here
  // In the first bridge mode, with a room behind the wall, the bands lie on the face toward the
  // camera (the normal points away from the room, to -Y).
  network.rooms = {{levelId, OdGeVector2d(0.0, -1.0)}};
  OdSmartPtr<VhArchSettings> settings =
      VhArchSettings::cast(drawing->host.archSettings.openObject(OdDb::kForWrite).get());
  settings->setViewMode(OdDbObjectId(seenViewport), 5);
  settings.release();
  show(false);
  const Rgba band = at({-1.0, -0.154, 0.9 - 0.004 - 0.025});  // under the sill, mid band
  EXPECT_EQ(band[1], 255);
  EXPECT_EQ(band[0], 0);
  EXPECT_EQ(band[2], 0);
}

}  // namespace
