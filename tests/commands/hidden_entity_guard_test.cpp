// The guard that hides an element during an interactive edit.
#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/hidden_entity_guard.h"
#include "host_drawing.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbLine.h"
#include "win/WinDebugOutput.h"

namespace {

// Adds one visible line to the model space of the building drawing and keeps only its id, so that
// no test holds the line open while a guard works on it.
class HiddenEntityGuardTest : public BuildingDrawingTest {
protected:
  void SetUp() override {
    BuildingDrawingTest::SetUp();
    OdDbLine::rxInit();
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(4, 0, 0));
    OdDbBlockTableRecordPtr space = db_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    lineId_ = space->appendOdDbEntity(line);
  }
  // The line is opened afresh at each call and let go at the end of the statement, so the value
  // read is the stored one and the guard finds the line free.
  OdDb::Visibility visibility() const { return OdDbEntityPtr(lineId_.safeOpenObject())->visibility(); }
  void setVisibility(OdDb::Visibility v) { OdDbEntityPtr(lineId_.safeOpenObject(OdDb::kForWrite))->setVisibility(v); }

  OdDbObjectId lineId_;
};

}  // namespace

TEST_F(HiddenEntityGuardTest, HidesWhileAliveAndRestoresTheSavedVisibilityHoweverTheEditEnds) {
  // An edit that ends normally, one that throws, and an element hidden before the edit, which
  // stays hidden after it.
  struct Case {
    OdDb::Visibility before;
    bool throws;
  } cases[] = {{OdDb::kVisible, false}, {OdDb::kVisible, true}, {OdDb::kInvisible, true}};
  for (const Case& c : cases) {
    setVisibility(c.before);
    try {
      // The guard ends with the try block, before any handler runs, so the check after the block
      // sees the restored state in both kinds of ending.
      HiddenEntityGuard guard(lineId_);
      EXPECT_EQ(visibility(), OdDb::kInvisible);
      if (c.throws) throw OdError(eInvalidInput);
    } catch (const OdError&) {
    }
    EXPECT_EQ(visibility(), c.before) << c.throws;
  }
}

TEST_F(HiddenEntityGuardTest, RefusesWhatIsNoEntityAndSwallowsAnElementErasedMeanwhile) {
  // A layer table is a real object but no entity, so the constructor fails on its class, while a
  // null id fails on opening.
  EXPECT_THROW(HiddenEntityGuard guard(db_->getLayerTableId()), OdError_NotThatKindOfClass);
  // The braces matter: with parentheses this would declare a function, and nothing would be
  // thrown.
  EXPECT_THROW(HiddenEntityGuard guard{OdDbObjectId()}, OdError);
  // The guard's destructor meets an erased line and must not throw. Its failure shows up only as
  // debug output, so the capture has to start first.
  DebugOutputCapture capture;
  EXPECT_NO_THROW({
    HiddenEntityGuard guard(lineId_);
    OdDbObjectPtr(lineId_.safeOpenObject(OdDb::kForWrite))->erase();
  });
  EXPECT_NE(capture.text().find(u"HiddenEntityGuard"), std::u16string::npos);
}
