// A storey's backgrounds inserted through the loaded library as a host inserts them: the drawing
// (code 48) copied beside the document and placed by a typed point, the raster image (49) scaled
// by its reference line once the host's panel gives the line's length, the map (53) placed on
// the cursor, the reference-line edit (52) and the project north (35), answered from inside the
// engine's input wait.

#include <png.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "entity_insertion_fixture.h"

namespace {

// A 10 x 8 rectangle of lines in a text DXF.
void writeRectangleDxf(const fs::path& path) {
  std::ofstream out(path);
  out << "0\nSECTION\n2\nENTITIES\n";
  const double c[5][2] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}, {0, 0}};
  for (int i = 0; i < 4; ++i)
    out << "0\nLINE\n8\n0\n10\n" << c[i][0] << "\n20\n" << c[i][1] << "\n30\n0\n11\n" << c[i + 1][0] << "\n21\n"
        << c[i + 1][1] << "\n31\n0\n";
  out << "0\nENDSEC\n0\nEOF\n";
}

// Blocks nested `depth` deep in a text DXF: B0 inserts B1, B1 inserts B2 ... the last holds a line;
// model space inserts B0.
void writeNestedBlocksDxf(const fs::path& path, int depth) {
  std::ofstream out(path);
  out << "0\nSECTION\n2\nBLOCKS\n";
  for (int i = 0; i < depth; ++i) {
    out << "0\nBLOCK\n8\n0\n2\nB" << i << "\n70\n0\n10\n0\n20\n0\n30\n0\n";
    if (i + 1 < depth)
      out << "0\nINSERT\n8\n0\n2\nB" << i + 1 << "\n10\n0.001\n20\n0\n30\n0\n";
    else
      out << "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n8\n31\n0\n";
    out << "0\nENDBLK\n8\n0\n";
  }
  out << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB0\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
}

bool writePng(const fs::path& path, unsigned width, unsigned height) {
  std::vector<unsigned char> px(width * height * 4, 200);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.string().c_str(), 0, px.data(), 0, nullptr) != 0;
}

void setPath(vhChar* field, const std::string& path) {
  std::size_t n = 0;
  for (; n < path.size() && n + 1 < VH_PATH_UNITS; ++n) field[n] = static_cast<vhChar>(path[n]);
  field[n] = 0;
}

class BackgroundCommands : public EntityInsertion {
protected:
  void SetUp() override {
    EntityInsertion::SetUp();
    if (HasFatalFailure()) return;
    auto panel = host.events.onElementData;
    host.events.onElementData = [this, panel](vhEntityData* r) {
      if (r->kind == VH_KIND_BLOCK_REF) {
        auto* d = static_cast<vhBlockRefData*>(r->payload);
        setPath(d->path, drawingPath);
        d->ownColors = 1;
        d->alpha = 255;
        d->scaleX = d->scaleY = 1.0;
        d->scaleAnchor = 1;
      } else if (r->kind == VH_KIND_RASTER_IMAGE) {
        auto* d = static_cast<vhRasterImgData*>(r->payload);
        if (!imageRecordFilled) setPath(d->path, imagePath);
        imageRecordFilled = true;
        d->alpha = 255;
        d->brightness = 50;
        d->referenceLength = referenceLength;
      } else if (r->kind == VH_KIND_GEO_MAP) {
        auto* d = static_cast<vhGeoMapData*>(r->payload);
        setPath(d->path, mapPath);
        d->value1 = 47.1;
        d->value3 = mapPixel;
        d->alpha = 255;
      } else if (panel) {
        panel(r);
      }
    };
  }
  // The records of a kind in the drawing, by handle.
  std::vector<std::pair<std::uint64_t, std::vector<unsigned char>>> records(std::uint8_t kind, std::size_t bytes) {
    std::vector<std::pair<std::uint64_t, std::vector<unsigned char>>> out;
    for (std::uint64_t h = 1; h < 4096; ++h)
      if (vhEntityData* r = api().vhGetEntityData(doc, h)) {
        if (r->kind == kind && r->payload) {
          const auto* p = static_cast<const unsigned char*>(r->payload);
          out.emplace_back(h, std::vector<unsigned char>(p, p + bytes));
        }
        api().FreeUnmanagedItemMemory(r);
      }
    return out;
  }
  template <class T>
  static const T& as(const std::vector<unsigned char>& bytes) {
    return *reinterpret_cast<const T*>(bytes.data());
  }
  fs::path copyOf(std::uint64_t handle) const {
    return dir / "VhBackgrounds" / ("VHLevel" + std::to_string(level) + "_VHRefObj" + std::to_string(handle) + ".bkgr");
  }

  std::string drawingPath, imagePath, mapPath;
  bool imageRecordFilled = false;
  double referenceLength = 0.0;
  double mapPixel = 0.0;
  std::uint64_t level = 0;
};

TEST_F(BackgroundCommands, ADrawingIsCopiedBesideTheDocumentAndPlacedAtATypedPoint) {
  level = levelHandle();
  drawingPath = (dir / "plan & site.dxf").string();
  writeRectangleDxf(drawingPath);
  type(u"5,5");
  ASSERT_EQ(run(48), 0);
  auto refs = records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData));
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_DOUBLE_EQ(as<vhBlockRefData>(refs[0].second).scaleX, 1.0);
  EXPECT_TRUE(fs::exists(copyOf(refs[0].first))) << copyOf(refs[0].first);
  // The copy holds the engine's drawing, not the DXF text.
  std::ifstream copy(copyOf(refs[0].first), std::ios::binary);
  std::string head(4, '\0');
  copy.read(head.data(), 4);
  EXPECT_NE(head, std::string("0\nSE"));

  // Escape at a second placement: the first background stays, nothing new is left.
  escape();
  EXPECT_EQ(run(48), 1);
  refs = records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData));
  ASSERT_EQ(refs.size(), 1u);
}

// A placement cancelled by Escape leaves the storey's background as it was, recorded as the one
// the next insertion replaces: a drawing, then an image.
TEST_F(BackgroundCommands, AfterACancelledPlacementTheNextInsertionStillReplacesTheBackground) {
  level = levelHandle();
  drawingPath = (dir / "plan.dxf").string();
  writeRectangleDxf(drawingPath);
  for (const char* next : {"drawing", "image"}) {
    type(u"0,0");
    ASSERT_EQ(run(48), 0);
    escape();
    ASSERT_EQ(run(48), 1);
    ASSERT_EQ(records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData)).size(), 1u);
    if (std::string(next) == "drawing") {
      type(u"0,0");
      ASSERT_EQ(run(48), 0);
      EXPECT_EQ(records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData)).size(), 1u) << "the new drawing replaces the old";
      continue;
    }
    imagePath = (dir / "scan.png").string();
    ASSERT_TRUE(writePng(imagePath, 100, 80));
    for (const char16_t* t : {u"1,1", u"1,1", u"5,1"}) type(t);
    host.post([this] {
      referenceLength = 10.0;
      api().vhSetString(doc, u"VHREADPARAMS");
    });
    type(u"VHENTER");
    ASSERT_EQ(run(49), 0);
    EXPECT_TRUE(records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData)).empty()) << "the image replaces the drawing";
    EXPECT_EQ(records(VH_KIND_RASTER_IMAGE, sizeof(vhRasterImgData)).size(), 1u);
  }
}

// Drawings whose blocks nest deep are copied in without a stack frame per level: nested as deep
// as a reference is drawn (64 levels), the drawing is placed at the typed point; 20,000 deep, it
// is refused as a background without extents. Either way the command ends, and the document
// draws, saves and goes on.
TEST_F(BackgroundCommands, DrawingsOfDeeplyNestedBlocksEndTheCommandAndTheDocumentGoesOn) {
  for (const int depth : {60, 20000}) {
    SCOPED_TRACE(depth);
    inChild([this, depth] {
      drawingPath = (dir / "nested.dxf").string();
      writeNestedBlocksDxf(drawingPath, depth);
      const bool placed = depth <= 64;
      if (placed) type(u"5,5");
      EXPECT_EQ(run(48), placed ? 0 : 2);
      EXPECT_EQ(records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData)).size(), placed ? 1u : 0u);
      if (!placed) {
        EXPECT_GE(prompts(u"strVhCadErrNoXRefDefBlock"), 1);
      }
      api().vhViewUpdate(view);
      const std::string saved = (dir / "saved.dwg").string();
      EXPECT_TRUE(api().vhSaveDB(doc, std::u16string(saved.begin(), saved.end()).c_str(), host.errorText));
      drawRectangle();
      type(u"5,4");
      EXPECT_EQ(run(5), 0);
      EXPECT_NEAR(netAreaOf(roomHandle), 74.69, 1e-6);
    });
  }
}

TEST_F(BackgroundCommands, AnEmptyPathFailsBeforeTheDrawingChanges) {
  drawingPath.clear();
  EXPECT_EQ(run(48), 2);
  EXPECT_GE(prompts(u"strVhCadErrInvalidFilePath"), 1);
  EXPECT_TRUE(records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData)).empty());
  EXPECT_FALSE(fs::exists(dir / "VhBackgrounds"));
}

TEST_F(BackgroundCommands, ADwgSourceIsRefusedSayingWhatItIs) {
  drawingPath = (dir / "plan.dwg").string();
  std::ofstream(drawingPath, std::ios::binary) << "AC1032" << std::string(200, '\0');
  EXPECT_EQ(run(48), 2);
  bool named = false;
  for (const std::u16string& p : host.events.prompts) named |= p.find(u"DWG") != std::u16string::npos;
  EXPECT_TRUE(named);
  EXPECT_TRUE(records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData)).empty());
}

TEST_F(BackgroundCommands, ARasterImageIsScaledByItsReferenceLineOnceTheLengthIsGiven) {
  level = levelHandle();
  drawingPath = (dir / "plan.dxf").string();
  writeRectangleDxf(drawingPath);
  type(u"0,0");
  ASSERT_EQ(run(48), 0);
  imagePath = (dir / "scan.png").string();
  ASSERT_TRUE(writePng(imagePath, 100, 80));
  // Origin, a line 4 long; Enter ignored while the length is 0, taken after the panel gives 10.
  for (const char16_t* t : {u"1,1", u"1,1", u"5,1", u"VHENTER"}) type(t);
  host.post([this] {
    referenceLength = 10.0;
    api().vhSetString(doc, u"VHREADPARAMS");
  });
  type(u"VHENTER");
  ASSERT_EQ(run(49), 0);
  EXPECT_TRUE(records(VH_KIND_BLOCK_REF, sizeof(vhBlockRefData)).empty()) << "the drawing background stays";
  const auto images = records(VH_KIND_RASTER_IMAGE, sizeof(vhRasterImgData));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(as<vhRasterImgData>(images[0].second).referenceLength, 10.0);
  EXPECT_TRUE(fs::exists(copyOf(images[0].first)));
  EXPECT_GE(prompts(u"strVhCadParamRasterImageRefLineEndPnt"), 3) << "Enter at a length of 0 asks again";
}

TEST_F(BackgroundCommands, AMapKeepsThePixelSizeTheHostGave) {
  mapPath = "map.png";
  ASSERT_TRUE(writePng(dir / mapPath, 40, 20));
  mapPixel = 0.0;
  type(u"3,4");
  ASSERT_EQ(run(53), 0);
  const auto maps = records(VH_KIND_GEO_MAP, sizeof(vhGeoMapData));
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_DOUBLE_EQ(as<vhGeoMapData>(maps[0].second).value3, 0.0);
  EXPECT_DOUBLE_EQ(as<vhGeoMapData>(maps[0].second).value1, 47.1);
}

TEST_F(BackgroundCommands, TheReferenceLineEditRescalesTheImage) {
  imagePath = (dir / "scan.png").string();
  ASSERT_TRUE(writePng(imagePath, 100, 80));
  referenceLength = 2.0;
  for (const char16_t* t : {u"0,0", u"0,0", u"2,0", u"VHENTER"}) type(t);
  ASSERT_EQ(run(49), 0);
  const auto images = records(VH_KIND_RASTER_IMAGE, sizeof(vhRasterImgData));
  ASSERT_EQ(images.size(), 1u);
  // The edit of the image's line, ended by Enter: its status and the length the image keeps.
  const auto edit = [&] {
    type(u"VHENTER");
    host.events.commandEnded.clear();
    EXPECT_TRUE(api().vhExeEntityCommand(doc, 52, images[0].first));
    host.pump();
    EXPECT_EQ(host.events.commandEnded, std::vector<int>{0});
    return as<vhRasterImgData>(records(VH_KIND_RASTER_IMAGE, sizeof(vhRasterImgData))[0].second).referenceLength;
  };
  // Enter at once: the stored line has the length already, the image keeps its size.
  EXPECT_DOUBLE_EQ(edit(), 2.0);
  // A new line typed away from both ends, its length given as 10 by the panel.
  for (const char16_t* t : {u"20,20", u"24,20"}) type(t);
  host.post([this] {
    referenceLength = 10.0;
    api().vhSetString(doc, u"VHREADPARAMS");
  });
  EXPECT_DOUBLE_EQ(edit(), 10.0);
}

TEST_F(EntityInsertion, MeasuringLeavesASavedDrawingUnmodified) {
  drawRectangle();
  const std::string p = (dir / "b.dwg").string();
  const std::u16string path(p.begin(), p.end());
  ASSERT_TRUE(api().vhSaveDB(doc, path.c_str(), host.errorText));
  ASSERT_FALSE(api().vhIsDBmodified(doc));
  struct Case {
    int kind;
    std::vector<std::u16string> answers;
  };
  // Lengths: two points and a first one dropped; an area of three points, Escape twice; heights
  // inside and outside the room; kind 4 ends at once.
  for (const Case& c : {Case{1, {u"1,1", u"4,5", u"2,2"}}, Case{2, {u"1,1", u"5,1", u"5,5"}},
                        Case{3, {u"5,4", u"20,20"}}, Case{4, {}}}) {
    SCOPED_TRACE(c.kind);
    for (const std::u16string& a : c.answers) type(a.c_str());
    if (c.kind != 4) escape();
    if (c.kind == 2) escape();
    const int changed = host.events.documentChanged;
    EXPECT_TRUE(api().vhExeMeasureCommand(doc, c.kind));
    EXPECT_EQ(host.queuedActions(), 0u) << "answers left over";
    host.pump();
    EXPECT_FALSE(api().vhIsDBmodified(doc));
    EXPECT_EQ(host.events.documentChanged, changed);
  }
}

struct NorthCase {
  const char* name;
  std::vector<std::u16string> answers;
  double degrees;
};

class ProjectNorth : public EntityInsertion, public ::testing::WithParamInterface<NorthCase> {};

TEST_P(ProjectNorth, IsSetByADirectionOrATypedAngle) {
  for (const std::u16string& a : GetParam().answers) type(a.c_str());
  ASSERT_EQ(run(35), 0);
  EXPECT_NEAR(api().vhGetAzimuth(doc), GetParam().degrees, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProjectNorth,
    ::testing::Values(NorthCase{"up", {u"0,0", u"0,5"}, 0.0}, NorthCase{"left", {u"0,0", u"-1,0"}, 90.0},
                      NorthCase{"down", {u"2,2", u"2,-3"}, 180.0}, NorthCase{"typed_90", {u"0,0", u"90"}, 90.0},
                      NorthCase{"typed_minus_90", {u"0,0", u"-90"}, 270.0}, NorthCase{"typed_360", {u"0,0", u"360"}, 0.0},
                      NorthCase{"typed_450", {u"0,0", u"450"}, 90.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
