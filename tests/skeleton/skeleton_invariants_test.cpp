// Mixed angles and gables, where no weighted oracle exists: faces lie on their planes, the sloped
// faces tile the footprint once, inner sides are shared by two faces, and on convex footprints the
// roof is the lowest of the sloped planes.
#include <gtest/gtest.h>

#include <clipper.hpp>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "skeleton/output_face_compare.h"
#include "skeleton_oracle.h"
#include "skeleton_test_util.h"

using namespace sktest;

namespace {

// Runs a table of outlines, each with one angle per edge, and checks properties that must hold
// whatever the exact roof is. The fixture's SetUp computes the roof and keeps two views of it:
// run_ with the faces as returned, and distinct_ with repeated faces dropped. Tests that start
// from an edge look its face up in run_, while the area and shared-side tests use distinct_, where
// a face listed twice would otherwise count twice. Expected planes are worked out from the input
// by planeOf. The convex outlines go through a second suite that compares heights with the lowest
// plane.
constexpr double kPlaneTol = 1e-7;  // model units
constexpr double kAreaTol = 1e-6;   // of the footprint's area
// A hundred times finer than kPlaneTol, so merging points this close cannot by itself push one
// visibly off its plane.
constexpr double kTinyMerge = 1e-9;

// angles[i] belongs to the edge from outline[i] to the next corner, wrapping at the end. The
// convex flag selects the cases for the lowest-plane test, which does not hold for reflex
// outlines.
struct MixedCase {
  std::string name;
  std::vector<P2> outline;
  std::vector<double> angles;
  bool convex;
};

double deg(double d) { return d * M_PI / 180; }

// A building of k columns of width 3 standing on a stepped base: every top and bottom height is a
// multiple of 3, so many events share a height and many edges a line. The pitches come from
// three common ones; the two end walls are gables.
MixedCase histogramCase(unsigned seed) {
  // The numbers are plain remainders of mt19937, whose sequence the C++ standard fixes, so a seed
  // gives the same building everywhere. Adding or reordering draws changes every building.
  std::mt19937 rng(seed);
  const int k = 2 + static_cast<int>(rng() % 12);
  std::vector<int> top(static_cast<std::size_t>(k)), bottom(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) {
    // Tops lie at 9 to 24 and bottoms at 0 to -6, so every column covers y from 0 to 9. Neighbours
    // therefore always overlap and the outline cannot pinch or fall apart.
    top[static_cast<std::size_t>(i)] = 3 + static_cast<int>(rng() % 6);
    bottom[static_cast<std::size_t>(i)] = static_cast<int>(rng() % 3);
  }
  std::vector<P2> pts;
  for (int i = 0; i < k; ++i) {
    pts.push_back({3.0 * i, -3.0 * bottom[static_cast<std::size_t>(i)]});
    pts.push_back({3.0 * (i + 1), -3.0 * bottom[static_cast<std::size_t>(i)]});
  }
  // The bottoms were added left to right; the tops follow right to left, which closes the outline
  // counter-clockwise.
  for (int i = k - 1; i >= 0; --i) {
    pts.push_back({3.0 * (i + 1), 3.0 * top[static_cast<std::size_t>(i)]});
    pts.push_back({3.0 * i, 3.0 * top[static_cast<std::size_t>(i)]});
  }
  MixedCase m{"histogram_seed_" + std::to_string(seed), {}, {}, false};
  // Neighbours of equal height produce the same point twice, and an edge of length zero has no
  // direction. Dropping the repeat still leaves one corner in the middle of a straight run. The
  // exact comparison works because the coordinates are small multiples of 3.
  for (const P2& p : pts)
    if (m.outline.empty() || m.outline.back().x != p.x || m.outline.back().y != p.y) m.outline.push_back(p);
  const double pitches[3] = {deg(30), deg(45), deg(60)};
  const std::size_t n = m.outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P2& a = m.outline[i];
    const P2& b = m.outline[(i + 1) % n];
    const bool endWall = a.x == b.x && (a.x == 0 || a.x == 3.0 * k);
    m.angles.push_back(endWall ? 0 : pitches[rng() % 3]);
  }
  return m;
}

std::vector<MixedCase> mixedCases() {
  std::vector<MixedCase> c = {
      {"rectangle_two_gables", rectangle(20, 10), {deg(45), 0, deg(45), 0}, true},
      {"rectangle_one_gable", rectangle(20, 10), {deg(45), deg(45), deg(45), 0}, true},
      {"rectangle_two_pitches", rectangle(20, 10), {deg(30), deg(45), deg(60), deg(45)}, true},
      {"square_steep_and_shallow", rectangle(10, 10), {deg(20), deg(70), deg(20), deg(70)}, true},
      {"hexagon_mixed", regularPolygon(6, 10), {deg(30), deg(50), deg(40), deg(60), deg(35), deg(45)}, true},
      {"l_gable_ends", lShape(), {deg(45), 0, deg(45), deg(45), 0, deg(45)}, false},
      {"l_mixed", lShape(), {deg(45), deg(17), deg(69), deg(45), deg(30), deg(52)}, false},
      {"t_gables", tShape(), {0, deg(45), deg(45), 0, deg(45), 0, deg(45), deg(45)}, false},
      {"u_mixed", uShape(), {deg(40), deg(50), 0, deg(45), deg(30), deg(45), 0, deg(60)}, false},
      {"plus_gables", plusShape(),
       {0, deg(45), deg(45), 0, deg(45), deg(45), 0, deg(45), deg(45), 0, deg(45), deg(45)}, false},
  };
  for (unsigned seed = 1; seed <= 5; ++seed) {
    // One generator feeds the star of 12, the star of 60 and the nonagon in turn, so a change in
    // the number of draws for one shifts the angles of those after it.
    std::mt19937 rng(seed * 7919);
    std::uniform_real_distribution<double> angle(deg(20), deg(70));
    for (int n : {12, 60}) {
      MixedCase m{"star_" + std::to_string(n) + "_seed_" + std::to_string(seed), randomStar(n, seed), {}, false};
      for (int i = 0; i < n; ++i) m.angles.push_back(angle(rng));
      c.push_back(m);
    }
    std::vector<P2> convex = regularPolygon(9, 10);
    MixedCase m{"convex_nonagon_seed_" + std::to_string(seed), convex, {}, true};
    for (std::size_t i = 0; i < convex.size(); ++i) m.angles.push_back(angle(rng));
    c.push_back(m);
  }
  // The name carries the multiplied seed: the second building is histogram_seed_209458.
  for (unsigned seed = 1; seed <= 8; ++seed) c.push_back(histogramCase(seed * 104729));
  return c;
}

struct EdgePlane {
  double nx, ny, k, s;  // n·p − s·z = k, n the inward normal
};

// The two points must differ, or the division by len fails. For (20,0)–(20,10) at 45° the normal
// is (-1, 0), k is -20 and s is 1, so at x = 15 the height is (-15 + 20) / 1 = 5. A gable has s =
// 0 and no such height.
EdgePlane planeOf(const P2& a, const P2& b, double angle) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
  return {nx, ny, nx * a.x + ny * a.y, std::tan(angle)};
}


// Distance in space from p to the segment a–b.
double segmentDistance(const std::vector<double>& p, const std::vector<double>& a, const std::vector<double>& b) {
  double t = 0, len2 = 0;
  for (int i = 0; i < 3; ++i) {
    t += (p[i] - a[i]) * (b[i] - a[i]);
    len2 += (b[i] - a[i]) * (b[i] - a[i]);
  }
  // Clamping keeps the nearest point between a and b, so a point beyond an end is measured to that
  // end. A segment of length zero counts as the point a.
  t = len2 > 0 ? std::clamp(t / len2, 0.0, 1.0) : 0;
  double d = 0;
  for (int i = 0; i < 3; ++i) d += std::pow(p[i] - (a[i] + t * (b[i] - a[i])), 2);
  return std::sqrt(d);
}

class SkeletonInvariants : public ::testing::TestWithParam<MixedCase> {
protected:
  void SetUp() override {
    run_ = run(GetParam().outline, GetParam().angles, kTinyMerge);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // finished roof.
    ASSERT_TRUE(run_.ok);
    // One entry per distinct face.
    for (const Face& f : run_.faces) {
      std::vector<double> flat;
      for (const auto& p : f.points) flat.insert(flat.end(), p.begin(), p.end());
      bool repeat = false;
      for (auto& d : distinct_) {
        // Both views only borrow the vectors for this one comparison; flat is copied into
        // distinct_ after the loop is done.
        ss_output_face a{static_cast<int32_t>(flat.size() / 3), 0, flat.data()};
        ss_output_face b{static_cast<int32_t>(d.size() / 3), 0, d.data()};
        repeat = repeat || isSameOutputFace(a, b);
      }
      if (!repeat) distinct_.push_back(flat);
    }
  }
  SkeletonRun run_;
  std::vector<std::vector<double>> distinct_;
};

TEST_P(SkeletonInvariants, FacePointsLieOnTheirEdgePlane) {
  const MixedCase& c = GetParam();
  const std::size_t n = c.outline.size();
  for (std::size_t e = 0; e < n; ++e) {
    const int f = faceOfEdge(run_, c.outline[e], c.outline[(e + 1) % n]);
    if (f < 0) continue;  // a face that rose nowhere
    const EdgePlane pl = planeOf(c.outline[e], c.outline[(e + 1) % n], c.angles[e]);
    // Dividing by the length of the normal (nx, ny, -s) turns the residual into a distance in
    // space, so steep and shallow faces share one tolerance.
    const double norm = std::sqrt(1 + pl.s * pl.s);
    for (const auto& p : run_.faces[static_cast<std::size_t>(f)].points)
      EXPECT_NEAR((pl.nx * p[0] + pl.ny * p[1] - pl.s * p[2] - pl.k) / norm, 0, kPlaneTol) << "edge " << e;
  }
}

TEST_P(SkeletonInvariants, SlopedFacesCoverTheFootprintOnce) {
  const MixedCase& c = GetParam();
  const double footprint = signedArea(c.outline);
  double sum = 0;
  ClipperLib::Clipper clip;
  for (const auto& d : distinct_) {
    std::vector<P2> poly;
    for (std::size_t k = 0; k + 2 < d.size(); k += 3) poly.push_back({d[k], d[k + 1]});
    const double a = signedArea(poly);
    // A gable projects onto a line and has practically no area in plan. What remains must be
    // positive, that is, wound like the outline.
    if (std::fabs(a) <= kAreaTol * footprint) continue;  // a vertical face
    EXPECT_GT(a, 0);
    sum += a;
  }
  EXPECT_NEAR(sum, footprint, kAreaTol * footprint);
  // Union with every face removed from the footprint leaves nothing: no gaps; with the sum equal
  // to the footprint, no overlaps either.
  std::vector<P2> all;
  double uncovered = 0;
  {
    ClipperLib::Clipper u;
    ClipperLib::Path fp;
    // Clipper works on integers, so one model unit becomes 1e8 steps. Areas then grow by 1e16,
    // which the sum over the remainder divides out again.
    for (const P2& p : c.outline) fp.emplace_back(std::llround(p.x * 1e8), std::llround(p.y * 1e8));
    u.AddPath(fp, ClipperLib::ptSubject, true);
    for (const auto& d : distinct_) {
      ClipperLib::Path path;
      for (std::size_t k = 0; k + 2 < d.size(); k += 3) path.emplace_back(std::llround(d[k] * 1e8), std::llround(d[k + 1] * 1e8));
      u.AddPath(path, ClipperLib::ptClip, true);
    }
    ClipperLib::Paths rest;
    u.Execute(ClipperLib::ctDifference, rest, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Clipper gives holes a negative area. Taking absolute values adds them instead, so the result
    // can overstate a gap but never hide one.
    for (const auto& p : rest) uncovered += std::fabs(ClipperLib::Area(p)) / 1e16;
  }
  EXPECT_LT(uncovered, kAreaTol * footprint);
}

TEST_P(SkeletonInvariants, InnerSidesAreSharedByTwoFaces) {
  const MixedCase& c = GetParam();
  const std::size_t n = c.outline.size();
  // Sides on the outline at height 0 belong to a single face and are exempt from the sharing rule.
  // The height is tested first, so a gable's upper sides, which lie above the outline in plan, are
  // still checked.
  auto onFootprint = [&](const std::vector<double>& m) {
    if (std::fabs(m[2]) > kPlaneTol) return false;
    for (std::size_t e = 0; e < n; ++e)
      if (segmentDistance(m, {c.outline[e].x, c.outline[e].y, 0},
                          {c.outline[(e + 1) % n].x, c.outline[(e + 1) % n].y, 0}) < kPlaneTol)
        return true;
    return false;
  };
  for (std::size_t f = 0; f < distinct_.size(); ++f) {
    const auto& d = distinct_[f];
    const std::size_t m = d.size() / 3;
    for (std::size_t k = 0; k < m; ++k) {
      const std::size_t j = (k + 1) % m;
      // A point along the side that is no node of the skeleton (a midpoint can be one).
      constexpr double t = 0.3819660112501051;
      std::vector<double> mid(3);
      for (int i = 0; i < 3; ++i) mid[static_cast<std::size_t>(i)] = d[3 * k + i] + t * (d[3 * j + i] - d[3 * k + i]);
      if (onFootprint(mid)) continue;
      int others = 0;
      // Counts faces, not sides: the break leaves a face after its first side near the point, so
      // one touching it with two sides counts once.
      for (std::size_t g = 0; g < distinct_.size(); ++g) {
        if (g == f) continue;
        const auto& o = distinct_[g];
        const std::size_t q = o.size() / 3;
        for (std::size_t i = 0; i < q; ++i) {
          const std::size_t i2 = (i + 1) % q;
          if (segmentDistance(mid, {o[3 * i], o[3 * i + 1], o[3 * i + 2]},
                              {o[3 * i2], o[3 * i2 + 1], o[3 * i2 + 2]}) < kPlaneTol) {
            ++others;
            break;
          }
        }
      }
      // None would mean an open side, two or more that extra faces pass through the same line.
      EXPECT_EQ(others, 1) << "face " << f << " side " << k;
    }
  }
}

using SkeletonConvexRoof = SkeletonInvariants;

// The alias shares the fixture but gives this test a suite name of its own, so it can be
// instantiated with the convex cases alone.
TEST_P(SkeletonConvexRoof, IsTheLowestSlopedPlane) {
  const MixedCase& c = GetParam();
  const std::size_t n = c.outline.size();
  std::vector<EdgePlane> sloped;
  // Gables are left out: they set no limit on height, and their s of 0 would be a divisor below.
  for (std::size_t e = 0; e < n; ++e)
    if (c.angles[e] > 0) sloped.push_back(planeOf(c.outline[e], c.outline[(e + 1) % n], c.angles[e]));
  for (std::size_t e = 0; e < n; ++e) {
    if (c.angles[e] <= 0) continue;
    const int f = faceOfEdge(run_, c.outline[e], c.outline[(e + 1) % n]);
    // Unlike the plane test, which skips an edge without a face, this one demands a face for every
    // sloped edge.
    ASSERT_GE(f, 0);
    const auto& pts = run_.faces[static_cast<std::size_t>(f)].points;
    const EdgePlane own = planeOf(c.outline[e], c.outline[(e + 1) % n], c.angles[e]);
    // Points inside the face: the fan triangles' centroids.
    for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
      const double x = (pts[0][0] + pts[k][0] + pts[k + 1][0]) / 3;
      const double y = (pts[0][1] + pts[k][1] + pts[k + 1][1]) / 3;
      double lowest = 1e300;
      // The face's own plane is among those compared, so the minimum cannot lie above it; the
      // check fails only where another plane passes lower.
      for (const EdgePlane& p : sloped) lowest = std::min(lowest, (p.nx * x + p.ny * y - p.k) / p.s);
      EXPECT_NEAR((own.nx * x + own.ny * y - own.k) / own.s, lowest, kPlaneTol) << "edge " << e;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mixed, SkeletonInvariants, ::testing::ValuesIn(mixedCases()),
                         [](const auto& info) { return info.param.name; });

// Filters a freshly built list. The seeds are fixed, so these are the same cases, under the same
// names, as in the first suite.
std::vector<MixedCase> convexCases() {
  std::vector<MixedCase> out;
  for (const MixedCase& c : mixedCases())
    if (c.convex) out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Mixed, SkeletonConvexRoof, ::testing::ValuesIn(convexCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
