// Slab-face wall edges: turning an edge to the outline's direction, the shift between the two
// edges, copies, and sorting the sub-edges of a split edge.

#include <gtest/gtest.h>

#include <cmath>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>

#include "ifc/model/vh_ifc_space_slab_face_wall_edge.h"
#include "ifc_model_test_support.h"

using ifcmodeltest::segment;
using Record = VhIfcSpaceSlabFaceWallEdge;

namespace {

gp_Pnt start(const TopoDS_Edge& e) { return BRep_Tool::Pnt(TopExp::FirstVertex(e)); }

}  // namespace

TEST(VhIfcSpaceSlabFaceWallEdge, TurnsOnlyAnEdgeRunningAgainstTheDirection) {
  const TopoDS_Edge edge = segment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
  const struct {
    gp_Dir direction;
    bool turned;
  } cases[] = {
      {gp_Dir(-1, 0, 0), true},
      {gp_Dir(0, 1, 0), false},
      {gp_Dir(-1, 0.001, 0), false},  // 0.001 rad off the opposite: beyond 1e-4
      {gp_Dir(-1, 0.00005, 0), true},
      {gp_Dir(1, 0, 0), false},
  };
  for (const auto& c : cases) {
    const auto record = Record::makeFromEdge(c.direction, edge, nullptr, nullptr, nullptr);
    EXPECT_TRUE(record->edge().IsSame(edge));
    EXPECT_EQ(record->orientedEdge().IsSame(edge), !c.turned);
    EXPECT_NEAR(start(record->orientedEdge()).X(), c.turned ? 1.0 : 0.0, 1e-12);
    EXPECT_FALSE(record->innerEdge || record->connector || record->keepInPlace);
    const gp_Trsf shift = record->orientedEdgeShift(0.001);
    EXPECT_NEAR(shift.TranslationPart().X(), c.turned ? -1.0 : 0.0, 1e-12);
  }
  EXPECT_TRUE(Record::makeUnoriented(edge, nullptr, nullptr, nullptr)->orientedEdge().IsSame(edge));
  // The edge to orient is turned, not the edge measured.
  const TopoDS_Edge line = segment(gp_Pnt(0, 0.1, 0), gp_Pnt(1, 0.1, 0));
  const auto onLine = Record::make(gp_Dir(-1, 0, 0), edge, line, nullptr, nullptr, nullptr);
  EXPECT_NEAR(start(onLine->orientedEdge()).Y(), 0.1, 1e-12);
  EXPECT_NEAR(start(onLine->orientedEdge()).X(), 1.0, 1e-12);
  // An edge with no plan extent has no direction to compare.
  EXPECT_THROW(Record::makeFromEdge(gp_Dir(1, 0, 0), segment(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 1)), nullptr, nullptr,
                                    nullptr),
               Standard_ConstructionError);
}

TEST(VhIfcSpaceSlabFaceWallEdge, CloneCopiesTheFlags) {
  auto record = Record::makeUnoriented(segment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)), nullptr, nullptr, nullptr);
  record->innerEdge = true;
  record->keepInPlace = true;
  const auto copy = Record::clone(record);
  ASSERT_NE(copy, record);
  EXPECT_TRUE(copy->innerEdge);
  EXPECT_FALSE(copy->connector);
  EXPECT_TRUE(copy->keepInPlace);
  EXPECT_TRUE(copy->edge().IsSame(record->edge()));
}

TEST(VhIfcSpaceSlabFaceWallEdge, SortSubEdgesAlongTheReference) {
  const auto subEdge = [](double a, double b) {
    return Record::makeUnoriented(segment(gp_Pnt(a, 0, 0), gp_Pnt(b, 0, 0)), nullptr, nullptr, nullptr);
  };
  const TopoDS_Edge reference = segment(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0));
  std::vector<Record::Ptr> records = {subEdge(2, 3), subEdge(0, 1), subEdge(1, 2)};
  SortSubEdges(records, reference);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(start(records[i]->edge()).X(), i, 1e-12);

  // A reversed sub-edge sorts by its smaller parameter.
  records = {subEdge(2, 3), subEdge(1, 0), subEdge(1, 2)};
  SortSubEdges(records, reference);
  EXPECT_NEAR(start(records[0]->edge()).X(), 1.0, 1e-12);  // the 1-0 sub-edge
  EXPECT_NEAR(start(records[1]->edge()).X(), 1.0, 1e-12);
  EXPECT_NEAR(start(records[2]->edge()).X(), 2.0, 1e-12);

  // One record is left as it is, even against a null reference; several against a null
  // reference keep their order.
  std::vector<Record::Ptr> one = {subEdge(2, 3)};
  SortSubEdges(one, TopoDS_Edge());
  EXPECT_EQ(one.size(), 1u);
  records = {subEdge(2, 3), subEdge(0, 1)};
  SortSubEdges(records, TopoDS_Edge());
  EXPECT_NEAR(start(records[0]->edge()).X(), 2.0, 1e-12);
}
