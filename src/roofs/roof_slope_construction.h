#pragma once
// Slopes from the shapes the roofs produce: one footprint edge of a mono-pitch roof, a face of the
// straight skeleton, a planar 3D polygon, a piece of a known plane and a face boundary wire. A
// degenerate shape gives a default slope (or one with its outline only), never an error.

#include <vector>

#include "od/base/OdArray.h"
#include "od/ge/OdGePlanarEnt.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "roofs/roof_slope.h"
#include "vhcad/skeleton.h"

class TopoDS_Wire;

// The slope over the whole footprint rising away from edge k (point k to k + 1): the fall line
// from the edge's midpoint square across to the nearest other edge; not sloped, heights left
// to the caller.
RoofSlope makeSingleSlopeFromFootprint(const OdGePoint2d* points, int count, bool clockwise, int edgeIndex);
// A skeleton face: its eaves are the lowest vertex with a neighbour at exactly its height.
RoofSlope makeRoofSlopeFromFace(const ss_output_face& face);
RoofSlope makeRoofSlopeFromPolygon3d(const OdArray<OdGePoint3d>& points);
// A piece lying in the plane.
RoofSlope makeRoofSlopeFromPlane(const HoledPolygon<OdGePoint2d>& polygon, const OdGePlanarEnt& plane);
RoofSlope makeRoofSlopeFromWire(const TopoDS_Wire& wire);
