// The STL export as a host drives it through the C interface, on buildings that vhsample makes
// from the level examples: the surfaces the 3D view shows (walls, floors, roofs, obstacles) are in
// the file whether a view is open or not, the file reads back in admesh, and a failed export
// leaves the target as it was.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

namespace {

namespace fs = std::filesystem;

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Facet {
  std::array<std::array<double, 3>, 3> v;
  double area() const {
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) a[k] = v[1][k] - v[0][k], b[k] = v[2][k] - v[0][k];
    const double cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2], cz = a[0] * b[1] - a[1] * b[0];
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
  }
  bool horizontalAt(double z) const {
    return std::abs(v[0][2] - z) < 1e-4 && std::abs(v[1][2] - z) < 1e-4 && std::abs(v[2][2] - z) < 1e-4;
  }
  // Neither level nor upright: a roof's slope.
  bool sloped() const {
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) a[k] = v[1][k] - v[0][k], b[k] = v[2][k] - v[0][k];
    const double cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2], cz = a[0] * b[1] - a[1] * b[0];
    const double n = std::sqrt(cx * cx + cy * cy + cz * cz);
    return n > 0.0 && std::abs(cz / n) > 1e-3 && std::abs(cz / n) < 1.0 - 1e-3;
  }
};

// The facets of a binary STL, read here independently of the engine's writer; empty when the file
// is not one whose size agrees with its count.
std::vector<Facet> readStl(const fs::path& file) {
  const std::string b = bytesOf(file);
  std::vector<Facet> facets;
  if (b.size() < 84) return facets;
  std::uint32_t n = 0;
  std::memcpy(&n, b.data() + 80, 4);
  if (b.size() != 84 + 50 * static_cast<std::size_t>(n)) return facets;
  for (std::uint32_t i = 0; i < n; ++i) {
    float f[12];
    std::memcpy(f, b.data() + 84 + 50 * i, sizeof f);
    Facet facet;
    for (int p = 0; p < 3; ++p)
      for (int k = 0; k < 3; ++k) facet.v[p][k] = f[3 + 3 * p + k];
    facets.push_back(facet);
  }
  return facets;
}

// admesh's report of the file, and whether it read it.
bool admeshReads(const fs::path& file, std::string& report) {
  const std::string command = "admesh " + file.string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char chunk[512];
  while (std::fgets(chunk, sizeof chunk, pipe)) report += chunk;
  return pclose(pipe) == 0;
}

// The host shows the resource keys as they are.
extern "C" void keysAsTexts(const vhChar* key, vhChar* text) {
  std::size_t n = 0;
  while (key[n] && n < 255) ++n;
  std::memcpy(text, key, n * sizeof(vhChar));
  text[n] = 0;
}

bool admeshAvailable() { return std::system("command -v admesh > /dev/null 2>&1") == 0; }

class StlExportHost : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhstlhostXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&keysAsTexts, nullptr, nullptr}, buffer));
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle open(const std::string& example) {
    const fs::path dwg = dir / (example + ".dwg");
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + VHCAD_LEVEL_EXAMPLES + "/" + example +
                                ".txt " + dwg.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    vhDocHandle d = vhCreateDoc(dwg.u16string().c_str(), nullptr, nullptr, nullptr, buffer);
    EXPECT_NE(d, nullptr) << narrow(buffer);
    if (d) docs.push_back(d);
    return d;
  }
  bool exportTo(vhDocHandle d, const fs::path& file) {
    buffer[0] = 0;
    return vhExportSTL(d, file.u16string().c_str(), buffer);
  }

  fs::path dir;
  std::vector<vhDocHandle> docs;
  vhChar buffer[256] = {};
};

}  // namespace

TEST_F(StlExportHost, TheOneRoomBuildingsWallsAndFloorWithOrWithoutAView) {
  vhDocHandle d = open("one-room");
  ASSERT_NE(d, nullptr);
  const fs::path before = dir / "before.stl";
  ASSERT_TRUE(exportTo(d, before)) << narrow(buffer);
  const std::vector<Facet> facets = readStl(before);
  // Four walls 0.3 wide on the centre lines of (0,0)-(10,8), 3.3 high with the slab, joined at
  // their corners: each shows its two long faces of two triangles, the floor inside them two.
  ASSERT_EQ(facets.size(), 18u);
  double area = 0.0, floor = 0.0;
  for (const Facet& f : facets) {
    area += f.area();
    if (f.horizontalAt(0.0)) floor += f.area();
  }
  const double outer = 2 * (10.3 + 8.3) * 3.3, inner = 2 * (9.7 + 7.7) * 3.3, room = 9.7 * 7.7;
  EXPECT_NEAR(area, outer + inner + room, 1e-3);
  EXPECT_NEAR(floor, room, 1e-4);
  if (admeshAvailable()) {
    std::string report;
    EXPECT_TRUE(admeshReads(before, report)) << report;
    EXPECT_NE(report.find("Number of facets                 :    18"), std::string::npos) << report;
  }

  // The plan view open on the storey draws the same surfaces into the file.
  HWND window = vhwinCreateSurface(320, 240, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  vhViewData record{};
  record.hwnd = window;
  record.hdc = GetDC(window);
  std::u16string(u"[VhMainWindow]").copy(record.name, 255);
  vhViewHandle view = vhAddView(d, record, 0, buffer);
  ASSERT_NE(view, nullptr) << narrow(buffer);
  vhViewRegen(view);
  const fs::path with = dir / "with-view.stl";
  ASSERT_TRUE(exportTo(d, with)) << narrow(buffer);
  EXPECT_EQ(bytesOf(with), bytesOf(before));
  vhDestroyView(view);
  DestroyWindow(window);
}

struct SurfaceCase {
  const char* example;
  // x, y and z from lowest to highest, as the description gives them; a highest z of NaN: above
  // the walls' 3.3.
  std::array<double, 6> bounds;
  const char* shown;
  std::function<bool(const Facet&)> test;  // some facet of the file passes it
};

class StlExportSurfaces : public StlExportHost, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(StlExportSurfaces, TheElementsTheThreeDViewShowsAreInTheFile) {
  const SurfaceCase& c = GetParam();
  vhDocHandle d = open(c.example);
  ASSERT_NE(d, nullptr);
  const fs::path file = dir / "surfaces.stl";
  ASSERT_TRUE(exportTo(d, file)) << narrow(buffer);
  const std::vector<Facet> facets = readStl(file);
  ASSERT_GT(facets.size(), 18u);
  std::array<double, 6> box{1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
  bool shown = false;
  for (const Facet& f : facets) {
    for (const auto& p : f.v)
      for (int k = 0; k < 3; ++k) box[2 * k] = std::min(box[2 * k], p[k]), box[2 * k + 1] = std::max(box[2 * k + 1], p[k]);
    shown = shown || c.test(f);
  }
  for (int k = 0; k < 6; ++k) {
    if (std::isnan(c.bounds[k]))
      EXPECT_GT(box[k], 3.3 + 1e-3) << k;
    else
      EXPECT_NEAR(box[k], c.bounds[k], 1e-4) << k;
  }
  EXPECT_TRUE(shown) << c.shown;
  if (admeshAvailable()) {
    std::string report;
    EXPECT_TRUE(admeshReads(file, report)) << report;
  }
}

const SurfaceCase kSurfaceCases[] = {
    // The neighbouring building 2000 long from y -10.15 to -20.15, 11 high; the tree of radius 2
    // at y 18.15; the free balcony over (12,2)-(14,4), its top at its elevation 3.0, 0.1 thick.
    {"shadow-doors", {-1000, 1000, -20.15, 20.15, 0, 11}, "the neighbouring building's top at 11",
     [](const Facet& f) { return f.horizontalAt(11.0) && f.v[0][1] < -10.0; }},
    {"shadow-doors", {-1000, 1000, -20.15, 20.15, 0, 11}, "the free balcony's top at 3.0",
     [](const Facet& f) { return f.horizontalAt(3.0) && f.v[0][0] > 11.9 && f.v[0][0] < 14.1; }},
    // The obstruction B1 over (1,1)-(2,2), 1.0 high, and the advanced one along (3,6)-(5,6), 1.5 high.
    {"obstacles", {-0.15, 10.15, -0.15, 8.15, 0, 3.3}, "an obstruction's top at 1.0",
     [](const Facet& f) { return f.horizontalAt(1.0) && f.v[0][0] < 2.6 && f.v[0][1] < 2.1; }},
    {"obstacles", {-0.15, 10.15, -0.15, 8.15, 0, 3.3}, "the advanced obstruction's top at 1.5",
     [](const Facet& f) { return f.horizontalAt(1.5) && f.v[0][0] > 2.9 && f.v[0][0] < 5.1; }},
    {"one-room-mono", {-0.15, 10.15, -0.15, 8.15, 0, NAN}, "a roof slope",
     [](const Facet& f) { return f.sloped(); }},
};

INSTANTIATE_TEST_SUITE_P(Examples, StlExportSurfaces, ::testing::ValuesIn(kSurfaceCases), [](const auto& info) {
  std::string name = std::string(info.param.example) + "_" + std::to_string(info.index);
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
});

TEST_F(StlExportHost, BadHandlesAndFailedExportsLeaveTheTargetAsItWas) {
  vhDocHandle d = open("one-room");
  ASSERT_NE(d, nullptr);
  const fs::path kept = dir / "kept.stl";
  std::ofstream(kept) << "the host's own file";
  // A folder that does not exist: the reason, and nothing written anywhere.
  EXPECT_FALSE(exportTo(d, dir / "missing" / "a.stl"));
  EXPECT_EQ(narrow(buffer).rfind("exportSTL: ", 0), 0u) << narrow(buffer);
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // Null, garbage and closed documents answer false with a text and keep the file.
  int garbage[32] = {};
  EXPECT_FALSE(exportTo(nullptr, kept));
  EXPECT_FALSE(exportTo(static_cast<vhDocHandle>(garbage), kept));
  EXPECT_EQ(narrow(buffer), "exportSTL: strVhCadErrInvalidHandle");
  vhDestroyDocument(d);
  std::erase(docs, d);
  EXPECT_FALSE(exportTo(d, kept));
  EXPECT_EQ(narrow(buffer), "exportSTL: strVhCadErrInvalidHandle");
  EXPECT_EQ(bytesOf(kept), "the host's own file");
  // A null path is refused the same way; only the host's own file is left.
  fs::rename(kept, dir / "kept.txt");
  vhDocHandle other = open("one-room");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(vhExportSTL(other, nullptr, buffer));
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".stl") << entry.path();  // nothing half-written beside it
}
