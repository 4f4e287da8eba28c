/*
 * Turns the two ends of a segment into tangents, puts them in order and merges such intervals into
 * one blocked angle. Intervals from skyInterval or overhangInterval are gathered for one sight
 * line, joined by coveredReach and converted to degrees by reachAngle. The two kinds must not
 * share a list, since one is measured from the horizon and the other from the vertical.
 */
#include "shadows/shadow_intervals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

double planDistance(const OdGePoint3d& a, const OdGePoint3d& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Plan distance over height; nowhere for an end not above the sample.
double overhangTangent(const OdGePoint3d& sample, const OdGePoint3d& end) {
  const double height = end.z - sample.z;
  if (!(height > 0.0)) return std::numeric_limits<double>::max();
  const double value = planDistance(sample, end) / height;
  return value < 0.0 ? std::numeric_limits<double>::max() : value;
}

BlockingInterval ordered(double a, double b) { return a >= b ? BlockingInterval{a, b} : BlockingInterval{b, a}; }

}  // namespace

double elevationTangent(double rise, double distance) {
  if (distance > 0.0) return rise / distance;
  if (rise > 0.0) return std::numeric_limits<double>::infinity();
  if (rise < 0.0) return -std::numeric_limits<double>::infinity();
  return 0.0;
}

BlockingInterval skyInterval(const OdGePoint3d& observer, const OdGeLineSeg3d& segment) {
  const OdGePoint3d s = segment.startPoint(), e = segment.endPoint();
  return ordered(elevationTangent(s.z - observer.z, planDistance(observer, s)),
                 elevationTangent(e.z - observer.z, planDistance(observer, e)));
}

BlockingInterval overhangInterval(const OdGePoint3d& sample, const OdGeLineSeg3d& segment) {
  return ordered(overhangTangent(sample, segment.startPoint()), overhangTangent(sample, segment.endPoint()));
}

double coveredReach(std::vector<BlockingInterval>& intervals, double touching) {
  std::sort(intervals.begin(), intervals.end(),
            [](const BlockingInterval& a, const BlockingInterval& b) { return a.lower < b.lower; });
  // An empty list gives 0. With touching 0.01, the intervals 0 to 0.5, 0.505 to 0.8 and 1.0 to 1.2
  // give 0.8, as the last starts beyond the allowed gap.
  double reach = 0.0;
  for (const BlockingInterval& i : intervals)
    if (i.lower <= reach + touching) reach = std::max(reach, i.upper);
  return reach;
}

double reachAngle(double reach) { return std::atan(reach) * kDegrees; }

bool countsEdgeTouch(std::int32_t azimuth, const OdGeVector2d& ray, const OdGePoint3d& surfacePoint,
                     const OdGePoint3d& touch) {
  if (azimuth != -90 && azimuth != 90) return true;
  // Cross product of the ray and the vector from touch to surface point: positive on the left,
  // while 0 counts for neither side.
  const double side = ray.x * (surfacePoint.y - touch.y) - ray.y * (surfacePoint.x - touch.x);
  return azimuth == -90 ? side > 0.0 : side < 0.0;
}
