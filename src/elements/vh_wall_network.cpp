/*
 * Finds the wall network of a storey and supplies what can be worked out without its joins. The
 * plain outline and plain faces are both derived from the corners of the wall's box, share one
 * corner order and come back empty when the box does not yield four corners. The height
 * measurement works on a finished face outline alone. The default room queries build on other
 * code: one filters the regions that the implementing class returns, the other asks the wall
 * itself.
 */
#include "elements/vh_wall_network.h"

#include <algorithm>
#include <cmath>

#include "elements/vh_level_host.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/oriented_box_2d.h"

VhWallNetwork* wallNetworkOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  // Null both when the storey has no content and when its content is not a wall network, so
  // callers that treat the two differently must also ask levelContentOf.
  return dynamic_cast<VhWallNetwork*>(levelContentOf(pDb, levelId));
}

WallOutline plainWallOutline(const VhWallObj& wall, double elevation) {
  const OdArray<OdGePoint3d> q = wall.box().corners3d(elevation);
  WallOutline outline;
  if (q.size() != 4) return outline;
  // The caps run from the -V to the +V side and both faces from start to end, so the four lists do
  // not form one continuous loop.
  outline.startCap.emplace_back(q[0], q[3]);
  outline.minusSide.emplace_back(q[0], q[1]);
  outline.endCap.emplace_back(q[1], q[2]);
  outline.plusSide.emplace_back(q[3], q[2]);
  return outline;
}

namespace {

// One face of four corners, its edges visible.
ShellData quadShell(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d) {
  ShellData shell;
  shell.vertices.push_back(a);
  shell.vertices.push_back(b);
  shell.vertices.push_back(c);
  shell.vertices.push_back(d);
  shell.beginFace(false);
  // Face vertices are numbered from 1 in the order they were added, so the caller must pass the
  // corners in order around the face.
  for (OdInt32 i = 1; i <= 4; ++i) shell.addFaceVertex(i);
  shell.endFace();
  return shell;
}

}  // namespace

WallFaceGroups plainWallFaceGroups(const VhWallObj& wall, double base, double height) {
  WallFaceGroups groups;
  const OdArray<OdGePoint2d> q = wall.box().corners(0.0);
  // Written as a negation so that a height that is not a number is rejected along with zero and
  // negative ones.
  if (q.size() != 4 || !(height > 0.0)) return groups;
  const bool split = wall.wallType() == VhWallObj::kSlopedTop;
  const double top = base + height;
  // The top line's elevation at a corner, within the storey.
  const auto topLine = [&](const OdGePoint2d& p) { return split ? std::clamp(base + wall.heightAt(p), base, top) : top; };
  // Corners 0 to 3 run -U-V, +U-V, +U+V, -U+V: the -V face, the end, the +V face, the start.
  for (int i = 0; i < 4; ++i) {
    const OdGePoint2d& a = q[i];
    const OdGePoint2d& b = q[(i + 1) % 4];
    // With base 0, top 3 and heights of 2 at a and 4 at b, the second is clamped to 3. The lower
    // face then rises from 2 to 3, and the upper one shrinks to a triangle with two corners
    // coinciding at b.
    const double ta = topLine(a), tb = topLine(b);
    if (ta > base || tb > base)
      groups[0].push_back(quadShell({a.x, a.y, base}, {b.x, b.y, base}, {b.x, b.y, tb}, {a.x, a.y, ta}));
    if (split && (ta < top || tb < top))
      groups[1].push_back(quadShell({a.x, a.y, ta}, {b.x, b.y, tb}, {b.x, b.y, top}, {a.x, a.y, top}));
  }
  return groups;
}

double faceHeightAtPoint(const std::vector<OdGePoint3d>& outline, const OdGePoint2d& point) {
  if (outline.size() < 3) return -1.0;
  // Relative to the first point: drawing coordinates are large.
  const OdGePoint3d& origin = outline.front();
  const auto plan = [&](const OdGePoint3d& p) { return OdGeVector2d(p.x - origin.x, p.y - origin.y); };
  const OdGeVector2d base = plan(outline.back());
  const OdGeVector2d q(point.x - origin.x, point.y - origin.y);
  const double baseLength2 = base.lengthSqrd();
  // For the outline (0,0,0), (0,0,3), (4,0,3), (4,0,0) and the point (1,5), t is 4/16 = 0.25 and c
  // is (1,0). The two level edges cross there at 3 and 0, giving a height of 3.
  const double t = baseLength2 > 0.0 ? std::clamp(q.dotProduct(base) / baseLength2, 0.0, 1.0) : 0.0;
  const OdGeVector2d c = base * t;
  const double tol = OdGeContext::gTol.equalPoint();
  // The heights where the vertical line through c meets the edges; an edge whose plan is a point
  // (a vertical edge) lies along the line and meets it nowhere. A vertex counts once.
  std::vector<double> crossings;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const OdGePoint3d& a = outline[i];
    const OdGePoint3d& b = outline[(i + 1) % outline.size()];
    const OdGeVector2d pa = plan(a), ab = plan(b) - pa;
    const double length2 = ab.lengthSqrd();
    if (length2 <= tol * tol) continue;
    const double s = (c - pa).dotProduct(ab) / length2;
    const double length = std::sqrt(length2);
    // Dividing by the length turns the distance tolerance into one on the edge's parameter.
    if (s < -tol / length || s > 1.0 + tol / length) continue;
    const double clamped = std::clamp(s, 0.0, 1.0);
    if ((pa + ab * clamped - c).length() > tol) continue;
    const double z = a.z + (b.z - a.z) * clamped;
    if (std::none_of(crossings.begin(), crossings.end(), [&](double h) { return std::fabs(h - z) <= tol; }))
      crossings.push_back(z);
  }
  return crossings.size() == 2 ? std::fabs(crossings[1] - crossings[0]) : -1.0;
}

std::vector<WallRoomSide> VhWallNetwork::roomsAtWall(const OdDbObjectId& wallId, const OdGePoint2d& point) {
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId);
  if (wall.isNull()) return {};
  std::vector<WallRoomSide> sides;
  for (const OdDbObjectId& room : wall->roomsAt(point)) sides.push_back({room, wall->normalAwayFromRoom(room)});
  return sides;
}

std::vector<WallRoomRegion> VhWallNetwork::roomRegionsBoundedBy(const OdDbObjectId& elementId) {
  std::vector<WallRoomRegion> out;
  // The list is a temporary of this call, so its entries can be moved out.
  for (WallRoomRegion& r : roomRegions())
    if (r.region && r.region->netRegion().loops.containsObject(elementId)) out.push_back(std::move(r));
  return out;
}
