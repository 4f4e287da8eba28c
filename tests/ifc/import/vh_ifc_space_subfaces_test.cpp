// The sub-faces of a space's floor: the parts the rooms below cover, each marked with its room,
// the rest without; parts of one structure that touch merged, slivers fused into a neighbour;
// the edges the sub-faces share; wherever the drawing lies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Bnd_Box.hxx>
#include <gp_Pln.hxx>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSpace.h>

#include "geometry/solid/occ_face_area.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc_model_test_support.h"

namespace {

struct Offset {
  double x, y;
};

class SubFaces : public ::testing::Test {
protected:
  void TearDown() override {
    for (const auto& s : spaces) {
      s->FootPrints().clear();
      s->SetVhSpaceData(nullptr);
    }
  }
  TopoDS_Face rectangle(double x0, double y0, double x1, double y1, double z = 0.0) const {
    return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp::DZ()), at.x + x0, at.x + x1, at.y + y0, at.y + y1).Face();
  }
  // A conditioned space of the category with one footprint over the rectangle, its floor piece on
  // the slab (none: no slab) and its ceiling piece's adjusted outline `ceiling` (null: none).
  std::shared_ptr<VhIfcSpaceData> space(int id, const TopoDS_Face& floor, const std::shared_ptr<VhIfcSlabData>& slab,
                                        const TopoDS_Face& ceiling = TopoDS_Face(), std::uint8_t category = 2) {
    auto made = ifcmodeltest::spaceOfCategory(id, category);
    Bnd_Box box;
    box.Update(at.x - 1, at.y - 1, -1, at.x + 10, at.y + 10, 4);
    made->SetBBox(box);
    auto footprint = std::make_shared<VhIfcSpaceFootPrintData>(floor, nullptr, made);
    footprint->floorFaces.push_back(std::make_shared<VhIfcSpaceSlabFace>(slab, floor));
    if (!ceiling.IsNull()) {
      auto piece = std::make_shared<VhIfcSpaceSlabFace>(slab, ceiling);
      piece->adjustedWallEdgeFace = ceiling;
      footprint->ceilingFaces.push_back(piece);
    }
    made->FootPrints().push_back(footprint);
    spaces.push_back(made);
    return made;
  }
  std::shared_ptr<VhIfcSlabData> slab() {
    auto product = std::make_shared<IfcSlab>();
    product->m_entity_id = 50;
    auto package = std::make_shared<clsVhIfcThermalPackageData>();
    package->thickness = 0.3;
    return std::make_shared<VhIfcSlabData>(product, nullptr, package, VhIfcBuildingElementData::Openings_t{});
  }

  Offset at{0, 0};
  VhIfcDataReader reader{vhIfcImportCallbacks{}, nullptr};
  std::vector<std::shared_ptr<VhIfcSpaceData>> spaces;
};

// Per sub-face of the floor: its area and the id of the space across (-1: none).
std::vector<std::pair<double, int>> floorSubFaces(const VhIfcSpaceData& space) {
  std::vector<std::pair<double, int>> out;
  for (const auto& sub : space.FootPrints().front()->floorSubFaces)
    out.emplace_back(ifcmodeltest::localAreaOf(sub->face), sub->adjacentSpace ? sub->adjacentSpace->Id() : -1);
  return out;
}

TEST_F(SubFaces, ThePartsOverRoomsBelowAreMarkedMergedWhereOneStructureAndSliversFused) {
  struct Case {
    const char* what;
    bool onSlab;
    double coveredTo;       // the room below covers x from 0 to this (0: no room below)
    std::uint8_t category;  // of the room below
    std::vector<std::pair<double, int>> expected;
    std::size_t edges;
  } cases[] = {
      {"wholly over one room", true, 4.0, 2, {{12.0, 2}}, 0},
      {"half over a room, half over none", true, 2.0, 2, {{6.0, 2}, {6.0, -1}}, 1},
      {"no slab: one structure, merged", false, 2.0, 2, {{12.0, 2}}, 0},
      {"a sliver over the room below, fused into the rest", true, 0.01, 2, {{12.0, -1}}, 0},
      {"over no room", true, 0.0, 2, {{12.0, -1}}, 0},
  };
  for (const Offset& offset : {Offset{0, 0}, Offset{5e5, 5e6}, Offset{1e7, 1e7}})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(offset.x);
      at = offset;
      const auto floorSlab = c.onSlab ? slab() : nullptr;
      const auto upper = space(1, rectangle(0, 0, 4, 3), floorSlab);
      VhIfcDataReader::SpaceList below;
      if (c.coveredTo > 0)
        below.push_back(space(2, rectangle(0, 0, c.coveredTo, 3, -3), floorSlab, rectangle(0, 0, c.coveredTo, 3),
                              c.category));
      reader.buildSpaceSlabSubFaces(upper, below, true);
      const auto got = floorSubFaces(*upper);
      ASSERT_EQ(got.size(), c.expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-6) << i;
        EXPECT_EQ(got[i].second, c.expected[i].second) << i;
      }
      EXPECT_EQ(upper->FootPrints().front()->floorSubFaceEdges.size(), c.edges);
      TearDown();
      spaces.clear();
    }
}

// Two floor pieces of one structure with a gap between them: one the fuzzy value closes is no gap
// (they share their edge and are merged), a wider one keeps them apart.
TEST_F(SubFaces, PiecesOfOneStructureAGapTheFuzzyValueClosesApartAreMergedWiderOnesNot) {
  struct Case {
    const char* what;
    double gap;
    std::size_t parts;
  } cases[] = {
      {"a tenth of the fuzzy value apart", 0.0001, 1},
      {"ten times the fuzzy value apart", 0.01, 2},
  };
  for (const Offset& offset : {Offset{0, 0}, Offset{5e5, 5e6}, Offset{1e7, 1e7}})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(offset.x);
      at = offset;
      const auto floorSlab = slab();
      const auto upper = space(1, rectangle(0, 0, 2, 3), floorSlab);
      upper->FootPrints().front()->floorFaces.push_back(
          std::make_shared<VhIfcSpaceSlabFace>(floorSlab, rectangle(2 + c.gap, 0, 4, 3)));
      reader.buildSpaceSlabSubFaces(upper, VhIfcDataReader::SpaceList{}, true);
      EXPECT_EQ(floorSubFaces(*upper).size(), c.parts);
      TearDown();
      spaces.clear();
    }
}

// A floor cut and merged ahead (on the parts' faces, the structures told apart by the packages
// themselves) is the floor cut and merged in turn: areas bit for bit, the rooms across, the edges
// shared. Two slabs whose packages are alike share one package record, found only in turn: their
// touching parts are then one structure, and the merge made ahead, which kept them apart, is not
// taken.
TEST_F(SubFaces, AFloorMergedAheadWithItsCutsIsTheFloorMergedInTurn) {
  struct Case {
    const char* what;
    double coveredTo;  // the room below covers x from 0 to this
    bool twoSlabs;     // the second floor piece (x 2 to 4) on a slab of its own, with a like package
    std::size_t parts;
  } cases[] = {
      {"one slab, wholly over one room", 4.0, false, 1},
      {"one slab, half over a room", 2.0, false, 2},
      {"one slab, a sliver over the room", 0.005, false, 1},
      {"two slabs alike, wholly over one room", 4.0, true, 1},
      {"two slabs alike, half over a room", 3.0, true, 2},
  };
  auto floorOf = [&](const Case& c, bool ahead) {
    VhIfcDataReader fresh{vhIfcImportCallbacks{}, nullptr};
    const auto first = slab();
    const auto second = c.twoSlabs ? slab() : first;
    const auto upper = space(1, rectangle(0, 0, 2, 3), first);
    upper->FootPrints().front()->floorFaces.push_back(std::make_shared<VhIfcSpaceSlabFace>(second, rectangle(2, 0, 4, 3)));
    const VhIfcDataReader::SpaceList below{
        space(2, rectangle(0, 0, c.coveredTo, 3, -3), first, rectangle(0, 0, c.coveredTo, 3))};
    if (ahead) {
      VhIfcDataReader::SlabSubFaceMergeAhead merged;
      EXPECT_TRUE(fresh.cutSpaceSlabFacesAhead(upper, below, &merged));
      EXPECT_TRUE(merged.made);
      fresh.buildSpaceSlabSubFaces(upper, below, true, true, &merged);
    } else {
      fresh.buildSpaceSlabSubFaces(upper, below, true);
    }
    auto out = floorSubFaces(*upper);
    out.emplace_back(static_cast<double>(upper->FootPrints().front()->floorSubFaceEdges.size()), 0);
    TearDown();
    spaces.clear();
    return out;
  };
  for (const Offset& offset : {Offset{0, 0}, Offset{5e5, 5e6}, Offset{1e7, 1e7}})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(offset.x);
      at = offset;
      const auto inTurn = floorOf(c, false);
      EXPECT_EQ(inTurn.size(), c.parts + 1);
      EXPECT_EQ(floorOf(c, true), inTurn);
    }
}

}  // namespace
