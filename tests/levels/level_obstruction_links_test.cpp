// Obstructions on a storey: which walls, obstructions and rooms each one is linked with, the
// marks a change of links leaves on them, the outline an advanced obstruction gets from what it
// meets, and what rooms lose to them: net areas, net volumes, clear heights and the structure
// check of an unconditioned room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "elements_test_support.h"
#include "geometry/planar/polygon_tessellator.h"
#include "level_model_fixture.h"
#include "elements/vh_wall_obj.h"
#include "levels/level_tasks.h"
#include "levels/rooms/room_node.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/solids/level_obstruction_shell.h"
#include "obstruction_model_fixture.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/thread/OdThreadPoolModule.h"
#include "rooms/vh_room_obj.h"
#include "structures/structure_key.h"

namespace {

// The area of the union of the rectangles clipped to the window, by their coordinates' grid.
double unionArea(const std::vector<Rect>& rects, const Rect& window) {
  std::vector<double> xs{window.x0, window.x1}, ys{window.y0, window.y1};
  for (const Rect& r : rects) {
    xs.insert(xs.end(), {std::clamp(r.x0, window.x0, window.x1), std::clamp(r.x1, window.x0, window.x1)});
    ys.insert(ys.end(), {std::clamp(r.y0, window.y0, window.y1), std::clamp(r.y1, window.y0, window.y1)});
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  double area = 0.0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      const double cx = (xs[i] + xs[i + 1]) / 2, cy = (ys[j] + ys[j + 1]) / 2;
      if (std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
            return cx > r.x0 && cx < r.x1 && cy > r.y0 && cy < r.y1;
          }))
        area += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
    }
  return area;
}

double overlapArea(const Rect& a, const Rect& b) {
  return std::max(0.0, std::min(a.x1, b.x1) - std::max(a.x0, b.x0)) *
         std::max(0.0, std::min(a.y1, b.y1) - std::max(a.y0, b.y0));
}

class Obstructions : public ObstructionModel {};

}  // namespace

TEST_F(Obstructions, LinkedWhenTheirFacesShareArea) {
  struct Case {
    const char* what;
    Rect a, b;
    bool linked;
  };
  const Case cases[] = {
      {"overlapping", {1, 1, 2, 2}, {1.5, 1, 2.5, 2}, true},
      {"touching at a corner", {1, 1, 2, 2}, {2, 2, 3, 3}, false},
      {"sharing an edge", {1, 1, 2, 2}, {2, 1, 3, 2}, false},
      {"apart", {1, 1, 2, 2}, {4, 4, 5, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId a = addSimple(c.a), b = addSimple(c.b);
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    EXPECT_EQ(links(a).count(b) != 0, c.linked);
    EXPECT_EQ(links(b).count(a) != 0, c.linked);
    manager->removeObstruction(a);
    manager->removeObstruction(b);
  }
}

TEST_F(Obstructions, WallsJoinOnlyAdvancedObstructionsAndFollowTheWallsMoves) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  pass();
  // The wall's box reaches y = 0.15; the advanced obstruction's starts there, the simple one's too.
  const OdDbObjectId advanced = addAdvanced({2, 0.25}, {4, 0.25}, 0.2);
  const OdDbObjectId simple = addSimple({5, 0.15, 6, 1});
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  EXPECT_EQ(links(advanced), std::set<OdDbObjectId>{wall});
  EXPECT_TRUE(links(simple).empty());

  const auto movedTo = [&](double y0, double x0) {
    {
      VhWallObjPtr w = VhWallObj::cast(wall.openObject(OdDb::kForWrite).get());
      w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(x0, y0), OdGePoint2d(x0 + 10, y0)));
    }
    VhAdvancedObstructionObjPtr o = VhAdvancedObstructionObj::cast(advanced.openObject().get());
    o->outlinePoints();  // the cache filled, so that the mark shows
    EXPECT_FALSE(o->isOutlineOutOfDate());
    o.release();
    manager->linkWallToObstructions(*VhWallObj::cast(wall.openObject().get()), OdGeContext::gTol);
    EXPECT_TRUE(VhAdvancedObstructionObj::cast(advanced.openObject().get())->isOutlineOutOfDate());
    return links(advanced).count(wall) != 0;
  };
  EXPECT_TRUE(movedTo(0.0, 3.0)) << "moved along inside the overlap: kept, and still marked";
  EXPECT_FALSE(movedTo(-2.0, 0.0)) << "moved away: dropped and marked";
}

TEST_F(Obstructions, AMovedAdvancedObstructionEndSnapsOntoTheWalls) {
  addWall({0, 0}, {10, 0});
  pass();
  const OdDbObjectId post = addAdvanced({5, 1}, {5, 6}, 0.2);
  const auto segment = [&] { return VhAdvancedObstructionObj::cast(post.openObject().get())->locationSegment(); };
  const auto side = [&] { return VhAdvancedObstructionObj::cast(post.openObject().get())->sidePoint(); };
  const OdGeVector2d offset = side() - segment().startPoint();
  manager->attachReactors(true);
  // Down by 1.05: its start lands 0.05 below the wall's location line, inside its box.
  manager->transformEntities({post}, OdGeMatrix3d::translation(OdGeVector3d(0.0, -1.05, 0.0)),
                             VhLevelObjManager::kTransformMove);
  EXPECT_TRUE(segment().startPoint().isEqualTo(OdGePoint2d(5, 0), OdGeTol(1e-9)))
      << segment().startPoint().x << " " << segment().startPoint().y;
  EXPECT_TRUE(segment().endPoint().isEqualTo(OdGePoint2d(5, 4.95), OdGeTol(1e-9)));
  EXPECT_TRUE((side() - segment().startPoint()).isEqualTo(offset, OdGeTol(1e-9))) << "the side point goes along";
  // Moved clear of the wall: the ends stay where the move put them.
  manager->transformEntities({post}, OdGeMatrix3d::translation(OdGeVector3d(0.0, 2.0, 0.0)),
                             VhLevelObjManager::kTransformMove);
  EXPECT_TRUE(segment().startPoint().isEqualTo(OdGePoint2d(5, 2), OdGeTol(1e-9)));
}

// The same through the level reactor: a wall edited and closed relinks the advanced obstructions
// it meets or left, and an erased wall gives back the ends it trimmed.
TEST_F(Obstructions, AnEditedOrErasedWallRelinksUnderTheReactor) {
  const OdDbObjectId wall = addWall({0, 0}, {0, 10});  // x from -0.15 to 0.15
  pass();
  const OdDbObjectId o = addAdvanced({-0.1, 5}, {3, 5}, 0.2);
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  manager->attachReactors(true);
  const auto startX = [&] {
    VhObstructionObjPtr read = obstruction(o);
    return read->outlinePoints()[0].x;
  };
  EXPECT_NEAR(startX(), 0.15, 1e-9) << "cut back to the wall's face";
  {
    VhWallObjPtr w = VhWallObj::cast(wall.openObject(OdDb::kForWrite).get());
    w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(-2, 0), OdGePoint2d(-2, 10)));
  }
  EXPECT_TRUE(links(o).empty()) << "moved away";
  EXPECT_NEAR(startX(), -0.1, 1e-9);
  {
    VhWallObjPtr w = VhWallObj::cast(wall.openObject(OdDb::kForWrite).get());
    w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(0, 10)));
  }
  EXPECT_EQ(links(o), std::set<OdDbObjectId>{wall}) << "moved back";
  EXPECT_NEAR(startX(), 0.15, 1e-9);
  {
    OdDbObjectPtr w = wall.openObject(OdDb::kForWrite);
    w->erase();
  }
  EXPECT_TRUE(links(o).empty());
  EXPECT_NEAR(startX(), -0.1, 1e-9) << "its own end again";
  manager->attachReactors(false);
}

TEST_F(Obstructions, ARoomLosesTheOutlineOfAnAdvancedObstructionAsAWallMovesAcrossItsEndOrGoes) {
  // The room's region (9.7 x 7.7) stays as it is: the wall stands free in it. Only the
  // obstruction's outline follows the wall, 2 x 0.3 on its own, cut back to the wall's face at
  // x = 3.05 once the wall stands at x = 2.9 over its end.
  for (const double offset : {0.0, 1e7}) {
    SCOPED_TRACE(offset);
    newModel();
    const OdGeVector2d at(offset, offset);
    const OdDbObjectId r = boxWithRoom(offset);
    const OdDbObjectId wall = addWall(OdGePoint2d(-3, 5) + at, OdGePoint2d(-3, 7) + at);
    pass();
    addAdvanced(OdGePoint2d(3, 6) + at, OdGePoint2d(5, 6) + at, 0.3);
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    manager->attachReactors(true);
    const auto netArea = [&] { return VhRoomObj::cast(r.openObject().get())->netArea(); };
    const double free = 9.7 * 7.7 - 2.0 * 0.3, cut = 9.7 * 7.7 - 1.95 * 0.3, tol = 1e-9 * 9.7 * 7.7;
    EXPECT_NEAR(netArea(), free, tol);
    {
      VhWallObjPtr w = VhWallObj::cast(wall.openObject(OdDb::kForWrite).get());
      w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(2.9, 5) + at, OdGePoint2d(2.9, 7) + at));
    }
    EXPECT_NEAR(netArea(), cut, tol) << "moved over the obstruction's end";
    {
      VhWallObjPtr w = VhWallObj::cast(wall.openObject(OdDb::kForWrite).get());
      w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(-3, 5) + at, OdGePoint2d(-3, 7) + at));
    }
    EXPECT_NEAR(netArea(), free, tol) << "moved away";
    {
      VhWallObjPtr w = VhWallObj::cast(wall.openObject(OdDb::kForWrite).get());
      w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(2.9, 5) + at, OdGePoint2d(2.9, 7) + at));
    }
    EXPECT_NEAR(netArea(), cut, tol) << "moved back";
    {
      OdDbObjectPtr w = wall.openObject(OdDb::kForWrite);
      w->erase();
    }
    EXPECT_NEAR(netArea(), free, tol) << "erased";
    manager->attachReactors(false);
  }
}

TEST_F(Obstructions, AChangeOfLinksMarksThePreviousAndTheCurrentOnes) {
  const OdDbObjectId r = boxWithRoom(0.0);
  const OdDbObjectId a = addSimple({1, 1, 2, 2}), b = addSimple({3, 1, 4, 2}), c = addSimple({5, 1, 6, 2});
  const OdDbObjectId o = addSimple({6, 6, 7, 7});
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  EXPECT_EQ(links(o), std::set<OdDbObjectId>{r});
  for (const OdDbObjectId& id : {a, b, c}) obstruction(id)->outlineShell(0);
  room(r)->netArea();
  // {A, B} before, {B, C} now: all three marked, the room too (its net values only).
  const OdDbObjectIdArray previous{a, b};
  {
    VhObstructionObjPtr moved = VhObstructionObj::cast(o.openObject(OdDb::kForWrite).get());
    static_cast<VhSimpleObstructionObj*>(moved.get())->setOutline(OdArray<OdGePoint2d>{
        OdGePoint2d(3.5, 1.5), OdGePoint2d(5.5, 1.5), OdGePoint2d(5.5, 1.8), OdGePoint2d(3.5, 1.8)});
  }
  manager->updateObstructionLinks(*obstruction(o), {}, true, OdGeContext::gTol);
  manager->invalidateObstructionLinks(o, previous);
  EXPECT_EQ(links(o), (std::set<OdDbObjectId>{b, c, r}));
  for (const OdDbObjectId& id : {a, b, c}) {
    EXPECT_TRUE(obstruction(id)->isShellOutOfDate(0));
    EXPECT_TRUE(obstruction(id)->isFaceOutOfDate());
  }
  // Erased: the room and the obstructions it was linked with are marked before its entry goes.
  for (const OdDbObjectId& id : {b, c}) obstruction(id)->outlineShell(0);
  manager->invalidateObstructionLinks(o, {});
  manager->removeObstruction(o);
  EXPECT_TRUE(obstruction(b)->isShellOutOfDate(0));
  EXPECT_TRUE(obstruction(c)->isShellOutOfDate(0));
  EXPECT_TRUE(manager->getObstructionLinks(o).isEmpty());
}

TEST_F(Obstructions, RoomsAreLinkedOnlyByTheirOwnRegion) {
  const OdDbObjectId r = boxWithRoom(0.0);
  const OdDbObjectId inside = addSimple({1, 1, 2, 2});
  // Overlaps the wall only: its share of the room's region (inside the inner faces) is nothing.
  const OdDbObjectId onWall = addSimple({3, -0.1, 4, 0.15});
  const OdDbObjectId sliver = addSimple({5, 0.1, 6, 0.153});  // 3e-3 m² inside the room
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  EXPECT_EQ(links(inside), std::set<OdDbObjectId>{r});
  EXPECT_TRUE(links(onWall).empty());
  EXPECT_EQ(links(sliver).count(r), 1u);
  // A second room in the region: neither owns it, and the links go.
  const OdDbObjectId second = addRoom({6, 6});
  EXPECT_FALSE(manager->roomHasOwnRegion(r));
  EXPECT_TRUE(links(inside).empty());
  manager->removeRoom(second);
  EXPECT_EQ(links(inside), std::set<OdDbObjectId>{r});
}

TEST_F(Obstructions, WhichObstructionsCutARoomsOutline) {
  const OdDbObjectId warm = boxWithRoom(0.0);
  const WallEdgeLoops loops = manager->roomOwnRegion(warm)->netRegion().loops;
  const double whole = 9.7 * 7.7;
  const OdDbObjectId bounded = addSimple({1, 1, 2, 2}, 0.5, true);
  const OdDbObjectId low = addSimple({3, 1, 4, 2}, 1.0);
  const OdDbObjectId keyed = addAdvanced({5, 1.5}, {6, 1.5}, 1.0, 7, 2.0);
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  const auto cut = [&](const OdDbObjectId& roomId, bool heightMode, double minHeight, double cutHeight) {
    double area = 0.0;
    for (const auto& p : manager->roomOutlinePolygons(loops, roomId, heightMode, minHeight, cutHeight,
                                                      OdGeContext::gTol))
      area += sumTriangleAreas(triangulateHoledPolygon2d(p));
    return whole - area;
  };
  // The bounded one always cuts; one exactly as high as minHeight cuts, one exactly as high as
  // cutHeight does not; the keyed advanced one stands in the conditioned room.
  EXPECT_NEAR(cut(warm, false, 1.0, 0.0), 3.0, 1e-9);
  EXPECT_NEAR(cut(warm, false, 1.01, 0.0), 2.0, 1e-9);
  EXPECT_NEAR(cut(warm, true, 0.0, 1.0), 2.0, 1e-9);
  EXPECT_NEAR(cut(warm, true, 0.0, 2.0), 1.0, 1e-9);
  EXPECT_NEAR(cut(warm, true, 0.0, -1.0), 3.0, 1e-9);
  EXPECT_NEAR(cut(OdDbObjectId(), true, 0.0, -1.0), 3.0, 1e-9);
  (void)bounded;
  (void)low;

  // The same room unconditioned: the keyed advanced obstruction bounds it instead, unless no room
  // is named.
  {
    VhRoomObj::cast(warm.openObject(OdDb::kForWrite).get())->setConditioned(false);
  }
  EXPECT_NEAR(cut(warm, true, 0.0, -1.0), 2.0, 1e-9);
  EXPECT_NEAR(cut(OdDbObjectId(), true, 0.0, -1.0), 3.0, 1e-9);
  // Not linked to the room: not cut, unless no room is named.
  manager->updateRoomObstructionLinks(warm, nullptr, OdGeContext::gTol);
  EXPECT_NEAR(cut(warm, true, 0.0, -1.0), 0.0, 1e-9);
  EXPECT_NEAR(cut(OdDbObjectId(), true, 0.0, -1.0), 3.0, 1e-9);
  (void)keyed;
}

TEST_F(Obstructions, AnObstructionCoveringTheRoomLeavesNoOutline) {
  const OdDbObjectId r = boxWithRoom(0.0);
  addSimple({-1, -1, 11, 9});
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  const WallEdgeLoops loops = manager->roomOwnRegion(r)->netRegion().loops;
  EXPECT_TRUE(manager->roomOutlinePolygons(loops, r, true, 0.0, -1.0, OdGeContext::gTol).empty());
  EXPECT_NEAR(manager->computeRoomNetFloorArea(loops, r), 0.0, 1e-9);
  WallEdgeLoops tiny;
  tiny.outer = std::vector<WallEdge>(loops.outer.begin(), loops.outer.begin() + 2);
  EXPECT_TRUE(manager->roomOutlinePolygons(tiny, r, true, 0.0, -1.0, OdGeContext::gTol).empty());
}

// Seeded rooms with random rectangular obstructions: linked exactly when the footprints share
// area; the net area is the region less the union of the footprints, the net volume less their
// prisms (all 1.2 high here, so that the order in which overlaps are counted does not matter).
TEST_F(Obstructions, NetAreaAndVolumeLoseTheUnionOfTheFootprints) {
  const Rect region{0.15, 0.15, 9.85, 7.85};
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    levels.managers.clear();
    manager = levels.manager(level);
    const OdDbObjectId r = boxWithRoom(offset);
    std::mt19937 random(static_cast<unsigned>(offset / 1e6) + 17);
    std::uniform_int_distribution<int> grid(-2, 24);  // on a 0.5 grid, some across the walls
    std::vector<Rect> rects;
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < 8; ++i) {
      const double x = grid(random) * 0.5, y = grid(random) * 0.4;
      const Rect local{x, y, x + 0.5 * (1 + random() % 4), y + 0.4 * (1 + random() % 4)};
      rects.push_back(local);
      ids.push_back(addSimple({local.x0 + offset, local.y0 + offset, local.x1 + offset, local.y1 + offset}, 1.2));
    }
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_EQ(links(ids[i]).count(ids[j]) != 0, overlapArea(rects[i], rects[j]) > 0.0) << i << " " << j;
      EXPECT_EQ(links(ids[i]).count(r) != 0, overlapArea(rects[i], region) > 0.0) << i;
    }
    const double covered = unionArea(rects, region);
    const double whole = (region.x1 - region.x0) * (region.y1 - region.y0);
    VhRoomObjPtr room = VhRoomObj::cast(r.openObject().get());
    room->markCachesOutOfDate();
    EXPECT_NEAR(room->netArea(), whole - covered, 1e-9 * whole);
    EXPECT_NEAR(room->netVolume(), whole * 3.0 - covered * 1.2, 1e-9 * whole * 3.0);
    EXPECT_NEAR(room->grossArea(), 10.0 * 8.0, 1e-9 * 80.0) << "the gross area keeps the footprints";
  }
}

TEST_F(Obstructions, ClearHeightAndTheRoomUnderAPoint) {
  const OdDbObjectId r = boxWithRoom(0.0);
  EXPECT_EQ(manager->findRoomAt({5, 4}, OdGeContext::gTol), r);
  EXPECT_EQ(manager->findRoomAt({0.15, 4}, OdGeContext::gTol), r) << "on the region's outer edge";
  EXPECT_TRUE(manager->findRoomAt({20, 4}, OdGeContext::gTol).isNull());
  EXPECT_DOUBLE_EQ(manager->measureRoomHeightAt({20, 4}, 1, OdGeContext::gTol), -1.0);
  EXPECT_NEAR(manager->measureRoomHeightAt({5, 4}, 1, OdGeContext::gTol), 3.0, 1e-12);
  {
    VhRoomObjPtr room = VhRoomObj::cast(r.openObject(OdDb::kForWrite).get());
    room->setFloorOffset(0.4);
  }
  EXPECT_NEAR(manager->measureRoomHeightAt({5, 4}, 1, OdGeContext::gTol), 2.6, 1e-12) << "from the room's floor";
  {
    VhRoomObjPtr room = VhRoomObj::cast(r.openObject(OdDb::kForWrite).get());
    room->addFloorSplitLine({OdGePoint2d(0, 4), OdGePoint2d(10, 4)});
    room->setFloorPartsMode(true);
    rebuildSlabParts(room.get(), true);
    ASSERT_EQ(room->floorParts().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      RoomSlabPart* part = room->partForWrite(true, i);
      part->heightOffset = 0.1 * static_cast<double>(i + 1);
    }
  }
  // Each floor part under the point takes its own offset.
  const double low = manager->measureRoomHeightAt({5, 2}, 1, OdGeContext::gTol);
  const double high = manager->measureRoomHeightAt({5, 6}, 1, OdGeContext::gTol);
  EXPECT_NEAR(std::min(low, high), 2.8, 1e-12);
  EXPECT_NEAR(std::max(low, high), 2.9, 1e-12);
}

TEST_F(Obstructions, AnUnconditionedRoomIsReportedForAStructuredObstructionAfterItsWalls) {
  d.host.add(plainStructure(1, kVhStrWall, 9));
  d.host.add(plainStructure(2, kVhStrWall, 1));
  d.host.add(plainStructure(5, kVhStrFloor, 9));
  d.host.add(plainStructure(6, kVhStrCeiling, 9));
  d.host.docOptions.linkToZones = 1;
  const OdDbObjectId r = boxWithRoom(0.0, false);
  {
    VhRoomObjPtr room = VhRoomObj::cast(r.openObject(OdDb::kForWrite).get());
    room->setFloorFromLevel(false);
    room->setFloorStructureKey(5);
    room->setCeilingFromLevel(false);
    room->setCeilingStructureKey(6);
  }
  const OdDbObjectId simple = addSimple({1, 1, 2, 2});
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  const auto check = [&](OdDbObjectId& failing) {
    return room(r)->checkBoundaryStructures(failing);
  };
  OdDbObjectId failing;
  EXPECT_TRUE(check(failing)) << "a simple obstruction never bounds a room";
  const OdDbObjectId keyed = addAdvanced({4, 4}, {6, 4}, 0.2, 3);
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  EXPECT_FALSE(check(failing));
  EXPECT_EQ(failing, keyed);
  EXPECT_EQ(manager->findInvalidBoundaryElement(*manager->roomOwnRegion(r), false), keyed);
  EXPECT_TRUE(manager->findInvalidBoundaryElement(*manager->roomOwnRegion(r), true).isNull());
  // A wall that does not fit is reported first.
  {
    VhWallObjPtr w = VhWallObj::cast(manager->walls().front().wallId.openObject(OdDb::kForWrite).get());
    w->setStructureNumber(2);
  }
  EXPECT_FALSE(check(failing));
  EXPECT_FALSE(VhWallObj::cast(failing.openObject().get()).isNull());
  (void)simple;
}

TEST_F(Obstructions, AnAdvancedObstructionsOutlineMeetsTheWallsItIsLinkedWith) {
  const OdDbObjectId wall = addWall({0, 0}, {0, 10});  // x from -0.15 to 0.15
  pass();
  struct Case {
    const char* what;
    OdGePoint2d a, b;
    double startX;  // where its near end lies after the trimming
  };
  const Case cases[] = {
      {"poking into the wall: cut back to its face on both sides", {-0.1, 5}, {3, 5}, 0.15},
      {"apart from it: its placement rectangle", {1, 5}, {3, 5}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId o = addAdvanced(c.a, c.b, 0.2);
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    const OdArray<OdGePoint2d> outline = manager->computeAdvancedObstructionOutline(o);
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_NEAR(outline[0].x, c.startX, 1e-9);
    EXPECT_NEAR(outline[3].x, c.startX, 1e-9);
    if (links(o).empty()) {
      // Corners (-U-V), (+U-V), (+U+V), (-U+V).
      const OdArray<OdGePoint2d> corners = obstruction(o)->placementFrame().corners(0.0);
      for (unsigned i = 0; i < 4; ++i) EXPECT_TRUE(outline[i].isEqualTo(corners[i]));
    } else {
      EXPECT_EQ(links(o), std::set<OdDbObjectId>{wall});
    }
    // The obstruction asks its storey for it.
    EXPECT_NEAR(obstruction(o)->outlinePoints()[0].x, c.startX, 1e-9);
    manager->removeObstruction(o);
  }
}

// A storey's structures made at once (as when a drawing is opened): whatever read an advanced
// obstruction's outline before its links were found, its outline, its rooms and what the rooms
// lose follow the links the pass found, as a fresh look at the same storey gives them.
TEST_F(Obstructions, AStoreysStructuresGiveAnAdvancedObstructionTheOutlineOfItsNewLinks) {
  struct Case {
    const char* what;
    double x0, y0;
    OdGePoint2d a, b;  // relative to the offset
  };
  const Case cases[] = {
      {"through the middle wall into the other room", 0, 0, {3, 2.5}, {6.6, 2.5}},
      {"the same far off", 5e5, 5e6, {3, 2.5}, {6.6, 2.5}},
      {"into the middle wall only", 1e7, 1e7, {3, 2.5}, {6.1, 2.5}},
  };
  struct Made {
    OdDbObjectId id, left, right;
  };
  // Placed one after another in the storey, far apart.
  std::vector<Made> made;
  for (const Case& c : cases) {
    const OdGePoint2d o(c.x0, c.y0);
    addRectangle(o, o + OdGeVector2d(12, 5));
    addWall(o + OdGeVector2d(6, 0), o + OdGeVector2d(6, 5));
  }
  pass();
  for (const Case& c : cases) {
    const OdGePoint2d o(c.x0, c.y0);
    const OdDbObjectId left = addRoom(o + OdGeVector2d(2, 1)), right = addRoom(o + OdGeVector2d(10, 1));
    const OdDbObjectId id = addAdvanced(o + c.a.asVector(), o + c.b.asVector(), 0.3);
    // Read before any link is found: its placement rectangle.
    obstruction(id)->outlinePoints();
    made.push_back({id, left, right});
  }
  runLevelStructures(*manager);
  std::vector<std::set<OdDbObjectId>> found;
  std::vector<OdArray<OdGePoint2d>> outlines;
  for (const Made& m : made) {
    found.push_back(links(m.id));
    outlines.push_back(obstruction(m.id)->outlinePoints());
  }
  for (const Made& m : made) {
    obstruction(m.id)->markFaceOutOfDate();
    VhAdvancedObstructionObj::cast(obstruction(m.id).get())->markOutlineOutOfDate();
  }
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  for (std::size_t k = 0; k < made.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const Made& m = made[k];
    EXPECT_TRUE(found[k].count(m.left));
    EXPECT_EQ(found[k], links(m.id));
    const OdArray<OdGePoint2d> fresh = obstruction(m.id)->outlinePoints();
    ASSERT_EQ(outlines[k].size(), fresh.size());
    for (unsigned i = 0; i < fresh.size(); ++i) EXPECT_TRUE(outlines[k][i].isEqualTo(fresh[i])) << i;
  }
  // The one poking into the wall is cut back to the wall's face (x = 5.85), not left at 6.1.
  ASSERT_EQ(outlines[2].size(), 4u);
  EXPECT_NEAR(outlines[2][1].x - 1e7, 5.85, 1e-6);
  EXPECT_NEAR(outlines[2][2].x - 1e7, 5.85, 1e-6);
  EXPECT_FALSE(found[2].count(made[2].right));
}

// An obstruction 0.4 wide along x from 0 to 4 and a wall 0.3 wide at an angle whose centre line
// crosses the obstruction's -V side (y = -0.2) at x = c. At 45 degrees that side is cut where it
// enters the wall and the +V side, which ends short of the wall, reaches its near face along x;
// at 10 degrees the wall would be met at x = 4.9, but a wall within 20 degrees of the obstruction
// is not reached.
TEST_F(Obstructions, AFreeEndReachesAWallItMeetsAtAnAngle) {
  struct Case {
    const char* what;
    double degrees, c;
    double minusEnd;  // x of the -V side's far end; negative: not asked
    double plusEnd;   // x of the +V side's far end
  };
  const double t45 = 0.15 * std::sqrt(2.0);
  const Case cases[] = {
      {"at 45 degrees: cut, and extended to the near face", 45.0, 4.0, 4.0 - t45, 4.4 - t45},
      {"at 10 degrees: the free end stays", 10.0, 3.5, -1.0, 4.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    levels.managers.clear();
    manager = levels.manager(level);
    const double a = k.degrees * std::numbers::pi / 180.0;
    const OdGeVector2d d(std::cos(a), std::sin(a));
    const OdGePoint2d through(k.c, -0.2);
    addWall(through - d * 4.0, through + d * 4.0);
    pass();
    const OdDbObjectId o = addAdvanced({0, 0}, {4, 0}, 0.4);
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    ASSERT_EQ(links(o).size(), 1u);
    const OdArray<OdGePoint2d> outline = manager->computeAdvancedObstructionOutline(o);
    ASSERT_EQ(outline.size(), 4u);
    double minusEnd = -1, plusEnd = -1;
    for (const OdGePoint2d& p : outline) {
      if (std::abs(p.y + 0.2) < 1e-9) minusEnd = std::max(minusEnd, p.x);
      if (std::abs(p.y - 0.2) < 1e-9) plusEnd = std::max(plusEnd, p.x);
    }
    if (k.minusEnd >= 0) {
      EXPECT_NEAR(minusEnd, k.minusEnd, 1e-9);
    }
    EXPECT_NEAR(plusEnd, k.plusEnd, 1e-9);
  }
}

TEST_F(Obstructions, EightStoreysLinksOnThePoolEqualOneByOne) {
  odThreadPoolModuleInitApp();
  std::vector<OdDbObjectId> storeys{level};
  for (int k = 1; k < 8; ++k) storeys.push_back(addLevel(3.3 * k));
  for (std::size_t k = 0; k < storeys.size(); ++k) {
    const double x = 5e5 + 50.0 * k, y = 5e6;
    const OdGePoint2d c[4] = {{x, y}, {x + 12, y}, {x + 12, y + 9}, {x, y + 9}};
    for (int i = 0; i < 4; ++i) addWallOn(storeys[k], c[i], c[(i + 1) % 4]);
    RoomParams p{};
    p.conditioned = 1;
    p.autoHeight = 1;
    levels.manager(storeys[k])->scanEntity(VhRoomObj::cast(
        appendToModelSpace(d.db, createRoomObj(&p, {x + 6, y + 4.5}, storeys[k], OdDbObjectId())).openObject().get())
                                               .get());
    for (int i = 0; i < 6; ++i)
      addSimple({x + 1 + 1.5 * i, y + 1 + 0.3 * k, x + 2.5 + 1.5 * i, y + 2 + 0.3 * k}, 1.0, false, storeys[k]);
  }
  const auto snapshot = [&] {
    std::vector<std::vector<std::size_t>> out;
    for (const OdDbObjectId& id : storeys)
      for (const auto& [o, linked] : levels.manager(id)->obstructionLinkMap()) out.push_back({linked.size()});
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const OdDbObjectId& id : storeys) runLevelStructures(*levels.manager(id));
  const auto oneByOne = snapshot();
  for (const OdDbObjectId& id : storeys)
    for (const auto& [o, linked] : levels.manager(id)->obstructionLinkMap())
      const_cast<std::set<OdDbObjectId>&>(linked).clear();
  LevelManagerMap managers;
  for (const OdDbObjectId& id : storeys) managers.emplace(id, levels.manager(id));
  performLevelTask(OdDbDatabasePtr(d.db.get()), managers);
  EXPECT_EQ(snapshot(), oneByOne);
  levels.managers.clear();
  odThreadPoolModuleUninitApp();
}

// Four storeys of six rooms each, seeded: simple obstructions scattered over them (overlapping
// each other now and then) and advanced ones across the walls, whose outlines stop at the walls'
// faces. On the pool a storey's links are found in parts on several threads and written
// afterwards; they must be what one storey after another finds, and what every element's own
// update finds again: each wall's, each room's and each obstruction's (its outline built afresh
// from the links of its set).
TEST_F(Obstructions, LinksFoundInPartsOnThePoolAreWhatEachElementsOwnUpdateFinds) {
  odThreadPoolModuleInitApp();
  std::mt19937 random(20261219);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  std::vector<OdDbObjectId> storeys{level};
  for (int k = 1; k < 4; ++k) storeys.push_back(addLevel(3.3 * k));
  std::vector<OdDbObjectId> obstructions;
  for (std::size_t k = 0; k < storeys.size(); ++k) {
    const OdDbObjectId on = storeys[k];
    VhLevelObjManager* m = levels.manager(on);
    const double x0 = 5e5 + 100.0 * k, y0 = 5e6;
    // Three rooms of 6 x 5 along x, two rows.
    for (int i = 0; i <= 3; ++i) addWallOn(on, {x0 + 6.0 * i, y0}, {x0 + 6.0 * i, y0 + 10});
    for (int j = 0; j <= 2; ++j) addWallOn(on, {x0, y0 + 5.0 * j}, {x0 + 18, y0 + 5.0 * j});
    m->rebuildWallNetwork(false, false);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) {
        RoomParams p{};
        p.conditioned = 1;
        p.autoHeight = 1;
        m->scanEntity(VhRoomObj::cast(appendToModelSpace(d.db, createRoomObj(&p, {x0 + 6.0 * i + 3, y0 + 5.0 * j + 2.5},
                                                                                on, OdDbObjectId()))
                                          .openObject()
                                          .get())
                          .get());
      }
    for (int n = 0; n < 30; ++n) {
      const double x = uniform(x0 + 0.5, x0 + 17), y = uniform(y0 + 0.5, y0 + 9);
      obstructions.push_back(addSimple({x, y, x + uniform(0.3, 1.8), y + uniform(0.3, 1.2)}, 1.0, false, on));
    }
    for (int n = 0; n < 16; ++n) {
      AdvancedObstructionParams params;
      params.constrainsHeight = false;
      params.height = 1.0;
      params.width = uniform(0.2, 0.5);
      // Across an inner wall along y (x = 6 or 12) or along x (y = 5), reaching into both rooms.
      const double reach = uniform(0.8, 2.5), along = uniform(0.8, 4.2);
      OdGePoint2d a, b;
      if (n % 2 == 0) {
        const double wx = x0 + 6.0 * (1 + n % 4 / 2), wy = y0 + along + 5.0 * (n % 3 == 0);
        a = {wx - reach, wy};
        b = {wx + uniform(0.8, 2.5), wy};
      } else {
        const double wx = x0 + along + 6.0 * (n % 3), wy = y0 + 5.0;
        a = {wx, wy - reach};
        b = {wx, wy + uniform(0.8, 2.5)};
      }
      const OdDbObjectId id = appendToModelSpace(d.db, createAdvancedObstruction(&params, a, b, on, {}, {}));
      m->addObstruction(id);
      obstructions.push_back(id);
    }
  }
  LevelManagerMap managers;
  for (const OdDbObjectId& id : storeys) managers.emplace(id, levels.manager(id));
  const auto freshOutlines = [&] {
    for (const OdDbObjectId& id : obstructions) {
      obstruction(id)->markFaceOutOfDate();
      if (const auto* advanced = dynamic_cast<const VhAdvancedObstructionObj*>(obstruction(id).get()))
        advanced->markOutlineOutOfDate();
    }
  };
  using Snapshot = std::map<OdDbObjectId, std::set<OdDbObjectId>>;
  const auto snapshot = [&] {
    Snapshot out;
    for (const OdDbObjectId& id : storeys)
      for (const auto& [o, linked] : levels.manager(id)->obstructionLinkMap()) out[o] = linked;
    return out;
  };
  const auto outlines = [&] {
    std::vector<std::vector<double>> out;
    for (const OdDbObjectId& id : obstructions) {
      std::vector<double> points;
      for (const OdGePoint2d& p : obstruction(id)->outlinePoints()) points.insert(points.end(), {p.x, p.y});
      out.push_back(points);
    }
    return out;
  };

  // The storeys' structures, then their links one storey after another from fresh outlines.
  for (const OdDbObjectId& id : storeys) runLevelStructures(*levels.manager(id));
  freshOutlines();
  for (const OdDbObjectId& id : storeys) levels.manager(id)->updateAllObstructionLinks(OdGeContext::gTol);
  const Snapshot oneByOne = snapshot();
  const auto oneByOneOutlines = outlines();
  std::size_t walls = 0, pairs = 0, rooms = 0;
  for (const OdDbObjectId& id : obstructions)
    for (const OdDbObjectId& linked : oneByOne.at(id)) {
      const OdDbObjectPtr object = linked.openObject();
      walls += VhWallObj::cast(object.get()).isNull() ? 0 : 1;
      pairs += VhObstructionObj::cast(object.get()).isNull() ? 0 : 1;
      rooms += VhRoomObj::cast(object.get()).isNull() ? 0 : 1;
    }
  ASSERT_GT(walls, 20u);
  ASSERT_GT(pairs, 20u);
  ASSERT_GT(rooms, 100u);

  freshOutlines();
  performLevelTask(OdDbDatabasePtr(d.db.get()), managers,
                   [](VhLevelObjManager& m) { m.updateAllObstructionLinks(OdGeContext::gTol); });
  EXPECT_EQ(snapshot(), oneByOne);
  EXPECT_EQ(outlines(), oneByOneOutlines);

  for (const OdDbObjectId& id : storeys) {
    VhLevelObjManager* m = levels.manager(id);
    for (const LevelWallEntry& entry : m->walls())
      m->linkWallToObstructions(*VhWallObj::cast(entry.wallId.openObject().get()), OdGeContext::gTol);
    for (const auto& [roomId, node] : m->roomNodeMap())
      if (node && node->ownRegion) m->updateRoomObstructionLinks(roomId, node->ownRegion, OdGeContext::gTol);
  }
  freshOutlines();
  for (const OdDbObjectId& id : obstructions)
    levels.manager(obstruction(id)->levelId())->updateObstructionLinks(*obstruction(id), {}, true, OdGeContext::gTol);
  EXPECT_EQ(snapshot(), oneByOne);
  EXPECT_EQ(outlines(), oneByOneOutlines);
  levels.managers.clear();
  odThreadPoolModuleUninitApp();
}

namespace {

// The area of a planar loop in space (Newell's normal).
double loopArea(const std::vector<OdGePoint3d>& loop) {
  OdGeVector3d n;
  const OdGePoint3d& o = loop.front();
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) n += (loop[i] - o).crossProduct(loop[i + 1] - o);
  return n.length() / 2;
}

struct FaceAreas {
  double bottom = 0, top = 0, sides = 0;
};

FaceAreas areasOf(const std::vector<std::vector<OdGePoint3d>>& faces, double base, double top) {
  FaceAreas a;
  for (const auto& f : faces) {
    const bool flat = std::all_of(f.begin(), f.end(), [&](const OdGePoint3d& p) { return p.z == f.front().z; });
    if (flat && std::abs(f.front().z - base) < 1e-9) a.bottom += loopArea(f);
    else if (flat && std::abs(f.front().z - top) < 1e-9) a.top += loopArea(f);
    else a.sides += loopArea(f);
  }
  return a;
}

}  // namespace

// Two overlapping obstructions 1 x 1, the second moved 0.5 along x: what each one's shell keeps.
TEST_F(Obstructions, ShellsLoseWhatTheirNeighboursHide) {
  struct Case {
    const char* what;
    double secondHeight;
    FaceAreas first, second;  // bottom, top, sides
  };
  // Sides: 4 m of outline 1 high, less the 2 m inside the other's prism or on its faces (the whole
  // side across the overlap and the two half sides along it), up to the height the other reaches.
  const Case cases[] = {
      {"equal tops: the smaller handle keeps its whole top, the larger its bottom's overlap loses",
       1.0, {1.0, 1.0, 2.0}, {0.5, 0.5, 2.0}},
      {"the second higher: the first's top loses the overlap, the second keeps all of its",
       2.0, {1.0, 0.5, 2.0}, {0.5, 1.0, 8.0 - 2.0}},
  };
  for (const double offset : {0.0, 5e6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(offset));
      const OdDbObjectId a = addSimple({offset + 1, offset + 1, offset + 2, offset + 2}, 1.0);
      const OdDbObjectId b = addSimple({offset + 1.5, offset + 1, offset + 2.5, offset + 2}, c.secondHeight);
      manager->updateAllObstructionLinks(OdGeContext::gTol);
      ASSERT_EQ(links(a), std::set<OdDbObjectId>{b});
      const VhLevelObjPtr storey = VhLevelObj::cast(level.openObject().get());
      for (const auto& [id, want, height] :
           {std::tuple(a, c.first, 1.0), std::tuple(b, c.second, c.secondHeight)}) {
        ObstructionLinkRecord record{id, {}};
        for (const OdDbObjectId& l : manager->getObstructionLinks(id)) record.links.insert(l);
        const FaceAreas got = areasOf(buildObstructionFaces(*storey, *obstruction(id), false, &record), 0.0, height);
        EXPECT_NEAR(got.bottom, want.bottom, 1e-6);
        EXPECT_NEAR(got.top, want.top, 1e-6);
        EXPECT_NEAR(got.sides, want.sides, 1e-6);
      }
      manager->removeObstruction(a);
      manager->removeObstruction(b);
    }
  }
}
