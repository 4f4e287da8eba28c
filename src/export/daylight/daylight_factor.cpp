/*
 * Turns an opening's glazing, shading and lit floor zone into a daylight factor, and a list of
 * such results into one room mean. Both opening formulas test the glazing first and ask the zone
 * callback later, so an opening without light costs no zone cutting. Positive factors go into the
 * caller's record vector, the only state that passes from the openings to roomMeanFLD, so the mean
 * has to be taken after the openings are added.
 */
#include "export/daylight/daylight_factor.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geometry/solid/planar_face_set.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_entity_data.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMinZoneArea = 1e-6;
constexpr double kMinLightMultiplier = 1e-6;
// The limits keep the cosines in verticalOpeningFLD from turning negative: 60 x 1.5 is 90 degrees,
// where the cosine reaches 0, and 67.5 x 1.33 is 89.8.
constexpr double kExternalLimit = 60.0;
constexpr double kHorizontalLimit = 67.5;
constexpr int kMonths = 12;

// Sums a fan of triangles from the first vertex; the absolute value makes the winding irrelevant.
// A 2 x 2 square gives 4 + 4 = 8 for the doubled area, hence 4.
double loopArea(const std::vector<OdGePoint2d>& loop) {
  if (loop.size() < 3) return 0.0;
  const OdGePoint2d& o = loop.front();
  double twice = 0.0;
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
    const double ax = loop[i].x - o.x, ay = loop[i].y - o.y;
    const double bx = loop[i + 1].x - o.x, by = loop[i + 1].y - o.y;
    twice += ax * by - ay * bx;
  }
  return std::abs(twice) * 0.5;
}

std::vector<OdGePoint2d> shiftedLoop(const std::vector<OdGePoint2d>& loop, const OdGeVector2d& by) {
  std::vector<OdGePoint2d> out;
  out.reserve(loop.size());
  for (const OdGePoint2d& p : loop) out.push_back(p + by);
  return out;
}

double mean12(const double* values) {
  double sum = 0.0;
  for (int m = 0; m < kMonths; ++m) sum += values[m];
  return sum / kMonths;
}

}  // namespace

// Holes must lie inside the outer loop and not overlap each other, or too much is taken off.
double daylightZoneArea(const DaylightZone& zone) {
  double area = loopArea(zone.outer);
  for (const auto& hole : zone.holes) area -= loopArea(hole);
  return area;
}

DaylightZone shiftedDaylightZone(const DaylightZone& zone, const OdGeVector2d& by) {
  DaylightZone out;
  out.outer = shiftedLoop(zone.outer, by);
  for (const auto& hole : zone.holes) out.holes.push_back(shiftedLoop(hole, by));
  out.normal = zone.normal;
  return out;
}

double glazedAreaOf(double area, const DaylightGlazing& glazing) {
  if (glazing.divisor == 0.0) return 0.0;
  return area / glazing.divisor * glazing.multiplier;
}

OpeningShadowAngles shadowAnglesOf(const vhEntityData* record) {
  OpeningShadowAngles angles;
  if (!record || !record->payload) return angles;
  const auto* data = static_cast<const vhShadowData*>(record->payload);
  // One missing series sends both angles to the yearly values, so the two come from the same kind
  // of source.
  if (data->monthExternalSource && data->monthHorizontalProjection) {
    angles.external = mean12(data->monthExternalSource);
    angles.horizontal = mean12(data->monthHorizontalProjection);
  } else {
    angles.external = data->yearExternalSource;
    angles.horizontal = data->yearHorizontalProjection;
  }
  angles.vertical = data->verticalProjection;
  return angles;
}

double verticalOpeningFLD(const DaylightGlazing& glazing, double area,
                          const std::function<OpeningShadowAngles()>& angles, const DaylightInputs& inputs,
                          const VerticalZoneFunction& zoneFunction, std::vector<FLDZoneRecord>& records) {
  const double glazed = glazedAreaOf(area, glazing);
  if (glazed == 0.0) return 0.0;
  if (glazing.lightFactor2 == 0.0 || glazing.lightFactor1 == 0.0) return 0.0;
  const OpeningShadowAngles a = angles();
  if (a.external >= kExternalLimit || a.horizontal >= kHorizontalLimit) return 0.0;
  // A host that wrote no number leaves the vertical openings dark rather than carrying a NaN on.
  if (!std::isfinite(inputs.roomCoefficient) || !std::isfinite(inputs.referenceHeight)) return 0.0;
  const double kr = inputs.roomCoefficient;
  if (kr == 0.0) return 0.0;
  double depth = 0.0, head = 0.0;
  // The callback writes depth and head, so it must run before they are used below; head may come
  // back raised by a storey.
  DaylightZone zone = zoneFunction(depth, head);
  const double lit = daylightZoneArea(zone);
  if (lit <= kMinZoneArea) return 0.0;
  // A head at or below the reference plane gives 0 here, which also keeps the division by useful
  // valid.
  const double useful = std::max(0.0, head - inputs.referenceHeight);
  if (useful == 0.0) return 0.0;
  const double obstruction = std::cos(a.horizontal * kPi / 180.0 * 1.33) * std::cos(a.external * kPi / 180.0 * 1.5) *
                             (1.0 - a.vertical / 300.0);
  const double g = inputs.useGlazingFactors ? glazing.lightFactor1 * glazing.lightFactor2 * 0.85 : 1.0;
  // With 2 of glazing, 10 lit, depth 3, useful height 1.5 and the right-hand bracket at 1, this is
  // 4 + 4.13 - 2.72 = 5.41. A deep zone under a low head can make it negative.
  const double factor = (20.0 * glazed / lit + 4.13 - 1.36 * depth / useful) * (obstruction * kr * g);
  if (!std::isfinite(factor)) return 0.0;
  if (factor > 0.0) records.push_back({factor, std::move(zone)});
  return factor;
}

// At 45 degrees the terms give 0.056 - 0.248 + 0.021 + 1, about 0.83.
double roofTiltCorrection(double t) { return 6.173e-7 * t * t * t - 1.225e-4 * t * t + 4.683e-4 * t + 1.0; }

double roofOpeningFLD(const DaylightGlazing& glazing, double area, double tiltDegrees,
                      const RoofZoneFunction& zoneFunction, double k, std::vector<FLDZoneRecord>& records) {
  const double glazed = glazedAreaOf(area, glazing);
  if (glazed == 0.0) return 0.0;
  if (glazing.lightFactor2 == 0.0 || glazing.lightFactor1 == 0.0) return 0.0;
  const double p = roofTiltCorrection(tiltDegrees);
  DaylightZone zone = zoneFunction();
  const double lit = daylightZoneArea(zone);
  if (lit <= kMinZoneArea) return 0.0;
  // Flat, with light factors 0.8 and 1, glazing 2, lit area 20 and k 0.5: 100 x 0.8 x 0.81 x 0.1 x
  // 0.5 = 3.24.
  const double factor = p * 100.0 * glazing.lightFactor1 * 0.9 * 0.9 * glazing.lightFactor2 * glazed / lit * k;
  if (!std::isfinite(factor)) return 0.0;
  if (factor > 0.0) records.push_back({factor, std::move(zone)});
  return factor;
}

// Ranks the zones by falling factor and counts for each just the area that no higher zone covers.
// Zones of 10 at 4 % and 10 at 2 % that share 4 give (10 x 4 + 6 x 2) / 16 = 3.25.
double roomMeanFLD(const std::vector<FLDZoneRecord>& records) {
  if (records.empty()) return 0.0;
  // Indices are sorted instead of records, so the caller's list keeps its order; local follows the
  // sorted order, hence records[order[i]] further down.
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return records[a].factor > records[b].factor; });
  // The differences are taken about one point of the room, so that a far drawing gives the mean
  // of a near one.
  OdGeVector2d toLocal;
  for (const FLDZoneRecord& r : records)
    if (!r.zone.outer.empty()) {
      toLocal = OdGePoint2d() - r.zone.outer.front();
      break;
    }
  std::vector<DaylightZone> local;
  local.reserve(order.size());
  for (const std::size_t i : order) local.push_back(shiftedDaylightZone(records[i].zone, toLocal));
  double numerator = 0.0, denominator = 0.0;
  for (std::size_t i = 0; i < local.size(); ++i) {
    std::vector<DaylightZone> pieces{local[i]};
    // j runs from i - 1 down to 0 and the test comes before the decrement, so the unsigned index
    // is safe and the top zone is not cut at all.
    for (std::size_t j = i; j-- > 0 && !pieces.empty();) {
      std::vector<DaylightZone> next;
      for (const DaylightZone& piece : pieces) {
        // A cut can split a piece or leave nothing of it, so each piece gets its own face set and
        // its remains are gathered for the next cut.
        PlanarFaceSet set(piece, false);
        std::vector<DaylightZone> rest;
        set.subtractHoledPolygon(local[j], rest, false);
        next.insert(next.end(), rest.begin(), rest.end());
      }
      pieces = std::move(next);
    }
    double area = 0.0;
    for (const DaylightZone& piece : pieces) area += daylightZoneArea(piece);
    if (area > 0.0) {
      numerator += area * records[order[i]].factor;
      denominator += area;
    }
  }
  return denominator > 0.0 ? numerator / denominator : 0.0;
}
