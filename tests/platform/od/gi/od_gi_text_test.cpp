// Text from font outlines: cap height equals the style's size, a missing font falls back to the
// default one, and the measured extents are the box of the triangles the simplifier draws. Text
// drawn with its triangles kept between passes comes out as made afresh, to the bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiFontEngine.h"
#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiTextTriangles.h"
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

// What text hands on in one go: the points, the normal, and where the points lay.
struct TrianglesCollector : OdGiGeometrySimplifier {
  std::vector<OdGePoint3d> points;
  OdGeVector3d normal;
  const OdGePoint3d* from = nullptr;
  void trianglesOut(const OdGePoint3d* p, std::size_t n, const OdGeVector3d* pNormal) override {
    points.assign(p, p + n);
    normal = *pNormal;
    from = p;
  }
};

bool sameBits(const std::vector<OdGePoint3d>& a, const std::vector<OdGePoint3d>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(OdGePoint3d)) == 0;
}

// Seeded calls, each like an earlier one but in one thing (the characters, a field of the style,
// the position, normal or direction by the least step or to a signed zero, the model transform,
// an identity pushed or none), over passes: each comes out as a fresh simplifier makes it.
TEST(OdGiText, KeptTrianglesAreThoseMadeAfreshWhateverOneThingChanged) {
  struct Call {
    OdString text = u"Room 12.50 m\u00b2";
    OdGiTextStyle style;
    OdGePoint3d position{5e5, 5e6, 0.0};
    OdGeVector3d normal = OdGeVector3d::kZAxis, direction = OdGeVector3d::kXAxis;
    int transform = 0;  // none, an identity pushed, a shift pushed
  };
  std::mt19937 rng(20261220u);
  std::vector<Call> calls(1);
  calls[0].style.setTextSize(0.4);
  OdGiTextTriangles kept;
  TrianglesCollector withKept;
  withKept.setTextTriangles(&kept);
  // Where the triangles handed on lay for each distinct call: the same place for a call made
  // before is the kept triangles taken.
  std::map<std::string, const OdGePoint3d*> lay;
  int again = 0;
  for (int k = 0; k < 400; ++k) {
    Call c = calls[rng() % calls.size()];
    switch (rng() % 14) {
      case 0: c.text = rng() % 2 ? OdString(u"Room 12.51 m\u00b2") : OdString(u"Hall"); break;
      case 1: c.style.setTextSize(c.style.textSize() * 1.25); break;
      case 2: c.style.setXScale(0.8); break;
      case 3: c.style.setObliquingAngle(0.2); break;
      case 4: c.style.setTrackingPercent(1.5); break;
      case 5: c.style.setFont(c.style.typeface(), true, c.style.isItalic(), 0, 0); break;
      case 6: c.style.setFont(c.style.typeface(), c.style.isBold(), true, 0, 0); break;
      case 7: c.position.x = std::nextafter(c.position.x, 1e300); break;
      case 8: c.position.z = c.position.z == 0.0 && !std::signbit(c.position.z) ? -0.0 : 0.0; break;
      case 9: c.normal = OdGeVector3d(0.0, std::sin(0.1), std::cos(0.1)); break;
      case 10: c.direction = OdGeVector3d(std::cos(0.3), std::sin(0.3), 0.0); break;
      case 11: c.transform = static_cast<int>(rng() % 3); break;
      default: break;  // the same again
    }
    calls.push_back(c);
    if (k % 25 == 24) kept.nextPass();
    TrianglesCollector fresh;
    for (TrianglesCollector* out : {&fresh, &withKept}) {
      if (c.transform == 1) out->pushModelTransform(OdGeMatrix3d());
      if (c.transform == 2) out->pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0.25, -1e6, 0.0)));
      out->text(c.position, c.normal, c.direction, c.text.c_str(), -1, false, &c.style);
      if (c.transform != 0) out->popModelTransform();
    }
    ASSERT_FALSE(fresh.points.empty()) << "call " << k;
    ASSERT_TRUE(sameBits(withKept.points, fresh.points)) << "call " << k;
    ASSERT_EQ(withKept.normal, fresh.normal) << "call " << k;
    char name[512];
    std::snprintf(name, sizeof name, "%a %a %a %a %d %d %a %a %a %a %a %a %a %a %d", c.style.textSize(), c.style.xScale(),
                  c.style.obliquingAngle(), c.style.trackingPercent(), int(c.style.isBold()), int(c.style.isItalic()),
                  c.position.x, c.position.z, c.normal.y, c.normal.z, c.direction.x, c.direction.y, c.position.y,
                  c.normal.x, c.transform);
    const std::string key = c.text.toUtf8() + name;
    again += lay.count(key) != 0 && lay[key] == withKept.from;
    lay[key] = withKept.from;
  }
  // Most calls repeat an earlier one: the kept triangles were taken.
  EXPECT_GT(again, 50);
}

}  // namespace
