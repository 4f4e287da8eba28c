// Skylights on the hipped 10 x 8 roof of the roofs example (30 degrees, elevation 3.0, slopes 0.3
// thick) at offsets as large as a drawing's coordinates: the hand-worked fits of SK1 (5, 1) and
// SK2 (9, 4), one that does not fit and one over no slope; seeded fits lifted onto the slope; the
// 3D outlines under both width methods and elevation modes and on a sub-slope; the grips, the
// filing, the host record, the export and the storey's lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "elements/vh_grip_app_data.h"
#include "elements_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiWorldDraw.h"
#include "roof_fixture.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_trasp.h"

namespace {

// Turns a plan distance up a 30 degree slope into its rise: 1.0 in plan climbs 0.577350.
const double kTan30 = std::tan(std::numbers::pi / 6.0);
// Turns a length on the slope into its plan length, 1.0 into 0.866025. It is also the upward part
// of the slope's unit normal.
const double kCos30 = std::cos(std::numbers::pi / 6.0);
// Doubles near the largest offset, 1e7, are about 1.9e-9 apart, so 1e-6 leaves room for rounding
// at every offset while still catching a real error.
constexpr double kTol = 1e-6;

// The fixture puts roofs and skylights into one database and lists the skylights with the storey's
// manager. Tests give coordinates of the unshifted roof: at() adds the offset on the way in, and
// expected values are compared with the offset taken off again. A reader of raw coordinates must
// subtract offset() itself.
class Skylights : public RoofElements<VhSkylightObj> {
protected:
  // RH at the offset, its elevation 3.0 at its eave.
  OdDbObjectId addHipped(const std::vector<OdGeLineSeg2d>& divisions = {}) {
    // Divisions come in unshifted and are moved here, so a caller must not pass them through at()
    // first.
    const OdDbObjectId id =
        addRoof({at(0, 0), at(10, 0), at(10, 8), at(0, 8)}, {30, 30, 30, 30}, shiftedLines(divisions));
    VhRoofStandardObjPtr r = roof(id, OdDb::kForWrite);
    r->setElevationMeasure(3.0);
    // The reference point is on the south eave, so the 3.0 holds at y = 0 and the south slope's
    // underside follows z = 3 + y tan 30.
    r->setReferencePoint(at(5, 0));
    return id;
  }
  // Shifts both ends of each line by the offset; an empty list stays empty and leaves the roof
  // undivided.
  std::vector<OdGeLineSeg2d> shiftedLines(const std::vector<OdGeLineSeg2d>& lines) const {
    std::vector<OdGeLineSeg2d> out;
    for (const OdGeLineSeg2d& l : lines)
      out.emplace_back(at(l.startPoint().x, l.startPoint().y), at(l.endPoint().x, l.endPoint().y));
    return out;
  }
  // Builds a skylight in the order the database needs: the fields first, then the append that
  // yields the id, then the listing with the storey by that id. The rotation is in radians and is
  // counted from the slope's own direction, so 0 sets the length straight up the slope.
  OdDbObjectId addSkylight(const OdDbObjectId& roofId, double x, double y, double width, double length,
                           double rotation = 0.0) {
    VhSkylightObjPtr s = VhSkylightObj::createObject();
    s->setLevelId(level);
    s->setHostRoof(roofId);
    s->setLocation(at(x, y));
    s->setRotation(rotation);
    // The two flags mark the width and the length as the skylight's own; the filing test reads the
    // second back through ownLength().
    s->setSizes(width, true, length, true);
    const OdDbObjectId id = appendToModelSpace(d.db, s);
    manager->addSkylight(id);
    return id;
  }
  // Opens the skylight afresh on each call. The returned pointer closes it at the end of the
  // statement when it is not kept, which lets reads and writes alternate in a test. It has to be
  // static because the lambda skylightAt calls it without capturing the fixture.
  static VhSkylightObjPtr skylight(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return element(id, mode);
  }
};

TEST_P(Skylights, HandWorkedFits) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId sk1 = addSkylight(roofId, 5, 1, 1.0, 1.0);
  const OdDbObjectId sk2 = addSkylight(roofId, 9, 4, 0.8, 1.2);
  const OdDbObjectId sk3 = addSkylight(roofId, 5, 3, 3.0, 2.0);
  const OdDbObjectId sk4 = addSkylight(roofId, 20, 20, 1.0, 1.0);

  // SK1 on the south slope (uphill +y): U = (-1, 0), half-lengths 0.5 and 0.5 cos 30.
  const OrientedBox2d p1 = skylight(sk1)->getPlacement();
  EXPECT_NEAR(p1.halfU, 0.5, kTol);
  // The length is measured on the slope and shortens in plan: 0.5 cos 30 = 0.433013. The width
  // runs level and keeps its 0.5.
  EXPECT_NEAR(p1.halfV, 0.433013, kTol);
  const OdArray<OdGePoint2d> c1 = p1.corners(0.0);
  // Corners run from -U -V through +U -V and +U +V to -U +V. With U = (-1, 0) and V = (0, 1),
  // corner 0 is (5 + 0.5, 1 - 0.433013).
  expectPoint(c1[0], 5.5, 0.566987, "SK1 corner 0");
  expectPoint(c1[1], 4.5, 0.566987, "SK1 corner 1");
  expectPoint(c1[2], 4.5, 1.433013, "SK1 corner 2");
  expectPoint(c1[3], 5.5, 1.433013, "SK1 corner 3");
  EXPECT_TRUE(skylight(sk1)->fitsOnSlope());
  EXPECT_EQ(skylight(sk1)->getOutline2d().size(), 4u);
  // The area is width times length on the slope, 1.0, and not the 0.866 that the box covers in
  // plan.
  EXPECT_DOUBLE_EQ(skylight(sk1)->getArea(), 1.0);
  // The lowest point is on the lower edge, measured on the underside: 3 + 0.566987 x 0.577350 =
  // 3.327350.
  EXPECT_NEAR(getSkylightLowestElevation(*skylight(sk1)), 3.0 + 0.566987 * kTan30, kTol);

  // The bottom outline on z = 3 + y tan 30, the top 0.3 along the unit normal, corner 3 first.
  VhSkylightObj::Outlines3d outlines;
  OpeningEdgeRanges ranges;
  skylight(sk1)->getOutlines3d(outlines, false, &ranges);
  ASSERT_EQ(outlines.first.size(), 4u);
  ASSERT_EQ(outlines.second.size(), 4u);
  // In the lifted outline point 2 is corner 1, where the lower side begins, and point 0 is corner
  // 3, where the upper side begins.
  EXPECT_EQ(ranges.first1, 2);
  EXPECT_EQ(ranges.first2, 0);
  // The upward unit normal of z = y tan 30 is (0, -sin 30, cos 30), so a top corner lies 0.15
  // nearer the eave in plan than the bottom corner under it.
  const OdGeVector3d n(0.0, -0.5, kCos30);
  const int order[4] = {3, 2, 1, 0};
  for (int k = 0; k < 4; ++k) {
    const OdGePoint3d b = outlines.second[k], t = outlines.first[k];
    EXPECT_NEAR(b.x, c1[order[k]].x, kTol);
    EXPECT_NEAR(b.y, c1[order[k]].y, kTol);
    // The height depends on the distance from the eave, so the offset comes off y before the slope
    // is applied.
    EXPECT_NEAR(b.z, 3.0 + (b.y - offset()) * kTan30, kTol) << k;
    EXPECT_TRUE((t - b).isEqualTo(n * 0.3, OdGeTol(kTol))) << k;
  }

  // SK2 on the east triangle (uphill -x): V = (-1, 0), U = (0, -1).
  const OdArray<OdGePoint2d> c2 = skylight(sk2)->getPlacement().corners(0.0);
  // The half-length here is 0.6 cos 30 = 0.519615 along x, and the half-width 0.4 along y, because
  // this slope climbs in -x.
  expectPoint(c2[0], 9.519615, 4.4, "SK2 corner 0");
  expectPoint(c2[1], 9.519615, 3.6, "SK2 corner 1");
  expectPoint(c2[2], 8.480385, 3.6, "SK2 corner 2");
  expectPoint(c2[3], 8.480385, 4.4, "SK2 corner 3");
  EXPECT_TRUE(skylight(sk2)->fitsOnSlope());

  // SK3 reaches over the hips: placed, but it does not fit.
  const OrientedBox2d p3 = skylight(sk3)->getPlacement();
  // The hips run at 45 degrees in plan, so at y = 3.866 the south slope spans only x = 3.866 to
  // 6.134, while the box spans 3.5 to 6.5. The placement is still worked out in full; only the 2D
  // outline stays empty.
  expectPoint(p3.minPoint(), 3.5, 3.0 - kCos30, "SK3 low corner");
  expectPoint(p3.maxPoint(), 6.5, 3.0 + kCos30, "SK3 high corner");
  EXPECT_FALSE(skylight(sk3)->fitsOnSlope());
  EXPECT_TRUE(skylight(sk3)->getOutline2d().empty());

  // SK4 stands over no slope: the default box, nothing lifted, no elevation.
  const OrientedBox2d p4 = skylight(sk4)->getPlacement();
  // The default box is centred on the true origin, so this comparison takes no offset.
  EXPECT_TRUE(p4.centre.isEqualTo(OdGePoint2d(0, 0)));
  EXPECT_DOUBLE_EQ(p4.halfU, 0.001);
  EXPECT_FALSE(skylight(sk4)->fitsOnSlope());
  EXPECT_DOUBLE_EQ(getSkylightLowestElevation(*skylight(sk4)), 0.0);
  // The variable still holds SK1's four points, so this also checks that the call empties what it
  // is given when there is nothing to lift.
  skylight(sk4)->getOutlines3d(outlines, false);
  EXPECT_TRUE(outlines.first.empty());
  OdGeExtents3d extents;
  EXPECT_EQ(skylight(sk4)->getGeomExtents(extents), eInvalidExtents);
  ASSERT_EQ(skylight(sk1)->getGeomExtents(extents), eOk);
  // The z range is taken from the storey and not from the lifted outline, whose lowest bottom
  // corner is at 3.327.
  EXPECT_NEAR(extents.minPoint().z, 0.0, kTol);
  EXPECT_NEAR(extents.maxPoint().z, 3.3, kTol);  // the storey's height with its slab
}

// On seeded places, sizes and half turns, a fitting skylight's corners lifted onto the top
// surface form a rectangle of its width and of its length on the slope.
TEST_P(Skylights, SeededFitsLiftToTheirSizes) {
  const OdDbObjectId roofId = addHipped();
  // The fixed seed makes a failure repeatable, and the k printed with each check tells which
  // skylight it was.
  std::mt19937 random(62);
  // The range of places covers more than the south slope: (2, 3.6) is nearer the west eave than
  // the south one, so the lifting is tried on slopes that climb in different directions.
  std::uniform_real_distribution<double> x(2.0, 8.0), y(0.4, 3.6), size(0.2, 2.0);
  int fitted = 0;
  for (int k = 0; k < 200; ++k) {
    const double w = size(random), l = size(random);
    // Alternates between 0 and a half turn. Both keep the length along the fall line, which the
    // plain cos 30 shortening relies on.
    const double turn = (k % 2) * std::numbers::pi;
    const OdDbObjectId id = addSkylight(roofId, x(random), y(random), w, l, turn);
    VhSkylightObj::Outlines3d outlines;
    skylight(id)->getOutlines3d(outlines, false);
    // Places near a hip, the ridge or an eave can fail to fit, and only fitting skylights are
    // measured.
    if (!skylight(id)->fitsOnSlope()) continue;
    ++fitted;
    ASSERT_EQ(outlines.first.size(), 4u);
    const std::vector<OdGePoint3d>& t = outlines.first;  // corners 3, 2, 1, 0
    // Lifting restores the slope length: a length of 1 covers 0.866 in plan and rises 0.5, and the
    // root of 0.75 + 0.25 is 1 again. Sides 0-1 and 2-3 carry the width, side 1-2 the length.
    EXPECT_NEAR(t[0].distanceTo(t[1]), w, 1e-6) << k;
    EXPECT_NEAR(t[1].distanceTo(t[2]), l, 1e-6) << k;
    EXPECT_NEAR(t[2].distanceTo(t[3]), w, 1e-6) << k;
    // A zero product of two adjoining sides means a right angle. With the equal opposite widths it
    // makes the shape a rectangle and not merely a parallelogram.
    EXPECT_NEAR((t[1] - t[0]).dotProduct(t[2] - t[1]), 0.0, 1e-6) << k;
  }
  // Guards against a loop that skips everything and so passes without a check. It is a floor and
  // not an exact count, because the standard leaves the numbers drawn by uniform_real_distribution
  // to the library.
  EXPECT_GT(fitted, 20);
}

TEST_P(Skylights, HorizontalSlopeFollowsItsFallLine) {
  // Four angles of 0 give a level roof, where no uphill direction can be had from the plane
  // itself.
  const OdDbObjectId flat = addRoof({at(0, 0), at(10, 0), at(10, 8), at(0, 8)}, {0, 0, 0, 0});
  const RoofSlope* slope = findSlopeAtPoint(at(5, 4), roof(flat)->slopes(), true, OdGeContext::gTol);
  ASSERT_NE(slope, nullptr);
  OdGeVector2d fall = slope->getFallLine().endPoint() - slope->getFallLine().startPoint();
  // A fall line without length has no direction to normalize, so the test stops here before using
  // one.
  ASSERT_FALSE(fall.isZeroLength());
  fall.normalize();
  const OdDbObjectId id = addSkylight(flat, 5, 4, 1.0, 2.0);
  const OrientedBox2d p = skylight(id)->getPlacement();
  EXPECT_TRUE(p.axisV.isEqualTo(fall, OdGeTol(kTol)));
  EXPECT_NEAR(p.halfV, 1.0, kTol);  // no shortening on a level slope
}

// 3D outlines by width method and elevation mode: which surface the vertical meets first, and
// along what the other one follows.
TEST_P(Skylights, OutlinesByWidthMethodAndElevationMode) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId id = addSkylight(roofId, 5, 1, 1.0, 1.0);
  // The plan corners are taken once, before any setting changes; the cases below rely on the plan
  // placement not depending on the width method or the elevation mode.
  const OdArray<OdGePoint2d> c = skylight(id)->getPlacement().corners(0.0);
  struct Case {
    int method, mode;
    bool topInPlan, bottomInPlan;
  };
  // With method 1 the thickness runs along the normal, so just one surface keeps the plan corner:
  // the bottom in mode 1, the top in mode 0, the other being 0.15 away in y. With method 0 both
  // corners stand on one vertical and the mode makes no difference here.
  const Case cases[] = {{1, 1, false, true}, {1, 0, true, false}, {0, 1, true, true}, {0, 0, true, true}};
  for (const Case& k : cases) {
    // The settings and the roof are each closed again at the end of their statement, before the
    // skylight reads them. The skylight itself is not touched, so its outlines must follow from
    // the current values.
    VhArchSettings::cast(d.host.archSettings.openObject(OdDb::kForWrite).get())
        ->setRoofSlopeWidthMethod(static_cast<OdUInt8>(k.method));
    roof(roofId, OdDb::kForWrite)->setElevationMeasureMode(k.mode);
    VhSkylightObj::Outlines3d o;
    skylight(id)->getOutlines3d(o, false);
    ASSERT_EQ(o.first.size(), 4u);
    const OdGePoint2d corner3 = c[3];
    // At the offset 1e7 neighbouring doubles are further apart than 1e-9, so there the surface in
    // plan has to carry the corner's coordinates over unchanged.
    const auto inPlan = [&](const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y).isEqualTo(corner3, OdGeTol(1e-9)); };
    EXPECT_EQ(inPlan(o.first[0]), k.topInPlan) << k.method << " " << k.mode;
    EXPECT_EQ(inPlan(o.second[0]), k.bottomInPlan) << k.method << " " << k.mode;
    const double thickness = o.first[0].distanceTo(o.second[0]);
    // Along the normal the distance is the thickness itself, 0.3; along a vertical it is 0.3 / cos
    // 30 = 0.346410.
    EXPECT_NEAR(thickness, k.method == 1 ? 0.3 : 0.3 / kCos30, kTol) << k.method << " " << k.mode;
  }
}

TEST_P(Skylights, SubSlopeGivesItsPlaneAndThickness) {
  // The south slope cut at x = 5: SK1's centre at x = 5.3 on the eastern piece, 0.5 thick.
  const OdDbObjectId roofId = addHipped({OdGeLineSeg2d(OdGePoint2d(5, -1), OdGePoint2d(5, 5))});
  int index = -1;
  ASSERT_TRUE(findSlopeIndexAtPoint(at(5.3, 1), roof(roofId)->slopes(), index, false, OdGeContext::gTol));
  // Sub-slopes are numbered from 100 upwards. A lower index would mean that the undivided slope
  // was found and would get the 0.5 below.
  ASSERT_GE(index, 100);
  roof(roofId, OdDb::kForWrite)->setSlopeStructure(index, 1, 0.5);
  // The box spans x = 5.1 to 5.5 and so lies wholly on the eastern piece, clear of the cut.
  const OdDbObjectId id = addSkylight(roofId, 5.3, 1, 0.4, 0.4);
  VhSkylightObj::Outlines3d o;
  skylight(id)->getOutlines3d(o, false);
  ASSERT_EQ(o.first.size(), 4u);
  EXPECT_NEAR(o.first[0].distanceTo(o.second[0]), 0.5, kTol);
  // The thicker piece grows upwards: its underside stays on the plane of the uncut slope.
  EXPECT_NEAR(o.second[0].z, 3.0 + (o.second[0].y - offset()) * kTan30, kTol);
}

TEST_P(Skylights, Grips) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId id = addSkylight(roofId, 5, 1, 1.0, 1.0);
  // Structure 4 becomes known to the host here, but the skylight does not use it until its
  // structure number is set, so the first list of grips is the one without curtain wall glazing.
  d.host.add(std::make_unique<VhStrTrasp>(4, 4, OdString(u"curtain"), 0, 1, kVhStrCurtainWall, 1.0));
  const auto gripIndexes = [&] {
    OdDbGripDataPtrArray grips;
    EXPECT_EQ(skylight(id)->getGripPoints(grips, 0.0, 0, OdGeVector3d::kZAxis, 0), eOk);
    std::vector<int> out;
    for (const OdDbGripDataPtr& g : grips) out.push_back(gripAppDataOf(*g)->index);
    return out;
  };
  const int whole = VhGripAppData::kWholeEntityIndex;
  // The order matters as well as the set: the whole skylight, the four corners, then two side
  // grips. Curtain wall glazing appends the other two sides, 4 and 6, at the end.
  EXPECT_EQ(gripIndexes(), (std::vector<int>{whole, 0, 1, 2, 3, 7, 5}));
  EXPECT_FALSE(skylight(id)->isCurtainWallGlazed());
  skylight(id, OdDb::kForWrite)->setStructureNumber(4);
  EXPECT_TRUE(skylight(id)->isCurtainWallGlazed());
  EXPECT_EQ(gripIndexes(), (std::vector<int>{whole, 0, 1, 2, 3, 7, 5, 4, 6}));
  // Without a current level no grips are offered. The level stays unset for the rest of the test,
  // and the moves below work all the same.
  d.host.currentLevel = OdDbObjectId();
  OdDbGripDataPtrArray none;
  EXPECT_EQ(skylight(id)->getGripPoints(none, 0.0, 0, OdGeVector3d::kZAxis, 0), eInvalidInput);
  EXPECT_TRUE(none.empty());

  // Width by the +U side (U = (-1, 0)): out by 0.1 along U grows it by 0.2; in past its half is
  // refused.
  EXPECT_EQ(moveGrip(id, 5, OdGeVector3d(-0.1, 0, 0)), eOk);
  EXPECT_NEAR(skylight(id)->width(), 1.2, kTol);
  // The half-width is 0.6 by now, so 0.7 inwards would pass the centre; a refused move leaves the
  // width as it was.
  EXPECT_EQ(moveGrip(id, 5, OdGeVector3d(0.7, 0, 0)), eGripOpFailure);
  EXPECT_NEAR(skylight(id)->width(), 1.2, kTol);
  // The drag in plan counts as it is: 0.1 outwards adds 0.2 to the length, without a division by
  // cos 30.
  EXPECT_EQ(moveGrip(id, 6, OdGeVector3d(0, 0.1, 0)), eOk);
  EXPECT_NEAR(skylight(id)->length(), 1.2, kTol);
  EXPECT_EQ(moveGrip(id, 4, OdGeVector3d(0, 5, 0)), eGripOpFailure);
  // An index that belongs to no grip gives eInvalidInput, unlike a known grip with an impossible
  // move, which gives eGripOpFailure.
  EXPECT_EQ(moveGrip(id, 9, OdGeVector3d(0, 0, 0)), eInvalidInput);

  // Turning by a corner: corner 2 (at (4.4, y)) moved about the centre by -10 degrees gives 350.
  skylight(id, OdDb::kForWrite)->setSizes(0.4, true, 0.4, true);
  const OdGePoint2d corner = skylight(id)->getPlacement().corners(0.0)[2];
  const OdGePoint2d centre = at(5, 1);
  OdGeVector2d arm = corner - centre;
  arm.rotateBy(-10.0 * std::numbers::pi / 180.0);
  const OdGePoint2d turned = centre + arm;
  // A grip is moved by a vector and not to a point, hence the difference from the corner's old
  // place.
  EXPECT_EQ(moveGrip(id, 2, OdGeVector3d(turned.x - corner.x, turned.y - corner.y, 0)), eOk);
  // The tolerance is an angle: coordinates near 1e7 are rounded by about 1e-9, which over an arm
  // of 0.265 can turn the result by nearly 1e-8.
  EXPECT_NEAR(skylight(id)->rotation(), 350.0 * std::numbers::pi / 180.0, 1e-7);
  // Rotations are kept from 0 up to but not including a full turn, so -10 degrees must come back
  // as 350.
  EXPECT_GE(skylight(id)->rotation(), 0.0);
  EXPECT_LT(skylight(id)->rotation(), 2.0 * std::numbers::pi);
}

TEST_P(Skylights, MoveKeepsOrChangesTheHost) {
  const OdDbObjectId first = addHipped();
  const OdDbObjectId second =
      addRoof({at(20, 0), at(30, 0), at(30, 8), at(20, 8)}, {30, 30, 30, 30});
  const OdDbObjectId id = addSkylight(first, 5, 1, 0.5, 0.5);
  struct Case {
    bool rehost;
    double dx;
    OdResult result;
    bool onSecond;
    double x;
  };
  // The cases run in this order on one skylight, each starting where the last one left it: 5,
  // refused at 5, then 6, then 6 + 19 = 25, refused at 25.
  const Case cases[] = {
      {false, 20.0, eGripOpFailure, false, 5.0},  // the old host has no slope there
      {false, 1.0, eOk, false, 6.0},              // moved on the old host
      {true, 19.0, eOk, true, 25.0},              // onto the roof under the new point
      {true, 100.0, eGripOpFailure, true, 25.0},  // no roof there: it stays
  };
  for (const Case& c : cases) {
    d.host.rehost = c.rehost;
    EXPECT_EQ(moveGrip(id, VhGripAppData::kWholeEntityIndex, OdGeVector3d(c.dx, 0, 0)), c.result) << c.dx;
    EXPECT_EQ(skylight(id)->hostRoof(), c.onSecond ? second : first) << c.dx;
    EXPECT_NEAR(skylight(id)->location().x - offset(), c.x, kTol) << c.dx;
  }
}

TEST_P(Skylights, TransformationMovesTheCentreOnly) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId id = addSkylight(roofId, 5, 1, 1.0, 1.0, 0.25);
  // The centre is a plan point, so the 3 in z has nowhere to go.
  ASSERT_EQ(skylight(id, OdDb::kForWrite)->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3))), eOk);
  expectPoint(skylight(id)->location(), 6, 3, "moved centre");
  EXPECT_DOUBLE_EQ(skylight(id)->rotation(), 0.25);
}

TEST_P(Skylights, ExportWritesTheFitOrNothing) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId sk1 = addSkylight(roofId, 5, 1, 1.0, 1.0);
  const OdDbObjectId sk4 = addSkylight(roofId, 20, 20, 1.0, 1.0);
  OdDbDatabasePtr target = newElementsTestDatabase();
  ASSERT_TRUE(skylight(sk1)->writePlainEntities(target, 1));
  // A skylight over no slope still reports success although it adds nothing; the single mesh
  // counted below must therefore be SK1's.
  ASSERT_TRUE(skylight(sk4)->writePlainEntities(target, 1));
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(target->getModelSpaceId().openObject().get());
  std::vector<OdDbPolyFaceMeshPtr> meshes;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbPolyFaceMeshPtr m = OdDbPolyFaceMesh::cast(it->objectId().openObject().get()); !m.isNull())
      meshes.push_back(m);
  ASSERT_EQ(meshes.size(), 1u);
  // Four vertices for the outline and four for the thin strip up the slope, one face each.
  EXPECT_EQ(meshes[0]->numVertices(), 8);
  EXPECT_EQ(meshes[0]->numFaces(), 2);
  std::vector<OdGePoint3d> v;
  for (const OdDbObjectId& vid : meshes[0]->vertexIds())
    v.push_back(OdDbPolyFaceMeshVertex::cast(vid.openObject().get())->position());
  ASSERT_EQ(v.size(), 8u);
  // The labels count from 1, so v[0] is vertex 1. The outline is written in the plan order, corner
  // 0 first, and not in the reversed order of the 3D outline.
  expectPoint(OdGePoint2d(v[0].x, v[0].y), 5.5, 0.566987, "vertex 1");
  expectPoint(OdGePoint2d(v[2].x, v[2].y), 4.5, 1.433013, "vertex 3");
  // The line up the slope: 0.001 either side of x = 5.
  expectPoint(OdGePoint2d(v[4].x, v[4].y), 5.001, 0.566987, "vertex 5");
  expectPoint(OdGePoint2d(v[5].x, v[5].y), 4.999, 0.566987, "vertex 6");
  expectPoint(OdGePoint2d(v[6].x, v[6].y), 4.999, 1.433013, "vertex 7");
  // The export is flat: the plan shape at height 0, without the slope's elevation.
  for (const OdGePoint3d& p : v) EXPECT_DOUBLE_EQ(p.z, 0.0);
}

TEST_P(Skylights, Drawings) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId sk1 = addSkylight(roofId, 5, 1, 1.0, 1.0);
  const OdDbObjectId sk3 = addSkylight(roofId, 5, 3, 3.0, 2.0);
  const OdDbObjectId sk4 = addSkylight(roofId, 20, 20, 1.0, 1.0);
  struct Case {
    OdDbObjectId id;
    std::size_t lines;
    bool red;
  };
  // Four sides and the line up the slope; red when it does not fit; nothing over no slope.
  for (const Case& c : {Case{sk1, 5, false}, Case{sk3, 5, true}, Case{sk4, 0, false}}) {
    PreviewDraw preview;
    EXPECT_TRUE(skylight(c.id)->worldDrawTransient(&preview));
    EXPECT_EQ(preview.geometry_.polylines.size(), c.lines);
    const OdCmEntityColor colour = preview.traits.trueColor();
    EXPECT_EQ(colour.isByColor() && colour.red() == 255 && colour.green() == 0, c.red);
  }

  // 3D: the top face with the pane 0.9 of the slope's thickness above the underside along the
  // unit normal (0, -0.5, cos 30), then the lining's four faces.
  RecordingViewportDraw draw;
  skylight(sk1)->drawThermal(&draw, nullptr, OdGiTextStyle());
  const std::vector<RecordedShell>& shells = draw.recorded().shells;
  ASSERT_EQ(shells.size(), 2u);
  ASSERT_EQ(shells[0].vertices.size(), 8u);
  // Each face is its number of vertices followed by their indices: 0 to 3 for the top face, 4 to 7
  // for the pane.
  EXPECT_EQ(shells[0].faceList, (std::vector<OdInt32>{4, 0, 1, 2, 3, 4, 4, 5, 6, 7}));
  // Each of the four lining faces has four vertices of its own, none shared at the corners.
  EXPECT_EQ(shells[1].vertices.size(), 16u);
  VhSkylightObj::Outlines3d outlines;
  skylight(sk1)->getOutlines3d(outlines, true);
  const OdGeVector3d n(0.0, -0.5, kCos30);
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(shells[0].vertices[k].isEqualTo(outlines.first[k], OdGeTol(kTol))) << k;
    // The pane runs the other way round.
    EXPECT_TRUE((shells[0].vertices[7 - k] - outlines.second[k]).isEqualTo(n * 0.27, OdGeTol(kTol))) << k;
  }
  RecordingViewportDraw none;
  skylight(sk4)->drawThermal(&none, nullptr, OdGiTextStyle());
  skylight(sk4)->drawNormal(&none, nullptr, OdGiTextStyle());
  EXPECT_TRUE(none.recorded().shells.empty());
  EXPECT_TRUE(none.recorded().polylines.empty());
  EXPECT_TRUE(none.recorded().polygons.empty());
}

// A roof's skylights and roof guests go with it: moved along (one selected without its roof
// stays), copied onto the copy when selected with it, erased with it.
TEST_P(Skylights, ARoofsSkylightsAndGuestsGoWithItsMoveCopyAndErase) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId other = addRoof({at(20, 0), at(30, 0), at(30, 8), at(20, 8)}, {30, 30, 30, 30});
  const OdDbObjectId sk = addSkylight(roofId, 5, 1, 0.5, 0.5);
  const OdDbObjectId alone = addSkylight(other, 25, 1, 0.5, 0.5);
  VhRoofGuestObjPtr g = VhRoofGuestObj::createObject();
  g->setLevelId(level);
  g->setHost(roofId);
  g->setLocation(at(5, 6));
  const OdDbObjectId guest = appendToModelSpace(d.db, g);
  // Closes the guest at once. The variable lives on to the end of the test and would otherwise
  // keep the object open for write while the manager and the checks open it by its id.
  g.release();
  manager->addRoofGuest(guest);
  manager->attachReactors(true);
  const auto skylightAt = [](const OdDbObjectId& id) { return skylight(id)->location(); };
  const auto guestAt = [](const OdDbObjectId& id) { return VhRoofGuestObj::cast(id.openObject().get())->location(); };

  // Only the roof and the foreign skylight are selected; sk and the guest move because their host
  // does.
  manager->transformEntities({roofId, alone}, OdGeMatrix3d::translation(OdGeVector3d(1.0, 2.0, 0.0)),
                             VhLevelObjManager::kTransformMove);
  expectPoint(skylightAt(sk), 6, 3, "the roof's skylight moves with it");
  expectPoint(guestAt(guest), 6, 8, "the roof's guest moves with it");
  expectPoint(skylightAt(alone), 25, 1, "a skylight without its roof stays");

  // Here the skylight and the guest are selected together with their roof. Each must be copied
  // once and shifted once: (6, 3) becomes (6, 13), not (6, 23).
  manager->transformEntities({roofId, sk, guest, alone}, OdGeMatrix3d::translation(OdGeVector3d(0.0, 10.0, 0.0)),
                             VhLevelObjManager::kTransformMove | VhLevelObjManager::kTransformCopy);
  ASSERT_EQ(manager->roofLinks().size(), 3u);
  ASSERT_EQ(manager->skylightIds().size(), 3u) << "the skylight of the other roof is not copied";
  ASSERT_EQ(manager->roofGuestIds().size(), 2u);
  // Copies are added at the end of the lists. Their ids are taken out now, since the erase below
  // removes entries and shifts the positions.
  const OdDbObjectId skCopy = manager->skylightIds()[2], guestCopy = manager->roofGuestIds()[1];
  // The copied skylight must name the new roof as its host. Had it kept the old one, erasing that
  // roof would take the copy with it.
  const OdDbObjectId roofCopy = skylight(skCopy)->hostRoof();
  EXPECT_NE(roofCopy, roofId);
  EXPECT_TRUE(manager->roofLinks().contains(roofCopy));
  EXPECT_EQ(VhRoofGuestObj::cast(guestCopy.openObject().get())->hostId(), roofCopy);
  expectPoint(skylightAt(skCopy), 6, 13, "the copy of the skylight");
  expectPoint(guestAt(guestCopy), 6, 18, "the copy of the roof guest");
  expectPoint(skylightAt(sk), 6, 3, "the source stays");

  manager->eraseEntities({roofId});
  EXPECT_TRUE(sk.isErased());
  EXPECT_TRUE(guest.isErased());
  EXPECT_FALSE(skCopy.isErased());
  EXPECT_FALSE(guestCopy.isErased());
  EXPECT_FALSE(alone.isErased());
  // Erasing must clear the storey's lists too, not just mark the objects as erased.
  EXPECT_FALSE(manager->skylightIds().contains(sk));
  EXPECT_FALSE(manager->roofGuestIds().contains(guest));
}

// Each test above runs at every one of these offsets, so a calculation that loses precision far
// from the origin fails at 5e6 or 1e7 while it passes at 0.
INSTANTIATE_TEST_SUITE_P(Offsets, Skylights, ::testing::Values(0.0, 5e6, 1e7));

// Adds nothing to the fixture but gives the record tests a suite name of their own, because
// offsets are bound to a whole suite and these tests run at fewer of them.
class SkylightRecords : public Skylights {};

TEST_P(SkylightRecords, FilingAndHostRecord) {
  const OdDbObjectId roofId = addHipped();
  const OdDbObjectId id = addSkylight(roofId, 5, 1, 1.0, 1.2, 0.5);
  {
    // The block closes the skylight after writing, before it is opened for read below.
    VhSkylightObjPtr s = skylight(id, OdDb::kForWrite);
    s->setCurtainWallCode(3);
    // This number is read back as shadowStructure().
    s->setAuxStructureNumber(8);
  }
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  skylight(id)->dwgOutFields(&out);
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  // The reader works on the writer's buffer, so the fields must be read in exactly the order they
  // were written.
  in.attach(out.buffer());
  VhSkylightObjPtr back = VhSkylightObj::createObject();
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_EQ(back->hostRoof(), roofId);
  EXPECT_DOUBLE_EQ(back->rotation(), 0.5);
  EXPECT_DOUBLE_EQ(back->length(), 1.2);
  EXPECT_TRUE(back->ownLength());
  EXPECT_EQ(back->curtainWallCode(), 3);
  EXPECT_EQ(back->shadowStructure(), 8);

  // Version 1 stops after the length; version 3 is refused.
  for (const OdInt16 version : {OdInt16(1), OdInt16(3)}) {
    OdDbMemoryFiler w(OdDb::kCopyFiler, d.db);
    // The qualified call writes only the base class's part; the skylight's own fields then follow
    // by hand in the old layout, beginning with the version.
    skylight(id)->VhSelectableObj::dwgOutFields(&w);
    w.wrInt16(version);
    w.wrSoftPointerId(roofId);
    w.wrPoint2d(at(5, 1));
    w.wrInt32(7);
    w.wrInt32(2);
    w.wrDouble(0.9);
    w.wrBool(true);
    w.wrDouble(1.1);
    OdDbMemoryFiler r(OdDb::kCopyFiler, d.db);
    r.attach(w.buffer());
    VhSkylightObjPtr old = VhSkylightObj::createObject();
    // Apart from the version both records hold the same data, so the version alone decides. A
    // refused read promises no field values, which is why the loop goes on without checking them.
    EXPECT_EQ(old->dwgInFields(&r), version == 1 ? eOk : eMakeMeProxy);
    if (version != 1) continue;
    EXPECT_EQ(old->structureNumber(), 7);
    EXPECT_DOUBLE_EQ(old->length(), 1.1);
    // Fields the old record does not hold keep their defaults: no own length, no code, no
    // rotation.
    EXPECT_FALSE(old->ownLength());
    EXPECT_EQ(old->curtainWallCode(), 0);
    EXPECT_DOUBLE_EQ(old->rotation(), 0.0);
  }

  // The host's record: bytes 8 to 15 are not read; another kind changes nothing.
  vhSkylightParams p{};
  p.structureNumber = 5;
  p.shadowStructure = 6;
  p.hostRoofHandle = 0xDEAD;
  p.width = 0.6;
  p.length = 0.7;
  p.ownWidth = 1;
  p.curtainWallCode = 9;
  vhEntityData record{};
  record.kind = VH_KIND_SKYLIGHT;
  record.payload = &p;
  skylight(id, OdDb::kForWrite)->setFromHostRecord(&record);
  vhSkylightParams got{};
  skylight(id)->getParams(got);
  EXPECT_EQ(got.structureNumber, 5);
  EXPECT_EQ(got.shadowStructure, 6);
  // The 0xDEAD in the record was passed over: the skylight still reports the handle of its real
  // roof.
  EXPECT_EQ(got.hostRoofHandle, static_cast<std::uint64_t>(roofId.getHandle()));
  EXPECT_DOUBLE_EQ(got.width, 0.6);
  EXPECT_FALSE(got.ownLength);
  EXPECT_EQ(got.curtainWallCode, 0);  // glazing of kind 6 reports no code
  // The code is stored all the same; only getParams holds it back.
  EXPECT_EQ(skylight(id)->curtainWallCode(), 9);
  record.kind = VH_KIND_WINDOW;
  // The record points at p, so it now carries the new width; the width stays 0.6 because the kind
  // is looked at first.
  p.width = 2.0;
  skylight(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_DOUBLE_EQ(skylight(id)->width(), 0.6);
}

TEST_P(SkylightRecords, StoreyListsTheRoofsSkylights) {
  const OdDbObjectId first = addHipped();
  const OdDbObjectId second = addRoof({at(20, 0), at(30, 0), at(30, 8), at(20, 8)}, {30, 30, 30, 30});
  const OdDbObjectId a = addSkylight(first, 5, 1, 0.5, 0.5);
  const OdDbObjectId b = addSkylight(second, 25, 1, 0.5, 0.5);
  const OdDbObjectId c = addSkylight(first, 3, 1, 0.5, 0.5);
  // Listing a skylight a second time must not repeat it: the list below holds a once, in the order
  // of adding.
  manager->addSkylight(a);
  EXPECT_EQ(manager->getSkylightsOfRoof(first), (OdDbObjectIdArray{a, c}));
  EXPECT_EQ(manager->getSkylightsOfRoof(second), (OdDbObjectIdArray{b}));
  // A null roof gives an empty list and no error.
  EXPECT_TRUE(manager->getSkylightsOfRoof(OdDbObjectId()).isEmpty());
  EXPECT_TRUE(manager->getRoofGuestsOfRoof(first).isEmpty());
  // An erased skylight leaves the list with the storey's after-edit pass.
  skylight(a, OdDb::kForWrite)->erase();
  manager->updateAfterEdit(OdDbObjectIdArray{a}, true, false, true);
  EXPECT_EQ(manager->getSkylightsOfRoof(first), (OdDbObjectIdArray{c}));
  // Something else in the skylight list is a fault of the list's keeping.
  manager->skylightIds().push_back(first);
  EXPECT_THROW(manager->getSkylightsOfRoof(first), OdError);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SkylightRecords, ::testing::Values(0.0, 1e7));

}  // namespace
