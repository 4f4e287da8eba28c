/*
 * Checks the records behind the grips: what the two makers put into them, which colour a marker
 * gets and when the attached data is dropped. Each grip is built by makeEntityGrip or
 * makeOpeningGrip and its data is read back through gripAppDataOf, which answers null for a record
 * whose data came from elsewhere. Entity ids stay default-constructed throughout, so no drawing
 * has to be open.
 */
#include "elements/vh_grip_app_data.h"

#include <gtest/gtest.h>

#include "od/rx/OdRxObjectImpl.h"

namespace {

TEST(GripRecords, EntityGripsCarryIndexKindAndTheShapeOfTheirKind) {
  const struct {
    int kind, shape;
  } cases[] = {{0, VhGripAppData::kSquare}, {1, VhGripAppData::kRound}, {2, VhGripAppData::kTriangle},
               {3, VhGripAppData::kRound}, {4, VhGripAppData::kRound}, {-1, VhGripAppData::kRound}};
  // Kinds 0 and 2 have a shape of their own; the rest of the table, -1 included, falls back to the
  // round one.
  for (const auto& c : cases) {
    const OdDbGripDataPtr grip = makeEntityGrip(OdGePoint3d(1, 2, 3), 7, c.kind);
    EXPECT_EQ(grip->gripPoint(), OdGePoint3d(1, 2, 3));
    const VhGripAppData* data = gripAppDataOf(*grip);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind, c.kind);
    EXPECT_EQ(data->index, 7);
    EXPECT_EQ(data->shape, c.shape) << c.kind;
    EXPECT_EQ(grip->viewportDraw(), &drawGripMarker);
    EXPECT_EQ(grip->gripOpStatFunc(), &gripStatusChanged);
    EXPECT_EQ(grip->hotGripFunc(), nullptr);
  }
  // What the pseudo-constructor leaves: no index, no direction.
  OdSmartPtr<VhGripAppData> fresh = OdRxObjectImpl<VhGripAppData>::createObject();
  EXPECT_EQ(fresh->index, -1);
  EXPECT_EQ(fresh->direction, OdGeVector3d());
}

TEST(GripRecords, OpeningGripsAreOfKindThreeWithShapeDirectionAndTheFlip) {
  const OdDbGripDataPtr grip = makeOpeningGrip(OdGePoint3d(), 2, 3, OdGeVector3d(0, 1, 0));
  const VhGripAppData* data = gripAppDataOf(*grip);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->kind, VhGripAppData::kOpeningKind);
  EXPECT_EQ(data->index, 2);
  EXPECT_EQ(data->shape, VhGripAppData::kArrow);
  EXPECT_EQ(data->direction, OdGeVector3d(0, 1, 0));
  // Entity grips leave this function null; here it carries the flip.
  EXPECT_EQ(grip->hotGripFunc(), &openingGripHot);
  // Shared, or an entity that is none: no flip.
  EXPECT_EQ(openingGripHot(grip.get(), OdDbObjectId(), OdDbGripOperations::kSharedGrip), eOk);
  EXPECT_EQ(openingGripHot(grip.get(), OdDbObjectId(), 0), eOk);
}

TEST(GripRecords, MarkerColoursFollowTheDrawTypeAndTheKind) {
  const struct {
    int kind, drawType, colour;
  } cases[] = {{0, 0, 4}, {3, 0, 4}, {2, 0, 3}, {1, 0, 5}, {9, 0, 5}, {0, 1, 1},
               {3, 1, 1}, {2, 2, 6}, {3, 2, 6}, {1, 3, 5}, {0, 3, 5}, {0, 4, -1}};
  // In these rows the kind matters for draw type 0 alone: 0 and 3 give 4, 2 gives 3, others 5.
  // Draw type 4 has no colour and gives -1.
  for (const auto& c : cases) EXPECT_EQ(gripMarkerColorIndex(c.kind, c.drawType), c.colour) << c.kind << "/" << c.drawType;
}

TEST(GripRecords, TheStatusFunctionLetsGoOfTheDataAtEndAndAbortOnly) {
  // During a drag the data is still needed, so these two statuses must leave it attached.
  for (const auto status : {OdDbGripOperations::kGripStart, OdDbGripOperations::kStretch}) {
    const OdDbGripDataPtr grip = makeEntityGrip(OdGePoint3d(), 1, 0);
    gripStatusChanged(grip.get(), OdDbObjectId(), status);
    EXPECT_NE(gripAppDataOf(*grip), nullptr) << status;
  }
  for (const auto status : {OdDbGripOperations::kGripEnd, OdDbGripOperations::kGripAbort}) {
    const OdDbGripDataPtr grip = makeEntityGrip(OdGePoint3d(), 1, 0);
    gripStatusChanged(grip.get(), OdDbObjectId(), status);
    EXPECT_EQ(grip->appData(), nullptr) << status;
    gripStatusChanged(grip.get(), OdDbObjectId(), status);  // once more: nothing left to let go
  }
  // Another maker's record keeps its data.
  OdDbGripData foreign;
  // A local int: releasing it as if it were grip data would free stack memory, so the status
  // function has to tell its own records apart first.
  int data = 0;
  foreign.setAppData(&data);
  gripStatusChanged(&foreign, OdDbObjectId(), OdDbGripOperations::kGripEnd);
  EXPECT_EQ(foreign.appData(), &data);
  EXPECT_EQ(gripAppDataOf(foreign), nullptr);
}

}  // namespace
