#pragma once
// A 2D circular arc or full circle. Angles are measured from the reference vector, counter-
// clockwise, or clockwise when the arc is clockwise; the parameter of a point is its angle,
// running from startAng() to endAng() (endAng() > startAng(), at most 2π apart).

#include "od/ge/OdGe.h"
#include "od/ge/OdGeCurve2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

class OdGeLinearEnt2d;

class OdGeCircArc2d : public OdGeCurve2d {
public:
  OdGeCircArc2d() = default;  // the unit circle about the origin
  OdGeCircArc2d(const OdGePoint2d& center, double radius);
  OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng, double endAng,
                const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false);
  // The arc from startPoint through point to endPoint. Throws OdError(eInvalidInput) when the
  // three points are collinear or two of them coincide.
  OdGeCircArc2d(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint);

  OdGeCircArc2d& set(const OdGePoint2d& center, double radius);
  OdGeCircArc2d& set(const OdGePoint2d& center, double radius, double startAng, double endAng,
                     const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false);
  // Three-point arc; throws OdError(eInvalidInput) for collinear or coincident points.
  OdGeCircArc2d& set(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint);
  // The same, reporting a refusal (kLinearlyDependentArg) in error and leaving the arc unchanged.
  OdGeCircArc2d& set(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint,
                     OdGe::ErrorCondition& error);

  OdGePoint2d center() const { return m_center; }
  double radius() const { return m_radius; }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  OdGeVector2d refVec() const { return m_refVec; }
  bool isClockWise() const { return m_clockWise; }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint2d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint2d endPoint() const { return evalPoint(m_endAng); }

  // The point lies inside the full circle or on it within tol.equalPoint().
  bool isInside(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  // Points common to the arc and a line, ray or segment: 0, 1 (also a tangent within
  // tol.equalPoint()) or 2, in the order they come along the linear entity.
  bool intersectWith(const OdGeLinearEnt2d& line, int& numInt, OdGePoint2d& p1, OdGePoint2d& p2,
                     const OdGeTol& tol = OdGeContext::gTol) const;

  bool isOn(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  // The angle of the point from the reference vector in the arc's sense, taken in
  // [startAng(), startAng() + 2π).
  double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint2d evalPoint(double param) const override;
  OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double length(double fromParam, double toParam, const OdGeTol& tol = OdGeContext::gTol) const override;
  double length() const { return length(m_startAng, m_endAng); }
  void getInterval(double& lower, double& upper) const override {
    lower = m_startAng;
    upper = m_endAng;
  }
  // The same points, run from the end to the start.
  OdGeCircArc2d& reverseParam();

private:
  // The point's angle lies within the arc's span, or its distance along the circle from the
  // nearer end is at most tol.
  bool isAngleOnArc(const OdGePoint2d& point, double tol) const;

  OdGePoint2d m_center;
  double m_radius = 1.0;
  double m_startAng = 0.0;
  double m_endAng = 6.283185307179586;  // 2π: a full circle
  OdGeVector2d m_refVec{1.0, 0.0};
  bool m_clockWise = false;
};
