// The shadow obstacles and the obstructions as a host drives them, through the public headers
// only: vhsample writes examples/levels/shadow-doors.txt (and its copies at drawing coordinates)
// and obstacles.txt, the host opens them, reads the records of kinds 19, 22, 23, 34, 35 and 36
// with the descriptions' values, changes them by vhModifyEntity and undoes it, saves and opens
// the drawing again, and has its XML log read by xmllint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <string>

#include "catalogue_records.h"
#include "host_texts.h"
#include "rendering_text.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace {
namespace fs = std::filesystem;

// Handed to the engine at initialisation as its first callback. It answers a key by copying the
// matching text from the table into the caller's buffer.
extern "C" void translate(const vhChar* key, vhChar* text) {
  static const HostTextTable texts = {{u"strVhCadErrUndefinedError", u"Undefined error"}};
  copyHostText(texts, key, text);
}

struct RecordDeleter {
  // Records form a linked list, so the deleter frees the whole chain and not just its head. The
  // next pointer is read before the node is freed, because the node must not be touched
  // afterwards. A null head does nothing.
  void operator()(vhEntityData* r) const {
    while (r) {
      vhEntityData* next = r->next;
      FreeUnmanagedItemMemory(r);
      r = next;
    }
  }
};
using Record = std::unique_ptr<vhEntityData, RecordDeleter>;

// Each test gets its own temporary folder, host catalogue and engine session. openExample fills
// doc and handles, and the helpers that read records depend on both.
class ShadowObstaclesHost : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/vhobstaclesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // The entries that follow share key 1 and are told apart by the second argument, so the
    // catalogue has to be filled before a drawing that refers to it is opened.
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(1, 5, 501).opaque(0.05).layer(0.05, u"door");
    catalogue.add(9, 7, 709);  // a thermal bridge, for the obstruction's ceiling key
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
  }
  void TearDown() override {
    // The document goes before the engine that made it. A test that destroys doc itself must set
    // it back to null, or it would be destroyed a second time here.
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  // Builds a drawing from a text description with the vhsample program, loads the name-to-handle
  // list written beside it, and opens the drawing with the fixture's catalogue. Without a
  // description path the text comes from the examples folder under the same name.
  void openExample(const std::string& name, const fs::path& description = {}) {
    const fs::path drawing = dir / (name + ".dwg");
    const fs::path text = description.empty() ? fs::path(VH_EXAMPLES) / (name + ".txt") : description;
    const std::string command = std::string(VHSAMPLE) + " building " + text.string() + " " + drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream names(dir / (name + ".names.txt"));
    std::string n;
    // The names file holds pairs of name and handle, so tests can speak of "B1" or "W1" while the
    // engine is asked by handle.
    std::uint64_t handle = 0;
    while (names >> n >> handle) handles[n] = handle;
    vhDocOptions options{};
    doc = vhCreateDoc(u16(drawing.string()).c_str(), catalogue.first(), nullptr, &options, buffer);
    ASSERT_NE(doc, nullptr);
  }
  // Reads the entity afresh from the document on each call, so an earlier edit or undo shows up. A
  // name absent from the list makes at() throw and fails the test.
  Record record(const char* name) { return Record(vhGetEntityData(doc, handles.at(name))); }
  template <class Payload>
  Payload payload(const char* name, std::uint8_t kind) {
    // The record is freed when this function returns, so the payload is copied out by value. The
    // kind is compared before the cast, since the payload pointer is untyped and a wrong kind
    // would be read as the wrong structure.
    Record r = record(name);
    EXPECT_TRUE(r && r->kind == kind && r->payload) << name;
    // On a missing record or another kind the caller gets a zeroed payload, so its comparisons
    // fail with readable values instead of reading through null.
    Payload out{};
    if (r && r->kind == kind && r->payload) out = *static_cast<const Payload*>(r->payload);
    if (r) {
      // This ties the helper to entities that stand on storey L0; one on another storey would fail
      // here.
      EXPECT_EQ(r->secondHandle, handles.at("L0")) << name << ": the record names its storey";
    }
    return out;
  }

  fs::path dir;
  HostCatalogue catalogue;
  std::map<std::string, std::uint64_t> handles;
  vhDocHandle doc = nullptr;
  vhChar buffer[256] = {};
};

}  // namespace

// The parameter is the name of the example, so each test below runs on the drawing near the origin
// and on its two copies at large coordinates.
class ShadowDoorsAt : public ShadowObstaclesHost, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShadowDoorsAt, RecordsCarryTheDescriptionsValues) {
  openExample(GetParam());
  const auto b = payload<vhShadowBalconyData>("B1", VH_KIND_HOST_BALCONY);
  EXPECT_EQ(b.hostWallHandle, handles.at("W1"));
  // Side 2 comes from the description; ModifyUndoSaveAndReopen later changes it to 0.
  EXPECT_EQ(b.side, 2);
  EXPECT_DOUBLE_EQ(b.depth, 1.0);
  EXPECT_DOUBLE_EQ(b.thickness, 0.2);
  EXPECT_DOUBLE_EQ(b.elevation, 2.5);
  // The profile is a bit mask with one bit per month, the lowest for January: 496 is
  // 16+32+64+128+256, bits 4 to 8, so May to September. 4095 sets all twelve.
  EXPECT_EQ(b.monthsPresenceProfile, 496);
  const auto n = payload<vhShadowNeighboringBuildingData>("N1", VH_KIND_NEIGHBORING_BUILDING);
  EXPECT_DOUBLE_EQ(n.height, 11.0);
  EXPECT_EQ(n.monthsPresenceProfile, 4095);
  const auto t = payload<vhShadowTreeData>("T1", VH_KIND_TREE);
  EXPECT_DOUBLE_EQ(t.height, 9.0);
  EXPECT_DOUBLE_EQ(t.radius, 2.0);
  EXPECT_EQ(t.monthsPresenceProfile, 1016);
  const auto f = payload<vhShadowFreeBalconyData>("F1", VH_KIND_FREE_BALCONY);
  EXPECT_DOUBLE_EQ(f.thickness, 0.1);
  EXPECT_DOUBLE_EQ(f.elevation, 3.0);
  EXPECT_EQ(f.monthsPresenceProfile, 4095);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ShadowDoorsAt,
                         ::testing::Values("shadow-doors", "shadow-doors-5e6", "shadow-doors-1e7"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "shadow-doors-5e6" becomes "shadow_doors_5e6".
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });


TEST_P(ShadowDoorsAt, RenderingFileTagsEachObstaclesFacetsWithItsHandleColourAndMonths) {
  openExample(GetParam());
  // The distance by which the example was moved along both x and y: 0, 5e6 or 1e7. It is added to
  // the expected centre of the tree below.
  const double shift = std::string(GetParam()) == "shadow-doors" ? 0.0 : std::string(GetParam()).find("5e6") != std::string::npos ? 5e6 : 1e7;
  const fs::path file = dir / "rendering.txt";
  vhChar error[256] = {};
  ASSERT_TRUE(vhExportShadowRenderingData(doc, u16(file.string()).c_str(), error)) << std::string(error, error + std::char_traits<vhChar>::length(error));
  std::string text;
  const auto facets = readRenderingText(file, &text);
  ASSERT_TRUE(facets.has_value()) << "malformed file";
  std::map<std::uint64_t, std::vector<TextFacet>> byHandle;
  // Grouped by handle, so each obstacle is checked alone. A handle with no facets yields an empty
  // list, and the count below then fails.
  for (const TextFacet& f : *facets) byHandle[f.handle].push_back(f);

  struct Expected {
    const char* name;
    std::size_t facets;
    const char* presence;
    double z0, z1;
  };
  // The tree a 16-sided prism (16 side quadrilaterals, two 16-gon caps), the balcony and the
  // neighbour boxes; their presence as the descriptions give it.
  for (const Expected& e : {Expected{"T1", 60, "0000001111111000", 0.0, 9.0}, Expected{"N1", 12, "0000111111111111", 0.0, 11.0},
                            Expected{"B1", 12, "0000000111110000", 2.3, 2.5}}) {
    // Counts are triangles. The tree has 16 sides of 2 and two 16-gon caps of 14, so 32+28=60; a
    // box has 6 faces of 2, so 12. The balcony's elevation is its top: 2.5 less the thickness 0.2
    // gives 2.3.
    const auto& fs_ = byHandle[handles.at(e.name)];
    ASSERT_EQ(fs_.size(), e.facets) << e.name;
    for (const TextFacet& f : fs_) {
      // Presence is the month mask as 16 binary digits, highest bit first: the tree's 1016 sets
      // bits 3 to 9 and reads 0000001111111000.
      EXPECT_EQ(f.presence, e.presence) << e.name;
      EXPECT_EQ(f.color.size(), 6u) << e.name;
      EXPECT_EQ(f.color.find_first_not_of("0123456789ABCDEF"), std::string::npos) << f.color;
      for (const auto& v : f.v)
        EXPECT_TRUE(std::fabs(v[2] - e.z0) < 1e-5 || std::fabs(v[2] - e.z1) < 1e-5) << e.name << " z " << v[2];
      // A unit normal square to its triangle.
      const double a[3] = {f.v[1][0] - f.v[0][0], f.v[1][1] - f.v[0][1], f.v[1][2] - f.v[0][2]};
      const double b[3] = {f.v[2][0] - f.v[0][0], f.v[2][1] - f.v[0][1], f.v[2][2] - f.v[0][2]};
      const double n = std::sqrt(f.normal[0] * f.normal[0] + f.normal[1] * f.normal[1] + f.normal[2] * f.normal[2]);
      EXPECT_NEAR(n, 1.0, 1e-5) << e.name;
      EXPECT_NEAR(f.normal[0] * a[0] + f.normal[1] * a[1] + f.normal[2] * a[2], 0.0, 1e-4) << e.name;
      EXPECT_NEAR(f.normal[0] * b[0] + f.normal[1] * b[1] + f.normal[2] * b[2], 0.0, 1e-4) << e.name;
    }
  }
  // The tree's corners lie 2 from its centre (5, 18.15), at drawing coordinates too.
  for (const TextFacet& f : byHandle[handles.at("T1")])
    for (const auto& v : f.v) EXPECT_NEAR(std::hypot(v[0] - (5 + shift), v[1] - (18.15 + shift)), 2.0, 1e-5);
  // Six decimals, never "-0.000000".
  EXPECT_EQ(text.find("-0.000000 "), std::string::npos);
  // A stream in its default format would write 10000000 as 1e+07, so this catches coordinates that
  // lose digits in the shifted drawings.
  EXPECT_EQ(text.find("e+"), std::string::npos);

  // Without its three lines of handle, colour and months per facet the file is ASCII STL, and
  // admesh reads every facet of it.
  const fs::path plain = dir / "rendering.stl";
  {
    std::ifstream in(file);
    std::ofstream out(plain);
    // getline removes only the line feed, so a carriage return before it stays in the line and is
    // written back.
    for (std::string line; std::getline(in, line);)
      if (line.find("objectId") == std::string::npos && line.find("color #") == std::string::npos &&
          line.find("presence ") == std::string::npos)
        out << line << "\n";
  }
  std::string report;
  // The redirection puts admesh's error output into the same report. If the pipe can't be opened
  // the report stays empty and the check after it fails.
  if (FILE* pipe = popen(("admesh '" + plain.string() + "' 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) report.append(buffer, n);
    pclose(pipe);
  }
  EXPECT_NE(report.find("ASCII STL file"), std::string::npos) << report;
  std::istringstream lines(report);
  // Stays 0 when the report has no such line, so a run that read nothing can't match. stoul skips
  // the blanks after the colon and stops at the first character that is no digit.
  std::size_t read = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Number of facets", 0) == 0) read = std::stoul(line.substr(line.find(':') + 1));
  EXPECT_EQ(read, facets->size()) << report;
}

TEST_F(ShadowObstaclesHost, RenderingFileOfAnEmptyStoreyHoldsItsTwoLinesAndATreeOfNoMonthNoFacet) {
  openExample("shadow-doors");
  // The tree set to no month gives no facet.
  Record tree = record("T1");
  ASSERT_TRUE(tree && tree->payload);
  static_cast<vhShadowTreeData*>(tree->payload)->monthsPresenceProfile = 0;
  // release() gives the record up to the call, so the deleter doesn't free it too.
  vhModifyEntity(doc, tree.release(), 3);
  const fs::path file = dir / "rendering.txt";
  vhChar error[256] = {};
  ASSERT_TRUE(vhExportShadowRenderingData(doc, u16(file.string()).c_str(), error)) << std::string(error, error + std::char_traits<vhChar>::length(error));
  const auto facets = readRenderingText(file);
  ASSERT_TRUE(facets.has_value());
  for (const TextFacet& f : *facets) EXPECT_NE(f.handle, handles.at("T1"));
  // Without this the loop above would also pass on an export that wrote no facets at all.
  EXPECT_FALSE(facets->empty());
  vhDestroyDocument(doc);
  // Cleared at once, because a failed assertion before the new document is made would otherwise
  // have TearDown destroy the old one again.
  doc = nullptr;
  // A storey with nothing on it: only the two lines.
  std::ofstream(dir / "empty.txt") << "level L0 elevation 0 height 3.0\n";
  const fs::path drawing = dir / "empty.dwg";
  ASSERT_EQ(std::system((std::string(VHSAMPLE) + " building " + (dir / "empty.txt").string() + " " + drawing.string() +
                         " > /dev/null").c_str()),
            0);
  vhDocOptions options{};
  doc = vhCreateDoc(u16(drawing.string()).c_str(), catalogue.first(), nullptr, &options, buffer);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(vhExportShadowRenderingData(doc, u16(file.string()).c_str(), error));
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole file is compared byte by byte, so the CR LF line ends count as well.
  EXPECT_EQ(text, "solid ODA StlExport\r\nendsolid ODA StlExport\r\n");
}

TEST_F(ShadowObstaclesHost, ModifyUndoSaveAndReopen) {
  openExample("shadow-doors");
  // Each record changed through vhModifyEntity, one step each.
  {
    Record r = record("B1");
    auto* b = static_cast<vhShadowBalconyData*>(r->payload);
    b->side = 0;
    b->depth = 1.6;
    // 0x8FFF is the twelve month bits plus bit 15, which stands for no month.
    b->monthsPresenceProfile = 0x8FFF;
    vhModifyEntity(doc, r.release(), 3);
  }
  {
    Record r = record("T1");
    auto* t = static_cast<vhShadowTreeData*>(r->payload);
    t->radius = 3.0;
    vhModifyEntity(doc, r.release(), 3);
  }
  EXPECT_DOUBLE_EQ(payload<vhShadowTreeData>("T1", VH_KIND_TREE).radius, 3.0);
  // Takes back only the last step, the tree's radius. The balcony's change came earlier and must
  // survive, which is checked after the drawing is opened again.
  vhUndo(doc);
  EXPECT_DOUBLE_EQ(payload<vhShadowTreeData>("T1", VH_KIND_TREE).radius, 2.0);
  {
    Record r = record("N1");
    static_cast<vhShadowNeighboringBuildingData*>(r->payload)->height = 25.0;
    vhModifyEntity(doc, r.release(), 3);
  }
  {
    // A free balcony's elevation that is no number leaves it as it was.
    Record r = record("F1");
    static_cast<vhShadowFreeBalconyData*>(r->payload)->elevation = std::numeric_limits<double>::quiet_NaN();
    vhModifyEntity(doc, r.release(), 3);
  }
  const fs::path saved = dir / "saved.dwg";
  ASSERT_TRUE(vhSaveDB(doc, u16(saved.string()).c_str(), buffer));
  // Opens the saved file in the same document handle. The names are not read again, so the checks
  // below also need the entities to keep their handles through the save.
  ASSERT_TRUE(vhOpenDB(doc, u16(saved.string()).c_str(), buffer));
  const auto b = payload<vhShadowBalconyData>("B1", VH_KIND_HOST_BALCONY);
  EXPECT_EQ(b.side, 0);
  EXPECT_DOUBLE_EQ(b.depth, 1.6);
  EXPECT_DOUBLE_EQ(b.thickness, 0.2);
  EXPECT_EQ(b.monthsPresenceProfile, 0x8FFF) << "the bits beyond December are kept";
  EXPECT_EQ(b.hostWallHandle, handles.at("W1"));
  EXPECT_DOUBLE_EQ(payload<vhShadowNeighboringBuildingData>("N1", VH_KIND_NEIGHBORING_BUILDING).height, 25.0);
  // The undone value is the one that was saved, not the 3.0 set before the undo.
  EXPECT_DOUBLE_EQ(payload<vhShadowTreeData>("T1", VH_KIND_TREE).radius, 2.0);
  const auto f = payload<vhShadowFreeBalconyData>("F1", VH_KIND_FREE_BALCONY);
  EXPECT_DOUBLE_EQ(f.elevation, 3.0);
  EXPECT_DOUBLE_EQ(f.thickness, 0.1);
}

TEST_F(ShadowObstaclesHost, ObstructionRecordsAndTheirEdits) {
  openExample("obstacles");
  const auto k = payload<vhSimpleObstructionData>("K1", VH_KIND_SIMPLE_OBSTRUCTION);
  EXPECT_EQ(k.constrainsHeight, 1);
  const auto b1 = payload<vhSimpleObstructionData>("B1", VH_KIND_SIMPLE_OBSTRUCTION);
  EXPECT_EQ(b1.constrainsHeight, 0);
  EXPECT_DOUBLE_EQ(b1.height, 1.0);
  const auto a = payload<AdvancedObstructionData>("A1", VH_KIND_ADVANCED_OBSTRUCTION);
  EXPECT_EQ(a.dbkey, 1);
  EXPECT_EQ(a.placement, 1);
  EXPECT_DOUBLE_EQ(a.width, 0.3);
  EXPECT_DOUBLE_EQ(a.height, 1.5);
  EXPECT_DOUBLE_EQ(a.length, 2.0);
  EXPECT_EQ(a.constrainsHeight, 0);
  {
    Record r = record("B1");
    static_cast<vhSimpleObstructionData*>(r->payload)->height = 2.25;
    vhModifyEntity(doc, r.release(), 3);
  }
  {
    Record r = record("A1");
    auto* data = static_cast<AdvancedObstructionData*>(r->payload);
    data->width = 0.4;
    data->height = 2.0;
    // The override flag is set together with the key. Key 9 is the thermal bridge that SetUp put
    // into the catalogue.
    data->ceilingKeyOverride = 1;
    data->ceilingVerticalTBDbKey = 9;
    vhModifyEntity(doc, r.release(), 3);
  }
  EXPECT_DOUBLE_EQ(payload<vhSimpleObstructionData>("B1", VH_KIND_SIMPLE_OBSTRUCTION).height, 2.25);
  const auto changed = payload<AdvancedObstructionData>("A1", VH_KIND_ADVANCED_OBSTRUCTION);
  // The record asked for 0.4, but structure 1 has a single layer of 0.3, so 0.3 is read back while
  // the new height is taken.
  EXPECT_DOUBLE_EQ(changed.width, 0.3) << "the structure's thickness wins over the record's width";
  EXPECT_DOUBLE_EQ(changed.height, 2.0);
  EXPECT_EQ(changed.ceilingVerticalTBDbKey, 9);
  // Only the edit of A1 is undone; B1 keeps its 2.25, as the reopened drawing shows.
  vhUndo(doc);
  EXPECT_DOUBLE_EQ(payload<AdvancedObstructionData>("A1", VH_KIND_ADVANCED_OBSTRUCTION).height, 1.5);
  const fs::path saved = dir / "saved.dwg";
  ASSERT_TRUE(vhSaveDB(doc, u16(saved.string()).c_str(), buffer));
  ASSERT_TRUE(vhOpenDB(doc, u16(saved.string()).c_str(), buffer));
  EXPECT_DOUBLE_EQ(payload<vhSimpleObstructionData>("B1", VH_KIND_SIMPLE_OBSTRUCTION).height, 2.25);
  EXPECT_DOUBLE_EQ(payload<AdvancedObstructionData>("A1", VH_KIND_ADVANCED_OBSTRUCTION).height, 1.5);
}

TEST_F(ShadowObstaclesHost, XmlLogReadByXmllint) {
  openExample("shadow-doors");
  const fs::path log = dir / "log.xml";
  ASSERT_TRUE(vhMakeLog(doc, u16(log.string()).c_str(), buffer));
  const std::string lint = "xmllint --noout " + log.string();
  // xmllint returns a non-zero status when the log is not well-formed; --noout keeps it from
  // printing the document.
  EXPECT_EQ(std::system(lint.c_str()), 0);
  std::stringstream xml;
  xml << std::ifstream(log).rdbuf();
  const std::string text = xml.str();
  for (const char* piece : {"<VhShadowBalconyObj", "</locationLine>1", "<VhShadowTreeObj",
                            "<radius>2.0000000000</radius>", "<monthsPresenceProfile>0000001111111000",
                            "<VhShadowNeighboringBuildingObj", "<height>11.0000000000</height>",
                            "<VhShadowFreeBalconyObj"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  // The building's extents take in the neighbouring building's 2000 m front and its 11 m.
  const std::size_t at = text.find("<geomExtents><min x=\"");
  ASSERT_NE(at, std::string::npos);
  // Reads the number after the first match at or beyond a position. A missing attribute gives NaN,
  // which fails EXPECT_NEAR instead of throwing.
  const auto value = [&](const char* name, std::size_t from) {
    const std::size_t p = text.find(name, from);
    return p == std::string::npos ? std::nan("") : std::stod(text.substr(p + std::strlen(name)));
  };
  // The search for the maximum starts here, since the same attribute names occur in the min
  // element before it.
  const std::size_t max = text.find("<max ", at);
  EXPECT_NEAR(value("x=\"", at), -1000.0, 1e-9);
  EXPECT_NEAR(value("x=\"", max), 1000.0, 1e-9);
  EXPECT_NEAR(value("z=\"", max), 11.0, 1e-9);
}

// Without a map the ground is the lowest storey a neighbouring building stands on, not the first.
TEST_F(ShadowObstaclesHost, TheGroundIsTheLowestStoreyOfTheNeighbouringBuildings) {
  // Each neighbour belongs to the level line above it, so L0 at 0 has none, N2 stands on L1 at 3.3
  // and N1 on L2 at 6.6. The answer 3.3 therefore differs from both the lowest storey and the
  // highest.
  const fs::path text = dir / "ground.txt";
  std::ofstream(text) << "level L0 elevation 0 height 3.0 ceiling 0.3\n"
                         "wall W1 0 0 10 0 structure 1\n"
                         "level L1 elevation 3.3 height 3.0 ceiling 0.3\n"
                         "wall W2 0 0 10 0 structure 1\n"
                         "neighbour N2 20 0 25 0 25 5 20 5 height 12\n"
                         "level L2 elevation 6.6 height 3.0 ceiling 0.3\n"
                         "wall W3 0 0 10 0 structure 1\n"
                         "neighbour N1 20 10 25 10 25 15 20 15 height 12\n";
  openExample("ground", text);
  EXPECT_DOUBLE_EQ(vhGetGroudElevation(doc), 3.3);
}
