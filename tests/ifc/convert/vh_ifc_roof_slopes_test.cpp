// Roof slopes from roof solids: tilted plates of constant thickness, gables, flat and vertical
// plates, small faces and groups of more than two parallel faces.
#include <gtest/gtest.h>

#include <cmath>

#include <BRepBuilderAPI_Transform.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <ifcpp/IFC4/include/IfcRoof.h>

#include "ifc/convert/vh_ifc_roof_slopes.h"
#include "ifc_model_test_support.h"

namespace {

using ifcmodeltest::box;

// A plate 6 x 4 and `thickness` thick, tilted about the X axis by `degrees`, its low edge at z 3.
TopoDS_Solid tiltedPlate(double degrees, double thickness, double x = 0.0) {
  gp_Trsf tilt;
  tilt.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), degrees * M_PI / 180.0);
  gp_Trsf lift;
  lift.SetTranslation(gp_Vec(x, 0, 3.0));
  return TopoDS::Solid(BRepBuilderAPI_Transform(box(gp_Pnt(0, 0, 0), 6, 4, thickness), lift * tilt, true).Shape());
}

std::shared_ptr<VhIfcEngine::OCC_ProductShapeData> roofOf(const std::shared_ptr<IfcRoof>& roof,
                                                          std::vector<TopoDS_Shape> bodies) {
  return ifcmodeltest::shapeData({ifcmodeltest::rep(L"Body", std::move(bodies))}, {}, roof);
}

TEST(RoofSlopes, APlateGivesItsLowerFaceAsTheSlopeWithItsThickness) {
  const auto roof = std::make_shared<IfcRoof>(5);
  const IfcRoofSlopeGroups groups = computeRoofSlopeData(roofOf(roof, {tiltedPlate(30.0, 0.25)}));
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].slopes.size(), 1u);
  const IfcRoofSlopeData& slope = *groups[0].slopes[0];
  EXPECT_NEAR(slope.thickness, 0.25, 1e-9);
  EXPECT_NEAR(slope.lowestZ, 3.0, 1e-6) << "the bottom face's low edge";
  EXPECT_TRUE(slope.slope.hasOutline());
  EXPECT_NEAR(std::abs(slope.normal.Z()), std::cos(30.0 * M_PI / 180.0), 1e-9);
}

TEST(RoofSlopes, GablesFlatAndVerticalPlates) {
  const auto roof = std::make_shared<IfcRoof>(6);
  // Two plates falling to either side: two slopes.
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)));
  const TopoDS_Shape other = BRepBuilderAPI_Transform(tiltedPlate(35.0, 0.3), mirror, true).Shape();
  const IfcRoofSlopeGroups gable = computeRoofSlopeData(roofOf(roof, {tiltedPlate(35.0, 0.3), other}));
  ASSERT_EQ(gable.size(), 1u);
  EXPECT_EQ(gable[0].slopes.size(), 2u);
  // A flat slab still gives a slope (not sloped); a vertical plate gives none.
  const IfcRoofSlopeGroups flat = computeRoofSlopeData(roofOf(roof, {box(gp_Pnt(0, 0, 3), 6, 4, 0.2)}));
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_NEAR(flat[0].slopes[0]->thickness, 0.2, 1e-9);
  EXPECT_TRUE(computeRoofSlopeData(roofOf(roof, {box(gp_Pnt(0, 0, 3), 6, 0.2, 4)})).empty());
  EXPECT_TRUE(computeRoofSlopeData(nullptr).empty());
}

TEST(RoofSlopes, OfThreeParallelFacesTheTwoFarthestApartBoundTheSlab) {
  faceDataStr low, middle, high;
  low.plane = gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  middle.plane = gp_Pln(gp_Pnt(0, 0, 0.1), gp_Dir(0, 0, 1));
  high.plane = gp_Pln(gp_Pnt(0, 0, 0.3), gp_Dir(0, 0, -1));
  const auto a = std::make_shared<faceDataStr>(low), b = std::make_shared<faceDataStr>(middle),
             c = std::make_shared<faceDataStr>(high);
  const IfcRoofFacePair pair = selectRoofFacePair({b, a, c});
  EXPECT_EQ(pair.first, a);
  EXPECT_EQ(pair.second, c);
  EXPECT_NEAR(pair.distance, 0.3, 1e-12);
  EXPECT_EQ(selectRoofFacePair({a}).distance, -1.0) << "no pair of one face";
}

}  // namespace
