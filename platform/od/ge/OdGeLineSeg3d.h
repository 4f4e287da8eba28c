#pragma once
// A 3D segment from a start point to an end point, parameter 0 at the start and 1 at the end.

#include "od/ge/OdGeLinearEnt3d.h"

class OdGeLineSeg3d : public OdGeLinearEnt3d {
public:
  OdGeLineSeg3d() = default;  // from the origin to (1, 0, 0)
  OdGeLineSeg3d(const OdGePoint3d& start, const OdGePoint3d& end) : OdGeLinearEnt3d(start, end - start) {}
  // From point to point + vector.
  OdGeLineSeg3d(const OdGePoint3d& point, const OdGeVector3d& vector) : OdGeLinearEnt3d(point, vector) {}

  OdGeLineSeg3d& set(const OdGePoint3d& start, const OdGePoint3d& end) {
    m_point = start;
    m_vector = end - start;
    return *this;
  }
  OdGeLineSeg3d& set(const OdGePoint3d& point, const OdGeVector3d& vector) {
    m_point = point;
    m_vector = vector;
    return *this;
  }

  OdGePoint3d startPoint() const { return m_point; }
  OdGePoint3d endPoint() const { return m_point + m_vector; }
  OdGePoint3d midPoint() const { return m_point + m_vector * 0.5; }
  double length() const { return m_vector.length(); }
  using OdGeLinearEnt3d::length;

  void getInterval(double& lower, double& upper) const override {
    lower = 0.0;
    upper = 1.0;
  }
  // Swaps the ends.
  OdGeLineSeg3d& reverseParam() {
    m_point += m_vector;
    m_vector.negate();
    return *this;
  }
  bool isEqualTo(const OdGeLineSeg3d& other, const OdGeTol& tol = OdGeContext::gTol) const {
    return startPoint().isEqualTo(other.startPoint(), tol) && endPoint().isEqualTo(other.endPoint(), tol);
  }
};
