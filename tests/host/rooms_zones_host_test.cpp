// Zones, room numbers, the host's write-backs and the records of rooms and room groups through the
// C interface, on the level examples: zones added, updated, listed and removed; the numbering
// questions; calculation codes; a room's record with its part chains and its level's record; a
// grouped room selected in the plan view answered by its group's record; a layer's entities erased
// on one storey.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "level_rooms_fixture.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

namespace {

void freeChain(vhEntityData* head) {
  while (head) {
    vhEntityData* next = head->next;
    FreeUnmanagedItemMemory(head);
    head = next;
  }
}

class RoomsZones : public LevelRooms {
protected:
  // The handle of the room (kind 8) with the number; 0 when there is none.
  std::uint64_t roomNumbered(vhDocHandle d, std::int32_t number) {
    std::uint64_t found = 0;
    for (const std::uint64_t handle : listed(d).rooms) {
      vhEntityData* r = vhGetEntityData(d, handle);
      if (r && r->kind == VH_KIND_ROOM && static_cast<const vhRoomData*>(r->payload)->params.number == number)
        found = handle;
      FreeUnmanagedItemMemory(r);
    }
    return found;
  }
  // The room's zone, number and conditioned flag through its record.
  void setRoom(vhDocHandle d, std::uint64_t room, std::uint64_t zone, std::int32_t number, bool conditioned) {
    vhEntityData* r = vhGetEntityData(d, room);
    ASSERT_NE(r, nullptr);
    RoomParams& p = static_cast<vhRoomData*>(r->payload)->params;
    p.zoneHandle = zone;
    p.number = number;
    p.conditioned = conditioned ? 1 : 0;
    vhModifyEntity(d, r, 3);
  }
  static std::uint64_t addZone(vhDocHandle d, std::int32_t number, const std::u16string& name) {
    vhZoneData z{};
    z.number = number;
    name.copy(z.name, std::min<std::size_t>(name.size(), VH_NAME_UNITS - 1));
    return vhAddZone(d, &z);
  }
  struct ZoneSeen {
    std::uint64_t handle;
    std::int32_t number;
    std::u16string name;
    double netArea, netVolume;
  };
  // The list's records copied out, the chain freed.
  static std::vector<ZoneSeen> zones(vhDocHandle d, bool onlyWithRooms, bool withTotals) {
    std::vector<ZoneSeen> out;
    vhEntityData* head = vhGetZonesList(d, onlyWithRooms ? 1 : 0, withTotals ? 1 : 0);
    for (const vhEntityData* r = head; r; r = r->next) {
      EXPECT_EQ(r->kind, VH_KIND_ZONE);
      const auto* z = static_cast<const vhZoneData*>(r->payload);
      out.push_back({r->handle, z->number, std::u16string(z->name), z->netArea, z->netVolume});
    }
    freeChain(head);
    return out;
  }
  // A plan view of the document in a window of its own.
  vhViewHandle planView(vhDocHandle d) {
    HWND window = vhwinCreateSurface(200, 150, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    vhViewData record{};
    record.hwnd = window;
    record.hdc = GetDC(window);
    std::u16string(u"[VhMainWindow]").copy(record.name, 255);
    vhViewHandle view = vhAddView(d, record, 0, g_buffer);
    if (view) vhSetEditView(view);
    return view;
  }
};

}  // namespace

TEST_F(RoomsZones, ZonesWithoutRoomsAreAddedUpdatedListedAndRemoved) {
  vhDocHandle d = example("cross");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(vhGetZonesList(d, 0, 0), nullptr) << "no zones yet";

  const std::uint64_t north = addZone(d, 5, u"North"), empty = addZone(d, 6, u"Empty");
  ASSERT_NE(north, 0u);
  ASSERT_NE(empty, 0u);
  Listed ids = listed(d);
  ASSERT_TRUE(ids.ok);
  EXPECT_EQ(ids.zones, (std::vector<std::uint64_t>{north, empty}));
  EXPECT_EQ(ids.rooms.size(), 4u);
  EXPECT_FALSE(vhZoneHasRooms(d, north));
  const std::uint64_t room = roomNumbered(d, 1);
  ASSERT_NE(room, 0u);
  setRoom(d, room, north, 1, true);
  EXPECT_TRUE(vhZoneHasRooms(d, north));
  EXPECT_FALSE(vhZoneHasRooms(d, empty));
  // Both flags of the list.
  std::vector<ZoneSeen> all = zones(d, false, false);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].handle, north);
  EXPECT_EQ(all[0].number, 5);
  EXPECT_EQ(all[0].name, u"North");
  EXPECT_EQ(all[0].netArea, 0.0) << "no totals asked";
  EXPECT_EQ(all[1].name, u"Empty");
  const std::vector<ZoneSeen> withRooms = zones(d, true, true);
  ASSERT_EQ(withRooms.size(), 1u);
  EXPECT_EQ(withRooms[0].handle, north);
  EXPECT_NEAR(withRooms[0].netArea, 4.7 * 3.7, 1e-6);
  EXPECT_GT(withRooms[0].netVolume, withRooms[0].netArea);
  // An update: the number, and a name without terminator cut to its field.
  vhZoneData z{};
  z.number = 7;
  std::fill(std::begin(z.name), std::end(z.name), u'y');
  EXPECT_TRUE(vhUpdateZone(d, empty, &z));
  all = zones(d, false, false);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].number, 7);
  EXPECT_EQ(all[1].name, std::u16string(VH_NAME_UNITS - 1, u'y'));
  // Refusals: a wall (the room's level here: an object that is no zone), nothing, no record.
  const std::uint64_t level = [&] {
    vhEntityData* r = vhGetEntityData(d, room);
    const std::uint64_t h = r ? r->secondHandle : 0;
    FreeUnmanagedItemMemory(r);
    return h;
  }();
  ASSERT_NE(level, 0u);
  EXPECT_FALSE(vhUpdateZone(d, level, &z));
  EXPECT_FALSE(vhUpdateZone(d, 0xFFFFFF, &z));
  EXPECT_FALSE(vhUpdateZone(d, north, nullptr));
  EXPECT_FALSE(vhZoneHasRooms(d, level));
  EXPECT_FALSE(vhRemoveZone(d, level));
  vhEntityData* stays = vhGetEntityData(d, level);
  EXPECT_NE(stays, nullptr) << "the level is not erased";
  FreeUnmanagedItemMemory(stays);
  // Removal, twice: a zone already gone is gone as asked. A handle that names nothing is refused.
  EXPECT_TRUE(vhRemoveZone(d, empty));
  EXPECT_TRUE(vhRemoveZone(d, empty));
  EXPECT_FALSE(vhRemoveZone(d, 0));
  EXPECT_FALSE(vhRemoveZone(d, 0xFFFFFF));
  all = zones(d, false, false);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].handle, north);
  ids = listed(d);
  EXPECT_EQ(ids.zones, (std::vector<std::uint64_t>{north}));
  // The room keeps naming its zone when the zone goes.
  EXPECT_TRUE(vhRemoveZone(d, north));
  EXPECT_EQ(vhGetZonesList(d, 0, 0), nullptr);
  vhEntityData* r = vhGetEntityData(d, room);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<const vhRoomData*>(r->payload)->params.zoneHandle, north);
  FreeUnmanagedItemMemory(r);
  // No document.
  EXPECT_EQ(vhGetZonesList(nullptr, 0, 0), nullptr);
  EXPECT_FALSE(vhZoneHasRooms(nullptr, north));
  EXPECT_FALSE(vhUpdateZone(nullptr, north, &z));
  EXPECT_FALSE(vhRemoveZone(nullptr, north));
}

TEST_F(RoomsZones, FirstFreeNumbersOfAZoneAndOfTheUnconditionedRooms) {
  vhDocHandle d = example("cross");
  ASSERT_NE(d, nullptr);
  const std::uint64_t zone = addZone(d, 1, u"Ground");
  const std::uint64_t r1 = roomNumbered(d, 1), r2 = roomNumbered(d, 2), r3 = roomNumbered(d, 3);
  ASSERT_NE(r1 * r2 * r3, 0u);
  setRoom(d, r1, zone, 1, true);
  setRoom(d, r2, zone, 2, true);
  setRoom(d, r3, zone, 4, true);  // room 4 is in no zone: the number is free here
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, zone, 0), 3);
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, zone, r2), 2);
  EXPECT_TRUE(vhConditionedRoomNrExists_excludeRoom(d, zone, 4, r1));
  EXPECT_FALSE(vhConditionedRoomNrExists_excludeRoom(d, zone, 4, 0)) << "nothing left out: no search";
  // The same rooms unconditioned, numbered 0, 1 and 2: 0 does not count there.
  setRoom(d, r1, 0, 0, false);
  setRoom(d, r2, 0, 1, false);
  setRoom(d, r3, 0, 2, false);
  EXPECT_EQ(vhGetFirstFreeUnconditionedRoomNr(d, 0), 3);
  EXPECT_TRUE(vhUnconditionedRoomNrExists_excludeRoom(d, 2, r1));
  EXPECT_FALSE(vhUnconditionedRoomNrExists_excludeRoom(d, 2, 0));
}

TEST_F(RoomsZones, AGroupSharingANumberWithAMemberCountsItOnce) {
  // The hall's zone: R1 1 and R2 3 (the group G1), R3 2; the group renumbered 2 gives the
  // numbers 1, 2, 2, 3 (and the group's 2 once more through its second member).
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const Listed ids = listed(d);
  ASSERT_EQ(ids.zones.size(), 1u);
  std::uint64_t group = 0;
  for (const std::uint64_t h : ids.rooms) {
    vhEntityData* r = vhGetEntityData(d, h);
    if (r && r->kind == VH_KIND_ROOM_GROUP) {
      group = h;
      static_cast<vhRoomGroupData*>(r->payload)->params.number = 2;
      vhModifyEntity(d, r, 3);
    } else {
      FreeUnmanagedItemMemory(r);
    }
  }
  ASSERT_NE(group, 0u);
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, ids.zones[0], 0), 4);
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, ids.zones[0], group), 4) << "room 2 keeps 2 taken";
}

TEST_F(RoomsZones, WriteBacksRefuseNullArraysAndPassOverOtherClasses) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const std::uint64_t office = roomNumbered(d, 2);
  ASSERT_NE(office, 0u);
  vhEntityData* r = vhGetEntityData(d, office);
  ASSERT_NE(r, nullptr);
  const std::uint64_t level = r->secondHandle;
  FreeUnmanagedItemMemory(r);
  // Calculation codes: the level is passed over, the office takes its code.
  const std::uint64_t handles[] = {level, office, 0xFFFFFF};
  const std::uint8_t codes[] = {9, 3, 9};
  EXPECT_TRUE(vhUpdateRoomCalcIE(d, handles, codes, 3));
  r = vhGetEntityData(d, office);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<const vhRoomData*>(r->payload)->params.option3, 3);
  FreeUnmanagedItemMemory(r);
  r = vhGetEntityData(d, level);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, VH_KIND_LEVEL);
  FreeUnmanagedItemMemory(r);
  // Counts of 0 or less do nothing; null arrays with a count are refused.
  EXPECT_TRUE(vhUpdateRoomCalcIE(d, nullptr, nullptr, 0));
  EXPECT_TRUE(vhUpdateRoomCalcIE(d, nullptr, nullptr, -2));
  EXPECT_FALSE(vhUpdateRoomCalcIE(d, handles, nullptr, 3));
  EXPECT_FALSE(vhUpdateRoomCalcIE(d, nullptr, codes, 3));
  const vhRoomEngineData values[] = {{1, 2, 100.0, 200.0}};
  EXPECT_TRUE(vhUpdateRoomsEngineData(d, values, 1));
  EXPECT_TRUE(vhUpdateRoomsEngineData(d, nullptr, 0));
  EXPECT_FALSE(vhUpdateRoomsEngineData(d, nullptr, 4));
  EXPECT_FALSE(vhUpdateRoomsEngineData(nullptr, values, 1));
  EXPECT_FALSE(vhUpdateRoomCalcIE(nullptr, handles, codes, 3));
  // No room shares linked structures in a drawing without building data.
  EXPECT_TRUE(vhCheckLinkedUThermStructRooms(d));
  EXPECT_FALSE(vhCheckLinkedUThermStructRooms(nullptr));
}

TEST_F(RoomsZones, ARoomsRecordCarriesItsPartsAndItsLevelsRecord) {
  vhDocHandle d = example("one-room-parts");
  ASSERT_NE(d, nullptr);
  const Listed ids = listed(d);
  ASSERT_EQ(ids.rooms.size(), 1u);
  vhEntityData* record = vhGetEntityData(d, ids.rooms[0]);
  ASSERT_NE(record, nullptr);
  const auto* room = static_cast<const vhRoomData*>(record->payload);
  // The level's own record, complete: freeing the room's frees it (AddressSanitizer watches).
  ASSERT_NE(room->level, nullptr);
  EXPECT_EQ(room->level->kind, VH_KIND_LEVEL);
  EXPECT_EQ(room->level->handle, record->secondHandle);
  EXPECT_NE(room->level->payload, nullptr);
  // Two floor parts, numbered in order, with their areas; the parts' records name no entity.
  double sum = 0.0;
  std::int32_t index = 0;
  for (const vhEntityData* p = room->floorParts; p; p = p->next, ++index) {
    EXPECT_EQ(p->kind, VH_KIND_ROOM_FLOOR_PART);
    EXPECT_EQ(p->handle, 0u);
    const auto* info = static_cast<const vhSlabPartInfo*>(p->payload);
    EXPECT_EQ(info->partIndex, index);
    EXPECT_EQ(info->floor, 1);
    EXPECT_EQ(info->faceValue, 1);
    EXPECT_GT(info->faceArea, 0.0);
    sum += info->faceArea;
  }
  EXPECT_EQ(index, 2);
  EXPECT_NEAR(sum, room->params.netArea, 1e-6);
  EXPECT_EQ(room->ceilingParts, nullptr) << "the ceiling has no parts";
  FreeUnmanagedItemMemory(record);
}

TEST_F(RoomsZones, AGroupedRoomSelectedAnswersWithItsGroupsRecord) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  vhViewHandle view = planView(d);
  ASSERT_NE(view, nullptr);
  const std::uint64_t hall = roomNumbered(d, 1), office = roomNumbered(d, 2);
  ASSERT_NE(hall, 0u);
  vhEntityData* r = vhGetEntityData(d, hall);
  ASSERT_NE(r, nullptr);
  const std::uint64_t level = r->secondHandle;
  const std::uint64_t group = static_cast<const vhRoomData*>(r->payload)->params.roomGroupHandle;
  FreeUnmanagedItemMemory(r);
  ASSERT_NE(group, 0u);
  vhSetCurrLevel(d, level);
  // Nothing selected: the current level's record.
  vhEntityData* selected = vhGetSelectedEntities(d);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->kind, VH_KIND_LEVEL);
  EXPECT_EQ(selected->handle, level);
  freeChain(selected);
  vhZoomAndSelectEntity(view, hall);
  selected = vhGetSelectedEntities(d);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->kind, VH_KIND_ROOM_GROUP);
  EXPECT_EQ(selected->handle, group);
  const auto* data = static_cast<const vhRoomGroupData*>(selected->payload);
  EXPECT_EQ(data->selectedRoomHandle, hall);
  // Its members' records with their own chains; one free takes them all.
  int members = 0;
  for (const vhEntityData* m = data->rooms; m; m = m->next, ++members) {
    EXPECT_EQ(m->kind, VH_KIND_ROOM);
    EXPECT_NE(static_cast<const vhRoomData*>(m->payload)->level, nullptr);
  }
  EXPECT_EQ(members, 2);
  EXPECT_EQ(selected->next, nullptr);
  freeChain(selected);
  // A room of no group answers with its own record.
  vhZoomAndSelectEntity(view, office);
  selected = vhGetSelectedEntities(d);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->kind, VH_KIND_ROOM);
  EXPECT_EQ(selected->handle, office);
  freeChain(selected);
}

namespace {

// The handle of the layer of the name and whether an entity uses it.
std::pair<std::uint64_t, bool> layerNamed(vhDocHandle d, const std::u16string& name) {
  std::pair<std::uint64_t, bool> out{0, false};
  for (vhLayerData* l = vhGetLayersList(d); l;) {
    if (std::u16string(l->name) == name) out = {l->handle, l->inUse != 0};
    vhLayerData* next = l->next;
    FreeUnmanagedMemory(l);
    l = next;
  }
  return out;
}

bool exists(vhDocHandle d, std::uint64_t handle) {
  vhEntityData* r = vhGetEntityData(d, handle);
  FreeUnmanagedItemMemory(r);
  return r != nullptr;
}

}  // namespace

TEST_F(RoomsZones, ErasingALayerOnOneStoreyKeepsTheOthersAndTakesPlainEntities) {
  vhDocHandle d = example("two-storeys");
  ASSERT_NE(d, nullptr);
  const auto names = namesOf(dir / "two-storeys.names.txt");
  ASSERT_TRUE(names.count("L0") && names.count("L1") && names.count("W1") && names.count("W5"));
  const std::uint64_t walls = layerNamed(d, u"VhWallsLayerName").first;
  ASSERT_NE(walls, 0u);
  // No current level and no level named: nothing goes; nor for a layer handle of nothing.
  vhDeleteLayerEntities(d, walls, 0);
  EXPECT_TRUE(exists(d, names.at("W1")));
  vhDeleteLayerEntities(d, 0xFFFFFF, names.at("L0"));
  EXPECT_TRUE(exists(d, names.at("W1")));
  vhDeleteLayerEntities(d, walls, names.at("L0"));
  for (const char* wall : {"W1", "W2", "W3", "W4"}) EXPECT_FALSE(exists(d, names.at(wall))) << wall;
  for (const char* wall : {"W5", "W6", "W7", "W8"}) EXPECT_TRUE(exists(d, names.at(wall))) << wall;
  EXPECT_TRUE(exists(d, names.at("R1"))) << "the room is on its own layer";
  // The doors layer (the plain line of no storey) named with the upper storey: the walls stay.
  const std::uint64_t doors = layerNamed(d, u"VhDoorsLayerName").first;
  ASSERT_NE(doors, 0u);
  vhDeleteLayerEntities(d, doors, names.at("L1"));
  EXPECT_TRUE(exists(d, names.at("W5")));
  // Each erase is one step.
  vhUndo(d);
  vhUndo(d);
  EXPECT_TRUE(exists(d, names.at("W1")));
  vhRedo(d);
  EXPECT_FALSE(exists(d, names.at("W1")));
  // The current level when none is named.
  vhSetCurrLevel(d, names.at("L1"));
  vhDeleteLayerEntities(d, walls, 0);
  for (const char* wall : {"W5", "W6", "W7", "W8"}) EXPECT_FALSE(exists(d, names.at(wall))) << wall;
  vhUndo(d);
  EXPECT_TRUE(exists(d, names.at("W5")));
  // The legends of the current storey: none in this drawing, nothing else goes.
  vhDeleteLayoutEntities(d);
  EXPECT_TRUE(exists(d, names.at("W5")));
  vhDeleteLayerEntities(nullptr, walls, 0);
  vhDeleteLayoutEntities(nullptr);
}

namespace {

void renameLevel(vhDocHandle d, std::uint64_t level, const std::u16string& name) {
  vhEntityData* r = vhGetEntityData(d, level);
  ASSERT_NE(r, nullptr);
  auto* data = static_cast<vhLevelData*>(r->payload);
  std::fill(std::begin(data->name), std::end(data->name), 0);
  name.copy(data->name, std::min<std::size_t>(name.size(), VH_NAME_UNITS - 1));
  vhModifyEntity(d, r, 3);
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST_F(RoomsZones, StoreyFilesOfEqualOrEmptyNamesDoNotReplaceEachOther) {
  vhDocHandle d = example("two-storeys");
  ASSERT_NE(d, nullptr);
  const auto names = namesOf(dir / "two-storeys.names.txt");
  const fs::path out = dir / "dxf";
  fs::create_directories(out);
  // "A/B" and "A:B" both come out as "A_B".
  renameLevel(d, names.at("L0"), u"A/B");
  renameLevel(d, names.at("L1"), u"A:B");
  vhChar error[256] = {};
  ASSERT_TRUE(vhExportDxf(d, u16(out.string()).c_str(), error)) << std::string(error, error + 40).c_str();
  EXPECT_EQ(filesIn(out), (std::vector<std::string>{"A_B (2).dxf", "A_B.dxf"}));
  // An empty name.
  fs::remove_all(out);
  fs::create_directories(out);
  renameLevel(d, names.at("L0"), u"");
  renameLevel(d, names.at("L1"), u"Upper");
  ASSERT_TRUE(vhExportDxf(d, u16(out.string()).c_str(), error));
  EXPECT_EQ(filesIn(out), (std::vector<std::string>{"Upper.dxf", "_.dxf"}));
  // A target that cannot be replaced (a folder of its name): the export fails with its reason,
  // the files before it stay, and no partial file is left beside it.
  fs::remove(out / "Upper.dxf");
  fs::create_directories(out / "Upper.dxf" / "inside");
  EXPECT_FALSE(vhExportDxf(d, u16(out.string()).c_str(), error));
  EXPECT_EQ(std::u16string(error).rfind(u"vhSaveAsDistinctDB: ", 0), 0u);
  EXPECT_EQ(filesIn(out), (std::vector<std::string>{"Upper.dxf", "_.dxf"}));
  EXPECT_FALSE(vhExportDxf(nullptr, u16(out.string()).c_str(), error));
  EXPECT_FALSE(vhExportDxf(d, nullptr, error));
}

TEST_F(RoomsZones, TheShadowRenderersFileLeavesAnEarlierOneAsItWasWhenItCannotBeWritten) {
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  const fs::path target = dir / "shadows.txt";
  std::ofstream(target) << "earlier";
  // The file the export fills before it replaces the target cannot be made: a folder has its name.
  fs::create_directories(dir / "shadows.txt.partial");
  vhChar error[256] = {};
  EXPECT_FALSE(vhExportShadowRenderingData(d, u16(target.string()).c_str(), error));
  EXPECT_EQ(std::u16string(error).rfind(u"vhExportShadowRenderingData: ", 0), 0u);
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "earlier");
  EXPECT_FALSE(fs::exists(dir / "shadows.txt.partial"));
  EXPECT_FALSE(vhExportShadowRenderingData(nullptr, u16(target.string()).c_str(), error));
}

// A target the finished file cannot replace (a folder, "." or ".."): false with the reason, and
// nothing of the export is left behind.
TEST_F(RoomsZones, TheShadowRenderersFileLeavesNothingWhenItsTargetIsAFolder) {
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  const fs::path out = dir / "out";
  fs::create_directories(out / "folder" / "inside");
  for (const fs::path& target : {out / "folder", out / ".", out / "folder" / ".."}) {
    SCOPED_TRACE(target.string());
    vhChar error[256] = {};
    EXPECT_FALSE(vhExportShadowRenderingData(d, u16(target.string()).c_str(), error));
    EXPECT_EQ(std::u16string(error).rfind(u"vhExportShadowRenderingData: ", 0), 0u);
    EXPECT_GT(std::u16string(error).size(), 30u);
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(out)) left.push_back(e.path().lexically_relative(out).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "folder/inside"}));
  }
}

TEST_F(RoomsZones, TheAcFormOfADrawingDropsWhatItsOptionsDoNotEnable) {
  // Made once; each case opens the file again with its options (the pass changes the drawing in
  // memory only).
  vhDocHandle made = example("reduced");
  ASSERT_NE(made, nullptr);
  const auto names = namesOf(dir / "reduced.names.txt");
  const std::u16string dwg = u16((dir / "reduced.dwg").string());
  struct Case {
    std::uint8_t byte8;
    bool reduced;     // bit 1: curtain walls made ordinary, legends and layout layers gone
    bool energyKept;  // bit 0, or no reduction: the thermal bridge and the unconditioned room stay
  };
  // The curtain wall's structure in the catalogue, so that only the reduction takes it away.
  HostCatalogue catalogue;
  catalogue.add(2, 9, 902).transparent(1.2, 1.2);
  for (const Case& c : {Case{0, false, true}, Case{2, true, false}, Case{3, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.byte8));
    vhDocOptions options{};
    options.layerFlags = c.byte8;
    vhDocHandle d = vhCreateDoc(dwg.c_str(), catalogue.first(), nullptr, &options, g_buffer);
    ASSERT_NE(d, nullptr);
    docs.push_back(d);
    vhEntityData* curtain = vhGetEntityData(d, names.at("C1"));
    ASSERT_NE(curtain, nullptr);
    const auto* wall = static_cast<const vhWallData*>(curtain->payload);
    EXPECT_EQ(wall->wallType, c.reduced ? 0 : 2);
    EXPECT_EQ(wall->structure, c.reduced ? -1 : 2);
    FreeUnmanagedItemMemory(curtain);
    EXPECT_EQ(exists(d, names.at("B1")), c.energyKept);
    EXPECT_EQ(exists(d, names.at("R2")), c.energyKept);
    EXPECT_TRUE(exists(d, names.at("R1")));
    EXPECT_EQ(layerNamed(d, u"VhThermalBridgeLayerName").first != 0, c.energyKept);
    EXPECT_EQ(layerNamed(d, u"VhUnConditionedRoomsLayerName").first != 0, c.energyKept);
    EXPECT_NE(layerNamed(d, u"VhWallsLayerName").first, 0u);
  }
}
