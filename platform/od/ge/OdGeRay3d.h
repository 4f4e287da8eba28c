#pragma once
// A 3D half line from a base point along a vector (parameters t >= 0).

#include <limits>

#include "od/ge/OdGeLinearEnt3d.h"

class OdGeRay3d : public OdGeLinearEnt3d {
public:
  OdGeRay3d() = default;  // from the origin along X
  OdGeRay3d(const OdGePoint3d& point, const OdGeVector3d& vector) : OdGeLinearEnt3d(point, vector) {}
  // From point1 through point2.
  OdGeRay3d(const OdGePoint3d& point1, const OdGePoint3d& point2) : OdGeLinearEnt3d(point1, point2 - point1) {}

  OdGeRay3d& set(const OdGePoint3d& point, const OdGeVector3d& vector) {
    m_point = point;
    m_vector = vector;
    return *this;
  }
  OdGeRay3d& set(const OdGePoint3d& point1, const OdGePoint3d& point2) { return set(point1, point2 - point1); }

  OdGePoint3d basePoint() const { return m_point; }

  void getInterval(double& lower, double& upper) const override {
    lower = 0.0;
    upper = std::numeric_limits<double>::infinity();
  }
};
