// The least obstruction shell: a prism over the outline, or sides up to the storey's full height
// for an obstruction bounded above, on the storey's own or absolute elevation.
#include "levels/solids/level_obstruction_shell.h"

#include <gtest/gtest.h>

#include "elements/vh_obstruction_obj.h"
#include "level_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/rx/OdRxDefineMembers.h"

class ShellObstruction : public VhObstructionObj {
public:
  ODRX_DECLARE_MEMBERS(ShellObstruction);
  OdArray<OdGePoint2d> outlinePoints() const override { return outline; }
  OdArray<OdGePoint2d> outline;
};
ODRX_DEFINE_MEMBERS(ShellObstruction, VhObstructionObj, ShellObstruction::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(ShellObstruction);

namespace {

class ObstructionShell : public LevelTest {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    VhSelectableObj::rxInit();
    VhObstructionObj::rxInit();
    ShellObstruction::rxInit();
  }
  void TearDown() override {
    ShellObstruction::rxUninit();
    VhObstructionObj::rxUninit();
    VhSelectableObj::rxUninit();
    LevelTest::TearDown();
  }
  OdSmartPtr<ShellObstruction> obstruction(double x0, double y0, bool bounded, double height = 2.0) {
    OdSmartPtr<ShellObstruction> o = ShellObstruction::createObject();
    o->outline.append(OdGePoint2d(x0, y0));
    o->outline.append(OdGePoint2d(x0 + 4, y0));
    o->outline.append(OdGePoint2d(x0 + 4, y0 + 0.0005));  // shorter than the shortest side edge
    o->outline.append(OdGePoint2d(x0 + 4, y0 + 3));
    o->outline.append(OdGePoint2d(x0, y0 + 3));
    o->setConstrainsHeight(bounded);
    o->setHeight(height);
    return o;
  }
};

TEST_F(ObstructionShell, PrismOrBoundedSidesAtEachOffset) {
  // Lower storey 0 .. 3, upper one stacked on it with its own elevation field left at 10.
  const OdDbObjectId lower = addLevel(0.0, 2.6, 0.4);
  const OdDbObjectId upper = addLevel(10.0, 2.5, 0.5);
  chain({lower, upper});
  const VhLevelObjPtr level = open(upper);
  const double absolute = level->getAbsoluteElevation();
  ASSERT_NE(absolute, level->elevation());

  for (const double offset : {0.0, 5e6, 1e7}) {
    const auto prism = buildObstructionFaces(*level, *obstruction(offset * 0.1, offset, false), true);
    ASSERT_EQ(prism.size(), 5u + 2u) << offset;  // bottom, top, a quad per outline point
    EXPECT_DOUBLE_EQ(prism[0][0].z, absolute);
    EXPECT_DOUBLE_EQ(prism[1][0].z, absolute + 2.0);
    EXPECT_EQ(prism[2].size(), 4u);
    EXPECT_DOUBLE_EQ(prism[2][1].x, offset * 0.1);  // side 0 runs from point 0 back to the last
    EXPECT_DOUBLE_EQ(prism[2][1].y, offset + 3);

    const auto bounded = buildObstructionFaces(*level, *obstruction(offset * 0.1, offset, true), false);
    ASSERT_EQ(bounded.size(), 1u + 4u) << offset;  // no top, the 0.0005 edge skipped
    EXPECT_DOUBLE_EQ(bounded[0][0].z, 10.0);
    EXPECT_DOUBLE_EQ(bounded[1][2].z, 10.0 + 3.0);  // up to the storey's full height
  }

  const ShellData shell = buildObstructionShell(*level, *obstruction(0, 0, false), false);
  EXPECT_EQ(shell.vertices.size(), 5u + 5u + 5u * 4u);
  EXPECT_EQ(shell.faceList[0], 5);
  EXPECT_EQ(shell.faceList[1], 0);
  EXPECT_EQ(shell.faceList[shell.faceList.size() - 1], 29);  // vertices numbered on over all faces
}

}  // namespace
