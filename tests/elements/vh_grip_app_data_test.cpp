#include "elements/vh_grip_app_data.h"

#include <gtest/gtest.h>

namespace {

TEST(GripSeams, EntityGripCarriesItsIndexAndKind) {
  const OdDbGripDataPtr grip =
      makeEntityGrip(OdGePoint3d(1, 2, 3), VhGripAppData::kWholeEntityIndex, VhGripAppData::kWholeEntityKind);
  EXPECT_EQ(grip->gripPoint(), OdGePoint3d(1, 2, 3));
  const VhGripAppData* data = gripAppDataOf(*grip);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(static_cast<unsigned>(data->index), 0xEFFFFFFFu);
  EXPECT_EQ(data->kind, 0);
}

TEST(GripSeams, OpeningGripIsOfKindThreeWithModeAndArrow) {
  const OdDbGripDataPtr grip = makeOpeningGrip(OdGePoint3d(), 2, 3, OdGeVector3d(0, 1, 0));
  const VhGripAppData* data = gripAppDataOf(*grip);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->kind, VhGripAppData::kOpeningKind);
  EXPECT_EQ(data->index, 2);
  EXPECT_EQ(data->mode, 3);
  EXPECT_EQ(data->arrowDirection, OdGeVector3d(0, 1, 0));
}

TEST(GripSeams, OtherGripsCarryNoEngineData) {
  OdDbGripData plain;
  EXPECT_EQ(gripAppDataOf(plain), nullptr);
  int foreign = 0;
  plain.setAppData(&foreign);
  EXPECT_EQ(gripAppDataOf(plain), nullptr);  // no class: not ours
}

}  // namespace
