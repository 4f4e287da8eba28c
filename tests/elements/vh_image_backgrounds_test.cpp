// The storey's picture backgrounds: the raster image scaled by its reference line, cropped within
// the picture, drawn in plan only with its missing-file text; the map's state text and host values.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "element_host_fixture.h"
#include "elements/background_drawing.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_raster_img_obj.h"
#include "elements_test_support.h"
#include "engine/vh_cad_engine.h"
#include "guest_test_support.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

namespace fs = std::filesystem;
// Each test places a 10 x 8 image entity in a hosted drawing, drives it through a host record, a
// filer, a draw call or a grip move, and reads the outcome from getters, XML or recording draw
// contexts. ImageViewportDraw and ImageWorldDraw hand out an ImageGeometry, which keeps texts and
// counts pictures while its base traces other primitives. The fixture writes real PNG files to a
// temporary folder, since a picture that is absent or not yet loaded is replaced by a text. The
// expected positions and sizes follow from the origin passed to place() and that 10 x 8 size.
constexpr double kTol = 1e-9;

// Keeps the texts and counts the pictures drawn.
class ImageGeometry : public TracingGeometry {
public:
  using TracingGeometry::TracingGeometry;
  void text(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar* msg, OdInt32, bool,
            const OdGiTextStyle* style) override {
    // The message is copied into an OdString, so it outlives the draw call. A call without a style
    // records size 0.
    texts.push_back({position, OdString(msg), style ? style->textSize() : 0.0});
  }
  void rasterImageDc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                     bool) override {
    ++pictures;
  }
  // The drawable gets the nested context, which leads back to this object, so its texts and
  // pictures land in the same lists at any depth.
  void draw(const OdGiDrawable* drawable) override {
    // Nested drawables are drawn through, as the device does.
    if (drawable) drawable->worldDraw(&nested);
  }
  struct Text {
    OdGePoint3d position;
    OdString message;
    double size;
  };
  // Shares the owner's geometry but has its own traits, so what a nested drawable sets there does
  // not reach the traits recorded for the outer entity.
  struct NestedDraw : OdGiWorldDraw {
    explicit NestedDraw(ImageGeometry* g) : g(g) {}
    OdGiGeometry& rawGeometry() const override { return *g; }
    OdGiWorldGeometry& geometry() const override { return *g; }
    OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
    ImageGeometry* g;
    mutable RecordingTraits traits;
  };
  std::vector<Text> texts;
  int pictures = 0;
  // Holds a pointer to this very object. A copied ImageGeometry would send its nested drawing to
  // the one it was copied from.
  NestedDraw nested{this};
};

class ImageViewportDraw : public RecordingViewportDraw {
public:
  // Without an id the viewport is not among the host's plan viewports, which is how the tests get
  // a 3D view.
  explicit ImageViewportDraw(OdDbStub* viewportId = nullptr) : RecordingViewportDraw(viewportId), g(&traits) {}
  OdGiViewportGeometry& geometry() const override { return g; }
  OdGiGeometry& rawGeometry() const override { return g; }
  // Mutable because the const accessors must return a geometry that records.
  mutable ImageGeometry g;
};

class ImageWorldDraw : public OdGiWorldDraw {
public:
  ImageWorldDraw() : g(&traits) {}
  OdGiGeometry& rawGeometry() const override { return g; }
  OdGiWorldGeometry& geometry() const override { return g; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  mutable RecordingTraits traits;
  // Declared after traits, whose address it takes, so the traits are built before it and destroyed
  // after it.
  mutable ImageGeometry g;
};

class ImageBackgrounds : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("vh_images_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // With an error code, a failed removal is ignored instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A 100 x 80 PNG.
  std::string writePng(const std::string& name) {
    // Four bytes a pixel, 32000 in all, each 200.
    std::vector<unsigned char> px(100 * 80 * 4, 200);
    // libpng expects the structure zeroed before the version and the format are filled in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 100;
    image.height = 80;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (dir / name).string();
    // A stride of 0 lets libpng derive the row length from the width. EXPECT is used because
    // ASSERT cannot return from a function that yields a value.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr));
    return path;
  }
  OdDbObjectId definition(const std::string& path) {
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
    def->setSourceFileName(OdString::fromUtf8(path));
    // Set by hand, so the size is known even when the file does not exist.
    def->setImageSize(OdGeVector2d(100, 80));
    return d.db->addOdDbObject(def);
  }
  // An image of the class over the file, 10 x 8 from (x0, y0), in model space.
  template <class T>
  OdSmartPtr<T> place(const std::string& path, double x0 = 0.0, double y0 = 0.0) {
    OdSmartPtr<T> image = T::createObject();
    image->setImageDefId(definition(path));
    // The two vectors carry the size: 10 units over 100 pixels and 8 over 80, so 0.1 unit a pixel
    // both ways.
    image->setOrientation(OdGePoint3d(x0, y0, 0), OdGeVector3d(10, 0, 0), OdGeVector3d(0, 8, 0));
    appendToModelSpace(d.db, image);
    return image;
  }

  HostedDrawing d;
  fs::path dir;
};

TEST_F(ImageBackgrounds, RasterHostRecordScalesByTheReferenceLine) {
  OdSmartPtr<VhRasterImgObj> image = place<VhRasterImgObj>(writePng("scan.png"), 5e5, 5e6);
  // The line is 2.5 long and the host states 10, so the picture must grow by 10 / 2.5 = 4, from 10
  // to 40 wide.
  image->setReferenceLine(OdGeLineSeg2d(OdGePoint2d(5e5 + 1, 5e6 + 1), OdGePoint2d(5e5 + 3.5, 5e6 + 1)));
  vhRasterImgData data{};
  // Brightness and fade lie above their upper limit of 100 and must come back as 100; the contrast
  // of 40 is in range and stays.
  data.brightness = 150;
  data.contrast = 40;
  data.fade = 255;
  data.alpha = 128;
  data.referenceLength = 10.0;
  vhEntityData r{};
  r.kind = VH_KIND_RASTER_IMAGE;
  // The record only points at data, so later edits to data reach the next call without rebuilding
  // the record.
  r.payload = &data;
  image->setFromHostRecord(&r);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_NEAR(u.length(), 40.0, kTol);  // scaled by 4 about the origin
  // Scaling about any other point, such as the world origin, would throw a picture this far out to
  // a different place.
  EXPECT_EQ(origin, OdGePoint3d(5e5, 5e6, 0));
  // Near 5e6 neighbouring doubles are about 1e-9 apart, so a length taken from such coordinates
  // needs a wider tolerance than kTol.
  EXPECT_NEAR(image->referenceLine().length(), 10.0, 1e-6);
  EXPECT_DOUBLE_EQ(image->referenceLength(), 10.0);
  EXPECT_EQ(image->brightness(), 100);
  EXPECT_EQ(image->contrast(), 40);
  EXPECT_EQ(image->fade(), 100);
  EXPECT_EQ(image->transparency().alpha(), 128);

  // Lengths that are no length leave the image alone.
  for (const double bad : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    data.referenceLength = bad;
    // Differs from the stored 100, so the check shows that a bad length rejects the whole record
    // and not just the length.
    data.brightness = 10;
    image->setFromHostRecord(&r);
    EXPECT_DOUBLE_EQ(image->referenceLength(), 10.0);
    EXPECT_EQ(image->brightness(), 100);
  }

  // A zero line keeps the size and stores the length.
  OdSmartPtr<VhRasterImgObj> flat = place<VhRasterImgObj>(writePng("flat.png"));
  flat->setReferenceLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(0, 0)));
  // Also replaces the NaN the loop left behind, which would have the record rejected.
  data.referenceLength = 2.5;
  flat->setFromHostRecord(&r);
  flat->getOrientation(origin, u, v);
  // No factor can be formed from a line of length 0, so the width stays 10.
  EXPECT_NEAR(u.length(), 10.0, kTol);
  EXPECT_DOUBLE_EQ(flat->referenceLength(), 2.5);

  // A platform transformation doubles the line and keeps the length.
  flat->setReferenceLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(2.5, 0)));
  // The line is geometry and follows the matrix, from 2.5 to 5. The reference length is a stated
  // measure and stays 2.5.
  ASSERT_EQ(flat->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  EXPECT_NEAR(flat->referenceLine().length(), 5.0, kTol);
  EXPECT_DOUBLE_EQ(flat->referenceLength(), 2.5);
}

TEST_F(ImageBackgrounds, RasterFilingReadsEachVersion) {
  OdSmartPtr<VhRasterImgObj> image = place<VhRasterImgObj>(writePng("scan.png"));
  // Any valid id will do, as only its being null or not is checked.
  image->setLevelId(d.db->getModelSpaceId());
  image->setReferenceLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(2.5, 0)));
  image->setSourcePath(OdString(u"C:\\scans\\scan.png"));
  struct Case {
    OdInt16 version;
    OdResult result;
  };
  // Version 0 has nothing after its number, version 1 adds the level, the line and its length, and
  // version 2 adds the source path. Version 3 is unknown to the reader.
  for (const Case& c : {Case{2, eOk}, Case{1, eOk}, Case{0, eOk}, Case{3, eMakeMeProxy}}) {
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    // The qualified call writes the base class's fields alone, so the version and what follows can
    // be written by hand. The order must match the one in which dwgInFields reads.
    image->OdDbRasterImage::dwgOutFields(&out);
    out.wrInt16(c.version);
    if (c.version >= 1) {
      out.wrSoftPointerId(d.db->getModelSpaceId());
      out.wrPoint2d(OdGePoint2d(0, 0));
      out.wrPoint2d(OdGePoint2d(2.5, 0));
      out.wrDouble(2.5);
    }
    if (c.version >= 2) out.wrString(OdString(u"C:\\scans\\scan.png"));
    OdSmartPtr<VhRasterImgObj> back = VhRasterImgObj::createObject();
    // Filled beforehand, so versions 0 and 1 must clear the path and not merely leave it unread.
    back->setSourcePath(OdString(u"kept?"));
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    // eMakeMeProxy has the platform keep an object it cannot read as a proxy.
    EXPECT_EQ(back->dwgInFields(&in), c.result) << c.version;
    if (c.result != eOk) continue;
    // Where no length was filed, -1 marks it as not set.
    EXPECT_DOUBLE_EQ(back->referenceLength(), c.version >= 1 ? 2.5 : -1.0) << c.version;
    EXPECT_EQ(back->levelId().isNull(), c.version < 1) << c.version;
    EXPECT_EQ(back->sourcePath().isEmpty(), c.version < 2) << c.version;
  }
  // The entity's own filing round trip.
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  // The entity's own override this time, so writer and reader are checked against each other.
  image->dwgOutFields(&out);
  OdSmartPtr<VhRasterImgObj> back = VhRasterImgObj::createObject();
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(out.buffer());
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_NEAR(back->referenceLine().length(), 2.5, kTol);
}

TEST_F(ImageBackgrounds, RasterDrawsInPlanOnlyAndTellsAMissingFile) {
  OdSmartPtr<VhRasterImgObj> image = place<VhRasterImgObj>(writePng("scan.png"));
  // This second image is never drawn; its id merely stands in for a plan viewport's.
  const OdDbObjectId plan = appendToModelSpace(d.db, OdDbEntity::cast(VhRasterImgObj::createObject()).get());
  d.host.planViewports.insert(plan);
  ImageViewportDraw inPlan(plan.stub());
  image->viewportDraw(&inPlan);
  EXPECT_EQ(inPlan.g.pictures, 1);
  EXPECT_TRUE(inPlan.g.texts.empty());
  ImageViewportDraw in3d;
  image->viewportDraw(&in3d);
  EXPECT_EQ(in3d.g.pictures, 0);
  // Outside plan nothing at all is traced, not even a frame.
  EXPECT_TRUE(in3d.g.traced.empty());

  // The file is never written, and the ampersand in its name shows whether the XML output escapes
  // it.
  OdSmartPtr<VhRasterImgObj> missing = place<VhRasterImgObj>((dir / "gone & lost.png").string(), 2, 3);
  ImageViewportDraw vd(plan.stub());
  missing->viewportDraw(&vd);
  ASSERT_EQ(vd.g.texts.size(), 1u);
  EXPECT_EQ(vd.g.texts[0].message, OdString(u"File not found: ") + OdString::fromUtf8((dir / "gone & lost.png").string()));
  EXPECT_NEAR(vd.g.texts[0].position.x, 2.0, kTol);
  // The picture's top edge is at 3 + 8 = 11, and the text sits 0.75 above it.
  EXPECT_NEAR(vd.g.texts[0].position.y, 3 + 8 + 0.75, kTol);
  std::ostringstream xml;
  missing->writeXml(xml);
  EXPECT_NE(xml.str().find("gone &amp; lost.png</path><refLine length=\"-1.0000000000\">"), std::string::npos)
      << xml.str();
}

TEST_F(ImageBackgrounds, GripsCropWithinThePictureAndMoveTheWhole) {
  OdSmartPtr<VhRasterImgObj> image = place<VhRasterImgObj>(writePng("scan.png"));
  image->setReferenceLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(2.5, 0)));
  image->setClipped(true);  // as the insertion leaves it
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(image->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 6u);
  // Grip 0 is the middle of the 10 x 8 picture.
  EXPECT_NEAR(grips[0]->gripPoint().x, 5.0, kTol);
  EXPECT_NEAR(grips[0]->gripPoint().y, 4.0, kTol);

  // Find the grip on the left edge (x = 0) and drag it inwards by 3: the picture is cropped.
  int left = -1;
  // The position in the array is not the index a move expects, so that is read from the grip's app
  // data. The four edges stand at positions 1 to 4, while a move refuses index 4.
  for (unsigned i = 1; i < 5; ++i)
    if (std::fabs(grips[i]->gripPoint().x) < kTol) left = gripAppDataOf(*grips[i])->index;
  ASSERT_GE(left, 0);
  // Lives on the stack, and the array holds only its address, so it must outlast the moves below.
  OdStaticRxObject<VhGripAppData> edge;
  edge.index = left;
  OdDbVoidPtrArray moved;
  moved.append(&edge);
  ASSERT_EQ(image->moveGripPointsAt(moved, OdGeVector3d(3, 0, 0), 0), eOk);
  OdGeExtents3d ext;
  ASSERT_EQ(image->getGeomExtents(ext), eOk);
  EXPECT_NEAR(ext.minPoint().x, 3.0, 1e-6);
  // Outwards past the picture's border, it stops at the border.
  ASSERT_EQ(image->moveGripPointsAt(moved, OdGeVector3d(-50, 0, 0), 0), eOk);
  ASSERT_EQ(image->getGeomExtents(ext), eOk);
  // Unlimited, the edge would land at 3 - 50 = -47.
  EXPECT_NEAR(ext.minPoint().x, 0.0, 1e-6);
  // Inwards past the opposite edge, it never crosses it (the collapsed crop is refused by the
  // image, which keeps its last one).
  ASSERT_EQ(image->moveGripPointsAt(moved, OdGeVector3d(50, 0, 0), 0), eOk);
  ASSERT_EQ(image->getGeomExtents(ext), eOk);
  EXPECT_LE(ext.minPoint().x, 10.0 + 1e-6);
  // Dragging the left edge must leave the right one where it was.
  EXPECT_NEAR(ext.maxPoint().x, 10.0, 1e-6);

  OdStaticRxObject<VhGripAppData> whole;
  whole.index = VhGripAppData::kWholeEntityIndex;
  OdDbVoidPtrArray all;
  all.append(&whole);
  ASSERT_EQ(image->moveGripPointsAt(all, OdGeVector3d(1, 2, 0), 0), eOk);
  // Moving the whole takes the reference line along, so its start goes from y = 0 to 2.
  EXPECT_NEAR(image->referenceLine().startPoint().y, 2.0, kTol);
  OdStaticRxObject<VhGripAppData> past;
  // One past the last edge, and not the whole-entity index either.
  past.index = 4;
  OdDbVoidPtrArray bad;
  bad.append(&past);
  EXPECT_EQ(image->moveGripPointsAt(bad, OdGeVector3d(1, 0, 0), 0), eInvalidInput);
}

TEST_F(ImageBackgrounds, MapStateTextHostValuesAndFiling) {
  OdSmartPtr<VhGeoMapObj> map = place<VhGeoMapObj>((dir / "map.png").string(), 4, 6);
  EngineCallbacks callbacks{};
  callbacks.translate = [](const vhChar* key, vhChar* out) {
    const std::u16string k(reinterpret_cast<const char16_t*>(key));
    // Any key but the loading one yields the offline text, so the two states can be told apart.
    const std::u16string t = k == u"strVhCadGeoMapLoading" ? u"Loading map" : u"Map offline";
    std::copy(t.begin(), t.end(), reinterpret_cast<char16_t*>(out));
  };
  // The engine is a single shared instance, so its callbacks are saved here and put back before
  // the first ASSERT, which could otherwise leave the test early with these still installed.
  const EngineCallbacks before = VhCadEngine::instance().hostCallbacks();
  VhCadEngine::instance().setHostCallbacks(callbacks);
  ImageWorldDraw loading;
  EXPECT_TRUE(map->worldDraw(&loading));
  map->setOffline(true);
  ImageWorldDraw offline;
  EXPECT_TRUE(map->worldDraw(&offline));
  VhCadEngine::instance().setHostCallbacks(before);
  ASSERT_EQ(loading.g.texts.size(), 1u);
  EXPECT_EQ(loading.g.texts[0].message, OdString(u"Loading map"));
  EXPECT_DOUBLE_EQ(loading.g.texts[0].size, 2.0);
  EXPECT_NEAR(loading.g.texts[0].position.x, 4.0, kTol);
  // The text stands 1.0 above the top edge at 6 + 8 = 14.
  EXPECT_NEAR(loading.g.texts[0].position.y, 6 + 8 + 1.0, kTol);
  EXPECT_EQ(loading.g.of(TracedPrimitive::kPolyline).size(), 1u);  // the frame
  ASSERT_EQ(offline.g.texts.size(), 1u);
  EXPECT_EQ(offline.g.texts[0].message, OdString(u"Map offline"));

  // Once the picture has arrived and is loaded, the platform's raster drawing shows it.
  writePng("map.png");
  // The file being on disk is not enough; the definition has to be loaded before the picture
  // replaces the text.
  ASSERT_EQ(OdDbRasterImageDef::cast(map->imageDefId().openObject().get())->load(), eOk);
  ImageWorldDraw loaded;
  map->worldDraw(&loaded);
  // The map is still marked offline here, so a loaded picture takes precedence over the state
  // text.
  EXPECT_TRUE(loaded.g.texts.empty());
  EXPECT_EQ(loaded.g.pictures, 1);

  vhGeoMapData data{};
  data.value1 = 47.1;
  data.value2 = 8.5;
  data.option1 = 3;
  data.option2 = 1;
  data.value3 = 0.5;
  // Above the limit again, so it comes back as 100, while the brightness of 60 passes unchanged.
  data.fade = 255;
  data.brightness = 60;
  data.alpha = 255;
  vhEntityData r{};
  r.kind = VH_KIND_GEO_MAP;
  r.payload = &data;
  map->setFromHostRecord(&r);
  EXPECT_EQ(map->fade(), 100);
  EXPECT_EQ(map->brightness(), 60);
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  map->dwgOutFields(&out);
  OdSmartPtr<VhGeoMapObj> back = VhGeoMapObj::createObject();
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(out.buffer());
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_DOUBLE_EQ(back->mapValue1(), 47.1);
  EXPECT_DOUBLE_EQ(back->mapValue2(), 8.5);
  EXPECT_EQ(back->mapByte1(), 3);
  EXPECT_EQ(back->mapByte2(), 1);
  EXPECT_DOUBLE_EQ(back->pixelSize(), 0.5);
  // The offline mark set on the map earlier does not reach the copy.
  EXPECT_FALSE(back->isOffline());

  // A version-0 block keeps the zeros; version 2 is refused.
  for (const OdInt16 version : {OdInt16(0), OdInt16(2)}) {
    OdDbMemoryFiler block(OdDb::kCopyFiler, d.db);
    map->OdDbRasterImage::dwgOutFields(&block);
    // Nothing follows the number, so neither case has values to read and the new object's zeros
    // must remain.
    block.wrInt16(version);
    OdSmartPtr<VhGeoMapObj> old = VhGeoMapObj::createObject();
    OdDbMemoryFiler rd(OdDb::kCopyFiler, d.db);
    rd.attach(block.buffer());
    EXPECT_EQ(old->dwgInFields(&rd), version == 0 ? eOk : eMakeMeProxy);
    EXPECT_DOUBLE_EQ(old->mapValue1(), 0.0);
    EXPECT_DOUBLE_EQ(old->pixelSize(), 0.0);
  }
}

}  // namespace
