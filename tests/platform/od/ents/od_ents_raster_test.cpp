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
#include "od/ents/OdRxRasterServices.h"
#include "od/rx/OdRxDynamicLinker.h"

namespace {

constexpr double kTol = 1e-9;

// A scratch folder for the image files of one test.
struct ImageFiles : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture that use the same file names,
    // such as plan.png, do not overwrite each other's files.
    dir = std::filesystem::temp_directory_path() /
          ("vhents-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  // GoogleTest calls this after a failed ASSERT in the test body too, so the folder goes away
  // either way.
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A 4 x 2 PNG: the top row red, the bottom row blue.
  std::string writePng(const std::string& name) {
    // Four bytes a pixel, rows packed from the top: the bottom row starts at pixel 4, byte 16.
    std::vector<unsigned char> px(4 * 2 * 4);
    for (int x = 0; x < 4; ++x) {
      unsigned char* top = &px[x * 4];
      unsigned char* bottom = &px[(4 + x) * 4];
      top[0] = 255, top[1] = 0, top[2] = 0, top[3] = 255;
      bottom[0] = 0, bottom[1] = 0, bottom[2] = 255, bottom[3] = 255;
    }
    // libpng's simplified interface wants the structure zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (dir / name).string();
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns a string. The row stride of 0 tells libpng that the rows are packed.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr));
    return path;
  }

  // writePng's image with a pHYs chunk of the given pixels per metre right after the header.
  std::string writePngWithResolution(const std::string& name, std::uint32_t perMetre) {
    const std::string path = writePng(name);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is in memory by now; it is closed because the same path is truncated and
    // written again below.
    in.close();
    std::string chunk = "pHYs";
    // The value is written twice, for x and y, high byte first as PNG requires: 2835 is 0x0B13 and
    // gives 00 00 0B 13.
    for (int axis = 0; axis < 2; ++axis)
      for (int shift = 24; shift >= 0; shift -= 8) chunk += char((perMetre >> shift) & 0xFF);
    chunk += char(1);  // metres
    // The checksum covers the chunk's type and data but not its length, so it is computed before
    // the length is put in front.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : chunk) {
      crc ^= ch;
      // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
      // applied only when the bit shifted out was 1.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // The length is 9: two 4-byte values and the unit byte. The explicit count of 4 is needed
    // because the literal begins with null bytes, which would otherwise end the string at once.
    std::string whole = std::string("\0\0\0\x09", 4) + chunk;
    for (int shift = 24; shift >= 0; shift -= 8) whole += char((crc >> shift) & 0xFF);
    // The header takes 4 + 4 + 13 + 4 = 25 bytes for length, type, data and checksum. The
    // resolution has to come before the pixel data, and right behind the header it does.
    bytes.insert(33, whole);  // signature (8) and IHDR (25)
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  // An 8 x 4 JPEG of one grey; with dotsPerInch a JFIF density in dots per inch.
  std::string writeJpeg(const std::string& name, int dotsPerInch = 0) {
    const std::string path = (dir / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 8;
    c.image_height = 4;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and also reset the density fields,
    // so this call has to stand between the two.
    jpeg_set_defaults(&c);
    if (dotsPerInch > 0) {
      c.write_JFIF_header = TRUE;
      // Unit 1 means dots per inch. Without this block the file carries no absolute resolution,
      // which the default argument of 0 selects.
      c.density_unit = 1;
      c.X_density = static_cast<UINT16>(dotsPerInch);
      c.Y_density = static_cast<UINT16>(dotsPerInch);
    }
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(8 * 3, 128);
    while (c.next_scanline < c.image_height) {
      // The same grey row is passed for all four lines; jpeg_write_scanlines advances
      // next_scanline, which ends the loop.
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
  // The file is a PNG in spite of its extension, so a decoder chosen by name would fail here.
  def->setSourceFileName(OdString::fromUtf8(writePng("looks_like.jpg")));
  ASSERT_EQ(def->load(), eOk);
  const OdGiRasterImage* image = def->image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 4u);
  EXPECT_EQ(image->pixelHeight(), 2u);
  // Rows come bottom first: the first pixel is blue, the last row red.
  EXPECT_EQ(image->rgbaPixels()[2], 255);
  // Pixel 4 is the first of the second stored row, and byte 0 of a pixel is its red.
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
  // JPEG is lossy, so the grey may be off by a little. It also has no alpha channel, so the 255
  // expected below is filled in by the decoder.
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
  // The same definition is used for all three files, so each load must judge the new name and not
  // repeat the result of the one before.
  def->setSourceFileName(OdString::fromUtf8(junk));
  EXPECT_EQ(def->load(), eInvalidFileFormat);
  // A PNG cut after its signature and part of its header.
  const std::string png = writePng("whole.png");
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = (dir / "cut.png").string();
  // Twenty bytes hold the signature (8), the header's length and type (8) and only the first 4 of
  // its 13 data bytes.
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
  // The test never calls load(), so drawing has to obtain the pixels through the definition by
  // itself.
  image->worldDraw(&wd);
  EXPECT_EQ(wd.count("image"), 1);
  EXPECT_EQ(wd.count("polyline"), 1);

  // Turning the picture off must drop the pixels only; the frame is still drawn as one polyline.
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
  // The vectors span the whole picture: 8 units over 4 pixels and 4 units over 2 rows, so a pixel
  // is 2 by 2 units.
  ASSERT_EQ(image->setOrientation({10, 0, 0}, {8, 0, 0}, {0, 4, 0}), eOk);
  EXPECT_NEAR(image->imageSize().x, 4, kTol);
  const OdGeMatrix3d m = image->getPixelToModelTransform();
  // Pixel y runs downward while model y runs upward. Pixel (0, 0) is therefore the upper-left
  // corner (10, 4), and pixel (4, 2) the lower-right one (18, 0).
  const OdGePoint3d topLeft = m.transformPoint({0, 0, 0}), bottomRight = m.transformPoint({4, 2, 0});
  EXPECT_NEAR(topLeft.x, 10, kTol);
  EXPECT_NEAR(topLeft.y, 4, kTol);
  EXPECT_NEAR(bottomRight.x, 18, kTol);
  EXPECT_NEAR(bottomRight.y, 0, kTol);

  // A rectangle is given by two opposite corners, in pixels and not in drawing units.
  ASSERT_EQ(image->setClipBoundary(OdDbRasterImage::kRect, OdGePoint2dArray{{1, 0}, {3, 1}}), eOk);
  image->setClipped(true);
  OdGePoint3dArray v;
  ASSERT_EQ(image->getVertices(v), eOk);
  // The outline is closed: four corners and the first one again.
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

// The drawing saved to memory and read into a database of its own, with the definition again.
struct Reopened {
  // The database member already exists when this body runs, since its initializer comes first. The
  // definition is found by handle because the old id belongs to the other database.
  Reopened(OdDbDatabase* db, const OdDbObjectId& defId) {
    const std::vector<OdUInt8> file = db->writeToMemory();
    database->readFromMemory(file.data(), file.size());
    definition = OdDbRasterImageDef::cast(database->getOdDbObjectId(defId.getHandle()).openObject());
  }
  // Declared before the definition so that it is destroyed after it; the definition's pointer is
  // let go while its database still exists.
  OdDbDatabasePtr database{new OdDbDatabase, kOdRxObjAttach};
  OdDbRasterImageDefPtr definition;
};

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
  const Reopened reopened(db, defId);
  const OdDbRasterImageDefPtr& read = reopened.definition;
  ASSERT_FALSE(read.isNull());
  // Nothing loads the image again after reading, so the size has to come with the definition
  // itself.
  EXPECT_EQ(read->size().x, 4);
  EXPECT_EQ(read->size().y, 2);
}

OdRxRasterServices* rasterServices() {
  // This has to run before loadModule can find the module by name. The cast gives null if the
  // module is missing or of another type, which is why the callers check the result first.
  odRasterServicesInitialize();
  return dynamic_cast<OdRxRasterServices*>(
      odrxDynamicLinker()->loadModule(OdString(kOdRasterServicesModuleName), false).get());
}

TEST_F(ImageFiles, RasterServicesLoadByContentWithTheFilesResolution) {
  OdRxRasterServices* services = rasterServices();
  ASSERT_NE(services, nullptr);
  // The module is loaded once: a second load answers the same object.
  EXPECT_EQ(odrxDynamicLinker()->loadModule(OdString(kOdRasterServicesModuleName), false).get(), services);
  struct Case {
    std::string path;
    double perMetre;
  };
  // The expected values are pixels per metre: 300 dots per inch is 300 / 0.0254, about 11811, and
  // 0 stands for a file that states no resolution. One PNG and one JPEG share the extension .bkgr,
  // so only their content can tell them apart.
  const std::vector<Case> cases = {
      {writePngWithResolution("phys.png", 2835), 2835.0},
      {writePng("plain.png"), 0.0},
      {writeJpeg("photo.jpg", 300), 300 / 0.0254},
      {writePngWithResolution("VHLevel1_VHRefObj2.bkgr", 2835), 2835.0},
      {writeJpeg("VHLevel1_VHRefObj3.bkgr", 300), 300 / 0.0254},
  };
  for (const Case& c : cases) {
    OdGiRasterImagePtr image = services->loadRasterImage(OdString::fromUtf8(c.path));
    ASSERT_FALSE(image.isNull()) << c.path;
    // Starting from -1 shows that the call really writes its results, even where the answer is 0.
    double x = -1, y = -1;
    image->defaultResolution(x, y);
    EXPECT_NEAR(x, c.perMetre, 1.0) << c.path;
    EXPECT_NEAR(y, c.perMetre, 1.0) << c.path;
    EXPECT_GT(image->pixelWidth(), 0u);
  }
}

TEST_F(ImageFiles, RasterServicesAnswerNullForWhatIsNoImage) {
  OdRxRasterServices* services = rasterServices();
  ASSERT_NE(services, nullptr);
  const std::string text = (dir / "notes.txt").string();
  std::ofstream(text) << "not an image at all";
  const std::string empty = (dir / "empty.png").string();
  // Opening and closing the stream without writing leaves a file of zero bytes.
  std::ofstream(empty).close();
  const std::string png = writePng("whole.png");
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = (dir / "cut.png").string();
  // Half the file keeps the PNG signature but loses the end, so it is recognised as a PNG and must
  // still be refused as a whole.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // A missing file and a damaged one get the same answer here, a null pointer, unlike the
  // definition's load(), which gives distinct error codes.
  for (const std::string& path : {text, empty, cut, (dir / "missing.png").string()})
    EXPECT_TRUE(services->loadRasterImage(OdString::fromUtf8(path)).isNull()) << path;
}

TEST_F(ImageFiles, AnImageGivenToADefinitionIsDrawnAndFiledWithoutRereadingTheSource) {
  OdRxRasterServices* services = rasterServices();
  ASSERT_NE(services, nullptr);
  const std::string path = writePngWithResolution("copy.bkgr", 2835);
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbDictionaryPtr dict =
      OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(db).openObject(OdDb::kForWrite));
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(u"VhBackgrounds\\copy.bkgr");  // relative: nothing is found there
  // The source name leads to no file, so the pixels, the size and the resolution checked below can
  // come only from the image handed over here.
  def->setImage(services->loadRasterImage(OdString::fromUtf8(path)));
  ASSERT_NE(def->image(), nullptr);
  EXPECT_TRUE(def->isLoaded());
  EXPECT_NEAR(def->size().x, 4, kTol);
  EXPECT_NEAR(def->size().y, 2, kTol);
  // The definition keeps the inverse of the file's value, in millimetres: 1000 / 2835 is about
  // 0.353 mm per pixel.
  EXPECT_NEAR(def->resolutionMMPerPixel().x, 1000.0 / 2835, 1e-9);
  EXPECT_EQ(def->resolutionUnits(), OdDbRasterImageDef::kMillimeter);
  const OdDbObjectId defId = dict->setAt(u"[VHLevel1_VHRefObj2]", def);
  def.release();
  dict.release();

  const Reopened reopened(db, defId);
  const OdDbRasterImageDefPtr& read = reopened.definition;
  ASSERT_FALSE(read.isNull());
  // The relative name must come back as it was set, not turned into a full path.
  EXPECT_EQ(read->sourceFileName(), OdString(u"VhBackgrounds\\copy.bkgr"));
  EXPECT_EQ(read->size().x, 4);
  EXPECT_EQ(read->size().y, 2);
}

TEST(RasterImage, RefusesBadSettings) {
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  // The two side vectors are parallel, so they span no area to place a picture on.
  EXPECT_EQ(image->setOrientation({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), eInvalidInput);
  // These values lie just outside the range, 101 above its upper end and -1 below its lower one.
  EXPECT_EQ(image->setBrightness(101), eInvalidInput);
  EXPECT_EQ(image->setFade(-1), eInvalidInput);
  // Two points are enough for a rectangle but enclose nothing as a polygon.
  EXPECT_EQ(image->setClipBoundary(OdDbRasterImage::kPoly, OdGePoint2dArray{{0, 0}, {1, 1}}), eInvalidInput);
  // A flattening of an image standing upright leaves no picture.
  ASSERT_EQ(image->setOrientation({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), eOk);
  // The picture spans x and z, so scaling z by 0 reduces its second side vector to nothing. The
  // mesh accepts the same matrix, as its faces may lie flat.
  EXPECT_NE(image->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0))), eOk);
}

}  // namespace
