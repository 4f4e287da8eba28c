#pragma once
// A parametric 2D curve: a point for each parameter value.

#include "od/ge/OdGeDoubleArray.h"
#include "od/ge/OdGeEntity2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint2dArray.h"
#include "od/ge/OdGeTol.h"

class OdGeCurve2d : public OdGeEntity2d {
public:
  // Parameter of the curve point closest to the given point. It is not clamped to the curve's
  // bounds, so a point beyond an end gives a parameter outside them.
  virtual double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  virtual OdGePoint2d evalPoint(double param) const = 0;
  // The point of the (bounded) curve nearest to the given point.
  virtual OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  double distanceTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const {
    return closestPointTo(point, tol).distanceTo(point);
  }
  // Arc length between two parameter values (never negative).
  virtual double length(double fromParam, double toParam, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  // numSample points at equal parameter steps from the start to the end of the curve, both
  // included (one sample is the start point; an unbounded curve is sampled over [0, 1]).
  void getSamplePoints(int numSample, OdGePoint2dArray& points) const;
  // The same, with the parameter of each sample.
  void getSamplePoints(int numSample, OdGePoint2dArray& points, OdGeDoubleArray& params) const;
  // The parameter interval; an unbounded side is ±infinity.
  virtual void getInterval(double& lower, double& upper) const = 0;

protected:
  OdGeCurve2d() = default;
  OdGeCurve2d(const OdGeCurve2d&) = default;
  OdGeCurve2d& operator=(const OdGeCurve2d&) = default;
};
