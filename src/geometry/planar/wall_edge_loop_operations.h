#pragma once
// Operations on wall-edge loops and WallEdgeLoops records that regions, rooms, the level model,
// views and commands share: drawing, segments of one owner, 3D segments, and whether an opening
// sits on a loop.

#include <vector>

#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_edge_loops.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"

class OdGiGeometry;

// Each loop with edges as one polyline at elevation z (start points and the last end point),
// with a small circle at every point when markVertices is set.
void drawWallEdgeLoops(OdGiGeometry& target, const WallEdgeLoops& loops, double z, bool markVertices);
// One shell of one face per triangle (vertices not shared), every vertex +Z and the colour,
// counter-clockwise, every edge invisible.
void drawTrianglesAsShell(OdGiGeometry& target, const std::vector<Triangle2D>& triangles, double z,
                          const OdCmEntityColor& color);
// The segments of the edges the object owns: the outer loop whatever its validity, then valid
// hole loops.
std::vector<OdGeLineSeg2d> collectSegmentsOfObject(const WallEdgeLoops& loops, const OdDbObjectId& id);
// One array per loop with edges (outer first, no validity test), at elevation z.
std::vector<std::vector<OdGeLineSeg3d>> loopsToSegments3d(const WallEdgeLoops& loops, double z);
// Whether the guest, with a structure number above 0, sits on a wall of the loop: the line through
// its position along the edge's left normal meets the edge. Raises the not-that-kind-of-class
// error for an owner that is not a wall or a listed guest that is not a guest.
bool isGuestOnLoop(const std::vector<WallEdge>& loop, const OdDbObjectId& guestId);
