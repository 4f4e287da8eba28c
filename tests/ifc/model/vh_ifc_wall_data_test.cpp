// Building elements and walls: width from the package, the containing storey, the location line
// (axis edge or hull of the bottom slice) and the footprint rectangle, near the origin and at
// drawing coordinates.

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>

#include <ifcpp/IFC4/include/IfcBuilding.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc_model_test_support.h"

using namespace ifcmodeltest;

namespace {

// The tests that loop over these move x by the offset and y by half of it. At 1e7 neighbouring
// doubles lie about 2e-9 apart, so results there are compared with a tolerance of 1e-6 or as a
// ratio, not with an absolute 1e-9.
const double kOffsets[] = {0.0, 5e6, 1e7};

// Makes a wall without openings and stores the bounding box computed from the same shape data. The
// box has to be there before ComputeWallLocationLine is called, which returns a null edge without
// it. The location line itself is left for the caller to set.
std::shared_ptr<VhIfcWallData> wallOf(const std::shared_ptr<IfcWall>& wall, const ShapeData& data,
                                      std::shared_ptr<clsVhIfcThermalPackageData> package = nullptr) {
  auto w = std::make_shared<VhIfcWallData>(wall, data, std::move(package), VhIfcBuildingElementData::Openings_t{});
  Bnd_Box box;
  VhIfcProductData::computeBoundingBoxOf(data, box);
  w->SetBBox(box);
  return w;
}

// A wall over the outline (plan points at z 0), 3 m high, moved by (dx, dy); its axis curves
// as given.
std::shared_ptr<VhIfcWallData> prismWall(const std::shared_ptr<IfcWall>& wall, std::vector<gp_Pnt> outline,
                                         double dx, double dy, std::vector<TopoDS_Wire> axis = {}) {
  // The outline is a copy, so it can be moved in place. The axis wires are not moved: a caller
  // that wants them at the offset must build them there.
  for (gp_Pnt& p : outline) p.Translate(gp_Vec(dx, dy, 0));
  std::vector<Rep> reps = {rep(L"Body", {prism(outline, 3.0)})};
  if (!axis.empty()) reps.push_back(rep(L"Axis", {}, L"Curve2D", axis));
  auto w = wallOf(wall, shapeData(reps, {}, wall));
  // Comes after wallOf because the computation reads the stored box. The result is not kept by the
  // call, so it is handed back to the wall explicitly.
  w->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(w));
  return w;
}

// Cuts at z 0.5, inside the 3 m height of the test walls. Gives -1 when there is no face and also
// when there are several, so a footprint split into pieces cannot pass for a single rectangle.
double footprintArea(const std::shared_ptr<VhIfcWallData>& wall) {
  const auto faces = VhIfcWallData::getWallFootprints(wall, gp_Pln(gp_Pnt(0, 0, 0.5), gp_Dir(0, 0, 1)));
  return faces.size() == 1 ? localAreaOf(faces.front()) : -1.0;
}

}  // namespace

TEST(VhIfcBuildingElementData, GeometricWidthFromThePackage) {
  auto layered = std::make_shared<clsVhIfcThermalPackageData>();
  // Two layers of 0.1 and 0.2 must add up to a width of 0.3. The 9 set on the package itself would
  // show at once if it were read instead.
  for (double t : {0.1, 0.2}) {
    auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
    layer->thickness = t;
    layered->layers.push_back(layer);
  }
  layered->thickness = 9;  // read only without layers
  auto plain = std::make_shared<clsVhIfcThermalPackageData>();
  plain->thickness = 0.25;
  const struct {
    std::shared_ptr<clsVhIfcThermalPackageData> package;
    double width;
  } cases[] = {{layered, 0.3}, {plain, 0.25}, {nullptr, 0.0}};
  for (const auto& c : cases) {
    // The last case passes no package: the width is then 0 and the accessor returns null, so
    // callers have to expect a null package.
    VhIfcBuildingElementData element(std::make_shared<IfcWall>(1), nullptr, c.package, {});
    EXPECT_NEAR(element.geometricWidth(), c.width, 1e-12);
    EXPECT_EQ(element.thermalPackageData(), c.package);
  }
}

TEST(VhIfcBuildingElementData, StoreyThroughContainmentAndDecomposition) {
  auto storey = std::make_shared<IfcBuildingStorey>(10);
  auto building = std::make_shared<IfcBuilding>(11);
  auto space = std::make_shared<IfcSpace>(12);
  auto aggregate = std::make_shared<IfcRelAggregates>(13);
  aggregate->m_RelatingObject = storey;
  // Links the space to the storey through the inverse side, which is the direction a search
  // upwards from the wall takes: wall, containment relation, space, aggregate, storey.
  space->m_Decomposes_inverse.push_back(aggregate);
  // The wall's inverse list holds weak pointers, so a relation owned by this lambda alone would
  // expire on return. Putting it into keep holds it alive for as long as the caller's vector
  // lives.
  const auto contained = [](const std::shared_ptr<IfcSpatialElement>& where,
                            std::vector<std::shared_ptr<IfcRelContainedInSpatialStructure>>& keep) {
    auto wall = std::make_shared<IfcWall>(20);
    auto relation = std::make_shared<IfcRelContainedInSpatialStructure>(21);
    relation->m_RelatingStructure = where;
    keep.push_back(relation);
    wall->m_ContainedInStructure_inverse.push_back(relation);
    return wall;
  };
  std::vector<std::shared_ptr<IfcRelContainedInSpatialStructure>> keep;
  auto gone = std::make_shared<IfcWall>(30);
  // A default-constructed weak pointer locks to null, which stands for a relation that has been
  // destroyed. The lookup must pass over it and end without a storey.
  gone->m_ContainedInStructure_inverse.push_back(std::weak_ptr<IfcRelContainedInSpatialStructure>());
  const struct {
    const char* name;
    std::shared_ptr<IfcWall> wall;
    std::shared_ptr<IfcBuildingStorey> storey;
  } cases[] = {
      {"in the storey", contained(storey, keep), storey},
      {"in a space of the storey", contained(space, keep), storey},
      {"in the building", contained(building, keep), nullptr},
      {"expired relation", gone, nullptr},
  };
  for (const auto& c : cases) {
    VhIfcBuildingElementData element(c.wall, nullptr, nullptr, {});
    // Compares pointers, so the very same storey object must come back, not one with equal
    // contents.
    EXPECT_EQ(element.Storey(), c.storey) << c.name;
  }
  // An element without an IFC object is allowed and simply has no storey.
  EXPECT_EQ(VhIfcBuildingElementData(nullptr, nullptr, nullptr, {}).Storey(), nullptr);
}

TEST(VhIfcWallData, LocationLineFromOneAxisEdge) {
  auto ifc = std::make_shared<IfcWall>(1);
  // The axis is 7 long and runs at y 0.15, while the body is 5 long with sides at 0 and 0.3. A
  // length of 7 can therefore come from the axis edge alone and not from a side of the body.
  const TopoDS_Wire axis = polyline({gp_Pnt(0, 0.15, 0), gp_Pnt(7, 0.15, 0)});
  auto wall = prismWall(ifc, {gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5, 0.3, 0), gp_Pnt(0, 0.3, 0)}, 0, 0, {axis});
  ASSERT_EQ(wall->EdgeAxis().Extent(), 1);
  // IsSame compares the underlying shape and its location but not the orientation, so the line may
  // be reversed and still match.
  EXPECT_TRUE(wall->LocationLine().IsSame(wall->EdgeAxis().First()));  // whatever the solids say
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(wall->LocationLine()), 7.0, 1e-9);
  EXPECT_NEAR(wall->Direction().X(), 1.0, 1e-12);
  EXPECT_EQ(wall->Direction().Z(), 0.0);
}

TEST(VhIfcWallData, LocationLineFromTheHullOfTheBottomSlice) {
  auto ifc = std::make_shared<IfcWall>(1);
  // Two axis edges do not make a line: the longest side of the slice's hull does.
  const TopoDS_Wire twoEdges = polyline({gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(5, 0, 0)});
  for (double offset : kOffsets) {
    SCOPED_TRACE(offset);
    // The body moves with the offset while the two axis edges stay at the origin. That does no
    // harm here, since it is their number that sends the computation to the hull.
    auto wall = prismWall(ifc, {gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5, 0.3, 0), gp_Pnt(0, 0.3, 0)}, offset,
                          offset / 2, {twoEdges});
    ASSERT_EQ(wall->EdgeAxis().Extent(), 2);
    const TopoDS_Edge line = wall->LocationLine();
    ASSERT_FALSE(line.IsNull());
    // Checked as a ratio to the true length 5, so the tolerance of 1e-9 is relative.
    EXPECT_NEAR(OCCUtilities::getLengthOfEdge(line) / 5.0, 1.0, 1e-9);
    const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(line));
    const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(line));
    EXPECT_NEAR(a.Y(), b.Y(), 1e-6);  // one of the two long sides
    // Removing the y offset leaves 0 for the near side or 0.3 for the far one. Both are 5 long, so
    // either may be picked as the longest and the test accepts both.
    const double side = a.Y() - offset / 2;
    EXPECT_TRUE(std::fabs(side) < 1e-6 || std::fabs(side - 0.3) < 1e-6) << side;
    EXPECT_NEAR(a.Z(), 0.0, 1e-9);
  }
  // No box stored yet: no line.
  auto unboxed = std::make_shared<VhIfcWallData>(
      ifc, shapeData({rep(L"Body", {box(gp_Pnt(0, 0, 0), 5, 0.3, 3)})}, {}, ifc), nullptr,
      VhIfcBuildingElementData::Openings_t{});
  // Built directly and not through wallOf, which would have stored a box. The body is present, so
  // the null edge comes from the absent box alone.
  EXPECT_TRUE(VhIfcWallData::ComputeWallLocationLine(unboxed).IsNull());
}

TEST(VhIfcWallData, FootprintRectangles) {
  auto ifc = std::make_shared<IfcWall>(1);
  struct Case {
    const char* name;
    std::vector<gp_Pnt> outline;
    double area;  // -1: no footprint
  };
  // The expected area is the extent along the wall times the thickness. For the parallelogram x
  // runs from 0 to 5.3, giving 5.3 * 0.3 = 1.59, although the slice itself covers just 5 * 0.3 =
  // 1.5.
  const Case cases[] = {
      {"straight", {gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5, 0.3, 0), gp_Pnt(0, 0.3, 0)}, 1.5},
      // The long faces end at 5 and 5.5: the rectangle reaches the further end.
      {"slanted end", {gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5.5, 0.3, 0), gp_Pnt(0, 0.3, 0)}, 5.5 * 0.3},
      // Both ends slanted the same way: each end squared off at its further corner.
      {"parallelogram", {gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5.3, 0.3, 0), gp_Pnt(0.3, 0.3, 0)}, 5.3 * 0.3},
      // Extra corners on a straight run are dropped before the sides are measured.
      {"collinear corners",
       {gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5, 0.3, 0), gp_Pnt(3, 0.3, 0), gp_Pnt(0, 0.3, 0)},
       1.5},
      {"three corners", {gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(0, 0.3, 0)}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double offset : kOffsets) {
      SCOPED_TRACE(offset);
      // The axis is given at the offset because prismWall moves the outline only. Being a single
      // edge, it becomes the location line and fixes the direction along X whatever the outline
      // looks like.
      auto wall = prismWall(ifc, c.outline, offset, offset / 2,
                            {polyline({gp_Pnt(offset, offset / 2, 0), gp_Pnt(offset + 5, offset / 2, 0)})});
      const double area = footprintArea(wall);
      if (c.area < 0) {
        // Exact comparison is fine here: -1.0 is the marker returned by footprintArea and not a
        // computed value.
        EXPECT_EQ(area, -1.0);
      } else {
        EXPECT_NEAR(area / c.area, 1.0, 1e-9);
      }
    }
  }
}

TEST(VhIfcWallData, FootprintWithoutPointsOrDirection) {
  auto ifc = std::make_shared<IfcWall>(1);
  // Without an axis the location line comes from the hull of the bottom slice, so the wall starts
  // out with a usable direction.
  auto wall = prismWall(ifc, {gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5, 0.3, 0), gp_Pnt(0, 0.3, 0)}, 0, 0);
  // A plane above the wall cuts nothing.
  EXPECT_TRUE(VhIfcWallData::getWallFootprints(wall, gp_Pln(gp_Pnt(0, 0, 10), gp_Dir(0, 0, 1))).empty());
  // A vertical location line has no plan direction: no footprint rather than an error.
  wall->SetLocationLine(segment(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 3)));
  // The plane at 0.5 does cut this wall, so the empty result is due to the vertical line and not
  // to a missing slice.
  EXPECT_TRUE(VhIfcWallData::getWallFootprints(wall, gp_Pln(gp_Pnt(0, 0, 0.5), gp_Dir(0, 0, 1))).empty());
  // Has no representations, and neither a box nor a location line was stored: the call must cope
  // with all of these absent at once.
  auto shapeless = std::make_shared<VhIfcWallData>(ifc, shapeData({}), nullptr, VhIfcBuildingElementData::Openings_t{});
  EXPECT_TRUE(VhIfcWallData::getWallFootprints(shapeless, gp_Pln()).empty());
}

TEST(VhIfcWallData, FootprintsGatherTheParts) {
  auto ifc = std::make_shared<IfcWall>(1);
  // A wall whose body is in its two components (5 x 0.1 and 5 x 0.2 leaves side by side).
  auto data = shapeData({rep(L"Axis", {}, L"Curve2D", {polyline({gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0)})})},
                        {shapeData({rep(L"Body", {box(gp_Pnt(0, 0, 0), 5, 0.1, 3)})}),
                         shapeData({rep(L"Other", {})}, {shapeData({rep(L"Body", {box(gp_Pnt(0, 0.1, 0), 5, 0.2, 3)})})})},
                        ifc);
  auto wall = wallOf(ifc, data);
  wall->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(wall));
  // The leaves touch at y 0.1 and together span 0 to 0.3, so one rectangle of 5 * 0.3 = 1.5 is
  // expected. The second leaf sits one level deeper than the first: if nested components were not
  // followed the area would be 0.5, and two separate faces would give -1.
  EXPECT_NEAR(footprintArea(wall), 1.5, 1e-9);
}
