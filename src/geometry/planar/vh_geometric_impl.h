#pragma once
// Helpers shared by the VhGeometric members and the planar types of this folder (holed polygons,
// tessellation): shoelace areas, loop normals, simplicity. Not for other folders.

#include <cstddef>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector3d.h"

namespace vh_planar_detail {

double signedAreaOfPoints2d(const OdGePoint2d* points, std::size_t count);
double signedAreaOfPoints3dXY(const OdGePoint3d* points, std::size_t count);
// Area of a planar loop with the sign of its orientation about normal, whatever normal's length;
// not a number for a zero normal.
double signedAreaAboutNormal(const OdGePoint3d* points, std::size_t count, const OdGeVector3d& normal);
// Unit normal from the first corner, else the last corner, else the first non-parallel direction.
OdGeVector3d loopNormalOfPoints(const OdGePoint3d* points, std::size_t count);
int isSimplePolygon2d(std::size_t count, const OdGePoint2d* points, const OdGeTol& tol);
int isSimplePolygon3d(std::size_t count, const OdGePoint3d* points, const OdGeTol& tol);

}  // namespace vh_planar_detail
