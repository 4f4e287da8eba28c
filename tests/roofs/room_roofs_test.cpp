// Roofs over the rooms of a storey: the roof map (what lies under a roof, the roof under a point,
// the marking of covered elements, skylights and roof guests following a changed roof), the
// trimming of a room's plan by the slopes over it, lowest first, the wall-top strips of its gross
// measures, and the room volumes and heights under flat and mono-pitch roofs at offsets as large
// as a drawing's coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "elements/vh_obstruction_shells.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "elements_test_support.h"
#include "levels/level_tasks.h"
#include "levels/network/level_wall_faces.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_node.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/thread/OdThreadPoolModule.h"
#include "roof_fixture.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;

// The plan area of a face's loop (shoelace about its first point).
double planAreaOf(const std::vector<OdGePoint3d>& loop) {
  double twice = 0.0;
  for (std::size_t i = 1; i + 1 < loop.size(); ++i)
    twice += (loop[i].x - loop[0].x) * (loop[i + 1].y - loop[0].y) - (loop[i + 1].x - loop[0].x) * (loop[i].y - loop[0].y);
  return std::fabs(twice / 2.0);
}

// The plan area of a slab's bottom: its faces less its holes.
double slabPlanArea(const std::vector<SlopeSlabShells>& slabs) {
  double area = 0.0;
  for (const SlopeSlabShells& slab : slabs) {
    for (const auto& face : facesOf(slab.bottom)) area += planAreaOf(face);
    for (const auto& hole : facesOf(slab.bottom, true)) area -= planAreaOf(hole);
  }
  return area;
}

OdGeVector3d centroidOf(const std::vector<OdGePoint3d>& loop) {
  OdGeVector3d c;
  for (const OdGePoint3d& p : loop) c += p.asVector();
  return c / static_cast<double>(loop.size());
}

bool contains(const OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class RoomRoofs : public RoofElements<VhSkylightObj> {
protected:
  // A rectangular roof from (x0, y0) to (x1, y1) relative to the offset whose lower surface
  // (elevation mode 1) is z = z0 + rise (x - x0): its west edge pitched atan(rise), the others
  // gables; flat for rise 0.
  OdDbObjectId addRoofOver(double x0, double y0, double x1, double y1, double z0, double rise = 0.0,
                           const std::vector<OdGeLineSeg2d>& divisions = {}) {
    const double pitch = rise > 0.0 ? std::atan(rise) / kRad : 0.0;
    std::vector<OdGeLineSeg2d> lines;
    for (const OdGeLineSeg2d& l : divisions)
      lines.emplace_back(at(l.startPoint().x, l.startPoint().y), at(l.endPoint().x, l.endPoint().y));
    const OdDbObjectId id = addRoof({at(x0, y1), at(x0, y0), at(x1, y0), at(x1, y1)}, {pitch, 0, 0, 0}, lines);
    VhRoofStandardObjPtr r = roof(id, OdDb::kForWrite);
    r->setElevationMeasureMode(1);
    r->setReferencePoint(at(x0, y0));
    r->setElevationMeasure(z0);
    return id;
  }
  // The one-room walls round (x0, y0)-(x1, y1) and a room in them, placed.
  OdDbObjectId addWalledRoom(double x0, double y0, double x1, double y1) {
    addRectangle(at(x0, y0), at(x1, y1));
    pass();
    const OdDbObjectId id = addRoom(at(0.5 * (x0 + x1), 0.5 * (y0 + y1)));
    return id;
  }
  std::vector<RoofSlopeRecord> over(const OdDbObjectId& roomId) {
    VhLevelObjPtr l = VhLevelObj::openLevel(level, OdDb::kForRead);
    return manager->findRoofSlopesOverRoom(roomId, *l, OdGeContext::gTol);
  }
  double volume(const OdDbObjectId& roomId, bool gross = false) { return manager->computeRoomVolume(roomId, gross, 1); }
  static VhRoomObjPtr room(const OdDbObjectId& id) { return VhRoomObj::cast(id.openObject().get()); }
  OdDbObjectId addSkylight(const OdDbObjectId& roofId, double x, double y, double width, double length) {
    VhSkylightObjPtr s = VhSkylightObj::createObject();
    s->setLevelId(level);
    s->setHostRoof(roofId);
    s->setLocation(at(x, y));
    s->setSizes(width, true, length, true);
    const OdDbObjectId id = appendToModelSpace(d.db, s);
    manager->addSkylight(id);
    return id;
  }
  static VhSkylightObjPtr skylight(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return element(id, mode);
  }
};

INSTANTIATE_TEST_SUITE_P(Offsets, RoomRoofs, ::testing::Values(0.0, 5e6, 1e7));

// What a roof of the storey links: the walls whose outline and the rooms whose own region meet a
// slope; a wall whose box is apart is neither linked nor has its outline rebuilt; rooms sharing a
// region are never linked; the links follow the room and wall edits.
TEST_P(RoomRoofs, TheRoofMapLinksWhatLiesUnderTheSlopes) {
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  const OdDbObjectId far = addWall(at(30, 0), at(40, 0));
  pass();
  const OdDbObjectId roofId = addRoofOver(-0.15, -0.15, 5, 8.15, 2.2);
  wall(far)->markCachesOutOfDate();
  manager->updateAllRoofLinks();
  const OdDbObjectIdArray links = manager->getRoofLinks(roofId);
  EXPECT_TRUE(contains(links, roomId));
  EXPECT_EQ(links.size(), 4u) << "the room and the walls W1, W3 and W4 under the western half";
  EXPECT_FALSE(contains(links, far));
  EXPECT_TRUE(wall(far)->isOutlineDirty()) << "a wall apart from the footprint is not rebuilt";
  EXPECT_TRUE(manager->getRoofLinks(OdDbObjectId()).empty());

  // A second room in the same loop: the region is shared, neither room is linked.
  const OdDbObjectId second = addRoom(at(2, 2));
  pass();
  manager->updateAllRoofLinks();
  EXPECT_FALSE(contains(manager->getRoofLinks(roofId), roomId));
  EXPECT_FALSE(contains(manager->getRoofLinks(roofId), second));
  EXPECT_EQ(volume(roomId), 0.0);
}

// The roof under a plan point: a point under a sub-slope counts through its slope; where two roofs
// overlap one of them answers; outside every slope none.
TEST_P(RoomRoofs, TheRoofUnderAPoint) {
  const OdDbObjectId a = addRoofOver(0, 0, 10, 8, 3.0, 0.0, {OdGeLineSeg2d(OdGePoint2d(4, 0), OdGePoint2d(4, 8))});
  const OdDbObjectId b = addRoofOver(8, 0, 20, 8, 3.0);
  OdDbObjectId found;
  EXPECT_TRUE(manager->findRoofAtPoint(OdGePoint3d(at(1, 1).x, at(1, 1).y, 7.0), found));
  EXPECT_EQ(found, a) << "a sub-slope counts through its slope";
  EXPECT_TRUE(manager->findRoofAtPoint(OdGePoint3d(at(9, 4).x, at(9, 4).y, 0.0), found));
  EXPECT_TRUE(found == a || found == b);
  EXPECT_TRUE(manager->findRoofAtPoint(OdGePoint3d(at(15, 4).x, at(15, 4).y, 0.0), found));
  EXPECT_EQ(found, b);
  EXPECT_FALSE(manager->findRoofAtPoint(OdGePoint3d(at(25, 4).x, at(25, 4).y, 0.0), found));
  EXPECT_TRUE(found.isNull());
}

// Invalidating a roof's links marks what was linked before and what is linked now, each once;
// after an erase (no previous links) the current set.
TEST_P(RoomRoofs, InvalidationMarksThePreviousAndTheCurrentLinks) {
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  const OdDbObjectId roofId = addRoofOver(-0.15, -0.15, 5, 8.15, 2.2);
  manager->updateAllRoofLinks();
  const auto clean = [&] {
    room(roomId)->netVolume();
    room(roomId)->grossVolume();
    room(roomId)->netArea();
    room(roomId)->grossArea();
    for (const LevelWallEntry& e : manager->walls()) wall(e.wallId)->thermalFaceGroups();
  };
  clean();
  ASSERT_FALSE(room(roomId)->areCachesOutOfDate());
  manager->invalidateRoofLinks(roofId, {});
  EXPECT_TRUE(room(roomId)->areCachesOutOfDate());
  int dirtyWalls = 0;
  for (const LevelWallEntry& e : manager->walls()) dirtyWalls += wall(e.wallId)->areThermalFacesDirty() ? 1 : 0;
  EXPECT_EQ(dirtyWalls, 3);
  clean();
  manager->invalidateRoofLinks(roofId, manager->getRoofLinks(roofId));
  EXPECT_TRUE(room(roomId)->areCachesOutOfDate());
  clean();
  manager->invalidateRoofLinks(OdDbObjectId(), {});
  EXPECT_FALSE(room(roomId)->areCachesOutOfDate()) << "nothing for a roof that is not a key";
  const double before = volume(roomId);
  manager->removeRoof(roofId);
  EXPECT_TRUE(manager->getRoofLinks(roofId).empty());
  EXPECT_NE(volume(roomId), before) << "a removed roof no longer closes the room";
}

// After the footprint changed: a translation by more than a millimetre carries the skylights; a
// move of a millimetre or less, or a changed point count, is no move: each skylight is tested on
// the slopes and erased when it no longer fits or lies over none.
TEST_P(RoomRoofs, SkylightsFollowAMovedRoofOrGoWhenTheyNoLongerFit) {
  const OdDbObjectId roofId = addRoofOver(0, 0, 10, 8, 3.0, 0.2);
  const OdDbObjectId inner = addSkylight(roofId, 5, 4, 1.0, 1.0);
  const OdDbObjectId edge = addSkylight(roofId, 9.4, 4, 1.0, 1.0);
  const auto footprint = [&] { return roof(roofId)->getFootprintCopy(); };
  const auto shiftedBy = [](OdArray<OdGePoint2d> points, double dx) {
    for (OdGePoint2d& p : points) p.x += dx;
    return points;
  };
  // The roof moved 1 east: both skylights follow.
  const OdArray<OdGePoint2d> before = footprint();
  {
    OdGeMatrix3d m;
    ASSERT_EQ(roof(roofId, OdDb::kForWrite)->transformBy(m.setToTranslation(OdGeVector3d(1, 0, 0))), eOk);
  }
  manager->rehostSkylights(*roof(roofId), before);
  expectPoint(skylight(inner)->location(), 6, 4, "moved inner");
  expectPoint(skylight(edge)->location(), 10.4, 4, "moved edge");
  // A millimetre is no move: the skylights are tested where they are and both still fit.
  manager->rehostSkylights(*roof(roofId), shiftedBy(footprint(), -0.0005));
  expectPoint(skylight(inner)->location(), 6, 4, "not moved inner");
  expectPoint(skylight(edge)->location(), 10.4, 4, "not moved edge");
  // A changed point count is no move either: the one now past the slope's east edge goes.
  OdArray<OdGePoint2d> fewer = shiftedBy(footprint(), -1.0);
  fewer.removeLast();
  skylight(edge, OdDb::kForWrite)->setLocation(at(10.8, 4));
  manager->rehostSkylights(*roof(roofId), fewer);
  expectPoint(skylight(inner)->location(), 6, 4, "count changed inner");
  EXPECT_TRUE(edge.openObject().isNull()) << "erased: it no longer fits";
}

// Two flat roofs over one room: the lower claims its part, the higher the rest; a roof of this
// storey always passes the top test; the claiming roofs bring their other slopes without cover
// loops.
TEST_P(RoomRoofs, TheLowerRoofClaimsItsPartOfTheRoom) {
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  const OdDbObjectId low = addRoofOver(-0.15, -0.15, 5, 8.15, 2.2);
  const OdDbObjectId high = addRoofOver(-0.15, -0.15, 10.15, 8.15, 2.6);
  std::vector<RoofSlopeRecord> records = over(roomId);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].roofId, low);
  EXPECT_EQ(records[1].roofId, high);
  EXPECT_NEAR(volume(roomId), 4.85 * 7.7 * 2.2 + 4.85 * 7.7 * 2.6, 1e-9 * 179.256);

  // A hipped roof reaching far east: its east slope lies beyond the room and claims nothing, yet
  // it comes along without cover loops.
  manager->removeRoof(high);
  const OdDbObjectId hipped = addRoof({at(5, -0.15), at(25, -0.15), at(25, 8.15), at(5, 8.15)}, {30, 30, 30, 30});
  {
    VhRoofStandardObjPtr r = roof(hipped, OdDb::kForWrite);
    r->setElevationMeasureMode(1);
    r->setElevationMeasure(2.4);
    r->setReferencePoint(at(5, -0.15));
  }
  records = over(roomId);
  const auto ofHipped = std::count_if(records.begin(), records.end(), [&](const RoofSlopeRecord& r) { return r.roofId == hipped; });
  EXPECT_EQ(ofHipped, 4);
  EXPECT_EQ(records.front().roofId, low);
  EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                          [&](const RoofSlopeRecord& r) { return r.roofId == hipped && r.coverLoops.empty(); }));
}

// A slope's claim counts when its plan exceeds 1e-4: a steep slope over a corner of the room whose
// lifted face is large enough to keep (above 0.01) yet whose plan is not.
TEST_P(RoomRoofs, AClaimCountsAbove1e4InPlan) {
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  const double rise = std::tan(89.6 * kRad);
  for (const double side : {0.0095, 0.012}) {
    SCOPED_TRACE(side);
    const OdDbObjectId corner = addRoofOver(-0.5, -0.5, 0.15 + side, 0.15 + side, 1.0, rise);
    const std::vector<RoofSlopeRecord> records = over(roomId);
    EXPECT_EQ(records.size(), side * side > 1e-4 ? 1u : 0u);
    manager->removeRoof(corner);
  }
}

// Roofs of other storeys: one whose base lies above the room's top, or one wholly below the
// storey, is no candidate; one in between closes the room.
TEST_P(RoomRoofs, RoofsOfOtherStoreysCountBetweenTheLevelAndTheRoomTop) {
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  const double bare = volume(roomId);
  const OdDbObjectId below = addLevel(-3.3);
  const OdDbObjectId above = addLevel(3.3);
  struct Case {
    const char* what;
    OdDbObjectId on;
    double elevation;
    bool closes;
  };
  const Case cases[] = {
      {"below the level", below, 0.5, false},
      {"above the room top", above, 0.5, false},
      {"between the level and the room top", below, 5.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId roofId = addRoofOver(-0.15, -0.15, 10.15, 8.15, c.elevation);
    roof(roofId, OdDb::kForWrite)->setLevelId(c.on);
    const std::vector<RoofSlopeRecord> records = over(roomId);
    EXPECT_EQ(!records.empty(), c.closes);
    EXPECT_NEAR(volume(roomId), c.closes ? 9.7 * 7.7 * (5.0 - 3.3) : bare, 1e-9 * bare);
    manager->removeRoof(roofId);
  }
}

// The wall-top strips of the gross measures: under a roof over the whole outline at the walls'
// outer faces every edge carries a strip from its inner face to the boundary line; a roof that
// already covers the boundary line leaves none; the strips count in the gross volume.
TEST_P(RoomRoofs, WallTopStripsCloseTheGrossTop) {
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  const OdDbObjectId roofId = addRoofOver(-0.15, -0.15, 10.15, 8.15, 2.5);
  const std::vector<RoofSlopeRecord> records = over(roomId);
  ASSERT_EQ(records.size(), 1u);
  const WallTopStripMap strips = manager->collectWallTopStrips(roomId, records, true, 1);
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_TRUE(strips.at(roofId).empty()) << "the slope covers the boundary line all round";

  // A roof stopping at the walls' centre lines covers the boundary line only on its inner side.
  manager->removeRoof(roofId);
  const OdDbObjectId inner = addRoofOver(0.1, 0.1, 9.9, 7.9, 2.5);
  const std::vector<RoofSlopeRecord> innerRecords = over(roomId);
  const WallTopStripMap innerStrips = manager->collectWallTopStrips(roomId, innerRecords, true, 1);
  ASSERT_EQ(innerStrips.count(inner), 1u);
  // Along each wall from its inner face (0.15 in) to the centre line, where the slope covers the
  // inner face: 9.8 and 7.8 long, 0.15 wide.
  double stripArea = 0.0;
  for (const RoofSlope& strip : innerStrips.at(inner)) {
    EXPECT_EQ(strip.record.structureNumber, 0);
    EXPECT_EQ(strip.record.thickness, 0.0);
    stripArea += planArea(strip);
  }
  EXPECT_NEAR(stripArea, 2 * (9.8 + 7.8) * 0.15, 1e-6);
  const double net = volume(roomId), gross = volume(roomId, true);
  EXPECT_GT(gross, net);
}

// The net volume under one to three seeded flat and mono-pitch roofs is the integral of the lowest
// roof's lower surface where a roof covers the room, the room's ceiling elsewhere; its clear height
// at a point is that surface's height there.
TEST_P(RoomRoofs, VolumesAreTheIntegralOfTheLowestCoveringSurface) {
  std::mt19937 random(66);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto grid = [&](double lo, double hi) { return lo + std::round((hi - lo) * unit(random) * 20.0) / 20.0; };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Each round's building far from the others'.
    const double ox = 100.0 * round;
    const double w = grid(4.0, 9.0), h = grid(3.0, 7.0);
    const OdDbObjectId roomId = addWalledRoom(ox, 0, ox + w, h);
    const double ceiling = volume(roomId) / ((w - 0.3) * (h - 0.3));
    struct Roof {
      double x0, y0, x1, y1, z0, rise;
    };
    std::vector<Roof> roofs;
    const int n = 1 + round % 3;
    for (int k = 0; k < n; ++k) {
      Roof r{grid(-1.0, 0.5 * w), grid(-1.0, 0.5 * h), 0, 0, 1.2 + 0.6 * k, (k + round) % 2 ? 0.04 : 0.0};
      r.x1 = grid(r.x0 + 1.0, w + 1.0);
      r.y1 = grid(r.y0 + 1.0, h + 1.0);
      roofs.push_back(r);
      addRoofOver(ox + r.x0, r.y0, ox + r.x1, r.y1, r.z0, r.rise);
    }
    // The plan cut into cells by every rectangle's sides; in each cell the lowest covering surface
    // (the surfaces never cross over the room) or the ceiling, integrated exactly.
    std::vector<double> xs{0.15, w - 0.15}, ys{0.15, h - 0.15};
    for (const Roof& r : roofs) {
      xs.insert(xs.end(), {r.x0, r.x1});
      ys.insert(ys.end(), {r.y0, r.y1});
    }
    const auto clampSort = [](std::vector<double>& v, double lo, double hi) {
      for (double& x : v) x = std::clamp(x, lo, hi);
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    clampSort(xs, 0.15, w - 0.15);
    clampSort(ys, 0.15, h - 0.15);
    double expected = 0.0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
      for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        const double cx = 0.5 * (xs[i] + xs[i + 1]), cy = 0.5 * (ys[j] + ys[j + 1]);
        double z = ceiling;
        for (const Roof& r : roofs)
          if (r.x0 < cx && cx < r.x1 && r.y0 < cy && cy < r.y1) {
            z = r.z0 + r.rise * (cx - r.x0);
            break;
          }
        expected += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]) * z;
      }
    EXPECT_NEAR(volume(roomId), expected, 1e-9 * expected);
    const Roof& r = roofs.front();
    const double px = std::clamp(0.5 * (r.x0 + r.x1), 0.2, w - 0.2), py = std::clamp(0.5 * (r.y0 + r.y1), 0.2, h - 0.2);
    if (r.x0 < px && px < r.x1 && r.y0 < py && py < r.y1) {
      EXPECT_NEAR(manager->measureRoomHeightAt(at(ox + px, py), 1, OdGeContext::gTol), r.z0 + r.rise * (px - r.x0), 1e-9);
    }
  }
}

// The slabs of a roof's slopes with the openings of its skylights: a skylight cuts only the slope
// whose outline holds its location, a slope with sub-slopes is listed through its sub-slopes only
// (a skylight on the parent cuts the sub-slope it overlaps), and a slope the skylights cover
// entirely is listed with no slab.
TEST_P(RoomRoofs, SlopeSlabsHaveTheOpeningsOfTheSkylightsOnThem) {
  // A skylight's sizes are taken on its slope: its plan length down the slope is the size times
  // the cosine of the pitch.
  // Two slopes of 30 degrees meeting at the ridge x = 5; a skylight on the west one reaching over
  // the ridge.
  const OdDbObjectId hipped = addRoof({at(0, 8), at(0, 0), at(10, 0), at(10, 8)}, {30, 0, 30, 0});
  addSkylight(hipped, 4.8, 4, 1.0, 1.0);
  // A mono-pitch roof whose slope a division line at x = 4 splits; a skylight wholly east of it.
  const OdDbObjectId divided = addRoofOver(20, 0, 30, 8, 3.0, 0.2, {OdGeLineSeg2d(OdGePoint2d(24, 0), OdGePoint2d(24, 8))});
  addSkylight(divided, 27, 4, 1.0, 1.0);
  // A 2 x 2 flat roof under a 3 x 3 skylight.
  const OdDbObjectId small = addRoofOver(40, 0, 42, 2, 3.0);
  addSkylight(small, 41, 1, 3.0, 3.0);

  SlopeShellMap slabs = manager->collectRoofSlopeShells(hipped, 1, false);
  ASSERT_EQ(slabs.size(), 2u);
  std::vector<double> areas;
  for (const auto& [index, list] : slabs) areas.push_back(slabPlanArea(list));
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 40.0 - (0.2 + 0.5 * std::cos(30 * kRad)), 1e-6) << "the west slope less the part of the skylight on it";
  EXPECT_NEAR(areas[1], 40.0, 1e-6) << "the east slope is not cut by a skylight on the other";

  slabs = manager->collectRoofSlopeShells(divided, 1, false);
  EXPECT_EQ(slabs.count(0), 0u) << "no entry of the parent slope";
  ASSERT_EQ(slabs.count(subSlopeIndexCode(0, 0)) + slabs.count(subSlopeIndexCode(0, 1)), 2u);
  areas = {slabPlanArea(slabs[subSlopeIndexCode(0, 0)]), slabPlanArea(slabs[subSlopeIndexCode(0, 1)])};
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 32.0, 1e-6);
  EXPECT_NEAR(areas[1], 48.0 - 1.0 / std::sqrt(1.04), 1e-6);

  slabs = manager->collectRoofSlopeShells(small, 1, false);
  ASSERT_EQ(slabs.size(), 1u);
  EXPECT_TRUE(slabs.begin()->second.empty());
}

// The surfaces the roof's extents read list every slope, whatever its kind and even when it is
// excluded (the slabs leave that one out), each under its index in order; a slope with sub-slopes
// comes through its sub-slopes only.
TEST_P(RoomRoofs, SlopeSurfacesListEverySlopeWhateverItsKind) {
  std::vector<RoofSlope> records = edgeRecords({30, 0, 30, 0});
  records[2].record.excluded = 1;
  OdSmartPtr<VhRoofStandardObj> r = VhRoofStandardObj::createObject();
  r->setLevelId(level);
  OdArray<OdGePoint2d> footprint;
  for (const OdGePoint2d& p : {at(0, 8), at(0, 0), at(10, 0), at(10, 8)}) footprint.append(p);
  r->buildSlopes(footprint, records, {});
  const OdDbObjectId gabled = appendToModelSpace(d.db, r);
  manager->addRoof(gabled);
  const std::size_t count = roof(gabled)->slopes().size();
  ASSERT_GE(count, 3u);
  ASSERT_TRUE(roof(gabled)->slopes()[2].isExcluded());
  std::vector<int> indexes;
  for (const SlopeSurfacePair& pair : manager->collectRoofSlopeSurfaces(gabled)) indexes.push_back(pair.slopeIndex);
  std::vector<int> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = static_cast<int>(i);
  EXPECT_EQ(indexes, all);
  const SlopeShellMap slabs = manager->collectRoofSlopeShells(gabled, 1, false);
  EXPECT_EQ(slabs.count(2), 0u) << "the excluded slope has no slab";
  EXPECT_EQ(slabs.count(0), 1u);

  const OdDbObjectId divided = addRoofOver(20, 0, 30, 8, 3.0, 0.2, {OdGeLineSeg2d(OdGePoint2d(24, 0), OdGePoint2d(24, 8))});
  indexes.clear();
  for (const SlopeSurfacePair& pair : manager->collectRoofSlopeSurfaces(divided)) indexes.push_back(pair.slopeIndex);
  ASSERT_GE(indexes.size(), 2u);
  EXPECT_EQ(indexes[0], subSlopeIndexCode(0, 0));
  EXPECT_EQ(indexes[1], subSlopeIndexCode(0, 1));
  EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 0), 0) << "no entry of the parent slope";
}

// The opening's upper loop lies over the lower one vertically when the slab thickness is measured
// vertically, along the slope's normal when it is measured across the slope.
TEST_P(RoomRoofs, TheWidthMethodSetsTheDirectionOfTheOpeningsEdges) {
  const OdDbObjectId steep = addRoofOver(0, 0, 10, 8, 3.0, 1.0);
  addSkylight(steep, 5, 4, 1.0, 1.0);
  const OdGeVector3d normal = OdGeVector3d(-1, 0, 1).normal();
  for (const int method : {0, 1}) {
    SCOPED_TRACE(method);
    const SlopeShellMap slabs = manager->collectRoofSlopeShells(steep, method, false);
    ASSERT_EQ(slabs.size(), 1u);
    ASSERT_EQ(slabs.begin()->second.size(), 1u);
    const SlopeSlabShells& slab = slabs.begin()->second.front();
    const auto lower = facesOf(slab.bottom, true), upper = facesOf(slab.top, true);
    ASSERT_EQ(lower.size(), 1u);
    ASSERT_EQ(upper.size(), 1u);
    const OdGeVector3d across = centroidOf(upper[0]) - centroidOf(lower[0]);
    const OdGeVector3d expected = method == 0 ? OdGeVector3d::kZAxis : normal;
    EXPECT_NEAR(across.crossProduct(expected).length(), 0.0, 1e-6);
    EXPECT_GT(across.dotProduct(expected), 0.2);
  }
}

// An obstruction bounded by the storey's top, half under a mono-pitch roof (underside
// z = 2 + 0.1 x up to its gable at x = 10): its sides rise to the slope's underside under the roof
// and to the storey's top beyond; without the roof, to the storey's top everywhere.
TEST_P(RoomRoofs, ABoundedObstructionRisesToTheRoofsOverIt) {
  struct SimpleObstructions {
    SimpleObstructions() { VhSimpleObstructionObj::rxInit(); }
    ~SimpleObstructions() { VhSimpleObstructionObj::rxUninit(); }
  } registered;
  const OdDbObjectId roofId = addRoofOver(0, 0, 10, 8, 2.0, 0.1);
  OdArray<OdGePoint2d> outline;
  for (const OdGePoint2d& p : {at(8, 2), at(12, 2), at(12, 3), at(8, 3)}) outline.push_back(p);
  const ObstructionBaseParams params{true, 1.0};
  const OdDbObjectId id = appendToModelSpace(d.db, createSimpleObstruction(&params, outline, level, {}));
  const double storeyTop = VhLevelObj::openLevel(level, OdDb::kForRead)->getHeight();
  // The highest shell point over each plan x of the outline's south edge.
  const auto topsAlongSouth = [&] {
    std::map<long, double> tops;
    const ShellData shell = manager->obstructionShell(id, VhObstructionShells::kOwnElevation);
    for (const OdGePoint3d& p : shell.vertices) {
      if (std::fabs(p.y - at(0, 2).y) > 1e-9) continue;
      const long x = std::lround((p.x - offset()) * 1000.0);
      tops[x] = std::max(tops.count(x) ? tops[x] : -1e9, p.z);
    }
    return tops;
  };
  std::map<long, double> tops = topsAlongSouth();
  EXPECT_NEAR(tops[8000], 2.8, 1e-9) << "under the slope";
  EXPECT_NEAR(tops[10000], storeyTop, 1e-9) << "the step up at the gable";
  EXPECT_NEAR(tops[12000], storeyTop, 1e-9) << "beyond the roof";
  for (const auto& [x, z] : tops) {
    if (x < 10000) {
      EXPECT_NEAR(z, 2.0 + 0.1 * (x / 1000.0), 1e-9) << x;
    }
  }
  manager->removeRoof(roofId);
  tops = topsAlongSouth();
  EXPECT_EQ(tops.size(), 2u);
  for (const auto& [x, z] : tops) EXPECT_NEAR(z, storeyTop, 1e-9) << x;
}

// Which of a room's ceilings have a flat face (the room record's ceiling byte, the structure
// checks) follows what covers the room, and is the set of ceilings whose faces are measured, also
// where an obstruction up to the ceiling takes a face's whole area.
TEST_P(RoomRoofs, TheCeilingsWithAFlatFaceAreTheMeasuredOnes) {
  struct SimpleObstructions {
    SimpleObstructions() { VhSimpleObstructionObj::rxInit(); }
    ~SimpleObstructions() { VhSimpleObstructionObj::rxUninit(); }
  } registered;
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  const auto withFaces = [&] {
    std::unordered_map<int, double> areas;
    manager->sumRoomCeilingAreas(roomId, areas);
    std::set<int> measured;
    for (const auto& entry : areas) measured.insert(entry.first);
    const std::unordered_set<int> found = manager->roomCeilingsWithFaces(roomId);
    EXPECT_EQ(std::set<int>(found.begin(), found.end()), measured);
    if (room(roomId)->ceilingParts().empty()) {
      EXPECT_EQ(room(roomId)->hasFlatCeilingFaces(), !measured.empty());
    }
    return std::make_pair(measured, areas.count(-1) ? areas[-1] : -1.0);
  };
  struct Span {
    double x0, y0, x1, y1;
  };
  struct Case {
    const char* what;
    Span roof;  // x0 == x1: none
    bool column;
    std::set<int> ceilings;
    double ownArea;
  };
  const Case cases[] = {
      {"nothing over the room", {0, 0, 0, 0}, false, {-1}, 9.7 * 7.7},
      {"a roof over half of it", {-0.15, -0.15, 5, 8.15}, false, {-1}, 4.85 * 7.7},
      {"a roof over all of it", {-0.15, -0.15, 10.15, 8.15}, false, {}, -1.0},
      {"a column up to the ceiling over all of it", {0, 0, 0, 0}, true, {-1}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbObjectId roofId, columnId;
    if (c.roof.x1 > c.roof.x0) roofId = addRoofOver(c.roof.x0, c.roof.y0, c.roof.x1, c.roof.y1, 2.2);
    if (c.column) {
      OdArray<OdGePoint2d> outline;
      for (const OdGePoint2d& p : {at(-1, -1), at(11, -1), at(11, 9), at(-1, 9)}) outline.push_back(p);
      const ObstructionBaseParams params{true, 1.0};
      columnId = appendToModelSpace(d.db, createSimpleObstruction(&params, outline, level, {}));
      manager->addObstruction(columnId);
      manager->updateAllObstructionLinks(OdGeContext::gTol);
    }
    const auto [ceilings, ownArea] = withFaces();
    EXPECT_EQ(ceilings, c.ceilings);
    EXPECT_NEAR(ownArea, c.ownArea, 1e-6);
    if (!roofId.isNull()) manager->removeRoof(roofId);
    if (!columnId.isNull()) {
      manager->removeObstruction(columnId);
      columnId.openObject(OdDb::kForWrite)->erase();
    }
  }
  // A split of the ceiling: the parts have faces, the room's own ceiling none.
  {
    VhRoomObjPtr r = VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get());
    r->addCeilingSplitLine({at(0, 4), at(10, 4)});
    r->setCeilingPartsMode(true);
    rebuildSlabParts(r.get(), false);
  }
  EXPECT_EQ(withFaces().first, (std::set<int>{0, 1}));
  EXPECT_FALSE(room(roomId)->hasFlatCeilingFaces()) << "the parts carry their own ceilings";
}

// Inside a storey's structure task a room's volume is not measured: it stays marked and is
// measured on the next ask outside; other pool tasks measure as usual.
TEST_P(RoomRoofs, ALevelTaskLeavesTheVolumesMarked) {
  odThreadPoolModuleInitApp();
  const OdDbObjectId roomId = addWalledRoom(0, 0, 10, 8);
  addRoofOver(-0.15, -0.15, 5, 8.15, 2.2);
  room(roomId)->markCachesOutOfDate();
  double inside = -1.0;
  double plainTask = -1.0;
  performLevelTask(d.db, {{level, manager}}, [&](VhLevelObjManager& m) {
    {
      const LevelTaskScope structures;
      EXPECT_TRUE(insideLevelTask());
      inside = room(roomId)->netVolume();
    }
    EXPECT_FALSE(insideLevelTask());
    plainTask = m.computeRoomVolume(roomId, false, 1);
  });
  EXPECT_NEAR(plainTask, 194.194, 1e-9 * 194.194);
  EXPECT_NE(inside, 194.194);
  EXPECT_TRUE(room(roomId)->areCachesOutOfDate());
  EXPECT_NEAR(room(roomId)->netVolume(), 194.194, 1e-9 * 194.194);
  odThreadPoolModuleUninitApp();
}

}  // namespace
