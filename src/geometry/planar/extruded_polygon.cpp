#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/extruded_polygon.h"

#include "geometry/planar/shell_data.h"
#include "geometry/planar/vh_geometric_impl.h"

namespace {


}  // namespace

ExtrudedPolygon::ExtrudedPolygon(const OdGePoint2d* points, std::size_t count, double bottom, double top)
    : extrusion(OdGeVector3d::kZAxis * (top - bottom)) {
  if (points == nullptr || count == 0) return;
  // Clockwise outlines keep their order; counter-clockwise and degenerate ones are reversed.
  const bool keepOrder = signedAreaOfPoints2d(points, count) < 0.0;
  base.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const OdGePoint2d& p = points[keepOrder ? k : count - 1 - k];
    const OdGePoint3d q(p.x, p.y, bottom);
    if (!base.empty() && (q - base.back()).lengthSqrd() <= kDuplicatePointDistSqrd) continue;
    base.push_back(q);
  }
}

void ExtrudedPolygon::draw(OdGiGeometry& geometry) const {
  if (base.empty()) return;
  // Every face normal follows the face's own winding and points out of the prism (top above
  // bottom): the bottom runs along the clockwise base and faces down, the top runs against it and
  // faces up, each side faces away from the base's interior, which lies to the right of its edges.
  // The base is horizontal, so its orientation alone decides; a loop normal taken at the first
  // corner would flip at a reflex corner.
  ShellData shell;
  OdInt32 k = 0;
  auto addVertex = [&](const OdGePoint3d& p) {
    shell.vertices.append(p);
    shell.addFaceVertex(++k);
  };

  shell.beginFace(false);
  for (const OdGePoint3d& p : base) addVertex(p);
  shell.endFace();
  shell.faceNormals.append(-OdGeVector3d::kZAxis);

  shell.beginFace(false);
  for (auto it = base.rbegin(); it != base.rend(); ++it) addVertex(*it + extrusion);
  shell.endFace();
  shell.faceNormals.append(OdGeVector3d::kZAxis);

  const std::size_t m = base.size();
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t j = (i + 1) % m;
    shell.beginFace(false);
    addVertex(base[i]);
    addVertex(base[i] + extrusion);
    addVertex(base[j] + extrusion);
    addVertex(base[j]);
    shell.endFace();
    shell.faceNormals.append(OdGeVector3d::kZAxis.crossProduct(base[j] - base[i]).normal(OdGeContext::gTol));
  }
  shell.draw(geometry);
}
