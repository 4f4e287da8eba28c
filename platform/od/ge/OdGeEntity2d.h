#pragma once
// Root of the 2D geometric entities (curves). Entities are values: copy them freely.

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"

class OdGeEntity2d {
public:
  virtual ~OdGeEntity2d() = default;

  // The point lies on the entity within tol.equalPoint().
  virtual bool isOn(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;

protected:
  OdGeEntity2d() = default;
  OdGeEntity2d(const OdGeEntity2d&) = default;
  OdGeEntity2d& operator=(const OdGeEntity2d&) = default;
};
