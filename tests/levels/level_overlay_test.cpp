// The storey's overlay, recorded: the bridge bands of the thermal-bridge modes along the room
// edges (which bridge, where, in which colour, which edges go without), and the wall network's
// junction marks, polylines and gap links when the storey's display of it is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "elements/structure_queries.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "vhcad/vh_entity_records.h"

namespace {

constexpr double kTol = 1e-9;
constexpr std::uint32_t kBridgeColour = 0x00204080;

// Polygons with the colour they were drawn in.
class ColourGeometry : public RecordingGeometry {
public:
  explicit ColourGeometry(const RecordingTraits* traits) : RecordingGeometry(traits), traits_(traits) {}
  void polygon(OdInt32 n, const OdGePoint3d* pts) override {
    RecordingGeometry::polygon(n, pts);
    colours.push_back(traits_->trueColor());
  }
  std::vector<OdCmEntityColor> colours;

private:
  const RecordingTraits* traits_;
};

class LevelOverlay : public LevelModel {
protected:
  void SetUp() override {
    LevelModel::SetUp();
    d.host.add(plainStructure(6, 7, 1, static_cast<int>(kBridgeColour)));
    VhLevelObjPtr l = VhLevelObj::openLevel(level, OdDb::kForWrite);
    l->setShowingMode(1);
    l->setJunctionBridge(3, 6);  // mode 5 shows the fourth junction bridge
    l->setJunctionBridge(0, 6);  // and mode 8 the first
  }
  // The two rooms of a rectangle parted by a wall across it.
  void twoRooms() {
    addRectangle({0, 0}, {10, 8});
    addWall({5, 0}, {5, 8});
    pass();
    addRoom({2.5, 4});
    addRoom({7.5, 4});
  }
  struct Drawn {
    std::vector<std::vector<OdGePoint3d>> bands;
    std::vector<OdCmEntityColor> colours;
  };
  Drawn bridges(int mode) {
    RecordingTraits traits;
    ColourGeometry geometry(&traits);
    drawLevelThermalBridges(*manager, d.db, traits, geometry, mode);
    return {geometry.polygons, geometry.colours};
  }
  void setLevelNetwork(bool on) {
    VhLevelObjPtr l = VhLevelObj::openLevel(level, OdDb::kForWrite);
    vhLevelData data{};
    fillLevelDataRecord(&data, OdDbObjectPtr(l.get()));
    data.showNetworkNodes = on ? 1 : 0;
    l->setData(&data);
  }
};

TEST_F(LevelOverlay, BridgeBandsAlongTheRoomEdges) {
  twoRooms();
  // Every edge of the two rooms but the two along the parting wall, which touches both rooms.
  const Drawn five = bridges(5);
  ASSERT_EQ(five.bands.size(), 6u);
  for (std::size_t i = 0; i < five.bands.size(); ++i) {
    const std::vector<OdGePoint3d>& b = five.bands[i];
    ASSERT_EQ(b.size(), 5u);
    EXPECT_TRUE(b[0].isEqualTo(b[4]));
    for (const OdGePoint3d& p : b) EXPECT_NEAR(p.z, 0.009, kTol);
    // A strip 0.05 wide from the edge into the room.
    EXPECT_NEAR(b[1].distanceTo(b[2]), 0.05, kTol);
    EXPECT_NEAR(b[0].distanceTo(b[3]), 0.05, kTol);
    const OdGePoint2d mid((b[2].x + b[3].x) / 2, (b[2].y + b[3].y) / 2), edgeMid((b[0].x + b[1].x) / 2, (b[0].y + b[1].y) / 2);
    const OdGePoint2d centre(mid.x < 5 ? 2.5 : 7.5, 4);
    EXPECT_LT(mid.distanceTo(centre), edgeMid.distanceTo(centre));
    EXPECT_EQ(five.colours[i], trueColourOf(kBridgeColour));
    EXPECT_GT(std::fabs(b[0].x - 5.0) + std::fabs(b[1].x - 5.0), 1e-6) << "no band on the parting wall";
  }

  struct Case {
    const char* name;
    int mode;
    std::size_t bands;
  };
  const Case cases[] = {
      {"mode 8: the first junction bridge", 8, 6},
      {"mode 6: the third, none set", 6, 0},
      {"mode 7: the second, none set", 7, 0},
      {"the structure colour mode", 1, 0},
      {"the colour-by-code mode", 4, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(bridges(c.mode).bands.size(), c.bands) << c.name;

  // Through the storey's overlay: in the plan view's mode, not in 3D.
  const OdDbObjectId plan = appendToModelSpace(d.db, OdDbEntity::cast(VhWallObj::createObject()).get());
  d.host.planViewports.insert(plan);
  levels.viewMode = 5;
  for (OdDbStub* viewport : {plan.stub(), static_cast<OdDbStub*>(nullptr)}) {
    RecordingViewportDraw vd(viewport);
    manager->drawLevelViewport(&vd, *VhLevelObj::openLevel(level, OdDb::kForRead));
    EXPECT_EQ(vd.recorded().polygons.size(), viewport ? 6u : 0u);
  }

  // A wall of its own bridge 0 has no band; the storey shown at a neighbour's height none at all.
  OdDbObjectId bottom;
  for (const LevelWallEntry& e : manager->walls())
    if (wall(e.wallId)->getCenterLine().midPoint().isEqualTo({5, 0})) bottom = e.wallId;
  ASSERT_FALSE(bottom.isNull());
  {
    VhWallObjPtr w = VhWallObj::cast(bottom.openObject(OdDb::kForWrite).get());
    vhWallData r{};
    fillWallDataRecord(&r, w.get());
    r.junctions[3].ownBridge = 1;
    r.junctions[3].bridgeStructure = 0;
    w->setParams(&r);
  }
  EXPECT_EQ(bridges(5).bands.size(), 4u);
  VhLevelObj::openLevel(level, OdDb::kForWrite)->setShowingMode(VhLevelObj::kShownBelowCurrent);
  EXPECT_TRUE(bridges(5).bands.empty());
  VhLevelObj::openLevel(level, OdDb::kForWrite)->setShowingMode(VhLevelObj::kNotShown);
  EXPECT_TRUE(bridges(5).bands.empty());
}

TEST_F(LevelOverlay, TheWallNetworkShownInPlanAnd3d) {
  // An L of two walls meeting at a corner and a parallel wall across a small gap.
  addWall({0, 0}, {5, 0});
  addWall({0, 0}, {0, 4});
  addWall({2, 0.3}, {8, 0.3});
  pass();
  std::size_t junctions = 0, polylines = 0;
  for (const LevelWallEntry& e : manager->walls()) {
    junctions += e.junctions.size();
    if (e.junctions.size() >= 2) ++polylines;
  }
  ASSERT_GT(junctions, 0u);
  const OdDbObjectId plan = appendToModelSpace(d.db, OdDbEntity::cast(VhWallObj::createObject()).get());
  d.host.planViewports.insert(plan);
  levels.viewMode = 5;
  struct Case {
    const char* name;
    bool network;
    OdDbStub* viewport;
    std::size_t circles, lines;
  };
  const Case cases[] = {
      {"off, in plan", false, plan.stub(), 0, 0},
      {"on, in plan", true, plan.stub(), junctions, polylines + manager->wallLinks().size()},
      {"on, in 3D", true, nullptr, junctions, polylines + manager->wallLinks().size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setLevelNetwork(c.network);
    RecordingViewportDraw vd(c.viewport);
    manager->drawLevelViewport(&vd, *VhLevelObj::openLevel(level, OdDb::kForRead));
    const RecordingGeometry& g = vd.recorded();
    EXPECT_EQ(g.circles.size(), c.circles);
    EXPECT_EQ(g.polylines.size(), c.lines);
    for (const RecordedCircle& circle : g.circles) {
      EXPECT_NEAR(circle.radius, 0.005, kTol);
      EXPECT_NEAR(circle.centre.z, 0.001, kTol);
    }
    EXPECT_TRUE(g.polygons.empty()) << "no rooms: no bands";
    EXPECT_EQ(vd.traits.selectionFlags(), OdGiSubEntityTraits::kNoSelectionFlags) << "the traits are restored";
  }
  EXPECT_FALSE(manager->wallLinks().empty());
}

}  // namespace
