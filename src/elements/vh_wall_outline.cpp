// The wall's outline cache: the sides its storey's network gives it and the fill loops cut at
// the openings and thermal bridges on it.
#include <cmath>

#include <utility>

#include "elements/vh_guest_obj.h"
#include "elements/vh_level_host.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/base/OdError.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ge/OdGeLine2d.h"

namespace {

// Where the unbounded line meets the segment p-q (ends included).
bool lineHitsSegment(const WallCutLine& line, const OdGePoint3d& p, const OdGePoint3d& q, OdGePoint2d& hit) {
  const OdGeVector2d pq(q.x - p.x, q.y - p.y);
  const double denominator = line.direction.crossProduct(pq);
  if (denominator == 0.0) return false;
  const OdGeVector2d toP(p.x - line.point.x, p.y - line.point.y);
  const double s = -line.direction.crossProduct(toP) / denominator;  // along p-q
  constexpr double kEnds = 1e-12;
  if (s < -kEnds || s > 1.0 + kEnds) return false;
  hit.set(p.x + pq.x * s, p.y + pq.y * s);
  return true;
}

bool isOnLayerThatIsOff(const OdDbEntity& entity) {
  const OdSmartPtr<OdDbLayerTableRecord> layer = openAsOrNull<OdDbLayerTableRecord>(entity.layerId());
  return !layer.isNull() && layer->isOff();
}

OdGePoint3d at(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }
bool samePlanPoint(const OdGePoint3d& a, const OdGePoint2d& b) {
  return OdGePoint2d(a.x, a.y).isEqualTo(b);
}

// The parameter of the point along the plan side s (0 at its start, 1 at its end).
double paramOn(const OdGeLineSeg2d& s, const OdGePoint3d& p) {
  const double length = s.length();
  if (length == 0.0) return 0.0;
  return (OdGePoint2d(p.x, p.y) - s.startPoint()).dotProduct(s.direction()) / length;
}

}  // namespace

void cutFillLoops(const WallCutLine& a, const WallCutLine& b, std::vector<WallFillLoop>& loops) {
  for (std::size_t i = 0; i < loops.size(); ++i) {
    WallFillLoop& loop = loops[i];
    const double z = loop[0].z;
    OdGePoint2d a1, a2, b1, b2;
    const bool aCrosses = lineHitsSegment(a, loop[0], loop[1], a1) && lineHitsSegment(a, loop[3], loop[2], a2);
    const bool bCrosses = lineHitsSegment(b, loop[0], loop[1], b1) && lineHitsSegment(b, loop[3], loop[2], b2);
    if (aCrosses && bCrosses) {
      // Cut lines the coordinates cannot tell apart here (a very long wall) cut nothing out.
      if (a1.isEqualTo(b1) && a2.isEqualTo(b2)) continue;
      if (samePlanPoint(loop[0], a1) && samePlanPoint(loop[3], a2)) {
        loop[0] = at(b1, z);
        loop[3] = at(b2, z);
      } else if (samePlanPoint(loop[1], b1) && samePlanPoint(loop[2], b2)) {
        loop[1] = at(a1, z);
        loop[2] = at(a2, z);
      } else {
        const WallFillLoop after{at(b1, z), loop[1], loop[2], at(b2, z)};
        loop[1] = at(a1, z);
        loop[2] = at(a2, z);
        loops.insert(loops.begin() + static_cast<std::ptrdiff_t>(i) + 1, after);
        ++i;  // the piece beyond the cut is not cut again by it
      }
    } else if (aCrosses) {
      loop[1] = at(a1, z);
      loop[2] = at(a2, z);
    } else if (bCrosses) {
      loop[0] = at(b1, z);
      loop[3] = at(b2, z);
    }
  }
}

void VhWallObj::buildOutline(double elevation, bool withGuests, bool withBridges, bool force) const {
  assertReadEnabled();
  if (!outlineDirty_ && !force) return;
  VhWallNetwork* network = wallNetworkOf(database(), levelId());
  if (network) {
    outline_ = network->getWallOutline(objectId(), elevation);
  } else {
    // A storey whose content joins no walls yet shows the wall's own box; without the storey's
    // content the wall has no outline.
    if (!levelContentOf(database(), levelId())) return;
    outline_ = plainWallOutline(*this, elevation);
  }
  fillLoops_.clear();
  if (!outline_.minusSide.empty() && !outline_.plusSide.empty()) {
    const OrientedBox2d b = box();
    const OdGeLineSeg2d s1 = b.sideMinusV(), s2 = b.sidePlusV();
    OdGePoint3d a = outline_.minusSide.front().startPoint();
    if (paramOn(s1, a) > 0.0) a = at(s1.startPoint(), elevation);
    OdGePoint3d bEnd = outline_.minusSide.back().endPoint();
    if (paramOn(s1, bEnd) < 1.0) bEnd = at(s1.endPoint(), elevation);
    OdGePoint3d c = outline_.plusSide.front().startPoint();
    if (paramOn(s2, c) > 0.0) c = at(s2.startPoint(), elevation);
    OdGePoint3d d = outline_.plusSide.back().endPoint();
    if (paramOn(s2, d) < 1.0) d = at(s2.endPoint(), elevation);
    fillLoops_.push_back({a, bEnd, d, c});
  }
  if (withGuests && network) cutAtGuests(*network);
  if (withBridges && network) cutAtThermalBridges(*network);
  outlineDirty_ = 0;
}

void VhWallObj::cutAtGuests(VhWallNetwork& network) const {
  const OdGeVector2d d = locationLine_.direction();
  const OdGeVector2d n(-d.y, d.x);
  for (const OdDbObjectId& id : network.getWallGuests(objectId())) {
    const VhGuestObjPtr guest = openAs<VhGuestObj>(id);
    if (guest.isNull()) continue;
    // Small elements sit in the wall without opening it; a guest on a layer that is off cuts
    // nothing.
    if (guest->isKindOf(VhSmallElemObj::desc()) || isOnLayerThatIsOff(*guest)) continue;
    const OdGePoint2d p = guest->position();
    const OdGeVector2d half = d * (guest->getWidth() / 2.0);
    cutFillLoops({p - half, n}, {p + half, n}, fillLoops_);
  }
}

void VhWallObj::cutAtThermalBridges(VhWallNetwork& network) const {
  const OdGeLineSeg2d centre = getCenterLine();
  const OdGeLine2d axis(centre.startPoint(), centre.direction());
  for (const OdDbObjectId& id : network.getWallThermalBridges(objectId())) {
    const VhThermalBridgeObjPtr bridge = openAs<VhThermalBridgeObj>(id);
    if (bridge.isNull()) continue;
    // A bridge on a layer that is off cuts nothing; the bridges after it still cut.
    if (isOnLayerThatIsOff(*bridge)) continue;
    OdGePoint3dArray p;
    thermalBridgeOutline(p, bridge->location(), bridge->firstWallId(), bridge->secondWallId(), 0.0);
    if (p.size() < 4) continue;
    const auto plan = [](const OdGePoint3d& q) { return OdGePoint2d(q.x, q.y); };
    const OdGeLine2d side(plan(p[0]), plan(p[1]));
    WallCutLine a, b;
    if (side.isParallelTo(axis)) {
      a = {plan(p[0]), plan(p[3]) - plan(p[0])};
      b = {plan(p[1]), plan(p[2]) - plan(p[1])};
    } else {
      a = {plan(p[0]), plan(p[1]) - plan(p[0])};
      b = {plan(p[3]), plan(p[2]) - plan(p[3])};
    }
    OdGePoint2d hitA, hitB;
    if (axis.intersectWith(OdGeLine2d(a.point, a.direction), hitA) &&
        axis.intersectWith(OdGeLine2d(b.point, b.direction), hitB) && axis.paramOf(hitA) > axis.paramOf(hitB))
      std::swap(a, b);
    cutFillLoops(a, b, fillLoops_);
  }
}

const WallOutline& VhWallObj::outline() const {
  assertReadEnabled();
  return outline_;
}

const std::vector<WallFillLoop>& VhWallObj::fillLoops() const {
  assertReadEnabled();
  return fillLoops_;
}
