#pragma once
// Helpers shared by the VhGeometric members and the planar types of this folder (holed polygons,
// tessellation): the XY shoelace of 3D points and simplicity. Not for other folders; the loop
// measures other folders use are in loop_measures.h.

#include <cstddef>

#include "geometry/planar/loop_measures.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector3d.h"

namespace vh_planar_detail {

double signedAreaOfPoints3dXY(const OdGePoint3d* points, std::size_t count);
int isSimplePolygon2d(std::size_t count, const OdGePoint2d* points, const OdGeTol& tol);
int isSimplePolygon3d(std::size_t count, const OdGePoint3d* points, const OdGeTol& tol);

}  // namespace vh_planar_detail
