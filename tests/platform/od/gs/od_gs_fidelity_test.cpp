// Pixel probes of what the device takes from the traits and the shell attributes: dash
// patterns of linetypes (in drawing units, scaled, running on through corners, ByLayer), the
// solid-fill and no-lineweight draw flags, vertex colours blended across a shell, and edge
// colours and visibility. The fixture maps one world unit onto one pixel with the origin at
// pixel (100, 60).

#include <gtest/gtest.h>

#include <limits>

#include "gs_test_support.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiVertexData.h"

namespace {

class GsFidelityTest : public GsFixture {
protected:
  void SetUp() override {
    GsFixture::SetUp();
    db = testHost().createDatabase(true, OdDb::kMetric);
    // 10 drawn, 5 gap, a dot, 5 gap: a period of 20.
    OdDbLinetypeTablePtr table = db->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLinetypeTableRecordPtr lt = OdDbLinetypeTableRecord::createObject();
    lt->setName(u"DashDot");
    lt->setNumDashes(4);
    lt->setDashLengthAt(0, 10.0);
    lt->setDashLengthAt(1, -5.0);
    lt->setDashLengthAt(2, 0.0);
    lt->setDashLengthAt(3, -5.0);
    lt->setPatternLength(20.0);
    dashDot = table->add(lt);
  }
  bool lit(int x, int y) const {
    const Rgba p = pixel(x, y);
    return p[0] + p[1] + p[2] > 60;
  }
  OdDbDatabasePtr db;
  OdDbObjectId dashDot;
};

TEST_F(GsFidelityTest, DashPatternLeavesGapsWhereTheLinetypeSays) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    auto d = makeDrawable([&](OdGiWorldDraw* wd) {
      wd->subEntityTraits().setLineType(dashDot);
      wd->subEntityTraits().setLineTypeScale(scale);
      // Along y = 0.5 (row 59) from x = -79.5, turning up at the dot, 15 * scale along: the
      // pattern runs on round the corner.
      const double cx = -79.5 + 15 * scale;
      const OdGePoint3d pts[] = {{-79.5, 0.5, 0}, {cx, 0.5, 0}, {cx, 40.5, 0}};
      wd->geometry().polyline(3, pts);
    });
    view->eraseAll();
    view->add(d.get(), nullptr);
    update();
    // Pixel x of world x is x + 100; rows go down as y goes up.
    const int s = static_cast<int>(scale);
    EXPECT_TRUE(lit(20 + 5 * s, 59));    // in the first dash
    EXPECT_FALSE(lit(20 + 12 * s, 59));  // in the first gap
    EXPECT_TRUE(lit(20 + 15 * s, 59));   // the dot at the corner
    // Upwards the second gap runs on for 5 * scale, then the next dash.
    EXPECT_FALSE(lit(20 + 15 * s, 59 - 3 * s));
    EXPECT_TRUE(lit(20 + 15 * s, 59 - 8 * s));
  }
}

// Corners that are no numbers (a polygon whose area overflowed, a line of infinite length) draw
// nothing, dashed or filled, and the frame still finishes with what else is there.
TEST_F(GsFidelityTest, CoordinatesThatAreNoNumbersDrawNothing) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  auto d = makeDrawable([&](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setLineType(dashDot);
    const OdGePoint3d endless[] = {{-inf, 0.5, 0}, {inf, 0.5, 0}};
    wd->geometry().polyline(2, endless);
    const OdGePoint3d lost[] = {{-79.5, 20.5, 0}, {nan, 20.5, 0}};
    wd->geometry().polyline(2, lost);
    wd->subEntityTraits().setFillType(kOdGiFillAlways);
    const OdGePoint3d corners[] = {{-80, -20, 0}, {inf, -20, 0}, {-40, nan, 0}, {-80, 20, 0}};
    wd->geometry().polygon(4, corners);
    wd->subEntityTraits().setLineType(db->getLinetypeContinuousId());
    const OdGePoint3d whole[] = {{-80, 40.5, 0}, {80, 40.5, 0}};
    wd->geometry().polyline(2, whole);
  });
  view->add(d.get(), nullptr);
  update();
  EXPECT_TRUE(lit(120, 19)) << "the sound line is drawn";
  EXPECT_FALSE(lit(25, 59));
  EXPECT_FALSE(lit(25, 39));
  EXPECT_FALSE(lit(30, 70));
}

TEST_F(GsFidelityTest, ByLayerLinetypeAndContinuousLinesStayWhole) {
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(u"Dashed");
  layer->setLinetypeObjectId(dashDot);
  const OdDbObjectId layerId = layers->add(layer);
  layer.release();
  layers.release();
  auto d = makeDrawable([&](OdGiWorldDraw* wd) {
    wd->subEntityTraits().setLayer(layerId);
    wd->subEntityTraits().setLineType(db->getLinetypeByLayerId());
    const OdGePoint3d dashed[] = {{-80, 0.5, 0}, {80, 0.5, 0}};
    wd->geometry().polyline(2, dashed);
    wd->subEntityTraits().setLineType(db->getLinetypeContinuousId());
    const OdGePoint3d whole[] = {{-80, 20.5, 0}, {80, 20.5, 0}};
    wd->geometry().polyline(2, whole);
  });
  view->add(d.get(), nullptr);
  update();
  EXPECT_TRUE(lit(25, 59));
  EXPECT_FALSE(lit(32, 59));
  for (int x : {25, 32, 120}) EXPECT_TRUE(lit(x, 39)) << x;
}

TEST_F(GsFidelityTest, SolidFillFlagFillsAndNoLineWeightFlagThins) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    OdGiSubEntityTraits& t = wd->subEntityTraits();
    t.setFillType(kOdGiFillNever);
    const OdGePoint3d outline[] = {{-80, -20, 0}, {-40, -20, 0}, {-40, 20, 0}, {-80, 20, 0}};
    wd->geometry().polygon(4, outline);  // an outline only
    t.setDrawFlags(OdGiSubEntityTraits::kDrawSolidFill);
    const OdGePoint3d filled[] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    wd->geometry().polygon(4, filled);
    // A 2 mm line (about 8 pixels) drawn one pixel wide under the no-lineweight flag.
    t.setDrawFlags(OdGiSubEntityTraits::kDrawNoLineWeight);
    t.setLineWeight(OdDb::kLnWt200);
    const OdGePoint3d thin[] = {{40, 0.5, 0}, {80, 0.5, 0}};
    wd->geometry().polyline(2, thin);
    t.setDrawFlags(0);
    const OdGePoint3d wide[] = {{40, 30.5, 0}, {80, 30.5, 0}};
    wd->geometry().polyline(2, wide);
  });
  view->add(d.get(), nullptr);
  update();
  EXPECT_FALSE(lit(40, 60));  // inside the outline
  EXPECT_TRUE(lit(100, 60));  // inside the flagged polygon
  EXPECT_TRUE(lit(160, 59));
  EXPECT_FALSE(lit(160, 56));
  EXPECT_TRUE(lit(160, 29));
  EXPECT_TRUE(lit(160, 26));
}

TEST_F(GsFidelityTest, VertexColoursBlendAcrossAShellAndEdgesTakeTheirOwn) {
  auto d = makeDrawable([](OdGiWorldDraw* wd) {
    // A quad from red (left) to blue (right), filled.
    const OdGePoint3d v[] = {{-80, -30, 0}, {-20, -30, 0}, {-20, 30, 0}, {-80, 30, 0}};
    const OdCmEntityColor colors[] = {OdCmEntityColor(255, 0, 0), OdCmEntityColor(0, 0, 255),
                                      OdCmEntityColor(0, 0, 255), OdCmEntityColor(255, 0, 0)};
    OdGiVertexData vd;
    vd.setTrueColors(colors);
    const OdInt32 faces[] = {4, 0, 1, 2, 3};
    wd->subEntityTraits().setFillType(kOdGiFillAlways);
    wd->geometry().shell(4, v, 5, faces, nullptr, nullptr, &vd);
    // The outline of another quad: its edges green, yellow, hidden, and by the traits (white).
    wd->subEntityTraits().setFillType(kOdGiFillNever);
    const OdGePoint3d w[] = {{20.5, -29.5, 0}, {79.5, -29.5, 0}, {79.5, 29.5, 0}, {20.5, 29.5, 0}};
    const OdCmEntityColor edgeColors[] = {OdCmEntityColor(0, 255, 0), OdCmEntityColor(255, 255, 0),
                                          OdCmEntityColor(255, 0, 255), OdCmEntityColor(255, 255, 255)};
    const OdUInt8 visible[] = {kOdGiVisible, kOdGiVisible, kOdGiInvisible, kOdGiVisible};
    OdGiEdgeData ed;
    ed.setTrueColors(edgeColors);
    ed.setVisibility(visible);
    wd->geometry().shell(4, w, 5, faces, &ed);
  });
  view->add(d.get(), nullptr);
  update();
  const Rgba left = pixel(23, 60), mid = pixel(50, 60), right = pixel(77, 60);
  EXPECT_GT(left[0], 200);
  EXPECT_LT(left[2], 60);
  EXPECT_GT(right[2], 200);
  EXPECT_LT(right[0], 60);
  EXPECT_NEAR(mid[0], 127, 20);
  EXPECT_NEAR(mid[2], 127, 20);
  // Bottom edge (world y -29.5, row 89), right edge (world x 79.5, column 179), top edge hidden.
  const Rgba bottom = pixel(150, 89), side = pixel(179, 60), top = pixel(150, 30);
  EXPECT_EQ(bottom[1], 255);
  EXPECT_EQ(bottom[0], 0);
  EXPECT_EQ(side[0], 255);
  EXPECT_EQ(side[1], 255);
  EXPECT_EQ(side[2], 0);
  EXPECT_LT(top[0] + top[1] + top[2], 60);
}

}  // namespace
