// Dimensions on the off-screen device: a live dimension drawn by a transient overlay drawable
// the way the input trackers draw it (text height set to 10 pixels from the viewport's pixel
// density, block recomputed, drawn through the geometry), with its extension lines, dimension
// line, filled arrows and text in pixels, nothing when invisible, and an arrow block override.

#include <gtest/gtest.h>

#include "../gs/gs_test_support.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

constexpr double kTextPixels = 10.0;

class LiveDimensionTest : public GsFixture {
protected:
  void SetUp() override {
    odEntsInitialize();
    GsFixture::SetUp();
    device->setUserGiContext(&ctx);
    db = testHost().createDatabase(true, OdDb::kMetric);
    dim = OdDbAlignedDimension::createObject();
    dim->setDatabaseDefaults(db);
    dim->setDimensionStyle(db->getDimStyleStandardId());
    dim->setDimstyleData(db->getDimStyleStandardId());
    dim->setXLine1Point({-60, -20, 0});
    dim->setXLine2Point({60, -20, 0});
    dim->setDimLinePoint({60, 10, 0});
    dim->setDimasz(18);
    dim->setDimexo(4);
    dim->setDimexe(6);
    dim->setDimgap(2);
    dim->setDimtad(1);
    dim->setDimdec(0);
    dim->setColor(OdCmColor(OdCmEntityColor(255, 0, 0)));
    dim->setDimclrt(OdCmColor(OdCmEntityColor(0, 255, 0)));
    overlay = device->createModel();
    overlay->setRenderType(OdGsModel::kDirect);
    live = makeDrawable(nullptr);
    live->everyUpdate = true;
    live->perView = [this](OdGiViewportDraw* vd) {
      OdGePoint2d density;
      vd->viewport().getNumPixelsInUnitSquare(vd->viewport().getCameraTarget(), density, true);
      dim->setDimtxt(kTextPixels / density.x);
      dim->recomputeDimBlock(true);
      odDrawEntity(vd->geometry(), dim);
    };
    view->add(live.get(), overlay.get());
  }
  void TearDown() override {
    view->erase(live.get());
    device->setUserGiContext(nullptr);
    dim = nullptr;
    db = nullptr;
    GsFixture::TearDown();
  }
  bool red(const OdGePoint3d& world) const {
    const OdGePoint3d d = toDevice(world);
    const Rgba c = pixel(static_cast<int>(d.x), static_cast<int>(d.y));
    return c[0] > 127 && c[1] < 64;
  }
  // Rows holding text ink (green).
  int textRows() const {
    int top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixel(x, y)[1] > 127 && pixel(x, y)[0] < 64) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom < 0 ? 0 : bottom - top + 1;
  }
  int inked() const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += pixel(x, y)[0] > 64 || pixel(x, y)[1] > 64 ? 1 : 0;
    return n;
  }

  OdStaticRxObject<OdGiContextForDbDatabase> ctx;
  OdDbDatabasePtr db;
  OdDbAlignedDimensionPtr dim;
  OdGsModelPtr overlay;
  OdSmartPtr<LambdaDrawable> live;
};

TEST_F(LiveDimensionTest, InksItsLinesAndFilledArrows) {
  update();
  EXPECT_TRUE(red({-60.5, -5, 0})) << "first extension line";
  EXPECT_TRUE(red({59.5, -5, 0})) << "second extension line";
  EXPECT_TRUE(red({-20, 10, 0})) << "dimension line";
  // 12 units from a tip an arrow is 2 wide on either side of the line.
  EXPECT_TRUE(red({-48, 11.5, 0}) && red({-48, 8.5, 0})) << "first arrow";
  EXPECT_TRUE(red({48, 11.5, 0}) && red({48, 8.5, 0})) << "second arrow";
  EXPECT_FALSE(red({-20, 12, 0})) << "beside the line away from the arrows";
}

TEST_F(LiveDimensionTest, InvisibleDrawsNothing) {
  dim->setVisibility(OdDb::kInvisible);
  update();
  EXPECT_EQ(inked(), 0);
}

TEST_F(LiveDimensionTest, TextStaysTenPixelsHighAtEveryZoom) {
  update();
  EXPECT_NEAR(textRows(), kTextPixels, 1.0);
  view->zoom(2.0);
  update();
  EXPECT_NEAR(textRows(), kTextPixels, 1.0);
  EXPECT_TRUE(red({-20, 10, 0})) << "the dimension line itself grows";
}

TEST_F(LiveDimensionTest, ArrowBlockOverrideDrawsThatBlock) {
  // A ring of radius 0.3 arrow sizes, half an arrow size along the block's +X from its origin:
  // with the first arrow pointing back along the line it lies inside the line's start.
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr ring = OdDbBlockTableRecord::createObject();
  ring->setName(u"Ring");
  const OdDbObjectId ringId = blocks->add(ring);
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setCenter({-0.5, 0, 0});
  c->setRadius(0.3);
  c->setColor(OdCmColor(OdCmEntityColor::kByBlock));
  ring->appendOdDbEntity(c);
  ring.release();
  blocks.release();
  dim->setDimblk(ringId);
  update();
  // The ring of the first arrow: centre 9 units inside the tip, radius 5.4.
  EXPECT_TRUE(red({-60 + 9 - 5.4, 10.5, 0}) || red({-60 + 9 - 5.4, 9.5, 0}));
  EXPECT_TRUE(red({-51, 10 + 5.4, 0}) || red({-51, 10 + 4.9, 0}));
  EXPECT_FALSE(red({-48, 11.5, 0})) << "no filled arrow";
}

}  // namespace
