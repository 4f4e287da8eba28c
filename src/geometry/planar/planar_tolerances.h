#pragma once
// Tolerances of the planar geometry, in one place. Lengths in metres (the drawing's unit), areas
// in square metres, angles in radians unless a name says degrees. VhGeometric's threshold_,
// precision_ and zero_ names, the Clipper grid units and the boxes' least extent are these under
// the names the code knows them by.

#include "od/ge/OdGeTol.h"

// Numerical zero of lengths, areas and cross products: far below any drawn size.
inline constexpr double kPlanarZero = 1e-10;
// Points computed at drawing coordinates are trusted to this many units in the last place of the
// larger coordinate (about 6e-8 m at 1e7 m) where a test of meeting or lying on decides a join.
inline constexpr double kPlanarCoordinateRoundingUlps = 64.0;
// Lengths of one micrometre, millimetre, centimetre and decimetre. The millimetre is the
// smallest length that means something in a building drawing.
inline constexpr double kPlanarMicrometre = 1e-6;
inline constexpr double kPlanarMillimetre = 0.001;
inline constexpr double kPlanarCentimetre = 0.01;
inline constexpr double kPlanarDecimetre = 0.1;
// Areas of one square millimetre (the smallest area a boolean result keeps), centimetre and
// decimetre.
inline constexpr double kPlanarSquareMillimetre = 1e-6;
inline constexpr double kPlanarSquareCentimetre = 1e-4;
inline constexpr double kPlanarSquareDecimetre = 0.01;
// Relative tolerance: five hundredths of a per cent.
inline constexpr double kPlanarRelative = 0.0005;
// Difference of unit directions under which they are the same.
inline constexpr double kPlanarDirection = 1e-8;
// A small angle, rad.
inline constexpr double kPlanarAngle = 1e-4;
// Roof plane angle (rad) and clipping-plane offset (m) tolerances.
inline constexpr double kPlanarRoofPlaneAngle = 0.01;
inline constexpr double kPlanarClippingPlane = 0.01;
// Decimals of rounded values: numerical zero, micrometres, and the wall graph's vertex keys (a
// tenth of a millimetre).
inline constexpr int kPlanarZeroDecimals = 10;
inline constexpr int kPlanarMicrometreDecimals = 6;
inline constexpr int kPlanarVertexKeyDecimals = 4;
// Degrees: below the first or above the second, two directions count as parallel.
inline constexpr double kPlanarParallelDegrees[2] = {5.0, 175.0};
// Degrees: between the two, two directions cross cleanly.
inline constexpr double kPlanarCrossingDegrees[2] = {20.0, 160.0};
// Degrees: the range of a dormer's slope angles.
inline constexpr double kPlanarDormerSlopeDegrees[2] = {2.0, 88.0};
// Point and vector tolerances of the platform's geometry at those lengths.
inline constexpr OdGeTol kPlanarZeroTol{1e-8, 1e-8};
inline constexpr OdGeTol kPlanarMicrometreTol{kPlanarMicrometre, kPlanarMicrometre};
inline constexpr OdGeTol kPlanarMillimetreTol{kPlanarMillimetre, kPlanarMillimetre};
inline constexpr OdGeTol kPlanarCentimetreTol{kPlanarCentimetre, kPlanarCentimetre};
inline constexpr OdGeTol kPlanarParallelTol{0.01, 0.01};
// One grid unit of the boundary booleans: the double just below 1e-9 m (kept as the engine has
// always scaled, so that stored results reproduce).
inline constexpr double kPlanarBooleanGridUnit = 9.999999999999999e-10;
// One grid unit of the triangle overlap test: a micrometre.
inline constexpr double kPlanarTriangleGridUnit = kPlanarMicrometre;
// The smallest half extent any oriented box builder produces, m.
inline constexpr double kPlanarBoxMinHalfExtent = kPlanarMillimetre;
// Tessellated triangles of this area or less are left out, m².
inline constexpr double kPlanarMinTriangleArea = kPlanarZero;
// Consecutive base points closer than 0.01 (squared: 0.0001) are one point.
inline constexpr double kDuplicatePointDistSqrd = 0.0001;
// Margin by which containsSegment grows the box and segmentCrossesOrientedBox shrinks it.
inline constexpr double kOutlineMargin = 0.001;
// Below this a triangle's sides, their cross product or its area count as zero.
inline constexpr double kDegenerateTol = 1e-10;
// A vertex closer than this to the segment's line counts as on it.
inline constexpr double kSideTol = 1e-6;
// Slack on the centre-line parameter range [0, 1] when deciding whether a wall covers a point: the
// ends of a wall piece are computed from the same centre line and land a rounding error outside.
inline constexpr double kCenterLineParamTol = 1e-9;
