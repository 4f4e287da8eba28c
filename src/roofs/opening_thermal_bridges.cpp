/*
 * Turns an opening's outline into a band quad for an edge that carries a bridge, and a reveal quad
 * as well when there is depth. The outline is first moved to its own first point and its normal
 * found; front, back and outer band corners follow from these, and the origin is added back only
 * as a quad is emitted. Layer, fill, line type and draw flags go onto the traits once, the colour
 * again for each drawn edge.
 */
#include "roofs/opening_thermal_bridges.h"

#include <cmath>
#include <cstdint>

#include "elements/element_drawing.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "geometry/planar/vh_geometric.h"
#include "od/db/OdDbDatabase.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

namespace {

constexpr std::uint32_t kBandGrey = 200u | (200u << 8) | (200u << 16);
// Two shifted edge lines closer to parallel than this (the sine of their angle) do not meet.
constexpr double kParallelSine = 1e-9;

// Newell's normal of the loop, about its first point.
OdGeVector3d loopNormal(const std::vector<OdGePoint3d>& q) {
  // The sum is twice the area along the normal: a unit square gives 1 + 1 = 2 before it is
  // normalised. Points on one line sum to zero, which the caller takes as no surface to draw on.
  OdGeVector3d n(0.0, 0.0, 0.0);
  const std::size_t k = q.size();
  for (std::size_t i = 0; i < k; ++i) {
    const OdGeVector3d a = q[i] - q[0], b = q[(i + 1) % k] - q[0];
    n += a.crossProduct(b);
  }
  return n.isZeroLength() ? n : n.normal();
}

// The meeting point of p1 + s d1 and p2 + t d2 (unit directions, one plane); false when parallel.
bool meet(const OdGePoint3d& p1, const OdGeVector3d& d1, const OdGePoint3d& p2, const OdGeVector3d& d2,
          OdGePoint3d& at) {
  const double b = d1.dotProduct(d2);
  // With unit directions this is the squared sine of their angle, hence the squared constant in
  // the test below.
  const double denom = 1.0 - b * b;
  if (denom < kParallelSine * kParallelSine) return false;
  const OdGeVector3d w = p1 - p2;
  // For p1 (0, -1) going along x and p2 (1, 0) going along y, b is 0 and w is (-1, -1), so s is 1
  // and the lines meet at (1, -1).
  const double s = (b * d2.dotProduct(w) - d1.dotProduct(w)) / denom;
  at = p1 + d1 * s;
  return true;
}

}  // namespace

void drawOpeningThermalBridges(OdDbDatabase* db, OdGiSubEntityTraits& traits, OdGiGeometry& geometry, int viewMode,
                               const VhStrTrasp* structure, const std::vector<OdGePoint3d>& outline,
                               const OpeningEdgeRanges& ranges, double depth, bool structureColours) {
  if (viewMode < kVhModeBridgesFirst || viewMode > kVhModeBridgesLast || !structure) return;
  // The window types' jamb, sill and lintel bridges stand for the perimeter and the two ranges;
  // the type's shape says which ranges count (1: neither, 0: both, others: the first only).
  const int perimeter = structure->jambBridgeNumber;
  const int first = structure->sillBridgeNumber;
  const int second = structure->lintelBridgeNumber;
  const int rangeMode = static_cast<int>(structure->shape);
  if (perimeter <= 0 && first <= 0 && second <= 0) return;
  const std::size_t n = outline.size();
  if (n < 3) return;

  std::uint32_t fallback = 0;
  const OdDbObjectId layer = layerNamed(db, u"VhThermalBridgeLayerName", fallback, 0);
  if (!layer.isNull()) traits.setLayer(layer);
  traits.setFillType(kOdGiFillAlways);
  if (db) traits.setLineType(db->getLinetypeContinuousId());
  traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  std::uint32_t colours[3] = {kBandGrey, kBandGrey, kBandGrey};
  // Slot 0 is the perimeter, 1 the first range and 2 the second, in colours, in numbers and in
  // bridge further down; the three must keep one order.
  const int numbers[3] = {perimeter, first, second};
  if (structureColours) {
    const VhElementHost* host = elementHostOf(db);
    for (int k = 0; k < 3; ++k)
      if (numbers[k] > 0)
        colours[k] = structureDisplayColor(host, numbers[k], kVhStrThermalBridge, viewMode, fallback);
  }

  // About the outline's first point: drawing coordinates are large.
  const OdGeVector3d origin = outline[0].asVector();
  std::vector<OdGePoint3d> q(n);
  for (std::size_t i = 0; i < n; ++i) q[i] = outline[i] - origin;
  const OdGeVector3d normal = loopNormal(q);
  if (normal.isZeroLength()) return;
  std::vector<OdGePoint3d> p = q;
  if (depth > 0.0) {
    OdGePoint3d centre;
    if (VhGeometric::_polyCentroId3D(q, centre, OdGeContext::gTol))
      for (std::size_t i = 0; i < n; ++i) {
        // With a reveal, the corners move 0.006 towards the centroid, so that the reveal faces do
        // not coincide with the opening's own sides. A corner on the centroid has no direction and
        // stays.
        const OdGeVector3d in = centre - q[i];
        if (!in.isZeroLength()) p[i] = q[i] + in.normal() * kOpeningBandOffset;
      }
  }
  std::vector<OdGePoint3d> front(n), back(n), band(n);
  std::vector<OdGeVector3d> dir(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The front stands off the surface while the back is measured from the surface itself, so a
    // reveal face is depth + 0.006 high.
    front[i] = p[i] + normal * kOpeningBandOffset;
    back[i] = p[i] - normal * depth;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const OdGeVector3d d = front[(i + 1) % n] - front[i];
    dir[i] = d.isZeroLength() ? d : d.normal();
  }
  // Direction cross normal points out of a counter-clockwise outline: along x with the normal
  // along z it gives -y, away from the opening. The band therefore surrounds the opening.
  const auto shiftedStart = [&](std::size_t i) { return front[i] + dir[i].crossProduct(normal) * kOpeningBandWidth; };
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t before = (i + n - 1) % n;
    OdGePoint3d at;
    // Neighbouring bands share this mitred corner. At the corner (1, 0) of a unit square the
    // shifted lines y = -0.05 and x = 1.05 meet at (1.05, -0.05). Parallel neighbours have no such
    // point and use the front corner.
    band[i] = meet(shiftedStart(before), dir[before], shiftedStart(i), dir[i], at) ? at : front[i];
  }

  const auto draw = [&](const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d) {
    const OdGePoint3d quad[4] = {a + origin, b + origin, c + origin, d + origin};
    geometry.polygon(4, quad);
  };
  for (std::size_t jj = 0; jj < n; ++jj) {
    const int j = static_cast<int>(jj);
    const std::size_t k = (jj + 1) % n;
    int bridge = -1;
    // The first range wins over the second where they overlap, and an edge in a range whose bridge
    // has no number falls through to the perimeter bridge. With no number there either, the edge
    // is skipped.
    if (first > 0 && rangeMode != 1 && ranges.first1 <= j && j <= ranges.last1)
      bridge = 1;
    else if (second > 0 && rangeMode == 0 && ranges.first2 <= j && j <= ranges.last2)
      bridge = 2;
    else if (perimeter > 0)
      bridge = 0;
    else
      continue;
    traits.setTrueColor(trueColourOf(colours[bridge]));
    if (depth > 0.0) draw(back[jj], front[jj], front[k], back[k]);
    draw(front[jj], band[jj], band[k], front[k]);
  }
}
