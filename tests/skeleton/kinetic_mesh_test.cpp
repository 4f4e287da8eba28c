// The kinetic mesh that finds the skeleton's splits: the sweep triangulation it starts from, and
// runs through it giving the same roofs as the plan index alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "skeleton/kinetic_mesh.h"
#include "skeleton/loop_triangulation.h"
#include "skeleton/machine.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_trace.h"
#include "skeleton_test_util.h"

namespace {

using sktest::P2;

struct LoopCase {
  std::string name;
  std::vector<P2> loop;
};

std::vector<LoopCase> loopCases() {
  std::vector<LoopCase> c{
      {"square", sktest::rectangle(1, 1)},
      {"l_shape", sktest::lShape()},
      {"u_shape", sktest::uShape()},
      {"plus", sktest::plusShape()},
      {"stairs", sktest::stairShape(6)},
      {"comb", sktest::combShape(6, 2, 1, 12, 5)},
      {"regular_64", sktest::regularPolygon(64, 10)},
      // Corners on one line along the sides, and sides on one sweep height.
      {"collinear_sides", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
      {"zigzag", {{0, 0}, {6, 0}, {6, 3}, {5, 1}, {4, 3}, {3, 1}, {2, 3}, {1, 1}, {0, 3}}},
  };
  for (int n : {10, 100, 1000}) c.push_back({"star_" + std::to_string(n), sktest::randomStar(n, 12345u + n)});
  return c;
}

class LoopTriangulation : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopTriangulation, TilesTheLoopWithCounterClockwiseTriangles) {
  const auto& loop = GetParam().loop;
  std::vector<double> xs, ys;
  for (const P2& p : loop) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  const auto tris = triangulateLoop(xs, ys);
  ASSERT_EQ(tris.size(), loop.size() - 2);
  double sum = 0;
  for (const auto& t : tris) {
    const double a = ((xs[t[1]] - xs[t[0]]) * (ys[t[2]] - ys[t[0]]) -
                      (ys[t[1]] - ys[t[0]]) * (xs[t[2]] - xs[t[0]])) / 2;
    EXPECT_GE(a, 0);
    sum += a;
  }
  // Triangles that overlapped or left a gap would not sum to the loop's area with n - 2 of them.
  const double area = sktest::signedArea(loop);
  EXPECT_NEAR(sum, area, 1e-9 * area);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopTriangulation, ::testing::ValuesIn(loopCases()),
                         [](const auto& info) { return info.param.name; });

TEST(LoopTriangulation, FewerThanThreePointsGiveNothing) {
  EXPECT_TRUE(triangulateLoop({0, 1}, {0, 0}).empty());
  EXPECT_TRUE(triangulateLoop({}, {}).empty());
}

// Switches the split search for the test's scope.
struct ScopedSearch {
  explicit ScopedSearch(bool mesh) : old(skeletonKineticMeshEnabled()) { skeletonUseKineticMesh(mesh); }
  ~ScopedSearch() { skeletonUseKineticMesh(old); }
  bool old;
};

struct Summary {
  bool ok;
  std::vector<double> areas, tops;  // per face: plan area and highest point
};

Summary summarise(const std::vector<P2>& outline, const std::vector<double>& angles, bool mesh) {
  ScopedSearch search(mesh);
  const sktest::SkeletonRun r = sktest::run(outline, angles);
  Summary s{r.ok, {}, {}};
  for (const sktest::Face& f : r.faces) {
    s.areas.push_back(std::fabs(sktest::signedArea(sktest::plan(f))));
    double top = 0;
    for (const auto& p : f.points) top = std::max(top, p[2]);
    s.tops.push_back(top);
  }
  return s;
}

// Random star-shaped outlines whose edges take mixed angles, a tenth of them gables.
TEST(KineticMesh, GivesTheRoofsOfThePlanIndex) {
  std::mt19937 rng(4242);
  for (int run = 0; run < 300; ++run) {
    const int n = 3 + static_cast<int>(rng() % 60);
    std::uniform_real_distribution<double> rad(2, 10), jit(-0.4, 0.4), ang(0.1, 1.4), u(0, 1);
    std::vector<P2> outline;
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * M_PI * (i + 0.5 + jit(rng)) / n, r = rad(rng);
      outline.push_back({r * std::cos(t), r * std::sin(t)});
      angles.push_back(u(rng) < 0.1 ? 0 : ang(rng));
    }
    const Summary mesh = summarise(outline, angles, true);
    const Summary index = summarise(outline, angles, false);
    SCOPED_TRACE("outline " + std::to_string(run));
    ASSERT_EQ(mesh.ok, index.ok);
    ASSERT_EQ(mesh.areas.size(), index.areas.size());
    for (std::size_t i = 0; i < mesh.areas.size(); ++i) {
      EXPECT_NEAR(mesh.areas[i], index.areas[i], 1e-9 * (1 + index.areas[i]));
      EXPECT_NEAR(mesh.tops[i], index.tops[i], 1e-9);
    }
  }
}

// The benchmark's large star is solved through the mesh from start to end: a mesh that gave up
// would leave the search to the plan index, which grows faster than n log n on it.
TEST(KineticMesh, FollowsALargeStarToTheEnd) {
  const std::vector<P2> star = sktest::randomStar(2000, 12345u + 2000);
  std::vector<Point3D> points;
  for (const P2& p : star) points.emplace_back(p.x, p.y, 0);
  std::vector<Machine> machine(1);
  addDirectionEvent(machine[0], M_PI / 4);
  ScopedSkeletonTrace mute(nullptr);
  ScopedSearch search(true);
  Skeleton sk(points, std::vector<Machine*>(points.size(), &machine[0]));
  sk.run();
  EXPECT_EQ(sk.liveCornerCount(), 0u);
  EXPECT_TRUE(sk.queue().meshInUse());
  EXPECT_GT(sk.queue().mesh().flips(), 0u);
}

}  // namespace
