// Plan and spatial triangles: area, containment, centroid, segment clipping, Clipper overlap,
// volumes above a level and ray hits.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/triangle_3d.h"
#include "geometry/planar/triangle_operations.h"
#include "od/base/OdError.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "exact_area.h"
#include "recording_geometry.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;

const Triangle2D kCcw(P2(0, 0), P2(1, 0), P2(0, 1));
const Triangle2D kCw(P2(0, 0), P2(0, 1), P2(1, 0));

double totalArea(const std::vector<Triangle2D>& ts) {
  return std::accumulate(ts.begin(), ts.end(), 0.0, [](double a, const Triangle2D& t) { return a + t.area(); });
}

TEST(Triangle2D, AreaIgnoresOrderAndCollinearIsZero) {
  EXPECT_DOUBLE_EQ(kCcw.area(), 0.5);
  EXPECT_DOUBLE_EQ(kCw.area(), 0.5);
  EXPECT_EQ(Triangle2D(P2(0, 0), P2(1, 1), P2(2, 2)).area(), 0.0);
}

// Slivers on the 1/1024 m grid, at drawing coordinates: the exact area is known from integers.
TEST(Triangle2D, SliverAreasAreExact) {
  std::mt19937 rng(20);
  std::uniform_int_distribution<std::int64_t> along(1, 20 * 1024), apart(1, 3);
  double worst = 0.0;
  for (int trial = 0; trial < 2000; ++trial) {
    // A long base and an apex a few grid steps off it, somewhere along it.
    const std::int64_t length = along(rng), offsetAlong = std::int64_t(rng() % std::uint64_t(length + 1)), height = apart(rng);
    const double o = exact_area::kOffsets[trial % 4], g = exact_area::kGrid;
    const P2 a(o, o), b(o + double(length) * g, o), c(o + double(offsetAlong) * g, o + double(height) * g);
    const double exact = double(length * height) * g * g / 2.0;
    for (const Triangle2D& t : {Triangle2D(a, b, c), Triangle2D(c, a, b), Triangle2D(b, a, c)}) {
      worst = std::max(worst, std::fabs(t.area() - exact) / exact);
    }
    const Triangle3D spatial(P3(a.x, 0.0, a.y), P3(b.x, 0.0, b.y), P3(c.x, 0.0, c.y));
    worst = std::max(worst, std::fabs(spatial.area() - exact) / exact);
  }
  EXPECT_LT(worst, 1e-15);
}

struct ContainsCase {
  const char* name;
  Triangle2D triangle;
  P2 point;
  bool contained;
};

const ContainsCase kContainsCases[] = {
    {"ccw_interior", kCcw, {0.25, 0.25}, true},
    {"ccw_on_edge_counts", kCcw, {0.5, 0}, true},
    {"ccw_outside", kCcw, {1, 1}, false},
    {"cw_interior", kCw, {0.25, 0.25}, true},
    {"cw_on_edge_does_not_count", kCw, {0.5, 0}, false},
};

class TriangleContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(TriangleContains, SignTest) {
  EXPECT_EQ(GetParam().triangle.contains(GetParam().point), GetParam().contained);
}

INSTANTIATE_TEST_SUITE_P(Points, TriangleContains, ::testing::ValuesIn(kContainsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rectangles turned by random angles, each split into two triangles on a diagonal, at the
// origin and at drawing coordinates: the middle, on the shared diagonal, belongs to one of them
// whatever the rounding, and a point a millimetre outside the rectangle to neither.
TEST(Triangle2D, APointOnASharedEdgeBelongsToOneOfItsTriangles) {
  std::mt19937 random(93);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI), side(1.0, 40.0);
  int lostByTheSignTest = 0;
  for (const P2 offset : {P2(0, 0), P2(5e5, 5e6), P2(1e7, 1e7)})
    for (int k = 0; k < 20000; ++k) {
      const double a = angle(random), w = side(random), h = side(random);
      const OdGeVector2d u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
      const P2 c0 = offset + side(random) * u, c1 = c0 + w * u, c2 = c1 + h * v, c3 = c0 + h * v;
      const std::vector<Triangle2D> halves = {Triangle2D(c0, c1, c2), Triangle2D(c0, c2, c3)};
      const P2 middle((c0.x + c2.x) / 2.0, (c0.y + c2.y) / 2.0);
      if (!halves[0].contains(middle) && !halves[1].contains(middle)) ++lostByTheSignTest;
      ASSERT_TRUE(trianglesHoldPoint(halves, middle)) << "rectangle " << k << " at " << offset.x;
      EXPECT_FALSE(trianglesHoldPoint(halves, c0 - 0.001 * v)) << "rectangle " << k << " at " << offset.x;
    }
  EXPECT_GT(lostByTheSignTest, 0) << "the cases include middles that rounding puts outside both halves";
}

// Three corners of one straight run of an outline, turned and far from the origin: their
// triangle is a segment but for rounding, and a point on the same line beyond it, or a point a
// hair beside it, is in no region's triangles (such a sliver made a storey's room a hole of its
// neighbour); a true triangle as thin as a millimetre still holds its middle.
TEST(Triangle2D, CornersOnOneLineHoldNoPointAtAnyPlacement) {
  std::mt19937 random(105);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI), along(1.0, 30.0);
  for (const P2 offset : {P2(0, 0), P2(5e5, 5e6), P2(1e7, 1e7)})
    for (int k = 0; k < 2000; ++k) {
      const double a = angle(random);
      const OdGeVector2d u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
      const double d0 = along(random), d1 = d0 + along(random), d2 = d1 + along(random);
      const P2 p0 = offset + d0 * u, p1 = offset + d1 * u, p2 = offset + d2 * u;
      const std::vector<Triangle2D> sliver = {Triangle2D(p0, p2, p1)};
      EXPECT_FALSE(trianglesHoldPoint(sliver, offset + (d2 + along(random)) * u)) << k << " at " << offset.x;
      EXPECT_FALSE(trianglesHoldPoint(sliver, p1 + 1e-9 * v)) << k << " at " << offset.x;
      const std::vector<Triangle2D> thin = {Triangle2D(p0, p2, p1 + 0.001 * v)};
      EXPECT_TRUE(trianglesHoldPoint(thin, p1 + 0.0005 * v)) << k << " at " << offset.x;
    }
}

TEST(Triangle2D, CentroidAndDegenerateFallback) {
  EXPECT_TRUE(Triangle2D(P2(0, 0), P2(3, 0), P2(0, 3)).centroid().isEqualTo(P2(1, 1), OdGeTol(1e-12)));
  EXPECT_TRUE(Triangle2D(P2(0, 0), P2(1, 0), P2(2, 0)).centroid().isEqualTo(P2(1, 0), OdGeTol(1e-12)));
}

TEST(Triangle2D, DrawAsShellWithEdgeVisibilityOnly) {
  RecordingGeometry geo;
  kCcw.drawAsShell(geo, 2.5, true);
  kCcw.drawAsShell(geo, 2.5, false);
  ASSERT_EQ(geo.shells.size(), 2u);
  EXPECT_EQ(geo.shells[0].faceList, (std::vector<OdInt32>{3, 0, 1, 2}));
  EXPECT_EQ(geo.shells[0].edgeVisibility, (std::vector<OdUInt8>{1, 1, 1}));
  EXPECT_EQ(geo.shells[1].edgeVisibility, (std::vector<OdUInt8>{0, 0, 0}));
  EXPECT_FALSE(geo.shells[0].hasFaceData);
  EXPECT_FALSE(geo.shells[0].hasVertexData);
  EXPECT_EQ(geo.shells[0].vertices[1].z, 2.5);
}

TEST(Triangle2D, ShellOfManyTrianglesSharesNoVertex) {
  RecordingGeometry geo;
  const OdCmEntityColor blue(0, 0, 255);
  buildShellFromTriangles2d(geo, {kCcw, kCw}, 1.0, static_cast<int>(blue.color()));
  ASSERT_EQ(geo.shells.size(), 1u);
  const RecordedShell& s = geo.shells[0];
  EXPECT_EQ(s.vertices.size(), 6u);
  EXPECT_EQ(s.faceList, (std::vector<OdInt32>{3, 0, 1, 2, 3, 3, 4, 5}));
  EXPECT_EQ(s.edgeVisibility, std::vector<OdUInt8>(6, 0));
  EXPECT_EQ(s.orientation, kOdGiCounterClockwise);
  ASSERT_EQ(s.vertexNormals.size(), 6u);
  EXPECT_TRUE(s.vertexNormals[4].isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_EQ(s.vertexTrueColors[5], blue);
  EXPECT_FALSE(s.hasFaceData);
}

struct ClipCase {
  const char* name;
  OdGeLineSeg2d segment;
  int kind;
  P2 first, second;
};

const ClipCase kClipCases[] = {
    {"through", {P2(-1, 0.25), P2(2, 0.25)}, 2, {0, 0.25}, {0.75, 0.25}},
    {"through_reversed", {P2(2, 0.25), P2(-1, 0.25)}, 2, {0.75, 0.25}, {0, 0.25}},
    {"touching_apex", {P2(-1, 1), P2(2, 1)}, 1, {0, 1}, {}},
    {"missing", {P2(-1, 2), P2(2, 2)}, 0, {}, {}},
    {"inside", {P2(0.1, 0.25), P2(0.2, 0.25)}, 2, {0.1, 0.25}, {0.2, 0.25}},
    {"ending_on_the_hypotenuse", {P2(-1, 0.5), P2(0.5, 0.5)}, 2, {0, 0.5}, {0.5, 0.5}},
    {"starting_beyond", {P2(0.9, 0.05), P2(3, 0.05)}, 2, {0.9, 0.05}, {0.95, 0.05}},
    {"ending_before", {P2(-3, 0.25), P2(-1, 0.25)}, 0, {}, {}},
};

class ClipSegment : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipSegment, KindAndPoints) {
  const ClipCase& c = GetParam();
  SegmentClipResult r;
  EXPECT_EQ(clipSegmentByTriangle(r, c.segment, kCcw), c.kind > 0);
  EXPECT_EQ(r.kind, c.kind);
  if (c.kind >= 1) {
    EXPECT_TRUE(r.first.isEqualTo(c.first, OdGeTol(1e-12))) << r.first.x << "," << r.first.y;
  }
  if (c.kind == 2) {
    EXPECT_TRUE(r.second.isEqualTo(c.second, OdGeTol(1e-12))) << r.second.x << "," << r.second.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Segments, ClipSegment, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntersectTriangles, EqualOverlappingAndDisjoint) {
  EXPECT_NEAR(totalArea(intersectTriangles2d(kCcw, kCcw)), 0.5, 1e-9);
  EXPECT_NEAR(totalArea(intersectTriangles2d(kCcw, kCw)), 0.5, 1e-9);  // same region, other order
  // The square's lower-left triangle against its upper-right: they share only the diagonal.
  EXPECT_TRUE(intersectTriangles2d(kCcw, Triangle2D(P2(1, 0), P2(1, 1), P2(0, 1))).empty());
  // A triangle clipped by a larger shifted one: a quarter of the area remains.
  const Triangle2D big(P2(0.5, 0), P2(2.5, 0), P2(0.5, 2));
  EXPECT_NEAR(totalArea(intersectTriangles2d(kCcw, big)), 0.125, 1e-9);
  EXPECT_TRUE(intersectTriangles2d(kCcw, Triangle2D(P2(5, 5), P2(6, 5), P2(5, 6))).empty());
}

TEST(IntersectTriangles, OutOfRangeCoordinatesAreRefusedBeforeClipper) {
  const Triangle2D huge(P2(0, 0), P2(1e14, 0), P2(0, 1));
  EXPECT_THROW(intersectTriangles2d(kCcw, huge), OdError);
  const Triangle2D notFinite(P2(0, 0), P2(std::numeric_limits<double>::quiet_NaN(), 0), P2(0, 1));
  EXPECT_THROW(intersectTriangles2d(notFinite, kCcw), OdError);
}

TEST(Triangle3D, NormalIsCachedAndValidityRejectsSlivers) {
  Triangle3D t(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
  EXPECT_TRUE(t.normalCache.isZeroLength());
  EXPECT_TRUE(t.normal().isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(t.normalCache.isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(t.isValid());
  EXPECT_FALSE(Triangle3D(P3(0, 0, 0), P3(0, 0, 0), P3(0, 1, 0)).isValid());
  EXPECT_FALSE(Triangle3D(P3(0, 0, 0), P3(1e-6, 0, 0), P3(0, 2e-6, 0)).isValid());  // area 1e-12
  Triangle3D flat(P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0));
  EXPECT_TRUE(flat.normal().isZeroLength());
  EXPECT_DOUBLE_EQ(Triangle3D(P3(0, 0, 1), P3(0, 2, 1), P3(0, 0, 3)).area(), 2.0);
}

TEST(PrismVolume, LevelAboveTheTriangleGivesZero) {
  const Triangle3D t(P3(0, 0, 0.5), P3(1, 0, 2), P3(0, 1, 3));
  const Triangle3D base(P3(0, 0, 1), P3(1, 0, 1), P3(0, 1, 1));
  EXPECT_EQ(prismVolumeAbove(base, t), 0.0);
}

TEST(PrismVolume, HorizontalAndSlopedTriangles) {
  const Triangle3D base(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
  EXPECT_NEAR(prismVolumeAbove(base, Triangle3D(P3(0, 0, 2), P3(1, 0, 2), P3(0, 1, 2))), 1.0, 1e-12);
  // A plane z = 1 + x over the unit right triangle: volume = integral of (1 + x) = 0.5 + 1/6.
  EXPECT_NEAR(prismVolumeAbove(base, Triangle3D(P3(0, 0, 1), P3(1, 0, 2), P3(0, 1, 1))), 0.5 + 1.0 / 6.0, 1e-12);
}

TEST(RayHit, HitsFromEitherSideAndMissesBehindOrParallel) {
  const Triangle3D t(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
  P3 hit;
  ASSERT_TRUE(Triangle3D::intersectRay(t, P3(0.25, 0.25, 1), OdGeVector3d(0, 0, -1), hit));
  EXPECT_TRUE(hit.isEqualTo(P3(0.25, 0.25, 0)));
  EXPECT_FALSE(Triangle3D::intersectRay(t, P3(0.25, 0.25, 1), OdGeVector3d(0, 0, 1), hit));
  EXPECT_TRUE(Triangle3D::intersectRay(t, P3(0.25, 0.25, -1), OdGeVector3d(0, 0, 1), hit));
  EXPECT_FALSE(Triangle3D::intersectRay(t, P3(0.25, 0.25, 1), OdGeVector3d(1, 0, 0), hit));
  EXPECT_TRUE(Triangle3D::intersectRay(t, P3(1, 0, 1), OdGeVector3d(0, 0, -1), hit));  // a vertex counts
  EXPECT_FALSE(Triangle3D::intersectRay(t, P3(1, 1, 1), OdGeVector3d(0, 0, -1), hit));
}

}  // namespace
