#pragma once
// One stretch of the outline of a space's floor or ceiling face: the building element that
// bounds it, the edge as found and the edge turned to run along the outline, and the space on
// the other side of the element. Made only through the factories and shared by pointer.

#include <memory>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <gp_Dir.hxx>
#include <gp_Trsf.hxx>

#include "ifc/model/vh_ifc_product_data.h"

class VhIfcSpaceData;

class VhIfcSpaceSlabFaceWallEdge {
public:
  using Ptr = std::shared_ptr<VhIfcSpaceSlabFaceWallEdge>;

  VhIfcSpaceSlabFaceWallEdge(std::shared_ptr<VhIfcProductData> element, const TopoDS_Edge& edge,
                             const TopoDS_Edge& orientedEdge, std::shared_ptr<VhIfcSpaceData> space,
                             std::shared_ptr<VhIfcSpaceData> adjacentSpace);
  explicit VhIfcSpaceSlabFaceWallEdge(const Ptr& other) : VhIfcSpaceSlabFaceWallEdge(*other) {}
  VhIfcSpaceSlabFaceWallEdge(const VhIfcSpaceSlabFaceWallEdge&) = default;

  // The record with `edgeToOrient` as its oriented edge, or that edge turned round when the
  // plan direction of `edge` is within 1e-4 rad of the opposite of `direction`. An edge with no
  // horizontal extent raises Open CASCADE's construction error.
  static Ptr make(const gp_Dir& direction, const TopoDS_Edge& edge, const TopoDS_Edge& edgeToOrient,
                  std::shared_ptr<VhIfcProductData> element, std::shared_ptr<VhIfcSpaceData> space,
                  std::shared_ptr<VhIfcSpaceData> adjacentSpace);
  // make with the edge oriented itself.
  static Ptr makeFromEdge(const gp_Dir& direction, const TopoDS_Edge& edge, std::shared_ptr<VhIfcProductData> element,
                          std::shared_ptr<VhIfcSpaceData> space, std::shared_ptr<VhIfcSpaceData> adjacentSpace);
  // The edge as both edge and oriented edge, never turned.
  static Ptr makeUnoriented(const TopoDS_Edge& edge, std::shared_ptr<VhIfcProductData> element,
                            std::shared_ptr<VhIfcSpaceData> space, std::shared_ptr<VhIfcSpaceData> adjacentSpace);
  // A copy, the flags included.
  static Ptr clone(const Ptr& record);

  std::shared_ptr<VhIfcProductData> element() const { return m_element; }
  TopoDS_Edge edge() const { return m_edge; }
  TopoDS_Edge orientedEdge() const { return m_orientedEdge; }
  // The loop closing trims, extends and joins the oriented edge in place: the record is shared
  // by the boundary and its loop, and both see the new line.
  void setOrientedEdge(const TopoDS_Edge& edge) { m_orientedEdge = edge; }
  std::shared_ptr<VhIfcSpaceData> space() const { return m_space; }
  std::shared_ptr<VhIfcSpaceData> adjacentSpace() const { return m_adjacentSpace; }
  // The move of the oriented edge's start onto the edge's start; the identity when they lie
  // within `tolerance` (called offsetTransform by the conversion).
  gp_Trsf orientedEdgeShift(double tolerance) const;

  // Set and read by the element conversion, which gives them their meaning.
  bool innerEdge = false;
  bool connector = false;
  bool keepInPlace = false;

private:
  std::shared_ptr<VhIfcProductData> m_element;
  TopoDS_Edge m_edge;
  TopoDS_Edge m_orientedEdge;
  std::shared_ptr<VhIfcSpaceData> m_space;
  std::shared_ptr<VhIfcSpaceData> m_adjacentSpace;
};

// A closed loop of records round one boundary wire of a piece; the last record's successor is the
// first.
using VhIfcWallEdgeLoop = std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>;

// Sorts the sub-edges of a split edge along the reference edge's curve by the smaller parameter of
// each sub-edge's ends (sub-edges on curves other than lines and circles last). Never throws: a
// failure is written to the debugger output and leaves the order as it stands.
void SortSubEdges(std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& records, const TopoDS_Edge& reference);
