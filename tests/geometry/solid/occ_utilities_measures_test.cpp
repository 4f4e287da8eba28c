// Areas, triangles, volumes, classifiers, normals and planes.

#include <numbers>
#include <string>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_face_area.h"
#include "occ_test_shapes.h"
#include "geometry/solid/occ_utilities.h"

namespace {

using occ_test::box;
using occ_test::facesOf;
using occ_test::polygon;
using occ_test::square;

// Measures small squares, boxes and a cylinder and compares areas, triangles, volumes, point
// positions, normals and planes with values known beforehand. Placed faces, point positions and
// wire normals are driven by tables; for placed faces each row gives a transformation, a flag and
// the plane where the result must lie. Several failure checks load the output with a known
// direction first and require it to be unchanged afterwards. This tolerance serves for lengths and
// areas and, in the direction comparisons, as an angle in radians.
constexpr double kTol = 1e-9;

// The length is twice the triangle's area and the direction follows the winding by the right-hand
// rule. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), so the area is 0.5.
gp_Vec cornerNormal(const Triangle3D& t) {
  const gp_Vec u(t.p1.x - t.p0.x, t.p1.y - t.p0.y, t.p1.z - t.p0.z);
  const gp_Vec v(t.p2.x - t.p0.x, t.p2.y - t.p0.y, t.p2.z - t.p0.z);
  return u.Crossed(v);
}

// The face moved by a location, as faces of placed IFC items and copied storeys are.
TopoDS_Face located(const TopoDS_Face& face, const gp_Trsf& trsf) {
  // Located attaches the transformation to the shape and leaves the surface underneath where it
  // was. Code that reads the surface or its mesh directly must therefore apply the location
  // itself.
  return TopoDS::Face(face.Located(TopLoc_Location(trsf)));
}

TEST(OccArea, ExactAndMeshAreasAgree) {
  const TopoDS_Face unit = OCCUtilities::buildFaceFrom(square(0, 0, 1));
  EXPECT_NEAR(computeAreaOfFace(unit), 1.0, kTol);
  EXPECT_NEAR(computeMeshAreaOfShape(unit), 1.0, kTol);
  const TopoDS_Wire wire = square(3, 3, 2.5);
  // Compared exactly, without a tolerance: the area of a wire has to be the very value obtained
  // from the face built from it, here about 6.25.
  EXPECT_EQ(OCCUtilities::computeArea(wire), OCCUtilities::computeArea(OCCUtilities::buildFaceFrom(wire)));
  EXPECT_EQ(computeAreaOfFace(TopoDS_Shape()), 0.0);
  EXPECT_EQ(computeMeshAreaOfShape(TopoDS_Shape()), 0.0);
  EXPECT_EQ(OCCUtilities::computeArea(TopoDS_Wire()), 0.0);
}

struct PlacedFaceCase {
  const char* name;
  gp_Trsf trsf;
  // Applied on top of the location; it turns the oriented side round without moving the face.
  bool reversed;
  gp_Pln plane;  // where the placed unit square lies, its normal on the face's oriented side
};

gp_Trsf translation(double dz) {
  gp_Trsf t;
  t.SetTranslation(gp_Vec(0, 0, dz));
  return t;
}

// A quarter turn about X also takes +Y to +Z, so the unit square ends up standing in the XZ plane.
gp_Trsf uprightAboutX() {
  gp_Trsf t;
  t.SetRotation(gp::OX(), std::numbers::pi / 2);  // +Z turns to -Y
  return t;
}

class OccPlacedFace : public ::testing::TestWithParam<PlacedFaceCase> {
protected:
  // Builds a new face on each call, so the triangles, the mesh area and the exact area in the test
  // below are obtained from separate shapes. The location is set first and the orientation flipped
  // after it.
  TopoDS_Face face() const {
    TopoDS_Face f = located(OCCUtilities::buildFaceFrom(square(0, 0, 1)), GetParam().trsf);
    return GetParam().reversed ? TopoDS::Face(f.Reversed()) : f;
  }
};

// Triangles are in model space and face out of the face's oriented side, whatever its location;
// the mesh area matches the exact one.
TEST_P(OccPlacedFace, TrianglesAreInModelSpaceAndFaceOutward) {
  const gp_Pln& plane = GetParam().plane;
  const std::vector<Triangle3D> triangles = OCCUtilities::computeTriangles(face());
  // A square cannot be covered by fewer than two triangles; a finer mesh is accepted.
  ASSERT_GE(triangles.size(), 2u);
  double area = 0.0;
  for (const Triangle3D& t : triangles) {
    const gp_Vec n = cornerNormal(t);
    area += n.Magnitude() / 2.0;
    for (const OdGePoint3d& p : {t.p0, t.p1, t.p2}) {
      // Fails when the location is left out: the triangles of the raised face would lie 5 away
      // from its plane.
      EXPECT_NEAR(plane.Distance(gp_Pnt(p.x, p.y, p.z)), 0.0, kTol);
    }
    // The winding has to follow the orientation flag. For a reversed face the plane's normal is
    // -Z, so triangles still wound for +Z would give a negative product.
    EXPECT_GT(n.Dot(gp_Vec(plane.Axis().Direction())), 0.0);
  }
  EXPECT_NEAR(area, 1.0, kTol);
  EXPECT_NEAR(computeMeshAreaOfShape(face()), 1.0, kTol);
  EXPECT_NEAR(computeAreaOfFace(face()), 1.0, kTol);
}

// Location and reversal are tried separately and together, so an error in one cannot be hidden by
// the other being absent.
INSTANTIATE_TEST_SUITE_P(
    Placements, OccPlacedFace,
    ::testing::Values(PlacedFaceCase{"forward", gp_Trsf(), false, gp_Pln(gp::Origin(), gp::DZ())},
                      PlacedFaceCase{"reversed", gp_Trsf(), true, gp_Pln(gp::Origin(), -gp::DZ())},
                      PlacedFaceCase{"raised", translation(5.0), false, gp_Pln(gp_Pnt(0, 0, 5), gp::DZ())},
                      PlacedFaceCase{"raised_reversed", translation(5.0), true, gp_Pln(gp_Pnt(0, 0, 5), -gp::DZ())},
                      PlacedFaceCase{"upright", uprightAboutX(), false, gp_Pln(gp::Origin(), -gp::DY())}),
    [](const auto& info) { return std::string(info.param.name); });

// A mesh is stored with the underlying face, which copies of a TopoDS_Face share, so meshing the
// argument in place would leave a triangulation that the check below finds. Both meshing calls
// have to come before it.
TEST(OccTriangles, CallersFaceKeepsNoMesh) {
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 1));
  ASSERT_FALSE(OCCUtilities::computeTriangles(face).empty());
  EXPECT_GT(computeMeshAreaOfShape(face), 0.0);
  TopLoc_Location location;
  EXPECT_TRUE(BRep_Tool::Triangulation(face, location).IsNull());
  EXPECT_TRUE(OCCUtilities::computeTriangles(TopoDS_Face()).empty());
  EXPECT_EQ(OCCUtilities::computeTriangles(square(0, 0, 2)).size(),
            OCCUtilities::computeTriangles(OCCUtilities::buildFaceFrom(square(0, 0, 2))).size());
}

TEST(OccVolume, BoxAndNull) {
  EXPECT_NEAR(OCCUtilities::computeVolume(box(1, 2, 3, 1, 2, 3)), 6.0, kTol);
  EXPECT_EQ(OCCUtilities::computeVolume(TopoDS_Solid()), 0.0);
}

// A point with the expected answers for the unit square at z = 0, given as face and as wire, and
// for a cube around it.
struct ClassifyCase {
  const char* name;
  gp_Pnt point;
  bool inside;  // strictly, on the face
  bool onFace;  // inside or on the face's boundary
  bool onSolid; // inside or on the boundary of the unit cube
};

class OccClassify : public ::testing::TestWithParam<ClassifyCase> {};

// The cube is lowered by 0.5 so that the square cuts it at half height, which lets the same points
// serve for both shapes.
TEST_P(OccClassify, InsideOutsideOn) {
  const ClassifyCase& c = GetParam();
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 1));
  EXPECT_EQ(OCCUtilities::isPointInside(face, c.point, 0.001), c.inside);
  EXPECT_EQ(OCCUtilities::isPointInside(square(0, 0, 1), c.point, 0.001), c.inside);
  EXPECT_EQ(OCCUtilities::isPointOn(face, c.point, 0.001), c.onFace);
  EXPECT_EQ(OCCUtilities::isPointOn(box(0, 0, -0.5, 1, 1, 1), c.point, 0.001), c.onSolid);
}

// The point at x = 1.0005 is 0.0005 outside, within the tolerance of 0.001, so it counts as on the
// boundary and not as inside. The last point is 0.25 above the square and is still expected to be
// on the face: its height above the plane does not count.
INSTANTIATE_TEST_SUITE_P(Points, OccClassify,
                         ::testing::Values(ClassifyCase{"centre", {0.5, 0.5, 0}, true, true, true},
                                           ClassifyCase{"on_edge", {1.0, 0.5, 0}, false, true, true},
                                           ClassifyCase{"at_corner", {0.0, 0.0, 0}, false, true, true},
                                           ClassifyCase{"within_tolerance_outside", {1.0005, 0.5, 0}, false, true, true},
                                           ClassifyCase{"outside", {2.0, 0.5, 0}, false, false, false},
                                           ClassifyCase{"on_cube_side", {1.0, 0.5, 0.25}, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The generous tolerance of 1 changes nothing: a null shape has no inside and no boundary.
TEST(OccClassify, NullShapesAreNeverInside) {
  EXPECT_FALSE(OCCUtilities::isPointInside(TopoDS_Face(), gp::Origin(), 1.0));
  EXPECT_FALSE(OCCUtilities::isPointInside(TopoDS_Wire(), gp::Origin(), 1.0));
  EXPECT_FALSE(OCCUtilities::isPointOn(TopoDS_Face(), gp::Origin(), 1.0));
  EXPECT_FALSE(OCCUtilities::isPointOn(TopoDS_Solid(), gp::Origin(), 1.0));
}

TEST(OccNormals, FaceNormalFollowsOrientation) {
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 1));
  gp_Dir normal;
  ASSERT_TRUE(OCCUtilities::computeFaceNormal(face, normal));
  EXPECT_TRUE(normal.IsEqual(gp::DZ(), kTol));
  // Reversing the face leaves its surface alone, so the normal must be turned by the orientation
  // flag.
  ASSERT_TRUE(OCCUtilities::computeFaceNormal(TopoDS::Face(face.Reversed()), normal));
  EXPECT_TRUE(normal.IsEqual(-gp::DZ(), kTol));
  gp_Dir untouched = gp::DX();
  EXPECT_FALSE(OCCUtilities::computeFaceNormal(TopoDS_Face(), untouched));
  EXPECT_TRUE(untouched.IsEqual(gp::DX(), 0.0));
}

TEST(OccNormals, MajorFaceNormalIsThatOfTheFirstLargestFace) {
  // 1 x 2 x 3: the two 2 x 3 faces lie across X; the box lists the one at x = 0 first.
  const TopoDS_Solid solid = box(0, 0, 0, 1, 2, 3);
  gp_Dir normal;
  ASSERT_TRUE(OCCUtilities::computeMajorFaceNormal(solid, normal));
  gp_Dir first;
  ASSERT_TRUE(OCCUtilities::computeFaceNormal(facesOf(solid).front(), first));
  // The two 2 x 3 faces tie at area 6 and point in opposite directions. IsEqual is sensitive to
  // the sign, so it fails if the later face wins the tie; the parallel check after it would accept
  // either.
  EXPECT_TRUE(normal.IsEqual(first, kTol));
  EXPECT_TRUE(normal.IsParallel(gp::DX(), kTol));

  // Over several solids the largest face of all wins: the 4 x 5 faces of the second box.
  ASSERT_TRUE(OCCUtilities::computeMajorFaceNormal({solid, box(5, 0, 0, 4, 5, 1)}, normal));
  // The second box has faces of 4 * 5 = 20 against 6 in the first. Either Z direction is accepted
  // here.
  EXPECT_TRUE(normal.IsParallel(gp::DZ(), kTol));

  TopoDS_Solid empty;
  // Gives a solid that is not null but has no faces, so there is no largest face to take the
  // normal from.
  BRep_Builder().MakeSolid(empty);
  gp_Dir untouched = gp::DY();
  EXPECT_FALSE(OCCUtilities::computeMajorFaceNormal(empty, untouched));
  EXPECT_TRUE(untouched.IsEqual(gp::DY(), 0.0));
}

struct WireNormalCase {
  const char* name;
  TopoDS_Wire wire;
  bool found;
  // What the output must hold after the call; when nothing is found, this is the value it was
  // loaded with before.
  gp_Dir normal;
};

class OccWireNormal : public ::testing::TestWithParam<WireNormalCase> {};

TEST_P(OccWireNormal, TakenAtTheFirstRealCorner) {
  gp_Dir normal = gp::DX();
  EXPECT_EQ(OCCUtilities::computeNormalDirectionOf(GetParam().wire, normal), GetParam().found);
  EXPECT_TRUE(normal.IsEqual(GetParam().normal, kTol));
}

// In the third wire the point (1,0) lies on a straight run and is passed over, so (2,0) is the
// first corner. In the last one the edges at (1,0) run along (1,0) and (0,-1), whose cross product
// is 1 * -1 - 0 * 0 = -1, hence the downward normal.
INSTANTIATE_TEST_SUITE_P(
    Wires, OccWireNormal,
    ::testing::Values(
        WireNormalCase{"collinear", polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false), false, gp::DX()},
        WireNormalCase{"square_ccw", square(0, 0, 1), true, gp::DZ()},
        WireNormalCase{"straight_start_then_corner", polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}), true,
                       gp::DZ()},
        // Counter-clockwise, but the first corner at (1,0) turns right: the normal points down.
        WireNormalCase{"concave_first_corner", polygon({{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {3, -1, 0}, {3, 2, 0}, {0, 2, 0}}),
                       true, -gp::DZ()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OccPlanes, OnlyPlanarFacesHaveAPlane) {
  gp_Pln plane;
  // The last argument is the height of the square, which the plane's location must reproduce.
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(square(0, 0, 1, false, 2.0));
  ASSERT_TRUE(OCCUtilities::computeFacePlane(face, plane));
  EXPECT_NEAR(plane.Location().Z(), 2.0, kTol);
  // IsParallel accepts both signs, so the test does not fix which way the plane's axis points.
  EXPECT_TRUE(plane.Axis().Direction().IsParallel(gp::DZ(), kTol));
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
  // The first face of the cylinder is its curved side; the flat caps would have a plane.
  EXPECT_FALSE(OCCUtilities::computeFacePlane(facesOf(cylinder).front(), plane));
  EXPECT_FALSE(OCCUtilities::computeFacePlane(TopoDS_Face(), plane));
}

}  // namespace
