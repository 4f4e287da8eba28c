// The wall network of a level: junctions and gap links between walls, the outlines trimmed and
// extended against neighbours, the wall under a point and the snapping of wall ends, at offsets
// as large as a drawing's coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "level_model_fixture.h"
#include "od/base/OdError.h"
#include "rooms/object_segment_loops.h"

namespace {

constexpr double kTol = 1e-6;

::testing::AssertionResult near(const OdGePoint2d& got, const OdGePoint2d& want) {
  if (got.distanceTo(want) < kTol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") instead of (" << want.x << ", "
                                       << want.y << ")";
}

OdGePoint2d p2(const OdGePoint3d& p) { return {p.x, p.y}; }

class WallNetwork : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
};

// How two walls meet, as the pass records it.
struct MeetingCase {
  const char* name;
  OdGePoint2d a0, a1, b0, b1;
  std::size_t junctionsA, junctionsB, links;
  bool named;          // the junctions name the other wall (not a gap)
  OdGePoint2d point;   // the shared point of a named junction
  double paramA, paramB;
};

const MeetingCase kMeetings[] = {
    {"L corner", {0, 0}, {10, 0}, {0, 0}, {0, 8}, 1, 1, 0, true, {0, 0}, 0.0, 0.0},
    {"collinear ends", {0, 0}, {5, 0}, {5, 0}, {10, 0}, 1, 1, 0, true, {5, 0}, 1.0, 0.0},
    {"T", {0, 0}, {10, 0}, {5, 0}, {5, 8}, 1, 1, 0, true, {5, 0}, 0.5, 0.0},
    {"short of the other", {0, 0}, {10, 0}, {5, 0.1}, {5, 8}, 1, 1, 0, true, {5, 0}, 0.5, -0.1 / 7.9},
    {"parallel side by side", {0, 0}, {5, 0}, {2, 0.3}, {8, 0.3}, 1, 1, 1, false, {0, 0}, 0.0, 0.0},
    {"15 degrees apart", {0, 0}, {5, 0}, {5, 0}, {5 + 5 * std::cos(0.2618), 5 * std::sin(0.2618)}, 1, 1, 1, false,
     {0, 0}, 0.0, 0.0},
    {"apart", {0, 0}, {5, 0}, {0, 2}, {5, 2}, 0, 0, 0, false, {0, 0}, 0.0, 0.0},
    // Turned 45 degrees, 0.3 wide, corner to corner 2.4 cm apart across x: each footprint grown by
    // the 1 cm margin along its own axes reaches 1.41 cm towards the other, so the footprints
    // overlap and the walls meet where their lines cross, (5 + d, 5 + d) with d = 0.15 / sqrt(2)
    // + 0.012, as an L short of both ends.
    {"45 degrees corner to corner 2.4 cm", {0, 0}, {5, 5}, {5.236132034, 5}, {10.236132034, 0}, 1, 1, 0, true,
     {5.118066017, 5.118066017}, 5.118066017 / 5, -0.118066017 / 5},
    // 2.9 cm apart the grown footprints are apart too.
    {"45 degrees corner to corner 2.9 cm", {0, 0}, {5, 5}, {5.241132034, 5}, {10.241132034, 0}, 0, 0, 0, false,
     {0, 0}, 0.0, 0.0},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, WallNetwork, ::testing::Values(0.0, 5e6, 1e7));

TEST_P(WallNetwork, JunctionsOfTwoWalls) {
  for (const MeetingCase& c : kMeetings) {
    SCOPED_TRACE(c.name);
    levels.managers.clear();
    manager = levels.manager(level);
    const OdDbObjectId a = addWall(at(c.a0.x, c.a0.y), at(c.a1.x, c.a1.y));
    const OdDbObjectId b = addWall(at(c.b0.x, c.b0.y), at(c.b1.x, c.b1.y));
    pass();
    const LevelWallEntry& ea = entry(a);
    const LevelWallEntry& eb = entry(b);
    ASSERT_EQ(ea.junctions.size(), c.junctionsA);
    ASSERT_EQ(eb.junctions.size(), c.junctionsB);
    EXPECT_EQ(manager->wallLinks().size(), c.links);
    if (c.junctionsA == 0) continue;
    const WallJunction& ja = ea.junctions.front();
    const WallJunction& jb = eb.junctions.front();
    if (c.named) {
      EXPECT_EQ(ja.otherWallId, b);
      EXPECT_EQ(jb.otherWallId, a);
      EXPECT_TRUE(near(ja.point, at(c.point.x, c.point.y)));
      EXPECT_TRUE(near(jb.point, at(c.point.x, c.point.y)));
      EXPECT_NEAR(ja.param, c.paramA, kTol);
      EXPECT_NEAR(jb.param, c.paramB, kTol);
    } else {
      EXPECT_TRUE(ja.otherWallId.isNull());
      EXPECT_EQ(ja.secondRef, b);
      EXPECT_EQ(jb.secondRef, a);
    }
  }
}

TEST_P(WallNetwork, LCornerOutlines) {
  const OdDbObjectId a = addWall(at(0, 0), at(10, 0));
  const OdDbObjectId b = addWall(at(0, 0), at(0, 8));
  pass();
  // a runs along +x with its side point to the right (-y); b along +y with it to +x.
  const WallOutlineSegments sa = manager->getWallOutlineSegments(a, 0.0);
  EXPECT_TRUE(sa[kSideStart].empty());
  ASSERT_EQ(sa[kSideEnd].size(), 1u);
  ASSERT_EQ(sa[kSideMinusV].size(), 1u);
  ASSERT_EQ(sa[kSidePlusV].size(), 1u);
  // The side toward -y is the outer one: extended to b's far face; the inner one stops at b's
  // near face.
  const OdGeLineSeg3d outer = sa[kSidePlusV][0], inner = sa[kSideMinusV][0];
  EXPECT_TRUE(near(p2(outer.startPoint()), at(-0.15, -0.15)));
  EXPECT_TRUE(near(p2(outer.endPoint()), at(10, -0.15)));
  EXPECT_TRUE(near(p2(inner.startPoint()), at(0.15, 0.15)));
  EXPECT_TRUE(near(p2(inner.endPoint()), at(10, 0.15)));
  const WallOutlineSegments sb = manager->getWallOutlineSegments(b, 0.0);
  EXPECT_TRUE(sb[kSideStart].empty());
  EXPECT_EQ(sb[kSideEnd].size(), 1u);
  // The stretched centre line reaches the other wall's outer face.
  const OdGeLineSeg2d stretched = entry(a).extendedCenterLine(WallPassOptions{true});
  EXPECT_TRUE(near(stretched.startPoint(), at(-0.15, 0)));
  EXPECT_TRUE(near(stretched.endPoint(), at(10, 0)));
}

TEST_P(WallNetwork, TJunctionOutlines) {
  const OdDbObjectId through = addWall(at(0, 0), at(10, 0));
  const OdDbObjectId stem = addWall(at(5, 0), at(5, 8));
  pass();
  const WallOutlineSegments st = manager->getWallOutlineSegments(through, 0.0);
  // The through wall's side toward the stem (+y, its -V side) is split around it.
  ASSERT_EQ(st[kSideMinusV].size(), 2u);
  EXPECT_TRUE(near(p2(st[kSideMinusV][0].endPoint()), at(4.85, 0.15)));
  EXPECT_TRUE(near(p2(st[kSideMinusV][1].startPoint()), at(5.15, 0.15)));
  EXPECT_EQ(st[kSidePlusV].size(), 1u);
  EXPECT_EQ(st[kSideStart].size(), 1u);
  EXPECT_EQ(st[kSideEnd].size(), 1u);
  const WallOutlineSegments ss = manager->getWallOutlineSegments(stem, 0.0);
  EXPECT_TRUE(ss[kSideStart].empty());
  ASSERT_EQ(ss[kSideMinusV].size(), 1u);
  ASSERT_EQ(ss[kSidePlusV].size(), 1u);
  EXPECT_NEAR(ss[kSideMinusV][0].startPoint().y - GetParam(), 0.15, kTol);
  EXPECT_NEAR(ss[kSidePlusV][0].startPoint().y - GetParam(), 0.15, kTol);
  const OdGeLineSeg2d stretched = entry(stem).extendedCenterLine(WallPassOptions{true});
  EXPECT_TRUE(near(stretched.startPoint(), at(5, 0)));
}

TEST_P(WallNetwork, FifteenDegreePairIsNotExtended) {
  const double t = 15.0 * 3.14159265358979323846 / 180.0;
  const OdDbObjectId a = addWall(at(0, 0), at(5, 0));
  const OdDbObjectId b = addWall(at(5, 0), at(5 + 5 * std::cos(t), 5 * std::sin(t)));
  pass();
  const OdGeLineSeg2d stretched = entry(a).extendedCenterLine(WallPassOptions{true});
  EXPECT_TRUE(near(stretched.endPoint(), at(5, 0)));
  const WallOutlineSegments sa = manager->getWallOutlineSegments(a, 0.0);
  ASSERT_EQ(sa[kSideMinusV].size(), 1u);
  ASSERT_EQ(sa[kSidePlusV].size(), 1u);
  EXPECT_TRUE(near(p2(sa[kSideMinusV][0].endPoint()), at(5, 0.15)));
  EXPECT_TRUE(near(p2(sa[kSidePlusV][0].endPoint()), at(5, -0.15)));
  EXPECT_EQ(sa[kSideEnd].size(), 1u);
  (void)b;
}

TEST_P(WallNetwork, AWallInTheDrawingDrawsItsJoinedOutline) {
  const OdDbObjectId a = addWall(at(0, 0), at(10, 0));
  addWall(at(0, 0), at(0, 8));
  pass();
  VhWallObjPtr w = wall(a);
  w->buildOutline(0.0, false, false, true);
  ASSERT_EQ(w->outline().plusSide.size(), 1u);
  EXPECT_TRUE(near(p2(w->outline().plusSide[0].startPoint()), at(-0.15, -0.15)));
  EXPECT_TRUE(w->outline().startCap.empty());
}

TEST_P(WallNetwork, WallUnderAPointAndEndSnapping) {
  const OdDbObjectId a = addWall(at(0, 0), at(10, 0));
  pass();
  OdDbObjectId found;
  EXPECT_TRUE(manager->findWallAt(at(5, 0.15 + 0.05), found));
  EXPECT_EQ(found, a);
  EXPECT_FALSE(manager->findWallAt(at(5, 0.15 + 0.15), found));
  // An end inside a's box snaps onto its location line; one already on it does not count.
  OdGePoint2d start = at(5, 8), end = at(5, 0.1);
  EXPECT_TRUE(manager->snapWallEnds(OdDbObjectId(), start, end));
  EXPECT_TRUE(near(end, at(5, 0)));
  EXPECT_TRUE(near(start, at(5, 8)));
  EXPECT_FALSE(manager->snapWallEnds(OdDbObjectId(), start, end));
}

TEST_F(LevelModel, RemovingAWallRemovesWhatNamesIt) {
  const OdDbObjectId through = addWall({0, 0}, {10, 0});
  const OdDbObjectId left = addWall({2, 0}, {2, 5});
  const OdDbObjectId right = addWall({7, 0}, {7, 5});
  const OdDbObjectId gap = addWall({8, 0.3}, {14, 0.3});
  pass();
  ASSERT_EQ(entry(through).junctions.size(), 3u);
  EXPECT_EQ(manager->wallLinks().size(), 1u);
  manager->removeFromWallNetwork(gap, false, false);
  EXPECT_TRUE(manager->wallLinks().empty());
  EXPECT_EQ(manager->findWallEntry(gap), nullptr);
  manager->removeFromWallNetwork(left, false, false);
  ASSERT_EQ(entry(through).junctions.size(), 1u);
  EXPECT_EQ(entry(through).junctions[0].otherWallId, right);
}

// However a wall reaches the list (scanned, added with others, scanned again after it left), the
// list holds it once and the look-up finds its entry, before and after a pass has kept the look-up.
TEST_F(LevelModel, TheWallListTakesEachWallOnceAndFindsItsEntry) {
  std::vector<OdDbObjectId> ids;
  for (int k = 0; k < 6; ++k) ids.push_back(addWall({4.0 * k, 0}, {4.0 * k, 3}));
  newModel();
  const auto scan = [&](const OdDbObjectId& id) { manager->scanEntity(wall(id).get()); };
  // Against a walk over the list: the listed ones once each, found at their own entries.
  const auto listedOnce = [&](const std::vector<OdDbObjectId>& listed) {
    ASSERT_EQ(manager->walls().size(), listed.size());
    for (const OdDbObjectId& id : ids) {
      const auto walked = std::find_if(manager->walls().begin(), manager->walls().end(),
                                       [&](const LevelWallEntry& e) { return e.wallId == id; });
      const bool in = std::find(listed.begin(), listed.end(), id) != listed.end();
      EXPECT_EQ(manager->findWallEntry(id), in ? &*walked : nullptr) << id.getHandle().value();
    }
  };
  for (int k = 0; k < 4; ++k) scan(ids[k]), scan(ids[k]);
  manager->addWalls({ids[2], ids[3], ids[4], ids[4]});
  listedOnce({ids[0], ids[1], ids[2], ids[3], ids[4]});
  pass();
  scan(ids[5]);
  scan(ids[5]);
  scan(ids[0]);
  listedOnce(ids);
  manager->removeFromWallNetwork(ids[1], false, false);
  listedOnce({ids[0], ids[2], ids[3], ids[4], ids[5]});
  scan(ids[1]);
  manager->addWalls({ids[1]});
  listedOnce(ids);
  pass();
  listedOnce(ids);
}

TEST_F(LevelModel, ReprocessingAWallAddsNoJunctionOrLinkTwice) {
  const OdDbObjectId a = addWall({0, 0}, {5, 0});
  const OdDbObjectId b = addWall({2, 0.3}, {8, 0.3});
  pass();
  ASSERT_EQ(manager->wallLinks().size(), 1u);
  for (int i = 0; i < 3; ++i) manager->updateWallJunctions(*wall(b), false, false);
  manager->updateWallJunctions(*wall(a), false, false);
  EXPECT_EQ(manager->wallLinks().size(), 1u);
  EXPECT_EQ(entry(a).junctions.size(), 1u);
  EXPECT_EQ(entry(b).junctions.size(), 1u);
  bool grew = false;
  WallJunction same;
  same.otherWallId = b;
  EXPECT_TRUE(const_cast<LevelWallEntry&>(entry(a)).addJunction(same, grew));
  EXPECT_FALSE(const_cast<LevelWallEntry&>(entry(a)).addJunction(same, grew));
}

TEST_F(LevelModel, AFailedPassLeavesTheGraphRebuildOn) {
  addWall({0, 0}, {5, 0});
  manager->findOrAddWallEntry(level);  // the level is no wall: the pass raises on it
  try {
    manager->rebuildWallNetwork(false, false);
    FAIL() << "the pass went on with a level in the wall list";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  EXPECT_TRUE(manager->wallGraphEnabled());
}

// A command may switch the graph rebuild off for its whole run; the passes it runs inside pause
// the rebuild again and must leave it off, or the reactor's rebuilds come back mid-command.
TEST_F(LevelModel, PassesInsideASwitchedOffGraphLeaveItOff) {
  addRectangle({0, 0}, {6, 4});
  const OdDbObjectId divider = addWall({3, 0}, {3, 4});
  pass();
  ASSERT_EQ(manager->roomBoundaries().size(), 2u);
  const std::vector<std::pair<const char*, std::function<void()>>> passes = {
      {"the full pass", [&] { manager->rebuildWallNetwork(false, false); }},
      {"the update after an edit", [&] { manager->updateAfterEdit(OdDbObjectIdArray{divider}, false, false, true); }},
      {"the crossing split", [&] { manager->splitCrossedWalls(0, 1e-6); }},
  };
  for (const auto& [name, run] : passes) {
    SCOPED_TRACE(name);
    manager->setWallGraphEnabled(false);
    run();
    EXPECT_FALSE(manager->wallGraphEnabled());
    // The divider taken away while the switch is off: the graph keeps its two regions.
    {
      VhWallObjPtr w = VhWallObj::cast(divider.openObject(OdDb::kForWrite).get());
      w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(3, 10), OdGePoint2d(3, 14)));
    }
    manager->updateWallJunctions(*wall(divider), true, true);
    EXPECT_EQ(manager->roomBoundaries().size(), 2u);
    {
      VhWallObjPtr w = VhWallObj::cast(divider.openObject(OdDb::kForWrite).get());
      w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(3, 0), OdGePoint2d(3, 4)));
    }
    manager->setWallGraphEnabled(true);
    manager->updateWallJunctions(*wall(divider), true, true);
    ASSERT_EQ(manager->roomBoundaries().size(), 2u);
  }
  // Switched on, a pause still ends on.
  manager->rebuildWallNetwork(false, false);
  EXPECT_TRUE(manager->wallGraphEnabled());
}

TEST_F(LevelModel, DegenerateWallsMeetNothing) {
  const OdDbObjectId a = addWall({0, 0}, {5, 0});
  const OdDbObjectId zero = addWall({0, 0}, {0, 0});
  const OdDbObjectId thin = addWall({5, 0}, {5, 4}, 0.0);
  pass();
  EXPECT_TRUE(entry(zero).junctions.empty());
  EXPECT_EQ(entry(a).junctions.size(), 1u);
  EXPECT_EQ(entry(thin).junctions.size(), 1u);
}

TEST_F(LevelModel, ExtentsAndReset) {
  OdGeExtents3d ext(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(manager->getGeomExtents(ext), eInvalidExtents);
  EXPECT_EQ(ext.minPoint(), OdGePoint3d(1, 2, 3));
  addWall({0, 0}, {10, 0});
  addWall({0, 0}, {0, 8});
  pass();
  manager->addThermalBridge(level);
  manager->addThermalBridge(level);
  EXPECT_EQ(manager->thermalBridgeIds().size(), 1u);
  manager->detachAndClear();
  EXPECT_TRUE(manager->walls().empty());
  EXPECT_TRUE(manager->thermalBridgeIds().empty());
  EXPECT_TRUE(manager->levelId().isNull());
}

TEST_F(LevelModel, WallHeightData) {
  const WallHeightData none = makeWallHeightData(nullptr);
  EXPECT_EQ(none.wallType, 0);
  EXPECT_EQ(none.widthShareCounted, 0.0);
  const WallHeightData plain = makeWallHeightData(wall(addWall({0, 0}, {5, 0})).get());
  EXPECT_EQ(plain.startHeight, 0.0);
  EXPECT_EQ(plain.endHeight, 0.0);
  EXPECT_EQ(plain.secondShareCounted, 0.0);
  EXPECT_GT(plain.widthShareCounted, 0.0);  // a structure the catalogue lacks counts half
}

// Two rooms in a 10 x 8 box whose bottom wall is drawn in two collinear pieces with the partition
// standing on their joint: turned and moved to drawing coordinates, each side of each wall keeps
// its length at the origin (the outer side of the second piece started 0.15 m early there,
// counting facade twice). The sides sum to the outer faces' 2 x (10.3 + 8.3) and the two rooms'
// faces 2 x 2 x (4.7 + 7.7): 86.8 m.
TEST_F(LevelModel, CollinearPiecesAtAJointKeepTheirSidesWhenTurnedAndMoved) {
  auto sideLengths = [&](double degrees, double dx, double dy) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    auto at = [&](double x, double y) { return OdGePoint2d(dx + c * x - s * y, dy + s * x + c * y); };
    levels.managers.clear();
    manager = levels.manager(level);
    const std::vector<OdDbObjectId> walls = {addWall(at(0, 0), at(5, 0)),  addWall(at(5, 0), at(10, 0)),
                                             addWall(at(10, 0), at(10, 8)), addWall(at(10, 8), at(0, 8)),
                                             addWall(at(0, 8), at(0, 0)),   addWall(at(5, 0), at(5, 8))};
    pass();
    std::vector<double> lengths;
    for (const OdDbObjectId& id : walls) {
      const WallOutlineSegments sides = manager->getWallOutlineSegments(id, 0.0);
      for (int side : {kSidePlusV, kSideMinusV}) {
        double sum = 0.0;
        for (const OdGeLineSeg3d& piece : sides[side]) sum += piece.length();
        lengths.push_back(sum);
      }
    }
    return lengths;
  };
  const std::vector<double> origin = sideLengths(0, 0, 0);
  for (double degrees : {0.0, 30.0, 73.0}) {
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{512345.678, 5123456.789}, std::pair{1e7, 1e7}}) {
      SCOPED_TRACE(std::to_string(degrees) + " degrees at " + std::to_string(dx));
      const std::vector<double> moved = sideLengths(degrees, dx, dy);
      ASSERT_EQ(moved.size(), origin.size());
      double total = 0.0;
      for (std::size_t i = 0; i < origin.size(); ++i) {
        EXPECT_NEAR(moved[i], origin[i], 1e-6) << "side " << i;
        total += moved[i];
      }
      EXPECT_NEAR(total, 2 * (10.3 + 8.3) + 4 * (4.7 + 7.7), 1e-6);
    }
  }
}
