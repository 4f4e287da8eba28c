#pragma once
// The signed measures of a plain loop of points, closed implicitly (the last point joins the
// first). Each term is taken relative to the first point, so large drawing coordinates keep their
// small areas.

#include <cstddef>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

// The shoelace area: positive for a counter-clockwise loop; 0 below three points.
double signedAreaOfPoints2d(const OdGePoint2d* points, std::size_t count);
// Area of a planar loop with the sign of its orientation about normal, whatever normal's length;
// not a number for a zero normal.
double signedAreaAboutNormal(const OdGePoint3d* points, std::size_t count, const OdGeVector3d& normal);
// Unit normal from the first corner, else the last corner, else the first non-parallel direction;
// zero for a loop of fewer than three points or all on one line.
OdGeVector3d loopNormalOfPoints(const OdGePoint3d* points, std::size_t count);
