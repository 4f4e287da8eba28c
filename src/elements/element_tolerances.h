#pragma once
// The tolerances of the building elements, in metres unless noted.

// The shortest wall a grip move or a change of the reference line may leave.
inline constexpr double kVhMinWallLength = 0.01;
// A side point read from a drawing that lies farther along the wall than this is put back on the
// perpendicular through the start.
inline constexpr double kVhSidePointTolerance = 1e-6;
