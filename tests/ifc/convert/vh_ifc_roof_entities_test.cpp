// The geometry of roof entities from IFC slopes: the vertex heights that decide whether slopes may
// join, and the space that lies under a slope.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>

#include <ifcpp/IFC4/include/IfcSpace.h>

#include "ifc/convert/vh_ifc_roof_entities.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc_model_test_support.h"

namespace {

TopoDS_Face rectangle(double x0, double y0, double x1, double y1, double z) {
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x0, y0, z), gp_Pnt(x1, y0, z), gp_Pnt(x1, y1, z), gp_Pnt(x0, y1, z), true);
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
}

std::shared_ptr<VhIfcSpaceData> spaceOver(int id, std::vector<TopoDS_Face> faces) {
  auto product = std::make_shared<IfcSpace>();
  product->m_entity_id = id;
  auto space = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"s"));
  for (const TopoDS_Face& face : faces)
    space->FootPrints().push_back(std::make_shared<VhIfcSpaceFootPrintData>(face, nullptr, nullptr));
  return space;
}

TEST(RoofEntityGeometry, VertexHeightsCollapseWithinTheTolerance) {
  struct Case {
    const char* name;
    std::vector<gp_Pnt> points;
    std::size_t heights;
  };
  const Case cases[] = {
      {"eave_and_ridge", {{0, 0, 3}, {10, 0, 3}, {10, 3, 5}, {0, 3, 5}}, 2},
      {"hip_triangle", {{0, 0, 3}, {6, 0, 3}, {3, 3, 6}}, 2},
      {"below_the_tolerance_is_one_height", {{0, 0, 3}, {10, 0, 3 + 5e-7}, {10, 3, 5}, {0, 3, 5}}, 2},
      {"twice_the_tolerance_is_another", {{0, 0, 3}, {10, 0, 3 + 2e-6}, {10, 3, 5}, {0, 3, 5}}, 3},
      {"rising_both_ways", {{0, 0, 3}, {10, 0, 4}, {10, 6, 7}, {0, 6, 6}}, 4},
  };
  for (const Case& c : cases) {
    std::vector<gp_Pnt> closed = c.points;
    closed.push_back(c.points.front());
    EXPECT_EQ(distinctVertexHeights(ifcmodeltest::polyline(closed), kRoofVertexHeightTolerance).size(), c.heights)
        << c.name;
  }
}

TEST(RoofEntityGeometry, TheMainSpaceCoversTheLargestPartOfTheSlopeAtAnyOffset) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    // The slope over x 0..10; the footprints lie on the storey's plane at 2.5.
    const TopoDS_Wire slope = ifcmodeltest::polyline(
        {{offset, offset, 0}, {offset + 10, offset, 0}, {offset + 10, offset + 6, 0}, {offset, offset + 6, 0},
         {offset, offset, 0}});
    const auto small = spaceOver(1, {rectangle(offset, offset, offset + 4, offset + 6, 2.5)});
    // Two faces that add up to more than the small space's one.
    const auto split = spaceOver(2, {rectangle(offset + 4, offset, offset + 7, offset + 6, 2.5),
                                     rectangle(offset + 7, offset, offset + 10, offset + 6, 2.5)});
    const auto outside = spaceOver(3, {rectangle(offset + 20, offset, offset + 30, offset + 6, 2.5)});
    EXPECT_EQ(findMainRoofSpace(slope, {small, split, outside}), split);
    EXPECT_EQ(findMainRoofSpace(slope, {outside, small}), small);
    // An equal share does not take the place of the first; none at all is no main space.
    const auto same = spaceOver(4, {rectangle(offset + 6, offset, offset + 10, offset + 6, 2.5)});
    EXPECT_EQ(findMainRoofSpace(slope, {small, same}), small);
    EXPECT_EQ(findMainRoofSpace(slope, {outside}), nullptr);
    EXPECT_EQ(findRoofSpaceAtPoint(OdGePoint2d(offset + 8, offset + 3), {small, split}), split);
    EXPECT_EQ(findRoofSpaceAtPoint(OdGePoint2d(offset + 15, offset + 3), {small, split}), nullptr);
  }
}

}  // namespace
