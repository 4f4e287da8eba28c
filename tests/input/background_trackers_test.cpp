// The previews of a storey's background while it is placed: the drawing under the cursor by its
// anchor and scale with its dimensions, the reference line's ends lighting under the cursor (the
// start winning where both are in reach), the band green once its length is given, the map
// centred on the cursor and the north symbol following it. Drawn into a viewport of one pixel per
// unit whose geometry records what reaches it.

#include <gtest/gtest.h>

#include <vector>

#include "counting_draw.h"
#include "engine_document_fixture.h"
#include "input/azimuth_tracker.h"
#include "input/background_trackers.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbRasterImageDef.h"

namespace {

// What each polygon and circle was drawn with.
struct Drawn {
  bool circle;
  OdCmEntityColor colour;
  OdCmTransparency transparency;
  OdGiFillType fill;
};

// Keeps the counting of the base class and adds a copy of the traits in force at each circle and
// polygon. The copy has to be taken during the call, because the drawing code changes the traits
// between one primitive and the next.
class RecordingDraw : public CountingDraw {
public:
  struct Geometry : CountingGeometry {
    // Not owned: points at the traits of the enclosing draw object, whose constructor sets it. It
    // must be set before the first primitive is drawn, as both overrides dereference it unchecked.
    OdGiSubEntityTraits* traits = nullptr;
    // In the order of the calls, which the tests rely on when they pick entries by index.
    std::vector<Drawn> drawn;
    void circle(const OdGePoint3d& c, double r, const OdGeVector3d& n) override {
      CountingGeometry::circle(c, r, n);
      drawn.push_back({true, traits->trueColor(), traits->transparency(), traits->fillType()});
    }
    void polygon(OdInt32 n, const OdGePoint3d* p) override {
      CountingGeometry::polygon(n, p);
      drawn.push_back({false, traits->trueColor(), traits->transparency(), traits->fillType()});
    }
  };
  RecordingDraw() { recorded.traits = &traits_; }
  OdGiViewportGeometry& geometry() const override { return recorded; }
  // Mutable because geometry() is const yet hands out a reference through which drawing appends to
  // the record.
  mutable Geometry recorded;
};

using BackgroundPreviews = EngineDocumentTest;

TEST(BackgroundImageData, TheReferenceScaleIsTheLengthOverTheLine) {
  struct Case {
    double length, refLength, scale;
  };
  // The scale is the given length over the drawn one, 10 / 4 = 2.5. A line of no length would
  // divide by zero, and a given length of 0 or below means none has been entered; these cases fall
  // back to 1.
  for (const Case& c : {Case{4, 10, 2.5}, Case{2, 2, 1}, Case{0, 10, 1}, Case{4, 0, 1}, Case{4, -1, 1}}) {
    BackgroundImageData d;
    d.refLineStart = OdGePoint3d(5e6, 5e6, 0);
    d.refLineEnd = d.refLineStart + OdGeVector3d(c.length, 0, 0);
    d.refLength = c.refLength;
    EXPECT_DOUBLE_EQ(d.referenceScale(), c.scale) << c.length << " " << c.refLength;
  }
}

TEST_F(BackgroundPreviews, TheDrawingFollowsTheCursorByItsAnchorAndScale) {
  OdDbDatabase* db = doc->database();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OdString(u"[Plan]"));
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId blockId = blocks->add(block);
  // The line gives the block extents from (1,1) to (5,3): 4 wide, 2 high, centre (3,2). The corner
  // is deliberately off the block's origin, so that position and corner differ.
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(db);
  line->setStartPoint(OdGePoint3d(1, 1, 0));
  line->setEndPoint(OdGePoint3d(5, 3, 0));
  block->appendOdDbEntity(line);
  // Releasing the pointers closes the line, the block and the table, so that the tracker can open
  // the block for itself afterwards.
  line.release();
  block.release();
  blocks.release();

  struct Case {
    std::uint8_t anchor;
    double sx, sy;
    OdGePoint3d position, corner;
  };
  const OdGePoint3d p(10, 10, 0);
  // Anchor 1 puts the lower left corner on the cursor: 10 - 2 * 1 = 8 and 10 - 3 * 1 = 7. Anchor 0
  // puts the centre there: 10 - 2 * 3 = 4 and 10 - 3 * 2 = 4, which brings the corner to (4 + 2, 4
  // + 3) = (6, 7).
  for (const Case& c : {Case{1, 2, 3, {8, 7, 0}, {10, 10, 0}}, Case{0, 2, 3, {4, 4, 0}, {6, 7, 0}},
                        Case{0, 1, 1, {7, 8, 0}, {8, 9, 0}}}) {
    vhBlockRefData record{};
    record.ownColors = 1;
    record.alpha = 255;
    record.scaleX = c.sx;
    record.scaleY = c.sy;
    record.scaleAnchor = c.anchor;
    // The tracker is given the address of the record, so the record is declared first and outlives
    // it within each pass.
    BlockReferenceTracker tracker(&record, blockId, OdDbObjectId(), db);
    tracker.setValue(p);
    EXPECT_TRUE(tracker.preview()->position().isEqualTo(c.position)) << int(c.anchor) << " " << c.sx;
    // The scaled extents, 8 by 6 for scales 2 and 3. The width is measured along the bottom edge
    // and the height ends at the upper right corner.
    const double w = 4 * c.sx, h = 2 * c.sy;
    EXPECT_TRUE(tracker.widthDimension()->xLine1Point().isEqualTo(c.corner));
    EXPECT_TRUE(tracker.widthDimension()->xLine2Point().isEqualTo(c.corner + OdGeVector3d(w, 0, 0)));
    EXPECT_TRUE(tracker.heightDimension()->xLine2Point().isEqualTo(c.corner + OdGeVector3d(w, h, 0)));
  }
}

TEST_F(BackgroundPreviews, AnEndLightsUnderTheCursorAndTheStartWins) {
  BackgroundImageData data;
  data.step = 4;
  data.refLineStart = OdGePoint3d(0, 0, 0);
  data.refLineEnd = OdGePoint3d(3, 0, 0);
  RasterImageTracker tracker(&data, doc->database());
  EXPECT_EQ(tracker.preview(), nullptr) << "no image definition, no image";
  RecordingDraw draw;
  tracker.viewportDraw(&draw);  // one pixel per unit: a grip radius of 5
  // Read after a draw, since the radius in drawing units depends on the viewport's pixel size. At
  // one pixel per unit both numbers agree.
  EXPECT_DOUBLE_EQ(tracker.gripRadius(), RasterImageTracker::kGripPixels);
  struct Case {
    OdGePoint3d cursor;
    int hovered;
  };
  // With the ends at 0 and 3 and a radius of 5, x 1 is in reach of both and goes to the start. At
  // 7.5 the start is too far but the end is 4.5 away; at 20 neither is near, giving -1; -4.9 is
  // just inside the start's disc.
  for (const Case& c : {Case{{1, 0, 0}, 0}, Case{{7.5, 0, 0}, 1}, Case{{20, 0, 0}, -1}, Case{{-4.9, 0, 0}, 0}}) {
    tracker.setValue(c.cursor);
    EXPECT_EQ(tracker.hoveredEnd(), c.hovered) << c.cursor.x;
  }
  // Dragging the start: the end is the fixed base; on the fixed end the point stays.
  tracker.setValue(OdGePoint3d(1, 0, 0));
  // The tracker works on the caller's data through the pointer, so changing the step here takes
  // effect without a new tracker. The cursor was last at x 1, over the start, and that makes the
  // start the dragged end.
  data.step = 5;
  EXPECT_TRUE(tracker.basePoint().isEqualTo(data.refLineEnd));
  tracker.setValue(OdGePoint3d(2, 2, 0));
  // Accepting this point would shrink the reference line to nothing, so the previous one is kept.
  tracker.setValue(data.refLineEnd);
  EXPECT_TRUE(tracker.currentPoint().isEqualTo(OdGePoint3d(2, 2, 0)));
}

TEST_F(BackgroundPreviews, TheBandIsRedUntilTheLengthIsGivenAndAbsentForCoincidentEnds) {
  BackgroundImageData data;
  data.step = 4;
  data.refLineStart = OdGePoint3d(0, 0, 0);
  data.refLineEnd = OdGePoint3d(3, 0, 0);
  RasterImageTracker tracker(&data, doc->database());
  for (const double length : {0.0, 10.0}) {
    data.refLength = length;
    // A fresh recorder for each pass, so the indices below count from the first primitive of that
    // draw.
    RecordingDraw draw;
    tracker.viewportDraw(&draw);
    const auto& d = draw.recorded.drawn;
    // An assertion and not an expectation, because the lines below index up to 3.
    ASSERT_EQ(d.size(), 4u) << "two discs, the band and its outline";
    EXPECT_TRUE(d[0].circle && d[1].circle);
    const OdCmEntityColor band = length > 0 ? OdCmEntityColor(0, 255, 0) : OdCmEntityColor(255, 0, 0);
    EXPECT_EQ(d[2].colour.color(), band.color());
    EXPECT_EQ(d[2].transparency.alpha(), 100);
    EXPECT_EQ(d[2].fill, kOdGiFillAlways);
    EXPECT_EQ(d[3].fill, kOdGiFillNever);
    EXPECT_EQ(d[3].transparency.alpha(), 255);
  }
  // With both ends in one place the band has no direction to be built along; the two discs remain.
  data.refLineEnd = data.refLineStart;
  RecordingDraw draw;
  tracker.viewportDraw(&draw);
  EXPECT_EQ(draw.recorded.drawn.size(), 2u);
}

TEST_F(BackgroundPreviews, TheMapIsCentredOnTheCursor) {
  OdDbDatabase* db = doc->database();
  OdDbDictionaryPtr images = OdDbRasterImageDef::createImageDictionary(db).safeOpenObject(OdDb::kForWrite);
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setImageSize(OdGeVector2d(40, 20));
  BackgroundImageData data;
  // Adding the definition to the dictionary makes it part of the database and yields the id the
  // tracker looks it up by. Dictionary and definition are then released, so both are closed before
  // the tracker is made.
  data.imageDefId = images->setAt(OdString(u"VHRefObj1"), def);
  images.release();
  def.release();
  data.step = 1;
  data.uAxis = OdGeVector3d(20, 0, 0);
  data.vAxis = OdGeVector3d(0, 10, 0);
  GeoMapTracker tracker(&data, db);
  ASSERT_NE(tracker.preview(), nullptr);
  tracker.setValue(OdGePoint3d(5e5, 5e6, 0));
  OdGePoint3d origin;
  OdGeVector3d u, v;
  tracker.preview()->getOrientation(origin, u, v);
  // The image's origin is its lower left corner, so it lies half of each axis vector away from the
  // cursor: 20 / 2 = 10 in x and 10 / 2 = 5 in y.
  EXPECT_TRUE(origin.isEqualTo(OdGePoint3d(5e5 - 10, 5e6 - 5, 0)));
}

TEST(AzimuthPreview, PointsUpUntilTheCursorMovesAndIgnoresTheLocation) {
  const OdGePoint3d at(1e7, 1e7, 0);
  AzimuthTracker tracker(at, OdCmEntityColor(0, 255, 0));
  EXPECT_TRUE(tracker.currentPoint().isEqualTo(at + OdGeVector3d(0, 1, 0)));
  tracker.setValue(at - OdGeVector3d(4, 0, 0));
  // A cursor this close to the location gives no usable direction, so the earlier one, pointing to
  // -X, must survive. At 1e7 the step of 1e-7 is still representable, so the point really differs
  // from the location.
  tracker.setValue(at + OdGeVector3d(1e-7, 0, 0));
  EXPECT_TRUE(tracker.currentPoint().isEqualTo(at - OdGeVector3d(4, 0, 0)));
}

}  // namespace
