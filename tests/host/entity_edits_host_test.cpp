// Thermal bridges, element edits from the host's records and the copy of a storey, as a host
// drives them: the entity command run through the loaded library on the 10 x 8 rectangle of 0.3
// walls, its records filled by the host's panel from the element's own record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "entity_insertion_fixture.h"
#include "vhcad/vh_entity_records.h"

namespace {

class EntityEdits : public EntityInsertion {
protected:
  // A wall structure 0.4 thick, a bridge structure.
  void addStructures() override {
    catalogue.add(2, 1, 2).opaque(0.4);
    catalogue.add(7, 7, 7);
  }
  int runOn(int code, std::uint64_t handle) {
    host.events.commandEnded.clear();
    host.events.prompts.clear();
    EXPECT_TRUE(api().vhExeEntityCommand(doc, code, handle));
    host.pump();
    return host.events.commandEnded.size() == 1 ? host.events.commandEnded.back() : -1;
  }
  // The host's panel answers an edit with the element's own record (the bytes up to the first
  // chain pointer), changed by the edit.
  template <class Payload>
  void answerEditsWith(std::uint64_t handle, std::size_t bytes, std::function<void(Payload&)> change) {
    host.events.onElementData = [this, handle, bytes, change](vhEntityData* r) {
      vhEntityData* own = api().vhGetEntityData(doc, handle);
      ASSERT_NE(own, nullptr);
      ASSERT_EQ(own->kind, r->kind);
      std::memcpy(r->payload, own->payload, bytes);
      api().FreeUnmanagedItemMemory(own);
      change(*static_cast<Payload*>(r->payload));
    };
  }
  int bridgeStructure(std::uint64_t handle) {
    vhEntityData* r = api().vhGetEntityData(doc, handle);
    if (r == nullptr) return -1;
    const int number = static_cast<const vhThermalBridgeData*>(r->payload)->structure;
    api().FreeUnmanagedItemMemory(r);
    return number;
  }
  std::u16string roomName(std::uint64_t handle) {
    vhEntityData* r = api().vhGetEntityData(doc, handle);
    if (r == nullptr) return u"?";
    const std::u16string name(static_cast<const vhRoomData*>(r->payload)->params.name);
    api().FreeUnmanagedItemMemory(r);
    return name;
  }
  struct Level {
    std::uint64_t handle;
    std::u16string name;
    double elevation;
  };
  std::vector<Level> levels() {
    std::vector<Level> out;
    vhEntityData* list = api().vhGetLevelsList(doc);
    for (vhEntityData* r = list; r; r = r->next) {
      const auto* l = static_cast<const vhLevelData*>(r->payload);
      out.push_back({r->handle, l->name, l->elevation});
    }
    for (vhEntityData* r = list; r;) {
      vhEntityData* next = r->next;
      api().FreeUnmanagedItemMemory(r);
      r = next;
    }
    return out;
  }
  void drawRoom() {
    type(u"5,4");
    ASSERT_EQ(run(5), 0);
    ASSERT_NE(roomHandle, 0u);
  }
  // The rectangle with its room, and a copy of the storey above it (the current storey then):
  // the room's handle.
  std::uint64_t roomWithStoreyAbove() {
    drawRectangle();
    drawRoom();
    const std::uint64_t room = roomHandle;
    EXPECT_EQ(runOn(32, levelHandle()), 0);
    return room;
  }
  // The room linking's options, answered from the fields: link (not unlink), and the active
  // list, the storey below's when set.
  std::uint8_t link = 1, belowList = 1;
  void answerLinkOptions() {
    host.events.onOptionsRequest = [this](vhEntityOptions* o) {
      if (o->kind != 8) return;
      o->options[12] = link;
      o->options[13] = belowList;
    };
  }
  std::uint64_t groupOf(std::uint64_t room) {
    vhEntityData* r = api().vhGetEntityData(doc, room);
    if (r == nullptr) return ~0ull;
    const std::uint64_t group = static_cast<const vhRoomData*>(r->payload)->params.roomGroupHandle;
    api().FreeUnmanagedItemMemory(r);
    return group;
  }
};

TEST_F(EntityEdits, BridgesGoAtAClickedCornerAndATypedDistanceAlongAWall) {
  for (int turn = 0; turn < 20; ++turn) api().vhViewOnMouseWheel(view, -120, 100, 75);
  ASSERT_TRUE(readPixelMap());
  drawRectangle();
  const std::vector<std::uint64_t> walls = handlesOf(VH_KIND_WALL);
  ASSERT_EQ(walls.size(), 4u);
  click(0.0, 0.0);
  // The cursor over the first wall, then a typed 2 along it from its nearer end; a word is no
  // distance and asks again.
  host.post([this] {
    api().vhViewOnMouseMove(view, static_cast<int>(std::lround(pixels.x0 + pixels.ax * 3.0)),
                            static_cast<int>(std::lround(pixels.y0)));
  });
  type(u"two");
  type(u"2");
  escape();
  const auto panel = host.events.onElementData;
  host.events.onElementData = [panel](vhEntityData* r) {
    if (r->kind == VH_KIND_THERMAL_BRIDGE) static_cast<vhThermalBridgeData*>(r->payload)->structure = 7;
    panel(r);
  };
  EXPECT_EQ(run(4), 1);
  EXPECT_EQ(prompts(u"strVhCadParamThermBridgeLocation"), 4);
  const std::vector<std::uint64_t> bridges = handlesOf(VH_KIND_THERMAL_BRIDGE);
  ASSERT_EQ(bridges.size(), 2u);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> joined;
  for (std::uint64_t b : bridges) {
    vhEntityData* r = api().vhGetEntityData(doc, b);
    ASSERT_NE(r, nullptr);
    const auto* data = static_cast<const vhThermalBridgeData*>(r->payload);
    joined.emplace_back(std::min(data->leftWallHandle, data->rightWallHandle),
                        std::max(data->leftWallHandle, data->rightWallHandle));
    api().FreeUnmanagedItemMemory(r);
  }
  EXPECT_EQ(joined[0], std::make_pair(walls.front(), walls.back())) << "the corner of the first and last walls";
  EXPECT_EQ(joined[1], std::make_pair(walls.front(), walls.front())) << "on the first wall alone";
  EXPECT_EQ(bridgeStructure(bridges[0]), 7);

  // A host that leaves the record as it came has the zeros applied: structure 0, which the
  // catalogue lacks and marks missing (-1).
  host.events.onElementData = [](vhEntityData*) {};
  EXPECT_EQ(runOn(20, bridges[0]), 0);
  EXPECT_EQ(bridgeStructure(bridges[0]), -1);
  EXPECT_EQ(bridgeStructure(bridges[1]), 7);
}

TEST_F(EntityEdits, TheHostsRecordChangesAWallAndARoomAndMismatchesFail) {
  drawRectangle();
  drawRoom();
  const std::uint64_t firstWall = handlesOf(VH_KIND_WALL).front();
  // The catalogue's structure 2 is 0.4 thick: the wall takes it and its width.
  answerEditsWith<vhWallData>(firstWall, sizeof(vhWallData), [](vhWallData& w) {
    w.structure = 2;
    w.width = 0.4;
  });
  EXPECT_EQ(runOn(17, firstWall), 0);
  EXPECT_NEAR(netAreaOf(roomHandle), 9.7 * 7.65, 1e-6);
  api().vhUndo(doc);
  EXPECT_NEAR(netAreaOf(roomHandle), 9.7 * 7.7, 1e-6);  // the edit is one undo step

  // A window's or a saw-tooth roof's edit on a wall, a wall's on nothing.
  const struct {
    int code;
    std::uint64_t handle;
    bool noEntity;
  } refusals[] = {{18, firstWall, false}, {24, firstWall, true}, {17, 4000, true}};
  for (const auto& c : refusals) {
    EXPECT_EQ(runOn(c.code, c.handle), 2) << c.code;
    ASSERT_FALSE(host.events.prompts.empty());
    EXPECT_EQ(host.events.prompts.back() == u"strVhCadErrNoEntityFound", c.noEntity) << c.code;
  }

  // The room renamed: its face chains go with the record, whatever the host leaves in them.
  bool sawLevel = false;
  answerEditsWith<vhRoomData>(roomHandle, offsetof(RoomParams, nested), [&sawLevel](vhRoomData& room) {
    std::u16string(u"Kitchen").copy(room.params.name, VH_NAME_UNITS - 1);
    room.params.name[7] = 0;
    sawLevel = room.level != nullptr && room.level->kind == VH_KIND_LEVEL;
    room.level = nullptr;  // taken out of the record: the engine still frees it
  });
  EXPECT_EQ(runOn(21, roomHandle), 0);
  EXPECT_EQ(roomName(roomHandle), u"Kitchen");
  EXPECT_TRUE(sawLevel);
  EXPECT_NEAR(netAreaOf(roomHandle), 9.7 * 7.7, 1e-6);
}

TEST_F(EntityEdits, ALevelCopyGoesAboveItsSourceWithTheWallsAndRaisesTheLevelAbove) {
  drawRectangle();
  drawRoom();
  std::vector<Level> before = levels();
  ASSERT_EQ(before.size(), 1u);
  const Level base = before[0];
  vhLevelData above{};
  std::u16string(u"Top").copy(above.name, VH_NAME_UNITS - 1);
  above.elevation = base.elevation + 3.4;
  above.height = 2.7;
  above.floorThickness = above.ceilingThickness = 0.3;
  above.prevLevelHandle = base.handle;
  host.events.commandEnded.clear();
  ASSERT_TRUE(api().vhExeAddLevelCommand(doc, &above));
  EXPECT_EQ(host.events.commandEnded, std::vector<int>{0});
  before = levels();
  ASSERT_EQ(before.size(), 2u);

  EXPECT_EQ(runOn(32, base.handle), 0);
  const std::vector<Level> after = levels();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].handle, base.handle);
  EXPECT_EQ(after[1].name, u"strVhCadCopyOf");
  EXPECT_EQ(after[2].handle, before[1].handle);
  EXPECT_EQ(levelHandle(), after[1].handle) << "the copy is current";
  const double height = after[1].elevation - after[0].elevation;
  EXPECT_GT(height, 0.0);
  EXPECT_NEAR(after[2].elevation, before[1].elevation + height, 1e-9);
  EXPECT_EQ(handlesOf(VH_KIND_WALL).size(), 8u);
  EXPECT_EQ(handlesOf(VH_KIND_ROOM).size(), 1u) << "rooms are not copied";

  // A wall's handle is no level.
  EXPECT_EQ(runOn(32, handlesOf(VH_KIND_WALL).front()), 2);
  EXPECT_EQ(levels().size(), 3u);
}


// The top wall cut at a typed point, then at a distance from the end the dimension shows; Enter
// leaves a wall whole. The room keeps its area.
TEST_F(EntityEdits, AWallIsCutAtATypedPointOrAtADistanceFromTheShownEnd) {
  for (int turn = 0; turn < 20; ++turn) api().vhViewOnMouseWheel(view, -120, 100, 75);
  ASSERT_TRUE(readPixelMap());
  drawRectangle();
  drawRoom();
  const std::uint64_t top = handlesOf(VH_KIND_WALL)[2];  // (10,8) to (0,8)
  type(u"4,8");
  EXPECT_EQ(runOn(33, top), 0);
  std::vector<double> lengths = wallLengths(doc);
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<double>{4.0, 6.0, 8.0, 8.0, 10.0}));
  EXPECT_NEAR(netAreaOf(roomHandle), 9.7 * 7.7, 1e-6);

  // The cursor nearer the cut piece's end (4,8): a typed 1 counts from there.
  host.post([this] {
    api().vhViewOnMouseMove(view, static_cast<int>(std::lround(pixels.x0 + pixels.ax * 5.5)),
                            static_cast<int>(std::lround(pixels.y0 + pixels.ay * 8.0)));
  });
  type(u"1");
  EXPECT_EQ(runOn(33, top), 0);
  lengths = wallLengths(doc);
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<double>{1.0, 4.0, 5.0, 8.0, 8.0, 10.0}));

  type(u"VHENTER");
  EXPECT_EQ(runOn(33, top), 0);
  EXPECT_EQ(wallLengths(doc).size(), 6u);
  EXPECT_EQ(runOn(33, roomHandle), 2);  // a room is no wall
  EXPECT_EQ(host.events.prompts.back(), u"strVhCadErrNoEntityFound");
}

// Two walls crossing at (22,0) are cut into four of 2 where they cross; a point 0.15 off the
// crossing finds none and the prompt asks again.
TEST_F(EntityEdits, CrossingWallsAreCutWhereTheyCross) {
  chain = false;
  for (const char16_t* p : {u"20,0", u"24,0", u"VHENTER"}) type(p);
  EXPECT_EQ(run(1), 0);
  for (const char16_t* p : {u"22,-2", u"22,2", u"VHENTER"}) type(p);
  EXPECT_EQ(run(1), 0);
  type(u"22.15,0");
  type(u"22.05,0.05");
  EXPECT_EQ(run(34), 0);
  EXPECT_EQ(prompts(u"strVhCadParamSpecifyCuttingPoint"), 2);
  EXPECT_EQ(wallLengths(doc), (std::vector<double>{2.0, 2.0, 2.0, 2.0}));
  type(u"VHENTER");
  EXPECT_EQ(run(34), 0);
  EXPECT_EQ(wallLengths(doc).size(), 4u);
}

// The floor split by a line drawn across the room; two clicks on one point add nothing; a ceiling
// edit cancelled leaves the room as it was; the floor's lines cleared.
TEST_F(EntityEdits, SplitLinesDivideTheFloorAndACancelledEditChangesNothing) {
  drawRectangle();
  drawRoom();
  std::uint8_t action = 1;
  host.events.onOptionsRequest = [&action](vhEntityOptions* o) {
    if (o->kind == 8) o->options[5] = action;
  };
  const auto parts = [this](bool floor) {
    vhEntityData* r = api().vhGetEntityData(doc, roomHandle);
    int n = 0;
    if (r == nullptr) return -1;
    const auto* room = static_cast<const vhRoomData*>(r->payload);
    for (const vhEntityData* p = floor ? room->floorParts : room->ceilingParts; p; p = p->next) ++n;
    api().FreeUnmanagedItemMemory(r);
    return n;
  };
  for (const char16_t* p : {u"0,4", u"3,3", u"3,3", u"VHCANCEL"}) type(p);
  action = 17;
  EXPECT_EQ(runOn(37, roomHandle), 1);
  EXPECT_EQ(parts(false), 0);
  for (const char16_t* p : {u"0,4", u"10,4", u"10,4", u"VHENTER"}) type(p);
  action = 1;
  EXPECT_EQ(runOn(37, roomHandle), 0);
  EXPECT_EQ(parts(true), 2);
  EXPECT_EQ(parts(false), 0) << "the ceiling is not touched";
  EXPECT_NEAR(netAreaOf(roomHandle), 9.7 * 7.7, 1e-6);
  action = 3;
  EXPECT_EQ(runOn(37, roomHandle), 0);
  EXPECT_EQ(prompts(u"strVhCadParamPolylineFirstPnt") + prompts(u"strVhCadParamPolylineSelect"), 0) << "no prompt";
  action = 1;
  EXPECT_EQ(runOn(37, handlesOf(VH_KIND_WALL)[0]), 2) << "a wall has no split lines";
}

// The room of a copied storey linked with the one below by a pick and Enter: both name one
// group; Enter at once keeps the link; unlinked, the group of two dissolves.
TEST_F(EntityEdits, RoomsOfStackedStoreysAreLinkedAndUnlinked) {
  const std::uint64_t lower = roomWithStoreyAbove();
  drawRoom();
  const std::uint64_t upper = roomHandle;
  ASSERT_NE(upper, lower);
  EXPECT_NEAR(netAreaOf(upper), 74.69, 1e-6) << "the copied walls bound the room";
  answerLinkOptions();
  std::uint64_t shownGroup = 0;
  host.events.onElementData = [&shownGroup](vhEntityData* r) {
    if (r->kind == VH_KIND_ROOM_PARAMS) shownGroup = r->handle;
  };
  type(u"5,4");
  type(u"VHENTER");
  EXPECT_EQ(runOn(39, upper), 0);
  EXPECT_NE(groupOf(upper), 0u);
  EXPECT_EQ(groupOf(upper), groupOf(lower));
  EXPECT_EQ(shownGroup, groupOf(upper)) << "the host names the new group";
  // One space over two storeys: the upper floor is open over the room below.
  EXPECT_NEAR(netAreaOf(upper), 0.0, 1e-6);
  EXPECT_NEAR(netAreaOf(lower), 74.69, 1e-6);
  type(u"VHENTER");
  EXPECT_EQ(runOn(39, upper), 0);
  EXPECT_EQ(groupOf(upper), groupOf(lower)) << "Enter keeps the present link";
  link = 0;
  EXPECT_EQ(runOn(39, upper), 0);
  EXPECT_EQ(groupOf(upper), 0u);
  EXPECT_EQ(groupOf(lower), 0u);
  EXPECT_NEAR(netAreaOf(upper), 74.69, 1e-6) << "the floor closed again";
  // A wall is neither room nor group.
  EXPECT_EQ(runOn(39, handlesOf(VH_KIND_WALL)[0]), 2);
  EXPECT_EQ(host.events.prompts.back(), u"strVhCadErrNoEntityFound");
}

// The rooms a link offers: of the storey below (above) only those that overlap the room and share
// its kind, its exclusion from the checks and its zone; the lowest storey has none below it, the
// top one none above. A pick on a room not offered links nothing.
TEST_F(EntityEdits, ALinkOffersOnlyTheRoomsThatSuitTheRoom) {
  const std::uint64_t lower = roomWithStoreyAbove();
  drawRoom();
  const std::uint64_t upper = roomHandle;
  vhZoneData zone{};
  zone.number = 7;
  std::u16string(u"Other").copy(zone.name, 5);
  const std::uint64_t otherZone = api().vhAddZone(doc, &zone);
  ASSERT_NE(otherZone, 0u);
  answerLinkOptions();
  // A room's record changed by the edit, as the host's panel would.
  const auto edit = [this](std::uint64_t room, const std::function<void(RoomParams&)>& change) {
    vhEntityData* r = api().vhGetEntityData(doc, room);
    ASSERT_NE(r, nullptr);
    change(static_cast<vhRoomData*>(r->payload)->params);
    api().vhModifyEntity(doc, r, 3);
  };
  RoomParams original{};
  edit(lower, [&original](RoomParams& p) { original = p; });
  ASSERT_EQ(original.conditioned, 1);
  ASSERT_NE(original.zoneHandle, otherZone);
  struct Case {
    const char* what;
    std::uint64_t from;
    std::uint8_t below;
    std::function<void(RoomParams&)> change;
  };
  const Case cases[] = {
      {"unconditioned below", upper, 1, [](RoomParams& p) { p.conditioned = 0; }},
      {"left out of the checks below", upper, 1, [](RoomParams& p) { p.option2 = 1; }},
      {"the lowest storey's list below", lower, 1, nullptr},
      {"the top storey's list above", upper, 0, nullptr},
      // Last: a record cannot take a room out of its zone, so the upper room joins it after.
      {"of another zone below", upper, 1, [otherZone](RoomParams& p) { p.zoneHandle = otherZone; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.change) edit(lower, c.change);
    belowList = c.below;
    type(u"5,4");
    type(u"VHENTER");
    EXPECT_EQ(runOn(39, c.from), 0);
    EXPECT_EQ(groupOf(upper), 0u);
    EXPECT_EQ(groupOf(lower), 0u);
    if (groupOf(upper) != 0u) {  // each case on rooms of no group
      link = 0;
      EXPECT_EQ(runOn(39, upper), 0);
      link = 1;
    }
    if (c.change) edit(lower, [&original](RoomParams& p) {
      p.conditioned = original.conditioned;
      p.option2 = original.option2;
    });
  }
  // In one zone again, the room below is offered.
  edit(upper, [otherZone](RoomParams& p) { p.zoneHandle = otherZone; });
  belowList = 1;
  type(u"5,4");
  type(u"VHENTER");
  EXPECT_EQ(runOn(39, upper), 0);
  EXPECT_NE(groupOf(upper), 0u);
  EXPECT_EQ(groupOf(upper), groupOf(lower));
}

// A room below already grouped with another room of this storey is not offered: a wall parts the
// upper storey in two rooms; the left one is linked with the room below, then a pick on the room
// below from the right one links nothing, until the left one leaves the group.
TEST_F(EntityEdits, ARoomBelowGroupedWithAnotherRoomOfTheStoreyIsNotOffered) {
  const std::uint64_t lower = roomWithStoreyAbove();
  chain = false;
  type(u"5,0");
  type(u"5,8");
  type(u"VHENTER");
  ASSERT_EQ(run(1), 0);
  const auto roomAt = [&](const char16_t* at) {
    type(at);
    EXPECT_EQ(run(5), 0);
    return roomHandle;
  };
  const std::uint64_t left = roomAt(u"2.5,4"), right = roomAt(u"7.5,4");
  ASSERT_NE(left, right);
  answerLinkOptions();
  const auto linkFrom = [&](std::uint64_t room, const char16_t* pick) {
    type(pick);
    type(u"VHENTER");
    EXPECT_EQ(runOn(39, room), 0);
  };
  linkFrom(left, u"2.5,4");
  const std::uint64_t group = groupOf(left);
  ASSERT_NE(group, 0u);
  ASSERT_EQ(groupOf(lower), group);
  linkFrom(right, u"7.5,4");
  EXPECT_EQ(groupOf(right), 0u);
  EXPECT_EQ(groupOf(lower), group);
  link = 0;
  EXPECT_EQ(runOn(39, left), 0);
  ASSERT_EQ(groupOf(lower), 0u);
  link = 1;
  linkFrom(right, u"7.5,4");
  EXPECT_NE(groupOf(right), 0u);
  EXPECT_EQ(groupOf(right), groupOf(lower));
}

}  // namespace
