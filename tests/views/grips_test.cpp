// The grips of the working selection in the plan view of a building (2 pixels a unit): what
// each marker looks like by kind and status, which grips a click or the cursor takes, the
// shared corner of two walls, the grip object limit, the door's flip, the database's edits, the
// stretch's modes, typed lengths and ends, and the multi-mode grip's menu.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/vh_arch_doc.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_wall_obj.h"
#include "input/vh_edit_aids.h"
#include "input/transform_tracker.h"
#include "input/vh_grip_manager.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ed/OdDbSelectionSet.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "views/vh_view_2d.h"
#include "views_fixture.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinMenu.h"
#include "win/WinWindow.h"

namespace {

using Grip = VhGripDataPtr;

class GripsInView : public ViewsTest {
protected:
  void SetUp() override {
    ViewsTest::SetUp();
    doc = createBuildingWithPlan(level, view);
    ASSERT_NE(doc, nullptr);
    frame(0.0);
    window = static_cast<HWND>(static_cast<VhViewBase*>(view)->hostRecord().hwnd);
    ASSERT_TRUE(grips().isAttached());
  }
  // The view shows the square of side 100 about (offset, offset).
  void frame(double offset) {
    origin = offset;
    frameActiveViewport(doc, 100.0, OdGePoint3d(offset, offset, 0));
    vhViewUpdate(view);
  }
  VhEditAids& aids() { return doc->editAids(); }
  VhGripManager& grips() { return aids().gripManager(); }
  OdGePoint2d at(double x, double y) const { return {origin + x, origin + y}; }
  OdDbObjectId append(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    entity->setDatabaseDefaults(doc->database());
    return ms->appendOdDbEntity(entity);
  }
  OdDbObjectId addWall(double x0, double y0, double x1, double y1) {
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    r.height = r.startHeight = r.endHeight = 2.7;
    VhWallObjPtr wall = createWall(&r, at(x0, y0), at(x1, y1), level, doc->database());
    const OdDbObjectId id = append(wall.get());
    VhLevelObjManager* manager = doc->getLevelObjManager(level);
    manager->scanEntity(wall.get());
    manager->rebuildWallNetwork(true, false);
    manager->rebuildWallGraph(false, true, true);
    return id;
  }
  OdDbObjectId addDoor(const OdDbObjectId& wall, double x, double y) {
    vhGuestData r{};
    r.width = 8.0;  // its flip grips lie well apart from its position grip
    r.height = 2.1;
    const OdDbObjectId id = append(createDoor(&r, at(x, y), level, wall, OdDbObjectId()).get());
    doc->getLevelObjManager(level)->addGuest(id);
    return id;
  }
  void select(const std::vector<OdDbObjectId>& ids) {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(doc->database());
    for (const OdDbObjectId& id : ids) set->append(id);
    aids().setWorkingSelection(set.get());
  }
  // The device pixel of a drawing point (relative to the framed square's centre).
  static int px(double x) { return static_cast<int>(std::lround((x + 50.0) * 2.0)); }
  static int py(double y) { return static_cast<int>(std::lround((50.0 - y) * 2.0)); }
  Rgb pixelAt(double x, double y, int dx = 0, int dy = 0) const { return windowPixel(window, px(x) + dx, py(y) + dy); }
  VhGripDataArray gripsAt(double x, double y) { return grips().gripsAtScreenPoint(px(x), py(y)); }
  bool clickAt(double x, double y, bool toggle = false) { return grips().clickAt(px(x), py(y), toggle); }
  OdGeLineSeg2d lineOf(const OdDbObjectId& id) {
    return VhWallObj::cast(id.openObject().get())->getLocationLine();
  }
  void expectNear(const OdGePoint2d& got, const OdGePoint2d& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
  }

  VhArchDoc* doc = nullptr;
  OdDbObjectId level;
  vhViewHandle view = nullptr;
  HWND window = nullptr;
  double origin = 0.0;
};

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kCyan{0, 255, 255}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kMagenta{255, 0, 255};

TEST_F(GripsInView, MarkersShowTheirKindAndStatusInColourAndSize) {
  const OdDbObjectId wall = addWall(-20, 0, 20, 0);
  select({wall});
  ASSERT_NE(grips().entryOf(wall), nullptr);
  EXPECT_EQ(grips().entryOf(wall)->grips.size(), 3u);
  vhViewUpdate(view);
  // The middle grip: a cyan square of twice the grip size (5 px) on each side of its centre.
  EXPECT_EQ(pixelAt(0, 0, 4, 4), kCyan);
  EXPECT_EQ(pixelAt(0, 0, -4, -4), kCyan);
  EXPECT_NE(pixelAt(0, 0, 7, 7), kCyan);
  // The ends are round and blue: the square's corner stays outside the circle.
  EXPECT_EQ(pixelAt(20, 0), kBlue);
  EXPECT_NE(pixelAt(20, 0, 5, 5), kBlue);
  // Hover red, hot magenta, drag image blue.
  grips().hoverAt(px(0), py(0));
  vhViewUpdate(view);
  EXPECT_EQ(pixelAt(0, 0, 3, 3), kRed);
  grips().clickAt(px(0), py(0), true);
  vhViewUpdate(view);
  EXPECT_EQ(pixelAt(0, 0, 3, 3), kMagenta);
  gripsAt(0, 0).front()->status = OdDbGripOperations::kDragImageGrip;
  vhViewUpdate(view);
  EXPECT_EQ(pixelAt(0, 0, 3, 3), kBlue);
  // An invisible grip draws nothing.
  gripsAt(0, 0).front()->invisible = true;
  vhViewUpdate(view);
  EXPECT_NE(pixelAt(0, 0, 3, 3), kBlue);
}

TEST_F(GripsInView, TheDoorsFlipGripIsACyanArrowAndAClickFlipsTheDoorWithoutADrag) {
  const OdDbObjectId wall = addWall(-20, 0, 20, 0);
  const OdDbObjectId door = addDoor(wall, 0, 0);
  select({door});
  const VhGripEntry* entry = grips().entryOf(door);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->grips.size(), 3u);
  const Grip hinge = entry->grips[1];
  vhViewUpdate(view);
  // A cyan arrow: its head ahead of the grip's point, its shaft behind it.
  const OdGePoint3d p = hinge->point;
  const OdGeVector3d half = gripAppDataOf(*hinge->data())->direction.normal() * 1.25;  // 2.5 px
  for (const double side : {1.0, -1.0})
    EXPECT_EQ(windowPixel(window, px(p.x + side * half.x - origin), py(p.y + side * half.y - origin)), kCyan) << side;
  EXPECT_NE(windowPixel(window, px(p.x + 3.0 * half.x - origin), py(p.y + 3.0 * half.y - origin)), kCyan);
  const OdUInt8 before = VhGuestObj::cast(door.openObject().get())->flipHand();
  EXPECT_TRUE(clickAt(p.x - origin, p.y - origin));
  EXPECT_NE(VhGuestObj::cast(door.openObject().get())->flipHand(), before);
  EXPECT_TRUE(grips().drags().empty());
  // Rebuilt: new grips, all warm.
  ASSERT_NE(grips().entryOf(door), nullptr);
  EXPECT_NE(grips().entryOf(door)->grips[1].get(), hinge.get());
  for (const Grip& g : grips().entryOf(door)->grips) EXPECT_EQ(g->status, 0);
}

TEST_F(GripsInView, ExactlyTheGripObjectLimitShowsGripsAndOneMoreShowsNone) {
  doc->database()->appServices()->setGRIPOBJLIMIT(3);
  vhSetEditView(view);  // the limit is read when the aids attach
  ASSERT_EQ(grips().gripObjectLimit(), 3);
  std::vector<OdDbObjectId> walls;
  for (int i = 0; i < 4; ++i) walls.push_back(addWall(-20, 5.0 * i, 20, 5.0 * i));
  select({walls[0], walls[1], walls[2]});
  EXPECT_EQ(grips().entityCount(), 3u);
  select(walls);
  EXPECT_EQ(grips().entityCount(), 0u);
  EXPECT_TRUE(grips().isDisabled());
  select({walls[0], walls[1]});
  EXPECT_EQ(grips().entityCount(), 2u);
}

TEST_F(GripsInView, AClickTakesGripsWithinTheGripSizeAndTheToggleMakesThemHotAndWarm) {
  select({addWall(-20, 0, 20, 0)});
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {{5, 0, true}, {0, -5, true}, {5, 5, true}, {6, 0, false}, {0, 6, false}};
  for (const auto& c : cases)
    EXPECT_EQ(grips().gripsAtScreenPoint(px(20) + c.dx, py(0) + c.dy).size(), c.hit ? 1u : 0u) << c.dx << "," << c.dy;
  // The cursor lights a grip and leaves it warm again; it leaves a hot grip hot.
  const Grip end = gripsAt(20, 0).front();
  EXPECT_TRUE(grips().hoverAt(px(20), py(0)));
  EXPECT_EQ(end->status, OdDbGripOperations::kHoverGrip);
  EXPECT_TRUE(grips().hoverAt(px(10), py(10)));
  EXPECT_EQ(end->status, OdDbGripOperations::kWarmGrip);
  EXPECT_FALSE(grips().hoverAt(px(10), py(10)));
  EXPECT_TRUE(clickAt(20, 0, true));
  EXPECT_EQ(end->status, OdDbGripOperations::kHotGrip);
  EXPECT_TRUE(grips().drags().empty());
  grips().hoverAt(px(20), py(0));
  EXPECT_EQ(end->status, OdDbGripOperations::kHotGrip);
  EXPECT_TRUE(clickAt(20, 0, true));
  EXPECT_EQ(end->status, OdDbGripOperations::kWarmGrip);
  EXPECT_FALSE(clickAt(10, 10));
}

TEST_F(GripsInView, TheDatabaseEditsKeepTheGripsInStep) {
  const OdDbObjectId wall = addWall(-20, 0, 20, 0);
  const OdDbObjectId other = addWall(-20, 10, 20, 10);
  select({wall});
  const Grip before = grips().entryOf(wall)->grips[0];
  // An edit of the selected wall rebuilds its grips where it now is.
  {
    VhWallObjPtr w = VhWallObj::cast(wall.openObject(OdDb::kForWrite).get());
    w->setLocationLine(OdGeLineSeg2d(at(-20, 0), at(30, 0)));
  }
  ASSERT_NE(grips().entryOf(wall), nullptr);
  EXPECT_NE(grips().entryOf(wall)->grips[0].get(), before.get());
  EXPECT_EQ(gripsAt(30, 0).size(), 1u);
  // An edit outside the selection adds nothing.
  {
    VhWallObjPtr w = VhWallObj::cast(other.openObject(OdDb::kForWrite).get());
    w->setLocationLine(OdGeLineSeg2d(at(-20, 10), at(25, 10)));
  }
  EXPECT_EQ(grips().entityCount(), 1u);
  // Erased: its grips go. Unerased, it is a member of the selection again: the change of it
  // brings them back.
  wall.openObject(OdDb::kForWrite)->erase(true);
  EXPECT_EQ(grips().entityCount(), 0u);
  wall.openObject(OdDb::kForWrite, true)->erase(false);
  ASSERT_NE(grips().entryOf(wall), nullptr);
  EXPECT_EQ(grips().entryOf(wall)->grips.size(), 3u);
}

// The stretch from inside its wait: what the manager shows there, then the answer.
class GripStretch : public GripsInView, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    GripsInView::SetUp();
    frame(GetParam());
  }
  // Clicks the grip at the point; inside the wait, look runs and then answer.
  void stretch(double x, double y, std::function<void()> look, std::function<void()> answer) {
    post([look, answer] {
      look();
      answer();
    });
    vhViewOnMouseMove(view, px(x), py(y));  // the cursor comes over the grip first
    EXPECT_TRUE(clickAt(x, y));
    EXPECT_TRUE(grips().drags().empty());
  }
};

TEST_P(GripStretch, AWallsEndGripMeasuresFromTheOtherEndAndATypedLengthLandsThere) {
  const OdDbObjectId wall = addWall(-20, 0, 20, 0);
  select({wall});
  int options = 0, undoReports = 0;
  OdGePoint3d anchor;
  bool dimension = false;
  grips().undoStateReport = [&] { ++undoReports; };
  stretch(-20, 0, [&] {
    options = grips().stretchOptions();
    anchor = grips().anchor();
    dimension = grips().dimensionActive();
  }, [&] { doc->answerText(OdString(u"30")); });
  EXPECT_EQ(options, VhGripManager::kWallOptions);
  expectNear(OdGePoint2d(anchor.x, anchor.y), at(20, 0));
  EXPECT_TRUE(dimension);
  EXPECT_EQ(undoReports, 1);
  expectNear(lineOf(wall).startPoint(), at(-10, 0));
  expectNear(lineOf(wall).endPoint(), at(20, 0));
  // The middle grip measures from itself: a word reads 0 and the grip stays where it is.
  stretch(5, 0, [&] { anchor = grips().anchor(); }, [&] { doc->answerText(OdString(u"VHDELETE")); });
  expectNear(OdGePoint2d(anchor.x, anchor.y), at(5, 0));
  expectNear(lineOf(wall).startPoint(), at(-10, 0));
  // The end grip with a word lands on the start, which the wall refuses: it stays as it is.
  stretch(20, 0, [] {}, [&] { doc->answerText(OdString(u"VHDELETE")); });
  expectNear(lineOf(wall).endPoint(), at(20, 0));
  EXPECT_EQ(undoReports, 3);
}

TEST_P(GripStretch, TwoWallsOnTheDraggedCornerMoveTogetherAndEscapeOrEnterChangeNothing) {
  const OdDbObjectId a = addWall(-20, 0, 0, 0);
  const OdDbObjectId b = addWall(0, 0, 0, 20);
  select({a, b});
  const VhGripDataArray corner = gripsAt(0, 0);
  ASSERT_EQ(corner.size(), 2u);
  EXPECT_TRUE(corner[0]->shared && corner[1]->shared);
  EXPECT_NE(corner[0]->invisible, corner[1]->invisible);
  // Escape: both were being dragged, nothing moved, the grips are warm again.
  std::size_t drags = 0;
  int options = 0;
  bool dimension = true;
  stretch(0, 0, [&] {
    drags = grips().drags().size();
    options = grips().stretchOptions();
    dimension = grips().dimensionActive();
    EXPECT_EQ(corner[0]->status, OdDbGripOperations::kDragImageGrip);
    EXPECT_EQ(corner[1]->status, OdDbGripOperations::kDragImageGrip);
  }, [&] { doc->cancelCommand(); });
  EXPECT_EQ(drags, 2u);
  EXPECT_EQ(options, VhGripManager::kPlainOptions);
  EXPECT_FALSE(dimension);
  EXPECT_EQ(corner[0]->status, 0);
  expectNear(lineOf(a).endPoint(), at(0, 0));
  // Enter takes the base point: no change, but the undo record starts and the grips are new.
  int undoReports = 0;
  grips().undoStateReport = [&] { ++undoReports; };
  stretch(0, 0, [] {}, [&] { doc->answerEnter(); });
  EXPECT_EQ(undoReports, 1);
  EXPECT_NE(gripsAt(0, 0).front().get(), corner[0].get());
  expectNear(lineOf(a).endPoint(), at(0, 0));
  // The clones follow the cursor; a point moves both walls.
  OdGePoint2d previewEnd, previewStart;
  stretch(0, 0, [&] {
    vhViewOnMouseMove(view, px(5), py(-5));
    const auto line = [](const VhGripDragPtr& d) { return VhWallObj::cast(d->previewClone())->getLocationLine(); };
    previewEnd = line(grips().drags().at(0)).endPoint();
    previewStart = line(grips().drags().at(1)).startPoint();
  }, [&] { doc->answerPoint(OdGePoint3d(origin + 5, origin - 5, 0)); });
  expectNear(previewEnd, at(5, -5));
  expectNear(previewStart, at(5, -5));
  expectNear(lineOf(a).endPoint(), at(5, -5));
  expectNear(lineOf(b).startPoint(), at(5, -5));
}

TEST_P(GripStretch, TheViewClosedDuringTheStretchEndsItWithoutAChange) {
  const OdDbObjectId wall = addWall(-20, 0, 20, 0);
  select({wall});
  post([&] {
    vhDestroyView(view);
    vhCancelCommand(doc);  // the host's Escape: the wait has no view to answer it any more
  });
  EXPECT_TRUE(clickAt(20, 0));
  view = nullptr;
  EXPECT_FALSE(grips().isAttached());
  EXPECT_TRUE(grips().drags().empty());
  expectNear(lineOf(wall).endPoint(), at(20, 0));
}

// A skylight on the south slope of a gable roof: its corner grip turns it about its centre, by
// a typed angle counter-clockwise or by the angle the dragged point makes there; a turn that
// takes a corner off the slope leaves it as it was. No dimension is shown.
TEST_P(GripStretch, ASkylightsCornerGripTurnsItAboutItsCentreByATypedAngleOrTheDraggedPoint) {
  OdDbDatabase* db = doc->database();
  OdSmartPtr<VhRoofStandardObj> roof = VhRoofStandardObj::createObject();
  roof->setDatabaseDefaults(db);
  roof->setLevelId(level);
  std::vector<RoofSlope> edges(4);
  for (std::size_t i = 0; i < edges.size(); ++i) {  // south and north pitched 30 degrees, gable ends
    edges[i].record.sloped = i % 2 == 0 ? 1 : 0;
    edges[i].record.slopeAngle = i % 2 == 0 ? 30.0 : 0.0;
    edges[i].record.thickness = 0.3;
  }
  OdArray<OdGePoint2d> footprint;
  for (const OdGePoint2d& p : {at(-20, -10), at(20, -10), at(20, 10), at(-20, 10)}) footprint.append(p);
  roof->buildSlopes(footprint, edges, {});
  const OdDbObjectId roofId = append(roof.get());
  roof.release();
  // 12 across the slope, 2 up it, in the middle of the south slope (y from -10 to the ridge at 0).
  VhSkylightObjPtr made = VhSkylightObj::createObject();
  made->setLevelId(level);
  made->setHostRoof(roofId);
  made->setLocation(at(0, -5));
  made->setSizes(12.0, true, 2.0, true);
  const OdDbObjectId skylight = append(made.get());
  made.release();
  VhLevelObjManager* manager = doc->getLevelObjManager(level);
  manager->addRoof(roofId);
  manager->addSkylight(skylight);
  manager->attachReactorTo(skylight);
  const auto open = [&] { return VhSkylightObj::cast(skylight.openObject().get()); };
  ASSERT_TRUE(open()->fitsOnSlope());
  const double start = open()->rotation();
  const auto turnedBy = [&](double degrees) { return std::fmod(start + degrees * kPi / 180.0 + 4.0 * kPi, 2.0 * kPi); };
  select({skylight});
  // The corner of grip index 0, relative to the framed square's centre.
  const auto corner = [&] {
    const OdGePoint2d c = open()->getPlacement().corners(0.0)[0];
    return OdGePoint2d(c.x - origin, c.y - origin);
  };

  int options = 0;
  OdGePoint3d anchor;
  bool dimension = true;
  OdGePoint2d c = corner();
  stretch(c.x, c.y, [&] {
    options = grips().stretchOptions();
    anchor = grips().anchor();
    dimension = grips().dimensionActive();
  }, [&] { doc->answerText(OdString(u"30")); });
  EXPECT_EQ(options, VhGripManager::kWallOptions);
  expectNear(OdGePoint2d(anchor.x, anchor.y), at(0, -5));
  EXPECT_FALSE(dimension);
  EXPECT_NEAR(open()->rotation(), turnedBy(30), 1e-9);
  expectNear(open()->location(), at(0, -5));

  // A quarter turn more would stand the 12 across the slope's 10: refused.
  c = corner();
  stretch(c.x, c.y, [] {}, [&] { doc->answerText(OdString(u"90")); });
  EXPECT_NEAR(open()->rotation(), turnedBy(30), 1e-9);

  // Dragged to where a turn by -50 degrees about the centre takes the corner.
  c = corner();
  OdGeVector2d arm = OdGePoint2d(origin + c.x, origin + c.y) - at(0, -5);
  arm.rotateBy(-50.0 * kPi / 180.0);
  const OdGePoint2d to = at(0, -5) + arm;
  stretch(c.x, c.y, [] {}, [&] { doc->answerPoint(OdGePoint3d(to.x, to.y, 0.0)); });
  EXPECT_NEAR(open()->rotation(), turnedBy(-20), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Offsets, GripStretch, ::testing::Values(0.0, 5e6, 1e7));

// A multi-mode grip's menu, through a record of another maker's kind.
struct MenuRun {
  static inline int handlerCalls = 0, callbackValue = -1, records = 0, entities = 0;
  static inline UINT_PTR answer = 0;
  static void callback(int id) { callbackValue = id; }
  static OdResult handler(OdDbGripDataPtrArray& hot, OdDbObjectIdArray& ids, OdString&, OdGripMenuHandle& menu,
                          OdGripMenuCallback& cb) {
    ++handlerCalls;
    records = static_cast<int>(hot.size());
    entities = static_cast<int>(ids.size());
    HMENU m = CreatePopupMenu();
    AppendMenuW(m, MF_STRING, 7, u"Seven");
    menu = m;
    cb = &callback;
    return eOk;
  }
  static UINT_PTR track(HMENU, const VHWIN_MENU_ITEM*, int, POINT, HWND, void*) { return answer; }
};

TEST_F(GripsInView, AMultiModeGripsMenuTakesTheHotGripsAndAnswersTheChoice) {
  const OdDbObjectId a = addWall(-20, 0, 20, 0);
  const OdDbObjectId b = addWall(-20, 10, 20, 10);
  select({a, b});
  auto menuGrip = [](const OdDbObjectId& id, bool shared) {
    OdDbGripDataPtr record = std::make_shared<OdDbGripData>();
    record->setRtClk(&MenuRun::handler);
    record->setBitFlags(OdDbGripOperations::kMapGripHotToRtClk);
    Grip g = VhGripData::make(id, record, OdGePoint3d(), nullptr);
    g->shared = shared;
    g->status = OdDbGripOperations::kHotGrip;
    return g;
  };
  vhwinSetPopupMenuHandler(&MenuRun::track, nullptr);
  SetActiveWindow(window);  // the menu's owner
  // A shared multi-mode grip is passed over; without another one no menu shows.
  EXPECT_FALSE(grips().runGripMenu({menuGrip(a, true)}, 10, 10));
  EXPECT_EQ(MenuRun::handlerCalls, 0);
  // Dismissed: the callback hears 0, the grips turn warm and the chosen entity's are rebuilt.
  const Grip before = grips().entryOf(a)->grips[0];
  const VhGripDataArray hot = {menuGrip(a, true), menuGrip(a, false), menuGrip(b, false)};
  EXPECT_TRUE(grips().runGripMenu(hot, 10, 10));
  EXPECT_EQ(MenuRun::callbackValue, 0);
  EXPECT_EQ(MenuRun::records, 3);
  EXPECT_EQ(MenuRun::entities, 2);
  for (const Grip& g : hot) EXPECT_EQ(g->status, 0);
  EXPECT_NE(grips().entryOf(a)->grips[0].get(), before.get());
  MenuRun::answer = 7;
  EXPECT_TRUE(grips().runGripMenu({menuGrip(b, false)}, 10, 10));
  EXPECT_EQ(MenuRun::callbackValue, 7);
  vhwinSetPopupMenuHandler(nullptr, nullptr);
}

// The previews of moving, rotating and mirroring: clones made afresh at every cursor move.
class TransformPreview : public GripStretch {
protected:
  OdGeLineSeg2d cloneLine(const EntitiesTransformCmdTracker& tracker, std::size_t i = 0) {
    return VhWallObj::cast(tracker.previews().at(i)->previewClone())->getLocationLine();
  }
  OdDbSelectionSetPtr setOf(const std::vector<OdDbObjectId>& ids) {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(doc->database());
    for (const OdDbObjectId& id : ids) set->append(id);
    return set;
  }
};

TEST_P(TransformPreview, TheMoveVectorStaysWhileTheCursorIsOnTheBaseAndTransformsNeverAccumulate) {
  const OdDbObjectId wall = addWall(0, 0, 20, 0);
  TransformState state;
  state.step = TransformState::kSecondPoint;
  state.basePoint = OdGePoint3d(origin, origin, 0);
  EntitiesTransformCmdTracker tracker(&state, OdCmEntityColor(255, 255, 255), OdDbObjectId());
  tracker.setEntities(setOf({wall}).get());
  ASSERT_EQ(tracker.previews().size(), 1u);
  tracker.setValue(state.basePoint);
  EXPECT_EQ(state.vector, OdGeVector3d(0.001, 0, 0));
  expectNear(cloneLine(tracker).startPoint(), at(0.001, 0));
  for (int i = 0; i < 2; ++i) tracker.setValue(state.basePoint + OdGeVector3d(5, 2, 0));
  expectNear(cloneLine(tracker).startPoint(), at(5, 2));
  tracker.setValue(state.basePoint);
  EXPECT_EQ(state.vector, OdGeVector3d(5, 2, 0));
  expectNear(cloneLine(tracker).endPoint(), at(25, 2));
  expectNear(lineOf(wall).startPoint(), at(0, 0));  // the drawing is untouched
}

TEST_P(TransformPreview, ARotationBy270DegreesShowsTheQuarterArcClockwise) {
  const OdDbObjectId wall = addWall(0, 0, 20, 0);
  TransformState state;
  state.kind = TransformState::kRotate;
  state.step = TransformState::kAngle;
  state.basePoint = OdGePoint3d(origin, origin, 0);
  state.vector = OdGeVector3d(10, 0, 0);
  EntitiesTransformCmdTracker tracker(&state, OdCmEntityColor(255, 255, 255), OdDbObjectId());
  tracker.setEntities(setOf({wall}).get());
  tracker.setValue(state.basePoint + OdGeVector3d(0, -10, 0));
  OdGeVector3d normal;
  double sweep = 0.0;
  tracker.shownArc(normal, sweep);
  EXPECT_EQ(normal, -OdGeVector3d::kZAxis);
  EXPECT_NEAR(sweep, 3.141592653589793 / 2.0, 1e-12);
  expectNear(cloneLine(tracker).endPoint(), at(0, -20));
}

TEST_P(TransformPreview, AMirrorFollowsTheAxisAndADoorAloneHasNoPreview) {
  const OdDbObjectId wall = addWall(0, 0, 20, 0);
  const OdDbObjectId door = addDoor(wall, 10, 0);
  TransformState state;
  state.kind = TransformState::kMirror;
  state.step = TransformState::kSecondPoint;
  state.basePoint = OdGePoint3d(origin, origin + 5, 0);
  EntitiesTransformCmdTracker tracker(&state, OdCmEntityColor(0, 0, 0), OdDbObjectId());
  tracker.setEntities(setOf({wall, door}).get());
  EXPECT_EQ(tracker.previews().size(), 1u);
  tracker.setValue(state.basePoint + OdGeVector3d(3, 0, 0));
  expectNear(cloneLine(tracker).startPoint(), at(0, 10));
  tracker.setEntities(setOf({door}).get());
  EXPECT_TRUE(tracker.previews().empty());
}

INSTANTIATE_TEST_SUITE_P(Offsets, TransformPreview, ::testing::Values(0.0, 5e6, 1e7));

}  // namespace
