// The host's calculation results written back into rooms and room groups by (zone number, room
// number), the later of two equal keys winning and grouped rooms reached through their group only;
// the calculation codes by handle, other classes passed over.
#include <gtest/gtest.h>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "rooms/room_write_backs.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

// Builds small models of zones, rooms and groups, runs the two write-back functions on the
// database and reads the stored values back by object id. Each test numbers its objects first,
// because the engine data finds its target by number, while the calculation codes go by handle.
// Rooms and groups are then opened afresh, so the comparison is with the state in the database. A
// value still at zero marks an object that no record reached.
class RoomWriteBacks : public LevelModel {
protected:
  OdDbObjectId addZone(OdInt32 number) {
    OdSmartPtr<VhZoneObj> z = VhZoneObj::createObject();
    z->setNumber(number);
    return appendToModelSpace(d.db, z);
  }
  // A null zone leaves the room without one, so it is found under zone number 0. With a zone,
  // setParams runs after setNumber, and the number is repeated in p because that block starts
  // zeroed.
  OdDbObjectId numbered(OdInt32 number, const OdDbObjectId& zone, bool conditioned = true) {
    const OdDbObjectId id = addRoom({1, 1}, conditioned);
    VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
    room->setNumber(number);
    if (!zone.isNull()) {
      RoomParams p{};
      p.conditioned = 1;
      p.autoHeight = 1;
      p.height = 2.7;
      p.number = number;
      p.zoneHandle = static_cast<std::uint64_t>(zone.getHandle());
      room->setParams(&p);
    }
    return id;
  }
  // Nothing here gives the group a zone of its own, yet the record {3, 7} is expected to reach it:
  // its members, which lie in zone 3, are its only tie to one.
  OdDbObjectId group(OdInt32 number, const std::vector<OdDbObjectId>& members) {
    VhRoomGroupObjPtr g = VhRoomGroupObj::createObject();
    const OdDbObjectId id = appendToModelSpace(d.db, g);
    VhRoomGroupObjPtr open = VhRoomGroupObj::cast(id.openObject(OdDb::kForWrite).get());
    for (const OdDbObjectId& m : members) open->addRoom(m);
    open->setNumber(number);
    return id;
  }
  // Tries the room class first and the group class second. The id must name one of the two, as
  // there is no third case.
  static std::pair<double, double> powersOf(const OdDbObjectId& id) {
    OdDbObjectPtr object = id.openObject();
    if (VhRoomObjPtr room = VhRoomObj::cast(object.get()); !room.isNull())
      return {room->firstPower(), room->secondPower()};
    VhRoomGroupObjPtr g = VhRoomGroupObj::cast(object.get());
    return {g->firstPower(), g->secondPower()};
  }
};

}  // namespace

TEST_F(RoomWriteBacks, EngineDataGoesToRoomsAndGroupsByTheirNumbers) {
  const OdDbObjectId zone = addZone(3);
  const OdDbObjectId a = numbered(1, zone), b = numbered(2, zone), c = numbered(5, OdDbObjectId(), false);
  const OdDbObjectId member1 = numbered(8, zone), member2 = numbered(9, zone);
  const OdDbObjectId g = group(7, {member1, member2});
  const vhRoomEngineData records[] = {
      {3, 1, 10.0, 11.0}, {3, 1, 12.0, 13.0},  // the later one wins
      {0, 5, 50.0, 51.0},                      // no zone: zone number 0
      {3, 8, 80.0, 81.0},                      // a grouped room's own number: not taken
      {3, 7, 70.0, 71.0},                      // the group's
      {4, 2, 1.0, 1.0},                        // another zone's room 2: no such room
  };
  EXPECT_TRUE(writeRoomsEngineData(d.db, records, 6));
  struct Case {
    OdDbObjectId id;
    double first, second;
  };
  // b stays at zero because the only record with room number 2 names zone 4; member1 does so
  // although its own key {3, 8} occurs.
  for (const Case& k : {Case{a, 12.0, 13.0}, Case{b, 0.0, 0.0}, Case{c, 50.0, 51.0}, Case{member1, 0.0, 0.0},
                        Case{member2, 0.0, 0.0}, Case{g, 70.0, 71.0}}) {
    const auto [first, second] = powersOf(k.id);
    EXPECT_DOUBLE_EQ(first, k.first);
    EXPECT_DOUBLE_EQ(second, k.second);
  }
  // Counts of 0 or less do nothing; a null array with a count is refused.
  const vhRoomEngineData again[] = {{3, 1, 1.0, 1.0}};
  EXPECT_TRUE(writeRoomsEngineData(d.db, again, 0));
  EXPECT_TRUE(writeRoomsEngineData(d.db, again, -1));
  EXPECT_FALSE(writeRoomsEngineData(d.db, nullptr, 1));
  // This would read 1.0 if either call with a count of 0 or -1 had written its record.
  EXPECT_DOUBLE_EQ(powersOf(a).first, 12.0);
}

TEST_F(RoomWriteBacks, CalcCodesGoToRoomsAndGroupsAndPassOverTheRest) {
  const OdDbObjectId zone = addZone(1);
  const OdDbObjectId a = numbered(1, zone), m1 = numbered(2, zone), m2 = numbered(3, zone);
  const OdDbObjectId g = group(4, {m1, m2});
  // Handle i goes with code i, so the room gets 2 and the group 3. The zone, 0 and 0xFFFFFFF lead
  // to no room or group, and the call still answers true.
  const std::uint64_t handles[] = {static_cast<std::uint64_t>(zone.getHandle()),
                                   static_cast<std::uint64_t>(a.getHandle()),
                                   static_cast<std::uint64_t>(g.getHandle()), 0, 0xFFFFFFF};
  const std::uint8_t codes[] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(writeRoomCalcCodes(d.db, handles, codes, 5));
  EXPECT_EQ(VhRoomObj::cast(a.openObject().get())->calcCode(), 2);
  EXPECT_EQ(VhRoomGroupObj::cast(g.openObject().get())->calcCode(), 3);
  EXPECT_EQ(VhRoomObj::cast(m1.openObject().get())->calcCode(), 0) << "a member keeps its own";
  EXPECT_FALSE(writeRoomCalcCodes(d.db, handles, nullptr, 5));
  EXPECT_TRUE(writeRoomCalcCodes(d.db, nullptr, nullptr, 0));
}
