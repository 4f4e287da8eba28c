// The zoom-window and pan commands on the viewport record of a building drawing, with typed
// answers, and the window zoom itself at drawing coordinates near the origin and far from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "commands/level_commands.h"
#include "commands/view_commands.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "rooms/vh_room_obj.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_cmd_res.h"
#include "engine/vh_level_cmd_param.h"
#include "host_drawing.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "stub_command_context.h"
#include "od/ed/ExStringIO.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ents/OdDbLine.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/rx/OdInitialize.h"

namespace {

struct Camera {
  OdGePoint3d target;
  OdGeVector2d offset;
  double width = 0.0;
  double height = 0.0;
};

class ViewCommands : public BuildingDrawingTest {
protected:
  void SetUp() override {
    BuildingDrawingTest::SetUp();
    OdDbLine::rxInit();
    OdAbstractViewPE::rxInit();
    OdDbAbstractViewportData::rxInit();
    odgsAttachAbstractViewPE();
    setCamera(OdGePoint3d::kOrigin, 40.0, 30.0);
  }
  void TearDown() override {
    odgsDetachAbstractViewPE();
    OdDbAbstractViewportData::rxUninit();
    OdAbstractViewPE::rxUninit();
    OdDbLine::rxUninit();
    BuildingDrawingTest::TearDown();
  }

  void setCamera(const OdGePoint3d& target, double width, double height) {
    OdDbObjectPtr vp = db_->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPEPtr(vp.get())->setView(vp.get(), target, OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, width, height,
                                           false, OdGeVector2d(0.0, 0.0));
  }
  Camera camera() const {
    OdDbObjectPtr vp = db_->activeViewportId().safeOpenObject();
    OdAbstractViewPEPtr pe(vp.get());
    return {pe->target(vp.get()), pe->viewOffset(vp.get()), pe->fieldWidth(vp.get()), pe->fieldHeight(vp.get())};
  }
  // The world point in the middle of the view.
  OdGePoint3d centre() const {
    const Camera c = camera();
    return c.target + OdGeVector3d(c.offset.x, c.offset.y, 0.0);
  }

  // Runs the command with the typed answers; answers the result's document-change flag.
  bool run(OdEdCommand& command, const OdString& answers) {
    typeAnswers(answers);
    command.execute(ctx_.get());
    VhEntityCmd_resPtr result = VhEntityCmd_res::cast(ctx_->funcIO()->result().get());
    EXPECT_FALSE(result.isNull());
    return !result.isNull() && result->documentChanged;
  }

  OdDbObjectId addCurrentLevel(double elevation) {
    vhLevelData data;
    std::memset(&data, 0, sizeof data);
    data.elevation = elevation;
    data.height = 2.7;
    data.floorThickness = 0.3;
    data.ceilingThickness = 0.3;
    VhLevelCmd_paramPtr param = VhLevelCmd_param::createObject();
    param->levelData = &data;
    typeAnswers(OdString());
    ctx_->funcIO()->setParam(param.get());
    VhAddLevelCmd add;
    add.execute(ctx_.get());
    const OdDbObjectId id = host_->levels.levels().isEmpty() ? OdDbObjectId() : host_->levels.levels().last();
    host_->levels.setCurrentLevelId(id);
    return id;
  }
  OdDbObjectId addLine(const OdGePoint3d& a, const OdGePoint3d& b) {
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(a);
    line->setEndPoint(b);
    OdDbBlockTableRecordPtr space = db_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(line.get());
  }

  VhZoomWinCmd zoom_;
  VhDollyCmd dolly_;
};

struct WindowCase {
  const char* name;
  OdGePoint3d a, b;
  double width, height;  // the field afterwards (the record starts 40 x 30)
  OdGePoint3d centre;
};

class ZoomWindow : public ViewCommands, public ::testing::WithParamInterface<std::tuple<WindowCase, double>> {};

TEST_P(ZoomWindow, BringsTheWindowsCentreToTheMiddleAndFitsItsTighterSide) {
  const auto& [row, shift] = GetParam();
  const OdGeVector3d s(shift, shift, 0.0);
  setCamera(OdGePoint3d(shift, shift, 0.0), 40.0, 30.0);
  ASSERT_TRUE(zoomViewportToWindow(db_->activeViewportId(), row.a + s, row.b + s));
  const Camera c = camera();
  EXPECT_NEAR(c.width, row.width, 1e-9);
  EXPECT_NEAR(c.height, row.height, 1e-9);
  EXPECT_NEAR(centre().x - shift, row.centre.x, 1e-6);
  EXPECT_NEAR(centre().y - shift, row.centre.y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ZoomWindow,
    ::testing::Combine(
        ::testing::Values(
            // 20 x 10 in a 40 x 30 field: twice as large fits the height (30 / 10 = 3 > 40 / 20).
            WindowCase{"wide", {0, 0, 0}, {20, 10, 0}, 20.0, 15.0, {10, 5, 0}},
            WindowCase{"corners_reversed", {20, 10, 0}, {0, 0, 0}, 20.0, 15.0, {10, 5, 0}},
            WindowCase{"tall", {-5, -5, 0}, {5, 25, 0}, 40.0, 30.0, {0, 10, 0}},
            WindowCase{"line_in_x", {2, 3, 0}, {12, 3, 0}, 10.0, 7.5, {7, 3, 0}},
            // A window without extent only moves the view.
            WindowCase{"point", {3, 4, 0}, {3, 4, 0}, 40.0, 30.0, {3, 4, 0}}),
        ::testing::Values(0.0, 5e6, 1e7)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_at_" +
             std::to_string(static_cast<long long>(std::get<1>(info.param)));
    });

TEST_F(ViewCommands, WindowOfTwoTypedCornersOrNoneWhenEscapedOrLeftWithoutDocument) {
  addCurrentLevel(0.0);
  EXPECT_FALSE(run(zoom_, u"0,0 20,10"));
  EXPECT_NEAR(camera().width, 20.0, 1e-9);
  EXPECT_NEAR(centre().x, 10.0, 1e-9);

  // Escape at the second corner and typed text end the command without a zoom or an error.
  for (const char16_t* answers : {u"1,1 ^C", u"1,1 nonsense", u"nonsense", u""}) {
    setCamera(OdGePoint3d::kOrigin, 40.0, 30.0);
    EXPECT_NO_THROW(EXPECT_FALSE(run(zoom_, answers)));
    EXPECT_NEAR(camera().width, 40.0, 1e-12) << OdString(answers).toUtf8();
  }
}

TEST_F(ViewCommands, LevelKeywordZoomsToTheLevelOrToTheDefaultWindowWhenItShowsNothing) {
  addCurrentLevel(3.0);
  EXPECT_FALSE(run(zoom_, u"Level"));
  // (-1, -1) to (100, 100) in a 40 x 30 field: the height fits 101.
  EXPECT_NEAR(camera().height, 101.0, 1e-9);
  EXPECT_NEAR(camera().width, 101.0 * 4.0 / 3.0, 1e-9);
  EXPECT_NEAR(centre().x, 49.5, 1e-9);
  EXPECT_NEAR(centre().y, 49.5, 1e-9);
}

TEST_F(ViewCommands, ObjectKeywordZoomsToTheElementWithAMarginAndSelectsIt) {
  addCurrentLevel(0.0);
  const OdDbObjectId line = addLine(OdGePoint3d(5e6, 5e6, 0.0), OdGePoint3d(5e6 + 38.0, 5e6 + 10.0, 0.0));
  const std::uint64_t handle = line.getHandle().value();
  // No edit aids are attached to this context, so nothing can be selected; the zoom happens and
  // the selection is reported as a change of the document.
  EXPECT_TRUE(run(zoom_, OdString(("Object " + std::to_string(handle)).c_str())));
  EXPECT_NEAR(camera().width, 40.0, 1e-6);  // 38 + 2, the tighter side
  EXPECT_NEAR(centre().x, 5e6 + 19.0, 1e-6);
  EXPECT_NEAR(centre().y, 5e6 + 5.0, 1e-6);

  // A handle beyond 31 bits is read whole: it names nothing here, so nothing moves.
  setCamera(OdGePoint3d::kOrigin, 40.0, 30.0);
  EXPECT_FALSE(run(zoom_, OdString(("Object " + std::to_string((std::uint64_t{1} << 33) + handle)).c_str())));
  EXPECT_NEAR(camera().width, 40.0, 1e-12);
  EXPECT_NEAR(centre().x, 0.0, 1e-12);
  for (const char16_t* bad : {u"Object", u"Object abc", u"Object 99999999999999999999999"})
    EXPECT_FALSE(run(zoom_, bad)) << OdString(bad).toUtf8();
}

TEST_F(ViewCommands, ZoomAndPanRefuseADrawingWithoutBuilding) {
  OdDbDatabasePtr plain = OdDbDatabase::createObject();
  plain->setAppServices(&VhCadEngine::instance());
  plain->initialize(OdDb::kMetric);
  io_ = ExStringIO::create(u"Level");
  ctx_ = StubCommandContext::createObject(io_.get(), plain.get());
  EXPECT_THROW(zoom_.execute(ctx_.get()), OdError);
  EXPECT_THROW(dolly_.execute(ctx_.get()), OdError);
  ctx_.release();
}

TEST_F(ViewCommands, DollyKeepsThePickedPointUnderTheCursor) {
  setCamera(OdGePoint3d(5e6, 5e6, 0.0), 40.0, 30.0);
  VhDollyTracker tracker;
  tracker.setValue(OdGePoint3d(1.0, 1.0, 0.0));  // no view yet: nothing moves
  EXPECT_NEAR(centre().x, 5e6, 1e-9);
  const OdGePoint3d picked(5e6 + 2.0, 5e6 + 3.0, 0.0);
  tracker.start(db_->activeViewportId(), picked);
  // The cursor moves by (4, -1): the view moves the other way, so the drawing follows it.
  tracker.setValue(picked + OdGeVector3d(4.0, -1.0, 0.0));
  EXPECT_NEAR(centre().x, 5e6 - 4.0, 1e-6);
  EXPECT_NEAR(centre().y, 5e6 + 1.0, 1e-6);
  // The cursor stays on its pixel, which now shows the picked point: no further move.
  tracker.setValue(picked);
  EXPECT_NEAR(centre().x, 5e6 - 4.0, 1e-6);
  EXPECT_NEAR(camera().width, 40.0, 1e-12);

  // The command itself ends on Enter or Escape without touching the view.
  addCurrentLevel(0.0);
  for (const char16_t* answers : {u"", u"^C", u"1,1 ^C"}) EXPECT_FALSE(run(dolly_, answers));
  EXPECT_NEAR(centre().x, 5e6 - 4.0, 1e-6);
}

}  // namespace

namespace {

// A room group's stand-in on a storey: its first member there, none where it has no member.
TEST_F(ViewCommands, AGroupStandsForItsFirstMemberOnTheCurrentLevel) {
  VhSelectableObj::rxInit();
  VhRoomObj::rxInit();
  // Only the ids count: three objects stand for three storeys.
  const OdDbObjectId lower = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId upper = addLine(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0));
  const OdDbObjectId empty = addLine(OdGePoint3d(0, 2, 0), OdGePoint3d(1, 2, 0));
  const auto roomOn = [&](const OdDbObjectId& level) {
    VhRoomObjPtr room = VhRoomObj::createObject();
    room->setLevelId(level);
    OdDbBlockTableRecordPtr space = db_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(room.get());
  };
  OdDbObjectIdArray members;
  members.push_back(roomOn(lower));
  members.push_back(roomOn(upper));
  members.push_back(roomOn(upper));
  host_->levels.setCurrentLevelId(upper);
  EXPECT_EQ(findFirstOnCurrentLevel(members, db_.get()), members[1]);
  host_->levels.setCurrentLevelId(lower);
  EXPECT_EQ(findFirstOnCurrentLevel(members, db_.get()), members[0]);
  host_->levels.setCurrentLevelId(empty);
  EXPECT_TRUE(findFirstOnCurrentLevel(members, db_.get()).isNull());
  members.clear();
  EXPECT_TRUE(findFirstOnCurrentLevel(members, db_.get()).isNull());
  VhRoomObj::rxUninit();
  VhSelectableObj::rxUninit();
}

}  // namespace
