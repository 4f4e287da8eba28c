// Face building, the repair ladder, outer and inner wires, and faces assembled from loose wires.

#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include "occ_test_shapes.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

namespace {

using occ_test::countOf;
using occ_test::polygon;
using occ_test::square;

constexpr double kAreaTol = 1e-7;
constexpr double kRepair = 0.001;

// A face on the plane z = 0 holding exactly the given wires, as they are, without any repair.
TopoDS_Face rawFace(const std::vector<TopoDS_Wire>& wires) {
  TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), wires.front(), true).Face();
  BRep_Builder builder;
  for (std::size_t i = 1; i < wires.size(); ++i) {
    builder.Add(face, wires[i]);
  }
  return face;
}

TEST(OccBuildFace, RectangleAndNullWire) {
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(polygon({{0, 0, 1}, {4, 0, 1}, {4, 2, 1}, {0, 2, 1}}));
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(OCCUtilities::computeArea(face), 8.0, kAreaTol);
  gp_Pln plane;
  EXPECT_TRUE(OCCUtilities::computeFacePlane(face, plane));
  EXPECT_TRUE(OCCUtilities::buildFaceFrom(TopoDS_Wire()).IsNull());
}

struct HoleCase {
  const char* name;
  TopoDS_Wire hole;
};

class OccFaceWithHole : public ::testing::TestWithParam<HoleCase> {};

// 10 x 10 minus 2 x 2 is 96 m² whichever way the hole was wound: a hole wound like the outer wire
// is turned round, never taken as an island that would add its area.
TEST_P(OccFaceWithHole, AreaIsOuterMinusHole) {
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 10), {GetParam().hole});
  ASSERT_FALSE(face.IsNull());
  EXPECT_TRUE(OCCUtilities::isValidFace(face, 0.0));
  EXPECT_EQ(countOf(face, TopAbs_WIRE), 2);
  EXPECT_NEAR(OCCUtilities::computeArea(face), 96.0, kAreaTol);
  EXPECT_FALSE(OCCUtilities::isPointInside(face, gp_Pnt(3, 3, 0), kRepair));
  EXPECT_TRUE(OCCUtilities::isPointInside(face, gp_Pnt(1, 1, 0), kRepair));
}

INSTANTIATE_TEST_SUITE_P(Windings, OccFaceWithHole,
                         ::testing::Values(HoleCase{"wound_opposite", square(2, 2, 2, true)},
                                           HoleCase{"wound_like_outer", square(2, 2, 2, false)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccOuterWire, OuterIsChosenOverHolesAndHolesAreInner) {
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 10), {square(1, 1, 2), square(5, 5, 3)});
  ASSERT_EQ(countOf(face, TopAbs_WIRE), 3);
  const TopoDS_Wire outer = OCCUtilities::outerWireOf(face);
  EXPECT_NEAR(OCCUtilities::computeArea(outer), 100.0, kAreaTol);
  int inner = 0;
  for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
    const TopoDS_Wire wire = TopoDS::Wire(it.Current());
    const bool isOuter = wire.IsSame(outer);
    EXPECT_EQ(OCCUtilities::IsInnerWire(wire, face), !isOuter);
    inner += OCCUtilities::IsInnerWire(wire, face) ? 1 : 0;
  }
  EXPECT_EQ(inner, 2);
  EXPECT_FALSE(OCCUtilities::IsInnerWire(TopoDS_Wire(), face));
  EXPECT_TRUE(OCCUtilities::outerWireOf(TopoDS_Face()).IsNull());

  const TopoDS_Face single = OCCUtilities::buildFaceFrom(square(0, 0, 1));
  EXPECT_TRUE(OCCUtilities::outerWireOf(single).IsSame(TopoDS::Wire(TopExp_Explorer(single, TopAbs_WIRE).Current())));
}

TEST(OccFixFace, ValidFaceComesBackIdentical) {
  TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 10), {square(2, 2, 2)});
  const TopoDS_Face before = face;
  EXPECT_TRUE(OCCUtilities::fixFace(face, kRepair, kRepair, kRepair));
  EXPECT_TRUE(face.IsEqual(before));
  TopoDS_Face null;
  EXPECT_FALSE(OCCUtilities::fixFace(null, kRepair, kRepair, kRepair));
}

struct StrayWireCase {
  const char* name;
  TopoDS_Wire stray;
};

class OccFixFaceStrayWire : public ::testing::TestWithParam<StrayWireCase> {};

// A wire that cannot bound anything is dropped and the face keeps the rest of itself.
TEST_P(OccFixFaceStrayWire, DropsTheWireKeepsTheFace) {
  TopoDS_Face face = rawFace({square(0, 0, 10), GetParam().stray});
  ASSERT_EQ(countOf(face, TopAbs_WIRE), 2);
  ASSERT_FALSE(OCCUtilities::isValidFace(face, 0.0));
  ASSERT_TRUE(OCCUtilities::fixFace(face, kRepair, kRepair, kRepair));
  EXPECT_TRUE(OCCUtilities::isValidFace(face, 0.0));
  EXPECT_EQ(countOf(face, TopAbs_WIRE), 1);
  EXPECT_NEAR(OCCUtilities::computeArea(face), 100.0, kAreaTol);
}

INSTANTIATE_TEST_SUITE_P(
    Wires, OccFixFaceStrayWire,
    ::testing::Values(StrayWireCase{"open_three_edges", polygon({{3, 3, 0}, {5, 3, 0}, {5, 5, 0}, {3, 5, 0}}, false)},
                      StrayWireCase{"open_two_edges", polygon({{3, 3, 0}, {5, 3, 0}, {5, 5, 0}}, false)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OccFixFace, UnrepairableBowTieBecomesNull) {
  TopoDS_Face face = rawFace({polygon({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}})});
  const bool fixed = OCCUtilities::fixFace(face, kRepair, kRepair, kRepair);
  // Either the healers split the bow tie into something valid, or the face is given up.
  EXPECT_EQ(fixed, !face.IsNull());
  if (fixed) {
    EXPECT_TRUE(OCCUtilities::isValidFace(face, 0.0));
  }
}

TEST(OccRebuildFace, HoleSplittingTheFaceKeepsTheLargestPiece) {
  // A hole strip from x = 3 to 4 crossing the whole 10 x 10 face leaves 30 m² and 60 m².
  const TopoDS_Face face = rawFace({square(0, 0, 10), polygon({{3, -1, 0}, {3, 11, 0}, {4, 11, 0}, {4, -1, 0}})});
  const TopoDS_Face rebuilt = occ_internal::rebuildFaceFromOuterWire(face);
  ASSERT_FALSE(rebuilt.IsNull());
  EXPECT_NEAR(OCCUtilities::computeArea(rebuilt), 60.0, 1e-6);
}

struct FacesFromCase {
  const char* name;
  std::vector<TopoDS_Wire> wires;
  std::vector<double> areas;  // of the faces, in result order
  std::vector<int> wireCounts;
};

class OccComputeFacesFrom : public ::testing::TestWithParam<FacesFromCase> {};

TEST_P(OccComputeFacesFrom, AssignsHolesToTheirOuterWire) {
  const FacesFromCase& c = GetParam();
  const std::vector<TopoDS_Face> faces = OCCUtilities::computeFacesFrom(c.wires);
  ASSERT_EQ(faces.size(), c.areas.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_NEAR(OCCUtilities::computeArea(faces[i]), c.areas[i], 1e-6) << "face " << i;
    EXPECT_EQ(countOf(faces[i], TopAbs_WIRE), c.wireCounts[i]) << "face " << i;
    EXPECT_TRUE(OCCUtilities::isValidFace(faces[i], 0.0)) << "face " << i;
  }
}

// An L of 36 m² (10 x 2 along x, 2 x 8 up y) and a triangle (1,1) (8,1) (1,8) whose vertices all lie
// in the L but whose middle pokes out over the notch: the L loses the triangle's part inside it,
// 6.5 m² in the foot and 5.5 m² in the leg, leaving 24 m².
TopoDS_Wire ell() {
  return polygon({{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {2, 2, 0}, {2, 10, 0}, {0, 10, 0}});
}
TopoDS_Wire pokingTriangle() { return polygon({{1, 8, 0}, {8, 1, 0}, {1, 1, 0}}); }

INSTANTIATE_TEST_SUITE_P(
    Wires, OccComputeFacesFrom,
    ::testing::Values(
        FacesFromCase{"empty", {}, {}, {}},
        FacesFromCase{"disjoint_squares_larger_first", {square(0, 0, 1), square(5, 0, 2)}, {4, 1}, {1, 1}},
        FacesFromCase{"hole_listed_first", {square(2, 2, 2), square(0, 0, 10)}, {96}, {2}},
        // An island in a hole is a face of its own: the ring keeps one hole, the island stands alone.
        FacesFromCase{"island_in_hole", {square(0, 0, 10), square(2, 2, 6), square(4, 4, 2)}, {64, 4}, {2, 1}},
        FacesFromCase{"square_across_the_boundary", {square(0, 0, 10), square(8, 2, 4)}, {100, 16}, {1, 1}},
        FacesFromCase{"crossing_hole_cut_out", {ell(), pokingTriangle()}, {24}, {1}},
        FacesFromCase{"null_wire_ignored", {TopoDS_Wire(), square(0, 0, 1)}, {1}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
