// Booleans of 2D segments against segments, regions and wall-edge sets.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"

namespace {

// Runs each segment operation from a table of small cases and compares the pieces it returns with
// the expected ones, ignoring order and direction. Regions are given either as a plain list of
// points or as loops of wall edges, both built around the same 4 x 4 square, so the expected
// coordinates can be read off directly. Two further tests cover the overlap of whole regions and
// whether an edge covers a side of a face. The tolerance below goes to the table's operations; the
// comparison uses a much finer one.
constexpr double kTol = 0.001;

OdGeLineSeg2d seg(double x0, double y0, double x1, double y1) {
  return OdGeLineSeg2d(OdGePoint2d(x0, y0), OdGePoint2d(x1, y1));
}

// The modulo closes the loop: with four points, the last edge runs from point 3 back to point 0,
// so callers must not repeat the first point at the end. No points give an empty loop.
std::vector<WallEdge> loopOf(const std::vector<OdGePoint2d>& points) {
  std::vector<WallEdge> loop;
  for (std::size_t k = 0; k < points.size(); ++k) {
    loop.emplace_back(OdDbObjectId(), OdGeLineSeg2d(points[k], points[(k + 1) % points.size()]), 0);
  }
  return loop;
}

const std::vector<OdGePoint2d> kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};

// The hole (1,1)-(3,3) leaves a band one unit wide all round. A horizontal line at y = 2 therefore
// meets material for x in [0, 1] and [3, 4] only.
WallEdgeLoops squareWithHole() {
  WallEdgeLoops loops;
  loops.outer = loopOf(kSquare);
  loops.holes.push_back(loopOf({{1, 1}, {3, 1}, {3, 3}, {1, 3}}));
  return loops;
}

// Pieces compared without regard to their direction or order.
bool samePieces(std::vector<OdGeLineSeg2d> got, const std::vector<OdGeLineSeg2d>& want) {
  // The loop below looks only for the wanted pieces, so without this check a surplus piece would
  // go unnoticed.
  if (got.size() != want.size()) return false;
  for (const OdGeLineSeg2d& w : want) {
    bool found = false;
    for (auto it = got.begin(); it != got.end() && !found; ++it) {
      // Far tighter than the 0.001 given to the operations, so an end point moved by as much as
      // their tolerance counts as a different piece.
      const OdGeTol tol(1e-6);
      if ((it->startPoint().isEqualTo(w.startPoint(), tol) && it->endPoint().isEqualTo(w.endPoint(), tol)) ||
          (it->startPoint().isEqualTo(w.endPoint(), tol) && it->endPoint().isEqualTo(w.startPoint(), tol))) {
        got.erase(it);
        found = true;
      }
    }
    if (!found) return false;
  }
  return true;
}

struct SegmentCase {
  const char* name;
  // A plain function pointer, which a lambda without captures converts to. The operation thus runs
  // inside the test body and not while the table is being built.
  std::vector<OdGeLineSeg2d> (*run)();
  std::vector<OdGeLineSeg2d> pieces;
};

// Two rules are easy to miss here. An overlap shorter than the tolerance is dropped: [0, 1] and
// [0.9995, 2] share 0.0005, less than 0.001. A difference with an empty region or with no wall
// edges gives nothing at all, and not the whole segment as set logic would suggest.
const SegmentCase kSegmentCases[] = {
    {"overlap_of_collinear_segments", [] { return OCCUtilities::commonEdgeEdge(seg(0, 0, 10, 0), seg(5, 0, 15, 0), kTol); },
     {seg(5, 0, 10, 0)}},
    {"remainder_of_collinear_segments",
     [] { return OCCUtilities::differenceEdgeEdge(seg(0, 0, 10, 0), seg(5, 0, 15, 0), kTol); }, {seg(0, 0, 5, 0)}},
    {"touching_ends_overlap_nothing", [] { return OCCUtilities::commonEdgeEdge(seg(0, 0, 1, 0), seg(1, 0, 2, 0), kTol); }, {}},
    {"crossing_segments_overlap_nothing",
     [] { return OCCUtilities::commonEdgeEdge(seg(0, 0, 2, 2), seg(0, 2, 2, 0), kTol); }, {}},
    {"overlap_below_tolerance_dropped",
     [] { return OCCUtilities::commonEdgeEdge(seg(0, 0, 1, 0), seg(0.9995, 0, 2, 0), kTol); }, {}},
    {"inside_a_square", [] { return OCCUtilities::commonEdgeFaceArea(seg(-1, 2, 5, 2), kSquare, kTol); }, {seg(0, 2, 4, 2)}},
    {"outside_a_square", [] { return OCCUtilities::differenceEdgeFaceArea(seg(-1, 2, 5, 2), kSquare, kTol); },
     {seg(-1, 2, 0, 2), seg(4, 2, 5, 2)}},
    {"inside_a_region_with_a_hole",
     [] { return OCCUtilities::commonEdgeFaceArea(seg(-1, 2, 5, 2), squareWithHole(), kTol); },
     {seg(0, 2, 1, 2), seg(3, 2, 4, 2)}},
    {"no_region_no_difference",
     [] { return OCCUtilities::differenceEdgeFaceArea(seg(-1, 2, 5, 2), std::vector<OdGePoint2d>{}, kTol); }, {}},
    {"beyond_a_wall_edge",
     [] { return OCCUtilities::differenceEdgeListEdge(seg(-2, 0, 6, 0), squareWithHole(), kTol); },
     {seg(-2, 0, 0, 0), seg(4, 0, 6, 0)}},
    {"no_wall_edges_no_difference",
     [] { return OCCUtilities::differenceEdgeListEdge(seg(-2, 0, 6, 0), WallEdgeLoops(), kTol); }, {}},
};

class OccSegmentBooleans : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(OccSegmentBooleans, GivePieces) { EXPECT_TRUE(samePieces(GetParam().run(), GetParam().pieces)); }

INSTANTIATE_TEST_SUITE_P(Segments, OccSegmentBooleans, ::testing::ValuesIn(kSegmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccCommonPlanarFacesOfLoops, OverlapAndMinimumArea) {
  const OdArray<OdGePoint2d> a{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const OdArray<OdGePoint2d> b{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
  const auto common = OCCUtilities::commonPlanarFaces(a, b, 0.001, 1e-6);
  ASSERT_EQ(common.size(), 1u);
  // The two squares overlap in (1,1)-(2,2), which has four corners and an area of 1.
  EXPECT_EQ(common[0].outer.size(), 4u);
  EXPECT_TRUE(common[0].holes.empty());
  EXPECT_TRUE(OCCUtilities::commonPlanarFaces(a, b, 0.001, 1.0).empty());  // area 1 is not larger

  const auto withHole = OCCUtilities::commonPlanarFaces(kSquare, squareWithHole(), 0.001, 1e-6);
  ASSERT_EQ(withHole.size(), 1u);
  // Overlapping the full square with the holed one must carry the hole over to the result and not
  // fill it in.
  EXPECT_EQ(withHole[0].holes.size(), 1u);
}

// The test edge has to span a whole side of the face. From x = -1 to 5 it covers the bottom side,
// 0 to 4, while 1 to 2 covers just a part. The hole's sides count too, despite the method's name:
// at y = 1 the edge runs over the hole's side from x = 1 to 3. At y = 2 it crosses the interior
// and lies along no side.
TEST(OccEdgeOnOuterOfFace, FirstOverlappingBoundaryEdgeMustBeCovered) {
  const TopoDS_Face face = OCCUtilities::getFaceOf(squareWithHole(), 0.001, 0.01);
  const auto edge = [](double x0, double y0, double x1, double y1) {
    return occ_test::segment({x0, y0, 0}, {x1, y1, 0});
  };
  EXPECT_TRUE(OCCUtilities::isEdgeOnOuterOfFace(edge(-1, 0, 5, 0), face, 0.0));
  EXPECT_FALSE(OCCUtilities::isEdgeOnOuterOfFace(edge(1, 0, 2, 0), face, 0.0));  // on it, but covers only part
  EXPECT_TRUE(OCCUtilities::isEdgeOnOuterOfFace(edge(0, 1, 4, 1), face, 0.0));   // along the hole's side
  EXPECT_FALSE(OCCUtilities::isEdgeOnOuterOfFace(edge(0, 2, 4, 2), face, 0.0));
}

}  // namespace
