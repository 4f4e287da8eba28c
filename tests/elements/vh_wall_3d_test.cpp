// Walls and thermal bridges in the 3D view: the wall's two face groups from the storey's wall
// network in their structures' colours, and the bridge's band on the faces that look away from
// the rooms (the network a stand-in seeded with faces and rooms).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "element_host_fixture.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "geometry/planar/boundary.h"
#include "od/gi/OdGiTextStyle.h"
#include "structures/vh_arch_settings.h"

namespace {

constexpr double kTol = 1e-9;
// Three different values, so a shell drawn in another structure's colour is noticed.
constexpr int kWallColour = 0x0000FF, kSecondColour = 0x00FF00, kBridgeColour = 0xFF0000;

// A shell of one quad.
ShellData quadShell(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d) {
  ShellData s;
  for (const OdGePoint3d& p : {a, b, c, d}) s.vertices.push_back(p);
  s.beginFace(false);
  // Face vertices are counted from 1, so 1 to 4 name the four points just added.
  for (OdInt32 i = 1; i <= 4; ++i) s.addFaceVertex(i);
  s.endFace();
  return s;
}

// Supplies a storey 3.0 high, three structures with a colour each, and a network that stays empty
// until a test seeds it. TearDown detaches the network before the members go, as the database
// keeps just a pointer to it.
class Elements3d : public ::testing::Test {
protected:
  void SetUp() override {
    d.db->levels = &network;
    OdSmartPtr<VhLevelObj> l = VhLevelObj::createObject();
    l->setHeight(3.0);
    level = appendToModelSpace(d.db, l);
    d.host.add(plainStructure(1, 1, 1, kWallColour));
    d.host.add(plainStructure(9, 1, 5, kSecondColour));
    d.host.add(plainStructure(6, 7, 1, kBridgeColour));
    // The model space id stands for the viewport. The recorder and setMode must use the same id,
    // since the view mode is stored for each viewport.
    viewport = d.db->getModelSpaceId();
  }
  void TearDown() override { d.db->levels = nullptr; }

  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b, OdInt32 second = 0) {
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    r.structure = 1;
    r.structure2 = second;
    // A second structure also needs wall type 1, so giving one makes this a wall with both.
    r.wallType = second ? 1 : 0;
    const OdDbObjectId id = appendToModelSpace(d.db, createWall(&r, a, b, level, d.db));
    // The side point toward the room, as the sample's walls have it.
    VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
    const OdGeVector2d along = (b - a).normal();
    // The point lies to the left of the wall's direction: for a wall from (0, 0) to (6, 0) it is
    // (0, 1). Walls around a room must therefore run counterclockwise, or their side points end up
    // outside.
    w->setSidePoint(a + OdGeVector2d(-along.y, along.x));
    return id;
  }
  OdDbObjectId addBridge(const OdGePoint2d& at, const OdDbObjectId& first, const OdDbObjectId& second) {
    vhThermalBridgeData r{};
    r.structure = 6;
    return appendToModelSpace(d.db, createThermalBridge(&r, at, level, first, second, OdDbObjectId()));
  }
  // The room inside the four walls (their axes its outline).
  void addRoom(const std::vector<OdGePoint2d>& corners, const std::vector<OdDbObjectId>& walls) {
    // Node and region entries share this one boundary object.
    auto region = std::make_shared<Boundary>(0);
    // Edge i runs from corner i to the next, and the modulo closes the last one back to corner 0.
    // walls[i] has to be the wall along that edge, so both lists need the same length and order.
    for (std::size_t i = 0; i < corners.size(); ++i)
      region->edges.emplace_back(walls[i], OdGeLineSeg2d(corners[i], corners[(i + 1) % corners.size()]), 0);
    // The room's entity is just an object with an id; another level object serves for it.
    const OdDbObjectId room = appendToModelSpace(d.db, VhLevelObj::createObject());
    network.nodes.push_back({room, region});
    network.regions.push_back({region, {{room, true}}});
  }
  void setMode(int mode) {
    // The pointer opened for write is released on return, before a draw call reads the mode.
    VhArchSettingsPtr settings = VhArchSettings::cast(d.host.archSettings.openObject(OdDb::kForWrite).get());
    settings->setViewMode(viewport, mode);
  }

  HostedDrawing d;
  TestNetwork network;
  OdDbObjectId level, viewport;
};

TEST_F(Elements3d, WallFaceGroupsInTheirStructureColoursBuiltOnce) {
  const OdDbObjectId wallId = addWall(OdGePoint2d(0, 0), OdGePoint2d(4, 0), 9);
  WallFaceGroups groups;
  groups[0].push_back(quadShell({0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}));
  groups[0].push_back(ShellData());  // an empty shell is not drawn
  groups[1].push_back(quadShell({0, 0, 2}, {4, 0, 2}, {4, 0, 3}, {0, 0, 3}));
  // Seeded before the first draw, because the wall fetches its groups then and keeps them.
  network.faceGroups[wallId] = groups;
  const VhWallObjPtr wall = VhWallObj::cast(wallId.openObject().get());
  // Both passes must draw the same two shells, but the second one from the groups the wall has
  // kept.
  for (int pass = 0; pass < 2; ++pass) {
    RecordingViewportDraw vd(viewport);
    wall->drawThermal(&vd, nullptr, OdGiTextStyle());
    const std::vector<DrawnShell>& drawn = vd.recorded().drawn;
    // Two, although three shells were seeded: the empty one is left out.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].color, trueColourOf(kWallColour));
    EXPECT_EQ(drawn[1].color, trueColourOf(kSecondColour));
    EXPECT_EQ(drawn[0].transparency.alpha(), 255);
    EXPECT_EQ(drawn[1].shell.vertices.size(), 4u);
  }
  EXPECT_EQ(network.thermalFaceBuilds, 1) << "the groups are kept until the wall changes";
  // Without the network nothing is drawn and the groups stay to be built.
  const OdDbObjectId other = addWall(OdGePoint2d(0, 5), OdGePoint2d(4, 5));
  d.db->levels = nullptr;
  RecordingViewportDraw vd(viewport);
  VhWallObj::cast(other.openObject().get())->drawThermal(&vd, nullptr, OdGiTextStyle());
  EXPECT_TRUE(vd.recorded().drawn.empty());
  // Had the failed attempt marked the faces as built, the wall would stay empty even after the
  // network came back.
  EXPECT_TRUE(VhWallObj::cast(other.openObject().get())->areThermalFacesDirty());
}

TEST_F(Elements3d, BridgeBandOnTheOuterFacesOnlyInTheBridgeModes) {
  for (const double offset : {0.0, 5e6}) {
    SCOPED_TRACE(offset);
    // Rooms from the pass before would otherwise still be in the network, with their walls at the
    // other offset.
    network.nodes.clear();
    network.regions.clear();
    const auto p = [&](double x, double y) { return OdGePoint2d(offset + x, offset + y); };
    // The walls run counterclockwise, so the side points face the room and the outer faces lie at
    // -0.15 in x and y.
    const OdDbObjectId w1 = addWall(p(0, 0), p(6, 0)), w2 = addWall(p(6, 0), p(6, 4)),
                       w3 = addWall(p(6, 4), p(0, 4)), w4 = addWall(p(0, 4), p(0, 0));
    addRoom({p(0, 0), p(6, 0), p(6, 4), p(0, 4)}, {w1, w2, w3, w4});
    // W1's outer face, 2.7 high at the corner.
    network.sideOutlines[w1] = {std::vector<OdGePoint3d>{{offset - 0.15, offset - 0.15, 0},
                                                         {offset - 0.15, offset - 0.15, 2.7},
                                                         {offset + 6.15, offset - 0.15, 2.7},
                                                         {offset + 6.15, offset - 0.15, 0}},
                                std::vector<OdGePoint3d>{}};
    // The corner bridge joins the first and last walls; the single one names the same wall twice.
    const OdDbObjectId corner = addBridge(p(0, 0), w1, w4), single = addBridge(p(3, 0), w1, w1);
    const auto band = [&](const OdDbObjectId& id) {
      RecordingViewportDraw vd(viewport);
      VhThermalBridgeObj::cast(id.openObject().get())->drawThermal(&vd, nullptr, OdGiTextStyle());
      return vd.recorded().polygons;
    };
    setMode(1);
    EXPECT_TRUE(band(corner).empty()) << "structure colours: no band";
    setMode(5);
    // Six points bend around the corner, three along the bottom and three back along the top. The
    // band stands 0.004 in front of the outer faces, at -0.15 - 0.004 = -0.154, and ends at -0.1
    // on either leg. Its height 2.7 comes from the seeded outline of w1, not from the storey's
    // 3.0.
    const auto drawn = band(corner);
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<OdGePoint3d> expected = {
        {-0.1, -0.154, 0}, {-0.154, -0.154, 0}, {-0.154, -0.1, 0},
        {-0.154, -0.1, 2.7}, {-0.154, -0.154, 2.7}, {-0.1, -0.154, 2.7}};
    ASSERT_EQ(drawn[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The offset is taken off first. At 5e6 plan coordinates carry rounding errors, so x and y
      // get 1e-6, while z has no offset and keeps the tighter tolerance.
      EXPECT_NEAR(drawn[0][i].x - offset, expected[i].x, 1e-6) << i;
      EXPECT_NEAR(drawn[0][i].y - offset, expected[i].y, 1e-6) << i;
      EXPECT_NEAR(drawn[0][i].z, expected[i].z, kTol) << i;
    }
    // On one wall: across the outer face, as tall as the storey without a face at the point.
    network.sideOutlines.clear();
    setMode(8);
    const auto lone = band(single);
    ASSERT_EQ(lone.size(), 1u);
    // The band is 0.1 wide and centred on the bridge at x = 3, so it reaches from 2.95 to 3.05.
    EXPECT_NEAR(lone[0][0].x - offset, 2.95, 1e-6);
    EXPECT_NEAR(lone[0][1].y - offset, -0.154, 1e-6);
    EXPECT_NEAR(lone[0][2].x - offset, 3.05, 1e-6);
    EXPECT_NEAR(lone[0][3].z, 3.0, kTol);
    // A wall without a room at the bridge: no band.
    network.nodes.clear();
    EXPECT_TRUE(band(single).empty());
  }
}

}  // namespace
