#include "geometry/planar/triangle_2d.h"

#include <cmath>

#include "geometry/planar/planar_linear_math.h"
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
