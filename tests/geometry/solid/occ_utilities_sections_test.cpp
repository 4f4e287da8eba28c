// Sections by planes, splitting, coplanar fusion and the solids of composite shapes.

#include <algorithm>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_CompSolid.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"

namespace {

using occ_test::box;
using occ_test::facesOf;
using occ_test::square;

// Builds small axis-aligned boxes and squares, runs the OCCUtilities operations on them and
// compares the results with numbers worked out by hand. Areas and volumes show how much material
// comes back, while wire and edge counts show its form, so a result of the right size with a
// leftover seam or a lost hole still fails. The plane below, z = 1, cuts boxes with z from 0 to 2
// at mid-height. Where a test indexes into a list of several results, it adds them up or takes the
// larger one, so their order does not matter.
const gp_Pln kHorizontalAt1(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1));

// A face carries one outer wire plus one wire per hole, hence the minus one. The face must have
// its outer wire: with no wire at all this would give -1.
int holesOf(const TopoDS_Face& face) { return occ_test::countOf(face, TopAbs_WIRE) - 1; }

// Overlapping faces count twice here, so comparing the sum with the area of the source also
// catches pieces that overlap.
double totalArea(const std::vector<TopoDS_Face>& faces) {
  double area = 0.0;
  for (const TopoDS_Face& face : faces) area += OCCUtilities::computeArea(face);
  return area;
}

TopoDS_Solid boxWithThroughHole() {
  // The cutter spans z from -1 to 3 while the block spans 0 to 2. Reaching past both ends makes
  // the hole go right through and avoids cutter faces that coincide with the block's top and
  // bottom.
  const TopoDS_Shape cut = BRepAlgoAPI_Cut(box(0, 0, 0, 4, 4, 2), box(1, 1, -1, 2, 2, 4)).Shape();
  // The boolean hands back a general shape that may wrap its solid in a compound, so the solid has
  // to be searched for. The loop leaves on its first pass; a null solid is returned only if the
  // cut holds none.
  for (TopExp_Explorer it(cut, TopAbs_SOLID); it.More(); it.Next()) return TopoDS::Solid(it.Current());
  return TopoDS_Solid();
}

TEST(OccSectionSolidsByPlane, AdjacentBoxesGiveOneRectangle) {
  const auto faces = OCCUtilities::sectionSolidsByPlane({box(0, 0, 0, 2, 1, 2), box(2, 0, 0, 3, 1, 2)}, kHorizontalAt1);
  ASSERT_EQ(faces.size(), 1u);
  // The boxes meet at x = 2, so the section is 2 x 1 plus 3 x 1.
  EXPECT_NEAR(OCCUtilities::computeArea(faces[0]), 5.0, 1e-6);
  EXPECT_EQ(occ_test::countOf(faces[0], TopAbs_EDGE), 4);  // unified: no edge left where they met
}

TEST(OccSectionSolidsByPlane, ThroughHoleGivesAHoledFace) {
  const auto faces = OCCUtilities::sectionSolidsByPlane({boxWithThroughHole()}, kHorizontalAt1);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(holesOf(faces[0]), 1);
  // 4 x 4 of the block less the 2 x 2 hole.
  EXPECT_NEAR(OCCUtilities::computeArea(faces[0]), 12.0, 1e-6);
}

TEST(OccSectionSolidsByPlane, ConcaveSolidKeepsItsNotch) {
  // An L-shaped prism: its section must be the L (area 3), not its hull.
  const TopoDS_Shape l = BRepAlgoAPI_Cut(box(0, 0, 0, 2, 2, 2), box(1, 1, -1, 2, 2, 4)).Shape();
  std::vector<TopoDS_Solid> solids;
  OCCUtilities::retrieveSolidsOfShape(l, solids);
  ASSERT_EQ(solids.size(), 1u);
  const auto faces = OCCUtilities::sectionSolidsByPlane(solids, kHorizontalAt1);
  ASSERT_EQ(faces.size(), 1u);
  // The 2 x 2 square less its 1 x 1 corner. The hull would have area 3.5, so the tolerance tells
  // the two apart.
  EXPECT_NEAR(OCCUtilities::computeArea(faces[0]), 3.0, 1e-6);
}

TEST(OccSectionSolidsByPlane, PlaneMissingEverythingGivesNothing) {
  // The box ends at z = 1, well below the plane at z = 5.
  EXPECT_TRUE(OCCUtilities::sectionSolidsByPlane({box(0, 0, 0, 1, 1, 1)}, gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1))).empty());
  EXPECT_TRUE(OCCUtilities::sectionSolidsByPlane({}, kHorizontalAt1).empty());
}

TEST(OccSectionFaceByPlane, GivesTheCrossingEdge) {
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 2));
  // The plane x = 1 halves the square (0,0)-(2,2), crossing it from (1,0) to (1,2), which gives
  // the length of 2.
  const auto edges = OCCUtilities::sectionFaceByPlane(face, gp_Pln(gp_Pnt(1, 0, 0), gp_Dir(1, 0, 0)));
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(edges[0]), 2.0, 1e-6);
}

struct SplitCase {
  const char* name;
  TopoDS_Face face;
  std::vector<gp_Pln> planes;
  std::size_t pieces;
  int holes;  // over all pieces
};

// Runs while the parameterised suite is being set up, before the tests themselves start, so the
// faces and planes are already built when a test reads its case.
std::vector<SplitCase> splitCases() {
  const TopoDS_Face plain = OCCUtilities::buildFaceFrom(square(0, 0, 4));
  // The hole covers x from 2.5 to 3.5, wholly to the right of the plane x = 2. That split
  // therefore gives one plain piece of area 8 and one holed piece of area 7.
  const TopoDS_Face holed = OCCUtilities::buildFaceFrom(square(0, 0, 4), {square(2.5, 1, 1, true)});
  const gp_Pln middle(gp_Pnt(2, 0, 0), gp_Dir(1, 0, 0));
  return {
      {"square_by_one_plane", plain, {middle}, 2, 0},
      {"square_by_two_crossing_planes", plain, {middle, gp_Pln(gp_Pnt(0, 2, 0), gp_Dir(0, 1, 0))}, 4, 0},
      {"plane_missing_the_face", plain, {gp_Pln(gp_Pnt(9, 0, 0), gp_Dir(1, 0, 0))}, 1, 0},
      // The piece with the hole keeps it: the hole is not handed back as a face of its own.
      {"holed_square_plane_missing_the_hole", holed, {middle}, 2, 1},
  };
}

class OccSplitFace : public ::testing::TestWithParam<SplitCase> {};

TEST_P(OccSplitFace, PiecesKeepTheirHolesAndTheArea) {
  const SplitCase& c = GetParam();
  const auto pieces = OCCUtilities::splitFace(c.face, c.planes, 0.001);
  ASSERT_EQ(pieces.size(), c.pieces);
  int holes = 0;
  for (const TopoDS_Face& piece : pieces) holes += holesOf(piece);
  EXPECT_EQ(holes, c.holes);
  // Splitting must neither lose nor duplicate area: the pieces add up to 16 for the plain square
  // and 15 for the holed one.
  EXPECT_NEAR(totalArea(pieces), OCCUtilities::computeArea(c.face), 1e-6);
}

// The case name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faces, OccSplitFace, ::testing::ValuesIn(splitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccFuseCoplanarFaces, MergesTouchingSquaresAndKeepsAFarOne) {
  EXPECT_TRUE(OCCUtilities::fuseCoplanarFaces({}, 0.001).empty());
  const TopoDS_Face a = OCCUtilities::buildFaceFrom(square(0, 0, 1));
  // IsSame compares the underlying shape and its location, not the geometry, so a lone face must
  // come back as itself and not as a rebuilt copy.
  EXPECT_TRUE(OCCUtilities::fuseCoplanarFaces({a}, 0.001)[0].IsSame(a));
  const auto fused = OCCUtilities::fuseCoplanarFaces(
      {a, OCCUtilities::buildFaceFrom(square(1, 0, 1)), OCCUtilities::buildFaceFrom(square(10, 0, 1))}, 0.001);
  ASSERT_EQ(fused.size(), 2u);
  EXPECT_NEAR(totalArea(fused), 3.0, 1e-6);
  // Two plain rectangles have 4 edges each. If the long sides of the merged 2 x 1 rectangle were
  // still split at x = 1, it would have 6 edges and the sum would be 10.
  EXPECT_EQ(occ_test::countOf(fused[0], TopAbs_EDGE) + occ_test::countOf(fused[1], TopAbs_EDGE), 8);
}

// Faces are fused group by group; a face given last that bridges two earlier, separate squares
// must still join them into one: (0,0)-(1,1) and (2,0)-(3,1) are bridged by (1,0)-(2,1) into one
// 3 x 1 rectangle, while (0,5)-(1,6) stays apart.
TEST(OccFuseCoplanarFaces, LateFaceBridgesEarlierGroups) {
  const auto fused = OCCUtilities::fuseCoplanarFaces(
      {OCCUtilities::buildFaceFrom(square(0, 0, 1)), OCCUtilities::buildFaceFrom(square(0, 5, 1)),
       OCCUtilities::buildFaceFrom(square(2, 0, 1)), OCCUtilities::buildFaceFrom(square(1, 0, 1))},
      0.001);
  ASSERT_EQ(fused.size(), 2u);
  EXPECT_NEAR(totalArea(fused), 4.0, 1e-6);
  const std::vector<double> areas{OCCUtilities::computeArea(fused[0]), OCCUtilities::computeArea(fused[1])};
  // The larger of the two must be the bridged 3 x 1 rectangle. The total of 4 alone would also fit
  // two rectangles of area 2.
  EXPECT_NEAR(std::max(areas[0], areas[1]), 3.0, 1e-6);
  EXPECT_EQ(occ_test::countOf(fused[0], TopAbs_EDGE) + occ_test::countOf(fused[1], TopAbs_EDGE), 8);
}

TEST(OccFuseCoplanarSolidFaces, MergesTheFacesOfTwoFusedBoxes) {
  std::vector<TopoDS_Solid> solids;
  OCCUtilities::retrieveSolidsOfShape(BRepAlgoAPI_Fuse(box(0, 0, 0, 1, 1, 1), box(1, 0, 0, 1, 1, 1)).Shape(), solids);
  ASSERT_EQ(solids.size(), 1u);
  const TopoDS_Solid merged = OCCUtilities::fuseCoplanarSolidFaces(solids[0]);
  ASSERT_FALSE(merged.IsNull());
  // The fused solid starts with 10 faces: two ends, and four long sides each split in two at x =
  // 1. Merging the coplanar halves leaves the 6 faces of a plain 2 x 1 x 1 box.
  EXPECT_EQ(occ_test::countOf(merged, TopAbs_FACE), 6);
  EXPECT_NEAR(OCCUtilities::computeVolume(merged), 2.0, 1e-6);
  EXPECT_TRUE(OCCUtilities::fuseCoplanarSolidFaces(TopoDS_Solid()).IsNull());
}

// Each solid is given a volume of its own, so the list of volumes reveals which source every entry
// came from and in what order the sources are visited.
TEST(OccRetrieveSolids, CompoundGivesCompSolidThenSolidThenSewnFaces) {
  BRep_Builder builder;
  TopoDS_CompSolid compSolid;
  builder.MakeCompSolid(compSolid);
  builder.Add(compSolid, box(10, 0, 0, 1, 1, 1));
  builder.Add(compSolid, box(12, 0, 0, 2, 1, 1));
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, box(0, 0, 0, 3, 1, 1));
  builder.Add(compound, compSolid);
  // These six faces go in loose, without a shell or solid around them, so the box of volume 4 can
  // only appear if they are sewn together.
  for (const TopoDS_Face& face : facesOf(box(20, 0, 0, 4, 1, 1))) builder.Add(compound, face);

  std::vector<TopoDS_Solid> solids{box(0, 0, 0, 9, 1, 1)};  // appended to, never cleared
  OCCUtilities::retrieveSolidsOfShape(compound, solids);
  ASSERT_EQ(solids.size(), 5u);
  // The 9 was in the list beforehand, 1 and 2 come from the comp-solid, 3 is the direct solid and
  // 4 the sewn one. The direct solid was added to the compound before the comp-solid, yet comes
  // after it.
  const double volumes[] = {9, 1, 2, 3, 4};
  for (std::size_t k = 0; k < solids.size(); ++k) EXPECT_NEAR(OCCUtilities::computeVolume(solids[k]), volumes[k], 1e-6) << k;

  std::vector<TopoDS_Solid> none;
  // A single face encloses no volume and a null shape has nothing to visit, so neither may append
  // anything.
  OCCUtilities::retrieveSolidsOfShape(OCCUtilities::buildFaceFrom(square(0, 0, 1)), none);
  OCCUtilities::retrieveSolidsOfShape(TopoDS_Shape(), none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
