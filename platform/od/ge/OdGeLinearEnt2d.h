#pragma once
// Common ground of 2D lines, rays and segments: a point and a vector, the curve point at
// parameter t being pointOnLine() + t * vector. A line takes every t, a ray t >= 0 and a
// segment 0 <= t <= 1 (its vector runs from the start to the end point).

#include "od/ge/OdGeCurve2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

class OdGeLine2d;
class OdGeMatrix2d;

class OdGeLinearEnt2d : public OdGeCurve2d {
public:
  // The point at parameter 0.
  OdGePoint2d pointOnLine() const { return m_point; }
  // Unit direction (zero for a segment whose ends coincide).
  OdGeVector2d direction() const { return m_vector.normal(); }
  // The infinite line through this entity.
  void getLine(OdGeLine2d& line) const;

  // The single common point, within tol.equalPoint() of both entities. Parallel entities have
  // none, except collinear bounded ones that only touch at one end, whose point is that end.
  // Overlapping collinear entities have no single point and give false. pt is set only on true.
  bool intersectWith(const OdGeLinearEnt2d& other, OdGePoint2d& pt, const OdGeTol& tol = OdGeContext::gTol) const;

  bool isParallelTo(const OdGeLinearEnt2d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeLinearEnt2d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  // Parallel and on one infinite line (the bounds do not matter).
  bool isColinearTo(const OdGeLinearEnt2d& other, const OdGeTol& tol = OdGeContext::gTol) const;

  bool isOn(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint2d evalPoint(double param) const override { return m_point + m_vector * param; }
  OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double length(double fromParam, double toParam, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeCurve2d::distanceTo;

  // Moves the point and the vector; parameters keep their meaning (0 and 1 stay the ends).
  OdGeLinearEnt2d& transformBy(const OdGeMatrix2d& m);

protected:
  OdGeLinearEnt2d() = default;
  OdGeLinearEnt2d(const OdGePoint2d& point, const OdGeVector2d& vector) : m_point(point), m_vector(vector) {}
  OdGeLinearEnt2d(const OdGeLinearEnt2d&) = default;
  OdGeLinearEnt2d& operator=(const OdGeLinearEnt2d&) = default;

  // The parameter lies within the bounds, or beyond them by at most tol along the curve.
  bool isParamWithin(double param, double tol) const;
  // Both bounds finite (a segment).
  bool isBounded() const;
  // The crossing of two non-parallel entities, within eps of both.
  bool crossing(const OdGeLinearEnt2d& other, OdGePoint2d& pt, double eps) const;

  OdGePoint2d m_point;
  OdGeVector2d m_vector{1.0, 0.0};
};
