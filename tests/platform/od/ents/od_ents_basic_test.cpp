// Lines, polylines, circles, arcs and texts: filing, drawing, transforms, extents, snaps, grips.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "ents_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbHelix.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRegion.h"
#include "od/ents/OdDbSetPropertiesFrom.h"
#include "od/ents/OdDbText.h"
#include "od/ents/OdDbViewport.h"

namespace {

constexpr double kTol = 1e-9;
constexpr double kPi = std::numbers::pi;

// Its midpoint is (3, 0, 3), which the midpoint, nearest and perpendicular snap cases below rely
// on.
OdDbEntityPtr makeLine() {
  OdDbLinePtr l = OdDbLine::createObject();
  l->setStartPoint({1, 2, 3});
  l->setEndPoint({5, -2, 3});
  return l;
}
OdDbEntityPtr makeCircle() {
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setCenter({10, 0, 5});
  c->setRadius(2);
  return c;
}
// A quarter arc from 0 to 90 degrees about (0, 0, 5), radius 3.
OdDbEntityPtr makeArc() {
  OdDbArcPtr a = OdDbArc::createObject();
  a->setCenter({0, 0, 5});
  a->setRadius(3);
  a->setStartAngle(0);
  a->setEndAngle(kPi / 2);
  return a;
}
// (0,0) -> (4,0) straight, (4,0) -> (4,4) a counter-clockwise half circle (bulge 1), closed.
OdDbEntityPtr makePolyline() {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, {0, 0});
  // A bulge is the tangent of a quarter of the sweep: tan(180 / 4) = 1. It belongs to the segment
  // that starts at this vertex, giving a half circle of radius 2 about (4,2) that reaches x = 6.
  // The closing segment from (4,4) back to (0,0) is straight.
  p->addVertexAt(1, {4, 0}, 1.0);
  p->addVertexAt(2, {4, 4});
  p->setClosed(true);
  p->setElevation(2);
  return p;
}
OdDbEntityPtr makeText() {
  OdDbTextPtr t = OdDbText::createObject();
  t->setPosition({1, 1, 0});
  // Text that is not left and baseline aligned is placed by its alignment point, so this one is
  // set as well as the position.
  t->setAlignmentPoint({1, 1, 0});
  t->setHeight(0.5);
  t->setWidthFactor(0.8);
  t->setTextString(u"Wand \u00e4");
  t->setHorizontalMode(OdDb::kTextLeft);
  t->setVerticalMode(OdDb::kTextTop);
  return t;
}

// A sheet viewport 4 wide and 2 high about (5, 3), showing model space from above.
OdDbEntityPtr makeViewport() {
  OdDbViewportPtr v = OdDbViewport::createObject();
  v->setCenterPoint({5, 3, 0});
  v->setWidth(4);
  v->setHeight(2);
  v->setViewCenter({100, 50});
  v->setViewHeight(40);
  v->setNumber(2);
  return v;
}
// (0,0) -> (4,0) 1 wide, then a counter-clockwise half circle of radius 2 to (4,4), tapering
// from 1 to 0.
OdDbEntityPtr makeWidePolyline() {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, {0, 0}, 0.0, 1.0, 1.0);
  // The arguments after the point are bulge, start width and end width, so the band narrows to
  // nothing at (4,4).
  p->addVertexAt(1, {4, 0}, 1.0, 1.0, 0.0);
  p->addVertexAt(2, {4, 4});
  return p;
}

// Holds a function and not an entity: the table is built with the static objects, before the
// platform is started, and each test needs an entity of its own to change.
struct EntityCase {
  const char* name;
  std::function<OdDbEntityPtr()> make;
};
OdDbEntityPtr makeHatch() {
  OdDbHatchPtr h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, u"ANSI31");
  h->setPatternScale(0.5);
  // The triangle's second edge, from (4,0) to (4,4), carries the bulge 0.3, so the loop mixes
  // straight edges with an arc.
  h->appendLoop(OdDbHatch::kExternal, OdGePoint2dArray{{0, 0}, {4, 0}, {4, 4}}, OdGeDoubleArray{0.0, 0.3, 0.0});
  // The pattern lines are worked out here, after pattern, scale and loop are known, so that there
  // is something to draw.
  h->evaluateHatch();
  return h;
}
const EntityCase kEntities[] = {
    {"line", makeLine}, {"circle", makeCircle}, {"arc", makeArc}, {"polyline", makePolyline},
    {"text", makeText}, {"hatch", makeHatch}, {"viewport", makeViewport}, {"wide_polyline", makeWidePolyline},
    {"mtext",
     [] {
       // In multiline text "\P" is a paragraph break, so this gives two lines.
       OdDbMTextPtr m = OdDbMText::createObject();
       m->setContents(u"two\\Plines");
       m->setWidth(2);
       return OdDbEntityPtr(m);
     }},
    {"region",
     [] {
       OdRxObjectPtrArray curves, regions;
       // Two circles about the same centre, radius 3 and 1, are passed to the region builder
       // together.
       for (double r : {3.0, 1.0}) {
         OdDbCirclePtr c = OdDbCircle::createObject();
         c->setRadius(r);
         // The array keeps its own pointer to the circle, because c goes out of scope at the end
         // of the pass.
         curves.append(OdRxObjectPtr(c.get()));
       }
       OdDbRegion::createFromCurves(curves, regions);
       return OdDbEntityPtr(OdDbRegion::cast(regions[0].get()));
     }},
    {"helix",
     [] {
       OdDbHelixPtr h = OdDbHelix::createObject();
       h->setAxisPoint({1, 2, 3});
       // Two units from the axis point along x, against a top radius of 0.5, so the helix narrows
       // as it climbs.
       h->setStartPoint({3, 2, 3});
       h->setTopRadius(0.5);
       h->setTurns(2.5);
       h->setTurnHeight(0.4);
       h->setTwist(false);
       return OdDbEntityPtr(h);
     }},
    {"raster_image",
     [] {
       OdDbRasterImagePtr r = OdDbRasterImage::createObject();
       r->setOrientation({1, 2, 0}, {3, 0, 0}, {0, 2, 0});
       // A triangular clip, so the filing tests have to carry a list of boundary points and not
       // just a rectangle.
       r->setClipBoundary(OdDbRasterImage::kPoly, OdGePoint2dArray{{0, 0}, {1, 0}, {0, 1}});
       r->setBrightness(70);
       return OdDbEntityPtr(r);
     }},
};

// Gives an entity's filed fields as bytes, so that two entities can be compared without naming
// their fields. References are written as handles, because object ids differ between the original
// database and the one read back.
std::vector<OdUInt8> filedBytes(const OdDbEntity* e) {
  OdDbMemoryFiler filer(OdDb::kFileFiler, e->database(), OdDbMemoryFiler::kIdsAsHandles);
  e->dwgOutFields(&filer);
  return filer.takeBuffer();
}

class EntityFiling : public ::testing::TestWithParam<EntityCase> {};

// Writes a drawing to memory, reads it into a new database and compares the entity's filed bytes.
// A new entity class is covered by adding it to kEntities.
TEST_P(EntityFiling, RoundTripsThroughTheDrawingFile) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbEntityPtr e = GetParam().make();
  // A colour other than the default, set before the entity is filed.
  e->setColorIndex(3);
  const OdDbObjectId id = appendToModelSpace(db, e);
  // Taken after the append, so whatever setDatabaseDefaults changed is part of the expected bytes.
  const std::vector<OdUInt8> before = filedBytes(e);
  // Lets go of the entity before the database is written; after this line e may not be used.
  e.release();
  const std::vector<OdUInt8> file = db->writeToMemory();

  // The attach flag makes the smart pointer take over the reference the new object starts with,
  // without adding another.
  OdDbDatabasePtr back = OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  back->readFromMemory(file.data(), file.size());
  // The handle is looked up in the new database because an object id is tied to the database it
  // came from, while the handle is stored in the file.
  OdDbEntityPtr read = OdDbEntity::cast(back->getOdDbObjectId(id.getHandle()).openObject());
  ASSERT_FALSE(read.isNull());
  // The bytes alone do not name the class, so the type is checked against a freshly made entity.
  EXPECT_EQ(read->isA(), GetParam().make()->isA());
  EXPECT_EQ(filedBytes(read), before);
}

TEST_P(EntityFiling, CopyKeepsEveryField) {
  OdDbEntityPtr e = GetParam().make();
  OdDbEntityPtr copy = OdDbEntity::cast(e->clone());
  ASSERT_FALSE(copy.isNull());
  // Neither entity is in a database here, so the copy is compared with no defaults or owner
  // applied.
  EXPECT_EQ(filedBytes(copy), filedBytes(e));
}

TEST_P(EntityFiling, DrawsSomething) {
  RecordingWorldDraw wd;
  // The entity is drawn without being appended, so drawing must work without a database.
  EXPECT_TRUE(GetParam().make()->worldDraw(&wd));
  EXPECT_FALSE(wd.primitives.empty());
}

INSTANTIATE_TEST_SUITE_P(Entities, EntityFiling, ::testing::ValuesIn(kEntities),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares by coordinate with a tolerance, for results that went through trigonometry or square
// roots. A failure names the coordinate that is off.
void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct ExtentsCase {
  const char* name;
  std::function<OdDbEntityPtr()> make;
  OdGePoint3d min, max;
};
const ExtentsCase kExtents[] = {
    {"line", makeLine, {1, -2, 3}, {5, 2, 3}},
    {"circle", makeCircle, {8, -2, 5}, {12, 2, 5}},
    // The quarter arc reaches (3,0) and (0,3); its box is their corners.
    {"arc_quarter", makeArc, {0, 0, 5}, {3, 3, 5}},
    // The half circle over (4,0)-(4,4) bulges to x = 6 about centre (4,2).
    {"polyline_with_bulge", makePolyline, {0, 0, 2}, {6, 4, 2}},
    // 1 wide all along: half a unit below the straight segment, and the half circle's band
    // reaches radius 2.5 about (4,2), so x = 6.5 and y from -0.5 to 4.5.
    {"polyline_with_width",
     [] {
       // Starts from the tapering polyline and sets one width over all its segments, which
       // replaces the taper.
       OdDbPolylinePtr p = OdDbPolyline::cast(makeWidePolyline());
       p->setConstantWidth(1.0);
       return OdDbEntityPtr(p);
     },
     {0, -0.5, 0},
     {6.5, 4.5, 0}},
    {"viewport", makeViewport, {3, 2, 0}, {7, 4, 0}},
    {"arc_tilted",
     [] {
       OdDbArcPtr a = OdDbArc::createObject();
       a->setRadius(1);
       a->setNormal({1, 0, 0});  // OCS x is world y, OCS y is world z
       a->setStartAngle(0);
       a->setEndAngle(kPi);
       return OdDbEntityPtr(a);
     },
     {0, -1, 0},
     {0, 1, 1}},
};

class EntityExtents : public ::testing::TestWithParam<ExtentsCase> {};

// Both corners are compared with the exact box, so one that merely contains the entity, such as
// the full circle's box for a quarter arc, fails.
TEST_P(EntityExtents, AreTight) {
  OdGeExtents3d ext;
  // Fatal on failure, because the corners mean nothing when no extents were set.
  ASSERT_EQ(GetParam().make()->getGeomExtents(ext), eOk);
  expectNear(ext.minPoint(), GetParam().min);
  expectNear(ext.maxPoint(), GetParam().max);
}

INSTANTIATE_TEST_SUITE_P(Entities, EntityExtents, ::testing::ValuesIn(kExtents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextExtents, CoverTheLaidOutTextBelowATopAlignedPoint) {
  OdDbTextPtr t = OdDbText::cast(makeText());
  // Works out where the text starts from its alignment point; the extents are measured after that.
  t->adjustAlignment();
  OdGeExtents3d ext;
  ASSERT_EQ(t->getGeomExtents(ext), eOk);
  // Top-aligned at (1,1): the ink hangs below the alignment point and runs to the right.
  EXPECT_NEAR(ext.maxPoint().y, 1.0, 0.1);
  // Loose bounds, since the exact ink depends on the font. Text of height 0.5 hanging from y = 1
  // has its baseline near 0.5, so the box must reach below 0.7, and the six characters from x = 1
  // must run past x = 2.
  EXPECT_LT(ext.minPoint().y, 0.7);
  EXPECT_GT(ext.maxPoint().x, 2.0);
}

struct SnapCase {
  const char* name;
  std::function<OdDbEntityPtr()> make;
  OdDb::OsnapMode mode;
  // The pick point drives the nearest snap, and the last point drives the perpendicular and
  // tangent snaps. Cases that need neither leave them at the default.
  OdGePoint3d pick, last;
  std::vector<OdGePoint3d> expected;
};
// The perpendicular foot on the line is found by projection. From (1,-2) the parameter is (0*4 +
// 4*4) / 32 = 0.5, the midpoint; from (10,-10) it is 84 / 32, beyond the end, so no point is
// expected. For the nearest point off the quarter arc, the pick (-1,-5) has squared distance 41 to
// the end (3,0) and 65 to (0,3), so (3,0) wins.
const SnapCase kSnaps[] = {
    {"line_end", makeLine, OdDb::kOsModeEnd, {}, {}, {{1, 2, 3}, {5, -2, 3}}},
    {"line_mid", makeLine, OdDb::kOsModeMid, {}, {}, {{3, 0, 3}}},
    {"line_near", makeLine, OdDb::kOsModeNear, {4, 1, 0}, {}, {{3, 0, 3}}},
    {"line_perp", makeLine, OdDb::kOsModePerp, {}, {1, -2, 3}, {{3, 0, 3}}},
    {"line_perp_outside", makeLine, OdDb::kOsModePerp, {}, {10, -10, 3}, {}},
    {"circle_cen", makeCircle, OdDb::kOsModeCen, {}, {}, {{10, 0, 5}}},
    {"circle_quad", makeCircle, OdDb::kOsModeQuad, {}, {}, {{12, 0, 5}, {10, 2, 5}, {8, 0, 5}, {10, -2, 5}}},
    {"circle_near", makeCircle, OdDb::kOsModeNear, {10, 5, 0}, {}, {{10, 2, 5}}},
    {"circle_perp", makeCircle, OdDb::kOsModePerp, {}, {20, 0, 5}, {{12, 0, 5}, {8, 0, 5}}},
    // From (14,0) at distance 4 of a radius-2 circle the tangent angle is 60 degrees.
    {"circle_tan", makeCircle, OdDb::kOsModeTan, {}, {14, 0, 5},
     {{11, std::sqrt(3.0), 5}, {11, -std::sqrt(3.0), 5}}},
    {"arc_end", makeArc, OdDb::kOsModeEnd, {}, {}, {{3, 0, 5}, {0, 3, 5}}},
    {"arc_mid", makeArc, OdDb::kOsModeMid, {}, {}, {{3 / std::sqrt(2.0), 3 / std::sqrt(2.0), 5}}},
    {"arc_quad_only_on_arc", makeArc, OdDb::kOsModeQuad, {}, {}, {{3, 0, 5}, {0, 3, 5}}},
    {"arc_near_off_arc_takes_end", makeArc, OdDb::kOsModeNear, {-1, -5, 5}, {}, {{3, 0, 5}}},
    {"polyline_end", makePolyline, OdDb::kOsModeEnd, {}, {}, {{0, 0, 2}, {4, 0, 2}, {4, 4, 2}}},
    {"polyline_mid", makePolyline, OdDb::kOsModeMid, {}, {}, {{2, 0, 2}, {6, 2, 2}, {2, 2, 2}}},
    {"polyline_cen", makePolyline, OdDb::kOsModeCen, {}, {}, {{4, 2, 2}}},
    {"polyline_near_on_arc", makePolyline, OdDb::kOsModeNear, {7, 2, 2}, {}, {{6, 2, 2}}},
    {"text_ins_takes_alignment_point", makeText, OdDb::kOsModeIns, {}, {}, {{1, 1, 0}}},
    {"viewport_end", makeViewport, OdDb::kOsModeEnd, {}, {}, {{3, 2, 0}, {7, 2, 0}, {7, 4, 0}, {3, 4, 0}}},
    {"viewport_mid", makeViewport, OdDb::kOsModeMid, {}, {}, {{5, 2, 0}, {7, 3, 0}, {5, 4, 0}, {3, 3, 0}}},
    {"viewport_cen", makeViewport, OdDb::kOsModeCen, {}, {}, {{5, 3, 0}}},
};

class EntitySnaps : public ::testing::TestWithParam<SnapCase> {};

TEST_P(EntitySnaps, GiveTheExpectedPoints) {
  const SnapCase& c = GetParam();
  OdGePoint3dArray pts;
  OdIntArray ids;
  // The snap mode must succeed even when it finds nothing: the case with no expected points still
  // asks for eOk and an empty list.
  ASSERT_EQ(c.make()->getOsnapPoints(c.mode, 0, c.pick, c.last, OdGeMatrix3d(), pts, ids), eOk);
  // Fatal on a mismatch, so the loop below cannot index past the returned points. The points are
  // then compared in order, so the order in which an entity lists its snaps is part of the test.
  ASSERT_EQ(pts.size(), c.expected.size());
  for (std::size_t i = 0; i < c.expected.size(); ++i) expectNear(pts[static_cast<unsigned>(i)], c.expected[i]);
}

INSTANTIATE_TEST_SUITE_P(Entities, EntitySnaps, ::testing::ValuesIn(kSnaps),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets z to 0 and keeps x and y. The matrix has no inverse, so a transformBy that needs one cannot
// handle it.
const OdGeMatrix3d kFlatten = OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0));

TEST(Transform, FlatteningProjectsCirclesAndArcsOntoThePlane) {
  OdDbCirclePtr c = OdDbCircle::cast(makeCircle());
  ASSERT_EQ(c->transformBy(kFlatten), eOk);
  expectNear(c->center(), {10, 0, 0});
  EXPECT_NEAR(c->radius(), 2, kTol);
  // The normal is added to the origin so that the point comparison can be used on a vector.
  expectNear(OdGePoint3d::kOrigin + c->normal(), {0, 0, 1});

  OdDbArcPtr a = OdDbArc::cast(makeArc());
  ASSERT_EQ(a->transformBy(kFlatten), eOk);
  expectNear(a->startPoint(), {3, 0, 0});
  expectNear(a->endPoint(), {0, 3, 0});

  OdDbPolylinePtr p = OdDbPolyline::cast(makePolyline());
  ASSERT_EQ(p->transformBy(kFlatten), eOk);
  EXPECT_NEAR(p->elevation(), 0, kTol);
  // The polyline's plane is parallel to the target plane, so its shape is kept and the half circle
  // still has bulge 1.
  EXPECT_NEAR(p->getBulgeAt(1), 1.0, kTol);
}

TEST(Transform, FlatteningAPlaneSeenEdgeOnIsRefused) {
  OdDbCirclePtr c = OdDbCircle::cast(makeCircle());
  // With its normal along x the circle stands in the plane x = 10. Flattened, it would shrink to a
  // line segment, which a circle cannot hold.
  c->setNormal({1, 0, 0});
  EXPECT_NE(c->transformBy(kFlatten), eOk);
  // A refused transform must leave the entity as it was, so the check on the result has to come
  // before anything is written.
  EXPECT_NEAR(c->center().z, 5, kTol);  // unchanged
}

TEST(Transform, NonUniformScaleOfACircleIsRefused) {
  OdDbCirclePtr c = OdDbCircle::cast(makeCircle());
  // Doubling x alone would turn the circle into an ellipse. The error code is fixed here, and the
  // radius below shows that nothing was changed.
  EXPECT_EQ(c->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(2, 1, 1))), eNotApplicable);
  EXPECT_NEAR(c->radius(), 2, kTol);
}

TEST(Transform, MirroredArcKeepsItsEndsOnTheImage) {
  OdDbArcPtr a = OdDbArc::cast(makeArc());
  const OdGeMatrix3d mirrorX = OdGeMatrix3d::scaling(OdGeVector3d(-1, 1, 1));
  ASSERT_EQ(a->transformBy(mirrorX), eOk);
  // The image of the quarter from (3,0) to (0,3) is the quarter from (-3,0) to (0,3).
  OdGePoint3d s = a->startPoint(), e = a->endPoint();
  // Mirroring reverses the direction of travel, and an arc runs counter-clockwise about its
  // normal, so the ends may come back swapped. Sorting them by x accepts either order.
  if (s.x > e.x) std::swap(s, e);
  expectNear(s, {-3, 0, 5});
  expectNear(e, {0, 3, 5});
  // The ends alone would also fit the other three quarters of the circle. The midpoint, at 135
  // degrees, tells which part was kept.
  expectNear(a->midPoint(), {-3 / std::sqrt(2.0), 3 / std::sqrt(2.0), 5});
}

TEST(Transform, RotatedPolylineKeepsItsArcs) {
  OdDbPolylinePtr p = OdDbPolyline::cast(makePolyline());
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kXAxis);
  ASSERT_EQ(p->transformBy(turn), eOk);
  OdGeExtents3d ext;
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  // (x, y, z) -> (x, -z, y): the plane z = 2 becomes y = -2.
  expectNear(ext.minPoint(), {0, -2, 0});
  // The y range 0 to 4 becomes the z range, and x still reaches 6, so the half circle has kept its
  // bulge through the turn.
  expectNear(ext.maxPoint(), {6, -2, 4});
}

TEST(Transform, PolylineWithArcsRefusesNonUniformScale) {
  OdDbPolylinePtr p = OdDbPolyline::cast(makePolyline());
  // The half circle would become part of an ellipse, which a bulge cannot describe.
  EXPECT_EQ(p->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(2, 1, 1))), eNotApplicable);
  OdDbPolylinePtr straight = OdDbPolyline::createObject();
  straight->addVertexAt(0, {0, 0});
  straight->addVertexAt(1, {1, 1});
  // With no bulges the same scale is allowed, and it moves the vertices: (1,1) goes to (2,1).
  ASSERT_EQ(straight->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(2, 1, 1))), eOk);
  OdGePoint2d q;
  straight->getPointAt(1, q);
  EXPECT_NEAR(q.x, 2, kTol);
  EXPECT_NEAR(q.y, 1, kTol);
}

TEST(Transform, ScaledTextGrowsItsHeightAndKeepsItsWidthFactor) {
  OdDbTextPtr t = OdDbText::cast(makeText());
  ASSERT_EQ(t->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  // The height doubles from 0.5 to 1.0. The width factor is a ratio of width to height, so an even
  // scale leaves it alone.
  EXPECT_NEAR(t->height(), 1.0, kTol);
  EXPECT_NEAR(t->widthFactor(), 0.8, kTol);
  expectNear(t->position(), {2, 2, 0});
  ASSERT_EQ(t->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(2, 1, 1))), eOk);
  // Scaling x alone stretches the letters but not their height, so the stretch goes into the width
  // factor: 0.8 * 2 = 1.6.
  EXPECT_NEAR(t->widthFactor(), 1.6, kTol);
}

TEST(Drawing, PolylineDrawsStraightRunsAndArcs) {
  RecordingWorldDraw wd;
  makePolyline()->worldDraw(&wd);
  EXPECT_EQ(wd.count("arc"), 1);
  // Two runs, because the arc parts them: (0,0) to (4,0) before it, and the closing segment from
  // (4,4) back to (0,0) after it.
  EXPECT_EQ(wd.count("polyline"), 2);
  for (const DrawnPrimitive& p : wd.primitives) {
    if (p.kind == "arc") {
      EXPECT_NEAR(p.radius, 2, kTol);
      EXPECT_NEAR(p.sweep, kPi, kTol);
      // The recorder stores an arc's centre as its first point.
      expectNear(p.points[0], {4, 2, 2});
    }
  }
}

TEST(Drawing, WidePolylineDrawsFilledBandsInsteadOfItsCentreLine) {
  RecordingWorldDraw wd;
  makeWidePolyline()->worldDraw(&wd);
  EXPECT_EQ(wd.count("polyline"), 0);
  EXPECT_EQ(wd.count("arc"), 0);
  // One filled polygon for each of the two segments. This is fatal on failure, as the lines below
  // index the first two primitives.
  ASSERT_EQ(wd.count("polygon"), 2);
  const DrawnPrimitive& straight = wd.primitives[0];
  EXPECT_TRUE(straight.filled);
  ASSERT_EQ(straight.points.size(), 4u);
  // Left side forward, right side back, half the width off the centre line.
  expectNear(straight.points[0], {0, 0.5, 0});
  expectNear(straight.points[1], {4, 0.5, 0});
  expectNear(straight.points[2], {4, -0.5, 0});
  expectNear(straight.points[3], {0, -0.5, 0});
  const DrawnPrimitive& arc = wd.primitives[1];
  EXPECT_TRUE(arc.filled);
  // Counter-clockwise about (4,2): left is inward. It starts 1 wide and ends in a point.
  expectNear(arc.points.front(), {4, 0.5, 0});
  expectNear(arc.points.back(), {4, -0.5, 0});
  // The outline runs forward along the left side and back along the right, so its two middle
  // points are the two sides at the far end. The width there is 0, and both fall on (4,4).
  expectNear(arc.points[arc.points.size() / 2 - 1], {4, 4, 0});
  expectNear(arc.points[arc.points.size() / 2], {4, 4, 0});
}

TEST(Transform, ViewportMovesAndScalesOnTheSheetButDoesNotTurn) {
  OdDbViewportPtr v = OdDbViewport::cast(makeViewport());
  // A viewport is stored as a centre, a width and a height along the sheet's axes, so a rectangle
  // turned by 45 degrees cannot be expressed.
  EXPECT_EQ(v->transformBy(OdGeMatrix3d::rotation(kPi / 4, OdGeVector3d::kZAxis)), eNotApplicable);
  ASSERT_EQ(v->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  // The centre scales about the origin, from (5,3) to (10,6), and the size doubles with it.
  expectNear(v->centerPoint(), {10, 6, 0});
  EXPECT_NEAR(v->width(), 8, kTol);
  EXPECT_NEAR(v->height(), 4, kTol);
  // Lifted off the sheet first, so that the flattening has a z to remove.
  v->setCenterPoint({1, 1, 7});
  ASSERT_EQ(v->transformBy(kFlatten), eOk);
  expectNear(v->centerPoint(), {1, 1, 0});
}

TEST(Grips, MovingTheMiddleGripMovesTheWholeLine) {
  OdDbLinePtr l = OdDbLine::cast(makeLine());
  OdGePoint3dArray grips;
  ASSERT_EQ(l->getGripPoints(grips), eOk);
  // The grips are start, middle and end, so index 1 is the middle and 3 is the first index out of
  // range.
  ASSERT_EQ(grips.size(), 3u);
  ASSERT_EQ(l->moveGripPointsAt(OdIntArray{1}, OdGeVector3d(0, 0, 1)), eOk);
  // Both ends rise by the same offset, from z = 3 to z = 4.
  expectNear(l->startPoint(), {1, 2, 4});
  expectNear(l->endPoint(), {5, -2, 4});
  EXPECT_EQ(l->moveGripPointsAt(OdIntArray{3}, OdGeVector3d(0, 0, 1)), eInvalidIndex);
}

TEST(Grips, CircleQuadrantGripSetsTheRadius) {
  OdDbCirclePtr c = OdDbCircle::cast(makeCircle());
  // Grip 1 has to be the quadrant at (12,0): moved by 1 it lies 3 from the centre (10,0). From
  // (8,0) the same move would give a radius of 1, so the test also fixes the grip order.
  ASSERT_EQ(c->moveGripPointsAt(OdIntArray{1}, OdGeVector3d(1, 0, 0)), eOk);
  EXPECT_NEAR(c->radius(), 3, kTol);
}

TEST(Polyline, BadIndicesAndValuesAreRefused) {
  OdDbPolylinePtr p = OdDbPolyline::cast(makePolyline());
  // With three vertices, index 5 lies past the position just after the last one. The refused calls
  // must not change the polyline, which the count of 3 below confirms.
  EXPECT_THROW(p->addVertexAt(5, {0, 0}), OdError);
  EXPECT_THROW(p->addVertexAt(0, {NAN, 0}), OdError);
  EXPECT_THROW(p->getBulgeAt(3), OdError);
  EXPECT_EQ(p->numVerts(), 3u);
  // The second argument is the number of vertices left after the reset: 2 here, and 0 in the next
  // call.
  p->reset(true, 2);
  EXPECT_EQ(p->numVerts(), 2u);
  p->reset(false, 0);
  EXPECT_EQ(p->numVerts(), 0u);
  OdGeExtents3d ext;
  // A polyline without vertices has no box, so it reports an error instead of an empty or zero
  // box.
  EXPECT_EQ(p->getGeomExtents(ext), eInvalidExtents);
}

TEST(Properties, SetPropertiesFromCopiesLayerColourAndLinetype) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
  OdDbLayerTableRecordPtr walls = OdDbLayerTableRecord::createObject();
  walls->setName(u"Walls");
  const OdDbObjectId wallsId = layers->add(walls);
  // The record and the table are let go before the layer is used by id, so neither is still open
  // for writing when the entities refer to it.
  walls.release();
  layers.release();

  OdDbEntityPtr from = makeLine();
  from->setDatabaseDefaults(db);
  from->setLayer(wallsId);
  OdCmColor red;
  red.setRGB(255, 0, 0);
  from->setColor(red);
  from->setLineWeight(OdDb::kLnWt050);
  OdDbEntityPtr to = makeCircle();
  to->setDatabaseDefaults(db);
  // Copies from a line to a circle, so the properties copied have to be those that all entities
  // share, not geometry. The checks read them from the target.
  odDbSetPropertiesFrom(to, from);
  EXPECT_EQ(to->layerId(), wallsId);
  EXPECT_EQ(to->color().red(), 255);
  EXPECT_EQ(to->lineWeight(), OdDb::kLnWt050);
}

}  // namespace
