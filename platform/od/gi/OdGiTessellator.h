#pragma once
// Triangles that fill a set of closed loops on one plane (outer boundaries and holes), by the
// non-zero or odd winding rule; the GLU tessellator does the work.

#include <vector>

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

enum class OdGiWindingRule { kOdd, kNonZero };

// Appends three points per triangle to `triangles`. Loops of fewer than three points are
// ignored; normal may be zero (the tessellator then finds the plane). False when the
// tessellator fails (the output is then unchanged).
bool odgiTriangulateLoops(const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& normal,
                          OdGiWindingRule rule, std::vector<OdGePoint3d>& triangles);
