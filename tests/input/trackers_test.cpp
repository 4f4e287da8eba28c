// The opening and room previews on a storey of a building: where the opening slides and stops on
// its wall, what the live dimension reads, when it turns red, and how often the room preview
// rebuilds the region it shows. Drawn into a geometry that only counts what reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "catalogue_records.h"
#include "counting_draw.h"
#include "document/vh_arch_doc.h"
#include "elements/vh_wall_obj.h"
#include "engine_document_fixture.h"
#include "input/guest_tracker.h"
#include "input/obstacle_trackers.h"
#include "input/thermal_bridge_tracker.h"
#include "input/room_tracker.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "rooms/room_boundary.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace {
namespace fs = std::filesystem;

class StoreyPreviews : public EngineDocumentTest {
protected:
  void SetUp() override {
    EngineDocumentTest::SetUp();
    char pattern[] = "/tmp/vhpreviewXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const std::string p = (dir / "b.dwg").string();
    const std::u16string path(p.begin(), p.end());
    ASSERT_TRUE(vhMakeVhCADTemplate(path.c_str(), buffer));
    building = dynamic_cast<VhArchDoc*>(
        static_cast<VhDocBase*>(vhCreateDoc(path.c_str(), catalogueRecords(), nullptr, nullptr, buffer)));
    ASSERT_NE(building, nullptr);
    level = building->levelsManager().levels().at(0);
    manager = building->getLevelObjManager(level);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    vhDestroyDocument(building);
    fs::remove_all(dir);
    EngineDocumentTest::TearDown();
  }
  // The structure catalogue of the building; none by default.
  virtual vhThermStructureData* catalogueRecords() { return nullptr; }
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b) {
    vhWallData r{};
    r.structure = wallStructure;
    r.locationLine = 1;
    r.width = 0.3;
    r.height = r.startHeight = r.endHeight = 2.7;
    VhWallObjPtr wall = createWall(&r, a, b, level, building->database());
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(building->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    const OdDbObjectId id = ms->appendOdDbEntity(wall.get());
    manager->scanEntity(wall.get());
    manager->rebuildWallNetwork(true, false);
    manager->rebuildWallGraph(false, true, true);
    return id;
  }

  fs::path dir;
  std::int32_t wallStructure = 0;
  VhArchDoc* building = nullptr;
  OdDbObjectId level;
  VhLevelObjManager* manager = nullptr;
};

TEST_F(StoreyPreviews, AnOpeningSlidesAlongItsWallAndStopsInsideIt) {
  for (const double offset : {0.0, 5e6}) {
    SCOPED_TRACE(offset);
    const OdGePoint2d o(offset, offset);
    addWall(o, o + OdGeVector2d(5, 0));
    addWall(o + OdGeVector2d(20, 0), o + OdGeVector2d(21, 0));
    const OdGePoint3d at(o.x, o.y, 0.0);

    // A door 0.9 wide referred to its edge toward the wall's start, 0.3 from the start.
    GuestTracker door(manager, 0.0, 0.9, OdCmEntityColor(0, 0, 255), GuestTracker::kDoor, 0);
    door.referenceCode = 1;
    door.setValue(at + OdGeVector3d(0.3, 0.02, 0));
    ASSERT_TRUE(door.placed());
    EXPECT_NEAR(door.position().x - o.x, 0.3 + 0.45, 1e-9);
    OdGePoint3d x1, x2;
    ASSERT_TRUE(door.dimensionPoints(x1, x2));
    EXPECT_NEAR(x1.distanceTo(x2), 0.3, 1e-9);
    EXPECT_NEAR(x1.y - o.y, -0.3, 1e-9);  // one thickness below a wall along X

    // A 1.0 window near the end stops with its edge at the end; a typed 0 from there too.
    GuestTracker window(manager, 0.0, 1.0, OdCmEntityColor(0, 0, 255), GuestTracker::kWindow, 0);
    window.setValue(at + OdGeVector3d(4.9, 0, 0));
    ASSERT_TRUE(window.placed());
    EXPECT_NEAR(window.position().x - o.x, 4.5, 1e-9);
    window.placeAtDistance(0.0);
    EXPECT_NEAR(window.position().x - o.x, 4.5, 1e-9);
    window.placeAtDistance(1.5);
    EXPECT_NEAR(window.position().x - o.x, 3.5, 1e-9);
    EXPECT_EQ(window.drawColour().red(), 0);

    // 1.2 on a wall 1.0 long: red, not placed, held on the wall.
    window.width = 1.2;
    window.setValue(at + OdGeVector3d(20.5, 0, 0));
    EXPECT_FALSE(window.placed());
    EXPECT_FALSE(window.hostWall().isNull());
    EXPECT_EQ(window.drawColour().red(), 255);
    CountingDraw draw;
    window.viewportDraw(&draw);
    EXPECT_GT(draw.geometry_.primitives, 0);

    // Off every wall: nothing to draw.
    window.setValue(at + OdGeVector3d(10, 10, 0));
    EXPECT_TRUE(window.hostWall().isNull());
    CountingDraw none;
    window.viewportDraw(&none);
    EXPECT_EQ(none.geometry_.primitives, 0);
    manager->detachAndClear();
  }
}

TEST_F(StoreyPreviews, TheRoomPreviewRebuildsItsRegionOncePerRegionEntered) {
  const OdGePoint2d o(5e5, 5e6);
  const OdGePoint2d c[6] = {o, o + OdGeVector2d(4, 0), o + OdGeVector2d(8, 0), o + OdGeVector2d(8, 5),
                            o + OdGeVector2d(4, 5), o + OdGeVector2d(0, 5)};
  for (int i = 0; i < 6; ++i) addWall(c[i], c[(i + 1) % 6]);
  addWall(c[1], c[4]);
  RoomTracker tracker(manager, true, OdCmEntityColor(0, 255, 0), 0.0);
  CountingDraw draw;
  const OdGePoint3d left(o.x + 2, o.y + 2, 0), right(o.x + 6, o.y + 2, 0);
  for (const OdGePoint3d& p : {left, left + OdGeVector3d(0.5, 0.5, 0), left + OdGeVector3d(-0.5, 1, 0)}) {
    tracker.setValue(p);
    tracker.viewportDraw(&draw);
  }
  ASSERT_TRUE(tracker.region() != nullptr);
  EXPECT_EQ(tracker.rebuilds(), 1);
  tracker.setValue(right);
  tracker.viewportDraw(&draw);
  tracker.viewportDraw(&draw);
  EXPECT_EQ(tracker.rebuilds(), 2);
  tracker.setValue(OdGePoint3d(o.x - 10, o.y, 0));  // outside every region: nothing drawn
  EXPECT_TRUE(tracker.region() == nullptr);
  CountingDraw none;
  tracker.viewportDraw(&none);
  EXPECT_EQ(none.geometry_.primitives, 0);
}

// Walls of an outer structure that takes bridges, 0.3 thick.
class BridgePreviews : public StoreyPreviews {
protected:
  vhThermStructureData* catalogueRecords() override {
    catalogue.add(1, 1, 1).opaque(0.3);
    wallStructure = 1;
    return catalogue.first();
  }
  HostCatalogue catalogue;
};

TEST_F(BridgePreviews, ACornerShowsNoDimensionAndASingleWallMeasuresFromItsNearerEnd) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    const OdGePoint2d o(offset, offset);
    const OdDbObjectId along = addWall(o, o + OdGeVector2d(4, 0));
    const OdDbObjectId up = addWall(o, o + OdGeVector2d(0, 3));
    const OdGePoint3d at(o.x, o.y, 0.0);
    ThermalBridgeTracker tracker(manager, building->database(), OdCmEntityColor(0, 0, 255), OdDbObjectId());
    const struct {
      OdGeVector3d cursor;
      bool junction;
      double typed;  // < 0: nothing typed
      double x, y;   // the bridge's place from the origin
      double reads;  // the dimension, < 0: none shown
    } steps[] = {
        {{0.02, 0.03, 0}, true, -1, 0, 0, -1},
        {{0.02, 0.03, 0}, true, 1.0, 0, 0, -1},  // a distance at a junction is ignored
        {{1.2, 0.05, 0}, false, -1, 1.2, 0, 1.2},
        {{3.5, -0.05, 0}, false, 0.0, 3.85, 0, 0.15},  // typed 0: half a thickness from the end
        {{3.5, -0.05, 0}, false, 1.0, 3.0, 0, 1.0},
    };
    for (const auto& s : steps) {
      tracker.setValue(at + s.cursor);
      if (s.typed >= 0.0) tracker.placeAtDistance(s.typed);
      ASSERT_TRUE(tracker.placed());
      EXPECT_EQ(tracker.firstWall() != tracker.secondWall(), s.junction);
      EXPECT_TRUE(tracker.firstWall() == along || tracker.firstWall() == up);
      EXPECT_NEAR(tracker.position().x - o.x, s.x, 1e-9);
      EXPECT_NEAR(tracker.position().y - o.y, s.y, 1e-9);
      EXPECT_EQ(tracker.dimensionVisible(), s.reads >= 0.0);
      if (s.reads >= 0.0) {
        const LiveDimension& d = tracker.dimension();
        EXPECT_NEAR(d->xLine1Point().distanceTo(d->xLine2Point()), s.reads, 1e-9);
        EXPECT_NEAR(d->xLine1Point().y - o.y, -0.3, 1e-9);  // one thickness below a wall along X
      }
      CountingDraw draw;
      tracker.viewportDraw(&draw);
      EXPECT_GT(draw.geometry_.primitives, 0);
    }
    // Over no wall: the last place kept, nothing drawn.
    tracker.setValue(at + OdGeVector3d(10, 10, 0));
    EXPECT_FALSE(tracker.placed());
    EXPECT_NEAR(tracker.position().x - o.x, 3.0, 1e-9);
    CountingDraw none;
    tracker.viewportDraw(&none);
    EXPECT_EQ(none.geometry_.primitives, 0);
    manager->detachAndClear();
  }
}

// The balcony on the walls (0,0)-(10,0) and (10,0)-(10,8), 0.3 thick: no wall under the cursor,
// the start from the nearer end by typed distances, an end on the start, the hand-over to the
// other wall at the corner, the side flag, and the slab with its dimension one wall width out.
TEST_F(StoreyPreviews, TheBalconyKeepsToItsWallsCentreLine) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    const OdGeVector2d o(offset, offset);
    const OdGePoint3d at(offset, offset, 0.0);
    const OdDbObjectId first = addWall(OdGePoint2d(0, 0) + o, OdGePoint2d(10, 0) + o);
    const OdDbObjectId second = addWall(OdGePoint2d(10, 0) + o, OdGePoint2d(10, 8) + o);
    vhShadowBalconyData record{};
    record.depth = 1.2;
    BalconyTracker tracker(&record, manager, building->database(), OdCmEntityColor(220, 220, 220), OdDbObjectId());
    const auto near = [&](const OdGePoint3d& p, double x, double y) {
      return std::fabs(p.x - offset - x) < 1e-6 && std::fabs(p.y - offset - y) < 1e-6;
    };
    tracker.setValue(at + OdGeVector3d(5, 4, 0));
    EXPECT_TRUE(tracker.wallId.isNull());
    CountingDraw none;
    tracker.viewportDraw(&none);
    EXPECT_EQ(none.geometry_.primitives, 0) << "no wall, nothing drawn";

    // The start on the first wall, then typed: 0 and 1.5 from the nearer end.
    struct Typed {
      double cursorX, length, startX;
    };
    for (const Typed& t : {Typed{3, 0, 0}, Typed{3, 1.5, 1.5}, Typed{8, 1.5, 8.5}, Typed{8, 20, 0}}) {
      tracker.stage = 0;
      tracker.setValue(at + OdGeVector3d(t.cursorX, 0.1, 0));
      ASSERT_EQ(tracker.wallId, first);
      tracker.setTypedLength(t.length);
      EXPECT_TRUE(near(tracker.startPoint, t.startX, 0)) << t.cursorX << " " << t.length;
    }

    // An end on the start is moved 0.01 along the wall; a typed 3 goes on from the start.
    tracker.stage = 0;
    tracker.setValue(at + OdGeVector3d(1, 0, 0));
    tracker.stage = 1;
    tracker.setValue(at + OdGeVector3d(1, 0, 0));
    EXPECT_TRUE(near(tracker.endPoint, 0.99, 0));
    tracker.setValue(at + OdGeVector3d(2, 0, 0));
    tracker.setTypedLength(3);
    EXPECT_TRUE(near(tracker.endPoint, 4, 0));
    EXPECT_NEAR(tracker.balconySegment().length(), 3.0, 1e-9);

    // The slab left of the wall's direction; its dimension 0.3 beyond its outer edge.
    CountingDraw slab;
    tracker.viewportDraw(&slab);
    EXPECT_GE(slab.geometry_.primitives, 1) << "the slab";
    OdGePoint3d x1, x2;
    tracker.dimensionPoints(x1, x2);
    EXPECT_TRUE(near(x1, 1, 0.15 + 1.2 + 0.3));
    EXPECT_TRUE(near(x2, 4, 0.15 + 1.2 + 0.3));
    EXPECT_TRUE(tracker.extrusionVector(false).isEqualTo(OdGeVector2d(0, 1.2)));
    record.side = VhShadowHostBalconyObj::kRightSide;
    EXPECT_TRUE(tracker.extrusionVector(true).isEqualTo(OdGeVector2d(0, -1)));
    record.side = 0;

    // Started within 0.1 of the second wall's footprint, the end sought along it: the start
    // goes over to that wall.
    tracker.stage = 0;
    tracker.setValue(at + OdGeVector3d(9.8, 0, 0));
    ASSERT_EQ(tracker.wallId, first);
    tracker.stage = 1;
    tracker.setValue(at + OdGeVector3d(10, 4, 0));
    EXPECT_EQ(tracker.wallId, second);
    EXPECT_TRUE(near(tracker.startPoint, 10, 0));
    EXPECT_TRUE(near(tracker.endPoint, 10, 4));
    // Beyond the reach it stays on its wall, the end clamped to the wall's end.
    tracker.stage = 0;
    tracker.setValue(at + OdGeVector3d(9.6, 0, 0));
    tracker.stage = 1;
    tracker.setValue(at + OdGeVector3d(10, 4, 0));
    EXPECT_EQ(tracker.wallId, first);
    EXPECT_TRUE(near(tracker.endPoint, 10, 0));
    manager->detachAndClear();
  }
}

}  // namespace
