// Rooms on the level model: the region each room owns, its net area on the inner wall faces, its
// gross area and volumes, rooms sharing a region, the structure check of a boundary; the room
// entity's creation, parameters and filing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "elements/vh_door_obj.h"
#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_node.h"
#include "od/base/OdError.h"
#include "od/db/OdDbMemoryFiler.h"
#include "rooms/loop_structure_check.h"
#include "rooms/object_segment_loops.h"
#include "rooms/room_boundary.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"
#include "structures/structure_key.h"
#include "win/WinDebugOutput.h"

namespace {

// The struct starts zeroed, so the zone handle stays 0 and a caller sets just the fields its case
// needs. The height of 2.7 goes in together with automatic height, so a result of 3.0 shows that
// the level's height was taken instead.
RoomParams params(bool conditioned, int number = 1) {
  RoomParams p{};
  // The name is a fixed-size array in the struct, so the copy is bounded by its size in units.
  OdString(u"Living").copyTo(p.name, VH_NAME_UNITS);
  p.conditioned = conditioned ? 1 : 0;
  p.number = number;
  p.autoHeight = 1;
  p.height = 2.7;
  return p;
}

// The parameter is an offset added to both coordinates, so the same plan is measured at the origin
// and far from it with unchanged expected areas. At 1e7 a product of two coordinates is near 1e14,
// where neighbouring doubles lie about 0.016 apart. An area summed from raw coordinates would
// therefore miss the 1e-6 tolerance.
class Rooms : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, Rooms, ::testing::Values(0.0, 5e6, 1e7));

TEST_P(Rooms, ARectangleOfWallsGivesItsRoomTheAreaInsideTheWallFaces) {
  addRectangle(at(0, 0), at(10, 8));
  pass();
  const OdDbObjectId id = addRoom(at(5, 4));
  VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
  EXPECT_TRUE(room->hasBoundary());
  // The walls are 0.3 thick and centred on their axes, so each side loses 0.15 at both ends: 10 -
  // 0.3 = 9.7 and 8 - 0.3 = 7.7.
  EXPECT_NEAR(room->netArea(), 9.7 * 7.7, 1e-6);  // 74.69
  EXPECT_NEAR(room->wholeNetArea(), 74.69, 1e-6);
  EXPECT_GT(room->grossArea(), room->netArea());
  // Level 3.0 high with a 0.3 slab; the ceiling taken from the level is 0.3 thick.
  EXPECT_NEAR(room->netVolume(), 74.69 * 3.0, 1e-5);
  EXPECT_NEAR(room->getHeight(), 3.0, 1e-9);
  // The gross volume stands on the counted shares of floor and ceiling (none without catalogue).
  EXPECT_GT(room->grossVolume(), room->netVolume());
  // A newly created room starts with its caches out of date; after the reads above they count as
  // current.
  EXPECT_FALSE(room->areCachesOutOfDate());
}

TEST_P(Rooms, ACourtyardRoomHasItsOuterAreaLessItsHoles) {
  addRectangle(at(0, 0), at(20, 16));
  addRectangle(at(7, 6), at(13, 10));
  pass();
  VhRoomObjPtr outer = VhRoomObj::cast(addRoom(at(3, 3)).openObject().get());
  VhRoomObjPtr inner = VhRoomObj::cast(addRoom(at(10, 8), false).openObject().get());
  // The outer room ends at the far faces of the inner walls, so the hole is 6 + 0.3 by 4 + 0.3:
  // 309.29 - 27.09 = 282.2. The inner room ends at the near faces, 5.7 by 3.7 = 21.09. The 6.0
  // between 27.09 and 21.09 is the footprint of the inner walls and belongs to neither room.
  EXPECT_NEAR(outer->netArea(), 19.7 * 15.7 - 6.3 * 4.3, 1e-6);
  EXPECT_NEAR(inner->netArea(), 5.7 * 3.7, 1e-6);
}

TEST_F(LevelModel, RoomsSharingARegionHaveNoBoundaryUntilOneLeaves) {
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId a = addRoom({2, 4});
  const OdDbObjectId b = addRoom({8, 4});
  // Two rooms in one region make its owner ambiguous, so neither gets the boundary, not even the
  // one placed first. The area then reads as exactly 0.
  EXPECT_FALSE(VhRoomObj::cast(a.openObject().get())->hasBoundary());
  EXPECT_FALSE(VhRoomObj::cast(b.openObject().get())->hasBoundary());
  EXPECT_EQ(VhRoomObj::cast(a.openObject().get())->netArea(), 0.0);
  // Each check above opens the room in a temporary that closes with its statement, so the test
  // holds no room open while the manager works on them.
  manager->removeRoom(b);
  VhRoomObjPtr left = VhRoomObj::cast(a.openObject().get());
  EXPECT_TRUE(left->hasBoundary());
  // Getting the boundary back must mark the caches, or the 0 read while the region was shared
  // would be returned again. The flag is checked before the area is read, because that read may
  // refresh it.
  EXPECT_TRUE(left->areCachesOutOfDate());
  EXPECT_NEAR(left->netArea(), 74.69, 1e-6);
}

TEST_F(LevelModel, AWallDividingARoomsRegionMovesTheRoomIntoItsHalf) {
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId a = addRoom({2.5, 4});
  const OdDbObjectId b = addRoom({7.5, 4});
  const OdDbObjectId divider = addWall({5, 0}, {5, 8});
  // The two rooms share one region until the divider joins the graph here. Afterwards each point
  // falls into its own half.
  manager->updateWallJunctions(*wall(divider), false, false);
  VhRoomObjPtr ra = VhRoomObj::cast(a.openObject().get());
  VhRoomObjPtr rb = VhRoomObj::cast(b.openObject().get());
  ASSERT_TRUE(ra->hasBoundary());
  ASSERT_TRUE(rb->hasBoundary());
  // Each half is 5 wide between axes and loses 0.15 to an outer wall and 0.15 to the divider,
  // which leaves 4.7.
  EXPECT_NEAR(ra->netArea(), 4.7 * 7.7, 1e-6);
  EXPECT_NEAR(rb->netArea(), 4.7 * 7.7, 1e-6);
  // Removing the divider joins the halves again: both rooms lose their boundary.
  manager->removeFromWallNetwork(divider, false, false);
  EXPECT_FALSE(VhRoomObj::cast(a.openObject().get())->hasBoundary());
}

TEST_F(LevelModel, AGraphRebuildThatComparesKeepsTheCachesOfUnchangedRooms) {
  addRectangle({0, 0}, {10, 8});
  addRectangle({20, 0}, {30, 8});
  pass();
  const OdDbObjectId a = addRoom({5, 4});
  const OdDbObjectId b = addRoom({25, 4});
  // The areas and volumes of both rooms are read first so that their caches are current. Without
  // that the first room would still be marked from its creation, and the check that it stays
  // unmarked could not hold.
  VhRoomObj::cast(a.openObject().get())->netArea();
  VhRoomObj::cast(b.openObject().get())->netArea();
  VhRoomObj::cast(a.openObject().get())->grossArea();
  VhRoomObj::cast(b.openObject().get())->grossArea();
  VhRoomObj::cast(a.openObject().get())->netVolume();
  VhRoomObj::cast(b.openObject().get())->netVolume();
  VhRoomObj::cast(a.openObject().get())->grossVolume();
  VhRoomObj::cast(b.openObject().get())->grossVolume();
  // A wall dividing the second room: only that room's loops change.
  const OdDbObjectId divider = addWall({25, 0}, {25, 8});
  // The divider's axis runs through the second room's own point (25, 4), so that room's loops are
  // sure to change, while the first rectangle, 10 units away, is untouched.
  manager->updateWallJunctions(*wall(divider), false, false);
  EXPECT_FALSE(VhRoomObj::cast(a.openObject().get())->areCachesOutOfDate());
  EXPECT_TRUE(VhRoomObj::cast(b.openObject().get())->areCachesOutOfDate());
  // Without comparing, every room is marked.
  manager->rebuildWallGraph(true, false, false);
  EXPECT_TRUE(VhRoomObj::cast(a.openObject().get())->areCachesOutOfDate());
}

TEST_F(LevelModel, ABadRoomPointGetsNoRegion) {
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId outside = addRoom({50, 50});
  EXPECT_FALSE(VhRoomObj::cast(outside.openObject().get())->hasBoundary());
  // The point lies on the axis of the left wall, inside the wall's thickness, so it is in no
  // region.
  const OdDbObjectId onWall = addRoom({0, 4});
  EXPECT_FALSE(VhRoomObj::cast(onWall.openObject().get())->hasBoundary());
  // Comparisons with NaN are false, so a point-in-region test must not take a failed comparison as
  // "inside". The room is still created, just without a boundary and with area 0.
  const OdDbObjectId nan = addRoom({std::nan(""), 4});
  EXPECT_FALSE(VhRoomObj::cast(nan.openObject().get())->hasBoundary());
  EXPECT_EQ(VhRoomObj::cast(nan.openObject().get())->netArea(), 0.0);
  // The region stays free for a room placed properly.
  EXPECT_NE(manager->findRoomBoundaryAt({5, 4}, OdGeContext::gTol), nullptr);
}

TEST_F(LevelModel, ARoomWhoseRefreshFailsIsReportedAndTheOthersGoOn) {
  addRectangle({0, 0}, {10, 8});
  addRectangle({20, 0}, {30, 8});
  pass();
  const OdDbObjectId good = addRoom({25, 4});
  // A node under an id that is no room: reading it raises not-that-kind-of-class.
  EXPECT_THROW(manager->addRoom(level), OdError);
  // The capture has to exist before the rebuild, since the report is written to the debug output
  // while the rooms are refreshed.
  DebugOutputCapture capture;
  manager->rebuildWallGraph(true, false, false);
  EXPECT_TRUE(VhRoomObj::cast(good.openObject().get())->hasBoundary());
  // The throw above does not take the bad id out of the manager: the rebuild meets it again, names
  // it by its handle and carries on to the good room.
  EXPECT_NE(capture.text().find(std::u16string(level.getHandle().ascii().c_str())), std::u16string::npos);
}

TEST_F(LevelModel, StructureCheckOfABoundary) {
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId a = addRoom({5, 4});
  OdDbObjectId failing;
  // No catalogue: a structure the catalogue lacks counts for no room.
  EXPECT_FALSE(VhRoomObj::cast(a.openObject().get())->checkBoundaryStructures(failing));
  // On failure the out parameter names the element that failed, so a caller can point to it.
  EXPECT_FALSE(failing.isNull());
  // With no loops there is nothing to fail, so the answer is true. Just the return value counts
  // here, as the id variable was already filled by the check above.
  EXPECT_TRUE(checkLoopStructures({}, true, false, OdDbObjectId(), failing));
}

TEST_F(LevelModel, RoomBoundaryTakesTheFlagOfItsSingleRoom) {
  addRectangle({0, 0}, {10, 8});
  pass();
  // The region is held across the following calls, so adding and removing rooms must update this
  // same object for the flag to be seen through it.
  const auto region = manager->roomBoundaries()[0];
  const OdDbObjectId warm = addRoom({5, 4}, true);
  EXPECT_TRUE(region->widthShareFlag);
  const OdDbObjectId cold = addRoom({6, 4}, false);
  EXPECT_TRUE(region->widthShareFlag);  // two rooms: the flag stays
  region->removeRoom(warm);
  // With the conditioned room gone the unconditioned one is alone, and the flag follows it. The
  // flag is worked out again on removal as well as on adding.
  EXPECT_FALSE(region->widthShareFlag);
  region->addRoom(cold);
  // The room was already listed, so adding it again must not make a second entry; two entries
  // would look like a shared region and cost the room its boundary.
  EXPECT_EQ(region->roomIds.size(), 1u);
}

TEST(ObjectSegments, EqualWithinTheGlobalToleranceOnly) {
  ObjectSegment a;
  a.segment.set(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  ObjectSegment b = a;
  // The end points differ by 1e-12, which is below the tolerance, so the segments still count as
  // equal.
  b.segment.set(OdGePoint2d(0, 0), OdGePoint2d(1 + 1e-12, 0));
  EXPECT_TRUE(equalObjectSegments({a}, {b}));
  b.flag = 1;
  EXPECT_FALSE(equalObjectSegments({a}, {b}));
  // Starting again from the first segment leaves the wall type as the sole difference, so this
  // check does not depend on the flag set before.
  b = a;
  b.wallType = 1;
  EXPECT_FALSE(equalObjectSegments({a}, {b}));
  // Lists of different length are unequal; the comparison must not run past the shorter one.
  EXPECT_FALSE(equalObjectSegments({a}, {}));
}

// --- the entity

TEST_F(LevelModel, ANewRoomAndAnUnconditionedOne) {
  VhRoomObjPtr fresh = VhRoomObj::createObject();
  EXPECT_TRUE(fresh->isConditioned());
  EXPECT_TRUE(fresh->isAutoHeight());
  EXPECT_EQ(fresh->storedHeight(), 2.7);
  // 255 is the value of a room that has not been read from a record carrying its own code; the
  // filing tests below rely on telling it from 0.
  EXPECT_EQ(fresh->calcCode(), 255);
  EXPECT_EQ(fresh->ownFloorStructureName(), OdString(u"-"));
  EXPECT_TRUE(fresh->areCachesOutOfDate());
  const RoomParams p = params(false, 4);
  VhRoomObjPtr cold = createRoomObj(&p, {1, 2}, level, OdDbObjectId());
  EXPECT_FALSE(cold->floorFromLevel());
  EXPECT_FALSE(cold->ceilingFromLevel());
  EXPECT_EQ(cold->getFloorStructureKey(), 0);
  // The structure key is 0 and the floor is not taken from the level, yet the thickness still
  // starts from the level's floor rather than at zero.
  EXPECT_EQ(cold->getFloorThickness(), VhLevelObj::cast(level.openObject().get())->floorThickness());
  // The parameters ask for 2.7 with automatic height, so the level's 3.0 is stored instead.
  EXPECT_EQ(cold->storedHeight(), 3.0);
  EXPECT_EQ(cold->number(), 4);
  EXPECT_EQ(cold->getRoomName(), OdString(u"Living"));
}

TEST_F(LevelModel, AZoneHandleThatNamesNoZoneIsRefusedWithNumberAndZoneKept) {
  RoomParams p = params(true, 3);
  VhRoomObjPtr outside = VhRoomObj::createObject();
  outside->setNumber(7);
  p.zoneHandle = 0x1234;
  // This room is not in a database, so the handle cannot be resolved. The parameters also carry
  // number 3, and the 7 that remains shows that the zone is checked before anything is assigned.
  EXPECT_THROW(outside->setParams(&p), OdError);
  EXPECT_EQ(outside->number(), 7);
  EXPECT_TRUE(outside->zoneId().isNull());
  const OdDbObjectId id = addRoom({1, 1});
  VhRoomObjPtr inside = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
  inside->setNumber(7);
  // Here the handle does resolve, but to an object of another class, which must be refused in the
  // same way.
  p.zoneHandle = level.getHandle();  // the level is no zone
  EXPECT_THROW(inside->setParams(&p), OdError);
  EXPECT_EQ(inside->number(), 7);
  EXPECT_TRUE(inside->zoneId().isNull());
  // Handle 0 means no zone and is accepted, so the number now goes through.
  p.zoneHandle = 0;
  inside->setParams(&p);
  EXPECT_EQ(inside->number(), 3);
}

namespace {

// Gives the room's record as raw bytes, so that the tests can read it back, cut it or change
// single bytes in it.
std::vector<OdUInt8> filed(const VhRoomObj& room, OdDbDatabase* db) {
  OdDbMemoryFiler out(OdDb::kCopyFiler, db);
  room.dwgOutFields(&out);
  return out.takeBuffer();
}

}  // namespace

TEST_F(LevelModel, RoomFilingRoundTripAndVersions) {
  RoomParams p = params(true, 5);
  VhRoomObjPtr room = createRoomObj(&p, {3, 4}, level, OdDbObjectId());
  room->addFloorSplitLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(1, 1)));
  // The second argument is false for a ceiling part and true for a floor part. The keys 12 and 9
  // differ so that a swap of the two fields in the filing would show.
  RoomSlabPart part(OdDbObjectId(), false);
  part.structureKey = 12;
  part.shadowKey = 9;
  part.structureName = OdString(u"slab");
  room->addCeilingPart(part);
  room->setFloorOffset(0.05);
  const std::vector<OdUInt8> bytes = filed(*room, d.db);
  {
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    VhRoomObjPtr back = VhRoomObj::createObject();
    ASSERT_EQ(back->dwgInFields(&in), eOk);
    EXPECT_EQ(back->location(), OdGePoint2d(3, 4));
    EXPECT_EQ(back->number(), 5);
    EXPECT_EQ(back->floorSplitLines().size(), 1u);
    ASSERT_EQ(back->ceilingParts().size(), 1u);
    EXPECT_EQ(back->ceilingParts()[0].shadowKey, 9);
    EXPECT_EQ(back->ceilingParts()[0].structureName, OdString(u"slab"));
    EXPECT_EQ(back->floorOffset(), 0.05);
    // A new room has 255 here, so 0 can only have come from the record.
    EXPECT_EQ(back->calcCode(), 0);  // the record's code
  }
  // Bad records leave a room as it was: a newer version, a cut, a negative count.
  VhRoomObjPtr keep = VhRoomObj::createObject();
  // 77 differs from the record's 5, so a refused record that had already touched the room would
  // show.
  keep->setNumber(77);
  std::vector<OdUInt8> newer = bytes;
  {
    OdDbMemoryFiler probe(OdDb::kCopyFiler, d.db);
    // Writing the base class part alone gives its length, which is where the room's own version
    // number begins. This holds as long as that part is as long for a fresh room as for the filed
    // one.
    VhRoomObj::createObject()->VhSelectableObj::dwgOutFields(&probe);
    const std::size_t at = probe.buffer().size();
    // The version is 16 bits with the low byte first, so the bytes 10, 0 read as 10. A newer
    // version is answered with a status code, whereas a damaged record raises an error.
    newer[at] = 10;
    newer[at + 1] = 0;
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(newer);
    EXPECT_EQ(keep->dwgInFields(&in), eMakeMeProxy);
    EXPECT_EQ(keep->number(), 77);
  }
  {
    // The start of the record stays intact, so reading gets past the version and fails further on.
    // The room must not keep fields read before that point.
    std::vector<OdUInt8> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() - 20));
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(cut);
    EXPECT_THROW(keep->dwgInFields(&in), OdError);
    EXPECT_EQ(keep->number(), 77);
  }
}

TEST_F(LevelModel, RoomFilingReadsAVersionOneRecordAndRefusesLongLists) {
  VhRoomObjPtr any = VhRoomObj::createObject();
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  // The record is written by hand in the order the reader expects; a value of another width or in
  // another place would shift everything after it.
  any->VhSelectableObj::dwgOutFields(&out);
  out.wrInt16(1);
  out.wrString(OdString(u"Old"));
  out.wrPoint2d({1, 1});
  out.wrSoftPointerId(OdDbObjectId());
  out.wrBool(true);
  out.wrBool(false);
  out.wrInt32(2);
  out.wrBool(true);
  out.wrDouble(2.5);
  out.wrBool(true);
  out.wrInt32(4);
  out.wrDouble(0.3);
  out.wrBool(true);
  out.wrInt32(6);
  out.wrDouble(0.2);
  out.wrInt16(0);
  out.wrInt16(0);
  out.wrInt16(0);
  out.wrInt16(1);  // one ceiling part of version 1
  out.wrBool(true);
  out.wrBool(false);
  out.wrInt32(8);
  out.wrDouble(0.25);
  out.wrPoint2d({2, 2});
  const std::vector<OdUInt8> bytes = out.takeBuffer();
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(bytes);
  VhRoomObjPtr old = VhRoomObj::createObject();
  ASSERT_EQ(old->dwgInFields(&in), eOk);
  EXPECT_EQ(old->getRoomName(), OdString(u"Old"));
  // Version 1 has no place for these values, so they must keep the defaults of a new room instead
  // of being read from the bytes that follow.
  EXPECT_FALSE(old->floorPartsMode());
  EXPECT_EQ(old->ownFloorStructureName(), OdString(u"-"));
  EXPECT_EQ(old->calcCode(), 255);
  EXPECT_EQ(old->firstPower(), 0.0);
  ASSERT_EQ(old->ceilingParts().size(), 1u);
  // The old part record ends with its point and has no shadow key, which therefore reads as 0,
  // while the structure key is the 8 written above.
  EXPECT_EQ(old->ceilingParts()[0].shadowKey, 0);
  EXPECT_EQ(old->ceilingParts()[0].structureKey, 8);

  // A negative count is refused, the room unchanged.
  std::vector<OdUInt8> negative = bytes;
  // Counted back from the end: the one part takes 1 + 1 + 4 + 8 + 16 = 30 bytes and the count
  // before it 2, so the count starts 32 bytes before the end.
  const std::size_t countAt = negative.size() - 1 - 1 - 4 - 8 - 16 - 2;  // the ceiling part count
  // Both bytes set to 0xFF make the signed 16-bit count -1.
  negative[countAt] = 0xFF;
  negative[countAt + 1] = 0xFF;
  OdDbMemoryFiler bad(OdDb::kCopyFiler, d.db);
  bad.attach(negative);
  VhRoomObjPtr keep = VhRoomObj::createObject();
  EXPECT_THROW(keep->dwgInFields(&bad), OdError);
  EXPECT_TRUE(keep->ceilingParts().empty());
  // The name "Old" stands well before the bad count in the record, so an empty name shows that
  // fields read earlier are not left in the room.
  EXPECT_EQ(keep->getRoomName(), OdString());

  // More split lines than 16 bits count are refused before anything is written.
  VhRoomObjPtr big = VhRoomObj::createObject();
  // 32768 is one more than the largest signed 16-bit value, 32767, and would wrap to a negative
  // count, the kind the reader refuses.
  for (int i = 0; i < 32768; ++i) big->addFloorSplitLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(1, 0)));
  OdDbMemoryFiler refuse(OdDb::kCopyFiler, d.db);
  EXPECT_THROW(big->dwgOutFields(&refuse), OdError);
  // The count is checked before even the base class fields go out, so a refusal leaves no partial
  // record behind.
  EXPECT_TRUE(refuse.buffer().empty());
}

namespace {

// One case of a room's structure check: its floor (or floor parts), its ceiling parts (a locked
// one opened to the room above), its kind, the host's first option byte.
struct SlabCase {
  const char* what;
  bool conditioned;
  int floor;
  // One structure key for each part, in the order of the room's parts; an empty list leaves the
  // floor undivided, so the room's own key counts.
  std::vector<int> floorParts;
  std::vector<int> ceilingParts;
  // An index into the ceiling parts above.
  int lockedCeilingPart;  // -1: none
  std::uint8_t firstOption;
  bool passes;
  bool wallFails;  // the failing element is a wall rather than the room
};

class RoomStructureCheck : public LevelModel, public ::testing::WithParamInterface<SlabCase> {};

// Catalogue: walls, floors and ceilings of type 1 (for conditioned rooms) and a floor of type 7
// (for unconditioned rooms only).
constexpr int kWarmFloor = 10, kColdFloor = 11, kWarmCeiling = 20;

}  // namespace

TEST_P(RoomStructureCheck, FloorAndCeilingPartsStandInForTheRoomsOwnSlabs) {
  const SlabCase& c = GetParam();
  d.host.add(plainStructure(1, kVhStrWall, 1));
  d.host.add(plainStructure(kWarmFloor, kVhStrFloor, 1));
  d.host.add(plainStructure(kColdFloor, kVhStrFloor, 7));
  d.host.add(plainStructure(kWarmCeiling, kVhStrCeiling, 1));
  d.host.docOptions.linkToZones = c.firstOption;
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId id = addRoom({5, 2}, c.conditioned);
  {
    VhRoomObjPtr r = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
    // With these switched off the room's own keys are used; otherwise the level's slabs would
    // decide the outcome.
    r->setFloorFromLevel(false);
    r->setFloorStructureKey(c.floor);
    r->setCeilingFromLevel(false);
    r->setCeilingStructureKey(kWarmCeiling);
    if (!c.floorParts.empty()) {
      r->addFloorSplitLine({OdGePoint2d(0, 4), OdGePoint2d(10, 4)});
      r->setFloorPartsMode(true);
      // The parts are built from the split line and the region, so the line and the mode must be
      // set first. One line at y = 4 across the 10 by 8 room gives two parts, matching the two
      // keys in the case.
      rebuildSlabParts(r.get(), true);
    }
    if (!c.ceilingParts.empty()) {
      r->addCeilingSplitLine({OdGePoint2d(5, 0), OdGePoint2d(5, 8)});
      r->setCeilingPartsMode(true);
      rebuildSlabParts(r.get(), false);
    }
    // The loops below use the results of partForWrite without a check, so a wrong number of parts
    // has to stop the test here.
    ASSERT_EQ(r->floorParts().size(), c.floorParts.size());
    ASSERT_EQ(r->ceilingParts().size(), c.ceilingParts.size());
    for (std::size_t i = 0; i < c.floorParts.size(); ++i) {
      RoomSlabPart* part = r->partForWrite(true, i);
      part->fromLevel = false;
      part->structureKey = c.floorParts[i];
    }
    for (std::size_t i = 0; i < c.ceilingParts.size(); ++i) {
      RoomSlabPart* part = r->partForWrite(false, i);
      part->fromLevel = false;
      part->structureKey = c.ceilingParts[i];
      // With -1 no index matches, so no part is locked.
      part->locked = static_cast<int>(i) == c.lockedCeilingPart;
    }
  }
  // The block above has closed the room, so the check opens it for reading with the edits
  // finished.
  OdDbObjectId failing;
  EXPECT_EQ(VhRoomObj::cast(id.openObject().get())->checkBoundaryStructures(failing), c.passes);
  if (c.passes) return;
  // A wall is recognised by its class alone, since any of the four could be the one reported; a
  // slab failure is reported as the room itself.
  if (c.wallFails) EXPECT_FALSE(VhWallObj::cast(failing.openObject().get()).isNull());
  else EXPECT_EQ(failing, id);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomStructureCheck,
    ::testing::Values(
        SlabCase{"warm room, warm slabs", true, kWarmFloor, {}, {}, -1, 1, true, false},
        SlabCase{"warm room on a cold floor", true, kColdFloor, {}, {}, -1, 1, false, false},
        SlabCase{"one cold floor part", true, kWarmFloor, {kWarmFloor, kColdFloor}, {}, -1, 1, false, false},
        SlabCase{"warm parts over a cold floor number", true, kColdFloor, {kWarmFloor, kWarmFloor}, {}, -1, 1, true,
                 false},
        SlabCase{"a ceiling part naming nothing", true, kWarmFloor, {}, {kWarmCeiling, 99}, -1, 1, false, false},
        SlabCase{"the part naming nothing opened upwards", true, kWarmFloor, {}, {kWarmCeiling, 99}, 1, 1, true,
                 false},
        SlabCase{"cold room unchecked while the option is 0", false, kWarmFloor, {}, {}, -1, 0, true, false},
        SlabCase{"cold room checked: warm walls fail it", false, kColdFloor, {}, {}, -1, 1, false, true}),
    [](const auto& info) {
      std::string name;
      // Test names may hold just letters and digits here, so spaces and commas are dropped: "one
      // cold floor part" becomes "onecoldfloorpart". The descriptions must stay distinct after
      // that. The cast is needed because isalnum is undefined for negative char values.
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

// A room's floor elevation and ceiling height, net and gross, for the room itself and for one of
// its parts: the gross variant moves the floor down and the ceiling up by the counted share of
// the structure, looked up as the other kind for an unconditioned room when the catalogue lacks it.
TEST_F(LevelModel, FloorElevationsAndCeilingHeights) {
  constexpr int kFullFloor = 10;    // a floor structure counted whole
  constexpr int kHalfCeiling = 11;  // a ceiling structure counted by half
  d.host.add(plainStructure(kFullFloor, kVhStrFloor, 1));
  d.host.add(plainStructure(kHalfCeiling, kVhStrCeiling, 3));
  struct Case {
    const char* what;
    bool ceiling, gross, conditioned, autoHeight;
    int number;
    double want;
  };
  // Floors over the base 1.0 with the offset 0.2; ceilings from the base 3.3 with the offset 0.1,
  // 0.3 thick, or the room's height 2.5 when it is not automatic.
  const Case cases[] = {
      {"net floor", false, false, true, true, kFullFloor, 1.2},
      {"gross floor, counted whole", false, true, true, true, kFullFloor, 0.9},
      {"gross floor of an unconditioned room, a floor number", false, true, false, true, kFullFloor, 0.9},
      {"gross floor of an unconditioned room, a ceiling number", false, true, false, true, kHalfCeiling, 1.05},
      {"gross floor of a conditioned room, a ceiling number: none of that kind", false, true, true, true,
       kHalfCeiling, 1.2 - 0.15},
      {"net automatic ceiling", true, false, true, true, kHalfCeiling, 3.1},
      {"gross automatic ceiling, counted by half", true, true, true, true, kHalfCeiling, 3.25},
      {"gross ceiling of an unconditioned room, a floor number", true, true, false, true, kFullFloor, 3.4},
      {"net ceiling at the room's height", true, false, true, false, kHalfCeiling, 2.5},
      {"gross ceiling at the room's height", true, true, true, false, kHalfCeiling, 2.65},
  };
  // One room serves all the cases, so each case sets every value it depends on again. It has no
  // walls around it: these heights need no boundary.
  const OdDbObjectId id = addRoom({5, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
      room->setConditioned(c.conditioned);
      room->setAutoHeight(c.autoHeight);
      // The height is 2.5 in the automatic cases too, where the expected 3.1 shows that it is
      // ignored.
      room->setHeight(2.5);
      room->setFloorFromLevel(false);
      room->setCeilingFromLevel(false);
      room->setFloorStructureKey(c.number);
      room->setFloorThickness(0.3);
      room->setFloorOffset(0.2);
      room->setCeilingStructureKey(c.number);
      room->setCeilingThickness(0.3);
      room->setCeilingOffset(0.1);
    }
    VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
    // The part carries the same numbers as the room, so the three functions called below must
    // agree: one takes loose values, one a part, one the room's own slab.
    RoomSlabPart part(id, !c.ceiling);
    part.fromLevel = false;
    part.structureKey = c.number;
    part.thickness = 0.3;
    part.heightOffset = c.ceiling ? 0.1 : 0.2;
    if (c.ceiling) {
      // An automatic net ceiling is 3.3 - 0.3 + 0.1 = 3.1. Counted by half, the gross one gains
      // 0.15 to 3.25; counted whole, it gains 0.3 to 3.4. With a fixed height the base and offset
      // drop out: 2.5 net, 2.5 + 0.15 = 2.65 gross.
      EXPECT_NEAR(roomCeilingHeight(c.gross, 3.3, c.number, 0.3, 0.1, *room), c.want, 1e-12);
      EXPECT_NEAR(slabPartCeilingHeight(c.gross, 3.3, part, *room), c.want, 1e-12);
      EXPECT_NEAR(roomOwnCeilingHeight(c.gross, 3.3, *room), c.want, 1e-12);
    } else {
      // The net floor is 1.0 + 0.2 = 1.2. The gross one goes down by the counted share of the 0.3
      // thickness: 1.2 - 0.3 = 0.9 when whole, 1.2 - 0.15 = 1.05 when half.
      EXPECT_NEAR(roomFloorElevation(c.gross, 1.0, c.number, 0.3, 0.2, *room), c.want, 1e-12);
      EXPECT_NEAR(slabPartFloorElevation(c.gross, 1.0, part, *room), c.want, 1e-12);
      EXPECT_NEAR(roomOwnFloorElevation(c.gross, 1.0, *room), c.want, 1e-12);
    }
  }
}

// The windows and doors on a region's walls are checked with them: a window of a wall with the
// sloped top is counted with its wall and not checked, a door there is.
TEST_F(LevelModel, TheOpeningsOnARegionsWallsAreCheckedWithThem) {
  d.host.add(plainStructure(1, kVhStrWall, 1));
  d.host.add(plainStructure(2, kVhStrTransparent, 7));  // fits no conditioned room
  d.host.add(plainStructure(3, kVhStrDoor, 7));
  addRectangle({0, 0}, {10, 8});
  pass();
  const std::shared_ptr<RoomBoundary> region = manager->findRoomBoundaryAt({5, 4}, OdGeContext::gTol);
  ASSERT_TRUE(region);
  // The bare walls pass first, so a later failure can only come from the opening added in between.
  EXPECT_TRUE(manager->findInvalidBoundaryElement(*region, true).isNull());
  // The openings below lie at y = 0, so this relies on the first wall in the manager's list being
  // the one along that side.
  const OdDbObjectId bottom = manager->walls().front().wallId;
  vhWindowData w{};
  w.structure = 2;
  w.width = 1.0;
  w.height = 1.2;
  w.bottomHeight = 0.9;
  const OdDbObjectId window = appendToModelSpace(d.db, createWindow(&w, {3, 0}, level, bottom, OdDbObjectId()));
  // Naming the wall as host at creation is not enough here; the window is also registered with the
  // storey, whose check has to find it.
  manager->addGuest(window);
  EXPECT_EQ(manager->findInvalidBoundaryElement(*region, true), window);
  // The window itself is unchanged, so its disappearance from the result comes from the wall's
  // type alone.
  VhWallObj::cast(bottom.openObject(OdDb::kForWrite).get())->setWallType(VhWallObj::kSlopedTop);
  EXPECT_TRUE(manager->findInvalidBoundaryElement(*region, true).isNull()) << "the window counts with its wall";
  vhGuestData g{};
  g.structure = 3;
  g.width = 1.0;
  g.height = 2.1;
  const OdDbObjectId door = appendToModelSpace(d.db, createDoor(&g, {7, 0}, level, bottom, OdDbObjectId()));
  manager->addGuest(door);
  // The unfit window is still on the same wall, so the check must pass over it and go on to the
  // door.
  EXPECT_EQ(manager->findInvalidBoundaryElement(*region, true), door);
}
