// Curves at a deviation, circles through three points, and the simplifier's triangles for
// polygons and shells with holes (areas add up), and its bounds checks on face lists; the
// tessellator kept by a thread gives what a fresh one gives, after any polygon before.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "od/gi/OdGiArcSampling.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiTessellator.h"

namespace {

// Keeps what the simplifier hands out: triangles as a flat list, three points each, with one entry
// in normals per triangle.
struct Collector : OdGiGeometrySimplifier {
  std::vector<std::vector<OdGePoint3d>> polylines;
  std::vector<OdGePoint3d> triangles;
  std::vector<OdGeVector3d> normals;
  void polylineOut(OdInt32 n, const OdGePoint3d* p) override { polylines.emplace_back(p, p + n); }
  void triangleOut(const OdGePoint3d* v, const OdGeVector3d* n) override {
    triangles.insert(triangles.end(), v, v + 3);
    normals.push_back(n != nullptr ? *n : OdGeVector3d());
  }
  // Adds up unsigned areas, so triangles that overlap or fill a hole make the sum too big instead
  // of cancelling out.
  double area() const {
    double a = 0.0;
    // Written as i + 2 < size, since size() - 2 would wrap round on an empty list.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
      a += (triangles[i + 1] - triangles[i]).crossProduct(triangles[i + 2] - triangles[i]).length() / 2;
    return a;
  }
};

TEST(OdGiArcSampling, ChordsStayWithinTheDeviation) {
  for (double deviation : {1e-1, 1e-3, 1e-5}) {
    const auto pts = odgiSampleArc(OdGePoint3d(1, 2, 3), 10.0, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                                   std::numbers::pi, deviation);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_NEAR(pts.front().x, 11.0, 1e-12);
    EXPECT_NEAR(pts.back().x, -9.0, 1e-9);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const OdGePoint3d mid = pts[i] + (pts[i + 1] - pts[i]) / 2;
      // A chord is furthest from its arc at the middle, where the gap is the radius less the
      // distance to the centre. For a deviation of 0.1 at radius 10 a chord may span about 0.283
      // radians, so the half turn needs at least 12.
      const double sag = 10.0 - (mid - OdGePoint3d(1, 2, 3)).length();
      // Below the bound unless the segment cap forced coarser chords.
      if (pts.size() - 1 < static_cast<std::size_t>(kOdGiMaxCircleSegments / 2)) {
        EXPECT_LE(sag, deviation * 1.0001);
      }
    }
  }
}

TEST(OdGiArcSampling, CircleThroughThreePointsAndCollinearRefusal) {
  OdGePoint3d c;
  double r = 0.0;
  OdGeVector3d n;
  // The points run counter-clockwise as seen from +z, which is why the expected normal is +z and
  // not -z.
  ASSERT_TRUE(odgiCircleThrough(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(-1, 0, 0), c, r, n));
  EXPECT_NEAR(c.distanceTo(OdGePoint3d::kOrigin), 0.0, 1e-12);
  EXPECT_NEAR(r, 1.0, 1e-12);
  EXPECT_NEAR(n.z, 1.0, 1e-12);
  EXPECT_FALSE(odgiCircleThrough(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2), c, r, n));
}

// Each shape tessellated by a thread's first tessellator, and then all of them one after another
// by one thread, twice, after a polygon the tessellator refuses (a coordinate beyond its range):
// the same triangles, point for point.
TEST(OdGiTessellator, AThreadsTessellatorGivesWhatAFreshOneGivesAfterAnyPolygon) {
  using Loops = std::vector<std::vector<OdGePoint3d>>;
  struct Shape {
    Loops loops;
    OdGiWindingRule rule;
  };
  // The two overlapping squares at the end wind the same way, so their common part has winding
  // number 2: filled under kNonZero, but left open under kOdd.
  const std::vector<Shape> shapes = {
      {{{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}}, OdGiWindingRule::kOdd},
      {{{{5e5, 5e6, 0}, {5e5 + 4, 5e6, 0}, {5e5 + 4, 5e6 + 4, 0}, {5e5, 5e6 + 4, 0}},
        {{5e5 + 1, 5e6 + 1, 0}, {5e5 + 1, 5e6 + 3, 0}, {5e5 + 3, 5e6 + 3, 0}, {5e5 + 3, 5e6 + 1, 0}}},
       OdGiWindingRule::kOdd},
      // A bow tie: its crossing is a vertex the tessellator makes.
      {{{{0, 0, 1}, {4, 4, 1}, {4, 0, 1}, {0, 4, 1}}}, OdGiWindingRule::kOdd},
      {{{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, {{1, 1, 0}, {4, 1, 0}, {4, 4, 0}, {1, 4, 0}}},
       OdGiWindingRule::kNonZero},
  };
  std::vector<std::vector<OdGePoint3d>> fresh(shapes.size());
  // A new thread per shape, so no earlier polygon can have touched its tessellator; joining at
  // once means fresh[k] is complete before it is compared.
  for (std::size_t k = 0; k < shapes.size(); ++k)
    std::thread([&, k] { EXPECT_TRUE(odgiTriangulateLoops(shapes[k].loops, OdGeVector3d::kZAxis, shapes[k].rule, fresh[k])); })
        .join();
  std::thread([&] {
    std::vector<OdGePoint3d> refused;
    // Runs first on this thread, so the shapes below follow a failed call.
    const Loops tooFar = {{{0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}, {-1, -1, 0}}};
    EXPECT_FALSE(odgiTriangulateLoops(tooFar, OdGeVector3d::kZAxis, OdGiWindingRule::kOdd, refused));
    EXPECT_TRUE(refused.empty());
    // The second round also puts the first shape after the last one.
    for (int round = 0; round < 2; ++round)
      for (std::size_t k = 0; k < shapes.size(); ++k) {
        std::vector<OdGePoint3d> again;
        EXPECT_TRUE(odgiTriangulateLoops(shapes[k].loops, OdGeVector3d::kZAxis, shapes[k].rule, again));
        EXPECT_EQ(again, fresh[k]) << "shape " << k << ", round " << round;
      }
  }).join();
  // Without this, two equally empty results would pass as equal.
  for (const auto& triangles : fresh) EXPECT_FALSE(triangles.empty());
}

TEST(OdGiGeometrySimplifier, ConcavePolygonTrianglesCoverItsArea) {
  Collector s;
  // An L of area 3.
  const OdGePoint3d l[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  s.polygon(6, l);
  // Six corners without a hole give 6 - 2 = 4 triangles, 12 points.
  EXPECT_EQ(s.triangles.size(), 12u);
  EXPECT_NEAR(s.area(), 3.0, 1e-12);
}

TEST(OdGiGeometrySimplifier, ShellHoleIsLeftOpenAndModelTransformApplied) {
  Collector s;
  const OdGePoint3d v[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  // A negative count marks a loop as a hole in the face before it: -4 cuts the 2 by 2 square out
  // of the 4 by 4 one.
  const OdInt32 faces[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  s.pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  s.shell(8, v, 10, faces);
  s.popModelTransform();
  EXPECT_NEAR(s.area(), 16.0 - 4.0, 1e-12);
  for (const auto& p : s.triangles) EXPECT_DOUBLE_EQ(p.z, 5.0);
  for (const auto& n : s.normals) EXPECT_NEAR(n.z, 1.0, 1e-12);
}

TEST(OdGiGeometrySimplifier, FaceListRunningPastItsEndOrVerticesIsCut) {
  Collector s;
  const OdGePoint3d v[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // The second face claims 5 indices where only 2 are left in the 7 entries, so it must be dropped
  // without losing the first.
  const OdInt32 tooLong[] = {3, 0, 1, 2, 5, 0, 1};
  s.shell(3, v, 7, tooLong);
  EXPECT_NEAR(s.area(), 0.5, 1e-12);  // the first face only
  Collector t;
  // Index 7 is past the 3 vertices, so the whole face gives nothing.
  const OdInt32 badIndex[] = {3, 0, 1, 7};
  t.shell(3, v, 4, badIndex);
  EXPECT_TRUE(t.triangles.empty());
}

TEST(OdGiGeometrySimplifier, UnfilledShellGivesOnlyVisibleEdges) {
  struct Unfilled : Collector {
    bool isFilled() const override { return false; }
  } s;
  const OdGePoint3d v[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const OdInt32 faces[] = {4, 0, 1, 2, 3};
  // One flag per edge in face-list order, edge i starting at the face's corner i. Edges 0 and 2
  // are shown, hence polylines from (0, 0, 0) and (1, 1, 0).
  const OdUInt8 vis[] = {1, 0, 1, 0};
  OdGiEdgeData edges;
  edges.setVisibility(vis);
  s.shell(4, v, 5, faces, &edges);
  EXPECT_TRUE(s.triangles.empty());
  ASSERT_EQ(s.polylines.size(), 2u);
  EXPECT_EQ(s.polylines[0][0], OdGePoint3d(0, 0, 0));
  EXPECT_EQ(s.polylines[1][0], OdGePoint3d(1, 1, 0));
}

}  // namespace
