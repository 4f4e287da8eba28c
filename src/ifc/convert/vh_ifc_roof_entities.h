#pragma once
// The geometry behind the roof entities made of an IFC roof's slopes: whether the slopes fit
// together as one roof and the outline they join into, which slope record each outline edge
// carries, the space that lies under a slope or a plan point, and the division lines that the
// outlines of the spaces under a roof draw across one of its slopes. Pure functions of the
// records: they read the slopes and spaces and share nothing, so any thread may call them.

#include <memory>
#include <vector>

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include "ifc/convert/vh_ifc_roof_slopes.h"
#include "od/base/OdArray.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "roofs/roof_slope.h"

class IfcObjectDefinition;
class VhIfcSpaceData;

// One slope taken into a roof entity: the IFC object of its group and its slope record (the
// roof's own copy). `merged` is a work flag of the outline join and the edge assignment.
struct IfcSubRoofSlopeData {
  bool merged = false;
  std::shared_ptr<IfcObjectDefinition> object;
  std::shared_ptr<IfcRoofSlopeData> slopeData;
};
using IfcSubRoofSlopes = std::vector<std::shared_ptr<IfcSubRoofSlopeData>>;
using IfcRoofSpaces = std::vector<std::shared_ptr<VhIfcSpaceData>>;

// Base heights of slopes joined into one roof agree within this (metres).
constexpr double kRoofBaseHeightTolerance = 1e-6;
// Vertex heights of a slope face closer than this are one height (metres).
constexpr double kRoofVertexHeightTolerance = 1e-6;
// Slope outlines join and meet within this (metres).
constexpr double kRoofOutlineJoinTolerance = 0.001;
// The thickness of an outline edge that carries no IFC slope (metres).
constexpr double kRoofDefaultEdgeThickness = 0.001;
// Sub-slopes find their IFC slope by base points closer than this (metres).
constexpr double kRoofPlanePointTolerance = 0.01;
// A slope name fills at most this many units of the slope record.
constexpr int kRoofSlopeNameUnits = 24;

// The index of sub-slope k of slope i, or of slope i itself when k is negative.
int encodeSlopeIndex(int slope, int subSlope);
// The Z of every vertex of the shape (a vertex met twice counts twice), ascending, values closer
// than the tolerance to the last kept one collapsed into it.
std::vector<double> distinctVertexHeights(const TopoDS_Shape& shape, double tolerance);
// The slope's base height: the height of its first plane point (its lowest vertex).
double roofSlopeBaseHeight(const RoofSlope& slope);
// An outline edge that carries no IFC slope: not sloped, 0.001 thick.
RoofSlope defaultRoofEdgeSlope();
// Whether (p, q) is the slope's base edge, its first and second plane points, in either order.
bool isRoofSlopeBaseEdge(const RoofSlope& slope, const OdGePoint2d& p, const OdGePoint2d& q, const OdGeTol& tol);

// The space whose footprint faces cover the largest area of the flat wire's plan; empty when
// none covers any. A later space must cover strictly more.
std::shared_ptr<VhIfcSpaceData> findMainRoofSpace(const TopoDS_Wire& flatWire, const IfcRoofSpaces& spaces);
// The first space, in order, with a footprint face holding the plan point (0.01); empty when none.
std::shared_ptr<VhIfcSpaceData> findRoofSpaceAtPoint(const OdGePoint2d& point, const IfcRoofSpaces& spaces);

// The slopes of the groups as sub-slope records when they may form one roof: with several
// slopes, none has more than two vertex heights, and all share the first one's base height.
// False, `out` empty, otherwise.
bool collectMergeableRoofSlopes(const IfcRoofSlopeGroups& groups, IfcSubRoofSlopes& out);
// Joins the slopes' plan outlines into one wire, each slope in turn with the outline it shares
// an edge with (scanned again from the first after every join), and gives its points. False when
// some slope joins nothing. The `merged` flags are clear afterwards.
bool joinRoofSlopeOutlines(const IfcSubRoofSlopes& subSlopes, OdArray<OdGePoint2d>& outline);
// For each edge of the outline the first unmarked sub-slope whose base edge it is (marked on
// the way), -1 for an edge of none. False when some sub-slope is left without an edge.
bool matchRoofOutlineEdges(const OdArray<OdGePoint2d>& outline, const IfcSubRoofSlopes& subSlopes,
                           std::vector<int>& edgeSlopes);
// The first sub-slope whose slope has the base points A and B, in either order (0.01).
std::shared_ptr<IfcSubRoofSlopeData> findSubSlopeByBaseEdge(const IfcSubRoofSlopes& subSlopes, const OdGePoint2d& a,
                                                            const OdGePoint2d& b);

// The division lines of one slope outline: where the roof covers spaces of more than one kind
// (conditioned, unconditioned, with roof coverings), the plan outlines of the spaces of the kind
// other than that of the main space under the slope, clipped to the slope; each segment once,
// in either direction; none shorter than 0.01.
std::vector<OdGeLineSeg2d> computeSlopeDivisionLines(const std::vector<OdGePoint2d>& outline,
                                                     const IfcRoofSpaces& spaces);
