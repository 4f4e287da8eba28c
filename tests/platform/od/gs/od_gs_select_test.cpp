// Selection by what was drawn: a point pick box of 5 pixels around the cursor, window and
// crossing boxes, fences and window/crossing polygons, one path per selection marker, nested
// drawables with their parent chain, ignored geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gs_test_support.h"
#include "od/gs/OdGsSelectionReactor.h"

namespace {

struct Hit {
  const OdGiDrawable* drawable;
  const OdGiDrawable* parent;
  OdGsMarker marker;
};

struct Collect : OdGsSelectionReactor {
  std::vector<Hit> hits;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override {
    hits.push_back({node.transientDrawable(), node.parent() != nullptr ? node.parent()->transientDrawable() : nullptr,
                    node.selectionMarker()});
    return kContinue;
  }
};

using GsSelectTest = GsFixture;

void line(OdGiWorldDraw* wd, double x0, double y0, double x1, double y1) {
  const OdGePoint3d pts[] = {{x0, y0, 0}, {x1, y1, 0}};
  wd->geometry().polyline(2, pts);
}

TEST_F(GsSelectTest, PointPickHitsAThinLineFivePixelsAwayButNotSix) {
  // World y 0 is device row 60.
  auto d = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -50, 0, 50, 0); });
  view->add(d.get(), nullptr);
  update();
  struct Row {
    int y;
    bool hit;
  };
  for (Row row : {Row{60, true}, Row{65, true}, Row{55, true}, Row{66, false}, Row{54, false}}) {
    Collect c;
    const OdGsDCPoint at{100, row.y};
    view->select(&at, 1, &c, OdGsView::kPoint);
    EXPECT_EQ(!c.hits.empty(), row.hit) << "row " << row.y;
  }
}

TEST_F(GsSelectTest, WindowTakesWhatIsInsideCrossingWhatTouches) {
  auto inside = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -10, 0, 10, 0); });
  auto across = makeDrawable([](OdGiWorldDraw* wd) { line(wd, 0, 10, 60, 10); });
  auto away = makeDrawable([](OdGiWorldDraw* wd) { line(wd, 70, -40, 90, -40); });
  view->add(inside.get(), nullptr);
  view->add(across.get(), nullptr);
  view->add(away.get(), nullptr);
  update();
  // World box (-30, -20) .. (30, 20).
  const OdGsDCPoint box[] = {{70, 40}, {130, 80}};
  Collect window, crossing;
  view->select(box, 2, &window, OdGsView::kWindow);
  view->select(box, 2, &crossing, OdGsView::kCrossing);
  ASSERT_EQ(window.hits.size(), 1u);
  EXPECT_EQ(window.hits[0].drawable, inside.get());
  ASSERT_EQ(crossing.hits.size(), 2u);
  EXPECT_EQ(crossing.hits[0].drawable, inside.get());
  EXPECT_EQ(crossing.hits[1].drawable, across.get());
}

TEST_F(GsSelectTest, CrossingHitsAFillThatCoversTheWholeBox) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    const OdGePoint3d pts[] = {{-80, -50, 0}, {80, -50, 0}, {80, 50, 0}, {-80, 50, 0}};
    wd->subEntityTraits().setFillType(kOdGiFillAlways);
    wd->geometry().polygon(4, pts);
  });
  view->add(d.get(), nullptr);
  update();
  Collect c;
  const OdGsDCPoint at{100, 60};
  view->select(&at, 1, &c, OdGsView::kPoint);
  EXPECT_EQ(c.hits.size(), 1u);
}

TEST_F(GsSelectTest, NestedDrawableReportsItsParentAndMarker) {
  auto child = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -5, 0, 5, 0); });
  auto parent = makeDrawable([&](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setSelectionMarker(7);
    wd->geometry().draw(child.get());
  });
  view->add(parent.get(), nullptr);
  update();
  Collect c;
  const OdGsDCPoint at{100, 61};
  view->select(&at, 1, &c, OdGsView::kPoint);
  ASSERT_EQ(c.hits.size(), 1u);
  EXPECT_EQ(c.hits[0].drawable, child.get());
  EXPECT_EQ(c.hits[0].parent, parent.get());
  EXPECT_EQ(c.hits[0].marker, 7);
}

TEST_F(GsSelectTest, GeometryDrawnWithIgnoreSelectionIsNotPicked) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
    line(wd, -50, 0, 50, 0);
  });
  view->add(d.get(), nullptr);
  update();
  Collect c;
  const OdGsDCPoint at{100, 60};
  view->select(&at, 1, &c, OdGsView::kPoint);
  EXPECT_TRUE(c.hits.empty());
}

// Three lines, in device pixels (x = 100 + world x, y = 60 - world y):
//   low    y 70, x 80..120      high   y 50, x 80..120      corner y 42, x 72..78
struct RegionCase {
  const char* name;
  OdGsView::SelectionMode mode;
  std::vector<OdGsDCPoint> points;
  std::string expected;  // the names hit, in drawing order
};

const RegionCase kRegionCases[] = {
    // Triangle (70,80) (130,80) (100,40): low lies inside (its row spans x 77.5..122.5), high
    // crosses both slanted edges (row 50 spans 92.5..107.5), corner is in the bounding box only.
    {"triangle_window", OdGsView::kWPoly, {{70, 80}, {130, 80}, {100, 40}}, "low"},
    {"triangle_crossing", OdGsView::kCPoly, {{70, 80}, {130, 80}, {100, 40}}, "low high"},
    // A U open at the bottom between x 90 and 110 below y 55: low has both ends in the legs but
    // runs through the notch, so it is not wholly inside; high and corner lie in the top bar.
    {"u_window", OdGsView::kWPoly,
     {{70, 40}, {130, 40}, {130, 80}, {110, 80}, {110, 55}, {90, 55}, {90, 80}, {70, 80}}, "high corner"},
    {"u_crossing", OdGsView::kCPoly,
     {{70, 40}, {130, 40}, {130, 80}, {110, 80}, {110, 55}, {90, 55}, {90, 80}, {70, 80}}, "low high corner"},
    // Fences take what their segments cross, not the box of their points.
    {"fence_one_segment", OdGsView::kFence, {{100, 60}, {100, 75}}, "low"},
    // The second segment runs from (100,75) to (85,40): row 50 at x 89.3, row 42 at x 85.9.
    {"fence_chain", OdGsView::kFence, {{100, 60}, {100, 75}, {85, 40}}, "low high"},
    {"fence_between_lines", OdGsView::kFence, {{70, 45}, {125, 45}, {125, 75}}, ""},
    {"fence_across_both", OdGsView::kFence, {{110, 30}, {110, 80}}, "low high"},
    // Fewer than three corners: the box of the two points, as for window.
    {"polygon_of_two_points", OdGsView::kWPoly, {{70, 40}, {130, 80}}, "low high corner"},
};

TEST_F(GsSelectTest, FencesAndPolygonsTakeWhatTheirShapeMeets) {
  auto low = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -20, -10, 20, -10); });
  auto high = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -20, 10, 20, 10); });
  auto corner = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -28, 18, -22, 18); });
  view->add(low.get(), nullptr);
  view->add(high.get(), nullptr);
  view->add(corner.get(), nullptr);
  update();
  for (const RegionCase& row : kRegionCases) {
    Collect c;
    view->select(row.points.data(), static_cast<int>(row.points.size()), &c, row.mode);
    std::string got;
    for (const Hit& h : c.hits) {
      if (!got.empty()) got += ' ';
      got += h.drawable == low.get() ? "low" : h.drawable == high.get() ? "high" : "corner";
    }
    EXPECT_EQ(got, row.expected) << row.name;
  }
}

TEST_F(GsSelectTest, EachSelectionMarkerIsReportedOnItsOwn) {
  // Three short vertical strokes at device x 80, 100 and 120 (rows 55..65), markers 1, 2, 3.
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    for (int i = 0; i < 3; ++i) {
      wd->subEntityTraits().setSelectionMarker(i + 1);
      line(wd, -20 + 20 * i, -5, -20 + 20 * i, 5);
    }
  });
  view->add(d.get(), nullptr);
  update();
  struct Row {
    const char* name;
    OdGsView::SelectionMode mode;
    std::vector<OdGsDCPoint> points;
    std::vector<OdGsMarker> markers;
  };
  const Row rows[] = {
      {"pick_middle", OdGsView::kPoint, {{101, 60}}, {2}},
      {"fence_over_outer_two", OdGsView::kFence, {{75, 60}, {85, 60}, {110, 70}, {125, 60}}, {1, 3}},
      {"crossing_box_right", OdGsView::kCrossing, {{95, 50}, {130, 70}}, {2, 3}},
      {"window_around_all", OdGsView::kWindow, {{70, 50}, {130, 70}}, {1, 2, 3}},
      // A window takes the drawable only when all of it is inside, never a part of it.
      {"window_around_part", OdGsView::kWindow, {{95, 50}, {130, 70}}, {}},
  };
  for (const Row& row : rows) {
    Collect c;
    view->select(row.points.data(), static_cast<int>(row.points.size()), &c, row.mode);
    std::vector<OdGsMarker> got;
    for (const Hit& h : c.hits) {
      EXPECT_EQ(h.drawable, d.get()) << row.name;
      got.push_back(h.marker);
    }
    EXPECT_EQ(got, row.markers) << row.name;
  }
}

}  // namespace

namespace {

// A comb of separate strokes drawn one after the other in one state, as a hatch's pattern is:
// each stroke is drawn and picked on its own, the gaps between them are neither, and a window
// takes the comb only when every stroke lies inside it.
TEST_F(GsSelectTest, SeparateStrokesOfOneStateAreEachDrawnAndPickedOnTheirOwn) {
  // Strokes at world x -80, -60, ..., 80 from y -20 to 20 (device rows 40 to 80).
  auto comb = makeDrawable([](OdGiWorldDraw* wd) {
    for (int x = -80; x <= 80; x += 20) line(wd, x, -20, x, 20);
  });
  view->add(comb.get(), nullptr);
  update();
  const auto lit = [](const Rgba& p) { return p[0] + p[1] + p[2] > 0; };
  const auto pixelOf = [&](double x, double y) {
    const OdGePoint3d d = toDevice(OdGePoint3d(x, y, 0));
    return OdGsDCPoint{static_cast<OdInt32>(std::lround(d.x)), static_cast<OdInt32>(std::lround(d.y))};
  };
  for (int x = -80; x <= 80; x += 20) {
    EXPECT_TRUE(anyPixelNear(OdGePoint3d(x, 0, 0), lit)) << "stroke at " << x;
    EXPECT_TRUE(anyPixelNear(OdGePoint3d(x, 15, 0), lit)) << "stroke at " << x;
  }
  for (int x = -70; x <= 70; x += 20) EXPECT_FALSE(anyPixelNear(OdGePoint3d(x, 0, 0), lit)) << "gap at " << x;
  const auto picked = [&](double x, double y) {
    const OdGsDCPoint at = pixelOf(x, y);
    Collect c;
    view->select(&at, 1, &c, OdGsView::kPoint);
    return !c.hits.empty();
  };
  EXPECT_TRUE(picked(20, 0)) << "a stroke in the middle of the comb";
  EXPECT_TRUE(picked(80, 10)) << "the last stroke";
  EXPECT_FALSE(picked(30, 0)) << "between two strokes";
  EXPECT_FALSE(picked(20, 30)) << "beyond the strokes' ends";
  const auto boxed = [&](double x0, double y0, double x1, double y1, OdGsView::SelectionMode mode) {
    const OdGsDCPoint box[] = {pixelOf(x0, y0), pixelOf(x1, y1)};
    Collect c;
    view->select(box, 2, &c, mode);
    return c.hits.size();
  };
  EXPECT_EQ(boxed(-95, -25, 95, 25, OdGsView::kWindow), 1u);
  EXPECT_EQ(boxed(-95, -25, 50, 25, OdGsView::kWindow), 0u) << "the two last strokes lie outside";
  EXPECT_EQ(boxed(15, -5, 25, 5, OdGsView::kCrossing), 1u) << "one stroke crossed";
  EXPECT_EQ(boxed(25, -5, 35, 5, OdGsView::kCrossing), 0u) << "a gap";
}

}  // namespace
