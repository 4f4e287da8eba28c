#pragma once
// Common ground of 3D lines, rays and segments: a point and a vector, the curve point at
// parameter t being pointOnLine() + t * vector. A line takes every t, a ray t >= 0 and a
// segment 0 <= t <= 1 (its vector runs from the start to the end point).

#include "od/ge/OdGeCurve3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector3d.h"

class OdGeLine3d;
class OdGeMatrix3d;
class OdGePlanarEnt;

class OdGeLinearEnt3d : public OdGeCurve3d {
public:
  // The point at parameter 0.
  OdGePoint3d pointOnLine() const { return m_point; }
  // Unit direction (zero for a segment whose ends coincide).
  OdGeVector3d direction() const { return m_vector.normal(); }
  // The infinite line through this entity.
  void getLine(OdGeLine3d& line) const;

  // The single common point, within tol.equalPoint() of both entities (skew lines farther
  // apart do not meet). Parallel entities have none, except collinear bounded ones that only
  // touch at one end, whose point is that end. pt is set only on true.
  bool intersectWith(const OdGeLinearEnt3d& other, OdGePoint3d& pt, const OdGeTol& tol = OdGeContext::gTol) const;
  // The crossing with the plane; none when parallel to it (lying in it included) or when the
  // crossing lies beyond the entity's bounds by more than tol.equalPoint().
  bool intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& pt, const OdGeTol& tol = OdGeContext::gTol) const;

  bool isParallelTo(const OdGeLinearEnt3d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeLinearEnt3d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  // Parallel and on one infinite line (the bounds do not matter).
  bool isColinearTo(const OdGeLinearEnt3d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  // The infinite line lies in the plane.
  bool isOn(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;

  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint3d evalPoint(double param) const override { return m_point + m_vector * param; }
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double length(double fromParam, double toParam, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeCurve3d::distanceTo;

  // Moves the point and the vector; parameters keep their meaning (0 and 1 stay the ends).
  OdGeLinearEnt3d& transformBy(const OdGeMatrix3d& m);

protected:
  OdGeLinearEnt3d() = default;
  OdGeLinearEnt3d(const OdGePoint3d& point, const OdGeVector3d& vector) : m_point(point), m_vector(vector) {}
  OdGeLinearEnt3d(const OdGeLinearEnt3d&) = default;
  OdGeLinearEnt3d& operator=(const OdGeLinearEnt3d&) = default;

  // The parameter lies within the bounds, or beyond them by at most tol along the curve.
  bool isParamWithin(double param, double tol) const;
  // Both bounds finite (a segment).
  bool isBounded() const;
  // The crossing of two non-parallel entities, within eps of both.
  bool crossing(const OdGeLinearEnt3d& other, OdGePoint3d& pt, double eps) const;

  OdGePoint3d m_point;
  OdGeVector3d m_vector{1.0, 0.0, 0.0};
};
