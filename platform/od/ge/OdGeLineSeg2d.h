#pragma once
// A 2D segment from a start point to an end point, parameter 0 at the start and 1 at the end.

#include "od/ge/OdGeLinearEnt2d.h"

class OdGeLineSeg2d : public OdGeLinearEnt2d {
public:
  OdGeLineSeg2d() = default;  // from the origin to (1, 0)
  OdGeLineSeg2d(const OdGePoint2d& start, const OdGePoint2d& end) : OdGeLinearEnt2d(start, end - start) {}
  // From point to point + vector.
  OdGeLineSeg2d(const OdGePoint2d& point, const OdGeVector2d& vector) : OdGeLinearEnt2d(point, vector) {}

  OdGeLineSeg2d& set(const OdGePoint2d& start, const OdGePoint2d& end) {
    m_point = start;
    m_vector = end - start;
    return *this;
  }
  OdGeLineSeg2d& set(const OdGePoint2d& point, const OdGeVector2d& vector) {
    m_point = point;
    m_vector = vector;
    return *this;
  }

  OdGePoint2d startPoint() const { return m_point; }
  OdGePoint2d endPoint() const { return m_point + m_vector; }
  OdGePoint2d midPoint() const { return m_point + m_vector * 0.5; }
  double length() const { return m_vector.length(); }
  using OdGeLinearEnt2d::length;

  void getInterval(double& lower, double& upper) const override {
    lower = 0.0;
    upper = 1.0;
  }
  // Swaps the ends.
  OdGeLineSeg2d& reverseParam() {
    m_point += m_vector;
    m_vector.negate();
    return *this;
  }
  bool isEqualTo(const OdGeLineSeg2d& other, const OdGeTol& tol = OdGeContext::gTol) const {
    return startPoint().isEqualTo(other.startPoint(), tol) && endPoint().isEqualTo(other.endPoint(), tol);
  }
};
