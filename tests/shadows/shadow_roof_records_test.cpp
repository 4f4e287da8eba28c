// The roof records made by hand (no drawing): which records a roof slope, a dormer's faces, a
// saw-tooth face and a ceiling may shade in which stage, the skylight's and the dormer faces'
// own rules, a slope's section in the two stages, the merges of curved and saw-tooth roofs and
// the turn of a face onto its bottom edge. Geometry is tried at the origin and at drawing
// coordinates 5e6 and 1e7 away.
#include <gtest/gtest.h>

#include <vector>

#include "od/ge/OdGePlane.h"
#include "shadows/shadow_roof_slope_data.h"
#include "shadows/shadow_skylight_data.h"
#include "shadows/shadow_wall_data.h"

namespace {

const OdGeTol kTol(0.001, 0.001);
const double kOffsets[] = {0.0, 5e6, 1e7};

// Ids that name distinct elements for the rules that only compare ids; nothing opens them, so
// records are made without an id (the constructor would open it) and given one after.
OdDbObjectId idOf(int n) {
  static char stubs[8];
  return OdDbObjectId(reinterpret_cast<OdDbStub*>(&stubs[n]));
}

// A slope over (o, o)-(o + 10, o + 8) rising east: its underside z = 3 + 0.1 (x - o), 0.3 thick.
ShadowRoofSlopeData slope(double o, const OdDbObjectId& roof, std::int32_t sub) {
  const auto z = [o](double x, double up) { return 3.0 + 0.1 * (x - o) + up; };
  ShadowRoofSlopeData r(OdDbObjectId(), sub, ShadowRoofSlopeData::kRoofSlope);
  r.entityId = roof;
  for (const double up : {0.0, 0.3}) {
    std::vector<OdGePoint3d>& loop = up == 0.0 ? r.outline : r.topSurface;
    loop = {{o, o, z(o, up)}, {o + 10, o, z(o + 10, up)}, {o + 10, o + 8, z(o + 10, up)}, {o, o + 8, z(o, up)}};
  }
  r.observationDirection = OdGeVector3d(-0.1, 0.0, 1.0).normal();
  r.observationPoint = OdGePoint3d(o + 5, o + 4, 3.8);
  r.extendExtents();
  return r;
}

// An observer standing at the point, of the element and sub id.
ShadowWallData observerAt(const OdGePoint3d& p, const OdDbObjectId& id, std::int32_t sub) {
  ShadowWallData r(OdDbObjectId(), sub,
                   {{p.x - 1, p.y, p.z - 1}, {p.x - 1, p.y, p.z + 1}, {p.x + 1, p.y, p.z + 1}, {p.x + 1, p.y, p.z - 1}});
  r.entityId = id;
  r.observationPoint = p;
  r.observationDirection = OdGeVector3d(0, -1, 0);
  r.extendExtents();
  return r;
}

// The sight planes of the two stages through a point: a vertical one along the direction
// (external sources) and the one spanned by Z and the direction (horizontal projections).
OdGePlane external(const OdGePoint3d& p, const OdGeVector3d& along) { return OdGePlane(p, along, OdGeVector3d::kZAxis); }
OdGePlane projection(const OdGePoint3d& p, const OdGeVector3d& along) { return OdGePlane(p, OdGeVector3d::kZAxis, along); }

// A horizontal rectangle of the area at height 0, as a top surface.
std::vector<OdGePoint3d> square(double area) { return {{0, 0, 0}, {area, 0, 0}, {area, 1, 0}, {0, 1, 0}}; }

ShadowRoofSlopeData withAngles(std::int32_t sub, double area, std::vector<double> angles) {
  ShadowRoofSlopeData r(OdDbObjectId(), sub, ShadowRoofSlopeData::kSawToothFace);
  r.entityId = idOf(6);
  r.topSurface = area > 0.0 ? square(area) : std::vector<OdGePoint3d>{};
  for (ShadowMonthResult& m : r.months) m.angles = angles;
  return r;
}

}  // namespace

TEST(ShadowRoofRules, WhichRecordsARoofSurfaceMayShadeInEachStage) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    const OdGeVector3d north(0, 1, 0);
    const OdGePoint3d under(o + 5, o + 4, 1.0), beside(o - 5, o + 4, 1.0), above(o + 5, o + 4, 9.0);
    const ShadowRoofSlopeData s = slope(o, idOf(1), 1);
    ShadowRoofSlopeData dormerFace = slope(o, idOf(2), 0);
    dormerFace.originKind = ShadowRoofSlopeData::kDormerRoofFace;
    dormerFace.topSurface.clear();
    dormerFace.hostId = idOf(1);
    dormerFace.hostSlopeIndex = 102;
    ShadowRoofSlopeData tooth = slope(o, idOf(3), 10);
    tooth.originKind = ShadowRoofSlopeData::kSawToothFace;
    ShadowRoofSlopeData ceiling = slope(o, idOf(4), 0);
    ceiling.originKind = ShadowRoofSlopeData::kCeilingFace;
    ceiling.hostId = idOf(4);
    struct Case {
      const char* name;
      const ShadowRoofSlopeData& obstacle;
      OdGePoint3d at;
      OdDbObjectId observer;
      std::int32_t sub;
      bool inExternal, inProjections;
    };
    const Case cases[] = {
        {"a sub-slope of the slope itself", s, under, idOf(1), 201, false, false},
        {"another slope of the roof, under the slope", s, under, idOf(1), 0, false, true},
        {"an element under the slope: an overhang", s, under, idOf(5), 0, false, true},
        {"an element beside the slope: its horizon", s, beside, idOf(5), 0, true, false},
        {"an element above the slope", s, above, idOf(5), 0, true, false},
        {"a dormer's host sub-slope", dormerFace, under, idOf(1), 102, false, false},
        {"the parent of the dormer's host sub-slope", dormerFace, under, idOf(1), 0, false, false},
        {"another slope under a dormer face without top", dormerFace, under, idOf(1), 1, true, false},
        {"a saw-tooth face before another element", tooth, under, idOf(5), 0, true, false},
        {"a saw-tooth face before its neighbour of the other face", tooth, under, idOf(3), 21, true, true},
        {"a saw-tooth face before an end wall of its roof", tooth, under, idOf(3), 22, false, false},
        {"a ceiling over its own room", ceiling, under, idOf(4), 0, false, false},
        {"a ceiling over another element", ceiling, under, idOf(5), 0, false, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const ShadowWallData observer = observerAt(c.at, c.observer, c.sub);
      EXPECT_EQ(c.obstacle.canShadow(observer, external(c.at, north), kTol), c.inExternal);
      EXPECT_EQ(c.obstacle.canShadow(observer, projection(c.at, north), kTol), c.inProjections);
    }
    // A saw-tooth end wall never shades its own roof.
    ShadowRoofSlopeData end = tooth;
    end.subId = 12;
    EXPECT_FALSE(end.canShadow(observerAt(under, idOf(3), 10), external(under, north), kTol));
    // An inert record shades nothing.
    ShadowRoofSlopeData inert(OdDbObjectId(), 0, ShadowRoofSlopeData::kRoofSlope);
    EXPECT_FALSE(inert.canShadow(observerAt(beside, idOf(5), 0), external(beside, north), kTol));
  }
}

TEST(ShadowRoofRules, ASlopeDividedIntoSubSlopesIsSeenThroughThemOnly) {
  ShadowRoofSlopeData s = slope(0.0, idOf(1), 1);
  EXPECT_TRUE(s.isPhaseObstacle());
  s.hasSubSlopes = 1;
  EXPECT_FALSE(s.isPhaseObstacle());
  s.subId = 201;
  EXPECT_TRUE(s.isPhaseObstacle()) << "its sub-slopes stand for it";
  s.originKind = ShadowRoofSlopeData::kDormerRoofFace;
  s.subId = 1;
  EXPECT_TRUE(s.isPhaseObstacle());
}

TEST(ShadowRoofRules, DormerFacesAndSkylightsIgnoreWhatTheyStandOnOrBeside) {
  const OdGePoint3d p(2, -5, 1);
  const OdGePlane plane = external(p, OdGeVector3d(0, 1, 0));
  // The dormer's faces 2 to 4 (front, left and right cheek) as observers of faces of their dormer.
  struct Case {
    std::int32_t observer, obstacle;
    bool considered;
  };
  const Case cases[] = {{4, 1, true},  {4, 0, false}, {4, 2, false}, {4, 3, false}, {4, 4, false},
                        {2, 0, false}, {2, 1, false}, {2, 4, false}, {3, 1, false}, {3, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.observer << " looking at " << c.obstacle);
    ShadowWallData face = observerAt(p, idOf(2), c.observer);
    face.dormerFace = 1;
    const ShadowWallData other = observerAt(OdGePoint3d(2, 0, 1), idOf(2), c.obstacle);
    EXPECT_EQ(face.considersObstacle(other, plane, kTol), c.considered);
    // Another dormer's faces are looked at.
    EXPECT_TRUE(face.considersObstacle(observerAt(OdGePoint3d(2, 0, 1), idOf(3), c.obstacle), plane, kTol));
  }
  // A dormer's faces never shade the host slope it stands on, nor that sub-slope's parent.
  ShadowWallData front = observerAt(OdGePoint3d(2, 0, 1), idOf(2), 2);
  front.dormerFace = 1;
  front.hostRoofId = idOf(1);
  front.hostSlopeIndex = 102;
  EXPECT_FALSE(front.canShadow(observerAt(p, idOf(1), 102), plane, kTol));
  EXPECT_FALSE(front.canShadow(observerAt(p, idOf(1), 0), plane, kTol));
  EXPECT_TRUE(front.canShadow(observerAt(p, idOf(1), 1), plane, kTol));
  // A skylight on sub-slope 1 of slope 2 ignores that sub-slope, not its parent.
  ShadowSkylightData skylight{OdDbObjectId()};
  skylight.entityId = idOf(4);
  skylight.outline = observerAt(p, idOf(4), 0).outline;
  skylight.observationPoint = p;
  skylight.hostRoofId = idOf(1);
  skylight.hostSlopeIndex = 301;
  EXPECT_FALSE(skylight.considersObstacle(observerAt(OdGePoint3d(2, 0, 1), idOf(1), 301), plane, kTol));
  EXPECT_TRUE(skylight.considersObstacle(observerAt(OdGePoint3d(2, 0, 1), idOf(1), 2), plane, kTol));
}

TEST(ShadowRoofSections, ASlopeIsCutAtItsTopOutsideAndAtItsUndersideAboveAndOnlyAhead) {
  for (const double o : kOffsets) {
    SCOPED_TRACE(o);
    const ShadowRoofSlopeData s = slope(o, idOf(1), 0);
    OdGeLineSeg3d segment;
    // Seen from beside, looking north along x = o + 5: the top surface, 3.8 high, all of it.
    const OdGePoint3d south(o + 5, o - 5, 1.0);
    ASSERT_EQ(s.intersectWithPlane(external(south, OdGeVector3d(0, 1, 0)), segment, kTol), 2);
    EXPECT_NEAR(segment.startPoint().z, 3.8, 1e-9);
    EXPECT_NEAR(segment.endPoint().z, 3.8, 1e-9);
    EXPECT_NEAR(std::min(segment.startPoint().y, segment.endPoint().y) - o, 0.0, 1e-6);
    EXPECT_NEAR(std::max(segment.startPoint().y, segment.endPoint().y) - o, 8.0, 1e-6);
    // Looking south from there it lies behind.
    EXPECT_EQ(s.intersectWithPlane(external(south, OdGeVector3d(0, -1, 0)), segment, kTol), 0);
    // From under it, looking north: the underside, 3.5 high, from over the point onwards.
    const OdGePoint3d under(o + 5, o + 4, 1.0);
    ASSERT_EQ(s.intersectWithPlane(projection(under, OdGeVector3d(0, 1, 0)), segment, kTol), 2);
    EXPECT_NEAR(segment.startPoint().z, 3.5, 1e-9);
    EXPECT_NEAR(std::min(segment.startPoint().y, segment.endPoint().y) - o, 4.0, 1e-6);
    EXPECT_NEAR(std::max(segment.startPoint().y, segment.endPoint().y) - o, 8.0, 1e-6);
    // A dormer face has no top: nothing from beside.
    ShadowRoofSlopeData face = s;
    face.originKind = ShadowRoofSlopeData::kDormerRoofFace;
    face.topSurface.clear();
    EXPECT_EQ(face.intersectWithPlane(external(south, OdGeVector3d(0, 1, 0)), segment, kTol), 0);
  }
}

TEST(ShadowRoofMerges, MergedRecordsTakeTheAreaWeightedMeanAndTheMiddleEndWall) {
  // Areas 3 and 1 over (10, 20) and (30, 40).
  const ShadowRoofSlopeData a = withAngles(0, 3.0, {10, 20}), b = withAngles(10, 1.0, {30, 40});
  const ShadowRoofSlopeData merged(OdDbObjectId(), 1, {&a, &b});
  for (const ShadowMonthResult& m : merged.months) {
    ASSERT_EQ(m.angles.size(), 2u);
    EXPECT_NEAR(m.angles[0], 15.0, 1e-12);
    EXPECT_NEAR(m.angles[1], 25.0, 1e-12);
  }
  EXPECT_EQ(merged.entityType, ShadowRoofSlopeData::kEntityType);
  EXPECT_TRUE(merged.outline.empty());
  // Records without area keep zeros, no NaN.
  const ShadowRoofSlopeData flat1 = withAngles(0, 0.0, {10, 20}), flat2 = withAngles(10, 0.0, {30, 40});
  const ShadowRoofSlopeData zeros(OdDbObjectId(), 1, {&flat1, &flat2});
  for (const ShadowMonthResult& m : zeros.months) EXPECT_EQ(m.angles, (std::vector<double>{0.0, 0.0}));

  // Of a saw-tooth roof: the sloped faces by area, of the end walls the middle tooth's; other
  // remainders dropped.
  std::list<ShadowRoofSlopeData> records;
  for (int t = 0; t < 5; ++t) {
    records.push_back(withAngles(10 * t, 1.0, {double(t)}));
    records.push_back(withAngles(10 * t + 2, 1.0, {double(100 + t)}));
    if (t < 4) records.push_back(withAngles(10 * t + 3, 1.0, {double(200 + t)}));
  }
  records.push_back(withAngles(7, 1.0, {999}));
  std::list<ShadowRoofSlopeData> out;
  mergeSawToothRoofSlopes(OdDbObjectId(), records, out);
  ASSERT_EQ(out.size(), 3u);
  auto it = out.begin();
  EXPECT_EQ(it->subId, 0);
  EXPECT_NEAR(it->months[0].angles[0], 2.0, 1e-12);
  EXPECT_EQ((++it)->subId, 2);
  EXPECT_EQ(it->months[0].angles[0], 102.0) << "the third of five";
  EXPECT_EQ((++it)->subId, 3);
  EXPECT_EQ(it->months[0].angles[0], 202.0) << "position 2 of four";
}

TEST(ShadowRoofFaces, AFaceIsTurnedToStartAndEndOnItsBottomEdge) {
  // A dormer's front (foot left, foot right, eave right, ridge, eave left) and its left cheek
  // (eave, back on the slope, foot), as the dormer gives them.
  const OdGePoint3d FLo(0, 0, 0), FRo(2, 0, 0), FRe(2, 0, 1), M(1, 0, 1.5), FLe(0, 0, 1), BLr(0, 3, 1);
  EXPECT_EQ(startOnBottomEdge({FLo, FRo, FRe, M, FLe}, kTol), (std::vector<OdGePoint3d>{FRo, FRe, M, FLe, FLo}));
  EXPECT_EQ(startOnBottomEdge({FLe, BLr, FLo}, kTol), (std::vector<OdGePoint3d>{FLo, FLe, BLr}));
  // A loop of vertical edges only stays as it is.
  const std::vector<OdGePoint3d> post = {{0, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(startOnBottomEdge(post, kTol), post);
}
