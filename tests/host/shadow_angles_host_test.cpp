// The shadow computation as a host drives it, through the public headers only: vhsample writes
// examples/levels/shadow-doors.txt (and its copies at drawing coordinates 5e6 and 1e7), the
// bench's street and roofed storeys, the host computes the shadows and reads the results back by
// vhGetShadowData and with the sqlite3 program: the doors' exact blockage and overhang angles,
// the bearings, a door's reveals, the same rows from one worker as from eight, a cancel that
// keeps the store, the records of roof slopes, dormers, skylights, saw-tooth and curved roofs and
// an eave over a door.
#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "host_texts.h"
#include "in_child.h"
#include "sqlite_program.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"

namespace {
namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
double deg(double radians) { return radians * 180.0 / kPi; }
double rad(double degrees) { return degrees * kPi / 180.0; }

// The host shows the resource keys as they are.
extern "C" void keysAsTexts(const vhChar* key, vhChar* text) {
  std::size_t n = 0;
  while (key[n] && n < 255) ++n;
  std::memcpy(text, key, n * sizeof(vhChar));
  text[n] = 0;
}

// The progress record as the host reads it.
#pragma pack(push, 1)
struct Progress {
  vhChar text[256];
  std::int32_t minimum, maximum, position;
  std::uint8_t cancel;
};
#pragma pack(pop)
static_assert(sizeof(Progress) == 525);

std::u16string g_cancelAt;  // the stage whose second step the host cancels
std::vector<std::string> g_stages;
// The progress call (counted from 1) from which the host asks for another computation of the
// document, and what that request answered.
int g_nestAt = 0, g_progressCalls = 0;
vhDocHandle g_nestDoc = nullptr;
int g_nestedAnswer = -1;
extern "C" void onProgress(void* record) {
  auto* p = static_cast<Progress*>(record);
  const std::u16string text(p->text);
  if (p->position == 0) g_stages.push_back(std::string(text.begin(), text.end()));
  if (!g_cancelAt.empty() && text == g_cancelAt && p->position >= 2) p->cancel = 1;
  if (++g_progressCalls == g_nestAt) {
    const vhShadowSettings request{75, 15, 1.0, 0.25};
    g_nestedAnswer = vhComputeShadows(g_nestDoc, &request) ? 1 : 0;
  }
}

// Every result row of the store, in key order.
std::string resultRows(const fs::path& store) {
  return sqlite(store,
                "SELECT * FROM ShadowSettings; SELECT * FROM ShadowData ORDER BY ID, SubID;"
                "SELECT * FROM BlockageAnglesMontly ORDER BY ID, SubID, Month;"
                "SELECT * FROM BlockageAnglesByExternalSource ORDER BY ID, SubID, Month, Azimuth;"
                "SELECT * FROM BlockageAnglesByLandscape ORDER BY Id, Esp;");
}

struct RecordDeleter {
  void operator()(vhEntityData* r) const { FreeUnmanagedItemMemory(r); }
};
using Record = std::unique_ptr<vhEntityData, RecordDeleter>;

class ShadowAnglesHost : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhshadowanglesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    removeInTheChild(dir);
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
    catalogue.add(2, 1, 102).opaque(0.35).layer(0.35, u"thick wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"roof");
    catalogue.add(1, 5, 501).opaque(0.05).layer(0.05, u"door");
    catalogue.add(1, 6, 601).transparent(1.2, 1.0);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&keysAsTexts, nullptr, nullptr}, buffer));
    g_cancelAt.clear();
    g_stages.clear();
    g_nestAt = g_progressCalls = 0;
    g_nestedAnswer = -1;
  }
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  // The description (an example's name, or a path) made into a drawing in its own folder.
  void open(const std::string& description, const std::string& name) {
    const fs::path folder = dir / name;
    fs::create_directories(folder);
    const fs::path source = description.find('/') == std::string::npos
                                ? fs::path(VH_EXAMPLES) / (description + ".txt")
                                : fs::path(description);
    const fs::path drawing = folder / (name + ".dwg");
    const std::string command =
        std::string(VHSAMPLE) + " building " + source.string() + " " + drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream names(folder / (name + ".names.txt"));
    std::string n;
    std::uint64_t handle = 0;
    while (names >> n >> handle) handles[n] = handle;
    vhDocOptions options{};
    doc = vhCreateDoc(u16(drawing.string()).c_str(), catalogue.first(), nullptr, &options, buffer);
    ASSERT_NE(doc, nullptr);
    store = folder / "VhShadows.db";
    DocumentCallbacks callbacks{};
    callbacks.progress = &onProgress;
    vhSetDocumentCallbacks(doc, &callbacks);
  }
  Record shadows(const char* name) { return Record(vhGetShadowData(doc, handles.at(name), 0)); }
  static const vhShadowData& data(const Record& r) { return *static_cast<const vhShadowData*>(r->payload); }

  fs::path dir, store;
  HostCatalogue catalogue;
  std::map<std::string, std::uint64_t> handles;
  vhDocHandle doc = nullptr;
  vhChar buffer[256] = {};
};

}  // namespace

class ShadowDoorsAngles : public ShadowAnglesHost, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShadowDoorsAngles, TheDoorsSeeTheBuildingTheTreeAndTheBalconyAtTheirExactAngles) {
  open(GetParam(), "doors");
  const vhShadowSettings request{75, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(doc, &request));

  // D1 looks south at N1, whose top is 10 above D1's observation point at plan distance 10 / cos t.
  const Record d1 = shadows("D1");
  ASSERT_TRUE(d1 && d1->payload);
  const vhShadowData& a = data(d1);
  EXPECT_EQ(a.entityType, 5);
  EXPECT_NEAR(a.observationDirection, 180.0, 1e-9);
  EXPECT_NEAR(a.verticalProjection, 0.0, 1e-12);
  ASSERT_EQ(a.sectorCount, 10);
  ASSERT_TRUE(a.monthSectors && a.monthExternalSource && a.monthHorizontalProjection && a.landscape);
  double mean = 0.0;
  for (int k = 0; k < 10; ++k) {
    const double from = -75.0 + 15.0 * k;
    const double expected = (deg(std::atan(std::cos(rad(from)))) + deg(std::atan(std::cos(rad(from + 15.0))))) / 2;
    mean += expected / 10;
    for (int m = 0; m < 12; ++m) EXPECT_NEAR(a.monthSectors[m * 10 + k], expected, 1e-6) << "sector " << from;
  }
  for (int m = 0; m < 12; ++m) {
    EXPECT_NEAR(a.monthExternalSource[m], mean, 1e-6) << "month " << m;
    // B1's underside 1.3 above the strips, reaching 1.0 out, from May to September.
    EXPECT_NEAR(a.monthHorizontalProjection[m], m >= 4 && m <= 8 ? deg(std::atan(1.0 / 1.3)) : 0.0, 1e-6);
  }
  for (int k = 0; k < 8; ++k) EXPECT_EQ(a.landscape[k], 0.0);

  // D2 looks north at T1, whose crown is 8 away and whose top is 8 above: only the azimuth 0
  // meets it, so the two sectors beside it take half of 45, while the tree is there.
  const Record d2 = shadows("D2");
  ASSERT_TRUE(d2 && d2->payload);
  const vhShadowData& b = data(d2);
  EXPECT_NEAR(b.observationDirection, 0.0, 1e-9);
  ASSERT_EQ(b.sectorCount, 10);
  for (int m = 0; m < 12; ++m) {
    for (int k = 0; k < 10; ++k) {
      const bool beside = k == 4 || k == 5;  // -15 and 0
      EXPECT_NEAR(b.monthSectors[m * 10 + k], beside && m >= 3 && m <= 9 ? 22.5 : 0.0, 1e-6)
          << "month " << m << " sector " << k;
    }
    EXPECT_NEAR(b.monthHorizontalProjection[m], 0.0, 1e-9);
  }

  const std::map<const char*, double> bearings = {{"W1", 180}, {"W2", 90}, {"W3", 0}, {"W4", 270}};
  for (const auto& [wall, bearing] : bearings) {
    const Record w = shadows(wall);
    ASSERT_TRUE(w && w->payload) << wall;
    EXPECT_EQ(data(w).entityType, 1);
    EXPECT_NEAR(data(w).observationDirection, bearing, 1e-9) << wall;
  }

  // The same rows as the sqlite3 program reads them.
  const std::string d1s = std::to_string(handles.at("D1")), d2s = std::to_string(handles.at("D2"));
  EXPECT_EQ(sqlite(store, "SELECT EntityType, ObservationDirection, VerticalProjection FROM ShadowData WHERE ID = " +
                              d1s + ";"),
            "5|180.0|0.0");
  EXPECT_EQ(sqlite(store, "SELECT group_concat(Month) FROM (SELECT Month FROM BlockageAnglesMontly WHERE ID = " + d1s +
                              " AND abs(HorizontalProiection - 37.5685920288275) < 1e-6 ORDER BY Month);"),
            "4,5,6,7,8");
  EXPECT_EQ(sqlite(store, "SELECT count(*), min(Month), max(Month), min(Elevation), max(Elevation), "
                          "group_concat(DISTINCT Azimuth) FROM BlockageAnglesByExternalSource WHERE ID = " +
                              d2s + ";"),
            "14|3|9|22.5|22.5|-15,0");
  EXPECT_EQ(sqlite(store, "SELECT count(*), max(abs(Elevation)) FROM BlockageAnglesByLandscape WHERE Id = " +
                              std::to_string(handles.at("L0")) + ";"),
            "8|0.0");
  EXPECT_EQ(g_stages, (std::vector<std::string>{"strShadowExtractEntitiesToAnalize",
                                                "strShadowComputeBlockageAngleByExternalSource",
                                                "strShadowComputeBlockageAngleByHorizontalProjections",
                                                "strShadowSaveResults"}));
}

INSTANTIATE_TEST_SUITE_P(Offsets, ShadowDoorsAngles,
                         ::testing::Values("shadow-doors", "shadow-doors-5e6", "shadow-doors-1e7"));

namespace {

struct Plan2 {
  double x, y;
};

// Distance along the ray from p in direction r to the nearest side of the polygon, infinite when
// the ray misses it.
double rayToPolygon(Plan2 p, Plan2 r, const std::vector<Plan2>& polygon) {
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Plan2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const double ex = b.x - a.x, ey = b.y - a.y, qx = a.x - p.x, qy = a.y - p.y;
    const double den = ey * r.x - ex * r.y;
    if (std::abs(den) < 1e-15) continue;
    const double along = (ey * qx - ex * qy) / den, at = (qx * r.y - qy * r.x) / den;
    if (along >= 0 && at >= 0 && at <= 1) nearest = std::min(nearest, along);
  }
  return nearest;
}

}  // namespace

// A one-room building whose door looks south at a neighbouring building of any size, any turn and
// any height, the drawing at the three offsets, turned and not: each sector's angle is the mean of
// its two azimuths' angles up to the top of the nearest face the ray meets, worked out by a ray
// against the neighbour's outline.
TEST_F(ShadowAnglesHost, ANeighbourSeenFromADoorWhereverTheDrawingLiesAndHowItIsTurned) {
  struct At {
    double x, y, turn;
  };
  const At placements[] = {{0, 0, 0}, {0, 0, 0.83}, {512345.678, 5123456.789, 0}, {512345.678, 5123456.789, 2.41},
                           {1e7, 1e7, 0}, {1e7, 1e7, 4.07}};
  std::mt19937 random(29);
  std::uniform_real_distribution<double> ahead(3, 40), aside(-30, 30), size(2, 20), turn(0, 2 * kPi), height(2, 25);
  int drawn = 0;
  for (const At& at : placements)
    for (int k = 0; k < 2; ++k) {
      // The neighbour: a turned rectangle south of the walls' outer faces (y = -0.15).
      std::vector<Plan2> outline;
      do {
        const double cx = 5 + aside(random), cy = -0.15 - ahead(random), hw = size(random) / 2, hd = size(random) / 2,
                     t = turn(random);
        outline.clear();
        for (const auto& [u, v] : {std::pair{-hw, -hd}, {hw, -hd}, {hw, hd}, {-hw, hd}})
          outline.push_back({cx + u * std::cos(t) - v * std::sin(t), cy + u * std::sin(t) + v * std::cos(t)});
      } while (std::any_of(outline.begin(), outline.end(), [](const Plan2& q) { return q.y > -0.5; }));
      char top[32];
      std::snprintf(top, sizeof top, "%.9f", height(random));
      const double h = std::atof(top);
      const auto place = [&](double x, double y) {
        char text[96];
        std::snprintf(text, sizeof text, "%.9f %.9f", at.x + x * std::cos(at.turn) - y * std::sin(at.turn),
                      at.y + x * std::sin(at.turn) + y * std::cos(at.turn));
        return std::string(text);
      };
      const std::string name = "neighbour" + std::to_string(drawn++);
      const fs::path description = dir / (name + ".txt");
      {
        std::ofstream out(description);
        out << "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1\n"
            << "wall W1 " << place(0, 0) << " " << place(10, 0) << " structure 1\n"
            << "wall W2 " << place(10, 0) << " " << place(10, 8) << " structure 1\n"
            << "wall W3 " << place(10, 8) << " " << place(0, 8) << " structure 1\n"
            << "wall W4 " << place(0, 8) << " " << place(0, 0) << " structure 1\n"
            << "door D1 " << place(5, 0) << " W1 structure 1 width 1.0 height 2.0 bottom 0 alignment 0\n"
            << "room R1 " << place(5, 4) << "\n"
            << "neighbour N1";
        for (const Plan2& q : outline) out << " " << place(q.x, q.y);
        out << " height " << top << "\n";
      }
      if (doc) vhDestroyDocument(doc), doc = nullptr;
      open(description.string(), name);
      const vhShadowSettings request{75, 15, 1.0, 0.25};
      ASSERT_TRUE(vhComputeShadows(doc, &request));
      const Record d1 = shadows("D1");
      ASSERT_TRUE(d1 && d1->payload);
      const vhShadowData& a = data(d1);
      ASSERT_EQ(a.sectorCount, 10);
      // The door's observation point: the middle of its outer face, 1.0 above the floor.
      const auto angle = [&](double azimuth) {
        const double d = rayToPolygon({5, -0.15}, {std::sin(rad(azimuth)), -std::cos(rad(azimuth))}, outline);
        return std::isfinite(d) ? std::max(0.0, deg(std::atan((h - 1.0) / d))) : 0.0;
      };
      for (int s = 0; s < 10; ++s) {
        const double from = -75.0 + 15.0 * s;
        for (int m = 0; m < 12; m += 11)
          EXPECT_NEAR(a.monthSectors[m * 10 + s], (angle(from) + angle(from + 15.0)) / 2, 1e-6)
              << name << " at " << at.x << " turned " << at.turn << " sector " << from << " month " << m;
      }
    }
}

// Every outside wall of the house looks out of it, also where an inside wall meets it at its
// middle (the east wall downstairs, the south and north walls upstairs): the rooms either side of
// that junction both touch the wall there, on the same side of it.
TEST_F(ShadowAnglesHost, OutsideWallsLookOutwardsAlsoWithAnInsideWallAtTheirMiddle) {
  open("house", "house");
  const vhShadowSettings request{75, 15, 0.5, 0.25};
  ASSERT_TRUE(vhComputeShadows(doc, &request));
  const std::pair<const char*, int> facing[] = {{"W1", 180}, {"W2", 90}, {"W3", 0}, {"W4", 270},
                                                {"W5", 180}, {"W6", 90}, {"W7", 0}, {"W8", 270}};
  for (const auto& [wall, direction] : facing)
    EXPECT_EQ(sqlite(store, "SELECT CAST(ROUND(ObservationDirection) AS INT) FROM ShadowData WHERE ID = " +
                                std::to_string(handles.at(wall)) + " AND SubID = 0;"),
              std::to_string(direction))
        << wall;
}

// Two rooms whose dividing wall meets the south wall at its middle, the drawing as drawn and far
// out and turned: every outside wall looks away from the rooms. Far out and turned, the pieces of
// the south wall in the two rooms' outlines point along it only to within the rounding of
// drawing coordinates; taken for walls facing different ways, the south wall looked into the
// building and saw its own walls (blockage up to 84 degrees).
TEST_F(ShadowAnglesHost, OutsideWallsLookOutwardsWhereverTheDrawingLiesAndHowItIsTurned) {
  struct At {
    double x, y, turn;
  };
  int drawn = 0;
  for (const At& at : {At{0, 0, 0}, At{512345.678, 5123456.789, 2.41}, At{1e7, 1e7, 4.07}}) {
    const auto place = [&](double x, double y) {
      char text[96];
      std::snprintf(text, sizeof text, "%.9f %.9f", at.x + x * std::cos(at.turn) - y * std::sin(at.turn),
                    at.y + x * std::sin(at.turn) + y * std::cos(at.turn));
      return std::string(text);
    };
    const std::string name = "two-rooms" + std::to_string(drawn++);
    const fs::path description = dir / (name + ".txt");
    std::ofstream(description) << "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1\n"
                               << "wall W1 " << place(0, 0) << " " << place(10, 0) << " structure 1\n"
                               << "wall W2 " << place(10, 0) << " " << place(10, 8) << " structure 1\n"
                               << "wall W3 " << place(10, 8) << " " << place(0, 8) << " structure 1\n"
                               << "wall W4 " << place(0, 8) << " " << place(0, 0) << " structure 1\n"
                               << "wall W5 " << place(5, 0) << " " << place(5, 8) << " structure 2\n"
                               << "room R1 " << place(2.5, 4) << "\nroom R2 " << place(7.5, 4) << "\n";
    if (doc) vhDestroyDocument(doc), doc = nullptr;
    open(description.string(), name);
    const vhShadowSettings request{75, 15, 1.0, 0.25};
    ASSERT_TRUE(vhComputeShadows(doc, &request));
    // The bearing of each outward normal, clockwise from north (+y), turned with the drawing.
    const std::pair<const char*, double> facing[] = {{"W1", 180}, {"W2", 90}, {"W3", 0}, {"W4", 270}};
    for (const auto& [wall, drawnBearing] : facing) {
      const Record w = shadows(wall);
      ASSERT_TRUE(w && w->payload) << wall;
      const double bearing = std::fmod(drawnBearing - deg(at.turn) + 720.0, 360.0);
      const double off = std::fabs(std::fmod(data(w).observationDirection - bearing + 540.0, 360.0) - 180.0);
      EXPECT_LT(off, 1e-6) << wall << " at " << at.x << " turned " << at.turn << ": " << data(w).observationDirection;
      // Nothing stands outside: no sector is blocked.
      for (int m = 0; m < 12 * data(w).sectorCount; ++m) EXPECT_EQ(data(w).monthSectors[m], 0.0) << wall << " at " << at.x;
    }
  }
}

TEST_F(ShadowAnglesHost, ADoorSetBackInItsWallSeesThroughItsReveals) {
  // A door 1.0 by 2.1, 0.05 thick, centred in a 0.35 wall: a reveal 0.3 deep, half of it in
  // front of the door.
  const fs::path description = dir / "reveal.txt";
  std::ofstream(description) << "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1\n"
                                "wall W1 0 0 10 0 structure 2 width 0.35\n"
                                "wall W2 10 0 10 8 structure 2 width 0.35\n"
                                "wall W3 10 8 0 8 structure 2 width 0.35\n"
                                "wall W4 0 8 0 0 structure 2 width 0.35\n"
                                "door D1 5 0 W1 structure 1 width 1.0 height 2.1 bottom 0 alignment 1\n"
                                "room R1 5 4\n";
  open(description.string(), "reveal");
  const vhShadowSettings request{90, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(doc, &request));
  const Record d1 = shadows("D1");
  ASSERT_TRUE(d1 && d1->payload);
  const vhShadowData& a = data(d1);
  EXPECT_NEAR(a.verticalProjection, deg(std::atan(0.15 / 0.5)), 1e-9);
  // Nothing above it but its own head reveal.
  for (int m = 0; m < 12; ++m) EXPECT_NEAR(a.monthHorizontalProjection[m], deg(std::atan(0.15 / 1.05)), 1e-9);
  // Nothing stands around it.
  ASSERT_EQ(a.sectorCount, 12);
  for (int k = 0; k < 12 * 12; ++k) EXPECT_EQ(a.monthSectors[k], 0.0);

  // Without a request the calculator runs again on the settings it keeps: the same rows.
  const std::string computed = resultRows(store);
  ASSERT_TRUE(vhComputeShadows(doc, nullptr));
  EXPECT_EQ(resultRows(store), computed);
  EXPECT_EQ(computed.substr(0, 10), "-90|90|15\n");
}

TEST_F(ShadowAnglesHost, OneWorkerAndEightGiveTheSameRowsAndACancelKeepsThem) {
  open("shadow-street", "street");
  const vhShadowSettings request{90, 5, 1.0, 0.25};
  std::string one, eight;
  {
    oneapi::tbb::global_control single(oneapi::tbb::global_control::max_allowed_parallelism, 1);
    ASSERT_TRUE(vhComputeShadows(doc, &request));
    one = resultRows(store);
  }
  {
    oneapi::tbb::global_control many(oneapi::tbb::global_control::max_allowed_parallelism, 8);
    ASSERT_TRUE(vhComputeShadows(doc, &request));
    eight = resultRows(store);
  }
  ASSERT_GT(one.size(), 100000u);
  EXPECT_TRUE(one == eight) << "the rows differ";
  EXPECT_EQ(one.substr(0, 9), "-90|90|5\n");

  // The host cancels in the external-source stage, two records in: false, the store as it was,
  // the settings already holding the new request.
  g_cancelAt = u"strShadowComputeBlockageAngleByExternalSource";
  const vhShadowSettings next{60, 10, 1.0, 0.25};
  EXPECT_FALSE(vhComputeShadows(doc, &next));
  EXPECT_TRUE(resultRows(store) == one) << "the store changed";
  vhShadowSettings* settings = vhGetShadowSettings(doc);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->azimuthHalfRange, 60);
  FreeUnmanagedMemory(settings);
  // The street has its 4 walls and 100 windows. The windows, centred in their 0.3 walls, 0.8
  // wide, see past their side reveals atan(0.15 / 0.4) = 20.56 degrees: -70 .. 70 of -90 .. 90, so
  // their outermost stored sectors are the half ones from -75 and from 70.
  // The room's ceiling lies under no roof: it is observed too, looking south as every horizontal
  // surface does.
  EXPECT_EQ(sqlite(store, "SELECT EntityType, count(*) FROM ShadowData GROUP BY EntityType;"), "1|4\n6|100\n13|1");
  EXPECT_EQ(sqlite(store, "SELECT SubID, ObservationDirection FROM ShadowData WHERE EntityType = 13 AND ID = " +
                              std::to_string(handles.at("R1")) + ";"),
            "0|180.0");
  EXPECT_EQ(sqlite(store, "SELECT DISTINCT printf('%.6f', VerticalProjection) FROM ShadowData WHERE EntityType = 6;"),
            "20.556045");
  EXPECT_EQ(sqlite(store, "SELECT min(Azimuth), max(Azimuth) FROM BlockageAnglesByExternalSource b JOIN ShadowData s "
                          "ON b.ID = s.ID AND b.SubID = s.SubID WHERE s.EntityType = 6;"),
            "-75|70");
}

// The host's progress callback asks for a computation of the same document, at the first call or
// inside a stage: refused, and the running computation stores what it would have alone.
TEST_F(ShadowAnglesHost, AComputationAskedForFromItsOwnProgressIsRefused) {
  inChild([this] {
    open("shadow-doors", "doors");
    const vhShadowSettings request{75, 15, 1.0, 0.25};
    ASSERT_TRUE(vhComputeShadows(doc, &request));
    const std::string alone = resultRows(store);
    ASSERT_GT(alone.size(), 1000u);
    g_nestDoc = doc;
    for (const int at : {1, 3}) {
      SCOPED_TRACE(at);
      g_progressCalls = 0;
      g_nestAt = at;
      g_nestedAnswer = -1;
      EXPECT_TRUE(vhComputeShadows(doc, &request));
      EXPECT_EQ(g_nestedAnswer, 0);
      EXPECT_TRUE(resultRows(store) == alone) << "the rows differ";
    }
    g_nestAt = 0;
  });
}

namespace {

// one-room under a mono-pitch roof falling west, its eave 1.0 beyond the west wall's outer face
// (at the origin or moved by the shift), with a door in the west wall under the eave.
std::string eaveStorey(const char* shift, const char* slopeOptions = "") {
  return std::string("level L0 elevation 0 height 3.0 ceiling 0.3\n") + shift +
         "wall W1 0 0 10 0 structure 1\n"
         "wall W2 10 0 10 8 structure 1\n"
         "wall W3 10 8 0 8 structure 1\n"
         "wall W4 0 8 0 0 structure 1\n"
         "door DW 0 4 W4 structure 1 width 1.0 height 2.0 bottom 0 alignment 0\n"
         "room R1 5 4 number 1\n"
         "roof RM elevation 1.985 mode 1\n"
         "edge -1.15 8.15 5.710593137499643 structure 1 thickness 0.3" + slopeOptions + "\n"
         "edge -1.15 -0.15 0 structure 1 thickness 0.3\n"
         "edge 10.15 -0.15 0 structure 1 thickness 0.3\n"
         "edge 10.15 8.15 0 structure 1 thickness 0.3\n";
}

}  // namespace

class ShadowRoofsAtOffsets : public ShadowAnglesHost, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShadowRoofsAtOffsets, ASlopeLooksDownhillAndItsEaveShadesTheDoorUnderIt) {
  const fs::path description = dir / "eave.txt";
  std::ofstream(description) << eaveStorey(GetParam());
  open(description.string(), "eave");
  const vhShadowSettings request{90, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(doc, &request));
  const Record roof = shadows("RM");
  ASSERT_TRUE(roof && roof->payload);
  EXPECT_EQ(data(roof).entityType, 13);
  EXPECT_NEAR(data(roof).observationDirection, 270.0, 1e-9) << "the slope falls west";
  EXPECT_EQ(sqlite(store, "SELECT group_concat(SubID) FROM ShadowData WHERE ID = " + std::to_string(handles.at("RM")) +
                              ";"),
            "0");
  const Record door = shadows("DW");
  ASSERT_TRUE(door && door->payload);
  // The eave reaches 1.0 out beyond the door, flush with the wall's face, whose strips' centres
  // lie 0.985 under the eave's underside at its edge.
  for (int m = 0; m < 12; ++m)
    EXPECT_NEAR(data(door).monthHorizontalProjection[m], deg(std::atan(1.0 / 0.985)), 1e-9) << "month " << m;
}

INSTANTIATE_TEST_SUITE_P(Offsets, ShadowRoofsAtOffsets, ::testing::Values("", "shift 5000000 5000000\n"));

TEST_F(ShadowAnglesHost, ASlopeTheHostMarksAsAnotherKindNeitherIsObservedNorShades) {
  const fs::path description = dir / "eave-kind.txt";
  std::ofstream(description) << eaveStorey("", " kind 1");
  open(description.string(), "eave-kind");
  const vhShadowSettings request{90, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(doc, &request));
  EXPECT_EQ(sqlite(store, "SELECT count(*) FROM ShadowData WHERE ID = " + std::to_string(handles.at("RM")) + ";"), "0");
  const Record door = shadows("DW");
  ASSERT_TRUE(door && door->payload);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(data(door).monthHorizontalProjection[m], 0.0) << "month " << m;
}

TEST_F(ShadowAnglesHost, AFlatRoofLooksSouth) {
  open("one-room-flat-half", "flat");
  const vhShadowSettings request{90, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(doc, &request));
  const Record roof = shadows("RF");
  ASSERT_TRUE(roof && roof->payload);
  EXPECT_EQ(data(roof).entityType, 13);
  EXPECT_NEAR(data(roof).observationDirection, 180.0, 1e-9) << "a horizontal surface looks south";
}

TEST_F(ShadowAnglesHost, RoofGuestsAndCurvedAndSawToothRoofsGiveTheirRecords) {
  catalogue.add(9, 9, 909).transparent(1.2, 0.8);
  const fs::path description = dir / "guests.txt";
  std::ofstream(description)
      << "level L0 elevation 0 height 3.0 ceiling 0.3\n"
         "roof RG elevation 3.0\n"
         "edge 0 0 30 structure 1 thickness 0.3\n"
         "edge 12 0 0 structure 1 thickness 0.3\n"
         "edge 12 12 30 structure 1 thickness 0.3\n"
         "edge 0 12 0 structure 1 thickness 0.3\n"
         "dormer D1 3 0.5 RG width 2.4 front-height 1.0 pitch 40 roof-structure 1 roof-thickness 0.3 "
         "wall-structure 1 wall-thickness 0.3 window 1.2 0.8 0.1 window-structure 1\n"
         "skylight SK 6 10 RG width 1 length 1 structure 1 own-width own-length\n"
         "roof RF elevation 3.0\n"
         "edge 20 -3 0 structure 1 thickness 0.3\n"
         "edge 40 -3 0 structure 1 thickness 0.3\n"
         "edge 40 5 0 structure 1 thickness 0.3\n"
         "edge 20 5 0 structure 1 thickness 0.3\n"
         "sawtooth ST 22 -2 RF teeth 3 structures 1 1 1 1\n"
         "curvedroof RV 50 0 1 0 facet 1.0 runs 4 4 length 10 heights 3 5 3 structure 1 thickness 0.3\n";
  open(description.string(), "guests");
  const vhShadowSettings request{90, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(doc, &request));
  const auto records = [&](const char* name) {
    return sqlite(store, "SELECT group_concat(SubID || ':' || EntityType) FROM (SELECT SubID, EntityType FROM "
                         "ShadowData WHERE ID = " +
                             std::to_string(handles.at(name)) + " ORDER BY SubID);");
  };
  EXPECT_EQ(records("D1"), "0:13,1:13,2:1,3:1,4:1,5:6") << "roof faces, front and cheeks, window";
  EXPECT_EQ(records("SK"), "0:18");
  EXPECT_EQ(records("ST"), "0:13,1:13,2:13,3:13") << "one record per face kind";
  EXPECT_EQ(records("RV"), "1:13,2:13") << "one record per side";
  const auto bearings = [&](const char* name) {
    return sqlite(store, "SELECT group_concat(ObservationDirection) FROM (SELECT ObservationDirection FROM "
                         "ShadowData WHERE ID = " +
                             std::to_string(handles.at(name)) + " ORDER BY SubID);");
  };
  EXPECT_EQ(bearings("RG"), "180.0,0.0") << "the pitched slopes 0 and 2 of the four edges";
  EXPECT_EQ(bearings("D1"), "270.0,90.0,180.0,270.0,90.0,180.0") << "a dormer on the south slope faces south";
  EXPECT_EQ(bearings("SK"), "0.0") << "on the north slope";
  EXPECT_EQ(bearings("RV"), "270.0,90.0");
}
