#pragma once
// The tolerances of the building data export, in drawing units (metres).

// Points closer than this are one point (a vertex on a vertical line, a guest on a side's edge).
inline constexpr double kExportPointTolerance = 0.001;
// Areas not above this count as absent (m²): an opening outside the side, an empty overlap.
inline constexpr double kExportAreaTolerance = 1e-6;
// Lengths not above this count as absent: a curtain-wall window's shared edges, a slit's height.
inline constexpr double kExportLengthTolerance = 0.01;
// The thermal-bridge lines across a side: crossings closer than this to an edge count.
inline constexpr double kExportCrossingTolerance = 0.01;
