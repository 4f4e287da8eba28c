// The calculator's obstacles: built from their entities once, then sectioned by vertical planes.
// Sections are worked out about the plane's origin, so that drawing coordinates far from the
// origin keep their precision.
#include "shadows/shadow_obstacle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_edge.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/db/OdDbDatabase.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_obj.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"
#include "shadows/shadow_dic_data.h"

namespace {

// Dropping z shortens a tilted unit vector, so a result used to measure distances has to be
// normalised first.
OdGeVector2d plan(const OdGeVector3d& v) { return OdGeVector2d(v.x, v.y); }
OdGePoint2d plan(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }
// Positive when b points to the left of a, zero when they are parallel.
double cross(const OdGeVector2d& a, const OdGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// The distance along the unit ray (from the origin, along u) to where it meets the segment a-b,
// both given about the ray's origin; negative when it does not.
double rayToSegment(const OdGeVector2d& u, const OdGeVector2d& a, const OdGeVector2d& b, double tol) {
  const OdGeVector2d e = b - a;
  const double length = e.length();
  const double denom = cross(u, e);
  // The threshold grows with the edge, because denom does too. Nearly parallel edges and edges of
  // no length end here, which keeps a zero denominator out of the divisions below.
  if (std::fabs(denom) <= 1e-12 * std::max(length, 1.0)) {
    // Along the ray's line: the nearer end ahead of the origin.
    if (length > 0.0 && std::fabs(cross(u, a)) > tol) return -1.0;
    const double ta = a.dotProduct(u), tb = b.dotProduct(u);
    if (std::max(ta, tb) < -tol) return -1.0;
    // The origin lies on the edge, or within tol past its end, so it is met at once.
    if (std::min(ta, tb) <= 0.0) return 0.0;
    return std::min(ta, tb);
  }
  // For u (1, 0), a (4, -1) and b (4, 3), e is (0, 4) and denom 4; t is 16 / 4 = 4 and s is 1 / 4
  // = 0.25, the point (4, 0).
  const double t = cross(a, e) / denom;   // along the ray
  const double s = cross(a, u) / denom;   // along the edge
  // tol is a length and s a fraction of the edge, hence the division. The slack keeps a ray
  // through a corner from slipping between the two edges that share it.
  const double slack = length > 0.0 ? tol / length : 0.0;
  if (s < -slack || s > 1.0 + slack || t < -tol) return -1.0;
  // A hit within tol behind the origin becomes 0, since a negative result means a miss.
  return std::max(t, 0.0);
}

// The sight plane's origin in plan and its unit horizontal direction u; false when u is vertical.
bool sightRay(const OdGePlanarEnt& plane, const OdGeTol& tol, OdGePoint2d& origin, OdGeVector2d& dir) {
  OdGePoint3d o;
  OdGeVector3d u, v;
  plane.get(o, u, v);
  dir = plan(u);
  if (dir.length() <= tol.equalVector()) return false;
  // With a unit direction the ray parameters are plan distances, even when u is tilted.
  dir.normalize();
  origin = plan(o);
  return true;
}

// Takes only the start point of each edge, so the edges must follow one another round the region.
// A null region gives an empty outline, which intersectWithPlane treats as hiding nothing.
std::vector<OdGePoint2d> roomOutline(const std::shared_ptr<Boundary>& region) {
  std::vector<OdGePoint2d> points;
  if (!region) return points;
  for (const WallEdge& edge : region->getDerivedEdges()) points.push_back(edge.getSegment().startPoint());
  return points;
}

}  // namespace

// The level is read once, here; the computeGeometry methods below add the stored elevation and do
// not notice a later change of it. When the element or its level cannot be opened, the level id
// stays unset and getLandscapeAngles returns nothing.
ShadowObstacle::ShadowObstacle(const OdDbObjectId& id, std::int32_t sub) : entityId(id), subId(sub) {
  if (id.isNull()) return;
  VhSelectableObjPtr element = openAsOrNull<VhSelectableObj>(id, OdDb::kForRead);
  if (element.isNull()) return;
  VhLevelObjPtr level = VhLevelObj::cast(element->openLevel().get());
  if (level.isNull()) return;
  levelId_ = element->levelId();
  levelElevation = level->elevation();
}

bool ShadowObstacle::canShadow(const ShadowData&, const OdGePlanarEnt&, const OdGeTol&) const { return true; }

// The landscape is looked up by level rather than by entity, so obstacles on the same level get
// the same angles.
std::optional<std::array<double, 8>> ShadowObstacle::getLandscapeAngles() const {
  if (levelId_.isNull()) return std::nullopt;
  VhShadowLandscapePtr landscape = getEntityLandscape(levelId_);
  if (landscape.isNull()) return std::nullopt;
  return landscape->angles();
}

// --- slabs

ShadowBalconyObstacle::ShadowBalconyObstacle(const OdDbObjectId& id, std::int32_t slabPart)
    : ShadowObstacle(id, 0), slabPartIndex(slabPart) {}

// Clears the old outline first, so an entity that no longer opens leaves an empty one and casts
// nothing. The elevation gives the slab's top and the thickness goes down from it: level 3.0,
// elevation 0.2 and thickness 0.25 give a top of 3.2 and an underside of 2.95.
void ShadowBalconyObstacle::computeGeometry(const OdGeTol& tol) {
  outline.clear();
  extents.reset();
  OdDbObjectPtr object = entityId.openObject(OdDb::kForRead);
  if (object.isNull()) return;
  const double L = levelElevation;
  if (VhShadowHostBalconyObjPtr b = VhShadowHostBalconyObj::cast(object.get()); !b.isNull()) {
    outline = VhGeometric::_sanitizePolygon(b->getOutline(), tol);
    topElevation = L + b->elevation();
    bottomElevation = topElevation - b->thickness();
    monthsPresenceProfile = b->monthMask();
  } else if (VhShadowFreeBalconyObjPtr f = VhShadowFreeBalconyObj::cast(object.get()); !f.isNull()) {
    outline = VhGeometric::_sanitizePolygon(f->outline(), tol);
    topElevation = L + f->elevation();
    bottomElevation = topElevation - f->thickness();
    monthsPresenceProfile = f->monthMask();
  } else if (VhRoomObjPtr room = VhRoomObj::cast(object.get()); !room.isNull()) {
    monthsPresenceProfile = kAllMonths;
    VhLevelObjManager* manager = getLevelObjManager(object->database(), getLevelId());
    if (!manager) return;
    const std::shared_ptr<RoomNode> node = manager->getRoomNode(entityId);
    if (!node) return;
    // A negative index stands for the room's own floor, any other for one of its floor parts.
    if (slabPartIndex < 0) {
      outline = VhGeometric::_sanitizePolygon(roomOutline(node->ownRegion), tol);
      topElevation = L + room->floorOffset();
      bottomElevation = topElevation - room->getFloorThickness();
    } else {
      const std::vector<RoomSlabPart>& parts = room->floorParts();
      // A part the room does not have casts nothing.
      if (static_cast<std::size_t>(slabPartIndex) >= parts.size()) return;
      outline = VhGeometric::_sanitizePolygon(
          roomOutline(findSlabPartRegion(node->floorParts, static_cast<std::uint32_t>(slabPartIndex))), tol);
      // Height and thickness come from the room's part list but the region from the node, so the
      // index must mean the same part in both.
      const RoomSlabPart& part = parts[static_cast<std::size_t>(slabPartIndex)];
      topElevation = L + part.heightOffset;
      bottomElevation = topElevation - part.getThickness();
    }
  } else {
    return;
  }
  for (const OdGePoint2d& p : outline) {
    extents.addPoint(OdGePoint3d(p.x, p.y, bottomElevation));
    extents.addPoint(OdGePoint3d(p.x, p.y, topElevation));
  }
}

// Cuts the slab's underside along the sight direction and returns the chord as a horizontal
// segment, its start being the end nearer the origin. The slab's thickness does not enter the
// section.
int ShadowBalconyObstacle::intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment,
                                             const OdGeTol& tol) const {
  if (outline.empty()) return 0;
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.get(origin, u, v);
  // Only what lies at or below the underside is shaded by a slab.
  if (origin.z > bottomElevation) return 0;
  const OdGeVector3d H = std::fabs(v.dotProduct(OdGeVector3d::kZAxis) - 1.0) < tol.equalVector() ? u : v;
  // The direction comes from the plane's second axis v, unlike sightRay, which uses u; a plane
  // with a vertical v gives no section here.
  const OdGeVector2d along = plan(v);
  if (along.length() <= tol.equalVector()) return 0;
  // About the origin in plan.
  const OdGePoint2d o2 = plan(origin);
  std::vector<OdGePoint2d> local;
  local.reserve(outline.size());
  for (const OdGePoint2d& p : outline) local.emplace_back(p.x - o2.x, p.y - o2.y);
  OdGeLineSeg2d chord;
  const int n = VhGeometric::_intersectLinePoligon(local, OdGeLine2d(OdGePoint2d::kOrigin, along), chord, tol);
  if (n <= 0) return 0;
  OdGeVector2d d = chord.endPoint() - chord.startPoint();
  const OdGeVector2d h = plan(H);
  OdGePoint2d s = chord.startPoint(), e = chord.endPoint();
  if (d.dotProduct(h) < 0.0) {
    std::swap(s, e);
    d = -d;
  }
  // The ray starts at the origin: keep the chord's part ahead of it.
  const double length = d.length();
  // A chord that is a single point has no direction, and dividing by its length would fail.
  if (length <= 0.0) return 0;
  const OdGeVector2d unit = d / length;
  // Signed distances of both ends from the origin along the chord. With ts = -3 and te = 5 the
  // start moves forward by 3, onto the origin, and a length of 5 remains.
  const double ts = s.asVector().dotProduct(unit), te = e.asVector().dotProduct(unit);
  if (te < 0.0) return 0;
  // The chord lies on the line through the origin: a chord that starts behind it starts there.
  const OdGePoint2d start = ts < 0.0 ? s + unit * (-ts) : s;
  if (start.distanceTo(e) < tol.equalPoint()) return 0;
  segment.set(OdGePoint3d(start.x + o2.x, start.y + o2.y, bottomElevation),
              OdGePoint3d(e.x + o2.x, e.y + o2.y, bottomElevation));
  // This is the count for the whole line, so it does not drop when the start was moved up to the
  // origin.
  return n;
}

// --- neighbouring buildings

ShadowNeighboringBuildingObstacle::ShadowNeighboringBuildingObstacle(const OdDbObjectId& id) : ShadowObstacle(id, 0) {}

void ShadowNeighboringBuildingObstacle::computeGeometry(const OdGeTol& tol) {
  outline.clear();
  extents.reset();
  VhShadowNeighboringBuildingObjPtr b = openAsOrNull<VhShadowNeighboringBuildingObj>(entityId, OdDb::kForRead);
  if (b.isNull()) return;
  bottomElevation = levelElevation;
  topElevation = bottomElevation + b->height();
  // A negative height builds downwards: level 0 and height -3 give a prism from -3 to 0. The
  // section test needs the top above the bottom.
  if (topElevation < bottomElevation) std::swap(topElevation, bottomElevation);
  OdArray<OdGePoint2d> points;
  b->getOutline(points);
  outline = VhGeometric::_sanitizePolygon(points, tol);
  monthsPresenceProfile = b->monthMask();
  for (const OdGePoint2d& p : outline) {
    extents.addPoint(OdGePoint3d(p.x, p.y, bottomElevation));
    extents.addPoint(OdGePoint3d(p.x, p.y, topElevation));
  }
}

// Finds the first outline edge the ray meets and returns the full height of the building there as
// a vertical segment. All walls share one top and bottom, so above the observer the nearest one
// stands at the steepest angle. From inside the outline, the wall ahead is met.
int ShadowNeighboringBuildingObstacle::intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment,
                                                         const OdGeTol& tol) const {
  // A prism without height hides nothing.
  if (outline.isEmpty() || !(topElevation > bottomElevation)) return 0;
  OdGePoint2d o2;
  OdGeVector2d dir;
  if (!sightRay(plane, tol, o2, dir)) return 0;
  const int n = static_cast<int>(outline.size());
  double nearest = std::numeric_limits<double>::infinity();
  for (int j = 0; j < n; ++j) {
    const OdGePoint2d& a = outline[j];
    // Pairs each vertex with the one before it and the first with the last, which closes the
    // polygon.
    const OdGePoint2d& b = outline[j == 0 ? n - 1 : j - 1];
    const double t = rayToSegment(dir, a - o2, b - o2, tol.equalPoint());
    if (t >= 0.0 && t < nearest) nearest = t;
  }
  // Still infinite when no edge was met, as misses are negative and were passed over.
  if (!std::isfinite(nearest)) return 0;
  const OdGePoint2d x = o2 + dir * nearest;
  segment.set(OdGePoint3d(x.x, x.y, bottomElevation), OdGePoint3d(x.x, x.y, topElevation));
  return 2;
}

// --- trees

ShadowTreeObstacle::ShadowTreeObstacle(const OdDbObjectId& id) : ShadowObstacle(id, 0) {}

// Models the tree as an upright cylinder from its level to its full height, with the crown's
// radius all the way down. hasCrown is set only once everything has been read, so a failed open
// leaves a tree that hides nothing.
void ShadowTreeObstacle::computeGeometry(const OdGeTol&) {
  hasCrown = false;
  extents.reset();
  VhShadowTreeObjPtr t = openAsOrNull<VhShadowTreeObj>(entityId, OdDb::kForRead);
  if (t.isNull()) return;
  bottomElevation = levelElevation;
  topElevation = bottomElevation + t->height();
  if (topElevation < bottomElevation) std::swap(topElevation, bottomElevation);
  monthsPresenceProfile = t->monthMask();
  const OdGePoint2d c = t->center();
  const double r = t->radius();
  crown.set(c, r);
  hasCrown = true;
  // Two opposite corners are enough to span the cylinder's bounding box.
  extents.addPoint(OdGePoint3d(c.x - r, c.y - r, bottomElevation));
  extents.addPoint(OdGePoint3d(c.x + r, c.y + r, topElevation));
}

int ShadowTreeObstacle::intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment,
                                          const OdGeTol& tol) const {
  if (!hasCrown || !(topElevation > bottomElevation) || !(crown.radius() > 0.0)) return 0;
  OdGePoint2d o2;
  OdGeVector2d dir;
  if (!sightRay(plane, tol, o2, dir)) return 0;
  const OdGeVector2d c = crown.center() - o2;
  const double r = crown.radius();
  // The distance along the ray to the point nearest the centre, with off the sideways distance
  // there. For along 5, off 3 and radius 5, disc is 16 and half 4, so the ray enters at 1 and
  // leaves at 9.
  const double along = c.dotProduct(dir);
  const double off = cross(dir, c);
  const double disc = r * r - off * off;
  // A ray passing the circle by equalPoint makes disc about -2 * r * equalPoint, so this is that
  // distance expressed in disc's squared units.
  const double slack = 2.0 * r * tol.equalPoint();
  if (disc < -slack) return 0;
  const double half = disc > 0.0 ? std::sqrt(disc) : 0.0;
  const double t1 = along - half, t2 = along + half;
  int count = 0;
  double t = 0.0;
  if (half <= tol.equalPoint()) {
    // Tangent: one point.
    if (along < -tol.equalPoint()) return 0;
    count = 1;
    t = std::max(along, 0.0);
  } else if (t1 >= 0.0) {
    count = 2;
    t = t1;
  } else if (t2 >= 0.0) {
    // The ray starts inside the crown.
    count = 1;
    t = t2;
  } else {
    return 0;
  }
  const OdGePoint2d x = o2 + dir * t;
  // As for buildings, the section is a vertical segment over the full height, placed at the entry
  // point, or at the exit when the ray starts inside.
  segment.set(OdGePoint3d(x.x, x.y, bottomElevation), OdGePoint3d(x.x, x.y, topElevation));
  return count;
}
