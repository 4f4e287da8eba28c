// Pixel probes of what the device draws: lines, translucent fills, shells with holes, shaded
// solids with back faces discarded, text whose ink matches its extents, overlay models.
// The fixture maps one world unit onto one pixel with the origin at pixel (100, 60).

#include <gtest/gtest.h>

#include <algorithm>

#include "gs_test_support.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbVisualStyle.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiRasterImage.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdRxVariantValue.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

using GsRenderTest = GsFixture;

constexpr int kColorTol = 3;

void expectColor(const Rgba& got, int r, int g, int b) {
  EXPECT_NEAR(got[0], r, kColorTol);
  EXPECT_NEAR(got[1], g, kColorTol);
  EXPECT_NEAR(got[2], b, kColorTol);
}

void square(OdGiWorldDraw* wd, double x0, double y0, double x1, double y1, double z = 0.0) {
  const OdGePoint3d pts[] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  wd->subEntityTraits().setFillType(kOdGiFillAlways);
  wd->geometry().polygon(4, pts);
}

TEST_F(GsRenderTest, LineIsDrawnInItsColourAndNothingElse) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 255, 0));
    const OdGePoint3d pts[] = {{-50, 0.5, 0}, {50, 0.5, 0}};
    wd->geometry().polyline(2, pts);
  });
  view->add(d.get(), nullptr);
  update();
  // World y 0.5 is the middle of row 59.
  expectColor(pixel(100, 59), 255, 255, 0);
  expectColor(pixel(100, 55), 0, 0, 0);
  expectColor(pixel(160, 59), 0, 0, 0);  // past the line's end
}

TEST_F(GsRenderTest, TranslucentFillBlendsOverTheOneBelow) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
    square(wd, -40, -30, 40, 30);
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 0, 255));
    wd->subEntityTraits().setTransparency(OdCmTransparency(OdUInt8(128)));
    square(wd, 0, -30, 80, 30);
  });
  view->add(d.get(), nullptr);
  update();
  expectColor(pixel(80, 60), 255, 0, 0);     // red alone
  expectColor(pixel(120, 60), 127, 0, 128);  // half blue over red
  expectColor(pixel(160, 60), 0, 0, 128);    // half blue over the black background
}

TEST_F(GsRenderTest, TraitsSaverRestoresColourAndFill) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    OdGiSubEntityTraits& t = wd->subEntityTraits();
    t.setTrueColor(OdCmEntityColor(255, 0, 0));
    t.setFillType(kOdGiFillAlways);
    {
      OdGiSubEntityTraitsSaver saver(&t);
      t.setTrueColor(OdCmEntityColor(0, 0, 255));
      t.setFillType(kOdGiFillNever);
    }
    const OdGePoint3d pts[] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    wd->geometry().polygon(4, pts);
  });
  view->add(d.get(), nullptr);
  update();
  expectColor(pixel(100, 60), 255, 0, 0);
}

TEST_F(GsRenderTest, RasterImageIsDrawnWithItsRowsBottomUp) {
  FourColourImage image;  // bottom row red, green; top row blue, white
  auto d = makeDrawable([&](OdGiWorldDraw* wd) {
    // Each image pixel 20 units wide, lower-left corner at the world origin.
    wd->geometry().rasterImageDc(OdGePoint3d(0, 0, 0), OdGeVector3d(20, 0, 0), OdGeVector3d(0, 20, 0), &image);
  });
  view->add(d.get(), nullptr);
  update();
  expectColor(pixel(110, 50), 255, 0, 0);    // world (10, 10)
  expectColor(pixel(130, 50), 0, 255, 0);    // world (30, 10)
  expectColor(pixel(110, 30), 0, 0, 255);    // world (10, 30)
  expectColor(pixel(130, 30), 255, 255, 255);
}

TEST_F(GsRenderTest, ShellHoleShowsTheBackground) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 255, 0));
    wd->subEntityTraits().setFillType(kOdGiFillAlways);
    const OdGePoint3d v[] = {{-40, -40, 0}, {40, -40, 0}, {40, 40, 0}, {-40, 40, 0},
                             {-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}};
    const OdInt32 faces[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
    wd->geometry().shell(8, v, 10, faces);
  });
  view->add(d.get(), nullptr);
  update();
  expectColor(pixel(100, 60), 0, 0, 0);  // inside the hole
  expectColor(pixel(70, 60), 0, 255, 0);  // on the ring
  expectColor(pixel(100, 30), 0, 255, 0);
}

// A unit cube scaled by s, faces wound counter-clockwise seen from outside.
void cube(OdGiWorldDraw* wd, double s) {
  const OdGePoint3d v[] = {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                           {-s, -s, s},  {s, -s, s},  {s, s, s},  {-s, s, s}};
  const OdInt32 faces[] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 2, 3, 7, 6, 4, 1, 2, 6, 5, 4, 0, 4, 7, 3};
  wd->geometry().shell(8, v, 30, faces);
}

TEST_F(GsRenderTest, ShadedCubeShowsItsFrontFaceLit) {
  view->setMode(OdGsView::kFlatShaded);
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(200, 100, 50));
    cube(wd, 20);
  });
  view->add(d.get(), nullptr);
  update();
  // The top face looks straight at the camera: fully lit.
  expectColor(pixel(100, 60), 200, 100, 50);
  expectColor(pixel(100, 100), 0, 0, 0);
}

TEST_F(GsRenderTest, BackFacesAreDiscardedOnlyWhenAsked) {
  view->setMode(OdGsView::kFlatShaded);
  // One face turned away from the camera (clockwise as the camera sees it).
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 255, 255));
    const OdGePoint3d v[] = {{-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}};
    const OdInt32 faces[] = {4, 0, 1, 2, 3};
    wd->geometry().shell(4, v, 5, faces);
  });
  view->add(d.get(), nullptr);
  update();
  expectColor(pixel(100, 60), 0, 0, 0);
  device->properties()->putAt("DiscardBackFaces", OdRxVariantValue(false));
  device->invalidate();
  update();
  EXPECT_GT(pixel(100, 60)[0], 50);
}

TEST_F(GsRenderTest, NearerSolidHidesTheFartherOneInShadedMode) {
  view->setMode(OdGsView::kFlatShaded);
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
    square(wd, -30, -30, 30, 30, 10);  // nearer, drawn first
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 0, 255));
    square(wd, -40, -40, 40, 40, -10);
  });
  view->add(d.get(), nullptr);
  update();
  expectColor(pixel(100, 60), 255, 0, 0);
  // In 2D the same drawing is painted in order: the later square covers the first.
  view->setMode(OdGsView::k2DOptimized);
  update();
  expectColor(pixel(100, 60), 0, 0, 255);
}

TEST_F(GsRenderTest, TextInkMatchesItsExtentsWithinAPixel) {
  OdStaticRxObject<OdGiContextForDbDatabase> ctx;
  device->setUserGiContext(&ctx);
  OdGiTextStyle style;
  style.setTextSize(20.0);
  const OdString msg(u"12.50 m\u00b2");
  const OdGePoint3d at(-80, -10, 0);
  auto d = makeDrawable([&](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 255, 255));
    wd->geometry().text(at, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, msg.c_str(), -1, false, &style);
  });
  view->add(d.get(), nullptr);
  update();
  OdGePoint3d lo, hi;
  ctx.textExtentsBox(style, msg.c_str(), -1, 0, lo, hi);
  const OdGePoint3d dLo = toDevice(at + lo.asVector()), dHi = toDevice(at + hi.asVector());
  int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (pixel(x, y)[0] > 127) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0);
  // Inked pixel centres lie within the box, and reach it to a pixel.
  EXPECT_NEAR(minX + 0.5, dLo.x, 1.0);
  EXPECT_NEAR(maxX + 0.5, dHi.x, 1.0);
  EXPECT_NEAR(maxY + 0.5, dLo.y, 1.0);  // device rows run down
  EXPECT_NEAR(minY + 0.5, dHi.y, 1.0);
  device->setUserGiContext(nullptr);
}

TEST_F(GsRenderTest, DirectModelsAreDrawnOverTheMainModel) {
  view->setMode(OdGsView::kFlatShaded);
  OdGsModelPtr mainModel = device->createModel();
  OdGsModelPtr direct = device->createModel();
  direct->setRenderType(OdGsModel::kDirect);
  OdGsModelPtr topmost = device->createModel();
  topmost->setRenderType(OdGsModel::kDirectTopmost);
  auto top = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 255, 0));
    square(wd, -10, -10, 10, 10, -50);
  });
  auto over = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 0, 255));
    square(wd, -20, -20, 20, 20, -40);  // behind the model, still drawn over it
  });
  auto model = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
    square(wd, -30, -30, 30, 30, 10);
  });
  // Added in the reverse order: the render type, not the order, decides.
  view->add(top.get(), topmost.get());
  view->add(over.get(), direct.get());
  view->add(model.get(), mainModel.get());
  update();
  expectColor(pixel(100, 60), 0, 255, 0);
  expectColor(pixel(100 + 15, 60), 0, 0, 255);
  expectColor(pixel(100 + 25, 60), 255, 0, 0);
}

TEST_F(GsRenderTest, ModifiedDrawableIsRedrawnAfterOnModified) {
  OdGsModelPtr model = device->createModel();
  int color = 255;
  auto d = makeDrawable([&](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(static_cast<OdUInt8>(color), 0, 0));
    square(wd, -30, -30, 30, 30);
  });
  view->add(d.get(), model.get());
  update();
  expectColor(pixel(100, 60), 255, 0, 0);
  color = 100;
  update();  // still the recorded graphics
  expectColor(pixel(100, 60), 255, 0, 0);
  model->onModified(d.get(), nullptr);
  update();
  expectColor(pixel(100, 60), 100, 0, 0);
}

TEST_F(GsRenderTest, ModelInTheTwoDWireframeStyleIsDrawnUnshadedInAShadedView) {
  OdDbDatabasePtr db = testHost().createDatabase(true, OdDb::kMetric);
  OdDbDictionaryPtr nod = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject());
  OdDbDictionaryPtr styles = OdDbDictionary::cast(nod->getAt(kOdDbVisualStyleDictionary).openObject());
  ASSERT_FALSE(styles.isNull());
  const OdDbObjectId wireframe = styles->getAt(kOdDb2dWireframeStyleName);
  ASSERT_FALSE(wireframe.isNull());

  view->setMode(OdGsView::kGouraudShaded);
  auto shellAt = [](double x0) {
    return makeDrawable([x0](OdGiWorldDraw* wd) {
      wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
      const OdGePoint3d pts[] = {{x0, -20, 0}, {x0 + 40, -20, 0}, {x0 + 40, 20, 0}, {x0, 20, 0}};
      const OdInt32 faces[] = {4, 0, 1, 2, 3};
      wd->geometry().shell(4, pts, 5, faces);
    });
  };
  auto shaded = shellAt(-70);
  auto flat = shellAt(30);
  OdGsModelPtr mainModel = device->createModel();
  OdGsModelPtr overlay = device->createModel();
  overlay->setRenderType(OdGsModel::kDirect);
  overlay->setVisualStyle(wireframe);
  EXPECT_EQ(overlay->visualStyle(), wireframe.stub());
  view->add(shaded.get(), mainModel.get());
  view->add(flat.get(), overlay.get());
  update();
  // The main model's shell is filled; the overlay's shows its edges only.
  EXPECT_GT(pixel(100 - 50, 60)[0], 60);
  expectColor(pixel(100 + 50, 60), 0, 0, 0);
  EXPECT_GT(std::max(pixel(100 + 29, 60)[0], pixel(100 + 30, 60)[0]), 200);
  // Back to the view's own mode: the overlay's shell fills too.
  overlay->setVisualStyle(nullptr);
  update();
  EXPECT_GT(pixel(100 + 50, 60)[0], 60);
}

TEST_F(GsRenderTest, EnhancedSelectionFrameBlendsItsInsideAndThePlainOneDoesNot) {
  auto under = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
    square(wd, -90, -50, 90, 50);
  });
  auto frame = [](double x0, OdUInt32 flags) {
    return makeDrawable([x0, flags](OdGiWorldDraw* wd) {
      wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 0, 255));
      wd->subEntityTraits().setTransparency(OdCmTransparency(OdUInt8(128)));
      wd->subEntityTraits().setDrawFlags(flags);
      const OdGePoint3d pts[] = {{x0, -20, 0}, {x0 + 40, -20, 0}, {x0 + 40, 20, 0}, {x0, 20, 0}};
      wd->geometry().polygon(4, pts);
    });
  };
  auto plain = frame(-70, 0x80);
  auto enhanced = frame(30, 0x100010);
  view->add(under.get(), nullptr);
  view->add(plain.get(), nullptr);
  view->add(enhanced.get(), nullptr);
  update();
  // Inside the plain frame the red shows as it is; inside the enhanced one it blends with blue.
  expectColor(pixel(100 - 50, 60), 255, 0, 0);
  const Rgba blended = pixel(100 + 50, 60);
  EXPECT_GT(blended[0], 60);
  EXPECT_LT(blended[0], 200);
  EXPECT_GT(blended[2], 60);
  // Both have their outline (on the pixel column left of their world edge).
  EXPECT_GT(pixel(100 - 71, 60)[2], 60);
  EXPECT_GT(pixel(100 + 29, 60)[2], 60);
}

}  // namespace
