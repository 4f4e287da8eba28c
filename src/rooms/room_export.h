#pragma once
// The pieces of a room's exports that stand on their own: one loop of its net boundary as XML
// (its walls with their lengths and the openings on each), and one part region's outline as
// plain polylines of a target drawing.

#include <cstdint>
#include <ostream>
#include <vector>

#include "geometry/planar/boundary.h"
#include "od/base/OdString.h"

class OdDbDatabase;

// Edges without an owner (split-line pieces) write nothing; an owner that is not a wall raises
// the not-that-kind-of-class error.
void writeWallEdgeLoopXml(std::ostream& out, const std::vector<WallEdge>& loop);
// The region's outer loop and each hole loop as an open polyline whose last vertex repeats the
// first, on the layer (by name) in the colour word's three bytes, in the target's model space.
void exportPartOutline(OdDbDatabase* target, const OdString& layerName, std::uint32_t colourWord, Boundary& region);
