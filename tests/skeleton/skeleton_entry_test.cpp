// The C entry points: the documented edge cases, refused input and the ownership of results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "skeleton/output_face_compare.h"
#include "skeleton/skeleton_trace.h"
#include "skeleton_test_util.h"
#include "vhcad/skeleton.h"

using namespace sktest;

namespace {

// Calls ss_skeleton and ss_cleanup as an outside caller would and checks what comes back: an array
// with one face per input edge, or null with the count left alone for refused input. Tests that
// only need shapes go through the run helper. Those that need the raw array build their input with
// corners() and finish reading before ss_cleanup. Faces are compared as closed point loops by
// isSameOutputFace, which has its own table of cases at the end. Trace lines go to whichever sink
// is in scope, so a test declares a ScopedSkeletonTrace before the call it listens to or silences.
constexpr double kQuarterPi = 0.7853981633974483;

// Puts every corner at height 0 with the same angle. The result has to stay in a named vector,
// because callers hand its data() to ss_skeleton.
std::vector<ss_input_corner> corners(const std::vector<P2>& outline, double angle) {
  std::vector<ss_input_corner> in;
  for (const P2& p : outline) in.push_back(ss_input_corner{p.x, p.y, 0, angle});
  return in;
}

// Each axis is compared on its own, so the match region is a box of half-width 1e-9 around the
// point. A NaN coordinate fails every comparison and never matches.
bool hasPoint(const Face& f, double x, double y, double z) {
  for (const auto& p : f.points)
    if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && std::fabs(p[2] - z) < 1e-9) return true;
  return false;
}

// The returned face borrows the vector's storage: pts must outlive it and must not be resized
// meanwhile. Nine doubles give a count of 3; an empty vector gives a face of 0 points.
ss_output_face asFace(std::vector<double>& pts) {
  return ss_output_face{static_cast<int32_t>(pts.size() / 3), 0, pts.data()};
}

}  // namespace

// Each side 10 at 45°: the four hips meet above the centre at half the side.
TEST(SkeletonEntry, SquareGivesFourTrianglesMeetingAtHeightFive) {
  const SkeletonRun r = run(rectangle(10, 10), kQuarterPi);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.faceCount, 4);
  for (const Face& f : r.faces) {
    EXPECT_EQ(f.points.size(), 3u);
    EXPECT_TRUE(hasPoint(f, 5, 5, 5));
  }
  std::vector<std::vector<double>> flat;
  for (const Face& f : r.faces) {
    flat.emplace_back();
    for (const auto& p : f.points) flat.back().insert(flat.back().end(), p.begin(), p.end());
  }
  // Checks all six pairs of the four faces. They share the apex, so only the base corners tell
  // them apart, and one face listed twice would fail here.
  for (std::size_t i = 0; i < flat.size(); ++i)
    for (std::size_t j = i + 1; j < flat.size(); ++j)
      EXPECT_FALSE(isSameOutputFace(asFace(flat[i]), asFace(flat[j])));
}

// 20 × 10 with vertical gables on the short sides: the ridge runs the whole length at height 5.
TEST(SkeletonEntry, RectangleWithTwoGablesGivesVerticalTrianglesAndSlopedQuads) {
  const std::vector<P2> o = rectangle(20, 10);
  // Angles follow the edges in outline order and are measured from the vertical: 0 is a wall, and
  // a sloped face stands d / tan(angle) high at distance d inside its edge. The two 45° faces meet
  // halfway across the depth of 10, so at height 5.
  const SkeletonRun r = run(o, {kQuarterPi, 0, kQuarterPi, 0});
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.faceCount, 4);
  const int bottom = faceOfEdge(r, o[0], o[1]), right = faceOfEdge(r, o[1], o[2]);
  const int top = faceOfEdge(r, o[2], o[3]), left = faceOfEdge(r, o[3], o[0]);
  // faceOfEdge reports a missing face with a negative index. It has to be caught here, before the
  // casts below turn it into a huge subscript.
  ASSERT_TRUE(bottom >= 0 && right >= 0 && top >= 0 && left >= 0);
  EXPECT_EQ(r.faces[static_cast<std::size_t>(bottom)].points.size(), 4u);
  EXPECT_EQ(r.faces[static_cast<std::size_t>(top)].points.size(), 4u);
  for (int g : {right, left}) {
    const Face& f = r.faces[static_cast<std::size_t>(g)];
    ASSERT_EQ(f.points.size(), 3u);
    for (const auto& p : f.points) EXPECT_NEAR(p[0], f.points[0][0], 1e-12);  // in the gable's plane
  }
  EXPECT_TRUE(hasPoint(r.faces[static_cast<std::size_t>(right)], 20, 5, 5));
  EXPECT_TRUE(hasPoint(r.faces[static_cast<std::size_t>(left)], 0, 5, 5));
}

// 8.001 x 8 at 45 degrees has a ridge 1 mm long. Under a tolerance of 0.001 its ends become one
// point of the long faces and the hip faces alike: the long faces are triangles, the hips meet at
// the point kept (one of them 4.001 high), and the faces still cover the outline. Under a finer
// tolerance each face keeps its own shape.
TEST(SkeletonEntry, ASideWithinTheToleranceMergesInEveryFaceThatHasIt) {
  const std::vector<P2> o = rectangle(8.001, 8);
  struct Case {
    double tolerance, longFace, hips;
  };
  // With the ridge merged, a long face is a triangle of 8.001 × 4 / 2 = 16.002 and the hips add up
  // to 32.004. With the ridge kept, a long face is a trapezoid of (8.001 + 0.001) × 4 / 2 = 16.004
  // and the hips add up to 32. Both sets total 64.008, the area of the outline.
  for (const Case& c : {Case{0.001, 8.001 * 4 / 2, 8.0 * 8.001 / 2}, Case{1e-9, 8.002 * 4 / 2, 8.0 * 8 / 2}}) {
    SCOPED_TRACE(c.tolerance);
    const SkeletonRun r = run(o, kQuarterPi, c.tolerance);
    ASSERT_TRUE(r.ok);
    double areas[4];
    for (std::size_t i = 0; i < 4; ++i) {
      const int f = faceOfEdge(r, o[i], o[(i + 1) % 4]);
      ASSERT_GE(f, 0) << i;
      areas[i] = std::fabs(signedArea(plan(r.faces[static_cast<std::size_t>(f)])));
    }
    EXPECT_NEAR(areas[0], c.longFace, 1e-9);
    EXPECT_NEAR(areas[2], c.longFace, 1e-9);
    // Only the sum of the hips is fixed. Each has a base of 8 and their depths add up to 8.001,
    // but how that splits between them depends on which ridge end is kept.
    EXPECT_NEAR(areas[1] + areas[3], c.hips, 1e-9);
    EXPECT_NEAR(areas[0] + areas[1] + areas[2] + areas[3], 8.001 * 8, 1e-9);
  }
}

// The refused calls pass n = 2, 1 and 0 over the same two-corner vector, so the pointer is valid
// each time and the count alone causes the refusal.
TEST(SkeletonEntry, ThreeCornersRunAndFewerReturnNullLeavingTheCountAlone) {
  const SkeletonRun tri = run({{0, 0}, {4, 0}, {0, 3}}, kQuarterPi);
  EXPECT_TRUE(tri.ok);
  EXPECT_EQ(tri.faceCount, 3);
  for (int n : {2, 1, 0}) {
    ScopedSkeletonTrace mute(nullptr);
    std::vector<ss_input_corner> in = corners({{0, 0}, {4, 0}}, kQuarterPi);
    // 77 is a value no run here would produce, so a write to the count on the refused path shows
    // up.
    int count = 77;
    EXPECT_EQ(ss_skeleton(in.data(), n, &count, 0.001), nullptr) << n;
    EXPECT_EQ(count, 77);
  }
}

// (0,0)-(5,0)-(10,0) on one line with one angle: one face, listed under both edges.
TEST(SkeletonEntry, CollinearEdgesWithOneAngleGiveOneFaceUnderTwoEntries) {
  ScopedSkeletonTrace mute(nullptr);
  std::vector<ss_input_corner> in = corners({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, kQuarterPi);
  int count = 0;
  ss_output_face* faces = ss_skeleton(in.data(), 5, &count, 0.001);
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(count, 5);
  // Counts matching pairs, not faces. Five entries make ten pairs, and exactly one of them, the
  // two halves of the split bottom edge, may match.
  int same = 0;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (isSameOutputFace(faces[i], faces[j])) {
        ++same;
        ASSERT_EQ(faces[i].pointCount, faces[j].pointCount);
        // isSameOutputFace also accepts another starting point, the reverse order and small
        // offsets. The two entries must agree more strictly: the same points in the same order,
        // bit for bit in value.
        for (int k = 0; k < 3 * faces[i].pointCount; ++k) EXPECT_EQ(faces[i].points[k], faces[j].points[k]);
      }
  EXPECT_EQ(same, 1);
  ss_cleanup();
}

// The second call of each pair finds nothing left to release. The run in between shows that the
// library still works after such empty cleanups.
TEST(SkeletonEntry, CleanupIsHarmlessTwiceAndBeforeAnyRun) {
  ss_cleanup();
  ss_cleanup();
  const SkeletonRun r = run(rectangle(10, 10), kQuarterPi);  // runs its own ss_cleanup
  EXPECT_TRUE(r.ok);
  ss_cleanup();
  ss_cleanup();
}

// A caller that runs twice before cleaning up may still read the first array.
TEST(SkeletonEntry, EarlierResultStaysReadableUntilCleanup) {
  ScopedSkeletonTrace mute(nullptr);
  std::vector<ss_input_corner> a = corners(rectangle(10, 10), kQuarterPi);
  std::vector<ss_input_corner> b = corners(rectangle(20, 10), kQuarterPi);
  int na = 0, nb = 0;
  ss_output_face* fa = ss_skeleton(a.data(), 4, &na, 0.001);
  ss_output_face* fb = ss_skeleton(b.data(), 4, &nb, 0.001);
  ASSERT_TRUE(fa && fb);
  ASSERT_EQ(na, 4);
  // Read after the second call on purpose. The square's first face is a triangle, while the first
  // face of the 20 × 10 outline has 4 points, so a first array overwritten by the second run would
  // show here.
  EXPECT_EQ(fa[0].pointCount, 3);
  EXPECT_DOUBLE_EQ(fa[0].points[0], 0.0);
  EXPECT_EQ(nb, 4);
  // One cleanup ends the life of both arrays; neither fa nor fb may be read after it.
  ss_cleanup();
}

TEST(SkeletonEntry, EveryInputCornerWritesOneCreatedLine) {
  std::vector<std::string> out;
  // rfind with position 0 tests for a prefix only. The line is copied into a string because the
  // view need not outlive the callback, and out is declared before the sink that writes to it.
  ScopedSkeletonTrace capture([&](SkeletonStream s, std::string_view line) {
    if (s == SkeletonStream::Out && line.rfind("Created corner: ", 0) == 0) out.emplace_back(line);
  });
  std::vector<ss_input_corner> in = corners({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, kQuarterPi);
  int count = 0;
  ASSERT_NE(ss_skeleton(in.data(), 4, &count, 0.001), nullptr);
  ss_cleanup();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1], "Created corner: (4, 0, 0)");
}

TEST(SkeletonEntry, MutedTraceWritesNothing) {
  std::vector<std::string> lines;
  // The outer sink records whatever gets past the inner one. Any line reaching it would mean that
  // a null sink passes output on instead of dropping it.
  ScopedSkeletonTrace capture([&](SkeletonStream, std::string_view l) { lines.emplace_back(l); });
  {
    ScopedSkeletonTrace mute(nullptr);
    const SkeletonRun r = run(rectangle(10, 10), kQuarterPi);
    EXPECT_TRUE(r.ok);
  }
  EXPECT_TRUE(lines.empty());
}

// Faces within 3e-8 rad of level beside ordinary ones sweep over the whole outline within a
// millionth of a unit of height while their corners race across it: a crossing found that much
// below the current height is then no rounding but one the wavefront has already passed. Both
// outlines close, each face lies on its plane and the faces tile the footprint.
TEST(SkeletonEntry, NearLevelFacesBesideOrdinaryOnesCloseTheRoof) {
  // angles[i] belongs to the edge from corners[i] to the next corner, the last edge running back
  // to corners[0]. Both lists must have the same length.
  struct Outline {
    std::vector<P2> corners;
    std::vector<double> angles;
  };
  // The angle 1.5707963 is about 2.7e-8 short of a right angle, so its tangent is about 3.7e7:
  // such a face gains one unit of height over some 37 million units of plan.
  const Outline outlines[] = {
      {{
           {102.10669725416632, -49.196175557147335},
           {101.98060171587046, -48.1037680686157},
           {104.54186151012622, -41.356790387876003},
           {100.11017725628203, -47.35975907622516},
           {98.421332789792075, -45.864939219271285},
           {97.853301800770296, -46.687969059962178},
           {97.144383313337499, -49.156504601483192},
           {93.014444691954552, -50.546342697728932},
           {97.307972513646305, -51.141770360956251},
           {94.884375930870775, -57.967658830457864},
           {99.04918586937886, -52.330012704465894},
           {100.53281238030605, -58.935074454441498},
           {102.70078419509187, -56.300979643940828},
           {103.55786375694417, -51.998941216090621},
           {109.53365548929, -52.534619061223651}},
       {0.54697329447470422, 1.1031866656669611, 0.45216809240511868, 0.75968705691454619,
        1.1338564630741828, 1.5707963, 0.50399399533391553, 0.12735894148014279,
        1.5707963, 1.3472805851599898, 1.5707963, 0.59895676798233488,
        1.5707963, 0.6924883404036325, 1.0239813781098848}},
      {{
           {108.34918477184851, -46.146004547891543},
           {102.57253226101344, -47.597178429841584},
           {101.70359796827456, -43.548046914212442},
           {99.55003333554879, -48.007317430933306},
           {93.03648094344851, -47.458431065306556},
           {91.729340798099216, -50.751338340313886},
           {98.035882528793749, -50.918401500474587},
           {95.657905794256394, -56.43104181669834},
           {100.87498627433268, -52.798817503255059},
           {102.3109957449518, -53.290743632269141},
           {106.244121740319, -53.205654839196534}},
       {0.73466692061184469, 0.64682327965041708, 0.66582296084403614, 1.5707963,
        0.91902360208738165, 1.200489504075517, 0.38780914779412667, 0.52622803367672222,
        0.85068988010029312, 1.5707963, 1.5707963}}};
  for (const Outline& o : outlines) {
    const SkeletonRun r = run(o.corners, o.angles, 1e-9);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.faceCount, static_cast<int>(o.corners.size()));
    double area = 0;
    for (std::size_t i = 0; i < o.corners.size(); ++i) {
      const P2& a = o.corners[i];
      const P2& b = o.corners[(i + 1) % o.corners.size()];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      // (nx, ny) is the unit normal pointing into a counter-clockwise outline and s the horizontal
      // run per unit of height. For the edge (0,0)–(1,0) at 45° the normal is (0, 1) and s is 1,
      // so a point at y = 2 must have z = 2. The check divides by sqrt(1 + s²) to get a true
      // distance, without which a large s would magnify tiny height errors.
      const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len, s = std::tan(o.angles[i]);
      // The area keeps its sign, so a face wound the wrong way lowers the sum and fails the
      // comparison with the footprint.
      area += signedArea(plan(r.faces[i]));
      // Distance from the face's plane through the edge.
      for (const auto& p : r.faces[i].points)
        EXPECT_NEAR((nx * (p[0] - a.x) + ny * (p[1] - a.y) - s * p[2]) / std::sqrt(1 + s * s), 0,
                    1e-9)
            << "face " << i;
    }
    const double footprint = signedArea(o.corners);
    EXPECT_NEAR(area, footprint, 1e-9 * footprint);
  }
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// Each corner in the list is x, y, z and angle.
struct RefusedCase {
  const char* name;
  std::vector<ss_input_corner> in;
  double tolerance;
};

class SkeletonRefused : public ::testing::TestWithParam<RefusedCase> {};

// Refused outlines give null, leave the count alone and explain why on the error stream.
TEST_P(SkeletonRefused, ReturnsNullWithAReason) {
  std::vector<std::string> err;
  ScopedSkeletonTrace capture([&](SkeletonStream s, std::string_view l) {
    if (s == SkeletonStream::Err) err.emplace_back(l);
  });
  std::vector<ss_input_corner> in = GetParam().in;
  int count = 77;
  EXPECT_EQ(ss_skeleton(in.data(), static_cast<int>(in.size()), &count, GetParam().tolerance), nullptr);
  EXPECT_EQ(count, 77);
  ASSERT_FALSE(err.empty());
  // Only the last error line has to carry the prefix; lines written before it may say anything.
  EXPECT_EQ(err.back().rfind("ss_skeleton: ", 0), 0u);
  ss_cleanup();
}

// Three corners are not enough by themselves: "collinear_only" encloses no area and
// "two_distinct_corners" repeats one. "horizontal_face" uses the right angle as a double, whereas
// the slightly smaller 1.5707963 is accepted by the near-level test above.
const RefusedCase kRefused[] = {
    {"nan_coordinate", {{0, 0, 0, 0.7}, {NAN, 0, 0, 0.7}, {4, 4, 0, 0.7}}, 0.001},
    {"infinite_coordinate", {{0, 0, 0, 0.7}, {4, 0, 0, 0.7}, {4, INFINITY, 0, 0.7}}, 0.001},
    {"horizontal_face", {{0, 0, 0, 1.5707963267948966}, {4, 0, 0, 0.7}, {4, 4, 0, 0.7}}, 0.001},
    {"negative_angle", {{0, 0, 0, -0.1}, {4, 0, 0, 0.7}, {4, 4, 0, 0.7}}, 0.001},
    {"nan_angle", {{0, 0, 0, NAN}, {4, 0, 0, 0.7}, {4, 4, 0, 0.7}}, 0.001},
    {"clockwise", {{0, 0, 0, 0.7}, {0, 4, 0, 0.7}, {4, 4, 0, 0.7}, {4, 0, 0, 0.7}}, 0.001},
    {"collinear_only", {{0, 0, 0, 0.7}, {2, 0, 0, 0.7}, {4, 0, 0, 0.7}}, 0.001},
    {"two_distinct_corners", {{0, 0, 0, 0.7}, {4, 0, 0, 0.7}, {4, 0, 0, 0.7}}, 0.001},
    {"mixed_heights", {{0, 0, 0, 0.7}, {4, 0, 1, 0.7}, {4, 4, 0, 0.7}}, 0.001},
    {"negative_tolerance", {{0, 0, 0, 0.7}, {4, 0, 0, 0.7}, {4, 4, 0, 0.7}}, -1},
    // The one sloped face closes over its short edge and leaves three gable walls standing
    // around the rest, with nothing to roof it.
    {"only_walls_left_standing",
     {{4.217, 7.659, 0, 0}, {2.157, 4.211, 0, 0.948}, {0.147, 1.449, 0, 0}, {5.166, 0.638, 0, 0}},
     0.001},
};

INSTANTIATE_TEST_SUITE_P(Input, SkeletonRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The square itself is a valid outline, so the missing count pointer is the only cause for
// refusal.
TEST(SkeletonEntry, NullFaceCountIsRefused) {
  ScopedSkeletonTrace mute(nullptr);
  std::vector<ss_input_corner> in = corners(rectangle(4, 4), kQuarterPi);
  EXPECT_EQ(ss_skeleton(in.data(), 4, nullptr, 0.001), nullptr);
  ss_cleanup();
}

struct SameFaceCase {
  const char* name;
  std::vector<double> a, b;
  bool same;
};

class SkeletonSameFace : public ::testing::TestWithParam<SameFaceCase> {};

// The parameter is const while asFace needs a mutable vector, hence the local copies. They also
// keep the borrowed points alive during the comparison.
TEST_P(SkeletonSameFace, MatchesExpectation) {
  std::vector<double> a = GetParam().a, b = GetParam().b;
  EXPECT_EQ(isSameOutputFace(asFace(a), asFace(b)), GetParam().same);
}

// Coordinates are flat x, y, z triples. The rows fix the rule: the starting point and direction do
// not matter, the point counts must agree, and the offset allowed in a coordinate ends somewhere
// between 1e-5 and 4e-5.
const SameFaceCase kSameFace[] = {
    {"identical", {0, 0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 1, 1, 1}, true},
    {"rotated", {0, 0, 0, 1, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 1, 0, 0, 0}, true},
    {"reversed", {0, 0, 0, 1, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 0, 0, 0, 0, 0}, true},
    {"point_off_by_4e-5", {0, 0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 1, 1, 1.00004}, false},
    {"point_off_by_1e-5", {0, 0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 1, 1, 1.00001}, true},
    {"different_counts", {0, 0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0}, false},
    {"both_empty", {}, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Faces, SkeletonSameFace, ::testing::ValuesIn(kSameFace),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so "point_off_by_4e-5" is registered as "point_off_by_4e_5".
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });
