// The hook-up's offset of a wall's moving end: the end comes to lie beside the alignment point by
// the base point's side distance from the wall (on it, when the base point is the end itself), at
// drawing coordinates near and far from the origin; positions no wall can take leave the wall
// alone.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/vh_hook_up_wall_cmd.h"
#include "od/ge/OdGeVector3d.h"

namespace {

// The signed side distance of p from the line through a and b (left positive).
double side(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGeVector3d d = b - a, v = p - a;
  return (d.x * v.y - d.y * v.x) / std::hypot(d.x, d.y);
}

TEST(HookUpOffset, TheEndComesBesideTheAlignmentPointByTheBasePointsSideDistance) {
  struct Case {
    const char* what;
    OdGePoint3d moving, fixed, base, target;
  };
  const Case cases[] = {
      {"beside the moving end", {10, 0, 0}, {0, 0, 0}, {9, 1, 0}, {7, 6, 0}},
      {"on the other side", {0, 10, 0}, {0, 0, 0}, {1, 8, 0}, {-3, 7, 0}},
      {"on the centre line", {10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {6, 8, 0}},
  };
  for (const double far : {0.0, 5e6, 1e7}) {
    const OdGeVector3d shift(far, far, 0.0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(far));
      OdGeVector3d offset;
      ASSERT_TRUE(hookUpOffset(c.moving + shift, c.fixed + shift, c.base + shift, c.target + shift, offset));
      const OdGePoint3d moved = c.moving + shift + offset;
      EXPECT_NEAR(moved.distanceTo(c.target + shift), std::fabs(side(c.base, c.fixed, c.moving)), 1e-6);
      // The wall turns towards the alignment point: it lies on the base point's side of it.
      EXPECT_LT(std::fabs(side(c.target + shift, c.fixed + shift, moved)), std::fabs(side(c.base, c.fixed, c.moving)) + 1e-3);
    }
  }
  // The base point on the moving end: the end goes to the alignment point; aligned onto itself,
  // nothing moves.
  OdGeVector3d offset;
  ASSERT_TRUE(hookUpOffset({10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {6, 8, 0}, offset));
  EXPECT_TRUE(offset.isEqualTo(OdGeVector3d(-4, 8, 0)));
  ASSERT_TRUE(hookUpOffset({10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, offset));
  EXPECT_TRUE(offset.isZeroLength());
}

TEST(HookUpOffset, PositionsNoWallCanTakeAreRefused) {
  OdGeVector3d offset(1, 2, 3);
  // The base point farther beside the wall than the alignment point is from the fixed end.
  EXPECT_FALSE(hookUpOffset({10, 0, 0}, {0, 0, 0}, {9, 3, 0}, {1, 1, 0}, offset));
  // The alignment point on the fixed end.
  EXPECT_FALSE(hookUpOffset({10, 0, 0}, {0, 0, 0}, {9, 1, 0}, {0, 0, 0}, offset));
  // The base point on the fixed end.
  EXPECT_FALSE(hookUpOffset({10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 5, 0}, offset));
  EXPECT_TRUE(offset.isEqualTo(OdGeVector3d(1, 2, 3)));
}

}  // namespace
