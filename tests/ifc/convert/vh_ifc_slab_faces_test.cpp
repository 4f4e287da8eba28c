// A space footprint cut into floor and ceiling pieces against slab footprints and coverings
// built here, and the cut lines two pieces share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_slab_faces.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc_model_test_support.h"

namespace {
using namespace ifcmodeltest;

// The plane's own axes run along global X and Y for this normal, so the face bounds are plain
// coordinates: rectangle(5, 0, 5, 8) spans x 5..10 and y 0..8.
TopoDS_Face rectangle(double x, double y, double dx, double dy, double z = 0.0) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp::DZ()), x, x + dx, y, y + dy).Face();
}

double lengthOf(const std::vector<TopoDS_Edge>& edges) {
  double length = 0.0;
  for (const TopoDS_Edge& e : edges) length += OCCUtilities::getLengthOfEdge(e);
  return length;
}

// Each case runs the real cutting on a table row and compares the pieces by index, so their order
// is checked too: slab pieces in the order of the strips, the uncovered rest last.
TEST(SpaceSlabFaces, AFootprintIsCutIntoThePiecesEachSlabCoversThenTheRest) {
  // The footprint is 10 x 8 on the storey's plane z = 0 (top 3.0). Slab strips run the whole
  // depth; a floor slab lies at -0.3..0, a high one over the ceiling at 3.5..3.8. Coverings are
  // boxes the whole depth.
  struct Strip {
    double x, dx;
    bool high;
  };
  struct Covering {
    // Heights are absolute, not relative to a slab: 0.0..0.05 rests on the low slab's top,
    // 3.45..3.5 hangs against the high slab's underside.
    double x, dx, z0, z1;
  };
  struct Piece {
    int slab;  // index into the case's strips, -1 for none
    // Strip width times the depth of 8. Where a covering splits a piece the covered part comes
    // first: 4 x 8 = 32, then 6 x 8 = 48.
    double area;
  };
  struct Case {
    const char* name;
    bool floor;
    std::vector<Strip> strips;
    std::vector<Covering> coverings;
    std::vector<Piece> pieces;
  } cases[] = {
      {"no slab: the footprint itself, without slab", true, {}, {}, {{-1, 80.0}}},
      {"half covered: the slab's piece, then the rest", true, {{0, 5, false}}, {}, {{0, 40.0}, {-1, 40.0}}},
      {"two slabs side by side, nothing left", true, {{0, 5, false}, {5, 5, false}}, {}, {{0, 40.0}, {1, 40.0}}},
      {"a sliver of 0.008 m² left is no piece", true, {{0, 9.999, false}}, {}, {{0, 79.992}}},
      {"a slab strip of 0.008 m² is no piece", true, {{0, 0.001, false}}, {}, {{-1, 80.0}}},
      {"a flooring splits the floor piece", true, {{0, 10, false}}, {{0, 4, 0.0, 0.05}}, {{0, 32.0}, {0, 48.0}}},
      {"a covering of the whole outline leaves no remainder",
       true,
       {{0, 10, false}},
       {{0, 10, 0.0, 0.05}},
       {{0, 80.0}}},
      {"a ceiling covering under a high slab splits the ceiling piece",
       false,
       {{0, 10, true}},
       {{0, 4, 3.45, 3.5}},
       {{0, 32.0}, {0, 48.0}}},
      {"the same covering splits no floor piece", true, {{0, 10, false}}, {{0, 4, 3.45, 3.5}}, {{0, 80.0}}},
      {"coverings do not split the uncovered rest", true, {{0, 5, false}}, {{5, 4, 0.0, 0.05}}, {{0, 40.0}, {-1, 40.0}}},
  };
  // The offset shifts both x and y. Near 5e6 neighbouring doubles lie about 1e-9 apart, so the
  // same cuts must hold with much coarser coordinates.
  for (const double offset : {0.0, 5e6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (offset > 0 ? " far away" : ""));
      VhIfcSpaceFootPrintData footprint(rectangle(offset, offset, 10, 8), nullptr, nullptr);
      // Filled in step with the strips, so that an expected piece's slab index also finds the slab
      // object here.
      std::vector<std::shared_ptr<VhIfcSlabData>> slabs;
      std::vector<std::shared_ptr<VhIfcSlabFootPrintData>> slabFootprints;
      for (const Strip& s : c.strips) {
        slabs.push_back(s.high ? slabBetween(3.5, 3.8) : slabBetween(-0.3, 0.0));
        // The footprint lies at z = 0 even for a high slab; only the slab's own data carries the
        // height.
        slabFootprints.push_back(
            std::make_shared<VhIfcSlabFootPrintData>(rectangle(offset + s.x, offset, s.dx, 8), nullptr, slabs.back()));
      }
      std::vector<std::shared_ptr<VhIfcCoveringData>> coverings;
      for (const Covering& k : c.coverings)
        coverings.push_back(std::make_shared<VhIfcCoveringData>(
            nullptr, nullptr, box(gp_Pnt(offset + k.x, offset, k.z0), k.dx, 8, k.z1 - k.z0), nullptr,
            VhIfcBuildingElementData::Openings_t{}));
      const auto pieces = buildSpaceSlabFaces(footprint, slabFootprints, coverings, 0.0, c.floor);
      // Stops the case on a wrong count, since the loop below indexes the expected pieces by the
      // same i.
      ASSERT_EQ(pieces.size(), c.pieces.size());
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->slab, c.pieces[i].slab < 0 ? nullptr : slabs[c.pieces[i].slab]);
        // The tolerance stays below the 0.008 of the sliver cases, so 79.992 and 80.0 are still
        // told apart: a dropped sliver is not added to the slab's piece, and a dropped strip stays
        // in the rest.
        EXPECT_NEAR(localAreaOf(pieces[i]->face), c.pieces[i].area, 5e-3);  // the fuzzy value moves a cut
        EXPECT_NEAR(zOf(pieces[i]->face), 0.0, 1e-6) << "pieces lie on the storey's plane";
        // Cutting fills only the slab and the face; the boundary edges and the wall edge face are
        // still empty at this point.
        EXPECT_TRUE(pieces[i]->boundaryEdges.empty());
        EXPECT_TRUE(pieces[i]->wallEdgeFace.IsNull());
      }
    }
  }
}

TEST(SpaceSlabFaces, AFaceWithoutNormalIsNotSplitByCoverings) {
  // The box stands on z = 0 and covers x 0..4 over the full depth, touching the faces below with
  // its underside.
  const auto coverings = {std::make_shared<VhIfcCoveringData>(nullptr, nullptr, box(gp_Pnt(0, 0, 0), 4, 8, 0.05),
                                                               nullptr, VhIfcBuildingElementData::Openings_t{})};
  // A null face yields an empty list, not a list holding the null face.
  EXPECT_TRUE(splitFaceByCoverings(TopoDS_Face(), coverings, 0.001, 0.01).empty());
  // A covering lying against a face turned the other way (normal -Z) still splits it.
  TopoDS_Face down = rectangle(0, 0, 10, 8);
  // Only the orientation flips; the surface and its outline stay where they were, so the covering
  // still touches the face.
  down.Reverse();
  const auto parts = splitFaceByCoverings(down, coverings, 0.001, 0.01);
  ASSERT_EQ(parts.size(), 2u);
  // The covered part comes first here as well, whichever way the face is turned.
  EXPECT_NEAR(localAreaOf(parts[0]), 32.0, 1e-6);
  EXPECT_NEAR(localAreaOf(parts[1]), 48.0, 1e-6);
}

// The slab is left null because the shared lines are expected from the faces alone.
std::shared_ptr<VhIfcSpaceSlabFace> piece(const TopoDS_Face& face) {
  return std::make_shared<VhIfcSpaceSlabFace>(nullptr, face);
}

std::shared_ptr<VhIfcSpaceSlabSubFace> subFace(const TopoDS_Face& face) {
  return std::make_shared<VhIfcSpaceSlabSubFace>(nullptr, nullptr, face, nullptr);
}

TEST(InnerEdges, AreTheLinesTwoPiecesShare) {
  const TopoDS_Face whole = rectangle(0, 0, 10, 8);
  EXPECT_TRUE(innerEdgesOfSlabFaces({piece(whole)}).empty()) << "one piece";

  // The two faces are built separately and have no edge object in common, so the line at x = 5 has
  // to be found by its position.
  const auto cut = innerEdgesOfSlabFaces({piece(rectangle(0, 0, 5, 8)), piece(rectangle(5, 0, 5, 8))});
  ASSERT_EQ(cut.size(), 1u) << "the cut line once";
  EXPECT_NEAR(lengthOf(cut), 8.0, 1e-9);

  // A 2 x 2 piece in a hole of the other: the hole's four sides, from either order.
  BRepBuilderAPI_MakeFace holed(whole);
  TopoDS_Face inner = rectangle(4, 3, 2, 2);
  // A hole's wire must run opposite to the outer boundary, hence the reversal; otherwise the face
  // would not be bounded as a ring.
  holed.Add(TopoDS::Wire(OCCUtilities::outerWireOf(inner).Reversed()));
  const TopoDS_Face ring = holed.Face();
  for (const bool innerFirst : {false, true}) {
    SCOPED_TRACE(innerFirst ? "the inner piece first" : "the holed piece first");
    const auto hole = innerFirst ? innerEdgesOfSlabFaces({piece(inner), piece(ring)})
                                 : innerEdgesOfSlabFaces({piece(ring), piece(inner)});
    // The sides stay four separate edges of 2.0 each, 8.0 in all.
    EXPECT_EQ(hole.size(), 4u);
    EXPECT_NEAR(lengthOf(hole), 8.0, 1e-9);
  }

  // Sub-faces: one alone shares nothing; a piece's two sub-faces add their line after the pieces'.
  EXPECT_TRUE(innerEdgesOfSubFaces({subFace(whole)}).empty());
  auto split = piece(rectangle(0, 0, 5, 8));
  // The sub-faces meet at y = 3 along x 0..5, which gives the line of 5.0 expected last.
  split->subFaces = {subFace(rectangle(0, 0, 5, 3)), subFace(rectangle(0, 3, 5, 5))};
  const auto withSubFaces = innerEdgesOfSlabFaces({split, piece(rectangle(5, 0, 5, 8))});
  ASSERT_EQ(withSubFaces.size(), 2u);
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(withSubFaces[0]), 8.0, 1e-9);
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(withSubFaces[1]), 5.0, 1e-9);
}

}  // namespace
