#pragma once
// Tolerances of the solid geometry toolkit, in one place: lengths in metres, areas in square
// metres, angles in radians. The drawing's units come from the planar geometry's tolerances;
// OCCUtilities' VH_THRESHOLD_ names and PlanarFaceSet's constants are these under the names the
// code knows them by. The internal ones (occ_internal) are the values the toolkit fixes for its
// own calls into Open CASCADE.

#include <numbers>

#include "geometry/planar/planar_tolerances.h"

// --- what the toolkit shares with its callers
inline constexpr double kSolidZero = kPlanarZero;
inline constexpr double kSolidMicrometre = kPlanarMicrometre;
inline constexpr double kSolidMillimetre = kPlanarMillimetre;
inline constexpr double kSolidCentimetre = kPlanarCentimetre;
inline constexpr double kSolidDecimetre = kPlanarDecimetre;
inline constexpr double kSolidSquareMillimetre = kPlanarSquareMillimetre;
inline constexpr double kSolidSquareCentimetre = kPlanarSquareCentimetre;
inline constexpr double kSolidSquareDecimetre = kPlanarSquareDecimetre;
// General linear tolerance (m), a 2-degree angle and a small angle (rad), and a relative
// tolerance of one half per cent.
inline constexpr double kSolidLinear = kPlanarMillimetre;
inline constexpr double kSolidAngular = 0.03490658503988659;
inline constexpr double kSolidSmallAngle = kPlanarAngle;
inline constexpr double kSolidRelative = 0.005;

// --- the planar face set: segments shorter than the least edge are dropped and the gaps that
// leaves closed with the gap tolerance; its cuts run at the fuzzy value and leave out pieces of
// the least area or less.
inline constexpr double kFaceSetMinEdgeLength = kPlanarMillimetre;
inline constexpr double kFaceSetGapTolerance = kPlanarCentimetre;
inline constexpr double kFaceSetBooleanFuzzy = kPlanarMillimetre;
inline constexpr double kFaceSetMinPieceArea = kPlanarSquareMillimetre;

namespace occ_internal {

// Precision, maximum and minimum tolerance of the repair every built face goes through, m.
inline constexpr double kFaceRepairTol = kPlanarMillimetre;
// Fuzzy value of the planar booleans the face kernel runs itself, and the tolerance of its
// containment test between wires, m.
inline constexpr double kFaceKernelFuzzy = kPlanarMillimetre;
// Fuzzy value of the remainder test of EdgeContainsEdge, m.
inline constexpr double kEdgeContainsFuzzy = kPlanarMillimetre;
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
// Fuzzy value of the crossing test inside removeEdgeIntersection, m.
inline constexpr double kCrossingFuzzy = kPlanarMillimetre;
// What getMinimalCycles passes to removeEdgeIntersection when it splits self-crossing chains: end
// tolerance (m), minimum piece length (m) and angular tolerance (rad).
inline constexpr double kChainSplitEndTol = 1e-6;
inline constexpr double kChainSplitMinLength = kPlanarMillimetre;
inline constexpr double kChainSplitAngularTol = 1e-4;
// Decimals of the plane coordinates that identify a graph vertex: a tenth of a millimetre.
inline constexpr int kVertexKeyDecimals = kPlanarVertexKeyDecimals;
// Fuzzy value of the plane sections of solids and faces, m.
inline constexpr double kSectionFuzzy = 1e-7;
// Sewing tolerance of the loose faces of a compound, and the repair tolerances of a solid taken
// out of a shape, m.
inline constexpr double kLooseFaceSewingTol = 1e-7;
inline constexpr double kRetrievedSolidRepairTol = kPlanarMillimetre;
// Fuzzy value of the booleans that test and cut the holes of a face built from loops, and the
// repair tolerances of such a face, m.
inline constexpr double kHoleBooleanFuzzy = kPlanarMillimetre;
inline constexpr double kHoledFaceRepairTol = kPlanarMillimetre;
// How far the area of a face built from loops may stray from the loops' own area (outer minus
// holes) before the face counts as having lost part of them: relative to the outer loop's area,
// plus m².
inline constexpr double kFaceAreaCheckRelTol = 1e-6;
inline constexpr double kFaceAreaCheckAbsTol = kPlanarSquareMillimetre;
// A line end farther than this from its vertex was moved by a fuzzy merge of vertices, m; the
// face is then made again on its vertices, keeping every segment the merge left (sub-millimetre
// ones included), and the rebuild is taken only when it moves the area by less than the share.
inline constexpr double kStrayLineEndTol = 1e-7;
inline constexpr double kRebuiltMinEdgeLength = 1e-9;
inline constexpr double kRebuiltGapTolerance = kPlanarCentimetre;
inline constexpr double kRebuiltAreaShare = 1e-3;
// Classification tolerance of a candidate point inside a face, m, and the resolution of the
// curvature evaluation that picks the section directions.
inline constexpr double kInsidePointTol = 1e-7;
inline constexpr double kCurvatureResolution = 0.01;

// Planarity tolerance of a face's surface.
inline constexpr double kPlanarSurfaceTol = 1e-7;
// Equality of footprint points, m.
inline constexpr double kFootprintPointTol = 1e-6;
// Arc-length step of the footprint sampling of curved edges, m.
inline constexpr double kFootprintSampleStep = 0.5;
// Minimum edge length and gap tolerance of the footprint face, m.
inline constexpr double kFootprintMinEdge = kPlanarMillimetre;
inline constexpr double kFootprintGapTol = kPlanarCentimetre;
// How loops of the plane code become faces: the engine's usual minimum edge and gap tolerance.
inline constexpr double kRegionMinEdge = kPlanarMillimetre;
inline constexpr double kRegionGapTol = kPlanarCentimetre;
// Fuzzy value of the boundary test of isEdgeOnOuterOfFace, m.
inline constexpr double kBoundaryFuzzy = kPlanarMillimetre;

}  // namespace occ_internal
