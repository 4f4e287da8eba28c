// The second outline of a space's piece: wall edges moved by half the wall's width out to the
// far face toward the outside or an unheated neighbour, in to the near face from an unheated room
// toward a heated one, kept on the middle line between rooms of one kind; wherever the drawing
// lies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <GProp_GProps.hxx>

#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "ifc/convert/vh_ifc_wall_edge_adjustment.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"
#include "ifc_model_test_support.h"

namespace {

using Record = VhIfcSpaceSlabFaceWallEdge::Ptr;

std::shared_ptr<VhIfcBuildingElementData> wall(int id, double width) {
  auto product = std::make_shared<IfcWall>();
  product->m_entity_id = id;
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  package->thickness = width;
  return std::make_shared<VhIfcBuildingElementData>(product, nullptr, package, VhIfcBuildingElementData::Openings_t{});
}

class Adjustment : public ::testing::Test {
protected:
  void TearDown() override {
    for (const auto& s : spaces) s->SetVhSpaceData(nullptr);
  }
  std::shared_ptr<VhIfcSpaceData> space(int id, std::uint8_t category) {
    auto made = ifcmodeltest::spaceOfCategory(id, category);
    spaces.push_back(made);
    return made;
  }
  gp_Pnt at(double x, double y) const { return gp_Pnt(offset.X() + x, offset.Y() + y, 0); }
  // A piece whose loop runs anticlockwise round the rectangle, one record per side: the side's
  // wall (null: none), the space across (null: none), curtain-like sides kept in place.
  struct Side {
    std::shared_ptr<VhIfcBuildingElementData> wall;
    std::shared_ptr<VhIfcSpaceData> across;
    bool keepInPlace = false;
  };
  std::shared_ptr<VhIfcSpaceSlabFace> piece(const std::shared_ptr<VhIfcSpaceData>& owner, double x0, double y0,
                                            double x1, double y1, const std::vector<Side>& sides) {
    const gp_Pnt corners[] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    const TopoDS_Face face =
        BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(corners[0], corners[1], corners[2], corners[3], Standard_True).Wire())
            .Face();
    auto made = std::make_shared<VhIfcSpaceSlabFace>(nullptr, face);
    made->wallEdgeFace = face;
    VhIfcWallEdgeLoop loop;
    for (int i = 0; i < 4; ++i) {
      const TopoDS_Edge line = ifcmodeltest::segment(corners[i], corners[(i + 1) % 4]);
      Record record = VhIfcSpaceSlabFaceWallEdge::makeUnoriented(line, sides[i].wall, owner, sides[i].across);
      record->keepInPlace = sides[i].keepInPlace;
      loop.push_back(record);
    }
    made->wallEdgeLoops.push_back(loop);
    return made;
  }
  // Area and x extent of the piece's adjusted face (relative to the offset).
  struct Extent {
    double area, x0, x1;
  };
  Extent extentOf(const VhIfcSpaceSlabFace& made) const {
    EXPECT_FALSE(made.adjustedWallEdgeFace.IsNull());
    if (made.adjustedWallEdgeFace.IsNull()) return {0, 0, 0};
    Bnd_Box box;
    BRepBndLib::AddOptimal(made.adjustedWallEdgeFace, box, false, false);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return {ifcmodeltest::localAreaOf(made.adjustedWallEdgeFace), x0 - offset.X(), x1 - offset.X()};
  }

  gp_Pnt offset;
  std::vector<std::shared_ptr<VhIfcSpaceData>> spaces;
};

constexpr double kAngle = 0.03490658503988659, kDistance = 0.001;

TEST_F(Adjustment, AHeatedRoomInOutsideWallsTakesThemInWhole) {
  for (const gp_Pnt& o : {gp_Pnt(0, 0, 0), gp_Pnt(5e5, 5e6, 0), gp_Pnt(1e7, 1e7, 0)}) {
    SCOPED_TRACE(o.X());
    offset = o;
    const auto room = space(1, 2);
    const auto w = wall(10, 0.3);
    // The loop on the walls' middle lines, 0.15 outside a 4 x 3 room.
    const auto made = piece(room, -0.15, -0.15, 4.15, 3.15, {{w}, {w}, {w}, {w}});
    adjustSlabFaceWallEdges(room, made, kAngle, kDistance);
    const Extent e = extentOf(*made);
    EXPECT_NEAR(e.area, 4.6 * 3.6, 1e-6);
    EXPECT_NEAR(e.x0, -0.3, 1e-6);
    EXPECT_NEAR(e.x1, 4.3, 1e-6);
    // The loops on the middle lines stay as they were.
    EXPECT_NEAR(ifcmodeltest::localAreaOf(made->wallEdgeFace), 4.3 * 3.3, 1e-6);
  }
}

TEST_F(Adjustment, TheWallBetweenTwoRoomsGoesByWhatEachSideIs) {
  // Room A (x 0..4) and room B (x 4.2..6) across a 0.2 wall whose middle line is x = 4.1; their
  // other sides bound no wall.
  struct Case {
    const char* what;
    std::uint8_t a, b;
    double aRight, bLeft;  // where each adjusted face ends at the shared wall
    bool keep = false;
  } cases[] = {
      {"heated beside unheated: A to B's face, B stops at its own", 2, 4, 4.2, 4.2},
      {"two heated rooms share the middle line", 2, 8, 4.1, 4.1},
      {"two unheated rooms share the middle line", 5, 6, 4.1, 4.1},
      {"unheated beside heated: the other way", 4, 3, 4.0, 4.0},
      {"a side kept in place stays", 2, 4, 4.1, 4.1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    offset = gp_Pnt(5e5, 5e6, 0);
    const auto a = space(1, c.a), b = space(2, c.b);
    const auto w = wall(10, 0.2);
    const auto left = piece(a, 0, 0, 4.1, 3, {{}, {w, b, c.keep}, {}, {}});
    const auto right = piece(b, 4.1, 0, 6, 3, {{}, {}, {}, {w, a, c.keep}});
    adjustSlabFaceWallEdges(a, left, kAngle, kDistance);
    adjustSlabFaceWallEdges(b, right, kAngle, kDistance);
    const Extent ea = extentOf(*left), eb = extentOf(*right);
    EXPECT_NEAR(ea.x1, c.aRight, 1e-6);
    EXPECT_NEAR(eb.x0, c.bLeft, 1e-6);
    EXPECT_NEAR(ea.area, c.aRight * 3, 1e-6);
    EXPECT_NEAR(eb.area, (6 - c.bLeft) * 3, 1e-6);
    TearDown();
    spaces.clear();
  }
}

TEST_F(Adjustment, APieceWithoutLoopsKeepsNoAdjustedFace) {
  const auto room = space(1, 2);
  auto made = std::make_shared<VhIfcSpaceSlabFace>(nullptr, TopoDS_Face());
  adjustSlabFaceWallEdges(room, made, kAngle, kDistance);
  EXPECT_TRUE(made->adjustedWallEdgeFace.IsNull());
}

}  // namespace
