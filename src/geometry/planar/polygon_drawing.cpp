/*
 * Turns planar loops into calls on the geometry interface by two routes. The point-loop functors
 * and the unfilled case of drawPolygon2d build their own 3D copy of the points, close it by
 * repeating the first one and issue a polyline. The two holed-polygon functions share one template
 * and differ in how a point is lifted to 3D; the template fills a ShellData face by face and
 * passes its arrays, with the colours, to a single shell call.
 */
#include "geometry/planar/polygon_drawing.h"

#include "geometry/planar/shell_data.h"
#include "od/base/OdCmEntityColor.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiFaceData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiVertexData.h"

namespace {

// Radius of the circles that mark a loop's vertices.
constexpr double kVertexMarkRadius = 0.005;

// pts must not be empty, since front() needs an element; both callers return early below 3 points.
// The vector comes back one point longer.
void drawClosedPolyline(OdGiGeometry& geometry, std::vector<OdGePoint3d>& pts, bool markVertices) {
  if (markVertices) {
    // The circles go first, while pts still lacks the closing point, so that the first vertex is
    // not marked twice.
    for (const OdGePoint3d& p : pts) geometry.circle(p, kVertexMarkRadius, OdGeVector3d::kZAxis);
  }
  pts.push_back(pts.front());
  geometry.polyline(static_cast<OdInt32>(pts.size()), pts.data(), nullptr, kNullSubentIndex);
}

template <class Loop, class Lift>
void drawLoopsAsShell(OdGiGeometry& geometry, const Loop& outer, const std::vector<Loop>& holes, Lift lift,
                      int trueColor) {
  OdCmEntityColor colour;
  colour.setColor(static_cast<OdUInt32>(trueColor));
  ShellData shell;
  OdArray<OdCmEntityColor> vertexColours;
  // The numbering runs on across the loops because they share one vertex list: a 4-point outer
  // loop takes -1 to -4 and a 3-point hole -5 to -7, stored as indices 0 to 3 and 4 to 6.
  OdInt32 next = 0;
  auto addFace = [&](const Loop& loop, bool hole) {
    // Returning before anything is appended keeps the vertex, colour and face arrays in step when
    // a loop is skipped.
    if (loop.size() < 3) return;
    shell.beginFace(hole);
    for (const auto& p : loop) {
      shell.vertices.append(lift(p));
      vertexColours.append(colour);
      shell.addFaceVertex(-(++next));  // every edge invisible
    }
    shell.endFace();
    shell.faceTrueColors.append(colour);
  };
  addFace(outer, false);
  for (const Loop& hole : holes) addFace(hole, true);
  if (shell.vertices.isEmpty()) return;

  // The records are given raw pointers into shell and vertexColours, so neither may change before
  // the shell call is done.
  OdGiEdgeData edges;
  edges.setVisibility(shell.edgeVisibilities.data());
  OdGiFaceData faces;
  faces.setTrueColors(shell.faceTrueColors.data());
  OdGiVertexData vertexData;
  vertexData.setTrueColors(vertexColours.data());
  geometry.shell(static_cast<OdInt32>(shell.vertices.size()), shell.vertices.data(),
                 static_cast<OdInt32>(shell.faceList.size()), shell.faceList.data(), &edges, &faces, &vertexData);
}

}  // namespace

void drawPointLoop2d::operator()(std::vector<OdGePoint2d> loop) const {
  if (loop.size() < 3) return;
  std::vector<OdGePoint3d> pts;
  pts.reserve(loop.size() + 1);
  for (const OdGePoint2d& p : loop) pts.emplace_back(p.x, p.y, z);
  drawClosedPolyline(geometry, pts, markVertices);
}

void drawPointLoop3d::operator()(std::vector<OdGePoint3d> loop) const {
  if (loop.size() < 3) return;
  std::vector<OdGePoint3d> pts;
  pts.reserve(loop.size() + 1);
  for (const OdGePoint3d& p : loop) pts.push_back(p + offset);
  drawClosedPolyline(geometry, pts, markVertices);
}

void drawHoledPolygon2dAsShell(OdGiGeometry& geometry, const HoledPolygon<OdGePoint2d>& polygon, double z,
                               int trueColor) {
  drawLoopsAsShell(geometry, polygon.outer, polygon.holes,
                   [z](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); }, trueColor);
}

void drawHoledPolygon3dAsShell(OdGiGeometry& geometry, const HoledPolygon<OdGePoint3d>& polygon,
                               const OdGeVector3d& offset, int trueColor) {
  drawLoopsAsShell(geometry, polygon.outer, polygon.holes, [&offset](const OdGePoint3d& p) { return p + offset; },
                   trueColor);
}

void drawPolygon2d(OdGiGeometry& geometry, const OdArray<OdGePoint2d>& points, double z, bool filled) {
  if (points.isEmpty()) return;
  std::vector<OdGePoint3d> pts;
  pts.reserve(points.size() + 1);
  for (const OdGePoint2d& p : points) pts.emplace_back(p.x, p.y, z);
  // Two points fall through to the polyline even when filled is set. The polygon call gets the
  // points without a repeated first one.
  if (filled && pts.size() > 2) {
    geometry.polygon(static_cast<OdInt32>(pts.size()), pts.data());
    return;
  }
  pts.push_back(pts.front());
  geometry.polyline(static_cast<OdInt32>(pts.size()), pts.data(), nullptr, kNullSubentIndex);
}
