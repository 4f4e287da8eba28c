#include "geometry/planar/triangle_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/planar/planar_linear_math.h"
#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/shell_data.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiGeometry.h"

double Triangle2D::area() const { return vh_planar_detail::triangleArea(p0, p1, p2); }

bool Triangle2D::contains(const OdGePoint2d& q) const {
  const bool t1 = (p1 - p2).crossProduct(q - p2) > 0.0;
  const bool t2 = (p0 - p1).crossProduct(q - p1) > 0.0;
  const bool t3 = (p2 - p0).crossProduct(q - p0) > 0.0;
  return t1 == t2 && t2 == t3;
}

namespace {

// The least signed distance of q from the triangle's edge lines, positive inside, whatever the
// vertex order; each edge measured about its own start point. A degenerate triangle gives -inf.
double leastInsideDistance(const Triangle2D& t, const OdGePoint2d& q) {
  const double turn = (t.p1 - t.p0).crossProduct(t.p2 - t.p0);
  if (!(std::fabs(turn) > 0.0)) return -std::numeric_limits<double>::infinity();
  const double sense = turn > 0.0 ? 1.0 : -1.0;
  double least = std::numeric_limits<double>::infinity();
  const OdGePoint2d* corners[] = {&t.p0, &t.p1, &t.p2};
  for (int k = 0; k < 3; ++k) {
    const OdGePoint2d& a = *corners[k];
    const OdGePoint2d& b = *corners[(k + 1) % 3];
    const OdGeVector2d edge = b - a;
    const double length = edge.length();
    if (!(length > 0.0)) return -std::numeric_limits<double>::infinity();
    least = std::min(least, sense * edge.crossProduct(q - a) / length);
  }
  return least;
}

// A triangle whose corners lie on one line but for the rounding of their coordinates (the
// tessellator leaves such slivers along straight runs of an outline far from the origin): its
// doubled area is within what rounding its corners can make of it. It is a segment and holds no
// point, not even one on its line beyond its ends.
bool roundsToSegment(const Triangle2D& t) {
  const OdGeVector2d e1 = t.p1 - t.p0, e2 = t.p2 - t.p0;
  const double magnitude = std::max({std::fabs(t.p0.x), std::fabs(t.p0.y), std::fabs(t.p1.x), std::fabs(t.p1.y),
                                     std::fabs(t.p2.x), std::fabs(t.p2.y), 1.0});
  const double ulp = std::nextafter(magnitude, 2.0 * magnitude) - magnitude;
  const double noise = kPlanarCoordinateRoundingUlps * ulp * (e1.length() + e2.length());
  return !(std::fabs(e1.crossProduct(e2)) > noise);
}

}  // namespace

bool trianglesHoldPoint(const std::vector<Triangle2D>& triangles, const OdGePoint2d& q) {
  if (std::any_of(triangles.begin(), triangles.end(),
                  [&](const Triangle2D& t) { return !roundsToSegment(t) && t.contains(q); }))
    return true;
  const double magnitude = std::max({std::fabs(q.x), std::fabs(q.y), 1.0});
  const double slack = kPlanarCoordinateRoundingUlps * (std::nextafter(magnitude, 2.0 * magnitude) - magnitude);
  return std::any_of(triangles.begin(), triangles.end(),
                     [&](const Triangle2D& t) { return !roundsToSegment(t) && leastInsideDistance(t, q) >= -slack; });
}

OdGePoint2d Triangle2D::centroid() const {
  using namespace vh_planar_detail;
  const OdGePoint2d m01((p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5);
  const OdGePoint2d m02((p0.x + p2.x) * 0.5, (p0.y + p2.y) * 0.5);
  OdGePoint2d c;
  if (intersect(segment2d(p2, m01), segment2d(p1, m02), c, OdGeContext::gTol)) return c;
  return {(p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0};
}

void Triangle2D::drawAsShell(OdGiGeometry& geometry, const double& elevation, const bool& edgesVisible) const {
  ShellData shell;
  shell.beginFace(false);
  OdInt32 k = 0;
  for (const OdGePoint2d* p : {&p0, &p1, &p2}) {
    shell.vertices.append(OdGePoint3d(p->x, p->y, elevation));
    ++k;
    shell.addFaceVertex(edgesVisible ? k : -k);
  }
  shell.endFace();
  OdGiEdgeData edges;
  edges.setVisibility(shell.edgeVisibilities.data());
  geometry.shell(static_cast<OdInt32>(shell.vertices.size()), shell.vertices.data(),
                 static_cast<OdInt32>(shell.faceList.size()), shell.faceList.data(), &edges, nullptr, nullptr);
}
