// The helix: its samples and extents, the flat spiral, transforms and their mirror.

#include <gtest/gtest.h>

#include <cmath>

#include "ents_test_support.h"
#include "od/ents/OdDbHelix.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"

namespace {

constexpr double kTol = 1e-5;

OdDbHelixPtr twoTurnsOfRadiusOne() {
  OdDbHelixPtr h = OdDbHelix::createObject();
  h->setAxisPoint({0, 0, 0});
  h->setStartPoint({1, 0, 0});
  h->setTopRadius(1);
  h->setTurns(2);
  h->setHeight(3);
  return h;
}

void expectBox(const OdDbHelix* h, OdGePoint3d low, OdGePoint3d high, double tol = kTol) {
  OdGeExtents3d ext;
  ASSERT_EQ(h->getGeomExtents(ext), eOk);
  EXPECT_NEAR(ext.minPoint().x, low.x, tol);
  EXPECT_NEAR(ext.minPoint().y, low.y, tol);
  EXPECT_NEAR(ext.minPoint().z, low.z, tol);
  EXPECT_NEAR(ext.maxPoint().x, high.x, tol);
  EXPECT_NEAR(ext.maxPoint().y, high.y, tol);
  EXPECT_NEAR(ext.maxPoint().z, high.z, tol);
}

TEST(Helix, RisesAlongItsAxisWithinItsRadius) {
  OdDbHelixPtr h = twoTurnsOfRadiusOne();
  EXPECT_NEAR(h->turnHeight(), 1.5, 1e-12);
  expectBox(h, {-1, -1, 0}, {1, 1, 3});
  const std::vector<OdGePoint3d> pts = h->samplePoints(1e-3);
  ASSERT_GE(pts.size(), 17u);
  EXPECT_TRUE(pts.front().isEqualTo({1, 0, 0}));
  EXPECT_TRUE(pts.back().isEqualTo({1, 0, 3}, OdGeTol(1e-9)));
  // Every sample on the cylinder, rising evenly; counter-clockwise about +Z: after the start
  // the curve goes towards +Y, clockwise towards -Y.
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 1, 1e-12);
    EXPECT_NEAR(pts[i].z, 3.0 * i / (pts.size() - 1), 1e-12);
  }
  EXPECT_GT(pts[1].y, 0);
  h->setTwist(false);
  EXPECT_LT(h->samplePoints(1e-3)[1].y, 0);
}

TEST(Helix, HeightZeroIsAFlatSpiral) {
  OdDbHelixPtr h = twoTurnsOfRadiusOne();
  h->setTopRadius(2);
  h->setHeight(0);
  EXPECT_EQ(h->turns(), 2);
  EXPECT_EQ(h->height(), 0);
  for (const OdGePoint3d& p : h->samplePoints(1e-3)) EXPECT_EQ(p.z, 0);
  // The radius grows evenly with the angle: 1.75 half-way through the second turn, 2 at its end
  // (the extremes fall a little past the half turns, as the radius still grows there).
  expectBox(h, {-1.75, -1.875, 0}, {2, 1.625, 0}, 3e-3);
}

TEST(Helix, TransformsMoveScaleFlattenAndMirrorIt) {
  struct Case {
    const char* what;
    OdGeMatrix3d m;
    OdGePoint3d low, high;
    bool ccw;
  };
  const OdGeMatrix3d flatten = OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0));
  const OdGeMatrix3d mirror = OdGeMatrix3d::scaling(OdGeVector3d(-1, 1, 1));
  const Case cases[] = {
      {"moved", OdGeMatrix3d::translation({10, 0, 5}), {9, -1, 5}, {11, 1, 8}, true},
      {"scaled", OdGeMatrix3d::scaling(2.0), {-2, -2, 0}, {2, 2, 6}, true},
      {"flattened", flatten, {-1, -1, 0}, {1, 1, 0}, true},
      {"mirrored", mirror, {-1, -1, 0}, {1, 1, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbHelixPtr h = twoTurnsOfRadiusOne();
    const std::vector<OdGePoint3d> before = h->samplePoints(1e-3);
    ASSERT_EQ(h->transformBy(c.m), eOk);
    expectBox(h, c.low, c.high);
    EXPECT_EQ(h->twist(), c.ccw);
    // Each sample lands where the transform puts the old one (the deviation scaled with it).
    const std::vector<OdGePoint3d> after = h->samplePoints(1e-3 * h->baseRadius());
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); i += 7)
      EXPECT_TRUE(after[i].isEqualTo(c.m * before[i], OdGeTol(1e-9))) << i;
  }
}

TEST(Helix, RefusesADegenerateAxisOrTransform) {
  OdDbHelixPtr h = twoTurnsOfRadiusOne();
  EXPECT_EQ(h->setAxisVector({0, 0, 0}), eInvalidInput);
  EXPECT_EQ(h->setAxisVector({0, 0, NAN}), eInvalidInput);
  EXPECT_TRUE(h->axisVector().isEqualTo({0, 0, 1}));
  const OdGeMatrix3d squash = OdGeMatrix3d::scaling(OdGeVector3d(0, 0, 1));  // the spiral onto its axis
  EXPECT_EQ(h->transformBy(squash), eInvalidInput);
  expectBox(h, {-1, -1, 0}, {1, 1, 3});
}

}  // namespace
