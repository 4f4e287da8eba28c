// The covering that lines a face or runs along an edge, and the kinds of covering per element.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>

#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcCoveringTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "ifc/model/vh_ifc_column_data.h"
#include "ifc_model_test_support.h"
#include "win/WinDebugOutput.h"

using namespace ifcmodeltest;

namespace {

// Builds small solids by hand and checks which covering the linked-covering search returns for a
// face or an edge, then which covering types may line a wall, a floor or ceiling, or a roof. The
// helpers below make one covering per box and one square test face, and each search test repeats
// its geometry at growing plan offsets. Results are compared as shared pointers, so a match means
// the very object put in the list. The constant is two degrees in radians, the angle handed to
// each search.
constexpr double kTwoDegrees = 0.03490658503988659;
using Coverings = std::vector<std::shared_ptr<VhIfcCoveringData>>;

// The solid is the one geometric input; the other shape arguments stay null and the openings
// empty. The id merely numbers the entity.
std::shared_ptr<VhIfcCoveringData> covering(const TopoDS_Solid& solid, int id = 1) {
  return std::make_shared<VhIfcCoveringData>(std::make_shared<IfcCovering>(id), nullptr, solid, nullptr,
                                             VhIfcBuildingElementData::Openings_t{});
}

// A horizontal square face at height z, corner (x, y), side 2, facing up or down.
TopoDS_Face floorFace(double x, double y, double z, bool up = true) {
  // The outline repeats its first point to close the wire. Reversing the points flips the winding,
  // and with it the face normal, without moving the square.
  std::vector<gp_Pnt> points{{x, y, z}, {x + 2, y, z}, {x + 2, y + 2, z}, {x, y + 2, z}, {x, y, z}};
  if (!up) std::reverse(points.begin(), points.end());
  return BRepBuilderAPI_MakeFace(polyline(points), true).Face();
}

}  // namespace

TEST(VhIfcCoveringData, CoveringOnAFace) {
  // At 1e7 neighbouring doubles lie about 2e-9 apart, far below the 0.001 tolerance, so the
  // answers must not change with the offset.
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    const double x = offset, y = offset;
    const TopoDS_Face face = floorFace(x, y, 3.0);
    auto large = covering(box(gp_Pnt(x, y, 3.0), 1.0, 0.5, 0.02), 1);         // 0.5 m² on the face
    auto small = covering(box(gp_Pnt(x, y, 3.0), 0.05, 0.1, 0.02), 2);        // 0.005 m²
    // Its underside lies on the test face and measures 1.0 x 0.02 = 0.02, more than the 0.01
    // passed below. It is still refused, because its largest face, 1.0 x 0.5, stands upright.
    auto upright = covering(box(gp_Pnt(x, y, 3.0), 1.0, 0.02, 0.5), 3);       // largest face vertical
    auto second = covering(box(gp_Pnt(x + 1, y + 1, 3.0), 1.0, 1.0, 0.02), 4);  // 1 m²
    auto find = [&](const TopoDS_Face& f, const Coverings& list) {
      return VhIfcCoveringData::getLinkedCoveringThermalPackage(f, list, 0.001, 0.01, kTwoDegrees);
    };
    EXPECT_EQ(find(face, {large}), large);
    EXPECT_EQ(find(face, {small}), nullptr);
    EXPECT_EQ(find(face, {upright}), nullptr);
    EXPECT_EQ(find(face, {small, upright, second, large}), second);  // the first that qualifies
    EXPECT_EQ(find(floorFace(x, y, 3.0, false), {large}), large);    // opposite normals count
    EXPECT_EQ(find(floorFace(x, y, 3.5), {large}), nullptr);         // another plane
    EXPECT_EQ(find(face, {}), nullptr);
  }
}

TEST(VhIfcCoveringData, CoveringAlongAnEdge) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    const double x = offset, y = offset;
    const TopoDS_Edge edge = segment(gp_Pnt(x, y, 0.0), gp_Pnt(x + 4, y, 0.0));
    auto cladding = covering(box(gp_Pnt(x + 1, y, 0.0), 2.0, 0.02, 2.5), 1);      // 2 m along the edge
    auto elsewhere = covering(box(gp_Pnt(x + 1, y + 1, 0.0), 2.0, 0.02, 2.5), 2);  // parallel, not on it
    // One long side, 4.0 x 0.02, does lie along the edge, but the largest face is the horizontal
    // 4.0 x 2.0, so the search must pass this box over.
    auto flooring = covering(box(gp_Pnt(x, y, 0.0), 4.0, 2.0, 0.02), 3);           // horizontal
    auto find = [&](const TopoDS_Edge& e, const Coverings& list) {
      return VhIfcCoveringData::getLinkedCoveringThermalPackage(e, list, 0.001, 0.001, kTwoDegrees);
    };
    EXPECT_EQ(find(edge, {cladding}), cladding);
    EXPECT_EQ(find(edge, {elsewhere, flooring, cladding}), cladding);
    EXPECT_EQ(find(edge, {elsewhere, flooring}), nullptr);
    // Starts before the short edge, so the empty check shows that 0.0005, under the 0.001 passed,
    // is refused silently. The single message counted afterwards then belongs to the vertical
    // edge.
    DebugOutputCapture capture;
    EXPECT_EQ(find(segment(gp_Pnt(x, y, 0.0), gp_Pnt(x + 0.0005, y, 0.0)), {cladding}), nullptr);
    EXPECT_TRUE(capture.messages().empty());
    // A vertical edge has no horizontal normal: empty, and one line of debugger output.
    EXPECT_EQ(find(segment(gp_Pnt(x + 1, y, 0.0), gp_Pnt(x + 1, y, 2.0)), {cladding}), nullptr);
    ASSERT_EQ(capture.messages().size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(capture.messages()[0].rfind(u"getLinkedCoveringThermalPackage failed!", 0), 0u);
  }
}

TEST(VhIfcCoveringData, TypesAndWhatTheyMayLine) {
  auto typedCovering = [](int value) {
    auto product = std::make_shared<IfcCovering>(7);
    // A negative value leaves the predefined type null, which must read as type 11, just as a null
    // product or a wall does.
    if (value >= 0)
      product->m_PredefinedType =
          std::make_shared<IfcCoveringTypeEnum>(static_cast<IfcCoveringTypeEnum::IfcCoveringTypeEnumEnum>(value));
    return VhIfcCoveringData(product, nullptr, TopoDS_Solid(), nullptr, {});
  };
  EXPECT_EQ(typedCovering(3).type(), 3);
  EXPECT_EQ(typedCovering(-1).type(), 11);
  EXPECT_EQ(VhIfcCoveringData(nullptr, nullptr, TopoDS_Solid(), nullptr, {}).type(), 11);
  EXPECT_EQ(VhIfcCoveringData(std::make_shared<IfcWall>(8), nullptr, TopoDS_Solid(), nullptr, {}).type(), 11);

  // type: wall, floor or ceiling, roof
  const bool table[12][3] = {{false, true, true},  {false, true, false}, {true, false, false},
                             {false, false, true}, {false, false, false}, {false, false, false},
                             {false, false, false}, {false, false, false}, {false, false, false},
                             {false, false, false}, {false, false, false}, {false, false, false}};
  // Type 2, for instance, may line a wall and nothing else, while the fallback type 11 may line
  // none of the three.
  for (int type = 0; type < 12; ++type) {
    EXPECT_EQ(VhIfcCoveringData::IsValidForWall(type), table[type][0]) << type;
    EXPECT_EQ(VhIfcCoveringData::IsValidForFloorCeiling(type), table[type][1]) << type;
    EXPECT_EQ(VhIfcCoveringData::IsValidForRoof(type), table[type][2]) << type;
  }
}
