// Rooms of a building through the C interface: the level examples made by vhsample, opened with
// vhCreateDoc, their room handles listed and their records read with net areas on the inner
// wall faces; null and closed handles answer with the failure values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

#include "level_rooms_fixture.h"

namespace {

// Walls 1 and 2 (and the advanced obstructions' structure 1), 0.3 thick like the examples' walls.
HostCatalogue wallsCatalogue() {
  HostCatalogue c;
  c.add(1, 1, 101).opaque(0.3).layer(0.3, u"core");
  c.add(2, 1, 102).opaque(0.3).layer(0.3, u"core");
  return c;
}

}  // namespace

TEST_F(LevelRooms, RoomAreasOfTheLevelExamples) {
  struct Case {
    const char* name;
    std::vector<double> netAreas;  // sorted
    bool catalogue = false;
  };
  const Case cases[] = {
      {"one-room", {74.69}},
      {"two-rooms", {4.7 * 7.7, 4.7 * 7.7}},
      {"cross", {4.7 * 3.7, 4.7 * 3.7, 4.7 * 3.7, 4.7 * 3.7}},
      {"courtyard", {5.7 * 3.7, 19.7 * 15.7 - 6.3 * 4.3}},
      {"two-storeys", {74.69, 74.69}},
      {"obstacles", {74.69 - 0.25 - 1.5 - 0.6}},
      // A1 keeps its structure and bounds the unconditioned room; without a catalogue the
      // structure is reset on loading and it stands in the room like B1.
      {"courtyard-obstacles", {5.7 * 3.7 - 1.0, 19.7 * 15.7 - 6.3 * 4.3}, true},
      {"courtyard-obstacles", {5.7 * 3.7 - 1.0 - 0.3, 19.7 * 15.7 - 6.3 * 4.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostCatalogue catalogue = wallsCatalogue();
    vhDocHandle d = example(c.name, c.catalogue ? catalogue.first() : nullptr);
    if (!d) continue;
    std::vector<RoomSeen> seen = rooms(d);
    ASSERT_EQ(seen.size(), c.netAreas.size());
    EXPECT_EQ(vhGetTotalRoomsNumber(d), static_cast<std::int32_t>(seen.size()));
    std::sort(seen.begin(), seen.end(), [](const RoomSeen& a, const RoomSeen& b) { return a.netArea < b.netArea; });
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_NEAR(seen[i].netArea, c.netAreas[i], 1e-6);
      EXPECT_GT(seen[i].netVolume, 0.0);
    }
  }
}

TEST_F(LevelRooms, ObstructionsTakeTheirPrismsOffTheNetVolumeInEveryLoad) {
  // The bounded one up to the room's top, the two overlapping ones counted once, the structured
  // advanced one in the conditioned room like the others; twice, and the same each time.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    vhDocHandle d = example("obstacles");
    if (!d) return;
    const std::vector<RoomSeen> seen = rooms(d);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].netArea, 74.69 - 0.25 - 1.5 - 0.6, 1e-9);
    EXPECT_NEAR(seen[0].netVolume, 224.07 - 0.75 - 1.5 - 0.9, 1e-9);
    vhDestroyDocument(d);
    docs.clear();
  }
  // The inner room of the courtyard is unconditioned: the structured advanced obstruction does not
  // stand in it, the plain one does.
  HostCatalogue catalogue = wallsCatalogue();
  vhDocHandle d = example("courtyard-obstacles", catalogue.first());
  ASSERT_NE(d, nullptr);
  std::vector<RoomSeen> seen = rooms(d);
  ASSERT_EQ(seen.size(), 2u);
  std::sort(seen.begin(), seen.end(), [](const RoomSeen& a, const RoomSeen& b) { return a.netArea < b.netArea; });
  EXPECT_FALSE(seen[0].conditioned);
  EXPECT_NEAR(seen[0].netVolume, 63.27 - 2.0, 1e-9);
}

TEST_F(LevelRooms, NullAndClosedHandlesListNothing) {
  std::int32_t zones = 7, count = 7;
  std::uint64_t* zoneHandles = reinterpret_cast<std::uint64_t*>(this);
  std::uint64_t* roomHandles = reinterpret_cast<std::uint64_t*>(this);
  EXPECT_FALSE(vhGetRoomsZonesIds(nullptr, &zones, &zoneHandles, &count, &roomHandles));
  EXPECT_EQ(zones, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(zoneHandles, nullptr);
  EXPECT_EQ(roomHandles, nullptr);
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  vhDestroyDocument(d);
  docs.clear();
  count = 7;
  EXPECT_FALSE(vhGetRoomsZonesIds(d, &zones, &zoneHandles, &count, &roomHandles));
  EXPECT_EQ(count, 0);
}

TEST_F(LevelRooms, ARoomsRecordWithItsFloorPartsGoesBackThroughModify) {
  // The part's new structure is in the catalogue (one that names nothing would be reset as the
  // room's edit re-applies the catalogue), with the thickness the part is given.
  HostCatalogue catalogue;
  catalogue.add(7, 2, 207).opaque(0.12);
  vhDocHandle d = example("one-room-parts", catalogue.first());
  ASSERT_NE(d, nullptr);
  const Listed ids = listed(d);
  ASSERT_TRUE(ids.ok);
  EXPECT_EQ(ids.zones.size(), 1u);
  ASSERT_EQ(ids.rooms.size(), 1u);
  const std::uint64_t room = ids.rooms[0];
  const std::uint64_t zone = ids.zones.empty() ? 0 : ids.zones[0];
  vhEntityData* record = vhGetEntityData(d, room);
  ASSERT_NE(record, nullptr);
  auto* data = static_cast<vhRoomData*>(record->payload);
  EXPECT_EQ(data->params.zoneHandle, zone);
  EXPECT_NEAR(data->params.netArea, 74.69, 1e-6);
  EXPECT_EQ(data->floorPartFlag, 1);
  EXPECT_EQ(data->floorPartHasRegion, 1);
  ASSERT_NE(data->floorParts, nullptr);
  ASSERT_NE(data->floorParts->next, nullptr);
  EXPECT_EQ(data->floorParts->next->next, nullptr);
  // The first part gets a structure of its own, the room a new name and offset.
  auto* part = static_cast<vhSlabPartInfo*>(data->floorParts->payload);
  part->fromLevel = 0;
  part->structure = 7;
  part->thickness = 0.12;
  const std::u16string name = u"Hall <&>";
  std::fill(std::begin(data->params.name), std::end(data->params.name), 0);
  name.copy(data->params.name, name.size());
  data->value1 = 0.05;
  vhModifyEntity(d, record, 3);
  record = vhGetEntityData(d, room);
  ASSERT_NE(record, nullptr);
  data = static_cast<vhRoomData*>(record->payload);
  EXPECT_EQ(std::u16string(data->params.name), name);
  EXPECT_DOUBLE_EQ(data->value1, 0.05);
  ASSERT_NE(data->floorParts, nullptr);
  part = static_cast<vhSlabPartInfo*>(data->floorParts->payload);
  EXPECT_EQ(part->fromLevel, 0);
  EXPECT_EQ(part->structure, 7);
  EXPECT_DOUBLE_EQ(part->thickness, 0.12);
  EXPECT_EQ(data->params.number, 1);
  FreeUnmanagedItemMemory(record);
}

// The records of one kind among the drawing's handles (the caller frees them).
std::vector<vhEntityData*> recordsOfKind(vhDocHandle d, int kind) {
  std::vector<vhEntityData*> out;
  for (std::uint64_t handle = 1; handle < 4096; ++handle)
    if (vhEntityData* r = vhGetEntityData(d, handle)) {
      if (r->kind == kind)
        out.push_back(r);
      else
        FreeUnmanagedItemMemory(r);
    }
  return out;
}

TEST_F(LevelRooms, SplittingTheCrossedWallsOfTheCross) {
  // Walls 1 (outside) and 2 (the crossing walls, an AC divider), 0.3 thick like the example's.
  HostCatalogue c = wallsCatalogue();
  static_cast<vhOpaqueStructureData*>(c.records.back().subRecord)->colorCode = 1;
  vhDocHandle d = example("cross", &c.records.front());
  ASSERT_NE(d, nullptr);
  auto wallCount = [&] {
    std::vector<vhEntityData*> walls = recordsOfKind(d, VH_KIND_WALL);
    for (vhEntityData* r : walls) FreeUnmanagedItemMemory(r);
    return walls.size();
  };
  ASSERT_EQ(wallCount(), 6u);
  std::vector<vhEntityData*> windows = recordsOfKind(d, VH_KIND_WINDOW);
  ASSERT_EQ(windows.size(), 1u);
  const std::uint64_t window = windows[0]->handle, bottomWall = static_cast<vhWindowData*>(windows[0]->payload)->hostWallHandle;
  FreeUnmanagedItemMemory(windows[0]);

  EXPECT_EQ(vhSplitCrossedWalls(d, 1, 0.001), 2);  // the two dividers, where they cross
  EXPECT_EQ(wallCount(), 8u);
  EXPECT_EQ(vhSplitCrossedWalls(d, 0, 0.001), 4);  // the outer walls where the dividers meet them
  EXPECT_EQ(wallCount(), 12u);
  EXPECT_EQ(vhSplitCrossedWalls(d, 0, 0.001), 0);
  for (const RoomSeen& room : rooms(d)) EXPECT_NEAR(room.netArea, 4.7 * 3.7, 1e-6);
  // The window stands on the new piece of the bottom wall.
  vhEntityData* record = vhGetEntityData(d, window);
  ASSERT_NE(record, nullptr);
  const std::uint64_t host = static_cast<vhWindowData*>(record->payload)->hostWallHandle;
  FreeUnmanagedItemMemory(record);
  EXPECT_NE(host, bottomWall);
  record = vhGetEntityData(d, host);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, VH_KIND_WALL);
  FreeUnmanagedItemMemory(record);
}

// A level's height set through its record changes the volumes of its rooms; undo and redo take
// them back and forth. A room's floor offset changes that room's volume only.
TEST_F(LevelRooms, LevelAndRoomRecordsChangeTheVolumesAndUndoBringsThemBack) {
  vhDocHandle d = example("two-rooms");
  ASSERT_NE(d, nullptr);
  auto volumes = [&] {
    std::vector<double> out;
    for (const RoomSeen& r : rooms(d)) out.push_back(r.netVolume);
    return out;
  };
  const std::vector<double> before = volumes();
  ASSERT_EQ(before.size(), 2u);
  vhEntityData* levels = vhGetLevelsList(d);
  ASSERT_NE(levels, nullptr);
  const std::uint64_t levelHandle = levels->handle;
  FreeUnmanagedItemMemory(levels);
  // The host works on its current level (a switch of level starts a new undo history).
  vhSetCurrLevel(d, levelHandle);
  vhEntityData* level = vhGetEntityData(d, levelHandle);
  ASSERT_NE(level, nullptr);
  auto* data = static_cast<vhLevelData*>(level->payload);
  const double height = data->height;
  data->height = height + 1.0;
  vhModifyEntity(d, level, 3);
  const std::vector<double> taller = volumes();
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_GT(taller[i], before[i] + 1.0) << "room " << i;
  }
  vhUndo(d);
  const std::vector<double> undone = volumes();
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(undone[i], before[i], 1e-9) << "room " << i;
  vhRedo(d);
  const std::vector<double> redone = volumes();
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(redone[i], taller[i], 1e-9) << "room " << i;

  // The first room's floor raised by 0.5: its volume falls by its area times 0.5, the other's stays.
  const Listed ids = listed(d);
  ASSERT_TRUE(ids.ok);
  ASSERT_EQ(ids.rooms.size(), 2u);
  const std::uint64_t first = ids.rooms[0];
  vhEntityData* room = vhGetEntityData(d, first);
  ASSERT_NE(room, nullptr);
  auto* roomData = static_cast<vhRoomData*>(room->payload);
  const double area = roomData->params.netArea;
  roomData->value1 += 0.5;
  vhModifyEntity(d, room, 3);
  const std::vector<double> raised = volumes();
  EXPECT_NEAR(raised[0], redone[0] - 0.5 * area, 1e-6);
  EXPECT_NEAR(raised[1], redone[1], 1e-9);
}

TEST_F(LevelRooms, NumberingQuestionsAndAZoneAdded) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const Listed ids = listed(d);
  ASSERT_TRUE(ids.ok);
  ASSERT_EQ(ids.zones.size(), 1u);
  const std::uint64_t zone = ids.zones[0];
  std::uint64_t office = 0, wall = 0;
  for (const std::uint64_t handle : ids.rooms) {
    vhEntityData* r = vhGetEntityData(d, handle);
    if (r && r->kind == VH_KIND_ROOM && static_cast<const vhRoomData*>(r->payload)->params.number == 2) {
      office = handle;
      wall = r->secondHandle;  // the level: an object that is no zone
    }
    FreeUnmanagedItemMemory(r);
  }
  ASSERT_NE(office, 0u);
  // Rooms 1, 2 and 3 and their group's 4 in the zone.
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, zone, 0), 5);
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, zone, office), 2);
  EXPECT_TRUE(vhConditionedRoomNrExists_excludeRoom(d, zone, 4, office));
  EXPECT_FALSE(vhConditionedRoomNrExists_excludeRoom(d, zone, 2, office));
  EXPECT_FALSE(vhConditionedRoomNrExists_excludeRoom(d, zone, 1, 0)) << "nothing left out: no search";
  EXPECT_EQ(vhGetFirstFreeUnconditionedRoomNr(d, 0), 1);
  EXPECT_FALSE(vhUnconditionedRoomNrExists_excludeRoom(d, 1, office));
  // Handles that name nothing or another class, and no document, answer the failure values.
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, 0xFFFFFF, 0), 0);
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, wall, 0), 0);
  EXPECT_FALSE(vhConditionedRoomNrExists_excludeRoom(d, wall, 1, office));
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(nullptr, zone, 0), 0);
  EXPECT_EQ(vhAddZone(d, nullptr), 0u);
  // A zone added: listed, empty, its name cut to its field.
  vhZoneData z{};
  z.number = 8;
  std::fill(std::begin(z.name), std::end(z.name), u'x');  // no terminator
  const std::uint64_t added = vhAddZone(d, &z);
  ASSERT_NE(added, 0u);
  EXPECT_EQ(vhGetFirstFreeConditionedRoomNr(d, added, 0), 1);
  const Listed after = listed(d);
  ASSERT_TRUE(after.ok);
  EXPECT_EQ(after.zones.size(), 2u);
}

TEST_F(LevelRooms, TheHallsGroupRecordSumsItsRoomsAndGoesBackThroughModify) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const Listed ids = listed(d);
  ASSERT_TRUE(ids.ok);
  const std::vector<std::uint64_t>& handles = ids.rooms;
  ASSERT_EQ(handles.size(), 4u);  // three rooms and the group
  std::uint64_t groupHandle = 0;
  for (std::uint64_t h : handles) {
    vhEntityData* r = vhGetEntityData(d, h);
    ASSERT_NE(r, nullptr);
    if (r->kind == VH_KIND_ROOM_GROUP) groupHandle = h;
    FreeUnmanagedItemMemory(r);
  }
  ASSERT_NE(groupHandle, 0u);
  vhEntityData* record = vhGetEntityData(d, groupHandle);
  ASSERT_NE(record, nullptr);
  auto* data = static_cast<vhRoomGroupData*>(record->payload);
  EXPECT_EQ(data->params.number, 4);
  EXPECT_EQ(data->params.roomGroupHandle, groupHandle);
  // The upper room's part over the hall is open: the group's area is the hall's and the rest.
  EXPECT_NEAR(data->params.netArea, 43.89 + 30.8, 1e-6);
  // The member chain: the gallery above first, its floor part over the hall locked.
  ASSERT_NE(data->rooms, nullptr);
  ASSERT_NE(data->rooms->next, nullptr);
  EXPECT_EQ(data->rooms->next->next, nullptr);
  const auto* gallery = static_cast<const vhRoomData*>(data->rooms->payload);
  EXPECT_EQ(std::u16string(gallery->params.name), u"Gallery");
  EXPECT_EQ(gallery->params.roomGroupHandle, groupHandle);
  int locked = 0;
  for (const vhEntityData* p = gallery->floorParts; p; p = p->next)
    locked += static_cast<const vhSlabPartInfo*>(p->payload)->locked;
  EXPECT_EQ(locked, 1);
  // A new name and number, and the gallery's own record applied through the group's.
  const std::u16string name = u"Hall & gallery";
  std::fill(std::begin(data->params.name), std::end(data->params.name), 0);
  name.copy(data->params.name, name.size());
  data->params.number = 9;
  data->selectedRoomHandle = data->rooms->handle;
  auto* galleryForWrite = static_cast<vhRoomData*>(data->rooms->payload);
  galleryForWrite->value1 = 0.02;
  vhModifyEntity(d, record, 3);
  record = vhGetEntityData(d, groupHandle);
  ASSERT_NE(record, nullptr);
  data = static_cast<vhRoomGroupData*>(record->payload);
  EXPECT_EQ(std::u16string(data->params.name), name);
  EXPECT_EQ(data->params.number, 9);
  ASSERT_NE(data->rooms, nullptr);
  EXPECT_DOUBLE_EQ(static_cast<const vhRoomData*>(data->rooms->payload)->value1, 0.02);
  // A member handle that names nothing changes nothing (the host sees no crash, the group stays).
  data->params.number = 11;
  data->selectedRoomHandle = 0xFFFFFF;
  vhModifyEntity(d, record, 3);
  record = vhGetEntityData(d, groupHandle);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(static_cast<vhRoomGroupData*>(record->payload)->params.number, 9);
  FreeUnmanagedItemMemory(record);
}

// The hall's group joins the hall on the ground floor and the gallery above it. A new elevation or
// a new name of the ground floor keeps the storeys' order and so the group; moving the ground
// floor over the upper storey changes the order and dissolves it.
TEST_F(LevelRooms, TheHallsGroupOutlivesAnElevationEditAndARenameButNotANewOrder) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const std::uint64_t ground = levelsByName(d)[u"L0"], upper = levelsByName(d)[u"L1"];
  ASSERT_NE(ground, 0u);
  ASSERT_NE(upper, 0u);
  // The group each room is in, by the rooms' names.
  const auto groups = [&] {
    std::map<std::u16string, std::uint64_t> in;
    for (const auto& [name, room] : roomsByName(d)) in[name] = room.group;
    return in;
  };
  const std::uint64_t group = groups()[u"Hall"];
  ASSERT_NE(group, 0u);
  ASSERT_EQ(groups()[u"Gallery"], group);
  // The ground floor's own record with a new elevation, its order kept (no storey under it).
  vhEntityData* record = vhGetEntityData(d, ground);
  ASSERT_NE(record, nullptr);
  auto* level = static_cast<vhLevelData*>(record->payload);
  level->elevation = -0.5;
  ASSERT_TRUE(vhExeModifyLevelCommand(d, ground, level));
  EXPECT_EQ(groups()[u"Hall"], group);
  EXPECT_EQ(groups()[u"Gallery"], group);
  // A new name through the host's record.
  const std::u16string name = u"Ground floor";
  std::fill(std::begin(level->name), std::end(level->name), 0);
  name.copy(level->name, name.size());
  vhModifyEntity(d, record, 3);
  EXPECT_EQ(groups()[u"Hall"], group);
  EXPECT_EQ(groups()[u"Gallery"], group);
  // Over the upper storey: a new order.
  record = vhGetEntityData(d, ground);
  ASSERT_NE(record, nullptr);
  level = static_cast<vhLevelData*>(record->payload);
  EXPECT_EQ(std::u16string(level->name), name);
  level->prevLevelHandle = upper;
  ASSERT_TRUE(vhExeModifyLevelCommand(d, ground, level));
  FreeUnmanagedItemMemory(record);
  EXPECT_EQ(groups()[u"Hall"], 0u);
  EXPECT_EQ(groups()[u"Gallery"], 0u);
  EXPECT_EQ(vhGetEntityData(d, group), nullptr);
}

// A storey put between the hall's two storeys parts the hall and the gallery, as the drawing's load
// would (it links a group's members storey by storey); one put on top leaves them grouped. An undo
// takes the storey back with the group.
TEST_F(LevelRooms, AStoreyPutBetweenTheHallsTwoPartsTheirGroupAsTheNextLoadWould) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const std::uint64_t ground = levelsByName(d)[u"L0"], upper = levelsByName(d)[u"L1"];
  ASSERT_NE(ground, 0u);
  ASSERT_NE(upper, 0u);
  // Walls 0.3 wide on their centre lines: the hall 5.7 x 7.7; the gallery 9.7 x 7.7, less its
  // part over the hall while the two are grouped.
  const auto expect = [&](vhDocHandle doc, bool grouped, const char* when) {
    SCOPED_TRACE(when);
    auto now = roomsByName(doc);
    EXPECT_NEAR(now[u"Hall"].netArea, 5.7 * 7.7, 1e-9);
    EXPECT_NEAR(now[u"Gallery"].netArea, grouped ? 9.7 * 7.7 - 5.7 * 7.7 : 9.7 * 7.7, 1e-9);
    EXPECT_EQ(now[u"Hall"].group != 0, grouped);
    EXPECT_EQ(now[u"Gallery"].group != 0, grouped);
  };
  // The new storeys take the upper storey's record with a name, an elevation and a place.
  const auto add = [&](const std::u16string& name, double elevation, std::uint64_t previous) {
    vhEntityData* record = vhGetEntityData(d, upper);
    ASSERT_NE(record, nullptr);
    vhLevelData level = *static_cast<const vhLevelData*>(record->payload);
    FreeUnmanagedItemMemory(record);
    std::fill(std::begin(level.name), std::end(level.name), 0);
    name.copy(level.name, name.size());
    level.elevation = elevation;
    level.prevLevelHandle = previous;
    level.nextLevelHandle = 0;
    ASSERT_TRUE(vhExeAddLevelCommand(d, &level));
  };
  expect(d, true, "opened");
  add(u"Roof", 6.6, upper);
  expect(d, true, "a storey on top");
  add(u"Mezzanine", 3.3, ground);
  expect(d, false, "a storey between");
  const fs::path saved = dir / "hall-mezzanine.dwg";
  ASSERT_TRUE(vhSaveDB(d, u16(saved.string()).c_str(), g_buffer));
  vhDocHandle reopened = vhCreateDoc(u16(saved.string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
  ASSERT_NE(reopened, nullptr);
  docs.push_back(reopened);
  expect(reopened, false, "saved and opened again");
  vhUndo(d);
  expect(d, true, "the storey between undone");
}

// The hall's storey deleted: the hall leaves its group on the way, the group of one room goes and
// the gallery gets its whole floor back (9.7 x 7.7), in the drawing and in the drawing opened
// again; an undo brings the storey back with the group.
TEST_F(LevelRooms, TheHallsStoreyDeletedTakesItsGroupWithItAndGivesTheGalleryItsWholeFloor) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const std::uint64_t ground = levelsByName(d)[u"L0"];
  ASSERT_NE(ground, 0u);
  const auto gallery = [this](vhDocHandle doc) {
    const RoomInGroup room = roomsByName(doc)[u"Gallery"];
    return std::pair<double, std::uint64_t>{room.netArea, room.group};
  };
  const auto [before, group] = gallery(d);
  EXPECT_NEAR(before, 9.7 * 7.7 - 5.7 * 7.7, 1e-9);
  ASSERT_NE(group, 0u);
  ASSERT_TRUE(vhDeleteLevelCommand(d, ground));
  EXPECT_NEAR(gallery(d).first, 9.7 * 7.7, 1e-9);
  EXPECT_EQ(gallery(d).second, 0u);
  EXPECT_EQ(vhGetEntityData(d, group), nullptr) << "the group is gone";
  const fs::path saved = dir / "hall-upper.dwg";
  ASSERT_TRUE(vhSaveDB(d, u16(saved.string()).c_str(), g_buffer));
  vhDocHandle reopened = vhCreateDoc(u16(saved.string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
  ASSERT_NE(reopened, nullptr);
  docs.push_back(reopened);
  EXPECT_NEAR(gallery(reopened).first, 9.7 * 7.7, 1e-9);
  EXPECT_EQ(gallery(reopened).second, 0u);
  vhUndo(d);
  EXPECT_NEAR(gallery(d).first, 9.7 * 7.7 - 5.7 * 7.7, 1e-9) << "undone";
  EXPECT_EQ(gallery(d).second, group) << "undone";
}

// The hall with a third storey, its loft grouped over the gallery: the gallery taken out from
// between the hall and the loft (its storey deleted, or the gallery erased) dissolves the group (the
// loft gets its whole floor, 3.7 x 7.7, where it stood open to the gallery), in the drawing and in
// the drawing opened again; an undo brings the group back.
TEST_F(LevelRooms, TheMiddleRoomOfAThreeStoreyGroupTakenOutDissolvesTheGroup) {
  const fs::path text = dir / "hall3.txt", dwg = dir / "hall3.dwg";
  {
    std::ifstream hall(std::string(VHCAD_LEVEL_EXAMPLES) + "/hall.txt");
    std::ofstream out(text);
    for (std::string line; std::getline(hall, line);)
      if (line.rfind("group ", 0) != 0) out << line << "\n";
    out << "level L2 elevation 6.6 height 3.0 ceiling 0.3\n"
           "wall WA 0 0 10 0 structure 1\nwall WB 10 0 10 8 structure 1\n"
           "wall WC 10 8 0 8 structure 1\nwall WD 0 8 0 0 structure 1\nwall WE 4 0 4 8 structure 1\n"
           "room R4 2 4 number 5 label Loft floor-parts on zone Z1\nroom R5 7 4 number 6 label Attic zone Z1\n"
           "group G1 R1 R2 R4 number 4 label Hall\n";
  }
  const std::string command = std::string(VHCAD_SAMPLE) + " building " + text.string() + " " + dwg.string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::pair<const char*, bool> ways[] = {{"the middle storey deleted", true}, {"the gallery erased", false}};
  for (const auto& [way, deleteStorey] : ways) {
    SCOPED_TRACE(way);
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
    ASSERT_NE(d, nullptr);
    docs.push_back(d);
    const std::uint64_t middle = levelsByName(d)[u"L1"], rooms = layerHandle(d, u"VhConditionedRoomsLayerName");
    ASSERT_NE(middle, 0u);
    ASSERT_NE(rooms, 0u);
    const auto expectGrouped = [&](const char* when) {
      SCOPED_TRACE(when);
      auto now = roomsByName(d);
      EXPECT_NEAR(now[u"Gallery"].netArea, 9.7 * 7.7 - 5.7 * 7.7, 1e-9);
      EXPECT_NEAR(now[u"Loft"].netArea, 0.0, 1e-9) << "open to the gallery below all over";
      EXPECT_TRUE(now[u"Hall"].group && now[u"Gallery"].group && now[u"Loft"].group);
    };
    const auto expectParted = [&](vhDocHandle doc, const char* when) {
      SCOPED_TRACE(when);
      auto now = roomsByName(doc);
      EXPECT_EQ(now.count(u"Gallery"), 0u);
      EXPECT_NEAR(now[u"Hall"].netArea, 5.7 * 7.7, 1e-9);
      EXPECT_NEAR(now[u"Loft"].netArea, 3.7 * 7.7, 1e-9);
      EXPECT_EQ(now[u"Hall"].group, 0u);
      EXPECT_EQ(now[u"Loft"].group, 0u);
    };
    expectGrouped("opened");
    if (deleteStorey)
      ASSERT_TRUE(vhDeleteLevelCommand(d, middle));
    else
      vhDeleteLayerEntities(d, rooms, middle);
    expectParted(d, "taken out");
    const fs::path saved = dir / (std::string(deleteStorey ? "hall3-storey" : "hall3-gallery") + ".dwg");
    ASSERT_TRUE(vhSaveDB(d, u16(saved.string()).c_str(), g_buffer));
    vhDocHandle reopened = vhCreateDoc(u16(saved.string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
    ASSERT_NE(reopened, nullptr);
    docs.push_back(reopened);
    expectParted(reopened, "saved and opened again");
    vhUndo(d);
    expectGrouped("undone");
  }
}

// The ground floor's walls erased under the hall's group (its rooms lose their outlines, the group
// goes) and the step undone and redone: the undo brings the group back with the gallery's floor
// split along the hall again, whichever storey's model comes up to date first, and keeps the redo.
TEST_F(LevelRooms, AnUndoOfTheWallsUnderTheHallsGroupBringsTheGroupBackAndKeepsTheRedo) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  const std::uint64_t ground = levelsByName(d)[u"L0"], walls = layerHandle(d, u"VhWallsLayerName");
  ASSERT_NE(ground, 0u);
  ASSERT_NE(walls, 0u);
  const auto seen = [&] { return roomsByName(d); };
  // Walls 0.3 wide on their centre lines: the hall 5.7 x 7.7, the office 3.7 x 7.7, the gallery
  // 9.7 x 7.7 less its locked part over the hall.
  const auto expectGrouped = [&](const char* when) {
    SCOPED_TRACE(when);
    auto now = seen();
    EXPECT_NEAR(now[u"Hall"].netArea, 5.7 * 7.7, 1e-9);
    EXPECT_NEAR(now[u"Office"].netArea, 3.7 * 7.7, 1e-9);
    EXPECT_NEAR(now[u"Gallery"].netArea, 9.7 * 7.7 - 5.7 * 7.7, 1e-9);
    EXPECT_NE(now[u"Hall"].group, 0u);
    EXPECT_NE(now[u"Gallery"].group, 0u);
  };
  const auto expectErased = [&](const char* when) {
    SCOPED_TRACE(when);
    auto now = seen();
    EXPECT_EQ(now[u"Hall"].netArea, 0.0);
    EXPECT_NEAR(now[u"Gallery"].netArea, 9.7 * 7.7, 1e-9);
    EXPECT_EQ(now[u"Gallery"].group, 0u);
  };
  expectGrouped("opened");
  vhDeleteLayerEntities(d, walls, ground);
  expectErased("erased");
  vhUndo(d);
  expectGrouped("undone");
  vhRedo(d);
  expectErased("redone");
  vhUndo(d);
  expectGrouped("undone again");
}

// The wall between the hall and the office made wider (on its centre line, so into both rooms):
// the gallery above, linked to the hall, keeps its floor open over the hall's new outline at once,
// not only after the next edit of the gallery.
TEST_F(LevelRooms, TheGalleryFollowsTheHallsOutlineWhenAWallOfTheHallChanges) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  std::map<std::string, std::uint64_t> named = names("hall");
  const auto area = [&](const char* name) {
    vhEntityData* r = vhGetEntityData(d, named[name]);
    const double a = r ? static_cast<const vhRoomData*>(r->payload)->params.netArea : -1.0;
    FreeUnmanagedItemMemory(r);
    return a;
  };
  EXPECT_NEAR(area("R1"), 5.7 * 7.7, 1e-9);
  EXPECT_NEAR(area("R2"), 9.7 * 7.7 - 5.7 * 7.7, 1e-9);
  // The wall from x 5.85..6.15 to 5.7..6.3 (0.6), then 5.95..6.05 (0.1).
  for (const auto& [width, hall] : std::vector<std::pair<double, double>>{{0.6, 5.55}, {0.1, 5.8}}) {
    SCOPED_TRACE(width);
    vhEntityData* r = vhGetEntityData(d, named["W5"]);
    ASSERT_NE(r, nullptr);
    static_cast<vhWallData*>(r->payload)->width = width;
    vhModifyEntity(d, r, 3);
    EXPECT_NEAR(area("R1"), hall * 7.7, 1e-9);
    EXPECT_NEAR(area("R2"), 9.7 * 7.7 - hall * 7.7, 1e-9);
  }
}

// Four steps on the hall as a host's user makes them (an upper wall's structure and the office's
// name through their records, then the office and the group selected and erased with the Delete
// key), undone to the start and redone to the end: every undo and redo gives its state's rooms back,
// and the storeys' refresh after a redo starts no step of its own (it dropped the last redo).
TEST_F(LevelRooms, TheHallsStepsUndoneAndRedoneGiveEachStateBack) {
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  std::map<std::string, std::uint64_t> named = names("hall");
  ASSERT_TRUE(named.count("W9") && named.count("R3") && named.count("G1") && named.count("L0"));
  HWND window = vhwinCreateSurface(320, 240, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  vhViewData viewRecord{};
  viewRecord.hwnd = window;
  viewRecord.hdc = GetDC(window);
  std::u16string(u"[VhMainWindow]").copy(viewRecord.name, 255);
  vhViewHandle view = vhAddView(d, viewRecord, 0, g_buffer);
  ASSERT_NE(view, nullptr);
  vhSetEditView(view);
  vhSetCurrLevel(d, named["L0"]);
  const auto state = [&] {
    std::string out;
    for (std::uint64_t h : listed(d).rooms) {
      vhEntityData* r = vhGetEntityData(d, h);
      if (r && r->kind == VH_KIND_ROOM) {
        const RoomParams& p = static_cast<const vhRoomData*>(r->payload)->params;
        out += std::to_string(h) + " " + std::to_string(p.netArea) + " " + std::to_string(p.netVolume) + " " +
               std::to_string(p.roomGroupHandle) + "\n";
      }
      FreeUnmanagedItemMemory(r);
    }
    return out;
  };
  constexpr std::int16_t kDeleteKey = 2;
  const std::vector<std::function<void()>> steps = {
      [&] {
        vhEntityData* r = vhGetEntityData(d, named["W9"]);
        ASSERT_NE(r, nullptr);
        static_cast<vhWallData*>(r->payload)->structure = 2;
        vhModifyEntity(d, r, 3);
      },
      [&] {
        vhEntityData* r = vhGetEntityData(d, named["R3"]);
        ASSERT_NE(r, nullptr);
        auto& p = static_cast<vhRoomData*>(r->payload)->params;
        std::fill(std::begin(p.name), std::end(p.name), 0);
        p.name[0] = u'X';
        vhModifyEntity(d, r, 3);
      },
      [&] {
        vhZoomAndSelectEntity(view, named["R3"]);
        vhViewOnKeyDown(view, kDeleteKey, 0, 0, 0);
      },
      [&] {
        vhZoomAndSelectEntity(view, named["G1"]);
        vhViewOnKeyDown(view, kDeleteKey, 0, 0, 0);
      },
  };
  std::vector<std::string> states = {state()};
  for (const auto& step : steps) {
    step();
    states.push_back(state());
  }
  EXPECT_NE(states[2], states[3]);
  EXPECT_NE(states[3], states[4]);
  for (std::size_t at = steps.size(); at-- > 0;) {
    vhUndo(d);
    EXPECT_EQ(state(), states[at]) << "undone to " << at;
  }
  for (std::size_t at = 1; at <= steps.size(); ++at) {
    vhRedo(d);
    EXPECT_EQ(state(), states[at]) << "redone to " << at;
  }
  vhDestroyView(view);
}

// Seeded random edits of the cross through the host's records (wall widths, the storey's height,
// room floors), each one undo step: undoing them one by one gives each earlier state's room values
// back, redoing them gives the later ones, and the last state equals a save and reload.
TEST_F(LevelRooms, RandomRecordEditsUndoRedoAndAReloadAgree) {
  vhDocHandle d = example("cross");
  ASSERT_NE(d, nullptr);
  std::map<std::string, std::uint64_t> named = names("cross");
  ASSERT_TRUE(named.count("L0") && named.count("W5") && named.count("R1"));
  vhSetCurrLevel(d, named["L0"]);
  auto state = [&](vhDocHandle doc) {
    std::vector<double> out;
    for (const RoomSeen& r : rooms(doc)) {
      out.push_back(r.netArea);
      out.push_back(r.netVolume);
    }
    return out;
  };
  auto expectState = [](const std::vector<double>& got, const std::vector<double>& want, const std::string& when) {
    ASSERT_EQ(got.size(), want.size()) << when;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << when << ", value " << i;
  };
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const char* walls[] = {"W1", "W2", "W5", "W6"};
  const char* roomNames[] = {"R1", "R2", "R3", "R4"};
  std::vector<std::vector<double>> states{state(d)};
  std::vector<std::string> edits;
  for (int step = 0; step < 8; ++step) {
    const int kind = static_cast<int>(unit(random) * 3.0);
    std::string what;
    if (kind == 0) {
      const char* w = walls[static_cast<int>(unit(random) * 4.0)];
      vhEntityData* r = vhGetEntityData(d, named[w]);
      ASSERT_NE(r, nullptr);
      const double width = 0.2 + 0.3 * unit(random);
      static_cast<vhWallData*>(r->payload)->width = width;
      vhModifyEntity(d, r, 3);
      what = std::string(w) + " width " + std::to_string(width);
    } else if (kind == 1) {
      vhEntityData* r = vhGetEntityData(d, named["L0"]);
      ASSERT_NE(r, nullptr);
      const double height = 2.6 + unit(random);
      static_cast<vhLevelData*>(r->payload)->height = height;
      vhModifyEntity(d, r, 3);
      what = "L0 height " + std::to_string(height);
    } else {
      const char* name = roomNames[static_cast<int>(unit(random) * 4.0)];
      vhEntityData* r = vhGetEntityData(d, named[name]);
      ASSERT_NE(r, nullptr);
      const double offset = 0.4 * unit(random);
      static_cast<vhRoomData*>(r->payload)->value1 = offset;
      vhModifyEntity(d, r, 3);
      what = std::string(name) + " floor " + std::to_string(offset);
    }
    edits.push_back(what);
    states.push_back(state(d));
  }
  ASSERT_NE(states.front(), states.back()) << "the edits changed the rooms";
  for (std::size_t k = edits.size(); k-- > 0;) {
    vhUndo(d);
    expectState(state(d), states[k], "after undoing " + edits[k]);
  }
  for (std::size_t k = 0; k < edits.size(); ++k) {
    vhRedo(d);
    expectState(state(d), states[k + 1], "after redoing " + edits[k]);
  }
  const fs::path saved = dir / "cross-edited.dwg";
  ASSERT_TRUE(vhSaveDB(d, u16(saved.string()).c_str(), g_buffer));
  vhDocHandle reopened = vhCreateDoc(u16(saved.string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
  ASSERT_NE(reopened, nullptr);
  docs.push_back(reopened);
  expectState(state(reopened), states.back(), "after a save and reload");
}

TEST_F(LevelRooms, CeilingPartsCarryTheAreasOfTheirFlatCeilingFaces) {
  struct Case {
    const char* name;
    std::uint8_t ownFlatCeiling;  // the record's byte 696
    std::vector<double> ceilingPartAreas;
  };
  const Case cases[] = {
      {"one-room", 1, {}},
      {"one-room-ceiling", 0, {9.7 * 3.85, 9.7 * 3.85}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vhDocHandle d = example(c.name);
    ASSERT_NE(d, nullptr);
    const Listed ids = listed(d);
    ASSERT_EQ(ids.rooms.size(), 1u);
    vhEntityData* record = vhGetEntityData(d, ids.rooms[0]);
    ASSERT_NE(record, nullptr);
    const auto* data = static_cast<const vhRoomData*>(record->payload);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(data)[696], c.ownFlatCeiling);
    EXPECT_NEAR(data->params.netArea, 74.69, 1e-6);
    EXPECT_NEAR(data->params.netVolume, 224.07, 1e-6);
    std::vector<double> areas;
    for (const vhEntityData* p = data->ceilingParts; p; p = p->next) {
      EXPECT_EQ(p->kind, 3);
      const auto* part = static_cast<const vhSlabPartInfo*>(p->payload);
      EXPECT_EQ(part->faceValue, 1);
      areas.push_back(part->faceArea);
    }
    ASSERT_EQ(areas.size(), c.ceilingPartAreas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.ceilingPartAreas[i], 1e-6);
    FreeUnmanagedItemMemory(record);
  }
}

// The 3D side drawing through the C interface: beside the drawing, readable as a drawing with its
// three layers, an old one replaced; false for no document and for a target that cannot be
// written, the folder left as it was.
TEST_F(LevelRooms, TheSideDrawingIsWrittenBesideTheDrawing) {
  EXPECT_FALSE(vhPrepare3Dview(nullptr));
  const fs::path target = dir / "VH5003D.dx";
  for (const char* name : {"cross", "one-room"}) {
    SCOPED_TRACE(name);
    { std::ofstream(target) << "an old file"; }
    vhDocHandle d = example(name);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(vhPrepare3Dview(d));
    ASSERT_TRUE(fs::is_regular_file(target));
    vhChar error[VH_ERROR_BUFFER_UNITS] = {};
    vhDocHandle side = vhCreateDocBase(u16(target.string()).c_str(), error);
    ASSERT_NE(side, nullptr) << "the old file was replaced by a drawing";
    std::vector<std::u16string> names;
    vhLayerData* first = vhGetLayersList(side);
    for (vhLayerData* l = first; l;) {
      names.emplace_back(l->name);
      vhLayerData* next = l->next;
      FreeUnmanagedMemory(l);
      l = next;
    }
    for (const char16_t* layer : {u"OpaqueLayer", u"DoorsLayer", u"WindowsLayer"})
      EXPECT_NE(std::find(names.begin(), names.end(), std::u16string(layer)), names.end());
    vhDestroyDocument(side);
  }
  fs::remove(target);
  fs::create_directory(target);
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(vhPrepare3Dview(d)) << "a folder in the target's place";
  EXPECT_TRUE(fs::is_directory(target));
  fs::remove(target);
}

// Documents closed between edits: each storey's model listens to its own database's rooms, and
// neither outlives the other's listening (the document going first or its models). After each
// closing, the open document's edits, undone and redone, leave what a reload of it gives.
TEST_F(LevelRooms, ADocumentClosedBetweenEditsLeavesTheOthersRoomsAsAReloadGives) {
  const auto named = [&](const char* example) { return names(example); };
  const auto state = [&](vhDocHandle doc) {
    std::vector<double> out;
    for (const RoomSeen& r : rooms(doc)) {
      out.push_back(r.netArea);
      out.push_back(r.netVolume);
    }
    return out;
  };
  const auto close = [&](vhDocHandle doc) {
    docs.erase(std::find(docs.begin(), docs.end(), doc));
    vhDestroyDocument(doc);
  };
  // A wall widened and a room's floor raised, the second undone and redone; then the document as
  // a reload of it sees it.
  const auto edit = [&](vhDocHandle doc, const std::map<std::string, std::uint64_t>& names, int round) {
    vhSetCurrLevel(doc, names.at("L0"));
    vhEntityData* w = vhGetEntityData(doc, names.at("W1"));
    ASSERT_NE(w, nullptr);
    static_cast<vhWallData*>(w->payload)->width = 0.25 + 0.05 * round;
    vhModifyEntity(doc, w, 3);
    vhEntityData* r = vhGetEntityData(doc, names.at("R1"));
    ASSERT_NE(r, nullptr);
    static_cast<vhRoomData*>(r->payload)->value1 = 0.1 * (round + 1);
    vhModifyEntity(doc, r, 3);
    const std::vector<double> edited = state(doc);
    vhUndo(doc);
    vhRedo(doc);
    EXPECT_EQ(state(doc), edited);
    const fs::path saved = dir / ("edited-" + std::to_string(round) + ".dwg");
    ASSERT_TRUE(vhSaveDB(doc, u16(saved.string()).c_str(), g_buffer));
    vhDocHandle reopened = vhCreateDoc(u16(saved.string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
    ASSERT_NE(reopened, nullptr);
    const std::vector<double> reloaded = state(reopened);
    vhDestroyDocument(reopened);
    ASSERT_EQ(reloaded.size(), edited.size());
    for (std::size_t i = 0; i < edited.size(); ++i) EXPECT_NEAR(reloaded[i], edited[i], 1e-6) << "value " << i;
  };
  vhDocHandle first = example("cross");
  ASSERT_NE(first, nullptr);
  const std::map<std::string, std::uint64_t> names = named("cross");
  ASSERT_TRUE(names.count("L0") && names.count("W1") && names.count("R1"));
  edit(first, names, 0);
  vhDocHandle second = vhCreateDoc(u16((dir / "cross.dwg").string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
  ASSERT_NE(second, nullptr);
  docs.push_back(second);
  edit(second, names, 1);
  close(first);
  edit(second, names, 2);
  vhDocHandle third = vhCreateDoc(u16((dir / "cross.dwg").string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
  ASSERT_NE(third, nullptr);
  docs.push_back(third);
  close(second);
  edit(third, names, 3);
}
