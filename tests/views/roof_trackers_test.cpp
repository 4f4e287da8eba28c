// The roof outline input's previews in a plan view of 2 pixels per unit over the square
// (-50, -50)-(50, 50): which line or point the cursor hovers (measured in pixels), what the
// preview offers to object snap and tracking, how the outline closes into a footprint, and what
// reaches the screen: the slope symbols, the hovered line yellow, the selected one orange with
// its grips, the reference point's marker and the curved roof's rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/vh_doc_base.h"
#include "input/roof_outline_trackers.h"
#include "input/typed_number.h"
#include "views/vh_view_base.h"
#include "views_fixture.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"

namespace {

RoofOutlineLine line(double x0, double y0, double x1, double y1, bool sloped = true, double angle = 30.0) {
  RoofOutlineLine l;
  l.segment.set(OdGePoint3d(x0, y0, 0.0), OdGePoint3d(x1, y1, 0.0));
  l.slopeData = RoofOutlineLine::drawnSlopeData();
  l.slopeData.record.sloped = sloped ? 1 : 0;
  l.slopeData.record.slopeAngle = angle;
  return l;
}

// --- the outline closing (no view needed)

struct ClosingCase {
  const char* name;
  std::vector<RoofOutlineLine> lines;
  bool closes;
  std::vector<OdGePoint2d> footprint;
  std::vector<double> slopeAngles;  // by footprint edge: which line's slope each edge took
};

TEST(RoofOutlineClosing, LinesCloseIntoOneChainOrNothing) {
  const double o[] = {0.0, 5e6, 1e7};
  for (const double off : o) {
    const auto L = [off](double x0, double y0, double x1, double y1, double angle) {
      return line(x0 + off, y0 + off, x1 + off, y1 + off, true, angle);
    };
    const auto P = [off](double x, double y) { return OdGePoint2d(x + off, y + off); };
    const ClosingCase cases[] = {
        {"an open chain closes from its last point to the first line's end",
         {L(0, 0, 4, 0, 1), L(4, 0, 4, 3, 2), L(4, 3, 0, 3, 3)},
         true,
         {P(4, 0), P(4, 3), P(0, 3)},
         {2, 3, 1}},
        {"any order and direction",
         {L(0, 0, 4, 0, 1), L(0, 3, 4, 3, 3), L(0, 0, 0, 3, 4), L(4, 3, 4, 0, 2)},
         true,
         {P(4, 0), P(4, 3), P(0, 3), P(0, 0)},
         {2, 3, 4, 1}},
        {"fewer than three lines", {L(0, 0, 4, 0, 1), L(4, 0, 4, 3, 2)}, false, {}, {}},
        {"a crossing outline", {L(0, 0, 4, 3, 1), L(4, 3, 4, 0, 2), L(4, 0, 0, 3, 3), L(0, 3, 0, 0, 4)}, false, {}, {}},
        {"two chains", {L(0, 0, 1, 0, 1), L(1, 0, 0, 1, 2), L(5, 5, 6, 5, 3), L(6, 5, 5, 6, 4)}, false, {}, {}},
    };
    for (const ClosingCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at offset " + std::to_string(off));
      RoofOutline outline;
      ASSERT_EQ(closeRoofOutline(c.lines, outline), c.closes);
      if (!c.closes) continue;
      ASSERT_EQ(outline.footprint.size(), c.footprint.size());
      ASSERT_EQ(outline.slopes.size(), c.footprint.size());
      for (std::size_t i = 0; i < c.footprint.size(); ++i) {
        EXPECT_TRUE(outline.footprint[i].isEqualTo(c.footprint[i])) << i;
        EXPECT_EQ(outline.slopes[i].record.slopeAngle, c.slopeAngles[i]) << i;
      }
    }
  }
}

TEST(RoofOutlineTrackers, SlopeSymbolsAndTheCurvedPreviewsDirection) {
  // A sloped line's symbol is the unit triangle on its left, half a unit off; none at angle 0
  // or for a gable.
  const std::vector<OdGePoint3d> symbol = RoofSimpleTracker::slopeSymbol(line(0, 0, 4, 0));
  ASSERT_EQ(symbol.size(), 4u);
  EXPECT_TRUE(symbol[0].isEqualTo(OdGePoint3d(2, 0.5, 0)));
  EXPECT_TRUE(symbol[1].isEqualTo(OdGePoint3d(2, 1.5, 0)));
  EXPECT_TRUE(symbol[2].isEqualTo(OdGePoint3d(3, 1.5, 0)));
  EXPECT_TRUE(symbol[3].isEqualTo(symbol[0]));
  EXPECT_TRUE(RoofSimpleTracker::slopeSymbol(line(0, 0, 4, 0, true, 0.0)).empty());
  EXPECT_TRUE(RoofSimpleTracker::slopeSymbol(line(0, 0, 4, 0, false, 30.0)).empty());

  // The curved roof's preview keeps its direction while the cursor stays within 0.1 of the base.
  RoofCurvedTracker curved(8.0, 10.0, OdGePoint3d(1, 1, 0), OdCmEntityColor(255, 0, 0));
  curved.setValue(OdGePoint3d(1, 2, 0));
  curved.setValue(OdGePoint3d(1.05, 1.05, 0));
  EXPECT_TRUE(curved.directionPoint().isEqualTo(OdGePoint3d(1, 2, 0)));
  const std::vector<OdGePoint3d> corners = curved.corners();
  EXPECT_TRUE(corners[1].isEqualTo(OdGePoint3d(1, 9, 0)));    // 8 along the direction
  EXPECT_TRUE(corners[2].isEqualTo(OdGePoint3d(-9, 9, 0)));   // and 10 to its left
}

TEST(RoofOutlineTrackers, SnapAndTrackingPoints) {
  RoofOutlineInputState state;
  RoofSimpleTracker tracker(&state, nullptr, OdDbObjectId(), OdCmEntityColor(255, 255, 0),
                            OdCmEntityColor(255, 128, 0), OdCmEntityColor(128, 255, 0));
  OdGePoint3dArray points;
  for (const OdDb::OsnapMode mode : {OdDb::kOsModeEnd, OdDb::kOsModeMid, OdDb::kOsModeNear}) {
    EXPECT_EQ(tracker.getOsnapPoints(mode, 0, OdGePoint3d(1, 1, 0), OdGePoint3d(), OdGeMatrix3d(), points), eOk);
    EXPECT_TRUE(points.isEmpty()) << "no lines, no points";
  }
  state.lines = {line(0, 0, 4, 0), line(4, 0, 7, 4)};
  EXPECT_EQ(tracker.getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(4, 0, 0), OdGeMatrix3d(), points), eOk);
  EXPECT_EQ(points.size(), 2u) << "the last point is left out";
  points.clear();
  tracker.getOsnapPoints(OdDb::kOsModeMid, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(points[1].isEqualTo(OdGePoint3d(5.5, 2, 0)));
  points.clear();
  tracker.getOsnapPoints(OdDb::kOsModeNear, 0, OdGePoint3d(2, -1, 7), OdGePoint3d(), OdGeMatrix3d(), points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(2, 0, 7)));
  points.clear();
  EXPECT_EQ(tracker.getOsnapPoints(OdDb::kOsModeCen, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points),
            eInvalidInput);

  // Tracking: the axes through a point of a line, and an oblique line's own four directions.
  OdGePoint3dArray directions;
  EXPECT_EQ(tracker.getOtrackPoints(OdDb::kOsModeEnd, OdGePoint3d(2, 0, 0), directions), eOk);
  EXPECT_EQ(directions.size(), 4u);
  directions.clear();
  tracker.getOtrackPoints(OdDb::kOsModeEnd, OdGePoint3d(7, 4, 0), directions);
  ASSERT_EQ(directions.size(), 8u);
  EXPECT_TRUE(directions[4].isEqualTo(OdGePoint3d(0.6, 0.8, 0)));
  EXPECT_TRUE(directions[5].isEqualTo(OdGePoint3d(0.8, -0.6, 0)));
  directions.clear();
  tracker.getOtrackPoints(OdDb::kOsModeEnd, OdGePoint3d(4, 0, 0), directions);
  EXPECT_EQ(directions.size(), 12u) << "a point on two lines gets both lines' directions";
  directions.clear();
  EXPECT_EQ(tracker.getOtrackPoints(OdDb::kOsModeMid, OdGePoint3d(2, 0, 0), directions), eInvalidInput);
  EXPECT_EQ(tracker.getOtrackPoints(OdDb::kOsModeEnd, OdGePoint3d(20, 20, 0), directions), eOk);
  EXPECT_TRUE(directions.isEmpty());
}

// A typed direction or rotation: radians in [0, 2 pi), a negative angle counted from 2 pi, read
// in the "C" notation.
TEST(RoofOutlineTrackers, TypedAngles) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  const struct {
    const char16_t* text;
    bool read;
    double radians;
  } cases[] = {{u"7", true, 7.0 - kTwoPi}, {u"-1", true, kTwoPi - 1.0}, {u"-1.5708", true, kTwoPi - 1.5708},
               {u"0.5,7", true, 0.5}, {u"north", false, 0.0}, {u"1e400", false, 0.0}};
  for (const auto& c : cases) {
    double angle = 0.0;
    EXPECT_EQ(readTypedAngle(OdString(c.text), angle), c.read);
    EXPECT_NEAR(angle, c.radians, 1e-12);
  }
}

// --- in the plan view

class RoofTrackerView : public ViewsTest {
protected:
  void SetUp() override {
    ViewsTest::SetUp();
    const OdString file = path("b.dwg");
    ASSERT_TRUE(vhMakeVhCADTemplate(file.c_str(), buffer)) << text(buffer);
    doc = static_cast<VhDocBase*>(vhCreateDoc(file.c_str(), nullptr, nullptr, nullptr, buffer));
    ASSERT_NE(doc, nullptr) << text(buffer);
    documents.push_back(doc);
    view = addView(doc, kPlanName);
    ASSERT_NE(view, nullptr) << text(buffer);
    frameActiveViewport(doc);
    vhViewUpdate(view);
    window = static_cast<HWND>(static_cast<VhViewBase*>(view)->hostRecord().hwnd);
    gsView = static_cast<VhViewBase*>(view)->activeGsView();
    ASSERT_NE(gsView, nullptr);
  }
  Rgb at(double x, double y) const {
    return windowPixel(window, static_cast<int>(std::lround((x + 50.0) * 2.0)),
                       static_cast<int>(std::lround((50.0 - y) * 2.0)));
  }
  // Whether a pixel within a pixel of the drawing point has the colour (within 40 a channel).
  bool near(double x, double y, Rgb colour) const {
    for (double dx : {-0.5, 0.0, 0.5})
      for (double dy : {-0.5, 0.0, 0.5}) {
        const Rgb p = at(x + dx, y + dy);
        if (std::abs(p.r - colour.r) <= 40 && std::abs(p.g - colour.g) <= 40 && std::abs(p.b - colour.b) <= 40)
          return true;
      }
    return false;
  }
  RoofSimpleTracker makeTracker() {
    return RoofSimpleTracker(&state, doc->database(), OdDbObjectId(), OdCmEntityColor(255, 255, 0),
                             OdCmEntityColor(255, 128, 0), OdCmEntityColor(128, 255, 0));
  }

  VhDocBase* doc = nullptr;
  vhViewHandle view = nullptr;
  HWND window = nullptr;
  OdGsView* gsView = nullptr;
  RoofOutlineInputState state;
};

// At 2 pixels a unit: a line is hovered within 7.5 units, a grip within 2.5.
TEST_F(RoofTrackerView, WhatTheCursorHovers) {
  RoofSimpleTracker tracker = makeTracker();
  tracker.addDrawables(gsView);
  state.mode = 3;
  state.lines = {line(-20, 0, 20, 0), line(-20, 4, 20, 4)};
  struct Case {
    const char* name;
    OdGePoint3d cursor;
    std::int32_t selected;
    bool reference;
    std::int32_t hoverLine, hoverGrip;
    bool nearReference;
  };
  const Case cases[] = {
      {"between two lines: the first", {0, 2, 0}, -1, false, 0, 0, false},
      {"the second, nearer", {0, 3, 0}, -1, false, 1, 0, false},
      {"too far from both", {0, 25, 0}, -1, false, -1, 0, false},
      {"the reference point beats a nearer line", {0, 1, 0}, -1, true, -1, 0, true},
      // On the selected line's end grip, within reach of the other line too.
      {"a grip hit: no line", {20, 3, 0}, 1, false, -1, 3, false},
      {"a grip of an unselected line is none", {20, 3, 0}, -1, false, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.selectedLine = c.selected;
    tracker.showReference = c.reference;
    state.referencePoint.set(0, 6, 0);
    tracker.hoverLine = 1;  // what an earlier move left
    tracker.setValue(c.cursor);
    EXPECT_EQ(tracker.hoverLine, c.hoverLine);
    EXPECT_EQ(tracker.hoverGrip, c.hoverGrip);
    EXPECT_EQ(tracker.nearReference, c.nearReference);
  }
  tracker.removeDrawables(gsView);
}

TEST_F(RoofTrackerView, ThePreviewOnTheScreen) {
  RoofSimpleTracker tracker = makeTracker();
  const Rgb layer{255, 255, 255}, yellow{255, 255, 0}, orange{255, 128, 0};
  tracker.addDrawables(gsView);
  // Drawing: the lines in the layer's colour with their symbols (none on the gable), the rubber
  // line from the last point.
  state.mode = 2;
  state.lines = {line(-30, -20, 30, -20), line(30, -20, 30, 20, false)};
  tracker.base.set(30, 20, 0);
  tracker.setValue(OdGePoint3d(-30, 20, 0));
  vhViewUpdate(view);
  EXPECT_TRUE(near(0, -20, layer));
  EXPECT_TRUE(near(0, -19, layer)) << "the symbol's first corner, half a unit off the line";
  EXPECT_TRUE(near(0.5, -18.5, layer)) << "its hypotenuse";
  EXPECT_FALSE(near(28.5, 0.5, layer)) << "no symbol on the gable";
  EXPECT_TRUE(near(0, 20, layer)) << "the rubber line";

  // Selecting: the hovered line yellow, the selected one orange with its grips.
  state.mode = 3;
  state.selectedLine = 1;
  tracker.setValue(OdGePoint3d(0, -18, 0));
  ASSERT_EQ(tracker.hoverLine, 0);
  vhViewUpdate(view);
  EXPECT_TRUE(near(-10, -20, yellow));
  EXPECT_TRUE(near(30, 10, orange));
  const Rgb gripPixel = at(30, 0);
  EXPECT_FALSE(gripPixel == at(30, 10)) << "the middle grip covers the selected line";

  // The reference point: its marker in the layer's colour; filled yellow under the cursor.
  tracker.showReference = true;
  state.referencePoint.set(-10, 5, 0);
  state.selectedLine = -1;
  tracker.setValue(OdGePoint3d(-40, 40, 0));
  vhViewUpdate(view);
  EXPECT_TRUE(near(-10 + 0.5 * RoofSimpleTracker::kMarkerSize * 4, 5, layer)) << "the cross's arm";
  tracker.setValue(OdGePoint3d(-10, 6, 0));
  ASSERT_TRUE(tracker.nearReference);
  vhViewUpdate(view);
  EXPECT_TRUE(near(-10 + 0.25, 5, yellow));
  tracker.removeDrawables(gsView);

  // The curved roof's rectangle.
  RoofCurvedTracker curved(20.0, 10.0, OdGePoint3d(-10, -10, 0), OdCmEntityColor(255, 0, 0));
  curved.addDrawables(gsView);
  curved.setValue(OdGePoint3d(0, -10, 0));
  vhViewUpdate(view);
  EXPECT_TRUE(near(0, -10, Rgb{255, 0, 0}));
  EXPECT_TRUE(near(10, -5, Rgb{255, 0, 0}));
  EXPECT_TRUE(near(0, 0, Rgb{255, 0, 0}));
  curved.removeDrawables(gsView);
}

}  // namespace
