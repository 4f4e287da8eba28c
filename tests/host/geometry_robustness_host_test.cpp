// Storeys whose layouts used to give wrong rooms or crash the opening, read back through the C
// interface: each description is moved (rotated about its origin, then shifted to drawing
// coordinates) before vhsample makes it into a drawing, and the rooms must come out as at the
// origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_records.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace fs = std::filesystem;

namespace {

vhChar g_buffer[512];

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Placement {
  double degrees, dx, dy;
};

std::string placementName(const ::testing::TestParamInfo<Placement>& info) {
  std::ostringstream s;
  s << "turn" << static_cast<int>(info.param.degrees) << "_at" << static_cast<long long>(info.param.dx);
  return s.str();
}

struct Room {
  double netArea, grossArea;
};

// A storey description in local coordinates: each point pair "x y" in a wall, room or split
// option is written moved by the placement.
class Storey {
public:
  explicit Storey(const Placement& p) : p_(p) {}
  std::string at(double x, double y) const {
    const double a = p_.degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    std::ostringstream out;
    out.precision(17);
    out << (p_.dx + c * x - s * y) << ' ' << (p_.dy + s * x + c * y);
    return out.str();
  }
  Storey& line(const std::string& text) {
    text_ << text << '\n';
    return *this;
  }
  Storey& wall(const std::string& name, double x1, double y1, double x2, double y2, int structure = 1) {
    return line("wall " + name + " " + at(x1, y1) + " " + at(x2, y2) + " structure " + std::to_string(structure));
  }
  Storey& room(const std::string& name, double x, double y, const std::string& options = "") {
    return line("room " + name + " " + at(x, y) + " " + options);
  }
  // The walls around a rectangle, counter-clockwise.
  Storey& box(const std::string& prefix, double x0, double y0, double x1, double y1, int structure = 1) {
    wall(prefix + "1", x0, y0, x1, y0, structure);
    wall(prefix + "2", x1, y0, x1, y1, structure);
    wall(prefix + "3", x1, y1, x0, y1, structure);
    return wall(prefix + "4", x0, y1, x0, y0, structure);
  }
  std::string text() const { return "level L0 elevation 0 height 3.0 ceiling 0.3\n" + text_.str(); }

private:
  Placement p_;
  std::ostringstream text_;
};

class GeometryRobustness : public ::testing::TestWithParam<Placement> {
public:
  void SetUp() override {
    char pattern[] = "/tmp/vhrobustXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, g_buffer));
    // Walls 0.3 thick of types 1 (outside: their outer faces bound the gross area), 2 and 3.
    for (int number : {1, 2, 3}) {
      catalogue.add(number, 1, 100 + number).opaque(0.3).layer(0.3, u"core");
      catalogue.records.back().type = static_cast<uint8_t>(number);
    }
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle open(const Storey& storey, const std::string& name = "storey") {
    const fs::path txt = dir / (name + ".txt"), dwg = dir / (name + ".dwg");
    std::ofstream(txt) << storey.text();
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + txt.string() + " " + dwg.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), catalogue.first(), nullptr, nullptr, g_buffer);
    EXPECT_NE(d, nullptr);
    if (d) docs.push_back(d);
    return d;
  }
  // The rooms in the drawing's room list order (the description's).
  std::vector<Room> rooms(vhDocHandle d) {
    std::int32_t zones = -1, count = -1;
    std::uint64_t* zoneHandles = nullptr;
    std::uint64_t* roomHandles = nullptr;
    std::vector<Room> out;
    EXPECT_TRUE(vhGetRoomsZonesIds(d, &zones, &zoneHandles, &count, &roomHandles));
    for (std::int32_t i = 0; i < count; ++i) {
      vhEntityData* record = vhGetEntityData(d, roomHandles[i]);
      EXPECT_NE(record, nullptr);
      if (!record) continue;
      const RoomParams& p = static_cast<const vhRoomData*>(record->payload)->params;
      out.push_back({p.netArea, p.grossArea});
      FreeUnmanagedItemMemory(record);
    }
    FreeUnmanagedMemory(zoneHandles);
    FreeUnmanagedMemory(roomHandles);
    return out;
  }

  fs::path dir;
  std::vector<vhDocHandle> docs;
  HostCatalogue catalogue;
};

INSTANTIATE_TEST_SUITE_P(Placements, GeometryRobustness,
                         ::testing::Values(Placement{0, 0, 0}, Placement{30, 512345.678, 5123456.789},
                                           Placement{73, 1e7, 1e7}, Placement{30, 0, 0},
                                           Placement{0, 512345.678, 5123456.789}),
                         placementName);

using Layout = void (*)(Storey&);

void twoRooms(Storey& s) { s.box("W", 0, 0, 10, 8).wall("W5", 5, 0, 5, 8, 2).room("R1", 2.5, 4).room("R2", 7.5, 4); }
void courtyard(Storey& s) {
  s.box("W", 0, 0, 20, 16).box("C", 7, 6, 13, 10, 2).room("R1", 3, 3).room("R2", 10, 8, "type unconditioned");
}
void nestedCourtyards(Storey& s) {
  s.box("W", 0, 0, 18, 16).box("C", 9.5, 1.5, 16.5, 8, 3).box("I", 11.5, 3.5, 14.5, 6, 2);
  s.room("R1", 7, 8).room("R2", 15.7, 4.9).room("R3", 13, 4.9);
}
void twoCourtyards(Storey& s) {
  nestedCourtyards(s);
  s.box("D", 1.5, 4, 4.5, 8, 2).room("R4", 3, 6);
}

// The layout's rooms where the placement puts it, against the same layout at the origin.
std::vector<Room> expectAsAtOrigin(GeometryRobustness& t, Layout layout, const Placement& placement) {
  Storey origin(Placement{0, 0, 0}), placed(placement);
  layout(origin);
  layout(placed);
  const std::vector<Room> expected = t.rooms(t.open(origin, "origin"));
  const std::vector<Room> seen = t.rooms(t.open(placed, "placed"));
  EXPECT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < std::min(seen.size(), expected.size()); ++i) {
    EXPECT_NEAR(seen[i].netArea, expected[i].netArea, 1e-6 * expected[i].netArea) << "room " << i;
    EXPECT_NEAR(seen[i].grossArea, expected[i].grossArea, 1e-6 * expected[i].grossArea) << "room " << i;
  }
  return expected;
}

// Corners of a turned storey at drawing coordinates join as at the origin (no bevel).
TEST_P(GeometryRobustness, CornersOfATurnedStoreyJoinAsAtTheOrigin) {
  std::vector<Room> rooms = expectAsAtOrigin(*this, twoRooms, GetParam());
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_NEAR(rooms[0].netArea, 4.7 * 7.7, 1e-9);
  rooms = expectAsAtOrigin(*this, courtyard, GetParam());
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_NEAR(rooms[0].netArea, 282.2, 1e-9);
  EXPECT_NEAR(rooms[0].grossArea, 309.8, 1e-9);
}

// A courtyard inside a courtyard: each region is a hole of its direct container only; with a
// second courtyard beside them the opening does not recurse without end.
TEST_P(GeometryRobustness, NestedCourtyardsAreHolesOfTheirDirectContainers) {
  const std::vector<Room> nested = expectAsAtOrigin(*this, nestedCourtyards, GetParam());
  ASSERT_EQ(nested.size(), 3u);
  EXPECT_NEAR(nested[2].netArea, 2.7 * 2.2, 1e-9);
  // The courtyard's room lies between the two courtyards' walls; the outer room around the
  // courtyard.
  EXPECT_NEAR(nested[1].netArea, 6.7 * 6.2 - 3.3 * 2.8, 1e-9);
  EXPECT_NEAR(nested[0].netArea, 17.7 * 15.7 - 7.3 * 6.8, 1e-9);

  const std::vector<Room> two = expectAsAtOrigin(*this, twoCourtyards, GetParam());
  ASSERT_EQ(two.size(), 4u);
  EXPECT_NEAR(two[2].netArea, 2.7 * 2.2, 1e-9);
  EXPECT_NEAR(two[3].netArea, 2.7 * 3.7, 1e-9);
  EXPECT_NEAR(two[0].netArea, nested[0].netArea - 3.3 * 4.3, 1e-9);
}

void shallowCrossing(Storey& s) {
  s.box("W", 0, 0, 20, 8).wall("X1", 0, 3.125, 20, 4.875, 2).wall("X2", 0, 4.875, 20, 3.125, 2);
  s.room("R1", 10, 1).room("R2", 10, 7).room("R3", 2, 4).room("R4", 18, 4);
}
void shortPiece(Storey& s) {
  s.wall("W1a", 0, 0, 4, 0).wall("W1b", 4, 0, 4.0005, 0).wall("W1c", 4.0005, 0, 10, 0);
  s.wall("W2", 10, 0, 10, 8).wall("W3", 10, 8, 0, 8).wall("W4", 0, 8, 0, 0).room("R1", 5, 4);
}
void oneDegreeT(Storey& s) { s.box("W", 0, 0, 10, 8).wall("X", 2, 0, 10, 0.1396).room("R1", 5, 4); }

// The net area of a convex polygon (counter-clockwise) whose every edge moves inwards by d.
double insetArea(const std::vector<std::pair<double, double>>& poly, double d) {
  const std::size_t n = poly.size();
  std::vector<std::pair<double, double>> pts;
  for (std::size_t i = 0; i < n; ++i) {
    auto edge = [&](std::size_t k) {
      const auto [x1, y1] = poly[k];
      const auto [x2, y2] = poly[(k + 1) % n];
      const double dx = x2 - x1, dy = y2 - y1, l = std::hypot(dx, dy);
      return std::array<double, 4>{x1 - dy / l * d, y1 + dx / l * d, dx, dy};
    };
    const auto p = edge((i + n - 1) % n), q = edge(i);
    const double c = p[2] * q[3] - p[3] * q[2];
    const double t = ((q[0] - p[0]) * q[3] - (q[1] - p[1]) * q[2]) / c;
    pts.emplace_back(p[0] + p[2] * t, p[1] + p[3] * t);
  }
  double a = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    a += pts[i].first * pts[(i + 1) % n].second - pts[(i + 1) % n].first * pts[i].second;
  return a / 2.0;
}

// Walls crossing at 10 degrees meet where they cross; a wall piece of half a millimetre joins its
// neighbours as a point; a wall leaving another at 1 degree keeps its T beside the gap at its far
// end.
TEST_P(GeometryRobustness, ShallowAndTinyJoinsKeepTheirRooms) {
  const std::vector<Room> crossing = expectAsAtOrigin(*this, shallowCrossing, GetParam());
  ASSERT_EQ(crossing.size(), 4u);
  const double bottom = insetArea({{0, 0}, {20, 0}, {20, 3.125}, {10, 4}, {0, 3.125}}, 0.15);
  const double side = insetArea({{0, 3.125}, {10, 4}, {0, 4.875}}, 0.15);
  EXPECT_NEAR(crossing[0].netArea, bottom, 1e-6);
  EXPECT_NEAR(crossing[1].netArea, bottom, 1e-6);
  EXPECT_NEAR(crossing[2].netArea, side, 1e-6);
  EXPECT_NEAR(crossing[3].netArea, side, 1e-6);

  const std::vector<Room> piece = expectAsAtOrigin(*this, shortPiece, GetParam());
  ASSERT_EQ(piece.size(), 1u);
  EXPECT_NEAR(piece[0].netArea, 74.69, 1e-6);
  EXPECT_NEAR(piece[0].grossArea, 85.49, 1e-6);

  const std::vector<Room> t = expectAsAtOrigin(*this, oneDegreeT, GetParam());
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0].netArea, 74.152, 5e-4);
}

// A floor split line from inside a room out past the junction at its corner closes nothing: the
// room stays one part, its outline with its corner.
TEST_P(GeometryRobustness, AFloorSplitLineEndingAtAJunctionKeepsTheRoomWhole) {
  const Layout crossWithSplit = [](Storey& s) {
    s.box("W", 0, 0, 10, 8).wall("W5", 0, 4, 10, 4, 2).wall("W6", 5, 0, 5, 8, 2);
    s.room("R1", 2.5, 2, "floor-split " + s.at(3, 0.5) + " " + s.at(4.96, 4.14) + " floor-parts on");
    s.room("R2", 7.5, 2);
  };
  const std::vector<Room> rooms = expectAsAtOrigin(*this, crossWithSplit, GetParam());
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_NEAR(rooms[0].netArea, 17.39, 1e-6);
  EXPECT_NEAR(rooms[0].netArea, rooms[1].netArea, 1e-9);
  EXPECT_NEAR(rooms[0].grossArea, rooms[1].grossArea, 1e-9);
}

// Coincident walls are not crossings: splitting ends at once and keeps the room.
TEST_P(GeometryRobustness, SplittingDuplicatedWallsEnds) {
  Storey once(GetParam());
  once.box("W", 0, 0, 10, 8).wall("D1", 0, 0, 10, 0).room("R1", 5, 4);
  vhDocHandle d = open(once, "twice-bottom");
  EXPECT_EQ(vhSplitCrossedWalls(d, 0, 0.001), 0);
  ASSERT_EQ(rooms(d).size(), 1u);
  EXPECT_NEAR(rooms(d)[0].netArea, 74.69, 1e-6);

  Storey all(GetParam());
  all.box("W", 0, 0, 10, 8).box("D", 0, 0, 10, 8).room("R1", 5, 4);
  d = open(all, "twice-all");
  EXPECT_EQ(vhSplitCrossedWalls(d, 0, 0.001), 0);
  ASSERT_EQ(rooms(d).size(), 1u);
  EXPECT_NEAR(rooms(d)[0].netArea, 74.69, 1e-6);
}
// Twelve storeys each with a room in floor parts opened again and again: the storeys' tasks
// write their rooms' parts from the pool and the opening never faults.
TEST(GeometryRobustnessLoad, TwelveStoreysWithFloorPartsOpenEveryTime) {
  char pattern[] = "/tmp/vhrobustXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ostringstream text;
  for (int i = 0; i < 12; ++i) {
    text << "level L" << i << " elevation " << 3 * i << " height 3.0 ceiling 0.3\n";
    text << "wall A" << i << " 0 0 10 0\nwall B" << i << " 10 0 10 8\nwall C" << i << " 10 8 0 8\nwall D" << i
         << " 0 8 0 0\n";
    text << "room R" << i << " 5 2 number " << i + 1 << " floor-split 0 4 10 4 floor-parts on\n";
  }
  std::ofstream(dir / "twelve.txt") << text.str();
  const std::string command =
      std::string(VHCAD_SAMPLE) + " building " + (dir / "twelve.txt").string() + " " + (dir / "twelve.dwg").string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, g_buffer));
  for (int round = 0; round < 50; ++round) {
    vhDocHandle d = vhCreateDoc(u16((dir / "twelve.dwg").string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
    ASSERT_NE(d, nullptr) << "round " << round;
    vhDestroyDocument(d);
  }
  vhTerminateCAD();
  fs::remove_all(dir);
}

}  // namespace
