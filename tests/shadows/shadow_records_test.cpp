// The observation records' and obstacles' geometry on records made by hand (no drawing): the
// strips of wall faces and windows, the sections by sight planes, the observer's rules for which
// obstacles it looks at, and how blocking intervals add up. Geometry is tried at the origin and
// at drawing coordinates 5e6 and 1e7 away.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "od/ge/OdGePlane.h"
#include "shadows/shadow_data.h"
#include "shadows/shadow_frame_guest_data.h"
#include "shadows/shadow_intervals.h"
#include "shadows/shadow_obstacle.h"
#include "shadows/shadow_wall_data.h"

namespace {

const OdGeTol kTol(0.001, 0.001);
constexpr double kTan1 = 0.017455064928217585;
const double kOffsets[] = {0.0, 5e6, 1e7};

// Ids that name distinct elements for the rules that only compare ids; nothing opens them.
OdDbObjectId idOf(int n) {
  static char stubs[8];
  return OdDbObjectId(reinterpret_cast<OdDbStub*>(&stubs[n]));
}

double degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }

// A wall face along +x from (ox, oy), width w, height h, facing -y, as the level model gives it:
// from its bottom-left corner over the top to its bottom-right corner.
ShadowWallData face(double ox, double oy, double w, double h, double z = 0.0) {
  ShadowWallData r(OdDbObjectId(), 0, {{ox, oy, z}, {ox, oy, z + h}, {ox + w, oy, z + h}, {ox + w, oy, z}});
  r.observationDirection = OdGeVector3d(0, -1, 0);
  r.observationPoint = OdGePoint3d(ox + w / 2, oy, z + h / 2);
  r.extendExtents();
  return r;
}

std::vector<double> widths(const std::vector<ShadowSample>& samples, double height) {
  std::vector<double> out;
  for (const ShadowSample& s : samples) out.push_back(s.area / height);
  return out;
}

void expectWidths(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << "strip " << i;
}

}  // namespace

TEST(ShadowStrips, AFaceIsCutAtWholeStepsFromItsFootPoint) {
  struct Case {
    const char* name;
    double width, step, footAt;  // footAt: the observation point's distance from the first corner
    std::vector<double> strips;
  };
  const Case cases[] = {
      {"remainders join the end strips", 2.5, 1.0, 1.25, {1.25, 1.25}},
      {"zero remainder", 2.0, 1.0, 1.0, {1.0, 1.0}},
      {"three steps and two halves", 4.0, 1.0, 2.0, {1.0, 1.0, 1.0, 1.0}},
      {"a step wider than both distances takes the shorter", 3.0, 5.0, 1.0, {1.0, 1.0, 1.0}},
      {"a foot at the first corner cuts from that corner", 2.5, 1.0, 0.0, {1.0, 1.5}},
      {"a foot at the last corner cuts from that corner", 2.5, 1.0, 2.5, {1.5, 1.0}},
  };
  for (const double o : kOffsets)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << o);
      ShadowWallData r = face(o, o, c.width, 3.0);
      r.observationPoint = OdGePoint3d(o + c.footAt, o, 1.5);
      std::vector<ShadowSample> samples;
      r.sampleStrips(samples, c.step, kTol);
      expectWidths(widths(samples, 3.0), c.strips);
      // The strips' centres stand in the face, at half its height.
      for (const ShadowSample& s : samples) {
        EXPECT_NEAR(s.centre.y, o, 1e-6);
        EXPECT_NEAR(s.centre.z, 1.5, 1e-6);
      }
    }
}

TEST(ShadowStrips, SurfacesWhoseStripsCannotBeFollowedGiveNone) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    std::vector<ShadowSample> samples;
    // A base edge without length (the outline starts and ends at one point).
    ShadowWallData loop(OdDbObjectId(), 0, {{o, o, 0}, {o, o, 3}, {o + 2, o, 3}, {o + 2, o, 0}, {o, o, 0}});
    loop.observationPoint = OdGePoint3d(o + 1, o, 1.5);
    loop.sampleStrips(samples, 1.0, kTol);
    EXPECT_TRUE(samples.empty());
    // An outline that does not start and end on its base edge.
    ShadowWallData turned(OdDbObjectId(), 0, {{o, o, 3}, {o + 2, o, 3}, {o + 2, o, 0}, {o, o, 0}});
    turned.observationPoint = OdGePoint3d(o + 1, o, 1.5);
    turned.sampleStrips(samples, 1.0, kTol);
    EXPECT_TRUE(samples.empty());
    // A step that is not positive.
    ShadowWallData r = face(o, o, 2.0, 3.0);
    r.sampleStrips(samples, 0.0, kTol);
    EXPECT_TRUE(samples.empty());
  }
}

TEST(ShadowStrips, AWindowIsCutAcrossItsWidthFromItsCentre) {
  struct Case {
    double width;
    std::vector<double> strips;
  };
  const Case cases[] = {{5.0, {1.5, 1.0, 1.0, 1.5}}, {2.4, {1.2, 1.2}}, {0.8, {0.4, 0.4}}, {0.0, {}}};
  for (const double o : kOffsets)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << " at " << o);
      ShadowFrameGuestData w(OdDbObjectId(), ShadowFrameGuestData::kWindow, OdDbObjectId());
      const double half = c.width / 2;
      w.position = OdGePoint2d(o + 10, o);
      w.frameAxis = OdGeVector2d(1, 0);
      w.width = c.width;
      w.stripHalfWidth = half;
      w.windowOutline = {{o + 10 - half, o - 0.15, 1.0}, {o + 10 + half, o - 0.15, 1.0},
                         {o + 10 + half, o - 0.15, 2.5}, {o + 10 - half, o - 0.15, 2.5}};
      w.outline = w.windowOutline;
      std::vector<ShadowSample> samples;
      w.sampleStrips(samples, 1.0, kTol);
      expectWidths(widths(samples, 1.5), c.strips);
      // Without its outline on the wall the record is inert.
      w.outline.clear();
      w.sampleStrips(samples, 1.0, kTol);
      EXPECT_TRUE(samples.empty());
    }
}

TEST(ShadowSections, AFaceIsSeenAheadOfTheObserverAndNotFromItsOwnPlane) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    // The face y = o + 5 from x = o to o + 4, seen from (o + 2, o) looking +y.
    ShadowWallData wall = face(o, o + 5, 4.0, 6.0);
    wall.observationDirection = OdGeVector3d(0, -1, 0);
    OdGeLineSeg3d s;
    const OdGePoint3d eye(o + 2, o, 1.0);
    ASSERT_EQ(wall.intersectWithPlane(OdGePlane(eye, OdGeVector3d(0, 1, 0), OdGeVector3d::kZAxis), s, kTol), 2);
    EXPECT_NEAR(s.startPoint().y, o + 5, 1e-6);
    EXPECT_NEAR(std::fabs(s.endPoint().z - s.startPoint().z), 6.0, 1e-6);
    // Behind the observer.
    EXPECT_EQ(wall.intersectWithPlane(OdGePlane(eye, OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis), s, kTol), 0);
    // From a point in the face's own plane.
    const OdGePoint3d inPlane(o - 3, o + 5.005, 1.0);
    EXPECT_EQ(wall.intersectWithPlane(OdGePlane(inPlane, OdGeVector3d(1, 0, 0), OdGeVector3d::kZAxis), s, kTol), 0);
    // Fewer than three points never give a section.
    ShadowWallData line(OdDbObjectId(), 0, {{o, o + 5, 0}, {o + 4, o + 5, 0}});
    line.observationDirection = OdGeVector3d(0, -1, 0);
    EXPECT_EQ(line.intersectWithPlane(OdGePlane(eye, OdGeVector3d(0, 1, 0), OdGeVector3d::kZAxis), s, kTol), 0);
  }
}

TEST(ShadowSections, AWallTouchedInOneEdgeAtAQuarterTurnCountsOnlyAcrossTheSightLine) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    // The observer faces -y at (o, o); the sight line at 90 (turned counter-clockwise) runs +x.
    const OdGePoint3d eye(o, o, 1.0);
    const OdGeVector2d ray(1, 0);
    // A face at x = o + 5 whose vertical edge lies on the sight line, the face running off to
    // +y (right of the ray is -y) or to -y.
    for (const double side : {1.0, -1.0}) {
      ShadowWallData wall(OdDbObjectId(), 0,
                          {{o + 5, o, 0}, {o + 5, o, 4}, {o + 5, o + side * 3, 4}, {o + 5, o + side * 3, 0}});
      wall.observationDirection = OdGeVector3d(-1, 0, 0);
      wall.observationPoint = OdGePoint3d(o + 5, o + side * 1.5, 2.0);
      OdGeLineSeg3d s;
      ASSERT_EQ(wall.intersectWithPlane(OdGePlane(eye, OdGeVector3d(1, 0, 0), OdGeVector3d::kZAxis), s, kTol), 1);
      EXPECT_EQ(countsEdgeTouch(90, ray, wall.observationPoint, s.startPoint()), side < 0);
      EXPECT_EQ(countsEdgeTouch(-90, -ray, wall.observationPoint, s.startPoint()), side < 0);
      EXPECT_TRUE(countsEdgeTouch(75, ray, wall.observationPoint, s.startPoint()));
    }
  }
}

TEST(ShadowObservers, WhichObstaclesARecordLooksAt) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    const OdDbObjectId none;
    const OdGePlane plane(OdGePoint3d(o, o, 1.0), OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis);
    ShadowWallData observer = face(o, o, 4.0, 3.0);  // observation point at 1.5
    observer.entityId = idOf(1);
    // The other face of the same wall is never looked at by a wall; the base rule alone would.
    ShadowWallData sameWall = face(o, o - 10, 4.0, 3.0);
    sameWall.entityId = idOf(1);
    sameWall.subId = 1;
    EXPECT_FALSE(observer.considersObstacle(sameWall, plane, kTol));
    EXPECT_TRUE(observer.ShadowData::considersObstacle(sameWall, plane, kTol));
    sameWall.entityId = idOf(2);
    EXPECT_TRUE(observer.considersObstacle(sameWall, plane, kTol));
    EXPECT_FALSE(observer.ShadowData::considersObstacle(observer, plane, kTol));
    // An obstacle whose top is level with the observation point counts; one below does not.
    ShadowTreeObstacle level{none}, below{none};
    level.extents.set(OdGePoint3d(o, o - 10, 0.0), OdGePoint3d(o + 1, o - 9, 1.5));
    below.extents.set(OdGePoint3d(o, o - 10, 0.0), OdGePoint3d(o + 1, o - 9, 1.499));
    EXPECT_TRUE(observer.considersObstacle(level, plane, kTol));
    EXPECT_FALSE(observer.considersObstacle(below, plane, kTol));
    // An inert record (no outline) looks at nothing.
    ShadowWallData inert(none, 0, {});
    EXPECT_FALSE(inert.considersObstacle(level, plane, kTol));
  }
}

TEST(ShadowObservers, AnOpeningIgnoresAWallContinuingItsHostWithinItsHeight) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    const OdGePlane plane(OdGePoint3d(o + 5, o - 0.15, 1.0), OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis);
    // A window 1.0 above its storey at 0, 1.5 high, in a wall along x through (o, o).
    ShadowFrameGuestData window(OdDbObjectId(), ShadowFrameGuestData::kWindow, idOf(2));
    window.entityId = idOf(1);
    window.outline = {{o + 4.5, o - 0.15, 1}, {o + 4.5, o - 0.15, 2.5}, {o + 5.5, o - 0.15, 2.5}, {o + 5.5, o - 0.15, 1}};
    window.observationPoint = OdGePoint3d(o + 5, o - 0.15, 1.75);
    window.position = OdGePoint2d(o + 5, o);
    window.hostDirection = OdGeVector2d(1, 0);
    window.bottomHeight = 1.0;
    window.height = 1.5;
    struct Case {
      const char* name;
      double levelElevation;
      OdGeVector2d along;
      double across;  // the wall's centre line from the window's
      bool considered;
    };
    const Case cases[] = {
        {"in line, its storey starting within the opening", 2.0, {1, 0}, 0.0, false},
        {"in line, its storey starting at the opening's top", 2.5, {1, 0}, 0.0, false},
        {"in line, its storey starting above the opening", 2.6, {1, 0}, 0.0, true},
        {"in line, its storey starting below the opening", 0.9, {1, 0}, 0.0, true},
        {"across the host wall", 2.0, {0, 1}, 0.0, true},
        {"parallel but off the window", 2.0, {1, 0}, 1.0, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ShadowWallData wall = face(o, o - 0.15 + c.across, 10.0, 3.0, c.levelElevation);
      wall.entityId = idOf(3);
      wall.levelElevation = c.levelElevation;
      const OdGePoint2d a(o + 5 - 5 * c.along.x, o + c.across - 5 * c.along.y);
      const OdGePoint2d b(o + 5 + 5 * c.along.x, o + c.across + 5 * c.along.y);
      wall.locationLine.set(a, b);
      wall.footprint = OrientedBox2d::fromSegment(OdGeLineSeg2d(a, b), OdGeVector2d(-c.along.y, c.along.x), 0.3);
      EXPECT_EQ(window.considersObstacle(wall, plane, kTol), c.considered);
    }
    // The host wall itself, whatever it is.
    ShadowTreeObstacle host{OdDbObjectId()};
    host.entityId = idOf(2);
    EXPECT_FALSE(window.considersObstacle(host, plane, kTol));
    host.entityId = idOf(4);
    EXPECT_TRUE(window.considersObstacle(host, plane, kTol));
  }
}

TEST(ShadowObstacles, ABuildingAndATreeAreSectionedAtTheirNearestCrossing) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    const OdGePlane south(OdGePoint3d(o, o, 1.0), OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis);
    OdGeLineSeg3d s;
    ShadowNeighboringBuildingObstacle building{OdDbObjectId()};
    building.outline.append(OdGePoint2d(o - 5, o - 10));
    building.outline.append(OdGePoint2d(o + 5, o - 10));
    building.outline.append(OdGePoint2d(o + 5, o - 20));
    building.outline.append(OdGePoint2d(o - 5, o - 20));
    building.bottomElevation = 0.0;
    building.topElevation = 11.0;
    // The ray crosses two walls of the building: the nearer one counts.
    ASSERT_EQ(building.intersectWithPlane(south, s, kTol), 2);
    EXPECT_NEAR(s.startPoint().y, o - 10, 1e-6);
    EXPECT_NEAR(s.startPoint().z, 0.0, 1e-12);
    EXPECT_NEAR(s.endPoint().z, 11.0, 1e-12);
    // Looking away from it.
    EXPECT_EQ(building.intersectWithPlane(OdGePlane(OdGePoint3d(o, o, 1.0), OdGeVector3d(0, 1, 0), OdGeVector3d::kZAxis),
                                          s, kTol),
              0);
    // Without height, or without an outline, it hides nothing.
    building.topElevation = 0.0;
    EXPECT_EQ(building.intersectWithPlane(south, s, kTol), 0);
    building.topElevation = 11.0;
    building.outline.clear();
    EXPECT_EQ(building.intersectWithPlane(south, s, kTol), 0);

    ShadowTreeObstacle tree{OdDbObjectId()};
    EXPECT_EQ(tree.intersectWithPlane(south, s, kTol), 0) << "the default crown stands for nothing";
    tree.crown.set(OdGePoint2d(o, o - 10), 2.0);
    tree.hasCrown = true;
    tree.bottomElevation = 0.0;
    tree.topElevation = 9.0;
    ASSERT_EQ(tree.intersectWithPlane(south, s, kTol), 2);
    EXPECT_NEAR(s.startPoint().y, o - 8, 1e-6);
    // From inside the crown the ray meets the circle once.
    const OdGePlane inside(OdGePoint3d(o, o - 9, 1.0), OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis);
    ASSERT_EQ(tree.intersectWithPlane(inside, s, kTol), 1);
    EXPECT_NEAR(s.startPoint().y, o - 12, 1e-6);
    // Passing beside the crown.
    const OdGePlane beside(OdGePoint3d(o + 2.5, o, 1.0), OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis);
    EXPECT_EQ(tree.intersectWithPlane(beside, s, kTol), 0);
    tree.topElevation = 0.0;
    EXPECT_EQ(tree.intersectWithPlane(south, s, kTol), 0) << "a tree of height 0";
  }
}

TEST(ShadowObstacles, ABalconyShadesWhatLiesUnderItsUndersideAheadOfTheSurface) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    // A balcony 1.0 deep in front of the face y = o - 0.15, underside at 2.3.
    ShadowBalconyObstacle b{OdDbObjectId()};
    b.outline = {{o + 3, o - 0.15}, {o + 7, o - 0.15}, {o + 7, o - 1.15}, {o + 3, o - 1.15}};
    b.bottomElevation = 2.3;
    b.topElevation = 2.5;
    const auto planeAt = [&](double x, double z) {
      return OdGePlane(OdGePoint3d(o + x, o - 0.15, z), OdGeVector3d::kZAxis, OdGeVector3d(0, -1, 0));
    };
    OdGeLineSeg3d s;
    ASSERT_GT(b.intersectWithPlane(planeAt(5, 1.0), s, kTol), 0);
    EXPECT_NEAR(s.startPoint().distanceTo(OdGePoint3d(o + 5, o - 0.15, 2.3)), 0.0, 1e-6);
    EXPECT_NEAR(s.endPoint().distanceTo(OdGePoint3d(o + 5, o - 1.15, 2.3)), 0.0, 1e-6);
    const BlockingInterval i = overhangInterval(OdGePoint3d(o + 5, o - 0.15, 1.0), s);
    EXPECT_NEAR(degrees(std::atan(i.upper)), 37.568592028827, 1e-9);
    // At the underside's height it still sections (nothing above, see the intervals), above not.
    EXPECT_GT(b.intersectWithPlane(planeAt(5, 2.3), s, kTol), 0);
    EXPECT_EQ(b.intersectWithPlane(planeAt(5, 2.31), s, kTol), 0);
    // Beside the balcony.
    EXPECT_EQ(b.intersectWithPlane(planeAt(8, 1.0), s, kTol), 0);
  }
}

TEST(ShadowIntervals, IntervalsJoinAcrossGapsNarrowerThanADegree) {
  struct Case {
    const char* name;
    std::vector<BlockingInterval> intervals;
    double reach;
  };
  const double gap = kTan1;
  const Case cases[] = {
      {"nothing", {}, 0.0},
      {"from the horizon", {{0.5, 0.0}}, 0.5},
      {"seen above a gap wider than tan 1 degree", {{0.9, gap * 1.01}}, 0.0},
      {"a gap within tan 1 degree", {{0.9, gap * 0.99}}, 0.9},
      {"a chain in any order", {{0.8, 0.5}, {0.5, 0.0}, {1.2, 0.8 + gap * 0.5}}, 1.2},
      {"a chain broken by a wide gap", {{0.5, 0.0}, {1.2, 0.5 + gap * 1.5}}, 0.5},
      {"below the horizon", {{-0.1, -0.5}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BlockingInterval> v = c.intervals;
    EXPECT_DOUBLE_EQ(coveredReach(v, kTan1), c.reach);
  }
}

TEST(ShadowIntervals, EndsStraightAboveOrAtTheSamplesHeight) {
  // Plan distance 0: straight above or below, never 0 / 0.
  EXPECT_EQ(elevationTangent(2.0, 0.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(elevationTangent(-2.0, 0.0), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(elevationTangent(0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(reachAngle(elevationTangent(2.0, 0.0)), 90.0);
  // An overhang end at the sample's height, or below it, reaches nowhere.
  const OdGePoint3d q(0, 0, 1.0);
  const BlockingInterval level = overhangInterval(q, OdGeLineSeg3d(OdGePoint3d(0, -0.1, 1.0), OdGePoint3d(0, -1, 1.0)));
  EXPECT_EQ(level.lower, std::numeric_limits<double>::max());
  const BlockingInterval under = overhangInterval(q, OdGeLineSeg3d(OdGePoint3d(0, 0, 0.5), OdGePoint3d(0, -1, 0.5)));
  std::vector<BlockingInterval> v{level, under};
  EXPECT_EQ(coveredReach(v, kTan1), 0.0);
}

TEST(ShadowReveals, TheRevealAnglesOfAnOpeningSetBackInItsWall) {
  // A door 1.0 wide and 2.1 high, 0.05 thick, centred in a 0.35 wall: the reveal is 0.3 deep,
  // half of it in front of the door.
  EXPECT_NEAR(revealAngleAt(1, 0.35 - 0.05, 1.0 / 2), degrees(std::atan(0.15 / 0.5)), 1e-12);
  EXPECT_NEAR(revealAngleAt(1, 0.35 - 0.05, 2.1 / 2), degrees(std::atan(0.15 / 1.05)), 1e-12);
  // Flush inside, all of it; flush outside (or no placement), none; no distance, none.
  EXPECT_NEAR(revealAngleAt(2, 0.3, 0.5), degrees(std::atan(0.3 / 0.5)), 1e-12);
  EXPECT_EQ(revealAngleAt(0, 0.3, 0.5), 0.0);
  EXPECT_EQ(revealAngleAt(7, 0.3, 0.5), 0.0);
  EXPECT_EQ(revealAngleAt(1, 0.3, 0.0), 0.0);
}
