// When the device records a root drawable again and when it draws from what it recorded: a view
// invalidate or a camera move redraws from the record; a change the model reports, a new render
// mode or palette, a root without a model after an invalidate, or a drawable drawn at every
// update records again. Each case draws a square whose colour the drawable reads when it draws,
// so the picture shows which record the update used. Views that outlive their device, and roots
// erased after their graphics went into GL buffers, leave nothing behind.

#include <gtest/gtest.h>

#include "gs_test_support.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"

namespace {

constexpr int kColorTol = 3;

struct RecordCase {
  const char* name;
  bool withModel;
  bool perView;  // drawn by viewportDraw rather than worldDraw
  bool everyUpdate;
  // What happens between the first update and the second (the colour has changed meanwhile).
  void (*act)(OdGsDevice& device, OdGsView& view, OdGsModel* model, OdGiDrawable* root, OdGiDrawable* other);
  bool recordedAgain;
};

const RecordCase kRecordCases[] = {
    {"view_invalidate", true, false, false, [](OdGsDevice&, OdGsView& v, OdGsModel*, OdGiDrawable*, OdGiDrawable*) { v.invalidate(); }, false},
    {"device_invalidate", true, false, false, [](OdGsDevice& d, OdGsView&, OdGsModel*, OdGiDrawable*, OdGiDrawable*) { d.invalidate(); }, false},
    {"pan", true, false, false, [](OdGsDevice&, OdGsView& v, OdGsModel*, OdGiDrawable*, OdGiDrawable*) { v.dolly(3, 2, 0); }, false},
    {"viewport_draw_after_pan", true, true, false, [](OdGsDevice&, OdGsView& v, OdGsModel*, OdGiDrawable*, OdGiDrawable*) { v.dolly(3, 2, 0); }, false},
    {"viewport_draw_after_zoom", true, true, false, [](OdGsDevice&, OdGsView& v, OdGsModel*, OdGiDrawable*, OdGiDrawable*) { v.zoom(1.5); }, false},
    {"no_model_view_invalidate", false, false, false, [](OdGsDevice&, OdGsView& v, OdGsModel*, OdGiDrawable*, OdGiDrawable*) { v.invalidate(); }, true},
    {"no_model_no_change", false, false, false, [](OdGsDevice&, OdGsView&, OdGsModel*, OdGiDrawable*, OdGiDrawable*) {}, false},
    {"model_invalidate_all", true, false, false, [](OdGsDevice&, OdGsView&, OdGsModel* m, OdGiDrawable*, OdGiDrawable*) { m->invalidate(OdGsModel::kInvalidateAll); }, true},
    {"root_modified", true, false, false, [](OdGsDevice&, OdGsView&, OdGsModel* m, OdGiDrawable* r, OdGiDrawable*) { m->onModified(r, nullptr); }, true},
    {"other_root_modified", true, false, false, [](OdGsDevice&, OdGsView&, OdGsModel* m, OdGiDrawable*, OdGiDrawable* o) { m->onModified(o, nullptr); }, false},
    {"nested_modified", true, false, false, [](OdGsDevice&, OdGsView&, OdGsModel* m, OdGiDrawable*, OdGiDrawable* o) { m->onModified(o, o); }, true},
    {"nested_added", true, false, false, [](OdGsDevice&, OdGsView&, OdGsModel* m, OdGiDrawable*, OdGiDrawable* o) { m->onAdded(o, o); }, true},
    {"nested_erased", true, false, false, [](OdGsDevice&, OdGsView&, OdGsModel* m, OdGiDrawable*, OdGiDrawable* o) { m->onErased(o, o); }, true},
    {"render_mode", true, false, false, [](OdGsDevice&, OdGsView& v, OdGsModel*, OdGiDrawable*, OdGiDrawable*) { v.setMode(OdGsView::kFlatShaded); }, true},
    {"palette", true, false, false,
     [](OdGsDevice& d, OdGsView&, OdGsModel*, OdGiDrawable*, OdGiDrawable*) {
       int n = 0;
       const ODCOLORREF* p = d.getLogicalPalette(n);
       const std::vector<ODCOLORREF> copy(p, p + n);
       d.setLogicalPalette(copy.data(), n);
     },
     true},
    {"every_update", true, false, true, [](OdGsDevice&, OdGsView&, OdGsModel*, OdGiDrawable*, OdGiDrawable*) {}, true},
    {"every_update_viewport_draw", true, true, true, [](OdGsDevice&, OdGsView&, OdGsModel*, OdGiDrawable*, OdGiDrawable*) {}, true},
};

class GsRecordTest : public GsFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(GsRecordTest, TheSecondUpdateDrawsTheRecordItShould) {
  const RecordCase& c = GetParam();
  int red = 255, records = 0;
  auto draw = [&](OdGiGeometry& geometry, OdGiSubEntityTraits& traits) {
    ++records;
    traits.setTrueColor(OdCmEntityColor(static_cast<OdUInt8>(red), 0, 0));
    traits.setFillType(kOdGiFillAlways);
    const OdGePoint3d pts[] = {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0}};
    geometry.polygon(4, pts);
  };
  auto d = makeDrawable(nullptr);
  if (c.perView) d->perView = [&](OdGiViewportDraw* vd) { draw(vd->geometry(), vd->subEntityTraits()); };
  else d->world = [&](OdGiWorldDraw* wd) { draw(wd->geometry(), wd->subEntityTraits()); };
  d->everyUpdate = c.everyUpdate;
  auto other = makeDrawable([](OdGiWorldDraw*) {});
  OdGsModelPtr model = c.withModel ? device->createModel() : OdGsModelPtr();
  view->add(d.get(), model.get());
  view->add(other.get(), model.get());
  update();
  ASSERT_EQ(records, 1);
  ASSERT_NEAR(pixel(100, 60)[0], 255, kColorTol);

  red = 100;
  c.act(*device, *view, model.get(), d.get(), other.get());
  update();
  EXPECT_EQ(records, c.recordedAgain ? 2 : 1);
  EXPECT_NEAR(pixel(100, 60)[0], c.recordedAgain ? 100 : 255, kColorTol);
  // A drawable drawn at every update never leaves the view valid; any other does after a draw.
  EXPECT_EQ(view->isValid(), !c.everyUpdate);
}

INSTANTIATE_TEST_SUITE_P(Cases, GsRecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

using GsRecordLifetimeTest = GsFixture;

TEST_F(GsRecordLifetimeTest, AnErasedRootGoesAndTheOthersStay) {
  auto square = [](int x0, OdUInt8 g) {
    return makeDrawable([x0, g](OdGiWorldDraw* wd) {
      wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, g, 0));
      wd->subEntityTraits().setFillType(kOdGiFillAlways);
      const OdGePoint3d pts[] = {{double(x0), -10, 0}, {x0 + 20.0, -10, 0}, {x0 + 20.0, 10, 0}, {double(x0), 10, 0}};
      wd->geometry().polygon(4, pts);
    });
  };
  OdGsModelPtr model = device->createModel();
  auto left = square(-50, 200), right = square(30, 120);
  view->add(left.get(), model.get());
  view->add(right.get(), model.get());
  update();
  ASSERT_NEAR(pixel(100 - 40, 60)[1], 200, kColorTol);
  ASSERT_NEAR(pixel(100 + 40, 60)[1], 120, kColorTol);
  ASSERT_TRUE(view->erase(left.get()));
  view->invalidate();
  update();
  EXPECT_NEAR(pixel(100 - 40, 60)[1], 0, kColorTol);
  EXPECT_NEAR(pixel(100 + 40, 60)[1], 120, kColorTol);
  view->eraseAll();
  view->invalidate();
  update();
  EXPECT_NEAR(pixel(100 + 40, 60)[1], 0, kColorTol);
}

TEST_F(GsRecordLifetimeTest, AViewHeldPastItsDeviceForgetsIt) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    const OdGePoint3d pts[] = {{-10, 0, 0}, {10, 0, 0}};
    wd->geometry().polyline(2, pts);
  });
  OdGsModelPtr model = device->createModel();
  view->add(d.get(), model.get());
  update();
  OdGsViewPtr kept = view;
  view = nullptr;
  device = nullptr;  // the device goes with its GL context while the view is still held
  EXPECT_EQ(kept->device(), nullptr);
  EXPECT_TRUE(kept->erase(d.get()));
  kept = nullptr;
}

}  // namespace
