// Legend entities without a device: multileader styles and overrides, leader lines and their
// attachment, the elevation marker drawn transiently on a raised plane, transforms and extents,
// table sizes and cell alignment, and the filing and copying of all four classes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ents_test_support.h"
#include "legend_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbMText.h"
#include "od/rx/OdRxDefineMembers.h"

namespace {

constexpr double kTol = 1e-9;

// Compares coordinate by coordinate, so a failure names the axis that is off. It uses EXPECT, so
// the calling test runs on after a mismatch.
void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Runs the object's own dwgOutFields into a memory filer and returns the bytes. Ids go in as
// handles, which lets an object be compared byte for byte with the one of the same handle in
// another database.
std::vector<OdUInt8> filedBytes(const OdDbObject* o) {
  OdDbMemoryFiler filer(OdDb::kFileFiler, o->database(), OdDbMemoryFiler::kIdsAsHandles);
  o->dwgOutFields(&filer);
  return filer.takeBuffer();
}

// Files the object under the key in the dictionary and returns the id it got there. The dictionary
// is open for write only while this function runs. The caller still holds its own pointer to the
// object and should release it before opening the object again by the returned id.
OdDbObjectId addToDictionary(const OdDbObjectId& dictId, const OdString& key, OdDbObject* o) {
  OdDbDictionaryPtr dict = OdDbDictionary::cast(dictId.openObject(OdDb::kForWrite));
  return dict->setAt(key, o);
}

// --- multileaders

TEST(MLeaderStyle, LeaderFollowsItsStyleWhereItSetsNothingItself) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  style->setArrowSize(2);
  const OdDbObjectId styleId = addToDictionary(db->getMLeaderStyleDictionaryId(true), u"A", style);
  // The pointer is let go here because the style is opened again by its id further down, for
  // write.
  style.release();
  OdDbMLeaderPtr own = OdDbMLeader::createObject(), follower = OdDbMLeader::createObject();
  own->setMLeaderStyle(styleId);
  follower->setMLeaderStyle(styleId);
  own->setArrowSize(5);
  EXPECT_TRUE(own->isOverride(OdDbMLeader::kArrowSize));
  EXPECT_FALSE(follower->isOverride(OdDbMLeader::kArrowSize));
  // The opened style is a temporary that is gone at the end of this statement, so the new size is
  // in place before the two leaders are asked.
  OdDbMLeaderStyle::cast(styleId.openObject(OdDb::kForWrite))->setArrowSize(7);
  EXPECT_DOUBLE_EQ(own->arrowSize(), 5);
  EXPECT_DOUBLE_EQ(follower->arrowSize(), 7);
  // Clearing the flag is enough to give up the leader's own 5. The size then comes from the style
  // again, which holds 7 by now.
  own->setOverride(OdDbMLeader::kArrowSize, false);
  EXPECT_DOUBLE_EQ(own->arrowSize(), 7);
  EXPECT_EQ(OdDbMLeaderStyle::cast(styleId.openObject())->getName(), OdString(u"A"));
}

TEST(MLeaderStyle, StandardStylesAreMadeOnFirstNeedOnly) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  // With false the getters only look and do not create. These checks have to come before
  // setDatabaseDefaults below, which brings both dictionaries and their Standard styles into
  // being.
  EXPECT_TRUE(db->getMLeaderStyleDictionaryId(false).isNull());
  EXPECT_TRUE(db->getTableStyleDictionaryId(false).isNull());
  OdDbMLeaderPtr leader = OdDbMLeader::createObject();
  leader->setDatabaseDefaults(db);
  OdDbTablePtr table = OdDbTable::createObject();
  table->setDatabaseDefaults(db);
  ASSERT_FALSE(leader->MLeaderStyle().isNull());
  EXPECT_EQ(OdDbMLeaderStyle::cast(leader->MLeaderStyle().openObject())->getName(), OdString(u"Standard"));
  EXPECT_EQ(OdDbTableStyle::cast(table->tableStyle().openObject())->getName(), OdString(u"Standard"));
  // A second leader takes the same style.
  OdDbMLeaderPtr second = OdDbMLeader::createObject();
  second->setDatabaseDefaults(db);
  EXPECT_EQ(second->MLeaderStyle(), leader->MLeaderStyle());
}

// The tag is centred on (4, 2) and reaches one unit to each side, so its side middles are (3, 2),
// (5, 2), (4, 1) and (4, 3). The larger of the two distances from the centre to the labelled point
// picks the side: (-10, -4) is 14 to the left and 6 below, which gives the left one.
TEST(MLeader, LabelLineLandsOnTheFacingSideOfItsTag) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  const LabelFixtureIds ids = addLabelStyle(db);
  OdDbMLeaderPtr label = makeLabel(db, ids, {4, 2, 0}, {-10, -4, 0});
  OdGePoint3d last;
  ASSERT_EQ(label->getLastVertex(0, last), eOk);
  expectNear(last, {3, 2, 0}, 1e-6);  // the left side, more beside the tag than below it
  OdDbAttributePtr value;
  ASSERT_EQ(label->getBlockAttributeValue(ids.attDef, value), eOk);
  EXPECT_EQ(value->textString(), OdString(u"U-1\nValue"));
  EXPECT_EQ(value->tag(), OdString(u"Value"));

  // From the tag's centre the new point is 4 to the right and 8 below, so the vertical distance
  // wins and the line has to change to the bottom side. The landing end is read only after
  // updateLeaderLinePosition, and the check on the first vertex shows that the update leaves the
  // pointed end alone.
  label->setFirstVertex(0, {8, -6, 0});
  label->updateLeaderLinePosition();
  ASSERT_EQ(label->getLastVertex(0, last), eOk);
  expectNear(last, {4, 1, 0}, 1e-6);  // now the bottom side
  OdGePoint3d first;
  label->getFirstVertex(0, first);
  expectNear(first, {8, -6, 0});
  EXPECT_EQ(label->removeLeaderLine(0), eOk);
  EXPECT_EQ(label->numLeaderLines(), 0);
  // With no line left, index 0 is out of range for removing and for reading alike, and both report
  // it by their result instead of failing hard.
  EXPECT_EQ(label->removeLeaderLine(0), eInvalidIndex);
  EXPECT_EQ(label->getFirstVertex(0, first), eInvalidIndex);
}

// From left to right come the leader's point, the dogleg's start, the landing and the text box.
// The landing stands the gap of 0.5 before the box, half-way up its height, and the dogleg starts
// 2 before the landing. With a box starting at x = 10 that gives a landing at 9.5 and a dogleg at
// 7.5.
TEST(MLeader, DoglegAndLandingGapOfATextContent) {
  OdDbMLeaderPtr m = OdDbMLeader::createObject();
  m->setContentType(OdDbMLeaderStyle::kMTextContent);
  OdDbMTextPtr t = OdDbMText::createObject();
  t->setContents(u"AB");
  t->setLocation({10, 0, 0});
  t->setAttachment(OdDbMText::kMiddleLeft);
  m->setMText(t);
  m->setTextHeight(1);
  m->setLandingGap(0.5);
  m->setEnableDogleg(true);
  m->setDoglegLength(2);
  int index = -1;
  m->addLeaderLine({0, 0, 0}, index);
  OdGePoint3d dogleg, landing;
  ASSERT_EQ(m->getLanding(index, dogleg, landing), eOk);
  OdGeExtents3d box;
  ASSERT_EQ(m->mtext()->getGeomExtents(box), eOk);
  EXPECT_NEAR(landing.x, box.minPoint().x - 0.5, 1e-9);
  EXPECT_NEAR(landing.y, (box.minPoint().y + box.maxPoint().y) / 2, 1e-9);
  EXPECT_NEAR(dogleg.x, landing.x - 2, 1e-9);
  // Without landing the gap is no longer kept, and the line ends on the box itself.
  m->setEnableLanding(false);
  m->getLanding(index, dogleg, landing);
  EXPECT_NEAR(landing.x, box.minPoint().x, 1e-9);
}

// The roof's elevation marker: a framed text leader drawn without a database, on the plane of
// the marker's point.
OdDbMLeaderPtr makeMarker(double z) {
  // All other offsets hang on r and p: the leader's point is at (2.25, 1), the text at (2.375,
  // 1.375), and the landing gap is 0.125 * 1.5 * 0.25 = 0.046875. The tests below repeat these
  // numbers, so a change here has to be carried over to them.
  const double r = 0.25;
  const OdGePoint3d p(2, 1, z);
  OdDbMLeaderPtr m = OdDbMLeader::createObject();
  // Only the plane carries the height z. The text and the leader's point are given with z = 0
  // below, and the tests with z = 3 check that both end up on the plane.
  m->setPlane(OdGePlane(OdGePoint3d(0, 0, p.z), OdGeVector3d::kZAxis));
  m->setEnableDogleg(false);
  m->setEnableLanding(true);
  m->setLandingGap(0.125 * 1.5 * r);
  m->setArrowSize(0.1);
  m->setLeaderLineColor(OdCmColor(OdCmEntityColor(255, 0, 0)));
  m->setContentType(OdDbMLeaderStyle::kMTextContent);
  OdDbMTextPtr t = OdDbMText::createObject();
  t->setTextHeight(0.1);
  t->setLocation({p.x + 1.5 * r, p.y + 1.5 * r, 0});
  t->setContents(u"3.46 m");
  m->setMText(t);
  m->setTextHeight(0.1);
  m->setTextLocation({p.x + 1.5 * r, p.y + 1.5 * r, 0});
  m->setTextColor(OdCmColor(OdCmEntityColor(255, 0, 0)));
  m->setEnableFrameText(true);
  int index = -1;
  m->addLeaderLine({p.x + r, p.y, 0}, index);
  return m;
}

TEST(MLeader, MarkerDrawsTransientlyWithFrameGapAndArrowOnItsPlane) {
  OdDbMLeaderPtr m = makeMarker(3.0);
  EXPECT_NEAR(m->textLocation().z, 3.0, kTol);
  RecordingWorldDraw wd;
  EXPECT_TRUE(m->worldDraw(&wd));
  const DrawnPrimitive* frame = nullptr;
  const DrawnPrimitive* arrow = nullptr;
  const DrawnPrimitive* text = nullptr;
  // The parts are told apart by kind and number of points: the frame is a rectangle closed by
  // repeating its first corner, hence 5 points, and the arrow is a triangle. Should several
  // primitives match, the last one is kept.
  for (const DrawnPrimitive& p : wd.primitives) {
    if (p.kind == "polyline" && p.points.size() == 5) frame = &p;
    if (p.kind == "polygon" && p.points.size() == 3) arrow = &p;
    if (p.kind == "text") text = &p;
  }
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(text->points[0].z, 3.0, kTol);
  for (const OdGePoint3d& v : frame->points) EXPECT_NEAR(v.z, 3.0, kTol);
  // The frame stands a landing gap outside the text's box.
  OdGeExtents3d box;
  m->mtext()->getGeomExtents(box);
  // The same product as the landing gap in makeMarker. Corner 0 of the frame is the lower left one
  // and corner 2 the one opposite, so the two of them show the gap on both sides in x.
  const double gap = 0.125 * 1.5 * 0.25;
  EXPECT_NEAR(frame->points[0].x, box.minPoint().x - gap, 1e-9);
  EXPECT_NEAR(frame->points[0].y, box.minPoint().y - gap, 1e-9);
  EXPECT_NEAR(frame->points[2].x, box.maxPoint().x + gap, 1e-9);
  // The arrow is 0.1 long, its tip on the leader's point, filled, in the line colour.
  expectNear(arrow->points[0], {2.25, 1, 3});
  // Measured from the tip, point 0, to the middle of the base between points 1 and 2. A side of
  // the triangle would come out longer than the arrow.
  const double len = (arrow->points[1] + (arrow->points[2] - arrow->points[1]) * 0.5 - arrow->points[0]).length();
  EXPECT_NEAR(len, 0.1, 1e-9);
  EXPECT_TRUE(arrow->filled);
  // The line from the arrow's end lands on the frame's left or bottom side.
  OdGePoint3d dogleg, landing;
  m->getLanding(0, dogleg, landing);
  EXPECT_NEAR(landing.z, 3.0, kTol);
  OdGeExtents3d ext;
  ASSERT_EQ(m->getGeomExtents(ext), eOk);
  // The extents have to reach at least an arrow's length to the left of the tip, to x = 2.15,
  // although the text lies to its right. Both checks are one-sided, so a roomier box passes as
  // well.
  EXPECT_LE(ext.minPoint().x, 2.25 - 0.1 + 1e-9);
  EXPECT_GE(ext.maxPoint().x, box.maxPoint().x + gap - 1e-9);
}

TEST(MLeader, TransformMovesEveryPartAndFlatteningLaysItOnZ0) {
  OdDbMLeaderPtr m = makeMarker(3.0);
  OdGeExtents3d before;
  m->getGeomExtents(before);
  ASSERT_EQ(m->transformBy(OdGeMatrix3d::translation({10, 20, 0})), eOk);
  OdGeExtents3d after;
  m->getGeomExtents(after);
  expectNear(after.minPoint(), before.minPoint() + OdGeVector3d(10, 20, 0), 1e-9);
  expectNear(after.maxPoint(), before.maxPoint() + OdGeVector3d(10, 20, 0), 1e-9);
  // A scaling by 0 in z has no inverse, yet the leader has to accept it: the plane goes from z = 3
  // to 0 and takes the text and the vertices along. The first vertex is then (2.25 + 10, 1 + 20,
  // 0).
  ASSERT_EQ(m->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0))), eOk);
  EXPECT_NEAR(m->plane().pointOnPlane().z, 0.0, kTol);
  EXPECT_NEAR(m->textLocation().z, 0.0, kTol);
  OdGePoint3d first;
  m->getFirstVertex(0, first);
  expectNear(first, {12.25, 21, 0});
  // A uniform scaling scales the sizes too; they become the leader's own.
  ASSERT_EQ(m->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  EXPECT_NEAR(m->arrowSize(), 0.2, kTol);
  EXPECT_NEAR(m->textHeight(), 0.2, kTol);
}

// --- tables

struct WidthCase {
  // The measured widths are those of the contents alone. The test adds the margin once to each
  // column.
  const char* name;
  std::vector<double> measured;
  double margin;
};

class TableWidths : public ::testing::TestWithParam<WidthCase> {};

// The engine's sequence: the table's width to the sum, then every column but the last.
TEST_P(TableWidths, MeasuredWidthsSurviveTheEnginesSequence) {
  // The total set first stays fixed, and the last column takes what the others leave. In the case
  // "shrinking_last" the sum is 0.35 + 0.25 + 6.05 = 6.65, and after the first two columns are
  // set, 6.65 - 0.35 - 0.25 = 6.05 remains. With one column the loop sets nothing and the total
  // alone gives the width.
  const WidthCase& c = GetParam();
  OdDbTablePtr t = OdDbTable::createObject();
  ASSERT_EQ(t->setSize(3, static_cast<OdUInt32>(c.measured.size())), eOk);
  t->setHorzCellMargin(c.margin);
  double sum = 0.0;
  for (double w : c.measured) sum += w + c.margin;
  ASSERT_EQ(t->setWidth(sum), eOk);
  for (OdUInt32 j = 0; j + 1 < c.measured.size(); ++j) ASSERT_EQ(t->setColumnWidth(j, c.measured[j] + c.margin), eOk);
  for (OdUInt32 j = 0; j < c.measured.size(); ++j) EXPECT_NEAR(t->columnWidth(j), c.measured[j] + c.margin, 1e-12);
  EXPECT_NEAR(t->width(), sum, 1e-12);
  OdGeExtents3d ext;
  t->getGeomExtents(ext);
  EXPECT_NEAR(ext.maxPoint().x - ext.minPoint().x, sum, 1e-12);
}

// The last argument names each case after its name field. GoogleTest needs these names to be
// unique and made of letters, digits and underscores, which a new case has to respect.
INSTANTIATE_TEST_SUITE_P(Tables, TableWidths,
                         ::testing::Values(WidthCase{"three", {1.2, 2.5, 0.8}, 0.0},
                                           WidthCase{"one_column", {1.7}, 0.0},
                                           WidthCase{"with_margins", {1.2, 2.5, 0.8}, 0.05},
                                           WidthCase{"shrinking_last", {0.3, 0.2, 6.0}, 0.05}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Table, SizesMergesAndRowHeights) {
  OdDbTablePtr t = OdDbTable::createObject();
  EXPECT_EQ(t->setSize(0, 2), eInvalidInput);
  ASSERT_EQ(t->setSize(4, 3), eOk);
  EXPECT_EQ(t->rowType(0), OdDb::kTitleRow);
  EXPECT_EQ(t->rowType(1), OdDb::kHeaderRow);
  EXPECT_EQ(t->rowType(3), OdDb::kDataRow);
  // The arguments are first row, last row, first column, last column, so this joins row 0 over
  // columns 0 to 2. The next two calls are refused, one for sharing cell (0, 1) with this merge,
  // the other for naming a column 3 that a table of three columns lacks.
  ASSERT_EQ(t->mergeCells(0, 0, 0, 2), eOk);
  EXPECT_EQ(t->mergeCells(0, 1, 1, 1), eInvalidInput);  // overlaps
  EXPECT_EQ(t->mergeCells(0, 0, 0, 3), eInvalidInput);  // outside
  // Starts at a value no column here has, so the check on it proves that the call wrote the last
  // column of the merge. The cell asked about is a covered one, not the merge's first, and the
  // outputs not wanted are passed as null.
  OdUInt32 c1 = 9;
  EXPECT_TRUE(t->isMergedCell(0, 2, nullptr, nullptr, nullptr, &c1));
  EXPECT_EQ(c1, 2u);
  EXPECT_EQ(t->setTextString(4, 0, u"x"), eInvalidIndex);
  // Two lines in row 2, while row 3 stays empty and still gets the height of one line. A row is
  // one text height, plus 5/3 of it for each further line, plus the margin above and below. With a
  // text height of 0.3, row 3 would be 0.3 + 0.1 = 0.4 and row 2 would be 0.3 + 0.5 + 0.1 = 0.9.
  t->setTextString(2, 1, u"a\nb");
  t->setVertCellMargin(0.05);
  const double h = t->textHeight(2, 0);
  EXPECT_NEAR(t->rowHeight(3), h + 0.1, 1e-12);
  EXPECT_NEAR(t->rowHeight(2), h + h * 5.0 / 3.0 + 0.1, 1e-12);
  t->setSize(2, 2);  // the merge no longer fits and goes
  EXPECT_FALSE(t->isMergedCell(0, 0));
}

// A 1 x 2 table whose second cell holds five lines, so the first cell's text has room to stand in
// each ninth: the text's baseline start falls in the ninth its alignment names.
TEST(Table, AlignmentsPutTheTextInTheirNinthOfTheCell) {
  // Five lines of height 0.2 with margins of 0.1 make the row about 1.73 high, a third of it about
  // 0.58. Text at the top has its baseline 0.3 below the upper edge, well within the first third.
  // In a row of one line, 0.4 high, that same baseline would fall in the last third and the check
  // would mean nothing.
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  style->setTextHeight(0.2);
  style->setHorzCellMargin(0.1);
  style->setVertCellMargin(0.1);
  const OdDbObjectId styleId = addToDictionary(db->getTableStyleDictionaryId(true), u"T", style);
  style.release();
  for (int a = OdDb::kTopLeft; a <= OdDb::kBottomRight; ++a) {
    SCOPED_TRACE(a);
    // The one style is changed for each round and released before the table that uses it is made
    // and drawn.
    OdDbTableStylePtr s = OdDbTableStyle::cast(styleId.openObject(OdDb::kForWrite));
    s->setAlignment(static_cast<OdDb::CellAlignment>(a));
    s.release();
    OdDbTablePtr t = OdDbTable::createObject();
    t->setTableStyle(styleId);
    t->setPosition({100, 50, 0});
    t->setSize(1, 2);
    t->setWidth(6);
    t->setTextString(0, 0, u"x");
    t->setTextString(0, 1, u"a\nb\nc\nd\ne");
    RecordingWorldDraw wd;
    t->worldDraw(&wd);
    const DrawnPrimitive* x = nullptr;
    for (const DrawnPrimitive& p : wd.primitives) {
      if (p.kind == "text" && p.text == OdString(u"x")) x = &p;
    }
    ASSERT_NE(x, nullptr);
    // Distances from the table's position, its upper left corner: u to the right, v downwards, as
    // rows go down while y goes up.
    const double u = x->points[0].x - 100, v = 50 - x->points[0].y;
    const double w = t->columnWidth(0), h = t->rowHeight(0);
    // The alignments count from 1, row by row from the top left. For example 6, middle right,
    // gives 5 % 3 = 2, the third column, and 5 / 3 = 1, the second row.
    EXPECT_EQ(int(u / (w / 3)), (a - 1) % 3);
    EXPECT_EQ(int(v / (h / 3)), (a - 1) / 3);
  }
}

// --- filing and copies

}  // namespace

// A class of the engine's kind built on the multileader: one field of its own after the
// leader's.
class TestLabelLeader : public OdDbMLeader {
public:
  ODRX_DECLARE_MEMBERS(TestLabelLeader);
  OdInt32 tableIndex = -1;
  // Reads in the order dwgOutFields writes: the leader's fields, then the index. If the leader's
  // part fails, the filer's place can't be relied on, so the result is passed up and tableIndex
  // keeps its old value.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override {
    const OdResult r = OdDbMLeader::dwgInFields(pFiler);
    if (r != eOk) return r;
    tableIndex = pFiler->rdInt32();
    return eOk;
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const override {
    OdDbMLeader::dwgOutFields(pFiler);
    pFiler->wrInt32(tableIndex);
  }
};
ODRX_DXF_DEFINE_MEMBERS(TestLabelLeader, OdDbMLeader, TestLabelLeader::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "TESTLABELLEADER", "Tests");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(TestLabelLeader);

namespace {


// Holds the database together with the ids into it, because the ids can be opened only as long as
// the database lives.
struct LegendDrawing {
  OdDbDatabasePtr db = newEntsTestDatabase();
  LabelFixtureIds ids;
  OdDbObjectId label, derived, table, tableStyle;
};

// Fills a new database with one of each legend entity and its style. The values differ from the
// defaults where the tests look for them later, such as the arrow size 1.5 and the index 7, so a
// field lost in filing or copying shows up.
LegendDrawing makeLegendDrawing() {
  LegendDrawing d;
  d.ids = addLabelStyle(d.db);
  OdDbMLeaderPtr label = makeLabel(d.db, d.ids, {4, 2, 0}, {-10, -4, 0});
  label->setArrowSize(1.5);
  d.label = appendToModelSpace(d.db, label);
  // Several tests call this function in one process, so the class is registered only if it has no
  // description yet. It has to be registered before createObject.
  if (!TestLabelLeader::desc()) TestLabelLeader::rxInit();
  OdSmartPtr<TestLabelLeader> derived = TestLabelLeader::createObject();
  derived->setMLeaderStyle(d.ids.style);
  derived->tableIndex = 7;
  int index;
  derived->addLeaderLine({1, 1, 0}, index);
  d.derived = appendToModelSpace(d.db, derived);
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  style->setBackgroundColor(OdCmColor(OdCmEntityColor(255, 0, 0)), OdDb::kTitleRow);
  style->setGridVisibility(OdDb::kInvisible, OdDb::kVertInside, OdDb::kDataRow);
  d.tableStyle = addToDictionary(d.db->getTableStyleDictionaryId(true), u"VhLayout-1", style);
  OdDbTablePtr table = OdDbTable::createObject();
  table->setTableStyle(d.tableStyle);
  table->setSize(3, 2);
  table->mergeCells(0, 0, 0, 1);
  table->setTextString(0, 0, u"Walls");
  table->setTextString(2, 1, u"0.350");
  d.table = appendToModelSpace(d.db, table);
  return d;
}

TEST(LegendFiling, AllFourAndADerivedClassRoundTripThroughTheDrawingFile) {
  LegendDrawing d = makeLegendDrawing();
  const OdDbObjectId ids[] = {d.label, d.derived, d.table, d.tableStyle, d.ids.style};
  std::vector<std::vector<OdUInt8>> before;
  // The bytes are taken before the drawing is written, so they describe the objects as they were
  // built.
  for (const OdDbObjectId& id : ids) before.push_back(filedBytes(id.openObject()));
  const std::vector<OdUInt8> file = d.db->writeToMemory();
  // The attach flag hands the reference made by new over to the smart pointer without adding a
  // second one.
  OdDbDatabasePtr back = OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  back->readFromMemory(file.data(), file.size());
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    // Handles survive the file while ids belong to one database, so each counterpart is looked up
    // by its handle.
    OdDbObjectPtr o = back->getOdDbObjectId(ids[i].getHandle()).openObject();
    ASSERT_FALSE(o.isNull());
    EXPECT_EQ(o->isA(), ids[i].openObject()->isA());
    EXPECT_EQ(filedBytes(o), before[i]) << o->isA()->name().toUtf8();
  }
  OdSmartPtr<TestLabelLeader> derived = TestLabelLeader::cast(back->getOdDbObjectId(d.derived.getHandle()).openObject());
  ASSERT_FALSE(derived.isNull());
  // The default is -1, so 7 can only have come from the file, read after the leader's own fields.
  EXPECT_EQ(derived->tableIndex, 7);
  EXPECT_EQ(derived->numLeaderLines(), 1);
}

TEST(LegendFiling, WholeDatabaseCopyKeepsStylesOnTheCopysBlocks) {
  LegendDrawing d = makeLegendDrawing();
  OdDbDatabasePtr copy = d.db->wblock();
  ASSERT_FALSE(copy.isNull());
  OdDbMLeaderPtr label;
  OdDbTablePtr table;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(copy->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    OdDbObjectPtr o = id.openObject();
    // The exact class is compared because a cast would also accept the TestLabelLeader in the same
    // model space, which has neither the tag nor the arrow size checked below. For the table a
    // cast will do.
    if (label.isNull() && o->isA() == OdDbMLeader::desc()) label = OdDbMLeader::cast(o);
    if (table.isNull()) table = OdDbTable::cast(o);
  }
  ASSERT_FALSE(label.isNull());
  ASSERT_FALSE(table.isNull());
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::cast(label->MLeaderStyle().openObject());
  ASSERT_FALSE(style.isNull());
  // Names and values alone would also match if the copy still pointed into the source drawing. So
  // every reference followed here is checked for the database it leads to.
  EXPECT_EQ(style->database(), copy.get());
  EXPECT_EQ(style->getName(), OdString(u"VhLayout-3"));
  OdDbBlockTableRecordPtr tag = OdDbBlockTableRecord::cast(style->blockId().openObject());
  ASSERT_FALSE(tag.isNull());
  EXPECT_EQ(tag->database(), copy.get());
  EXPECT_EQ(tag->getName(), OdString(u"_TagSquare-3"));
  EXPECT_EQ(OdDbBlockTableRecord::cast(label->arrowSymbolId().openObject())->database(), copy.get());
  EXPECT_DOUBLE_EQ(label->arrowSize(), 1.5);
  // The attribute value follows its definition into the copy.
  const OdDbObjectIdArray defs = label->blockAttributeDefinitionIds();
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].openObject()->database(), copy.get());
  OdDbTableStylePtr ts = OdDbTableStyle::cast(table->tableStyle().openObject());
  ASSERT_FALSE(ts.isNull());
  EXPECT_EQ(ts->database(), copy.get());
  EXPECT_EQ(ts->getName(), OdString(u"VhLayout-1"));
  EXPECT_EQ(table->textString(0, 0), OdString(u"Walls"));
}

}  // namespace

namespace {

// The drawing of the legends example (examples/legends/): with VHCAD_LEGEND_SAMPLE set to a
// path, the test writes it there as well as checking that it reads back.
TEST(LegendSample, DrawingOfTheExampleReadsBack) {
  LegendDrawing d = makeLegendDrawing();
  {
    OdDbMLeaderPtr marker = makeMarker(0.0);
    // The right-hand factor acts first: the marker grows four times about its own point (2, 1),
    // which stays put, and is then moved to (-6, 5). The leader's point goes from (2.25, 1) to (3,
    // 1) and on to (-5, 5).
    marker->transformBy(OdGeMatrix3d::translation({-8, 4, 0}) * OdGeMatrix3d::scaling(4.0, {2, 1, 0}));
    appendToModelSpace(d.db, marker);
    // A second label with the default arrow.
    OdDbMLeaderPtr arrowed = makeLabel(d.db, d.ids, {-2, -3, 0}, {-8, 0, 0});
    // A null id selects the default filled arrow in place of the empty one the label was made
    // with.
    arrowed->setArrowSymbolId(OdDbObjectId());
    arrowed->setArrowSize(0.8);
    appendToModelSpace(d.db, arrowed);
    OdDbTablePtr table = OdDbTable::cast(d.table.openObject(OdDb::kForWrite));
    table->setPosition({8, 6, 0});
    // The old merge over columns 0 and 1 still fits the larger table and so survives the resize.
    // It has to be undone before the title is merged over three columns, since an overlapping
    // merge is refused.
    table->setSize(4, 3);
    table->unmergeCells(0, 0, 0, 1);
    table->mergeCells(0, 0, 0, 2);
    const char16_t* cells[4][3] = {{u"Wall structures", u"", u""}, {u"Code", u"Description", u"U"},
                                   {u"W1", u"Brick 36.5", u"0.350"}, {u"W2", u"Timber frame", u"0.180"}};
    // Every cell is written, the empty ones too, which also replaces the texts makeLegendDrawing
    // had put in.
    for (OdUInt32 r = 0; r < 4; ++r) {
      for (OdUInt32 c = 0; c < 3; ++c) table->setTextString(r, c, cells[r][c]);
    }
    // The total comes first, then all columns but the last, which is left with 8.5 - 1.5 - 4.5 =
    // 2.5.
    table->setWidth(8.5);
    table->setColumnWidth(0, 1.5);
    table->setColumnWidth(1, 4.5);
    OdDbTableStylePtr style = OdDbTableStyle::cast(d.tableStyle.openObject(OdDb::kForWrite));
    style->setTextHeight(0.4, OdDb::kTitleRow);
    style->setTextHeight(0.3, OdDb::kHeaderRow | OdDb::kDataRow);
    style->setAlignment(OdDb::kMiddleLeft, OdDb::kDataRow);
    style->setBackgroundColor(OdCmColor(OdCmEntityColor(60, 60, 160)), OdDb::kHeaderRow);
    style->setGridVisibility(OdDb::kVisible, OdDb::kAllGridLines, 7);
    // The test class is no class of the engine's.
    d.derived.openObject(OdDb::kForWrite)->erase();
  }
  // The drawing opens on its legends.
  OdGeExtents3d ext;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(d.db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
    OdGeExtents3d one;
    // Entities that report no extents are passed over, as one failing box would spoil the union.
    // If none has any, ext stays invalid and the assertion below ends the test.
    if (!e.isNull() && e->getGeomExtents(one) == eOk) ext.addExt(one);
  }
  ASSERT_TRUE(ext.isValidExtents());
  OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(d.db->activeViewportId().openObject(OdDb::kForWrite));
  ASSERT_FALSE(vp.isNull());
  const OdGePoint3d c = ext.minPoint() + (ext.maxPoint() - ext.minPoint()) * 0.5;
  // The target takes the middle of the drawing and the centre point, counted from the target,
  // stays at 0, so the view is centred on the legends. The factors below leave a border: extents
  // of 20 x 10 would give a view 24 wide and 16 high.
  vp->setTarget(OdGePoint3d(c.x, c.y, 0));
  vp->setCenterPoint(OdGePoint2d(0, 0));
  vp->setHeight((ext.maxPoint().y - ext.minPoint().y) * 1.6);
  vp->setWidth((ext.maxPoint().x - ext.minPoint().x) * 1.2);
  // The record is let go before the database is written, so the view set above is finished by
  // then.
  vp.release();
  const std::vector<OdUInt8> file = d.db->writeToMemory();
  OdDbDatabasePtr back = OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  back->readFromMemory(file.data(), file.size());
  EXPECT_FALSE(back->getOdDbObjectId(d.table.getHandle()).openObject().isNull());
  // Reached only if the assertions above hold. A failed EXPECT, such as the one on the table just
  // before, does not keep the file from being written.
  if (const char* path = std::getenv("VHCAD_LEGEND_SAMPLE")) d.db->writeFile(OdString::fromUtf8(path));
}

}  // namespace
