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
#include <sstream>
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
constexpr int kFloorStructureKind = 2;
constexpr int kCeilingStructureKind = 3;

// What the building data say of one room: its measures and its ceiling and roof records.
struct RoomData {
  double netArea = 0.0, grossArea = 0.0, netVolume = 0.0;
  std::vector<double> floors, ceilings, roofFaces;
};

// Plane geometry in a room's own frame, for the values the tests expect: convex polygons cut by
// half-planes, their areas, and a plane's exact integral over them (area times the height at the
// centroid).
struct Point {
  double x, y;
};
using Polygon = std::vector<Point>;

// The part of the polygon where a x + b y + c <= 0.
Polygon cut(const Polygon& polygon, double a, double b, double c) {
  Polygon out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    const double fp = a * p.x + b * p.y + c, fq = a * q.x + b * q.y + c;
    if (fp <= 0.0) out.push_back(p);
    if ((fp < 0.0 && fq > 0.0) || (fp > 0.0 && fq < 0.0)) {
      const double t = fp / (fp - fq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  return out;
}

double area(const Polygon& p) {
  double twice = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i)
    twice += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return std::fabs(twice) / 2.0;
}

Point centroid(const Polygon& p) {
  double twice = 0.0, cx = 0.0, cy = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Point a = p[i], b = p[(i + 1) % p.size()];
    const double w = a.x * b.y - b.x * a.y;
    twice += w, cx += (a.x + b.x) * w, cy += (a.y + b.y) * w;
  }
  return {cx / (3.0 * twice), cy / (3.0 * twice)};
}

Polygon box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// A room inside walls 0.3 wide on the centre lines of x0..x1 by y0..y1, partly under a hipped
// roof over rx0..rx1 by ry0..ry1 whose slopes all rise at the pitch from the eaves at the eave
// height: what its floor, its ceiling and its volume must be on a storey 3.0 high.
struct RoomUnderRoof {
  double x0, y0, x1, y1;
  double rx0, ry0, rx1, ry1, pitch, eave;

  Polygon net() const { return box(x0 + 0.15, y0 + 0.15, x1 - 0.15, y1 - 0.15); }
  Polygon covered() const {
    Polygon p = net();
    p = cut(p, -1, 0, rx0);
    p = cut(p, 1, 0, -rx1);
    p = cut(p, 0, -1, ry0);
    return cut(p, 0, 1, -ry1);
  }
  double netArea() const { return area(net()); }
  double ceiling() const { return netArea() - area(covered()); }
  double roofFaces() const { return area(covered()) / std::cos(pitch * std::numbers::pi / 180.0); }
  // The underside over the covered part: over each slope's cell (where its eave is the nearest)
  // the plane's integral; the storey's 3.0 over the rest.
  double volume() const {
    const double t = std::tan(pitch * std::numbers::pi / 180.0);
    // Distance to each eave as a x + b y + c.
    const double eaves[4][3] = {{1, 0, -rx0}, {-1, 0, rx1}, {0, 1, -ry0}, {0, -1, ry1}};
    double under = 0.0;
    for (int i = 0; i < 4; ++i) {
      Polygon cell = covered();
      for (int j = 0; j < 4 && cell.size() >= 3; ++j)
        if (j != i)
          cell = cut(cell, eaves[i][0] - eaves[j][0], eaves[i][1] - eaves[j][1], eaves[i][2] - eaves[j][2]);
      if (cell.size() < 3) continue;
      const Point c = centroid(cell);
      under += area(cell) * (eave + t * (eaves[i][0] * c.x + eaves[i][1] * c.y + eaves[i][2]));
    }
    return under + ceiling() * 3.0;
  }
  void describe(Storey& s, const std::string& n) const {
    s.wall(n + "S", x0, y0, x1, y0).wall(n + "E", x1, y0, x1, y1).wall(n + "N", x1, y1, x0, y1).wall(n + "W", x0, y1, x0, y0);
    s.room(n, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
    std::ostringstream options;
    options.precision(17);
    options << "elevation " << eave << " mode 1";
    s.roof(n + "R", options.str()).edge(rx0, ry0, pitch).edge(rx1, ry0, pitch).edge(rx1, ry1, pitch).edge(rx0, ry1, pitch);
  }
};

// The texts of the message boxes the engine asked the host to show.
std::vector<std::u16string> g_messages;
extern "C" void onMessageBox(HostMessageBoxRequest* request) {
  g_messages.emplace_back(request->text ? request->text : u"");
  request->result = 1;
}

const char* const kLevel = "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1";

class RoomMeasures : public ::testing::Test {
public:
  void SetUp() override {
    char pattern[] = "/tmp/vhroommeasuresXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"outer wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"roof");
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{nullptr, &onMessageBox, nullptr}, buffer));
    g_messages.clear();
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
      out = RoomData{p.netArea, p.grossArea, p.netVolume, {}, {}, {}};
      for (const vhEntityData* e = p.nested; e; e = e->next) {
        if (element(e).elementKind == kRoomKindCode && element(e).structureKind == kFloorStructureKind)
          out.floors.push_back(element(e).area);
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

// A conditioned room on a storey that names no floor or ceiling structure, or one the catalogue
// does not hold, stays out of the building data, and the host is shown why, with the room's name;
// named, the room is there and nothing is shown.
TEST_F(RoomMeasures, ARoomLeftOutForAMissingSlabStructureIsNamedToTheHost) {
  struct Case {
    const char* level;
    const char* told;  // empty: the room is exported
  };
  const Case cases[] = {
      {"level L0 elevation 0 height 3.0 ceiling 0.3", "names a floor structure the catalogue holds"},
      {"level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1", "names a ceiling structure the catalogue holds"},
      {"level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 7",
       "names a ceiling structure the catalogue holds"},
      {kLevel, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    g_messages.clear();
    Storey s(Placement{0, 0, 0}, c.level);
    s.box("W", 0, 0, 10, 8).room("Office", 5, 4);
    vhDocHandle d = open(s);
    ASSERT_NE(d, nullptr);
    RoomData data;
    const bool exported = buildingData(d, "Office", data);
    if (*c.told == '\0') {
      EXPECT_TRUE(exported);
      EXPECT_TRUE(g_messages.empty());
    } else {
      EXPECT_FALSE(exported);
      ASSERT_EQ(g_messages.size(), 1u);
      const std::string told(g_messages[0].begin(), g_messages[0].end());
      EXPECT_NE(told.find("Room \"Office\""), std::string::npos) << told;
      EXPECT_NE(told.find(c.told), std::string::npos) << told;
    }
    close(d);
  }
}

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

// What the room must give, read through vhGetEntityData and the building data.
void expectRoomUnderRoof(RoomMeasures& t, vhDocHandle d, const std::string& name, const RoomUnderRoof& r) {
  SCOPED_TRACE(name);
  const double volume = r.volume();
  EXPECT_NEAR(t.entity(d, name.c_str()).netVolume, volume, 1e-6 * volume);
  RoomData data;
  ASSERT_TRUE(t.buildingData(d, name.c_str(), data));
  EXPECT_NEAR(data.netArea, r.netArea(), 1e-6 * r.netArea());
  EXPECT_NEAR(data.netVolume, volume, 1e-6 * volume);
  double ceilings = 0.0, roofFaces = 0.0;
  for (const double a : data.ceilings) ceilings += a;
  for (const double a : data.roofFaces) roofFaces += a;
  EXPECT_NEAR(ceilings, r.ceiling(), 1e-6 * r.netArea());
  EXPECT_NEAR(roofFaces, r.roofFaces(), 1e-6 * r.netArea());
  // The floor under the whole plan, closed above by the ceiling and the roof faces.
  ASSERT_EQ(data.floors.size(), 1u);
  EXPECT_NEAR(data.floors[0], r.netArea(), 1e-6 * r.netArea());
  EXPECT_NEAR(ceilings + roofFaces * std::cos(r.pitch * std::numbers::pi / 180.0), data.floors[0], 1e-6 * r.netArea());
  for (const double a : data.ceilings) EXPECT_GT(a, 1e-6) << "an empty ceiling record";
}

// A room 12.755 x 6.416 turned 43.967 degrees at 1e7 with a hipped roof at 36.379 degrees over its
// corner: its volume is the one it has at the origin, unturned.
TEST_F(RoomMeasures, AFarTurnedRoomUnderARoofKeepsItsVolume) {
  const RoomUnderRoof r{0, 0, 12.755, 6.416, 5.245, 2.237, 12.886, 6.017, 36.379, 2.496};
  EXPECT_NEAR(r.volume(), 231.190141, 1e-6);
  EXPECT_NEAR(r.ceiling(), 48.353980, 1e-6);
  EXPECT_NEAR(r.roofFaces(), 34.555225, 1e-6);
  for (const Placement& placement : {Placement{0, 0, 0}, Placement{43.967, 1e7, 1e7}}) {
    Storey s(placement, kLevel);
    r.describe(s, "R1");
    vhDocHandle d = open(s);
    ASSERT_NE(d, nullptr);
    expectRoomUnderRoof(*this, d, "R1", r);
    close(d);
  }
}

// A room 10 x 10 turned 82.7 degrees with a hipped roof at 30 degrees across it: the ceiling is
// left in two pieces, 2.85 and 3.45 wide, 9.7 long.
TEST_F(RoomMeasures, ARoofAcrossATurnedRoomLeavesItsCeilingInTwo) {
  const RoomUnderRoof r{0, 0, 10, 10, 3, 0.06, 6.4, 9.9, 30, 2.4};
  EXPECT_NEAR(r.ceiling(), 61.11, 1e-9);
  Storey s(Placement{82.7, 0, 0}, kLevel);
  r.describe(s, "R1");
  vhDocHandle d = open(s);
  ASSERT_NE(d, nullptr);
  expectRoomUnderRoof(*this, d, "R1", r);
  RoomData data;
  ASSERT_TRUE(buildingData(d, "R1", data));
  std::sort(data.ceilings.begin(), data.ceilings.end());
  ASSERT_EQ(data.ceilings.size(), 2u);
  EXPECT_NEAR(data.ceilings[0], 2.85 * 9.7, 1e-6);
  EXPECT_NEAR(data.ceilings[1], 3.45 * 9.7, 1e-6);
}

// Seeded rooms partly under hipped roofs (room, roof rectangle, pitch and eave height drawn at
// random), ten to a storey, turned by random angles and placed at the origin, at a drawing's
// usual coordinates and at 1e7: each room's volume, ceiling and roof faces as the exact integral
// gives them, at every placement.
TEST_F(RoomMeasures, RoomsPartlyUnderHippedRoofsMeasureTheSameWherePlaced) {
  std::mt19937 random(931);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  for (int storey = 0; storey < 3; ++storey) {
    std::vector<RoomUnderRoof> rooms;
    for (int k = 0; k < 10; ++k) {
      const double x0 = 30.0 * k, w = uniform(4, 14), h = uniform(4, 10), pitch = uniform(20, 50), eave = uniform(2.0, 2.8);
      const double rx0 = x0 + uniform(0.5, w - 2.5);
      if (k % 2 == 0) {
        // Over a corner or a side of the room.
        const double ry0 = uniform(-0.1, h - 2.5);
        rooms.push_back({x0, 0, x0 + w, h, rx0, ry0, std::min(x0 + w + 0.1, rx0 + uniform(2, 10)),
                         std::min(h + 0.1, ry0 + uniform(2, 8)), pitch, eave});
      } else {
        // Across the room, leaving its ceiling in two.
        rooms.push_back({x0, 0, x0 + w, h, rx0, uniform(-0.1, 0.1), rx0 + uniform(1.5, w - 2.0 - (rx0 - x0)),
                         h + uniform(-0.1, 0.1), pitch, eave});
      }
    }
    const double degrees = uniform(0, 360);
    for (const Placement& placement : {Placement{degrees, 0, 0}, Placement{degrees, 5e5, 5e6}, Placement{degrees, 1e7, 1e7}}) {
      SCOPED_TRACE(::testing::Message() << "storey " << storey << " turned " << degrees << " at " << placement.dx);
      Storey s(placement, kLevel);
      for (std::size_t k = 0; k < rooms.size(); ++k) rooms[k].describe(s, "R" + std::to_string(k));
      vhDocHandle d = open(s);
      ASSERT_NE(d, nullptr);
      for (std::size_t k = 0; k < rooms.size(); ++k) expectRoomUnderRoof(*this, d, "R" + std::to_string(k), rooms[k]);
      close(d);
    }
  }
}

// A room under a hipped roof whose south slope two division lines cut, one across the room just
// short of the inner wall at its north side: the gross volume runs to the slopes' top and, over
// the wall, to the strips along the wall's top. The strips follow the slopes over the wall, and a
// slope's part there came in the pieces of its triangulation, which the drawing's turn moved: as
// drawn, a piece 5 cm wide fell below the smallest strip kept and its part of the top went to the
// ceiling (0.026 m3 less). The same volume as drawn and turned, near and far out.
TEST_F(RoomMeasures, AGrossVolumeUnderDividedSlopesIsTheSameHoweverTheDrawingIsTurned) {
  double first = -1.0;
  for (const Placement& placement :
       {Placement{0, 0, 0}, Placement{1e-7, 0, 0}, Placement{26.07, 0, 0}, Placement{90, 5e5, 5e6}, Placement{233.2, 1e7, 1e7}}) {
    SCOPED_TRACE(::testing::Message() << "turned " << placement.degrees << " at " << placement.dx);
    Storey s(placement, kLevel);
    s.wall("W1", 0, 0, 0, 13.09).wall("W2", 4.4, 0, 4.4, 13.09).wall("W3", 0, 0, 4.4, 0).wall("W4", 0, 3.79, 4.4, 3.79, 2);
    s.room("R1", 2.3, 1.795, "number 1");
    s.roof("RR", "elevation 3.0").edge(-0.44, -0.44, 35.9).edge(4.84, -0.44, 0).edge(4.84, 13.53, 38.5).edge(-0.44, 13.53, 0);
    s.line("divide " + s.at(3.15, -1.44) + " " + s.at(3.15, 14.53));
    s.line("divide " + s.at(-1.44, 3.76) + " " + s.at(5.84, 3.76));
    vhDocHandle d = open(s);
    ASSERT_NE(d, nullptr);
    const double volume = entity(d, "R1").grossVolume;
    if (first < 0) first = volume;
    EXPECT_NEAR(volume, first, 1e-6);
    close(d);
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacedRoomMeasures, ::testing::ValuesIn(turnedAndMoved()), placementName);

}  // namespace
