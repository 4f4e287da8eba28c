// The building data as a host gets it, through the public headers only: vhsample writes the
// level examples, the host asks vhGetBuildingData with request bytes and reads the tree by the
// records' layouts, then hands it back with FreeUnmanagedItemMemory (the sanitized build finds
// what is not freed). Rooms, their wall sides from north round the room, floors and ceilings,
// groups, obstructions, the requests that build less, the shadow store's export copy and a host
// that cancels.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue_records.h"
#include "in_child.h"
#include "placed_storey.h"
#include "sqlite_program.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "win/WinDebugOutput.h"

namespace {

namespace fs = std::filesystem;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

#pragma pack(push, 1)
struct Progress {
  vhChar text[256];
  std::int32_t minimum, maximum, position;
  std::uint8_t cancel;
};
#pragma pack(pop)
static_assert(sizeof(Progress) == 525);

// The host's callbacks: the progress it saw, a cancel at the first task, the units told.
std::vector<std::int32_t> g_positions;
bool g_cancelAtFirstTask = false;
int g_messageBoxes = 0;
extern "C" void onMessageBox(HostMessageBoxRequest* request) {
  ++g_messageBoxes;
  request->result = 1;
}
std::vector<vhUnitNotice> g_notices;
// A host that calls the engine back from inside the callbacks: every answer that is not a
// failure is counted.
std::atomic<vhDocHandle> g_callInto{nullptr};
std::atomic<int> g_calls{0}, g_answered{0};
std::uint64_t g_level = 0;
void callBack() {
  vhDocHandle d = g_callInto.load();
  if (!d) return;
  ++g_calls;
  char request[VH_BUILDING_REQUEST_BYTES] = {};
  request[VH_BUILDING_CONDITIONED] = 1;
  if (vhEntityData* tree = vhGetBuildingData(d, request)) {
    ++g_answered;
    FreeUnmanagedItemMemory(tree);
  }
  if (vhDeleteLevelCommand(d, g_level)) ++g_answered;
  const vhShadowSettings settings{60, 15, 1.0, 0.25};
  if (vhComputeShadows(d, &settings)) ++g_answered;
  vhDestroyDocument(d);
}
std::mutex g_record;
extern "C" void onProgress(void* record) {
  auto* p = static_cast<Progress*>(record);
  {
    const std::lock_guard<std::mutex> lock(g_record);
    g_positions.push_back(p->position);
  }
  if (g_cancelAtFirstTask && p->maximum > 0 && p->position == 1) p->cancel = 1;
  callBack();
}
extern "C" void onUnitNotice(void* record) {
  const auto* r = static_cast<const vhUnitNoticeRecord*>(record);
  {
    const std::lock_guard<std::mutex> lock(g_record);
    if (r->one == 1 && r->notice) g_notices.push_back(*r->notice);
  }
  callBack();
}

struct TreeDeleter {
  void operator()(vhEntityData* r) const { FreeUnmanagedItemMemory(r); }
};
using Tree = std::unique_ptr<vhEntityData, TreeDeleter>;

std::vector<const vhEntityData*> chain(const vhEntityData* head) {
  std::vector<const vhEntityData*> out;
  for (; head; head = head->next) out.push_back(head);
  return out;
}
const vhBuildingDataRoot& root(const Tree& t) { return *static_cast<const vhBuildingDataRoot*>(t->payload); }
const RoomParams& params(const vhEntityData* r) { return *static_cast<const RoomParams*>(r->payload); }
const vhElementRecord& element(const vhEntityData* r) { return *static_cast<const vhElementRecord*>(r->payload); }
std::vector<const vhEntityData*> rooms(const Tree& t) { return chain(root(t).rooms); }
std::vector<const vhEntityData*> elements(const vhEntityData* room) { return chain(params(room).nested); }
// The room's records of one element kind code.
std::vector<const vhEntityData*> ofKind(const vhEntityData* room, int code) {
  std::vector<const vhEntityData*> out;
  for (const vhEntityData* e : elements(room))
    if (element(e).elementKind == code) out.push_back(e);
  return out;
}
constexpr int kWall = 1;
constexpr int kRoom = 8;

class BuildingDataHost : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhbuildingdataXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    removeInTheChild(dir);
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"outer wall");
    catalogue.add(2, 1, 102).opaque(0.3).layer(0.3, u"inner wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    // The storeys' floor and ceiling where a level names none: they pass the rooms' check and
    // make no record (a number of 0 names no slab).
    catalogue.add(0, 2, 200).opaque(0.3).layer(0.3, u"default floor");
    catalogue.add(0, 3, 300).opaque(0.3).layer(0.3, u"default ceiling");
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{nullptr, &onMessageBox, nullptr}, buffer));
    g_messageBoxes = 0;
    g_positions.clear();
    g_notices.clear();
    g_cancelAtFirstTask = false;
    g_callInto = nullptr;
  }
  void TearDown() override {
    g_callInto = nullptr;
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  // A building described by the test itself.
  vhDocHandle openText(const std::string& name, const std::string& description) {
    const fs::path file = dir / (name + ".txt");
    std::ofstream(file) << description;
    return open(name, file);
  }
  vhDocHandle open(const std::string& name, fs::path description = {}) {
    if (description.empty()) description = fs::path(VHCAD_LEVEL_EXAMPLES) / (name + ".txt");
    const fs::path folder = dir / name;
    fs::create_directories(folder);
    const fs::path dwg = folder / (name + ".dwg");
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + shellQuoted(description.string()) + " " +
                                shellQuoted(dwg.string()) + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream list(fs::path(dwg).replace_extension(".names.txt"));
    std::string n;
    std::uint64_t handle = 0;
    while (list >> n >> handle) names[n] = handle;
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), catalogue.first(), nullptr, nullptr, buffer);
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    docs.push_back(d);
    DocumentCallbacks callbacks{};
    callbacks.progress = &onProgress;
    callbacks.unitNotice = &onUnitNotice;
    vhSetDocumentCallbacks(d, &callbacks);
    store = folder / "VhShadows.db";
    return d;
  }
  static Tree ask(vhDocHandle d, std::initializer_list<int> bytes) {
    char request[VH_BUILDING_REQUEST_BYTES] = {};
    for (const int b : bytes) request[b] = 1;
    return Tree(vhGetBuildingData(d, request));
  }

  fs::path dir, store;
  HostCatalogue catalogue;
  std::vector<vhDocHandle> docs;
  std::map<std::string, std::uint64_t> names;
  vhChar buffer[512] = {};
};

TEST_F(BuildingDataHost, OneRoomGivesItsSidesFromNorthRoundTheRoomWithNetAndGrossAreas) {
  vhDocHandle d = open("one-room");
  ASSERT_NE(d, nullptr);
  const Tree net = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(net);
  EXPECT_EQ(net->kind, VH_KIND_BUILDING_DATA);
  EXPECT_EQ(root(net).roofSlopes, nullptr);
  ASSERT_EQ(rooms(net).size(), 1u);
  const vhEntityData* room = rooms(net)[0];
  EXPECT_EQ(room->kind, VH_KIND_ROOM_PARAMS);
  EXPECT_EQ(room->handle, names.at("R1"));
  const RoomParams& p = params(room);
  EXPECT_NEAR(p.netArea, 74.69, 1e-6);
  EXPECT_NEAR(p.grossArea, 85.49, 1e-6);
  EXPECT_NEAR(p.netVolume, 224.07, 1e-6);
  EXPECT_NEAR(p.height, 3.0, 1e-9);
  EXPECT_EQ(p.roomGroupHandle, 0u);

  // The room 9.7 by 7.7 inside the walls, 3.0 high: north and south sides 29.1, east and west 23.1.
  const std::vector<const vhEntityData*> sides = ofKind(room, kWall);
  ASSERT_EQ(sides.size(), 4u);
  EXPECT_EQ(elements(room).front(), sides.front()) << "the chain starts with the wall sides";
  const std::uint8_t octants[] = {1, 3, 5, 7};
  const double azimuths[] = {-180.0, -90.0, 0.0, 90.0};
  const double areas[] = {29.1, 23.1, 29.1, 23.1};
  const char* walls[] = {"W3", "W2", "W1", "W4"};
  for (std::size_t i = 0; i < 4; ++i) {
    const vhElementRecord& e = element(sides[i]);
    EXPECT_EQ(sides[i]->handle, names.at(walls[i])) << i;
    EXPECT_EQ(e.octant, octants[i]) << i;
    EXPECT_NEAR(e.azimuth, azimuths[i], 1e-9) << i;
    EXPECT_NEAR(e.tilt, 90.0, 1e-12);
    EXPECT_NEAR(e.area, areas[i], 1e-6) << i;
    EXPECT_EQ(e.structure, 1);
    EXPECT_EQ(e.structureKind, 1);
    for (const double v : e.shadowValues) EXPECT_EQ(v, -1.0) << "no shadow values were asked for";
    EXPECT_EQ(e.monthExternalSource, nullptr);
  }

  // The gross outline: every side larger.
  const Tree gross = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_GROSS});
  ASSERT_TRUE(gross);
  ASSERT_EQ(rooms(gross).size(), 1u);
  const std::vector<const vhEntityData*> grossSides = ofKind(rooms(gross)[0], kWall);
  ASSERT_EQ(grossSides.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(grossSides[i]->handle, sides[i]->handle);
    EXPECT_GT(element(grossSides[i]).area, element(sides[i]).area + 0.1) << i;
  }
  // One notice per unit, before its records: the room, conditioned.
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].unitHandle, names.at("R1"));
  EXPECT_EQ(g_notices[0].conditioned, 1);
}

class TwoRoomsFarAway : public BuildingDataHost, public ::testing::WithParamInterface<const char*> {};

TEST_P(TwoRoomsFarAway, EachRoomHasTheWallBetweenItsFloorAndItsCeiling) {
  vhDocHandle d = open(GetParam());
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 2u);
  std::map<std::uint64_t, const vhEntityData*> byHandle;
  for (const vhEntityData* r : rooms(tree)) byHandle[r->handle] = r;
  struct Expected {
    const char* room;
    std::uint8_t betweenOctant;
  };
  for (const Expected& x : {Expected{"R1", 3}, Expected{"R2", 7}}) {
    const vhEntityData* room = byHandle.at(names.at(x.room));
    EXPECT_NEAR(params(room).netArea, 36.19, 1e-6) << x.room;
    const std::vector<const vhEntityData*> sides = ofKind(room, kWall);
    ASSERT_EQ(sides.size(), 4u) << x.room;
    const auto between = std::find_if(sides.begin(), sides.end(),
                                      [&](const vhEntityData* s) { return s->handle == names.at("W5"); });
    ASSERT_NE(between, sides.end()) << x.room;
    EXPECT_EQ(element(*between).octant, x.betweenOctant) << x.room;
    EXPECT_EQ(element(*between).structure, 2);
    EXPECT_NEAR(element(*between).area, 7.7 * 3.0, 1e-6);
    const std::vector<const vhEntityData*> slabs = ofKind(room, kRoom);
    ASSERT_EQ(slabs.size(), 2u) << x.room;
    const std::uint8_t kinds[] = {2, 3};  // the floor, then the ceiling
    for (std::size_t i = 0; i < 2; ++i) {
      const vhElementRecord& e = element(slabs[i]);
      EXPECT_EQ(e.structureKind, kinds[i]) << x.room;
      EXPECT_EQ(e.structure, 1);
      EXPECT_EQ(e.octant, 9);
      EXPECT_EQ(e.azimuth, 0.0);
      EXPECT_EQ(e.tilt, 0.0);
      EXPECT_NEAR(e.area, 36.19, 1e-6) << x.room << " " << i;
    }
    EXPECT_EQ(elements(room).back(), slabs.back()) << "the ceiling ends the chain";
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, TwoRoomsFarAway, ::testing::Values("two-rooms", "two-rooms-5e6", "two-rooms-1e7"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_F(BuildingDataHost, TheCourtyardRoomHasItsEightSidesAndTheUnconditionedRoomNoneOfATypeOneStructure) {
  // The courtyard's walls (structure 2) of a type both kinds of room count.
  catalogue.records[1].type = 9;
  vhDocHandle d = open("courtyard");
  ASSERT_NE(d, nullptr);
  const Tree conditioned = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(conditioned);
  ASSERT_EQ(rooms(conditioned).size(), 1u);
  const vhEntityData* r1 = rooms(conditioned)[0];
  EXPECT_EQ(r1->handle, names.at("R1"));
  EXPECT_NEAR(params(r1).netArea, 282.2, 1e-6);
  const std::vector<const vhEntityData*> sides = ofKind(r1, kWall);
  ASSERT_EQ(sides.size(), 8u);
  std::set<std::uint64_t> walls;
  for (const vhEntityData* s : sides) walls.insert(s->handle);
  for (const char* w : {"W1", "W2", "W3", "W4", "C1", "C2", "C3", "C4"}) EXPECT_EQ(walls.count(names.at(w)), 1u) << w;
  EXPECT_EQ(element(sides.front()).octant, 1) << "north first";

  const Tree both = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_UNCONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(both);
  ASSERT_EQ(rooms(both).size(), 2u);
  for (const vhEntityData* room : rooms(both)) {
    if (room->handle != names.at("R2")) continue;
    EXPECT_EQ(params(room).conditioned, 0);
    const std::vector<const vhEntityData*> inner = ofKind(room, kWall);
    EXPECT_EQ(inner.size(), 4u);
    for (const vhEntityData* s : inner) EXPECT_EQ(element(s).structure, 2) << "a type-1 structure does not count";
    EXPECT_TRUE(ofKind(room, kRoom).empty()) << "nor its type-1 floor and ceiling";
  }
}

// Each wall side's record carries the wall's code on the side toward its room: structure 1 on
// the walls' right and 2 on their left, the walls drawn round the room counter-clockwise (the room
// on their left) and the dividing wall's sides one to each room, as drawn and far out and turned.
TEST_F(BuildingDataHost, EachSideCarriesTheWallsCodeTowardItsRoomWhereverTheDrawingLies) {
  for (const Placement& at : {Placement{0, 0, 0}, Placement{138.1, 512345.678, 5123456.789}, Placement{233.2, 1e7, 1e7}}) {
    SCOPED_TRACE(::testing::Message() << "turned " << at.degrees << " at " << at.dx);
    Storey s(at, "level L0 elevation 0 height 3.0 ceiling 0.3");
    for (const auto& [name, x0, y0, x1, y1, structure] :
         {std::tuple{"W1", 0.0, 0.0, 10.0, 0.0, 1}, {"W2", 10.0, 0.0, 10.0, 8.0, 1}, {"W3", 10.0, 8.0, 0.0, 8.0, 1},
          {"W4", 0.0, 8.0, 0.0, 0.0, 1}, {"W5", 5.0, 0.0, 5.0, 8.0, 2}})
      s.line(std::string("wall ") + name + " " + s.at(x0, y0) + " " + s.at(x1, y1) + " structure " +
             std::to_string(structure) + " sides 1 2");
    s.room("R1", 2.5, 4, "number 1").room("R2", 7.5, 4, "number 2");
    names.clear();
    vhDocHandle d = openText("sides" + std::to_string(static_cast<int>(at.degrees)), s.text());
    ASSERT_NE(d, nullptr);
    const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
    ASSERT_TRUE(tree);
    ASSERT_EQ(rooms(tree).size(), 2u);
    for (const vhEntityData* room : rooms(tree)) {
      const bool left = room->handle == names.at("R1");
      for (const vhEntityData* side : ofKind(room, kWall)) {
        // The outer walls run with both rooms on their left; the divider runs north with R1 on
        // its left and R2 on its right.
        const bool towardLeft = side->handle != names.at("W5") || left;
        EXPECT_EQ(element(side).secondStructure, towardLeft ? 2 : 1)
            << (left ? "R1" : "R2") << " side of handle " << side->handle;
      }
    }
  }
}

TEST_F(BuildingDataHost, TheHallGroupIsOneRecordOfItsRoomsAndTheFreeRoomItsOwn) {
  vhDocHandle d = open("hall");
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 2u);
  const vhEntityData* group = nullptr;
  const vhEntityData* r3 = nullptr;
  for (const vhEntityData* r : rooms(tree)) (r->handle == names.at("G1") ? group : r3) = r;
  ASSERT_TRUE(group && r3);
  EXPECT_EQ(r3->handle, names.at("R3"));
  const RoomParams& g = params(group);
  EXPECT_EQ(g.roomGroupHandle, names.at("G1"));
  EXPECT_EQ(g.number, 4);
  EXPECT_EQ(std::u16string(g.name), u"Hall");

  // The group's sums are its rooms' (read alone, without elements).
  const Tree plain = ask(d, {VH_BUILDING_CONDITIONED});
  ASSERT_TRUE(plain);
  ASSERT_EQ(rooms(plain).size(), 2u);
  for (const vhEntityData* r : rooms(plain)) EXPECT_EQ(params(r).nested, nullptr);
  double net = 0.0, gross = 0.0, volume = 0.0;
  for (const char* member : {"R1", "R2"}) {
    vhEntityData* record = vhGetEntityData(d, names.at(member));
    ASSERT_NE(record, nullptr);
    const RoomParams& m = static_cast<const vhRoomData*>(record->payload)->params;
    net += m.netArea;
    gross += m.grossArea;
    volume += m.netVolume;
    FreeUnmanagedItemMemory(record);
  }
  EXPECT_NEAR(g.netArea, net, 1e-6);
  EXPECT_NEAR(g.grossArea, gross, 1e-6);
  EXPECT_NEAR(g.netVolume, volume, 1e-6);
  EXPECT_NEAR(g.height, g.netVolume / g.netArea, 1e-9);

  // The members' elements one after the other, in the group's member order (its own record
  // lists the members: the highest storey's first).
  vhEntityData* groupRecord = vhGetEntityData(d, names.at("G1"));
  ASSERT_NE(groupRecord, nullptr);
  std::vector<std::uint64_t> levelsInOrder;
  for (const vhEntityData* m : chain(static_cast<const vhRoomGroupData*>(groupRecord->payload)->rooms))
    levelsInOrder.push_back(m->secondHandle);
  FreeUnmanagedItemMemory(groupRecord);
  ASSERT_EQ(levelsInOrder.size(), 2u);
  std::vector<std::uint64_t> seen;
  for (const vhEntityData* e : elements(group))
    if (seen.empty() || seen.back() != e->secondHandle) seen.push_back(e->secondHandle);
  EXPECT_EQ(seen, levelsInOrder);
}

TEST_F(BuildingDataHost, TheAdvancedObstructionGivesItsOwnRecord) {
  vhDocHandle d = open("obstacles");
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  const std::vector<const vhEntityData*> obstructions = ofKind(rooms(tree)[0], 36);
  ASSERT_EQ(obstructions.size(), 1u);
  const vhElementRecord& e = element(obstructions[0]);
  EXPECT_EQ(obstructions[0]->handle, names.at("A1"));
  EXPECT_EQ(e.structure, 1);
  EXPECT_EQ(e.structureKind, 1);
  EXPECT_EQ(e.octant, 0);
  EXPECT_EQ(e.tilt, 90.0);
  EXPECT_GT(e.area, 0.0);
  // It comes after the wall sides; only the room's floor and ceiling could follow.
  const std::vector<const vhEntityData*> all = elements(rooms(tree)[0]);
  const auto at = std::find(all.begin(), all.end(), obstructions[0]);
  ASSERT_NE(at, all.begin());
  EXPECT_EQ(element(*(at - 1)).elementKind, kWall);
  EXPECT_TRUE(std::all_of(at + 1, all.end(), [](const vhEntityData* e) { return element(e).elementKind == kRoom; }));
}

TEST_F(BuildingDataHost, RequestsThatAskForLessBuildLess) {
  vhDocHandle d = open("one-room");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(vhGetBuildingData(nullptr, "\1\0\1"), nullptr);
  EXPECT_EQ(vhGetBuildingData(d, nullptr), nullptr);
  for (const auto& bytes : {std::initializer_list<int>{}, {VH_BUILDING_ROOF_SLOPES}}) {
    const Tree tree = ask(d, bytes);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->kind, VH_KIND_BUILDING_DATA);
    EXPECT_EQ(tree->handle, 0u);
    EXPECT_EQ(root(tree).rooms, nullptr);
    EXPECT_EQ(root(tree).roofSlopes, nullptr);
  }
  // Unconditioned rooms alone: the conditioned room is not among them.
  const Tree unconditioned = ask(d, {VH_BUILDING_UNCONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(unconditioned);
  EXPECT_EQ(root(unconditioned).rooms, nullptr);
  // Without the element export the record has no chain and no daylight summary.
  const Tree plain = ask(d, {VH_BUILDING_CONDITIONED});
  ASSERT_TRUE(plain);
  ASSERT_EQ(rooms(plain).size(), 1u);
  EXPECT_EQ(params(rooms(plain)[0]).nested, nullptr);
  const RoomParams& summary = params(rooms(plain)[0]);
  EXPECT_EQ(summary.meanReflectance, 0.0);
  EXPECT_EQ(summary.innerArea, 0.0);
  EXPECT_EQ(summary.daylightFactor, 0.0);
  EXPECT_EQ(summary.exportTime, 0);
}

TEST_F(BuildingDataHost, ShadowDataFillTheElementsAndRefreshTheStoresExportCopy) {
  vhDocHandle d = open("one-room");
  ASSERT_NE(d, nullptr);
  const vhShadowSettings request{60, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(d, &request));
  const std::string none = sqlite(store, "SELECT COUNT(*) FROM EXPShadowData; SELECT * FROM EXPShadowSettings;");
  EXPECT_EQ(none.substr(0, 2), "0\n");

  // Byte 17 without the element export and without the slopes: no refresh.
  const Tree unrefreshed = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_SHADOWS});
  ASSERT_TRUE(unrefreshed);
  EXPECT_EQ(rooms(unrefreshed).size(), 1u);
  EXPECT_EQ(sqlite(store, "SELECT COUNT(*) FROM EXPShadowData; SELECT * FROM EXPShadowSettings;"), none);

  // The host's own values for W1's side.
  vhEntityData* edited = vhGetShadowData(d, names.at("W1"), 0);
  ASSERT_NE(edited, nullptr);
  auto* values = static_cast<vhShadowData*>(edited->payload);
  values->edit = 1;
  values->value = 7.5;
  for (int m = 0; m < 12; ++m) values->months[m] = m;
  ASSERT_TRUE(vhSetShadowData(d, edited));
  FreeUnmanagedItemMemory(edited);

  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_SHADOWS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  const std::vector<const vhEntityData*> sides = ofKind(rooms(tree)[0], kWall);
  ASSERT_EQ(sides.size(), 4u);
  for (const vhEntityData* s : sides) {
    const vhElementRecord& e = element(s);
    ASSERT_NE(e.monthExternalSource, nullptr) << "wall " << s->handle;
    ASSERT_NE(e.monthHorizontalProjection, nullptr);
    for (int m = 0; m < 12; ++m) EXPECT_GE(e.monthExternalSource[m], 0.0);
    if (s->handle == names.at("W1")) {
      EXPECT_EQ(e.shadowValues[0], 7.5);
      for (int m = 0; m < 12; ++m) EXPECT_EQ(e.shadowValues[m + 1], m);
    } else {
      for (const double v : e.shadowValues) EXPECT_EQ(v, -1.0) << "values the host did not set";
    }
  }
  EXPECT_EQ(sqlite(store, "SELECT COUNT(*) FROM EXPShadowData WHERE SubID = 0;"), "4");
  EXPECT_EQ(sqlite(store, "SELECT AzimuthMinValue, AzimuthMaxValue, AzimuthStep FROM EXPShadowSettings;"), "-60|60|15");
}

TEST_F(BuildingDataHost, ACancelAtTheFirstTaskAnswersNothingAndKeepsTheExportCopy) {
  vhDocHandle d = open("two-rooms");
  ASSERT_NE(d, nullptr);
  const vhShadowSettings request{60, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(d, &request));
  const Tree first = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_SHADOWS});
  ASSERT_TRUE(first);
  const std::string copy = sqlite(store, "SELECT * FROM EXPShadowData ORDER BY ID, SubID; SELECT * FROM EXPShadowSettings;");
  ASSERT_FALSE(copy.empty());

  for (const int threads : {0, 1}) {
    g_cancelAtFirstTask = true;
    g_positions.clear();
    std::initializer_list<int> bytes = {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_SHADOWS};
    char r[VH_BUILDING_REQUEST_BYTES] = {};
    for (const int b : bytes) r[b] = 1;
    r[VH_BUILDING_THREADS] = static_cast<char>(threads);
    EXPECT_EQ(vhGetBuildingData(d, r), nullptr) << "threads " << threads;
    // The stages, then the first task; the second task does nothing.
    ASSERT_GE(g_positions.size(), 3u);
    EXPECT_EQ(g_positions[0], -1);
    EXPECT_EQ(g_positions[1], 0);
    EXPECT_EQ(std::count(g_positions.begin(), g_positions.end(), 2), 0) << "no task ran after the cancel";
    EXPECT_EQ(sqlite(store, "SELECT * FROM EXPShadowData ORDER BY ID, SubID; SELECT * FROM EXPShadowSettings;"), copy);
  }
  // The document still answers afterwards.
  g_cancelAtFirstTask = false;
  EXPECT_TRUE(ask(d, {VH_BUILDING_CONDITIONED}));
}

// The callbacks come from the pool's threads while its tasks read the drawing: the engine
// refuses the host's calls there and the export ends with every record; the document the host
// closed there closes when the export returns.
TEST_F(BuildingDataHost, CallsFromInsideTheCallbacksAreRefusedAndTheExportEnds) {
  inChild([this] {
    for (const int threads : {0, 1}) {
      vhDocHandle d = open("two-rooms");
      ASSERT_NE(d, nullptr);
      const Tree before = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
      ASSERT_TRUE(before);
      g_level = names.at("L0");
      char r[VH_BUILDING_REQUEST_BYTES] = {};
      r[VH_BUILDING_CONDITIONED] = r[VH_BUILDING_ELEMENTS] = 1;
      r[VH_BUILDING_THREADS] = static_cast<char>(threads);
      g_calls = g_answered = 0;
      g_callInto = d;
      std::erase(docs, d);
      const Tree during(vhGetBuildingData(d, r));
      g_callInto = nullptr;
      ASSERT_TRUE(during) << "threads " << threads;
      EXPECT_GT(g_calls.load(), 0);
      EXPECT_EQ(g_answered.load(), 0) << "threads " << threads;
      EXPECT_EQ(rooms(during).size(), rooms(before).size());
      EXPECT_FALSE(ask(d, {VH_BUILDING_CONDITIONED})) << "closed when the export returned";
    }
  });
}

TEST_F(BuildingDataHost, TheMultiThreadedQueueGivesTheSameRecords) {
  vhDocHandle d = open("hall");
  ASSERT_NE(d, nullptr);
  const auto summary = [](const Tree& t) {
    std::map<std::uint64_t, std::vector<std::string>> out;
    for (const vhEntityData* r : rooms(t))
      for (const vhEntityData* e : elements(r)) {
        const vhElementRecord& x = element(e);
        out[r->handle].push_back(std::to_string(e->handle) + ":" + std::to_string(x.subId) + ":" +
                                 std::to_string(x.octant) + ":" + std::to_string(x.area));
      }
    return out;
  };
  const Tree one = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_UNCONDITIONED, VH_BUILDING_ELEMENTS});
  const Tree many =
      ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_UNCONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_THREADS});
  ASSERT_TRUE(one && many);
  EXPECT_EQ(rooms(one).size(), rooms(many).size());
  EXPECT_EQ(summary(one), summary(many));
}

// The one-room storey, 3.0 high, walls 0.3 wide on (0,0)-(10,8).
const char* kOneRoomWalls =
    "level L0 elevation 0 height 3.0 ceiling 0.3\n"
    "wall W1 0 0 10 0 structure 1\n"
    "wall W2 10 0 10 8 structure 1\n"
    "wall W3 10 8 0 8 structure 1\n"
    "wall W4 0 8 0 0 structure 1\n";

TEST_F(BuildingDataHost, ASideCarriesItsOpeningsBridgesAndSlits) {
  catalogue.add(1, 6, 601).transparent(1.2, 1.4);
  catalogue.add(1, 7, 701);
  catalogue.add(1, 10, 1001);
  vhDocHandle d = openText("openings", std::string(kOneRoomWalls) +
                                           "window N1 5 0 W1 structure 1 width 1.2 height 1.4 bottom 0.9\n"
                                           "slit S1 10 3 W2 structure 1 width 0.1 height 1.0\n"
                                           "slit S2 10 5 W2 structure 1 width 0.1 height 0.005\n"
                                           "bridge B1 10 0 W1 W2 structure 1\n"
                                           "room R1 5 4 number 1\n");
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  std::map<std::uint64_t, const vhEntityData*> sides;
  for (const vhEntityData* s : ofKind(rooms(tree)[0], kWall)) sides[s->handle] = s;
  ASSERT_EQ(sides.size(), 4u);
  const auto nested = [&](const char* wall) { return chain(element(sides.at(names.at(wall))).nested); };

  // W1: its corner bridge with W2 (the side's whole height, 3.0), then the window, oriented as
  // the side; the side keeps its whole area (the host takes the opening out).
  const std::vector<const vhEntityData*> w1 = nested("W1");
  ASSERT_EQ(w1.size(), 2u);
  const vhElementRecord& window = element(w1[0]);
  EXPECT_EQ(w1[0]->handle, names.at("N1"));
  EXPECT_EQ(window.elementKind, 6);
  EXPECT_EQ(window.structureKind, 6);
  EXPECT_EQ(window.octant, 5);
  EXPECT_EQ(window.tilt, 90.0);
  EXPECT_GT(window.area, 0.0);
  EXPECT_EQ(window.netArea, window.area);
  EXPECT_EQ(window.width, 1.2);
  const vhElementRecord& corner = element(w1[1]);
  EXPECT_EQ(w1[1]->handle, names.at("B1"));
  EXPECT_EQ(corner.structureKind, 7);
  EXPECT_EQ(corner.structure, 1);
  EXPECT_NEAR(corner.area, 3.0, 1e-9);
  EXPECT_NEAR(element(sides.at(names.at("W1"))).area, 29.1, 1e-6);

  // W2: the same bridge, then the slit of 1.0; the slit of 0.005 is left out.
  const std::vector<const vhEntityData*> w2 = nested("W2");
  ASSERT_EQ(w2.size(), 2u);
  EXPECT_EQ(w2[0]->handle, names.at("B1"));
  EXPECT_NEAR(element(w2[0]).area, 3.0, 1e-9);
  EXPECT_EQ(w2[1]->handle, names.at("S1"));
  const vhElementRecord& slit = element(w2[1]);
  EXPECT_EQ(slit.structureKind, 10);
  EXPECT_EQ(slit.octant, 3);
  EXPECT_NEAR(slit.area, 1.0, 1e-9);
  EXPECT_NEAR(slit.length, 1.0, 1e-9);
  EXPECT_NEAR(slit.width, 0.1, 1e-9);
  EXPECT_TRUE(nested("W3").empty());
  EXPECT_TRUE(nested("W4").empty());
}

TEST_F(BuildingDataHost, JunctionBridgesReachTheSidesTheFloorAndTheCeiling) {
  for (int n = 1; n <= 4; ++n) catalogue.add(n, 7, 700 + n);
  // The storey's junction bridges 1 to 4: 4 and 2 on every side along its floor and ceiling lines,
  // 3 and 1 summed round the room into its floor and ceiling records.
  vhDocHandle d = openText("junctions",
                           "level L0 elevation 0 height 3.0 ceiling 0.3 bridges 1 2 3 4 floor-structure 1 "
                           "ceiling-structure 1\n"
                           "wall W1 0 0 10 0 structure 1\n"
                           "wall W2 10 0 10 8 structure 1\n"
                           "wall W3 10 8 0 8 structure 1\n"
                           "wall W4 0 8 0 0 structure 1\n"
                           "room R1 5 4 number 1\n");
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  const vhEntityData* room = rooms(tree)[0];
  for (const vhEntityData* side : ofKind(room, kWall)) {
    const double length = element(side).octant == 1 || element(side).octant == 5 ? 9.7 : 7.7;
    const std::vector<const vhEntityData*> bridges = chain(element(side).nested);
    ASSERT_EQ(bridges.size(), 2u) << side->handle;
    EXPECT_EQ(element(bridges[0]).structure, 4) << "the floor line first";
    EXPECT_EQ(element(bridges[1]).structure, 2);
    for (const vhEntityData* b : bridges) {
      EXPECT_EQ(b->handle, side->handle);
      EXPECT_EQ(element(b).structureKind, 7);
      EXPECT_EQ(element(b).octant, element(side).octant);
      EXPECT_NEAR(element(b).area, length, 1e-6);
    }
  }
  const std::vector<const vhEntityData*> slabs = ofKind(room, kRoom);
  ASSERT_EQ(slabs.size(), 2u);
  const int handed[] = {3, 1};  // the floor's, then the ceiling's
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<const vhEntityData*> nested = chain(element(slabs[i]).nested);
    ASSERT_EQ(nested.size(), 1u) << i;
    EXPECT_EQ(element(nested[0]).structure, handed[i]);
    EXPECT_EQ(element(nested[0]).octant, 9);
    EXPECT_NEAR(element(nested[0]).area, 2 * (9.7 + 7.7), 1e-6) << i;
  }
}

TEST_F(BuildingDataHost, AWindowAcrossBothPartsOfATwoStructureWallIsRecordedOnce) {
  catalogue.add(1, 6, 601).transparent(1.2, 1.0);
  // W1's own structure up to 2.0, its second above; the window 1.2 by 1.0 from 1.5 to 2.5 half in
  // each part.
  vhDocHandle d = openText("two-parts",
                           "level L0 elevation 0 height 3.0 ceiling 0.3\n"
                           "wall W1 0 0 10 0 structure 1 type sloped heights 2.0 2.0 second 2\n"
                           "wall W2 10 0 10 8 structure 1\n"
                           "wall W3 10 8 0 8 structure 1\n"
                           "wall W4 0 8 0 0 structure 1\n"
                           "window N1 5 0 W1 structure 1 width 1.2 height 1.0 bottom 1.5\n"
                           "room R1 5 4 number 1\n");
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  std::vector<const vhEntityData*> w1;
  const vhEntityData* window = nullptr;
  for (const vhEntityData* e : elements(rooms(tree)[0])) {
    if (e->handle == names.at("W1")) w1.push_back(e);
    if (e->handle == names.at("N1")) {
      EXPECT_EQ(window, nullptr) << "the window once";
      window = e;
    }
  }
  ASSERT_EQ(w1.size(), 2u);
  ASSERT_NE(window, nullptr);
  // Side 0 (9.7 by 2.0) and side 1 (9.7 by 1.0), each less its 0.6 of the window, which follows
  // side 0 in the room's own list with its whole area.
  EXPECT_EQ(element(w1[0]).subId, 0);
  EXPECT_EQ(element(w1[0]).structure, 1);
  EXPECT_NEAR(element(w1[0]).area, 19.4 - 0.6, 1e-6);
  EXPECT_EQ(element(w1[1]).subId, 1);
  EXPECT_EQ(element(w1[1]).structure, 2);
  EXPECT_NEAR(element(w1[1]).area, 9.7 - 0.6, 1e-6);
  EXPECT_NEAR(element(window).area, 1.2, 1e-6);
  EXPECT_EQ(element(window).octant, 5);
  const std::vector<const vhEntityData*> all = elements(rooms(tree)[0]);
  EXPECT_EQ(std::find(all.begin(), all.end(), window) - std::find(all.begin(), all.end(), w1[0]), 1);
  EXPECT_EQ(element(w1[0]).nested, nullptr);
  EXPECT_EQ(element(w1[1]).nested, nullptr);
}

TEST_F(BuildingDataHost, AnUnconditionedGreenhouseTurnsItsLinkedSidesRound) {
  // The walls' structure is of type 5, linked to the unit that uses it.
  catalogue.records[0].type = 5;
  catalogue.records[0].linkKind = 2;
  vhDocHandle d = openText("greenhouse", std::string(kOneRoomWalls) + "room R1 5 4 type unconditioned\n");
  ASSERT_NE(d, nullptr);
  const auto octants = [&] {
    std::vector<std::pair<int, double>> out;
    const Tree tree = ask(d, {VH_BUILDING_UNCONDITIONED, VH_BUILDING_ELEMENTS});
    EXPECT_TRUE(tree);
    if (!tree || rooms(tree).size() != 1) return out;
    for (const vhEntityData* s : ofKind(rooms(tree)[0], kWall)) out.emplace_back(element(s).octant, element(s).azimuth);
    return out;
  };
  using Sides = std::vector<std::pair<int, double>>;
  EXPECT_EQ(octants(), (Sides{{1, -180.0}, {3, -90.0}, {5, 0.0}, {7, 90.0}}));
  vhEntityData* record = vhGetEntityData(d, names.at("R1"));
  ASSERT_NE(record, nullptr);
  static_cast<vhRoomData*>(record->payload)->params.option1 = 1;
  vhModifyEntity(d, record, 3);
  EXPECT_EQ(octants(), (Sides{{5, 0.0}, {7, 90.0}, {1, 180.0}, {3, -90.0}}));
}

TEST_F(BuildingDataHost, AGroupWhoseMemberFailsItsCheckIsLeftOutWithoutAMessage) {
  std::ifstream hall(fs::path(VHCAD_LEVEL_EXAMPLES) / "hall.txt");
  std::string text((std::istreambuf_iterator<char>(hall)), {});
  // R2's floor names a structure the catalogue does not have.
  const std::string r2 = "room R2 5 4 number 3";
  ASSERT_NE(text.find(r2), std::string::npos);
  text.replace(text.find(r2), r2.size(), r2 + " floor-structure 5");
  vhDocHandle d = openText("hall-failing", text);
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  EXPECT_EQ(rooms(tree)[0]->handle, names.at("R3"));
  EXPECT_EQ(g_messageBoxes, 0);
  // Without the element export the group is there.
  EXPECT_EQ(rooms(ask(d, {VH_BUILDING_CONDITIONED})).size(), 2u);
}

}  // namespace

namespace {

constexpr int kRoofKindCode = 4;
constexpr int kDormerKindCode = 27;
constexpr int kSkylightKindCode = 18;

// The one-room walls and room on a storey at 0, 3.0 high, moved by the shift line, the level's
// extras on its line, then the roof lines.
std::string roofRoom(const std::string& shift, const std::string& levelExtras, const std::string& roof) {
  return "level L0 elevation 0 height 3.0 ceiling 0.3" + levelExtras + "\n" + shift +
         "wall W1 0 0 10 0 structure 1\n"
         "wall W2 10 0 10 8 structure 1\n"
         "wall W3 10 8 0 8 structure 1\n"
         "wall W4 0 8 0 0 structure 1\n"
         "room R1 5 4 number 1\n" +
         roof;
}

const char* kMonoRoof =
    "roof RM elevation 1.985 mode 1\n"
    "edge -0.15 8.15 5.710593137499643 structure 1 thickness 0.3\n"
    "edge -0.15 -0.15 0 structure 1 thickness 0.3\n"
    "edge 10.15 -0.15 0 structure 1 thickness 0.3\n"
    "edge 10.15 8.15 0 structure 1 thickness 0.3\n";

std::vector<const vhRoofSlopeRecord*> slopeList(const Tree& t) {
  std::vector<const vhRoofSlopeRecord*> out;
  for (const vhEntityData* r : chain(root(t).roofSlopes)) {
    EXPECT_EQ(r->kind, VH_KIND_BUILDING_ROOF_SLOPE);
    out.push_back(static_cast<const vhRoofSlopeRecord*>(r->payload));
  }
  return out;
}

}  // namespace

class RoofOverTheRoom : public BuildingDataHost, public ::testing::WithParamInterface<const char*> {
protected:
  void SetUp() override {
    BuildingDataHost::SetUp();
    catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"roof");
  }
};

TEST_P(RoofOverTheRoom, AMonoPitchRoofClosesTheRoomWithOneSlopeRecordAndListsTheSlope) {
  vhDocHandle d = openText("mono", roofRoom(GetParam(), "", kMonoRoof));
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_ROOF_SLOPES});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  const vhEntityData* room = rooms(tree)[0];
  const std::vector<const vhEntityData*> roofs = ofKind(room, kRoofKindCode);
  ASSERT_EQ(roofs.size(), 1u);
  EXPECT_EQ(roofs[0]->handle, names.at("RM"));
  const vhElementRecord& r = element(roofs[0]);
  EXPECT_EQ(r.subId, 0);
  EXPECT_EQ(r.structure, 1);
  EXPECT_EQ(r.structureKind, 4);
  EXPECT_EQ(r.octant, 7) << "the slope falls west";
  EXPECT_NEAR(r.azimuth, 90.0, 1e-9);
  EXPECT_NEAR(r.tilt, 5.710593137499643, 1e-9);
  // The room's plan 9.7 by 7.7 on the slope's underside, rising 0.1 in 1.
  EXPECT_NEAR(r.area, 74.69 * std::sqrt(1.01), 1e-6);
  for (const vhEntityData* e : ofKind(room, kRoom))
    EXPECT_NE(element(e).structureKind, 3) << "the roof leaves no ceiling";

  const std::vector<const vhRoofSlopeRecord*> slopes = slopeList(tree);
  ASSERT_EQ(slopes.size(), 1u);
  EXPECT_EQ(chain(root(tree).roofSlopes)[0]->handle, names.at("RM"));
  EXPECT_EQ(slopes[0]->slopeIndex, 0);
  EXPECT_EQ(slopes[0]->slopeKind, 0);
  EXPECT_EQ(slopes[0]->octant, 7);
  EXPECT_NEAR(slopes[0]->azimuth, 90.0, 1e-9);
  EXPECT_NEAR(slopes[0]->tilt, 5.710593137499643, 1e-9);
  // The top surface over the whole footprint, 10.3 by 8.3.
  EXPECT_NEAR(slopes[0]->area, 10.3 * 8.3 * std::sqrt(1.01), 1e-6);
  EXPECT_EQ(slopes[0]->monthExternalSource, nullptr) << "nothing stored yet";
}

TEST_P(RoofOverTheRoom, AFlatRoofOverHalfTheRoomLeavesTheCeilingTheOtherHalf) {
  const std::string flat =
      "roof RF elevation 2.2 mode 1\n"
      "edge -0.15 -0.15 0 structure 1 thickness 0.3\n"
      "edge 5 -0.15 0 structure 1 thickness 0.3\n"
      "edge 5 8.15 0 structure 1 thickness 0.3\n"
      "edge -0.15 8.15 0 structure 1 thickness 0.3\n";
  vhDocHandle d = openText("flat", roofRoom(GetParam(), " ceiling-structure 1", flat));
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_ROOF_SLOPES});
  ASSERT_TRUE(tree);
  ASSERT_EQ(rooms(tree).size(), 1u);
  const vhEntityData* room = rooms(tree)[0];
  const std::vector<const vhEntityData*> roofs = ofKind(room, kRoofKindCode);
  ASSERT_EQ(roofs.size(), 1u);
  const vhElementRecord& r = element(roofs[0]);
  EXPECT_EQ(r.octant, 9);
  EXPECT_EQ(r.azimuth, 0.0);
  EXPECT_EQ(r.tilt, 0.0);
  EXPECT_NEAR(r.area, 4.85 * 7.7, 1e-6);
  std::vector<const vhEntityData*> ceilings;
  for (const vhEntityData* e : ofKind(room, kRoom))
    if (element(e).structureKind == 3) ceilings.push_back(e);
  ASSERT_EQ(ceilings.size(), 1u);
  EXPECT_NEAR(element(ceilings[0]).area, 4.85 * 7.7, 1e-6);

  const std::vector<const vhRoofSlopeRecord*> slopes = slopeList(tree);
  ASSERT_EQ(slopes.size(), 1u);
  EXPECT_EQ(slopes[0]->octant, 9);
  EXPECT_EQ(slopes[0]->azimuth, 0.0);
  EXPECT_EQ(slopes[0]->tilt, 0.0);
  EXPECT_NEAR(slopes[0]->area, 5.15 * 8.3, 1e-6) << "a flat slope keeps its area";
}

INSTANTIATE_TEST_SUITE_P(Offsets, RoofOverTheRoom, ::testing::Values("", "shift 5000000 5000000\n"),
                         [](const auto& info) { return info.index == 0 ? std::string("at0") : std::string("at5e6"); });

TEST_F(RoofOverTheRoom, TheSlopeListTurnsEachSlopeToItsOctantAndSkipsSlopesOfAnotherKind) {
  // A hip roof whose four slopes fall south, east, north and west, the west one marked by the host
  // as another kind; a second roof with nothing but gables.
  const std::string hip =
      "roof RH elevation 3.0\n"
      "edge -0.15 -0.15 30 structure 1 thickness 0.3\n"
      "edge 10.15 -0.15 30 structure 1 thickness 0.3\n"
      "edge 10.15 8.15 30 structure 1 thickness 0.3\n"
      "edge -0.15 8.15 30 structure 1 thickness 0.3 kind 2\n";
  vhDocHandle d = openText("hip", roofRoom("", "", hip));
  ASSERT_NE(d, nullptr);
  const Tree tree = ask(d, {VH_BUILDING_ROOF_SLOPES});
  ASSERT_TRUE(tree);
  const std::vector<const vhRoofSlopeRecord*> slopes = slopeList(tree);
  ASSERT_EQ(slopes.size(), 3u);
  struct Expected {
    int index;
    int octant;
    double azimuth;
  };
  const Expected expected[] = {{0, 5, 0.0}, {1, 3, -90.0}, {2, 1, -180.0}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(slopes[i]->slopeIndex, expected[i].index) << i;
    EXPECT_EQ(slopes[i]->octant, expected[i].octant) << i;
    EXPECT_NEAR(slopes[i]->azimuth, expected[i].azimuth, 1e-9) << i;
    EXPECT_NEAR(slopes[i]->tilt, 30.0, 1e-9) << i;
    EXPECT_GT(slopes[i]->area, 0.0) << i;
  }
  EXPECT_TRUE(rooms(tree).empty()) << "no room was asked for";
}

TEST_F(RoofOverTheRoom, TheSlopesStoredShadowValuesReachTheListAndTheExportCopyOnlyWhenRefreshed) {
  vhDocHandle d = openText("mono-shadows", roofRoom("", "", kMonoRoof));
  ASSERT_NE(d, nullptr);
  const vhShadowSettings request{60, 15, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(d, &request));
  EXPECT_EQ(sqlite(store, "SELECT EntityType, SubID, ObservationDirection FROM ShadowData WHERE ID = " +
                              std::to_string(names.at("RM")) + ";"),
            "13|0|270.0");
  vhEntityData* stored = vhGetShadowData(d, names.at("RM"), 0);
  ASSERT_NE(stored, nullptr);
  const auto* values = static_cast<const vhShadowData*>(stored->payload);
  ASSERT_NE(values->monthExternalSource, nullptr);
  const std::vector<double> months(values->monthExternalSource, values->monthExternalSource + 12);
  FreeUnmanagedItemMemory(stored);

  // The list alone: the values, but the export copy stays as it was.
  const Tree plain = ask(d, {VH_BUILDING_ROOF_SLOPES});
  ASSERT_TRUE(plain);
  ASSERT_EQ(slopeList(plain).size(), 1u);
  ASSERT_NE(slopeList(plain)[0]->monthExternalSource, nullptr);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(slopeList(plain)[0]->monthExternalSource[m], months[m]) << m;
  EXPECT_EQ(sqlite(store, "SELECT COUNT(*) FROM EXPShadowData;"), "0");

  // With byte 17 the copy is refreshed in the request's transaction: the slope's row, once.
  for (int round = 0; round < 2; ++round) {
    const Tree refreshed = ask(d, {VH_BUILDING_ROOF_SLOPES, VH_BUILDING_SHADOWS});
    ASSERT_TRUE(refreshed);
    ASSERT_EQ(slopeList(refreshed).size(), 1u);
    for (int m = 0; m < 12; ++m) EXPECT_EQ(slopeList(refreshed)[0]->monthExternalSource[m], months[m]) << m;
    EXPECT_EQ(sqlite(store, "SELECT COUNT(*) FROM EXPShadowData WHERE ID = " + std::to_string(names.at("RM")) +
                                " AND SubID = 0;"),
              "1")
        << "round " << round;
  }
}

TEST_F(RoofOverTheRoom, ADormerTakesItsFootprintFromItsSlopeAndASkylightHangsUnderTheSlope) {
  catalogue.add(9, 6, 609).transparent(1.2, 0.8);
  catalogue.add(7, 6, 607).transparent(1.0, 1.0);
  // Number 0 passes the check as a wall structure, but names no wall: a dormer of wall structure 0
  // stands in the room with its roof faces only.
  catalogue.add(0, 1, 100).opaque(0.3).layer(0.3, u"no wall");
  // A gable roof whose slopes fall south and north over the room, a dormer and a skylight on the
  // south slope.
  const std::string gable =
      "roof RG elevation 2.0\n"
      "edge -0.15 -0.15 30 structure 1 thickness 0.3\n"
      "edge 10.15 -0.15 0 structure 1 thickness 0.3\n"
      "edge 10.15 8.15 30 structure 1 thickness 0.3\n"
      "edge -0.15 8.15 0 structure 1 thickness 0.3\n"
      "skylight SK 7 2 RG width 1 length 1 structure 7 own-width own-length\n";
  const auto slopeArea = [](const vhEntityData* room, int subId) {
    for (const vhEntityData* e : ofKind(room, kRoofKindCode))
      if (element(e).subId == subId) return element(e).area;
    return -1.0;
  };
  vhDocHandle bare = openText("gable", roofRoom("", "", gable));
  ASSERT_NE(bare, nullptr);
  const Tree without = ask(bare, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
  ASSERT_TRUE(without);
  ASSERT_EQ(rooms(without).size(), 1u);
  const double southBare = slopeArea(rooms(without)[0], 0);
  ASSERT_GT(southBare, 0.0);
  EXPECT_NEAR(slopeArea(rooms(without)[0], 2), southBare, 1e-9) << "the north slope mirrors the south one";

  struct Case {
    const char* wallStructure;
    std::vector<std::int32_t> parts;  // the dormer's records by sub id
  };
  for (const Case& c : {Case{"1", {0, 1, 2, 3, 4}}, Case{"0", {0, 1}}}) {
    const std::string dormer = std::string("dormer D1 3 0.5 RG width 2.4 front-height 1.0 pitch 40 roof-structure 1 "
                                           "roof-thickness 0.3 wall-structure ") +
                               c.wallStructure + " wall-thickness 0.3 window 1.2 0.8 0.1 window-structure 9\n";
    vhDocHandle d = openText(std::string("dormer-") + c.wallStructure, roofRoom("", "", gable + dormer));
    ASSERT_NE(d, nullptr);
    const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
    ASSERT_TRUE(tree);
    ASSERT_EQ(rooms(tree).size(), 1u);
    const vhEntityData* room = rooms(tree)[0];
    std::vector<std::int32_t> parts;
    const vhEntityData* front = nullptr;
    for (const vhEntityData* e : ofKind(room, kDormerKindCode)) {
      EXPECT_EQ(e->handle, names.at("D1"));
      parts.push_back(element(e).subId);
      EXPECT_EQ(element(e).structureKind, element(e).subId < 2 ? 4 : 1);
      if (element(e).subId == 2) front = e;
    }
    EXPECT_EQ(parts, c.parts) << "wall structure " << c.wallStructure;
    if (front) {
      std::vector<const vhEntityData*> window;
      for (const vhEntityData* n : chain(element(front).nested))
        if (element(n).subId == 5) window.push_back(n);
      ASSERT_EQ(window.size(), 1u);
      EXPECT_EQ(element(window[0]).structureKind, 6);
      EXPECT_NEAR(element(window[0]).area, 1.2 * 0.8, 1e-6);
      EXPECT_EQ(element(window[0]).octant, element(front).octant);
    }
    // The dormer stands on the south slope only: that slope loses its footprint, the north one
    // keeps its area.
    const double south = slopeArea(room, 0);
    EXPECT_LT(south, southBare - 1.0) << "wall structure " << c.wallStructure;
    EXPECT_GT(south, southBare - 2.4 * 3.0) << "wall structure " << c.wallStructure;
    EXPECT_NEAR(slopeArea(room, 2), southBare, 1e-9);
    // The skylight hangs under the south slope with its own area.
    const vhEntityData* southRecord = nullptr;
    for (const vhEntityData* e : ofKind(room, kRoofKindCode))
      if (element(e).subId == 0) southRecord = e;
    ASSERT_NE(southRecord, nullptr);
    std::vector<const vhEntityData*> skylights;
    for (const vhEntityData* n : chain(element(southRecord).nested))
      if (n->handle == names.at("SK")) skylights.push_back(n);
    ASSERT_EQ(skylights.size(), 1u);
    EXPECT_EQ(element(skylights[0]).elementKind, kSkylightKindCode);
    EXPECT_EQ(element(skylights[0]).structureKind, 6);
    EXPECT_NEAR(element(skylights[0]).area, 1.0, 1e-9);
    EXPECT_EQ(element(skylights[0]).octant, element(southRecord).octant);
  }
}

// A room in the south-east corner under a hipped roof whose slopes rise at 43.1 (south), 39.4
// (east) and 27.3 degrees (west), its north end a gable: the room's roof records are the parts of
// the slopes over its outlines, each slope where its plane is the lowest, worked out here by
// cutting the outline with the planes, the drawing as drawn and turned far out. The east slope's
// part over the gross outline has a corner 7 mm from another on the outline's south side; as
// drawn, that corner was lost with the loop starting beside it (the part came out 0.008 too
// small).
TEST_F(RoofOverTheRoom, TheSlopesOverTheRoomAreWhereEachIsTheLowestWhereverTheDrawingLies) {
  struct Plan {
    double x, y;
  };
  using Polygon = std::vector<Plan>;
  // The part of the polygon where a x + b y + c <= 0, and a polygon's area.
  const auto cut = [](const Polygon& polygon, double a, double b, double c) {
    Polygon out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const Plan p = polygon[i], q = polygon[(i + 1) % polygon.size()];
      const double fp = a * p.x + b * p.y + c, fq = a * q.x + b * q.y + c;
      if (fp <= 0) out.push_back(p);
      if (fp * fq < 0) out.push_back({p.x + (q.x - p.x) * fp / (fp - fq), p.y + (q.y - p.y) * fp / (fp - fq)});
    }
    return out;
  };
  const auto area = [](const Polygon& p) {
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) twice += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return std::fabs(twice) / 2;
  };
  // Heights above the eaves as a x + b y + c, with their pitches: south, east, west.
  const double kDeg = 3.14159265358979323846 / 180.0;
  const double pitches[3] = {43.1, 39.4, 27.3};
  const double planes[3][3] = {{0, std::tan(43.1 * kDeg), 0.2 * std::tan(43.1 * kDeg)},
                               {-std::tan(39.4 * kDeg), 0, 6.99 * std::tan(39.4 * kDeg)},
                               {std::tan(27.3 * kDeg), 0, 0.2 * std::tan(27.3 * kDeg)}};
  const auto expected = [&](const Polygon& outline) {
    std::vector<double> areas;
    for (int s = 0; s < 3; ++s) {
      Polygon part = outline;
      for (int o = 0; o < 3; ++o)
        if (o != s)
          part = cut(part, planes[s][0] - planes[o][0], planes[s][1] - planes[o][1], planes[s][2] - planes[o][2]);
      areas.push_back(area(part) / std::cos(pitches[s] * kDeg));
    }
    return areas;
  };
  const Polygon net{{3.96, 0.15}, {6.64, 0.15}, {6.64, 5.38}, {3.96, 5.38}};
  const Polygon gross{{3.66, -0.15}, {6.94, -0.15}, {6.94, 5.68}, {3.66, 5.68}};
  for (const Placement& at : {Placement{0, 0, 0}, Placement{40.1, 512345.678, 5123456.789}}) {
    Storey s(at, "level L0 elevation 0 height 3.0 ceiling 0.3");
    s.wall("W1", 3.81, 0, 3.81, 12.31, 2).wall("W2", 6.79, 0, 6.79, 12.31).wall("W3", 0, 0, 6.79, 0);
    s.wall("W4", 0, 5.53, 6.79, 5.53, 2).room("R1", 5.4, 2.665, "number 1");
    s.roof("RR", "elevation 3.0").edge(-0.2, -0.2, 43.1).edge(6.99, -0.2, 39.4).edge(6.99, 12.51, 0).edge(-0.2, 12.51, 27.3);
    vhDocHandle d = openText(at.degrees == 0 ? "hipped" : "hipped-turned", s.text());
    ASSERT_NE(d, nullptr);
    for (const bool grossFaces : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (grossFaces ? "gross" : "net") << " at " << at.dx << " turned " << at.degrees);
      const Tree tree = grossFaces ? ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_GROSS})
                                   : ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
      ASSERT_TRUE(tree);
      ASSERT_EQ(rooms(tree).size(), 1u);
      std::map<int, double> slopes;  // slope index: area
      for (const vhEntityData* e : ofKind(rooms(tree)[0], kRoofKindCode)) slopes[element(e).subId] += element(e).area;
      const std::vector<double> want = expected(grossFaces ? gross : net);
      const int indices[3] = {0, 1, 3};
      for (int s = 0; s < 3; ++s) EXPECT_NEAR(slopes[indices[s]], want[static_cast<std::size_t>(s)], 1e-6) << "slope " << indices[s];
    }
  }
}

// A room under a roof with a gable and a division line, as drawn and far out and turned: the
// gross records (the wall sides up to the gross top, the ceilings where no slope covers the room)
// are the same. Far out and turned, the slope's triangles cut a wall edge's pieces a rounding
// apart, the sliver between them counted as an uncovered piece too short for a strip and ended
// the edge's strips: the gross wall sides lost 0.22 m2 and the gross ceiling grew by as much.
TEST_F(RoofOverTheRoom, TheGrossRecordsUnderAGabledRoofAreTheSameFarOutAndTurned) {
  std::vector<std::pair<std::string, double>> asDrawn;
  for (const Placement& at : {Placement{0, 0, 0}, Placement{26.077063200315393, 9478653.606090633, 6509344.730398538}}) {
    Storey s(at, "level L0 elevation 0 height 3.0 ceiling 0.3");
    s.wall("W1", 0, 0, 0, 6).wall("W2", 2.58, 0, 2.58, 6).wall("W3", 0, 0, 2.58, 0).wall("W4", 0, 6, 2.58, 6);
    s.room("R1", 1.39, 2.9, "number 1");
    s.roof("RR", "elevation 3.0").edge(-0.46, -0.46, 0).edge(3.04, -0.46, 42.0).edge(3.04, 6.46, 27.8).edge(-0.46, 6.46, 41.2);
    s.line("divide " + s.at(-1.46, 5.31) + " " + s.at(4.04, 5.31));
    names.clear();
    vhDocHandle d = openText(at.dx == 0 ? "gabled" : "gabled-far", s.text());
    ASSERT_NE(d, nullptr);
    const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS, VH_BUILDING_GROSS});
    ASSERT_TRUE(tree);
    ASSERT_EQ(rooms(tree).size(), 1u);
    // Each record by its element's name (or its kind), its structure kind and its part.
    std::map<std::uint64_t, std::string> nameOf;
    for (const auto& [n, h] : names) nameOf[h] = n;
    std::vector<std::pair<std::string, double>> records;
    for (const vhEntityData* e : elements(rooms(tree)[0])) {
      const auto named = nameOf.find(e->handle);
      records.emplace_back((named == nameOf.end() ? std::string("?") : named->second) + " " +
                               std::to_string(element(e).structureKind) + " " + std::to_string(element(e).subId),
                           element(e).area);
    }
    std::sort(records.begin(), records.end());
    if (asDrawn.empty()) {
      asDrawn = records;
      continue;
    }
    ASSERT_EQ(records.size(), asDrawn.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k].first, asDrawn[k].first);
      EXPECT_NEAR(records[k].second, asDrawn[k].second, 1e-6) << records[k].first;
    }
  }
}

TEST_F(RoofOverTheRoom, SawToothRoofsCountTheirTeethInTheRoomAndOneWithAMissingStructureGivesNothing) {
  catalogue.add(9, 6, 609).transparent(1.0, 0.5);
  const std::string flat =
      "roof RF elevation 3.0 mode 1\n"
      "edge -0.15 -0.15 0 structure 1 thickness 0.3\n"
      "edge 10.15 -0.15 0 structure 1 thickness 0.3\n"
      "edge 10.15 8.15 0 structure 1 thickness 0.3\n"
      "edge -0.15 8.15 0 structure 1 thickness 0.3\n";
  const auto sawTooth = [](int teeth, const char* structures) {
    return "sawtooth ST 2 2 RF direction 1 0 teeth " + std::to_string(teeth) +
           " tooth 2 1 3 faces 30 60 thickness 0.3 0.3 0.3 0.3 structures " + structures +
           " windows1 1 1.0 0.5 window-structures 9 9\n";
  };
  struct Result {
    std::map<std::int32_t, double> parts;  // the saw-tooth roof's records: sub id -> area
    double window = 0.0;
    double slope = 0.0;
  };
  const auto run = [&](const std::string& name, const std::string& guest) {
    Result result;
    vhDocHandle d = openText(name, roofRoom("", "", flat + guest));
    EXPECT_NE(d, nullptr);
    if (!d) return result;
    const Tree tree = ask(d, {VH_BUILDING_CONDITIONED, VH_BUILDING_ELEMENTS});
    EXPECT_TRUE(tree && rooms(tree).size() == 1u);
    if (!tree || rooms(tree).size() != 1u) return result;
    for (const vhEntityData* e : elements(rooms(tree)[0])) {
      if (element(e).elementKind == kRoofKindCode) result.slope = element(e).area;
      if (element(e).elementKind != 24) continue;
      result.parts[element(e).subId] = element(e).area;
      for (const vhEntityData* n : chain(element(e).nested))
        if (element(n).structureKind == 6) result.window += element(n).area;
    }
    return result;
  };
  const Result bare = run("flat", "");
  const Result one = run("one-tooth", sawTooth(1, "1 1 1 1"));
  const Result two = run("two-teeth", sawTooth(2, "1 1 1 1"));
  const Result missing = run("missing", sawTooth(2, "1 1 1 5"));
  ASSERT_EQ(one.parts.size(), 4u) << "two sloped faces and two end walls";
  ASSERT_EQ(two.parts.size(), 4u);
  for (const auto& [subId, area] : one.parts) {
    EXPECT_GT(area, 0.0) << subId;
    EXPECT_NEAR(two.parts.at(subId), 2.0 * area, 1e-9) << subId;
  }
  EXPECT_NEAR(one.window, 0.5, 1e-9) << "one 1.0 x 0.5 window in the first face";
  EXPECT_NEAR(two.window, 1.0, 1e-9);
  EXPECT_LT(one.slope, bare.slope - 1.0) << "a tooth takes its plan out of the flat slope";
  EXPECT_NEAR(bare.slope - two.slope, 2.0 * (bare.slope - one.slope), 1e-6);
  EXPECT_TRUE(missing.parts.empty()) << "an end wall of no structure in the catalogue";
  EXPECT_NEAR(missing.slope, bare.slope, 1e-9) << "and no area taken";
}
