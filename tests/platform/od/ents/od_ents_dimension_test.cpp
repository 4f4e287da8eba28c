// Dimensions: number formats and text overrides, the measured angle of the rotation tracker's
// cases, the generated block of aligned dimensions (lines, arrows, text side, never upside
// down), degenerate input, own values over the style, resident rebuilds, filing and transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ents_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbDimStyleTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbDimFormat.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMText.h"
#include "od/rx/OdRxClass.h"

namespace {

// Sets up dimensions from points and variables, lets them generate their block of lines, arrows
// and text, and compares that block with geometry derived from the same points. Number and angle
// formatting is tested first on plain variable sets, without a dimension. Many tests then take a
// dimension with fixed small sizes from aligned() and pick one kind of entity out of its block
// with blockOf(). Tests about styles, arrow blocks and drawing files create their own database.
// One test unregisters a dimension class and has to register it again before it ends.
constexpr double kTol = 1e-9;
constexpr double kPi = std::numbers::pi;

// Sets only the three variables that the format cases vary; the others keep the defaults of the
// structure.
OdDbDimVars unitVars(int dec, double lfac, const char16_t* post) {
  OdDbDimVars v;
  v.dimdec = static_cast<OdInt16>(dec);
  v.dimlfac = lfac;
  v.dimpost = post;
  return v;
}

struct FormatCase {
  // Becomes part of the googletest name, so it may hold only letters, digits and underscores and
  // must be unique in its table.
  const char* name;
  double value;
  OdDbDimVars vars;
  const char16_t* expected;
};

// The value is multiplied by dimlfac before it is rounded to dimdec places: 3.456 times 100 with
// one decimal gives 345.6. A dimpost without <> follows the number, while one with <> has the
// number put in place of the mark. A value that rounds to zero loses its sign, and one that is not
// finite is shown as zero.
const FormatCase kFormats[] = {
    {"metres", 3.456, unitVars(3, 1.0, u"m"), u"3.456m"},
    {"decimetres", 3.456, unitVars(2, 10.0, u"dm"), u"34.56dm"},
    {"centimetres", 3.456, unitVars(1, 100.0, u"cm"), u"345.6cm"},
    {"millimetres", 3.456, unitVars(0, 1000.0, u"mm"), u"3456mm"},
    {"dec0", 3.456, unitVars(0, 1.0, u""), u"3"},
    {"dec1", 3.456, unitVars(1, 1.0, u""), u"3.5"},
    {"dec2", 3.456, unitVars(2, 1.0, u""), u"3.46"},
    {"dec3", 3.456, unitVars(3, 1.0, u""), u"3.456"},
    {"post_with_mark", 3.456, unitVars(2, 1.0, u"L = <> m"), u"L = 3.46 m"},
    {"never_minus_zero", -0.0004, unitVars(3, 1.0, u"m"), u"0.000m"},
    {"negative", -1.26, unitVars(1, 1.0, u""), u"-1.3"},
    {"not_finite", std::nan(""), unitVars(2, 1.0, u"m"), u"0.00m"},
};

class DimFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DimFormat, LengthTextIsTheScaledNumberAndItsSuffix) {
  EXPECT_EQ(odDimFormatLength(GetParam().value, GetParam().vars), OdString(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Dimensions, DimFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterized suite runs as Dimensions/DimFormat, so this plain test can use the name
// DimFormat without a clash.
TEST(DimFormat, AnglesAndOverrides) {
  EXPECT_EQ(odDimFormatAngle(kPi / 2, 0), OdString(u"90\u00b0"));
  EXPECT_EQ(odDimFormatAngle(120.5 * kPi / 180, 2), OdString(u"120.50\u00b0"));
  // The angle rounds to zero at two decimals, and the sign must go with it, or the text would read
  // -0.00.
  EXPECT_EQ(odDimFormatAngle(-1e-9, 2), OdString(u"0.00\u00b0"));
  // An empty override stands for the measured text. A text without <> replaces the measurement
  // altogether, and each <> in a text is filled in, even when there are two.
  EXPECT_EQ(odDimApplyTextOverride(u"", u"3.46m"), OdString(u"3.46m"));
  EXPECT_EQ(odDimApplyTextOverride(u"<> total", u"3.46m"), OdString(u"3.46m total"));
  EXPECT_EQ(odDimApplyTextOverride(u"first\\Psecond", u"3.46m"), OdString(u"first\\Psecond"));
  EXPECT_EQ(odDimApplyTextOverride(u"<>\\P<>", u"1"), OdString(u"1\\P1"));
}

// The dimension is in no database and carries its own sizes, so the expected numbers in the tests
// follow from these values: extension lines start 0.1 off the points and end 0.2 past the
// dimension line, and text keeps a gap of 0.05.
OdDbAlignedDimensionPtr aligned(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& at) {
  OdDbAlignedDimensionPtr d = OdDbAlignedDimension::createObject();
  d->setXLine1Point(p1);
  d->setXLine2Point(p2);
  d->setDimLinePoint(at);
  d->setDimtxt(0.25);
  d->setDimasz(0.2);
  d->setDimexo(0.1);
  d->setDimexe(0.2);
  d->setDimgap(0.05);
  d->setDimdec(2);
  d->setDimpost(u"m");
  return d;
}

template <class T>
std::vector<OdSmartPtr<T>> blockOf(const OdDbDimension* d) {
  std::vector<OdSmartPtr<T>> out;
  for (const OdDbEntityPtr& e : d->dimBlockEntities()) {
    // cast gives null for an entity of another class, and that is how the block is filtered.
    if (OdSmartPtr<T> t = T::cast(e); !t.isNull()) out.push_back(t);
  }
  return out;
}

TEST(DimText, DimensionShowsTheOverrideAroundItsMeasurement) {
  OdDbAlignedDimensionPtr d = aligned({0, 0, 0}, {3.456, 0, 0}, {0, 1, 0});
  d->setDimdec(3);
  EXPECT_EQ(d->formattedText(), OdString(u"3.456m"));
  d->setDimensionText(u"<> total");
  EXPECT_EQ(d->formattedText(), OdString(u"3.456m total"));
  d->setDimensionText(u"Wall\\P<>");
  d->recomputeDimBlock(true);
  ASSERT_EQ(blockOf<OdDbMText>(d).size(), 1u);
  // The block's text still holds the \P code, with only the <> filled in.
  EXPECT_EQ(blockOf<OdDbMText>(d)[0]->contents(), OdString(u"Wall\\P3.456m"));
}

// The rotation tracker: lines from the base along the reference and along the reference turned
// by f, the arc point just off the reference on the side of the smaller angle.
double trackerAngle(double degrees, const OdGePoint3d& base) {
  const double f = degrees * kPi / 180.0;
  OdGeVector3d ref(1, 0, 0);
  OdDb2LineAngularDimensionPtr d = OdDb2LineAngularDimension::createObject();
  // Both lines start at the base, which makes it the vertex of the angle.
  d->setXLine1Start(base);
  d->setXLine2Start(base);
  d->setXLine1End(base + ref);
  d->setXLine2End(base + OdGeVector3d(ref).rotateBy(f, OdGeVector3d::kZAxis));
  // Above half a turn the arc point moves to the other side of the reference. For 270 degrees it
  // lies at 360 - 0.027 degrees, just below the reference and so inside the 90 degree sector.
  const double arcTurn = f <= kPi ? f / 10000.0 : 2 * kPi - f / 10000.0;
  d->setArcPoint(base + OdGeVector3d(1, 0, 0).rotateBy(arcTurn, OdGeVector3d::kZAxis));
  d->recomputeDimBlock(true);
  return d->measurement() * 180.0 / kPi;
}

TEST(AngularDimension, MeasuresTheSectorOfTheArcPointAsTheRotationTrackerSetsIt) {
  const struct {
    // A turn of more than 180 degrees is shown as what is left of the full circle: 360 - 200 = 160
    // and 360 - 270 = 90.
    double rotation, shown;
  } cases[] = {{90, 90}, {120, 120}, {200, 160}, {270, 90}};
  // Doubles near 1e7 are about 2e-9 apart, which turns a line of length 1 by about 1e-7 degrees;
  // the tolerance of 1e-6 degrees leaves room for that.
  for (const OdGePoint3d base : {OdGePoint3d(0, 0, 0), OdGePoint3d(5e5, 5e6, 0), OdGePoint3d(1e7, 1e7, 3)}) {
    for (const auto& c : cases) EXPECT_NEAR(trackerAngle(c.rotation, base), c.shown, 1e-6) << c.rotation;
  }
}

// Looks for NaN and infinity at three levels: the extents of each block entity, the extents and
// measurement of the whole dimension, and the points that are really drawn.
void expectFiniteBlock(const OdDbDimension* d) {
  for (const OdDbEntityPtr& e : d->dimBlockEntities()) {
    OdGeExtents3d ext;
    // ASSERT_EQ returns from this helper only, so the calling test goes on after a failure here.
    ASSERT_EQ(e->getGeomExtents(ext), eOk) << e->isA()->name().toUtf8();
    for (const OdGePoint3d& p : {ext.minPoint(), ext.maxPoint()}) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << e->isA()->name().toUtf8();
    }
  }
  OdGeExtents3d ext;
  EXPECT_EQ(d->getGeomExtents(ext), eOk);
  EXPECT_TRUE(std::isfinite(d->measurement()));
  RecordingWorldDraw wd;
  d->worldDraw(&wd);
  for (const DrawnPrimitive& p : wd.primitives) {
    for (const OdGePoint3d& q : p.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << p.kind;
  }
}

TEST(AngularDimension, StartStateAndParallelLinesDrawWithoutNaN) {
  // The rotation's start: line 2 ends 1e-4 off line 1, the arc point on its end.
  OdDb2LineAngularDimensionPtr d = OdDb2LineAngularDimension::createObject();
  const OdGePoint3d base(5e5, 5e6, 0), second(5e5 + 2, 5e6 + 1, 0);
  d->setXLine1Start(base);
  d->setXLine2Start(base);
  d->setXLine1End(second);
  d->setXLine2End(second + OdGeVector3d(1e-4, 1e-4, 1e-4));
  d->setArcPoint(second + OdGeVector3d(1e-4, 1e-4, 1e-4));
  d->recomputeDimBlock(true);
  expectFiniteBlock(d);
  EXPECT_LT(d->measurement(), 1e-3);

  // Parallel and coincident lines: 0 and the text only.
  for (const OdGePoint3d l2End : {OdGePoint3d(4, 1, 0), OdGePoint3d(4, 0, 0)}) {
    d->setXLine1Start({0, 0, 0});
    d->setXLine1End({4, 0, 0});
    d->setXLine2Start({0, l2End.y, 0});
    d->setXLine2End(l2End);
    d->setArcPoint({2, 3, 0});
    d->setDimadec(2);
    // Compared exactly, because parallel lines have no vertex to measure from and the result is a
    // set 0, not a rounded one.
    EXPECT_EQ(d->measurement(), 0.0);
    EXPECT_EQ(d->formattedText(), OdString(u"0.00\u00b0"));
    const std::vector<OdDbEntityPtr> block = d->dimBlockEntities();
    // The same dimension was used for the start state above, so this also shows that the setters
    // make the block be generated again.
    ASSERT_EQ(block.size(), 1u);
    EXPECT_TRUE(block[0]->isKindOf(OdDbMText::desc()));
    expectFiniteBlock(d);
  }
}

TEST(AngularDimension, DrawsTheArcThroughTheArcPointWithArrowsAndExtensionLines) {
  OdDb2LineAngularDimensionPtr d = OdDb2LineAngularDimension::createObject();
  d->setXLine1Start({0, 0, 0});
  d->setXLine1End({1, 0, 0});
  d->setXLine2Start({0, 0, 0});
  d->setXLine2End({0, 1, 0});
  d->setArcPoint({2, 2, 0});
  d->setDimexo(0.1);
  d->setDimexe(0.2);
  EXPECT_NEAR(d->measurement(), kPi / 2, kTol);
  RecordingWorldDraw wd;
  d->worldDraw(&wd);
  ASSERT_EQ(wd.count("arc"), 1);
  for (const DrawnPrimitive& p : wd.primitives) {
    if (p.kind == "arc") {
      // The radius is the distance from the vertex at the origin to the arc point (2,2), the
      // square root of 8.
      EXPECT_NEAR(p.radius, std::sqrt(8.0), kTol);
      EXPECT_NEAR(p.sweep, kPi / 2, kTol);
    }
  }
  // The two kinds are added up, so the test does not depend on which of them a filled arrow is
  // drawn as.
  EXPECT_EQ(wd.count("polygon") + wd.count("shell"), 2);  // the two filled arrows
  // Extension lines from 0.1 past each line's end to 0.2 past the arc.
  const auto lines = blockOf<OdDbLine>(d);
  // The measured lines end at 1 while the arc lies at about 2.83, so both sides need an extension
  // line, here from 1.1 to about 3.03.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0]->startPoint().isEqualTo({1.1, 0, 0}));
  EXPECT_NEAR(lines[0]->endPoint().x, std::sqrt(8.0) + 0.2, kTol);
}

struct AlignedCase {
  const char* name;
  double angleDeg;
  double offset;  // of the dimension line point, to the left of p1 -> p2
  // 0 centres the text on the dimension line, 1 puts it above the line as the text is read, and 2
  // puts it on the side away from the measured points.
  int dimtad;
};

// Above and away agree in some directions and part in others. For west_left_away the left side of
// a westward line is below it, so the text goes below, while its direction is turned round to read
// eastwards.
const AlignedCase kAligned[] = {
    {"east_left_centred", 0, 1, 0},    {"east_right_above", 0, -1, 1},   {"east_right_away", 0, -1, 2},
    {"diag_left_away", 45, 1, 2},      {"diag_right_above", 45, -1, 1},  {"west_left_away", 180, 1, 2},
    {"west_right_above", 180, -1, 1},  {"west_left_centred", 180, 1, 0}, {"south_left_away", 270, 1, 2},
};

class AlignedGeometry : public ::testing::TestWithParam<AlignedCase> {};

TEST_P(AlignedGeometry, LinesArrowsAndTextFollowTheMeasuredLine) {
  const AlignedCase& c = GetParam();
  // The same case is repeated far from the origin, where coordinates have fewer digits left for
  // the small offsets.
  for (const OdGeVector3d origin : {OdGeVector3d(0, 0, 0), OdGeVector3d(5e5, 5e6, 0), OdGeVector3d(1e7, 1e7, 0)}) {
    const double a = c.angleDeg * kPi / 180.0;
    // u runs from the first point to the second, and v is u turned a quarter to the left, so a
    // positive offset lies on the left.
    const OdGeVector3d u(std::cos(a), std::sin(a), 0), v(-std::sin(a), std::cos(a), 0);
    const OdGePoint3d p1 = OdGePoint3d::kOrigin + origin, p2 = p1 + u * 4.0;
    // The point is given 1.5 along the line, not opposite an end, to show that only its distance
    // from the measured line counts.
    OdDbAlignedDimensionPtr d = aligned(p1, p2, p1 + u * 1.5 + v * c.offset);
    d->setDimtad(c.dimtad);
    // With this off the text follows the dimension line instead of staying horizontal, which the
    // check against u below needs.
    d->setDimtih(false);
    EXPECT_NEAR(d->measurement(), 4.0, 1e-9);
    const auto lines = blockOf<OdDbLine>(d);
    // Two extension lines and the two halves of the dimension line.
    ASSERT_EQ(lines.size(), 4u);
    // Points from the measured points towards the dimension line, the way the extension lines run.
    const OdGeVector3d side = v * (c.offset > 0 ? 1.0 : -1.0);
    // The tolerance grows with the coordinates, to about 0.014 at the (1e7, 1e7) origin, which is
    // still below the gap of 0.05.
    const double tol = 1e-9 * (1.0 + origin.length());
    EXPECT_TRUE(lines[0]->startPoint().isEqualTo(p1 + side * 0.1, OdGeTol(tol)));
    // With an offset of 1 the extension line runs from 0.1 to 1.2, which is 0.2 past the dimension
    // line.
    EXPECT_TRUE(lines[0]->endPoint().isEqualTo(p1 + v * c.offset + side * 0.2, OdGeTol(tol)));
    EXPECT_TRUE(lines[1]->startPoint().isEqualTo(p2 + side * 0.1, OdGeTol(tol)));
    // Of the two halves, only the outer ends are compared: the first half starts at the first
    // arrow's tip and the second ends at the other's.
    EXPECT_TRUE(lines[2]->startPoint().isEqualTo(p1 + v * c.offset, OdGeTol(tol)));
    EXPECT_TRUE(lines[3]->endPoint().isEqualTo(p2 + v * c.offset, OdGeTol(tol)));
    EXPECT_EQ(blockOf<OdDbHatch>(d).size(), 2u);
    const auto texts = blockOf<OdDbMText>(d);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->contents(), OdString(u"4.00m"));
    const OdGeVector3d dir = texts[0]->direction();
    // Never upside down: it reads left to right, or upwards.
    EXPECT_TRUE(dir.x > 1e-9 || (std::fabs(dir.x) <= 1e-9 && dir.y > 0)) << dir.x << " " << dir.y;
    // The sign is dropped because the text may run against u once it has been turned to stay
    // readable.
    EXPECT_NEAR(std::fabs(dir.dotProduct(u)), 1.0, 1e-9);
    const OdGePoint3d mid = p1 + u * 2.0 + v * c.offset;
    const double along = (texts[0]->location() - mid).dotProduct(side);
    // Measured along the text's own up direction, z cross dir, which can be opposite to side;
    // dimtad 1 goes by this and dimtad 2 by side.
    const double up = (texts[0]->location() - mid).dotProduct(OdGeVector3d::kZAxis.crossProduct(dir));
    // The text location is the middle of the text, so the distance to the line is the gap of 0.05
    // plus half the height.
    const double clear = 0.05 + texts[0]->actualHeight() / 2;
    if (c.dimtad == 0) {
      EXPECT_NEAR((texts[0]->location() - mid).length(), 0.0, tol);
    } else if (c.dimtad == 1) {
      EXPECT_NEAR(up, clear, 1e-9 + tol);
    } else {
      EXPECT_NEAR(along, clear, 1e-9 + tol);
    }
    // The dimension reports the place chosen for the text in the generated block.
    EXPECT_TRUE(d->textPosition().isEqualTo(texts[0]->location()));
  }
}

INSTANTIATE_TEST_SUITE_P(Dimensions, AlignedGeometry, ::testing::ValuesIn(kAligned),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlignedDimension, SuppressedHalvesLoseTheirLineAndArrow) {
  OdDbAlignedDimensionPtr d = aligned({0, 0, 0}, {4, 0, 0}, {0, 1, 0});
  d->setDimsd1(true);
  // Starting from four lines and two arrows, each suppressed half takes away one of both, and the
  // two extension lines remain.
  EXPECT_EQ(blockOf<OdDbLine>(d).size(), 3u);
  EXPECT_EQ(blockOf<OdDbHatch>(d).size(), 1u);
  d->setDimsd2(true);
  EXPECT_EQ(blockOf<OdDbLine>(d).size(), 2u);
  EXPECT_EQ(blockOf<OdDbHatch>(d).size(), 0u);
}

TEST(AlignedDimension, ScaleZeroDrawsAsOne) {
  OdDbAlignedDimensionPtr one = aligned({0, 0, 0}, {4, 0, 0}, {0, 1, 0});
  OdDbAlignedDimensionPtr zero = aligned({0, 0, 0}, {4, 0, 0}, {0, 1, 0});
  one->setDimscale(1.0);
  // Multiplying the sizes by 0 would shrink text and arrows to nothing, so 0 has to act as 1 and
  // give the same extents.
  zero->setDimscale(0.0);
  OdGeExtents3d a, b;
  ASSERT_EQ(one->getGeomExtents(a), eOk);
  ASSERT_EQ(zero->getGeomExtents(b), eOk);
  EXPECT_TRUE(a.minPoint().isEqualTo(b.minPoint()) && a.maxPoint().isEqualTo(b.maxPoint()));
  one->setDimscale(2.0);
  // The text height is dimtxt times dimscale, 0.25 times 2.
  EXPECT_NEAR(blockOf<OdDbMText>(one)[0]->textHeight(), 0.5, kTol);
}

TEST(AlignedDimension, DegenerateInputGivesFiniteGeometryOrNone) {
  for (const OdGePoint3d p2 : {OdGePoint3d(5e5, 5e6, 0), OdGePoint3d(5e5 + 1e-5, 5e6, 0), OdGePoint3d(5e5, 5e6 + 1e-5, 0)}) {
    // The dimension line point lies on the first point, so the offset is zero as well as the
    // length, or nearly so.
    OdDbAlignedDimensionPtr d = aligned({5e5, 5e6, 0}, p2, {5e5, 5e6, 0});
    d->recomputeDimBlock(true);
    expectFiniteBlock(d);
  }
  OdDbAlignedDimensionPtr bad = aligned({0, 0, 0}, {std::nan(""), 0, 0}, {0, 1, 0});
  // A point that is not a number yields no geometry at all and a measurement of 0, so the NaN does
  // not spread to callers.
  EXPECT_TRUE(bad->dimBlockEntities().empty());
  EXPECT_EQ(bad->measurement(), 0.0);
  // The point is put right in the next step, so the infinite text height is the only bad value
  // left, and the same dimension must draw again.
  bad->setDimtxt(std::numeric_limits<double>::infinity());
  bad->setXLine2Point({4, 0, 0});
  expectFiniteBlock(bad);
}

TEST(AlignedDimension, PointsAreProjectedOntoThePlaneAtTheElevation) {
  OdDbAlignedDimensionPtr d = aligned({0, 0, 7}, {3, 4, -2}, {0, 1, 11});
  d->setElevation(2.5);
  // In the plane the points are 3 and 4 apart, which gives 5; with the z difference of 9 the
  // distance would be about 10.3.
  EXPECT_NEAR(d->measurement(), 5.0, kTol);
  for (const auto& l : blockOf<OdDbLine>(d)) {
    EXPECT_NEAR(l->startPoint().z, 2.5, kTol);
    EXPECT_NEAR(l->endPoint().z, 2.5, kTol);
  }
}

TEST(AlignedDimension, InvisibleDrawsNothingTransientOrNot) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbAlignedDimensionPtr d = aligned({0, 0, 0}, {4, 0, 0}, {0, 1, 0});
  d->setVisibility(OdDb::kInvisible);
  RecordingWorldDraw transient;
  // Drawn first without belonging to a database, then again as an entity of model space, since
  // both ways must respect the visibility.
  odDrawEntity(transient.geometry(), d);
  EXPECT_EQ(transient.count("polyline") + transient.count("text"), 0);
  appendToModelSpace(db, d);
  RecordingWorldDraw resident;
  d->worldDraw(&resident);
  EXPECT_TRUE(resident.primitives.empty());
}

TEST(AlignedDimension, OwnValuesStandOverTheStyleAndStyleDataCopiesEveryVariable) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbDimStyleTablePtr table = OdDbDimStyleTable::cast(db->getDimStyleTableId().openObject(OdDb::kForWrite));
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
  style->setName(u"Plan");
  style->setDimtxt(0.3);
  style->setDimdec(1);
  style->setDimpost(u"cm");
  style->setDimlfac(100.0);
  style->setDimasz(0.05);
  const OdDbObjectId styleId = table->add(style);
  // Record and table are let go once written, before the dimension reads the style through its id.
  style.release();
  table.release();

  OdDbAlignedDimensionPtr d = OdDbAlignedDimension::createObject();
  d->setDatabaseDefaults(db);
  EXPECT_EQ(d->dimensionStyle(), db->getDimStyleStandardId());
  d->setDimensionStyle(styleId);
  // Choosing a style gives the dimension no values of its own: the mask stays empty and the sizes
  // are read from the style.
  EXPECT_EQ(d->ownDimVarsMask(), 0u);
  EXPECT_EQ(d->dimtxt(), 0.3);
  d->setDimtxt(0.5);
  EXPECT_EQ(d->dimtxt(), 0.5);
  // Only the text height was overridden, so the number of decimals still comes from the style.
  EXPECT_EQ(d->dimdec(), 1);
  // Copies every variable of the style into the dimension's own values. The mask is full
  // afterwards, and the 0.5 set before is overwritten by the style's 0.3.
  d->setDimstyleData(styleId);
  EXPECT_EQ(d->ownDimVarsMask(), static_cast<OdUInt32>(kDimAllVars));
  EXPECT_EQ(d->dimtxt(), 0.3);
  EXPECT_EQ(d->dimasz(), 0.05);
  OdDbDimStyleTableRecordPtr back = OdDbDimStyleTableRecord::createObject();
  d->setDimlfac(10.0);
  // Hands out the values in effect: the factor of 10 set on the dimension, not the style's 100,
  // together with the copied suffix.
  d->getDimstyleData(back);
  EXPECT_EQ(back->dimlfac(), 10.0);
  EXPECT_EQ(back->dimpost(), OdString(u"cm"));
}

TEST(AlignedDimension, ResidentDimensionRebuildsWhenItsStyleChanges) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbAlignedDimensionPtr d = aligned({0, 0, 0}, {4, 0, 0}, {0, 1, 0});
  const OdDbObjectId id = appendToModelSpace(db, d);
  d.release();
  {
    OdDbAlignedDimensionPtr r = OdDbAlignedDimension::cast(id.openObject());
    // Has the block generated once with both arrows, so that one kept from before the style change
    // would show up as a count of 2 below.
    EXPECT_EQ(blockOf<OdDbHatch>(r).size(), 2u);
  }
  {
    OdDbDimStyleTableRecordPtr s = OdDbDimStyleTableRecord::cast(db->getDimStyleStandardId().openObject(OdDb::kForWrite));
    // aligned() does not set dimsd1, so the dimension takes it from the style and the change must
    // reach it.
    s->setDimsd1(true);
  }
  OdDbAlignedDimensionPtr r = OdDbAlignedDimension::cast(id.openObject());
  RecordingWorldDraw wd;
  r->worldDraw(&wd);
  EXPECT_EQ(blockOf<OdDbHatch>(r).size(), 1u);
}

TEST(AlignedDimension, ArrowBlockOverrideIsReferencedAtBothEnds) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr tick = OdDbBlockTableRecord::createObject();
  tick->setName(u"Tick");
  // The block stays empty, as only the references to it matter here.
  const OdDbObjectId tickId = blocks->add(tick);
  blocks.release();
  tick.release();
  OdDbAlignedDimensionPtr d = aligned({0, 0, 0}, {4, 0, 0}, {0, 1, 0});
  d->setDimblk(tickId);
  const auto refs = blockOf<OdDbBlockReference>(d);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_TRUE(blockOf<OdDbHatch>(d).empty());
  EXPECT_EQ(refs[0]->blockTableRecord(), tickId);
  // The arrow block is scaled by the arrow size, the 0.2 that aligned() sets.
  EXPECT_NEAR(refs[0]->scaleFactors().sx, 0.2, kTol);
  EXPECT_NEAR(refs[0]->rotation(), kPi, kTol);  // the first arrow points back along the line
  EXPECT_NEAR(refs[1]->rotation(), 0.0, kTol);
}

TEST(AlignedDimension, FlatteningTransformBringsTheDimensionToTheGround) {
  OdDbAlignedDimensionPtr d = aligned({0, 0, 3}, {4, 0, 3}, {0, 1, 3});
  d->setElevation(3);
  ASSERT_EQ(d->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0))), eOk);
  EXPECT_NEAR(d->elevation(), 0.0, kTol);
  // The flattening matrix has no inverse, so a normal computed through one would be lost; it has
  // to stay on the z axis.
  EXPECT_TRUE(d->normal().isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_NEAR(d->xLine2Point().z, 0.0, kTol);
  for (const auto& l : blockOf<OdDbLine>(d)) EXPECT_NEAR(l->startPoint().z, 0.0, kTol);
  ASSERT_EQ(d->transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis)), eOk);
  // The quarter turn takes the flattened second point from (4,0,0) to (0,4,0) and keeps the length
  // of 4.
  EXPECT_TRUE(d->xLine2Point().isEqualTo({0, 4, 0}));
  EXPECT_NEAR(d->measurement(), 4.0, kTol);
}

TEST(Dimensions, CreatingAnUnregisteredKindRefuses) {
  OdDb2LineAngularDimension::rxUninit();
  try {
    OdDb2LineAngularDimension::createObject();
    // ADD_FAILURE does not leave the test, so the class is still registered again below; FAIL
    // would return before that.
    ADD_FAILURE() << "created without its class";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotRegistered);
  }
  // The registration is shared by the whole process, so without this step later tests could not
  // create angular dimensions.
  OdDb2LineAngularDimension::rxInit();
  EXPECT_FALSE(OdDb2LineAngularDimension::createObject().isNull());
}

std::vector<OdUInt8> filed(const OdDbObject* o) {
  // References are written as handles, which stay the same in another database, so the bytes of an
  // object and its reread copy can be compared.
  OdDbMemoryFiler filer(OdDb::kFileFiler, o->database(), OdDbMemoryFiler::kIdsAsHandles);
  o->dwgOutFields(&filer);
  return filer.takeBuffer();
}

TEST(Dimensions, RoundTripThroughTheDrawingFileWithOwnValues) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbAlignedDimensionPtr d = aligned({1, 2, 0}, {5, 2, 0}, {1, 3, 0});
  appendToModelSpace(db, d);
  d->setDimtad(2);
  d->setDimensionText(u"<> net");
  const OdDbObjectId id = d->objectId();
  // Taken before saving; comparing the bytes later covers every field that is filed, without
  // naming them one by one.
  const std::vector<OdUInt8> before = filed(d);
  const OdString text = d->formattedText();
  d.release();
  const std::vector<OdUInt8> file = db->writeToMemory();
  OdDbDatabasePtr back = OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  back->readFromMemory(file.data(), file.size());
  OdDbAlignedDimensionPtr read = OdDbAlignedDimension::cast(back->getOdDbObjectId(id.getHandle()).openObject());
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(filed(read), before);
  EXPECT_EQ(read->formattedText(), text);
  EXPECT_EQ(read->dimtad(), 2);
  // The generated block is complete after reading: two extension lines and two halves.
  EXPECT_EQ(blockOf<OdDbLine>(read).size(), 4u);
}

TEST(Dimensions, CloneKeepsPointsOwnValuesAndText) {
  OdDb2LineAngularDimensionPtr d = OdDb2LineAngularDimension::createObject();
  // The line starts are not set, and the 90 degrees expected below rest on both being at the
  // origin, with the ends on the x and y axes.
  d->setXLine1End({2, 0, 0});
  d->setXLine2End({0, 2, 0});
  d->setArcPoint({1, 1, 0});
  d->setDimadec(3);
  d->setDimensionText(u"<> turn");
  OdDb2LineAngularDimensionPtr copy = OdDb2LineAngularDimension::cast(d->clone());
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(filed(copy), filed(d));
  EXPECT_EQ(copy->formattedText(), OdString(u"90.000\u00b0 turn"));
  EXPECT_EQ(copy->dimBlockEntities().size(), d->dimBlockEntities().size());
}

TEST(Dimensions, StyleRecordOfTheFirstVersionReadsTheNewVariablesAsDefaults) {
  OdDbDatabasePtr db = newEntsTestDatabase();  // metric
  OdDbDimStyleTableRecordPtr old = OdDbDimStyleTableRecord::createObject();
  old->setName(u"Old");
  old->setDimtxt(0.4);
  OdDbMemoryFiler out(OdDb::kFileFiler, db, OdDbMemoryFiler::kIdsAsHandles);
  // The qualified call writes only the base class part, since the record's own method would write
  // the current set of variables.
  old->OdDbSymbolTableRecord::dwgOutFields(&out);
  // From here on the fields are written by hand; they carry no names, so their order and types
  // must match what dwgInFields reads for this version.
  out.wrInt16(1);
  const OdDbDimVars v = old->dimVars();
  out.wrHardPointerId(v.dimtxsty);
  out.wrDouble(v.dimscale);
  out.wrDouble(v.dimtxt);
  out.wrBool(v.dimsd1);
  out.wrBool(v.dimsd2);
  out.wrBool(v.dimtih);
  out.wrInt16(v.dimtad);
  out.wrInt16(v.dimdec);
  out.wrString(v.dimpost);
  out.wrDouble(v.dimlfac);
  // Three colours follow one another in this layout; one value fills all of them, as none is
  // compared afterwards.
  for (int k = 0; k < 3; ++k) out.wrUInt32(v.dimclrt.color());
  out.wrInt16(v.dimtfill);
  out.wrUInt32(v.dimtfillclr.color());
  const std::vector<OdUInt8> bytes = out.takeBuffer();
  OdDbMemoryFiler in(OdDb::kFileFiler, db, OdDbMemoryFiler::kIdsAsHandles);
  in.attach(bytes);
  OdDbDimStyleTableRecordPtr read = OdDbDimStyleTableRecord::createObject();
  ASSERT_EQ(read->dwgInFields(&in), eOk);
  // The one size changed from the default comes back, which shows that the old fields were read
  // from their right places.
  EXPECT_EQ(read->dimtxt(), 0.4);
  const OdDbDimVars metric = OdDbDimVars::defaults(OdDb::kMetric);
  // The stream holds none of these variables, so they take the defaults for metric drawings,
  // matching the database given to the filer.
  EXPECT_EQ(read->dimasz(), metric.dimasz);
  EXPECT_EQ(read->dimexo(), metric.dimexo);
  EXPECT_EQ(read->dimgap(), metric.dimgap);
  EXPECT_TRUE(read->dimblk().isNull());
}

}  // namespace
