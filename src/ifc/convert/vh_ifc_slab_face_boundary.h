#pragma once
// The boundary of a space's floor or ceiling piece split into wall-edge records: each edge of the
// piece's wires is cut into the parts that run along a cut line inside the space, along a wall
// (on its face, in a curtain wall, or just beside a wall face), and along nothing known. A wall's
// part stands in the wall-edge loops for the wall's middle line, the others for themselves.

#include <memory>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>
#include <gp_Trsf.hxx>

#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"

// Two plan directions within this angle (rad, 2 degrees) of each other or of the opposite count as
// parallel while the boundary is analysed and its loops are closed.
inline constexpr double kWallEdgeAngleTolerance = 0.03490658503988659;
// The fuzzy value of the boundary's edge booleans and the loops' distance tolerance (m).
inline constexpr double kWallEdgeTolerance = 0.001;

// Fills the piece's boundaryEdges, one list per wire with valid edges, then takes the wall stubs
// off it (resolveWallStubs). `wallFootprints` are the walls near the space; their faces are moved
// by `toPiece` (the identity for a floor piece, up by the storey's height for a ceiling piece)
// and copied before they are compared, since every space of the storey reads them. Open CASCADE's
// failures of a transform or of a direction of zero length are not caught.
void analyseSlabFaceBoundary(const std::shared_ptr<VhIfcSpaceData>& space,
                             const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& wallFootprints,
                             const std::vector<TopoDS_Edge>& innerEdges, const std::shared_ptr<VhIfcSpaceSlabFace>& piece,
                             const gp_Trsf& toPiece);

// Appends to `result` the parts of the wall face's edges parallel to `direction` (within 2 degrees)
// that lie in the strip spanned by `part` and `probePart`, each turned to run along `direction`.
void collectWallFaceEdgesInStrip(const TopoDS_Edge& part, const TopoDS_Edge& probePart, const gp_Dir& direction,
                                 const TopoDS_Face& wallFace, std::vector<TopoDS_Edge>& result);

// The edge's direction in plan (from its first to its last vertex, orientation ignored), unit
// length. An edge with no plan extent raises Open CASCADE's construction error.
gp_Dir planDirectionOf(const TopoDS_Edge& edge);
// Parallel or opposite within the angle (rad).
bool isParallelWithin(const gp_Dir& a, const gp_Dir& b, double angle);
