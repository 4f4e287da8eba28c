// Edges pressed flat, split at their crossings, and decomposed into minimal cycles.

#include <string>
#include <vector>

#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <TopExp.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"

namespace {

using occ_test::polygon;
using occ_test::segment;

std::vector<TopoDS_Edge> edgesOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Edge> edges;
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) edges.push_back(TopoDS::Edge(it.Current()));
  return edges;
}

void expectSegment(const TopoDS_Edge& edge, const gp_Pnt& a, const gp_Pnt& b) {
  EXPECT_LT(BRep_Tool::Pnt(TopExp::FirstVertex(edge)).Distance(a), 1e-9);
  EXPECT_LT(BRep_Tool::Pnt(TopExp::LastVertex(edge)).Distance(b), 1e-9);
}

TEST(OccFlattenZwire, PressesARectangleOntoTheGround) {
  const TopoDS_Wire raised = polygon({{0, 0, 5}, {4, 0, 5}, {4, 2, 5}, {0, 2, 5}});
  const TopoDS_Wire flat = OCCUtilities::flattenZwire(raised);
  ASSERT_FALSE(flat.IsNull());
  Bnd_Box box;
  BRepBndLib::Add(flat, box);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_NEAR(zmin, 0.0, 1e-6);
  EXPECT_NEAR(zmax, 0.0, 1e-6);
  EXPECT_NEAR(xmax - xmin, 4.0, 1e-6);
  EXPECT_NEAR(ymax - ymin, 2.0, 1e-6);
  EXPECT_NEAR(OCCUtilities::computeArea(flat), 8.0, 1e-6);
  EXPECT_TRUE(OCCUtilities::flattenZwire(TopoDS_Wire()).IsNull());
}

TEST(OccIntersectionEdgeEdge, CrossingsTheFuzzyValueClosesAreFoundApartEdgesHaveNone) {
  struct Case {
    const char* name;
    gp_Pnt a0, a1, b0, b1;
    std::size_t crossings;
  };
  const Case cases[] = {
      {"crossing", {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, 1},
      {"parallel apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0},
      {"stopping short by half the fuzzy value", {1, 0.0005, 0}, {1, 2, 0}, {0, 0, 0}, {2, 0, 0}, 1},
      {"stopping short by ten times the fuzzy value", {1, 0.01, 0}, {1, 2, 0}, {0, 0, 0}, {2, 0, 0}, 0},
  };
  for (const double offset : {0.0, 5e6, 1e7}) {
    const gp_Vec by(offset, offset, 0.0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset));
      EXPECT_EQ(OCCUtilities::intersectionEdgeEdge(segment(c.a0.Translated(by), c.a1.Translated(by)),
                                                   segment(c.b0.Translated(by), c.b1.Translated(by)), 0.001)
                    .size(),
                c.crossings);
    }
  }
}

constexpr double kEndTol = 1e-6;
constexpr double kMinPiece = 0.001;
constexpr double kAngleTol = 1e-4;

TEST(OccRemoveEdgeIntersection, SplitsTheFiveEdgeExampleInListOrder) {
  // The first and third edges cross at (1,1), far from all their ends: both are split, each
  // piece inserted right after the edge it came from.
  std::vector<TopoDS_Edge> edges{segment({0, 0, 0}, {2, 2, 0}), segment({2, 2, 0}, {2, 0, 0}),
                                 segment({2, 0, 0}, {0, 2, 0})};
  OCCUtilities::removeEdgeIntersection(edges, kEndTol, kMinPiece, kAngleTol);
  ASSERT_EQ(edges.size(), 5u);
  expectSegment(edges[0], {0, 0, 0}, {1, 1, 0});
  expectSegment(edges[1], {1, 1, 0}, {2, 2, 0});
  expectSegment(edges[2], {2, 2, 0}, {2, 0, 0});
  expectSegment(edges[3], {2, 0, 0}, {1, 1, 0});
  expectSegment(edges[4], {1, 1, 0}, {0, 2, 0});
}

struct SplitCase {
  const char* name;
  std::vector<std::pair<gp_Pnt, gp_Pnt>> segments;
  std::size_t count;  // edges afterwards
};

// A spacer edge keeps the two tested edges out of neighbouring places in the list.
const SplitCase kSplitCases[] = {
    {"two_edges_untouched", {{{0, 0, 0}, {2, 2, 0}}, {{2, 0, 0}, {0, 2, 0}}}, 2},
    {"t_junction_splits_only_the_crossed_edge",
     {{{0, 0, 0}, {2, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}, {{1, 0, 0}, {1, 1, 0}}}, 4},
    {"piece_below_minimum_length_not_split",
     {{{0, 0, 0}, {2, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}, {{1.9995, -1, 0}, {1.9995, 1, 0}}}, 4},
    {"collinear_overlap_never_split",
     {{{0, 0, 0}, {2, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}, {{1, 0, 0}, {3, 0, 0}}}, 3},
    {"parallel_never_split",
     {{{0, 0, 0}, {2, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}, {{0, 0.00001, 0}, {2, 0.00002, 0}}}, 3},
};

class OccRemoveEdgeIntersectionCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(OccRemoveEdgeIntersectionCases, GivesExpectedEdgeCount) {
  std::vector<TopoDS_Edge> edges;
  for (const auto& [a, b] : GetParam().segments) edges.push_back(segment(a, b));
  OCCUtilities::removeEdgeIntersection(edges, kEndTol, kMinPiece, kAngleTol);
  EXPECT_EQ(edges.size(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Lists, OccRemoveEdgeIntersectionCases, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CycleCase {
  const char* name;
  std::vector<std::pair<gp_Pnt, gp_Pnt>> segments;
  std::vector<double> closedAreas;  // in output order
  std::size_t open;
};

const CycleCase kCycleCases[] = {
    {"square", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}}, {1.0}, 0},
    {"square_with_hanging_edge",
     {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}, {{1, 1, 0}, {2, 2, 0}}},
     {1.0}, 1},
    {"two_squares_sharing_a_side",
     {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 1, 0}}, {{2, 1, 0}, {1, 1, 0}},
      {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}},
     {1.0, 1.0}, 0},
    // Ends 1.00004 and 0.99996 both round to 1.0 and weld; the square closes.
    {"ends_welded_by_rounding",
     {{{0, 0, 0}, {1.00004, 0, 0}}, {{0.99996, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}},
     {1.0}, 0},
    // 1.00014 and 1.00016 round to 1.0001 and 1.0002: they stay apart and the square is one open chain.
    {"ends_apart_after_rounding",
     {{{0, 0, 0}, {1.00014, 0, 0}}, {{1.00016, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}},
     {}, 1},
    // A figure of eight drawn as one chain: with no cycle found in the first pass the chain is
    // never split and comes back open.
    {"self_crossing_chain_alone",
     {{{0, 0, 0}, {2, 2, 0}}, {{2, 2, 0}, {2, 0, 0}}, {{2, 0, 0}, {0, 2, 0}}},
     {}, 1},
    // With a square found elsewhere the second pass splits the chain at (1,1) and finds the
    // triangle (1,1) (2,2) (2,0) of area 1 it encloses; the two tails join at (1,1) into one chain.
    {"self_crossing_chain_beside_a_square",
     {{{10, 0, 0}, {11, 0, 0}}, {{11, 0, 0}, {11, 1, 0}}, {{11, 1, 0}, {10, 1, 0}}, {{10, 1, 0}, {10, 0, 0}},
      {{0, 0, 0}, {2, 2, 0}}, {{2, 2, 0}, {2, 0, 0}}, {{2, 0, 0}, {0, 2, 0}}},
     {1.0, 1.0}, 1},
};

class OccMinimalCycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(OccMinimalCycles, FindsCyclesAndOpenChains) {
  std::vector<TopoDS_Edge> edges;
  for (const auto& [a, b] : GetParam().segments) edges.push_back(segment(a, b));
  std::vector<TopoDS_Wire> closed, open{polygon({{0, 0, 9}, {1, 0, 9}}, false)};
  OCCUtilities::getMinimalCycles(edges, gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), closed, open);
  ASSERT_EQ(closed.size(), GetParam().closedAreas.size());
  for (std::size_t k = 0; k < closed.size(); ++k) {
    EXPECT_TRUE(BRep_Tool::IsClosed(closed[k]));
    EXPECT_NEAR(OCCUtilities::computeArea(closed[k]), GetParam().closedAreas[k], 1e-3) << "cycle " << k;
  }
  EXPECT_EQ(open.size(), GetParam().open);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, OccMinimalCycles, ::testing::ValuesIn(kCycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccMinimalCyclesOnAPlane, MapsPlaneCoordinatesBackAndKeepsEarlierCycles) {
  // A square in the vertical plane x = 3: the cycle must come back on that plane, not on z = 0.
  const gp_Pln plane(gp_Pnt(3, 0, 0), gp_Dir(1, 0, 0));
  std::vector<TopoDS_Edge> edges = edgesOf(polygon({{3, 0, 0}, {3, 2, 0}, {3, 2, 2}, {3, 0, 2}}));
  std::vector<TopoDS_Wire> closed{occ_test::square(0, 0, 1)}, open;
  OCCUtilities::getMinimalCycles(edges, plane, closed, open);
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_NEAR(OCCUtilities::computeArea(closed[1]), 4.0, 1e-6);
  for (TopExp_Explorer it(closed[1], TopAbs_VERTEX); it.More(); it.Next()) {
    EXPECT_NEAR(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).X(), 3.0, 1e-9);
  }
}

}  // namespace
