#pragma once
// A second outline of every floor and ceiling piece of a space, each wall edge moved by half the
// wall's width by what lies across the wall: out to the wall's far face toward the outside or
// from a conditioned space toward an unconditioned one, in to the near face from an unconditioned
// space toward a conditioned one, kept on the middle line between spaces of one kind. The loops
// on the middle lines stay as they are: the move works on copies, closed again and made a face.
//
// One footprint's floor side or ceiling side per task on the conversion's workers: a task writes
// its own pieces' adjusted faces and reads the records' spaces only (a footprint's two sides are
// made of shapes of their own).

#include <memory>

class VhIfcSpaceData;
class VhIfcSpaceFootPrintData;
class VhIfcSpaceSlabFace;

// The floor pieces (floor true) or the ceiling pieces of one footprint of the space, with the
// loop closing's tolerances of the conversion (2 degrees, a millimetre).
void adjustFootprintWallEdges(const std::shared_ptr<VhIfcSpaceData>& space, const VhIfcSpaceFootPrintData& footprint,
                              bool floor);
// The piece's adjustedWallEdgeFace from its wallEdgeLoops; left as it was when the moved loops
// bound no single face. Nothing for a piece without loops.
void adjustSlabFaceWallEdges(const std::shared_ptr<VhIfcSpaceData>& space,
                             const std::shared_ptr<VhIfcSpaceSlabFace>& piece, double angleTolerance,
                             double distanceTolerance);
