#pragma once
// A parametric 3D surface: a point for each (u, v) parameter pair.

#include "od/ge/OdGeEntity3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"

class OdGeSurface : public OdGeEntity3d {
public:
  // Parameters of the surface point closest to the given point.
  virtual OdGePoint2d paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  virtual OdGePoint3d evalPoint(const OdGePoint2d& param) const = 0;
  virtual OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  double distanceTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const {
    return closestPointTo(point, tol).distanceTo(point);
  }
  // Orthogonal projection onto the surface; false when there is none.
  virtual bool project(const OdGePoint3d& point, OdGePoint3d& projP, const OdGeTol& tol = OdGeContext::gTol) const = 0;

protected:
  OdGeSurface() = default;
  OdGeSurface(const OdGeSurface&) = default;
  OdGeSurface& operator=(const OdGeSurface&) = default;
};
