// Dormers on the 12 x 12 gabled roof of the dormers example (elevation 3.0, edges 0 and 2 at 30
// degrees, 0.3 thick) at offsets as large as a drawing's coordinates: the hand-worked geometry,
// volumes against the exact integral of their faces, the host and placement tests, the window
// fit, the face polygons and shells, the drawings, the grip, the snaps, the export, the filing
// and the host record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <tuple>

#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements_test_support.h"
#include "engine/vh_entity_data_list.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiWorldDraw.h"
#include "roof_fixture.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_dormer_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_trasp.h"

namespace {

// The hand-worked values below are written to six decimals, which leaves up to 5e-7 of rounding,
// so the tolerance cannot be much tighter. At an offset of 1e7 neighbouring doubles lie about 2e-9
// apart, well inside it.
constexpr double kTol = 1e-6;
constexpr double kPi = std::numbers::pi;

// The example's dormer: 2.4 wide, front height 1.0, pitch 40, roof and walls 0.3.
vhDormerParams exampleParams(double windowWidth = 0.0, double windowHeight = 0.0, double sill = 0.0) {
  // Value-initialised, so whatever is not set below is zero, among it the bridge numbers and the
  // window's position.
  vhDormerParams p{};
  p.roofStructure = 1;
  p.roofThickness = 0.3;
  p.roofSlopeAngle = 40.0;
  p.wallStructure = 1;
  p.wallThickness = 0.3;
  p.width = 2.4;
  p.frontHeight = 1.0;
  // A positive window width is what switches the window on. With the default 0 the height and sill
  // arguments are ignored and hasWindow stays 0.
  if (windowWidth > 0.0) {
    p.hasWindow = 1;
    p.windowStructure = 9;
    p.windowWidth = windowWidth;
    p.windowHeight = windowHeight;
    p.windowSillHeight = sill;
  }
  return p;
}

// Builds roofs and dormers in the test database, shifted by the test parameter's offset. The
// helpers pass object ids around and the tests open the object anew for most calls, so a result is
// read from the stored object as it is after the last change.
class Dormers : public RoofElements<VhDormerObj> {
protected:
  // RG12 at the offset (or another square roof of the pitches), its eaves at elevation 3.0.
  OdDbObjectId addGabled(const std::vector<double>& pitches = {30, 0, 30, 0}, double size = 12.0) {
    // The corners run counter-clockwise from the origin, so pitches[0] belongs to the south edge,
    // [1] to the east, [2] to the north and [3] to the west. {30, 0, 30, 0} therefore gives a
    // ridge along x at y = size / 2, with gables to the east and west.
    const OdDbObjectId id = addRoof({at(0, 0), at(size, 0), at(size, size), at(0, size)}, pitches);
    VhRoofStandardObjPtr r = roof(id, OdDb::kForWrite);
    r->setElevationMeasure(3.0);
    // The elevation is tied to a point on the south edge, so on the south slope the underside at
    // distance y from the eaves lies at 3.0 + y tan(pitch). The expected heights in the tests rely
    // on this.
    r->setReferencePoint(at(size / 2.0, 0));
    return id;
  }
  OdDbObjectId addDormer(const OdDbObjectId& roofId, double x, double y, const vhDormerParams& p = exampleParams()) {
    VhDormerObjPtr dormer = VhDormerObj::createObject();
    dormer->setLevelId(level);
    dormer->setParameters(&p);
    // The host is not checked here: the grip test passes a null id and the id of a level on
    // purpose.
    dormer->setHost(roofId);
    dormer->setLocation(at(x, y));
    const OdDbObjectId id = appendToModelSpace(d.db, dormer);
    // The manager is given the dormer by its id, which only exists once the dormer has been
    // appended.
    manager->addRoofGuest(id);
    return id;
  }
  static VhDormerObjPtr dormer(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return element(id, mode);
  }
  // Takes the displacement before the index so that the index can default to the whole-entity
  // grip. This method hides the inherited one of the same name, hence the qualified call with the
  // arguments in the base's order.
  OdResult moveGrip(const OdDbObjectId& id, const OdGeVector3d& by, int index = VhGripAppData::kWholeEntityIndex) {
    return RoofElements::moveGrip(id, index, by);
  }
};

// Checks the example dormer against numbers worked out by hand: lengths, volumes, both plan
// outlines, the front's foot and the export's measures. The other tests reuse several of these
// numbers, such as 2.398542 and 4.654396.
TEST_P(Dormers, HandWorkedOnTheExampleRoof) {
  const OdDbObjectId roofId = addGabled();
  const OdDbObjectId d1 = addDormer(roofId, 3, 0.5);
  const VhDormerObj::GeomPtr g = dormer(d1)->geometry();
  ASSERT_TRUE(g);
  // The wanted volumes come from the cross-section: a strip of height z over a surface rising at
  // 30 degrees holds z^2 / (2 tan 30). Over each half width of 1.2, z grows from 1.391622 to
  // 2.398542, which gives 1.2 x 11.027480 / (3 tan 30) = 7.640061. Inside, the half width is 0.9
  // and z grows from 1.424935 to 2.180125, giving 5.138953.
  struct Value {
    double got, want;
    const char* name;
  };
  // The lengths follow from the example's sizes: 0.3 / cos 40 = 0.391622 and 1.2 tan 40 =
  // 1.006920, and with the front height 1.0 they add up to 2.398542. Divided by tan 30, the
  // heights 1.0, 0.391622 and 2.398542 become the runs 1.732051, 0.678310 and 4.154396. Inside,
  // 0.3 / cos 30 + 1.0 - 0.3 tan 30 + 0.3 tan 40 = 1.424935, whose run is 2.468060.
  for (const Value& v : {Value{g->v, 0.391622, "v"}, Value{g->r, 1.006920, "r"}, Value{g->H, 2.398542, "H"},
                         Value{g->se, 1.732051, "se"}, Value{g->sv, 0.678310, "sv"}, Value{g->sr, 4.154396, "sr"},
                         Value{g->hi, 1.424935, "hi"}, Value{g->si, 2.468060, "si"}, Value{g->sri, 3.776087, "sri"},
                         Value{dormer(d1)->getGrossVolume(), 7.640061, "gross"},
                         Value{dormer(d1)->getInnerVolume(), 5.138953, "inner"}})
    EXPECT_NEAR(v.got, v.want, kTol) << v.name;
  // On the south slope: uphill +y, right +x.
  const std::vector<std::vector<OdGePoint2d>> outer = dormer(d1)->getPlanOutlines(false);
  // One loop of five points, going round from the left front corner. Other tests pick points by
  // these positions, index 3 being the ridge end, so the order is part of what is checked.
  ASSERT_EQ(outer.size(), 1u);
  ASSERT_EQ(outer[0].size(), 5u);
  expectPoint(outer[0][0], 1.8, 0.5, "FLo");
  expectPoint(outer[0][1], 4.2, 0.5, "FRo");
  // The eave stands 1.391622 above the host's top surface and meets it after 1.391622 / tan 30 =
  // 2.410360, so y = 0.5 + 2.410360. The ridge end follows in the same way from 2.398542.
  expectPoint(outer[0][2], 4.2, 2.910360, "BRr");
  expectPoint(outer[0][3], 3.0, 4.654396, "R");
  expectPoint(outer[0][4], 1.8, 2.910360, "BLr");
  const std::vector<std::vector<OdGePoint2d>> inner = dormer(d1)->getPlanOutlines(true);
  ASSERT_EQ(inner.size(), 1u);
  // The inner outline is set in by the wall thickness of 0.3 at the front and at both sides: x = 3
  // - (1.2 - 0.3) = 2.1 and y = 0.5 + 0.3 = 0.8.
  expectPoint(inner[0][0], 2.1, 0.8, "FLi");
  expectPoint(inner[0][3], 3.0, 0.8 + 3.776087, "Ri");
  // The slope's plane under Li = (3, 0.8), with the roof's elevation.
  EXPECT_NEAR(dormer(d1)->getFrontFootElevation(), 3.0 + 0.8 * std::tan(kPi / 6.0), kTol);
  EXPECT_TRUE(dormer(d1)->canPlaceAt(roofId, at(3, 0.5), OdGeVector2d()));

  // The export's measures.
  const std::shared_ptr<VhDormerObj::GeomData2Export> e = dormer(d1)->makeGeomData2Export();
  EXPECT_NEAR(e->roofSlopeWidth, 1.2 / std::cos(40.0 * kPi / 180.0), kTol);
  EXPECT_NEAR(e->eaveLength, 1.732051 + 0.678310, kTol);
  EXPECT_NEAR(e->frontWidth, 2.4, kTol);
  EXPECT_NEAR(e->innerFrontWidth, 1.8, kTol);
  // The gable front is two equal trapezoids, each 1.2 wide, with the eave height 1.391622 on one
  // side and the ridge height 2.398542 on the other. Their joint area is the sum of the two
  // heights times 1.2.
  EXPECT_NEAR(e->frontArea, (0.391622 + 1.0 + 2.398542) * 1.2, kTol);
  EXPECT_NEAR(e->cheekSlopeLength, std::hypot(1.391622, 2.410361), kTol);
}

TEST_P(Dormers, FortyFiveDegreeHostWithoutThicknesses) {
  // T = t = 0, u = h = 1, a roof of 45 degrees and no thickness: gross = inner = 1 + 1 + 1/3.
  const OdDbObjectId roofId = addGabled({45, 0, 0, 0});
  // Structure 1 with thickness 0 on slope 0 removes the host's slab, so its top surface and
  // underside coincide. The dormer's own thicknesses are zero as well, which is why the inner
  // volume must equal the gross one.
  roof(roofId, OdDb::kForWrite)->setSlopeStructure(0, 1, 0.0);
  vhDormerParams p{};
  p.width = 2.0;
  p.frontHeight = 1.0;
  p.roofSlopeAngle = 45.0;
  const OdDbObjectId id = addDormer(roofId, 6, 1, p);
  // With a half width of 1 and heights from 1 at the eave to 2 at the ridge, over a surface at 45
  // degrees, the section integral gives 1 x (1 + 2 + 4) / 3 = 7/3.
  EXPECT_NEAR(dormer(id)->getGrossVolume(), 7.0 / 3.0, kTol);
  EXPECT_NEAR(dormer(id)->getInnerVolume(), 7.0 / 3.0, kTol);
  const std::vector<std::vector<OdGePoint2d>> outer = dormer(id)->getPlanOutlines(false);
  ASSERT_EQ(outer.size(), 1u);
  expectPoint(outer[0][2], 7, 2, "BRr = L + p + d");
  expectPoint(outer[0][3], 6, 3, "R = L + 2d");
  expectPoint(outer[0][4], 5, 2, "BLr = L - p + d");
}

// Calls buildGeomData directly, with no database, roof or level. The uphill direction is oblique
// to both axes, so mixed-up x and y components show, which the axis-parallel slopes of the fixture
// could hide.
TEST(DormerGeometry, ThePartsExampleOnAFortyFiveDegreeHost) {
  vhDormerParams p{};
  p.width = 2.0;
  p.frontHeight = 1.0;
  p.roofSlopeAngle = 45.0;
  const OdGePoint2d L(5e6, 5e6);
  // side is d turned a quarter clockwise, (d.y, -d.x), which is the right-hand side when looking
  // uphill. As half the width is 1, it is also the full step from the middle of the front to a
  // corner.
  const OdGeVector2d d(0.6, 0.8), side(0.8, -0.6);
  const VhDormerObj::GeomPtr g = VhDormerObj::buildGeomData(p, L, d, 45.0, 0.0);
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->v, 0.0, kTol);
  EXPECT_NEAR(g->r, 1.0, kTol);
  EXPECT_NEAR(g->H, 2.0, kTol);
  EXPECT_NEAR(g->se, 1.0, kTol);
  EXPECT_NEAR(g->sr, 2.0, kTol);
  EXPECT_TRUE(g->p.isEqualTo(side, OdGeTol(kTol)));
  EXPECT_TRUE(g->FLo.isEqualTo(L - side, OdGeTol(kTol)));
  EXPECT_TRUE(g->FRo.isEqualTo(L + side, OdGeTol(kTol)));
  EXPECT_TRUE(g->BRr.isEqualTo(L + side + d, OdGeTol(kTol)));
  EXPECT_TRUE(g->R.isEqualTo(L + d * 2.0, OdGeTol(kTol)));
  EXPECT_TRUE(g->BLr.isEqualTo(L - side + d, OdGeTol(kTol)));
}

// Spoils one input at a time and expects a null result instead of geometry holding NaN, infinities
// or negative sizes.
TEST(DormerGeometry, ParametersWithoutAFiniteDormerGiveNone) {
  struct Case {
    const char* what;
    void (*spoil)(vhDormerParams&);
  };
  // A pitch of 120 degrees has a finite tangent and cosine, so testing the results for finiteness
  // alone would let it through. The window case also sets hasWindow, because the example
  // parameters leave the window off.
  const Case cases[] = {
      {"pitch 90", [](vhDormerParams& p) { p.roofSlopeAngle = 90.0; }},
      {"pitch 120", [](vhDormerParams& p) { p.roofSlopeAngle = 120.0; }},
      {"negative width", [](vhDormerParams& p) { p.width = -1.0; }},
      {"width no number", [](vhDormerParams& p) { p.width = std::nan(""); }},
      {"infinite front", [](vhDormerParams& p) { p.frontHeight = INFINITY; }},
      {"negative wall", [](vhDormerParams& p) { p.wallThickness = -0.1; }},
      {"window no number", [](vhDormerParams& p) { p.hasWindow = 1; p.windowWidth = std::nan(""); }},
  };
  // The unspoiled parameters must succeed first; otherwise the failures in the loop would say
  // nothing about the spoiled field.
  EXPECT_TRUE(VhDormerObj::buildGeomData(exampleParams(), OdGePoint2d(), OdGeVector2d(0, 1), 30.0, 0.3));
  for (const Case& c : cases) {
    vhDormerParams p = exampleParams();
    c.spoil(p);
    EXPECT_FALSE(VhDormerObj::buildGeomData(p, OdGePoint2d(), OdGeVector2d(0, 1), 30.0, 0.3)) << c.what;
  }
}

// A slope qualifies from 2 to 88 degrees, both ends included. The values 0.001 outside each end
// must fail, so a comparison loosened by a coarse angle tolerance would show.
TEST_P(Dormers, HostSlopesThatQualify) {
  struct Case {
    double angle;
    bool qualifies;
  };
  for (const Case& c : {Case{2.0, true}, Case{88.0, true}, Case{1.999, false}, Case{88.001, false}, Case{0.0, false}}) {
    // A mono-pitch roof rising along +y.
    const OdDbObjectId roofId = addGabled({c.angle, 0, 0, 0});
    // The dormer is created on a slope that does not qualify as well. It then exists as an object
    // without geometry, and the getters below have to cope with that state.
    const OdDbObjectId id = addDormer(roofId, 6, 0.5);
    EXPECT_EQ(dormer(id, OdDb::kForWrite)->rebuildGeometry(), c.qualifies) << c.angle;
    EXPECT_EQ(dormer(id)->geometry() != nullptr, c.qualifies) << c.angle;
    EXPECT_EQ(dormer(id)->isValidHost(roofId), c.qualifies) << c.angle;
    if (c.qualifies) continue;
    // Without geometry: no volumes, no faces, a zero export record and front foot.
    EXPECT_EQ(dormer(id)->getGrossVolume(), 0.0);
    EXPECT_TRUE(dormer(id)->getPlanOutlines(false).empty());
    for (const auto& polygon : dormer(id)->getFacePolygons3d(true)) EXPECT_TRUE(polygon.empty());
    EXPECT_EQ(dormer(id)->getFrontFootElevation(), 0.0);
    const std::shared_ptr<VhDormerObj::GeomData2Export> e = dormer(id)->makeGeomData2Export();
    const VhDormerObj::GeomData2Export zero;
    // Compares the record byte for byte with a default-constructed one, so a field added later is
    // covered without changing the test.
    EXPECT_EQ(std::memcmp(e.get(), &zero, sizeof zero), 0);
    OdGeExtents3d extents;
    EXPECT_EQ(dormer(id)->getGeomExtents(extents), eInvalidExtents);
  }
}

TEST_P(Dormers, SubSlopeGivesItsThickness) {
  // RG12 with its south slope cut at x = 6: the sub-slope east of it made 0.5 thick.
  const OdDbObjectId roofId = addRoof({at(0, 0), at(12, 0), at(12, 12), at(0, 12)}, {30, 0, 30, 0},
                                      {OdGeLineSeg2d(at(6, -1), at(6, 13))});
  // Both dormers exist before the east sub-slope gets its new thickness, so the east dormer's
  // geometry has to reflect a change made to its host afterwards.
  const OdDbObjectId west = addDormer(roofId, 3, 0.5), east = addDormer(roofId, 9, 0.5);
  int eastIndex = -1;
  ASSERT_TRUE(findSlopeIndexAtPoint(at(9, 0.5), roof(roofId)->slopes(), eastIndex, false, OdGeContext::gTol));
  // The cut slope's parts are numbered from 100, while the index passed for a whole slope in the
  // other tests is its edge number, such as 0. The index found here must be that of a part, or the
  // thickness would not go to the east side alone.
  ASSERT_GE(eastIndex, 100);
  roof(roofId, OdDb::kForWrite)->setSlopeStructure(eastIndex, 1, 0.5);
  // The vertical thickness of a slab is its thickness over the cosine of the pitch: 0.3 / cos 30 =
  // 0.346410 in the west and 0.5 / cos 30 = 0.577350 in the east.
  EXPECT_NEAR(dormer(west)->geometry()->hv, 0.3 / std::cos(kPi / 6.0), kTol);
  EXPECT_NEAR(dormer(east)->geometry()->hv, 0.5 / std::cos(kPi / 6.0), kTol);
}

// Placement depends on where the dormer's points fall, not only on the location. The ridge lies at
// y = 6 and the dormer runs 4.154396 uphill, so at x = 3 the location may be at most 1.845604 from
// the south eaves.
TEST_P(Dormers, PlacementWantsAllTenPointsOnTheSlope) {
  const OdDbObjectId roofId = addGabled();
  const OdDbObjectId id = addDormer(roofId, 3, 0.5);
  struct Case {
    double x, y;
    bool fits;
    const char* what;
  };
  // At y = 2.0 the ridge end would be at 6.154396, past the ridge at 6. At x = 0.9 the left front
  // corner would be at 0.9 - 1.2 = -0.3, outside the gable.
  const Case cases[] = {
      {3, 0.5, true, "on the south slope"},
      {3, 11.5, true, "on the north slope"},
      {3, 2.0, false, "ridge end beyond the roof's ridge"},
      {0.9, 0.5, false, "left front corner off the gable"},
      {20, 0.5, false, "off the roof"},
  };
  // Each place is tried with a zero direction, one along the eaves and an oblique one. The answer
  // must be the same for the three.
  for (const Case& c : cases)
    for (const OdGeVector2d& direction : {OdGeVector2d(), OdGeVector2d(1, 0), OdGeVector2d(-0.6, 0.8)})
      EXPECT_EQ(dormer(id)->canPlaceAt(roofId, at(c.x, c.y), direction), c.fits) << c.what;
  EXPECT_TRUE(dormer(id)->isPlacementValid());
  EXPECT_FALSE(dormer(id)->canPlaceAt(OdDbObjectId(), at(3, 0.5), OdGeVector2d()));
}

// Azimuths are in radians, clockwise from north, with +y as north. Right and left are meant
// looking uphill: on the south slope uphill is north and right is east, pi / 2; on the north slope
// uphill is south and right is west, 3 pi / 2. Each cheek faces the same way as the roof side
// above it.
TEST_P(Dormers, AzimuthsFromNorth) {
  struct Case {
    std::vector<double> pitches;
    double x, y;
    double front, right, left;
  };
  const Case cases[] = {
      {{30, 0, 30, 0}, 3, 0.5, kPi, kPi / 2.0, 3.0 * kPi / 2.0},          // front to the south
      {{30, 0, 30, 0}, 3, 11.5, 0.0, 3.0 * kPi / 2.0, kPi / 2.0},         // to the north
      {{0, 30, 0, 30}, 11.5, 6, kPi / 2.0, 0.0, kPi},                     // to the east
  };
  for (const Case& c : cases) {
    const OdDbObjectId id = addDormer(addGabled(c.pitches), c.x, c.y);
    const std::shared_ptr<VhDormerObj::GeomData2Export> e = dormer(id)->makeGeomData2Export();
    EXPECT_NEAR(e->frontAzimuth, c.front, kTol) << c.x << " " << c.y;
    EXPECT_NEAR(e->rightRoofAzimuth, c.right, kTol);
    EXPECT_NEAR(e->leftRoofAzimuth, c.left, kTol);
    EXPECT_NEAR(e->rightCheekAzimuth, c.right, kTol);
    EXPECT_NEAR(e->leftCheekAzimuth, c.left, kTol);
  }
}

// Compares the volumes with an independent integration over the dormer's own faces for random
// sizes. This also checks that the faces, shells, outlines and volumes describe one and the same
// body.
TEST_P(Dormers, VolumesAreTheIntegralsOfTheirFaces) {
  // The fixed seed makes a failing round repeatable. The values are drawn in sequence, so an added
  // or reordered draw changes the sizes in the rounds after it too.
  std::mt19937 random(63);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
  for (int round = 0; round < 12; ++round) {
    // The first two rounds pin the ends of the qualifying range, where the runs are longest and
    // shortest; the others draw an angle between them.
    const double angle = round == 0 ? 2.0 : round == 1 ? 88.0 : between(2.0, 88.0);
    const double thickness = between(0.0, 0.5);
    const OdDbObjectId roofId = addGabled({angle, 0, 0, 0}, 40.0);
    roof(roofId, OdDb::kForWrite)->setSlopeStructure(0, 1, thickness);
    vhDormerParams p{};
    p.width = between(1.0, 4.0);
    p.wallThickness = between(0.0, 0.3);
    p.frontHeight = between(0.2, 2.0);
    p.roofSlopeAngle = between(5.0, 60.0);
    p.roofThickness = between(0.0, 0.4);
    // The dormer need not fit the slope here. Near 2 degrees a height of 1 already runs about 28.6
    // uphill, but geometry and volumes only need a qualifying slope under the location.
    const OdDbObjectId id = addDormer(roofId, between(10, 30), between(1, 10), p);
    VhDormerObjPtr dm = dormer(id);
    ASSERT_TRUE(dm->geometry()) << round;

    // The slope pointer is taken from the host's slopes, so the host stays open for as long as the
    // slope is used.
    VhRoofBaseObjPtr host = openRoof(roofId);
    const RoofSlope* slope = findSlopeAtPoint(dm->location(), host->slopes(), false, OdGeContext::gTol);
    OdGePlane bottom, top;
    ASSERT_TRUE(getSlopeSurfacePlanes(*host, *slope, false, bottom, top));
    const VhDormerObj::FacePolygons faces = dm->getFacePolygons3d(false);
    for (int k = 0; k < 5; ++k) {
      // Each face must be flat. The normal is summed over the polygon's edges, and the distances
      // are taken from the face's first vertex, so the large offset cancels before the dot
      // product.
      const OdGeVector3d n = newellNormal(faces[k]).normal();
      for (const OdGePoint3d& q : faces[k])
        EXPECT_NEAR((q - faces[k].front()).dotProduct(n), 0.0, 1e-6) << "face " << k << " round " << round;
    }
    std::vector<OdGePoint3d> outline;
    // The loops are held in a named variable because the range-for below walks a reference to
    // their first element. Indexing a returned temporary directly in the loop header would leave
    // that reference dangling before C++23.
    const std::vector<std::vector<OdGePoint2d>> outerLoops = dm->getPlanOutlines(false);
    for (const OdGePoint2d& q : outerLoops[0]) outline.emplace_back(q.x, q.y, 0.0);
    // The tolerance is relative for volumes above 1 and 1e-7 absolute below, so very small dormers
    // are not held to more digits than the integration keeps.
    const double rel = 1e-7 * std::max(1.0, dm->getGrossVolume());
    // Faces 0 and 1 are the two roof sides. The gross volume lies between them and the host's top
    // surface, over the outer outline.
    EXPECT_NEAR(dm->getGrossVolume(), volumeBetween({faces[0], faces[1]}, outline, top), rel) << round;

    // The inner volume: the roof's underside over the host's underside, on the shells (the
    // storey's absolute elevation is 0, as the stored one).
    const VhDormerObj::DormerShells shells = dm->buildShells();
    ASSERT_EQ(shells.roof.size(), 3u);
    std::vector<OdGePoint3d> innerOutline;
    const std::vector<std::vector<OdGePoint2d>> innerLoops = dm->getPlanOutlines(true);
    for (const OdGePoint2d& q : innerLoops[0]) innerOutline.emplace_back(q.x, q.y, 0.0);
    EXPECT_NEAR(dm->getInnerVolume(), volumeBetween(facesOf(shells.roof[1]), innerOutline, bottom),
                1e-7 * std::max(1.0, dm->getInnerVolume()))
        << round;
  }
}

// On a steep host with walls thicker than its slab the inner eave lies below the host's underside
// (and under a roof falling to the middle the ridge below its top surface): only what stands above
// counts. Volumes against a midpoint sum of the height above the surface over the plan; the front
// areas against a sum over the front's width; whole gables keep their formulas.
TEST_P(Dormers, GablesPartlyBelowTheHostsSurfaceMeasureWhatStandsAbove) {
  struct Case {
    const char* what;
    double hostAngle, hostThickness, width, wall, front, roofAngle, roofThickness;
  };
  const Case cases[] = {
      {"inner eave and ridge below, 86.75 degrees", 86.75, 0.0335, 1.439, 0.2229, 1.0077, 39.2335, 0.0732},
      {"inner eave and ridge below, 88 degrees", 88.0, 0.0804, 1.8832, 0.2364, 1.6612, 44.0181, 0.1575},
      {"inner eave below, ridge above", 84.0, 0.05, 3.6, 0.25, 0.8, 40.0, 0.1},
      {"whole", 60.0, 0.3, 2.4, 0.3, 1.0, 40.0, 0.3},
      {"roof falling to the middle below the top surface", 45.0, 0.3, 3.0, 0.2, 0.5, -30.0, 0.1},
  };
  // The volume over a surface rising at angle a (runs along x) under a section whose height falls
  // linearly from `middle` at y = 0 to `cheek` at |y| = half; and twice the front's area over half.
  const auto volume = [](double half, double cheek, double middle, double a) {
    if (!(half > 0.0)) return 0.0;
    // The run where the tallest part of the section meets the surface; no column beyond it has any
    // height. When both heights are negative the reach is 0, the cells have no size and the sum is
    // 0.
    const double tanA = std::tan(a), reach = std::max({cheek, middle, 0.0}) / tanA;
    constexpr int kN = 1200;
    const double dx = reach / kN, dy = 2.0 * half / kN;
    double sum = 0.0;
    for (int j = 0; j < kN; ++j) {
      const double y = -half + (j + 0.5) * dy;
      const double z = middle + (cheek - middle) * std::abs(y) / half;
      for (int i = 0; i < kN; ++i) sum += std::max(0.0, z - (i + 0.5) * dx * tanA);
    }
    return sum * dx * dy;
  };
  // The same midpoint sum in one dimension: the strips' heights across the full width, cut off at
  // zero.
  const auto frontArea = [](double half, double cheek, double middle) {
    if (!(half > 0.0)) return 0.0;
    constexpr int kN = 20000;
    const double dy = 2.0 * half / kN;
    double sum = 0.0;
    for (int j = 0; j < kN; ++j) sum += std::max(0.0, middle + (cheek - middle) * std::abs(-half + (j + 0.5) * dy) / half);
    return sum * dy;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId roofId = addGabled({c.hostAngle, 0, 0, 0}, 40.0);
    roof(roofId, OdDb::kForWrite)->setSlopeStructure(0, 1, c.hostThickness);
    vhDormerParams p{};
    p.width = c.width;
    p.wallThickness = c.wall;
    p.frontHeight = c.front;
    p.roofSlopeAngle = c.roofAngle;
    p.roofThickness = c.roofThickness;
    VhDormerObjPtr dm = dormer(addDormer(roofId, 20.0, 5.0, p));
    ASSERT_TRUE(dm->geometry());
    // The section's heights: over the host's top surface at the front line, and the inner ones over
    // its underside at the front wall's inner face.
    const double a = c.hostAngle * kPi / 180.0, d = c.roofAngle * kPi / 180.0;
    // Worked for the 84 degree case: the inner eave is 0.4783 + 0.8 - 0.25 x 9.5144 + 0.25 x
    // 0.8391 = -0.8905 and the inner ridge is -0.8905 + 1.55 x 0.8391 = 0.4101. Only the middle of
    // the gable stands above, up to about 0.489 on either side.
    const double u = c.width / 2.0, ui = u - c.wall;
    const double eave = c.roofThickness / std::cos(d) + c.front, ridge = eave + u * std::tan(d);
    // The inner eave starts from the host's vertical slab thickness plus the front height, loses
    // what the host rises over the front wall's thickness and gains what the dormer's roof rises
    // over the side wall's thickness. On a steep host the loss outweighs the rest.
    const double innerEave = c.hostThickness / std::cos(a) + c.front - c.wall * std::tan(a) + c.wall * std::tan(d);
    const double innerRidge = innerEave + ui * std::tan(d);
    const double gross = volume(u, eave, ridge, a), inner = volume(ui, innerEave, innerRidge, a);
    // The tolerance is relative, with a floor of 1e-6 in absolute terms, so a wanted volume of 0
    // can still be compared.
    EXPECT_NEAR(dm->getGrossVolume(), gross, 1e-5 * std::max(gross, 0.1));
    EXPECT_NEAR(dm->getInnerVolume(), inner, 1e-5 * std::max(inner, 0.1));
    EXPECT_LE(dm->getInnerVolume(), dm->getGrossVolume());
    const std::shared_ptr<VhDormerObj::GeomData2Export> e = dm->makeGeomData2Export();
    EXPECT_NEAR(e->frontArea, frontArea(u, eave, ridge), 1e-6);
    EXPECT_NEAR(e->innerFrontArea, frontArea(ui, innerEave, innerRidge), 1e-6);
    // Measures of parts that lie wholly below the surface must be cut off at zero and not go
    // negative.
    for (const double m : {e->innerRoofSlopeArea, e->innerRoofSlopeWidth, e->innerEaveLength, e->innerFrontWidth,
                           e->innerCheekArea, e->innerCheekSlopeLength, e->roofSlopeArea, e->eaveLength, e->cheekArea})
      EXPECT_GE(m, 0.0);
    EXPECT_LE(e->innerFrontArea, e->frontArea);
  }
}

// Checks the order of the face polygons: two roof sides, the front, two cheeks and last the
// window, which is empty without one. The shells and drawings are checked separately.
TEST_P(Dormers, FacePolygonsAndTheWindowsEdges) {
  const OdDbObjectId roofId = addGabled();
  const OdDbObjectId plain = addDormer(roofId, 3, 0.5);
  const OdDbObjectId windowed = addDormer(roofId, 9, 0.5, exampleParams(1.2, 0.8, 0.1));
  OpeningEdgeRanges edges{-1, -1, -1, -1};
  VhDormerObj::FacePolygons faces = dormer(plain)->getFacePolygons3d(false, &edges);
  EXPECT_TRUE(faces[5].empty());
  // Without a window the edge ranges keep the -1 they were given, so a caller can tell that there
  // are no window edges.
  EXPECT_EQ(edges.first1, -1);
  const std::size_t counts[5] = {4, 4, 5, 3, 3};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(faces[k].size(), counts[k]) << k;
  // The front's foot on the host's top plane at y = 0.5, its ridge point H above it.
  const double foot = 3.0 + 0.5 * std::tan(kPi / 6.0) + 0.3 / std::cos(kPi / 6.0);
  EXPECT_NEAR(faces[2][0].z, foot, kTol);
  EXPECT_NEAR(faces[2][3].z, foot + 2.398542, kTol);

  faces = dormer(windowed)->getFacePolygons3d(false, &edges);
  ASSERT_EQ(faces[5].size(), 4u);
  // Edge 0 of the window polygon runs along its bottom and edge 2 along its top, so the two ranges
  // name the horizontal edges.
  EXPECT_EQ(edges.first1, 0);
  EXPECT_EQ(edges.last1, 0);
  EXPECT_EQ(edges.first2, 2);
  EXPECT_EQ(edges.last2, 2);
  // The window is centred on the front: 9 - 0.6 and 9 + 0.6. Its foot is the sill height 0.1 above
  // the front's foot, and its top lies 0.8 higher.
  EXPECT_NEAR(faces[5][0].x - offset(), 8.4, kTol);
  EXPECT_NEAR(faces[5][1].x - offset(), 9.6, kTol);
  EXPECT_NEAR(faces[5][0].z, foot + 0.1, kTol);
  EXPECT_NEAR(faces[5][2].z, foot + 0.9, kTol);

  // The holes in the host's surfaces, numbered on from each counter.
  ShellData top, bottom;
  int topCount = 4, bottomCount = 1;
  dormer(plain)->addHostSlabHoles(top, topCount, bottom, bottomCount, false);
  // Each hole has five vertices, so both counters move on by five, from 4 to 9 and from 1 to 6. A
  // caller can go on appending with the counters as they come back.
  EXPECT_EQ(topCount, 9);
  EXPECT_EQ(bottomCount, 6);
  ASSERT_EQ(top.faceList.size(), 6u);
  // The list holds the vertex count followed by five indices. The count is negative because the
  // loop is a hole, and the first index is one less than the counter passed in.
  EXPECT_EQ(top.faceList[0], -5);
  EXPECT_EQ(top.faceList[1], 3);
  // The hole ends where the front height alone is used up, 1.0 / tan 30 = 1.732051, and not at
  // 2.410360 as the roof outline does, which includes the dormer roof's thickness.
  expectPoint(OdGePoint2d(top.vertices[2].x, top.vertices[2].y), 4.2, 0.5 + 1.732051, "BRo on the top");
}

// The window must be narrower than the clear width between the side walls, and its top corners
// must stay below the roof's underside. Reaching either limit already counts as not fitting.
TEST_P(Dormers, WindowFitReport) {
  const OdDbObjectId roofId = addGabled();
  struct Case {
    double width, wall, windowWidth, windowHeight, sill;
    bool window, fits;
    const char* what;
  };
  // The height limit is the underside at the window's corner: 1.0 + (1.2 - 0.6) tan 40 = 1.503460
  // for the first case and 1.0 + (1.0 - 0.75) tan 40 = 1.209775 for the 2.0 wide dormers. In the
  // fourth case 2.0 - 2 x 0.25 is exactly 1.5 in binary, so it tests equality itself.
  const Case cases[] = {
      {2.4, 0.3, 1.2, 0.8, 0.1, true, true, "D1: 0.9 under 1.503460"},
      {2.4, 0.3, 1.8, 0.8, 0.1, true, false, "D2: 1.8 fills 2.4 - 0.6"},
      {2.4, 0.3, 1.2, 1.45, 0.1, true, false, "D3: 1.55 reaches 1.503460"},
      {2.0, 0.25, 1.5, 0.5, 0.1, true, false, "1.5 fills 2.0 - 0.5"},
      {2.0, 0.125, 1.5, 0.5, 0.1, true, true, "1.5 under 1.75, its top under the roof"},
      {2.0, 0.125, 1.5, 1.1, 0.2, true, false, "1.5 under 1.75, its top 1.3 above 1.209775"},
      {2.4, 0.3, 9.0, 9.0, 9.0, false, true, "no window, whatever its fields"},
  };
  for (const Case& c : cases) {
    vhDormerParams p = exampleParams(c.windowWidth, c.windowHeight, c.sill);
    p.width = c.width;
    p.wallThickness = c.wall;
    p.hasWindow = c.window ? 1 : 0;
    const OdDbObjectId id = addDormer(roofId, 3, 0.5, p);
    EXPECT_EQ(dormer(id)->windowFits(), c.fits) << c.what;
    ClearedEntityDataList list;
    dormer(id)->getEntityData(list);
    // A dormer whose window fits leaves the list empty. One that does not adds a single marker
    // carrying the dormer's handle and its level's.
    ASSERT_EQ(list.getHead() != nullptr, !c.fits) << c.what;
    if (c.fits) continue;
    const vhEntityData* marker = list.getHead();
    EXPECT_EQ(marker->kind, VH_KIND_MARKER);
    EXPECT_EQ(marker->handle, static_cast<std::uint64_t>(id.handle()));
    EXPECT_EQ(marker->secondHandle, static_cast<std::uint64_t>(level.handle()));
    const auto* bytes = static_cast<const std::uint8_t*>(marker->payload);
    EXPECT_EQ(bytes[0], 27);
    EXPECT_EQ(bytes[1], 11);
    EXPECT_EQ(bytes[2], 99);
    EXPECT_EQ(marker->next, nullptr);
  }
}

// Checks how many faces each shell collector gets as the window, its glass position, its box and
// the wall thickness vary.
TEST_P(Dormers, Shells) {
  const OdDbObjectId roofId = addGabled();
  auto& boxed = d.host.add(std::make_unique<VhStrTrasp>(5, 5, OdString(u"boxed"), 0, 1, kVhStrTransparent, 1.2));
  // The box height counts only with upperSizeSet on. It adds 0.2 to the wall opening, so the hole
  // is 0.8 + 0.2 = 1.0 high while the glass keeps its own height.
  boxed.upperSizeSet = 1;
  boxed.upperHeight = 0.2;
  struct Case {
    bool window;
    int position, structure;
    double wall;
    std::size_t windowCollectors, glassFaces, boxFaces;
    double holeTop;  // above the sill, on the outer face
    const char* what;
  };
  const Case cases[] = {
      {false, 0, 9, 0.3, 0, 0, 0, 0.0, "no window"},
      {true, 0, 9, 0.3, 2, 1, 0, 0.8, "glass on the outer face"},
      {true, 3, 9, 0.3, 2, 0, 0, 0.8, "glass position 3"},
      {true, 1, 5, 0.3, 2, 1, 2, 1.0, "a box of 0.2"},
      {true, 2, 9, 0.0, 2, 1, 0, 0.8, "walls of 0"},
  };
  for (const Case& c : cases) {
    vhDormerParams p = exampleParams(1.2, 0.8, 0.1);
    p.hasWindow = c.window ? 1 : 0;
    p.windowPosition = static_cast<std::uint8_t>(c.position);
    p.windowStructure = c.structure;
    p.wallThickness = c.wall;
    const VhDormerObj::DormerShells s = dormer(addDormer(roofId, 3, 0.5, p))->buildShells();
    ASSERT_EQ(s.walls.size(), 6u) << c.what;
    ASSERT_EQ(s.roof.size(), 3u) << c.what;
    EXPECT_EQ(facesOf(s.roof[0]).size(), 2u);
    EXPECT_EQ(facesOf(s.roof[2]).size(), 3u);
    for (const ShellData& wall : s.walls) EXPECT_EQ(facesOf(wall).size(), 1u) << c.what;
    // The window's opening is cut in both the outer and the inner front wall face, walls[0] and
    // walls[1]. Without a window neither has a hole.
    const std::vector<std::vector<OdGePoint3d>> holes = facesOf(s.walls[0], true);
    EXPECT_EQ(holes.size(), c.window ? 1u : 0u) << c.what;
    EXPECT_EQ(facesOf(s.walls[1], true).size(), c.window ? 1u : 0u) << c.what;
    ASSERT_EQ(s.window.size(), c.windowCollectors) << c.what;
    EXPECT_EQ(s.box.empty() ? 0u : facesOf(s.box[0]).size(), c.boxFaces) << c.what;
    if (!c.window) continue;
    EXPECT_EQ(facesOf(s.window[0]).size(), c.glassFaces) << c.what;
    const std::vector<std::vector<OdGePoint3d>> reveals = facesOf(s.window[1]);
    // The four reveals exist even with walls of 0, where they have no depth. The sill is the third
    // of them.
    ASSERT_EQ(reveals.size(), 4u);
    EXPECT_NEAR(holes[0][3].z - holes[0][0].z, c.holeTop, kTol) << c.what;
    // The sill's outer and inner corners at one height, 0.3 (or 0) apart in plan.
    const std::vector<OdGePoint3d>& sill = reveals[2];
    EXPECT_NEAR(sill[0].z, sill[3].z, kTol);
    EXPECT_NEAR(std::hypot(sill[3].x - sill[0].x, sill[3].y - sill[0].y), c.wall, kTol) << c.what;
  }
  // Off a qualifying slope there are no shells at all.
  const VhDormerObj::DormerShells none = dormer(addDormer(addGabled({88.5, 0, 0, 0}), 6, 0.5))->buildShells();
  EXPECT_TRUE(none.walls.empty() && none.window.empty() && none.box.empty() && none.roof.empty());
}

TEST_P(Dormers, Drawings) {
  const OdDbObjectId roofId = addGabled();
  const OdDbObjectId fits = addDormer(roofId, 3, 0.5), refused = addDormer(roofId, 3, 2.0);
  // Two outlines of seven lines each; red where it does not fit, else white; the inner dashed.
  for (const auto& [id, red] : {std::pair{fits, false}, std::pair{refused, true}}) {
    PreviewDraw preview;
    EXPECT_TRUE(dormer(id)->worldDrawTransient(&preview));
    EXPECT_EQ(preview.geometry_.polylines.size(), 14u);
    const OdCmEntityColor colour = preview.traits.trueColor();
    EXPECT_EQ(colour.red(), 255);
    EXPECT_EQ(colour.green(), red ? 0 : 255);
  }

  // Plan: grey and unfilled at a neighbour's elevation, filled on its own; alpha 150 selected.
  struct PlanCase {
    int mode;
    bool selected;
    std::size_t lines, fills;
    bool grey;
  };
  for (const PlanCase& c : {PlanCase{0, false, 0, 0, false}, PlanCase{2, false, 7, 0, true},
                            PlanCase{3, false, 7, 0, true}, PlanCase{1, false, 7, 1, false},
                            PlanCase{1, true, 7, 1, false}}) {
    // The showing mode belongs to the level and so applies to every dormer on it. The loop ends in
    // mode 1, which draws the plan, so the empty plan expected further down is due to the dormer
    // and not to the mode.
    VhLevelObj::cast(level.openObject(OdDb::kForWrite).get())->setShowingMode(c.mode);
    dormer(fits, OdDb::kForWrite)->setSelected(c.selected);
    RecordingViewportDraw plan;
    dormer(fits)->drawNormal(&plan, nullptr, OdGiTextStyle());
    EXPECT_EQ(plan.recorded().polylines.size(), c.lines) << c.mode;
    EXPECT_EQ(plan.recorded().polygons.size(), c.fills) << c.mode;
    const OdCmEntityColor colour = plan.traits.trueColor();
    EXPECT_EQ(colour.isByColor() && colour.red() == 150 && colour.green() == 150, c.grey) << c.mode;
    if (c.fills) {
      EXPECT_EQ(plan.traits.transparency().alpha() == 150, c.selected) << c.mode;
    }
  }

  // 3D: roof, walls, then the window's glass and reveals.
  const OdDbObjectId windowed = addDormer(roofId, 9, 0.5, exampleParams(1.2, 0.8, 0.1));
  d.host.add(std::make_unique<VhStrTrasp>(9, 9, OdString(u"glass"), 0, 1, kVhStrTransparent, 1.2));
  RecordingViewportDraw draw;
  dormer(windowed)->drawThermal(&draw, nullptr, OdGiTextStyle());
  // Three roof shells, six walls and two for the window, the glass and the reveals. No polygons
  // are drawn, as these only come with the bridge bands below.
  EXPECT_EQ(draw.recorded().drawn.size(), 3u + 6u + 2u);
  EXPECT_TRUE(draw.recorded().polygons.empty());
  // In a thermal-bridge view mode the window's perimeter bridge bands its four edges, each with
  // its reveal.
  VhArchSettings::cast(d.host.archSettings.openObject(OdDb::kForWrite).get())->setViewMode(OdDbObjectId(), 5);
  // The cast relies on the structure added above under this key being a VhStrTrasp. The jamb's
  // bridge number is set after the first drawing, so the second one must read the catalogue again.
  static_cast<VhStrTrasp&>(*d.host.catalogue.at(makeStructureKey(9, kVhStrTransparent))).jambBridgeNumber = 1;
  RecordingViewportDraw bands;
  dormer(windowed)->drawThermal(&bands, nullptr, OdGiTextStyle());
  EXPECT_EQ(bands.recorded().drawn.size(), 3u + 6u + 2u);
  // Four window edges, each with one band on the edge and one on its reveal, make eight polygons.
  // The shells are drawn as before.
  EXPECT_EQ(bands.recorded().polygons.size(), 8u);
  RecordingViewportDraw none;
  dormer(refused)->drawThermal(&none, nullptr, OdGiTextStyle());
  EXPECT_EQ(none.recorded().drawn.size(), 9u);  // it stands on the slope, fitting or not
  const OdDbObjectId nowhere = addDormer(roofId, 30, 30);
  RecordingViewportDraw empty;
  dormer(nowhere)->drawThermal(&empty, nullptr, OdGiTextStyle());
  dormer(nowhere)->drawNormal(&empty, nullptr, OdGiTextStyle());
  EXPECT_TRUE(empty.recorded().drawn.empty());
  EXPECT_TRUE(empty.recorded().polylines.empty());
}

TEST_P(Dormers, NonOpaqueLevelDrawsGrey) {
  const OdDbObjectId roofId = addGabled();
  const OdDbObjectId id = addDormer(roofId, 3, 0.5);
  vhLevelData data{};
  // The record is filled from the level first, so that setData changes only the opacity and alpha
  // and leaves the level's other values as they were.
  fillLevelDataRecord(&data, level.openObject());
  data.opaque = 0;
  data.alpha = 80;
  VhLevelObj::cast(level.openObject(OdDb::kForWrite).get())->setData(&data);
  RecordingViewportDraw draw;
  dormer(id)->drawThermal(&draw, nullptr, OdGiTextStyle());
  ASSERT_EQ(draw.recorded().drawn.size(), 9u);
  for (const DrawnShell& s : draw.recorded().drawn) {
    EXPECT_EQ(s.color.red(), 150);
    EXPECT_EQ(s.color.blue(), 150);
    EXPECT_EQ(s.transparency.alpha(), 80);
  }
}

// The cases build on each other: each move starts where the last accepted one left the dormer, and
// a refused move must leave it in place.
TEST_P(Dormers, GripMovesAcrossSlopesOnlyWhereItFits) {
  const OdDbObjectId roofId = addGabled();
  const OdDbObjectId id = addDormer(roofId, 3, 0.5);
  struct Case {
    double dx, dy;
    OdResult result;
    double x, y;
    const char* what;
  };
  // The first move ends at 0.5 + 11 = 11.5. From there -9.5 leads to 2.0 on the south slope, where
  // the ridge end would pass the ridge, and +20 leads off the roof.
  const Case cases[] = {
      {0, 11, eOk, 3, 11.5, "over the ridge onto the north slope"},
      {0, -9.5, eGripOpFailure, 3, 11.5, "onto the south slope where the ridge end leaves it"},
      {0, 20, eGripOpFailure, 3, 11.5, "off every slope"},
      {4, 0, eOk, 7, 11.5, "along the north slope"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveGrip(id, OdGeVector3d(c.dx, c.dy, 0)), c.result) << c.what;
    expectPoint(dormer(id)->location(), c.x, c.y, c.what);
  }
  // The dormer has only the whole-entity grip, so any other index is rejected as input and not as
  // a failed move.
  EXPECT_EQ(moveGrip(id, OdGeVector3d(1, 0, 0), 3), eInvalidInput);
  // Without a host the move is refused; a host that is no roof is a fault, the place kept.
  const OdDbObjectId homeless = addDormer(OdDbObjectId(), 3, 0.5);
  EXPECT_EQ(moveGrip(homeless, OdGeVector3d(1, 0, 0)), eGripOpFailure);
  const OdDbObjectId misplaced = addDormer(level, 3, 0.5);
  EXPECT_THROW(moveGrip(misplaced, OdGeVector3d(1, 0, 0)), OdError);
  expectPoint(dormer(misplaced)->location(), 3, 0.5, "kept");
  // A drag copy (not in the drawing) follows the grip wherever a slope lies under it.
  VhDormerObjPtr copy = VhDormerObj::createObject();
  const vhDormerParams p = exampleParams();
  copy->setParameters(&p);
  copy->setHost(roofId);
  copy->setLocation(at(3, 0.5));
  // The drag copy reaches y = 2.0, the very place refused to the stored dormer above, because
  // during a drag only a slope under the location is asked for.
  EXPECT_EQ(dragGrip(*copy, VhGripAppData::kWholeEntityIndex, OdGeVector3d(0, 1.5, 0)), eOk);
  expectPoint(copy->location(), 3, 2.0, "drag copy");
  // Transformation moves the location; the orientation follows the slope.
  dormer(id, OdDb::kForWrite)->transformBy(OdGeMatrix3d::translation(OdGeVector3d(-4, -11, 0)));
  expectPoint(dormer(id)->location(), 3, 0.5, "moved back");
  expectPoint(dormer(id)->getPlanOutlines(false)[0][3], 3, 4.654396, "ridge end uphill again");
}

TEST_P(Dormers, SnapsExtentsAndExport) {
  const OdDbObjectId roofId = addGabled();
  const OdDbObjectId id = addDormer(roofId, 3, 0.5);
  OdGePoint3dArray ends, mids, nearest, none;
  OdIntArray ids;
  EXPECT_EQ(dormer(id)->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), ends, ids),
            eOk);
  EXPECT_EQ(dormer(id)->getOsnapPoints(OdDb::kOsModeMid, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), mids, ids),
            eOk);
  // The pick point lies 0.3 in front of the dormer, so the nearest point is straight across on the
  // front edge.
  const OdGePoint3d pick(offset() + 3.0, offset() + 0.2, 0.0);
  EXPECT_EQ(dormer(id)->getOsnapPoints(OdDb::kOsModeNear, 0, pick, OdGePoint3d(), OdGeMatrix3d(), nearest, ids), eOk);
  EXPECT_EQ(dormer(id)->getOsnapPoints(OdDb::kOsModeCen, 0, pick, OdGePoint3d(), OdGeMatrix3d(), none, ids),
            eInvalidInput);
  ASSERT_EQ(ends.size(), 5u);
  ASSERT_EQ(mids.size(), 5u);
  ASSERT_EQ(nearest.size(), 1u);
  EXPECT_TRUE(none.empty());
  expectPoint(OdGePoint2d(mids[0].x, mids[0].y), 3, 0.5, "middle of the front");
  // The outline's last edge runs from (1.8, 2.910360) back to the left front corner at y = 0.5,
  // and its middle is at 1.705180.
  expectPoint(OdGePoint2d(mids[4].x, mids[4].y), 1.8, 1.705180, "middle of the closing edge");
  expectPoint(OdGePoint2d(nearest[0].x, nearest[0].y), 3, 0.5, "nearest");

  OdGeExtents3d extents;
  ASSERT_EQ(dormer(id)->getGeomExtents(extents), eOk);
  expectPoint(OdGePoint2d(extents.minPoint().x, extents.minPoint().y), 1.8, 0.5, "extents low");
  expectPoint(OdGePoint2d(extents.maxPoint().x, extents.maxPoint().y), 4.2, 4.654396, "extents high");

  // One open polyline of seven vertices, its first and sixth the ridge end; nothing for a dormer
  // that stands nowhere.
  OdDbDatabasePtr target = newElementsTestDatabase();
  EXPECT_TRUE(dormer(id)->writePlainEntities(target, 1));
  EXPECT_FALSE(dormer(addDormer(roofId, 30, 30))->writePlainEntities(target, 1));
  const std::vector<OdDbPolylinePtr> lines = modelSpacePolylines(*target);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->numVerts(), 7u);
  EXPECT_FALSE(lines[0]->isClosed());
  // The line goes once round the outline from the ridge end back to it and then down the ridge to
  // the middle of the front. It must stay open, or a closing edge would double the ridge.
  const double want[7][2] = {{3, 4.654396}, {1.8, 2.910360}, {1.8, 0.5}, {4.2, 0.5}, {4.2, 2.910360}, {3, 4.654396}, {3, 0.5}};
  for (unsigned k = 0; k < 7; ++k) {
    OdGePoint2d v;
    lines[0]->getPointAt(k, v);
    expectPoint(v, want[k][0], want[k][1], "vertex");
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, Dormers, ::testing::Values(0.0, 5e6, 1e7));

// A suite of its own, so that the records run at two offsets instead of the three used for
// Dormers.
class DormerRecords : public Dormers {};

TEST_P(DormerRecords, FilingHostRecordAndStructureChange) {
  const OdDbObjectId roofId = addGabled();
  vhDormerParams p = exampleParams(1.2, 0.8, 0.1);
  p.ownWindowHeight = 1;
  p.windowBridge = 4;
  p.cheekBottomEdgeBridge = 8;
  p.windowPosition = 2;
  const OdDbObjectId id = addDormer(roofId, 3, 0.5, p);
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  dormer(id)->dwgOutFields(&out);
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(out.buffer());
  VhDormerObjPtr back = VhDormerObj::createObject();
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_EQ(back->hostId(), roofId);
  // Compares the whole parameter block, so a field that is written but not read back, or the
  // reverse, shows up. The fields set above are nonzero because a lost zero would go unnoticed.
  EXPECT_EQ(std::memcmp(&back->parameters(), &p, sizeof p), 0);

  // Version 1: the sizes between the shadow codes and the bridges, nothing after the glass's
  // position; version 3 is refused, and so is a width that is no number (a damaged record).
  struct Filed {
    OdInt16 version;
    double width;
    OdResult read;
  };
  for (const Filed f : {Filed{1, 2.6, eOk}, Filed{3, 2.6, eMakeMeProxy}, Filed{1, std::nan(""), eInvalidInput}}) {
    const OdInt16 version = f.version;
    OdDbMemoryFiler w(OdDb::kCopyFiler, d.db);
    // The qualified call writes only the base class's part. The dormer's own part then follows by
    // hand, in the exact order in which a version 1 record is read.
    dormer(id)->VhRoofGuestObj::dwgOutFields(&w);
    w.wrInt16(version);
    w.wrInt32(1);
    w.wrDouble(0.3);
    w.wrDouble(40.0);
    for (int k = 0; k < 3; ++k) w.wrInt32(k + 1);  // two roof shadow codes, the wall structure
    w.wrDouble(0.25);
    for (int k = 0; k < 3; ++k) w.wrInt32(0);
    w.wrDouble(f.width);
    w.wrDouble(1.1);  // front height
    // Eight consecutive numbers, 10 to 17, so a bridge read one place too early or late is
    // noticed. The first and the last are checked below.
    for (int k = 0; k < 8; ++k) w.wrInt32(10 + k);
    w.wrBool(true);
    w.wrInt32(9);
    w.wrBool(true);
    w.wrDouble(1.0);
    w.wrDouble(0.7);
    w.wrDouble(0.2);
    w.wrInt32(6);
    w.wrUInt8(1);
    OdDbMemoryFiler r(OdDb::kCopyFiler, d.db);
    r.attach(w.buffer());
    VhDormerObjPtr old = VhDormerObj::createObject();
    EXPECT_EQ(old->dwgInFields(&r), f.read);
    if (f.read != eOk) continue;
    const vhDormerParams& q = old->parameters();
    EXPECT_EQ(q.wallStructure, 3);
    EXPECT_DOUBLE_EQ(q.width, 2.6);
    EXPECT_DOUBLE_EQ(q.frontHeight, 1.1);
    EXPECT_EQ(q.roofFrontEdgeBridge, 10);
    EXPECT_EQ(q.cheekBottomEdgeBridge, 17);
    EXPECT_EQ(q.windowShadowStructure, 6);
    EXPECT_EQ(q.windowPosition, 1);
    // A version 1 record does not hold these two, so they must come out as 0.
    EXPECT_EQ(q.ownWindowHeight, 0);
    EXPECT_EQ(q.windowBridge, 0);
  }

  // The host's record of kind 27 applies whole; another kind or a null payload changes nothing.
  vhDormerParams q = exampleParams();
  q.width = 3.0;
  // The record that applies comes last because its width stays; the two that change nothing must
  // still find the 2.4 of the filed dormer.
  for (const auto& [kind, payload, width] : {std::tuple{VH_KIND_SKYLIGHT, true, 2.4}, std::tuple{VH_KIND_DORMER, false, 2.4},
                                             std::tuple{VH_KIND_DORMER, true, 3.0}}) {
    vhEntityData record{};
    record.kind = static_cast<std::uint8_t>(kind);
    record.payload = payload ? &q : nullptr;
    dormer(id, OdDb::kForWrite)->setFromHostRecord(&record);
    EXPECT_DOUBLE_EQ(dormer(id)->parameters().width, width);
  }
  // At width 3.0 the ridge stands 0.391622 + 1.0 + 1.5 tan 40 = 2.650272 above the host, and
  // 2.650272 / tan 30 = 4.590405 is its run. The outline must follow the new parameters without a
  // separate call.
  expectPoint(dormer(id)->getPlanOutlines(false)[0][3], 3, 5.090405, "the widened dormer's ridge end");

  // Only the window part takes a structure, and only a glazing one.
  dormer(id, OdDb::kForWrite)->changeStructure(kVhStrCurtainWall, 4, VhDormerObj::kWindowPart);
  EXPECT_EQ(dormer(id)->parameters().windowStructure, 4);
  // A curtain-wall window when a curtain-wall structure has its number, beside a plain glazing of
  // the same number too.
  EXPECT_FALSE(dormer(id)->hasCurtainWallWindow());
  d.host.add(std::make_unique<VhStrTrasp>(4, 4, OdString(u"glass"), 0, 1, kVhStrTransparent, 1.2));
  EXPECT_FALSE(dormer(id)->hasCurtainWallWindow());
  d.host.add(std::make_unique<VhStrTrasp>(4, 4, OdString(u"front"), 0, 1, kVhStrCurtainWall, 1.2));
  EXPECT_TRUE(dormer(id)->hasCurtainWallWindow());
  // A roof structure offered to the window is ignored without an error, whereas naming any part
  // other than the window throws, as the next check shows.
  dormer(id, OdDb::kForWrite)->changeStructure(kVhStrRoof, 7, VhDormerObj::kWindowPart);
  EXPECT_EQ(dormer(id)->parameters().windowStructure, 4);
  EXPECT_THROW(dormer(id, OdDb::kForWrite)->changeStructure(kVhStrRoof, 7, 1), OdError);
  EXPECT_EQ(dormer(id)->parameters().roofStructure, 1);
}

TEST_P(DormerRecords, CreationRefusesARoofWithoutASlopeForIt) {
  const vhDormerParams p = exampleParams();
  VhDormerObjPtr made;
  createDormer(&p, at(3, 0.5), level, addGabled(), OdDbObjectId(), made);
  ASSERT_FALSE(made.isNull());
  EXPECT_TRUE(made->geometry());
  VhDormerObjPtr refused;
  // The dormer is handed back through the last argument even though the call throws, so the caller
  // still holds an object, one without geometry.
  EXPECT_THROW(createDormer(&p, at(25, 4), level, addGabled({0, 0, 0, 0}), OdDbObjectId(), refused), OdError);
  ASSERT_FALSE(refused.isNull());
  EXPECT_FALSE(refused->geometry());
}

INSTANTIATE_TEST_SUITE_P(Offsets, DormerRecords, ::testing::Values(0.0, 1e7));

}  // namespace
