// The plan view's events: a click answering a waiting point (projected, only while the host
// holds the capture), the tracker following the mouse, the keys while nothing waits, the wheel
// zooming about the cursor, the middle-button pan and the window size.
#include <cmath>

#include "engine/engine_names.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ed/OdEdCommandStack.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdStaticRxObject.h"
#include "views/vh_view_2d.h"
#include "views_fixture.h"
#include "win/WinCapture.h"

namespace {

constexpr std::int16_t kLeft = 1, kMiddle = 2;
constexpr std::int16_t kKeyDelete = 2, kKeyEnter = 3, kKeyOther = 4;
// The test views show 100 drawing units on 200 pixels, centred on the origin.
constexpr double kUnitsPerPixel = 0.5;
constexpr double kTol = 1e-9;

// What a point request received.
std::string askPoint(OdEdCommandContext* ctx, OdEdPointTracker* tracker = nullptr) {
  try {
    const OdGePoint3d p = ctx->baseIO()->getPoint(OdString(u"?"), 0, tracker);
    char out[64];
    std::snprintf(out, sizeof out, "point:%g,%g,%g", p.x, p.y, p.z);
    return out;
  } catch (const OdEdOtherInput& other) {
    return "other:" + other.string().toUtf8();
  } catch (const OdEdCancel&) {
    return "cancel";
  }
}

// Records every cursor point it is given.
class RecordingTracker : public OdEdPointTracker {
public:
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
  void setValue(const OdGePoint3d& value) override { values.push_back(value); }
  std::vector<OdGePoint3d> values;
};

class PlanView : public ViewsTest {
protected:
  void SetUp() override {
    ViewsTest::SetUp();
    doc = createDocument();
    ASSERT_NE(doc, nullptr);
    frameActiveViewport(doc);
    view = addView(doc, kPlanName);
    ASSERT_NE(view, nullptr) << text(buffer);
    plan = static_cast<VhView2D*>(view);
    vhSetEditView(view);
  }
  OdGsView* gsView() const { return plan->activeGsView(); }

  VhDocBase* doc = nullptr;
  vhViewHandle view = nullptr;
  VhView2D* plan = nullptr;
};

struct ClickCase {
  const char* name;
  bool captured;
  const char* received;
};

class PlanViewClick : public PlanView, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PlanViewClick, AnswersTheWaitingPointOnlyWithTheCapture) {
  const ClickCase& row = GetParam();
  std::string got;
  addCommand(u"TESTPOINT", [&](OdEdCommandContext* ctx) { got = askPoint(ctx); });
  HWND window = static_cast<HWND>(plan->hostRecord().hwnd);
  bool releasedCapture = false;
  post([&] {
    if (row.captured) SetCapture(window);
    // Pixel (150, 50): 50 pixels right of and above the centre.
    vhViewOnMouseBtnDown(view, kLeft, 150, 50, 0, 0);
    releasedCapture = row.captured && GetCapture() == nullptr;
    if (vhRequestIsActive(doc)) vhSetString(doc, u"ignored");
  });
  vhExeCommand(doc, u"TESTPOINT");
  EXPECT_EQ(got, row.received);
  EXPECT_EQ(releasedCapture, row.captured);
  ReleaseCapture();
}

INSTANTIATE_TEST_SUITE_P(Capture, PlanViewClick,
                         ::testing::Values(ClickCase{"with_capture", true, "point:25,25,0"},
                                           ClickCase{"without_capture", false, "other:ignored"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlanView, ClickOnATiltedViewLandsOnTheWorkingPlane) {
  // Looking down at 45 degrees from the south. Pixel (100, 50) is 25 units up the eye's y axis
  // (0, 1, 1)/sqrt2 from the target: (0, 17.68, 17.68). Moved along the view direction
  // (0, -1, 1)/sqrt2 down to z = 0 it lands at y = 2 * 17.68 = 50/sqrt2.
  OdAbstractViewPEPtr(gsView())->setView(gsView(), OdGePoint3d(0, 0, 0), OdGeVector3d(0, -1, 1), OdGeVector3d(0, 1, 1),
                                         100, 100, false);
  OdGePoint3d got(1e9, 1e9, 1e9);
  addCommand(u"TESTPOINT", [&](OdEdCommandContext* ctx) { got = ctx->baseIO()->getPoint(OdString(u"?"), 0, nullptr); });
  post([&] {
    SetCapture(static_cast<HWND>(plan->hostRecord().hwnd));
    vhViewOnMouseBtnDown(view, kLeft, 100, 50, 0, 0);
    if (vhRequestIsActive(doc)) vhCancelCommand(doc);
  });
  vhExeCommand(doc, u"TESTPOINT");
  EXPECT_TRUE(got.isEqualTo(OdGePoint3d(0, 50 / std::sqrt(2.0), 0), OdGeTol(1e-7))) << got.x << " " << got.y << " " << got.z;
}

TEST_F(PlanView, TrackerAndHostFollowTheMouseWhileAPointWaits) {
  OdStaticRxObject<RecordingTracker> tracker;
  addCommand(u"TESTTRACK", [&](OdEdCommandContext* ctx) { askPoint(ctx, &tracker); });
  post([&] {
    vhViewOnMouseMove(view, 120, 80);
    vhViewOnKeyDown(view, kKeyEnter, 0, 0, 0);
  });
  vhExeCommand(doc, u"TESTTRACK");
  ASSERT_FALSE(tracker.values.empty());
  // The first value is where the cursor was when the request began; the move follows.
  EXPECT_TRUE(tracker.values.back().isEqualTo(OdGePoint3d(10, 10, 0)));
  EXPECT_TRUE(plan->cursorPoint().isEqualTo(OdGePoint3d(10, 10, 0)));
  EXPECT_EQ(plan->inputTracker(), nullptr);
}

struct IdleKeyCase {
  const char* name;
  std::int16_t key;
  bool erases;
  bool notifies;
};

class PlanViewIdleKey : public PlanView, public ::testing::WithParamInterface<IdleKeyCase> {
protected:
  static inline std::vector<std::string> notified;
  static void keyNotify(int32_t x, int32_t y, uint8_t textInput, uint64_t key) {
    notified.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(textInput) + "," +
                       std::to_string(key));
  }
};

TEST_P(PlanViewIdleKey, ActsAsTheKeyTableSays) {
  const IdleKeyCase& row = GetParam();
  notified.clear();
  vhViewData data = viewData(kPlanName, newWindow());
  data.keyNotify = &keyNotify;
  vhDestroyView(view);
  view = vhAddView(doc, data, 0, buffer);
  ASSERT_NE(view, nullptr);
  int erased = 0;
  // The engine's own erase gives way to a counting one for this case.
  odedRegCmds()->removeCmd(OdString(kVhCommandGroup), OdString(u"VhErase"));
  addCommand(u"VhErase", [&](OdEdCommandContext*) { ++erased; });
  vhViewOnMouseMove(view, 7, 9);
  vhViewOnKeyDown(view, row.key, 11, 22, 0);
  EXPECT_EQ(erased, row.erases ? 1 : 0);
  // The host hears of other keys with the last mouse position and the second value.
  EXPECT_EQ(notified, row.notifies ? std::vector<std::string>{"7,9,0,22"} : std::vector<std::string>{});
  EXPECT_FALSE(vhRequestIsActive(doc));
}

INSTANTIATE_TEST_SUITE_P(Keys, PlanViewIdleKey,
                         ::testing::Values(IdleKeyCase{"delete_runs_erase", kKeyDelete, true, false},
                                           IdleKeyCase{"enter_does_nothing", kKeyEnter, false, false},
                                           IdleKeyCase{"other_key_reaches_the_host", kKeyOther, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WheelCase {
  const char* name;
  std::int32_t delta;
  double fieldAfter;  // of the 100-unit field
};

class PlanViewWheel : public PlanView, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(PlanViewWheel, ZoomsAboutTheCursorAndWritesTheViewport) {
  const WheelCase& row = GetParam();
  const OdGePoint3d underCursor = plan->screenToWorld(150, 60);
  vhViewOnMouseWheel(view, row.delta, 150, 60);
  EXPECT_NEAR(gsView()->fieldWidth(), row.fieldAfter, kTol);
  EXPECT_TRUE(plan->screenToWorld(150, 60).isEqualTo(underCursor, OdGeTol(1e-7)));
  // The record keeps the camera: its target plus its offset is the view's centre.
  OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(plan->viewportId().openObject());
  EXPECT_NEAR(vp->width(), row.fieldAfter, kTol);
  const OdGePoint3d centre = vp->target() + OdGeVector3d(vp->centerPoint().x, vp->centerPoint().y, 0);
  EXPECT_TRUE(centre.isEqualTo(gsView()->target(), OdGeTol(1e-7)));
}

INSTANTIATE_TEST_SUITE_P(Deltas, PlanViewWheel,
                         ::testing::Values(WheelCase{"forward_zooms_in", 120, 90.0},
                                           WheelCase{"zero_zooms_out", 0, 100.0 / 0.9},
                                           WheelCase{"backward_zooms_out", -120, 100.0 / 0.9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlanView, MiddleDragPansAndDoesNotMoveTheTracker) {
  vhViewOnMouseBtnDown(view, kMiddle, 100, 100, 0, 0);
  vhViewOnMouseMove(view, 120, 90);
  vhViewOnMouseBtnUp(view, kMiddle, 120, 90);
  EXPECT_EQ(plan->pressedButton(), 0);
  // Dragging 20 pixels right and 10 up moves the drawing with the mouse: the camera goes the
  // other way, 10 units left and 5 down.
  EXPECT_TRUE(gsView()->target().isEqualTo(OdGePoint3d(-20 * kUnitsPerPixel, -10 * kUnitsPerPixel, 0)));
  OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(plan->viewportId().openObject());
  const OdGePoint3d centre = vp->target() + OdGeVector3d(vp->centerPoint().x, vp->centerPoint().y, 0);
  EXPECT_TRUE(centre.isEqualTo(gsView()->target()));
}

struct ResizeCase {
  const char* name;
  vhRect rect;
  bool kept;
};

class PlanViewResize : public PlanView, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(PlanViewResize, KeepsOnlyARectangleWithArea) {
  const ResizeCase& row = GetParam();
  vhViewResize(view, &row.rect);
  const OdGsDCRect& r = plan->outputRect();
  const vhRect expected = row.kept ? row.rect : vhRect{0, 0, kWindowSide, kWindowSide};
  EXPECT_EQ(r.m_min.x, expected.left);
  EXPECT_EQ(r.m_min.y, expected.top);
  EXPECT_EQ(r.m_max.x, expected.right);
  EXPECT_EQ(r.m_max.y, expected.bottom);
  OdGsDCRect deviceRect;
  plan->device()->getSize(deviceRect);
  EXPECT_EQ(deviceRect.m_max.x, expected.right);
  EXPECT_EQ(deviceRect.m_max.y, expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Rects, PlanViewResize,
                         ::testing::Values(ResizeCase{"zero_width", {5, 0, 5, 600}, false},
                                           ResizeCase{"zero_height", {0, 7, 800, 7}, false},
                                           ResizeCase{"whole_window", {0, 0, 800, 600}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A preview drawn from a base point: the aids measure ortho from it.
class BasePointTracker : public OdEdPointDefTracker {
public:
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
  void setValue(const OdGePoint3d&) override {}
  OdGePoint3d basePoint() const override { return OdGePoint3d(0, 0, 0); }
};

}  // namespace

// A click from a base point with ortho and a 10-unit grid snap on: the point keeps the larger
// delta and snaps onto the grid, and a prompt with 0x40 keeps ortho only.
TEST_F(PlanView, OrthoAndGridSnapOnAClickAndOnlyOrthoUnderOption0x40) {
  vhViewSetSnapMode(view, 1);
  vhViewSetSnapUnit(view, 10.0f, 10.0f);
  doc->setOrthoOn(true);
  struct Case {
    const char16_t* command;
    int options;
    OdGePoint3d want;
  };
  for (const Case& c : {Case{u"TESTPOINT", 0x80, OdGePoint3d(0, 30, 0)}, Case{u"TESTPOINTNOSNAP", 0x80 | 0x40, OdGePoint3d(0, 27, 0)}}) {
    SCOPED_TRACE(c.options);
    OdGePoint3d got(1e9, 1e9, 1e9);
    OdStaticRxObject<BasePointTracker> tracker;
    addCommand(c.command, [&](OdEdCommandContext* ctx) { got = ctx->baseIO()->getPoint(OdString(u"?"), c.options, &tracker); });
    post([&] {
      SetCapture(static_cast<HWND>(plan->hostRecord().hwnd));
      // Pixel (150, 46): (25, 27) in the drawing; from the base at the origin the larger delta is y.
      vhViewOnMouseBtnDown(view, kLeft, 150, 46, 0, 0);
      if (vhRequestIsActive(doc)) vhCancelCommand(doc);
    });
    vhExeCommand(doc, c.command);
    EXPECT_TRUE(got.isEqualTo(c.want, OdGeTol(1e-7))) << got.x << " " << got.y << " " << got.z;
  }
}
