/*
 * Shifts copies of a piece's wall lines by half the wall's width, closes the shifted lines into
 * loops again and stores the face they bound. The side to shift to follows from the spaces on
 * either side of the wall; the offset is taken against the piece's wallEdgeFace, so that face has
 * to be built first. The piece's own loops are only read.
 */
#include "ifc/convert/vh_ifc_wall_edge_adjustment.h"

#include <algorithm>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_AbscissaPoint.hxx>

#include "ifc/convert/vh_ifc_edge_offset.h"
#include "ifc/convert/vh_ifc_wall_edge_loops.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"

namespace {

constexpr double kAngleTolerance = 0.03490658503988659;  // 2 degrees
constexpr double kDistanceTolerance = 0.001;
constexpr double kShortest = 0.01;

enum class Move { none, outward, inward };

// Where the record's line goes: by the kinds of the space it bounds and of the space across.
Move moveOf(const VhIfcSpaceSlabFaceWallEdge& record) {
  const auto across = record.adjacentSpace();
  // Nothing across counts as outside, whatever is known of the record's own space; a missing space
  // record on either side of an inner wall leaves the line where it is.
  if (!across) return Move::outward;
  const auto own = record.space() ? record.space()->VhSpaceData() : nullptr;
  const auto other = across->VhSpaceData();
  if (!own || !other) return Move::none;
  const bool ownHeated = own->IsClimatized(), otherHeated = other->IsClimatized();
  if (ownHeated == otherHeated) return Move::none;
  return ownHeated ? Move::outward : Move::inward;
}

double lengthOf(const TopoDS_Edge& edge) {
  if (edge.IsNull()) return 0.0;
  BRepAdaptor_Curve curve(edge);
  return GCPnts_AbscissaPoint::Length(curve);
}

}  // namespace

void adjustSlabFaceWallEdges(const std::shared_ptr<VhIfcSpaceData>& space,
                             const std::shared_ptr<VhIfcSpaceSlabFace>& piece, double angleTolerance,
                             double distanceTolerance) {
  if (piece->wallEdgeLoops.empty()) return;
  std::vector<VhIfcWallEdgeLoop> loops;
  for (const VhIfcWallEdgeLoop& loop : piece->wallEdgeLoops) {
    VhIfcWallEdgeLoop moved;
    for (const VhIfcSpaceSlabFaceWallEdge::Ptr& record : loop) {
      VhIfcSpaceSlabFaceWallEdge::Ptr copy = VhIfcSpaceSlabFaceWallEdge::clone(record);
      // Old connectors bridge steps between the unmoved lines; the closing below inserts new ones
      // where the moved lines need them.
      if (!copy || copy->connector) continue;
      const auto wall = std::dynamic_pointer_cast<VhIfcBuildingElementData>(copy->element());
      if (!copy->element() || copy->keepInPlace || !wall) {
        moved.push_back(copy);
        continue;
      }
      const double width = wall->geometricWidth();
      // The limit is the smaller of the wall's width and 0.01 m: a 0.3 m wall loses lines under
      // 0.01 m, a 0.004 m one only those under 0.004 m.
      if (lengthOf(copy->orientedEdge()) < std::min(width, kShortest)) continue;
      const Move move = moveOf(*copy);
      if (move != Move::none) {
        const TopoDS_Edge offset = offsetEdgeFromFace(copy->orientedEdge(), piece->wallEdgeFace, move == Move::outward,
                                                      0.5 * width, kEdgeOffsetProbe);
        // A failed offset keeps the copy on its unmoved line, so the loop does not lose the wall.
        if (!offset.IsNull()) copy->setOrientedEdge(offset);
      }
      moved.push_back(copy);
    }
    loops.push_back(std::move(moved));
  }
  // Neighbours moved by different amounts no longer meet, for example a line moved out by 0.15 m
  // beside one kept in place, so the loops must be closed before a face can be found.
  closeWallEdgeLoops(loops, space, angleTolerance, distanceTolerance);
  const TopoDS_Face face = faceFromWallEdgeLoops(loops);
  if (!face.IsNull()) piece->adjustedWallEdgeFace = face;
}

void adjustFootprintWallEdges(const std::shared_ptr<VhIfcSpaceData>& space, const VhIfcSpaceFootPrintData& footprint,
                              bool floor) {
  const auto pieces = floor ? footprint.floorFaces : footprint.ceilingFaces;
  for (const auto& piece : pieces) adjustSlabFaceWallEdges(space, piece, kAngleTolerance, kDistanceTolerance);
}
