// Camera maths of a view: orthonormal camera from a skewed up vector, matrices that invert,
// zoom about a point, zoom extents with its margin, refusal of degenerate cameras.

#include <gtest/gtest.h>

#include "gs_test_support.h"
#include "od/base/OdError.h"
#include "od/gs/GsCamera.h"

namespace {

constexpr double kTol = 1e-9;

bool isIdentity(const OdGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m[r][c] - (r == c ? 1.0 : 0.0)) > kTol) return false;
  return true;
}

using GsCameraTest = GsFixture;

TEST_F(GsCameraTest, SkewedUpVectorGivesAnOrthonormalCamera) {
  const OdGeVector3d skewedUp(0.3, 0.2, 1.0);
  view->setView(OdGePoint3d(10, -20, 15), OdGePoint3d(1, 2, 3), skewedUp, 40, 30);
  const OdGeVector3d dir = (view->position() - view->target()).normal();
  const OdGeVector3d up = view->upVector();
  EXPECT_NEAR(up.length(), 1.0, kTol);
  EXPECT_NEAR(up.dotProduct(dir), 0.0, kTol);
  // Still the given up vector's side and plane.
  EXPECT_GT(up.dotProduct(skewedUp), 0.0);
  EXPECT_NEAR(up.dotProduct(skewedUp.crossProduct(dir)), 0.0, kTol);
  // The viewing matrix is a rigid motion.
  const OdGeMatrix3d v = view->viewingMatrix();
  EXPECT_TRUE(isIdentity(v * v.inverse()));
  EXPECT_NEAR(v.det(), 1.0, kTol);
}

TEST_F(GsCameraTest, UpVectorAlongTheDirectionIsReplaced) {
  view->setView(OdGePoint3d(0, 0, 10), OdGePoint3d::kOrigin, OdGeVector3d(0, 0, 5), 10, 10);
  EXPECT_NEAR(view->upVector().length(), 1.0, kTol);
  EXPECT_NEAR(view->upVector().z, 0.0, kTol);
}

TEST_F(GsCameraTest, WorldToDeviceTimesItsInverseIsIdentity) {
  view->setView(OdGePoint3d(5, -7, 9), OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, 25, 12);
  const OdGeMatrix3d w2d = view->worldToDeviceMatrix();
  EXPECT_TRUE(isIdentity(w2d * w2d.inverse()));
  EXPECT_TRUE(isIdentity(w2d.inverse() * w2d));
  // The target lands on the centre pixel; a point above it lands above (smaller row).
  const OdGePoint3d c = toDevice(OdGePoint3d(1, 1, 0));
  EXPECT_NEAR(c.x, kWidth / 2.0, kTol);
  EXPECT_NEAR(c.y, kHeight / 2.0, kTol);
  EXPECT_LT(toDevice(OdGePoint3d(1, 1, 1)).y, c.y);
}

TEST_F(GsCameraTest, PerspectiveRoundTripsThroughTheProjectiveInverse) {
  view->setView(OdGePoint3d(0, -30, 10), OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 20, 20, OdGsView::kPerspective);
  const OdGeMatrix3d w2d = view->worldToDeviceMatrix();
  const OdGePoint3d p(3, 4, 2);
  const OdGePoint3d back = odgsTransformProjective(w2d.inverse(), odgsTransformProjective(w2d, p));
  EXPECT_NEAR(back.distanceTo(p), 0.0, 1e-9);
  // Nearer the camera looks bigger.
  const double nearSpan = toDevice(OdGePoint3d(1, -5, 0)).x - toDevice(OdGePoint3d(-1, -5, 0)).x;
  const double farSpan = toDevice(OdGePoint3d(1, 5, 0)).x - toDevice(OdGePoint3d(-1, 5, 0)).x;
  EXPECT_GT(nearSpan, farSpan);
}

TEST_F(GsCameraTest, ZoomAboutAPointKeepsItOnItsPixel) {
  const OdGePoint3d p(37.0, -21.0, 0.0);
  const OdGePoint3d before = toDevice(p);
  for (double factor : {1.1111111111111112, 0.9, 3.0}) {
    // Bring the point to the axis, zoom, move back by the shrunk offset.
    const OdGePoint3d e = view->viewingMatrix() * p;
    view->dolly(e.x, e.y, 0.0);
    view->zoom(factor);
    view->dolly(-e.x / factor, -e.y / factor, 0.0);
    const OdGePoint3d after = toDevice(p);
    EXPECT_NEAR(after.x, before.x, 1e-6) << factor;
    EXPECT_NEAR(after.y, before.y, 1e-6) << factor;
  }
}

TEST_F(GsCameraTest, ZoomExtentsFramesTheBoxWithItsMargin) {
  // 100 x 20 is wider than the 200 x 120 window: the width decides.
  view->zoomExtents(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 20, 0));
  EXPECT_NEAR(view->fieldWidth(), 100 * kGsZoomExtentsFactor, kTol);
  const OdGePoint3d lo = toDevice(OdGePoint3d(0, 10, 0)), hi = toDevice(OdGePoint3d(100, 10, 0));
  EXPECT_NEAR(lo.x, kWidth / 2.0 - kWidth / 2.0 / kGsZoomExtentsFactor, 1e-6);
  EXPECT_NEAR(hi.x, kWidth / 2.0 + kWidth / 2.0 / kGsZoomExtentsFactor, 1e-6);
  EXPECT_NEAR(lo.y, kHeight / 2.0, 1e-6);
  EXPECT_THROW(view->zoomExtents(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 0, 0)), OdError);
}

TEST_F(GsCameraTest, DegenerateCamerasAreRefusedAndLeaveTheViewAsItWas) {
  const OdGePoint3d pos = view->position();
  EXPECT_THROW(view->setView(OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1), OdGeVector3d::kYAxis, 1, 1), OdError);
  EXPECT_THROW(view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 0, 1), OdError);
  EXPECT_THROW(view->zoom(0.0), OdError);
  EXPECT_EQ(view->position(), pos);
}

TEST_F(GsCameraTest, OrbitKeepsTheTargetAndTheDistance) {
  const double d0 = view->position().distanceTo(view->target());
  view->orbit(0.4, -0.7);
  EXPECT_NEAR(view->position().distanceTo(view->target()), d0, 1e-9);
  EXPECT_EQ(view->target(), OdGePoint3d::kOrigin);
  EXPECT_NEAR(view->upVector().dotProduct((view->position() - view->target()).normal()), 0.0, kTol);
}

}  // namespace
