// Raster images and their definitions: decoding by content, placement, clipping, drawing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "ents_test_support.h"
#include "od/db/OdDbDictionary.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRasterImageDef.h"

namespace {

constexpr double kTol = 1e-9;

// A scratch folder for the image files of one test.
struct ImageFiles : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vhents-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A 4 x 2 PNG: the top row red, the bottom row blue.
  std::string writePng(const std::string& name) {
    std::vector<unsigned char> px(4 * 2 * 4);
    for (int x = 0; x < 4; ++x) {
      unsigned char* top = &px[x * 4];
      unsigned char* bottom = &px[(4 + x) * 4];
      top[0] = 255, top[1] = 0, top[2] = 0, top[3] = 255;
      bottom[0] = 0, bottom[1] = 0, bottom[2] = 255, bottom[3] = 255;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (dir / name).string();
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr));
    return path;
  }

  // An 8 x 4 JPEG of one grey.
  std::string writeJpeg(const std::string& name) {
    const std::string path = (dir / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 8;
    c.image_height = 4;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(8 * 3, 128);
    while (c.next_scanline < c.image_height) {
      JSAMPROW r[1] = {row.data()};
      jpeg_write_scanlines(&c, r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return path;
  }
};

TEST_F(ImageFiles, FormatComesFromTheContentNotTheName) {
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromUtf8(writePng("looks_like.jpg")));
  ASSERT_EQ(def->load(), eOk);
  const OdGiRasterImage* image = def->image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 4u);
  EXPECT_EQ(image->pixelHeight(), 2u);
  // Rows come bottom first: the first pixel is blue, the last row red.
  EXPECT_EQ(image->rgbaPixels()[2], 255);
  EXPECT_EQ(image->rgbaPixels()[4 * 4 + 0], 255);
  EXPECT_NEAR(def->size().x, 4, kTol);
}

TEST_F(ImageFiles, JpegDecodes) {
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromUtf8(writeJpeg("photo.png")));
  const OdGiRasterImage* image = def->image();  // loaded on demand
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 8u);
  EXPECT_EQ(image->pixelHeight(), 4u);
  EXPECT_NEAR(image->rgbaPixels()[0], 128, 3);
  EXPECT_EQ(image->rgbaPixels()[3], 255);
  def->unload();
  EXPECT_FALSE(def->isLoaded());
  EXPECT_NEAR(def->size().y, 4, kTol);  // the size stays known
}

TEST_F(ImageFiles, UnreadableFilesGiveTheirReasonAndNoImage) {
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromUtf8((dir / "missing.png").string()));
  EXPECT_EQ(def->load(), eFileAccessErr);
  EXPECT_EQ(def->image(), nullptr);
  const std::string junk = (dir / "junk.png").string();
  std::ofstream(junk) << "not an image";
  def->setSourceFileName(OdString::fromUtf8(junk));
  EXPECT_EQ(def->load(), eInvalidFileFormat);
  // A PNG cut after its signature and part of its header.
  const std::string png = writePng("whole.png");
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = (dir / "cut.png").string();
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, 20);
  def->setSourceFileName(OdString::fromUtf8(cut));
  EXPECT_EQ(def->load(), eInvalidFileFormat);
}

TEST_F(ImageFiles, ImageDrawsItsPixelsAndFrameOrTheFrameAlone) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbDictionaryPtr dict =
      OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(db).openObject(OdDb::kForWrite));
  ASSERT_FALSE(dict.isNull());
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromUtf8(writePng("plan.png")));
  const OdDbObjectId defId = dict->setAt(u"plan", def);
  EXPECT_EQ(OdDbRasterImageDef::imageDictionary(db), dict->objectId());

  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  image->setImageDefId(defId);
  ASSERT_EQ(image->setOrientation({10, 0, 0}, {8, 0, 0}, {0, 4, 0}), eOk);
  RecordingWorldDraw wd;
  image->worldDraw(&wd);
  EXPECT_EQ(wd.count("image"), 1);
  EXPECT_EQ(wd.count("polyline"), 1);

  image->setDisplayOpt(OdDbRasterImage::kShow, false);
  RecordingWorldDraw hidden;
  image->worldDraw(&hidden);
  EXPECT_EQ(hidden.count("image"), 0);
  EXPECT_EQ(hidden.count("polyline"), 1);
}

TEST_F(ImageFiles, PixelsMapFromTheTopLeftAndTheClipBoundaryCuts) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbDictionaryPtr dict =
      OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(db).openObject(OdDb::kForWrite));
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromUtf8(writePng("plan.png")));
  ASSERT_EQ(def->load(), eOk);
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  image->setImageDefId(dict->setAt(u"plan", def));
  ASSERT_EQ(image->setOrientation({10, 0, 0}, {8, 0, 0}, {0, 4, 0}), eOk);
  EXPECT_NEAR(image->imageSize().x, 4, kTol);
  const OdGeMatrix3d m = image->getPixelToModelTransform();
  const OdGePoint3d topLeft = m.transformPoint({0, 0, 0}), bottomRight = m.transformPoint({4, 2, 0});
  EXPECT_NEAR(topLeft.x, 10, kTol);
  EXPECT_NEAR(topLeft.y, 4, kTol);
  EXPECT_NEAR(bottomRight.x, 18, kTol);
  EXPECT_NEAR(bottomRight.y, 0, kTol);

  ASSERT_EQ(image->setClipBoundary(OdDbRasterImage::kRect, OdGePoint2dArray{{1, 0}, {3, 1}}), eOk);
  image->setClipped(true);
  OdGePoint3dArray v;
  ASSERT_EQ(image->getVertices(v), eOk);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_TRUE(v[0].isEqualTo(v[4]));
  OdGeExtents3d ext;
  ASSERT_EQ(image->getGeomExtents(ext), eOk);
  // Pixels 1..3 across are 12..16; pixel rows 0..1 from the top are 4..2.
  EXPECT_NEAR(ext.minPoint().x, 12, kTol);
  EXPECT_NEAR(ext.maxPoint().x, 16, kTol);
  EXPECT_NEAR(ext.minPoint().y, 2, kTol);
  EXPECT_NEAR(ext.maxPoint().y, 4, kTol);
}

TEST_F(ImageFiles, DrawingWithADefinitionSavesAndKeepsTheLoadedSize) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbDictionaryPtr dict = OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(db).openObject(OdDb::kForWrite));
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromUtf8(writePng("plan.png")));
  ASSERT_EQ(def->load(), eOk);
  const OdDbObjectId defId = dict->setAt(u"plan", def);
  def.release();
  dict.release();
  // The drawing file files objects that are not open: the definition must not need an open.
  const std::vector<OdUInt8> file = db->writeToMemory();
  OdDbDatabasePtr back = OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  back->readFromMemory(file.data(), file.size());
  OdDbRasterImageDefPtr read = OdDbRasterImageDef::cast(back->getOdDbObjectId(defId.getHandle()).openObject());
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->size().x, 4);
  EXPECT_EQ(read->size().y, 2);
}

TEST(RasterImage, RefusesBadSettings) {
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  EXPECT_EQ(image->setOrientation({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), eInvalidInput);
  EXPECT_EQ(image->setBrightness(101), eInvalidInput);
  EXPECT_EQ(image->setFade(-1), eInvalidInput);
  EXPECT_EQ(image->setClipBoundary(OdDbRasterImage::kPoly, OdGePoint2dArray{{0, 0}, {1, 1}}), eInvalidInput);
  // A flattening of an image standing upright leaves no picture.
  ASSERT_EQ(image->setOrientation({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), eOk);
  EXPECT_NE(image->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0))), eOk);
}

}  // namespace
