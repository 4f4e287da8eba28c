#pragma once
// A parametric 3D curve: a point for each parameter value.

#include "od/ge/OdGeDoubleArray.h"
#include "od/ge/OdGeEntity3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGePoint3dArray.h"
#include "od/ge/OdGeTol.h"

class OdGeCurve3d : public OdGeEntity3d {
public:
  // Parameter of the curve point closest to the given point. It is not clamped to the curve's
  // bounds, so a point beyond an end gives a parameter outside them.
  virtual double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  virtual OdGePoint3d evalPoint(double param) const = 0;
  // The point of the (bounded) curve nearest to the given point.
  virtual OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  double distanceTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const {
    return closestPointTo(point, tol).distanceTo(point);
  }
  // Arc length between two parameter values (never negative).
  virtual double length(double fromParam, double toParam, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  // numSample points at equal parameter steps from the start to the end of the curve, both
  // included (one sample is the start point; an unbounded curve is sampled over [0, 1]).
  void getSamplePoints(int numSample, OdGePoint3dArray& points) const;
  // The same, with the parameter of each sample.
  void getSamplePoints(int numSample, OdGePoint3dArray& points, OdGeDoubleArray& params) const;
  // The parameter interval; an unbounded side is ±infinity.
  virtual void getInterval(double& lower, double& upper) const = 0;

protected:
  OdGeCurve3d() = default;
  OdGeCurve3d(const OdGeCurve3d&) = default;
  OdGeCurve3d& operator=(const OdGeCurve3d&) = default;
};
