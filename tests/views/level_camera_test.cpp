// The plan view's camera on a storey.
#include "document/level_camera.h"
#include "document/vh_arch_doc.h"
#include "elements/vh_level_obj.h"
#include "od/base/OdCmColor.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbLine.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdGsView.h"
#include "vhcad/vh_building.h"
#include "views_fixture.h"

using LevelCamera = ViewsTest;

TEST_F(LevelCamera, LooksDownOnTheLevelThroughASlabAroundIt) {
  VhDocBase* doc = createDocument();
  ASSERT_NE(doc, nullptr);
  frameActiveViewport(doc);
  auto* view = static_cast<VhViewBase*>(addView(doc, kPlanName));
  ASSERT_NE(view, nullptr);
  OdGsView* gs = view->activeGsView();
  ASSERT_NE(gs, nullptr);
  // Both are read before the camera is applied, since the checks below need the old centre and
  // width to show that only the height of the target moves.
  const double width = gs->fieldWidth();
  const OdGePoint3d before = gs->target();
  ASSERT_TRUE(applyLevelCamera(*view, 6.2));
  EXPECT_NEAR(gs->target().x, before.x, 1e-9);
  EXPECT_NEAR(gs->target().y, before.y, 1e-9);
  EXPECT_NEAR(gs->target().z, 6.2, 1e-12);
  // The difference is compared unnormalised, so this also fixes the distance: the eye stands
  // exactly one unit above the target, here at z 7.2.
  EXPECT_TRUE((gs->position() - gs->target()).isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(gs->upVector().isEqualTo(OdGeVector3d::kYAxis));
  EXPECT_NEAR(gs->fieldWidth(), width, 1e-9);
  EXPECT_TRUE(gs->isFrontClipped());
  EXPECT_TRUE(gs->isBackClipped());
  // The clip distances count from the target along the line of sight, so at elevation 6.2 the slab
  // runs from z 6.18 to 6.22.
  EXPECT_EQ(gs->frontClip(), 0.02);
  EXPECT_EQ(gs->backClip(), -0.02);
  // The viewport record must carry the same camera as the live view. Its direction is normalised
  // below, so its length is left open.
  OdDbObjectPtr vp = view->activeViewportId().safeOpenObject();
  OdAbstractViewPEPtr pe(vp.get());
  EXPECT_NEAR(pe->target(vp.get()).z, 6.2, 1e-12);
  EXPECT_TRUE(pe->direction(vp.get()).normal().isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(pe->upVector(vp.get()).isEqualTo(OdGeVector3d::kYAxis));
  // The record keeps the area on screen: its centre (target plus offset) is the view's target.
  EXPECT_NEAR(pe->target(vp.get()).x + pe->viewOffset(vp.get()).x, gs->target().x, 1e-9);
  EXPECT_NEAR(pe->target(vp.get()).y + pe->viewOffset(vp.get()).y, gs->target().y, 1e-9);
}

namespace {
// Appends a horizontal line to model space. It runs from x -40 to 40, so at two pixels a unit it
// covers columns 20 to 180 and a probe at column 100 (x 0) meets it.
void addLine(OdDbDatabase* db, double y, double z, const OdCmEntityColor& colour) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(db);
  line->setStartPoint(OdGePoint3d(-40, y, z));
  line->setEndPoint(OdGePoint3d(40, y, z));
  // The colour comes after the database defaults, which would otherwise overwrite it with the
  // database's current colour.
  line->setColor(OdCmColor(colour));
  ms->appendOdDbEntity(line.get());
}
}  // namespace

TEST_F(LevelCamera, DrawsOnlyWhatLiesInTheSlab) {
  VhDocBase* doc = createDocument();
  ASSERT_NE(doc, nullptr);
  frameActiveViewport(doc);
  constexpr double kElevation = 6.2;
  // Two pixels a unit: world y 20, 0 and -20 are rows 60, 100 and 140.
  addLine(doc->database(), 20, kElevation + 0.03, OdCmEntityColor(255, 0, 0));
  addLine(doc->database(), -20, kElevation + 0.01, OdCmEntityColor(0, 0, 255));
  addLine(doc->database(), 0, kElevation - 0.03, OdCmEntityColor(0, 255, 0));
  auto* view = static_cast<VhViewBase*>(addView(doc, kPlanName));
  ASSERT_NE(view, nullptr);
  const auto window = static_cast<HWND>(view->hostRecord().hwnd);
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, 100, 60), (Rgb{255, 0, 0}));  // no slab yet: everything is drawn
  EXPECT_EQ(windowPixel(window, 100, 100), (Rgb{0, 255, 0}));
  ASSERT_TRUE(applyLevelCamera(*view, kElevation));
  view->invalidate();
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, 100, 140), (Rgb{0, 0, 255}));
  // Red and green stood on these two rows before the slab was set; now both show the same grey.
  EXPECT_EQ(windowPixel(window, 100, 60), (Rgb{0x3A, 0x3A, 0x3A}));
  EXPECT_EQ(windowPixel(window, 100, 100), (Rgb{0x3A, 0x3A, 0x3A}));
}

TEST_F(LevelCamera, TheSwitchLooksAtTheNewLevelAndClearsTheHistoryOnlyOnAChange) {
  auto* doc = static_cast<VhArchDoc*>(vhCreateDoc(u"", nullptr, nullptr, nullptr, buffer));
  ASSERT_NE(doc, nullptr) << text(buffer);
  documents.push_back(doc);
  frameActiveViewport(doc);
  auto* view = static_cast<VhViewBase*>(addView(doc, kPlanName));
  ASSERT_NE(view, nullptr);
  OdDbDatabase* db = doc->database();
  const OdDbObjectId lower = VhArchDoc::createBaseLevel(db);
  const OdDbObjectId upper = VhArchDoc::createBaseLevel(db);
  {
    // The block ends the write access to the level before the calls below open it again.
    VhLevelObjPtr level = VhLevelObj::openLevel(upper, OdDb::kForWrite);
    level->setElevation(3.1);
    level->setPrevLevel(lower);
  }
  doc->levelsManager().addLevel(lower);
  doc->levelsManager().addLevel(upper);
  const auto mode = [](const OdDbObjectId& id) { return VhLevelObj::openLevel(id, OdDb::kForRead)->showingMode(); };
  const auto handle = [](const OdDbObjectId& id) { return static_cast<std::uint64_t>(id.handle()); };
  // Opening an undo record and then writing to a level gives the history something to hold.
  const auto editSomething = [&] {
    db->startUndoRecord();
    VhLevelObj::openLevel(lower, OdDb::kForWrite)->setBaseOffset(0.0);
  };

  editSomething();
  // Without this check the later expectation of an empty history could pass with nothing ever
  // cleared.
  ASSERT_TRUE(db->hasUndo());
  doc->setCurrentLevel(handle(upper), false);
  EXPECT_NEAR(view->activeGsView()->target().z, 3.1, 1e-12);
  EXPECT_EQ(mode(upper), VhLevelObj::kCurrent);
  EXPECT_FALSE(db->hasUndo());

  doc->setCurrentLevel(handle(lower), false);
  EXPECT_NEAR(view->activeGsView()->target().z, 0.0, 1e-12);
  EXPECT_EQ(mode(lower), VhLevelObj::kCurrent);
  // The level left behind gives up its current mode, so the two are not both current.
  EXPECT_EQ(mode(upper), VhLevelObj::kNotShown);

  // The same level again: the camera is set again, the history stays.
  editSomething();
  // The camera is moved off to a target at z 8 first, so finding it at 0.0 afterwards proves that
  // the repeated call set it again.
  view->activeGsView()->setView(OdGePoint3d(0, 0, 9), OdGePoint3d(0, 0, 8), OdGeVector3d::kYAxis, 100, 100);
  doc->setCurrentLevel(handle(lower), false);
  EXPECT_NEAR(view->activeGsView()->target().z, 0.0, 1e-12);
  EXPECT_TRUE(db->hasUndo());
  EXPECT_EQ(doc->levelsManager().currentLevelId(), lower);
}
