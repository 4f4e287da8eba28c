// Boxes: the empty box, growing, containment and disjointness at the tolerance.

#include <gtest/gtest.h>

#include <numbers>

#include "od/ge/OdGeExtents2d.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"

namespace {

// Checks axis-aligned boxes from the empty state through growth, containment, disjointness and
// transformation, first in space and then in the plane. The two offsets are added to a face
// coordinate to land just within and just beyond the default tolerance, so each rule is tested on
// both sides of its limit.
constexpr double kInside = 0.5e-10;
constexpr double kOutside = 2.0e-10;

TEST(Extents3d, EmptyBoxHoldsNothingAndAddsNothing) {
  OdGeExtents3d empty;
  EXPECT_FALSE(empty.isValidExtents());
  // An empty box is stored inverted, its minimum far above its maximum, and code that reads the
  // corners must check validity first.
  EXPECT_EQ(empty.minPoint().x, 1e20);
  EXPECT_EQ(empty.maxPoint().z, -1e20);
  EXPECT_FALSE(empty.contains(OdGePoint3d::kOrigin));
  // An empty box has no points to share, so it is disjoint even from itself.
  EXPECT_TRUE(empty.isDisjoint(empty));

  OdGeExtents3d box;
  box.addPoint(OdGePoint3d(1, 2, 3));
  EXPECT_TRUE(box.isValidExtents());
  EXPECT_TRUE(box.minPoint().isEqualTo(box.maxPoint()));
  box.addExt(empty);
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(1, 2, 3)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(1, 2, 3)));
  // Containment of an empty box is false here, unlike the subset rule for empty sets.
  EXPECT_FALSE(box.contains(empty));
  EXPECT_TRUE(box.isDisjoint(empty));
  empty.expandBy(OdGeVector3d(1, 1, 1));
  EXPECT_FALSE(empty.isValidExtents()) << "expanding nothing gives nothing";
  // Negating the inverted corners as they stand would give -1e20 to 1e20, a huge valid box, so a
  // transform has to leave an empty box alone.
  empty.transformBy(OdGeMatrix3d::scaling(-1.0));
  EXPECT_FALSE(empty.isValidExtents());
}

TEST(Extents3d, GrowsFromPointsAndBoxes) {
  // Each axis is sorted separately, so the minimum (0, 0, -1) mixes coordinates of both arguments.
  OdGeExtents3d box(OdGePoint3d(2, 0, 5), OdGePoint3d(0, 1, -1));  // corners in any order
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(0, 0, -1)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(2, 1, 5)));
  box.addExt(OdGeExtents3d(OdGePoint3d(-1, 3, 0), OdGePoint3d(0, 4, 1)));
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(-1, 0, -1)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(2, 4, 5)));
  EXPECT_TRUE(box.center().isEqualTo(OdGePoint3d(0.5, 2, 2)));
  // The box is stretched along the vector, not padded on both sides: x = -1 moves only the
  // minimum, from -1 to -2, and z = 2 only the maximum, from 5 to 7.
  box.expandBy(OdGeVector3d(-1, 0, 2));
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(-2, 0, -1)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(2, 4, 7)));
}

TEST(Extents3d, ContainsAndDisjointAtTheTolerance) {
  const OdGeExtents3d box(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  EXPECT_TRUE(box.contains(OdGePoint3d(1, 0.5, 0)));
  EXPECT_TRUE(box.contains(OdGePoint3d(1 + kInside, 0.5, 0)));
  EXPECT_FALSE(box.contains(OdGePoint3d(1 + kOutside, 0.5, 0)));
  EXPECT_TRUE(box.contains(OdGeExtents3d(OdGePoint3d(0.2, 0.2, 0.2), OdGePoint3d(1, 1, 1))));
  EXPECT_FALSE(box.contains(OdGeExtents3d(OdGePoint3d(0.2, 0.2, 0.2), OdGePoint3d(1.5, 1, 1))));

  // The gap separates the boxes along x only; y and z overlap fully, so x alone decides.
  const auto shifted = [](double gap) { return OdGeExtents3d(OdGePoint3d(1 + gap, 0, 0), OdGePoint3d(2, 1, 1)); };
  EXPECT_FALSE(box.isDisjoint(shifted(0.0))) << "touching faces share points";
  EXPECT_FALSE(box.isDisjoint(shifted(kInside)));
  EXPECT_TRUE(box.isDisjoint(shifted(kOutside)));
  EXPECT_TRUE(shifted(kOutside).isDisjoint(box));
  // This thin column passes right through the box although none of its corners is inside, so
  // testing corners would not be enough.
  EXPECT_FALSE(box.isDisjoint(OdGeExtents3d(OdGePoint3d(0.5, 0.5, -3), OdGePoint3d(0.6, 0.6, 3))));
}

TEST(Extents3d, TransformByBoundsTheTurnedBox) {
  OdGeExtents3d box(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 1));
  box.transformBy(OdGeMatrix3d::rotation(std::numbers::pi / 4, OdGeVector3d::kZAxis, OdGePoint3d(1, 1, 0)));
  // Half the diagonal of the 2 by 2 square, which a turn of 45 degrees lays along the axes.
  // Turning only the minimum and maximum corners would put both at x = 1 and lose the width, so
  // the other corners count too.
  const double h = std::numbers::sqrt2;
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(1 - h, 1 - h, 0), OdGeTol(1e-12)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(1 + h, 1 + h, 1), OdGeTol(1e-12)));
}

TEST(Extents2d, SameRulesInThePlane) {
  OdGeExtents2d box;
  EXPECT_FALSE(box.isValidExtents());
  // The calls are chained, so addPoint must return the box itself; with a copy the second point
  // would be lost.
  box.addPoint(OdGePoint2d(3, 1)).addPoint(OdGePoint2d(-1, 2));
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint2d(-1, 1)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint2d(3, 2)));
  EXPECT_TRUE(box.contains(OdGePoint2d(3 + kInside, 1.5)));
  EXPECT_FALSE(box.contains(OdGePoint2d(3 + kOutside, 1.5)));
  // In y the boxes touch at 1, which counts as shared, so only the gap in x separates them.
  EXPECT_TRUE(box.isDisjoint(OdGeExtents2d(OdGePoint2d(3 + kOutside, 0), OdGePoint2d(4, 1))));
  EXPECT_FALSE(box.isDisjoint(OdGeExtents2d(OdGePoint2d(3, 0), OdGePoint2d(4, 1))));
  EXPECT_TRUE(box.isDisjoint(OdGeExtents2d()));
}

}  // namespace
