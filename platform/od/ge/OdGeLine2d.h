/*
 * Supplies the unbounded case of a linear entity: the base class does the geometry, and the
 * infinite interval given here keeps its clamping and bounds checks from cutting the line off.
 */
#pragma once
// An infinite 2D line through a point along a vector.

#include <limits>

#include "od/ge/OdGeLinearEnt2d.h"

class OdGeLine2d : public OdGeLinearEnt2d {
public:
  OdGeLine2d() = default;  // the X axis
  OdGeLine2d(const OdGePoint2d& point, const OdGeVector2d& vector) : OdGeLinearEnt2d(point, vector) {}
  OdGeLine2d(const OdGePoint2d& point1, const OdGePoint2d& point2) : OdGeLinearEnt2d(point1, point2 - point1) {}

  static const OdGeLine2d kXAxis;
  static const OdGeLine2d kYAxis;

  OdGeLine2d& set(const OdGePoint2d& point, const OdGeVector2d& vector) {
    m_point = point;
    m_vector = vector;
    return *this;
  }
  // The difference is stored unnormalized, so point1 sits at parameter 0 and point2 at parameter
  // 1.
  OdGeLine2d& set(const OdGePoint2d& point1, const OdGePoint2d& point2) { return set(point1, point2 - point1); }

  void getInterval(double& lower, double& upper) const override {
    lower = -std::numeric_limits<double>::infinity();
    upper = std::numeric_limits<double>::infinity();
  }
  // Runs the other way along the same line.
  OdGeLine2d& reverseParam() {
    // The base point stays at parameter 0, so what was at t is now at -t.
    m_vector.negate();
    return *this;
  }
};

inline const OdGeLine2d OdGeLine2d::kXAxis{OdGePoint2d::kOrigin, OdGeVector2d::kXAxis};
inline const OdGeLine2d OdGeLine2d::kYAxis{OdGePoint2d::kOrigin, OdGeVector2d::kYAxis};
