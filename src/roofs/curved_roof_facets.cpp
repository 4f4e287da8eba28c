#include "roofs/curved_roof_facets.h"

#include <algorithm>
#include <cmath>

#include "od/ge/OdGe.h"
#include "od/ge/OdGeCircArc2d.h"
#include "roofs/roof_slope.h"

namespace {

constexpr double kHalf = 0.5;

bool allFinite(const vhCurvedRoofParams& p) {
  for (double v : {p.facetWidth, p.middleRun, p.endRun, p.length, p.startHeight, p.middleHeight, p.endHeight,
                   p.thickness, p.secondThickness})
    if (!std::isfinite(v)) return false;
  return true;
}

// The angle at the centre that a chord of the given length subtends.
double chordAngle(double chord, double radius) {
  return 2.0 * std::asin(std::clamp(chord / (2.0 * radius), -1.0, 1.0));
}

// One side from m towards the eave point: full chords while they end more than half a step
// before it, then the eave point itself in place of a last point nearer than half a facet, or
// after it. False when the side would hold more facets than an index addresses.
bool walkSide(std::vector<OdGePoint2d>& side, const OdGePoint2d& m, const OdGePoint2d& eave, double phiM,
              double thetaEave, double delta, double width, double sense) {
  side.assign(1, m);
  for (double g = phiM + delta / 2.0; g < thetaEave; g += delta) {
    if (static_cast<int>(side.size()) > RoofSlope::kMaxAddressable) return false;
    const OdGePoint2d& last = side.back();
    side.emplace_back(last.x + sense * width * std::cos(g), last.y - width * std::sin(g));
  }
  if (side.back().distanceTo(eave) < width * kHalf) side.back() = eave;
  else side.push_back(eave);
  return true;
}

}  // namespace

int CurvedRoofFacets::facetCount() const {
  const auto count = [](const std::vector<OdGePoint2d>& side) { return side.size() < 2 ? 0 : static_cast<int>(side.size()) - 1; };
  return count(endSide) + count(startSide);
}

bool curvedRoofProfile(const vhCurvedRoofParams& p, CurvedRoofProfile& profile) {
  if (!allFinite(p) || !(p.middleRun > 0.0) || !(p.endRun > 0.0)) return false;
  const OdGePoint2d a(0.0, p.startHeight), b(p.middleRun, p.middleHeight), c(p.middleRun + p.endRun, p.endHeight);
  // The middle point above the chord: the arc bulges upwards.
  if (!((c - a).crossProduct(b - a) > 0.0)) return false;
  OdGe::ErrorCondition error = OdGe::kOk;
  OdGeCircArc2d arc;
  arc.set(a, b, c, error);
  if (error != OdGe::kOk) return false;
  const OdGePoint2d centre = arc.center();
  const double r = arc.radius();
  if (!std::isfinite(r) || !(r > 0.0) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return false;
  // Heights are measured on the upper half of the circle: an end below it would turn the arc
  // back over itself.
  const double tolerance = 1e-9 * std::max(1.0, r);
  if (a.y < centre.y - tolerance || c.y < centre.y - tolerance) return false;
  profile.centre = centre;
  profile.radius = r;
  return true;
}

bool facetCurvedRoof(const vhCurvedRoofParams& p, CurvedRoofFacets& facets) {
  facets = CurvedRoofFacets();
  CurvedRoofProfile profile;
  const double w = p.facetWidth;
  if (!(w > 0.0) || !(p.length > 0.0) || !curvedRoofProfile(p, profile)) return false;
  const double cx = profile.centre.x, cy = profile.centre.y, r = profile.radius;
  const OdGePoint2d a(0.0, p.startHeight), c(p.middleRun + p.endRun, p.endHeight);
  const OdGePoint2d top(cx, cy + r);
  const double delta = chordAngle(w, r);
  const double e = std::min(c.x, std::max(a.x, cx));
  const OdGePoint2d m(e, cy + r * std::sin(std::acos(std::clamp((e - cx) / r, -1.0, 1.0))));
  const double phiM = chordAngle(m.distanceTo(top), r);
  const double thetaC = chordAngle(c.distanceTo(top), r) - delta;
  const double thetaA = chordAngle(a.distanceTo(top), r) - delta;
  CurvedRoofFacets built;
  if (!walkSide(built.endSide, m, c, phiM, thetaC, delta, w, 1.0) ||
      !walkSide(built.startSide, m, a, phiM, thetaA, delta, w, -1.0))
    return false;
  const int n = built.facetCount();
  if (n < 1 || n > RoofSlope::kMaxAddressable) return false;
  facets = std::move(built);
  return true;
}
