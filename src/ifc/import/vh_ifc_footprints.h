#pragma once
// The storey-wide steps of the wall and slab footprints that need no reader.

#include <cstddef>
#include <memory>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pln.hxx>
#include <gp_XYZ.hxx>

#include "ifc/model/vh_ifc_column_data.h"
#include "ifc/model/vh_ifc_footprint_data.h"

// A wall holds its footprints and columns, which hold it back; a slab its footprints: each lets
// go of them so that all of them can go.
void releaseFootprints(VhIfcWallData& wall);
void releaseFootprints(VhIfcSlabData& slab);

// Takes from the footprints of walls of lower IFC storeys what footprints of walls of higher
// storeys cover; the highest storey's are kept whole. Rewrites the list, group by group from the
// lowest storey; one storey leaves it as it is.
void finishWallFootPrints(std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& wallFootprints);
// Replaces every piece that meets one of the footprints by what is left of it; cut is set when
// a difference was taken.
void cutByHigherFootprints(std::vector<TopoDS_Face>& pieces,
                           const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& higher, bool& cut);
// The index of the first edge with the same end points (either way, within 0.001); the size
// when there is none.
std::size_t findSameEdge(const std::vector<TopoDS_Edge>& edges, const TopoDS_Edge& edge);
// The product's solids (the first entry of its solid query, fused), none without.
std::vector<TopoDS_Solid> solidsOf(const VhIfcProductData& product, VhIfcProductData::eChildren children);
// Copies of solids another task may read at the same time: booleans write pcurves and
// tolerances into their arguments.
std::vector<TopoDS_Solid> copiedSolids(const std::vector<TopoDS_Solid>& solids);
// The same for a face.
TopoDS_Face copiedFace(const TopoDS_Face& face);
// The sample points of the edges in order (a straight edge its ends, others every 0.5), each
// point once within 0.001.
std::vector<gp_XYZ> distinctEdgePoints(const std::vector<TopoDS_Edge>& edges);
// The corner of the face's outline that a column's notch took away: where the face's sides
// running on from the first and the last point meet, appended when they are not in line. A notch
// with neither side (a hole round the column) needs none; false, the points untouched, when only
// one side is found.
bool addNotchCorner(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& shared, std::vector<gp_XYZ>& points);
// The polygon through the points fused into the face.
void fillNotch(TopoDS_Face& face, const std::vector<gp_XYZ>& points);
// Puts back the notch a column standing on the slab's outline cuts into its section: a column
// sharing two or more edges with the face gets the polygon of those edges (and of the outline's
// corner it took away) fused into the face. A column with one neighbouring side is skipped.
void fillColumnNotches(TopoDS_Face& face, const std::vector<std::shared_ptr<VhIfcColumnData>>& columns,
                       const gp_Pln& plane);
