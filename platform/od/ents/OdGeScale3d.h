#pragma once
// Scale factors along x, y and z, as block references keep them. (The geometry layer has no
// scale type; this one lives with the entities that use it.)

#include <cmath>

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGeVector3d.h"

class OdGeScale3d {
public:
  constexpr OdGeScale3d() noexcept = default;
  constexpr explicit OdGeScale3d(double s) noexcept : sx(s), sy(s), sz(s) {}
  constexpr OdGeScale3d(double x, double y, double z) noexcept : sx(x), sy(y), sz(z) {}
  OdGeMatrix3d matrix() const { return OdGeMatrix3d::scaling(OdGeVector3d(sx, sy, sz)); }
  bool isEqualTo(const OdGeScale3d& o, double tol = 1e-10) const {
    return std::fabs(sx - o.sx) <= tol && std::fabs(sy - o.sy) <= tol && std::fabs(sz - o.sz) <= tol;
  }
  double sx = 1.0, sy = 1.0, sz = 1.0;
};
