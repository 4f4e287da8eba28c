#pragma once
// The envelope of a room: the vertical faces along the walls of its region from its floor up to
// whatever closes it above, the ceiling faces over it and the faces of the obstructions standing
// in it. Every face and every edge piece carries the tag of the part it belongs to (a floor or
// ceiling part of the room, a roof slope, a wall-top strip: EnvelopeFaceTag in
// rooms/room_envelope_faces.h).
//
// The builders (room_envelope_*.cpp) run on the calling thread, several rooms and managers at
// once from the building export's room tasks: they only read the manager's maps, and every
// rebuild of a region's loops happens under that region's lock (Boundary's accessors take it).

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "levels/network/level_wall_faces.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "rooms/room_envelope_faces.h"

class VhRoomObj;
struct SlabPartList;

// --- vertical faces from edge pieces (room_envelope_outlines.cpp)
// One piece of a wall edge: a 2D segment in the direction of the edge, the elevation its face
// starts from, and whether an obstruction already stands under it (not split again).
struct WallEdgePiece {
  OdGeLineSeg2d segment;
  double base = 0.0;
  bool covered = false;
};
// Drops a segment of 0.001 or less; turns one that points back against the reference direction.
void appendWallEdgePiece(std::vector<WallEdgePiece>& pieces, const OdGeLineSeg2d& segment,
                         const OdGeVector2d& reference, double base, bool covered);

struct VerticalFaceOutlines {
  std::vector<std::vector<OdGePoint3d>> polygons;
  // The parts of the pieces above the base plane.
  std::vector<NamedFacePlane> pieces;
};
// The closed vertical polygons between the pieces (sorted by start parameter) and the base plane:
// contiguous pieces make one polygon, with a vertical step where their heights differ; a gap in
// parameter of more than 1e-6 closes the polygon down to the plane.
VerticalFaceOutlines buildVerticalFaceOutlines(const std::vector<NamedFacePlane>& pieces, const OdGePlane& base);
// The parts of the polygons above the plane, the pieces cut the same way.
void clipVerticalFaceOutlines(std::vector<std::vector<OdGePoint3d>>& polygons, const OdGePlane& plane,
                              std::vector<NamedFacePlane>& pieces);
// Splits the piece from a to b at the plane (vertical projections onto it): the part at or below
// it in lower, the part above in upper; false, with lower the whole piece, when nothing lies above.
bool splitPieceAtPlane(const OdGePlane& plane, const OdGePoint3d& a, const OdGePoint3d& b, OdGeLineSeg3d& lower,
                       OdGeLineSeg3d& upper);
// The point's height above the plane, measured along Z; 0 for a vertical plane.
double heightAbovePlane(const OdGePlane& plane, const OdGePoint3d& point);
OdGePoint3d projectOntoPlaneAlongZ(const OdGePlane& plane, const OdGePoint3d& point);
// A piece on the base segment, its parameters those of its ends' XY projections.
NamedFacePlane makeFacePiece(const OdGeLineSeg2d& base, const OdGePoint3d& start, const OdGePoint3d& end,
                             const OdDbObjectId& owner, EnvelopeFaceTag tag);
void sortFacePieces(std::vector<NamedFacePlane>& pieces);
// Each piece with an owner adds its line under its owner and tag.
void addPieceEdges(FaceEdgeMap& edges, const std::vector<NamedFacePlane>& pieces);
// The floor line under the owner and tag, unless a line is stored there already.
void addFloorEdge(FaceEdgeMap& edges, const OdDbObjectId& owner, EnvelopeFaceTag tag, const OdGeLineSeg2d& segment,
                  double elevation);

// The pieces of the remaining segments under the triangles of the ceiling parts' regions, then
// of the room's own ceiling, at the heights topOf gives for each ceiling height (over the base);
// clipped pieces and leftovers of minLength or less make none. Nothing remains afterwards.
void collectCeilingPieces(const OdGeLineSeg2d& base, std::vector<OdGeLineSeg2d>& remaining,
                          std::vector<NamedFacePlane>& pieces, const VhRoomObj& room, const SlabPartList& ceilingParts,
                          bool gross, double ceilingBase, double minLength,
                          const std::function<double(double)>& topOf);

// The surface of an area sum: holed polygons of 3D points (triangulated on their own plane).
double holedPolygon3dArea(const HoledPolygon<OdGePoint3d>& polygon);
