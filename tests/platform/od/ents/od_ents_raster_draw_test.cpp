// A raster image on the off-screen device: its pixels where they belong, and only the part
// inside its clip boundary once it is clipped.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../gs/gs_test_support.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/gs/OdGsView.h"

namespace {

namespace fs = std::filesystem;

class RasterDrawTest : public GsFixture {
protected:
  void SetUp() override {
    odEntsInitialize();
    GsFixture::SetUp();
    dir = fs::temp_directory_path() / ("vh_raster_draw_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    db = testHost().createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override {
    image = nullptr;
    db = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
    GsFixture::TearDown();
  }
  // A 4 x 2 picture, the top row red and the bottom row blue, 20 units a pixel with its
  // lower-left corner at (-40, -20): the top row covers y 0 to 20, the bottom row -20 to 0.
  void place() {
    std::vector<unsigned char> px(4 * 2 * 4);
    for (int x = 0; x < 4; ++x) {
      unsigned char* top = &px[x * 4];
      unsigned char* bottom = &px[(4 + x) * 4];
      top[0] = 255, top[1] = 0, top[2] = 0, top[3] = 255;
      bottom[0] = 0, bottom[1] = 0, bottom[2] = 255, bottom[3] = 255;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 4;
    png.height = 2;
    png.format = PNG_FORMAT_RGBA;
    const std::string path = (dir / "scan.png").string();
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, px.data(), 0, nullptr));
    OdDbDictionaryPtr dict =
        OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(db).openObject(OdDb::kForWrite));
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
    def->setSourceFileName(OdString::fromUtf8(path));
    const OdDbObjectId defId = dict->setAt(u"scan", def);
    ASSERT_EQ(def->load(), eOk);
    image = OdDbRasterImage::createObject();
    image->setImageDefId(defId);
    ASSERT_EQ(image->setOrientation({-40, -20, 0}, {80, 0, 0}, {0, 40, 0}), eOk);
  }
  void show() {
    OdSmartPtr<LambdaDrawable> d = makeDrawable([this](OdGiWorldDraw* wd) { image->worldDraw(wd); });
    view->add(d.get(), nullptr);
    update();
    view->eraseAll();
  }
  Rgba at(const OdGePoint3d& world) const {
    const OdGePoint3d p = toDevice(world);
    return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  static bool red(const Rgba& c) { return c[0] > 200 && c[2] < 50; }
  static bool blue(const Rgba& c) { return c[2] > 200 && c[0] < 50; }
  static bool dark(const Rgba& c) { return c[0] + c[1] + c[2] < 60; }

  fs::path dir;
  OdDbDatabasePtr db;
  OdDbRasterImagePtr image;
};

TEST_F(RasterDrawTest, AClippedImageShowsOnlyWhatLiesInsideItsBoundary) {
  place();
  show();
  EXPECT_TRUE(red(at({-30, 10, 0})));
  EXPECT_TRUE(red(at({10, 10, 0})));
  EXPECT_TRUE(blue(at({-30, -10, 0})));
  EXPECT_TRUE(blue(at({10, -10, 0})));

  // Pixels 1 to 3 across of the top row: world x -20 to 20, y 0 to 20.
  ASSERT_EQ(image->setClipBoundary(OdDbRasterImage::kRect, OdGePoint2dArray{{1, 0}, {3, 1}}), eOk);
  image->setClipped(true);
  show();
  EXPECT_TRUE(red(at({-10, 10, 0})));
  EXPECT_TRUE(red(at({10, 10, 0})));
  EXPECT_TRUE(dark(at({-30, 10, 0})));   // the first pixel of the row, outside
  EXPECT_TRUE(dark(at({30, 10, 0})));    // the last one
  EXPECT_TRUE(dark(at({-10, -10, 0})));  // the bottom row
  EXPECT_TRUE(dark(at({10, -10, 0})));

  // A polygon boundary: the triangle over pixels (0, 0), (4, 0), (0, 2) keeps the upper left.
  ASSERT_EQ(image->setClipBoundary(OdDbRasterImage::kPoly, OdGePoint2dArray{{0, 0}, {4, 0}, {0, 2}}), eOk);
  show();
  EXPECT_TRUE(red(at({-30, 10, 0})));
  EXPECT_TRUE(blue(at({-35, -15, 0})));
  EXPECT_TRUE(dark(at({30, -15, 0})));
}

}  // namespace
