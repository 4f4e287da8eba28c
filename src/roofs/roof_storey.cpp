/*
 * Turns a roof slab, given as matching lower and upper outlines, into separate bottom, top and
 * side shells, and finds the roof storey behind a level. The shells are filled face by face from
 * loops whose corners correspond by index.
 */
#include "roofs/roof_storey.h"

#include <algorithm>

#include "elements/vh_level_host.h"
#include "geometry/planar/vh_geometric.h"

namespace {

// Appends one face (or hole) of the loop's points, each vertex its own.
void appendFace(ShellData& shell, const std::vector<OdGePoint3d>& loop, bool hole, bool reversed) {
  shell.beginFace(hole);
  const std::size_t n = loop.size();
  for (std::size_t k = 0; k < n; ++k) {
    shell.vertices.push_back(loop[reversed ? n - 1 - k : k]);
    // Read after the push, the size is a one-based index: the first vertex gets 1.
    shell.addFaceVertex(static_cast<OdInt32>(shell.vertices.size()));
  }
  shell.endFace();
}

void appendQuad(ShellData& shell, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                const OdGePoint3d& d) {
  appendFace(shell, {a, b, c, d}, false, false);
}

}  // namespace

SlopeSlabShells::SlopeSlabShells(const HoledPolygon<OdGePoint3d>& lower, const HoledPolygon<OdGePoint3d>& upper) {
  const std::size_t n = lower.outer.size();
  // The walls pair corners by index, so unequal loops or fewer than three corners leave all three
  // shells empty.
  if (n != upper.outer.size() || n <= 2) return;
  // Seen from above, the bottom is made to run clockwise and the top counter-clockwise, whichever
  // way the input runs, so the two face apart.
  appendFace(bottom, lower.outer, false, VhGeometric::_signedPolygonAreaXY(lower.outer) >= 0.0);
  appendFace(top, upper.outer, false, VhGeometric::_signedPolygonAreaXY(upper.outer) < 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    appendQuad(sides, upper.outer[i], upper.outer[j], lower.outer[j], lower.outer[i]);
  }
  if (lower.holes.size() != upper.holes.size()) return;
  for (std::size_t h = 0; h < lower.holes.size(); ++h) {
    const auto& lo = lower.holes[h];
    const auto& up = upper.holes[h];
    appendFace(bottom, lo, true, false);
    appendFace(top, up, true, false);
    const std::size_t m = lo.size();
    if (m != up.size() || m <= 2) continue;
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t j = (i + 1) % m;
      // Starts from the lower loop, the reverse of the order used for the outer walls.
      appendQuad(sides, lo[i], lo[j], up[j], up[i]);
    }
  }
}

// Null when the level's content is of another type.
VhRoofStorey* roofStoreyOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  return dynamic_cast<VhRoofStorey*>(levelContentOf(pDb, levelId));
}
