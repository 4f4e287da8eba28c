#pragma once
// Internals of OCCUtilities shared between its source files: the tolerances the toolkit fixes for
// itself and the helpers that are not part of its interface. Only this folder and its tests
// include it.

#include <numbers>
#include <vector>

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Dir.hxx>
#include <gp_XYZ.hxx>

#include "od/ge/OdGeLineSeg2d.h"

namespace occ_internal {

// Precision, maximum and minimum tolerance of the repair every built face goes through, m.
inline constexpr double kFaceRepairTol = 0.001;
// Fuzzy value of the planar booleans the face kernel runs itself, and the tolerance of its
// containment test between wires, m.
inline constexpr double kFaceKernelFuzzy = 0.001;
// Fuzzy value of the remainder test of EdgeContainsEdge, m.
inline constexpr double kEdgeContainsFuzzy = 0.001;
// Mesh used wherever a triangulation stands in for exact geometry: absolute linear deflection (m)
// and angular deflection (rad).
inline constexpr double kMeshLinearDeflection = 0.006;
inline constexpr double kMeshAngularDeflection = 0.5;
// Equality of consecutive wire points, and the classification tolerance of a lone wire: one unit
// in the last place below 1e-9 m.
inline constexpr double kPointEqualityTol = 9.999999999999999e-10;
// Gap-check tolerance of the face classifier, m.
inline constexpr double kClassifierGapTol = 0.1;
// A corner whose turning angle is within this of 0 or pi is straight, rad.
inline constexpr double kStraightCornerTol = 1e-12;
// Resolution of the surface-property evaluator of a face normal.
inline constexpr double kNormalResolution = 0.01;
// Validity tolerance of the inputs and pieces of a fusion with unification.
inline constexpr double kFuseValidityTol = 1e-7;
// Initial tolerance of the sewing before the caller's tolerance replaces it, m.
inline constexpr double kSewingInitialTol = 1e-6;
// Parameter step of the wire polylines: one point every 9 degrees on a circle, rad.
inline constexpr double kPolylineParamStep = std::numbers::pi / 20.0;
// The step value that asks getEdgePoints to derive the step from the parameter step.
inline constexpr double kStepFromParameter = -1.0;
// How deep face repairs may nest inside one another (a repair builds faces, which are repaired
// in turn) before the innermost gives up; a bound against runaway recursion on a bad face.
inline constexpr int kMaxFaceRepairDepth = 16;

// Fuzzy value of the crossing test inside removeEdgeIntersection, m.
inline constexpr double kCrossingFuzzy = 0.001;
// What getMinimalCycles passes to removeEdgeIntersection when it splits self-crossing chains: end
// tolerance (m), minimum piece length (m) and angular tolerance (rad).
inline constexpr double kChainSplitEndTol = 1e-6;
inline constexpr double kChainSplitMinLength = 0.001;
inline constexpr double kChainSplitAngularTol = 1e-4;
// Decimals of the plane coordinates that identify a graph vertex: a tenth of a millimetre.
inline constexpr int kVertexKeyDecimals = 4;
// Passes of getMinimalCycles over its open chains. Each pass that goes on has found a new cycle,
// so the bound is never met by a sane arrangement; it only stops a runaway.
inline constexpr int kMaxMinimalCyclePasses = 10000;
// Fuzzy value of the plane sections of solids and faces, m.
inline constexpr double kSectionFuzzy = 1e-7;
// Sewing tolerance of the loose faces of a compound, and the repair tolerances of a solid taken
// out of a shape, m.
inline constexpr double kLooseFaceSewingTol = 1e-7;
inline constexpr double kRetrievedSolidRepairTol = 0.001;

// Fuzzy value of the booleans that test and cut the holes of a face built from loops, and the
// repair tolerances of such a face, m.
inline constexpr double kHoleBooleanFuzzy = 0.001;
inline constexpr double kHoledFaceRepairTol = 0.001;
// How far the area of a face built from loops may stray from the loops' own area (outer minus
// holes) before the face counts as having lost part of them: relative to the outer loop's area,
// plus m².
inline constexpr double kFaceAreaCheckRelTol = 1e-6;
inline constexpr double kFaceAreaCheckAbsTol = 1e-6;
// Classification tolerance of a candidate point inside a face, m, and the resolution of the
// curvature evaluation that picks the section directions.
inline constexpr double kInsidePointTol = 1e-7;
inline constexpr double kCurvatureResolution = 0.01;

// Mends the gaps a chain of segments has where short segments were dropped (see the wire
// builders): never writes a segment shorter than `minLength`; `tolerance` is the direction
// tolerance of its corner test.
void closeSegmentGaps(std::vector<OdGeLineSeg2d>& segments, double minLength, double tolerance);

// Signed area of a 3D polygon projected along its dominant normal component; positive when the
// points turn counter-clockwise seen from the tip of `normal`.
double signedAreaAbout(const std::vector<gp_XYZ>& points, const gp_Dir& normal);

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
// The edges of a boolean result longer than `tolerance`: those of free wires in connection order,
// then the free edges.
std::vector<TopoDS_Edge> getEdges(const TopoDS_Shape& shape, double tolerance);

}  // namespace occ_internal
