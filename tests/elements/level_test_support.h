#pragma once
// What the level tests share: the platform with the level class registered, a new drawing, and
// levels appended to its model space.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "elements/vh_level_obj.h"
#include "od/db/OdDbDatabase.h"

class LevelTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A level with the given elevation appended to model space (links left null).
  OdDbObjectId addLevel(double elevation, double height = VhLevelObj::kDefaultHeight,
                        double ceiling = VhLevelObj::kDefaultSlabThickness);
  // Links the levels bottom to top as a chain.
  void chain(const std::vector<OdDbObjectId>& ids);
  static VhLevelObjPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead);
  static double elevationOf(const OdDbObjectId& id) { return open(id)->elevation(); }

  OdDbDatabasePtr db_;
};
