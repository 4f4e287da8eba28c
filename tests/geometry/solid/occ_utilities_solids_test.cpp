// Solids sewn from faces, and the repair of solids and shells.

#include <string>
#include <vector>

#include <BRepBuilderAPI_Sewing.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gtest/gtest.h>

#include "occ_test_shapes.h"
#include "geometry/solid/occ_utilities.h"

namespace {

using occ_test::box;
using occ_test::countOf;
using occ_test::facesOf;

// Sews the faces of simple boxes into solids and checks that healing keeps good shapes intact. The
// function below flips the orientation of every face without touching its geometry, which supplies
// the inward-pointing input for the sewing test. What buildSolidFrom hands back depends on the
// faces: one closed box gives a solid, two separate boxes a compound, and a lone face or no faces
// a null shape, so the tests check for null before they look at the type.
std::vector<TopoDS_Face> reversed(const std::vector<TopoDS_Face>& faces) {
  std::vector<TopoDS_Face> out;
  for (const TopoDS_Face& face : faces) {
    out.push_back(TopoDS::Face(face.Reversed()));
  }
  return out;
}

struct SewCase {
  const char* name;
  std::vector<TopoDS_Face> faces;
};

class OccBuildSolid : public ::testing::TestWithParam<SewCase> {};

// Six box faces, pointing out or all pointing in, sew into one solid whose volume is positive.
TEST_P(OccBuildSolid, SixFacesGiveOneOutwardSolid) {
  TopoDS_Shape result;
  OCCUtilities::buildSolidFrom(GetParam().faces, result, 1e-6);
  ASSERT_FALSE(result.IsNull());
  ASSERT_EQ(result.ShapeType(), TopAbs_SOLID);
  EXPECT_NEAR(OCCUtilities::computeVolume(TopoDS::Solid(result)), 24.0, 1e-9);
  // The centre of the 2 x 3 x 4 box, so a point in the interior counts as on the solid, not just
  // one on its surface.
  EXPECT_TRUE(OCCUtilities::isPointOn(TopoDS::Solid(result), gp_Pnt(1, 1.5, 2), 1e-6));
  EXPECT_FALSE(OCCUtilities::isPointOn(TopoDS::Solid(result), gp_Pnt(5, 5, 5), 1e-6));
}

// Both rows use the same box, so one set of expected values serves either orientation.
INSTANTIATE_TEST_SUITE_P(Boxes, OccBuildSolid,
                         ::testing::Values(SewCase{"outward", facesOf(box(0, 0, 0, 2, 3, 4))},
                                           SewCase{"inward", reversed(facesOf(box(0, 0, 0, 2, 3, 4)))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccBuildSolid, TwoBoxesGiveACompoundOfTwoSolids) {
  std::vector<TopoDS_Face> faces = facesOf(box(0, 0, 0, 1, 1, 1));
  // The second box starts at x = 5 while the first ends at x = 1. With no shared edges, sewing
  // cannot join them into one shell.
  const std::vector<TopoDS_Face> second = facesOf(box(5, 0, 0, 1, 1, 1));
  faces.insert(faces.end(), second.begin(), second.end());
  TopoDS_Shape result;
  OCCUtilities::buildSolidFrom(faces, result, 1e-6);
  ASSERT_FALSE(result.IsNull());
  EXPECT_EQ(result.ShapeType(), TopAbs_COMPOUND);
  EXPECT_EQ(countOf(result, TopAbs_SOLID), 2);
}

TEST(OccBuildSolid, FacesThatCloseNothingGiveNoSolid) {
  TopoDS_Shape result;
  OCCUtilities::buildSolidFrom({facesOf(box(0, 0, 0, 1, 1, 1)).front()}, result, 1e-6);
  EXPECT_TRUE(result.IsNull());
  OCCUtilities::buildSolidFrom({}, result, 1e-6);
  EXPECT_TRUE(result.IsNull());
  // Five faces sew into an open shell: it becomes a solid only if it closes, so at most the
  // shell itself comes back, never a closed volume.
  std::vector<TopoDS_Face> open = facesOf(box(0, 0, 0, 1, 1, 1));
  // Without its last face the box has an opening with four free edges.
  open.pop_back();
  OCCUtilities::buildSolidFrom(open, result, 1e-6);
  EXPECT_EQ(countOf(result, TopAbs_FACE), 5);
}

TEST(OccFixSolid, ValidSolidIsLeftAlone) {
  TopoDS_Solid solid = box(0, 0, 0, 1, 2, 3);
  // Copying a TopoDS_Solid copies a handle to the same underlying shape. IsEqual therefore fails
  // if the repair swaps in a rebuilt solid, even one with identical geometry.
  const TopoDS_Solid before = solid;
  EXPECT_TRUE(OCCUtilities::fixSolid(solid, 0.001, 0.001, 0.001));
  EXPECT_TRUE(solid.IsEqual(before));
  TopoDS_Solid null;
  EXPECT_FALSE(OCCUtilities::fixSolid(null, 0.001, 0.001, 0.001));
}

TEST(OccFixShell, ReturnsAHealedShell) {
  BRepBuilderAPI_Sewing sewing(1e-6);
  for (const TopoDS_Face& face : facesOf(box(0, 0, 0, 1, 1, 1))) {
    sewing.Add(face);
  }
  sewing.Perform();
  // The cast demands that sewing produced exactly a shell; another shape type would throw. Six
  // faces that share all their edges do sew into a single one.
  const TopoDS_Shell shell = TopoDS::Shell(sewing.SewedShape());
  const TopoDS_Shell fixed = OCCUtilities::fixShell(shell);
  ASSERT_FALSE(fixed.IsNull());
  // Healing must not drop or split a face of a shell that is already sound.
  EXPECT_EQ(countOf(fixed, TopAbs_FACE), 6);
  EXPECT_TRUE(OCCUtilities::fixShell(TopoDS_Shell()).IsNull());
}

}  // namespace
