/*
 * Builds and reads the records that tie one stretch of a floor or ceiling outline to the element
 * and spaces beside it. The factories settle the oriented edge: make turns it when it runs against
 * a wanted direction, and makeUnoriented skips that test. Later orientedEdgeShift measures how far
 * the oriented edge's start lies from that of the found edge, and SortSubEdges puts the records of
 * a split edge in order along their reference.
 */
#include "ifc/model/vh_ifc_space_slab_face_wall_edge.h"

#include <algorithm>
#include <cfloat>
#include <numbers>
#include <utility>

#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopExp.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"

namespace {

// How close to the exact opposite a direction must be for the edge to be turned round (rad).
constexpr double kOppositeTolerance = 1e-4;

// TopExp ignores the edge's orientation flag unless asked otherwise, so these are the ends in the
// direction of the underlying curve.
gp_Pnt firstPoint(const TopoDS_Edge& edge) { return BRep_Tool::Pnt(TopExp::FirstVertex(edge)); }
gp_Pnt lastPoint(const TopoDS_Edge& edge) { return BRep_Tool::Pnt(TopExp::LastVertex(edge)); }

}  // namespace

VhIfcSpaceSlabFaceWallEdge::VhIfcSpaceSlabFaceWallEdge(std::shared_ptr<VhIfcProductData> element,
                                                       const TopoDS_Edge& edge, const TopoDS_Edge& orientedEdge,
                                                       std::shared_ptr<VhIfcSpaceData> space,
                                                       std::shared_ptr<VhIfcSpaceData> adjacentSpace)
    : m_element(std::move(element)),
      m_edge(edge),
      m_orientedEdge(orientedEdge),
      m_space(std::move(space)),
      m_adjacentSpace(std::move(adjacentSpace)) {}

VhIfcSpaceSlabFaceWallEdge::Ptr VhIfcSpaceSlabFaceWallEdge::make(const gp_Dir& direction, const TopoDS_Edge& edge,
                                                                 const TopoDS_Edge& edgeToOrient,
                                                                 std::shared_ptr<VhIfcProductData> element,
                                                                 std::shared_ptr<VhIfcSpaceData> space,
                                                                 std::shared_ptr<VhIfcSpaceData> adjacentSpace) {
  // The direction comes from edge and not from edgeToOrient, so the two must run the same way for
  // the turn to be right.
  gp_Dir flat = OCCUtilities::computeEdgeDirection(edge);
  flat.SetZ(0.0);  // raises for an edge with no horizontal extent
  TopoDS_Edge oriented = edgeToOrient;
  // Only near-opposite edges are turned. For direction (1,0,0), an edge along (-0.6,0,0.8)
  // flattens to (-1,0,0), an angle of pi, and is reversed; one along (0,1,0) gives pi/2 and stays.
  // The record's edge is stored unturned either way.
  if (flat.Angle(direction) >= std::numbers::pi - kOppositeTolerance) oriented = OCCUtilities::ReverseEdge(edgeToOrient);
  return std::make_shared<VhIfcSpaceSlabFaceWallEdge>(std::move(element), edge, oriented, std::move(space),
                                                      std::move(adjacentSpace));
}

VhIfcSpaceSlabFaceWallEdge::Ptr VhIfcSpaceSlabFaceWallEdge::makeFromEdge(const gp_Dir& direction,
                                                                         const TopoDS_Edge& edge,
                                                                         std::shared_ptr<VhIfcProductData> element,
                                                                         std::shared_ptr<VhIfcSpaceData> space,
                                                                         std::shared_ptr<VhIfcSpaceData> adjacentSpace) {
  return make(direction, edge, edge, std::move(element), std::move(space), std::move(adjacentSpace));
}

// No direction is computed here, so an edge with no horizontal extent is accepted, unlike in make.
VhIfcSpaceSlabFaceWallEdge::Ptr VhIfcSpaceSlabFaceWallEdge::makeUnoriented(
    const TopoDS_Edge& edge, std::shared_ptr<VhIfcProductData> element, std::shared_ptr<VhIfcSpaceData> space,
    std::shared_ptr<VhIfcSpaceData> adjacentSpace) {
  return std::make_shared<VhIfcSpaceSlabFaceWallEdge>(std::move(element), edge, edge, std::move(space),
                                                      std::move(adjacentSpace));
}

// The copy shares the element and spaces, but setting its oriented edge leaves the source record
// alone.
VhIfcSpaceSlabFaceWallEdge::Ptr VhIfcSpaceSlabFaceWallEdge::clone(const Ptr& record) {
  return record ? std::make_shared<VhIfcSpaceSlabFaceWallEdge>(*record) : nullptr;
}

gp_Trsf VhIfcSpaceSlabFaceWallEdge::orientedEdgeShift(double tolerance) const {
  gp_Trsf shift;
  if (m_edge.IsNull() || m_orientedEdge.IsNull()) return shift;
  const gp_Pnt p = firstPoint(m_edge);
  const gp_Pnt q = firstPoint(m_orientedEdge);
  // The translation runs from q to p: an edge starting at (0,0,0) and an oriented edge starting at
  // (0,0.15,0) give (0,-0.15,0).
  if (p.Distance(q) > tolerance) shift.SetTranslation(q, p);
  return shift;
}

void SortSubEdges(std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& records, const TopoDS_Edge& reference) {
  if (records.size() < 2) return;
  occ_guard::run(
      "SortSubEdges",
      [&] {
        // A null reference has no curve to sort along.
        if (reference.IsNull()) throw Standard_Failure("null reference edge");
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(reference, first, last);
        std::vector<std::pair<double, VhIfcSpaceSlabFaceWallEdge::Ptr>> keyed;
        keyed.reserve(records.size());
        for (const auto& record : records) {
          // A null record or edge keeps DBL_MAX as its key and so sorts last; the stable sort
          // leaves equal keys in their incoming order.
          double low = DBL_MAX, high = DBL_MAX;
          const TopoDS_Edge edge = record ? record->edge() : TopoDS_Edge();
          if (!edge.IsNull()) OCCUtilities::getFirstLastParam(curve, firstPoint(edge), lastPoint(edge), low, high);
          keyed.emplace_back(low, record);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The list is written only after every key is computed and sorted, which is why a failure
        // before this point leaves it unchanged.
        for (std::size_t i = 0; i < keyed.size(); ++i) records[i] = std::move(keyed[i].second);
      },
      "SortSubEdges failed!\n");
}
