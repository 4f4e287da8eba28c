// Uniform-angle outlines against CGAL's straight skeleton: each face matches CGAL's face of the
// same edge in plan, and every height is CGAL's offset time times the cotangent of the angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "skeleton_oracle.h"
#include "skeleton_test_util.h"

using namespace sktest;

namespace {

constexpr double kAreaTol = 1e-6;    // of the footprint's area
constexpr double kHeightTol = 1e-6;  // model units
constexpr double kTinyMerge = 1e-9;  // keeps every genuine face point for the comparison

struct OracleCase {
  std::string name;
  std::vector<P2> outline;
};

std::vector<OracleCase> oracleCases() {
  std::vector<OracleCase> c = {
      {"square", rectangle(10, 10)},
      {"rectangle", rectangle(20, 10)},
      {"long_rectangle", rectangle(37.5, 4.25)},
      {"triangle", {{0, 0}, {7, 0}, {2, 5}}},
      {"pentagon", regularPolygon(5, 10)},
      {"hexagon", regularPolygon(6, 10)},
      {"octagon", regularPolygon(8, 7)},
      {"dodecagon", regularPolygon(12, 9)},
      {"ngon_31", regularPolygon(31, 12)},
      {"l_shape", lShape()},
      {"t_shape", tShape()},
      {"u_shape", uShape()},
      {"plus", plusShape()},
      {"stair_4", stairShape(4)},
      {"stair_9", stairShape(9)},
      {"comb_4", combShape(4, 4, 3, 10, 6)},
      {"comb_12", combShape(12, 2.5, 1.5, 9, 4)},
  };
  for (unsigned seed = 1; seed <= 6; ++seed)
    for (int n : {12, 40, 150})
      c.push_back({"star_" + std::to_string(n) + "_seed_" + std::to_string(seed), randomStar(n, seed)});
  return c;
}

struct AngleCase {
  const char* name;
  double angle;
};

class SkeletonOracle : public ::testing::TestWithParam<std::tuple<OracleCase, AngleCase>> {};

TEST_P(SkeletonOracle, FacesMatchCgal) {
  const auto& [c, a] = GetParam();
  const double footprint = signedArea(c.outline);
  const double cot = 1 / std::tan(a.angle);
  const SkeletonRun r = run(c.outline, a.angle, kTinyMerge);
  ASSERT_TRUE(r.ok);
  const std::vector<OracleFace> oracle = cgalFaces(c.outline);
  ASSERT_EQ(oracle.size(), c.outline.size());

  double planSum = 0;
  for (const Face& f : r.faces) planSum += signedArea(plan(f));
  EXPECT_NEAR(planSum, footprint, kAreaTol * footprint);

  for (const OracleFace& of : oracle) {
    ASSERT_GE(of.edge, 0);
    const std::size_t e = static_cast<std::size_t>(of.edge);
    const int mine = faceOfEdge(r, c.outline[e], c.outline[(e + 1) % c.outline.size()]);
    ASSERT_GE(mine, 0) << "no face for edge " << e;
    const Face& f = r.faces[static_cast<std::size_t>(mine)];
    EXPECT_LT(xorArea(plan(f), of.plan), kAreaTol * footprint) << "edge " << e;
    // Every point of the face is a skeleton node of CGAL's face, at CGAL's height.
    for (const auto& p : f.points) {
      double best = 1e300, height = 0;
      for (std::size_t k = 0; k < of.plan.size(); ++k) {
        const double d = std::hypot(of.plan[k].x - p[0], of.plan[k].y - p[1]);
        if (d < best) {
          best = d;
          height = of.time[k] * cot;
        }
      }
      EXPECT_LT(best, 1e-6) << "edge " << e << " point (" << p[0] << ", " << p[1] << ")";
      EXPECT_NEAR(p[2], height, kHeightTol) << "edge " << e;
    }
  }
}

// A 10,000-corner random star (seed 7) has slits so narrow that the reflex corners at their feet
// move about a thousand times faster than the faces; with a wide event window they overran their
// splits and the faces summed to 1287.8 over a footprint of 1260.8. No smaller star showed it.
// The benchmark's star (seed 22345) left twelve corners open when the split index passed over
// walls that only seemed to lie beside a corner's path. Seed 13's face of edge 2754 ends in a tip
// traced as two nodes 3.6e-7 apart; both went as points on their neighbours' line, and the face
// lost 0.047 of its 0.350. Seed 299510 left three corners open: its split fell on its edge's line,
// but the segment's start corner had been born 2.5e-8 off that line, more than the group's reach,
// and measured from that corner the segment refused the split. Seed 301425 left 199 corners open:
// after the search went over from the mesh to the plan index, a corner kept a split the mesh had
// found above the stretch of its path scanned so far, and an earlier split in between was never
// looked for.
TEST(SkeletonArea, FastReflexCornersOfDenseStarCoverFootprintOnce) {
  for (const unsigned seed : {7u, 22345u, 13u, 299510u, 301425u}) {
    const std::vector<P2> outline = randomStar(10000, seed);
    const double footprint = signedArea(outline);
    const SkeletonRun r = run(outline, 0.7853981633974483, kTinyMerge);
    ASSERT_TRUE(r.ok) << "seed " << seed;
    EXPECT_EQ(r.faceCount, static_cast<int>(outline.size()));
    double planSum = 0;
    for (const Face& f : r.faces) planSum += signedArea(plan(f));
    EXPECT_NEAR(planSum, footprint, kAreaTol * footprint) << "seed " << seed;
  }
}

const AngleCase kAngles[] = {{"pitch_45", 0.7853981633974483}, {"steep_20", 0.3490658503988659},
                             {"shallow_70", 1.2217304763960306}};

INSTANTIATE_TEST_SUITE_P(Outlines, SkeletonOracle,
                         ::testing::Combine(::testing::ValuesIn(oracleCases()), ::testing::ValuesIn(kAngles)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
