// Room measures as a host reads them through the C interface, on storeys whose answers used to
// depend on where the drawing lay or how it was turned: a room at the middle of a turned
// rectangle, rooms partly under hipped roofs (their volumes, ceilings and roof faces) and the
// roofs' own faces, every expected value worked out apart from the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "placed_storey.h"
#include "sqlite_program.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace {

namespace fs = std::filesystem;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct TreeDeleter {
  void operator()(vhEntityData* r) const { FreeUnmanagedItemMemory(r); }
};
using Tree = std::unique_ptr<vhEntityData, TreeDeleter>;

const RoomParams& params(const vhEntityData* r) { return *static_cast<const RoomParams*>(r->payload); }
const vhElementRecord& element(const vhEntityData* r) { return *static_cast<const vhElementRecord*>(r->payload); }

constexpr int kRoofKindCode = 4;
constexpr int kRoomKindCode = 8;
constexpr int kCeilingStructureKind = 3;

// What the building data say of one room: its measures and its ceiling and roof records.
struct RoomData {
  double netArea = 0.0, grossArea = 0.0, netVolume = 0.0;
  std::vector<double> ceilings, roofFaces;
};

const char* const kLevel = "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1";

class RoomMeasures : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhroommeasuresXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"outer wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"roof");
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, buffer));
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle open(const Storey& storey) {
    const std::string name = "storey" + std::to_string(++opened);
    const fs::path txt = dir / (name + ".txt"), dwg = dir / (name + ".dwg");
    std::ofstream(txt) << storey.text();
    const std::string command =
        std::string(VHCAD_SAMPLE) + " building " + shellQuoted(txt.string()) + " " + shellQuoted(dwg.string()) + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    names.clear();
    std::ifstream list(fs::path(dwg).replace_extension(".names.txt"));
    std::string n;
    std::uint64_t handle = 0;
    while (list >> n >> handle) names[n] = handle;
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), catalogue.first(), nullptr, nullptr, buffer);
    EXPECT_NE(d, nullptr);
    if (d) docs.push_back(d);
    return d;
  }
  void close(vhDocHandle d) {
    vhDestroyDocument(d);
    docs.erase(std::remove(docs.begin(), docs.end(), d), docs.end());
  }
  // The room's own record (its cached measures) through vhGetEntityData.
  RoomParams entity(vhDocHandle d, const char* room) {
    vhEntityData* record = vhGetEntityData(d, names.at(room));
    EXPECT_NE(record, nullptr);
    if (!record) return {};
    EXPECT_EQ(record->kind, VH_KIND_ROOM);
    const RoomParams p = static_cast<const vhRoomData*>(record->payload)->params;
    FreeUnmanagedItemMemory(record);
    return p;
  }
  // The building data's record of the room; false when the building data leave it out.
  bool buildingData(vhDocHandle d, const char* room, RoomData& out) {
    char request[VH_BUILDING_REQUEST_BYTES] = {};
    request[VH_BUILDING_CONDITIONED] = request[VH_BUILDING_ELEMENTS] = 1;
    const Tree tree(vhGetBuildingData(d, request));
    EXPECT_TRUE(tree);
    if (!tree) return false;
    for (const vhEntityData* r = static_cast<const vhBuildingDataRoot*>(tree->payload)->rooms; r; r = r->next) {
      if (r->handle != names.at(room)) continue;
      const RoomParams& p = params(r);
      out = RoomData{p.netArea, p.grossArea, p.netVolume, {}, {}};
      for (const vhEntityData* e = p.nested; e; e = e->next) {
        if (element(e).elementKind == kRoomKindCode && element(e).structureKind == kCeilingStructureKind)
          out.ceilings.push_back(element(e).area);
        if (element(e).elementKind == kRoofKindCode) out.roofFaces.push_back(element(e).area);
      }
      return true;
    }
    return false;
  }

  fs::path dir;
  int opened = 0;
  HostCatalogue catalogue;
  std::vector<vhDocHandle> docs;
  std::map<std::string, std::uint64_t> names;
  vhChar buffer[512] = {};
};

// The placements of the turned and moved cases: the origin, a drawing's usual coordinates and
// 1e7 m, each as drawn and turned by 30 degrees.
std::vector<Placement> turnedAndMoved() {
  std::vector<Placement> out;
  for (const double degrees : {0.0, 30.0})
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{5e5, 5e6}, std::pair{1e7, 1e7}})
      out.push_back({degrees, dx, dy});
  return out;
}

class PlacedRoomMeasures : public RoomMeasures, public ::testing::WithParamInterface<Placement> {};

// A 30 x 14 rectangle turned 51.887821 degrees with its room at the middle, which lies on the
// diagonal between the two triangles of its region: 29.7 x 13.7 inside the walls, 30.3 x 14.3
// outside them, 3.0 high.
TEST_P(PlacedRoomMeasures, ARoomOnTheDiagonalOfItsRegionIsFoundInIt) {
  Storey s(GetParam(), kLevel);
  s.wall("W1", 0, 0, 18.516093853, 23.604115498)
      .wall("W2", 18.516093853, 23.604115498, 7.500839954, 32.244959296)
      .wall("W3", 7.500839954, 32.244959296, -11.015253899, 8.640843798)
      .wall("W4", -11.015253899, 8.640843798, 0, 0)
      .room("R1", 3.750419977, 16.122479648);
  vhDocHandle d = open(s);
  ASSERT_NE(d, nullptr);
  const RoomParams p = entity(d, "R1");
  EXPECT_NEAR(p.netArea, 29.7 * 13.7, 1e-6);
  EXPECT_NEAR(p.grossArea, 30.3 * 14.3, 1e-6);
  EXPECT_NEAR(p.netVolume, 29.7 * 13.7 * 3.0, 1e-6);
  RoomData data;
  ASSERT_TRUE(buildingData(d, "R1", data)) << "the building data leave the room out";
  EXPECT_NEAR(data.netArea, 29.7 * 13.7, 1e-6);
  EXPECT_NEAR(data.netVolume, 29.7 * 13.7 * 3.0, 1e-6);
}

// A hipped roof at 30 degrees over 8.001 x 8: its ridge is a millimetre long, so the long slopes
// are trapezoids of (8.001 + 0.001) / 2 x 4 and the short ones triangles of 8 x 4 / 2, each over
// the cosine; together the footprint over the cosine.
TEST_P(PlacedRoomMeasures, AMillimetreRidgeKeepsTheRoofsFacesClosed) {
  Storey s(GetParam(), kLevel);
  s.roof("RH", "elevation 3.0").edge(0, 0, 30).edge(8.001, 0, 30).edge(8.001, 8, 30).edge(0, 8, 30);
  vhDocHandle d = open(s);
  ASSERT_NE(d, nullptr);
  vhEntityData* record = vhGetEntityData(d, names.at("RH"));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->kind, VH_KIND_ROOF_STANDARD);
  const double cosine = std::cos(std::numbers::pi / 6.0);
  const double expected[] = {16.004 / cosine, 16.0 / cosine, 16.004 / cosine, 16.0 / cosine};
  std::vector<double> tops;
  for (const vhEntityData* i = static_cast<const vhRoofData*>(record->payload)->slopes; i; i = i->next)
    tops.push_back(static_cast<const vhRoofSlopeData*>(i->payload)->topArea);
  FreeUnmanagedItemMemory(record);
  ASSERT_EQ(tops.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(tops[k], expected[k], 1e-6) << "slope " << k;
  EXPECT_NEAR(expected[0], 18.479827, 1e-6);

  char request[VH_BUILDING_REQUEST_BYTES] = {};
  request[VH_BUILDING_ROOF_SLOPES] = 1;
  const Tree tree(vhGetBuildingData(d, request));
  ASSERT_TRUE(tree);
  double listed = 0.0;
  int count = 0;
  for (const vhEntityData* r = static_cast<const vhBuildingDataRoot*>(tree->payload)->roofSlopes; r; r = r->next) {
    listed += static_cast<const vhRoofSlopeRecord*>(r->payload)->area;
    ++count;
  }
  EXPECT_EQ(count, 4);
  EXPECT_NEAR(listed, 8.001 * 8.0 / cosine, 1e-6);
  EXPECT_NEAR(listed, 73.910072, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacedRoomMeasures, ::testing::ValuesIn(turnedAndMoved()), placementName);

}  // namespace
