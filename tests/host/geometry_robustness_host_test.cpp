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
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogue_records.h"
#include "placed_storey.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace fs = std::filesystem;

namespace {

vhChar g_buffer[512];

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Room {
  double netArea, grossArea;
};

// Opens storey descriptions through vhsample and reads their rooms back.
class RobustnessFixture : public ::testing::Test {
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

class GeometryRobustness : public RobustnessFixture, public ::testing::WithParamInterface<Placement> {};
using GeometryRobustnessSeeded = RobustnessFixture;

// Every turn of 0, 30 and 73 degrees at every offset: the origin, a drawing's usual coordinates
// and 1e7 m.
std::vector<Placement> everyPlacement() {
  std::vector<Placement> out;
  for (double degrees : {0.0, 30.0, 73.0})
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{512345.678, 5123456.789}, std::pair{1e7, 1e7}})
      out.push_back({degrees, dx, dy});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Placements, GeometryRobustness, ::testing::ValuesIn(everyPlacement()), placementName);

using Layout = void (*)(Storey&);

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

// Where the lines through (a, b) and (c, d) cross.
std::pair<double, double> crossing(std::pair<double, double> a, std::pair<double, double> b, std::pair<double, double> c,
                                   std::pair<double, double> d) {
  const double rx = b.first - a.first, ry = b.second - a.second, sx = d.first - c.first, sy = d.second - c.second;
  const double t = ((c.first - a.first) * sy - (c.second - a.second) * sx) / (rx * sy - ry * sx);
  return {a.first + rx * t, a.second + ry * t};
}

constexpr double kAsAtTheOrigin = -1.0;  // an area only compared with the layout's at the origin

// A layout with the rooms it must give, in the description's order: net and gross areas worked
// out from the walls' centre lines and widths (0.3 m; type-1 walls grow the gross area to their
// outer face, type-2 walls between two rooms to their centre line).
struct LayoutCase {
  const char* name;
  Layout layout;
  std::vector<Room> rooms;
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// The partition is of type 3, counted half in each room's gross area.
void twoRooms(Storey& s) { s.box("W", 0, 0, 10, 8).wall("W5", 5, 0, 5, 8, 3).room("R1", 2.5, 4).room("R2", 7.5, 4); }
void courtyard(Storey& s) {
  s.box("W", 0, 0, 20, 16).box("C", 7, 6, 13, 10, 2).room("R1", 3, 3).room("R2", 10, 8, "type unconditioned");
}
void shortPiece(Storey& s) {
  s.wall("W1a", 0, 0, 4, 0).wall("W1b", 4, 0, 4.0005, 0).wall("W1c", 4.0005, 0, 10, 0);
  s.wall("W2", 10, 0, 10, 8).wall("W3", 10, 8, 0, 8).wall("W4", 0, 8, 0, 0).room("R1", 5, 4);
}
void shallowCrossing(Storey& s) {
  s.box("W", 0, 0, 20, 8).wall("X1", 0, 3.125, 20, 4.875, 2).wall("X2", 0, 4.875, 20, 3.125, 2);
  s.room("R1", 10, 1).room("R2", 10, 7).room("R3", 2, 4).room("R4", 18, 4);
}
// A wall from the bottom wall to the right wall crossing a long wall at about 17 degrees near the
// long wall's far end: one end of the long wall lies beside the short one, the other far beyond it.
const std::pair<double, double> kLongA{0, 3}, kLongB{20, 2.4}, kShortA{4, 0}, kShortB{20, 4.5};
void shallowCrossingNearAnEnd(Storey& s) {
  s.box("W", 0, 0, 20, 8);
  s.wall("X1", kLongA.first, kLongA.second, kLongB.first, kLongB.second, 2);
  s.wall("X2", kShortA.first, kShortA.second, kShortB.first, kShortB.second, 2);
  s.room("R1", 2, 1.5).room("R2", 15, 1).room("R3", 18.5, 3.26).room("R4", 10, 6);
}
// A wall leaving the top wall at 17 degrees to the right wall's axis, where the top wall ends too,
// above a wall rising at 13 degrees to the right wall (a seeded storey that failed): the T at
// (4.638, 11.732) is the top wall's only meeting with it, found whether the foot of the top wall's
// end on the other lands a rounding error inside its end or outside.
const double kTW = 15.293657926188576, kTD = 11.731926658332798;
const std::pair<double, double> kTStart{4.6380798485329917, kTD}, kTEnd{kTW, 8.4758369127004816};
const std::pair<double, double> kRiseStart{0, 4.5976819808917631}, kRiseEnd{kTW, 8.0676723487508895};
void shallowTBesideACorner(Storey& s) {
  s.box("W", 0, 0, kTW, kTD);
  s.wall("X1", kTStart.first, kTStart.second, kTEnd.first, kTEnd.second, 2);
  s.wall("X2", kRiseStart.first, kRiseStart.second, kRiseEnd.first, kRiseEnd.second, 2);
  s.room("R1", 8.5866332851901213, 9.739874486762373).room("R2", 13.79, 11.13).room("R3", 7, 2);
}
void oneDegreeT(Storey& s) { s.box("W", 0, 0, 10, 8).wall("X", 2, 0, 10, 0.1396).room("R1", 5, 4); }
// Both courtyards' walls are of type 3, counted half in the gross areas.
void nestedCourtyards(Storey& s) {
  s.box("W", 0, 0, 18, 16).box("C", 9.5, 1.5, 16.5, 8, 3).box("I", 11.5, 3.5, 14.5, 6, 3);
  s.room("R1", 7, 8).room("R2", 15.7, 4.9).room("R3", 13, 4.9);
}
void twoCourtyards(Storey& s) {
  nestedCourtyards(s);
  s.box("D", 1.5, 4, 4.5, 8, 2).room("R4", 3, 6);
}

std::vector<LayoutCase> layoutCases() {
  const double x = crossing(kLongA, kLongB, kShortA, kShortB).first, y = crossing(kLongA, kLongB, kShortA, kShortB).second;
  const double h = 0.15;
  return {
      // Corners of a turned storey join as at the origin (no bevel): 4.7 x 7.7 net, 5.15 x 8.3
      // gross (outer face to the partition's centre line).
      {"two_rooms", twoRooms, {{4.7 * 7.7, 5.15 * 8.3}, {4.7 * 7.7, 5.15 * 8.3}}},
      // 19.7 x 15.7 less the courtyard's 6.3 x 4.3 net; 20.3 x 16.3 less the courtyard's net 5.7 x 3.7 gross.
      {"courtyard", courtyard, {{19.7 * 15.7 - 6.3 * 4.3, 20.3 * 16.3 - 5.7 * 3.7}, {5.7 * 3.7, kAsAtTheOrigin}}},
      // A 0.5 mm piece of the bottom wall joins as a point: the plain 9.7 x 7.7 / 10.3 x 8.3 room.
      {"short_piece", shortPiece, {{9.7 * 7.7, 10.3 * 8.3}}},
      // Walls crossing at 10 degrees meet in the middle (64.390 and 5.781 net).
      {"shallow_crossing",
       shallowCrossing,
       {{insetArea({{0, 0}, {20, 0}, {20, 3.125}, {10, 4}, {0, 3.125}}, h), kAsAtTheOrigin},
        {insetArea({{0, 0}, {20, 0}, {20, 3.125}, {10, 4}, {0, 3.125}}, h), kAsAtTheOrigin},
        {insetArea({{0, 3.125}, {10, 4}, {0, 4.875}}, h), kAsAtTheOrigin},
        {insetArea({{0, 3.125}, {10, 4}, {0, 4.875}}, h), kAsAtTheOrigin}}},
      {"shallow_crossing_near_an_end",
       shallowCrossingNearAnEnd,
       {{insetArea({{0, 0}, kShortA, {x, y}, kLongA}, h), kAsAtTheOrigin},
        {insetArea({kShortA, {20, 0}, kLongB, {x, y}}, h), kAsAtTheOrigin},
        {insetArea({{x, y}, kLongB, kShortB}, h), kAsAtTheOrigin},
        {insetArea({kLongA, {x, y}, kShortB, {20, 8}, {0, 8}}, h), kAsAtTheOrigin}}},
      {"shallow_t_beside_a_corner",
       shallowTBesideACorner,
       {{insetArea({kRiseStart, kRiseEnd, kTEnd, kTStart, {0, kTD}}, h), kAsAtTheOrigin},
        {insetArea({kTStart, kTEnd, {kTW, kTD}}, h), kAsAtTheOrigin},
        {insetArea({{0, 0}, {kTW, 0}, kRiseEnd, kRiseStart}, h), kAsAtTheOrigin}}},
      // A wall leaving the bottom wall at 1 degree keeps its T at (2, 0): the room above it
      // (74.152 net); the sliver below is thinner than the wall.
      {"one_degree_t", oneDegreeT, {{insetArea({{0, 0}, {2, 0}, {10, 0.1396}, {10, 8}, {0, 8}}, h), kAsAtTheOrigin}}},
      // A courtyard (type-3 walls) inside the storey with a courtyard inside it: each region is a
      // hole of its direct container only.
      {"nested_courtyards",
       nestedCourtyards,
       {{17.7 * 15.7 - 7.3 * 6.8, kAsAtTheOrigin}, {6.7 * 6.2 - 3.3 * 2.8, kAsAtTheOrigin}, {2.7 * 2.2, 3.0 * 2.5}}},
      // With a second courtyard beside them the opening does not recurse without end.
      {"two_courtyards",
       twoCourtyards,
       {{17.7 * 15.7 - 7.3 * 6.8 - 3.3 * 4.3, kAsAtTheOrigin},
        {6.7 * 6.2 - 3.3 * 2.8, kAsAtTheOrigin},
        {2.7 * 2.2, 3.0 * 2.5},
        {2.7 * 3.7, kAsAtTheOrigin}}},
  };
}

class LayoutRooms : public RobustnessFixture,
                    public ::testing::WithParamInterface<std::tuple<LayoutCase, Placement>> {};

std::string layoutName(const ::testing::TestParamInfo<std::tuple<LayoutCase, Placement>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         placementName(::testing::TestParamInfo<Placement>(std::get<1>(info.param), info.index));
}

// The layout's rooms where the placement puts it: the hand-worked areas, and every area as the
// same layout gives at the origin.
TEST_P(LayoutRooms, AreasAsWorkedOutAndAsAtTheOrigin) {
  const auto& [c, placement] = GetParam();
  Storey origin(Placement{0, 0, 0}), placed(placement);
  c.layout(origin);
  c.layout(placed);
  const std::vector<Room> reference = rooms(open(origin, "origin"));
  const std::vector<Room> seen = rooms(open(placed, "placed"));
  ASSERT_EQ(reference.size(), c.rooms.size());
  ASSERT_EQ(seen.size(), c.rooms.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("room " + std::to_string(i));
    for (const auto& [got, origin, expected] :
         {std::tuple{seen[i].netArea, reference[i].netArea, c.rooms[i].netArea},
          std::tuple{seen[i].grossArea, reference[i].grossArea, c.rooms[i].grossArea}}) {
      EXPECT_NEAR(got, origin, 1e-6 * origin);
      if (expected != kAsAtTheOrigin) {
        EXPECT_NEAR(got, expected, 1e-6 * expected);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutRooms,
                         ::testing::Combine(::testing::ValuesIn(layoutCases()), ::testing::ValuesIn(everyPlacement())),
                         layoutName);

// The layout's rooms where the placement puts it, against the same layout at the origin.
std::vector<Room> expectAsAtOrigin(RobustnessFixture& t, Layout layout, const Placement& placement) {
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
// A random orthogonal storey on a grid: a rectangle, an L (the top right block cut away) or a U
// (a block cut from the top middle), with up to six partition walls each running across the
// storey from outer wall to outer wall (or, with tees, between the nearest walls around a random
// point, ending on partitions drawn before it) on a grid line that no outer wall lies on. Its rooms are
// the groups of grid cells no wall separates, each with the oracle's areas computed from the
// cells alone: net is the room's axis polygon with every edge moved in by half a wall, gross the
// polygon with every edge moved out by half a wall (the catalogue's walls of types 1 and 2 count
// whole in the gross area of each room beside them).
class RandomStorey {
public:
  struct Oracle {
    double x, y;  // a point well inside the room (the middle of one of its cells)
    double cellX0, cellY0, cellX1, cellY1;
    double net, gross;
  };

  explicit RandomStorey(std::mt19937& random, bool tees = false) {
    std::uniform_int_distribution<int> kinds(0, 2), count(0, 6);
    kind_ = kinds(random);
    const double width = std::uniform_real_distribution<double>(12, 24)(random);
    const double depth = std::uniform_real_distribution<double>(10, 20)(random);
    xs_ = {0, width};
    ys_ = {0, depth};
    if (kind_ == 1) {
      notchX0_ = width * std::uniform_real_distribution<double>(0.45, 0.7)(random);
      notchX1_ = width;
      notchY_ = depth * std::uniform_real_distribution<double>(0.4, 0.65)(random);
    } else if (kind_ == 2) {
      notchX0_ = width * std::uniform_real_distribution<double>(0.3, 0.4)(random);
      notchX1_ = width * std::uniform_real_distribution<double>(0.6, 0.7)(random);
      notchY_ = depth * std::uniform_real_distribution<double>(0.4, 0.6)(random);
    }
    if (kind_ != 0) {
      xs_.push_back(notchX0_);
      if (notchX1_ < width) xs_.push_back(notchX1_);
      ys_.push_back(notchY_);
    }
    std::sort(xs_.begin(), xs_.end());
    std::sort(ys_.begin(), ys_.end());
    // Partition lines at least 1.8 m from every other grid line.
    const int partitions = count(random);
    for (int i = 0, tries = 0; i < partitions && tries < 100; ++tries) {
      const bool vertical = random() % 2;
      std::vector<double>& lines = vertical ? xs_ : ys_;
      const double c = std::uniform_real_distribution<double>(0, vertical ? width : depth)(random);
      if (std::any_of(lines.begin(), lines.end(), [&](double l) { return std::abs(l - c) < 1.8; })) continue;
      lines.insert(std::upper_bound(lines.begin(), lines.end(), c), c);
      // Across the storey, or across one arm where the line crosses two.
      double from = 0, to = vertical ? depth : width;
      if (vertical && kind_ != 0 && c > notchX0_ && c < notchX1_) to = notchY_;
      if (!vertical && kind_ != 0 && c > notchY_) {
        if (kind_ == 1 || random() % 2) {
          to = notchX0_;
        } else {
          from = notchX1_;
        }
      }
      if (tees) {
        // Between the nearest walls across the line on either side of a random point of the span:
        // a partition that ends on partitions drawn before it, in a T.
        const double seed = std::uniform_real_distribution<double>(from, to)(random);
        for (const Partition& p : partitions_) {
          if (p.vertical == vertical || !(p.from < c && c < p.to)) continue;
          if (p.at > from && p.at < seed) from = p.at;
          if (p.at < to && p.at > seed) to = p.at;
        }
      }
      partitions_.push_back({vertical, c, from, to});
      ++i;
    }
    buildRooms();
  }

  void describe(Storey& s) const {
    const double w = xs_.back(), d = ys_.back();
    std::vector<std::pair<double, double>> outline;
    if (kind_ == 0) outline = {{0, 0}, {w, 0}, {w, d}, {0, d}};
    if (kind_ == 1) outline = {{0, 0}, {w, 0}, {w, notchY_}, {notchX0_, notchY_}, {notchX0_, d}, {0, d}};
    if (kind_ == 2)
      outline = {{0, 0}, {w, 0}, {w, d}, {notchX1_, d}, {notchX1_, notchY_}, {notchX0_, notchY_}, {notchX0_, d}, {0, d}};
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const auto [x1, y1] = outline[i];
      const auto [x2, y2] = outline[(i + 1) % outline.size()];
      s.wall("O" + std::to_string(i), x1, y1, x2, y2, 1);
    }
    for (std::size_t i = 0; i < partitions_.size(); ++i) {
      const Partition& p = partitions_[i];
      if (p.vertical)
        s.wall("P" + std::to_string(i), p.at, p.from, p.at, p.to, 2);
      else
        s.wall("P" + std::to_string(i), p.from, p.at, p.to, p.at, 2);
    }
  }
  const std::vector<Oracle>& rooms() const { return rooms_; }

private:
  struct Partition {
    bool vertical;
    double at, from, to;
  };

  bool inside(int i, int j) const {
    if (i < 0 || j < 0 || i + 1 >= static_cast<int>(xs_.size()) || j + 1 >= static_cast<int>(ys_.size())) return false;
    const double x = (xs_[i] + xs_[i + 1]) / 2, y = (ys_[j] + ys_[j + 1]) / 2;
    return kind_ == 0 || !(x > notchX0_ && x < notchX1_ && y > notchY_);
  }
  // A partition between cell (i, j) and its neighbour to the right (or above).
  bool wallBetween(int i, int j, bool right) const {
    for (const Partition& p : partitions_) {
      if (p.vertical != right) continue;
      const double line = right ? xs_[i + 1] : ys_[j + 1];
      const double mid = right ? (ys_[j] + ys_[j + 1]) / 2 : (xs_[i] + xs_[i + 1]) / 2;
      if (line == p.at && mid > p.from && mid < p.to) return true;
    }
    return false;
  }
  void buildRooms() {
    const int nx = static_cast<int>(xs_.size()) - 1, ny = static_cast<int>(ys_.size()) - 1;
    std::vector<int> room(nx * ny, -1);
    const auto cell = [&](int i, int j) -> int& { return room[j * nx + i]; };
    int rooms = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        if (!inside(i, j) || cell(i, j) >= 0) continue;
        std::vector<std::pair<int, int>> pending{{i, j}};
        cell(i, j) = rooms;
        while (!pending.empty()) {
          const auto [a, b] = pending.back();
          pending.pop_back();
          const std::array<std::array<int, 3>, 4> steps = {{{1, 0, !wallBetween(a, b, true)},
                                                             {-1, 0, a > 0 && !wallBetween(a - 1, b, true)},
                                                             {0, 1, !wallBetween(a, b, false)},
                                                             {0, -1, b > 0 && !wallBetween(a, b - 1, false)}}};
          for (const auto& [di, dj, open] : steps) {
            if (!open || !inside(a + di, b + dj) || cell(a + di, b + dj) >= 0) continue;
            cell(a + di, b + dj) = rooms;
            pending.push_back({a + di, b + dj});
          }
        }
        rooms_.push_back({(xs_[i] + xs_[i + 1]) / 2, (ys_[j] + ys_[j + 1]) / 2, xs_[i], ys_[j], xs_[i + 1], ys_[j + 1], 0, 0});
        ++rooms;
      }
    const double h = 0.15;
    const auto roomAt = [&](int i, int j) { return inside(i, j) ? cell(i, j) : -1; };
    std::vector<double> area(rooms, 0), perimeter(rooms, 0);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int r = roomAt(i, j);
        if (r < 0) continue;
        const double cw = xs_[i + 1] - xs_[i], ch = ys_[j + 1] - ys_[j];
        area[r] += cw * ch;
        const std::array<std::array<double, 3>, 4> sides = {{{1, 0, ch}, {-1, 0, ch}, {0, 1, cw}, {0, -1, cw}}};
        for (const auto& [di, dj, length] : sides)
          if (roomAt(i + static_cast<int>(di), j + static_cast<int>(dj)) != r) perimeter[r] += length;
      }
    // A simple orthogonal polygon has four more convex corners than concave ones: moving every
    // edge by h changes its area by the perimeter times h and four squares of h.
    for (int r = 0; r < rooms; ++r) {
      rooms_[r].net = area[r] - perimeter[r] * h + 4 * h * h;
      rooms_[r].gross = area[r] + perimeter[r] * h + 4 * h * h;
    }
  }

  int kind_ = 0;
  double notchX0_ = 0, notchX1_ = 0, notchY_ = 0;
  std::vector<double> xs_, ys_;
  std::vector<Partition> partitions_;
  std::vector<Oracle> rooms_;
};

// Random rectangle, L and U storeys with up to six partitions, turned by a random angle and moved
// to drawing coordinates: every room's areas are the oracle's; with a random floor split line in
// each room the parts tile it, so the room's areas stay the oracle's.
TEST_F(GeometryRobustnessSeeded, RandomStoreysMatchTheOracle) {
  std::mt19937 random(51);
  const std::array<std::pair<double, double>, 3> offsets = {{{0, 0}, {512345.678, 5123456.789}, {1e7, 1e7}}};
  for (int trial = 0; trial < 30; ++trial) {
    const RandomStorey layout(random);
    const auto [dx, dy] = offsets[trial % 3];
    const Placement placement{std::uniform_real_distribution<double>(0, 360)(random), dx, dy};
    for (const bool split : {false, true}) {
      Storey storey(placement);
      layout.describe(storey);
      std::uniform_real_distribution<double> margin(-0.3, 0.3);
      for (std::size_t r = 0; r < layout.rooms().size(); ++r) {
        const RandomStorey::Oracle& o = layout.rooms()[r];
        std::string options;
        if (split) {
          const auto end = [&] {
            const double u = std::uniform_real_distribution<double>(0, 1)(random);
            const double v = std::uniform_real_distribution<double>(0, 1)(random);
            return storey.at(o.cellX0 + u * (o.cellX1 - o.cellX0) + margin(random),
                             o.cellY0 + v * (o.cellY1 - o.cellY0) + margin(random));
          };
          options = "floor-split " + end() + " " + end() + " floor-parts on";
        }
        storey.room("R" + std::to_string(r), o.x, o.y, options);
      }
      const std::vector<Room> seen = rooms(open(storey, "trial" + std::to_string(trial) + (split ? "s" : "")));
      ASSERT_EQ(seen.size(), layout.rooms().size()) << "trial " << trial;
      for (std::size_t r = 0; r < seen.size(); ++r) {
        const RandomStorey::Oracle& o = layout.rooms()[r];
        EXPECT_NEAR(seen[r].netArea, o.net, 1e-6 * o.net) << "trial " << trial << " room " << r << " split " << split;
        EXPECT_NEAR(seen[r].grossArea, o.gross, 1e-6 * o.gross)
            << "trial " << trial << " room " << r << " split " << split;
      }
    }
  }
}

// Random storeys whose partitions end on partitions drawn before them (T junctions inside the
// storey, and crossings where two of them meet from either side), turned and moved likewise:
// every room's areas are the oracle's.
TEST_F(GeometryRobustnessSeeded, RandomStoreysWithTeesMatchTheOracle) {
  std::mt19937 random(5151);
  const std::array<std::pair<double, double>, 3> offsets = {{{0, 0}, {512345.678, 5123456.789}, {1e7, 1e7}}};
  for (int trial = 0; trial < 30; ++trial) {
    const RandomStorey layout(random, true);
    const auto [dx, dy] = offsets[trial % 3];
    Storey storey(Placement{std::uniform_real_distribution<double>(0, 360)(random), dx, dy});
    layout.describe(storey);
    for (std::size_t r = 0; r < layout.rooms().size(); ++r)
      storey.room("R" + std::to_string(r), layout.rooms()[r].x, layout.rooms()[r].y);
    const std::vector<Room> seen = rooms(open(storey, "tees" + std::to_string(trial)));
    ASSERT_EQ(seen.size(), layout.rooms().size()) << "trial " << trial;
    for (std::size_t r = 0; r < seen.size(); ++r) {
      const RandomStorey::Oracle& o = layout.rooms()[r];
      EXPECT_NEAR(seen[r].netArea, o.net, 1e-6 * o.net) << "trial " << trial << " room " << r;
      EXPECT_NEAR(seen[r].grossArea, o.gross, 1e-6 * o.gross) << "trial " << trial << " room " << r;
    }
  }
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
