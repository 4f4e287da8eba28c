#pragma once
// Where a line meets the vertical sides of a prism standing on a base outline: the walls and the
// openings answer a line's hit through it.

#include "od/base/OdArray.h"
#include "od/base/OdResult.h"
#include "od/ge/OdGeLinearEnt3d.h"
#include "od/ge/OdGePoint3d.h"

// The hit nearest along the line of the ray from the reference point in the line's direction with
// the sides from the base corners (a closed loop) up by the height; 149 without one. Top and
// bottom are not tested.
OdResult nearestHitOnVerticalSides(const OdArray<OdGePoint3d>& base, double height, const OdGePoint3d& reference,
                                   const OdGeLinearEnt3d* line, OdGePoint3d& hit);
