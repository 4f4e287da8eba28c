/*
 * Draws wall-edge loops and triangles, and answers which objects own edges of a region or have
 * openings on it. The owner queries share one traversal, forOwnedEdges, so they agree on which
 * edges count, while drawing and 3D conversion take every loop that has edges. Ownership is always
 * read through WallEdge::ownerId. isGuestOnLoop alone goes beyond the loops, asking the owner
 * services for the guests of each wall.
 */
#include "geometry/planar/wall_edge_loop_operations.h"

#include "geometry/planar/shell_data.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiVertexData.h"
#include "od/ge/OdGeLine2d.h"

namespace {

// Radius of the circles that mark a loop's points.
constexpr double kVertexMarkRadius = 0.005;

// A loop of n edges gives n + 1 points: each edge's start, then the last edge's end, which brings
// the line back to the beginning when the loop is closed. Edges that do not quite meet are still
// drawn connected, since inner end points are not used.
void drawLoop(OdGiGeometry& target, const std::vector<WallEdge>& loop, double z, bool markVertices) {
  if (loop.empty()) return;
  std::vector<OdGePoint3d> pts;
  pts.reserve(loop.size() + 1);
  for (const WallEdge& e : loop) {
    const OdGePoint2d p = e.getSegment().startPoint();
    pts.emplace_back(p.x, p.y, z);
  }
  const OdGePoint2d last = loop.back().getSegment().endPoint();
  pts.emplace_back(last.x, last.y, z);
  target.polyline(static_cast<OdInt32>(pts.size()), pts.data(), nullptr, kNullSubentIndex);
  if (markVertices) {
    for (const OdGePoint3d& p : pts) target.circle(p, kVertexMarkRadius, OdGeVector3d::kZAxis);
  }
}

// Validity is tested for holes only. A change to this filter changes collectSegmentsOfObject,
// containsObject and ownerIds together.
template <class Fn>
void forOwnedEdges(const WallEdgeLoops& loops, Fn&& fn) {
  for (const WallEdge& e : loops.outer) fn(e);
  for (const std::vector<WallEdge>& hole : loops.holes) {
    if (!VhGeometric::_isValidLoop(hole)) continue;
    for (const WallEdge& e : hole) fn(e);
  }
}

std::vector<OdGeLineSeg3d> segments3d(const std::vector<WallEdge>& loop, double z) {
  std::vector<OdGeLineSeg3d> out;
  out.reserve(loop.size());
  for (const WallEdge& e : loop) {
    const OdGeLineSeg2d s = e.getSegment();
    out.emplace_back(OdGePoint3d(s.startPoint().x, s.startPoint().y, z), OdGePoint3d(s.endPoint().x, s.endPoint().y, z));
  }
  return out;
}

}  // namespace

void drawWallEdgeLoops(OdGiGeometry& target, const WallEdgeLoops& loops, double z, bool markVertices) {
  drawLoop(target, loops.outer, z, markVertices);
  for (const std::vector<WallEdge>& hole : loops.holes) drawLoop(target, hole, z, markVertices);
}

void drawTrianglesAsShell(OdGiGeometry& target, const std::vector<Triangle2D>& triangles, double z,
                          const OdCmEntityColor& color) {
  if (triangles.empty()) return;
  ShellData shell;
  OdArray<OdCmEntityColor> colours;
  OdInt32 next = 0;
  for (const Triangle2D& t : triangles) {
    shell.beginFace(false);
    for (const OdGePoint2d& p : {t.p0, t.p1, t.p2}) {
      shell.vertices.append(OdGePoint3d(p.x, p.y, z));
      shell.vertexNormals.append(OdGeVector3d::kZAxis);
      colours.append(color);
      // Counting starts at 1 because a zero could not carry the minus sign. The first triangle
      // passes -1, -2, -3 and the second -4, -5, -6, matching the order in which vertices are
      // appended.
      shell.addFaceVertex(-(++next));  // every edge invisible
    }
    shell.endFace();
  }
  // The edge and vertex data receive bare pointers into shell and colours, so both must stay alive
  // and unchanged until the shell call. Normals and colours carry no count of their own: there
  // must be one of each per vertex, in vertex order.
  OdGiEdgeData edges;
  edges.setVisibility(shell.edgeVisibilities.data());
  OdGiVertexData vertexData;
  vertexData.setNormals(shell.vertexNormals.data());
  vertexData.setTrueColors(colours.data());
  vertexData.setOrientationFlag(kOdGiCounterClockwise);
  target.shell(static_cast<OdInt32>(shell.vertices.size()), shell.vertices.data(),
               static_cast<OdInt32>(shell.faceList.size()), shell.faceList.data(), &edges, nullptr, &vertexData);
}

// A null id collects the segments of edges without an owner.
std::vector<OdGeLineSeg2d> collectSegmentsOfObject(const WallEdgeLoops& loops, const OdDbObjectId& id) {
  std::vector<OdGeLineSeg2d> out;
  forOwnedEdges(loops, [&](const WallEdge& e) {
    if (e.ownerId() == id) out.push_back(e.getSegment());
  });
  return out;
}

bool WallEdgeLoops::containsObject(const OdDbObjectId& id) const {
  bool found = false;
  forOwnedEdges(*this, [&](const WallEdge& e) { found = found || e.ownerId() == id; });
  return found;
}

// Ownerless edges contribute null ids, and an owner with several edges appears several times.
std::vector<OdDbObjectId> WallEdgeLoops::ownerIds() const {
  std::vector<OdDbObjectId> out;
  forOwnedEdges(*this, [&](const WallEdge& e) { out.push_back(e.ownerId()); });
  return out;
}

std::vector<std::vector<OdGeLineSeg3d>> loopsToSegments3d(const WallEdgeLoops& loops, double z) {
  std::vector<std::vector<OdGeLineSeg3d>> out;
  if (!loops.outer.empty()) out.push_back(segments3d(loops.outer, z));
  for (const std::vector<WallEdge>& hole : loops.holes) {
    if (!hole.empty()) out.push_back(segments3d(hole, z));
  }
  return out;
}

bool isGuestOnLoop(const std::vector<WallEdge>& loop, const OdDbObjectId& guestId) {
  const OdGeTol& tol = OdGeContext::gTol;
  for (const WallEdge& e : loop) {
    const OdDbObjectId owner = e.ownerId();
    if (owner.isNull()) continue;
    // Called only for that check, as its result is not used. It comes before the zero-length test,
    // so even an edge without length has its owner checked.
    openWallOwner(owner);  // a non-wall owner raises here
    const OdGeLineSeg2d seg = e.getSegment();
    const OdGeVector2d dir = seg.endPoint() - seg.startPoint();
    // Without a direction there is no normal to lay the guest's line along.
    if (dir.isZeroLength(tol)) continue;
    for (const PlanarGuestData& guest : wallGuestsOf(owner)) {
      if (guest.id.isNull() || guest.structureNumber <= 0) continue;
      // For an edge (0,0)-(4,0), a guest at (1,0.3) gives the line x = 1, which meets the edge at
      // (1,0). A guest at (5,0) gives x = 5, which misses it, so a guest of the same wall beyond
      // this edge does not count.
      const OdGeLine2d across(guest.position, dir.perpVector());
      OdGePoint2d x;
      if (seg.intersectWith(across, x, tol) && guest.id == guestId) return true;
    }
  }
  return false;
}
