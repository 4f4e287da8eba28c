// Block references with attributes, and hatches: drawing, extents, transforms, filing.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ents_test_support.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ge/OdGeCircArc2d.h"
#include "od/ge/OdGeLineSeg2d.h"

namespace {

// Checks placed blocks with attributes, and hatches, against coordinates and areas worked out by
// hand. The block tests share a fixture that builds a database, a block and a placed reference,
// and they open the reference or its attribute again by id. Many hatch tests start from one square
// with a hole, and only the circle test needs a database. Drawing goes to a recording world draw,
// whose primitives are then counted and compared.
constexpr double kTol = 1e-9;

// A block "Door" with origin (1, 0, 0): a line from (1,0) to (2,0), a tag definition, and a
// reference to it at (10, 10) turned a quarter and scaled 2, carrying the attribute.
struct BlockFixture : ::testing::Test {
  // googletest builds a new fixture for each test, so a test that erases or transforms the
  // reference leaves nothing behind for the next one.
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbObjectId blockId, refId, attrId;

  void SetUp() override {
    OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(u"Door");
    block->setOrigin({1, 0, 0});
    blockId = blocks->add(block);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db);
    line->setStartPoint({1, 0, 0});
    line->setEndPoint({2, 0, 0});
    block->appendOdDbEntity(line);
    OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
    def->setDatabaseDefaults(db);
    ASSERT_EQ(def->setTag(u"WIDTH"), eOk);
    def->setTextString(u"0.90");
    def->setPosition({1, 1, 0});
    block->appendOdDbEntity(def);

    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    // Block, position, rotation and scale must all be set before blockTransform() is called below,
    // because the attribute takes its placement from that matrix.
    ref->setBlockTableRecord(blockId);
    ref->setPosition({10, 10, 0});
    ref->setRotation(std::numbers::pi / 2);
    ASSERT_EQ(ref->setScaleFactors(OdGeScale3d(2.0)), eOk);
    refId = appendToModelSpace(db, ref);
    OdDbAttributePtr a = OdDbAttribute::createObject();
    // The definition stands at (1,1): less the block origin that is (0,1), scaled (0,2), turned a
    // quarter (-2,0), and moved to the reference (8,10).
    a->setAttributeFromBlock(def, ref->blockTransform());
    attrId = ref->appendAttribute(a);
  }
};

// The tolerance holds for each coordinate, not for the distance, so a failure shows which axis is
// off.
void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(BlockFixture, BlockTransformMapsTheOriginToThePosition) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::cast(refId.openObject());
  const OdGeMatrix3d m = ref->blockTransform();
  // The block's origin is taken off before scaling and turning, so this point stays at zero until
  // the position is added.
  expectNear(m.transformPoint({1, 0, 0}), {10, 10, 0});
  // (2,0) is one unit along the block's x: scaled 2 and turned a quarter, it lands at (10,12).
  expectNear(m.transformPoint({2, 0, 0}), {10, 12, 0});
}

TEST_F(BlockFixture, DrawsTheBlockButNotItsAttributeDefinitions) {
  RecordingWorldDraw wd;
  OdDbBlockReference::cast(refId.openObject())->worldDraw(&wd);
  ASSERT_EQ(wd.count("polyline"), 1);
  // Definition and attribute both carry the text 0.90, so a count of two would mean that the
  // definition was drawn as well.
  ASSERT_EQ(wd.count("text"), 1);  // the attribute only
  for (const DrawnPrimitive& p : wd.primitives) {
    if (p.kind == "polyline") {
      expectNear(p.points[0], {10, 10, 0});
      expectNear(p.points[1], {10, 12, 0});
    }
    if (p.kind == "text") {
      EXPECT_EQ(p.text, OdString(u"0.90"));
      // (1,1) in the block: up one from the origin, which the quarter turn sends to -x.
      expectNear(p.points[0], {8, 10, 0});
    }
  }
}

TEST_F(BlockFixture, AttributeTakesTheDefinitionScaledAndTurned) {
  OdDbAttributePtr a = OdDbAttribute::cast(attrId.openObject());
  EXPECT_EQ(a->tag(), OdString(u"WIDTH"));
  // The fixture sets no height, so 2.0 stands for a definition height of 1 times the scale of 2.
  EXPECT_NEAR(a->height(), 2.0, kTol);
  EXPECT_NEAR(a->rotation(), std::numbers::pi / 2, kTol);
  EXPECT_EQ(a->ownerId(), refId);
}

TEST_F(BlockFixture, ExtentsCoverTheTransformedBlockAndTheAttribute) {
  OdGeExtents3d ext;
  ASSERT_EQ(OdDbBlockReference::cast(refId.openObject())->getGeomExtents(ext), eOk);
  // The line runs from (10,10) to (10,12); the attribute's baseline starts at (8,10) and runs up
  // along +y, its letters 2 high reaching towards -x.
  EXPECT_NEAR(ext.maxPoint().x, 10.0, kTol);
  // The text height of 2 gives 8 - 2 = 6; the tolerance of 0.3 leaves room for the shapes of the
  // letters.
  EXPECT_NEAR(ext.minPoint().x, 6.0, 0.3);
  EXPECT_NEAR(ext.minPoint().y, 10.0, 0.3);
  // The line ends at y = 12, so only the attribute's text can reach beyond it.
  EXPECT_GT(ext.maxPoint().y, 12.0);
}

TEST_F(BlockFixture, TransformMovesTheAttributesAlong) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::cast(refId.openObject(OdDb::kForWrite));
  // Lifting everything by 5 first gives the flattening below a z to remove.
  ASSERT_EQ(ref->transformBy(OdGeMatrix3d::translation({0, 0, 5})), eOk);
  ASSERT_EQ(ref->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0))), eOk);
  expectNear(ref->position(), {10, 10, 0});
  EXPECT_NEAR(ref->scaleFactors().sx, 2.0, kTol);
  // Multiplying the scale by the flattening matrix would give 0 here and leave a block transform
  // that cannot be inverted.
  EXPECT_NEAR(ref->scaleFactors().sz, 2.0, kTol);  // the block keeps its own z scale
  ref.release();
  expectNear(OdDbAttribute::cast(attrId.openObject())->position(), {8, 10, 0});
}

TEST_F(BlockFixture, ErasingTheReferenceErasesItsAttributesAndUnerasingBringsThemBack) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::cast(refId.openObject(OdDb::kForWrite));
  ASSERT_EQ(ref->erase(), eOk);
  // The attribute is not opened here; its id alone shows that the erasure of the owner reached it.
  EXPECT_TRUE(attrId.isErased());
  ASSERT_EQ(ref->erase(false), eOk);
  EXPECT_FALSE(attrId.isErased());
}

TEST_F(BlockFixture, RoundTripsThroughTheDrawingFile) {
  const std::vector<OdUInt8> file = db->writeToMemory();
  OdDbDatabasePtr back = OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  back->readFromMemory(file.data(), file.size());
  // An object id belongs to one database, while the handle is kept in the file, so the handle
  // finds the reference again.
  OdDbBlockReferencePtr ref =
      OdDbBlockReference::cast(back->getOdDbObjectId(refId.getHandle()).openObject());
  ASSERT_FALSE(ref.isNull());
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  OdDbAttributePtr a = OdDbAttribute::cast(ref->attributeIds()[0].openObject());
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a->tag(), OdString(u"WIDTH"));
  // One point checks block origin, position, rotation and x scale together, as a change in any one
  // of them would move it.
  expectNear(ref->blockTransform().transformPoint({2, 0, 0}), {10, 12, 0});
}

TEST(AttributeDefinition, RefusesTagsThatAreNotOneWord) {
  OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
  EXPECT_EQ(def->setTag(u""), eInvalidInput);
  EXPECT_EQ(def->setTag(u"TWO WORDS"), eInvalidInput);
  EXPECT_EQ(def->setTag(u"ONE"), eOk);
}

TEST(AttributeDefinition, MultilineDrawsOneTextPerLine) {
  OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
  // In the source \\P is the two characters \P, the paragraph break of multiline text.
  def->setTextString(u"first\\Psecond\\Pthird");
  def->convertIntoMTextAttributeDefinition();
  RecordingWorldDraw wd;
  def->worldDraw(&wd);
  ASSERT_EQ(wd.count("text"), 3);
  // Indexing the primitives relies on the lines being drawn from top to bottom, with nothing else
  // recorded before or between them.
  EXPECT_EQ(wd.primitives[1].text, OdString(u"second"));
  EXPECT_LT(wd.primitives[2].points[0].y, wd.primitives[1].points[0].y);
}

// A 4 x 4 square with a 2 x 2 hole: area 12.
OdDbHatchPtr squareWithHole(const char16_t* pattern) {
  // The checks in this helper are EXPECT_EQ because the ASSERT macros can only be used in
  // functions that return void.
  OdDbHatchPtr h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, pattern);
  EXPECT_EQ(h->appendLoop(OdDbHatch::kExternal, OdGePoint2dArray{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, OdGeDoubleArray()),
            eOk);
  // Both loops run counter-clockwise, so adding signed areas would give 16 + 4 = 20; the hole has
  // to be recognised as one to get 12.
  EXPECT_EQ(h->appendLoop(OdDbHatch::kDefault, OdGePoint2dArray{{1, 1}, {3, 1}, {3, 3}, {1, 3}}, OdGeDoubleArray()),
            eOk);
  return h;
}

TEST(Hatch, AreaSubtractsHoles) { EXPECT_NEAR(squareWithHole(u"SOLID")->area(), 12.0, kTol); }

TEST(Hatch, EdgeLoopOfSegmentsAndArcsIsExact) {
  // A 2 x 2 square whose right side is a half circle outwards: 4 + pi/2.
  OdGeLineSeg2d bottom(OdGePoint2d(0, 0), OdGePoint2d(2, 0)), top(OdGePoint2d(2, 2), OdGePoint2d(0, 2)),
      left(OdGePoint2d(0, 2), OdGePoint2d(0, 0));
  // The arc goes from the first point through the second to the third: centre (2,1), radius 1,
  // area pi/2.
  OdGeCircArc2d right(OdGePoint2d(2, 0), OdGePoint2d(3, 1), OdGePoint2d(2, 2));
  OdDbHatchPtr h = OdDbHatch::createObject();
  // The edges are listed in walking order, each starting where the one before it ends.
  ASSERT_EQ(h->appendLoop(OdDbHatch::kExternal, EdgeArray{&bottom, &right, &top, &left}), eOk);
  EXPECT_NEAR(h->area(), 4 + std::numbers::pi / 2, 1e-2);
  OdGeExtents3d ext;
  ASSERT_EQ(h->getGeomExtents(ext), eOk);
  // The arc's rightmost point is (3,1), which is not an end of any edge, so extents taken from the
  // edge ends alone would stop at 2.
  EXPECT_NEAR(ext.maxPoint().x, 3.0, 1e-9);
}

TEST(Hatch, LoopFromACircleByItsId) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setCenter({5, 5, 0});
  c->setRadius(1);
  const OdDbObjectId id = appendToModelSpace(db, c);
  // The circle is let go before the hatch has to read it through its id.
  c.release();
  OdDbHatchPtr h = OdDbHatch::createObject();
  ASSERT_EQ(h->appendLoop(OdDbHatch::kExternal, OdDbObjectIdArray{id}), eOk);
  EXPECT_NEAR(h->area(), std::numbers::pi, 1e-2);
  // Taking a loop from an entity does not by itself tie the hatch to that entity.
  EXPECT_FALSE(h->associative());
}

TEST(Hatch, Ansi31LinesStayInsideTheLoopsAndOutOfTheHole) {
  OdDbHatchPtr h = squareWithHole(u"ANSI31");
  // The scale of 0.1 gives the spacing of 0.3175 used below, so about 12 / 0.3175 = 37.8 units of
  // line are expected.
  ASSERT_EQ(h->setPatternScale(0.1), eOk);
  ASSERT_EQ(h->evaluateHatch(), eOk);
  // Without this check an empty result would pass through the loop below untested.
  ASSERT_GT(h->numPatternSegments(), 10);
  double length = 0.0;
  for (const OdDbHatch::PatternSegment& s : h->patternSegments()) {
    const OdGePoint3d mid = s.start + (s.end - s.start) * 0.5;
    EXPECT_GE(mid.x, -kTol);
    EXPECT_LE(mid.x, 4 + kTol);
    // The midpoint is tested because a segment's ends may lie on the hole's edge; the margin of
    // 1e-6 lets lines along that edge pass.
    EXPECT_FALSE(mid.x > 1 + 1e-6 && mid.x < 3 - 1e-6 && mid.y > 1 + 1e-6 && mid.y < 3 - 1e-6);
    EXPECT_NEAR(std::fabs(s.end.x - s.start.x), std::fabs(s.end.y - s.start.y), 1e-9);  // 45 degrees
    length += s.start.distanceTo(s.end);
  }
  // Lines 0.3175 apart cover the area: total length close to area / spacing.
  EXPECT_NEAR(length, 12.0 / 0.3175, 12.0 / 0.3175 * 0.1);
}

TEST(Hatch, TooFineAPatternIsRefusedNotDrawn) {
  OdDbHatchPtr h = squareWithHole(u"ANSI31");
  // The spacing becomes 3.175e-9, so crossing the square's diagonal of 5.66 would take more than a
  // billion lines.
  ASSERT_EQ(h->setPatternScale(1e-9), eOk);
  EXPECT_EQ(h->evaluateHatch(), eOutOfRange);
  // A refusal leaves no partly built set of segments.
  EXPECT_EQ(h->numPatternSegments(), 0);
}

TEST(Hatch, SolidDrawsOneShellWithItsHole) {
  RecordingWorldDraw wd;
  squareWithHole(u"SOLID")->worldDraw(&wd);
  EXPECT_EQ(wd.count("shell"), 1);
}

TEST(Hatch, FlatteningProjectsTheLoops) {
  OdDbHatchPtr h = squareWithHole(u"SOLID");
  h->setElevation(3);
  ASSERT_EQ(h->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0))), eOk);
  EXPECT_NEAR(h->elevation(), 0.0, kTol);
  // The projection runs along z, so the loops keep their shape in the plane and the area stays 12.
  EXPECT_NEAR(h->area(), 12.0, kTol);
}

TEST(Hatch, BadLoopsAreRefused) {
  OdDbHatchPtr h = OdDbHatch::createObject();
  EXPECT_EQ(h->appendLoop(0, OdGePoint2dArray{{0, 0}}, OdGeDoubleArray()), eInvalidInput);
  // Two points come with a single bulge here, so the two arrays do not match in length.
  EXPECT_EQ(h->appendLoop(0, OdGePoint2dArray{{0, 0}, {1, 0}}, OdGeDoubleArray{0.0}), eInvalidInput);
  EXPECT_EQ(h->appendLoop(0, OdGePoint2dArray{{0, 0}, {NAN, 0}}, OdGeDoubleArray()), eInvalidInput);
  // A refused loop is not kept, so the hatch is as empty as before the three calls.
  EXPECT_EQ(h->numLoops(), 0);
}

}  // namespace
