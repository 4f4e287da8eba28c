// The measure previews: the length measure's text (angle and differences in the style's format,
// times its length factor), the area preview that needs two picked points and the cursor and
// counts overlapping parts by the odd rule, and the height cross that is red off every room.

#include <gtest/gtest.h>

#include "counting_draw.h"
#include "engine_document_fixture.h"
#include "input/measure_trackers.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbDimStyleTableRecord.h"

namespace {

class MeasurePreviews : public EngineDocumentTest {
protected:
  MeasurePreviews()
      : EngineDocumentTest({{u"strVhCadMeasureLengthFrm", u"%f|%s|%s"},
                            {u"strVhCadMeasureAreaFrm", u"A=%f"},
                            {u"strVhCadMeasurePerimFrm", u"P=%s"},
                            {u"strVhCadMeasureHeightFrm", u"h=%f"}}) {}
  // "VhDimStyle" with the decimals, suffix and factor.
  OdDbObjectId addStyle(int decimals, const char16_t* suffix, double factor) {
    // The style is looked up by name first, so a second call for the same document changes the
    // existing record and returns the same id instead of adding a duplicate.
    OdDbDatabase* db = doc->database();
    OdDbDimStyleTablePtr table = db->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectId id = table->getAt(OdString(u"VhDimStyle"));
    OdDbDimStyleTableRecordPtr style;
    if (id.isNull()) {
      style = OdDbDimStyleTableRecord::createObject();
      style->setName(OdString(u"VhDimStyle"));
      id = table->add(style);
    } else {
      style = id.safeOpenObject(OdDb::kForWrite);
    }
    // These apply to a found record too, so the caller's three values replace whatever the style
    // held before.
    style->setDimdec(decimals);
    style->setDimpost(OdString(suffix));
    style->setDimlfac(factor);
    return id;
  }
};

TEST_F(MeasurePreviews, ALengthShowsItsAngleAndDifferencesInTheStylesFormat) {
  OdDbDatabase* db = doc->database();
  // The "%d" in the suffix must come out unchanged in the texts below, which shows that the suffix
  // is not read as a format. The factor of 100 turns drawing units into the displayed number.
  const OdDbObjectId style = addStyle(1, u" cm%d", 100.0);
  ASSERT_EQ(measureDimStyleId(db), style);
  MeasureLenghtsTracker tracker(db, style);
  const OdGePoint3d a(5e6, 5e6, 0);
  tracker.startMeasure(a);
  // Before the second point moves: 1e-5 off in X and Y, about 1.4e-5 long.
  EXPECT_NEAR(tracker.current()->firstPoint.distanceTo(tracker.current()->secondPoint), 1.4142e-5, 1e-9);
  struct Case {
    OdGeVector3d to;
    const char* text;
  };
  // The angle is signed and is not scaled, while the differences are absolute and scaled: (-2.5,
  // 0) gives 180 degrees and 2.5 * 100 = 250.0, and (0, -3) gives -90 degrees and 300.0.
  for (const Case& c : {Case{{-2.5, 0, 0}, "180.000000|250.0 cm%d|0.0 cm%d"},
                        Case{{0, -3, 0}, "-90.000000|0.0 cm%d|300.0 cm%d"},
                        Case{{1, 1, 0}, "45.000000|100.0 cm%d|100.0 cm%d"}}) {
    tracker.setValue(a + c.to);
    EXPECT_EQ(tracker.current()->measureText().toUtf8(), c.text);
  }
  // Finishing moves the measure from the current slot to the finished list, so current() is null
  // until another one starts.
  tracker.finishMeasure(a + OdGeVector3d(1, 0, 0));
  EXPECT_EQ(tracker.finished().size(), 1u);
  EXPECT_EQ(tracker.current(), nullptr);
}

TEST_F(MeasurePreviews, AnAreaNeedsTwoPointsAndTheCursorAndCountsOverlapsByTheOddRule) {
  OdDbDatabase* db = doc->database();
  MeasureAreaTracker tracker(db, addStyle(2, u"", 1.0));
  const OdGePoint2d o(5e5, 5e6);
  tracker.addPoint(o);
  tracker.setValue(OdGePoint3d(o.x + 4, o.y, 0));
  EXPECT_TRUE(tracker.textLines().empty()) << "one point and the cursor: a rubber line only";
  tracker.addPoint(o + OdGeVector2d(4, 0));
  // The cursor counts as the third corner: a right triangle with legs 4 and 3 has area 4 * 3 / 2 =
  // 6 and perimeter 4 + 3 + 5 = 12. The area line comes first.
  tracker.setValue(OdGePoint3d(o.x + 4, o.y + 3, 0));
  ASSERT_EQ(tracker.textLines().size(), 2u);
  EXPECT_EQ(tracker.textLines()[0].toUtf8(), "A=6.000000");
  EXPECT_EQ(tracker.textLines()[1].toUtf8(), "P=12.00");
  // A bow tie: two triangles of 1 each, none counted twice.
  tracker.clear();
  // With the cursor at (0, 2) the outline crosses itself at (1, 1). The two triangles run in
  // opposite directions, so a plain signed sum would give 0; the odd rule counts both and gives 2.
  for (const OdGeVector2d& v : {OdGeVector2d(0, 0), OdGeVector2d(2, 2), OdGeVector2d(2, 0)}) tracker.addPoint(o + v);
  tracker.setValue(OdGePoint3d(o.x, o.y + 2, 0));
  ASSERT_FALSE(tracker.textLines().empty());
  EXPECT_EQ(tracker.textLines()[0].toUtf8(), "A=2.000000");
}

TEST_F(MeasurePreviews, TheHeightMarkIsRedOffEveryRoomAndItsNaNIsNeverShown) {
  OdDbDatabase* db = doc->database();
  // The drawing has no room, so the live mark reports 0 for insideRoom and has no value to show.
  MeasureHeightTracker tracker(db, nullptr, 1, OdDbObjectId());
  tracker.setValue(OdGePoint3d(1, 1, 0));
  EXPECT_EQ(tracker.live().insideRoom, 0);
  EXPECT_TRUE(tracker.live().valueText().isEmpty());
  CountingDraw draw;
  tracker.viewportDraw(&draw);
  // One primitive for the circle and two for the strokes of the cross; a text would raise the
  // count.
  EXPECT_EQ(draw.geometry_.primitives, 3) << "the circle and the cross, no text";
  // A mark created with a height has a text. The "%f" of the host's format prints six decimals,
  // although the style asks for one.
  VhHeightMeasurePtr m = VhHeightMeasure::createObject(OdGePoint3d(), 2.5, tracker.heightFormat(), db, addStyle(1, u"", 1.0));
  EXPECT_EQ(m->valueText().toUtf8(), "h=2.500000");
}

TEST(MeasureNumbers, TheSuffixIsNeverATemplate) {
  // The suffix is appended after the number is formatted, so its "%s" stays as typed.
  EXPECT_EQ(formatStyleNumber(2.5, 1, OdString(u"%s m")).toUtf8(), "2.5%s m");
  EXPECT_EQ(formatStyleNumber(2.25, 0, OdString()).toUtf8(), "2");
}

}  // namespace
