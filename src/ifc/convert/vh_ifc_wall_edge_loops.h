#pragma once
// The wall-edge loops of a space's floor or ceiling piece: the records found round each boundary
// wire (walls and cut lines inside the space) closed into a loop along the walls' middle lines,
// consecutive lines trimmed or extended to their junction, steps between parallel walls bridged
// at their mid-line by connectors, and the face the loops bound.

#include <memory>
#include <vector>

#include <Geom_Curve.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include "ifc/model/vh_ifc_space_footprint_data.h"

// Below this distance (m) two consecutive lines of a loop count as joined.
inline constexpr double kJoinedGap = 1e-7;

// How two consecutive lines of a loop meet.
enum WallEdgeJunction : int {
  kJunctionNone = -1,      // no junction: a curve that is no line, or lines that never meet
  kJunctionCrossing = 0,   // at the point where they (or their extensions) cross
  kJunctionTouching = 1,   // parallel and touching: the current line's end
  kJunctionParallelGap = 2 // parallel with a gap from the current line's end to the next one's start
};

// Fills the piece's wallEdgeLoops, one loop per boundary wire (empty when the wire has no wall
// and no cut line), from the records that carry a wall or lie on a cut line, closed by
// closeWallEdgeLoops with `space` given to the connectors.
void collectSlabFaceWallEdgeLoops(const std::shared_ptr<VhIfcSpaceData>& space,
                                  const std::shared_ptr<VhIfcSpaceSlabFace>& piece, double angleTolerance,
                                  double distanceTolerance);
// Sets the piece's wallEdgeFace to the face its loops bound; leaves it when they bound no single face.
void buildSlabFaceWallEdgeFace(const std::shared_ptr<VhIfcSpaceSlabFace>& piece);

// Closes each loop on its own: rewrites the records' oriented edges (always as straight edges) and
// inserts connector records, which get `space`. A pair whose junction raises an Open CASCADE
// failure is left as it is.
void closeWallEdgeLoops(std::vector<VhIfcWallEdgeLoop>& loops, const std::shared_ptr<VhIfcSpaceData>& space,
                        double angleTolerance, double distanceTolerance);
// The junction of `current` with its successor `next`; `point` (and `second` for a gap) filled as
// the code says.
int classifyEdgeJunction(const TopoDS_Edge& current, const TopoDS_Edge& next, gp_Pnt& point, gp_Pnt& second,
                         double angleTolerance, double distanceTolerance);
// The face bounded by the oriented edges of all loops, split where they cross; null unless they
// bound exactly one face.
TopoDS_Face faceFromWallEdgeLoops(const std::vector<VhIfcWallEdgeLoop>& loops);

// The edge's 3D curve, its parameter range dropped; null without one.
Handle(Geom_Curve) edgeLineCurve(const TopoDS_Edge& edge);
// True with the line's direction when the curve is a line (or a trimmed line).
bool lineDirectionOf(const Handle(Geom_Curve)& curve, gp_Dir& direction);
