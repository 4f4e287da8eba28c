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
