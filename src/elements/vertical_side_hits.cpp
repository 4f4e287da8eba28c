/*
 * Finds where a ray first meets the side faces of an upright prism, by splitting each side into
 * two triangles and keeping the hit with the smallest parameter along the ray.
 */
#include "elements/vertical_side_hits.h"

#include <limits>

#include "geometry/planar/triangle_3d.h"

OdResult nearestHitOnVerticalSides(const OdArray<OdGePoint3d>& base, double height, const OdGePoint3d& reference,
                                   const OdGeLinearEnt3d* line, OdGePoint3d& hit) {
  if (!line || base.size() < 2) return eNotApplicable149;
  const OdGeVector3d up(0.0, 0.0, height);
  const OdGeVector3d direction = line->direction();
  double best = std::numeric_limits<double>::max();
  bool found = false;
  const unsigned n = base.size();
  for (unsigned i = 0; i < n; ++i) {
    const unsigned j = (i + 1) % n;
    const Triangle3D faces[2] = {{base[i], base[j], base[j] + up}, {base[j] + up, base[i] + up, base[i]}};
    for (const Triangle3D& face : faces) {
      OdGePoint3d p;
      if (!Triangle3D::intersectRay(face, reference, direction, p)) continue;
      // Distance along the ray times the direction's length, which is enough to compare hits; on a
      // tie the first one stays.
      const double t = (p - reference).dotProduct(direction);
      if (t < best) {
        best = t;
        hit = p;
        found = true;
      }
    }
  }
  return found ? eOk : eNotApplicable149;
}
