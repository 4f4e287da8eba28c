// The outline of an advanced obstruction: its placement rectangle with the two long sides
// trimmed where they run into the walls and advanced obstructions it is linked with, and their
// free ends extended along its centre line to the nearest of them, the way walls join.
#include <limits>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/vh_level_obj_manager.h"

namespace {

// Within this of a box's end, a side does not count as crossing it.
constexpr double kCrossMargin = 1e-6;

// A wall or advanced obstruction the outline joins: its box and its direction.
struct JoinedElement {
  OdDbObjectId id;
  OrientedBox2d box;
  OdGeVector2d direction;
};

OdGeVector2d directionOf(const OdGeLineSeg2d& line) {
  OdGeVector2d d = line.endPoint() - line.startPoint();
  return d.length() > 0.0 ? d / d.length() : OdGeVector2d(1.0, 0.0);
}

std::vector<JoinedElement> joinedElements(const std::set<OdDbObjectId>& links, const OdDbObjectId& self) {
  std::vector<JoinedElement> out;
  for (const OdDbObjectId& id : links) {
    if (id.isNull() || id == self) continue;
    const OdDbEntityPtr entity = openAs<OdDbEntity>(id);
    if (entity.isNull()) continue;
    if (const auto* wall = dynamic_cast<const VhWallObj*>(entity.get())) {
      const OdGeLineSeg2d centre = wall->getCenterLine();
      out.push_back({id, wallFootprint(*wall, centre), directionOf(centre)});
    } else if (const auto* other = dynamic_cast<const VhAdvancedObstructionObj*>(entity.get())) {
      out.push_back({id, other->placementFrame(), directionOf(other->centerLine())});
    }
  }
  return out;
}

// One free end moved along r to the nearest element it runs into, unless that point lies in the
// box of another joined element; nearer hits only count after a refused one.
void extendSidePoint(const std::vector<JoinedElement>& elements, const OdGeVector2d& r, WallCornerPoint& end) {
  double best = std::numeric_limits<double>::max();
  for (const JoinedElement& e : elements) {
    OdGePoint2d hit;
    if (!intersectRayWithRectangle(e.direction, e.box, end.point, r, best, hit, VhGeometric::zero_MmTol)) continue;
    bool inOther = false;
    for (const JoinedElement& other : elements)
      if (other.id != e.id && VhGeometric::_pointInPolygon(other.box.corners(0.0), hit, false, OdGeContext::gTol))
        inOther = true;
    if (!inOther) end = {e.id, hit};
  }
}

void extendFreeSideEnds(const std::vector<JoinedElement>& elements, const OdGeVector2d& d,
                        std::vector<WallCornerPoint>& chain) {
  if (chain.size() < 2) return;
  if (chain.back().neighbourId.isNull()) extendSidePoint(elements, d, chain.back());
  if (chain.front().neighbourId.isNull()) extendSidePoint(elements, -d, chain.front());
}

}  // namespace

OdArray<OdGePoint2d> VhLevelObjManager::computeAdvancedObstructionOutline(const OdDbObjectId& obstructionId) const {
  if (obstructionId.isNull()) return {};
  VhAdvancedObstructionObjPtr obstruction = openAs<VhAdvancedObstructionObj>(obstructionId);
  if (obstruction.isNull()) return {};
  return computeAdvancedObstructionOutline(*obstruction);
}

OdArray<OdGePoint2d> VhLevelObjManager::computeAdvancedObstructionOutline(
    const VhAdvancedObstructionObj& obstruction) const {
  const OdDbObjectId obstructionId = obstruction.objectId();
  const OrientedBox2d box = obstruction.placementFrame();
  const auto entry = obstructionLinks_.find(obstructionId);
  if (entry == obstructionLinks_.end()) return box.corners(0.0);
  const OdGeVector2d d = directionOf(obstruction.centerLine());
  const std::set<OdDbObjectId> links = entry->second;

  const OdGeLineSeg2d a = box.sideMinusV(), b = box.sidePlusV();
  std::vector<WallCornerPoint> minus{{OdDbObjectId(), a.startPoint()}, {OdDbObjectId(), a.endPoint()}};
  std::vector<WallCornerPoint> plus{{OdDbObjectId(), b.startPoint()}, {OdDbObjectId(), b.endPoint()}};
  const std::vector<JoinedElement> elements = joinedElements(links, obstructionId);
  for (const JoinedElement& e : elements) {
    WallJunction junction;
    junction.otherWallId = e.id;
    if (segmentCrossesOrientedBox(a, e.box, kCrossMargin)) resolveWallRectangleCorners(junction, e.box, minus);
    if (segmentCrossesOrientedBox(b, e.box, kCrossMargin)) resolveWallRectangleCorners(junction, e.box, plus);
  }
  extendFreeSideEnds(elements, d, minus);
  if (plus.size() > 1) extendFreeSideEnds(elements, d, plus);
  if (minus.empty() || plus.empty()) return box.corners(0.0);
  OdArray<OdGePoint2d> outline;
  outline.push_back(minus.front().point);
  outline.push_back(minus.back().point);
  outline.push_back(plus.back().point);
  outline.push_back(plus.front().point);
  return outline;
}
