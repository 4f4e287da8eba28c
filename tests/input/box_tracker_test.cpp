// The box preview of a wall between its base point and the cursor, and grid snap of a point.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_document_fixture.h"
#include "input/box_tracker.h"
#include "input/vh_edit_aids.h"
#include "od/db/OdDbDatabase.h"

namespace {

class BoxPreview : public EngineDocumentTest {
protected:
  // The base set-up has to run first: the document it provides is used on the next line.
  void SetUp() override {
    EngineDocumentTest::SetUp();
    db = doc->database();
  }
  // Borrowed from the document, not owned.
  OdDbDatabase* db = nullptr;
};

struct BoxCase {
  const char* name;
  std::uint8_t justification;
  double centreY;     // of the box, for a wall from (0,0) to (4,0) 0.3 wide
  double dimensionY;  // of the extension points
};

TEST_F(BoxPreview, WidthLiesBesideThePickedLineAndTheDimensionOutside) {
  // Seen along the wall from (0,0) to (4,0), right is -Y. The box then spans y -0.3 to 0 and the
  // extension points lie 0.15 beyond its upper side. On the left it spans 0 to 0.3 and they lie
  // 0.15 below it, so they stay clear of the wall in each case.
  const BoxCase cases[] = {
      {"right", 0, -0.15, 0.15},
      {"centred", 1, 0.0, 0.3},
      {"left", 2, 0.15, -0.15},
  };
  for (const double offset : {0.0, 5e6, 1e7}) {
    for (const BoxCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset));
      const OdGePoint3d base(offset, offset, 2.0);
      BoxTracker tracker(base, c.justification, 0.3, OdDbObjectId(), OdCmEntityColor(1, 2, 3), OdDbObjectId(), db);
      tracker.setValue(base + OdGeVector3d(4, 0, 0));
      const OrientedBox2d box = tracker.box();
      EXPECT_NEAR(box.centre.x - offset, 2.0, 1e-6);
      EXPECT_NEAR(box.centre.y - offset, c.centreY, 1e-6);
      EXPECT_NEAR(box.halfU, 2.0, 1e-9);
      EXPECT_NEAR(box.halfV, 0.15, 1e-9);
      OdGePoint3d x1, x2, dl;
      tracker.dimensionPoints(x1, x2, dl);
      EXPECT_NEAR(x1.y - offset, c.dimensionY, 1e-6);
      EXPECT_NEAR(x2.y - offset, c.dimensionY, 1e-6);
      EXPECT_NEAR(x2.x - x1.x, 4.0, 1e-6);
      // The points keep the height of the base, 2.0.
      EXPECT_NEAR(x1.z, 2.0, 1e-12);
      // Takes the distance alone, as the dimension line lies above or below depending on the
      // justification.
      EXPECT_NEAR(std::fabs(dl.y - x2.y), BoxTracker::kDimLineOffset, 1e-6);
    }
  }
}

TEST_F(BoxPreview, CursorOnTheBaseChangesNothing) {
  const OdGePoint3d base(1, 1, 0);
  BoxTracker tracker(base, 0, 0.3, OdDbObjectId(), OdCmEntityColor(), OdDbObjectId(), db);
  EXPECT_NEAR(tracker.currentPoint().x - 1.0, BoxTracker::kInitialOffset, 1e-12);
  // Differs from the base in z alone, which gives no direction in plan, so the initial point
  // stays.
  tracker.setValue(OdGePoint3d(1, 1, 5));
  EXPECT_NEAR(tracker.currentPoint().y - 1.0, BoxTracker::kInitialOffset, 1e-12);
  tracker.setValue(OdGePoint3d(1, 3, 0));
  tracker.setJustification(2);
  tracker.setWidth(0.5);
  // The line runs up from (1,1) to (1,3). Half of the new width 0.5 to the left gives 1 - 0.25 =
  // 0.75, so both setters act on a cursor position set earlier.
  EXPECT_NEAR(tracker.box().centre.x, 0.75, 1e-9);  // left of an upward line lies at -X
}

TEST(GridSnap, HalvesGoAwayFromZeroAndZeroSpacingLeavesTheValue) {
  // For example -0.25 / 0.5 = -0.5 rounds to -1 and gives -0.5, while 0.24 / 0.5 = 0.48 rounds to
  // 0. A negative spacing is treated like zero.
  const struct {
    double value, spacing, snapped;
  } cases[] = {{0.25, 0.5, 0.5}, {-0.25, 0.5, -0.5}, {0.24, 0.5, 0.0}, {1.75, 0.5, 2.0},
               {3.3, 0.0, 3.3},  {3.3, -1.0, 3.3},  {5e6 + 0.26, 0.5, 5e6 + 0.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(snapToGrid(c.value, c.spacing), c.snapped) << c.value << " " << c.spacing;
}

}  // namespace
