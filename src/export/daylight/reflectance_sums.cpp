// The reflectance sums of a room's wall sides (with their windows, doors and opaque modules), its
// floor, its own ceilings and the obstructions standing in it. Opening shares are measured in the
// wall's own plane, so that far drawings keep their digits.
#include "export/daylight/reflectance_sums.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "elements/structure_queries.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "export/export_tolerances.h"
#include "export/vh_building_data_exporter.h"
#include "export/wall_plane_polygons.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/room_envelope_faces.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"

namespace {

// Areas up to this size count as nothing. The test also keeps the later divisions by a window's or
// skylight's full area away from zero.
constexpr double kMinShare = 1e-6;

}  // namespace

// The test asks whether a value is present, not whether it is non-zero, so a stored reflectance of
// 0 is used and does not fall back.
double reflectanceOf(const VhThermStructure* structure, double fallback) {
  return structure && structure->daylightReflectance ? *structure->daylightReflectance : fallback;
}

// Each part is scaled by r = x / referenceArea. With a reference area of 2 and x = 3, r is 1.5, so
// a part3 of area 0.4 and reflectance 0.5 adds 0.6 to counted and 0.3 to the result. counted is
// added to and not reset, so the callers start it at 0.
double transparentReflectanceSum(const TransparentDaylightParts& parts, double x, double& counted,
                                 const std::function<const VhThermStructure*(int number)>& wallStructure) {
  const double r = parts.referenceArea == 0.0 ? 0.0 : x / parts.referenceArea;
  double v = 0.0;
  // A part whose wall structure is not found adds neither area nor reflectance; the wall default
  // applies only to a structure that exists but holds no value.
  const auto addWall = [&](int number, double area) {
    if (const VhThermStructure* s = wallStructure(number)) {
      counted += area;
      v += area * reflectanceOf(s, kWallReflectance);
    }
  };
  const auto addOwn = [&](double area, double reflectance) {
    counted += area;
    v += area * reflectance;
  };
  if (parts.part1.structure >= 1) addWall(parts.part1.structure, parts.part1.width * parts.part1.height * r);
  if (parts.part2.size > 0.0 && parts.part2.flag) addOwn(r * parts.part2.area, parts.part2.reflectance);
  addOwn(r * parts.part3.area, parts.part3.reflectance);
  // This part has two sources: a structure number of 1 or more takes the reflectance from that
  // wall structure, a lower one takes the part's own value.
  if (parts.part4.size > 0.0 && parts.part4.flag) {
    if (parts.part4.structure < 1)
      addOwn(r * parts.part4.area, parts.part4.reflectance);
    else
      addWall(parts.part4.structure, r * parts.part4.area);
  }
  if (parts.part5.structure > 0) addWall(parts.part5.structure, parts.part5.width * parts.part5.height * r);
  return v;
}

// The part numbers inside a window type are looked up as wall structures, whatever kind the window
// type itself has.
double VhBuildingDataExporter::openingReflectanceSum(const VhStrTrasp& structure, double x, double& counted) const {
  return transparentReflectanceSum(structure.daylightParts, x, counted, [this](int number) {
    return static_cast<const VhThermStructure*>(findThermStructure(db_, number, kVhStrWall));
  });
}

// Splits one side of a wall into openings and an opaque rest. The whole area goes into total at
// once, so the branches below must add only to reflectance and counted, or the side would be
// counted twice in total.
void VhBuildingDataExporter::sumWallSideReflectance(const std::vector<std::vector<OdGePoint3d>>& polygons, int side,
                                                    const VhWallObj& wall) {
  double area = 0.0;
  for (const auto& polygon : polygons) area += loopArea3d(polygon);
  reflectance_.total += area;
  const bool curtainWall = wall.wallType() == VhWallObj::kCurtainWall;
  const int number = side == 0 ? wall.structureNumber() : wall.secondStructureNumber();
  const int kind = side == 0 ? wall.structureKind() : (curtainWall ? kVhStrCurtainWall : kVhStrWall);
  const VhThermStructure* sideStructure = findThermStructure(db_, number, kind);
  // A curtain wall is treated as a single opening as large as the side, with no guests and no
  // opaque rest. If its structure is not a glazing type, the side appears in total alone.
  if (curtainWall) {
    if (const auto* glazing = dynamic_cast<const VhStrTrasp*>(sideStructure)) {
      double counted = 0.0;
      reflectance_.reflectance += openingReflectanceSum(*glazing, area, counted);
      reflectance_.counted += counted;
    }
    return;
  }
  // The side's extents along the wall, for which guests lie on it.
  const std::vector<OdGeLineSeg2d> edges = sideEdgeSegments(wall, polygons);
  // Gathers the area the guests take out of the side. Without a level manager it stays 0 and the
  // whole side is opaque.
  double openings = 0.0;
  VhLevelObjManager* manager = getLevelObjManager(db_, wall.levelId());
  if (manager) {
    const WallPlane plane(wall, levelElevation_);
    std::vector<std::vector<OdGePoint2d>> sideFaces;
    // The faces and the guest outlines are projected by the same plane object, so their overlaps
    // are measured in one common 2D system.
    for (const auto& polygon : polygons) sideFaces.push_back(plane.project(polygon));
    const OdGeLineSeg2d segment = wall.getCenterLine();
    const OdGeVector2d wallDirection = segment.endPoint() - segment.startPoint();
    for (const OdDbObjectId& guestId : manager->getWallGuests(wall.objectId(), 2)) {
      const OdDbObjectPtr object = guestId.openObject();
      const VhGuestObjPtr guest = VhGuestObj::cast(object.get());
      // A guest skipped by this or the next checks does not enter openings, so its area stays in
      // the wall's opaque rest and takes the wall's reflectance.
      if (guest.isNull() || guest->structureNumber() < 0) continue;
      if (!counts(guest->structureNumber(), guest->structureKind())) continue;
      if (!guest->hostDirection().isParallelTo(wallDirection)) continue;
      OdGePoint2d hit;
      if (!guestLiesOnEdges(wall, edges, *guest, hit)) continue;
      std::vector<OdGePoint3d> outline3d;
      guestOutline3d(*guest, guest->position(), outline3d);
      const std::vector<OdGePoint2d> outline = plane.project(outline3d);
      // Sums the overlap with all faces of this side, so a guest that reaches beyond the room's
      // part of the wall counts just with the piece inside.
      const auto onSide = [&] {
        double sum = 0.0;
        for (const auto& face : sideFaces) sum += overlapArea(face, outline);
        return sum;
      };
      if (const VhWindowObjPtr window = VhWindowObj::cast(object.get()); !window.isNull()) {
        const double net = window->netArea();
        if (net <= kMinShare) continue;
        // On a sloped-top wall, or for a window with a curtain-wall structure, the share is the
        // measured overlap; otherwise the window's full net area is taken without measuring.
        const bool byOverlap = wall.wallType() == VhWallObj::kSlopedTop || window->structureKind() == kVhStrCurtainWall;
        const double share = byOverlap ? onSide() : net;
        if (share <= kMinShare) continue;
        // The glazing's reflectance is added on side 0 only. On the second side a window just
        // reduces the opaque area.
        if (side == 0) {
          if (const VhStrTrasp* glazing = window->transparentStructure()) {
            double counted = 0.0;
            // The parts are summed for the full net area and then scaled to the share on this
            // side. With net 2, share 1.5, v 0.8 and counted 1.6, the sums grow by 0.6 and 1.2.
            const double v = openingReflectanceSum(*glazing, net, counted);
            reflectance_.reflectance += v * share / net;
            reflectance_.counted += counted * share / net;
          }
        }
        // The area leaves the opaque rest even when nothing was added for the glazing.
        openings += share;
      } else if (!VhDoorObj::cast(object.get()).isNull() || !VhOpaqueModObj::cast(object.get()).isNull()) {
        // Doors and opaque modules are measured by overlap on both sides and reflect by their own
        // structure, with the wall default as fallback.
        const double share = onSide();
        if (share <= kMinShare) continue;
        reflectance_.add(share, reflectanceOf(guest->structure(), kWallReflectance));
        openings += share;
      }
    }
  }
  // The rest is opaque wall: a side of 12 with openings of 3.5 leaves 8.5, which adds 6.8 to the
  // reflectance sum at the default 0.8.
  reflectance_.add(area - openings, reflectanceOf(sideStructure, kWallReflectance));
}

// Adds the floor either as one surface, when the room has no floor parts, or part by part. A
// surface that does not count is left out of total as well.
void VhBuildingDataExporter::sumFloorReflectance() {
  const bool conditioned = room_->isConditioned();
  // A conditioned room's floor number is read as a floor structure. In other rooms a number with
  // no floor structure behind it is read as a ceiling structure, and the same kind then serves
  // both counts and the lookup.
  const auto kindOf = [&](int number) {
    if (conditioned) return kVhStrFloor;
    return findThermStructure(db_, number, kVhStrFloor) ? kVhStrFloor : kVhStrCeiling;
  };
  const auto addFloor = [&](int number, double area) {
    const int kind = kindOf(number);
    if (!counts(number, kind)) return;
    reflectance_.add(area, reflectanceOf(findThermStructure(db_, number, kind), kFloorReflectance));
    reflectance_.total += area;
  };
  const std::vector<RoomSlabPart>& parts = room_->floorParts();
  if (parts.empty()) {
    const std::int32_t number = room_->getFloorStructureKey();
    // Without its own region in the room node, the room has no floor surface to add here.
    if (number < 0 || !roomNode_->ownRegion) return;
    addFloor(number, room_->netArea());
    return;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::int32_t number = parts[i].getStructureKey();
    if (number < 0 || parts[i].locked) continue;
    // The position in the room's part list is the key into the node's regions, so i must stay the
    // index in the full list, skipped parts included.
    if (!findSlabPartRegion(roomNode_->floorParts, static_cast<std::uint32_t>(i))) continue;
    double area = 0.0;
    manager_->slabPartArea(room_->objectId(), true, static_cast<unsigned>(i), false, area);
    addFloor(number, area);
  }
}

// Walks the top faces by owner. Faces owned by the room itself are its ceilings, faces of a roof
// go to sumRoofReflectance, and those of other entities are ignored.
void VhBuildingDataExporter::sumCeilingAndRoofReflectance(const std::vector<EntityFaceSets>& netTops) {
  const bool conditioned = room_->isConditioned();
  for (const EntityFaceSets& entry : netTops) {
    if (entry.entityId.isNull()) continue;
    if (entry.entityId != room_->objectId()) {
      const OdDbObjectPtr object = entry.entityId.openObject();
      if (object.isNull()) continue;
      if (const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(object.get()); !roof.isNull())
        sumRoofReflectance(entry, *roof);
      continue;
    }
    for (const NamedFaceSet& set : entry.sets) {
      const std::int32_t n = set.tag.indexAs(EnvelopeFaceKind::kCeiling);
      if (n == kNoTagIndex) continue;
      const std::vector<RoomSlabPart>& parts = room_->ceilingParts();
      const bool isPart = n >= 0 && static_cast<std::size_t>(n) < parts.size();
      if (isPart && parts[static_cast<std::size_t>(n)].locked) continue;
      // Index -1 stands for the ceiling outside the parts and uses the room's own key. An index
      // past the part list leaves the number at -1, so the set is skipped below.
      std::int32_t number = -1;
      if (n == -1) {
        number = room_->getCeilingStructureKey();
      } else if (isPart) {
        number = parts[static_cast<std::size_t>(n)].getStructureKey();
      }
      if (number < 0) continue;
      // Mirrors the floor rule: ceiling first, and floor only in an unconditioned room where the
      // number has no ceiling structure.
      const int kind =
          conditioned || findThermStructure(db_, number, kVhStrCeiling) ? kVhStrCeiling : kVhStrFloor;
      if (!counts(number, kind)) continue;
      const double area = faceSetArea(set);
      // The ceiling default is 0, so a ceiling without a value still adds its area to counted and
      // lowers the ratio of reflectance to counted.
      reflectance_.add(area, reflectanceOf(findThermStructure(db_, number, kind), kCeilingReflectance));
      reflectance_.total += area;
    }
  }
}

// Works from the outside in: the guests' footprints are taken from each slope, then the skylights
// from what is left. The guests must come first because the slope loop reads the finished
// footprint map.
void VhBuildingDataExporter::sumRoofReflectance(const EntityFaceSets& entry, const VhRoofBaseObj& roof) {
  // The guests in the room first: what they take of their host slope is the slope's footprint.
  std::unordered_map<std::int32_t, double> footprint;
  for (const RoofGuestInRoom& in : roofGuestsInRoom(roof, false)) {
    const VhRoofGuestObjPtr guest = openAsOrNull<VhRoofGuestObj>(in.guestId);
    if (guest.isNull()) continue;
    // Guests on the same slope add up, and a repeated guest counts its outline once per
    // repetition: 3 of 1.5 take 4.5 from the slope.
    footprint[in.slopeIndex] += in.count * in.outlineArea;
    sumRoofGuestReflectance(*guest, in.count);
  }
  const OdDbObjectIdArray skylights = manager_->getSkylightsOfRoof(roof.objectId());
  for (const NamedFaceSet& set : entry.sets) {
    const std::int32_t n = set.tag.indexAs(EnvelopeFaceKind::kSlope);
    if (n < 0) continue;
    int number = -1;
    double thickness = 0.0;
    roof.getSlopeStructure(n, number, thickness);
    if (number < 0 || !counts(number, roof.structureKind())) continue;
    double area = faceSetArea(set);
    // A slope of 20 with a footprint of 4.5 enters total with 15.5. The guests' own inner surfaces
    // are added separately, so the covered area is not counted as slope too.
    if (const auto it = footprint.find(n); it != footprint.end()) area = std::max(0.0, area - it->second);
    reflectance_.total += area;
    double openings = 0.0;
    for (const OdDbObjectId& id : skylights) {
      const VhSkylightObjPtr skylight = openAsOrNull<VhSkylightObj>(id);
      if (skylight.isNull()) continue;
      const int glazingNumber = skylight->structureNumber();
      if (glazingNumber < 0 || !counts(glazingNumber, skylight->structureKind())) continue;
      const double nominal = skylight->width() * skylight->length();
      // Written as a negated comparison so that a NaN area is rejected as well.
      if (!(nominal > kMinShare)) continue;
      // Each skylight is tested against the faces of this slope alone and takes off just the area
      // found there.
      const SkylightOnFaces on = skylightOnFaces(*skylight, set.faces, false, false);
      if (!on.on || !(on.area > kMinShare)) continue;
      // The window type is summed at the nominal size and scaled by the part on this slope: 0.9 of
      // a nominal 1.2 gives 0.75.
      const double share = on.area / nominal;
      double counted = 0.0;
      double v = 0.0;
      // If the structure is not a glazing type, v and counted stay 0, yet the skylight still
      // reduces the opaque slope.
      if (const auto* glazing =
              dynamic_cast<const VhStrTrasp*>(findThermStructure(db_, glazingNumber, skylight->structureKind())))
        v = openingReflectanceSum(*glazing, nominal, counted);
      reflectance_.reflectance += v * share;
      reflectance_.counted += counted * share;
      openings += on.area;
    }
    const double opaque = std::max(0.0, area - openings);
    reflectance_.add(opaque, reflectanceOf(findThermStructure(db_, number, kVhStrRoof), kCeilingReflectance));
  }
}

// Adds the inner surfaces of one dormer or saw-tooth roof; another type of guest adds nothing.
void VhBuildingDataExporter::sumRoofGuestReflectance(const VhRoofGuestObj& guest, int count) {
  // A window of area w in an opaque face of area f and reflectance of its structure.
  const auto glazedFace = [this](double f, double n, const VhStrTrasp* glazing, bool windowCounts, double w,
                                 double opaqueReflectance) {
    if (!windowCounts) w = 0.0;
    if (windowCounts && glazing) {
      double counted = 0.0;
      const double v = openingReflectanceSum(*glazing, w, counted);
      reflectance_.reflectance += n * v;
      reflectance_.counted += n * counted;
    }
    reflectance_.add(n * (f - w), opaqueReflectance);
  };
  if (const auto* dormer = dynamic_cast<const VhDormerObj*>(&guest)) {
    const vhDormerParams& p = dormer->parameters();
    const std::shared_ptr<VhDormerObj::GeomData2Export> g = dormer->makeGeomData2Export();
    if (!g) return;
    if (counts(p.roofStructure, kVhStrRoof)) {
      const double area = 2.0 * g->innerRoofSlopeArea;
      reflectance_.add(area, reflectanceOf(findThermStructure(db_, p.roofStructure, kVhStrRoof), kWallReflectance));
      reflectance_.total += area;
    }
    // The front, its window and the cheeks all depend on this one check: if the wall structure
    // does not count, none of them enters the sums.
    if (counts(p.wallStructure, kVhStrWall)) {
      const VhThermStructure* wall = findThermStructure(db_, p.wallStructure, kVhStrWall);
      reflectance_.total += g->innerFrontArea;
      const bool windowCounts = p.hasWindow && counts(p.windowStructure, dormer->getWindowStructureKind());
      glazedFace(g->innerFrontArea, 1.0, dormer->getWindowStructure(), windowCounts, p.windowWidth * p.windowHeight,
                 reflectanceOf(wall, kWallReflectance));
      const double cheeks = 2.0 * g->innerCheekArea;
      // The cheeks share the front's structure but not its default: without a value they take 0
      // and the front takes 0.8.
      reflectance_.add(cheeks, reflectanceOf(wall, kCeilingReflectance));
      reflectance_.total += cheeks;
    }
    return;
  }
  const auto* roof = dynamic_cast<const VhSawToothRoofObj*>(&guest);
  if (!roof) return;
  const vhSawToothRoofParams& p = roof->parameters();
  const std::shared_ptr<VhSawToothRoofObj::GeomData2Export> g = roof->makeGeomData2Export();
  if (!g) return;
  const double n = count;
  // These four arrays run in parallel, so index f must mean the same face in each.
  const vhSawToothFaceParams* faces[2] = {&p.face1, &p.face2};
  const double netAreas[2] = {g->netAreaFace1, g->netAreaFace2};
  const double windowAreas[2] = {g->windowAreaFace1, g->windowAreaFace2};
  const VhStrTrasp* glazings[2] = {roof->getWindowStructure1(), roof->getWindowStructure2()};
  for (int f = 0; f < 2; ++f) {
    const vhSawToothFaceParams& face = *faces[f];
    const int kind = sawToothFaceKind(db_, face.structure);
    if (face.structure < 0 || !counts(face.structure, kind)) continue;
    // Areas are per single element and multiplied by n, the number of repetitions in the room.
    reflectance_.total += n * netAreas[f];
    const bool windowCounts = face.windowCount > 0 && face.windowStructure >= 0 &&
                              counts(face.windowStructure, glazingKindOf(db_, face.windowStructure));
    glazedFace(netAreas[f], n, glazings[f], windowCounts, windowAreas[f],
               reflectanceOf(findThermStructure(db_, face.structure, kind), kWallReflectance));
  }
  const vhSawToothEndParams* ends[2] = {&p.end1, &p.end2};
  // Both ends use the same net area but may differ in structure, so each is checked and added by
  // itself.
  for (const vhSawToothEndParams* end : ends) {
    const int kind = sawToothFaceKind(db_, end->structure);
    if (end->structure < 0 || !counts(end->structure, kind)) continue;
    const double area = n * g->netAreaEnd;
    reflectance_.add(area, reflectanceOf(findThermStructure(db_, end->structure, kind), kWallReflectance));
    reflectance_.total += area;
  }
}

void VhBuildingDataExporter::sumObstructionReflectance(const std::vector<ObstructionFaceEntry>& obstructions) {
  for (const ObstructionFaceEntry& entry : obstructions) {
    const OdDbObjectPtr object = entry.obstructionId.openObject();
    if (object.isNull()) continue;
    double reflectance = kWallReflectance;
    const VhAdvancedObstructionObjPtr advanced = VhAdvancedObstructionObj::cast(object.get());
    // Only an advanced obstruction with a structure number above 0 can be excluded by counts; the
    // others enter with the wall default of 0.8.
    if (!advanced.isNull() && advanced->structureNumber() > 0) {
      if (!counts(advanced->structureNumber(), advanced->structureKind())) continue;
      reflectance = reflectanceOf(findThermStructure(db_, advanced->structureNumber(), advanced->structureKind()),
                                  kWallReflectance);
    }
    double area = 0.0;
    for (const HoledPolygon<OdGePoint3d>& face : entry.faces.faces) area += holedPolygon3dArea(face);
    reflectance_.total += area;
    reflectance_.add(area, reflectance);
  }
}

// Runs the four groups of surfaces into reflectance_, which is not cleared here, so the sums add
// to what it already holds. room_, roomNode_ and manager_ must be set before the call. The groups
// do not read each other's results.
void VhBuildingDataExporter::sumRoomReflectance(const std::vector<WallFaceEntry>& netWalls,
                                                const std::vector<EntityFaceSets>& netTops,
                                                const std::vector<ObstructionFaceEntry>& netObstructions) {
  for (const WallFaceEntry& entry : netWalls) {
    const VhWallObjPtr wall = openAsOrNull<VhWallObj>(entry.wallId);
    if (wall.isNull() || entry.groups.empty()) continue;
    // The first outline group is the wall's main side. The second is used only for a sloped-top
    // wall, with its second structure checked as a wall.
    if (wall->structureNumber() >= 0 && counts(wall->structureNumber(), wall->structureKind()))
      sumWallSideReflectance(entry.groups[0].outlines, 0, *wall);
    if (wall->wallType() == VhWallObj::kSlopedTop && wall->secondStructureNumber() >= 0 && entry.groups.size() >= 2 &&
        counts(wall->secondStructureNumber(), kVhStrWall))
      sumWallSideReflectance(entry.groups[1].outlines, 1, *wall);
  }
  sumFloorReflectance();
  sumCeilingAndRoofReflectance(netTops);
  sumObstructionReflectance(netObstructions);
}
