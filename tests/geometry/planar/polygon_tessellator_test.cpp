// GLU tessellation of outlines with holes under the odd winding rule.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdError.h"
#include "random_polygons.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;
using Loops = std::vector<std::vector<P2>>;

// An empty list adds up to 0.0, so cases that expect no triangles can use the same area check as
// the rest.
double totalArea(const std::vector<Triangle2D>& ts) {
  return std::accumulate(ts.begin(), ts.end(), 0.0, [](double a, const Triangle2D& t) { return a + t.area(); });
}

// Corners run counter-clockwise from the lower left: square(0.5, 0.5, 1) gives (0.5,0.5),
// (1.5,0.5), (1.5,1.5), (0.5,1.5).
std::vector<P2> square(double x0, double y0, double side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

struct TessCase {
  const char* name;
  Loops loops;
  double area;
};

// Under the odd rule the direction of a hole does not matter: inside the inner square the winding
// is 2 for equal directions and 0 for opposite ones, both even, so 4 - 1 = 3 either way. The comb
// is 6 x 4 less a 1 x 3 notch, 21. The bow tie's two halves wind +1 and -1, both odd, so each adds
// its area of 1, although the signed area of the whole loop is 0.
const TessCase kTessCases[] = {
    {"unit_square", {square(0, 0, 1)}, 1.0},
    {"hole_same_orientation", {square(0, 0, 2), square(0.5, 0.5, 1)}, 3.0},
    {"hole_opposite_orientation", {square(0, 0, 2), VhGeometric::_reverseLoop(square(0.5, 0.5, 1))}, 3.0},
    {"two_identical_loops_cancel", {square(0, 0, 1), square(0, 0, 1)}, 0.0},
    {"collinear_points", {{{0, 0}, {1, 0}, {2, 0}}}, 0.0},
    // Two holes that touch at a corner, and a hole that touches the outline at a vertex.
    {"holes_touching_each_other", {square(0, 0, 4), square(1, 1, 1), square(2, 2, 1)}, 14.0},
    {"hole_touching_the_outline", {square(0, 0, 4), {{0, 2}, {1, 1.5}, {1, 2.5}}}, 15.5},
    {"concave_comb", {{{0, 0}, {6, 0}, {6, 4}, {5, 4}, {5, 1}, {4, 1}, {4, 4}, {0, 4}}}, 21.0},
    {"self_overlapping_bow_tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2.0},
    {"repeated_point", {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1.0},
};

class Tessellate : public ::testing::TestWithParam<TessCase> {};

TEST_P(Tessellate, TriangleAreasSumToTheRegion) {
  const std::vector<Triangle2D> ts = tessellate2d(GetParam().loops);
  EXPECT_NEAR(totalArea(ts), GetParam().area, 1e-12);
  // No sliver may be returned. Together with the sum check this forces an empty list for the
  // zero-area cases, since one triangle above 1e-10 would already break the 1e-12 tolerance.
  for (const Triangle2D& t : ts) EXPECT_GT(t.area(), 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Regions, Tessellate, ::testing::ValuesIn(kTessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tessellate, EmptyInputGivesNothing) {
  EXPECT_TRUE(tessellate2d({}).empty());
  // Loops that are present but have no points must behave like no loops at all.
  EXPECT_TRUE(tessellate2d({{}, {}}).empty());
  EXPECT_TRUE(triangulateLoops3d({}).empty());
}

TEST(Tessellate, NonFiniteCoordinatesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(tessellate2d({{{0, 0}, {1, nan}, {0, 1}}}), OdError);
  // Only z is infinite here, so the 3D entry point has to look at the third coordinate as well.
  EXPECT_THROW(triangulateLoops3d({{{0, 0, 0}, {1, 0, std::numeric_limits<double>::infinity()}, {0, 1, 0}}}), OdError);
}

// A primitive the collector does not know (here the line loops of GLU's boundary-only mode)
// is recorded as a failure inside the callback; GLU's frames return normally, and no triangle
// comes of it.
TEST(Tessellate, CallbackFailureIsRecordedNotThrownThroughGlu) {
  PolygonTessellator collector;
  GLUtesselator* tess = gluNewTess();
  ASSERT_NE(tess, nullptr);
  using Callback = _GLUfuncptr;
  // The _DATA variants hand the polygon data pointer to each callback as an extra argument, which
  // is how static functions reach the collector. No combine callback is needed because the
  // square's edges do not cross.
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&PolygonTessellator::tessBeginCallback));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&PolygonTessellator::tessVertexCallback));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&PolygonTessellator::tessEndCallback));
  gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
  double v[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  gluTessBeginPolygon(tess, &collector);
  gluTessBeginContour(tess);
  // The same pointer serves as position and as vertex data. GLU hands it back in the vertex
  // callback, which may come as late as gluTessEndPolygon, so the array must live until then.
  for (auto& p : v) gluTessVertex(tess, p, p);
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  ASSERT_NE(collector.failure(), nullptr);
  EXPECT_EQ(collector.failure()->description().toUtf8(), "Tessellation with an invalid mode!");
  EXPECT_TRUE(collector.toTriangles2d().empty());
  // The next run starts clean.
  EXPECT_NEAR(totalArea(collector.tessellate(Loops{square(0, 0, 1)})), 1.0, 1e-12);
  EXPECT_EQ(collector.failure(), nullptr);
}

TEST(Tessellate3d, SlopedFaceKeepsItsArea) {
  // The square (0,0)-(2,2) lifted onto z = x: area 2 * 2 * sqrt(2).
  std::vector<P3> loop = {{0, 0, 0}, {2, 0, 2}, {2, 2, 2}, {0, 2, 0}};
  std::vector<P3> hole = {{0.5, 0.5, 0.5}, {1.5, 0.5, 1.5}, {1.5, 1.5, 1.5}, {0.5, 1.5, 0.5}};
  const std::vector<Triangle3D> ts = triangulateLoops3d({loop, hole});
  double area = 0.0;
  for (const Triangle3D& t : ts) {
    area += t.area();
    EXPECT_TRUE(t.isValid());
  }
  // The hole spans 1 x 1 in plan, so (4 - 1) * sqrt(2) remains; the slope stretches outline and
  // hole by the same factor.
  EXPECT_NEAR(area, 3.0 * std::sqrt(2.0), 1e-12);
}

// The modulo joins the last point to the first, so n points give n edges and an empty list gives
// none.
std::vector<WallEdge> edgesOf(const std::vector<P2>& pts) {
  std::vector<WallEdge> out;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    out.emplace_back(OdDbObjectId(), OdGeLineSeg2d(pts[i], pts[(i + 1) % pts.size()]), 0);
  }
  return out;
}

TEST(TriangulateWallEdges, InvalidLoopsGiveNothingAndInvalidHolesAreSkipped) {
  EXPECT_NEAR(totalArea(triangulateWallEdgeLoop(edgesOf(square(0, 0, 2)))), 4.0, 1e-12);
  std::vector<WallEdge> broken = edgesOf(square(0, 0, 2));
  // Edge 0 still ends at (2,0) while edge 1 now starts at (2,0.5), which leaves a gap of 0.5 in
  // the loop.
  broken[1] = WallEdge(OdDbObjectId(), OdGeLineSeg2d(P2(2, 0.5), P2(2, 2)), 0);
  EXPECT_TRUE(triangulateWallEdgeLoop(broken).empty());
  WallEdgeLoops region;
  region.outer = edgesOf(square(0, 0, 4));
  region.holes.push_back(edgesOf(square(1, 1, 1)));
  region.holes.push_back(broken);  // skipped
  // 16 - 1 = 15: the valid hole is cut out and the broken one takes nothing away.
  EXPECT_NEAR(totalArea(triangulateWallEdgeRegion(region)), 15.0, 1e-12);
  // Without a valid outline the region is empty, even though a valid hole is still stored.
  region.outer = broken;
  EXPECT_TRUE(triangulateWallEdgeRegion(region).empty());
}

TEST(TriangulateHoledPolygon, UsesTheStoredLoops) {
  HoledPolygon<P2> poly;
  poly.setOuterLoop(square(0, 0, 3));
  poly.addHole(square(1, 1, 1));
  EXPECT_NEAR(totalArea(triangulateHoledPolygon2d(poly)), 8.0, 1e-12);
  HoledPolygon<P3> poly3;
  poly3.setOuterLoop({{0, 0, 1}, {3, 0, 1}, {3, 3, 1}, {0, 3, 1}});
  double area = 0.0;
  for (const Triangle3D& t : triangulateHoledPolygon3d(poly3)) area += t.area();
  EXPECT_NEAR(area, 9.0, 1e-12);
}

// Seeded random simple polygons, some with holes: the triangles cover exactly the region.
TEST(TessellateProperty, TriangleAreasSumToPolygonArea) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    // A fresh generator per seed makes each polygon independent of the earlier ones, so the seed
    // in the failure message is enough to build it again.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> vertices(3, 120), holes(0, 6);
    std::uniform_real_distribution<double> offset(-1e4, 1e4);
    const int h = seed % 3 == 0 ? holes(rng) : 0;
    // Holes need at least 16 outline vertices; with fewer, an outline edge could cut close enough
    // to the centre to cross one. A draw of 0 holes falls back to the unrestricted count.
    const int n = h > 0 ? std::max(16, vertices(rng)) : vertices(rng);
    const RandomHoledPolygon p = randomHoledPolygon(rng, P2(offset(rng), offset(rng)), 20.0, n, h, 8);
    Loops loops{p.outer};
    double expected = shoelace(p.outer);
    for (const auto& hole : p.holes) {
      loops.push_back(hole);
      // Holes are counter-clockwise like the outline, so their shoelace area is positive and has
      // to be subtracted.
      expected -= shoelace(hole);
    }
    const double got = totalArea(tessellate2d(loops));
    ASSERT_NEAR(got, expected, 1e-9 * expected) << "seed " << seed;
  }
}

}  // namespace
