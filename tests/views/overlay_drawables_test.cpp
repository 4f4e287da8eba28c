// The plan view's overlays: the grid lines with their axes, the north arrow, hiding and showing
// the controls, the overlay exports, and what the off-screen device shows of them.
#include <cmath>
#include <limits>

#include "engine/vh_cad_settings.h"
#include "od/db/OdDbObject.h"
#include "overlay_recording.h"
#include "views/vh_grid_ctrl.h"
#include "views/vh_view_2d.h"
#include "views_fixture.h"
#include "win/WinWindow.h"

namespace {

const OdCmEntityColor kMajor(0x4E, 0x4E, 0x4E), kMinor(0x44, 0x44, 0x44);
const OdCmEntityColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255);

struct GridCase {
  const char* name;
  OdGeVector2d increment;
  int major;
  double pixelSize;
  OdGePoint3d lowerLeft, upperRight;
  bool drawAll;
  std::size_t majors, minors;  // lines in each colour, axes aside
};

class GridLines : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLines, DrawTheLinesTheSpacingAllowsAndTheAxes) {
  const GridCase& c = GetParam();
  RecordingTraits traits;
  OverlayGeometry geometry(&traits);
  drawGridLines(geometry, traits, c.lowerLeft, c.upperRight, c.pixelSize, c.increment, c.major, kMajor, kMinor, true,
                15.0, c.drawAll);
  EXPECT_EQ(geometry.linesIn(kMajor), c.majors);
  EXPECT_EQ(geometry.linesIn(kMinor), c.minors);
  // The axes always: red along X, green along Y, blue up Z from the lower corner's height.
  ASSERT_EQ(geometry.linesIn(kRed), 1u);
  ASSERT_EQ(geometry.linesIn(kGreen), 1u);
  ASSERT_EQ(geometry.linesIn(kBlue), 1u);
  const OverlayLine& z = geometry.lines.back();
  EXPECT_EQ(z.b.z - z.a.z, 15.0);
}

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const OdGePoint3d kLo(-20, -20, 0), kHi(20, 20, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, GridLines,
    ::testing::Values(
        // 10 px a unit: e = 0.1, the threshold 1.2 units. Minor lines (10 px) go, majors (50 px)
        // stay: x = -20, -15, ..., 15 (x1 = 20 is not drawn), the same for y.
        GridCase{"majors_only_at_10px", {1, 1}, 5, 0.1, kLo, kHi, false, 16, 0},
        // The same far out in the drawing's coordinates.
        GridCase{"majors_only_at_5e6", {1, 1}, 5, 0.1, OdGePoint3d(5e6 - 20, 5e6 - 20, 0),
                 OdGePoint3d(5e6 + 20, 5e6 + 20, 0), false, 16, 0},
        GridCase{"majors_only_at_1e7", {1, 1}, 5, 0.1, OdGePoint3d(1e7 - 20, 1e7 - 20, 0),
                 OdGePoint3d(1e7 + 20, 1e7 + 20, 0), false, 16, 0},
        // 2 px a unit: majors 10 px apart, not above 12 px: axes only.
        GridCase{"axes_only_at_2px", {1, 1}, 5, 0.5, kLo, kHi, false, 0, 0},
        // 20 px a unit: minors of 20 px are drawn too: 40 lines a direction, 8 of them major.
        GridCase{"minors_at_20px", {1, 1}, 5, 0.05, kLo, kHi, false, 16, 64},
        // Lines at 0, 1e-6 and 2e-6 all lie within 1e-5 of a multiple of 5e-6.
        GridCase{"micro_lines_are_major", {1e-6, 1}, 5, 0.1, OdGePoint3d(0, 0, 0), OdGePoint3d(3e-6, 1, 0), true, 4,
                 0},
        // The 3D grid draws every line up to 10,000 a direction: 0.01 over 200 units is 20,000,
        // so only the 4,000 majors of 0.05; at 1e-4 even those are too many.
        GridCase{"dense_3d_majors_only", {0.01, 0.01}, 5, 0.1, OdGePoint3d(-100, -100, 0), OdGePoint3d(100, 100, 0),
                 true, 8000, 0},
        GridCase{"denser_3d_axes_only", {1e-4, 1e-4}, 5, 0.1, OdGePoint3d(-100, -100, 0), OdGePoint3d(100, 100, 0),
                 true, 0, 0},
        GridCase{"zero_increment", {0, 1}, 5, 0.1, kLo, kHi, true, 0, 0},
        GridCase{"negative_increment", {1, -1}, 5, 0.1, kLo, kHi, true, 0, 0},
        GridCase{"nan_increment", {kNan, 1}, 5, 0.1, kLo, kHi, true, 0, 0},
        GridCase{"infinite_increment", {1, kInf}, 5, 0.1, kLo, kHi, true, 0, 0},
        GridCase{"no_major_count", {1, 1}, 0, 0.1, kLo, kHi, true, 0, 0}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(GridLines, TheLineOnTheYAxisStopsShortOfIt) {
  RecordingTraits traits;
  OverlayGeometry geometry(&traits);
  drawGridLines(geometry, traits, kLo, kHi, 0.1, OdGeVector2d(1, 1), 5, kMajor, kMinor, false, 0.0, false);
  int stopped = 0;
  for (const OverlayLine& l : geometry.lines) {
    if (l.color != kMajor) continue;
    const bool onYAxis = l.a.x == 0.0 && l.b.x == 0.0, onXAxis = l.a.y == 0.0 && l.b.y == 0.0;
    // 2e = 0.2 units short of the origin.
    if (onYAxis) {
      EXPECT_DOUBLE_EQ(l.b.y, -0.2);
      ++stopped;
    }
    if (onXAxis) {
      EXPECT_DOUBLE_EQ(l.b.x, -0.2);
      ++stopped;
    }
  }
  EXPECT_EQ(stopped, 2);
  EXPECT_EQ(geometry.linesIn(kBlue), 0u);
}

class PlanOverlays : public ViewsTest {
protected:
  void SetUp() override {
    ViewsTest::SetUp();
    doc = createDocument();
    ASSERT_NE(doc, nullptr);
    frameActiveViewport(doc);
    view = addView(doc, kPlanName);
    ASSERT_NE(view, nullptr) << text(buffer);
    plan = dynamic_cast<VhView2D*>(static_cast<VhViewBase*>(view));
    ASSERT_NE(plan, nullptr);
    window = static_cast<HWND>(plan->hostRecord().hwnd);
  }
  OdDbStub* viewportStub() const { return plan->activeViewportId(); }
  void setAzimuth(double radians) {
    VhCadSettingsPtr s = VhCadSettings::cast(doc->settingsId().openObject(OdDb::kForWrite).get());
    s->setNorthAzimuth(radians);
  }

  VhDocBase* doc = nullptr;
  vhViewHandle view = nullptr;
  VhView2D* plan = nullptr;
  HWND window = nullptr;
};

TEST_F(PlanOverlays, NorthArrowSizedInPixelsFromTheCorner) {
  struct Case {
    double density, pixel;  // pixels per unit, and the unit of a pixel the arrow is sized in
  };
  for (const Case c : {Case{0.0, 1.0}, Case{1.0, 1.0}, Case{2.0, 0.5}}) {
    OverlayDraw vd(viewportStub());
    vd.vp.density = c.density;
    plan->azimuthCtrl().viewportDraw(&vd);
    const OverlayGeometry& g = vd.recorded();
    ASSERT_EQ(g.circles.size(), 2u) << c.density;
    // 35 pixels in from the upper-right corner (50, 50); rings of 25 + 25/12 and 25 pixels.
    EXPECT_DOUBLE_EQ(g.circles[0].centre.x, 50 - 35 * c.pixel);
    EXPECT_DOUBLE_EQ(g.circles[0].centre.y, 50 - 35 * c.pixel);
    EXPECT_DOUBLE_EQ(g.circles[0].radius, (25 + 25.0 / 12) * c.pixel);
    EXPECT_DOUBLE_EQ(g.circles[1].radius, 25 * c.pixel);
    ASSERT_EQ(g.filled.size(), 2u);
    // The head's tip 25 pixels north of the centre, green, solid-filled; the letter N beside it.
    const OdGePoint3d tip = g.filled[1].points[0];
    EXPECT_NEAR(tip.y - g.circles[0].centre.y, 25 * c.pixel, 1e-12);
    EXPECT_EQ(g.filled[1].color, kGreen);
    EXPECT_EQ(g.filled[1].fill, kOdGiFillAlways);
    EXPECT_NE(g.filled[1].drawFlags & OdGiSubEntityTraits::kDrawSolidFill, 0u);
    ASSERT_EQ(g.texts.size(), 1u);
    EXPECT_EQ(g.texts[0].text, OdString(u"N"));
    EXPECT_EQ(vd.traits.selectionFlags(), OdGiSubEntityTraits::kSelectionIgnore);
  }
}

TEST_F(PlanOverlays, NorthArrowFollowsTheAzimuthAndItsFlags) {
  setAzimuth(M_PI / 2);
  {
    OverlayDraw vd(viewportStub());
    plan->azimuthCtrl().viewportDraw(&vd);
    ASSERT_EQ(vd.recorded().filled.size(), 2u);
    // North turned a quarter counter-clockwise points to -X.
    const OdGeVector3d toTip = vd.recorded().filled[1].points[0] - vd.recorded().circles[0].centre;
    EXPECT_NEAR(toTip.x, -25.0, 1e-9);
    EXPECT_NEAR(toTip.y, 0.0, 1e-9);
  }
  auto drawnWith = [&](auto&& change) {
    change();
    OverlayDraw vd(viewportStub());
    plan->azimuthCtrl().viewportDraw(&vd);
    plan->showControls();
    plan->azimuthCtrl().setVisible(true);
    return vd.recorded().drawnCount();
  };
  EXPECT_EQ(drawnWith([&] { plan->azimuthCtrl().setVisible(false); }), 0u);
  EXPECT_EQ(drawnWith([&] { plan->hideControls(); }), 0u);
  // Zoomed past 5000 pixels a unit.
  OverlayDraw vd(viewportStub());
  vd.vp.density = 6000;
  plan->azimuthCtrl().viewportDraw(&vd);
  EXPECT_EQ(vd.recorded().drawnCount(), 0u);
}

TEST_F(PlanOverlays, PlanGridReadsTheViewportAndTheColours) {
  auto draw = [&] {
    OverlayDraw vd(viewportStub());
    vd.vp.density = 10;
    plan->gridCtrl()->viewportDraw(&vd);
    return vd.recorded().lines;
  };
  ASSERT_NE(plan->gridCtrl(), nullptr);
  EXPECT_TRUE(draw().empty());  // the grid is off in a new drawing
  plan->setGrid(true, 1.0, 1.0, 5, 0xFF0000FFu, 0xFF00FF00u);
  EXPECT_TRUE(vhViewGetGridMode(view));
  EXPECT_EQ(static_cast<std::uint32_t>(vhViewGetGridMajorColor(view)), 0xFF0000FFu);
  std::vector<OverlayLine> lines = draw();
  // 10 pixels a unit over (-50, 50): majors every 5 units, 20 a direction, the minors dropped.
  std::size_t majors = 0;
  for (const OverlayLine& l : lines) majors += l.color == kRed ? 1 : 0;
  EXPECT_EQ(majors, 20u + 20u + 1u);  // the major colour is red here, as is the X axis
  plan->hideControls();
  EXPECT_TRUE(draw().empty());
  plan->showControls();
  EXPECT_FALSE(draw().empty());
}

TEST_F(PlanOverlays, ExportsSetTheArrowAndAnswerItsColour) {
  EXPECT_EQ(static_cast<std::uint32_t>(vhAzimuthCtrlColor(view)), 0xFF00FF00u);
  vhSetAzimuthCtrlColor(view, 0x00332211);
  EXPECT_EQ(static_cast<std::uint32_t>(vhAzimuthCtrlColor(view)), 0xFF332211u);
  EXPECT_EQ(plan->azimuthCtrl().color(), OdCmEntityColor(0x11, 0x22, 0x33));
  EXPECT_EQ(static_cast<std::uint32_t>(vhAzimuthCtrlColor(nullptr)), 0xFF000000u);
  vhToggleAzimuthCtrl(view, 0);
  EXPECT_FALSE(plan->azimuthCtrl().isVisible());
  VhCadSettingsPtr s = VhCadSettings::cast(doc->settingsId().openObject().get());
  EXPECT_FALSE(s->isNorthArrowVisible());
  s.release();
  // The choice is the drawing's: a view made again takes it up.
  vhDestroyView(view);
  view = addView(doc, kPlanName);
  plan = dynamic_cast<VhView2D*>(static_cast<VhViewBase*>(view));
  ASSERT_NE(plan, nullptr);
  EXPECT_FALSE(plan->azimuthCtrl().isVisible());
}

// Whether a pixel near (x, y) (within one) has the colour.
bool near(HWND window, int x, int y, const Rgb& c) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (windowPixel(window, x + dx, y + dy) == c) return true;
  return false;
}

TEST_F(PlanOverlays, DeviceShowsTheArrowInItsCornerAndTheGrid) {
  vhViewUpdate(view);
  const Rgb background{0x3A, 0x3A, 0x3A};
  int ink = 0, green = 0;
  for (int y = 0; y < kWindowSide; ++y)
    for (int x = 0; x < kWindowSide; ++x) {
      const Rgb p = windowPixel(window, x, y);
      if (p == background) continue;
      ++ink;
      green += p == Rgb{0, 255, 0} ? 1 : 0;
      // Everything drawn lies within 28 pixels of the arrow's centre (165, 35), the outer ring's
      // radius of 27.1 pixels and the width of its line.
      EXPECT_LE(std::hypot(x + 0.5 - 165.0, y + 0.5 - 35.0), 28.0) << x << "," << y;
    }
  EXPECT_GT(green, 20);
  EXPECT_EQ(ink, green);  // rings, shaft, head and letter in the arrow's colour
  EXPECT_TRUE(near(window, 165, 28, Rgb{0, 255, 0}));  // the shaft, north of the centre

  // Grid 10 units (20 px) with majors every 20 units (40 px); the view shows 100 units on 200 px.
  vhToggleAzimuthCtrl(view, 0);
  plan->setGrid(true, 10.0, 10.0, 2, 0xFF4E4E4Eu, 0xFF444444u);
  vhViewUpdate(view);
  EXPECT_TRUE(near(window, 120, 150, Rgb{0x44, 0x44, 0x44}));  // x = 10: minor
  EXPECT_TRUE(near(window, 140, 150, Rgb{0x4E, 0x4E, 0x4E}));  // x = 20: major
  EXPECT_TRUE(near(window, 112, 100, Rgb{255, 0, 0}));          // the X axis to the right
  EXPECT_TRUE(near(window, 100, 88, Rgb{0, 255, 0}));           // the Y axis upwards
  EXPECT_TRUE(near(window, 88, 100, Rgb{0x4E, 0x4E, 0x4E}));    // left of the origin, a major line
}

}  // namespace
