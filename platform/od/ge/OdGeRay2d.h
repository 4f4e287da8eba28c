#pragma once
// A 2D half line from a base point along a vector (parameters t >= 0).

#include <limits>

#include "od/ge/OdGeLinearEnt2d.h"

class OdGeRay2d : public OdGeLinearEnt2d {
public:
  OdGeRay2d() = default;  // from the origin along X
  OdGeRay2d(const OdGePoint2d& point, const OdGeVector2d& vector) : OdGeLinearEnt2d(point, vector) {}
  // From point1 through point2.
  OdGeRay2d(const OdGePoint2d& point1, const OdGePoint2d& point2) : OdGeLinearEnt2d(point1, point2 - point1) {}

  OdGeRay2d& set(const OdGePoint2d& point, const OdGeVector2d& vector) {
    m_point = point;
    m_vector = vector;
    return *this;
  }
  OdGeRay2d& set(const OdGePoint2d& point1, const OdGePoint2d& point2) { return set(point1, point2 - point1); }

  OdGePoint2d basePoint() const { return m_point; }

  void getInterval(double& lower, double& upper) const override {
    lower = 0.0;
    upper = std::numeric_limits<double>::infinity();
  }
};
