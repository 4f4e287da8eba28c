// Rooms against the host's catalogue through the C interface, on the level examples: the room
// notices of the error list (the slabs' structures by kind of room, the rooms whose boundary does
// not pass at the end, only with the energy checks), the catalogue re-applied to a room's own
// slabs when the drawing is opened again, and the calculation codes a reopened drawing marks as
// not set, for which the document asks the host.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue_records.h"
#include "level_rooms_fixture.h"
#include "vhcad/vh_document.h"
#include "win/WinDebugOutput.h"

namespace {

using Marker = std::tuple<std::uint64_t, int, int, int>;  // handle, element kind, group, notice

// The rooms' markers of the list (kind 8), in list order; the whole chain freed.
std::vector<Marker> roomMarkers(vhEntityData* first) {
  std::vector<Marker> found;
  for (vhEntityData* r = first; r;) {
    const auto* m = static_cast<const vhMarkerData*>(r->payload);
    if (m->elementKind == 8) found.emplace_back(r->handle, m->elementKind, m->group, m->notice);
    vhEntityData* next = r->next;
    FreeUnmanagedItemMemory(r);
    r = next;
  }
  return found;
}

struct InitCall {
  vhDocHandle doc;
  std::uint64_t a, b, c;
};
std::vector<InitCall> g_initCalls;
void recordInit(vhDocHandle doc, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  g_initCalls.push_back({doc, a, b, c});
}

class RoomChecks : public LevelRooms {
protected:
  // The structures the two-rooms example names: walls 1 and 2, the storey's floor and ceiling 1.
  RoomChecks() {
    catalogue.add(1, 1, 101).opaque(0.3);
    catalogue.add(2, 1, 102).opaque(0.3);
    catalogue.add(1, 2, 201).opaque(0.3);
    catalogue.add(1, 3, 301).opaque(0.25);
  }
  vhDocHandle reopen(vhDocHandle d, const std::string& name, const vhDocOptions* options) {
    const std::u16string saved = u16((dir / (name + "-saved.dwg")).string());
    EXPECT_TRUE(vhSaveDB(d, saved.c_str(), g_buffer));
    vhDocHandle again = vhCreateDoc(saved.c_str(), catalogue.first(), nullptr, options, g_buffer);
    EXPECT_NE(again, nullptr);
    if (again) docs.push_back(again);
    return again;
  }
  vhDocHandle openExample(const char* name, const vhDocOptions* options) {
    vhDocHandle made = example(name, catalogue.first());
    return made ? reopen(made, name, options) : nullptr;
  }
  // The room's record changed by the test and applied as one step.
  template <class Change>
  void changeRoom(vhDocHandle d, std::uint64_t handle, Change change) {
    vhEntityData* r = vhGetEntityData(d, handle);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->kind, VH_KIND_ROOM);
    change(*static_cast<vhRoomData*>(r->payload));
    vhModifyEntity(d, r, 3);
  }
  static vhRoomData roomRecord(vhDocHandle d, std::uint64_t handle) {
    vhEntityData* r = vhGetEntityData(d, handle);
    EXPECT_NE(r, nullptr);
    vhRoomData copy{};
    if (r && r->kind == VH_KIND_ROOM) copy = *static_cast<const vhRoomData*>(r->payload);
    copy.floorParts = copy.ceilingParts = copy.level = nullptr;
    copy.params.nested = nullptr;
    FreeUnmanagedItemMemory(r);
    return copy;
  }
  // The third option byte of a room's or group's record.
  static int calcCodeOf(vhDocHandle d, std::uint64_t handle) {
    vhEntityData* r = vhGetEntityData(d, handle);
    EXPECT_NE(r, nullptr);
    if (!r) return -1;
    const int code = static_cast<const RoomParams*>(r->payload)->option3;
    FreeUnmanagedItemMemory(r);
    return code;
  }

  HostCatalogue catalogue;
};

TEST_F(RoomChecks, RoomsReportTheirSlabsAlwaysAndTheirBoundariesWithTheEnergyChecks) {
  vhDocOptions energy{};
  energy.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
  energy.skipShadowChecks = 1;
  vhDocHandle d = openExample("two-rooms", &energy);
  ASSERT_NE(d, nullptr);
  const Listed ids = listed(d);
  ASSERT_EQ(ids.rooms.size(), 2u);
  const std::uint64_t r1 = ids.rooms[0], r2 = ids.rooms[1];
  EXPECT_EQ(roomMarkers(vhGetErrorEntitiesData(d)), std::vector<Marker>{}) << "in line with the catalogue";

  // R2's own ceiling names nothing: its ceiling notice, and its boundary fails at the end.
  changeRoom(d, r2, [](vhRoomData& room) {
    room.ceilingFromLevel = 0;
    room.ceilingStructure = 42;
  });
  EXPECT_EQ(roomMarkers(vhGetErrorEntitiesData(d)),
            (std::vector<Marker>{{r2, 8, 9, 21}, {r2, 8, 9, 25}}));

  // Unconditioned, R1 is not checked at all without byte 0: neither its slabs nor its boundary.
  changeRoom(d, r1, [](vhRoomData& room) {
    room.params.conditioned = 0;
    room.floorFromLevel = 0;
    room.floorStructure = 43;
  });
  EXPECT_EQ(roomMarkers(vhGetErrorEntitiesData(d)), (std::vector<Marker>{{r2, 8, 9, 21}, {r2, 8, 9, 25}}));

  // With byte 0 its slab and its boundary are checked; the boundary notices come after all
  // others, in the rooms' order.
  vhDocOptions linked = energy;
  linked.linkToZones = 1;
  vhDocHandle checked = reopen(d, "two-rooms-linked", &linked);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(roomMarkers(vhGetErrorEntitiesData(checked)),
            (std::vector<Marker>{{r1, 8, 10, 24}, {r2, 8, 9, 21}, {r1, 8, 10, 26}, {r2, 8, 9, 25}}));

  // Saved and opened again with byte 0 and without the energy checks: the catalogue is
  // re-applied to the rooms' own slabs, the slab notices stay and no boundary is checked.
  vhDocOptions plain{};
  plain.linkToZones = 1;
  vhDocHandle again = reopen(d, "two-rooms-changed", &plain);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(roomRecord(again, r2).ceilingStructure, -1);
  EXPECT_EQ(roomRecord(again, r1).floorStructure, -1);
  EXPECT_EQ(roomMarkers(vhGetErrorEntitiesData(again)),
            (std::vector<Marker>{{r1, 8, 10, 24}, {r2, 8, 9, 21}}));
}

TEST_F(RoomChecks, AReopenedDrawingMarksCodesNeverChosenAsUnsetAndAsksTheHost) {
  vhDocHandle d = example("hall", catalogue.first());
  ASSERT_NE(d, nullptr);
  const Listed ids = listed(d);
  std::vector<std::uint64_t> rooms, groups;
  for (const std::uint64_t h : ids.rooms) {
    vhEntityData* r = vhGetEntityData(d, h);
    ASSERT_NE(r, nullptr);
    (r->kind == VH_KIND_ROOM_GROUP ? groups : rooms).push_back(h);
    FreeUnmanagedItemMemory(r);
  }
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(rooms.size(), 3u);
  DocumentCallbacks callbacks{};
  callbacks.initDatabase = &recordInit;

  struct Case {
    const char* what;
    std::uint8_t codes;  // every room's and the group's
    int codeAfter;
    bool asks;
  } cases[] = {
      {"codes chosen", 2, 2, false},
      {"never chosen", 0, 255, true},
      {"not set", 255, 255, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint64_t> handles = rooms;
    handles.push_back(groups[0]);
    const std::vector<std::uint8_t> codes(handles.size(), c.codes);
    {
      // The grouped rooms' changes refresh their links and the catalogue: both settle at once.
      DebugOutputCapture capture;
      ASSERT_TRUE(vhUpdateRoomCalcIE(d, handles.data(), codes.data(), static_cast<std::int32_t>(handles.size())));
      EXPECT_EQ(capture.text(), u"") << c.what;
    }
    vhDocHandle again = reopen(d, std::string("hall-") + std::to_string(c.codes), nullptr);
    ASSERT_NE(again, nullptr);
    for (const std::uint64_t h : handles) EXPECT_EQ(calcCodeOf(again, h), c.codeAfter) << c.what;
    g_initCalls.clear();
    vhSetDocumentCallbacks(again, &callbacks);
    vhInitDB(again, 1, 2, 3);
    ASSERT_EQ(g_initCalls.size(), c.asks ? 1u : 0u) << c.what;
    if (c.asks) {
      EXPECT_EQ(g_initCalls[0].doc, again);
      EXPECT_EQ(g_initCalls[0].c, 3u);
    }
  }
}

}  // namespace
