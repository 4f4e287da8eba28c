// The selection protocol: what the reactor's answers do (go on, stop, skip a drawable, ask for
// descriptors), the order of a one-point pick (nearest first, then nearer the eye in 3D, then
// drawn on top), the tiny crossing box of a quick pick, and the transforms a callback sees.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gs_test_support.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiViewport.h"
#include "od/gs/OdGsSelectionReactor.h"
#include "od/gs/OdGsView.h"

namespace {

using GsSelectProtocolTest = GsFixture;

void line(OdGiWorldDraw* wd, double x0, double y0, double x1, double y1, double z = 0.0) {
  const OdGePoint3d pts[] = {{x0, y0, z}, {x1, y1, z}};
  wd->geometry().polyline(2, pts);
}

void square(OdGiWorldDraw* wd, double x0, double y0, double side, double z) {
  const OdGePoint3d pts[] = {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
  wd->subEntityTraits().setFillType(kOdGiFillAlways);
  wd->geometry().polygon(4, pts);
}

bool isIdentity(const OdGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::abs(m[r][c] - (r == c ? 1.0 : 0.0)) > 1e-9) return false;
  return true;
}

// Answers by a rule and writes down what it was told.
struct Recorder : OdGsSelectionReactor {
  std::function<OdUInt32(const OdGiPathNode&)> answer = [](const OdGiPathNode&) { return OdUInt32(kContinue); };
  bool markSkip = false;
  std::vector<std::pair<const OdGiDrawable*, OdGsMarker>> paths;
  std::vector<std::vector<const OdGiDrawable*>> descriptors;  // each chain, innermost first
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override {
    paths.emplace_back(node.transientDrawable(), node.selectionMarker());
    return answer(node);
  }
  bool selected(const OdGiDrawableDesc& desc) override {
    std::vector<const OdGiDrawable*> chain;
    for (const OdGiDrawableDesc* d = &desc; d != nullptr; d = d->pParent) chain.push_back(d->pTransientDrawable);
    descriptors.push_back(chain);
    if (markSkip) desc.markToSkipFlags |= OdGiDrawableDesc::kSkipDrawable;
    return true;
  }
};

TEST_F(GsSelectProtocolTest, ReactorAnswersSteerTheSelection) {
  // A reference with a stroke of its own (marker 5) and an inner drawable drawn twice (markers
  // 1 and 2 each time), a line, and a drawable with markers 0 (none), 1 and 2.
  auto inner = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setSelectionMarker(1);
    line(wd, -40, -5, -40, 5);
    wd->subEntityTraits().setSelectionMarker(2);
    line(wd, -35, -5, -35, 5);
  });
  auto ref = makeDrawable([&](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setSelectionMarker(5);
    line(wd, -50, -5, -50, 5);
    wd->geometry().draw(inner.get());
    wd->geometry().draw(inner.get());
  });
  auto plain = makeDrawable([](OdGiWorldDraw* wd) { line(wd, 0, -5, 0, 5); });
  auto marked = makeDrawable([](OdGiWorldDraw* wd) {
    for (int m = 0; m < 3; ++m) {
      wd->subEntityTraits().setSelectionMarker(m);
      line(wd, 20 + 5 * m, -5, 20 + 5 * m, 5);
    }
  });
  view->add(ref.get(), nullptr);
  view->add(plain.get(), nullptr);
  view->add(marked.get(), nullptr);
  update();
  const OdGsDCPoint box[] = {{40, 50}, {160, 70}};
  auto run = [&](Recorder& r) { view->select(box, 2, &r, OdGsView::kCrossing); };

  Recorder all;
  run(all);
  // The reference's stroke, twice the inner's two markers, the line, the three markers.
  EXPECT_EQ(all.paths.size(), 1u + 4u + 1u + 3u);

  Recorder first;
  first.answer = [](const OdGiPathNode&) { return OdUInt32(OdGsSelectionReactor::kBreak); };
  run(first);
  EXPECT_EQ(first.paths.size(), 1u);

  // Skipping the reference drops what is drawn in it; skipping the marked drawable's first
  // marker drops its other two.
  Recorder skip;
  skip.answer = [&](const OdGiPathNode& n) {
    const bool drop = n.transientDrawable() == ref.get() || n.transientDrawable() == marked.get();
    return OdUInt32(drop ? OdGsSelectionReactor::kSkipDrawable : OdGsSelectionReactor::kContinue);
  };
  run(skip);
  ASSERT_EQ(skip.paths.size(), 3u);
  EXPECT_EQ(skip.paths[0].first, ref.get());
  EXPECT_EQ(skip.paths[1].first, plain.get());
  EXPECT_EQ(skip.paths[2].first, marked.get());

  // Descriptors: one a drawable, with its parents; the inner one is offered twice unless marked.
  for (bool mark : {false, true}) {
    SCOPED_TRACE(mark ? "marked not to offer again" : "unmarked");
    Recorder desc;
    desc.markSkip = mark;
    desc.answer = [](const OdGiPathNode&) { return OdUInt32(OdGsSelectionReactor::kNotImplemented); };
    run(desc);
    ASSERT_EQ(desc.descriptors.size(), mark ? 4u : 5u);
    EXPECT_EQ(desc.descriptors[0], (std::vector<const OdGiDrawable*>{ref.get()}));
    EXPECT_EQ(desc.descriptors[1], (std::vector<const OdGiDrawable*>{inner.get(), ref.get()}));
    EXPECT_EQ(desc.descriptors.back(), (std::vector<const OdGiDrawable*>{marked.get()}));
  }
}

TEST_F(GsSelectProtocolTest, OnePointPickReportsTheNearestFirst) {
  // World y 0 is device row 60: lines 2 and 4 pixels from the pick, drawn either way round.
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near drawn first" : "far drawn first");
    view->eraseAll();
    auto nearLine = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -50, 2, 50, 2); });
    auto farLine = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -50, -4, 50, -4); });
    view->add((nearFirst ? nearLine : farLine).get(), nullptr);
    view->add((nearFirst ? farLine : nearLine).get(), nullptr);
    update();
    Recorder r;
    const OdGsDCPoint at{100, 60};
    view->select(&at, 1, &r, OdGsView::kPoint);
    ASSERT_EQ(r.paths.size(), 2u);
    EXPECT_EQ(r.paths[0].first, nearLine.get());
  }
}

TEST_F(GsSelectProtocolTest, OverlapsGoOnTopFirstInPlanAndFrontFirstIn3d) {
  // The square at z 10 lies nearer the eye of the top view but is drawn first.
  auto front = makeDrawable([](OdGiWorldDraw* wd) { square(wd, -20, -20, 40, 10); });
  auto back = makeDrawable([](OdGiWorldDraw* wd) { square(wd, -20, -20, 40, 0); });
  view->add(front.get(), nullptr);
  view->add(back.get(), nullptr);
  struct Row {
    OdGsView::RenderMode mode;
    const char* firstName;
  };
  for (Row row : {Row{OdGsView::k2DOptimized, "back"}, Row{OdGsView::kGouraudShaded, "front"}}) {
    SCOPED_TRACE(row.firstName);
    view->setMode(row.mode);
    update();
    Recorder r;
    // The orbit-centre pick's small crossing box.
    const OdGsDCPoint box[] = {{98, 58}, {102, 62}};
    view->select(box, 2, &r, OdGsView::kCrossing);
    ASSERT_EQ(r.paths.size(), 2u);
    EXPECT_EQ(std::string(r.paths[0].first == front.get() ? "front" : "back"), row.firstName);
  }
}

TEST_F(GsSelectProtocolTest, TinyCrossingBoxIsThePickBoxAroundItsCentre) {
  auto close = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -50, 1, 50, 1); });
  auto away = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -50, -6, 50, -6); });
  view->add(close.get(), nullptr);
  view->add(away.get(), nullptr);
  update();
  Recorder r;
  const OdGsDCPoint box[] = {{100, 60}, {100, 60}};
  view->select(box, 2, &r, OdGsView::kCrossing);
  ASSERT_EQ(r.paths.size(), 1u);
  EXPECT_EQ(r.paths[0].first, close.get());
}

TEST_F(GsSelectProtocolTest, CallbackSeesTheTransformsTheDrawableWasDrawnUnder) {
  const OdGeMatrix3d placed = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)) * OdGeMatrix3d::scaling(2.0) *
                              OdGeMatrix3d::rotation(std::numbers::pi / 2, OdGeVector3d::kZAxis);
  auto inner = makeDrawable([](OdGiWorldDraw* wd) { line(wd, 0, 0, 15, 0); });
  auto ref = makeDrawable([&](OdGiWorldDraw* wd) {
    wd->geometry().pushModelTransform(placed);
    wd->geometry().draw(inner.get());
    wd->geometry().popModelTransform();
  });
  auto plain = makeDrawable([](OdGiWorldDraw* wd) { line(wd, -60, -30, -40, -30); });
  view->add(ref.get(), nullptr);
  view->add(plain.get(), nullptr);
  update();

  struct Transforms : OdGsSelectionReactor {
    std::vector<std::pair<const OdGiDrawable*, OdGeMatrix3d>> modelToWorld;
    OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport& vp) override {
      modelToWorld.emplace_back(node.transientDrawable(), vp.getEyeToWorldTransform() * vp.getModelToEyeTransform());
      return kContinue;
    }
  } t;
  const OdGsDCPoint box[] = {{30, 10}, {170, 110}};
  view->select(box, 2, &t, OdGsView::kCrossing);
  ASSERT_EQ(t.modelToWorld.size(), 2u);
  // The inner line's own end (15, 0) lands on the pixel where it was drawn: (10, 30) in world.
  const OdGePoint3d end = t.modelToWorld[0].second * OdGePoint3d(15, 0, 0);
  const OdGePoint3d drawnAt = toDevice(OdGePoint3d(10, 30, 0));
  const OdGePoint3d mapped = toDevice(end);
  EXPECT_NEAR(mapped.x, drawnAt.x, 0.5);
  EXPECT_NEAR(mapped.y, drawnAt.y, 0.5);
  EXPECT_TRUE(isIdentity(t.modelToWorld[1].second));
  // Outside a callback the view's own transforms stand.
  const auto* vp = dynamic_cast<const OdGiViewport*>(view.get());
  ASSERT_NE(vp, nullptr);
  EXPECT_TRUE(isIdentity(vp->getEyeToWorldTransform() * vp->getModelToEyeTransform()));
}

}  // namespace
