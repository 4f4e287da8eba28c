// The wall's structure checks against the rooms on its sides: markers 137, 138 and 19 over the
// structure types, the side codes, the pieces' length and the options, on a stand-in network
// seeded with room regions whose edges lie on the wall axes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/boundary.h"

namespace {

// A side set to kNone gets no region at all, while kEmptyRegion adds a region whose room list
// stays empty, so a side can be bounded and still have no room.
enum Side { kNone, kConditionedRoom, kUnconditionedRoom, kEmptyRegion };

// Rows are filled by position: the last three fields have defaults, and a row that sets checks
// must also give zoneLinkMode and sloped before it.
struct Row {
  const char* name;
  int type;        // of the wall's structure 1 (0: the structure is missing)
  Side above;      // the region on the wall's left (north)
  Side below;      // and on its right
  double length;   // of the wall
  std::uint8_t linkToZones;
  std::vector<int> markers;
  int zoneLinkMode = 0;
  bool sloped = false;  // a sloped-top wall whose second structure 9 is of type 5
  std::uint8_t checks = VH_OPTIONS_ENERGY_LAYERS;
};

class WallChecks : public ::testing::TestWithParam<Row> {
protected:
  void SetUp() override {
    d.db->levels = &network;
    level = appendToModelSpace(d.db, VhLevelObj::createObject());
  }
  // The network is declared after d and so is destroyed before it; clearing the pointer keeps the
  // drawing from holding a dead network while it closes.
  void TearDown() override { d.db->levels = nullptr; }

  // A region of the rectangle from the wall's axis to y, its edge on the axis the wall's.
  void addRegion(const OdDbObjectId& wall, double length, double y, Side side) {
    if (side == kNone) return;
    // The room needs no more than an object id here, so a level object in the drawing serves for
    // it.
    const OdDbObjectId room = appendToModelSpace(d.db, VhLevelObj::createObject());
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    r.structure = 1;
    const auto wallOf = [&](const OdGePoint2d& a, const OdGePoint2d& b) {
      return appendToModelSpace(d.db, createWall(&r, a, b, level, d.db));
    };
    // The region's number is the count of regions so far: 0 for the first one added, 1 for the
    // second.
    auto region = std::make_shared<Boundary>(static_cast<std::int64_t>(network.regions.size()));
    // Both orders run counter-clockwise. With y = 3 the axis edge comes first, from (0, 0) to
    // (length, 0); with y = -3 it comes last and runs back from (length, 0) to (0, 0).
    const std::vector<OdGePoint2d> corners =
        y > 0 ? std::vector<OdGePoint2d>{{0, 0}, {length, 0}, {length, y}, {0, y}}
              : std::vector<OdGePoint2d>{{0, 0}, {0, y}, {length, y}, {length, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
      const OdGePoint2d a = corners[i], b = corners[(i + 1) % 4];
      // The axis edge, index 0 above or 3 below, carries the tested wall's id, which ties the
      // region to that wall; the other three edges get new walls of their own.
      region->edges.emplace_back(i == (y > 0 ? 0u : 3u) ? wall : wallOf(a, b), OdGeLineSeg2d(a, b), 0);
    }
    WallRoomRegion entry{region, {}};
    if (side != kEmptyRegion) entry.rooms.push_back({room, side == kConditionedRoom});
    network.regions.push_back(entry);
  }

  HostedDrawing d;
  TestNetwork network;
  OdDbObjectId level;
};

TEST_P(WallChecks, Markers) {
  const Row& row = GetParam();
  d.host.docOptions.layerFlags = row.checks;
  d.host.docOptions.linkToZones = row.linkToZones;
  // Type 0 leaves structure 1 unadded although the wall's record still refers to it.
  if (row.type) {
    auto s = plainStructure(1, 1, row.type);
    s->zoneLinkMode = row.zoneLinkMode;
    d.host.add(std::move(s));
  }
  // Added for every row, but the wall refers to it only when sloped; otherwise structure2 is -1.
  d.host.add(plainStructure(9, 1, 5));
  vhWallData r{};
  r.locationLine = 1;
  r.width = 0.3;
  r.structure = 1;
  r.wallType = row.sloped ? 1 : 0;
  r.structure2 = row.sloped ? 9 : -1;
  const OdDbObjectId wallId = appendToModelSpace(d.db, createWall(&r, {0, 0}, {row.length, 0}, level, d.db));
  addRegion(wallId, row.length, 3.0, row.above);
  addRegion(wallId, row.length, -3.0, row.below);

  VhEntityDataList list;
  VhWallObj::cast(wallId.openObject().get())->getEntityData(list);
  std::vector<int> got;
  for (const vhEntityData* m = list.getHead(); m; m = m->next) {
    const auto* bytes = static_cast<const std::uint8_t*>(m->payload);
    EXPECT_EQ(m->kind, 255);
    EXPECT_EQ(m->handle, static_cast<std::uint64_t>(wallId.handle()));
    EXPECT_EQ(m->secondHandle, static_cast<std::uint64_t>(level.handle()));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    got.push_back(bytes[2]);
  }
  list.clear();
  // Order and repeats count: {137, 19, 19} needs 137 first and then 19 twice.
  EXPECT_EQ(got, row.markers);
}

// Neighbouring rows differ in one input to pin one rule. Length 0.8 gives no marker and 0.81 gives
// 19, so the limit itself is excluded; type 3 beside an unconditioned room gives 19 with
// linkToZones 1 and nothing with 0; zoneLinkMode 2 cuts {137, 19, 19} down to {19}.
INSTANTIATE_TEST_SUITE_P(
    Walls, WallChecks,
    ::testing::Values(
        Row{"checks_off", 1, kConditionedRoom, kConditionedRoom, 6, 0, {}, 0, false, 0},
        Row{"missing_structure", 0, kConditionedRoom, kConditionedRoom, 6, 0, {}},
        Row{"type1_between_conditioned_rooms", 1, kConditionedRoom, kConditionedRoom, 6, 0, {19}},
        Row{"type1_facade", 1, kConditionedRoom, kNone, 6, 0, {}},
        Row{"type1_short_piece", 1, kConditionedRoom, kConditionedRoom, 0.8, 0, {}},
        Row{"type1_just_long_enough", 1, kConditionedRoom, kConditionedRoom, 0.81, 0, {19}},
        Row{"type3_to_unconditioned", 3, kConditionedRoom, kUnconditionedRoom, 6, 1, {19}},
        Row{"type3_unconditioned_counts_as_outside", 3, kConditionedRoom, kUnconditionedRoom, 6, 0, {}},
        Row{"type5_to_unconditioned", 5, kUnconditionedRoom, kNone, 6, 1, {137, 19, 19}},
        Row{"type5_zone_linked", 5, kUnconditionedRoom, kNone, 6, 1, {19}, 2},
        Row{"type5_unconditioned_as_outside", 5, kUnconditionedRoom, kNone, 6, 0, {}},
        Row{"type5_zone_linked_facade", 5, kConditionedRoom, kNone, 6, 0, {19}, 2},
        Row{"type7_between_unconditioned", 7, kUnconditionedRoom, kUnconditionedRoom, 6, 1, {19}},
        Row{"type7_empty_region_and_outside", 7, kEmptyRegion, kNone, 6, 0, {}},
        Row{"sloped_second_type5_to_unconditioned", 1, kUnconditionedRoom, kNone, 6, 1, {138, 19}, 0, true}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
