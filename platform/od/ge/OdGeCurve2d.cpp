/*
 * Samples a curve through the interval and evaluation that derived classes supply.
 */
#include "od/ge/OdGeCurve2d.h"

#include <cmath>

void OdGeCurve2d::getSamplePoints(int numSample, OdGePoint2dArray& points) const {
  OdGeDoubleArray params;
  getSamplePoints(numSample, points, params);
}

void OdGeCurve2d::getSamplePoints(int numSample, OdGePoint2dArray& points, OdGeDoubleArray& params) const {
  points.clear();
  params.clear();
  if (numSample <= 0) return;
  double lo = 0.0, hi = 0.0;
  getInterval(lo, hi);
  // Each infinite side is replaced separately: a curve from -infinity to 5 is sampled over [0, 5].
  if (!std::isfinite(lo)) lo = 0.0;
  if (!std::isfinite(hi)) hi = lo + 1.0;
  points.reserve(static_cast<unsigned>(numSample));
  params.reserve(static_cast<unsigned>(numSample));
  for (int i = 0; i < numSample; ++i) {
    // The last sample is the end itself, not an accumulated approximation of it.
    const double t = i == 0 ? lo : (i + 1 == numSample ? hi : lo + (hi - lo) * i / (numSample - 1));
    points.push_back(evalPoint(t));
    params.push_back(t);
  }
}
