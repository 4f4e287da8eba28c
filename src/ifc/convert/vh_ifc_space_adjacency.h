#pragma once
// The wall edges two spaces of a storey share: where a wall-edge record of one space and one of
// another name the same wall (or both none) and their lines overlap in one stretch, each record is
// cut into that stretch, marked with the space across, and the stretches outside it; the two
// spaces become each other's neighbours. The half-width adjustment and the boundary walls read
// the marks.

#include <memory>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <gp_Dir.hxx>

#include "ifc/model/vh_ifc_space_slab_face_wall_edge.h"

class VhIfcProductData;
class VhIfcSpaceData;

// Pairs the records of the floor pieces (floor true) or of the ceiling pieces of every two spaces
// of the list whose boxes meet. An Open CASCADE failure ends the pair it met (the debugger output
// names both spaces); splits made before it stay. With `parallel` pairs of different spaces run
// at once on the pool, each space's pairs in their order: the result is the same.
void computeCommonSpacesWallEdges(const std::vector<std::shared_ptr<VhIfcSpaceData>>& spaces, bool floor,
                                  bool parallel = false);
// The floors' pairs, then the ceilings': with `parallel` the two sides at once, the neighbours
// listed as the two calls one after the other list them.
void computeCommonSpacesWallEdgesOnBothSides(const std::vector<std::shared_ptr<VhIfcSpaceData>>& spaces,
                                             bool parallel = false);

// The records of the edge cut by the common stretch: the stretch with the adjacent space, the
// parts outside it without, sorted along the edge; records whose edge has no plan extent left out.
std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> splitWallEdgeByCommonPart(
    const TopoDS_Edge& common, const TopoDS_Edge& unsplit, const gp_Dir& direction,
    const std::shared_ptr<VhIfcProductData>& element, const std::shared_ptr<VhIfcSpaceData>& space,
    const std::shared_ptr<VhIfcSpaceData>& adjacentSpace);

// Replaces the loop's record at `position` by the pieces of the split, in order; true when the
// loop changed (no piece leaves it as it was).
bool replaceWallEdgeBySplit(const TopoDS_Edge& common, const TopoDS_Edge& unsplit, const gp_Dir& direction,
                            const std::shared_ptr<VhIfcProductData>& element,
                            const std::shared_ptr<VhIfcSpaceData>& space,
                            const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, VhIfcWallEdgeLoop& loop,
                            std::size_t position);
