#pragma once
// What the plan and 3D drawings of the elements share: the ghost grey of a storey shown at
// another one's height, the fill alpha of a selected element, the solid-fill draw flag of the
// standard display and the offset below a neighbouring storey's elevation.

#include "od/base/OdTypes.h"

inline constexpr OdUInt8 kVhGhostGrey = 150;
// Elements of a storey drawn see-through in 3D.
inline constexpr OdUInt8 kVhPaleGrey = 200;
inline constexpr OdUInt8 kVhSelectedAlpha = 150;
inline constexpr OdUInt8 kVhOpaqueAlpha = 255;
inline constexpr OdUInt32 kVhSolidFillDrawFlag = 0x10;
inline constexpr double kVhGhostOffset = 0.01;
// The height of the outlines the plain export writes.
inline constexpr double kVhExportElevation = 0.001;
