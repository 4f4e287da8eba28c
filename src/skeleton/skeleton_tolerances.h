// Tolerances of the straight skeleton, in one place.
#pragma once

#include <cstddef>

// Double-precision machine epsilon (2^-52): tuple equality and singular-matrix tests.
constexpr double kSkeletonMachineEps = 2.220446049250313e-16;
// Angle every edge starts with before its machine sets it (radians from the vertical).
constexpr double kSkeletonDefaultAngle = 0.7853981633974483;
// Two plan directions closer than this (radians, as a cross product of unit vectors) are parallel;
// a corner between them has no bisector of its own.
constexpr double kSkeletonParallelTol = 1e-9;
// Two face angles closer than this (radians) rise as one plane.
constexpr double kSkeletonSameAngleTol = 1e-9;
// Events closer than this, relative to the outline's size, in height or place are one event.
// Kept small: a reflex corner at the foot of a narrow slit moves a thousand times faster than
// its faces, so a wider height window lets it pass the segment it should split (a 10,000-corner
// random star then left a loop open and its faces overlapped).
constexpr double kSkeletonEventTol = 1e-10;
// Largest face angle accepted: a face at pi/2 is horizontal and never meets another.
constexpr double kSkeletonMaxAngle = 1.5707963267948966 - 1e-9;
// Default merge distance of face points when the caller sets none.
constexpr double kSkeletonDefaultTolerance = 0.01;
// isSameOutputFace: squared distance under which two face points are the same.
constexpr double kSkeletonSameFacePointTol2 = 1e-9;
// Events per corner after which the run is stopped as runaway.
constexpr int kSkeletonEventsPerCorner = 64;
// Faces steeper than this (radians from the vertical) are walked in the plane of edge and height.
constexpr double kSkeletonVerticalWalkAngle = 0.7853981633974483;
// Cells of the split index per outline edge, and the most cells along either side of its box.
constexpr double kSkeletonIndexCellsPerEdge = 1.0;
constexpr int kSkeletonIndexMaxSide = 2048;
// Plan distance, in cells of the split index, that a segment's or a corner's filed stretch covers
// before the next stretch is filed: a fast corner is filed a little at a time, so that its region
// stays near where it can still be hit.
constexpr double kSkeletonIndexStretchCells = 4.0;
