// Clip boundaries pushed onto the simplifier: the area of a clipped square and the length of a
// clipped line for outlines kept inside and outside, convex and concave, under a block
// transform, with front and back planes, at drawing coordinates far from the origin.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "od/gi/OdGiClipBoundary.h"
#include "od/gi/OdGiGeometrySimplifier.h"

namespace {

struct Collector : OdGiGeometrySimplifier {
  using OdGiGeometrySimplifier::clipStack;
  std::vector<std::vector<OdGePoint3d>> polylines;
  std::vector<OdGePoint3d> triangles;
  void polylineOut(OdInt32 n, const OdGePoint3d* p) override { polylines.emplace_back(p, p + n); }
  void triangleOut(const OdGePoint3d* v, const OdGeVector3d*) override { triangles.insert(triangles.end(), v, v + 3); }
  double area() const {
    double a = 0.0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
      a += (triangles[i + 1] - triangles[i]).crossProduct(triangles[i + 2] - triangles[i]).length() / 2;
    return a;
  }
  double length() const {
    double l = 0.0;
    for (const auto& run : polylines)
      for (std::size_t i = 0; i + 1 < run.size(); ++i) l += run[i].distanceTo(run[i + 1]);
    return l;
  }
};

struct Case {
  const char* name;
  std::vector<OdGePoint2d> outline;  // relative to the offset
  bool inverted;
  double area;    // of the 10 x 10 square (0,0)-(10,10) that is kept
  double length;  // of the line y = 5 from x = -5 to 15 that is kept
};

TEST(OdGiClipBoundary, KeptAreaAndLengthForEachOutline) {
  const std::vector<Case> cases = {
      {"rectangle by two corners", {{2, 2}, {6, 8}}, false, 24.0, 4.0},
      {"same rectangle outside", {{2, 2}, {6, 8}}, true, 76.0, 16.0},
      {"clockwise quad", {{2, 2}, {2, 8}, {6, 8}, {6, 2}}, false, 24.0, 4.0},
      {"L, concave", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, false, 64.0, 4.0},
      {"outside the L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, true, 36.0, 16.0},
      {"closing point repeated", {{2, 2}, {6, 2}, {6, 8}, {2, 8}, {2, 2}}, false, 24.0, 4.0},
      {"past the square", {{-100, -100}, {100, 100}}, false, 100.0, 20.0},
  };
  for (double offset : {0.0, 5e6, 1e7}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset));
      OdGiClipBoundary b;
      for (const OdGePoint2d& p : c.outline) b.m_Points.append(OdGePoint2d(p.x + offset, p.y + offset));
      b.m_bInverted = c.inverted;
      Collector s;
      s.pushClipBoundary(&b);
      const OdGePoint3d sq[] = {{offset, offset, 0}, {offset + 10, offset, 0}, {offset + 10, offset + 10, 0},
                                {offset, offset + 10, 0}};
      s.polygon(4, sq);
      const OdGePoint3d line[] = {{offset - 5, offset + 5, 0}, {offset + 15, offset + 5, 0}};
      s.polyline(2, line);
      s.popClipBoundary();
      EXPECT_NEAR(s.area(), c.area, 1e-6);
      EXPECT_NEAR(s.length(), c.length, 1e-6);
      // After the pop nothing is clipped.
      s.triangles.clear();
      s.polygon(4, sq);
      EXPECT_NEAR(s.area(), 100.0, 1e-6);
    }
  }
}

TEST(OdGiClipBoundary, BlockTransformsFrontBackAndNesting) {
  // A block placed at (100, 0) and clipped, at its placement, to x in [100, 104] in world
  // (block x in [0, 4]); then the reference moves to (200, 0): the clip moves with it.
  const OdGeMatrix3d placed = OdGeMatrix3d::translation(OdGeVector3d(100, 0, 0));
  const OdGeMatrix3d moved = OdGeMatrix3d::translation(OdGeVector3d(200, 0, 0));
  OdGiClipBoundary b;
  b.m_Points.append(OdGePoint2d(100, -50));
  b.m_Points.append(OdGePoint2d(104, 50));
  b.m_xInverseBlockRefXForm = placed.inverse();
  // A vertical wall of the block, 10 long and 6 high, z in [0, 6]; front at 4, back at 1.
  b.m_bClippingFront = b.m_bClippingBack = true;
  b.m_dFrontClipZ = 4.0;
  b.m_dBackClipZ = 1.0;
  Collector s;
  s.pushModelTransform(moved);
  s.pushClipBoundary(&b);
  const OdGePoint3d wall[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};
  s.polygon(4, wall);
  EXPECT_NEAR(s.area(), 4.0 * 3.0, 1e-9);
  for (const OdGePoint3d& p : s.triangles) {
    EXPECT_GE(p.x, 200.0 - 1e-9);
    EXPECT_LE(p.x, 204.0 + 1e-9);
  }
  // A nested boundary keeps only what both keep.
  OdGiClipBoundary inner;
  inner.m_Points.append(OdGePoint2d(103, -50));
  inner.m_Points.append(OdGePoint2d(110, 50));
  inner.m_xInverseBlockRefXForm = placed.inverse();
  s.pushClipBoundary(&inner);
  s.triangles.clear();
  s.polygon(4, wall);
  EXPECT_NEAR(s.area(), 1.0 * 3.0, 1e-9);
  s.popClipBoundary();
  s.popClipBoundary();
  s.popModelTransform();
}

TEST(OdGiClipBoundary, ViewSlabKeepsOnlyTheLayerAroundTheTarget) {
  // Eye frame of a plan view with its target at z = 3: eye z = world z - 3.
  const OdGeMatrix3d toEye = OdGeMatrix3d::translation(OdGeVector3d(0, 0, -3));
  Collector s;
  s.clipStack().push(OdGiClipRegion::viewSlab(toEye, true, 0.02, true, -0.02));
  for (double z : {2.97, 2.99, 3.0, 3.01, 3.03}) {
    const OdGePoint3d line[] = {{0, 0, z}, {1, 0, z}};
    s.polyline(2, line);
  }
  ASSERT_EQ(s.polylines.size(), 3u);
  EXPECT_DOUBLE_EQ(s.polylines[0][0].z, 2.99);
  EXPECT_DOUBLE_EQ(s.polylines[2][0].z, 3.01);
  // A line rising through the slab keeps the piece inside it.
  s.polylines.clear();
  const OdGePoint3d rising[] = {{0, 0, 2}, {0, 0, 4}};
  s.polyline(2, rising);
  ASSERT_EQ(s.polylines.size(), 1u);
  EXPECT_NEAR(s.length(), 0.04, 1e-12);
}

}  // namespace
