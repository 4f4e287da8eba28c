#pragma once
// The walls as the spaces see them: the wall-edge records of a storey's floor pieces gathered per
// IFC wall (and one group for the boundary along no wall), cleaned into one record per piece of
// wall ordered along it, and cut into the straight segments that become wall entities: on the
// middle line for a wall between two rooms, on the inner face for an outside wall.
//
// Every record that enters a group is a copy or a new record: the records of the spaces' pieces
// are never changed. Geometry errors of the toolkit (a zero-length direction) reach the caller,
// except in sortWallEdges, which reports its own.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include "ifc/model/vh_ifc_space_slab_face_wall_edge.h"
#include "od/base/OdString.h"
#include "od/ge/OdGeLineSeg2d.h"

class VhIfcProductData;
class VhIfcSpaceData;
class VhIfcWallData;
class VhIfcWallFootPrintData;

// One wall entity to make.
struct VhIfcBoundaryWallSegment {
  static constexpr std::uint8_t kCentreLine = 1;
  // The segment is the wall's face towards `space`, which lies on its right, the wall body on
  // its left.
  static constexpr std::uint8_t kInnerFace = 2;

  std::shared_ptr<VhIfcSpaceData> space;
  std::shared_ptr<VhIfcSpaceData> adjacentSpace;  // empty when none
  std::uint8_t sideCode = kCentreLine;
  OdGeLineSeg2d segment;  // the wall's location line, start to end
  gp_XYZ start;           // the edge's own point at the segment's start, before any shift
  gp_XYZ end;
};

// The records of one IFC wall, or of the boundary along no wall (no `wall`).
struct VhIfcBoundaryWallData {
  std::shared_ptr<VhIfcWallData> wall;
  std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> edges;
  std::vector<VhIfcBoundaryWallSegment> segments;
};

using VhIfcWallFootprints = std::vector<std::shared_ptr<VhIfcWallFootPrintData>>;

// The points of the edge's first and last vertex, its orientation taken into account.
gp_Pnt edgeStartPoint(const TopoDS_Edge& edge);
gp_Pnt edgeEndPoint(const TopoDS_Edge& edge);

// Adds the record to the group: not when shorter than 0.01; a copy when no space lies across;
// else only its parts not already seen from the space across (that record is cut to the common
// part, its rest kept right after it).
void addEdgeToBoundaryWall(const std::shared_ptr<VhIfcProductData>& wall, const VhIfcSpaceSlabFaceWallEdge::Ptr& record,
                           std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& edges);
// Turns the records of a straight group to one direction and sorts them along it; a group whose
// first record is not straight is left as it is. Never throws.
void sortWallEdges(std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& edges);
// The spaces next to the record's space and to the space across, and theirs in turn, keyed by
// GlobalId; neither of the record's own spaces.
std::unordered_map<OdString, std::shared_ptr<VhIfcSpaceData>> collectNeighbourSpaces(
    const VhIfcSpaceSlabFaceWallEdge::Ptr& record);
// Takes from the records the parts running over the wall-edge faces of neighbouring spaces.
void trimEdgesByNeighbourSpaces(std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& edges);
// Drops the records (but those kept in place) lying wholly inside another wall's footprint.
void dropEdgesInsideOtherWalls(std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& edges,
                               const VhIfcWallFootprints& footprints);
// Joins consecutive records between the same two spaces that overlap or touch.
void mergeConsecutiveWallEdges(std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& edges);

// Appends the segments of every record of the group, by record and then by sample point.
void buildBoundaryWallSegments(VhIfcBoundaryWallData& group, const VhIfcWallFootprints& remainingFootprints,
                               double elevation);
// Moves the centre-line segment P to Q of an outside wall of width w onto its face towards the
// space's face, turning it so that the space lies on its right (`swapped` set then); false when
// the face lies on neither side.
bool placeOnInnerFace(double elevation, double width, const TopoDS_Face& face, gp_XYZ& P, gp_XYZ& Q,
                      std::uint8_t& sideCode, bool& swapped);
// Whether the segment survives the footprints of the other walls; shortened (x and y) to its one
// part left touching the space when one was cut off.
bool clipSegmentByOtherWalls(gp_XYZ& P, gp_XYZ& Q, int wallId, const VhIfcWallFootprints& footprints,
                             const std::shared_ptr<VhIfcSpaceData>& space);
// False when the line runs (but for 0.02) inside the footprint of a wall crossing it.
bool isOuterFaceClear(const gp_XYZ& P, const gp_XYZ& Q, int wallId, const VhIfcWallFootprints& footprints);
// Joins touching segments of a wall group that would get the same structure.
void mergeBoundaryWallSegments(VhIfcBoundaryWallData& group);
// Carries a wall group's segments across its openings (the solids of each): the rooms' outlines
// turn into an opening's reveal, so the segments stop at its jambs, the opening's middle meets no
// segment and the rooms stay open there. A segment with a jamb at its end reaches across to the
// other jamb; a segment between the same rooms on one line beyond it is joined on. The joined
// segment keeps the direction of the one it grew from.
void joinSegmentsAcrossOpenings(VhIfcBoundaryWallData& group, const std::vector<std::vector<TopoDS_Solid>>& openings);
// The loop's sides along no wall (records that are neither walls, inner edges nor connectors), in
// loop order, that make wall-less walls: consecutive pieces of one straight side with the same
// room across joined into one new record (the pairing with the room across cuts a side into
// pieces); a piece with a room across (a piece of the line between two rooms, without which the
// line would not close them), kept in place, or on a straight side at least `shortest` long,
// else none.
std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> wallLessSidesOf(const std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>& loop,
                                                             double shortest);
