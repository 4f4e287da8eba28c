#pragma once
// Root of the 3D geometric entities (curves and surfaces). Entities are values: copy them freely.

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"

class OdGeEntity3d {
public:
  virtual ~OdGeEntity3d() = default;

  // The point lies on the entity within tol.equalPoint().
  virtual bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;

protected:
  OdGeEntity3d() = default;
  OdGeEntity3d(const OdGeEntity3d&) = default;
  OdGeEntity3d& operator=(const OdGeEntity3d&) = default;
};
