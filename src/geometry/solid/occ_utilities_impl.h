#pragma once
// Internals of OCCUtilities shared between its source files: the helpers that are not part of
// its interface (the tolerances the toolkit fixes for itself are in solid_tolerances.h). Only
// this folder and its tests include it.

#include <numbers>
#include <vector>

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Dir.hxx>
#include <gp_XYZ.hxx>

#include "geometry/solid/solid_tolerances.h"
#include "od/ge/OdGeLineSeg2d.h"

namespace occ_internal {

// The step value that asks getEdgePoints to derive the step from the parameter step.
inline constexpr double kStepFromParameter = -1.0;
// How deep face repairs may nest inside one another (a repair builds faces, which are repaired
// in turn) before the innermost gives up; a bound against runaway recursion on a bad face.
inline constexpr int kMaxFaceRepairDepth = 16;

// Passes of getMinimalCycles over its open chains. Each pass that goes on has found a new cycle,
// so the bound is never met by a sane arrangement; it only stops a runaway.
inline constexpr int kMaxMinimalCyclePasses = 10000;

// Mends the gaps a chain of segments has where short segments were dropped (see the wire
// builders): never writes a segment shorter than `minLength`; `tolerance` is the direction
// tolerance of its corner test.
void closeSegmentGaps(std::vector<OdGeLineSeg2d>& segments, double minLength, double tolerance);

// Signed area of a 3D polygon projected along its dominant normal component; positive when the
// points turn counter-clockwise seen from the tip of `normal`.
double signedAreaAbout(const std::vector<gp_XYZ>& points, const gp_Dir& normal);

// How many face repairs this thread has made (`fixFace` healing a face it found invalid, or
// rebuilding one without its unusable wires): repairs may change edges in place, which edges of
// other faces can be.
int faceRepairsOnThisThread();

// Drops the wires of the face that cannot bound anything (open, unreadable or of fewer than 3
// edges), rebuilding the face from the rest; the face becomes null when that gives no single face.
void removeInvalidWiresFromFace(TopoDS_Face& face, double precision);
// The face rebuilt from its outer wire with its holes cut out, the largest piece kept; null when
// the calling thread is already inside this function.
TopoDS_Face rebuildFaceFromOuterWire(const TopoDS_Face& face);

// A copy of the face, sharing its geometry, meshed with the toolkit's mesh parameters; the
// caller's face is left as it was.
TopoDS_Face meshedCopyOf(const TopoDS_Face& face);

// True when every shell of the solid is valid (a solid without shells counts as valid).
bool areShellsValid(const TopoDS_Solid& solid);

// Boolean common / cut in list form, the result given as its valid edges.
std::vector<TopoDS_Edge> common(const TopTools_ListOfShape& arguments, const TopTools_ListOfShape& tools,
                                double fuzzy);
std::vector<TopoDS_Edge> difference(const TopTools_ListOfShape& arguments,
                                    const TopTools_ListOfShape& tools, double fuzzy);
// Whether two edges lie apart by more than a fuzzy boolean or section can close: their boxes
// (tolerances included) apart when each is grown by twice the fuzzy value. Such a pair has no
// common part and no crossing, and a boolean of it changes neither edge.
bool edgesOutOfReach(const TopoDS_Edge& a, const TopoDS_Edge& b, double fuzzy);
// The edges of a boolean result longer than `tolerance`: those of free wires in connection order,
// then the free edges.
std::vector<TopoDS_Edge> getEdges(const TopoDS_Shape& shape, double tolerance);

}  // namespace occ_internal
