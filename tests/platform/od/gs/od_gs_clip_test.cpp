// Pixel probes of clipping in the device: a clip boundary pushed around nested geometry keeps
// what lies inside it (or outside it), the view's front and back planes keep the slab around
// the target, and a pan along the slab keeps the record while a new slab redraws it.
// The fixture maps one world unit onto one pixel with the origin at pixel (100, 60).

#include <gtest/gtest.h>

#include "gs_test_support.h"
#include "od/gi/OdGiClipBoundary.h"
#include "od/gi/OdGiRasterImage.h"

namespace {

using GsClipTest = GsFixture;

bool lit(const Rgba& p) { return p[0] + p[1] + p[2] > 60; }

void square(OdGiWorldDraw* wd, double x0, double y0, double x1, double y1, double z = 0.0) {
  const OdGePoint3d pts[] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  wd->subEntityTraits().setFillType(kOdGiFillAlways);
  wd->geometry().polygon(4, pts);
}

TEST_F(GsClipTest, BoundaryKeepsTheInsideOrTheOutsideOfANestedBlock) {
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "outside" : "inside");
    // A block drawn at (10, 0): a filled square and a line across it, clipped (in world
    // terms) to x in [0, 30].
    auto d = makeDrawable([&](OdGiWorldDraw* wd) {
      const OdGeMatrix3d place = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0));
      OdGiClipBoundary b;
      b.m_Points.append(OdGePoint2d(0, -40));
      b.m_Points.append(OdGePoint2d(30, 40));
      b.m_xInverseBlockRefXForm = place.inverse();
      b.m_bInverted = inverted;
      wd->geometry().pushModelTransform(place);
      wd->geometry().pushClipBoundary(&b);
      wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
      square(wd, -60, -20, 40, 20);
      wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 255, 0));
      const OdGePoint3d line[] = {{-60, 30.5, 0}, {40, 30.5, 0}};
      wd->geometry().polyline(2, line);
      wd->geometry().popClipBoundary();
      wd->geometry().popModelTransform();
      // After the pop nothing is clipped.
      wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 0, 255));
      square(wd, -90, -50, -80, -40);
    });
    view->eraseAll();
    view->add(d.get(), nullptr);
    update();
    // World x 15 (inside the boundary) is pixel 115; world x -20 (outside) is pixel 80.
    EXPECT_EQ(lit(pixel(115, 60)), !inverted);
    EXPECT_EQ(lit(pixel(80, 60)), inverted);
    EXPECT_EQ(lit(pixel(115, 29)), !inverted);  // the line at world y 30.5
    EXPECT_EQ(lit(pixel(80, 29)), inverted);
    EXPECT_TRUE(lit(pixel(15, 105)));
  }
}

TEST_F(GsClipTest, FrontAndBackPlanesKeepTheSlabAroundTheTarget) {
  // Three stacked squares at z 0, 5 and 10 seen from above; the slab keeps z in [4, 6].
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
    square(wd, -60, -40, -20, 40, 0.0);
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 255, 0));
    square(wd, -20, -40, 20, 40, 5.0);
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(0, 0, 255));
    square(wd, 20, -40, 60, 40, 10.0);
  });
  view->setMode(OdGsView::kFlatShaded);
  view->setView(OdGePoint3d(0, 0, 105), OdGePoint3d(0, 0, 5), OdGeVector3d::kYAxis, kWidth, kHeight);
  view->add(d.get(), nullptr);
  update();
  EXPECT_TRUE(lit(pixel(60, 60)));
  EXPECT_TRUE(lit(pixel(140, 60)));
  view->setFrontClip(1.0);
  view->setBackClip(-1.0);
  view->setEnableFrontClip(true);
  view->setEnableBackClip(true);
  EXPECT_FALSE(view->isValid());  // the slab changed: the record is stale
  update();
  EXPECT_FALSE(lit(pixel(60, 60)));
  EXPECT_TRUE(lit(pixel(100, 60)));
  EXPECT_FALSE(lit(pixel(140, 60)));
  // A pan keeps the slab where it is in the world; moving the target up by 5 takes the top one.
  view->dolly(10, 0, 0);
  EXPECT_TRUE(view->isValid());
  view->setView(OdGePoint3d(0, 0, 110), OdGePoint3d(0, 0, 10), OdGeVector3d::kYAxis, kWidth, kHeight);
  update();
  EXPECT_FALSE(lit(pixel(100, 60)));
  EXPECT_TRUE(lit(pixel(140, 60)));
  // Only the back plane: everything at the target and above it stays.
  view->setEnableFrontClip(false);
  view->setBackClip(-6.0);
  update();
  EXPECT_FALSE(lit(pixel(60, 60)));
  EXPECT_TRUE(lit(pixel(100, 60)));
  EXPECT_TRUE(lit(pixel(140, 60)));
}

TEST_F(GsClipTest, ImageKeepsOnlyItsPiecesInsideTheBoundary) {
  // A 2 x 2 image, 20 units a pixel from the origin (bottom row red, green; top row blue,
  // white), clipped to x in [10, 30] and y in [0, 30]: the left half of the red and blue pixels
  // and the top of the upper row fall away, the rest keeps its colours where it was.
  FourColourImage image;
  auto d = makeDrawable([&](OdGiWorldDraw* wd) {
    OdGiClipBoundary b;
    b.m_Points.append(OdGePoint2d(10, 0));
    b.m_Points.append(OdGePoint2d(30, 30));
    wd->geometry().pushClipBoundary(&b);
    wd->geometry().rasterImageDc(OdGePoint3d(0, 0, 0), OdGeVector3d(20, 0, 0), OdGeVector3d(0, 20, 0), &image);
    wd->geometry().popClipBoundary();
  });
  view->add(d.get(), nullptr);
  update();
  // Pixel (100 + x, 60 - y) shows world (x, y).
  EXPECT_FALSE(lit(pixel(105, 50)));  // world (5, 10): left of the boundary
  EXPECT_EQ(pixel(115, 50)[0], 255);  // world (15, 10): red
  EXPECT_EQ(pixel(115, 50)[1], 0);
  EXPECT_EQ(pixel(125, 50)[1], 255);  // world (25, 10): green
  EXPECT_EQ(pixel(125, 50)[0], 0);
  EXPECT_EQ(pixel(115, 35)[2], 255);  // world (15, 25): blue
  EXPECT_EQ(pixel(115, 35)[0], 0);
  EXPECT_EQ(pixel(125, 35)[0], 255);  // world (25, 25): white
  EXPECT_EQ(pixel(125, 35)[1], 255);
  EXPECT_FALSE(lit(pixel(125, 25)));  // world (25, 35): above the boundary
  EXPECT_FALSE(lit(pixel(135, 50)));  // world (35, 10): right of the boundary
}

}  // namespace
