// Room groups: the vertical link of two rooms (its rules, the shared areas split out of the upper
// floor and the lower ceiling and locked), the link command's back end (new groups, joining,
// merging, status 1), removal and dissolving (no part stays locked), member order, the group's
// sums and look-ups, numbering with groups, its host record, filing versions 1 to 3, the XML
// fragment, the refresh after a rebuild and the check after a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_group_links.h"
#include "od/base/OdError.h"
#include "od/db/OdDbMemoryFiler.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "win/WinDebugOutput.h"

namespace {

using Outline = std::vector<OdGePoint2d>;

class RoomGroups : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    LevelModel::SetUp();
    levelIds = {level};
  }
  double offset() const { return GetParam(); }
  OdGePoint2d at(double x, double y) const { return {offset() + x, offset() + y}; }
  Outline rect(double x0, double y0, double x1, double y1) const {
    return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
  }

  // A storey above the top one (the fixture's level is the first), linked to it.
  OdDbObjectId addStorey() {
    const OdDbObjectId below = levelIds.back();
    const double elevation = VhLevelObj::cast(below.openObject().get())->elevation() + 3.0;
    const OdDbObjectId id = addLevel(elevation);
    VhLevelObj::cast(id.openObject(OdDb::kForWrite).get())->setPrevLevel(below);
    VhLevelObj::cast(below.openObject(OdDb::kForWrite).get())->setNextLevel(id);
    levelIds.push_back(id);
    return id;
  }
  // Walls around the outline on the level and a room at the point, with the level's model built.
  OdDbObjectId roomIn(const OdDbObjectId& on, const Outline& outline, const OdGePoint2d& p, bool conditioned = true) {
    for (std::size_t i = 0; i < outline.size(); ++i) addWallOn(on, outline[i], outline[(i + 1) % outline.size()]);
    RoomParams params{};
    params.conditioned = conditioned ? 1 : 0;
    params.autoHeight = 1;
    VhRoomObjPtr room = createRoomObj(&params, p, on, OdDbObjectId());
    const OdDbObjectId id = appendToModelSpace(d.db, room);
    VhLevelObjManager* m = levels.manager(on);
    m->addRoom(id);
    m->rebuildWallNetwork(false, false);
    m->rebuildWallGraph(true, false, false);
    return id;
  }
  // One storey each (the first on the fixture's level), a 10 x 8 room on each.
  std::vector<OdDbObjectId> stack(int storeys) {
    std::vector<OdDbObjectId> rooms;
    for (int i = 0; i < storeys; ++i) {
      const OdDbObjectId on = i == 0 ? level : addStorey();
      rooms.push_back(roomIn(on, rect(0, 0, 10, 8), at(5, 4)));
    }
    return rooms;
  }
  OdDbObjectId newGroup(const std::vector<OdDbObjectId>& members) {
    VhRoomGroupObjPtr g = VhRoomGroupObj::createObject();
    const OdDbObjectId id = appendToModelSpace(d.db, g);
    VhRoomGroupObjPtr open = group(id, OdDb::kForWrite);
    for (const OdDbObjectId& m : members) open->addRoom(m);
    return id;
  }
  static VhRoomObjPtr room(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhRoomObj::cast(id.openObject(mode).get());
  }
  static VhRoomGroupObjPtr group(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhRoomGroupObj::cast(id.openObject(mode).get());
  }
  static bool link(const OdDbObjectId& a, const OdDbObjectId& b) { return linkRoomsVertically(room(a), room(b)); }
  static std::size_t lockedParts(const OdDbObjectId& id, bool floor) {
    const std::vector<RoomSlabPart>& parts = room(id)->parts(floor);
    return static_cast<std::size_t>(std::count_if(parts.begin(), parts.end(), [](const RoomSlabPart& p) { return p.locked; }));
  }
  static std::size_t anyLocked(const OdDbObjectId& id) { return lockedParts(id, true) + lockedParts(id, false); }

  // A group in model space read from a filing with these members as they stand (no checks, no
  // order): what a drawing may hold.
  OdDbObjectId filedGroup(const std::vector<OdDbObjectId>& members) {
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    VhRoomGroupObj::createObject()->OdDbEntity::dwgOutFields(&out);
    out.wrInt16(3);
    out.wrString(OdString(u"Filed"));
    out.wrInt32(0);
    out.wrInt16(static_cast<OdInt16>(members.size()));
    for (const OdDbObjectId& id : members) out.wrSoftPointerId(id);
    out.wrString(OdString(u"-"));
    out.wrDouble(0.0);
    out.wrDouble(0.0);
    out.wrInt8(-1);
    const std::vector<OdUInt8> bytes = out.takeBuffer();
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    const OdDbObjectId id = appendToModelSpace(d.db, VhRoomGroupObj::createObject());
    EXPECT_EQ(group(id, OdDb::kForWrite)->dwgInFields(&in), eOk);
    return id;
  }

  std::vector<OdDbObjectId> levelIds;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, RoomGroups, ::testing::Values(0.0, 5e6, 1e7));

TEST_P(RoomGroups, LinkRules) {
  const OdDbObjectId l1 = addStorey();
  const OdDbObjectId l2 = addStorey();
  const OdDbObjectId ground = roomIn(level, rect(0, 0, 10, 8), at(5, 4));
  const OdDbObjectId beside = roomIn(level, rect(12, 0, 18, 8), at(15, 4));
  const OdDbObjectId first = roomIn(l1, rect(12, 0, 18, 8), at(15, 4));  // over "beside" only
  const OdDbObjectId firstCold = roomIn(l1, rect(20, 0, 24, 8), at(22, 4), false);
  const OdDbObjectId second = roomIn(l2, rect(0, 0, 10, 8), at(5, 4));
  struct Case {
    const char* what;
    OdDbObjectId a, b;
    bool linked;
  };
  const Case cases[] = {
      {"same level", ground, beside, false},
      {"two storeys apart", second, ground, false},
      {"conditioned with unconditioned", firstCold, beside, false},
      {"no shared area", first, ground, false},
      {"overlapping, lower first", beside, first, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(link(c.a, c.b), c.linked) << c.what;
  }
  // The upper floor and the lower ceiling are split along the shared outline, and the part over
  // it has no slab.
  EXPECT_EQ(room(first)->floorSplitLines().size(), 4u);
  EXPECT_EQ(room(beside)->ceilingSplitLines().size(), 4u);
  EXPECT_TRUE(room(first)->ceilingSplitLines().empty());
  for (const auto& [id, floor] : {std::pair{first, true}, std::pair{beside, false}}) {
    ASSERT_EQ(room(id)->parts(floor).size(), 1u);
    const RoomSlabPart& part = room(id)->parts(floor)[0];
    EXPECT_TRUE(part.locked);
    EXPECT_FALSE(part.fromLevel);
    EXPECT_EQ(part.structureKey, 0);
    EXPECT_EQ(part.thickness, 0.0);
    EXPECT_EQ(part.structureName, OdString(u"-"));
  }
  EXPECT_EQ(room(first)->netArea(), 0.0) << "a locked floor part counts in no area";
  EXPECT_GT(room(first)->wholeNetArea(), 0.0);
}

TEST_P(RoomGroups, EverySharedAreaIsOpenedNotOnlyTheFirst) {
  // Two L-shaped rooms that overlap in two separate corners.
  const OdDbObjectId upperLevel = addStorey();
  const Outline lowerL = {at(0, 0), at(10, 0), at(10, 2), at(2, 2), at(2, 10), at(0, 10)};
  const Outline upperL = {at(8, 0), at(10, 0), at(10, 10), at(0, 10), at(0, 8), at(8, 8)};
  const OdDbObjectId lower = roomIn(level, lowerL, at(1, 5));
  const OdDbObjectId upper = roomIn(upperLevel, upperL, at(9, 5));
  ASSERT_TRUE(link(upper, lower));
  EXPECT_EQ(room(upper)->floorSplitLines().size(), 8u);
  EXPECT_EQ(lockedParts(upper, true), 2u);
  EXPECT_EQ(lockedParts(lower, false), 2u);
  EXPECT_EQ(room(upper)->parts(true).size(), 3u);
}

TEST_P(RoomGroups, TheLinkCommandMakesJoinsAndRefusesGroups) {
  const std::vector<OdDbObjectId> r = stack(4);  // r[0] ground ... r[3] top
  // Neither chosen room in a group: a new group of the two.
  RoomLinkRequest req;
  req.roomId = r[1];
  req.chosenBelow = r[0];
  RoomLinkResult res = linkRoomToNeighbours(d.db, req);
  ASSERT_TRUE(res.groupCreated);
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(group(res.groupId)->members(), (std::vector<OdDbObjectId>{r[1], r[0]}));
  EXPECT_EQ(anyLocked(r[1]), 1u);
  EXPECT_EQ(anyLocked(r[0]), 1u);
  // One chosen room in a group: the room joins it, highest first.
  RoomLinkRequest join;
  join.roomId = r[2];
  join.chosenBelow = r[1];
  const RoomLinkResult joined = linkRoomToNeighbours(d.db, join);
  EXPECT_EQ(joined.groupId, res.groupId);
  EXPECT_FALSE(joined.groupCreated);
  EXPECT_EQ(group(res.groupId)->members(), (std::vector<OdDbObjectId>{r[2], r[1], r[0]}));
  // A failed link raises and nothing joins.
  const OdDbObjectId lone = roomIn(levelIds[3], rect(30, 0, 34, 4), at(32, 2));
  RoomLinkRequest bad;
  bad.roomId = lone;
  bad.chosenBelow = r[2];
  EXPECT_THROW(linkRoomToNeighbours(d.db, bad), OdError);
  EXPECT_EQ(group(res.groupId)->members().size(), 3u);
  EXPECT_TRUE(findRoomGroupOfRoom(d.db, lone).isNull());
  // Both chosen rooms in groups: status 1 and no change.
  const OdDbObjectId other = newGroup({r[3]});
  RoomLinkRequest both;
  both.roomId = lone;
  both.chosenBelow = r[2];
  both.chosenAbove = r[3];
  const RoomLinkResult refused = linkRoomToNeighbours(d.db, both);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.groupId.isNull());
  // A room of one group joining another merges them; the other is erased.
  group(res.groupId, OdDb::kForWrite)->addRoom(r[3]);
  EXPECT_TRUE(other.isErased());
  EXPECT_EQ(group(res.groupId)->members(), (std::vector<OdDbObjectId>{r[3], r[2], r[1], r[0]}));
  EXPECT_EQ(getRoomGroupIds(d.db), (std::vector<OdDbObjectId>{res.groupId}));
}

TEST_P(RoomGroups, RemovingAndDissolvingLeaveNoPartLocked) {
  const std::vector<OdDbObjectId> r = stack(4);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(link(r[i + 1], r[i]));
  const OdDbObjectId g = newGroup({r[0], r[2], r[1], r[3]});
  EXPECT_EQ(group(g)->members(), (std::vector<OdDbObjectId>{r[3], r[2], r[1], r[0]}));
  OdDbObjectId previous, next;
  group(g)->getNeighbours(r[2], previous, next);
  EXPECT_EQ(previous, r[3]);
  EXPECT_EQ(next, r[1]);
  EXPECT_EQ(group(g)->countAfter(r[0]), 0);
  EXPECT_EQ(group(g)->countAfter(r[3]), 3);
  EXPECT_EQ(group(g)->countAfter(d.db->getModelSpaceId()), -1);
  EXPECT_EQ(group(g)->getLevelId(), level);
  // The top leaves: the other three keep their order, the top's parts open no more.
  group(g, OdDb::kForWrite)->removeRoom(r[3]);
  EXPECT_EQ(group(g)->members(), (std::vector<OdDbObjectId>{r[2], r[1], r[0]}));
  EXPECT_EQ(anyLocked(r[3]), 0u);
  EXPECT_EQ(anyLocked(r[2]), 2u);
  // A middle member leaving dissolves the group, and no part of any room stays locked.
  group(g, OdDb::kForWrite)->removeRoom(r[1]);
  EXPECT_TRUE(g.isErased());
  for (const OdDbObjectId& id : r) {
    EXPECT_EQ(anyLocked(id), 0u);
    EXPECT_GT(room(id)->netArea(), 0.0);
  }
  // A two-room group dissolves on any removal; so does a room leaving its level.
  const OdDbObjectId pair = newGroup({r[0], r[1]});
  ASSERT_TRUE(link(r[1], r[0]));
  manager->removeRoom(r[0]);
  EXPECT_TRUE(pair.isErased());
  EXPECT_EQ(anyLocked(r[1]) + anyLocked(r[0]), 0u);
}

// A storey's rooms leave their groups: a copied storey keeps the first member of each group, a
// storey moved in the order keeps none.
TEST_P(RoomGroups, AStoreysRoomsLeaveTheirGroups) {
  const std::vector<OdDbObjectId> r = stack(3);
  struct Case {
    const char* what;
    std::vector<int> members;  // into r, any order
    int storey;                // the level whose rooms leave
    bool requirePrevious, requireNext;
    std::vector<int> left;  // the members after, highest first; none: dissolved
  };
  const Case cases[] = {
      {"the first member stays when a previous one is required", {0, 1, 2}, 2, true, false, {2, 1, 0}},
      {"a middle member leaves and the group dissolves", {0, 1, 2}, 1, true, false, {}},
      {"the last member leaves", {0, 1, 2}, 0, true, false, {2, 1}},
      {"without conditions the first leaves too", {0, 1, 2}, 2, false, false, {1, 0}},
      {"the last member stays when a next one is required", {0, 1, 2}, 0, false, true, {2, 1, 0}},
      {"a group of two dissolves", {0, 1}, 0, true, false, {}},
      {"a storey without grouped rooms changes nothing", {1, 2}, 0, false, false, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdDbObjectId> members;
    for (const int i : c.members) members.push_back(r[static_cast<std::size_t>(i)]);
    const OdDbObjectId g = newGroup(members);
    levels.manager(levelIds[static_cast<std::size_t>(c.storey)])->removeRoomsFromGroups(c.requirePrevious,
                                                                                        c.requireNext);
    if (c.left.empty()) {
      EXPECT_TRUE(g.isErased());
      continue;
    }
    ASSERT_FALSE(g.isErased());
    std::vector<OdDbObjectId> want;
    for (const int i : c.left) want.push_back(r[static_cast<std::size_t>(i)]);
    EXPECT_EQ(group(g)->members(), want);
    group(g, OdDb::kForWrite)->dissolve();
  }
}

// Within a read pass a room's group comes from one index of all groups: the same answers as the
// walk, and a group that changes or goes meanwhile is seen at once.
TEST_P(RoomGroups, AReadPassAnswersARoomsGroupFromItsIndex) {
  const std::vector<OdDbObjectId> r = stack(4);
  const OdDbObjectId lower = newGroup({r[0], r[1]});
  const OdDbObjectId upper = newGroup({r[2], r[3]});
  const auto groups = [&] {
    std::vector<OdDbObjectId> out;
    for (const OdDbObjectId& id : r) out.push_back(findRoomGroupOfRoom(d.db, id));
    return out;
  };
  const std::vector<OdDbObjectId> walked = groups();
  EXPECT_EQ(walked, (std::vector<OdDbObjectId>{lower, lower, upper, upper}));
  {
    const RoomGroupReadPass pass(d.db);
    const RoomGroupReadPass nested(d.db);
    EXPECT_EQ(groups(), walked);
    group(lower, OdDb::kForWrite)->dissolve();
    EXPECT_EQ(groups(), (std::vector<OdDbObjectId>{{}, {}, upper, upper}));
    OdDbObjectPtr erased = upper.openObject(OdDb::kForWrite);
    erased->erase();
    erased.release();
    EXPECT_EQ(groups(), std::vector<OdDbObjectId>(4));
    group(newGroup({r[1], r[2]}));
    EXPECT_FALSE(findRoomGroupOfRoom(d.db, r[1]).isNull());
  }
  EXPECT_TRUE(findRoomGroupOfRoom(d.db, r[0]).isNull());
  EXPECT_FALSE(findRoomGroupOfRoom(d.db, r[2]).isNull());
}

// The index a pass builds on the host's thread is kept for the next passes (the plan's updates)
// until a group changes: after seeded group edits, erasures, undo and redo, a pass (and the one
// after it, which takes the kept index) answers every room's group as the walk over the groups
// does.
TEST_P(RoomGroups, AKeptIndexAnswersAsTheWalkAfterEditsUndoAndRedo) {
  std::vector<OdDbObjectId> column[2];
  column[0] = stack(5);
  for (std::size_t k = 0; k < levelIds.size(); ++k)
    column[1].push_back(roomIn(levelIds[k], rect(20, 0, 30, 8), at(25, 4)));
  const auto walked = [&](const OdDbObjectId& roomId) {
    for (const OdDbObjectId& id : getRoomGroupIds(d.db)) {
      const std::vector<OdDbObjectId>& members = group(id)->members();
      if (std::find(members.begin(), members.end(), roomId) != members.end()) return id;
    }
    return OdDbObjectId();
  };
  const auto check = [&](int step) {
    for (int pass = 0; pass < 2; ++pass) {
      const RoomGroupReadPass reads(d.db);
      for (const auto& rooms : column)
        for (const OdDbObjectId& r : rooms)
          ASSERT_EQ(findRoomGroupOfRoom(d.db, r), walked(r)) << "step " << step << ", pass " << pass;
    }
  };
  std::mt19937 random(105);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  check(-1);
  for (int step = 0; step < 80; ++step) {
    const std::vector<OdDbObjectId> groups = getRoomGroupIds(d.db);
    const std::vector<OdDbObjectId>& rooms = column[pick(2)];
    const std::size_t k = pick(rooms.size() - 1);
    d.db->startUndoRecord();
    switch (groups.empty() ? 0 : pick(7)) {
      case 0: newGroup({rooms[k], rooms[k + 1]}); break;
      case 1: group(groups[pick(groups.size())], OdDb::kForWrite)->addRoom(rooms[k]); break;
      case 2: {
        const OdDbObjectId g = groups[pick(groups.size())];
        const std::vector<OdDbObjectId> members = group(g)->members();
        group(g, OdDb::kForWrite)->removeRoom(members[pick(members.size())]);
        break;
      }
      case 3: group(groups[pick(groups.size())], OdDb::kForWrite)->dissolve(); break;
      case 4: group(groups[pick(groups.size())], OdDb::kForWrite)->erase(); break;
      case 5:
        if (d.db->hasUndo()) d.db->undo();
        break;
      default:
        if (d.db->hasRedo()) d.db->redo();
        break;
    }
    check(step);
  }
}

TEST_P(RoomGroups, MembersSortByElevationThenHandleWhateverOpens) {
  const std::vector<OdDbObjectId> r = stack(2);
  const OdDbObjectId sameLevel = roomIn(level, rect(20, 0, 24, 4), at(22, 2));
  // Equal elevations go by handle; a room whose level does not open comes last.
  const OdDbObjectId noLevel = appendToModelSpace(d.db, VhRoomObj::createObject());
  std::vector<OdDbObjectId> ids = {noLevel, sameLevel, r[0], r[1]};
  sortRoomsByElevation(ids);
  const OdDbObjectId lowFirst = r[0] < sameLevel ? r[0] : sameLevel;
  const OdDbObjectId lowSecond = r[0] < sameLevel ? sameLevel : r[0];
  EXPECT_EQ(ids, (std::vector<OdDbObjectId>{r[1], lowFirst, lowSecond, noLevel}));
  EXPECT_TRUE(compareRoomsByElevation(r[1], r[0]));
  EXPECT_FALSE(compareRoomsByElevation(r[0], r[1]));
  EXPECT_FALSE(compareRoomsByElevation(r[0], sameLevel));
  EXPECT_FALSE(compareRoomsByElevation(noLevel, r[0]));
  EXPECT_THROW(compareRoomsByElevation(level, r[0]), OdError);
}

TEST_P(RoomGroups, NumbersHostRecordAndXml) {
  const std::vector<OdDbObjectId> r = stack(2);
  OdSmartPtr<VhZoneObj> z = VhZoneObj::createObject();
  z->setNumber(7);
  const OdDbObjectId zone = appendToModelSpace(d.db, z);
  for (const OdDbObjectId& id : r) {
    RoomParams p{};
    p.conditioned = 1;
    p.autoHeight = 1;
    p.number = id == r[0] ? 1 : 2;
    p.zoneHandle = static_cast<std::uint64_t>(zone.getHandle());
    room(id, OdDb::kForWrite)->setParams(&p);
  }
  ASSERT_TRUE(link(r[1], r[0]));
  const OdDbObjectId g = newGroup({r[0], r[1]});
  group(g, OdDb::kForWrite)->setNumber(3);
  group(g, OdDb::kForWrite)->setName(OdString(u"Hall <&>"));
  // The group's number is taken in its members' zone, unless the group itself is left out.
  VhZoneObjPtr zz = VhZoneObj::cast(zone.openObject().get());
  EXPECT_EQ(zz->nextFreeNumber(OdDbObjectId()), 4);
  EXPECT_TRUE(zz->isNumberUsed(3, OdDbObjectId()));
  EXPECT_FALSE(zz->isNumberUsed(3, g));
  EXPECT_EQ(zz->nextFreeNumber(g), 3);
  zz.release();
  EXPECT_EQ(group(g)->getZoneId(), zone);
  EXPECT_EQ(group(g)->getZoneNumber(), 7);
  EXPECT_TRUE(group(g)->isConditioned());
  EXPECT_NEAR(group(g)->getNetArea(), room(r[0])->netArea() + room(r[1])->netArea(), 1e-9);

  // The rooms' records name the group; the group's record carries the sums.
  RoomParams roomHead{};
  fillRoomDataRecord(&roomHead, room(r[0]).get());
  EXPECT_EQ(roomHead.roomGroupHandle, static_cast<std::uint64_t>(g.getHandle()));
  RoomParams head{};
  fillRoomDataRecord(&head, group(g).get());
  EXPECT_EQ(head.roomGroupHandle, static_cast<std::uint64_t>(g.getHandle()));
  EXPECT_EQ(head.zoneHandle, static_cast<std::uint64_t>(zone.getHandle()));
  EXPECT_EQ(head.number, 3);
  EXPECT_EQ(head.conditioned, 1);
  EXPECT_NEAR(head.netArea, group(g)->getNetArea(), 1e-9);
  EXPECT_NEAR(head.height, head.netVolume / head.netArea, 1e-12);
  RoomParams empty{};
  fillRoomDataRecord(&empty, VhRoomGroupObj::createObject().get());
  EXPECT_EQ(empty.conditioned + empty.option2 + empty.zoneHandle, 0u);
  EXPECT_EQ(empty.height, 0.0);

  std::ostringstream xml;
  group(g)->writeXml(xml);
  const std::string text = xml.str();
  EXPECT_NE(text.find("<name>Hall &lt;&amp;&gt;</name><number>3</number><climatized>si</climatized>"), std::string::npos);
  EXPECT_EQ(text.find("<level id=\"(null)"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 8), "</rooms>");
  std::ostringstream roomXml;
  room(r[0])->writeXml(roomXml);
  EXPECT_EQ(roomXml.str().find("<group id=\"(null) (0)\"/>"), std::string::npos);
}

TEST_P(RoomGroups, TheGroupRecordIsAppliedOnlyWhenWhole) {
  const std::vector<OdDbObjectId> r = stack(2);
  const OdDbObjectId g = newGroup({r[0], r[1]});
  vhRoomData roomRecord{};
  fillRoomDataRecord(&roomRecord, room(r[1]).get());
  OdString(u"Landing").copyTo(roomRecord.params.name, VH_NAME_UNITS);
  vhEntityData chain[2]{};
  chain[0].handle = static_cast<std::uint64_t>(r[0].getHandle());
  chain[1].handle = static_cast<std::uint64_t>(r[1].getHandle());
  chain[1].kind = VH_KIND_ROOM;
  chain[1].payload = &roomRecord;
  chain[0].next = &chain[1];
  vhRoomGroupData data{};
  OdString(u"Stairs").copyTo(data.params.name, VH_NAME_UNITS);
  data.params.number = 12;
  data.params.option2 = 1;
  data.params.option3 = 4;
  data.rooms = &chain[0];
  struct Case {
    const char* what;
    std::uint64_t selected;
    bool loops;
    bool applies;
  };
  const Case cases[] = {
      {"a handle naming nothing", 0xFFFFFF, false, false},
      {"a member that is no room", static_cast<std::uint64_t>(level.getHandle()), false, false},
      {"a chain that loops", static_cast<std::uint64_t>(r[1].getHandle()), true, false},
      {"the member's record", static_cast<std::uint64_t>(r[1].getHandle()), false, true},
  };
  for (const Case& c : cases) {
    data.selectedRoomHandle = c.selected;
    chain[1].next = c.loops ? &chain[0] : nullptr;
    vhEntityData record{};
    record.kind = VH_KIND_ROOM_GROUP;
    record.payload = &data;
    if (c.applies) {
      group(g, OdDb::kForWrite)->setFromHostRecord(&record);
    } else {
      EXPECT_THROW(group(g, OdDb::kForWrite)->setFromHostRecord(&record), OdError) << c.what;
    }
    EXPECT_EQ(group(g)->number(), c.applies ? 12 : 0) << c.what;
    EXPECT_EQ(room(r[1])->getRoomName(), OdString(c.applies ? u"Landing" : u"")) << c.what;
  }
  EXPECT_EQ(group(g)->name(), OdString(u"Stairs"));
  EXPECT_EQ(group(g)->calcCode(), 4);
  // Every member takes the excluded flag; the member's own record then has the last word.
  EXPECT_TRUE(room(r[0])->isExcludedFromChecks());
  EXPECT_FALSE(room(r[1])->isExcludedFromChecks());
  // Another kind is passed over.
  vhEntityData other{};
  other.kind = VH_KIND_ROOM;
  other.payload = &data;
  group(g, OdDb::kForWrite)->setFromHostRecord(&other);
  EXPECT_EQ(group(g)->number(), 12);
}

TEST_P(RoomGroups, FilingVersionsOneToThree) {
  const std::vector<OdDbObjectId> r = stack(2);
  VhRoomGroupObjPtr g = VhRoomGroupObj::createObject();
  EXPECT_EQ(g->secondText(), OdString(u"-"));
  EXPECT_EQ(g->calcCode(), 255);
  EXPECT_TRUE(g->getZoneId().isNull());
  EXPECT_FALSE(g->isConditioned());
  EXPECT_EQ(g->getZoneNumber(), 0);
  EXPECT_TRUE(g->getLevelId().isNull());
  g->setName(OdString(u"Hall"));
  g->setNumber(5);
  g->setSecondText(OdString(u"B"));
  g->setPowers(100.0, 200.0);
  g->setCalcCode(3);
  g->addRoom(r[0]);
  g->addRoom(r[1]);
  OdDbMemoryFiler probe(OdDb::kCopyFiler, d.db);
  VhRoomGroupObj::createObject()->OdDbEntity::dwgOutFields(&probe);
  const std::size_t versionAt = probe.buffer().size();
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  g->dwgOutFields(&out);
  const std::vector<OdUInt8> bytes = out.takeBuffer();
  for (const OdInt16 version : {1, 2, 3, 4}) {
    std::vector<OdUInt8> filed = bytes;
    filed[versionAt] = static_cast<OdUInt8>(version);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(filed);
    VhRoomGroupObjPtr back = VhRoomGroupObj::createObject();
    const OdResult result = back->dwgInFields(&in);
    if (version > 3) {
      EXPECT_EQ(result, eMakeMeProxy);
      EXPECT_TRUE(back->members().empty());
      continue;
    }
    ASSERT_EQ(result, eOk) << version;
    EXPECT_EQ(back->name(), OdString(u"Hall"));
    EXPECT_EQ(back->number(), 5);
    EXPECT_EQ(back->members(), (std::vector<OdDbObjectId>{r[1], r[0]}));
    // Fields of later versions keep the constructor's values.
    EXPECT_EQ(back->secondText(), OdString(version >= 2 ? u"B" : u"-")) << version;
    EXPECT_EQ(back->firstPower(), version >= 3 ? 100.0 : 0.0) << version;
    EXPECT_EQ(back->calcCode(), version >= 3 ? 3 : 255) << version;
  }
}

TEST_P(RoomGroups, RefreshAndLoadCheck) {
  const std::vector<OdDbObjectId> r = stack(3);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(link(r[i + 1], r[i]));
  const OdDbObjectId g = newGroup({r[0], r[1], r[2]});
  // The middle room's refresh links it again both ways; its parts stay locked on both sides.
  refreshRoomGroupLinks(room(r[1], OdDb::kForWrite).get(), false);
  EXPECT_EQ(lockedParts(r[1], true), 1u);
  EXPECT_EQ(lockedParts(r[1], false), 1u);
  // After a load every group is linked again; one whose rooms no longer overlap dissolves.
  const OdDbObjectId farUp = roomIn(levelIds[1], rect(40, 0, 44, 4), at(42, 2));
  const OdDbObjectId farDown = roomIn(level, rect(50, 0, 54, 4), at(52, 2));
  const OdDbObjectId stale = filedGroup({farUp, farDown});
  verifyRoomGroupLinks(getRoomGroupIds(d.db));
  EXPECT_TRUE(stale.isErased());
  EXPECT_FALSE(g.isErased());
  EXPECT_EQ(anyLocked(r[0]), 1u);
  // A neighbour that is no room: the refresh's error goes to the debugger output with the room's
  // handle, and the room's group stays.
  const OdDbObjectId lone = roomIn(levelIds[2], rect(60, 0, 64, 4), at(62, 2));
  const OdDbObjectId odd = filedGroup({lone, level});
  DebugOutputCapture capture;
  refreshRoomGroupLinks(room(lone, OdDb::kForWrite).get(), false);
  EXPECT_NE(capture.text().find(OdString(lone.getHandle().ascii()).c_str()), std::u16string::npos);
  EXPECT_FALSE(odd.isErased());
}

TEST_P(RoomGroups, UnconditionedGroupsCountDrawingWide) {
  const OdDbObjectId upper = addStorey();
  const OdDbObjectId a = roomIn(level, rect(0, 0, 10, 8), at(5, 4), false);
  const OdDbObjectId b = roomIn(upper, rect(0, 0, 10, 8), at(5, 4), false);
  room(a, OdDb::kForWrite)->setNumber(1);
  room(b, OdDb::kForWrite)->setNumber(2);
  ASSERT_TRUE(link(b, a));
  const OdDbObjectId g = newGroup({a, b});
  group(g, OdDb::kForWrite)->setNumber(3);
  EXPECT_EQ(collectUnconditionedRoomIds(d.db), (std::vector<OdDbObjectId>{a, b, g}));
  EXPECT_EQ(nextFreeRoomNumber(d.db, OdDbObjectId()), 4);
  EXPECT_EQ(nextFreeRoomNumber(d.db, g), 3);
  EXPECT_TRUE(isRoomNumberInUse(d.db, 3, OdDbObjectId()));
  EXPECT_FALSE(isRoomNumberInUse(d.db, 3, g));
}

TEST_P(RoomGroups, ChangingAGroupedRoomOrItsGroupEndsItsNotifications) {
  const std::vector<OdDbObjectId> r = stack(2);
  RoomLinkRequest req;
  req.roomId = r[1];
  req.chosenBelow = r[0];
  const OdDbObjectId g = linkRoomToNeighbours(d.db, req).groupId;
  ASSERT_FALSE(g.isNull());
  for (std::size_t i = 0; i < r.size(); ++i) levels.manager(levelIds[i])->attachReactorTo(r[i]);
  DebugOutputCapture capture;
  room(r[0], OdDb::kForWrite)->setCalcCode(2);
  room(r[1], OdDb::kForWrite)->setCalcCode(2);
  group(g, OdDb::kForWrite)->setCalcCode(2);
  EXPECT_EQ(capture.text(), u"");
  EXPECT_EQ(room(r[0])->calcCode(), 2);
  EXPECT_EQ(anyLocked(r[0]), 1u);
  EXPECT_EQ(anyLocked(r[1]), 1u);
}
