/*
 * Carries out the point operations that need the full matrix or plane type, which the header only
 * forward-declares, by handing the arithmetic to that matrix or plane.
 */
#include "od/ge/OdGePoint3d.h"

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePlanarEnt.h"

OdGePoint3d::OdGePoint3d(const OdGePlanarEnt& plane, const OdGePoint2d& pt) { set(plane, pt); }

OdGePoint3d& OdGePoint3d::set(const OdGePlanarEnt& plane, const OdGePoint2d& pt) {
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.get(origin, u, v);
  // The axes are used as plane.get returns them, without normalizing, so pt counts in multiples of
  // u and v: with u = (2, 0, 0), pt.x = 3 moves 6 along X.
  return *this = origin + u * pt.x + v * pt.y;
}

OdGePoint3d& OdGePoint3d::setToProduct(const OdGeMatrix3d& m, const OdGePoint3d& p) {
  return *this = m.transformPoint(p);
}

OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& m) { return *this = m.transformPoint(*this); }

OdGePoint2d OdGePoint3d::convert2d(const OdGePlanarEnt& plane) const { return plane.paramOf(*this); }

OdGePoint3d& OdGePoint3d::mirror(const OdGePlanarEnt& plane) {
  return *this = OdGeMatrix3d::mirroring(plane).transformPoint(*this);
}

OdGePoint3d OdGePoint3d::orthoProject(const OdGePlanarEnt& plane) const { return plane.closestPointTo(*this); }

OdGePoint3d OdGePoint3d::project(const OdGePlanarEnt& plane, const OdGeVector3d& dir) const {
  return plane.project(*this, dir);
}
