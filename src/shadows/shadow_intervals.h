#pragma once
// Blocking intervals: what one obstacle hides of a sight plane, as the tangents of the angles at
// its two ends, and how the intervals of one sight line add up. For the sky (external sources)
// the tangents are of elevation angles above the observer; for the overhangs they are of angles
// from the vertical above the sample (plan distance over height). Intervals that overlap or
// leave a gap narrower than the touching tolerance join into one covered stretch from the
// horizon (or the vertical) up; the angle of a sight line is the top of that stretch.

#include <cstdint>
#include <vector>

#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"

struct BlockingInterval {
  double upper = 0.0;
  double lower = 0.0;
};

// The tangent of the elevation of a point rise above the observer at the plan distance. A point
// straight above or below (plan distance 0) is at +-90 degrees; one level with the observer there
// at 0.
double elevationTangent(double rise, double planDistance);
// The segment as seen from the observer: the tangents of its two ends' elevations.
BlockingInterval skyInterval(const OdGePoint3d& observer, const OdGeLineSeg3d& segment);
// The segment above the sample: plan distance over height of each end; an end below the sample,
// or exactly at its height, reaches nowhere (the largest double).
BlockingInterval overhangInterval(const OdGePoint3d& sample, const OdGeLineSeg3d& segment);
// The top of the stretch covered from 0 up, the intervals taken by their lower ends; they are
// sorted in place.
double coveredReach(std::vector<BlockingInterval>& intervals, double touching);
// The angle in degrees whose tangent is the reach.
double reachAngle(double reach);
// A wall met in a single vertical edge by a sight line along the observer's own face (relative
// azimuth -90 or 90) counts only when the wall's surface point lies left of the ray at -90, right
// of it at 90: the wall then stands across that sight line rather than beside it. Any other
// azimuth counts.
bool countsEdgeTouch(std::int32_t azimuth, const OdGeVector2d& ray, const OdGePoint3d& surfacePoint,
                     const OdGePoint3d& touch);
