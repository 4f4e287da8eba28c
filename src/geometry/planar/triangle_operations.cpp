/*
 * Turns plan triangles into a drawable shell, clips segments to them, intersects two of them and
 * measures the volume under a spatial one. The four functions are independent and keep no state
 * between calls. Clipping works with parameters along the segment, measured from its midpoint. The
 * intersection goes through Clipper's integer grid and comes back as loops that are tessellated
 * again, while the volume is the sum of a prism and two tetrahedra.
 */
#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/triangle_operations.h"

#include <algorithm>
#include <array>

#include "geometry/planar/clipper_grid.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/shell_data.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdCmEntityColor.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiVertexData.h"

namespace {


}  // namespace

void buildShellFromTriangles2d(OdGiGeometry& geometry, const std::vector<Triangle2D>& triangles,
                               const double& elevation, const int& trueColor) {
  ShellData shell;
  OdCmEntityColor colour;
  colour.setColor(static_cast<OdUInt32>(trueColor));
  OdArray<OdCmEntityColor> colours;
  OdArray<OdGeVector3d> normals;
  OdInt32 k = 0;
  for (const Triangle2D& t : triangles) {
    shell.beginFace(false);
    for (const OdGePoint2d* p : {&t.p0, &t.p1, &t.p2}) {
      shell.vertices.append(OdGePoint3d(p->x, p->y, elevation));
      colours.append(colour);
      normals.append(OdGeVector3d::kZAxis);
      // Triangles share no vertices, so the running count serves as the index: the first face gets
      // -1, -2, -3. Counting from one lets the first index carry a minus sign too.
      shell.addFaceVertex(-(++k));
    }
    shell.endFace();
  }
  OdGiEdgeData edges;
  // The arrays are handed over as raw pointers, so they must stay alive and unchanged until
  // shell() returns.
  edges.setVisibility(shell.edgeVisibilities.isEmpty() ? nullptr : shell.edgeVisibilities.data());
  OdGiVertexData vertexData;
  vertexData.setNormals(normals.isEmpty() ? nullptr : normals.data());
  vertexData.setOrientationFlag(kOdGiCounterClockwise);
  vertexData.setTrueColors(colours.isEmpty() ? nullptr : colours.data());
  geometry.shell(static_cast<OdInt32>(shell.vertices.size()), shell.vertices.isEmpty() ? nullptr : shell.vertices.data(),
                 static_cast<OdInt32>(shell.faceList.size()), shell.faceList.isEmpty() ? nullptr : shell.faceList.data(),
                 &edges, nullptr, &vertexData);
}

bool clipSegmentByTriangle(SegmentClipResult& result, const OdGeLineSeg2d& segment, const Triangle2D& triangle) {
  result = SegmentClipResult();
  const OdGePoint2d m = segment.midPoint();
  const double L = segment.length();
  const OdGeVector2d d = (segment.endPoint() - segment.startPoint()).normal(OdGeContext::gTol);
  const std::array<OdGePoint2d, 3> p = {triangle.p0, triangle.p1, triangle.p2};
  std::array<double, 3> s{}, t{};
  std::array<int, 3> side{};
  for (int k = 0; k < 3; ++k) {
    // Signed distance from the segment's line, positive to the right of d.
    s[k] = (p[k].x - m.x) * d.y - (p[k].y - m.y) * d.x;
    side[k] = s[k] > kSideTol ? 1 : (s[k] < -kSideTol ? -1 : 0);
    if (side[k] == 0) s[k] = 0.0;
    t[k] = (p[k] - m).dotProduct(d);
  }
  if ((side[0] == 1 && side[1] == 1 && side[2] == 1) || (side[0] == -1 && side[1] == -1 && side[2] == -1)) {
    return false;
  }
  double cross[2] = {0.0, 0.0};
  int found = 0;
  // Linear interpolation to the point where s is zero. With s 1 and -1 at t 0 and 4 the result is
  // -4 / -2 = 2. Opposite sides keep the divisor away from zero.
  if (side[0] * side[2] < 0) cross[found++] = (t[0] * s[2] - t[2] * s[0]) / (s[2] - s[0]);
  if (side[0] * side[1] < 0) cross[found++] = (t[1] * s[0] - t[0] * s[1]) / (s[0] - s[1]);
  if (side[1] * side[2] < 0 && found < 2) cross[found++] = (t[2] * s[1] - t[1] * s[2]) / (s[1] - s[2]);
  // Vertices on the line fill the places left: a line through a vertex and the opposite edge takes
  // one crossing from each, and an edge lying on the line supplies both its ends.
  for (int k = 0; k < 3 && found < 2; ++k) {
    if (side[k] == 0) cross[found++] = t[k];
  }
  if (found == 0) return false;
  const double lo = found == 1 ? cross[0] : std::min(cross[0], cross[1]);
  const double hi = found == 1 ? cross[0] : std::max(cross[0], cross[1]);
  const double half = L / 2.0;
  if (hi < -half || lo > half) return false;
  if (hi == -half) {
    result.kind = 1;
    result.first = m + d * hi;
  } else if (lo == half) {
    result.kind = 1;
    result.first = m + d * lo;
  } else {
    // For a segment of length 10 and a crossing interval of -8 to 3, a is -5 and b is 3: from the
    // segment's start to 8 along it.
    const double a = std::max(lo, -half), b = std::min(hi, half);
    result.first = m + d * a;
    if (a != b) {
      result.kind = 2;
      result.second = m + d * b;
    } else {
      result.kind = 1;
    }
  }
  return result.kind > 0;
}

std::vector<Triangle2D> intersectTriangles2d(const Triangle2D& a, const Triangle2D& b) {
  using namespace clipper_grid;
  const OdGePoint2d origin = OdGePoint2d::kOrigin;
  auto toPath = [&origin](const Triangle2D& t) {
    return ClipperLib::Path{toGrid(t.p0, origin, kTriangleUnit), toGrid(t.p1, origin, kTriangleUnit),
                            toGrid(t.p2, origin, kTriangleUnit)};
  };
  const ClipperLib::Path subject = toPath(a), clip = toPath(b);
  ClipperLib::Clipper clipper;
  clipper.AddPath(subject, ClipperLib::ptSubject, true);
  clipper.AddPath(clip, ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  // Non-zero filling makes the winding of either triangle irrelevant. A failed run gives the same
  // empty list as triangles that do not overlap.
  if (!clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
    return {};
  }
  std::vector<std::vector<OdGePoint2d>> loops;
  for (const ClipperLib::Path& path : solution) {
    std::vector<OdGePoint2d> loop;
    loop.reserve(path.size());
    for (const ClipperLib::IntPoint& q : path) loop.push_back(fromGrid(q, origin, kTriangleUnit));
    if (VhGeometric::_isValidLoop(loop)) loops.push_back(std::move(loop));
  }
  if (loops.empty()) return {};
  return tessellate2d(loops);
}

double prismVolumeAbove(const Triangle3D& base, const Triangle3D& t) {
  const double a = base.p0.z;
  // The lowest vertex, ties going to the later vertex.
  const OdGePoint3d *L, *P, *Q;
  if (t.p2.z <= std::min(t.p0.z, t.p1.z)) {
    L = &t.p2; P = &t.p0; Q = &t.p1;
  } else if (t.p1.z <= t.p0.z) {
    L = &t.p1; P = &t.p0; Q = &t.p2;
  } else {
    L = &t.p0; P = &t.p1; Q = &t.p2;
  }
  const double e = L->z;
  if (a > e) return 0.0;
  const OdGePoint3d Pp(P->x, P->y, e), Qp(Q->x, Q->y, e);
  const OdGePoint3d tet1[4] = {*L, *P, *Q, Pp};
  const OdGePoint3d tet2[4] = {*L, *P, *Q, Qp};
  // The tetrahedra overlap in space, but their volumes are base area times the height of P or Q
  // above L, over 3, which add up to the part above e. For area 6 and heights 3 and 1 that is 6 +
  // 2 = 8.
  return base.area() * (e - a) + VhGeometric::ComputeTetrahedronVolume(tet1) +
         VhGeometric::ComputeTetrahedronVolume(tet2);
}
