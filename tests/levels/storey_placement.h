#pragma once
// Where a seeded storey of the level tests is drawn: its origin and its turn about it.
#include <cmath>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"

struct Placement {
  OdGePoint2d origin;
  double angle;
  OdGePoint2d of(double x, double y) const {
    const double c = std::cos(angle), s = std::sin(angle);
    return OdGePoint2d(origin.x + c * x - s * y, origin.y + s * x + c * y);
  }
  OdGeVector2d by(double x, double y) const { return of(x, y) - of(0.0, 0.0); }
};
