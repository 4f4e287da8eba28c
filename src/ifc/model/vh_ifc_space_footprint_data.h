#pragma once
// A space's footprint on one storey and the pieces it is cut into: the floor and ceiling pieces
// with the slab each lies against, the wall-edge records found round every piece, the loops they
// close into, and the sub-faces the spaces across each slab cut a piece into.

#include <memory>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_slab_face_wall_edge.h"

class VhIfcSlabData;
class VhIfcSpaceData;

// One sub-face of a floor or ceiling piece: the slab of the piece, the space it belongs to and
// the space across the slab that covers it (empty when none does).
class VhIfcSpaceSlabSubFace {
public:
  VhIfcSpaceSlabSubFace(std::shared_ptr<VhIfcSlabData> slab, std::shared_ptr<VhIfcSpaceData> space,
                        const TopoDS_Face& face, std::shared_ptr<VhIfcSpaceData> adjacentSpace)
      : slab(std::move(slab)), space(std::move(space)), face(face), adjacentSpace(std::move(adjacentSpace)) {}

  std::shared_ptr<VhIfcSlabData> slab;
  std::shared_ptr<VhIfcSpaceData> space;
  TopoDS_Face face;
  std::shared_ptr<VhIfcSpaceData> adjacentSpace;
};

// One edge of a piece's wire, turned forward, with the wall-edge records found along it, sorted
// along the edge.
struct SpaceSlabFaceBoundaryEdge {
  TopoDS_Edge edge;
  std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> wallEdges;
};

// One floor or ceiling piece of a footprint: the slab it lies against (empty where no slab covers
// the footprint) and what the boundary analysis, the loop step, the half-width adjustment and the
// sub-face step attach to it.
class VhIfcSpaceSlabFace {
public:
  VhIfcSpaceSlabFace(std::shared_ptr<VhIfcSlabData> slab, const TopoDS_Face& face)
      : slab(std::move(slab)), face(face) {}

  std::shared_ptr<VhIfcSlabData> slab;
  TopoDS_Face face;
  // One list per wire of the face that had valid edges, one entry per edge in wire order.
  std::vector<std::vector<SpaceSlabFaceBoundaryEdge>> boundaryEdges;
  // Records taken off the boundary where it runs round a wall's end.
  std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> stubEdges;
  // Per boundary wire, its closed loop of records.
  std::vector<std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>> wallEdgeLoops;
  // Bounded by the loops' oriented edges; null when none could be built.
  TopoDS_Face wallEdgeFace;
  // Bounded by the loops after the half-width adjustment; null when none could be built.
  TopoDS_Face adjustedWallEdgeFace;
  std::vector<std::shared_ptr<VhIfcSpaceSlabSubFace>> subFaces;
};

// A section face of a space at the storey's elevation, cut into floor pieces (at the elevation)
// and ceiling pieces (moved up by the storey's height).
class VhIfcSpaceFootPrintData : public VhIfcFootPrintHead {
public:
  VhIfcSpaceFootPrintData(const TopoDS_Face& face, std::shared_ptr<IfcProduct> storey,
                          std::shared_ptr<VhIfcSpaceData> space)
      : VhIfcFootPrintHead(face, std::move(storey)), space(std::move(space)) {}

  std::shared_ptr<VhIfcSpaceData> space;
  std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> floorFaces;
  std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> ceilingFaces;
  std::vector<std::shared_ptr<VhIfcSpaceSlabSubFace>> floorSubFaces;
  std::vector<std::shared_ptr<VhIfcSpaceSlabSubFace>> ceilingSubFaces;
  // The edges shared by two of the sub-faces.
  std::vector<TopoDS_Edge> floorSubFaceEdges;
  std::vector<TopoDS_Edge> ceilingSubFaceEdges;
};
