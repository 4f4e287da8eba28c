// Floor and ceiling parts: a room's region cut by its split lines into part regions (the cases of
// the split: a line across, along a wall, dangling, a sliver, a closed inner set, a short piece),
// the parts matched to the regions by their label points, and the parts' areas adding up to the
// room's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "geometry/planar/vh_geometric.h"
#include "level_model_fixture.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/region_splitting.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_str_opaque.h"

namespace {

OdGeLineSeg2d seg(double x0, double y0, double x1, double y1) { return {OdGePoint2d(x0, y0), OdGePoint2d(x1, y1)}; }

class RoomParts : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
  OdGeLineSeg2d line(double x0, double y0, double x1, double y1) const { return {at(x0, y0), at(x1, y1)}; }

  // A 10 x 8 room (walls of 0.3 on the axes: 9.7 x 7.7 inside) with its floor split lines.
  VhRoomObjPtr splitRoom(const std::vector<OdGeLineSeg2d>& lines) {
    addRectangle(at(0, 0), at(10, 8));
    pass();
    roomId = addRoom(at(5, 2));
    return resplit(lines);
  }
  VhRoomObjPtr resplit(const std::vector<OdGeLineSeg2d>& lines) {
    VhRoomObjPtr room = VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get());
    room->clearFloorSplitLines();
    for (const OdGeLineSeg2d& l : lines) room->addFloorSplitLine(l);
    rebuildSlabParts(room.get(), true);
    return room;
  }
  SlabPartList& floorList() { return manager->getRoomNode(roomId)->floorParts; }
  static double partNetSum(const VhRoomObj& room) {
    double sum = 0.0;
    for (const RoomSlabPart& p : room.floorParts()) sum += p.netArea;
    return sum;
  }

  OdDbObjectId roomId;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, RoomParts, ::testing::Values(0.0, 5e6, 1e7));

TEST_P(RoomParts, SplitCases) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 4>> lines;
    std::size_t regions;
    std::size_t openChains;
    std::size_t holes;
  };
  const std::vector<Case> cases = {
      {"one line across", {{0, 4, 10, 4}}, 2, 0, 0},
      {"two lines across", {{4, 0, 4, 8}, {7, 0, 7, 8}}, 3, 0, 0},
      {"crossing lines", {{0, 4, 10, 4}, {5, 0, 5, 8}}, 4, 0, 0},
      {"along a wall's inner face", {{0, 0.15, 10, 0.15}}, 1, 0, 0},
      {"dangling", {{5, 0, 5, 4}}, 1, 1, 0},
      {"sliver beside a wall", {{0, 0.152, 10, 0.152}}, 1, 0, 0},
      {"closed inner set", {{3, 3, 6, 3}, {6, 3, 6, 5}, {6, 5, 3, 5}, {3, 5, 3, 3}}, 2, 0, 1},
  };
  addRectangle(at(0, 0), at(10, 8));
  pass();
  roomId = addRoom(at(5, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdGeLineSeg2d> lines;
    for (const auto& l : c.lines) lines.push_back(line(l[0], l[1], l[2], l[3]));
    VhRoomObjPtr room = resplit(lines);
    SlabPartList& list = floorList();
    // A split that closes nothing new leaves one region, the whole room.
    EXPECT_EQ(list.regions.size(), c.regions);
    EXPECT_EQ(list.openChains.size(), c.openChains);
    std::size_t holes = 0;
    for (const auto& r : list.regions) holes += r->isHole ? 1 : 0;
    EXPECT_EQ(holes, c.holes);
    // Every region has its part, and the parts cover the room.
    EXPECT_EQ(room->floorParts().size(), list.regions.size());
    EXPECT_EQ(list.entries.size(), list.regions.size());
    EXPECT_NEAR(room->netArea(), room->wholeNetArea(), 1e-6);
    EXPECT_NEAR(partNetSum(*room), room->wholeNetArea(), 1e-6);
  }
}

TEST_P(RoomParts, OneLineAcrossGivesTwoNeighbouringPartsWithTheRoomsSettings) {
  addRectangle(at(0, 0), at(10, 8));
  pass();
  roomId = addRoom(at(5, 2));
  {
    VhRoomObjPtr room = VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get());
    room->setFloorFromLevel(false);
    room->setFloorStructureKey(7);
    room->setFloorThickness(0.25);
    room->setFloorOffset(0.05);
  }
  VhRoomObjPtr room = resplit({line(0, 4, 10, 4)});
  SlabPartList& list = floorList();
  ASSERT_EQ(list.regions.size(), 2u);
  EXPECT_GE(list.regions[0]->area() + 1e-9, list.regions[1]->area());
  EXPECT_EQ(list.regions[0]->siblings.size(), 1u);
  EXPECT_EQ(list.regions[0]->siblings.front(), list.regions[1]);
  ASSERT_EQ(room->floorParts().size(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const RoomSlabPart& part = room->floorParts()[i];
    EXPECT_FALSE(part.fromLevel);
    EXPECT_EQ(part.structureKey, 7);
    EXPECT_DOUBLE_EQ(part.thickness, 0.25);
    EXPECT_DOUBLE_EQ(part.heightOffset, 0.05);
    ASSERT_TRUE(findSlabPartRegion(list, i));
    EXPECT_TRUE(findSlabPartRegion(list, i)->isPointInNetRegion(part.labelPoint));
  }
  // Each half on the inner faces: 9.7 wide, 3.85 deep, the split line on the axis y = 4.
  EXPECT_NEAR(room->netArea(), 9.7 * 7.7, 1e-6);
  EXPECT_GT(room->grossArea(), 0.0);
  EXPECT_NEAR(room->floorParts()[0].netArea, 9.7 * 3.85, 1e-6);
  EXPECT_NEAR(room->floorParts()[1].netArea, 9.7 * 3.85, 1e-6);
  EXPECT_NEAR(room->netArea(), room->wholeNetArea(), 1e-6);
  double gross = 0.0;
  for (const RoomSlabPart& p : room->floorParts()) gross += p.grossArea;
  EXPECT_NEAR(room->grossArea(), gross, 1e-9);
  EXPECT_NEAR(gross, room->wholeGrossArea(), 1e-6);
  // A ceiling without split lines has no parts.
  EXPECT_TRUE(room->ceilingParts().empty());
  EXPECT_FALSE(findSlabPartRegion(manager->getRoomNode(roomId)->ceilingParts, 0));
}

TEST_P(RoomParts, PartsFollowTheirRegionsWhenLinesChange) {
  VhRoomObjPtr room = splitRoom({line(4, 0, 4, 8), line(7, 0, 7, 8)});
  ASSERT_EQ(room->floorParts().size(), 3u);
  // Give each part a structure of its own, in the order of their label points along x.
  std::vector<std::pair<double, std::size_t>> byX;
  for (std::size_t i = 0; i < 3; ++i) byX.emplace_back(room->floorParts()[i].labelPoint.x, i);
  std::sort(byX.begin(), byX.end());
  for (std::size_t k = 0; k < 3; ++k) {
    RoomSlabPart* p = room->partForWrite(true, byX[k].second);
    p->fromLevel = false;
    p->structureKey = 11 + static_cast<int>(k);
  }
  // Without the line at x = 7 the two right parts' labels lie in one region: the lower index keeps it.
  const std::size_t middle = byX[1].second, right = byX[2].second;
  const int kept = middle < right ? 12 : 13;
  room = resplit({line(4, 0, 4, 8)});
  ASSERT_EQ(room->floorParts().size(), 2u);
  std::vector<int> keys;
  for (const RoomSlabPart& p : room->floorParts()) keys.push_back(p.structureKey);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{11, kept}));
  for (const SlabPartRegionEntry& e : floorList().entries) {
    ASSERT_LT(e.index, room->floorParts().size());
    EXPECT_TRUE(e.region->isPointInNetRegion(room->floorParts()[e.index].labelPoint));
  }
  // Removing the split lines gives the single region back: no parts, the whole area.
  room = resplit({});
  EXPECT_TRUE(room->floorParts().empty());
  EXPECT_TRUE(floorList().regions.empty());
  EXPECT_NEAR(room->netArea(), room->wholeNetArea(), 1e-9);
  EXPECT_NEAR(room->netArea(), 9.7 * 7.7, 1e-6);
}

// Random split lines over the four rooms of a crossed storey, many ending inside a room, at a
// junction or in a wall's body: whatever they close, the parts tile the room exactly.
TEST_P(RoomParts, RandomSplitLinesAlwaysTileTheRoom) {
  addRectangle(at(0, 0), at(10, 8));
  addWall(at(0, 4), at(10, 4));
  addWall(at(5, 0), at(5, 8));
  pass();
  const OdGePoint2d seeds[] = {{2.5, 2}, {7.5, 2}, {2.5, 6}, {7.5, 6}};
  std::vector<OdDbObjectId> rooms;
  for (const OdGePoint2d& p : seeds) rooms.push_back(addRoom(at(p.x, p.y)));
  std::mt19937 random(20261217);
  // Ends near the room's corners and the junctions, where the faults were, half the time.
  const auto coordinate = [&](double lo, double hi) {
    std::uniform_real_distribution<double> any(lo - 0.3, hi + 0.3), near(-0.2, 0.2);
    if (random() % 2) return any(random);
    return (random() % 2 ? lo : hi) + near(random);
  };
  for (int trial = 0; trial < 400; ++trial) {
    const std::size_t k = trial % 4;
    const double x0 = seeds[k].x < 5 ? 0 : 5, y0 = seeds[k].y < 4 ? 0 : 4;
    roomId = rooms[k];
    const OdGeLineSeg2d split =
        line(coordinate(x0, x0 + 5), coordinate(y0, y0 + 4), coordinate(x0, x0 + 5), coordinate(y0, y0 + 4));
    VhRoomObjPtr room = resplit({split});
    EXPECT_NEAR(room->netArea(), 4.7 * 3.7, 1e-6)
        << "trial " << trial << ": " << split.startPoint().x - GetParam() << " " << split.startPoint().y - GetParam()
        << " to " << split.endPoint().x - GetParam() << " " << split.endPoint().y - GetParam();
    EXPECT_NEAR(room->netArea(), room->wholeNetArea(), 1e-6);
    EXPECT_NEAR(room->grossArea(), room->wholeGrossArea(), 1e-6)
        << "trial " << trial << ": " << split.startPoint().x - GetParam() << " " << split.startPoint().y - GetParam()
        << " to " << split.endPoint().x - GetParam() << " " << split.endPoint().y - GetParam();
  }
}

// Lines from random storeys whose ends, carried on through the wall, reach the gross outline
// within a few millimetres of its corner: the carried lines end on the corner and close the
// parts' cells, so the parts' gross areas add up to the room's.
TEST_P(RoomParts, SplitLinesCarriedToNearAGrossCornerTileTheRoom) {
  addRectangle(at(0, 0), at(10, 8));
  addWall(at(0, 4), at(10, 4));
  addWall(at(5, 0), at(5, 8));
  pass();
  const struct {
    double roomX, roomY, x0, y0, x1, y1;
  } cases[] = {
      {7.5, 6, 5.5774452739618203, 3.8166476928266024, 10.11155448167079, 8.1053756325047246},
      {2.5, 6, 0.13799136799765127, 4.0439539841635108, 5.0374833620125816, 5.5788724716150835},
  };
  for (const auto& c : cases) {
    roomId = addRoom(at(c.roomX, c.roomY));
    VhRoomObjPtr room = resplit({line(c.x0, c.y0, c.x1, c.y1)});
    ASSERT_EQ(room->floorParts().size(), 2u) << c.x0 << " " << c.y0;
    EXPECT_NEAR(room->netArea(), 4.7 * 3.7, 1e-6) << c.x0 << " " << c.y0;
    EXPECT_NEAR(room->grossArea(), room->wholeGrossArea(), 1e-6) << c.x0 << " " << c.y0;
    EXPECT_NEAR(room->wholeGrossArea(), 5.0 * 4.0, 1e-6) << c.x0 << " " << c.y0;
  }
}

// Lines running within a few millimetres of a wall's inner face, or ending beside the face at a
// junction, close slivers whose every split edge lies within half a wall width of the face: the
// slivers keep their split edges and move onto the axes like any part.
TEST_P(RoomParts, SplitLinesGrazingAWallFaceTileTheRoom) {
  addRectangle(at(0, 0), at(10, 8));
  addWall(at(0, 4), at(10, 4));
  addWall(at(5, 0), at(5, 8));
  pass();
  const OdDbObjectId lower = addRoom(at(7.5, 2)), upper = addRoom(at(7.5, 6));
  const struct {
    OdDbObjectId room;
    double x0, y0, x1, y1;
  } cases[] = {
      {lower, 5.1429807818564477, 3.6286797986972856, 5.1662541115826235, 0.097673977041064841},
      {lower, 6.8318540489825077, 4.0656738741516252, 5.0999064278192039, 0.14063632036497031},
      {upper, 9.8588145063393195, 7.8189515487400882, 5.0166547601105549, 8.022210114818126},
  };
  for (const auto& c : cases) {
    roomId = c.room;
    VhRoomObjPtr room = resplit({line(c.x0, c.y0, c.x1, c.y1)});
    EXPECT_NEAR(room->netArea(), room->wholeNetArea(), 1e-6) << c.x0 << " " << c.y0;
  }
}

TEST_F(LevelModel, ARegionWithoutItsPartGetsANewOneWithTheLevelsStructure) {
  {
    VhLevelObjPtr l = VhLevelObj::openLevel(level, OdDb::kForWrite);
    l->setFloorStructure(5);
    l->setCeilingShadowStructure(9);
  }
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId id = addRoom({5, 2});
  VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
  RoomSlabPart own(id, true);
  own.fromLevel = false;
  own.structureKey = 42;
  own.labelPoint = {5, 2};
  room->appendPart(true, own);
  room->addFloorSplitLine(seg(0, 4, 10, 4));
  rebuildSlabParts(room.get(), true);
  ASSERT_EQ(room->floorParts().size(), 2u);
  EXPECT_EQ(room->floorParts()[0].structureKey, 42);
  EXPECT_TRUE(room->floorParts()[1].fromLevel);
  EXPECT_EQ(room->floorParts()[1].getStructureKey(), 5);
  EXPECT_EQ(room->floorParts()[1].structureKey, 5);
  EXPECT_GT(room->floorParts()[1].labelPoint.y, 4.0);
  // New ceiling parts take the level's shadow number; floor parts start with none.
  EXPECT_EQ(makeRoomSlabPart(id, false).shadowKey, 9);
  EXPECT_EQ(makeRoomSlabPart(id, true).shadowKey, 0);
  EXPECT_EQ(makeRoomSlabPart(id, false).getShadowKey(), 9);
  // A locked part does not count in the room's areas.
  room->partForWrite(true, 0)->locked = true;
  room->markCachesOutOfDate();
  const double net = room->netArea();
  EXPECT_NEAR(net, room->floorParts()[1].netArea, 1e-9);
  EXPECT_NEAR(net, 9.7 * 3.85, 1e-6);
  room->partForWrite(true, 1)->locked = true;
  room->markCachesOutOfDate();
  EXPECT_EQ(room->netArea(), 0.0);
  EXPECT_GT(room->wholeNetArea(), 0.0);
}

TEST(RegionSplitting, ShortPiecesAreAbsorbedAndBoundaryPiecesDropped) {
  // Two triangles of a square; the line grazes the first one over half a millimetre.
  const std::vector<Triangle2D> triangles = {{{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {10, 10}, {0, 10}}};
  const std::vector<OdGeLineSeg2d> square = {
      seg(0, 0, 10, 0), seg(10, 0, 10, 10), seg(10, 10, 0, 10), seg(0, 10, 0, 0)};
  // Without boundary segments (the line runs within the tolerance of the square's top).
  const std::vector<OdGeLineSeg2d> pieces =
      clipSplitLineToRegion({}, triangles, seg(0, 9.9995, 10, 9.9995), VhGeometric::zero_MmTol);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(pieces[0].length(), 10.0, 1e-9);
  EXPECT_TRUE(clipSplitLineToRegion(square, triangles, seg(0, 0, 10, 0), VhGeometric::zero_MmTol).empty());
}

TEST(RegionSplitting, CollinearEdgesMergeAcrossTheClosingEdge) {
  // A square whose bottom side is in three pieces, the last one closing the loop.
  const std::vector<WallEdge> loop = {
      {OdDbObjectId(), seg(4, 0, 7, 0), 0},   {OdDbObjectId(), seg(7, 0, 10, 0), 0},
      {OdDbObjectId(), seg(10, 0, 10, 10), 0}, {OdDbObjectId(), seg(10, 10, 0, 10), 0},
      {OdDbObjectId(), seg(0, 10, 0, 0), 0},  {OdDbObjectId(), seg(0, 0, 4, 0), 0}};
  const std::vector<OdGeLineSeg2d> merged = mergeCollinearSegments(loop, VhGeometric::zero_MmTol);
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_TRUE(merged.front().startPoint().isEqualTo({0, 0}));
  EXPECT_TRUE(merged.front().endPoint().isEqualTo({10, 0}));
}

TEST(RegionSplitting, ParallelOverlapTable) {
  struct Case {
    OdGeLineSeg2d s, t;
    double distance, overlap;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {seg(0, 0, 10, 0), seg(2, 0.3, 6, 0.3), 0.3, 4.0},        // t beside the middle of s
      {seg(0, 0, 10, 0), seg(12, 0.3, -2, 0.3), 0.3, 10.0},     // reversed, longer
      {seg(0, 0, 10, 0), seg(11, 0.3, 15, 0.3), inf, 0.0},      // beyond its end
      {seg(0, 0, 10, 0), seg(0, 0, 0, 10), inf, 0.0},           // across
      {seg(0, 0, 10, 0), seg(0, 0, 0.0005, 0), inf, 0.0},       // too short
  };
  for (const Case& c : cases) {
    double overlap = -1.0;
    const double d = parallelOverlap(c.s, c.t, overlap, 0.1, VhGeometric::zero_CmTol);
    EXPECT_NEAR(overlap, c.overlap, 1e-9);
    if (std::isinf(c.distance))
      EXPECT_TRUE(std::isinf(d));
    else
      EXPECT_NEAR(d, c.distance, 1e-9);
  }
}

// A line across a corner of a turned storey whose walls count whole in the gross area: the two
// parts' gross outlines meet along the line extended through the wall, whichever edge the loop
// starts from, so their gross areas add up to the room's.
TEST_P(RoomParts, PartsOfATurnedRoomTileItsGrossArea) {
  d.host.add(std::make_unique<VhStrOpaque>(1, 1, OdString(u"s"), 0, 1, 1, 1.0));
  for (const double degrees : {0.0, 30.0, -87.48, 200.0}) {
    SCOPED_TRACE(degrees);
    const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    const auto turned = [&](double x, double y) { return OdGePoint2d(GetParam() + c * x - s * y, GetParam() + s * x + c * y); };
    level = addLevel(0.0);
    manager = levels.manager(level);
    const std::vector<std::array<double, 4>> walls = {
        {0, 0, 10, 0}, {10, 0, 10, 8}, {10, 8, 0, 8}, {0, 8, 0, 0}, {0, 2.864, 10, 2.864}, {2.432, 0, 2.432, 8}};
    for (const auto& w : walls)
      VhWallObj::cast(addWall(turned(w[0], w[1]), turned(w[2], w[3])).openObject(OdDb::kForWrite).get())
          ->setStructureNumber(1);
    pass();
    roomId = addRoom(turned(1.2, 1.4));
    VhRoomObjPtr room = resplit({OdGeLineSeg2d(turned(1.6638, 2.8815), turned(0.0665, 0.41145))});
    ASSERT_EQ(room->floorParts().size(), 2u);
    EXPECT_NEAR(room->netArea(), 2.132 * 2.564, 1e-6);
    EXPECT_NEAR(room->grossArea(), 2.732 * 3.164, 1e-6);
    EXPECT_NEAR(room->grossArea(), room->wholeGrossArea(), 1e-6);
  }
}

namespace {

// A flat room's gross height on a storey at elevation 0: from its floor, lowered by the floor
// slab's counted share, to its ceiling, raised by the ceiling slab's.
double grossHeight(const OdDbObjectId& roomId) {
  const VhRoomObjPtr room = VhRoomObj::cast(roomId.openObject(OdDb::kForRead).get());
  const double storey = VhLevelObj::cast(room->levelId().openObject(OdDb::kForRead).get())->getHeight();
  return roomOwnCeilingHeight(true, storey, *room) - roomOwnFloorElevation(true, 0.0, *room);
}

}  // namespace

// Lines that cross a wall's inner face close to a corner at a shallow angle, so that carried on
// through the wall they leave the room across the other wall of the corner (into each corner from
// either wall, both ways round), on a storey moved far out and turned, with walls counting half or
// whole: the parts' gross areas add up to the room's (worked out by hand) and their net areas too.
TEST_F(LevelModel, SplitLinesIntoACornerTileTheRoomsGrossArea) {
  d.host.add(std::make_unique<VhStrOpaque>(1, 1, OdString(u"s"), 0, 1, 1, 1.0));
  // In the corner at (0, 8): along the top wall from the right wall's band (the first is a line
  // found in a random storey), and along the left wall from the bottom wall's band.
  const std::vector<std::array<double, 4>> intoTopLeft = {
      {9.9, 7.0, 0.3, 7.9}, {9.9, 7.75, 0.5, 7.9}, {1.1, 0.1, 0.1, 7.7}, {0.6, 0.05, 0.05, 7.95}};
  const std::array<std::pair<double, double>, 3> offsets = {{{0, 0}, {5e5, 5e6}, {1e7, 1e7}}};
  for (const auto& [ox, oy] : offsets)
    for (const double degrees : {0.0, 30.0, -87.48})
      for (const int structure : {0, 1}) {
        const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
        const auto turned = [&](double x, double y) { return OdGePoint2d(ox + c * x - s * y, oy + s * x + c * y); };
        level = addLevel(0.0);
        manager = levels.manager(level);
        const std::vector<std::array<double, 4>> walls = {{0, 0, 10, 0}, {10, 0, 10, 8}, {10, 8, 0, 8}, {0, 8, 0, 0}};
        for (const auto& w : walls)
          VhWallObj::cast(addWall(turned(w[0], w[1]), turned(w[2], w[3])).openObject(OdDb::kForWrite).get())
              ->setStructureNumber(structure);
        pass();
        const OdDbObjectId room = addRoom(turned(5, 4));
        // Half of each 0.3 wall counts, or all of it.
        const double side = structure == 1 ? 0.3 : 0.15;
        const double net = 9.7 * 7.7, gross = (9.7 + 2 * side) * (7.7 + 2 * side);
        // The flat room's gross volume, whole: its gross area times its gross height.
        const double height = grossHeight(room);
        const double wholeVolume = manager->computeRoomVolume(room, true, 1);
        EXPECT_NEAR(wholeVolume, gross * height, 1e-6 * wholeVolume);
        for (const auto& l : intoTopLeft)
          for (int corner = 0; corner < 4; ++corner)
            for (const bool reversed : {false, true}) {
              // Mirrored into the other corners.
              const auto mirrored = [&](double x, double y) {
                return turned(corner & 1 ? 10 - x : x, corner & 2 ? 8 - y : y);
              };
              const OdGePoint2d a = mirrored(l[0], l[1]), b = mirrored(l[2], l[3]);
              const OdGeLineSeg2d split = reversed ? OdGeLineSeg2d(b, a) : OdGeLineSeg2d(a, b);
              SCOPED_TRACE(::testing::Message() << "offset " << ox << " turn " << degrees << " structure " << structure
                                                << " line " << l[0] << " " << l[1] << " " << l[2] << " " << l[3]
                                                << " corner " << corner << (reversed ? " reversed" : ""));
              VhRoomObjPtr r = VhRoomObj::cast(room.openObject(OdDb::kForWrite).get());
              r->clearFloorSplitLines();
              r->addFloorSplitLine(split);
              rebuildSlabParts(r.get(), true);
              ASSERT_EQ(r->floorParts().size(), 2u);
              EXPECT_NEAR(r->wholeGrossArea(), gross, 1e-6 * gross);
              EXPECT_NEAR(r->grossArea(), gross, 1e-6 * gross);
              EXPECT_NEAR(r->netArea(), net, 1e-6 * net);
              double partNet = 0.0;
              for (const RoomSlabPart& p : r->floorParts()) {
                partNet += p.netArea;
                EXPECT_GT(p.grossArea, p.netArea);
              }
              EXPECT_NEAR(partNet, net, 1e-6 * net);
              // The parts' gross regions tile the room's: their volumes add up to the whole room's.
              EXPECT_NEAR(manager->computeRoomVolume(room, true, 1), wholeVolume, 1e-6 * wholeVolume);
            }
      }
}

// A line crossing a wall's inner face a few millimetres past the point across from the reflex
// corner of an L-shaped room, at a slant toward the corner: moved onto the axes, the wall's piece
// between the corner and the line is a few millimetres long and joined to the line by a connector.
// The piece still bounds the part's net region, which keeps the wall's body out (on a storey moved
// far out and turned, both ways round): the parts' net areas add up to the room's, worked out by
// hand, and so do their gross areas (the line, which carried on would run back into the room,
// crosses the wall straight out from the face it ends on).
TEST_F(LevelModel, SplitLineBesideAReflexCornerKeepsTheWallOutOfTheNet) {
  const std::array<std::pair<double, double>, 3> offsets = {{{0, 0}, {5e5, 5e6}, {1e7, 1e7}}};
  for (const auto& [ox, oy] : offsets)
    for (const double degrees : {0.0, 30.0, -87.48}) {
      const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
      const auto turned = [&](double x, double y) { return OdGePoint2d(ox + c * x - s * y, oy + s * x + c * y); };
      level = addLevel(0.0);
      manager = levels.manager(level);
      const std::vector<std::array<double, 4>> walls = {{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 6, 5},
                                                        {6, 5, 6, 8},  {6, 8, 0, 8},   {0, 8, 0, 0}};
      for (const auto& w : walls) addWall(turned(w[0], w[1]), turned(w[2], w[3]));
      pass();
      const OdDbObjectId room = addRoom(turned(3, 4));
      const double net = 9.7 * 4.7 + 5.7 * 3.0, gross = 10 * 5 + 6 * 3;
      const double height = grossHeight(room);
      for (const double past : {0.003, 0.005, 0.008})
        for (const bool reversed : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "offset " << ox << " turn " << degrees << " past " << past
                                            << (reversed ? " reversed" : ""));
          // Through (6 + past, 4.85) on the face at 45 degrees, from the right wall's band into
          // the corner block.
          const OdGePoint2d a = turned(9.905 + past, 0.95), b = turned(5.955 + past, 4.9);
          VhRoomObjPtr r = VhRoomObj::cast(room.openObject(OdDb::kForWrite).get());
          r->clearFloorSplitLines();
          r->addFloorSplitLine(reversed ? OdGeLineSeg2d(b, a) : OdGeLineSeg2d(a, b));
          rebuildSlabParts(r.get(), true);
          ASSERT_EQ(r->floorParts().size(), 2u);
          EXPECT_NEAR(r->wholeNetArea(), net, 1e-6 * net);
          EXPECT_NEAR(r->netArea(), net, 1e-6 * net);
          double partNet = 0.0;
          for (const RoomSlabPart& p : r->floorParts()) partNet += p.netArea;
          EXPECT_NEAR(partNet, net, 1e-6 * net);
          EXPECT_NEAR(r->wholeGrossArea(), gross, 1e-6 * gross);
          EXPECT_NEAR(r->grossArea(), gross, 1e-6 * gross);
          EXPECT_NEAR(manager->computeRoomVolume(room, true, 1), gross * height, 1e-6 * gross * height);
          // A graph rebuild that finds the room's region the same keeps its parts, their gross
          // regions made again: they still tile the room.
          r.release();
          manager->rebuildWallGraph(false, false, true);
          ASSERT_EQ(VhRoomObj::cast(room.openObject().get())->floorParts().size(), 2u);
          EXPECT_NEAR(manager->computeRoomVolume(room, true, 1), gross * height, 1e-6 * gross * height);
        }
    }
}

// The same near a reflex corner of a random storey (far out, walls at slants), where the move
// leaves the wall's piece 5 mm long on the axis and bridged to the line by a connector: the piece
// stays in the net outline, and the parts' net areas add up to the room's own.
TEST_F(LevelModel, SplitLineBesideAReflexCornerOfARandomStoreyKeepsTheWallOutOfTheNet) {
  const double walls[][4] = {
      {0, 0, 14.929071045, -1.2036329266},           {14.929071045, -1.2036329266, 15.783240125, 9.390918449},
      {15.783240125, 9.390918449, 10.099097274, 9.849193547}, {10.099097274, 9.849193547, 9.751874188, 5.542466793},
      {9.751874188, 5.542466793, 5.672546433, 5.871356191},   {5.672546433, 5.871356191, 6.01976952, 10.178082945},
      {6.01976952, 10.178082945, 0.85416908, 10.594551375},   {0.85416908, 10.594551375, 0, 0},
      {0.274628444, 3.406310569, 15.203699488, 2.202677643},  {12.365515843, -0.9969503116, 13.219684923, 9.597601064},
      {0.678151622, 8.411346629, 5.843752062, 7.994878199},   {3.308236949, -0.2667214125, 4.162406029, 10.327829963},
      {7.350895595, -0.5926544219, 7.857841589, 5.695170199}};
  const auto at = [](double x, double y) { return OdGePoint2d(1e7 + x, 1e7 + y); };
  for (const auto& w : walls) addWall(at(w[0], w[1]), at(w[2], w[3]));
  pass();
  const OdDbObjectId id = addRoom(at(8.688699113, 4.178061469));
  VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
  const double whole = room->wholeNetArea();
  EXPECT_NEAR(whole, 24.487764, 1e-6);
  room->addFloorSplitLine(OdGeLineSeg2d(at(9.809533233, 5.488740625), at(7.814089989, 2.934266221)));
  rebuildSlabParts(room.get(), true);
  ASSERT_EQ(room->floorParts().size(), 2u);
  EXPECT_NEAR(room->netArea(), whole, 1e-6 * whole);
  double partNet = 0.0;
  for (const RoomSlabPart& p : room->floorParts()) partNet += p.netArea;
  EXPECT_NEAR(partNet, whole, 1e-6 * whole);
}
