// The ordered level list: insertion, removal, moves and sorting keep links and elevations
// stacked.
#include <gtest/gtest.h>

#include <vector>

#include "level_test_support.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdError.h"

namespace {

// Drives a levels manager over levels in a real database and checks the list order, the links and
// the elevations after each change. The tests create levels, hand their ids to the manager and
// read the results from the level objects themselves. An added or modified level acts as the
// anchor: it keeps its elevation while those below and above move to fit. The expected numbers
// rest on getHeight() being 0.4 more than the height given, so 2.7 counts as 3.1.
class LevelsManager : public LevelTest {
protected:
  std::vector<OdDbObjectId> order() const {
    return std::vector<OdDbObjectId>(manager_.levels().begin(), manager_.levels().end());
  }
  // Each level's links are its list neighbours and each one starts where the one below ends.
  void expectStacked() const {
    const std::vector<OdDbObjectId> ids = order();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      VhLevelObjPtr level = open(ids[i]);
      EXPECT_EQ(level->prevLevelId(), i > 0 ? ids[i - 1] : OdDbObjectId()) << i;
      EXPECT_EQ(level->nextLevelId(), i + 1 < ids.size() ? ids[i + 1] : OdDbObjectId()) << i;
      if (i > 0) {
        VhLevelObjPtr below = open(ids[i - 1]);
        EXPECT_NEAR(level->elevation(), below->elevation() + below->getHeight(), 1e-12) << i;
      }
    }
  }
  // The previous level is set on the object before addLevel, which takes only the id and finds the
  // place in the list through that link. A null prev means the bottom.
  OdDbObjectId add(double elevation, const OdDbObjectId& prev, double height = 2.7) {
    const OdDbObjectId id = addLevel(elevation, height);
    open(id, OdDb::kForWrite)->setPrevLevel(prev);
    manager_.addLevel(id);
    return id;
  }

  VhLevelsManager manager_;
};

}  // namespace

TEST_F(LevelsManager, AddingKeepsTheNewLevelsElevationAndRestacksAroundIt) {
  const OdDbObjectId a = add(1.0, OdDbObjectId());
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({a}));
  EXPECT_EQ(elevationOf(a), 1.0);
  const OdDbObjectId b = add(50.0, a);  // last: keeps nothing but is stacked on a
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({a, b}));
  // b stays at 50.0 and a is pushed down below it, to 46.9.
  EXPECT_NEAR(elevationOf(a), 50.0 - 3.1, 1e-12);
  const OdDbObjectId c = add(10.0, a, 3.6);  // in the middle
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({a, c, b}));
  EXPECT_NEAR(elevationOf(c), 10.0, 1e-12);
  // c is 3.6 high and counts as 4.0, so b comes down from 50.0 to 10.0 + 4.0.
  EXPECT_NEAR(elevationOf(b), 14.0, 1e-12);
  const OdDbObjectId d = add(0.0, OdDbObjectId());  // null previous: the bottom
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({d, a, c, b}));
  expectStacked();
  EXPECT_NEAR(elevationOf(d), 0.0, 1e-12);
}

TEST_F(LevelsManager, RemovingLinksTheNeighboursAndRestacks) {
  const OdDbObjectId a = add(0.0, OdDbObjectId());
  const OdDbObjectId b = add(3.1, a, 3.0);
  const OdDbObjectId c = add(6.5, b);
  // b stays at 3.1, and its height of 3.0 counts as 3.4, which leaves c at 6.5.
  manager_.removeLevel(a);  // the new lowest keeps its elevation
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({b, c}));
  EXPECT_NEAR(elevationOf(b), 3.1, 1e-12);
  expectStacked();
  manager_.removeLevel(a);  // not listed: nothing
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({b, c}));
}

TEST_F(LevelsManager, ModifyingMovesTheLevelAndRefusesItselfAsPrevious) {
  const OdDbObjectId a = add(0.0, OdDbObjectId());
  const OdDbObjectId b = add(3.1, a);
  const OdDbObjectId c = add(6.2, b);
  open(b, OdDb::kForWrite)->setElevation(4.0);
  // b is the anchor at 4.0: a goes to 4.0 - 3.1 = 0.9 and c to 4.0 + 3.1 = 7.1.
  manager_.modifyLevel(b, a);  // its own previous: same order, re-stacked from b
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({a, b, c}));
  EXPECT_NEAR(elevationOf(a), 0.9, 1e-12);
  EXPECT_NEAR(elevationOf(c), 7.1, 1e-12);
  manager_.modifyLevel(a, c);  // to the top
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({b, c, a}));
  expectStacked();
  manager_.modifyLevel(a, OdDbObjectId());  // back to the bottom
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({a, b, c}));
  expectStacked();
  // The refused call must leave the order and stacking as they were, which the next two checks
  // confirm.
  EXPECT_THROW(manager_.modifyLevel(b, b), OdError);
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({a, b, c}));
  expectStacked();
}

TEST_F(LevelsManager, SortingOrdersEqualElevationsByHandle) {
  const OdDbObjectId a = addLevel(5.0);
  const OdDbObjectId b = addLevel(0.0);
  const OdDbObjectId c = addLevel(5.0);
  const OdDbObjectId d = addLevel(5.0);
  for (const auto& ids : {std::vector<OdDbObjectId>{d, c, b, a}, std::vector<OdDbObjectId>{c, a, d, b}}) {
    // Sorting re-stacks the levels, so the second round needs the equal elevations set again. b is
    // left out because as the lowest it keeps 0.0.
    for (const OdDbObjectId& id : {a, c, d}) open(id, OdDb::kForWrite)->setElevation(5.0);
    manager_.levels().clear();
    for (const OdDbObjectId& id : ids) manager_.levels().append(id);
    manager_.sortLevels();
    EXPECT_EQ(order(), std::vector<OdDbObjectId>({b, a, c, d}));
    // Three levels of 3.1 lie below d: 0.0, 3.1, 6.2, then 9.3.
    EXPECT_NEAR(elevationOf(d), 9.3, 1e-12);  // re-stacked: they differ afterwards
  }
}

TEST_F(LevelsManager, EntriesThatDoNotOpenArePassedOver) {
  const OdDbObjectId a = add(0.0, OdDbObjectId());
  // The null id sits at index 1, where the first restack starts; index 7 is past the end of the
  // list. After the sort the null entry is gone.
  manager_.levels().append(OdDbObjectId());
  manager_.restack(1);
  manager_.restack(7);
  manager_.updateFrom(OdDbObjectId());
  manager_.sortLevels();
  EXPECT_EQ(order(), std::vector<OdDbObjectId>({a}));
  // Unlike the null id, this one opens, but as a layer and not a level, and that is an error
  // instead of being passed over.
  manager_.levels().append(db_->getLayerZeroId());  // another class
  EXPECT_THROW(manager_.restack(0), OdError);
}
