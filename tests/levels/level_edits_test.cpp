// Edits kept in step: a wall edited under the level reactor re-places its openings, the batch
// erase, move, rotate, mirror and copy take their dependants along and rebuild once, a level is
// copied, the batch update goes on past a failing element, at offsets as large as a drawing's
// coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "elements/label_hooks.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/rooms/room_node.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbLine.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePlane.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_str_trasp.h"

namespace {

constexpr double kTol = 1e-6;

class LevelEdits : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
  OdDbObjectId addWindow(const OdDbObjectId& host, const OdGePoint2d& p, double width = 1.0, int structure = -1,
                         double setback = 0.0) {
    vhWindowData r{};
    r.structure = structure;
    r.setback = setback;
    r.width = width;
    r.height = 1.2;
    r.bottomHeight = 0.9;
    const OdDbObjectId id = appendToModelSpace(d.db, createWindow(&r, p, level, host, OdDbObjectId()));
    manager->addGuest(id);
    return id;
  }
  static OdGePoint2d positionOf(const OdDbObjectId& id) {
    return VhGuestObj::cast(id.openObject().get())->position();
  }
  // Opens the wall for write, lets the edit change it and closes it: the reactor reports.
  template <class Edit>
  static void editWall(const OdDbObjectId& id, Edit edit) {
    VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
    edit(*w);
  }
  void attach() { manager->attachReactors(true); }
  // The room values of a manager built afresh from the drawing, as a reload builds it.
  std::vector<double> reloadedAreas(const std::vector<OdDbObjectId>& rooms) {
    VhLevelObjManager fresh(level);
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(d.db->getModelSpaceId().openObject().get());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr e = it->entity();
      const auto* element = dynamic_cast<const VhSelectableObj*>(e.get());
      if (element && element->levelId() == level) fresh.scanEntity(e.get());
    }
    fresh.rebuildWallNetwork(false, false);
    fresh.rebuildWallGraph(true, false, false);
    std::vector<double> out;
    for (const OdDbObjectId& r : rooms) out.push_back(fresh.roomNetArea(r));
    return out;
  }
};

::testing::AssertionResult near(const OdGePoint2d& got, const OdGePoint2d& want) {
  if (got.distanceTo(want) < kTol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") instead of (" << want.x << ", "
                                       << want.y << ")";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, LevelEdits, ::testing::Values(0.0, 5e6, 1e7));

// A wall edited through the reactor: where its opening at x = 4 (1 wide) ends up.
TEST_P(LevelEdits, AnEditedWallRePlacesItsOpenings) {
  struct Case {
    const char* name;
    OdGePoint2d start, end;
    int lineType;  // -1 keeps the wall's
    bool kept;
    OdGePoint2d where;
  };
  const Case cases[] = {
      {"lengthened at its end", {0, 0}, {12, 0}, -1, true, {4, 0}},
      {"lengthened at its start", {-2, 0}, {10, 0}, -1, true, {4, 0}},
      {"moved parallel", {0, 1}, {10, 1}, -1, true, {4, 1}},
      {"shortened past the opening", {0, 0}, {4.2, 0}, -1, false, {}},
      {"shortened before it", {0, 0}, {6, 0}, -1, true, {4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId w = addWall(at(0, 0), at(10, 0));
    pass();
    const OdDbObjectId g = addWindow(w, at(4, 0));
    attach();
    editWall(w, [&](VhWallObj& wall) { wall.setLocationLine(OdGeLineSeg2d(at(c.start.x, c.start.y), at(c.end.x, c.end.y))); });
    EXPECT_EQ(!g.isErased(), c.kept);
    if (c.kept) {
      EXPECT_TRUE(near(positionOf(g), at(c.where.x, c.where.y)));
    }
    EXPECT_EQ(manager->guestIds().contains(g), c.kept);
    manager->attachReactors(false);
  }
}

TEST_P(LevelEdits, TheFirstOpenIsTheSnapshotAndAWallDraggedBackKeepsItsOpenings) {
  const OdDbObjectId w = addWall(at(0, 0), at(10, 0));
  pass();
  const OdDbObjectId g = addWindow(w, at(4, 0));
  attach();
  {
    // Two opens before the close: the edit is measured from the state before the first.
    VhWallObjPtr first = VhWallObj::cast(w.openObject(OdDb::kForWrite).get());
    first->setLocationLine(OdGeLineSeg2d(at(0, 2), at(10, 2)));
    VhWallObjPtr second = VhWallObj::cast(w.openObject(OdDb::kForWrite).get());
    second->setLocationLine(OdGeLineSeg2d(at(0, 3), at(10, 3)));
  }
  EXPECT_TRUE(near(positionOf(g), at(4, 3)));
  // Dragged back to where it was: nothing moves.
  editWall(w, [&](VhWallObj& wall) {
    wall.setLocationLine(OdGeLineSeg2d(at(0, 0), at(10, 0)));
    wall.setLocationLine(OdGeLineSeg2d(at(0, 3), at(10, 3)));
  });
  EXPECT_TRUE(near(positionOf(g), at(4, 3)));
  // The width alone changes the wall: its openings are placed again (and stay).
  editWall(w, [](VhWallObj& wall) { wall.setWidth(0.5); });
  EXPECT_FALSE(g.isErased());
  EXPECT_TRUE(near(positionOf(g), at(4, 3)));
}

TEST_P(LevelEdits, ErasingAWallTakesItsOpeningsAndBridgesAndTheRoomsFollow) {
  addRectangle(at(0, 0), at(10, 8));
  const OdDbObjectId divider = addWall(at(5, 0), at(5, 8));
  pass();
  const OdDbObjectId left = addRoom(at(2, 4)), right = addRoom(at(8, 4));
  manager->rebuildWallGraph(true, false, false);
  const double before = VhRoomObj::cast(left.openObject().get())->netArea();
  const OdDbObjectId g = addWindow(divider, at(5, 4));
  const OdDbObjectId other = addLevel(3.0);
  const OdDbObjectId foreign = addWallOn(other, at(0, 0), at(3, 0));
  attach();
  manager->eraseEntities({divider, OdDbObjectId(), foreign});
  EXPECT_TRUE(divider.isErased());
  EXPECT_TRUE(g.isErased());
  EXPECT_FALSE(foreign.isErased()) << "an element of another storey is passed by";
  EXPECT_FALSE(manager->guestIds().contains(g));
  EXPECT_EQ(manager->findWallEntry(divider), nullptr);
  EXPECT_TRUE(manager->wallGraphEnabled());
  // One region for both rooms: neither has one of its own any more.
  EXPECT_FALSE(manager->roomHasOwnRegion(left));
  EXPECT_FALSE(manager->roomHasOwnRegion(right));
  (void)before;
  // A selection naming something that is no entity: the platform's error, the reactor back on.
  const OdDbObjectId wall0 = manager->walls().front().wallId;
  EXPECT_THROW(manager->eraseEntities({wall0, d.db->getLayerTableId()}), OdError);
  EXPECT_FALSE(wall0.isErased());
}

TEST_P(LevelEdits, MovingWallsTakesTheirOpeningsAndAWindowAloneStays) {
  const OdDbObjectId a = addWall(at(0, 0), at(10, 0));
  const OdDbObjectId b = addWall(at(0, 5), at(10, 5));
  pass();
  const OdDbObjectId onA = addWindow(a, at(4, 0));
  const OdDbObjectId onB = addWindow(b, at(4, 5));
  attach();
  const OdGeMatrix3d shift = OdGeMatrix3d::translation(OdGeVector3d(0.0, 1.0, 0.0));
  manager->transformEntities({a, onB}, shift, VhLevelObjManager::kTransformMove);
  EXPECT_TRUE(near(wall(a)->getLocationLine().startPoint(), at(0, 1)));
  EXPECT_TRUE(near(positionOf(onA), at(4, 1))) << "the wall's opening moves with it";
  EXPECT_TRUE(near(positionOf(onB), at(4, 5))) << "a window without its wall stays";
  // Copy mode: the copy of a wall with its selected window; the sources stay.
  const std::size_t walls = manager->walls().size();
  manager->transformEntities({b, onB}, shift, VhLevelObjManager::kTransformMove | VhLevelObjManager::kTransformCopy);
  EXPECT_EQ(manager->walls().size(), walls + 1);
  EXPECT_EQ(manager->guestIds().size(), 3u);
  EXPECT_TRUE(near(wall(b)->getLocationLine().startPoint(), at(0, 5)));
  EXPECT_TRUE(manager->wallGraphEnabled());
}

TEST_P(LevelEdits, AMovedWallEndSnapsOntoTheNetwork) {
  const OdDbObjectId base = addWall(at(0, 0), at(10, 0));
  const OdDbObjectId post = addWall(at(5, 1), at(5, 6));
  pass();
  attach();
  // Down by 1.05: its end lands 0.05 below the base's location line, inside its box.
  manager->transformEntities({post}, OdGeMatrix3d::translation(OdGeVector3d(0.0, -1.05, 0.0)),
                             VhLevelObjManager::kTransformMove);
  EXPECT_TRUE(near(wall(post)->getLocationLine().startPoint(), at(5, 0)));
  EXPECT_FALSE(manager->findWallEntry(post)->junctions.empty());
  // A stub moved with both ends into the base's box would shrink to nothing: it keeps its moved ends.
  const OdDbObjectId stub = addWall(at(7, 1), at(7, 1.1));
  manager->rebuildWallNetwork(false, false);
  manager->transformEntities({stub}, OdGeMatrix3d::translation(OdGeVector3d(0.0, -1.05, 0.0)),
                             VhLevelObjManager::kTransformMove);
  EXPECT_TRUE(near(wall(stub)->getLocationLine().startPoint(), at(7, -0.05)));
  EXPECT_TRUE(near(wall(stub)->getLocationLine().endPoint(), at(7, 0.05)));
  (void)base;
}

TEST_P(LevelEdits, AMirroredCopyTurnsItsOpeningsSide) {
  const OdDbObjectId a = addWall(at(0, 0), at(10, 0));
  pass();
  const OdDbObjectId g = addWindow(a, at(4, 0));
  const OdUInt8 side = VhGuestObj::cast(g.openObject().get())->flipSide();
  attach();
  const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(0, GetParam() + 3, 0), OdGeVector3d(0, 1, 0)));
  manager->transformEntities({a, g}, mirror, VhLevelObjManager::kTransformMirror | VhLevelObjManager::kTransformCopy);
  ASSERT_EQ(manager->guestIds().size(), 2u);
  const OdDbObjectId copy = manager->guestIds()[1];
  EXPECT_TRUE(near(positionOf(copy), at(4, 6)));
  EXPECT_EQ(VhGuestObj::cast(copy.openObject().get())->flipSide(), side == 0 ? 2 : 0);
  EXPECT_TRUE(near(positionOf(g), at(4, 0)));
}

TEST_P(LevelEdits, ACopiedLevelHasTheWallsAndOpeningsButNoRooms) {
  addRectangle(at(0, 0), at(10, 8));
  pass();
  addRoom(at(5, 4));
  addWindow(manager->walls().front().wallId, at(4, 0));
  const OdDbObjectId other = addLevel(3.0);
  VhLevelObjManager* target = levels.manager(other);
  target->cloneLevelFrom(*manager);
  EXPECT_EQ(target->walls().size(), 4u);
  EXPECT_EQ(target->guestIds().size(), 1u);
  EXPECT_TRUE(target->roomNodeMap().empty());
  EXPECT_EQ(target->roomBoundaries().size(), 1u);
  for (const LevelWallEntry& e : target->walls()) {
    EXPECT_EQ(wall(e.wallId)->levelId(), other);
    EXPECT_EQ(e.junctions.size(), 2u);
  }
}

// Lines stand in for the legends: the hook puts one on this storey and one on another; emptying
// the storey erases its own only, and nothing while no hook is bound.
TEST_F(LevelModel, EmptyingAStoreyErasesTheLegendsStandingOnIt) {
  static std::map<OdDbObjectId, OdDbObjectId> owners;
  const OdDbObjectId other = addLevel(3.0);
  const auto line = [&] {
    OdDbLinePtr l = OdDbLine::createObject();
    return appendToModelSpace(d.db, l);
  };
  const OdDbObjectId mine = line(), theirs = line(), unbound = line();
  owners = {{mine, level}, {theirs, other}};
  addWall({0, 0}, {10, 0});
  manager->eraseAllEntities();
  EXPECT_FALSE(mine.isErased()) << "no hook, no legends";
  owners[unbound] = level;
  VhLabelHooks hooks;
  hooks.legendLevel = [](const OdDbObject* object) {
    const auto it = owners.find(object->objectId());
    return it == owners.end() ? OdDbObjectId() : it->second;
  };
  const VhLabelHooks previous = setLabelHooks(hooks);
  manager->eraseAllEntities();
  setLabelHooks(previous);
  EXPECT_TRUE(mine.isErased());
  EXPECT_TRUE(unbound.isErased());
  EXPECT_FALSE(theirs.isErased()) << "another storey's legend stays";
}

TEST_F(LevelModel, TheBatchUpdateGoesOnPastAFailingElement) {
  const OdDbObjectId w = addWall({0, 0}, {10, 0});
  const OdDbObjectId room = addRoom({5, 5});
  // A listed "wall" that is a room makes every wall update raise.
  manager->findOrAddWallEntry(room);
  manager->removeRoom(room);
  ASSERT_EQ(manager->getRoomNode(room), nullptr);
  manager->updateAfterEdit({w, room}, false, false, true);
  EXPECT_NE(manager->getRoomNode(room), nullptr) << "the room after the failing wall was still taken";
  EXPECT_TRUE(manager->wallGraphEnabled());
}

// Seeded batch moves, rotations, mirrors, copies and erases on a grid of rooms: the regions and
// room values are those of the drawing built afresh.
TEST_P(LevelEdits, RandomBatchEditsEqualAFreshBuild) {
  constexpr int kCells = 3;
  std::vector<OdDbObjectId> rooms;
  for (int i = 0; i <= kCells; ++i) {
    addWall(at(0, 4.0 * i), at(4.0 * kCells, 4.0 * i));
    addWall(at(4.0 * i, 0), at(4.0 * i, 4.0 * kCells));
  }
  pass();
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) rooms.push_back(addRoom(at(4.0 * i + 2, 4.0 * j + 2)));
  manager->rebuildWallGraph(true, false, false);
  attach();
  std::mt19937 random(31);
  for (int step = 0; step < 8; ++step) {
    SCOPED_TRACE(step);
    std::vector<OdDbObjectId> walls;
    for (const LevelWallEntry& e : manager->walls()) walls.push_back(e.wallId);
    const OdDbObjectId pick = walls[random() % walls.size()];
    const OdGePoint3d pivot(GetParam() + 6, GetParam() + 6, 0);
    switch (random() % 4) {
      case 0:
        manager->transformEntities({pick}, OdGeMatrix3d::translation(OdGeVector3d(0.25, 0.25, 0)),
                                   VhLevelObjManager::kTransformMove);
        break;
      case 1:
        manager->transformEntities({pick}, OdGeMatrix3d::rotation(0.1, OdGeVector3d::kZAxis, pivot),
                                   VhLevelObjManager::kTransformRotate);
        break;
      case 2:
        manager->transformEntities({pick}, OdGeMatrix3d::translation(OdGeVector3d(1.0, 0.5, 0)),
                                   VhLevelObjManager::kTransformMove | VhLevelObjManager::kTransformCopy);
        break;
      default:
        manager->eraseEntities({pick});
        break;
    }
    std::vector<double> now;
    for (const OdDbObjectId& r : rooms) now.push_back(manager->roomNetArea(r));
    const std::vector<double> fresh = reloadedAreas(rooms);
    for (std::size_t k = 0; k < rooms.size(); ++k) EXPECT_NEAR(now[k], fresh[k], 1e-6) << "room " << k;
  }
}

// The reveals of the windows set back into the walls belong to the room's floor.
TEST_P(LevelEdits, WindowRevealsJoinTheRoomsNetAreaAndVolume) {
  struct Case {
    const char* name;
    int structure;  // of the window; 5 is of type 1, 6 of type 3
    double setback;
    double added;
  };
  const Case cases[] = {
      {"a window of a counted type", 5, 0.2, 1.0 * 0.2},
      {"a structure type that does not count", 6, 0.2, 0.0},
      {"no structure", -1, 0.2, 0.0},
      {"a setback deeper than the wall", 5, 0.5, 0.0},
  };
  auto trasp = [&](int number, int type) {
    auto s = std::make_unique<VhStrTrasp>(number, number, OdString(u"window"), 0, type, 6, 1.1);
    s->referenceWidth = 1.0;
    d.host.add(std::move(s));
  };
  trasp(5, 1);
  trasp(6, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    levels.managers.clear();
    manager = levels.manager(level);
    addRectangle(at(0, 0), at(10, 8));
    pass();
    const OdDbObjectId room = addRoom(at(5, 4));
    manager->rebuildWallGraph(true, false, false);
    const double plain = manager->roomNetArea(room);
    const double plainVolume = manager->computeRoomVolume(room, false, 1);
    const double grossVolume = manager->computeRoomVolume(room, true, 1);
    addWindow(manager->walls().front().wallId, at(4, 0), 1.0, c.structure, c.setback);
    EXPECT_NEAR(manager->roomNetArea(room) - plain, c.added, 1e-9);
    // The niche adds the window's height times its setback, not the floor's share times the
    // room's height; the gross volume runs over the walls' axes and gains nothing.
    EXPECT_NEAR(manager->computeRoomVolume(room, false, 1) - plainVolume, c.added * 1.2, 1e-9);
    EXPECT_NEAR(manager->computeRoomVolume(room, true, 1), grossVolume, 1e-9);
    const auto sums = manager->sumLoopOpeningAreas(manager->roomOwnRegion(room)->netRegion().loops.outer, true);
    EXPECT_NEAR(sums.first, c.added * 1.2, 1e-9) << "height times setback";
    EXPECT_EQ(sums.second, 0.0);
  }
}

// The rooms a window or door bounds: those whose region runs along its host wall where it stands
// (both sides of a wall between two rooms), none for an opening without a structure. An opening
// edited under the reactor marks them all, so their areas are those of a fresh build.
TEST_P(LevelEdits, AnOpeningBoundsTheRoomsAlongItsWallAndMarksThem) {
  auto s = std::make_unique<VhStrTrasp>(5, 5, OdString(u"window"), 0, 1, 6, 1.1);
  s->referenceWidth = 1.0;
  d.host.add(std::move(s));
  addRectangle(at(0, 0), at(10, 8));
  const OdDbObjectId middle = addWall(at(5, 0), at(5, 8));
  pass();
  const OdDbObjectId left = addRoom(at(2.5, 4)), right = addRoom(at(7.5, 4));
  manager->rebuildWallGraph(true, false, false);
  const OdDbObjectId bottom = manager->walls().front().wallId;
  struct Case {
    const char* what;
    OdDbObjectId host;
    OdGePoint2d at;
    int structure;
    std::vector<OdDbObjectId> rooms;
  };
  const Case cases[] = {
      {"on the wall between the rooms", middle, {5, 4}, 5, {left, right}},
      {"on an outer wall", bottom, {7, 0}, 5, {right}},
      {"without a structure", middle, {5, 2}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId window = addWindow(c.host, at(c.at.x, c.at.y), 1.0, c.structure, 0.2);
    const OdDbObjectIdArray bounded = manager->getRoomsBoundedBy(window);
    std::vector<OdDbObjectId> got(bounded.begin(), bounded.end());
    std::sort(got.begin(), got.end());
    std::vector<OdDbObjectId> want = c.rooms;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
  // Widened under the reactor: both rooms' values are marked and read afresh.
  const OdDbObjectId window = manager->getRoomsBoundedBy(manager->guestIds()[0]).size() == 2
                                  ? manager->guestIds()[0]
                                  : OdDbObjectId();
  ASSERT_FALSE(window.isNull());
  attach();
  for (const OdDbObjectId& r : {left, right}) {
    VhRoomObjPtr room = VhRoomObj::cast(r.openObject().get());
    room->netArea();
    room->grossArea();
    room->netVolume();
    room->grossVolume();
    EXPECT_FALSE(room->areCachesOutOfDate());
  }
  VhGuestObj::cast(window.openObject(OdDb::kForWrite).get())->setWidth(2.0);
  std::vector<double> areas;
  for (const OdDbObjectId& r : {left, right}) {
    EXPECT_TRUE(VhRoomObj::cast(r.openObject().get())->areCachesOutOfDate());
    areas.push_back(VhRoomObj::cast(r.openObject().get())->netArea());
  }
  EXPECT_EQ(areas, reloadedAreas({left, right}));
  manager->attachReactors(false);
}

// Openings of the storey below that reach up to this storey's floor pass through the wall above
// them: listed for the wall's shells (mask 1: every opening) and the view preparation (mask 2:
// doors and opaque modules, not plain windows), never for the plan (mask 0).
TEST_P(LevelEdits, OpeningsOfTheStoreyBelowPassThroughTheWallAboveByMask) {
  const OdDbObjectId upper = addLevel(3.0);
  const OdDbObjectId below = addWall(at(0, 0), at(10, 0));
  pass();
  const OdDbObjectId above = addWallOn(upper, at(0, 0), at(10, 0));
  VhLevelObjManager* top = levels.manager(upper);
  top->rebuildWallNetwork(false, false);
  auto raise = [&](const OdDbObjectId& id, double bottom, double height) {
    VhGuestObjPtr g = VhGuestObj::cast(id.openObject(OdDb::kForWrite).get());
    g->setBottomHeight(bottom);
    g->setHeight(height);
  };
  const OdDbObjectId reaching = addWindow(below, at(2, 0));
  raise(reaching, 2.0, 1.0);  // its head exactly at the floor above: counted
  const OdDbObjectId shortOne = addWindow(below, at(4, 0));
  raise(shortOne, 1.0, 1.9);
  const OdDbObjectId door = appendToModelSpace(d.db, createDoor(nullptr, at(7, 0), level, below, OdDbObjectId()));
  manager->addGuest(door);
  raise(door, 0.0, 3.2);
  auto listed = [&](int mask) {
    const OdDbObjectIdArray ids = top->getWallGuests(above, mask);
    return std::vector<OdDbObjectId>(ids.begin(), ids.end());
  };
  EXPECT_TRUE(listed(0).empty());
  EXPECT_EQ(listed(1), (std::vector<OdDbObjectId>{reaching, door}));
  EXPECT_EQ(listed(2), (std::vector<OdDbObjectId>{door}));
  // A wall beside the opening's line is not passed through.
  const OdDbObjectId aside = addWallOn(upper, at(0, 1), at(10, 1));
  top->rebuildWallNetwork(false, false);
  EXPECT_TRUE(top->getWallGuests(aside, 1).empty());
}

// The bridges on an edited wall: a corner bridge follows its junction or goes with it, a bridge on
// the wall alone is placed as its openings are, and a moved wall whose structure no longer
// qualifies keeps none (a change of structure alone re-places nothing).
TEST_P(LevelEdits, AnEditedWallRefitsItsThermalBridges) {
  d.host.add(plainStructure(1, 1, 1));  // the walls' structure: one that carries bridges
  d.host.add(plainStructure(3, 1, 0));  // one that carries none
  struct Case {
    const char* name;
    bool corner;   // between the edited wall and the other; else on the edited wall alone at x = 6
    bool swapped;  // the edited wall named second
    OdGePoint2d start, end;
    int structure;
    bool kept;
    OdGePoint2d where;
  };
  const Case cases[] = {
      {"corner, the wall moved within the junction's reach", true, false, {0, 0.2}, {10, 0.2}, 1, true, {0, 0.2}},
      {"corner, the same with the walls named the other way", true, true, {0, 0.2}, {10, 0.2}, 1, true, {0, 0.2}},
      {"corner, the wall moved off the other", true, false, {3, 0}, {10, 0}, 1, false, {}},
      {"corner, moved and its structure no longer qualifies", true, false, {0, 0.2}, {10, 0.2}, 3, false, {}},
      {"on the wall, lengthened at its end", false, false, {0, 0}, {12, 0}, 1, true, {6, 0}},
      {"on the wall, shortened past it", false, false, {0, 0}, {5, 0}, 1, false, {}},
      {"on the wall, lengthened and its structure no longer qualifies", false, false, {0, 0}, {12, 0}, 3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    levels.managers.clear();
    manager = levels.manager(level);
    const OdDbObjectId edited = addWall(at(0, 0), at(10, 0));
    const OdDbObjectId other = addWall(at(0, 0), at(0, 8));
    pass();
    const OdDbObjectId first = c.corner && c.swapped ? other : edited;
    const OdDbObjectId second = c.corner && !c.swapped ? other : edited;
    vhThermalBridgeData r{};
    r.structure = -1;
    r.structure2 = -1;
    const OdGePoint2d location = c.corner ? at(0, 0) : at(6, 0);
    const OdDbObjectId bridge =
        appendToModelSpace(d.db, createThermalBridge(&r, location, level, first, second, OdDbObjectId()));
    manager->addThermalBridge(bridge);
    attach();
    editWall(edited, [&](VhWallObj& wall) {
      wall.setLocationLine(OdGeLineSeg2d(at(c.start.x, c.start.y), at(c.end.x, c.end.y)));
      wall.setStructureNumber(c.structure);
    });
    EXPECT_EQ(!bridge.isErased(), c.kept);
    if (c.kept) {
      EXPECT_TRUE(near(VhThermalBridgeObj::cast(bridge.openObject().get())->location(), at(c.where.x, c.where.y)));
    }
    manager->attachReactors(false);
  }
}
