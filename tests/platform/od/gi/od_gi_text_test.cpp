// Text from font outlines: cap height equals the style's size, a missing font falls back to the
// default one, and the measured extents are the box of the triangles the simplifier draws.

#include <gtest/gtest.h>

#include <algorithm>

#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiFontEngine.h"
#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

struct TextCollector : OdGiGeometrySimplifier {
  OdGePoint3d lo{1e300, 1e300, 0}, hi{-1e300, -1e300, 0};
  int triangles = 0;
  void triangleOut(const OdGePoint3d* v, const OdGeVector3d*) override {
    ++triangles;
    for (int i = 0; i < 3; ++i) {
      lo.x = std::min(lo.x, v[i].x);
      lo.y = std::min(lo.y, v[i].y);
      hi.x = std::max(hi.x, v[i].x);
      hi.y = std::max(hi.y, v[i].y);
    }
  }
};

TEST(OdGiText, CapitalHeightIsTheTextSize) {
  OdGiTextStyle style;
  style.setTextSize(2.5);
  OdStaticRxObject<OdGiContextForDbDatabase> ctx;
  OdGePoint3d lo, hi;
  ctx.textExtentsBox(style, u"H", -1, 0, lo, hi);
  EXPECT_NEAR(lo.y, 0.0, 1e-9);
  EXPECT_NEAR(hi.y, 2.5, 1e-9);
}

TEST(OdGiText, ExtentsMatchTheDrawnOutlines) {
  OdGiTextStyle style;
  style.setTextSize(0.5);
  style.setXScale(0.8);
  OdStaticRxObject<OdGiContextForDbDatabase> ctx;
  const OdString msg(u"12.50 m\u00b2");
  OdGePoint3d lo, hi, end;
  ctx.textExtentsBox(style, msg.c_str(), msg.getLength(), 0, lo, hi, &end);
  TextCollector c;
  c.text(OdGePoint3d(10, 20, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, msg.c_str(), -1, false, &style);
  ASSERT_GT(c.triangles, 0);
  EXPECT_NEAR(c.lo.x - 10, lo.x, 1e-9);
  EXPECT_NEAR(c.hi.x - 10, hi.x, 1e-9);
  EXPECT_NEAR(c.lo.y - 20, lo.y, 1e-9);
  EXPECT_NEAR(c.hi.y - 20, hi.y, 1e-9);
  EXPECT_GT(end.x, hi.x - 1e-9);  // the pen ends after the last ink
}

TEST(OdGiText, MissingFontFallsBackToTheDefault) {
  OdGiTextStyle missing;
  missing.setFileName(u"no-such-font-anywhere.ttf");
  OdGiTextStyle plain;
  EXPECT_EQ(OdGiFontEngine::instance().fontFileFor(missing), OdGiFontEngine::instance().fontFileFor(plain));
  OdGiTextRun a, b;
  ASSERT_TRUE(OdGiFontEngine::instance().layout(missing, u"Wall", a));
  ASSERT_TRUE(OdGiFontEngine::instance().layout(plain, u"Wall", b));
  EXPECT_EQ(a.triangles.size(), b.triangles.size());
  EXPECT_DOUBLE_EQ(a.advance, b.advance);
}

TEST(OdGiText, BlankTextHasNoInkButAdvances) {
  OdGiTextStyle style;
  OdStaticRxObject<OdGiContextForDbDatabase> ctx;
  OdGePoint3d lo, hi, end;
  ctx.textExtentsBox(style, u"   ", -1, 0, lo, hi, &end);
  EXPECT_EQ(lo, OdGePoint3d::kOrigin);
  EXPECT_EQ(hi, OdGePoint3d::kOrigin);
  EXPECT_GT(end.x, 0.0);
}

}  // namespace
