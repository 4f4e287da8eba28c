// The wall sides of a room: one record per side that counts for the room, from the wall facing
// north round the room, each carrying its junction bridges, openings, bridge entities and slits.
// Areas and overlaps are taken in the wall's own plane coordinates (along its centre line and
// up from the storey), so that far drawings keep their digits.
#include <algorithm>
#include <cmath>

#include "elements/structure_queries.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "export/building_data_host.h"
#include "export/daylight/opening_coefficient.h"
#include "export/export_tolerances.h"
#include "export/vh_building_data_exporter.h"
#include "export/wall_plane_polygons.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_therm_structure.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kLinkedType = 5;  // a structure type whose side faces the other way in a greenhouse

// The clockwise angle from north to the direction, in [0, 2 pi).
double bearingOf(const OdGeVector2d& north, const OdGeVector2d& direction) {
  // The cross product over the dot product gives the counter-clockwise angle, and negating it
  // makes it clockwise. With north (0, 1) and direction (1, 0) the cross is -1 and the dot 0, so
  // the angle is -pi/2 and the bearing pi/2, which is east.
  const double counterClockwise = std::atan2(north.x * direction.y - north.y * direction.x, north.dotProduct(direction));
  double bearing = -counterClockwise;
  if (bearing < 0.0) bearing += kTwoPi;
  // A tiny negative angle plus 2 pi can round to exactly 2 pi. This second wrap brings it back to
  // 0 and keeps the upper bound open.
  if (bearing >= kTwoPi) bearing -= kTwoPi;
  return bearing;
}

// The result points into the vector and is valid only while that is unchanged. Null means the wall
// has no faces in the list, which callers must test.
const WallFaceEntry* findWall(const std::vector<WallFaceEntry>& walls, const OdDbObjectId& wallId) {
  for (const WallFaceEntry& entry : walls)
    if (entry.wallId == wallId) return &entry;
  return nullptr;
}

// Outlines are summed one by one, so they must not overlap, or the shared part would count twice.
double facesArea(const std::vector<std::vector<OdGePoint3d>>& outlines) {
  double sum = 0.0;
  for (const auto& outline : outlines) sum += loopArea3d(outline);
  return sum;
}

}  // namespace

// Tells whether the guest sits on a stretch of wall covered by this side, so that guests along
// another room's stretch are left alone. The first matching edge decides and gives the hit point.
bool guestLiesOnEdges(const VhWallObj& wall, const std::vector<OdGeLineSeg2d>& edges, const VhGuestObj& guest,
                      OdGePoint2d& hit) {
  const OdGeLineSeg2d centre = wall.getCenterLine();
  OdGeVector2d along = centre.endPoint() - centre.startPoint();
  // A wall without length has no direction to measure along, and normalising a zero vector would
  // spoil every distance below.
  if (along.length() <= 0.0) return false;
  along.normalize();
  const OdGePoint2d position = guest.position();
  for (const OdGeLineSeg2d& edge : edges) {
    // The line across the wall through the guest meets the edge where the guest's parameter
    // along the wall lies within the edge's.
    const double a = (edge.startPoint() - position).dotProduct(along);
    const double b = (edge.endPoint() - position).dotProduct(along);
    if (std::min(a, b) > kExportPointTolerance || std::max(a, b) < -kExportPointTolerance) continue;
    const OdGeVector2d run = edge.endPoint() - edge.startPoint();
    // For an edge running from 2 to 6 along the wall and a guest at 3, a is -1 and b is 3, so t is
    // 0.25 and the hit lies at 3. An edge square to the wall has a equal to b and takes t = 0,
    // which avoids a division by zero.
    const double t = std::abs(b - a) > 0.0 ? -a / (b - a) : 0.0;
    // The clamp matters for a guest accepted only through the tolerance: its hit stays on the
    // edge's end instead of lying beyond it.
    hit = edge.startPoint() + run * std::clamp(t, 0.0, 1.0);
    return true;
  }
  return false;
}

// Works in two passes. The first finds the wall to begin with, the second goes round the list from
// there and makes up to two side records per wall.
void VhBuildingDataExporter::extractWalls(const std::vector<WallFaceEntry>& walls,
                                          const std::vector<WallFaceEntry>& netWalls) {
  const OdGeVector2d north = host_.exportNorthDirection();
  struct Start {
    std::size_t index;
    std::uint8_t octant;
  };
  std::vector<Start> starts;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const VhWallObjPtr wall = openAsOrNull<VhWallObj>(walls[i].wallId);
    if (wall.isNull()) continue;
    const double degrees = bearingOf(north, wall->normalAwayFromRoom(room_->objectId())) / kTwoPi * 360.0;
    // The index into walls is kept because walls that do not open are left out of starts, so
    // positions in the two lists can differ.
    starts.push_back({i, octantOfBearing(degrees)});
  }
  // The wall facing north first; of two facing the same way the later one in the room's list.
  std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) {
    // Octants are compared, not exact angles, so walls with slightly different bearings can tie.
    // Indices are unique, which makes the order definite although std::sort is not stable.
    return a.octant != b.octant ? a.octant < b.octant : a.index > b.index;
  });
  const std::size_t n = walls.size();
  // Only the front of the sorted list is used. If no wall opened, the start is 0 and the loop
  // below skips each entry; with no walls at all the loop does not run, so there is no modulo by
  // zero.
  const std::size_t s = starts.empty() ? 0 : starts.front().index;
  for (std::size_t step = 0; step < n; ++step) {
    // The list is walked backwards from the start. With n = 4 and s = 1 the order is 1, 0, 3, 2.
    // Adding n before subtracting keeps the unsigned index from wrapping below zero.
    const WallFaceEntry& entry = walls[(s + n - step) % n];
    const VhWallObjPtr wall = openAsOrNull<VhWallObj>(entry.wallId);
    if (wall.isNull() || entry.groups.empty()) continue;
    // Shared by both sides of one wall and fresh for the next, so a window reaching across the two
    // sides gets a single record.
    std::unordered_set<OdDbObjectId> recordedOpenings;
    if (wall->structureNumber() > 0 && counts(wall->structureNumber(), wall->structureKind()))
      extractWallSide(entry, netWalls, 0, *wall, recordedOpenings);
    // The second side needs a type 1 wall with its own second structure and a non-empty second
    // group. The size test must come before groups[1] is read, here and in extractWallSide. This
    // side can be exported even when the first one did not count.
    if (wall->wallType() == 1 && wall->secondStructureNumber() > 0 && entry.groups.size() >= 2 &&
        !entry.groups[1].outlines.empty() && counts(wall->secondStructureNumber(), 1))
      extractWallSide(entry, netWalls, 1, *wall, recordedOpenings);
  }
}

// Fills the side's own record first, then gathers what belongs to it in a local list that becomes
// its nested chain. The side number is also the index into entry.groups, so the caller must have
// checked that this group exists.
void VhBuildingDataExporter::extractWallSide(const WallFaceEntry& entry, const std::vector<WallFaceEntry>& netWalls,
                                             int side, const VhWallObj& wall,
                                             std::unordered_set<OdDbObjectId>& recordedOpenings) {
  const VerticalFaceGroup& faces = entry.groups[static_cast<std::size_t>(side)];
  ElementRecord& record = newElementRecordOrThrow(wall.objectId(), wall.levelId(), elements_);
  record.subId = side;
  record.structure = side == 0 ? wall.structureNumber() : wall.secondStructureNumber();
  record.secondNumber = side == 0 ? wall.shadowStructureNumber() : wall.secondShadowStructureNumber();
  fillShadowBlock(record, wall.objectId(), wall.levelId(), side);
  record.structureKind = static_cast<std::uint8_t>(wall.structureKind());
  record.area = facesArea(faces.outlines);
  if (netAreasEnabled()) {
    // A wall missing from the net list, or one without this side there, leaves netArea as it was.
    const WallFaceEntry* net = findWall(netWalls, wall.objectId());
    if (net && static_cast<std::size_t>(side) < net->groups.size())
      record.netArea = facesArea(net->groups[static_cast<std::size_t>(side)].outlines);
  }
  // The side's plan edges: each face's span along the wall, on the line through its first point.
  const std::vector<OdGeLineSeg2d> edges = sideEdgeSegments(wall, faces.outlines);
  // Orientation has to be final before the nested records are made, because bridges, openings and
  // slits copy octant, azimuth and tilt from this record. That is why the greenhouse turn below
  // also comes before them.
  setOrientation(record, bearingOf(host_.exportNorthDirection(), wall.normalAwayFromRoom(room_->objectId())));
  // In an unconditioned greenhouse a side of a linked structure faces into the room it warms.
  if (!room_->isConditioned() && room_->isSolarGreenhouse() && record.structure >= 0) {
    const VhThermStructure* structure = findThermStructure(db_, record.structure, record.structureKind);
    if (structure && structure->type == kLinkedType) {
      record.octant = oppositeOctant(record.octant);
      record.azimuth += 180.0;
      // Turning by 180 degrees can leave the range, so the azimuth is brought back to at most 180:
      // 120 becomes 300 and then -60, while -90 becomes 90 and stays.
      if (record.azimuth > 180.0) record.azimuth -= 360.0;
    }
  }
  record.secondStructure = wall.valueTowardRoom(room_->objectId());
  record.tilt = 90.0;
  if (daylight_ && wall.wallType() == VhWallObj::kCurtainWall) {
    record.openingCoefficient = 1.0;
    // Daylight uses the net outlines even when the side's area was taken from gross faces.
    const WallFaceEntry* net = findWall(netWalls, wall.objectId());
    if (net && static_cast<std::size_t>(side) < net->groups.size())
      record.daylightFactor = camCurtainWallFLDExtraction(wall, net->groups[static_cast<std::size_t>(side)].outlines);
  }

  VhEntityDataList local;
  try {
    // In a type 1 wall side 0 takes the floor junctions and side 1 the ceiling junctions. Any
    // other wall has only side 0, which then takes both, so no junction is counted twice.
    if (side == 0) extractFloorJunctionBridges(wall, faces, record, local);
    if (side == 1 || wall.wallType() != 1) extractCeilingJunctionBridges(wall, faces, record, local);
    extractWallGuests(wall, faces, side, edges, record, local, recordedOpenings);
    extractWallThermalBridges(wall, side, edges, netWalls, record, local);
    extractWallSlits(wall, side, edges, netWalls, record, local);
  } catch (...) {
    // The local records are not yet attached to the side record, so they have to be dropped here
    // before the error travels on to extractRoom, which leaves out the whole room.
    local.clear();
    throw;
  }
  record.nested = local.release();
}

// One junction can feed two places. The own structure becomes a bridge nested in the wall record,
// and the handed one is stored for the neighbour's floor or ceiling. The neighbour test is a plain
// function pointer, so it cannot capture, and the room id is passed to it as an argument.
void VhBuildingDataExporter::extractJunctionBridges(const VhWallObj& wall, const VerticalFaceGroup& side,
                                                    EnvelopeFaceKind faceKind, std::int32_t own, std::int32_t handed,
                                                    bool (*neighbourCounts)(const OdDbObjectId&, const OdDbObjectId&),
                                                    ElementRecord& record, VhEntityDataList& local) {
  if (own <= 0 && handed <= 0) return;
  for (const auto& [neighbourId, contacts] : side.edges) {
    if (!neighbourCounts(neighbourId, room_->objectId())) continue;
    for (const auto& [tag, curves] : contacts) {
      if (tag.kind != faceKind) continue;
      const double length = lengthOfCurves(curves);
      if (own > 0) {
        ElementRecord& bridge = newSideBridge(wall.objectId(), wall.levelId(), record, local);
        bridge.structure = own;
        // For bridges the area field carries a length.
        bridge.area = length;
      }
      // Neighbour id and tag form the key under which the floor and ceiling records later ask for
      // their lengths, so both must be passed on unchanged.
      if (handed > 0) bridgeLengths_.add(neighbourId, tag, handed, length);
    }
  }
}

void VhBuildingDataExporter::extractFloorJunctionBridges(const VhWallObj& wall, const VerticalFaceGroup& side,
                                                         ElementRecord& record, VhEntityDataList& local) {
  // The floors of any room the side stands on: its own, or one below an opened slab.
  const auto isRoom = [](const OdDbObjectId& neighbourId, const OdDbObjectId&) {
    return !openAsOrNull<VhRoomObj>(neighbourId).isNull();
  };
  // The first of the two bridge numbers stays with the wall, the second goes to the floor. Both
  // have the same type, so swapping them would compile and silently credit each bridge to the
  // wrong element.
  extractJunctionBridges(wall, side, EnvelopeFaceKind::kFloor, wall.getJunctionBridge4(), wall.getJunctionBridge3(),
                         isRoom, record, local);
}

void VhBuildingDataExporter::extractCeilingJunctionBridges(const VhWallObj& wall, const VerticalFaceGroup& side,
                                                           ElementRecord& record, VhEntityDataList& local) {
  // The roofs' contacts come with the roof records; here the room's own ceiling.
  const auto isThisRoom = [](const OdDbObjectId& neighbourId, const OdDbObjectId& roomId) {
    return neighbourId == roomId;
  };
  extractJunctionBridges(wall, side, EnvelopeFaceKind::kCeiling, wall.getJunctionBridge2(), wall.getJunctionBridge1(),
                         isThisRoom, record, local);
}

// Gives a bridge its kind and the orientation of the side it belongs to. The structure number and
// the length in area are left for the caller to fill.
ElementRecord& VhBuildingDataExporter::newSideBridge(const OdDbObjectId& elementId, const OdDbObjectId& ownerId,
                                                          const ElementRecord& side, VhEntityDataList& local) {
  ElementRecord* bridge = newElementRecord(elementId, ownerId, local);
  if (!bridge) throwMemoryExhaustion({&local, &elements_});
  bridge->structureKind = 7;
  bridge->octant = side.octant;
  bridge->azimuth = side.azimuth;
  bridge->tilt = side.tilt;
  return *bridge;
}

// The list argument decides where the opening ends up: the side's local list nests it under the
// wall, elements_ puts it among the room's own elements. The local list is passed separately so
// that the out-of-memory path knows both lists, whichever one receives the record.
ElementRecord& VhBuildingDataExporter::newOpeningRecord(const VhGuestObj& guest, const ElementRecord& side,
                                                        double area, VhEntityDataList& list,
                                                        VhEntityDataList* local) {
  ElementRecord* opening = newElementRecord(guest.objectId(), guest.levelId(), list);
  if (!opening) throwMemoryExhaustion({local, &elements_});
  opening->structure = guest.structureNumber();
  opening->secondNumber = guest.shadowStructureNumber();
  opening->structureKind = static_cast<std::uint8_t>(guest.structureKind());
  opening->octant = side.octant;
  opening->azimuth = side.azimuth;
  opening->tilt = side.tilt;
  opening->area = area;
  // An opening gets the same figure in both fields, whether or not the net area option is on.
  opening->netArea = area;
  fillShadowBlock(*opening, guest.objectId(), guest.levelId(), 0);
  opening->width = guest.getWidth();
  // The length is worked back from the gross area, so a guest of gross area 3 and width 1.5 gets
  // length 2. With no width the division is left out and the length stays unset.
  if (opening->width != 0.0) opening->length = guest.grossArea() / opening->width;
  return *opening;
}

void VhBuildingDataExporter::extractWallGuests(const VhWallObj& wall, const VerticalFaceGroup& side, int sideIndex,
                                               const std::vector<OdGeLineSeg2d>& edges, ElementRecord& record,
                                               VhEntityDataList& local,
                                               std::unordered_set<OdDbObjectId>& recordedOpenings) {
  // The manager is looked up by the wall's own level, while manager_ belongs to the level of the
  // room.
  VhLevelObjManager* manager = getLevelObjManager(db_, wall.levelId());
  if (!manager) return;
  // Side faces and guest outlines go through the same projection, which makes their overlaps
  // comparable. It depends on levelElevation_, which extractRoom sets before the walls are read.
  const WallPlane plane(wall, levelElevation_);
  std::vector<std::vector<OdGePoint2d>> sideFaces;
  for (const auto& outline : side.outlines) sideFaces.push_back(plane.project(outline));
  for (const OdDbObjectId& guestId : manager->getWallGuests(wall.objectId(), 2)) {
    const OdDbObjectPtr object = guestId.openObject();
    if (object.isNull()) continue;
    const VhGuestObjPtr guest = object;  // another class raises the wrong-class error
    if (!VhSlitObj::cast(object.get()).isNull()) continue;  // slits come after the bridges
    if (guest->structureNumber() <= 0 || !counts(guest->structureNumber(), guest->structureKind())) continue;
    OdGePoint2d hit;
    // A long wall can serve several rooms, and its guest list covers all of it. This keeps only
    // those on the stretch that belongs to this side.
    if (!guestLiesOnEdges(wall, edges, *guest, hit)) continue;
    const double c = guest->netArea();
    std::vector<OdGePoint3d> outline3d;
    guestOutline3d(*guest, guest->position(), outline3d);
    const std::vector<OdGePoint2d> outline = plane.project(outline3d);
    // Written as a lambda so that the overlap is computed only in the branches that need it; small
    // elements and ordinary windows use their full net area.
    const auto overlapWithSide = [&] {
      double sum = 0.0;
      for (const auto& face : sideFaces) sum += overlapArea(face, outline);
      return sum;
    };
    const VhWindowObjPtr window = VhWindowObj::cast(object.get());
    const bool curtain = guest->structureKind() == 9;
    if (!window.isNull() && (wall.wallType() == 1 || curtain)) {
      const double overlap = overlapWithSide();
      // The window touches this side barely or not at all, so it is left to the other side.
      if (overlap <= kExportAreaTolerance) continue;
      const bool whole = std::abs(overlap - c) <= kExportAreaTolerance;
      if (curtain && window->curtainWallCode() > 0) {
        // For a curtain window with its own code, the length of its outline lying inside the
        // side's faces becomes a bridge, nested beside the opening itself.
        double shared = 0.0;
        for (const auto& face : sideFaces) shared += lengthInside(outline, face);
        if (shared > kExportLengthTolerance) {
          ElementRecord& bridge = newSideBridge(window->objectId(), window->levelId(), record, local);
          bridge.structure = window->curtainWallCode();
          bridge.area = shared;
        }
      }
      // A curtain window is always nested in the side, with just the overlap as its area if it
      // reaches beyond. Other windows are nested only when they lie wholly on this side.
      if (whole || curtain) {
        fillWindowDaylight(newOpeningRecord(*guest, record, whole ? c : overlap, local, &local), *window, wall);
      } else {
        // A window across both parts of a two-structure wall: each side gives up its share, and
        // the window is recorded once, in the room's own list.
        record.area = std::max(0.0, record.area - overlap);
        // The deduction above runs on both sides, but the insertion succeeds only the first time.
        // The record therefore takes its orientation from the first side that reaches this point.
        if (recordedOpenings.insert(guestId).second)
          fillWindowDaylight(newOpeningRecord(*guest, record, c, elements_, &local), *window, wall);
      }
    } else if (!VhDoorObj::cast(object.get()).isNull() || !VhOpaqueModObj::cast(object.get()).isNull()) {
      const double overlap = overlapWithSide();
      if (overlap <= kExportAreaTolerance) continue;
      // Doors and opaque modules are split instead of shared: one of 2.0 with 1.5 on side 0 and
      // 0.5 on side 1 gives two records of 1.5 and 0.5, and the side areas stay as they are.
      newOpeningRecord(*guest, record, std::abs(overlap - c) <= kExportAreaTolerance ? c : overlap, local, &local);
    } else if (!VhSmallElemObj::cast(object.get()).isNull()) {
      // Small elements are not split by overlap, so in a type 1 wall they are recorded with side 0
      // only; otherwise both sides would list them in full.
      if (sideIndex == 1 && wall.wallType() == 1) continue;
      newOpeningRecord(*guest, record, c, local, &local);
    } else {
      ElementRecord& opening = newOpeningRecord(*guest, record, c, local, &local);
      if (!window.isNull()) fillWindowDaylight(opening, *window, wall);
    }
  }
}

void VhBuildingDataExporter::fillWindowDaylight(ElementRecord& record, const VhWindowObj& window,
                                                const VhWallObj& wall) {
  if (!daylight_) return;
  // The window's place in the wall's thickness says how much of the reveal shades it.
  record.openingCoefficient =
      camOpeningCoefficient(window.getWidth(), window.getHeight(), window.alignment(), wall.width());
  record.daylightFactor = camWindowFLDExtraction(window);
}

// For each bridge entity on the wall, counts how many of its edge lines fall on this side and
// multiplies that by the face height there. The result is the bridge length credited to the side.
void VhBuildingDataExporter::extractWallThermalBridges(const VhWallObj& wall, int sideIndex,
                                                       const std::vector<OdGeLineSeg2d>& edges,
                                                       const std::vector<WallFaceEntry>& netWalls,
                                                       ElementRecord& record, VhEntityDataList& local) {
  VhLevelObjManager* manager = getLevelObjManager(db_, wall.levelId());
  if (!manager) return;
  const OdGeLineSeg2d centre = wall.getCenterLine();
  OdGeVector2d along = centre.endPoint() - centre.startPoint();
  if (along.length() <= 0.0) return;
  along.normalize();
  for (const OdDbObjectId& bridgeId : manager->getWallThermalBridges(wall.objectId())) {
    const OdDbObjectPtr object = bridgeId.openObject();
    if (object.isNull()) continue;
    const VhThermalBridgeObjPtr bridge = object;  // another class raises the wrong-class error
    const bool sameWall = bridge->firstWallId() == wall.objectId() && bridge->secondWallId() == wall.objectId();
    const OdDbObjectId otherId = bridge->firstWallId() == wall.objectId() ? bridge->secondWallId() : bridge->firstWallId();
    // The reach is the wall's own width for a bridge within one wall, and the other wall's width
    // at a junction. If the other wall does not open, the own width serves instead.
    double crossing = wall.width();
    if (!sameWall) {
      const VhWallObjPtr other = openAsOrNull<VhWallObj>(otherId);
      if (!other.isNull()) crossing = other->width();
    }
    // The two lines across the side at the bridge's reach either way along the wall.
    std::vector<OdGePoint2d> points;
    // With the bridge at 3 and a reach of 0.3, the lines lie at 2.7 and 3.3 along the wall. A side
    // edge from 3.15 to 6 meets only the second, so it gives one point.
    for (const double sign : {-1.0, 1.0}) {
      const OdGePoint2d through = bridge->location() + along * (sign * crossing);
      for (const OdGeLineSeg2d& edge : edges) {
        const double a = (edge.startPoint() - through).dotProduct(along);
        const double b = (edge.endPoint() - through).dotProduct(along);
        if (std::min(a, b) > kExportCrossingTolerance || std::max(a, b) < -kExportCrossingTolerance) continue;
        const double t = std::abs(b - a) > 0.0 ? std::clamp(-a / (b - a), 0.0, 1.0) : 0.0;
        const OdGePoint2d point = edge.startPoint() + (edge.endPoint() - edge.startPoint()) * t;
        // Two edges that share an end point on the line would report the same crossing twice and
        // inflate the count.
        const bool seen = std::any_of(points.begin(), points.end(), [&](const OdGePoint2d& p) {
          return p.distanceTo(point) <= kExportCrossingTolerance;
        });
        if (!seen) points.push_back(point);
      }
    }
    // A bridge within one wall counts once or twice, depending on the lines that meet the side,
    // and three points still count as 2. At a junction of two walls the side counts once however
    // many points were found.
    const int h = sameWall ? std::min<int>(static_cast<int>(points.size()), 2) : (points.empty() ? 0 : 1);
    if (h <= 0) continue;
    // The second number is used only on side 1 and only for a bridge that joins a type 1 wall;
    // otherwise the first number applies.
    const int number = sideIndex == 0 ? bridge->firstStructureNumber()
                                      : (bridge->joinsWallType1() ? bridge->structureNumber2()
                                                                  : bridge->firstStructureNumber());
    if (number <= 0) continue;
    const double height = wallFaceHeightAt(netWalls, wall.objectId(), static_cast<std::size_t>(sideIndex),
                                           bridge->location());
    ElementRecord& made = newSideBridge(bridge->objectId(), bridge->levelId(), record, local);
    made.structure = number;
    // With both lines on the side and a face 2.5 high, the length is 2 * 2.5 = 5.
    made.area = h * height;
  }
}

// Goes through the wall's guests again and takes only the slits, which extractWallGuests passed
// over. Each slit is measured by the height it has on this side.
void VhBuildingDataExporter::extractWallSlits(const VhWallObj& wall, int sideIndex,
                                              const std::vector<OdGeLineSeg2d>& edges,
                                              const std::vector<WallFaceEntry>& netWalls, ElementRecord& record,
                                              VhEntityDataList& local) {
  VhLevelObjManager* manager = getLevelObjManager(db_, wall.levelId());
  if (!manager) return;
  for (const OdDbObjectId& guestId : manager->getWallGuests(wall.objectId())) {
    // Guests of other classes come back as null here and are skipped without an error.
    const VhSlitObjPtr slit = openAsOrNull<VhSlitObj>(guestId);
    if (slit.isNull() || slit->structureNumber() <= 0) continue;
    OdGePoint2d hit;
    if (!guestLiesOnEdges(wall, edges, *slit, hit)) continue;
    double d = wallFaceHeightAt(netWalls, wall.objectId(), static_cast<std::size_t>(sideIndex), slit->position());
    if (!slit->fullHeightFlag()) {
      double height = slit->getHeight();
      // Side 1 gets only what is left of the slit above side 0. A slit 3.0 high on a side 0 face
      // of 2.0 gives 2.0 there and 1.0 on side 1, if that face is at least 1.0 high. A slit 1.5
      // high leaves -0.5 for side 1, which the length test below drops.
      if (sideIndex == 1) height -= wallFaceHeightAt(netWalls, wall.objectId(), 0, slit->position());
      d = std::min(d, height);
    }
    if (d < kExportLengthTolerance) continue;
    ElementRecord* made = newElementRecord(slit->objectId(), slit->levelId(), local);
    if (!made) throwMemoryExhaustion({&local, &elements_});
    made->structure = slit->structureNumber();
    made->structureKind = static_cast<std::uint8_t>(slit->structureKind());
    made->octant = record.octant;
    made->azimuth = record.azimuth;
    made->tilt = record.tilt;
    // For slits both area fields carry the length, not width times height; the width is kept in
    // its own field.
    made->area = d;
    made->netArea = d;
    made->width = slit->getWidth();
    made->length = d;
  }
}
