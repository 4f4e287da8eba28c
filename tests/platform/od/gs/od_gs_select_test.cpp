// Selection by what was drawn: a point pick box of 5 pixels around the cursor, window and
// crossing boxes, nested drawables with their parent chain, ignored geometry.

#include <gtest/gtest.h>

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
  bool selected(const OdGiPathNode& node, const OdGiViewport&) override {
    hits.push_back({node.transientDrawable(), node.parent() != nullptr ? node.parent()->transientDrawable() : nullptr,
                    node.selectionMarker()});
    return true;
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

}  // namespace
