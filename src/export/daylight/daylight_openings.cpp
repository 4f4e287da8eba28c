// The daylight of a room's vertical openings while its records are built: each window's and
// curtain wall's factor with the floor zone it lights (a strip in front of the opening, as deep
// as 2.5 times the head's height over the reference plane, widened by a quarter of its depth on
// either side and clipped by the room's outline at that plane; in a room group it falls to the
// room below where the floor under it is almost all void), and the room's mean over the zones.
// The cuts run about the opening's own start point, so that far drawings keep their digits.
#include <algorithm>
#include <cmath>

#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/entity_data.h"
#include "engine/open_as.h"
#include "export/building_data_host.h"
#include "export/daylight/daylight_factor.h"
#include "export/daylight/utilisation_factor.h"
#include "export/vh_building_data_exporter.h"
#include "export/wall_plane_polygons.h"
#include "geometry/planar/plan_region.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/planar_face_set.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/ge/OdGeTol.h"
#include "roofs/roof_slope.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "shadows/vh_shadow_calculator_private.h"
#include "structures/vh_str_trasp.h"

namespace {

constexpr double kMinOpeningLength = 0.1;
constexpr double kDepthPerHeight = 2.5;
constexpr double kStartPointTolerance = 1e-10;
constexpr double kPieceTolerance = 1e-6;
// A cut that changes a zone's area by no more than this (m²) left it whole: the grid of the exact
// booleans moves the area of an uncut zone by some 1e-8 at most.
constexpr double kUncutAreaTolerance = 1e-7;
// A zone whose floor keeps no more than this share after the voids stays in the room below.
constexpr double kKeptFloorShare = 0.1;

std::uint64_t handleOf(const OdDbObjectId& id) { return id.isNull() ? 0 : static_cast<std::uint64_t>(id.getHandle()); }

DaylightZone rectangle(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c, const OdGePoint2d& d) {
  DaylightZone zone;
  zone.setOuterLoop({a, b, c, d});
  return zone;
}

bool passesThrough(const DaylightZone& piece, const OdGePoint2d& point) {
  const OdGeTol tol(kStartPointTolerance, kStartPointTolerance);
  if (VhGeometric::_isPointOnPolygonBoundary(piece.outer, point, tol)) return true;
  return std::any_of(piece.holes.begin(), piece.holes.end(), [&](const std::vector<OdGePoint2d>& hole) {
    return VhGeometric::_isPointOnPolygonBoundary(hole, point, tol);
  });
}

// The outline's part inside the candidate, all about the local origin: the single piece, or of
// several the first through the start point; empty when none has area. The cut is exact: a fuzzy
// boolean would snap a jamb that stands a millimetre from a side face onto it and grow the zone.
DaylightZone clipToRoom(const DaylightZone& localOutline, const DaylightZone& localCandidate,
                        const OdGePoint2d& localStart) {
  const std::vector<DaylightZone> pieces = PlanRegion(localOutline).common(localCandidate, 0.0);
  if (pieces.size() == 1) {
    const double area = daylightZoneArea(pieces.front());
    // A candidate the outline does not cut stays as it came, free of the grid's rounding.
    if (pieces.front().holes.empty() && std::fabs(area - daylightZoneArea(localCandidate)) <= kUncutAreaTolerance)
      return localCandidate;
    return area > 0.0 ? pieces.front() : DaylightZone{};
  }
  for (const DaylightZone& piece : pieces)
    if (passesThrough(piece, localStart) && daylightZoneArea(piece) > 0.0) return piece;
  return {};
}

// Takes the zone down to the room that follows in the group, the height over its reference
// plane raised by that room's storey and slab; false when there is none.
bool descendToNextRoom(const VhRoomGroupObj& group, VhRoomObjPtr& current, double& height) {
  OdDbObjectId previous, next;
  group.getNeighbours(current->objectId(), previous, next);
  current = openAsOrNull<VhRoomObj>(next);
  if (current.isNull()) return false;
  const VhLevelObjPtr level = openAsOrNull<VhLevelObj>(current->levelId());
  if (!level.isNull()) height += level->storeyHeight() + level->ceilingThickness();
  return true;
}

}  // namespace

DaylightGlazing daylightGlazingOf(const VhStrTrasp& structure) {
  return {structure.daylightGlazingMultiplier(), structure.daylightGlazingDivisor(), structure.daylightLightFactor1(),
          structure.daylightLightFactor2()};
}

void VhBuildingDataExporter::readDaylightInputs() {
  daylightInputs_.referenceHeight = notice_.daylightInput24;
  daylightInputs_.useGlazingFactors = notice_.daylightFlag32 != 0;
  daylightInputs_.roomCoefficient = notice_.daylightInput40;
}

bool VhBuildingDataExporter::daylightOutlineOf(const VhRoomObj& room, double referenceHeight,
                                               const OdGeVector2d& toLocal, DaylightZone& outline) const {
  // Every opening of the room cuts the same outline: it is made once per unit, whose reference
  // plane does not change.
  auto cached = daylightOutlines_.find(room.objectId());
  if (cached == daylightOutlines_.end()) {
    std::optional<DaylightZone> made;
    if (VhLevelObjManager* manager = getLevelObjManager(db_, room.levelId())) {
      const std::shared_ptr<RoomNode> node = manager->getRoomNode(room.objectId());
      if (node && node->ownRegion) {
        const WallEdgeLoops loops = node->ownRegion->netRegion().loops;  // refreshed under the region's lock
        std::vector<DaylightZone> polygons =
            manager->roomOutlinePolygons(loops, room.objectId(), true, 0.0, referenceHeight, OdGeContext::gTol);
        if (polygons.size() == 1) made = std::move(polygons.front());
      }
    }
    cached = daylightOutlines_.emplace(room.objectId(), std::move(made)).first;
  }
  if (!cached->second) return false;
  outline = shiftedDaylightZone(*cached->second, toLocal);
  return true;
}

bool VhBuildingDataExporter::daylightZoneFallsThrough(const VhRoomObj& room, const DaylightZone& localZone,
                                                      double referenceHeight, const OdGeVector2d& toLocal) const {
  const double before = daylightZoneArea(localZone);
  if (before <= 0.0) return false;
  VhLevelObjManager* manager = getLevelObjManager(db_, room.levelId());
  if (!manager) return false;
  const std::shared_ptr<RoomNode> node = manager->getRoomNode(room.objectId());
  if (!node) return false;
  PlanarFaceSet set(localZone, true);
  const std::vector<RoomSlabPart>& parts = room.floorParts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].locked) continue;
    const std::shared_ptr<Boundary> region = findSlabPartRegion(node->floorParts, static_cast<std::uint32_t>(i));
    if (!region) continue;
    const WallEdgeLoops loops = region->netRegion().loops;
    const std::vector<DaylightZone> polygons =
        manager->roomOutlinePolygons(loops, room.objectId(), true, 0.0, referenceHeight, OdGeContext::gTol);
    if (polygons.size() != 1) continue;
    std::vector<DaylightZone> rest;
    set.subtractHoledPolygon(shiftedDaylightZone(polygons.front(), toLocal), rest, false);
  }
  double after = 0.0;
  for (const DaylightZone& piece : facesToHoledPolygons2d(set.faces(), kPieceTolerance))
    after += daylightZoneArea(piece);
  return after / before <= kKeptFloorShare;
}

DaylightZone VhBuildingDataExporter::camVerticalOpeningZone(const OdGeLineSeg2d& segment, const OdGeVector2d& n,
                                                            double& head, double& depth) {
  depth = 0.0;
  const OdGePoint2d start = segment.startPoint(), end = segment.endPoint();
  const double length = start.distanceTo(end);
  const double h0 = daylightInputs_.referenceHeight;
  if (!(length > kMinOpeningLength) || !(h0 >= 0.0) || !room_) return {};
  const OdGeVector2d toLocal = OdGePoint2d() - start;
  const OdGePoint2d s = start + toLocal, e = end + toLocal;
  const OdGeVector2d v = (e - s) / length;

  VhRoomObjPtr current = openAsOrNull<VhRoomObj>(room_->objectId());
  const VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(unitId_);
  int below = group.isNull() ? 0 : std::max(0, group->countAfter(room_->objectId()));
  DaylightZone outline, zone;
  for (;;) {
    if (current.isNull()) return {};
    const double reach = (head - h0) * kDepthPerHeight;
    if (!(reach > 0.0)) return {};
    if (!daylightOutlineOf(*current, h0, toLocal, outline)) return {};
    zone = clipToRoom(outline, rectangle(s, s + n * reach, e + n * reach, e), s);
    if (zone.outer.empty()) return {};
    if (below <= 0 || !daylightZoneFallsThrough(*current, zone, h0, toLocal)) break;
    if (!descendToNextRoom(*group, current, head)) return {};
    --below;
  }
  depth = daylightZoneArea(zone) / length;
  const double side = depth / 4.0;
  const DaylightZone widened =
      rectangle(s - v * side, s - v * side + n * depth, e + v * side + n * depth, e + v * side);
  const DaylightZone lit = clipToRoom(outline, widened, s);
  return lit.outer.empty() ? DaylightZone{} : shiftedDaylightZone(lit, -toLocal);
}

DaylightZone VhBuildingDataExporter::camWindowZone(const VhWindowObj& window, double& depth, double& head) {
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(window.hostId());
  if (wall.isNull() || !room_) return {};
  const OdGeVector2d n = -wall->normalAwayFromRoom(room_->objectId());
  const OdGeVector2d u = window.hostDirection();
  const OdGePoint2d p = window.position();
  const double b = window.getWidth() / 2.0;
  const double w = wall->width();
  const OdGeLineSeg2d segment(p - u * b + n * (w / 2.0), p + u * b + n * (w / 2.0));
  head = window.equivalentTopHeight();
  depth = 0.0;
  return camVerticalOpeningZone(segment, n, head, depth);
}

DaylightZone VhBuildingDataExporter::camCurtainWallZone(const VhWallObj& wall,
                                                        const std::vector<std::vector<OdGePoint3d>>& glazed,
                                                        double glazedArea, double& depth, double& head) {
  depth = 0.0;
  head = 0.0;
  if (!room_) return {};
  const OdGeLineSeg2d centre = wall.getCenterLine();
  OdGeVector2d u = centre.endPoint() - centre.startPoint();
  if (u.length() <= 0.0) return {};
  u.normalize();
  const auto first = std::find_if(glazed.begin(), glazed.end(), [](const auto& p) { return !p.empty(); });
  if (first == glazed.end()) return {};
  const OdGePoint2d origin(first->front().x, first->front().y);
  double width = 0.0, a = 0.0, b = 0.0;
  bool any = false;
  for (const auto& polygon : glazed) {
    if (polygon.empty()) continue;
    const SpanAlong span = spanAlong(polygon, u);
    width += span.high - span.low;
    // The ends on the reference line's parameter.
    const double offset = (span.base - origin).dotProduct(u);
    const double lo = offset + span.low, hi = offset + span.high;
    a = any ? std::min(a, lo) : lo;
    b = any ? std::max(b, hi) : hi;
    any = true;
  }
  if (width < kMinOpeningLength) return {};
  head = glazedArea / width;
  const OdGeVector2d n = -wall.normalAwayFromRoom(room_->objectId());
  return camVerticalOpeningZone(OdGeLineSeg2d(origin + u * a, origin + u * b), n, head, depth);
}

double VhBuildingDataExporter::camVerticalOpeningFLD(const OdDbObjectId& openingId, const VhStrTrasp& structure,
                                                     double area, const VerticalZoneFunction& zoneFunction) {
  const auto angles = [&] {
    vhEntityData* stored = host_.exportShadowCalculator().getShadowData(handleOf(openingId), 0);
    const OpeningShadowAngles read = shadowAnglesOf(stored);
    freeEntityDataList(stored);
    return read;
  };
  return verticalOpeningFLD(daylightGlazingOf(structure), area, angles, daylightInputs_, zoneFunction,
                            daylightRecords_);
}

double VhBuildingDataExporter::camWindowFLDExtraction(const VhWindowObj& window) {
  const auto* structure =
      dynamic_cast<const VhStrTrasp*>(findThermStructure(db_, window.structureNumber(), window.structureKind()));
  if (!structure || structure->daylightGlazingMultiplier() < 1e-6) return 0.0;
  return camVerticalOpeningFLD(window.objectId(), *structure, window.netArea(),
                               [&](double& depth, double& head) { return camWindowZone(window, depth, head); });
}

double VhBuildingDataExporter::camCurtainWallFLDExtraction(const VhWallObj& wall,
                                                           const std::vector<std::vector<OdGePoint3d>>& glazed) {
  if (wall.wallType() != 2) return 0.0;
  const auto* structure =
      dynamic_cast<const VhStrTrasp*>(findThermStructure(db_, wall.structureNumber(), wall.structureKind()));
  if (!structure) return 0.0;
  double area = 0.0;
  for (const auto& polygon : glazed) area += loopArea3d(polygon);
  return camVerticalOpeningFLD(wall.objectId(), *structure, area, [&, area](double& depth, double& head) {
    return camCurtainWallZone(wall, glazed, area, depth, head);
  });
}

double VhBuildingDataExporter::camRoomMeanFLD() const { return roomMeanFLD(daylightRecords_); }

// --- roof openings

namespace {

// The loop moved outward by d (inward for a negative d), each vertex where its two edges' offset
// lines meet; a vertex between parallel edges stays.
std::vector<OdGePoint2d> widenedLoop(const std::vector<OdGePoint2d>& loop, double d) {
  const std::size_t count = loop.size();
  if (count < 3) return loop;
  double twice = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const OdGePoint2d &a = loop[i], &b = loop[(i + 1) % count];
    twice += (a.x - loop[0].x) * (b.y - loop[0].y) - (b.x - loop[0].x) * (a.y - loop[0].y);
  }
  // The left normal points into a counter-clockwise loop: outward is its opposite.
  const double s = twice < 0.0 ? 1.0 : -1.0;
  std::vector<OdGePoint2d> out(loop);
  for (std::size_t i = 0; i < count; ++i) {
    const OdGePoint2d& p = loop[i];
    OdGeVector2d e1 = p - loop[(i + count - 1) % count], e2 = loop[(i + 1) % count] - p;
    if (e1.length() <= 0.0 || e2.length() <= 0.0) continue;
    e1.normalize();
    e2.normalize();
    const OdGePoint2d a = p + OdGeVector2d(-e1.y, e1.x) * (s * d);
    const OdGePoint2d b = p + OdGeVector2d(-e2.y, e2.x) * (s * d);
    const double cross = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(cross) <= 1e-12) continue;
    // a + t e1 = b + u e2
    const OdGeVector2d ab = b - a;
    const double t = (ab.x * e2.y - ab.y * e2.x) / cross;
    out[i] = a + e1 * t;
  }
  return out;
}

// The elevation of the dormer's location on its host slope's plane, with the roof's elevation; 0
// without roof or slope.
double dormerElevationOnSlope(const VhDormerObj& dormer) {
  const VhRoofBaseObjPtr roof = openRoof(dormer.hostId());
  if (roof.isNull()) return 0.0;
  const RoofSlope* slope = findSlopeAtPoint(dormer.location(), roof->slopes(), false, OdGeContext::gTol);
  if (!slope) return 0.0;
  OdGePoint3d hit;
  const OdGePoint2d at = dormer.location();
  if (!slope->getPlane(false).project(OdGePoint3d(at.x, at.y, 0.0), OdGeVector3d::kZAxis, hit)) return 0.0;
  return hit.z + roof->getElevation();
}

}  // namespace

DaylightZone VhBuildingDataExporter::camRoofOpeningZone(std::vector<OdGePoint2d> outline, double x) {
  const double h0 = daylightInputs_.referenceHeight;
  if (outline.size() < 3 || !(h0 >= 0.0) || !room_) return {};
  // About the outline's first point: drawing coordinates are large.
  const OdGeVector2d toLocal = OdGePoint2d() - outline.front();
  for (OdGePoint2d& p : outline) p += toLocal;
  VhRoomObjPtr current = openAsOrNull<VhRoomObj>(room_->objectId());
  const VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(unitId_);
  int below = group.isNull() ? 0 : std::max(0, group->countAfter(room_->objectId()));
  DaylightZone outlineAtPlane, zone;
  for (;;) {
    if (current.isNull()) return {};
    DaylightZone candidate;
    candidate.setOuterLoop(widenedLoop(outline, x - h0));
    if (candidate.outer.empty()) return {};
    if (!daylightOutlineOf(*current, h0, toLocal, outlineAtPlane)) return {};
    PlanarFaceSet set(outlineAtPlane, false);
    std::vector<DaylightZone> pieces;
    set.intersectWithHoledPolygon(candidate, pieces, false);
    zone = DaylightZone{};
    double largest = 0.0;
    for (const DaylightZone& piece : pieces) {
      const double a = daylightZoneArea(piece);
      if (a > largest) {
        largest = a;
        zone = piece;
      }
    }
    if (zone.outer.empty()) return {};
    if (below <= 0 || !daylightZoneFallsThrough(*current, zone, h0, toLocal)) break;
    if (!descendToNextRoom(*group, current, x)) return {};
    --below;
  }
  return shiftedDaylightZone(zone, -toLocal);
}

double VhBuildingDataExporter::camSkylightFLDExtraction(const VhSkylightObj& skylight) {
  const auto* structure =
      dynamic_cast<const VhStrTrasp*>(findThermStructure(db_, skylight.structureNumber(), skylight.structureKind()));
  if (!structure || structure->daylightGlazingMultiplier() < 1e-6) return 0.0;
  const double k = camSkylightUtilisationFactor(&skylight);
  double tilt = 0.0;
  if (const VhRoofBaseObjPtr roof = openRoof(skylight.hostRoof()); !roof.isNull())
    if (const RoofSlope* slope = findSlopeAtPoint(skylight.location(), roof->slopes(), false, OdGeContext::gTol))
      tilt = slope->isSloped() ? slope->record.slopeAngle : 0.0;
  return roofOpeningFLD(daylightGlazingOf(*structure), skylight.getArea(), tilt,
                        [&]() -> DaylightZone {
                          if (!(skylight.width() > 0.0)) return {};
                          return camRoofOpeningZone(skylight.getOutline2d(), getSkylightLowestElevation(skylight));
                        },
                        k, daylightRecords_);
}

double VhBuildingDataExporter::camDormerFLDExtraction(const VhDormerObj& dormer) {
  const vhDormerParams& p = dormer.parameters();
  if (!p.hasWindow) return 0.0;
  const auto* structure =
      dynamic_cast<const VhStrTrasp*>(findThermStructure(db_, p.windowStructure, dormer.getWindowStructureKind()));
  if (!structure || structure->daylightGlazingMultiplier() < 1e-6) return 0.0;
  const double k = camDormerUtilisationFactor(&dormer);
  return roofOpeningFLD(daylightGlazingOf(*structure), p.windowHeight * p.windowWidth, 90.0,
                        [&]() -> DaylightZone {
                          if (!(p.windowWidth > 0.0) || !(p.windowHeight > 0.0)) return {};
                          const std::vector<std::vector<OdGePoint2d>> outlines = dormer.getPlanOutlines(false);
                          if (outlines.empty()) return {};
                          return camRoofOpeningZone(outlines.front(), dormerElevationOnSlope(dormer));
                        },
                        k, daylightRecords_);
}

double VhBuildingDataExporter::camSawToothFLDExtraction(const VhSawToothRoofObj& roof, int side) {
  if (side != VhSawToothRoofObj::kWindows1 && side != VhSawToothRoofObj::kWindows2) return 0.0;
  const vhSawToothFaceParams& face =
      side == VhSawToothRoofObj::kWindows1 ? roof.parameters().face1 : roof.parameters().face2;
  if (face.windowCount == 0) return 0.0;
  const auto* structure =
      dynamic_cast<const VhStrTrasp*>(
          findThermStructure(db_, face.windowStructure, glazingKindOf(db_, face.windowStructure)));
  if (!structure || structure->daylightGlazingMultiplier() < 1e-6) return 0.0;
  const double k = camDormerUtilisationFactor(&roof);
  const double area = face.windowWidth * face.windowHeight * face.windowCount;
  const VhRoofBaseObjPtr host = openRoof(roof.hostId());
  const double x = host.isNull() ? 0.0 : host->getElevation();
  double weighted = 0.0, total = 0.0;
  for (const std::vector<OdGePoint2d>& outline : roof.getPlanOutlines(false)) {
    const std::size_t before = daylightRecords_.size();
    const double f = roofOpeningFLD(daylightGlazingOf(*structure), area, face.slopeAngle,
                                    [&]() { return camRoofOpeningZone(outline, x); }, k, daylightRecords_);
    if (f > 0.0 && daylightRecords_.size() > before) {
      const double a = daylightZoneArea(daylightRecords_.back().zone);
      weighted += a * daylightRecords_.back().factor;
      total += a;
    }
  }
  return total > 0.0 ? weighted / total : 0.0;
}
