// The selection trackers as the plan view of a building draws them: the rectangle frame as an
// unfilled outline in white over a dark background and in black over a light one, the blended
// frame blue when dragged to the right and green to the left, and the rubber band.
#include <gtest/gtest.h>

#include "document/vh_doc_base.h"
#include "input/selection_trackers.h"
#include "views/vh_view_base.h"
#include "views_fixture.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"

namespace {

class TrackerDrawing : public ViewsTest {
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
  // The pixel of a drawing point of the framed square (-50, -50)-(50, 50) on 200 pixels.
  Rgb at(double x, double y) const {
    return windowPixel(window, static_cast<int>((x + 50.0) * 2.0), static_cast<int>((50.0 - y) * 2.0));
  }
  template <class T>
  Rgb frameEdge(const OdGePoint3d& first, const OdGePoint3d& opposite, Rgb* inside = nullptr) {
    OdSmartPtr<T> frame = makeTracker<T>(first, doc->database());
    frame->addDrawables(gsView);
    frame->setValue(opposite);
    vhViewUpdate(view);
    // The edge's pixel column may round either way: the one of the three that is not background.
    const Rgb background = at(-45, 45);
    Rgb edge = background;
    for (const double dx : {-0.5, 0.0, 0.5})
      if (const Rgb p = at(first.x + dx, (first.y + opposite.y) / 2.0); !(p == background)) edge = p;
    if (inside != nullptr) *inside = at((first.x + opposite.x) / 2.0, (first.y + opposite.y) / 2.0);
    frame->removeDrawables(gsView);
    return edge;
  }

  VhDocBase* doc = nullptr;
  vhViewHandle view = nullptr;
  HWND window = nullptr;
  OdGsView* gsView = nullptr;
};

TEST_F(TrackerDrawing, TheFrameIsAnOutlineInTheColourThatStandsOutOfTheBackground) {
  Rgb inside{};
  EXPECT_EQ(frameEdge<RectFrame>({-20, -20, 0}, {20, 10, 0}, &inside), (Rgb{255, 255, 255}));
  const Rgb background = at(-45, 45);
  EXPECT_EQ(inside, background);  // unfilled
  vhViewSetBackColor(view, static_cast<int32_t>(0xFFE0E0E0u));
  EXPECT_EQ(frameEdge<RectFrame>({-20, -20, 0}, {20, 10, 0}, &inside), (Rgb{0, 0, 0}));
  EXPECT_EQ(inside, (Rgb{0xE0, 0xE0, 0xE0}));
}

TEST_F(TrackerDrawing, TheBlendedFrameIsBlueRightwardsAndGreenLeftwards) {
  const Rgb background = at(-45, 45);
  Rgb inside{};
  frameEdge<EnhRectFrame>({-20, -20, 0}, {20, 10, 0}, &inside);
  // Blue at alpha 127 over the background.
  EXPECT_NEAR(inside.b, 255 * 127 / 255 + background.b * 128 / 255, 3);
  EXPECT_NEAR(inside.r, background.r * 128 / 255, 3);
  EXPECT_NEAR(inside.g, background.g * 128 / 255, 3);
  frameEdge<EnhRectFrame>({20, -20, 0}, {-20, 10, 0}, &inside);
  EXPECT_NEAR(inside.g, 255 * 127 / 255 + background.g * 128 / 255, 3);
  EXPECT_NEAR(inside.b, background.b * 128 / 255, 3);
}

TEST_F(TrackerDrawing, TheRubberBandRunsFromTheBaseToTheCursor) {
  OdSmartPtr<RubberBand> band = makeTracker<RubberBand>(OdGePoint3d(-30, 0, 0), doc->database());
  band->addDrawables(gsView);
  band->setValue(OdGePoint3d(30, 0, 0));
  vhViewUpdate(view);
  EXPECT_EQ(at(0, 0), (Rgb{255, 255, 255}));
  EXPECT_NE(at(40, 0), (Rgb{255, 255, 255}));
  band->removeDrawables(gsView);
}

}  // namespace
