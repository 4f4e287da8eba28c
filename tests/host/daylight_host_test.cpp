// The daylight of the building data as a host gets it: the window's coefficient and factor in its
// record and the room's mean, with the host's inputs written into the unit notice, near and far
// out; the switches that give 0, the zones that come out empty, and a host that writes no number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "placed_storey.h"
#include "sqlite_program.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"

namespace {

namespace fs = std::filesystem;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// What the host answers in every unit notice; NaN leaves the field as the engine wrote it.
struct Answer {
  double referenceHeight = 0.8;
  bool glazing = false;
  double roomCoefficient = 1.0;
  bool untouched = false;
};
Answer g_answer;
int g_notices = 0;
vhDocHandle g_closeInNotice = nullptr;
extern "C" void answerUnitNotice(void* record) {
  const auto* r = static_cast<const vhUnitNoticeRecord*>(record);
  ++g_notices;
  if (g_closeInNotice) {
    vhDocHandle d = g_closeInNotice;
    g_closeInNotice = nullptr;
    vhDestroyDocument(d);
  }
  if (r->one != 1 || !r->notice || g_answer.untouched) return;
  r->notice->daylightInput24 = g_answer.referenceHeight;
  r->notice->daylightFlag32 = g_answer.glazing ? 1 : 0;
  r->notice->daylightInput40 = g_answer.roomCoefficient;
}

struct TreeDeleter {
  void operator()(vhEntityData* r) const { FreeUnmanagedItemMemory(r); }
};
using Tree = std::unique_ptr<vhEntityData, TreeDeleter>;

const RoomParams& params(const vhEntityData* r) { return *static_cast<const RoomParams*>(r->payload); }
const vhElementRecord& element(const vhEntityData* r) { return *static_cast<const vhElementRecord*>(r->payload); }

// Every element record of the room, the nested ones after their parent.
void collect(const vhEntityData* head, std::vector<const vhEntityData*>& out) {
  for (; head; head = head->next) {
    out.push_back(head);
    collect(element(head).nested, out);
  }
}

constexpr double kHandWorked = 20.0 * 1.68 / 10.325 + 4.13 - 1.36 * 3.5 / 1.4;  // 3.98424

class Daylight : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhdaylightXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"outer wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(0, 2, 200).opaque(0.3).layer(0.3, u"default floor");
    catalogue.add(0, 3, 300).opaque(0.3).layer(0.3, u"default ceiling");
    catalogue.add(1, 6, 601).transparent(1.2, 1.4);
    window = catalogue.transparents.back().get();
    setDaylightValues(1.0, 1.0, 0.8, 0.9);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, buffer));
    g_answer = Answer{};
    g_notices = 0;
    g_closeInNotice = nullptr;
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  // The window structure's values at 152, 192, 200 and 208 of its data block.
  void setDaylightValues(double t152, double t192, double t200, double t208) {
    window->values18to27[3] = t152;
    window->values18to27[8] = t192;
    window->values18to27[9] = t200;
    std::memcpy(window->value29, &t208, sizeof t208);
  }
  vhDocHandle open(const std::string& name, const std::string& description = {}, bool daylightOption = true) {
    fs::path source = fs::path(VHCAD_LEVEL_EXAMPLES) / (name + ".txt");
    if (!description.empty()) {
      source = dir / (name + ".txt");
      std::ofstream(source) << description;
    }
    const fs::path folder = dir / name;
    fs::create_directories(folder);
    const fs::path dwg = folder / (name + ".dwg");
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + shellQuoted(source.string()) + " " +
                                shellQuoted(dwg.string()) + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream list(fs::path(dwg).replace_extension(".names.txt"));
    std::string n;
    std::uint64_t handle = 0;
    while (list >> n >> handle) names[n] = handle;
    vhDocOptions options{};
    options.exportFlag17 = daylightOption ? 1 : 0;
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), catalogue.first(), nullptr, &options, buffer);
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    docs.push_back(d);
    DocumentCallbacks callbacks{};
    callbacks.unitNotice = &answerUnitNotice;
    vhSetDocumentCallbacks(d, &callbacks);
    return d;
  }
  static Tree ask(vhDocHandle d) {
    char request[VH_BUILDING_REQUEST_BYTES] = {};
    request[VH_BUILDING_CONDITIONED] = request[VH_BUILDING_ELEMENTS] = 1;
    return Tree(vhGetBuildingData(d, request));
  }
  // The one room's record and the record of the named element in its chain.
  const vhEntityData* room(const Tree& tree) const {
    const auto* root = static_cast<const vhBuildingDataRoot*>(tree->payload);
    return root->rooms;
  }
  const vhElementRecord* record(const Tree& tree, const char* name) const {
    const vhEntityData* r = room(tree);
    if (!r) return nullptr;
    std::vector<const vhEntityData*> all;
    collect(params(r).nested, all);
    for (const vhEntityData* e : all)
      if (e->handle == names.at(name)) return &element(e);
    return nullptr;
  }

  fs::path dir;
  HostCatalogue catalogue;
  vhTranspStructureData* window = nullptr;
  std::vector<vhDocHandle> docs;
  std::map<std::string, std::uint64_t> names;
  vhChar buffer[512] = {};
};

class HandWorkedRoom : public Daylight, public ::testing::WithParamInterface<const char*> {};

TEST_P(HandWorkedRoom, TheWindowLightsItsStripAndTheRoomTakesItsFactor) {
  const std::string name = GetParam();
  std::string description;
  if (name == "daylight-room-1e7") {
    std::ifstream in(fs::path(VHCAD_LEVEL_EXAMPLES) / "daylight-room.txt");
    for (std::string line; std::getline(in, line);) {
      description += line + "\n";
      if (line.rfind("level ", 0) == 0) description += "shift 10000000 10000000\n";
    }
  }
  vhDocHandle d = open(name, description);
  ASSERT_NE(d, nullptr);
  const std::time_t before = std::time(nullptr);
  const Tree tree = ask(d);
  ASSERT_TRUE(tree);
  ASSERT_NE(room(tree), nullptr);
  EXPECT_EQ(g_notices, 1);
  const vhElementRecord* n1 = record(tree, "N1");
  ASSERT_NE(n1, nullptr);
  EXPECT_NEAR(n1->area, 1.68, 1e-6);
  // The zone 1.2 x 3.5 in front of the window gives D = 3.5; widened by 0.875 either side it is
  // 2.95 x 3.5 = 10.325.
  EXPECT_NEAR(n1->daylightFactor, 3.98424, 1e-5);
  EXPECT_NEAR(n1->daylightFactor, kHandWorked, 1e-6);
  // Centred in the 0.3 wall: half of it is the reveal (ratios 8 and 9.33).
  EXPECT_GT(n1->openingCoefficient, 0.5);
  EXPECT_LT(n1->openingCoefficient, 1.0);
  const RoomParams& p = params(room(tree));
  EXPECT_NEAR(p.daylightFactor, kHandWorked, 1e-6) << "the one zone is the room's lit area";
  // The inner surfaces: the sides 34.8 x 3.0 = 104.4 (the window's 1.68 in them), floor and
  // ceiling 9.7 x 7.7 = 74.69 each. Every structure at its default (walls 0.8, the floor 0.5, the
  // ceiling 0); the window type's parts, sized for no reference area, count nothing.
  EXPECT_NEAR(p.innerArea, 104.4 + 74.69 + 74.69, 1e-6);
  EXPECT_NEAR(p.meanReflectance, (0.8 * (104.4 - 1.68) + 0.5 * 74.69) / (104.4 - 1.68 + 74.69 + 74.69), 1e-9);
  EXPECT_GE(p.exportTime, static_cast<std::int64_t>(before));
  EXPECT_LE(p.exportTime, static_cast<std::int64_t>(std::time(nullptr)));
  const vhElementRecord* w1 = record(tree, "W1");
  ASSERT_NE(w1, nullptr);
  EXPECT_EQ(w1->daylightFactor, 0.0) << "an ordinary wall carries no factor";

  // The host's switches.
  struct Case {
    const char* name;
    Answer answer;
    double factor;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"glazing factors 0.8 x 0.9 x 0.85", {0.8, true, 1.0}, kHandWorked * 0.612},
      {"room coefficient 0.5", {0.8, false, 0.5}, kHandWorked * 0.5},
      {"room coefficient 0", {0.8, false, 0.0}, 0.0},
      {"reference plane at the head", {2.2, false, 1.0}, 0.0},
      {"reference plane below the floor", {-0.1, false, 1.0}, 0.0},
      {"room coefficient not a number", {0.8, false, nan}, 0.0},
      {"reference height not a number", {nan, false, 1.0}, 0.0},
      {"the notice left as it came", {0.8, false, 1.0, true}, 0.0},
  };
  for (const Case& c : cases) {
    g_answer = c.answer;
    const Tree t = ask(d);
    ASSERT_TRUE(t) << c.name;
    const vhElementRecord* w = record(t, "N1");
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_NEAR(w->daylightFactor, c.factor, 1e-9) << c.name;
    EXPECT_NEAR(params(room(t)).daylightFactor, c.factor, 1e-9) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, HandWorkedRoom,
                         ::testing::Values("daylight-room", "daylight-room-5e6", "daylight-room-1e7"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_F(Daylight, AHostThatClosesTheDocumentInTheNoticeGetsAnAnswerAndAStaleHandle) {
  vhDocHandle d = open("daylight-room");
  ASSERT_NE(d, nullptr);
  g_closeInNotice = d;
  std::erase(docs, d);
  const Tree tree = ask(d);  // null or whatever was made: freed either way
  EXPECT_EQ(g_closeInNotice, nullptr);
  EXPECT_EQ(ask(d), nullptr) << "the handle is stale now";
}

TEST_F(Daylight, WithoutTheDocumentsOptionNothingIsComputed) {
  vhDocHandle d = open("daylight-room", {}, false);
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d);
  ASSERT_TRUE(tree);
  const vhElementRecord* n1 = record(tree, "N1");
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->daylightFactor, 0.0);
  EXPECT_EQ(n1->openingCoefficient, 0.0);
  const RoomParams& p = params(room(tree));
  EXPECT_EQ(p.daylightFactor, 0.0);
  EXPECT_EQ(p.exportTime, 0);
}

TEST_F(Daylight, AStructureWithoutGlazedShareGivesNoLight) {
  setDaylightValues(0.0, 1.0, 0.8, 0.9);
  vhDocHandle d = open("daylight-room");
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d);
  ASSERT_TRUE(tree);
  EXPECT_EQ(record(tree, "N1")->daylightFactor, 0.0);
  EXPECT_GT(record(tree, "N1")->openingCoefficient, 0.0) << "the coefficient does not depend on the light";
  EXPECT_EQ(params(room(tree)).daylightFactor, 0.0);
}

// The daylight room with other lines after its walls.
std::string roomWith(const std::string& lines) {
  return "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1\n"
         "wall W1 0 0 10 0 structure 1\nwall W2 10 0 10 8 structure 1\n"
         "wall W3 10 8 0 8 structure 1\nwall W4 0 8 0 0 structure 1\n" +
         lines + "room R1 5 4 number 1\n";
}

TEST_F(Daylight, EmptyZonesGiveNoFactor) {
  struct Case {
    const char* name;
    std::string lines;
  };
  const Case cases[] = {
      {"narrow", "window N1 5 0 W1 structure 1 width 0.1 height 1.4 bottom 0.8 own-size 1\n"},
      {"split", "window N1 5 0 W1 structure 1 width 1.2 height 1.4 bottom 0.8\n"
                "obstruction O1 6.9 -0.5 7.1 -0.5 7.1 8.5 6.9 8.5 height 3.0\n"},
  };
  for (const Case& c : cases) {
    vhDocHandle d = open(c.name, roomWith(c.lines));
    ASSERT_NE(d, nullptr) << c.name;
    const Tree tree = ask(d);
    ASSERT_TRUE(tree) << c.name;
    const vhElementRecord* n1 = record(tree, "N1");
    ASSERT_NE(n1, nullptr) << c.name;
    if (std::string(c.name) == "narrow") {
      EXPECT_NEAR(n1->width, 0.1, 1e-9) << "the window keeps its own width";
    }
    EXPECT_EQ(n1->daylightFactor, 0.0) << c.name;
    EXPECT_EQ(params(room(tree)).daylightFactor, 0.0) << c.name;
  }
}

TEST_F(Daylight, ACurtainWallLightsTheStripAlongItsGlazing) {
  // The front wall glazed from end to end (a curtain wall of type 2): its net side 9.7 x 3.0 gives
  // the glazed width 9.7 and the mean glazing height 3.0, so the zone is 5.5 deep (D = 5.5) and,
  // widened, still the room's 9.7 wide.
  catalogue.add(2, 9, 902).transparent(1.2, 1.2);
  window = catalogue.transparents.back().get();
  setDaylightValues(1.0, 1.0, 0.8, 0.9);
  std::string description = roomWith("");
  description.replace(description.find("wall W1 0 0 10 0 structure 1"), 28, "wall W1 0 0 10 0 structure 2 type curtain");
  vhDocHandle d = open("curtain", description);
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d);
  ASSERT_TRUE(tree);
  const vhElementRecord* w1 = record(tree, "W1");
  ASSERT_NE(w1, nullptr);
  EXPECT_EQ(w1->openingCoefficient, 1.0);
  const double expected = 20.0 * 29.1 / (9.7 * 5.5) + 4.13 - 1.36 * 5.5 / 2.2;
  EXPECT_NEAR(w1->daylightFactor, expected, 1e-6);
  EXPECT_NEAR(params(room(tree)).daylightFactor, expected, 1e-6);
  EXPECT_EQ(record(tree, "W2")->openingCoefficient, 0.0) << "an ordinary wall";
}

TEST_F(Daylight, AnObstructionInTheRoomAddsItsFacesAtTheWallsReflectance) {
  // A 1 x 1 block, 1.0 high, in the room: its four sides and its top (5 m2) at 0.8, the floor
  // 1 m2 less.
  vhDocHandle d = open("block", roomWith("obstruction O1 2 2 3 2 3 3 2 3 height 1.0 bounded off\n"));
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d);
  ASSERT_TRUE(tree);
  const RoomParams& p = params(room(tree));
  EXPECT_NEAR(p.netArea, 74.69 - 1.0, 1e-6);
  EXPECT_NEAR(p.innerArea, 104.4 + 73.69 + 74.69 + 5.0, 1e-6);
  EXPECT_NEAR(p.meanReflectance, (0.8 * (104.4 + 5.0) + 0.5 * 73.69) / (104.4 + 73.69 + 74.69 + 5.0), 1e-9);
  EXPECT_EQ(p.daylightFactor, 0.0) << "no window";
}

TEST_F(Daylight, TwoWindowsWhoseZonesOverlapShareTheirFloorOnceWithTheHigherFactor) {
  // N1 lights 2.525..5.475 x 3.5 (10.325) at 3.98424; N2, 1.6 high (head 2.4: D = 4.0, widened by
  // 1.0), lights 4.0..7.2 x 4.0 (12.8) at less. The overlap, 1.475 x 3.5, counts once, at N1's.
  catalogue.add(2, 6, 602).transparent(1.2, 1.6);
  window = catalogue.transparents.back().get();
  setDaylightValues(1.0, 1.0, 0.8, 0.9);
  vhDocHandle d = open("two-windows", roomWith("window N1 4 0 W1 structure 1 width 1.2 height 1.4 bottom 0.8\n"
                                               "window N2 5.6 0 W1 structure 2 width 1.2 height 1.6 bottom 0.8\n"));
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d);
  ASSERT_TRUE(tree);
  const vhElementRecord* n1 = record(tree, "N1");
  const vhElementRecord* n2 = record(tree, "N2");
  ASSERT_TRUE(n1 && n2);
  EXPECT_NEAR(n1->daylightFactor, kHandWorked, 1e-6);
  const double f2 = 20.0 * n2->area / 12.8 + 4.13 - 1.36 * 4.0 / 1.6;
  EXPECT_NEAR(n2->daylightFactor, f2, 1e-6);
  ASSERT_LT(f2, kHandWorked);
  const double overlap = 1.475 * 3.5;
  EXPECT_NEAR(params(room(tree)).daylightFactor,
              (10.325 * kHandWorked + (12.8 - overlap) * f2) / (10.325 + 12.8 - overlap), 1e-6);
}

TEST_F(Daylight, AZoneOverTheGroupsOpenFloorFallsToTheRoomBelow) {
  // The hall's gallery R2 (upper storey) over R1 and R3, R1 and R2 grouped: R2's floor over R1 is
  // open. A window in the gallery's west wall lights 3.5 m into R2, all of it over the opening:
  // the zone is taken in R1 with the head 3.3 higher (2.2 + 3.0 + 0.3 = 5.5): 11.75 deep, clipped
  // by R1 to 5.7 (D = 5.7), widened by 1.425 either side: 4.05 x 5.7.
  std::ifstream in(fs::path(VHCAD_LEVEL_EXAMPLES) / "hall.txt");
  std::string description;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("room R2 ", 0) == 0) description += "window N1 0 4 W9 structure 1 width 1.2 height 1.4 bottom 0.8\n";
    description += line + "\n";
  }
  vhDocHandle d = open("hall-window", description);
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d);
  ASSERT_TRUE(tree);
  const vhEntityData* group = nullptr;
  for (const vhEntityData* r = room(tree); r; r = r->next)
    if (r->handle == names.at("G1")) group = r;
  ASSERT_NE(group, nullptr);
  std::vector<const vhEntityData*> all;
  collect(params(group).nested, all);
  const auto n1 = std::find_if(all.begin(), all.end(), [&](const vhEntityData* e) { return e->handle == names.at("N1"); });
  ASSERT_NE(n1, all.end());
  const double expected = 20.0 * 1.68 / (4.05 * 5.7) + 4.13 - 1.36 * 5.7 / (5.5 - 0.8);
  EXPECT_NEAR(element(*n1).daylightFactor, expected, 1e-6);
  EXPECT_NEAR(params(group).daylightFactor, expected, 1e-6) << "the group's one lit zone";
}

TEST_F(Daylight, TheRoofOpeningsParametersTravelThroughTheHostAndTheDrawing) {
  vhDocHandle d = open("roofs-skylights");
  ASSERT_NE(d, nullptr);
  const std::uint64_t sk1 = names.at("SK1");
  struct Kind {
    std::uint8_t kind;
    const char16_t* name;
  };
  const Kind kinds[] = {{31, u"VHCAMFATTOREKUTILIANZADICOBJ"},
                        {32, u"VHCAMGEOMETRIAUTILIANZASKYLIGHTDICOBJ"},
                        {33, u"VHCAMGEOMETRIAUTILIANZADORMERSAWTOOTHROOFDICOBJ"}};
  for (const Kind& k : kinds) {
    double values[4] = {k.kind + 0.1, k.kind + 0.2, k.kind + 0.3, k.kind + 0.4};
    vhEntityData record{};
    record.handle = sk1;
    record.kind = k.kind;
    record.payload = values;
    EXPECT_TRUE(vhSetDicEntityData(d, &record)) << int(k.kind);
  }
  const auto expectKept = [&](vhDocHandle doc, const char* when) {
    for (const Kind& k : kinds) {
      vhEntityData* back = vhGetDicEntityData(doc, sk1, k.name);
      ASSERT_NE(back, nullptr) << int(k.kind) << " " << when;
      EXPECT_EQ(back->kind, k.kind) << when;
      ASSERT_NE(back->payload, nullptr);
      const double* v = static_cast<const double*>(back->payload);
      EXPECT_DOUBLE_EQ(v[0], k.kind + 0.1) << when;
      EXPECT_DOUBLE_EQ(v[3], k.kind + 0.4) << when;
      FreeUnmanagedItemMemory(back);
    }
  };
  expectKept(d, "as set");
  // Saved with the drawing and read back from it.
  const fs::path saved = dir / "saved.dwg";
  ASSERT_TRUE(vhSaveDB(d, u16(saved.string()).c_str(), buffer));
  vhDocHandle again = vhCreateDoc(u16(saved.string()).c_str(), catalogue.first(), nullptr, nullptr, buffer);
  ASSERT_NE(again, nullptr);
  docs.push_back(again);
  expectKept(again, "reopened");

  // Defaults: the host's records stay its own (the document keeps copies, freed with it), and a
  // second default of a kind replaces the first.
  for (int round = 0; round < 2; ++round) {
    auto* values = static_cast<double*>(std::calloc(4, sizeof(double)));
    auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
    record->kind = 31;
    record->payload = values;
    values[3] = 2.0 + round;
    EXPECT_TRUE(vhSetDicEntityData(d, record));
    FreeUnmanagedItemMemory(record);
  }
  vhEntityData none{};
  none.handle = sk1;
  none.kind = 34;  // no daylight kind: refused
  double v[4] = {};
  none.payload = v;
  EXPECT_FALSE(vhSetDicEntityData(d, &none));
}

}  // namespace

TEST_F(Daylight, ASkylightLightsItsOutlineGrownByItsHeightOverTheReferencePlaneClippedByTheRoom) {
  catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"roof");
  catalogue.add(2, 6, 602).transparent(1.0, 1.0);
  window = catalogue.transparents.back().get();
  setDaylightValues(1.0, 1.0, 0.8, 0.9);
  g_answer.referenceHeight = 0.85;
  // A flat roof over the room whose underside lies at 3.0; 1 x 1 skylights (Ag = 1), one in the
  // middle, one 1.5 from the west wall's axis.
  const std::string roof =
      "roof RF elevation 3.0 mode 1\n"
      "edge -0.15 -0.15 0 structure 1 thickness 0.3\n"
      "edge 10.15 -0.15 0 structure 1 thickness 0.3\n"
      "edge 10.15 8.15 0 structure 1 thickness 0.3\n"
      "edge -0.15 8.15 0 structure 1 thickness 0.3\n";
  double factors[2] = {};
  const char* positions[2] = {"5 4", "1.5 4"};
  for (int i = 0; i < 2; ++i) {
    vhDocHandle d = open(std::string("skylight-") + std::to_string(i),
                         roomWith(roof + "skylight SK " + positions[i] +
                                  " RF width 1 length 1 structure 2\n"));
    ASSERT_NE(d, nullptr);
    const Tree tree = ask(d);
    ASSERT_TRUE(tree);
    const vhElementRecord* sk = record(tree, "SK");
    ASSERT_NE(sk, nullptr) << positions[i];
    EXPECT_EQ(sk->openingCoefficient, 1.0);
    factors[i] = sk->daylightFactor;
    EXPECT_GT(factors[i], 0.0) << positions[i];
    EXPECT_NEAR(params(room(tree)).daylightFactor, factors[i], 1e-9) << "the room's one lit zone";
    // The roof closes the room as its ceiling would: 74.69 at the roof's default 0, less the
    // skylight, whose window type, sized for no reference area, counts nothing.
    EXPECT_NEAR(params(room(tree)).innerArea, 104.4 + 74.69 + 74.69, 1e-6);
    EXPECT_NEAR(params(room(tree)).meanReflectance, (0.8 * 104.4 + 0.5 * 74.69) / (104.4 + 74.69 + 73.69), 1e-9);
  }
  // Grown by 3.0 - 0.85 = 2.15: 5.3 x 5.3 in the middle; by the wall the room's face at 0.15 cuts
  // it to 4.0 x 5.3. The factor goes with the inverse of the zone's area, the utilisation factor
  // and the flat roof's tilt correction (1) being the same.
  EXPECT_NEAR(factors[0] / factors[1], (4.0 * 5.3) / (5.3 * 5.3), 1e-9);
  // 100 x T200 x 0.81 x T208 x Ag / Af x k with Ag = 1: k in (0, 1].
  const double k = factors[0] * 5.3 * 5.3 / (100.0 * 0.8 * 0.81 * 0.9);
  EXPECT_GT(k, 0.0);
  EXPECT_LE(k, 1.0);
}

namespace {

class SideWallDaylight : public Daylight, public ::testing::WithParamInterface<Placement> {};

// A window 1.0 wide and 1.4 high over a 0.8 sill in the south wall of an 8 x 6 room, its jamb a
// gap away from a side wall's inner face: its zone, 3.5 deep, widens by 0.875 towards the far
// side and by the gap towards the near one, whichever side it is on.
TEST_P(SideWallDaylight, TheZoneWidensOnlyUpToTheSideFace) {
  catalogue.add(2, 6, 602).transparent(1.0, 1.4);
  window = catalogue.transparents.back().get();
  setDaylightValues(1.0, 1.0, 0.8, 0.9);
  const double gaps[] = {0.0, 0.0001, 0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01};
  int opened = 0;
  for (const double gap : gaps)
    for (const bool east : {false, true}) {
      const double x = east ? 7.85 - gap - 0.5 : 0.15 + gap + 0.5;
      Storey s(GetParam(), "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1");
      s.box("W", 0, 0, 8, 6).window("N1", x, 0, "W1", "structure 2 width 1.0 height 1.4 bottom 0.8").room("R1", 4, 3);
      SCOPED_TRACE(::testing::Message() << "gap " << gap << (east ? " east" : " west"));
      vhDocHandle d = open("side" + std::to_string(++opened), s.text());
      ASSERT_NE(d, nullptr);
      const Tree tree = ask(d);
      ASSERT_TRUE(tree);
      const vhElementRecord* n1 = record(tree, "N1");
      ASSERT_NE(n1, nullptr);
      EXPECT_NEAR(n1->area, 1.4, 1e-9);
      const double lit = (1.0 + 0.875 + gap) * 3.5;
      EXPECT_NEAR(n1->daylightFactor, 20.0 * 1.4 / lit + 4.13 - 1.36 * 3.5 / 1.4, 1e-7);
      vhDestroyDocument(d);
      docs.pop_back();
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, SideWallDaylight,
                         ::testing::Values(Placement{0, 0, 0}, Placement{30, 0, 0}, Placement{0, 512345.678, 5123456.789},
                                           Placement{30, 512345.678, 5123456.789}, Placement{0, 1e7, 1e7},
                                           Placement{30, 1e7, 1e7}),
                         placementName);

}  // namespace
