// Zones and room numbering: the next free number in a zone and among the unconditioned rooms,
// a room's number and zone from its parameters, the zones' member lists, filing and the XML
// fragment.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "od/base/OdError.h"
#include "od/db/OdDbMemoryFiler.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

class Zones : public LevelModel {
protected:
  OdDbObjectId addZone(OdInt32 number, const OdString& name = OdString(u"Zone")) {
    OdSmartPtr<VhZoneObj> z = VhZoneObj::createObject();
    z->setNumber(number);
    z->setName(name);
    return appendToModelSpace(d.db, z);
  }
  // A room with the number, a member of the zone when one is given.
  OdDbObjectId numbered(OdInt32 number, const OdDbObjectId& zone, bool conditioned = true) {
    const OdDbObjectId id = addRoom({1, 1}, conditioned);
    VhRoomObj::cast(id.openObject(OdDb::kForWrite).get())->setNumber(number);
    if (!zone.isNull()) VhZoneObj::cast(zone.openObject(OdDb::kForWrite).get())->addRoom(id);
    return id;
  }
  static VhZoneObjPtr zone(const OdDbObjectId& id) { return VhZoneObj::cast(id.openObject().get()); }
  static std::vector<OdDbObjectId> members(const OdDbObjectId& id) { return zone(id)->roomIds(); }
  RoomParams params(OdInt32 number, const OdDbObjectId& zoneId) {
    RoomParams p{};
    OdString(u"Office").copyTo(p.name, VH_NAME_UNITS);
    p.conditioned = 1;
    p.number = number;
    p.autoHeight = 1;
    p.height = 2.7;
    p.zoneHandle = zoneId.isNull() ? 0 : static_cast<std::uint64_t>(zoneId.getHandle());
    return p;
  }
};

}  // namespace

TEST_F(Zones, NextFreeNumberInAZone) {
  struct Case {
    std::vector<OdInt32> numbers;
    OdInt32 next;
  };
  const std::vector<Case> cases = {{{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 1, 2}, 3}, {{}, 1}, {{-1, 0, 1}, 2}};
  for (const Case& c : cases) {
    const OdDbObjectId z = addZone(1);
    for (const OdInt32 n : c.numbers) numbered(n, z);
    EXPECT_EQ(zone(z)->nextFreeNumber(OdDbObjectId()), c.next);
    for (const OdInt32 n : c.numbers) EXPECT_TRUE(zone(z)->isNumberUsed(n, OdDbObjectId()));
    EXPECT_FALSE(zone(z)->isNumberUsed(c.next, OdDbObjectId()));
  }
  // A room left out by its own id keeps its number free for itself.
  const OdDbObjectId z = addZone(2);
  numbered(1, z);
  numbered(2, z);
  const OdDbObjectId three = numbered(3, z);
  EXPECT_EQ(zone(z)->nextFreeNumber(three), 3);
  EXPECT_FALSE(zone(z)->isNumberUsed(3, three));
  // A member that is no room is refused.
  VhZoneObj::cast(z.openObject(OdDb::kForWrite).get())->addRoom(z);
  EXPECT_THROW(zone(z)->nextFreeNumber(OdDbObjectId()), OdError);
}

TEST_F(Zones, ARoomsParametersKeepItsNumberUniqueInItsZone) {
  const OdDbObjectId a = addZone(1), b = addZone(2);
  const OdDbObjectId first = numbered(1, a);
  numbered(2, a);
  const OdDbObjectId room = addRoom({2, 2});
  RoomParams p = params(1, a);
  VhRoomObj::cast(room.openObject(OdDb::kForWrite).get())->setParams(&p);
  {
    VhRoomObjPtr r = VhRoomObj::cast(room.openObject().get());
    EXPECT_EQ(r->number(), 3);  // 1 is taken in the zone
    EXPECT_EQ(r->zoneId(), a);
  }
  EXPECT_EQ(members(a).size(), 3u);
  // Applied again, the room keeps its own number.
  p.number = 3;
  VhRoomObj::cast(room.openObject(OdDb::kForWrite).get())->setParams(&p);
  EXPECT_EQ(VhRoomObj::cast(room.openObject().get())->number(), 3);
  EXPECT_EQ(members(a).size(), 3u);
  // Moving to the other zone: number 1 is free there.
  p = params(1, b);
  VhRoomObj::cast(room.openObject(OdDb::kForWrite).get())->setParams(&p);
  EXPECT_EQ(VhRoomObj::cast(room.openObject().get())->number(), 1);
  EXPECT_EQ(members(a).size(), 2u);
  EXPECT_EQ(members(b), std::vector<OdDbObjectId>{room});
  // A null zone takes a room out of every zone.
  setRoomZone(d.db, first, OdDbObjectId());
  EXPECT_EQ(members(a).size(), 1u);
  EXPECT_EQ(getZoneIds(d.db), (std::vector<OdDbObjectId>{a, b}));
}

TEST_F(Zones, DrawingWideNumbersCountUnconditionedRoomsOnly) {
  const OdDbObjectId z = addZone(1);
  numbered(1, OdDbObjectId(), false);
  numbered(2, OdDbObjectId(), false);
  numbered(0, OdDbObjectId(), false);
  numbered(3, z, true);  // conditioned: not counted
  EXPECT_EQ(collectUnconditionedRoomIds(d.db).size(), 3u);
  EXPECT_EQ(nextFreeRoomNumber(d.db, OdDbObjectId()), 3);
  EXPECT_TRUE(isRoomNumberInUse(d.db, 2, OdDbObjectId()));
  EXPECT_FALSE(isRoomNumberInUse(d.db, 3, OdDbObjectId()));
  EXPECT_EQ(nextFreeRoomNumber(nullptr, OdDbObjectId()), 1);
}

TEST_F(Zones, FilingAndTheXmlFragment) {
  const OdDbObjectId z = addZone(4, OdString(u"North <&> wing"));
  const OdDbObjectId r1 = numbered(1, z), r2 = numbered(2, z);
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  zone(z)->dwgOutFields(&out);
  const std::vector<OdUInt8> bytes = out.takeBuffer();
  {
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    OdSmartPtr<VhZoneObj> back = VhZoneObj::createObject();
    ASSERT_EQ(back->dwgInFields(&in), eOk);
    EXPECT_EQ(back->number(), 4);
    EXPECT_EQ(back->name(), OdString(u"North <&> wing"));
    EXPECT_EQ(back->roomIds(), (std::vector<OdDbObjectId>{r1, r2}));
  }
  {
    // A newer version is refused with the zone as it was.
    OdDbMemoryFiler probe(OdDb::kCopyFiler, d.db);
    VhZoneObj::createObject()->OdDbEntity::dwgOutFields(&probe);
    std::vector<OdUInt8> newer = bytes;
    newer[probe.buffer().size()] = 2;
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(newer);
    OdSmartPtr<VhZoneObj> keep = VhZoneObj::createObject();
    keep->setNumber(9);
    EXPECT_EQ(keep->dwgInFields(&in), eMakeMeProxy);
    EXPECT_EQ(keep->number(), 9);
    EXPECT_TRUE(keep->roomIds().empty());
  }
  std::ostringstream xml;
  zone(z)->writeXml(xml);
  const std::string text = xml.str();
  EXPECT_EQ(text.rfind("<name>North &lt;&amp;&gt; wing</name><number>4</number><rooms><room id=\"", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 8), "</rooms>");
  std::size_t count = 0;
  for (std::size_t at = text.find("<room "); at != std::string::npos; at = text.find("<room ", at + 1)) ++count;
  EXPECT_EQ(count, 2u);
}

TEST_F(Zones, ARoomRemovedFromItsLevelLeavesItsZone) {
  const OdDbObjectId z = addZone(1);
  const OdDbObjectId room = addRoom({2, 2});
  RoomParams p = params(1, z);
  VhRoomObj::cast(room.openObject(OdDb::kForWrite).get())->setParams(&p);
  ASSERT_EQ(members(z).size(), 1u);
  manager->removeRoom(room);
  EXPECT_TRUE(members(z).empty());
  EXPECT_FALSE(manager->hasRoomNode(room));
}
