// Grip records and the host's grip settings.

#include <gtest/gtest.h>

#include "od/base/OdError.h"
#include "od/ed/OdDbGripData.h"
#include "od/ed/OdDbGripHostSettings.h"

namespace {

// Checks grip records and the grip settings as plain objects, without a drawing. Two free
// functions act as grip callbacks: one answers by the shared-grip flag, the other notes the status
// in g_lastStatus and clears the application data when the grip ends. The test installs them on a
// record and calls them through its getters.
OdResult answerRebuildUnlessShared(OdDbGripData*, const OdDbObjectId&, int contextFlags) {
  return (contextFlags & OdDbGripOperations::kSharedGrip) ? eOk : eRebuild;
}

// Starts at a value the test does not expect, so the later 1 proves that the callback ran.
int g_lastStatus = -1;
void noteStatus(OdDbGripData* grip, const OdDbObjectId&, OdDbGripOperations::GripStatus status) {
  g_lastStatus = status;
  if (status == OdDbGripOperations::kGripEnd) grip->setAppData(nullptr);
}

TEST(GripData, StartsEmptyAndCarriesItsFunctionsAndFlags) {
  OdDbGripDataPtr grip = std::make_shared<OdDbGripData>();
  EXPECT_EQ(grip->appData(), nullptr);
  EXPECT_EQ(grip->appDataOdRxClass(), nullptr);
  EXPECT_EQ(grip->alternateBasePoint(), nullptr);
  EXPECT_EQ(grip->hotGripFunc(), nullptr);
  EXPECT_EQ(grip->bitFlags(), 0u);

  int data = 7;
  grip->setAppData(&data);
  grip->setHotGripFunc(answerRebuildUnlessShared);
  grip->setGripOpStatFunc(noteStatus);
  // Sets two bits together; the other two queries must still answer false.
  grip->setBitFlags(OdDbGripOperations::kSkipWhenShared | OdDbGripOperations::kTriggerGrip);
  EXPECT_TRUE(grip->skipWhenShared());
  EXPECT_TRUE(grip->triggerGrip());
  EXPECT_FALSE(grip->drawAtDragImageGripPoint());
  EXPECT_FALSE(grip->mapGripHotToRtClk());

  EXPECT_EQ(grip->hotGripFunc()(grip.get(), OdDbObjectId(), 0), eRebuild);
  EXPECT_EQ(int(eRebuild), 318);
  EXPECT_EQ(int(eWarm), 317);
  EXPECT_EQ(grip->hotGripFunc()(grip.get(), OdDbObjectId(), OdDbGripOperations::kSharedGrip), eOk);

  // Records are shared between the entity and the grip manager.
  OdDbGripDataPtrArray grips;
  // Copies the shared pointer, not the record, so data cleared through grips[0] is seen through
  // grip as well.
  grips.push_back(grip);
  grips[0]->gripOpStatFunc()(grips[0].get(), OdDbObjectId(), OdDbGripOperations::kGripEnd);
  EXPECT_EQ(g_lastStatus, 1);
  EXPECT_EQ(grip->appData(), nullptr);
}

TEST(GripHostSettings, DefaultsAndRangeChecks) {
  OdDbGripHostSettings s;
  EXPECT_EQ(s.getGRIPSIZE(), 5);
  EXPECT_EQ(s.getGRIPOBJLIMIT(), 100);
  s.setGRIPSIZE(10);
  // Zero is a valid object limit, although a grip size of zero is refused below.
  s.setGRIPOBJLIMIT(0);
  EXPECT_EQ(s.getGRIPSIZE(), 10);
  EXPECT_EQ(s.getGRIPOBJLIMIT(), 0);
  EXPECT_THROW(s.setGRIPSIZE(0), OdError);
  EXPECT_THROW(s.setGRIPOBJLIMIT(-1), OdError);
  EXPECT_THROW(s.setGRIPHOT(256), OdError);
  EXPECT_EQ(s.getGRIPSIZE(), 10);  // a refused value changes nothing
}

}  // namespace
