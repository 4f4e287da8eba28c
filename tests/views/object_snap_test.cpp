// Object snap, object tracking, the ortho line and the cursor in the plan view of a building
// (2 pixels a unit): which point wins within the aperture, the masks, the centres remembered,
// points acquired and released, the cursor pulled onto tracking lines, and what each draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/vh_arch_doc.h"
#include "elements/vh_wall_obj.h"
#include "engine/vh_cad_settings.h"
#include "input/vh_edit_aids.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbLine.h"
#include "views/vh_view_2d.h"
#include "views_fixture.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"

namespace {

class ObjectSnap : public ViewsTest {
protected:
  void SetUp() override {
    ViewsTest::SetUp();
    doc = createBuildingWithPlan(level, view);
    ASSERT_NE(doc, nullptr);
    frameActiveViewport(doc);
    window = static_cast<HWND>(static_cast<VhViewBase*>(view)->hostRecord().hwnd);
    gsView = static_cast<VhViewBase*>(view)->activeGsView();
    ASSERT_NE(gsView, nullptr);
    setting([](VhCadSettings& s) {
      s.setOSnapOn(true);
      s.setSnapAperture(15);
    });
  }
  VhEditAids& aids() { return doc->editAids(); }
  void setting(const std::function<void(VhCadSettings&)>& change) {
    VhCadSettingsPtr s = VhCadSettings::cast(doc->settingsId().openObject(OdDb::kForWrite).get());
    change(*s);
  }
  OdDbObjectId append(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    entity->setDatabaseDefaults(doc->database());
    return ms->appendOdDbEntity(entity);
  }
  OdDbObjectId addLine(const OdGePoint3d& a, const OdGePoint3d& b) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(a);
    line->setEndPoint(b);
    return append(line.get());
  }
  OdDbObjectId addCircle(const OdGePoint3d& c, double r) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(c);
    circle->setRadius(r);
    return append(circle.get());
  }
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b) {
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    r.height = r.startHeight = r.endHeight = 2.7;
    VhWallObjPtr wall = createWall(&r, a, b, level, doc->database());
    const OdDbObjectId id = append(wall.get());
    VhLevelObjManager* manager = doc->getLevelObjManager(level);
    manager->scanEntity(wall.get());
    manager->rebuildWallNetwork(true, false);
    manager->rebuildWallGraph(false, true, true);
    return id;
  }
  // A point input begins: the view shows what is drawn, the snap drawables join it.
  void beginInput() {
    vhViewUpdate(view);
    aids().beginPointInput(gsView, nullptr);
  }
  OdGePoint3d constrained(OdGePoint3d p, const OdGePoint3d* base = nullptr) {
    aids().constrainPoint(p, base, 0);
    return p;
  }
  static int pixelX(double x) { return static_cast<int>(std::lround((x + 50.0) * 2.0)); }
  static int pixelY(double y) { return static_cast<int>(std::lround((50.0 - y) * 2.0)); }
  // Whether the pixel or one next to it has the colour (lines may round either way); with all,
  // whether every one of them has it.
  bool inkNear(int x, int y, const Rgb& colour, bool all = false) const {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if ((windowPixel(window, x + dx, y + dy) == colour) != all) return !all;
    return all;
  }
  // The window pixel of a drawing point of the framed square (-50, -50)-(50, 50).
  Rgb at(double x, double y) const {
    return windowPixel(window, static_cast<int>(std::lround((x + 50.0) * 2.0)),
                       static_cast<int>(std::lround((50.0 - y) * 2.0)));
  }
  void TearDown() override {
    if (doc != nullptr) aids().endPointInput(gsView);
    ViewsTest::TearDown();
  }

  VhArchDoc* doc = nullptr;
  OdDbObjectId level;
  vhViewHandle view = nullptr;
  HWND window = nullptr;
  OdGsView* gsView = nullptr;
};

TEST_F(ObjectSnap, TheBestPointWithinTheApertureWins) {
  addLine({-40, 0, 0}, {40, 0, 0});
  beginInput();
  struct Case {
    const char* what;
    OdGePoint3d cursor;
    int mode;  // 0: nothing found, the point left as it is
    OdGePoint3d snapped;
  };
  const std::vector<Case> cases = {
      {"an end 14 pixels off", {-47, 0, 0}, OdDb::kOsModeEnd, {-40, 0, 0}},
      {"an end 15 pixels off is out of reach", {-47.5, 0, 0}, 0, {-47.5, 0, 0}},
      {"the end at 8 pixels over the nearest point at 2", {-36, 1, 0}, OdDb::kOsModeEnd, {-40, 0, 0}},
      {"the middle", {1, 3, 0}, OdDb::kOsModeMid, {0, 0, 0}},
      {"the nearest point", {20, 2, 0}, OdDb::kOsModeNear, {20, 0, 0}},
      {"nothing near", {20, 30, 0}, 0, {20, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aids().resetSnap();
    aids().beginPointInput(gsView, nullptr);
    const OdGePoint3d p = constrained(c.cursor);
    EXPECT_EQ(aids().snapManager().snapMode(), c.mode);
    EXPECT_TRUE(p.isEqualTo(c.snapped, OdGeTol(1e-9))) << p.x << "," << p.y;
  }
}

TEST_F(ObjectSnap, ANearestPointTakenFirstStaysAgainstAFartherEndOfAnotherLine) {
  addLine({-40, 0, 0}, {40, 0, 0});
  addLine({10, 4, 0}, {10, 40, 0});
  beginInput();
  // The first line's nearest point at 2 pixels comes first; the second's end at 6 pixels, of a
  // smaller mode but not nearer, does not take its place.
  EXPECT_TRUE(constrained({10.5, 1, 0}).isEqualTo(OdGePoint3d(10.5, 0, 0)));
  EXPECT_EQ(aids().snapManager().snapMode(), OdDb::kOsModeNear);
}

TEST_F(ObjectSnap, PerpendicularNeedsABasePointAndTheMasksChooseWhatTakesPart) {
  addLine({-40, 0, 0}, {40, 0, 0});
  beginInput();
  const OdGePoint3d base(-20, 10, 0);
  constrained({-20, 0.5, 0}, &base);
  EXPECT_EQ(aids().snapManager().snapMode(), OdDb::kOsModePerp);
  aids().resetSnap();
  aids().beginPointInput(gsView, nullptr);
  constrained({-20, 0.5, 0});
  EXPECT_EQ(aids().snapManager().snapMode(), OdDb::kOsModeNear);
  // Plain drawing entities take part by the backgrounds' bit.
  setting([](VhCadSettings& s) { s.setOSnapModes2(~0x2); });
  aids().beginPointInput(gsView, nullptr);
  EXPECT_TRUE(constrained({-47, 0, 0}).isEqualTo(OdGePoint3d(-47, 0, 0)));
  EXPECT_EQ(aids().snapManager().snapMode(), 0);
  // The mode mask: without end points the end is not offered.
  setting([](VhCadSettings& s) {
    s.setOSnapModes2(-1);
    s.setOSnapModes(~(1 << OdDb::kOsModeEnd));
  });
  aids().beginPointInput(gsView, nullptr);
  constrained({-41, 0.5, 0});
  EXPECT_EQ(aids().snapManager().snapMode(), OdDb::kOsModeNear);
  // With snap off nothing moves; bit 0x40 of the input's options keeps snap away too.
  setting([](VhCadSettings& s) { s.setOSnapModes(-1); });
  aids().beginPointInput(gsView, nullptr);
  OdGePoint3d p(-47, 0, 0);
  aids().constrainPoint(p, nullptr, VhEditAids::kNoSnapOption);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(-47, 0, 0)));
}

TEST_F(ObjectSnap, CentresSeenUnderTheCursorAreOfferedLaterInTheInput) {
  for (int i = 0; i < 9; ++i) addCircle({-40.0 + 10.0 * i, 30, 0}, 4);
  addCircle({0, -20, 0}, 20);
  beginInput();
  // The big circle's outline under the cursor: its centre, 40 pixels away, is remembered.
  constrained({20, -20, 0});
  ASSERT_EQ(aids().snapManager().history().size(), 1u);
  vhViewUpdate(view);  // the remembered centre's cross is drawn
  // Back near the centre, far from the outline: the cross snaps the cursor to it.
  EXPECT_TRUE(constrained({0.5, -20.5, 0}).isEqualTo(OdGePoint3d(0, -20, 0)));
  EXPECT_EQ(aids().snapManager().snapMode(), OdDb::kOsModeCen);
  // Nine small circles: the oldest centre goes.
  for (int i = 0; i < 9; ++i) constrained({-40.0 + 10.0 * i + 4.0, 30, 0});
  ASSERT_EQ(aids().snapManager().history().size(), 8u);
  for (const auto& entry : aids().snapManager().history()) EXPECT_NE(entry.point.y, -20.0);
}

class ObjectTracking : public ObjectSnap {
protected:
  void SetUp() override {
    ObjectSnap::SetUp();
    if (HasFatalFailure()) return;
    aids().setWallAdvancedSnapOn(1);
    addWall({-30, 0}, {-10, 0});
    addWall({10, 20}, {30, 20});
    beginInput();
  }
  const std::vector<VhOTrackManager::Acquired>& acquired() { return aids().snapManager().trackManager().acquired(); }
};

TEST_F(ObjectTracking, AWallEndSnappedToIsAcquiredAndSnappedAgainReleased) {
  // The wall's end corner nearest the cursor.
  const OdGePoint3d end = constrained({-9, 0.5, 0});
  EXPECT_EQ(aids().snapManager().snapMode(), OdDb::kOsModeEnd);
  EXPECT_NEAR(end.x, -10.0, 1e-9);
  ASSERT_EQ(acquired().size(), 1u);
  EXPECT_TRUE(acquired().front().point.isEqualTo(end));
  EXPECT_GE(acquired().front().directions.size(), 4u);
  constrained({0, -30, 0});  // away: nothing
  constrained({-9, 0.5, 0});
  EXPECT_TRUE(acquired().empty());
}

TEST_F(ObjectTracking, TheCursorIsPulledOntoTrackingLines) {
  const OdGePoint3d first = constrained({-9, 0.5, 0});
  const OdGePoint3d second = constrained({11, 20.5, 0});
  ASSERT_EQ(acquired().size(), 2u);
  // Where the vertical through the first end crosses the horizontal through the second.
  EXPECT_TRUE(constrained({first.x + 1, second.y - 1, 0}).isEqualTo(OdGePoint3d(first.x, second.y, 0)));
  EXPECT_EQ(aids().snapManager().trackManager().lines().size(), 2u);
  // A few pixels above the horizontal through the first end: onto it, with one line.
  EXPECT_TRUE(constrained({0, first.y + 1, 0}).isEqualTo(OdGePoint3d(0, first.y, 0)));
  EXPECT_EQ(aids().snapManager().trackManager().lines().size(), 1u);
  // Tracking off: the points go and the cursor stays.
  aids().setWallAdvancedSnapOn(0);
  aids().beginPointInput(gsView, nullptr);
  EXPECT_TRUE(constrained({0, first.y + 1, 0}).isEqualTo(OdGePoint3d(0, first.y + 1, 0)));
  EXPECT_TRUE(acquired().empty());
}

TEST_F(ObjectTracking, AnEighthPointDropsTheFirst) {
  VhOTrackManager& tracking = aids().snapManager().trackManager();
  const std::vector<OdGeVector3d> axes = {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(tracking.addTrackPoint(OdGePoint3d(i, 0, 0), axes));
  ASSERT_EQ(tracking.acquired().size(), VhOTrackManager::kMaxAcquired);
  EXPECT_EQ(tracking.acquired().front().point.x, 1.0);
}

TEST_F(ObjectSnap, TheMarkerAndTheOrthoLineAreDrawn) {
  addLine({-40, 0, 0}, {40, 0, 0});
  beginInput();
  const Rgb background = at(-45, 45);
  constrained({-41, 1, 0});
  vhViewUpdate(view);
  // The end's square: ten pixels wide (five each side), in colour index 2.
  const Rgb yellow{255, 255, 0};
  EXPECT_TRUE(inkNear(20 + 5, 100 - 2, yellow));
  EXPECT_TRUE(inkNear(20 - 5, 100 + 3, yellow));
  EXPECT_TRUE(inkNear(20, 100 - 5, yellow));
  EXPECT_FALSE(inkNear(20 + 9, 100 - 9, yellow));
  // Nothing found: the marker goes.
  constrained({20, 40, 0});
  vhViewUpdate(view);
  EXPECT_FALSE(inkNear(20 + 5, 100 - 2, yellow));

  // The ortho line from the base is drawn only while ortho is on.
  const OdGePoint3d base(-30, -30, 0);
  constrained({10, -28, 0}, &base);
  vhViewUpdate(view);
  EXPECT_EQ(at(0, -30), background);
  aids().setOrthoOn(1);
  constrained({10, -28, 0}, &base);
  vhViewUpdate(view);
  EXPECT_NE(at(0, -30), background);
  aids().setOrthoOn(0);
}

TEST_F(ObjectTracking, TrackingCirclesAndLinesAreDrawnInTheirColour) {
  const OdGePoint3d first = constrained({-9, 0.5, 0});
  const OdGePoint3d second = constrained({11, 20.5, 0});
  constrained({first.x + 1, second.y - 1, 0});
  vhViewUpdate(view);
  const Rgb tracking{130, 160, 230};
  // The circle of 7 pixels about the first end, and the vertical line above it.
  EXPECT_TRUE(inkNear(pixelX(first.x) + 7, pixelY(first.y), tracking));
  EXPECT_TRUE(inkNear(pixelX(first.x), pixelY(10), tracking));
}

TEST_F(ObjectSnap, TheCursorsArmsReachTwentyPixelsAtAnyZoom) {
  const Rgb background = at(-45, 45);
  for (const int zoomIns : {0, 12}) {
    SCOPED_TRACE(zoomIns);
    for (int i = 0; i < zoomIns; ++i) vhViewOnMouseWheel(view, 120, 100, 100);
    vhViewOnMouseMove(view, 100, 100);
    vhViewUpdate(view);
    // Arms up to 20 pixels from the centre, nothing beyond or between them.
    EXPECT_FALSE(inkNear(118, 100, background, true));
    EXPECT_FALSE(inkNear(100, 82, background, true));
    EXPECT_FALSE(inkNear(82, 100, background, true));
    EXPECT_EQ(windowPixel(window, 123, 100), background);
    EXPECT_EQ(windowPixel(window, 100, 77), background);
    EXPECT_EQ(windowPixel(window, 110, 110), background);
  }
}

}  // namespace
