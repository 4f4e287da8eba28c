// Common, fuse and cut of edges, wires, planar faces and solids.

#include <array>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include "occ_test_shapes.h"
#include "geometry/solid/occ_utilities.h"

namespace {

using occ_test::box;
using occ_test::countOf;
using occ_test::polygon;
using occ_test::segment;
using occ_test::square;

constexpr double kFuzzy = 0.001;

TopoDS_Face rectangleFace(double x0, double y0, double x1, double y1) {
  return OCCUtilities::buildFaceFrom(polygon({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}));
}

double totalArea(const std::vector<TopoDS_Face>& faces) {
  double area = 0.0;
  for (const TopoDS_Face& face : faces) {
    area += OCCUtilities::computeArea(face);
  }
  return area;
}

double totalLength(const std::vector<TopoDS_Edge>& edges) {
  double length = 0.0;
  for (const TopoDS_Edge& edge : edges) {
    length += OCCUtilities::getLengthOfEdge(edge);
  }
  return length;
}

double volumeOf(const TopoDS_Shape& shape) {
  double volume = 0.0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
    volume += OCCUtilities::computeVolume(TopoDS::Solid(it.Current()));
  }
  return volume;
}

struct PlanarCase {
  const char* name;
  bool common;  // else the cut of the square by the tool
  TopoDS_Face tool;
  std::size_t faces;
  double area;
};

class OccPlanarBoolean : public ::testing::TestWithParam<PlanarCase> {};

// The 10 x 10 square against a tool face, at the fuzzy value of 1 mm: a strip 2 mm wide survives,
// one of half a millimetre does not.
TEST_P(OccPlanarBoolean, PiecesUnderTheFuzzyValueAreDropped) {
  const PlanarCase& c = GetParam();
  const TopoDS_Face base = rectangleFace(0, 0, 10, 10);
  const std::vector<TopoDS_Face> faces = c.common ? OCCUtilities::commonPlanarFaces(base, c.tool, kFuzzy)
                                                  : OCCUtilities::differencePlanarFaces(base, c.tool, kFuzzy);
  ASSERT_EQ(faces.size(), c.faces);
  EXPECT_NEAR(totalArea(faces), c.area, 1e-6);
  for (const TopoDS_Face& face : faces) {
    EXPECT_TRUE(OCCUtilities::isValidFace(face, 0.0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Squares, OccPlanarBoolean,
    ::testing::Values(PlanarCase{"common_overlap", true, rectangleFace(5, 5, 15, 15), 1, 25.0},
                      PlanarCase{"common_strip_2mm", true, rectangleFace(9.998, 0, 20, 10), 1, 0.02},
                      PlanarCase{"common_strip_half_mm", true, rectangleFace(9.9995, 0, 20, 10), 0, 0.0},
                      PlanarCase{"common_disjoint", true, rectangleFace(20, 0, 30, 10), 0, 0.0},
                      PlanarCase{"cut_corner", false, rectangleFace(5, 5, 15, 15), 1, 75.0},
                      PlanarCase{"cut_leaves_strip_2mm", false, rectangleFace(0.002, -1, 11, 11), 1, 0.02},
                      PlanarCase{"cut_leaves_strip_half_mm", false, rectangleFace(0.0005, -1, 11, 11), 0, 0.0},
                      PlanarCase{"cut_hole", false, rectangleFace(2, 2, 4, 4), 1, 96.0},
                      PlanarCase{"cut_in_two", false, rectangleFace(4, -1, 5, 11), 2, 90.0},
                      PlanarCase{"cut_everything", false, rectangleFace(-1, -1, 11, 11), 0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Several tools in one run cut what the differences one after the other cut.
TEST(OccPlanarBooleanTools, ManyToolsInOneRunLikeOneAfterTheOther) {
  const TopoDS_Face base = rectangleFace(0, 0, 10, 10);
  const std::vector<TopoDS_Face> holes{rectangleFace(2, 2, 4, 4), rectangleFace(6, 6, 8, 8)};
  const std::vector<TopoDS_Face> once = OCCUtilities::differencePlanarFaces(base, holes, kFuzzy);
  std::vector<TopoDS_Face> stepwise{base};
  for (const TopoDS_Face& hole : holes) {
    std::vector<TopoDS_Face> next;
    for (const TopoDS_Face& f : stepwise)
      for (const TopoDS_Face& piece : OCCUtilities::differencePlanarFaces(f, hole, kFuzzy)) next.push_back(piece);
    stepwise = next;
  }
  ASSERT_EQ(once.size(), stepwise.size());
  EXPECT_NEAR(totalArea(once), 92.0, 1e-6);
  EXPECT_NEAR(totalArea(stepwise), 92.0, 1e-6);
  EXPECT_EQ(countOf(once.front(), TopAbs_WIRE), 3);
  // No tools: the face itself; a tool across it: two pieces.
  EXPECT_EQ(OCCUtilities::differencePlanarFaces(base, std::vector<TopoDS_Face>{}, kFuzzy).size(), 1u);
  EXPECT_EQ(OCCUtilities::differencePlanarFaces(base, {rectangleFace(4, -1, 5, 11)}, kFuzzy).size(), 2u);
}

TEST(OccClosedWires, CommonAndDifferenceAsOutlines) {
  const auto overlap = OCCUtilities::commonPlanarClosedWires(square(0, 0, 4), square(2, 2, 4), kFuzzy);
  ASSERT_EQ(overlap.size(), 1u);
  EXPECT_NEAR(OCCUtilities::computeArea(overlap.front()), 4.0, 1e-9);
  // The region left by a hole comes as its outer wire and its hole wire, in one flat list.
  const auto ring = OCCUtilities::differencePlanarClosedWires(square(0, 0, 10), square(2, 2, 2), kFuzzy);
  EXPECT_EQ(ring.size(), 2u);
  EXPECT_TRUE(OCCUtilities::differencePlanarClosedWires(square(2, 2, 2), square(0, 0, 10), kFuzzy).empty());
  EXPECT_TRUE(OCCUtilities::commonPlanarClosedWires(TopoDS_Wire(), square(0, 0, 1), kFuzzy).empty());
}

TEST(OccFuse, CoplanarFacesUnifyAndInvalidInputGivesNothing) {
  const auto fused = OCCUtilities::fuseFaceFace(rectangleFace(0, 0, 4, 4), rectangleFace(2, 2, 6, 6), kFuzzy);
  ASSERT_EQ(fused.size(), 1u);
  EXPECT_NEAR(OCCUtilities::computeArea(fused.front()), 28.0, 1e-9);
  EXPECT_TRUE(OCCUtilities::fuseFaceFace(TopoDS_Face(), rectangleFace(0, 0, 1, 1), kFuzzy).empty());
  EXPECT_FALSE(OCCUtilities::fuseClosedWireWire(square(0, 0, 4), square(2, 2, 4), kFuzzy).empty());
  EXPECT_TRUE(OCCUtilities::fuseClosedWireWire(polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false),
                                               square(0, 0, 1), kFuzzy)
                  .empty());
}

// A face a fuse gave, fused on as the first face of the next fuse without being tested again,
// gives the faces of the tested run, vertex for vertex, wherever the drawing lies; the second
// face is still tested.
// The rest made beside the common (its boolean on a thread of its own) is the rest made after it:
// the same faces, sharing the same edges with the commons, and none where the common has none.
// A chain cuts a piece by one tool after the other, as the floors' cuts do.
TEST(OccPlanarBoolean, TheRestMadeBesideTheCommonIsTheRestMadeAfterIt) {
  struct Tool {
    double x0, y0, x1, y1;
  };
  struct Case {
    const char* name;
    std::vector<Tool> tools;
  };
  const std::vector<Case> cases{
      {"corner", {{5, 5, 15, 15}}},
      {"hole", {{2, 2, 4, 4}}},
      {"across", {{4, -1, 5, 11}}},
      {"everything", {{-1, -1, 11, 11}}},
      {"apart_within_reach", {{10.0005, 0, 20, 10}}},
      {"strip_under_fuzzy", {{9.9995, 0, 20, 10}}},
      {"touching_side", {{10, 2, 12, 8}}},
      {"rooms_one_after_the_other", {{-1, -1, 4, 5}, {4, -1, 11, 5}, {-1, 5, 6, 11}, {6, 5, 11, 11}, {2, 2, 8, 8}}},
  };
  // Every common's faces and the last rest in one compound: an edge two of them share is
  // written once, so the dump holds which edges the pieces share.
  auto chain = [](const gp_Vec& at, const std::vector<Tool>& tools, bool beside) {
    auto rect = [&](double x0, double y0, double x1, double y1) {
      return rectangleFace(x0 + at.X(), y0 + at.Y(), x1 + at.X(), y1 + at.Y());
    };
    std::vector<TopoDS_Face> pieces{rect(0, 0, 10, 10)}, parts;
    std::vector<std::size_t> counts;
    for (const Tool& t : tools) {
      const TopoDS_Face tool = rect(t.x0, t.y0, t.x1, t.y1);
      std::vector<TopoDS_Face> next;
      for (const TopoDS_Face& piece : pieces) {
        std::vector<TopoDS_Face> rest;
        const std::vector<TopoDS_Face> common = OCCUtilities::commonAndRestOfPlanarFaces(piece, tool, kFuzzy, beside, rest);
        counts.push_back(common.size());
        counts.push_back(rest.size());
        parts.insert(parts.end(), common.begin(), common.end());
        if (common.empty()) {
          next.push_back(piece);
        } else {
          next.insert(next.end(), rest.begin(), rest.end());
        }
      }
      pieces = next;
    }
    parts.insert(parts.end(), pieces.begin(), pieces.end());
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const TopoDS_Face& part : parts) builder.Add(all, part);
    std::ostringstream dump;
    BRepTools::Write(all, dump);
    return std::make_pair(counts, dump.str());
  };
  for (const gp_Vec at : {gp_Vec(0, 0, 0), gp_Vec(5e5, 5e6, 0), gp_Vec(1e7, 1e7, 0)})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at.X()));
      const auto inTurn = chain(at, c.tools, false);
      const auto beside = chain(at, c.tools, true);
      EXPECT_EQ(beside.first, inTurn.first);
      EXPECT_TRUE(beside.second == inTurn.second) << "the pieces differ";
    }
  // The rest comes only with a common.
  std::vector<TopoDS_Face> rest{rectangleFace(0, 0, 1, 1)};
  EXPECT_TRUE(OCCUtilities::commonAndRestOfPlanarFaces(rectangleFace(0, 0, 10, 10), rectangleFace(20, 0, 30, 10), kFuzzy,
                                                       true, rest)
                  .empty());
  EXPECT_TRUE(rest.empty());
}

TEST(OccFuse, AFusedFaceFusedOnGivesTheFacesOfTheTestedRun) {
  auto vertices = [](const std::vector<TopoDS_Face>& faces) {
    std::vector<std::array<double, 3>> out;
    for (const TopoDS_Face& face : faces)
      for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next()) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(it.Current()));
        out.push_back({p.X(), p.Y(), p.Z()});
      }
    return out;
  };
  for (const gp_Vec at : {gp_Vec(0, 0, 0), gp_Vec(5e5, 5e6, 0), gp_Vec(1e7, 1e7, 0)}) {
    auto rect = [&](double x0, double y0, double x1, double y1) {
      return rectangleFace(x0 + at.X(), y0 + at.Y(), x1 + at.X(), y1 + at.Y());
    };
    const auto first = OCCUtilities::fuseFaceFace(rect(0, 0, 4, 4), rect(3, 0, 7, 3), kFuzzy);
    ASSERT_EQ(first.size(), 1u);
    const auto tested = OCCUtilities::fuseFaceFace(first.front(), rect(6, -1, 10, 2), kFuzzy);
    const auto trusted = OCCUtilities::fuseFaceFace(first.front(), rect(6, -1, 10, 2), kFuzzy, true);
    ASSERT_EQ(tested.size(), 1u);
    EXPECT_EQ(vertices(trusted), vertices(tested));
    EXPECT_NEAR(OCCUtilities::computeArea(trusted.front()), (16.0 + 12.0 - 3.0) + (12.0 - 2.0), 1e-6);
    // A face on a crossing outline is no valid face.
    const TopoDS_Face crossing =
        BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(at.X(), at.Y(), 0), gp::DZ()),
                                polygon({gp_Pnt(at.X() + 6, at.Y(), 0), gp_Pnt(at.X() + 9, at.Y() + 3, 0),
                                         gp_Pnt(at.X() + 9, at.Y(), 0), gp_Pnt(at.X() + 6, at.Y() + 3, 0)}))
            .Face();
    ASSERT_FALSE(OCCUtilities::isValidFace(crossing, kFuzzy));
    EXPECT_TRUE(OCCUtilities::fuseFaceFace(first.front(), crossing, kFuzzy, true).empty());
    EXPECT_TRUE(OCCUtilities::fuseFaceFace(first.front(), TopoDS_Face(), kFuzzy, true).empty());
  }
}

struct FuseSolidsCase {
  const char* name;
  std::vector<TopoDS_Solid> solids;
  int members;  // direct members of the resulting compound
  double volume;
};

class OccFuseSolids : public ::testing::TestWithParam<FuseSolidsCase> {};

TEST_P(OccFuseSolids, UnionOfTheFirstSolidsClusterThenTheRest) {
  const FuseSolidsCase& c = GetParam();
  const TopoDS_Shape result = OCCUtilities::fuseSolids(c.solids, kFuzzy);
  if (c.members == 0) {
    EXPECT_TRUE(result.IsNull());
    return;
  }
  ASSERT_FALSE(result.IsNull());
  ASSERT_EQ(result.ShapeType(), TopAbs_COMPOUND);
  int members = 0;
  for (TopoDS_Iterator it(result); it.More(); it.Next()) {
    ++members;
  }
  EXPECT_EQ(members, c.members);
  EXPECT_NEAR(volumeOf(result), c.volume, 1e-6);
}

// Unit cubes: A at x = 0, B at x = 10, C either at x = 10.5 (overlapping B only) or spanning
// x = 0.5 to 10.5 (overlapping both).
INSTANTIATE_TEST_SUITE_P(
    Solids, OccFuseSolids,
    ::testing::Values(
        FuseSolidsCase{"none", {}, 0, 0.0},
        FuseSolidsCase{"one", {box(0, 0, 0, 1, 1, 1)}, 1, 1.0},
        // Only B and C overlap: nothing touches A, so all three stay apart, B and C unfused (their
        // volumes counted twice where they overlap: 1 + 1 + 1).
        FuseSolidsCase{"b_c_overlap_left_apart", {box(0, 0, 0, 1, 1, 1), box(10, 0, 0, 1, 1, 1), box(10.5, 0, 0, 1, 1, 1)},
                       3, 3.0},
        // A touches the long C, C touches B: the scan restarts after each merge and takes all
        // three into one union of 1 + 1 + 10 - 0.5 - 0.5 = 11.
        FuseSolidsCase{"chain_through_c", {box(0, 0, 0, 1, 1, 1), box(10, 0, 0, 1, 1, 1), box(0.5, 0, 0, 10, 1, 1)}, 1,
                       11.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OccShapeBooleans, CommonAndCutOfBoxes) {
  const TopoDS_Solid room = box(0, 0, 0, 5, 4, 3);
  const TopoDS_Solid obstacle = box(4, 3, 2, 2, 2, 2);
  EXPECT_NEAR(volumeOf(OCCUtilities::commonShapes(room, obstacle, kFuzzy)), 1.0, 1e-9);
  EXPECT_NEAR(volumeOf(OCCUtilities::differenceShapes(room, obstacle, kFuzzy)), 59.0, 1e-9);
  EXPECT_TRUE(OCCUtilities::commonShapes(room, box(10, 10, 10, 1, 1, 1), kFuzzy).IsNull());
  EXPECT_TRUE(OCCUtilities::differenceShapes(room, box(-1, -1, -1, 7, 6, 5), kFuzzy).IsNull());
}

TEST(OccFaceBySolids, CutsAndTheirEmptyCases) {
  const TopoDS_Face face = rectangleFace(0, 0, 4, 4);
  const auto cut = OCCUtilities::cutFaceBySolid(face, box(2, -1, -1, 5, 6, 2), kFuzzy);
  EXPECT_NEAR(totalArea(cut), 8.0, 1e-9);
  EXPECT_TRUE(OCCUtilities::cutFaceBySolid(face, box(-1, -1, -1, 6, 6, 2), kFuzzy).empty());
  EXPECT_TRUE(OCCUtilities::differenceFaceHalfSpaces(face, TopoDS_Solid(), TopoDS_Solid(), kFuzzy).empty());
  const auto halves =
      OCCUtilities::differenceFaceHalfSpaces(face, box(-1, -1, -1, 2, 6, 2), box(3, -1, -1, 2, 6, 2), kFuzzy);
  EXPECT_NEAR(totalArea(halves), 8.0, 1e-9);
}

TEST(OccEdgeBooleans, OverlapsRemaindersAndShortPieces) {
  const TopoDS_Edge ab = segment({0, 0, 0}, {1, 0, 0});
  const auto overlap = OCCUtilities::commonEdgeEdge(ab, segment({0.5, 0, 0}, {2, 0, 0}), kFuzzy);
  ASSERT_EQ(overlap.size(), 1u);
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(overlap.front()), 0.5, 1e-9);
  EXPECT_TRUE(OCCUtilities::commonEdgeEdge(TopoDS_Edge(), ab, kFuzzy).empty());
  EXPECT_TRUE(OCCUtilities::commonEdgeEdge(ab, TopoDS_Edge(), kFuzzy).empty());
  // An overlap of half a millimetre is shorter than the fuzzy value.
  EXPECT_TRUE(OCCUtilities::commonEdgeEdge(ab, segment({0.9995, 0, 0}, {2, 0, 0}), kFuzzy).empty());

  EXPECT_NEAR(totalLength(OCCUtilities::differenceEdgeEdge(ab, segment({0.5, 0, 0}, {2, 0, 0}), kFuzzy)), 0.5, 1e-9);
  EXPECT_TRUE(OCCUtilities::differenceEdgeListEdge(ab, {}, kFuzzy).empty());
  EXPECT_TRUE(OCCUtilities::differenceEdgeListEdge(ab, {TopoDS_Edge()}, kFuzzy).empty());
  const auto rest = OCCUtilities::differenceEdgeListEdge(
      segment({0, 0, 0}, {4, 0, 0}), {segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {3, 0, 0})}, kFuzzy);
  EXPECT_EQ(rest.size(), 2u);
  EXPECT_NEAR(totalLength(rest), 2.0, 1e-9);
}

TEST(OccEdgeBooleans, EdgeAgainstFaceAreaAndBoundary) {
  const TopoDS_Face face = rectangleFace(0, 0, 4, 4);
  // Crossing the interior without touching the boundary: inside the area, on no wire.
  const TopoDS_Edge inner = segment({1, 1, 0}, {3, 1, 0});
  EXPECT_TRUE(OCCUtilities::commonEdgeFace(inner, face, kFuzzy).empty());
  EXPECT_NEAR(totalLength(OCCUtilities::commonEdgeFaceArea(inner, face, kFuzzy)), 2.0, 1e-9);
  // Along the bottom side and beyond: 4 m lie on the boundary, 2 m outside the area.
  const TopoDS_Edge along = segment({-2, 0, 0}, {4, 0, 0});
  EXPECT_NEAR(totalLength(OCCUtilities::commonEdgeFace(along, face, kFuzzy)), 4.0, 1e-9);
  EXPECT_NEAR(totalLength(OCCUtilities::differenceEdgeFaceArea(along, face, kFuzzy)), 2.0, 1e-9);
  EXPECT_NEAR(totalLength(OCCUtilities::differenceEdgeWireArea(along, square(0, 0, 4), kFuzzy)), 2.0, 1e-9);
  EXPECT_EQ(OCCUtilities::commonFaceFace(face, rectangleFace(4, 0, 8, 4), kFuzzy).size(), 1u);
}

// Pairs told apart by their boxes give nothing without a boolean; pairs within the fuzzy value
// still meet, an edge with the face and with its side, wherever the drawing lies.
TEST(OccEdgeBooleans, OnlyPairsOutOfReachAreToldApartByTheirBoxes) {
  for (const gp_Vec offset : {gp_Vec(0, 0, 0), gp_Vec(5e5, 5e6, 0), gp_Vec(1e7, 1e7, 0)}) {
    const auto at = [&](double x, double y) { return gp_Pnt(x + offset.X(), y + offset.Y(), 0); };
    const TopoDS_Face face = rectangleFace(at(0, 0).X(), at(0, 0).Y(), at(4, 4).X(), at(4, 4).Y());
    struct Case {
      double y;          // the edge runs from x -2 to 6 at this y
      bool outOfReach;   // told apart by the boxes
      double onBoundary;  // its length on the face's boundary
    };
    for (const Case c : {Case{-0.0004, false, 4.0}, Case{-0.003, false, 0.0}, Case{-0.01, true, 0.0}, Case{-50.0, true, 0.0}, Case{2.0, false, 0.0}}) {
      const TopoDS_Edge edge = segment(at(-2, c.y), at(6, c.y));
      SCOPED_TRACE(::testing::Message() << "offset " << offset.X() << ", y " << c.y);
      EXPECT_EQ(OCCUtilities::edgeOutOfReachOfPlanarFace(edge, face, kFuzzy), c.outOfReach);
      EXPECT_NEAR(totalLength(OCCUtilities::commonEdgeFace(edge, face, kFuzzy)), c.onBoundary, 1e-3);
      EXPECT_NEAR(totalLength(OCCUtilities::commonEdgeEdge(edge, segment(at(0, 0), at(4, 0)), kFuzzy)), c.onBoundary,
                  1e-3);
      const double inArea = c.y == 2.0 ? 4.0 : c.onBoundary;
      EXPECT_NEAR(totalLength(OCCUtilities::commonEdgeFaceArea(edge, face, kFuzzy)), inArea, 1e-3);
    }
  }
}

TEST(OccEdgeBooleans, EdgeContainsEdge) {
  EXPECT_TRUE(OCCUtilities::EdgeContainsEdge(segment({0, 0, 0}, {1, 0, 0}), segment({0.5, 0, 0}, {2, 0, 0}), kFuzzy));
  EXPECT_FALSE(OCCUtilities::EdgeContainsEdge(segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {3, 0, 0}), kFuzzy));
}

}  // namespace
