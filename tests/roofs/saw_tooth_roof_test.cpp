// Saw-tooth roofs on a flat 20 x 8 roof (elevation 3.0, 0.3 thick) at offsets as large as a
// drawing's coordinates: the fit test, the hand-worked tooth, the geometry of the four profiles,
// the hosts that carry a roof, the placement of the first and last teeth, volumes against the
// exact integral of the shells' faces, the windows within their faces, the shells and window
// groups, the drawings, the grips, the export, the filing and the host record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "elements/vh_level_obj.h"
#include "elements_test_support.h"
#include "engine/vh_entity_data_list.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "roof_fixture.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_trasp.h"

namespace {

// Offsets reach 1e7, where neighbouring doubles lie about 2e-9 apart. A tolerance of 1e-6 leaves
// room for the rounding of a few steps and still shows a real loss of precision.
constexpr double kTol = 1e-6;
constexpr double kPi = std::numbers::pi;
const double kDeg = kPi / 180.0;

// The scenario's tooth: 4 wide, gap 1, 6 long, faces 30 and 60 degrees, every part of structure
// 1 and 0.3 thick; face 1 with two windows 1.0 x 0.8 of glazing 9.
vhSawToothRoofParams exampleParams(int teeth = 3) {
  // The braces start the record from zero, so what is not set below stays off. Face 2 in
  // particular has a window count of 0 until a test sets one.
  vhSawToothRoofParams p{};
  p.toothCount = static_cast<std::uint16_t>(teeth);
  p.toothWidth = 4.0;
  p.toothGap = 1.0;
  p.toothLength = 6.0;
  // Both faces get window structure 9, although only face 1 has windows. The structure-change test
  // relies on this: it expects face 2 still at 9 after a change to face 1's windows.
  for (vhSawToothFaceParams* f : {&p.face1, &p.face2}) {
    f->structure = 1;
    f->thickness = 0.3;
    f->windowStructure = 9;
  }
  p.face1.slopeAngle = 30.0;
  p.face2.slopeAngle = 60.0;
  // Two windows 1.0 wide take 2.0 of the inner length 5.4, and their height 0.8 is well under the
  // first inner face's 2.644486. The example therefore fits with room to spare, and a case can
  // break one limit at a time.
  p.face1.windowCount = 2;
  p.face1.windowWidth = 1.0;
  p.face1.windowHeight = 0.8;
  // The end walls shorten the tooth on the inside: 6 - 0.3 - 0.3 = 5.4 is the length the windows
  // have to share.
  for (vhSawToothEndParams* e : {&p.end1, &p.end2}) {
    e->structure = 1;
    e->thickness = 0.3;
  }
  return p;
}

// The hand-worked tooth: thicknesses 0.1 everywhere, no windows.
vhSawToothRoofParams thinParams(int teeth = 1) {
  // Everything but the thicknesses and the windows comes from the example. The inner length
  // becomes 6 - 0.1 - 0.1 = 5.8, the figure behind the hand-worked net areas and the inner volume.
  vhSawToothRoofParams p = exampleParams(teeth);
  p.face1.thickness = p.face2.thickness = p.end1.thickness = p.end2.thickness = 0.1;
  p.face1.windowCount = 0;
  return p;
}

// Most limits are tested by a pair of cases, one just inside and one just outside. The fit test is
// static and takes parameters alone, so no drawing or host roof is needed here.
TEST(SawToothFit, EdgeCasesOfTheFitTest) {
  struct Case {
    const char* what;
    // A plain function pointer, to which a lambda converts only if it captures nothing. Each case
    // must therefore write its values out as constants.
    void (*change)(vhSawToothRoofParams&);
    bool fits;
  };
  // The example's inner length is 6 - 0.3 - 0.3 = 5.4; at 30/60 with 0.3 thick faces the first
  // inner face is 2.644486 long on the slant, the second 1.526795; an upright first face beside
  // 45 degrees leaves the inner base e = 4 - 0.3 - 0.3 / sin 45 = 3.275736.
  const Case cases[] = {
      {"the example", [](vhSawToothRoofParams&) {}, true},
      {"no windows, whatever their sizes",
       [](vhSawToothRoofParams& p) {
         // With a count of 0 the sizes must not be looked at: 100.0 is far beyond both the inner
         // length and the slant heights, yet the tooth fits.
         p.face1.windowCount = 0;
         p.face1.windowWidth = p.face1.windowHeight = p.face2.windowWidth = 100.0;
       },
       true},
      {"no windows, end walls thicker than the tooth",
       [](vhSawToothRoofParams& p) {
         // The walls take 4.0 + 2.5 = 6.5 of a 6 long tooth, which leaves an inner length of -0.5.
         // The windows are removed so that the refusal has to come from the walls themselves.
         p.face1.windowCount = 0;
         p.end1.thickness = 4.0;
         p.end2.thickness = 2.5;
       },
       false},
      {"face 1 windows filling the inner length", [](vhSawToothRoofParams& p) { p.face1.windowWidth = 2.7; }, true},
      {"face 1 windows a unit longer", [](vhSawToothRoofParams& p) { p.face1.windowWidth = 3.2; }, false},
      {"face 2 windows filling the inner length",
       [](vhSawToothRoofParams& p) {
         // Three windows of 1.8 make exactly the inner length 5.4, so equality has to count as
         // fitting. The height 0.5 stays below the second inner face's 1.526795 and plays no part
         // in the result.
         p.face2.windowCount = 3;
         p.face2.windowWidth = 1.8;
         p.face2.windowHeight = 0.5;
       },
       true},
      {"face 2 windows a unit longer",
       [](vhSawToothRoofParams& p) {
         // Three windows of 1.8 + 1/3 take 6.4, one unit more than the inner length 5.4.
         p.face2.windowCount = 3;
         p.face2.windowWidth = 1.8 + 1.0 / 3.0;
         p.face2.windowHeight = 0.5;
       },
       false},
      {"face 1 at 0.0005 degrees", [](vhSawToothRoofParams& p) { p.face1.slopeAngle = 0.0005; }, false},
      {"face 2 at 0.0005 degrees", [](vhSawToothRoofParams& p) { p.face2.slopeAngle = 0.0005; }, false},
      {"both faces upright",
       [](vhSawToothRoofParams& p) {
         // Two upright faces never meet in a ridge. Face 1 loses its windows so that the angles
         // alone decide the case.
         p.face1.slopeAngle = p.face2.slopeAngle = 90.0;
         p.face1.windowCount = 0;
       },
       false},
      {"face 1 windows as high as the first inner face", [](vhSawToothRoofParams& p) { p.face1.windowHeight = 2.64; },
       true},
      {"face 1 windows higher", [](vhSawToothRoofParams& p) { p.face1.windowHeight = 2.65; }, false},
      {"face 2 windows as high as the second inner face",
       [](vhSawToothRoofParams& p) {
         // The height 1.52 is just under the second inner face's slant length 1.526795, and the
         // 1.53 of the next case is just over it. One window 1.0 wide keeps the length out of the
         // question.
         p.face2.windowCount = 1;
         p.face2.windowWidth = 1.0;
         p.face2.windowHeight = 1.52;
       },
       true},
      {"face 2 windows higher",
       [](vhSawToothRoofParams& p) {
         p.face2.windowCount = 1;
         p.face2.windowWidth = 1.0;
         p.face2.windowHeight = 1.53;
       },
       false},
      {"upright face 1, its windows within tan 45 e",
       [](vhSawToothRoofParams& p) {
         // An upright face 1 is as high inside as the other face climbs over the inner base: tan
         // 45 * 3.275736 = 3.275736. So 3.27 fits, and 3.28 in the next case does not.
         p.face1.slopeAngle = 90.0;
         p.face2.slopeAngle = 45.0;
         p.face1.windowHeight = 3.27;
       },
       true},
      {"upright face 1, its windows higher",
       [](vhSawToothRoofParams& p) {
         p.face1.slopeAngle = 90.0;
         p.face2.slopeAngle = 45.0;
         p.face1.windowHeight = 3.28;
       },
       false},
      {"upright face 1, face 2 windows within e / cos 45",
       [](vhSawToothRoofParams& p) {
         // Face 2 now spans the whole inner base on the slant: 3.275736 / cos 45 = 4.632590. So
         // 4.63 fits and 4.64 does not, while face 1 keeps its 0.8 high windows, which fit in both
         // cases.
         p.face1.slopeAngle = 90.0;
         p.face2.slopeAngle = 45.0;
         p.face2.windowCount = 1;
         p.face2.windowWidth = 1.0;
         p.face2.windowHeight = 4.63;
       },
       true},
      {"upright face 1, face 2 windows longer",
       [](vhSawToothRoofParams& p) {
         p.face1.slopeAngle = 90.0;
         p.face2.slopeAngle = 45.0;
         p.face2.windowCount = 1;
         p.face2.windowWidth = 1.0;
         p.face2.windowHeight = 4.64;
       },
       false},
      {"upright face 2, face 1 windows within e / cos 45",
       [](vhSawToothRoofParams& p) {
         // The mirror image of the two cases before: the upright face is now the second one, and
         // face 1 gets the slant length 4.632590. Face 1 already has windows, so the height is all
         // that changes.
         p.face1.slopeAngle = 45.0;
         p.face2.slopeAngle = 90.0;
         p.face1.windowHeight = 4.63;
       },
       true},
      {"upright face 2, face 1 windows longer",
       [](vhSawToothRoofParams& p) {
         p.face1.slopeAngle = 45.0;
         p.face2.slopeAngle = 90.0;
         p.face1.windowHeight = 4.64;
       },
       false},
      // Windows of no size, and sizes that are no numbers, never fit.
      {"windows 0 wide", [](vhSawToothRoofParams& p) { p.face1.windowWidth = 0.0; }, false},
      {"windows 0 high", [](vhSawToothRoofParams& p) { p.face1.windowHeight = 0.0; }, false},
      {"65535 windows 0 wide",
       [](vhSawToothRoofParams& p) {
         // 65535 is the largest count a 16-bit field holds. Times a width of 0 the windows' total
         // length is 0, which would pass a check of the sum alone, so the width has to be refused
         // for itself.
         p.face1.windowCount = 65535;
         p.face1.windowWidth = 0.0;
       },
       false},
      {"angle no number", [](vhSawToothRoofParams& p) { p.face2.slopeAngle = std::nan(""); }, false},
      {"infinite width", [](vhSawToothRoofParams& p) { p.toothWidth = INFINITY; }, false},
      {"tooth 0 wide", [](vhSawToothRoofParams& p) { p.toothWidth = 0.0; }, false},
      {"tooth -1 long", [](vhSawToothRoofParams& p) { p.toothLength = -1.0; }, false},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh example. Changes that piled up from row to row would let one
    // misfit decide all the later rows.
    vhSawToothRoofParams p = exampleParams();
    c.change(p);
    EXPECT_EQ(VhSawToothRoofObj::parametersFit(p), c.fits) << c.what;
  }
}

// Compares the computed profile with formulas worked out separately for each pair of angles, then
// the plan corners with positions built from the same values. The location and the direction are
// given directly, so no host roof takes part.
TEST(SawToothGeometry, TheFourProfiles) {
  struct Case {
    const char* what;
    double a1, a2, width, t1, t2;
    // The profile type as the table expects it: 0 for an upright first face, 1 for an upright
    // second face, 2 where both faces slope, whether their angles are equal or not.
    int type;
    // The outer runs and ridge height come first, then the inner feet's offsets f and g, the shift
    // s of the inner ridge against the outer one, and the inner runs and height. They are tied
    // together by f + q1 = r1 + s; at 30 and 60 degrees 0.2 + 2.763397 = 3 - 0.036603.
    double r1, r2, H, f, g, s, q1, q2, Hi;
  };
  // The sine and also the cosine of 45 degrees. A face 0.1 thick at 45 degrees cuts the base line
  // over a width of 0.1 / r45 = 0.141421.
  const double r45 = std::sqrt(0.5);
  // The ridge shift for two 0.1 thick faces at 30 and 60 degrees: 0.1 * (0.5 - 0.866025) =
  // -0.036603, so the inner ridge lies a little towards the first foot.
  const double s3060 = 0.1 * (std::cos(60 * kDeg) - std::cos(30 * kDeg));
  const Case cases[] = {
      {"upright first face", 90, 45, 2, 0.2, 0.1, 0, 0, 2, 2, 0.2, -0.1 / r45, 0.2, 0, 2 - 0.1 / r45 - 0.2,
       2 - 0.1 / r45 - 0.2},
      {"upright second face", 45, 90, 2, 0.1, 0.2, 1, 2, 0, 2, 0.1 / r45, -0.2, -0.2, 2 - 0.1 / r45 - 0.2, 0,
       2 - 0.1 / r45 - 0.2},
      {"30 and 60", 30, 60, 4, 0.1, 0.1, 2, 3, 1, 3 * std::tan(30 * kDeg), 0.2, -0.1 / std::sin(60 * kDeg), s3060,
       3 - 0.2 + s3060, -0.1 / std::sin(60 * kDeg) + 1 - s3060, std::tan(60 * kDeg) * (-0.1 / std::sin(60 * kDeg) + 1 - s3060)},
      {"40 and 40", 40, 40, 4, 0.1, 0.1, 2, 2, 2, 2 * std::tan(40 * kDeg), 0.1 / std::sin(40 * kDeg),
       -0.1 / std::sin(40 * kDeg), 0, 2 - 0.1 / std::sin(40 * kDeg), 2 - 0.1 / std::sin(40 * kDeg),
       std::tan(40 * kDeg) * (2 - 0.1 / std::sin(40 * kDeg))},
  };
  // The same profiles are computed near the origin and far from it. The nine values are lengths
  // within the tooth, so the offset must not show in them.
  for (const double offset : {0.0, 5e6, 1e7}) {
    const OdGePoint2d P(offset + 2, offset + 1);
    for (const Case& c : cases) {
      // The thin tooth supplies what the table does not name: length 6 and end walls 0.1, from
      // which the 3.0, 2.9 and 0.1 in the corner checks below follow.
      vhSawToothRoofParams p = thinParams();
      p.face1.slopeAngle = c.a1;
      p.face2.slopeAngle = c.a2;
      p.toothWidth = c.width;
      p.face1.thickness = c.t1;
      p.face2.thickness = c.t2;
      // (0.6, 0.8) is a unit vector off both axes, so a mix-up of x and y, or of the direction and
      // its perpendicular, shows in the corner checks.
      const VhSawToothRoofObj::GeomPtr g = makeSawToothGeomData(p, P, OdGeVector2d(0.6, 0.8), 0.3);
      // The checks below dereference the result, so a missing one has to end the test here.
      ASSERT_TRUE(g) << c.what;
      EXPECT_EQ(g->profileType, c.type) << c.what;
      // The order here must match the order of the wanted values below, as the two arrays are
      // compared index by index. The value number in a failure message counts from 0 for run1 to 8
      // for the inner ridge height.
      const double got[] = {g->run1, g->run2, g->ridgeHeight, g->innerFootOffset, g->innerFoot2Offset,
                            g->ridgeShift, g->innerRun1, g->innerRun2, g->innerRidgeHeight};
      const double want[] = {c.r1, c.r2, c.H, c.f, c.g, c.s, c.q1, c.q2, c.Hi};
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(got[k], want[k], kTol) << c.what << " value " << k;
      // The inner base is what the faces' thicknesses leave of the width.
      EXPECT_NEAR(g->innerRun1 + g->innerRun2, c.width - g->innerFootOffset + g->innerFoot2Offset, kTol) << c.what;
      // The plan corners, relative to the location.
      const OdGeVector2d d(0.6, 0.8), side(-0.8, 0.6);
      // The perpendicular is the direction turned a quarter counter-clockwise: (0.6, 0.8) becomes
      // (-0.8, 0.6).
      EXPECT_TRUE(g->perpendicular.isEqualTo(side, OdGeTol(kTol)));
      // The location is the middle of the first foot line, so the corners lie half the tooth
      // length, 3.0, to either side. Corner 3 is on the perpendicular's side at the far foot, one
      // tooth width along the direction.
      EXPECT_TRUE((g->outerCorner3 - P).isEqualTo(side * 3.0 + d * c.width, OdGeTol(kTol))) << c.what;
      // Inner corner 1 is on the other side, moved in by the end wall: 3.0 - 0.1 = 2.9. Along the
      // direction it starts at the first inner foot f.
      EXPECT_TRUE((g->innerCorner1 - P).isEqualTo(d * c.f - side * 2.9, OdGeTol(kTol))) << c.what;
      // From the outer ridge's end to the inner one's: along the direction f + q1 - r1, which is
      // the ridge shift, and 0.1 inwards past the end wall.
      EXPECT_TRUE((g->innerRidge1 - g->ridge1).isEqualTo(d * (c.f + c.q1 - c.r1) + side * 0.1, OdGeTol(kTol)))
          << c.what;
    }
  }
}

// Input from which no finite tooth can be computed must give an empty pointer, not a record
// holding NaN or infinity. The fit test is not consulted here; the geometry function has to refuse
// by itself.
TEST(SawToothGeometry, ParametersWithoutAFiniteToothGiveNone) {
  struct Case {
    const char* what;
    void (*spoil)(vhSawToothRoofParams&);
  };
  const Case cases[] = {
      {"width no number", [](vhSawToothRoofParams& p) { p.toothWidth = std::nan(""); }},
      {"width 0", [](vhSawToothRoofParams& p) { p.toothWidth = 0.0; }},
      {"length 0", [](vhSawToothRoofParams& p) { p.toothLength = 0.0; }},
      {"gap below 0", [](vhSawToothRoofParams& p) { p.toothGap = -0.5; }},
      {"infinite thickness", [](vhSawToothRoofParams& p) { p.face2.thickness = INFINITY; }},
      {"angle no number", [](vhSawToothRoofParams& p) { p.face1.slopeAngle = std::nan(""); }},
      {"face 1 flat", [](vhSawToothRoofParams& p) { p.face1.slopeAngle = 0.0; }},
      {"both faces flat", [](vhSawToothRoofParams& p) { p.face1.slopeAngle = p.face2.slopeAngle = 0.0; }},
      {"both faces upright", [](vhSawToothRoofParams& p) { p.face1.slopeAngle = p.face2.slopeAngle = 90.0; }},
  };
  // The unspoiled example must give geometry. Without this check a function that always returned
  // nothing would pass the whole table.
  EXPECT_TRUE(makeSawToothGeomData(exampleParams(), OdGePoint2d(), OdGeVector2d(1, 0), 0.3));
  for (const Case& c : cases) {
    // A fresh example for each case, so exactly one kind of bad value is present at a time.
    vhSawToothRoofParams p = exampleParams();
    c.spoil(p);
    EXPECT_FALSE(makeSawToothGeomData(p, OdGePoint2d(), OdGeVector2d(1, 0), 0.3)) << c.what;
  }
}

// The rule for a slope that can carry teeth, tested on bare slope records without a roof around
// them.
TEST(SawToothGeometry, SlopesThatCarryTeeth) {
  struct Case {
    const char* what;
    // The flags count before the angle. In the first row the record holds 30 degrees but is not
    // marked as sloped, and it is still flat. In the last two rows the angle is 0, yet being
    // excluded or having no outline rules the slope out.
    bool outline, excluded, sloped;
    double angle;
    bool flat;
  };
  const Case cases[] = {
      {"flat", true, false, false, 30.0, true},         {"sloped at 0.01", true, false, true, 0.01, true},
      {"sloped at 0.011", true, false, true, 0.011, false}, {"excluded", true, true, false, 0.0, false},
      {"without an outline", false, false, false, 0.0, false},
  };
  for (const Case& c : cases) {
    RoofSlope slope;
    // A slope without an outline keeps the empty default, which is what the last row tests. A
    // triangle is enough for the others.
    if (c.outline) slope.outline.outer = {OdGePoint2d(0, 0), OdGePoint2d(1, 0), OdGePoint2d(1, 1)};
    slope.record.excluded = c.excluded ? 1 : 0;
    slope.record.sloped = c.sloped ? 1 : 0;
    slope.record.slopeAngle = c.angle;
    EXPECT_EQ(VhSawToothRoofObj::isFlatSlope(slope), c.flat) << c.what;
  }
}

// The fixture for the tests that need a drawing: it adds a host roof, saw-tooth roofs on it, and
// glazing in the catalogue. The test parameter is the offset that at() adds to the coordinates.
class SawTooth : public RoofElements<VhSawToothRoofObj> {
protected:
  // RF1 of the scenario at the offset: (0, -3) to (20, 5), flat, 0.3 thick, elevation 3.0.
  OdDbObjectId addFlat(const std::vector<OdGePoint2d>& outline = {}, const std::vector<double>& pitches = {}) {
    // Points are moved by the offset here, so callers write their outlines in local coordinates
    // near the origin.
    std::vector<OdGePoint2d> points;
    for (const OdGePoint2d& q :
         outline.empty() ? std::vector<OdGePoint2d>{{0, -3}, {20, -3}, {20, 5}, {0, 5}} : outline)
      points.push_back(at(q.x, q.y));
    // One pitch belongs to each edge, so the default list of zeros has to be as long as the
    // outline. Zeros throughout make the roof flat.
    const OdDbObjectId id = addRoof(points, pitches.empty() ? std::vector<double>(points.size(), 0.0) : pitches);
    roof(id, OdDb::kForWrite)->setElevationMeasure(3.0);
    return id;
  }
  // The direction defaults to +x. A zero vector stores no direction, and the teeth then take
  // theirs from the host's outline.
  OdDbObjectId addSawTooth(const OdDbObjectId& roofId, double x, double y, const vhSawToothRoofParams& p,
                           const OdGeVector2d& direction = OdGeVector2d(1, 0)) {
    // Host, direction and location are set while the object is still outside the drawing. It is
    // registered as a roof guest last, because that takes the id which appending gives it.
    VhSawToothRoofObjPtr s = VhSawToothRoofObj::createObject();
    s->setLevelId(level);
    s->setParameters(&p);
    s->setHost(roofId);
    s->setDirection(direction);
    s->setLocation(at(x, y));
    const OdDbObjectId id = appendToModelSpace(d.db, s);
    manager->addRoofGuest(id);
    return id;
  }
  // The returned pointer keeps the object open as long as it lives. The tests mostly use it as a
  // temporary, so an object opened for writing is closed again at the end of the statement, before
  // the next line opens it for reading.
  static VhSawToothRoofObjPtr saw(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return element(id, mode);
  }
  // The catalogue is keyed by number and kind together. Until a test calls this, glazing 9 is just
  // a number stored in the parameters.
  void addGlazing(int number, int kind) {
    d.host.add(std::make_unique<VhStrTrasp>(number, number, OdString(u"glass"), 0, 1, kind, 1.2));
  }
};

// Follows one tooth from its profile to volumes, areas, plan outlines and azimuths, against
// numbers worked out by hand. The tolerance is 1e-5 because the wanted values are written to six
// decimals.
TEST_P(SawTooth, HandWorkedTooth) {
  const OdDbObjectId roofId = addFlat();
  const OdDbObjectId id = addSawTooth(roofId, 2, 1, thinParams());
  const VhSawToothRoofObj::GeomPtr g = saw(id)->geometry();
  ASSERT_TRUE(g);
  struct Value {
    double got, want;
    const char* name;
  };
  const std::shared_ptr<VhSawToothRoofObj::GeomData2Export> e = saw(id)->makeGeomData2Export();
  // Gross volume: 4 * 1.732051 / 2 * 6 = 20.784610. Inner volume: base 3.684529 times (1.595448 /
  // 2 + 0.3) times length 5.8, where 0.3 is the depth of the opening through the roof. Net face 1:
  // slant 2.763397 / cos 30 = 3.190897, plus that 0.3, times 5.8 = 20.2472. Net face 2: slant
  // 1.842265 plus 0.3, times 5.8 = 12.425137.
  for (const Value& v :
       {Value{g->run1, 3, "r1"}, Value{g->run2, 1, "r2"}, Value{g->ridgeHeight, 1.732051, "H"},
        Value{g->innerFootOffset, 0.2, "f"}, Value{g->innerFoot2Offset, -0.115470, "g"},
        Value{g->ridgeShift, -0.036603, "s"}, Value{g->innerRun1, 2.763397, "q1"},
        Value{g->innerRun2, 0.921132, "q2"}, Value{g->innerRidgeHeight, 1.595448, "Hi"},
        Value{saw(id)->getGrossVolume(), 20.784610, "gross volume"},
        Value{saw(id)->getInnerVolume(), 23.458665, "inner volume"}, Value{e->grossAreaFace1, 20.784610, "face 1"},
        Value{e->grossAreaFace2, 12.0, "face 2"}, Value{e->netAreaFace1, 20.247200, "net face 1"},
        Value{e->netAreaFace2, 12.425137, "net face 2"}, Value{e->grossAreaEnd, 3.464102, "end"},
        Value{e->netAreaEnd, (2.763397 + 0.921132) * (1.595448 * 0.5 + 0.3), "net end"},
        Value{e->windowAreaFace1, 0.0, "no windows"}})
    EXPECT_NEAR(v.got, v.want, 1e-5) << v.name;
  // The footprint: P0 (2, 4), P1 (2, -2), P2 (6, -2), P3 (6, 4); the ridge at x = 5.
  const std::vector<std::vector<OdGePoint2d>> outer = saw(id)->getPlanOutlines(false);
  ASSERT_EQ(outer.size(), 1u);
  const double want[4][2] = {{2, 4}, {2, -2}, {6, -2}, {6, 4}};
  // The corners must come in this order, not merely be present: P0 and P1 on the first foot line,
  // P2 and P3 on the far one.
  for (int k = 0; k < 4; ++k) expectPoint(outer[0][k], want[k][0], want[k][1], "outer corner");
  // The outer ridge lies one run from the first foot: 2 + 3 = 5.
  expectPoint(g->ridge0, 5, 4, "R0");
  const std::vector<std::vector<OdGePoint2d>> inner = saw(id)->getPlanOutlines(true);
  // Q0 is P0 moved in by f = 0.2 along the tooth's width and by the end wall 0.1 along its length.
  // Q2 lies one inner base, 2.763397 + 0.921132 = 3.684529, further on at the opposite end wall.
  expectPoint(inner[0][0], 2.2, 3.9, "Q0");
  expectPoint(inner[0][2], 2.2 + 3.684529, -1.9, "Q2");
  // The faces look west and east, the ends south and north.
  EXPECT_NEAR(e->azimuthFace1, 1.5 * kPi, kTol);
  // Azimuths run clockwise from north, which is +y: east is a quarter turn, south a half and west
  // three quarters.
  EXPECT_NEAR(e->azimuthFace2, 0.5 * kPi, kTol);
  EXPECT_NEAR(e->azimuthEnd1, kPi, kTol);
  EXPECT_NEAR(e->azimuthEnd2, 0.0, kTol);
}

// Goes from the question whether a roof can carry teeth, over where they may stand and which way
// they run, to the outlines and holes they leave in the host's two surfaces.
TEST_P(SawTooth, HostsPlacementAndDirection) {
  // Mono-pitch roofs rising along +y: 0.01 degrees carries teeth, 0.011 does not.
  for (const auto& [angle, carries] : {std::pair{0.01, true}, std::pair{0.011, false}}) {
    // The first edge runs along the south side at y = -3 and is the one with a pitch, so the roof
    // rises towards +y.
    const OdDbObjectId roofId = addFlat({}, {angle, 0, 0, 0});
    const OdDbObjectId id = addSawTooth(roofId, 2, 1, exampleParams());
    EXPECT_EQ(saw(id, OdDb::kForWrite)->rebuildGeometry(), carries) << angle;
    EXPECT_EQ(saw(id)->isValidHost(roofId), carries) << angle;
    EXPECT_EQ(saw(id)->getPlanOutlines(false).size(), carries ? 3u : 0u) << angle;
    // The checks below are about a roof that cannot carry teeth: it must answer with zeros and
    // empty lists, not with leftovers of an earlier geometry.
    if (carries) continue;
    EXPECT_EQ(saw(id)->getGrossVolume(), 0.0);
    EXPECT_TRUE(saw(id)->getFacePolygons3d().empty());
    // A freshly made export record is the yardstick, and the comparison by bytes covers its
    // members without listing them.
    const VhSawToothRoofObj::GeomData2Export zero;
    EXPECT_EQ(std::memcmp(saw(id)->makeGeomData2Export().get(), &zero, sizeof zero), 0);
  }

  // An L-shaped roof: the notch between x = 6 and 13 reaches down to y = 0.
  const OdDbObjectId notched =
      addFlat({{0, -3}, {20, -3}, {20, 5}, {13, 5}, {13, 0}, {6, 0}, {6, 5}, {0, 5}});
  const OdDbObjectId roofId = addFlat();
  const OdDbObjectId id = addSawTooth(roofId, 2, 1, exampleParams());
  struct Case {
    const char* what;
    bool notch;
    double x, y;
    int teeth;
    bool fits;
  };
  // Teeth follow each other at width plus gap, 4 + 1 = 5. Three from x = 2 start at 2, 7 and 12
  // and end at 16; a fourth runs from 17 to 21, past the edge at 20. Across, they reach 3 to each
  // side: at y = 1 from -2 to 4, at y = -1 down to -4, below the edge at -3. In the notched roof
  // the middle tooth, 7 to 11, lies across the notch and still does not spoil the fit.
  const Case cases[] = {
      {"the scenario's three teeth", false, 2, 1, 3, true},
      {"a fourth tooth reaching x = 21", false, 2, 1, 4, false},
      {"the first tooth over the west edge", false, -0.5, 1, 3, false},
      {"the foot line over the south edge", false, 2, -1, 3, false},
      {"the middle tooth over the notch, the first and last inside", true, 2, 1, 3, true},
      {"no teeth", false, 2, 1, 0, false},
  };
  for (const Case& c : cases) {
    const vhSawToothRoofParams p = exampleParams(c.teeth);
    // The number of teeth comes from the object itself, so it has to be set before the question is
    // asked. Roof, position and direction are passed in, so the object's own host and location
    // stay as they were.
    saw(id, OdDb::kForWrite)->setParameters(&p);
    EXPECT_EQ(saw(id)->canPlaceAt(c.notch ? notched : roofId, at(c.x, c.y), OdGeVector2d(1, 0)), c.fits) << c.what;
  }

  // Without a stored direction the teeth follow the longest edge, pointing right; an edge
  // running straight up or down keeps its sense (the slope's outline decides which).
  const OdDbObjectId tall = addFlat({{0, 0}, {4, 0}, {4, 30}, {0, 29}});
  // The longest edge runs from (0, 0) to (-16, -12) and is 20 long, in direction (-0.8, -0.6).
  // That points left, so it is reversed to (0.8, 0.6). The next longest edge is about 17.09.
  const OdDbObjectId skew = addFlat({{0, 0}, {-16, -12}, {-16, -4}, {0, 2}});
  struct DirectionCase {
    OdDbObjectId roof;
    double x, y, dx, dy;
  };
  for (const DirectionCase& c : {DirectionCase{roofId, 2, 1, 1, 0}, DirectionCase{tall, 2, 1, 0, 1},
                                 DirectionCase{skew, -3, -1, 0.8, 0.6}}) {
    // The zero vector overrides the default +x, so the direction has to come from the host.
    const OdDbObjectId free = addSawTooth(c.roof, c.x, c.y, exampleParams(1), OdGeVector2d());
    const VhSawToothRoofObj::GeomPtr g = saw(free)->geometry();
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->direction.x, c.dx, kTol) << c.dx << " " << c.dy;
    // The sign of y is left open, because the sense of an upright edge depends on the order of the
    // outline's corners. For the skew roof the check of x still settles the sense.
    EXPECT_NEAR(std::fabs(g->direction.y), c.dy, kTol) << c.dx << " " << c.dy;
    // The direction taken from the host goes into the geometry alone. The stored one stays zero,
    // so the teeth remain free.
    EXPECT_TRUE(saw(free)->direction().isZeroLength());
  }

  const vhSawToothRoofParams three = exampleParams();
  // The placement table ended with a count of 0, so the three teeth have to be put back before the
  // outlines are asked for.
  saw(id, OdDb::kForWrite)->setParameters(&three);
  // The surface outlines: one loop a tooth on the top (z 3.3) or bottom (3.0) surface; any other
  // selector an empty loop about the origin.
  const auto top = saw(id)->getSurfaceOutlines3d(1, false);
  const auto bottom = saw(id)->getSurfaceOutlines3d(0, true);
  const auto other = saw(id)->getSurfaceOutlines3d(2, false);
  ASSERT_EQ(top.size(), 3u);
  ASSERT_EQ(bottom.size(), 3u);
  ASSERT_EQ(other.size(), 3u);
  EXPECT_NEAR(top[2].first[3].z, 3.3, kTol);
  // Tooth 2 runs from 12 to 16 along x, about y = 1, so its centre is (14, 1). The second half of
  // each pair is that centre.
  expectPoint(OdGePoint2d(top[2].second.x, top[2].second.y), 14, 1, "centre of tooth 2");
  EXPECT_NEAR(bottom[0].first[0].z, 3.0, kTol);
  for (const auto& loop : other) {
    EXPECT_TRUE(loop.first.empty());
    EXPECT_EQ(loop.second, OdGePoint3d(0, 0, 0));
  }
  // The holes in the host's two surfaces: the outer footprints on top, the inner ones below.
  ShellData topShell, bottomShell;
  // Both counters start at 1 and are advanced by the call. The top one ends at 1 + 3 teeth * 4
  // corners = 13.
  int topCount = 1, bottomCount = 1;
  saw(id)->addHostSlabHoles(topShell, topCount, bottomShell, bottomCount, true);
  EXPECT_EQ(facesOf(topShell, true).size(), 3u);
  EXPECT_EQ(facesOf(bottomShell, true).size(), 3u);
  EXPECT_EQ(topCount, 13);
  EXPECT_NEAR(bottomShell.vertices[0].z, 3.0, kTol);
}

// Compares the closed formulas for the volumes with an integral under the faces of the built
// shells, over random angles and thicknesses. Formula and shells thus check each other.
TEST_P(SawTooth, SeededVolumesAndWindowsWithinTheirFaces) {
  // The fixed seed repeats the same sequence on each run. The standard fixes this generator's
  // numbers but not how the distribution maps them, so another standard library may draw other
  // angles.
  std::mt19937 random(64);
  std::uniform_real_distribution<double> angle(15.0, 75.0), thickness(0.05, 0.4);
  const OdDbObjectId roofId = addFlat();
  const OdDbObjectId id = addSawTooth(roofId, 2, 1, exampleParams(1));
  addGlazing(9, kVhStrTransparent);
  for (int round = 0; round < 24; ++round) {
    vhSawToothRoofParams p = exampleParams(1);
    // Rounds 0, 6, 12 and 18 have an upright first face, rounds 3, 9, 15 and 21 an upright second
    // one. The two never coincide, which would leave no ridge.
    p.face1.slopeAngle = round % 6 == 0 ? 90.0 : angle(random);
    p.face2.slopeAngle = round % 6 == 3 ? 90.0 : angle(random);
    p.face1.thickness = thickness(random);
    p.face2.thickness = thickness(random);
    p.end1.thickness = thickness(random);
    p.end2.thickness = thickness(random);
    p.face1.windowCount = 2;
    p.face2.windowCount = 3;
    p.face2.windowWidth = 0.5;
    p.face1.windowHeight = p.face2.windowHeight = 0.4;
    saw(id, OdDb::kForWrite)->setParameters(&p);
    // Some draws leave too little inner face for windows 0.4 high. Such rounds are skipped, since
    // the checks below count on windows being built.
    if (!VhSawToothRoofObj::parametersFit(p)) continue;
    const VhSawToothRoofObj::GeomPtr g = saw(id)->geometry();
    ASSERT_TRUE(g) << round;
    const double L = p.toothLength, W = p.toothWidth;
    // The volume of a triangular prism. The tolerance grows with the tooth's plan area: 1e-9 * 4 *
    // 6 = 2.4e-8.
    EXPECT_NEAR(saw(id)->getGrossVolume(), W * g->ridgeHeight / 2.0 * L, 1e-9 * W * L) << round;
    // The inner volume is what the inner faces enclose over the opening's bottom.
    const VhSawToothRoofObj::SawToothShells shells = saw(id)->buildShells();
    // The two planes are the floors of the integrals: the inner volume is measured from the bottom
    // surface, the gross volume from the top one.
    OdGePlane bottom, top;
    ASSERT_TRUE(getSlopeSurfacePlanes(*roof(roofId), roof(roofId)->slopes()[0], true, bottom, top));
    std::vector<std::vector<OdGePoint3d>> innerFaces, outerFaces;
    for (int part : {VhSawToothRoofObj::kFace1, VhSawToothRoofObj::kFace2}) {
      const std::vector<std::vector<OdGePoint3d>> faces = facesOf(shells[part][1]);
      // An upright face covers no area in plan, so it adds nothing to a volume measured upwards
      // from a plane and is left out. Shell 1 of a part is the inner one, with its inner face at
      // index 1.
      if (std::fabs(newellNormal(faces[1]).normal().z) > 1e-9) innerFaces.push_back(faces[1]);
      const std::vector<std::vector<OdGePoint3d>> outer = facesOf(shells[part][0]);
      if (std::fabs(newellNormal(outer[0]).normal().z) > 1e-9) outerFaces.push_back(outer[0]);
    }
    // Hands the loop on unchanged: the surface outlines already carry their heights.
    const auto lifted = [](const std::vector<OdGePoint3d>& loop) { return loop; };
    const auto innerOutline = saw(id)->getSurfaceOutlines3d(0, true)[0].first;
    const auto outerOutline = saw(id)->getSurfaceOutlines3d(1, false)[0].first;
    // The inner loops and the bottom plane belong together, as do the outer loops and the top
    // plane in the next check. Mixing them would shift the result by the 0.3 of the roof's
    // thickness.
    EXPECT_NEAR(saw(id)->getInnerVolume(), volumeBetween(innerFaces, lifted(innerOutline), bottom), 1e-6) << round;
    EXPECT_NEAR(saw(id)->getGrossVolume(), volumeBetween(outerFaces, lifted(outerOutline), top), 1e-6) << round;

    // Every window's inner corners lie on its inner face, inside its rectangle.
    for (int part : {VhSawToothRoofObj::kFace1, VhSawToothRoofObj::kFace2}) {
      const std::vector<OdGePoint3d> face = facesOf(shells[part][1])[1];
      const OdGeVector3d n = newellNormal(face).normal();
      const OdGePoint3d& o = face[0];
      // An axis along the face's first edge and one at right angles to it within the plane give
      // flat coordinates on the face, whatever its slope. Measuring from a corner keeps the
      // numbers small at large offsets.
      const OdGeVector3d along = (face[1] - face[0]).normal();
      const OdGeVector3d up = n.crossProduct(along).normal();
      // The limits start the wrong way round at 1e300, so the first corner replaces all four of
      // them.
      double minA = 1e300, maxA = -1e300, minU = 1e300, maxU = -1e300;
      for (const OdGePoint3d& q : face) {
        minA = std::min(minA, (q - o).dotProduct(along));
        maxA = std::max(maxA, (q - o).dotProduct(along));
        minU = std::min(minU, (q - o).dotProduct(up));
        maxU = std::max(maxU, (q - o).dotProduct(up));
      }
      const std::vector<std::vector<OdGePoint3d>> holes = facesOf(shells[part][1], true);
      // Counting the holes first matters: with no holes the loop below would check nothing and
      // pass.
      EXPECT_EQ(holes.size(), part == VhSawToothRoofObj::kFace1 ? 2u : 3u) << round;
      for (const std::vector<OdGePoint3d>& hole : holes)
        for (const OdGePoint3d& q : hole) {
          // The distance from the face's plane must be zero. The four checks after it keep the
          // corner within the face's extent in both directions.
          EXPECT_NEAR((q - o).dotProduct(n), 0.0, 1e-6) << round;
          EXPECT_GE((q - o).dotProduct(along), minA - 1e-6) << round;
          EXPECT_LE((q - o).dotProduct(along), maxA + 1e-6) << round;
          EXPECT_GE((q - o).dotProduct(up), minU - 1e-6) << round;
          EXPECT_LE((q - o).dotProduct(up), maxU + 1e-6) << round;
        }
    }
  }
}

// Looks at how the shells are grouped by part, where the windows sit on a sloping and on an
// upright face, and what remains once the host no longer carries the teeth.
TEST_P(SawTooth, ShellsAndWindowGroups) {
  const OdDbObjectId roofId = addFlat();
  const OdDbObjectId id = addSawTooth(roofId, 2, 1, exampleParams());
  // A part's list runs over the teeth: each tooth adds an outer and an inner shell to the faces
  // and ends, so three teeth give 6. The windows' list has one shell a window, 3 * 2 = 6.
  const VhSawToothRoofObj::SawToothShells shells = saw(id)->buildShells();
  for (int part = VhSawToothRoofObj::kFace1; part <= VhSawToothRoofObj::kEnd2; ++part)
    EXPECT_EQ(shells[part].size(), 6u) << part;
  EXPECT_EQ(shells[VhSawToothRoofObj::kWindows1].size(), 6u);
  EXPECT_TRUE(shells[VhSawToothRoofObj::kWindows2].empty());
  for (const ShellData& window : shells[VhSawToothRoofObj::kWindows1]) EXPECT_EQ(facesOf(window).size(), 5u);
  // The inner end wall has five corners: the inner triangle's ridge, its two feet, and the two
  // points 0.3 below them at the bottom of the opening.
  EXPECT_EQ(facesOf(shells[VhSawToothRoofObj::kEnd1][1])[0].size(), 5u);
  EXPECT_EQ(saw(id)->getFacePolygons3d().size(), 3u);

  // Both groups in every tooth, face 2's empty; two windows in the inner length 5.4 are centred
  // at 1.8 and 3.6 from its -p end (y = -2 + 0.3), their rectangles' bottoms first.
  OpeningEdgeRanges edges1, edges2;
  const VhSawToothRoofObj::WindowPolygons windows = saw(id)->getWindowPolygons3d(edges1, edges2);
  ASSERT_EQ(windows.size(), 3u);
  for (const auto& tooth : windows) {
    // The empty group has to be present as a key, since at() throws for one that is missing.
    ASSERT_EQ(tooth.count(VhSawToothRoofObj::kWindows1), 1u);
    ASSERT_EQ(tooth.count(VhSawToothRoofObj::kWindows2), 1u);
    EXPECT_EQ(tooth.at(VhSawToothRoofObj::kWindows1).size(), 2u);
    EXPECT_TRUE(tooth.at(VhSawToothRoofObj::kWindows2).empty());
  }
  EXPECT_EQ(edges1.first1, 0);
  EXPECT_EQ(edges1.first2, 2);
  EXPECT_EQ(edges2.last2, 2);
  for (int j = 0; j < 2; ++j) {
    const std::vector<OdGePoint3d>& r = windows[1].at(VhSawToothRoofObj::kWindows1)[static_cast<std::size_t>(j)];
    // Two windows divide 5.4 into three steps of 1.8, so their centres lie at y = -1.7 + 1.8 = 0.1
    // and at 1.9. For x the window's own value is passed as the wanted one, so this check is about
    // the position along the tooth.
    expectPoint(OdGePoint2d((r[0].x + r[1].x) / 2, (r[0].y + r[1].y) / 2), r[0].x - offset(),
                -1.7 + 1.8 * (j + 1), "centre along the tooth");
    // The bottom edge runs level from corner 0 towards -y, one window width long.
    EXPECT_NEAR(r[0].y - r[1].y, 1.0, kTol);
    EXPECT_NEAR(r[0].z, r[1].z, kTol);
    // The height 0.8 is measured on the slant, so at 30 degrees the rectangle rises by 0.8 * 0.5 =
    // 0.4.
    EXPECT_NEAR(r[3].z - r[0].z, 0.8 * std::sin(30 * kDeg), kTol);
    EXPECT_GT(r[0].x - offset(), 7.0);  // tooth 1 starts at x = 7
  }

  // An upright first face: its windows centred at half the inner ridge, the outer rectangle
  // 0.3 outside the inner one at the same heights.
  vhSawToothRoofParams upright = exampleParams(1);
  upright.face1.slopeAngle = 90.0;
  upright.face2.slopeAngle = 45.0;
  saw(id, OdDb::kForWrite)->setParameters(&upright);
  const VhSawToothRoofObj::GeomPtr g = saw(id)->geometry();
  const VhSawToothRoofObj::SawToothShells us = saw(id)->buildShells();
  const std::vector<std::vector<OdGePoint3d>> outerHoles = facesOf(us[VhSawToothRoofObj::kFace1][0], true);
  const std::vector<std::vector<OdGePoint3d>> innerHoles = facesOf(us[VhSawToothRoofObj::kFace1][1], true);
  ASSERT_EQ(outerHoles.size(), 2u);
  ASSERT_EQ(innerHoles.size(), 2u);
  // The host's top surface: elevation 3.0 plus its thickness 0.3. Window heights are counted from
  // here.
  const double base = 3.3;
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre. The inner ridge is 4 -
  // 0.3 - 0.3 / sin 45 = 3.275736 high, which puts the centre 1.637868 above the base.
  EXPECT_NEAR((innerHoles[0][0].z + innerHoles[0][2].z) / 2.0 - base, g->innerRidgeHeight / 2.0, kTol);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(outerHoles[0][k].z, innerHoles[0][k].z, kTol);
    // The first face looks towards -x, so the outer hole has the smaller x, by the face's
    // thickness.
    EXPECT_NEAR(innerHoles[0][k].x - outerHoles[0][k].x, 0.3, kTol);
  }

  // The host turned sloped: no faces, windows or shells, while the stored record stays.
  VhRoofStandardObjPtr r = roof(roofId, OdDb::kForWrite);
  // The first edge gets 5 degrees, far beyond the 0.01 that still counts as flat.
  std::vector<RoofSlope> records = edgeRecords({5, 0, 0, 0});
  OdArray<OdGePoint2d> footprint;
  for (const OdGePoint2d& q : {at(0, -3), at(20, -3), at(20, 5), at(0, 5)}) footprint.append(q);
  r->buildSlopes(footprint, records, {});
  // The roof is open for writing up to here. It is let go before the saw-tooth roof looks its host
  // up again below.
  r.release();
  // The stored geometry outlives the change of the host, so its presence does not mean that the
  // roof has anything to show. The getters below have to look at the host as it is now.
  EXPECT_TRUE(saw(id)->storedGeometry());
  EXPECT_TRUE(saw(id)->getFacePolygons3d().empty());
  EXPECT_TRUE(saw(id)->getWindowPolygons3d(edges1, edges2).empty());
  for (const auto& part : saw(id)->buildShells().parts) EXPECT_TRUE(part.empty());
}

TEST_P(SawTooth, Drawings) {
  const OdDbObjectId roofId = addFlat();
  const OdDbObjectId fits = addSawTooth(roofId, 2, 1, exampleParams());
  // Four teeth from x = 2 end at 21, beyond the roof's edge at 20. The entity can still be made;
  // it just does not fit.
  const OdDbObjectId outside = addSawTooth(roofId, 2, 1, exampleParams(4));
  // Outer and inner areas of each tooth, eight lines a tooth: red where it does not fit, else
  // white at the end (the inner outlines).
  for (const auto& [id, red, teeth] : {std::tuple{fits, false, 3u}, std::tuple{outside, true, 4u}}) {
    PreviewDraw preview;
    EXPECT_TRUE(saw(id)->worldDrawTransient(&preview));
    // Eight lines for the outer areas and eight for the inner ones make 16 a tooth: 48 for three
    // teeth, 64 for four.
    EXPECT_EQ(preview.geometry_.polylines.size(), 16u * teeth);
    const OdCmEntityColor colour = preview.traits.trueColor();
    // Red and white both have full red, so the green part is what tells them apart.
    EXPECT_EQ(colour.red(), 255);
    EXPECT_EQ(colour.green(), red ? 0 : 255);
  }

  // Plan: nothing when the level is not shown, grey at a neighbour's elevation; the two areas
  // closed as polylines of five points after their eight lines.
  struct PlanCase {
    int mode;
    // Three teeth of eight lines and two closed areas each: 3 * (8 + 2) = 30.
    std::size_t lines;
    bool grey;
  };
  for (const PlanCase& c : {PlanCase{0, 0, false}, PlanCase{2, 30, true}, PlanCase{1, 30, false}}) {
    VhLevelObj::cast(level.openObject(OdDb::kForWrite).get())->setShowingMode(c.mode);
    RecordingViewportDraw plan;
    saw(fits)->drawNormal(&plan, nullptr, OdGiTextStyle());
    EXPECT_EQ(plan.recorded().polylines.size(), c.lines) << c.mode;
    EXPECT_TRUE(plan.recorded().polygons.empty());
    if (c.lines) {
      // The areas are drawn after their lines, so the last polyline recorded is an area.
      const auto& area = plan.recorded().polylines.back();
      ASSERT_EQ(area.points.size(), 5u);
      EXPECT_EQ(area.points.front(), area.points.back());
    }
    const OdCmEntityColor colour = plan.traits.trueColor();
    EXPECT_EQ(colour.isByColor() && colour.red() == 150 && colour.green() == 150, c.grey) << c.mode;
  }
  // The 3D part starts from a shown level, whatever the last row of the table above happens to be.
  VhLevelObj::cast(level.openObject(OdDb::kForWrite).get())->setShowingMode(1);

  // 3D: four parts of six shells and the six windows; in mode 4 no bands, in mode 5 the
  // windows' perimeter bridge bands four a window.
  addGlazing(9, kVhStrTransparent);
  // A jamb bridge number on the glazing is what gives mode 5 bands to draw: 3 teeth * 2 windows *
  // 4 sides = 24.
  static_cast<VhStrTrasp&>(*d.host.catalogue.at(makeStructureKey(9, kVhStrTransparent))).jambBridgeNumber = 1;
  for (const auto& [mode, bands] : {std::pair{4, 0u}, std::pair{5, 24u}}) {
    // The view mode is set for a null viewport id, in line with the null viewport passed to the
    // drawing call.
    VhArchSettings::cast(d.host.archSettings.openObject(OdDb::kForWrite).get())->setViewMode(OdDbObjectId(), mode);
    RecordingViewportDraw draw;
    saw(fits)->drawThermal(&draw, nullptr, OdGiTextStyle());
    EXPECT_EQ(draw.recorded().drawn.size(), 24u + 6u) << mode;
    EXPECT_EQ(draw.recorded().polygons.size(), bands) << mode;
  }
  // Nothing of a roof that stands nowhere.
  const OdDbObjectId nowhere = addSawTooth(roofId, 40, 40, exampleParams());
  // One recorder serves both drawings, so it has to be still empty after the second.
  RecordingViewportDraw empty;
  saw(nowhere)->drawThermal(&empty, nullptr, OdGiTextStyle());
  saw(nowhere)->drawNormal(&empty, nullptr, OdGiTextStyle());
  EXPECT_TRUE(empty.recorded().drawn.empty());
  EXPECT_TRUE(empty.recorded().polylines.empty());
}

// Grips must change the entity only where the result fits the host, and a refused move must leave
// it as it was. The steps build on each other: each starts from the direction and location the one
// before left.
TEST_P(SawTooth, GripsTurnAndMove) {
  const OdDbObjectId roofId = addFlat();
  // One tooth from x = 5 to 9 and y = -2.5 to 3.5, with room for a quarter turn but not for a half
  // turn more.
  const OdDbObjectId id = addSawTooth(roofId, 5, 0.5, exampleParams(1));
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(saw(id)->getGripPoints(grips, 0, 0, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 5u);
  expectPoint(OdGePoint2d(grips[1]->gripPoint().x, grips[1]->gripPoint().y), 5, 3.5, "P0, index 3");
  // The grip's place in the array is not its corner index: the one at array position 1 carries
  // index 3. The moves below go by the index.
  EXPECT_EQ(gripAppDataOf(*grips[1])->index, 3);
  // P0 (5, 3.5) dragged a quarter turn counter-clockwise about the location (5, 0.5) to
  // (2, 0.5): the teeth then follow +y.
  EXPECT_EQ(moveGrip(id, 3, OdGeVector3d(-3, -3, 0)), eOk);
  EXPECT_TRUE(saw(id)->direction().isEqualTo(OdGeVector2d(0, 1), OdGeTol(kTol)));
  // The corner follows the cursor exactly here, because (2, 0.5) is 3 from the location, as P0 was
  // before.
  expectPoint(saw(id)->getPlanOutlines(false)[0][0], 2, 0.5, "P0 turned");
  // Half a turn more (P1 at (8, 0.5) dragged to (2, 0.5)) takes the tooth over the south edge.
  EXPECT_EQ(moveGrip(id, 0, OdGeVector3d(-6, 0, 0)), eGripOpFailure);
  // The teeth would point to -y and reach y = 0.5 - 4 = -3.5, past the edge at -3, so the old
  // direction has to survive.
  EXPECT_TRUE(saw(id)->direction().isEqualTo(OdGeVector2d(0, 1), OdGeTol(kTol)));
  // Index 7 belongs to no grip. That is an input error, with another code than a move that does
  // not fit.
  EXPECT_EQ(moveGrip(id, 7, OdGeVector3d(1, 0, 0)), eInvalidInput);
  // The location grip moves it where it fits only.
  EXPECT_EQ(moveGrip(id, VhGripAppData::kWholeEntityIndex, OdGeVector3d(10, 0, 0)), eOk);
  // With the teeth running along +y the tooth covers x = 12 to 18, inside the roof.
  expectPoint(saw(id)->location(), 15, 0.5, "moved");
  // At x = 22 the tooth would run from 19 to 25, past the edge at 20.
  EXPECT_EQ(moveGrip(id, VhGripAppData::kWholeEntityIndex, OdGeVector3d(7, 0, 0)), eGripOpFailure);
  expectPoint(saw(id)->location(), 15, 0.5, "kept");
  // A drag copy (not in the drawing) follows the grip wherever a slope lies under it, fitting or
  // not.
  VhSawToothRoofObjPtr copy = VhSawToothRoofObj::createObject();
  const vhSawToothRoofParams three = exampleParams();
  copy->setParameters(&three);
  copy->setHost(roofId);
  copy->setDirection(OdGeVector2d(1, 0));
  copy->setLocation(at(2, 1));
  // Three teeth from x = 17 would end at 31, far off the roof. The move still succeeds, since the
  // location itself is over a slope. Five more take it to 22, where there is none.
  EXPECT_EQ(dragGrip(*copy, VhGripAppData::kWholeEntityIndex, OdGeVector3d(15, 0, 0)), eOk);
  expectPoint(copy->location(), 17, 1, "drag copy");
  EXPECT_EQ(dragGrip(*copy, VhGripAppData::kWholeEntityIndex, OdGeVector3d(5, 0, 0)), eGripOpFailure);
  // Transformation moves the location and turns the direction.
  saw(id, OdDb::kForWrite)
      ->transformBy(OdGeMatrix3d::rotation(-kPi / 2, OdGeVector3d::kZAxis, OdGePoint3d(at(15, 0.5).x, at(15, 0.5).y, 0)));
  expectPoint(saw(id)->location(), 15, 0.5, "turned about itself");
  // A turn by -90 degrees takes (0, 1) to (1, 0). The rotation is about the location, which
  // therefore stays.
  EXPECT_TRUE(saw(id)->direction().isEqualTo(OdGeVector2d(1, 0), OdGeTol(kTol)));
  // Snaps: the first tooth's four corners and the middles of its sides.
  OdGePoint3dArray ends;
  OdIntArray ids;
  EXPECT_EQ(saw(id)->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), ends, ids), eOk);
  EXPECT_EQ(ends.size(), 4u);
  // Extents: the teeth's outer faces, up to the ridge 1.732051 above the top at 3.3.
  OdGeExtents3d extents;
  ASSERT_EQ(saw(id)->getGeomExtents(extents), eOk);
  // The tooth is back to running along +x from (15, 0.5), so its south side lies at 0.5 - 3 =
  // -2.5.
  expectPoint(OdGePoint2d(extents.minPoint().x, extents.minPoint().y), 15, -2.5, "extents low");
  EXPECT_NEAR(extents.maxPoint().z, 3.3 + 1.732051, 1e-5);
}

// Checks two outputs: plain polylines written to another database, and the marker record that
// reports parameters that do not fit.
TEST_P(SawTooth, PlainPolylinesAndMarker) {
  const OdDbObjectId roofId = addFlat();
  const OdDbObjectId id = addSawTooth(roofId, 2, 1, exampleParams());
  OdDbDatabasePtr target = newElementsTestDatabase();
  EXPECT_TRUE(saw(id)->writePlainEntities(target, 1));
  // A roof off the slope reports false and adds nothing to the same target, which the count of six
  // below confirms.
  EXPECT_FALSE(saw(addSawTooth(roofId, 40, 40, exampleParams()))->writePlainEntities(target, 1));
  const std::vector<OdDbPolylinePtr> lines = modelSpacePolylines(*target);
  // Three teeth with one polyline for each of their two faces.
  ASSERT_EQ(lines.size(), 6u);
  // The two faces of the first tooth in plan, meeting at the ridge x = 5. The later teeth repeat
  // them 5.0 further on.
  const double want[2][4][2] = {{{2, 4}, {2, -2}, {5, -2}, {5, 4}}, {{5, 4}, {5, -2}, {6, -2}, {6, 4}}};
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // The polyline has its closed flag off and repeats its first point as the fifth, so index k %
    // 4 comes back to corner 0 at k = 4.
    ASSERT_EQ(lines[n]->numVerts(), 5u);
    EXPECT_FALSE(lines[n]->isClosed());
    for (unsigned k = 0; k < 5; ++k) {
      OdGePoint2d v;
      lines[n]->getPointAt(k, v);
      // Faces alternate, so n % 2 picks the face and n / 2 the tooth. For n = 3 that is the second
      // face of tooth 1, from x = 10 to 11.
      expectPoint(v, want[n % 2][k % 4][0] + 5.0 * static_cast<double>(n / 2), want[n % 2][k % 4][1], "vertex");
    }
  }

  // The marker of parameters that do not fit: one record (24, 12, 's') with the level's handle.
  for (const auto& [windowWidth, markers] : {std::pair{1.0, 0u}, std::pair{3.0, 1u}}) {
    vhSawToothRoofParams p = exampleParams();
    // Two windows of 3.0 need 6.0 where 5.4 is available, so the second pass must give one marker.
    // The first pass keeps the example's 1.0 and must give none.
    p.face1.windowWidth = windowWidth;
    saw(id, OdDb::kForWrite)->setParameters(&p);
    ClearedEntityDataList list;
    saw(id)->getEntityData(list);
    std::size_t count = 0;
    // The entries form a linked list, and the counter runs along with it, so the number is
    // compared after the loop. With an empty list the body is not run at all.
    for (const vhEntityData* r = list.getHead(); r; r = r->next, ++count) {
      EXPECT_EQ(r->kind, VH_KIND_MARKER);
      const auto* payload = static_cast<const std::uint8_t*>(r->payload);
      EXPECT_EQ(payload[0], 24);
      EXPECT_EQ(payload[1], 12);
      EXPECT_EQ(payload[2], 's');
      EXPECT_EQ(r->handle, static_cast<std::uint64_t>(id.handle()));
      EXPECT_EQ(r->secondHandle, static_cast<std::uint64_t>(level.handle()));
    }
    EXPECT_EQ(count, markers) << windowWidth;
  }
  // The windows that do not fit are not built.
  EXPECT_TRUE(saw(id)->buildShells()[VhSawToothRoofObj::kWindows1].empty());
}

// Each test of the suite runs near the origin and at two distances as large as a drawing's
// coordinates.
INSTANTIATE_TEST_SUITE_P(Offsets, SawTooth, ::testing::Values(0.0, 5e6, 1e7));

// A suite name of its own, so that these tests can run with a shorter list of offsets than the
// geometric ones.
class SawToothRecords : public SawTooth {};

// Filing is checked by writing once and reading back altered copies of the bytes. The host record
// and the structure changes follow on the same object, each building on its state.
TEST_P(SawToothRecords, FilingHostRecordAndStructureChange) {
  const OdDbObjectId roofId = addFlat();
  vhSawToothRoofParams p = exampleParams();
  // These fields differ from the example, so one that is not filed, or is filed too narrowly,
  // shows up after reading.
  p.face1.ownWindowHeight = 1;
  p.face2.windowBridge = 4;
  p.face1.windowPosition = 200;  // beyond a signed byte
  p.end2.shadowStructure = 7;
  const OdDbObjectId id = addSawTooth(roofId, 2, 1, p);
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  saw(id)->dwgOutFields(&out);
  const std::vector<OdUInt8> v2 = out.buffer();
  OdDbMemoryFiler guestOnly(OdDb::kCopyFiler, d.db);
  // The base class's fields are written alone, by the qualified call, to measure them. Their
  // length is where the saw-tooth roof's own part begins, with its version number.
  saw(id)->VhRoofGuestObj::dwgOutFields(&guestOnly);
  const std::size_t versionAt = guestOnly.buffer().size();
  // The bytes come by value, so v2 stays whole for the next call. The cut shortens the record at
  // its end, as an older version would have it.
  const auto readBack = [&](std::vector<OdUInt8> bytes, OdInt16 version, std::size_t cut, OdResult& result) {
    // Setting the low byte is enough for a small version number, as the high byte is already zero.
    bytes[versionAt] = static_cast<OdUInt8>(version);
    bytes.resize(bytes.size() - cut);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    VhSawToothRoofObjPtr back = VhSawToothRoofObj::createObject();
    result = back->dwgInFields(&in);
    return back;
  };
  OdResult result = eOk;
  VhSawToothRoofObjPtr back = readBack(v2, 2, 0, result);
  ASSERT_EQ(result, eOk);
  EXPECT_EQ(back->hostId(), roofId);
  // Compares the record as a whole, so a field is covered without being named here.
  EXPECT_EQ(std::memcmp(&back->parameters(), &p, sizeof p), 0);
  // Version 1 has neither the own-height flags nor the bridges (the last ten bytes).
  back = readBack(v2, 1, 10, result);
  ASSERT_EQ(result, eOk);
  // What an old record lacks must read as 0, although v2 was written with 1 and 4 in these fields.
  // The checks after it show that the older fields still arrive.
  EXPECT_EQ(back->parameters().face1.ownWindowHeight, 0);
  EXPECT_EQ(back->parameters().face2.windowBridge, 0);
  EXPECT_EQ(back->parameters().face1.windowPosition, 200);
  EXPECT_EQ(back->parameters().end2.shadowStructure, 7);
  // A version newer than the code knows is not read as if it were version 2; the object asks to
  // become a proxy.
  readBack(v2, 3, 0, result);
  EXPECT_EQ(result, eMakeMeProxy);
  // A tooth width that is no number (after the version, the tooth count and the tooth length) is a
  // damaged record.
  std::vector<OdUInt8> damaged = v2;
  const double noNumber = std::nan("");
  // The width follows two 16-bit numbers, the version and the tooth count, and one double, the
  // length. That is 2 + 2 + 8 = 12 bytes after the start of the class's own part.
  std::memcpy(&damaged[versionAt + sizeof(OdInt16) + sizeof(OdInt16) + sizeof(double)], &noNumber, sizeof noNumber);
  readBack(damaged, 2, 0, result);
  EXPECT_EQ(result, eInvalidInput);

  // The host record: kind 24 sets the parameters, any other kind is ignored.
  vhSawToothRoofParams changed = exampleParams(2);
  vhEntityData record{};
  record.kind = VH_KIND_SAW_TOOTH_ROOF;
  record.payload = &changed;
  // The record points to parameters that live in this test. They hold two teeth, which the
  // outlines then show.
  saw(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(saw(id)->getPlanOutlines(false).size(), 2u);
  // The count in the payload changes along with the kind. Had the dormer record been accepted, the
  // roof would have one tooth instead of two.
  changed.toothCount = 1;
  record.kind = VH_KIND_DORMER;
  saw(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(saw(id)->parameters().toothCount, 2);

  // Structure changes: glazing kinds on the window parts only.
  struct Case {
    // Part 4 stands for face 1's windows and part 5 for face 2's. The last two columns are both
    // numbers after the call.
    int kind, part;
    int face1, face2;
  };
  for (const Case& c : {Case{kVhStrCurtainWall, 4, 12, 9}, Case{kVhStrTransparent, 5, 12, 13},
                        Case{kVhStrThermalBridge, 4, 12, 13}}) {
    // The same object goes through the rows, so results carry over: row one sets face 1 to 12 and
    // leaves 9 at face 2, row two sets face 2 to 13.
    saw(id, OdDb::kForWrite)->changeStructure(c.kind, c.part == 4 ? 12 : 13, c.part);
    EXPECT_EQ(saw(id)->parameters().face1.windowStructure, c.face1) << c.kind << " " << c.part;
    EXPECT_EQ(saw(id)->parameters().face2.windowStructure, c.face2) << c.kind << " " << c.part;
  }
  // A part that does not exist must throw. If the call returns, the line after it records the
  // failure, so a missing exception cannot pass unnoticed.
  try {
    saw(id, OdDb::kForWrite)->changeStructure(kVhStrCurtainWall, 3, 0);
    ADD_FAILURE() << "part 0 accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(static_cast<int>(e.code()), 3);
  }
  // The windows' kinds follow the catalogue.
  addGlazing(12, kVhStrCurtainWall);
  EXPECT_EQ(saw(id)->getWindowStructureKind1(), kVhStrCurtainWall);
  // Number 13 is not in the catalogue yet. The kind then falls back to transparent, and the
  // structure itself is an empty pointer.
  EXPECT_EQ(saw(id)->getWindowStructureKind2(), kVhStrTransparent);
  EXPECT_TRUE(saw(id)->getWindowStructure1());
  EXPECT_FALSE(saw(id)->getWindowStructure2());
  EXPECT_TRUE(saw(id)->hasCurtainWallWindow1());
  EXPECT_FALSE(saw(id)->hasCurtainWallWindow2());
  // The second face answers for its number as stored, windows or not.
  addGlazing(13, kVhStrCurtainWall);
  // Face 2 has no windows, yet the answer turns true as soon as number 13 is in the catalogue as a
  // curtain wall.
  EXPECT_TRUE(saw(id)->hasCurtainWallWindow2());
}

INSTANTIATE_TEST_SUITE_P(Offsets, SawToothRecords, ::testing::Values(0.0, 1e7));

}  // namespace
