/*
 * Gives the 3D linear entity an interval without ends, so that the inherited projection, crossing
 * and containment code treats the stored point and vector as a whole line.
 */
#pragma once
// An infinite 3D line through a point along a vector.

#include <limits>

#include "od/ge/OdGeLinearEnt3d.h"

class OdGeLine3d : public OdGeLinearEnt3d {
public:
  OdGeLine3d() = default;  // the X axis
  OdGeLine3d(const OdGePoint3d& point, const OdGeVector3d& vector) : OdGeLinearEnt3d(point, vector) {}
  OdGeLine3d(const OdGePoint3d& point1, const OdGePoint3d& point2) : OdGeLinearEnt3d(point1, point2 - point1) {}

  static const OdGeLine3d kXAxis;
  static const OdGeLine3d kYAxis;
  static const OdGeLine3d kZAxis;

  OdGeLine3d& set(const OdGePoint3d& point, const OdGeVector3d& vector) {
    m_point = point;
    m_vector = vector;
    return *this;
  }
  // The vector keeps its length, which sets the parameter scale: from (0,0,0) to (0,0,5),
  // parameter 2 is the point (0,0,10).
  OdGeLine3d& set(const OdGePoint3d& point1, const OdGePoint3d& point2) { return set(point1, point2 - point1); }

  void getInterval(double& lower, double& upper) const override {
    lower = -std::numeric_limits<double>::infinity();
    upper = std::numeric_limits<double>::infinity();
  }
  // Runs the other way along the same line.
  OdGeLine3d& reverseParam() {
    // Only the sense changes: the point at parameter 0 stays put, and parameter 3 now gives what
    // -3 gave.
    m_vector.negate();
    return *this;
  }
};

inline const OdGeLine3d OdGeLine3d::kXAxis{OdGePoint3d::kOrigin, OdGeVector3d::kXAxis};
inline const OdGeLine3d OdGeLine3d::kYAxis{OdGePoint3d::kOrigin, OdGeVector3d::kYAxis};
inline const OdGeLine3d OdGeLine3d::kZAxis{OdGePoint3d::kOrigin, OdGeVector3d::kZAxis};
