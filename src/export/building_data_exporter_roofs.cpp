// The roof records of a room: per roof over it the dormers and saw-tooth roofs standing in the
// room (their own records, the plan area each takes out of its host slope), then one record per
// slope of a standard roof, or per side of a curved roof, each with the bridges along it and the
// skylights that sit on it.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "elements/structure_queries.h"
#include "engine/open_as.h"
#include "engine/vh_entity_data_list.h"
#include "export/daylight/opening_coefficient.h"
#include "export/vh_building_data_exporter.h"
#include "export/wall_plane_polygons.h"
#include "geometry/planar/boundary.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "roofs/roof_slope.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

namespace {

// The first two values go into building a face from a polygon; the third serves the intersections
// and the vertical line test in skylightOnFaces.
constexpr double kMinEdge = 0.001;
constexpr double kFaceTolerance = 0.01;
constexpr double kCommonTolerance = 0.001;

// Subtracts the vector, so the point lying at "by" lands on the origin.
OdGePoint3d shifted(const OdGePoint3d& p, const OdGeVector3d& by) { return p - by; }

HoledPolygon<OdGePoint3d> shiftedPolygon(const HoledPolygon<OdGePoint3d>& polygon, const OdGeVector3d& by) {
  HoledPolygon<OdGePoint3d> local = polygon;
  for (OdGePoint3d& p : local.outer) p = shifted(p, by);
  for (auto& hole : local.holes)
    for (OdGePoint3d& p : hole) p = shifted(p, by);
  return local;
}

double loopArea(const std::vector<OdGePoint3d>& loop) {
  HoledPolygon<OdGePoint3d> polygon;
  polygon.outer = loop;
  return holedPolygon3dArea(polygon);
}


// The window's height with the heights of its type's two components that carry a structure.
double effectiveWindowHeight(const VhStrTrasp* structure, double height) {
  // Without a structure the height stays as given. With height 1.2, a part1 that has structure 3
  // and height 0.4, and a part5 with structure 0, the result is 1.6.
  if (!structure) return height;
  const TransparentDaylightParts& parts = structure->daylightParts;
  if (parts.part1.structure >= 1) height += parts.part1.height;
  if (parts.part5.structure >= 1) height += parts.part5.height;
  return height;
}

// Copies the surface's orientation and tilt into a record nested on it.
void orientLike(ElementRecord& record, const ElementRecord& surface) {
  // The surface must have its own orientation and tilt before this runs, since the values are
  // copied once and do not follow later changes.
  record.octant = surface.octant;
  record.azimuth = surface.azimuth;
  record.tilt = surface.tilt;
}

}  // namespace

// Sends each face entry to its extractor: the room's own entry becomes a ceiling, an entry of a
// roof goes to extractRoofEntry, and entries of other objects, or of ids that are null or do not
// open, are passed over.
void VhBuildingDataExporter::extractCeilingsAndRoofs(const std::vector<EntityFaceSets>& faces,
                                                     const std::vector<EntityFaceSets>& netFaces) {
  const OdDbObjectId roomId = room_->objectId();
  for (const EntityFaceSets& entry : faces) {
    if (entry.entityId.isNull()) continue;
    if (entry.entityId == roomId) {
      extractCeilingEntry(entry, netFaces);
      continue;
    }
    const OdDbObjectPtr object = entry.entityId.openObject();
    if (object.isNull()) continue;
    if (const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(object.get()); !roof.isNull())
      extractRoofEntry(entry, netFaces, *roof);
  }
}

// The roof table is asked first, so a number found in both tables is taken as a roof. A number
// found in neither gives 0.
int VhBuildingDataExporter::sawToothFaceKind(const OdDbDatabase* db, int number) {
  if (findThermStructure(db, number, kVhStrRoof)) return kVhStrRoof;
  if (findThermStructure(db, number, kVhStrWall)) return kVhStrWall;
  return 0;
}

// Decides for the guest as a whole: one structure that does not count drops it from
// roofGuestsInRoom, so it yields no records and its footprint stays in the slope's area. Window
// structures are asked about only where there is a window. A guest that is neither a dormer nor a
// saw-tooth roof answers false.
bool VhBuildingDataExporter::roofGuestStructuresCount(const VhRoofGuestObj& guest) const {
  if (const auto* dormer = dynamic_cast<const VhDormerObj*>(&guest)) {
    const vhDormerParams& p = dormer->parameters();
    if (!counts(p.roofStructure, kVhStrRoof) || !counts(p.wallStructure, kVhStrWall)) return false;
    return !p.hasWindow || counts(p.windowStructure, dormer->getWindowStructureKind());
  }
  if (const auto* roof = dynamic_cast<const VhSawToothRoofObj*>(&guest)) {
    const vhSawToothRoofParams& p = roof->parameters();
    const auto face = [&](const vhSawToothFaceParams& f) {
      if (!counts(f.structure, sawToothFaceKind(db_, f.structure))) return false;
      return f.windowCount == 0 || counts(f.windowStructure, glazingKindOf(db_, f.windowStructure));
    };
    return face(p.face1) && face(p.face2) && counts(p.end1.structure, sawToothFaceKind(db_, p.end1.structure)) &&
           counts(p.end2.structure, sawToothFaceKind(db_, p.end2.structure));
  }
  return false;
}

// Makes the part common to the guest surfaces and leaves area, net area and nested records to the
// caller. The record is already linked into the list when the reference comes back, so the caller
// fills it in place. The orientation must be set here, because windows and bridges copy it from
// this record.
ElementRecord& VhBuildingDataExporter::newGuestRecord(const VhRoofGuestObj& guest, std::int32_t subId,
                                                      std::int32_t structure, int kind, std::int32_t number,
                                                      std::int32_t shadowSubId, double bearing, double tilt,
                                                      VhEntityDataList& list) {
  ElementRecord& r = newElementRecordOrThrow(guest.objectId(), guest.levelId(), list);
  r.subId = subId;
  r.structure = structure;
  r.structureKind = static_cast<std::uint8_t>(kind);
  r.secondNumber = number;
  fillShadowBlock(r, guest.objectId(), guest.levelId(), shadowSubId);
  setOrientation(r, bearing);
  r.tilt = tilt;
  return r;
}

void VhBuildingDataExporter::appendGuestBridge(const VhRoofGuestObj& guest, const ElementRecord& parent,
                                               std::int32_t number, double length, VhEntityDataList& local) {
  // A number of zero or less means that the edge has no bridge.
  if (number <= 0) return;
  ElementRecord* r = newElementRecord(guest.objectId(), guest.levelId(), local);
  // The records in local hang on no parent yet and the list's destructor frees none, so both lists
  // are handed over before the throw.
  if (!r) throwMemoryExhaustion({&local, &elements_});
  r->structure = number;
  r->structureKind = kVhStrThermalBridge;
  r->secondNumber = 0;
  // A bridge record carries its length in the area field.
  r->area = length;
  orientLike(*r, parent);
}

// The host slope goes only to the dormer, which hands bridges to that slope. The count goes only
// to the saw-tooth roof, which multiplies its areas by it.
void VhBuildingDataExporter::extractRoofGuest(const VhRoofGuestObj& guest, const OdDbObjectId& roofId,
                                              int hostSlopeIndex, int count, bool gross) {
  if (const auto* dormer = dynamic_cast<const VhDormerObj*>(&guest)) {
    extractDormer(*dormer, roofId, hostSlopeIndex, gross);
    return;
  }
  if (const auto* roof = dynamic_cast<const VhSawToothRoofObj*>(&guest)) extractSawToothRoof(*roof, count, gross);
}

// Makes up to five surface records in elements_: sub ids 0 and 1 for the two roof halves, 2 for
// the front, 3 and 4 for the cheeks. Bridges and the window are nested under their surface.
// Bridges along the foot go to bridgeLengths_ for the host slope instead, so this must run before
// that slope's record is made.
void VhBuildingDataExporter::extractDormer(const VhDormerObj& dormer, const OdDbObjectId& roofId, int hostSlopeIndex,
                                           bool gross) {
  const vhDormerParams& p = dormer.parameters();
  const std::shared_ptr<VhDormerObj::GeomData2Export> g = dormer.makeGeomData2Export();
  if (!g) return;
  // The gross flag selects what goes into area and the bridge lengths; netArea takes the inner
  // value either way.
  const auto pick = [gross](double grossValue, double netValue) { return gross ? grossValue : netValue; };
  // The same kind and index as the tag of the slope's face set, by which extractRoofEntry later
  // looks up the lengths added here.
  const EnvelopeFaceTag hostFace{EnvelopeFaceKind::kSlope, hostSlopeIndex};
  if (p.roofStructure > 0 && counts(p.roofStructure, kVhStrRoof)) {
    const double bearings[2] = {g->leftRoofAzimuth, g->rightRoofAzimuth};
    const std::int32_t numbers[2] = {p.leftRoofShadowStructure, p.rightRoofShadowStructure};
    for (std::int32_t f = 0; f < 2; ++f) {
      ElementRecord& r = newGuestRecord(dormer, f, p.roofStructure, kVhStrRoof, numbers[f], f, bearings[f],
                                        p.roofSlopeAngle, elements_);
      r.area = pick(g->roofSlopeArea, g->innerRoofSlopeArea);
      r.netArea = g->innerRoofSlopeArea;
      VhEntityDataList local;
      appendGuestBridge(dormer, r, p.roofFrontEdgeBridge, pick(g->roofSlopeWidth, g->innerRoofSlopeWidth), local);
      appendGuestBridge(dormer, r, p.roofEaveBridge, pick(g->eaveLength, g->innerEaveLength), local);
      // The chain passes to the record; local is left empty and can go out of scope without losing
      // anything.
      r.nested = local.release();
    }
  }
  // The front, the window and the cheeks all depend on the wall structure. Without it neither they
  // nor the bridges along the host slope are made, while the roof halves above stay.
  if (p.wallStructure <= 0 || !counts(p.wallStructure, kVhStrWall)) return;
  {
    ElementRecord& front = newGuestRecord(dormer, 2, p.wallStructure, kVhStrWall, p.frontShadowStructure, 2,
                                          g->frontAzimuth, 90.0, elements_);
    front.area = pick(g->frontArea, g->innerFrontArea);
    front.netArea = g->innerFrontArea;
    VhEntityDataList local;
    // The front's top edge runs along both roof halves, hence twice the width: a slope width of
    // 1.5 gives a bridge of 3.0.
    appendGuestBridge(dormer, front, p.frontTopEdgeBridge, 2.0 * pick(g->roofSlopeWidth, g->innerRoofSlopeWidth),
                      local);
    appendGuestBridge(dormer, front, p.frontBottomEdgeBridge, pick(g->frontWidth, g->innerFrontWidth), local);
    if (p.frontBottomTotalBridge > 0)
      bridgeLengths_.add(roofId, hostFace, p.frontBottomTotalBridge, pick(g->frontWidth, g->innerFrontWidth));
    const int windowKind = dormer.getWindowStructureKind();
    if (p.hasWindow && p.windowStructure > 0 && counts(p.windowStructure, windowKind)) {
      ElementRecord* w = newElementRecord(dormer.objectId(), dormer.levelId(), local);
      if (!w) throwMemoryExhaustion({&local, &elements_});
      w->subId = VhDormerObj::kWindowPart;
      w->structure = p.windowStructure;
      w->structureKind = static_cast<std::uint8_t>(windowKind);
      w->secondNumber = p.windowShadowStructure;
      orientLike(*w, front);
      fillShadowBlock(*w, dormer.objectId(), dormer.levelId(), VhDormerObj::kWindowPart);
      // The window has a single area, so gross and net are equal whatever the flag says.
      w->area = w->netArea = g->windowArea;
      const VhStrTrasp* glazing = dormer.getWindowStructure();
      if (windowKind == kVhStrCurtainWall && p.windowBridge > 0) {
        // The perimeter uses the height including the structured components: height 1.6 and width
        // 0.8 give 2 * (1.6 + 0.8) = 4.8. The bridge is nested under the front beside the window,
        // not under the window.
        const double perimeter = 2.0 * (effectiveWindowHeight(glazing, p.windowHeight) + p.windowWidth);
        if (perimeter > 0.01) appendGuestBridge(dormer, front, p.windowBridge, perimeter, local);
      }
      if (daylightEnabled()) {
        w->openingCoefficient = camOpeningCoefficient(p.windowWidth, p.windowHeight, p.windowPosition, p.wallThickness);
        w->daylightFactor = camDormerFLDExtraction(dormer);
      }
      w->width = p.windowWidth;
      // The length is derived so that width times length gives the area again: 0.96 over a width
      // of 0.8 is 1.2. A zero width gives 0 instead of a division by zero.
      w->length = p.windowWidth > 0.0 ? g->windowArea / p.windowWidth : 0.0;
    }
    front.nested = local.release();
  }
  const double bearings[2] = {g->leftCheekAzimuth, g->rightCheekAzimuth};
  const std::int32_t numbers[2] = {p.leftCheekShadowStructure, p.rightCheekShadowStructure};
  // Both cheeks are vertical and share the same areas and lengths; they differ in bearing, shadow
  // structure and sub id.
  for (std::int32_t s = 0; s < 2; ++s) {
    ElementRecord& side =
        newGuestRecord(dormer, 3 + s, p.wallStructure, kVhStrWall, numbers[s], 3 + s, bearings[s], 90.0, elements_);
    side.area = pick(g->cheekArea, g->innerCheekArea);
    side.netArea = g->innerCheekArea;
    VhEntityDataList local;
    appendGuestBridge(dormer, side, p.cheekTopEdgeBridge, pick(g->eaveLength, g->innerEaveLength), local);
    appendGuestBridge(dormer, side, p.cheekBottomEdgeBridge, pick(g->cheekSlopeLength, g->innerCheekSlopeLength),
                      local);
    // Each cheek's foot runs along the host slope: its bridge goes to the slope, once per cheek.
    if (p.cheekBottomTotalBridge > 0)
      bridgeLengths_.add(roofId, hostFace, p.cheekBottomTotalBridge,
                         pick(g->cheekSlopeLength, g->innerCheekSlopeLength));
    side.nested = local.release();
  }
}

// Makes one record per surface for all the outlines counted in the room together, not one per
// outline: sub ids 0 and 1 are the two sloped faces, 2 and 3 the ends. Window and bridge records
// are nested under the sloped faces.
void VhBuildingDataExporter::extractSawToothRoof(const VhSawToothRoofObj& roof, int count, bool gross) {
  const vhSawToothRoofParams& p = roof.parameters();
  const std::shared_ptr<VhSawToothRoofObj::GeomData2Export> g = roof.makeGeomData2Export();
  if (!g) return;
  // The number of outlines found in the room multiplies the surface and window areas: with 3
  // outlines, a face of 4.0 is recorded as 12.0.
  const double n = count;
  const auto pick = [gross](double grossValue, double netValue) { return gross ? grossValue : netValue; };
  // Puts the values of both faces side by side so that one loop serves them. The face member is a
  // reference into the roof's parameters, so the roof must outlive the array.
  struct Sloped {
    const vhSawToothFaceParams& face;
    double bearing, grossArea, netArea, windowArea;
    int windowIndex;
  };
  const Sloped sloped[2] = {
      {p.face1, g->azimuthFace1, g->grossAreaFace1, g->netAreaFace1, g->windowAreaFace1, VhSawToothRoofObj::kWindows1},
      {p.face2, g->azimuthFace2, g->grossAreaFace2, g->netAreaFace2, g->windowAreaFace2, VhSawToothRoofObj::kWindows2}};
  for (std::int32_t f = 0; f < 2; ++f) {
    const Sloped& s = sloped[f];
    const int kind = sawToothFaceKind(db_, s.face.structure);
    // A face whose structure is unset or does not count is left out together with its windows; the
    // other face and the ends still follow.
    if (s.face.structure <= 0 || !counts(s.face.structure, kind)) continue;
    ElementRecord& r = newGuestRecord(roof, f, s.face.structure, kind, s.face.shadowStructure, f, s.bearing,
                                      s.face.slopeAngle, elements_);
    r.area = n * pick(s.grossArea, s.netArea);
    r.netArea = n * s.netArea;
    VhEntityDataList local;
    const int windowKind = glazingKindOf(db_, s.face.windowStructure);
    if (s.face.windowCount > 0 && s.face.windowStructure > 0 && counts(s.face.windowStructure, windowKind)) {
      ElementRecord* w = newElementRecord(roof.objectId(), roof.levelId(), local);
      if (!w) throwMemoryExhaustion({&local, &elements_});
      w->subId = s.windowIndex;
      w->structure = s.face.windowStructure;
      w->structureKind = static_cast<std::uint8_t>(windowKind);
      w->secondNumber = s.face.windowShadowStructure;
      orientLike(*w, r);
      // The windows take the shadow values of the face they sit in.
      fillShadowBlock(*w, roof.objectId(), roof.levelId(), f);
      w->area = w->netArea = n * s.windowArea;
      // Each face has its own glazing. It may be null: the perimeter then uses the plain window
      // height and the recorded length becomes 0.
      const VhStrTrasp* glazing = f == 0 ? roof.getWindowStructure1() : roof.getWindowStructure2();
      if (windowKind == kVhStrCurtainWall && s.face.windowBridge > 0) {
        const double perimeter = 2.0 * (effectiveWindowHeight(glazing, s.face.windowHeight) + s.face.windowWidth);
        if (perimeter > 0.01) appendGuestBridge(roof, r, s.face.windowBridge, perimeter, local);
      }
      if (daylightEnabled()) {
        w->openingCoefficient =
            camOpeningCoefficient(s.face.windowWidth, s.face.windowHeight, s.face.windowPosition, s.face.thickness);
        w->daylightFactor = camSawToothFLDExtraction(roof, s.windowIndex);
      }
      w->width = s.face.windowWidth;
      w->length = glazing ? effectiveWindowHeight(glazing, s.face.windowHeight) : 0.0;
    }
    r.nested = local.release();
  }
  // The ends are vertical, have no windows or bridges, and share one gross and one net area.
  const vhSawToothEndParams* ends[2] = {&p.end1, &p.end2};
  const double bearings[2] = {g->azimuthEnd1, g->azimuthEnd2};
  for (std::int32_t e = 0; e < 2; ++e) {
    const int kind = sawToothFaceKind(db_, ends[e]->structure);
    if (ends[e]->structure <= 0 || !counts(ends[e]->structure, kind)) continue;
    ElementRecord& r = newGuestRecord(roof, 2 + e, ends[e]->structure, kind, ends[e]->shadowStructure, 2 + e,
                                      bearings[e], 90.0, elements_);
    r.area = n * pick(g->grossAreaEnd, g->netAreaEnd);
    r.netArea = n * g->netAreaEnd;
  }
}

// Finds the guests that stand on a slope of this roof and in this room, each with its slope index,
// the number of its outlines in the room and the area of one outline. A room without a region of
// its own gives an empty result, as does a roof without guests.
std::vector<VhBuildingDataExporter::RoofGuestInRoom> VhBuildingDataExporter::roofGuestsInRoom(
    const VhRoofBaseObj& roof, bool grossOutlines) const {
  std::vector<RoofGuestInRoom> found;
  const OdDbObjectIdArray guests = manager_->getRoofGuestsOfRoof(roof.objectId());
  const std::shared_ptr<Boundary> region = roomNode_ ? roomNode_->ownRegion : nullptr;
  if (guests.empty() || !region) return found;
  // Brought up to date once, ahead of the loop, because the point tests for all guests run against
  // this same region.
  region->updateHoledTriangulation();
  for (const OdDbObjectId& guestId : guests) {
    const VhRoofGuestObjPtr guest = openAsOrNull<VhRoofGuestObj>(guestId);
    if (guest.isNull()) continue;
    int index = -1;
    // The guest's location must lie on one of the roof's slopes; the index found here names the
    // host slope for the footprint and the handed-over bridges.
    if (!findSlopeIndexAtPoint(guest->location(), roof.slopes(), index, false, OdGeContext::gTol)) continue;
    if (!roofGuestStructuresCount(*guest)) continue;
    const std::vector<VhRoofGuestObj::SurfaceOutline> outlines =
        grossOutlines ? guest->getSurfaceOutlines3d(true, false) : guest->getSurfaceOutlines3d(false, true);
    int inside = 0;
    for (const VhRoofGuestObj::SurfaceOutline& o : outlines) {
      // The point paired with each outline decides whether that outline belongs to the room,
      // tested in plan with its height dropped. A point on the region's edge counts as in the
      // room.
      const OdGePoint2d at(o.second.x, o.second.y);
      if (region->isPointInside(at, false, false, OdGeContext::gTol) || region->isPointOnEdges(at, OdGeContext::gTol))
        ++inside;
    }
    if (inside < 1) continue;
    // At least one outline was counted, so front() exists. The first outline's area stands for
    // each of them: extractRoofEntry multiplies it by the count.
    found.push_back({guestId, index, inside, loopArea(outlines.front().first)});
  }
  return found;
}

// Measures a skylight against a set of faces in one of two ways. A curtain-wall skylight is
// intersected with the faces, so it can be on them in part. Another kind is on them whole or not
// at all, decided by a vertical line through its location.
VhBuildingDataExporter::SkylightOnFaces VhBuildingDataExporter::skylightOnFaces(
    const VhSkylightObj& skylight, const std::vector<HoledPolygon<OdGePoint3d>>& faces, bool topOutline,
    bool withPerimeter) {
  SkylightOnFaces result;
  // Everything about the skylight's first corner: drawing coordinates are large.
  VhSkylightObj::Outlines3d outlines;
  skylight.getOutlines3d(outlines, true);
  const std::vector<OdGePoint3d>& outline = topOutline ? outlines.first : outlines.second;
  if (outline.size() < 3) return result;
  // Skylight and faces are moved by the same vector, which leaves areas and lengths unchanged.
  const OdGeVector3d origin = outline.front().asVector();
  if (skylight.structureKind() == kVhStrCurtainWall) {
    HoledPolygon<OdGePoint3d> own;
    for (const OdGePoint3d& p : outline) own.outer.push_back(shifted(p, origin));
    const TopoDS_Face skylightFace = OCCUtilities::getFaceOf(own, kMinEdge, kFaceTolerance);
    if (skylightFace.IsNull()) return result;
    // Set as soon as the skylight's own face could be built, even if nothing overlaps. The caller
    // must look at the area to learn whether part of it lies on the faces.
    result.on = true;
    for (const HoledPolygon<OdGePoint3d>& f : faces) {
      const TopoDS_Face face = OCCUtilities::getFaceOf(shiftedPolygon(f, origin), kMinEdge, kFaceTolerance);
      if (face.IsNull()) continue;
      for (const TopoDS_Face& c : OCCUtilities::commonPlanarFaces(skylightFace, face, kCommonTolerance)) {
        // Pieces on several faces add up: 0.6 on one and 0.4 on the next give 1.0.
        result.area += OCCUtilities::computeArea(c);
        if (!withPerimeter) continue;
        // Adds up the edges that the skylight's face shares with the common piece just found.
        for (const TopoDS_Edge& e : OCCUtilities::commonFaceFace(skylightFace, c, kCommonTolerance))
          result.perimeter += OCCUtilities::getLengthOfEdge(e);
      }
    }
    return result;
  }
  const OdGePoint2d at = skylight.location();
  // The location has no height, so the line starts at drawing height 0, moved like the rest. With
  // origin (1000, 2000, 50) and location (1001, 2000.5), it passes through (1, 0.5, -50).
  const gp_Lin vertical(gp_Pnt(at.x - origin.x, at.y - origin.y, -origin.z), gp_Dir(0, 0, 1));
  for (const HoledPolygon<OdGePoint3d>& f : faces) {
    const TopoDS_Face face = OCCUtilities::getFaceOf(shiftedPolygon(f, origin), kMinEdge, kFaceTolerance);
    gp_Pnt hit;
    if (!face.IsNull() && OCCUtilities::lineIntersectFace(vertical, face, hit, kCommonTolerance)) {
      result.on = true;
      // The first face hit takes the skylight's full area, and returning at once keeps a second
      // face from counting it again.
      result.area = skylight.getArea();
      return result;
    }
  }
  return result;
}

// Puts the skylights' records into local and also returns pointers to them, bridges included, so
// that the caller can copy the parent's orientation into them. The pointers own nothing: the
// records belong to the chain in local and to whoever receives it.
std::vector<ElementRecord*> VhBuildingDataExporter::extractSkylightsOn(
    const OdDbObjectIdArray& skylights, const std::vector<HoledPolygon<OdGePoint3d>>& faces, bool curvedRoof,
    VhEntityDataList& local) {
  std::vector<ElementRecord*> made;
  for (const OdDbObjectId& id : skylights) {
    const VhSkylightObjPtr skylight = openAsOrNull<VhSkylightObj>(id);
    if (skylight.isNull()) continue;
    const int number = skylight->structureNumber();
    const int kind = skylight->structureKind();
    if (number <= 0 || !counts(number, kind)) continue;
    // The faces lie on the slope's top surface for gross outlines, on its underside for net ones.
    const SkylightOnFaces on = skylightOnFaces(*skylight, faces, grossFaces_, skylight->curtainWallCode() > 0);
    if (!on.on) continue;
    const double area = on.area;
    double perimeter = 0.0;
    if (kind == kVhStrCurtainWall) {
      // On a curved roof only a skylight wholly on the side gets its bridge.
      const bool bridged = curvedRoof ? std::fabs(area - skylight->getArea()) <= 1e-6 : area > 1e-6;
      if (bridged) perimeter = on.perimeter;
    }
    if (perimeter > 0.01) {
      ElementRecord* b = newElementRecord(id, skylight->levelId(), local);
      if (!b) throwMemoryExhaustion({&local, &elements_});
      b->structure = skylight->curtainWallCode();
      b->structureKind = kVhStrThermalBridge;
      b->area = perimeter;
      made.push_back(b);
    }
    // A curtain-wall skylight that misses these faces arrives here with area 0 and ends here.
    // Written as a negation, the test also turns away a NaN.
    if (!(area > 1e-6)) continue;
    ElementRecord* r = newElementRecord(id, skylight->levelId(), local);
    if (!r) throwMemoryExhaustion({&local, &elements_});
    r->subId = 0;
    r->structure = number;
    r->secondNumber = skylight->shadowStructure();
    fillShadowBlock(*r, id, skylight->levelId(), 0);
    r->structureKind = static_cast<std::uint8_t>(kind);
    // The area is the part on these faces, while width and length below describe the whole
    // skylight, so their product can be larger.
    r->area = r->netArea = area;
    if (daylightEnabled()) {
      r->openingCoefficient = camOpeningCoefficient(skylight->width(), skylight->length(), 0, 0.0);
      r->daylightFactor = camSkylightFLDExtraction(*skylight);
    }
    r->width = skylight->width();
    r->length = skylight->length();
    made.push_back(r);
  }
  return made;
}

// Takes the guests first, then the skylights, then either the two sides of a curved roof or the
// single slopes. The guests fill footprint and bridgeLengths_, which the slope records read
// afterwards.
void VhBuildingDataExporter::extractRoofEntry(const EntityFaceSets& entry, const std::vector<EntityFaceSets>& netFaces,
                                              const VhRoofBaseObj& roof) {
  const OdDbObjectId roofId = roof.objectId();
  const OdDbObjectId levelId = roof.levelId();
  const int roofKind = roof.structureKind();
  // Step A: the roof's guests standing in the room, before its slopes, so that the bridges they
  // hand to their host slope are there when the slope's record is made.
  std::unordered_map<std::int32_t, double> footprint;
  for (const RoofGuestInRoom& in : roofGuestsInRoom(roof, grossFaces_)) {
    const VhRoofGuestObjPtr guest = openAsOrNull<VhRoofGuestObj>(in.guestId);
    if (guest.isNull()) continue;
    // Guests on the same slope add up: 3 outlines of 2.5 put 7.5 against it.
    footprint[in.slopeIndex] += in.count * in.outlineArea;
    extractRoofGuest(*guest, roofId, in.slopeIndex, in.count, grossFaces_);
  }
  const OdDbObjectIdArray skylights = manager_->getSkylightsOfRoof(roofId);
  // Gives the net area of slope n, or 0 when net areas are switched off. In each net entry of this
  // roof the first set with that index counts. Curved sides ask for the plain sum; single slopes
  // ask for it less the guests' footprint, held at 0 or above.
  const auto netAreaOf = [&](std::int32_t n, bool lessFootprint) {
    if (!netAreasEnabled()) return 0.0;
    double sum = 0.0;
    for (const EntityFaceSets& netEntry : netFaces) {
      if (netEntry.entityId != roofId) continue;
      for (const NamedFaceSet& netSet : netEntry.sets) {
        const std::int32_t m = netSet.tag.indexAs(EnvelopeFaceKind::kSlope);
        if (m != n) continue;
        sum += faceSetArea(netSet);
        if (lessFootprint)
          if (const auto it = footprint.find(m); it != footprint.end()) sum = std::max(0.0, sum - it->second);
        break;
      }
    }
    return sum;
  };

  if (const auto* curved = dynamic_cast<const VhRoofCurvedObj*>(&roof)) {
    // Step C: one record per side of the barrel, its orientation and tilt the area-weighted mean
    // of its facets'.
    OdGePoint2d base;
    OdGeVector2d direction;
    vhCurvedRoofParams params{};
    curved->getCurvedRoofData(base, direction, params);
    const int structure = params.structureNumber;
    // One structure serves the whole barrel. If it is unset or does not count, neither side is
    // recorded, nor are the skylights; the records of guests from step A remain.
    if (structure < 1 || !counts(structure, roofKind)) return;
    // Both bounds of a range belong to it, and a range may be empty.
    const VhRoofCurvedObj::SlopeRange ranges[2] = {curved->startSideRange(), curved->endSideRange()};
    struct Side {
      double area = 0.0, net = 0.0, angle = 0.0, direction = 0.0;
      VhEntityDataList skylights;
      std::vector<ElementRecord*> made;
    } sides[2];
    // What a side collected is freed with the rest when a record cannot be made.
    struct SideGuard {
      // The list's destructor frees nothing, so without this guard an exception would leak the
      // collected skylights. It also runs on the normal way out: a side that made a record has
      // been detached by then, and for a side without area it frees what is left.
      Side* sides;
      ~SideGuard() {
        for (int k = 0; k < 2; ++k) sides[k].skylights.clear();
      }
    } guard{sides};
    for (const NamedFaceSet& set : entry.sets) {
      const std::int32_t n = set.tag.indexAs(EnvelopeFaceKind::kSlope);
      if (n < 0) continue;
      int s = -1;
      // The first range holding the facet wins; a facet in neither range adds nothing.
      for (int k = 0; k < 2 && s < 0; ++k)
        if (!ranges[k].empty() && n >= ranges[k].first && n <= ranges[k].last) s = k;
      if (s < 0) continue;
      double angle = 0.0, azimuth = 0.0;
      bool sloped = false;
      curved->getSlopeAngle(n, angle, sloped);
      if (!sloped) angle = 0.0;
      curved->getSlopeDirection(n, azimuth);
      const double a = faceSetArea(set);
      Side& side = sides[s];
      side.area += a;
      side.net += netAreaOf(n, false);
      // Angle and azimuth are summed times area and divided by the side's area later: 2.0 at 10
      // degrees and 6.0 at 30 degrees give (20 + 180) / 8 = 25 degrees.
      side.angle += a * angle;
      side.direction += a * azimuth;
      // The side's record does not exist yet, so its orientation cannot be copied now; the
      // pointers are kept until it does.
      const std::vector<ElementRecord*> made = extractSkylightsOn(skylights, set.faces, true, side.skylights);
      side.made.insert(side.made.end(), made.begin(), made.end());
    }
    const std::int32_t numbers[2] = {params.startSideAttribute, params.endSideAttribute};
    for (std::int32_t s = 0; s < 2; ++s) {
      Side& side = sides[s];
      // Skips a side on which no facet was found and keeps the divisions below from dividing by
      // zero.
      if (!(side.area > 0.0)) continue;
      ElementRecord& r = newElementRecordOrThrow(roofId, levelId, elements_);
      r.subId = s + 1;
      r.structure = structure;
      r.secondNumber = numbers[s];
      fillShadowBlock(r, roofId, levelId, s + 1);
      r.structureKind = static_cast<std::uint8_t>(roofKind);
      setOrientation(r, side.direction / side.area);
      r.tilt = side.angle / side.area;
      r.area = side.area;
      r.netArea = side.net;
      r.secondStructure = params.secondStructureNumber;
      VhEntityDataList local;
      const EnvelopeFaceTag sideFace{EnvelopeFaceKind::kSlope, s + 1};
      appendNestedBridges(r, roofId, levelId, bridgeLengths_.lengthsOf(roofId, sideFace), local, elements_);
      // Only here are the side's mean orientation and tilt known.
      for (ElementRecord* made : side.made) orientLike(*made, r);
      local.appendList(side.skylights);
      // appendList leaves the side's list pointing at the same chain. Without the detach, the
      // guard would free records that are now nested under r.
      side.skylights.detach();
      r.nested = local.release();
    }
    return;
  }

  // Step D: one record per slope over the room, less what the guests on it take.
  for (const NamedFaceSet& set : entry.sets) {
    const std::int32_t n = set.tag.indexAs(EnvelopeFaceKind::kSlope);
    if (n < 0) continue;
    int structure = -1;
    double thickness = 0.0;
    roof.getSlopeStructure(n, structure, thickness);
    // The structure starts at -1, so a slope for which none is filled in is skipped, along with
    // its skylights.
    if (structure <= 0 || !counts(structure, roofKind)) continue;
    double angle = 0.0, azimuth = 0.0;
    bool sloped = false;
    roof.getSlopeAngle(n, angle, sloped);
    if (!sloped) angle = 0.0;
    roof.getSlopeDirection(n, azimuth);
    ElementRecord& r = newElementRecordOrThrow(roofId, levelId, elements_);
    r.subId = n;
    r.structure = structure;
    int attribute = 0;
    roof.getSlopeAttribute(n, attribute);
    r.secondNumber = attribute;
    fillShadowBlock(r, roofId, levelId, n);
    r.structureKind = static_cast<std::uint8_t>(roofKind);
    // A slope with angle 0 faces no direction, so its azimuth is not used.
    if (angle > 0.0)
      setOrientation(r, azimuth);
    else
      setHorizontal(r);
    r.tilt = angle;
    double area = faceSetArea(set);
    // With a footprint of 7.5, a slope of 40.0 leaves 32.5, and one of 5.0 leaves 0 rather than a
    // negative area.
    if (const auto it = footprint.find(n); it != footprint.end()) area = std::max(0.0, area - it->second);
    r.area = area;
    r.netArea = netAreaOf(n, true);
    if (roof.getSlopeByIndex(n)) {
      int second = 0;
      double value = 0.0;
      roof.getSlopeSecondStructure(n, second, value);
      r.secondStructure = second;
    }
    VhEntityDataList local;
    // Looked up by the set's own tag, this brings in the lengths that dormers handed to the slope
    // in step A.
    appendNestedBridges(r, roofId, levelId, bridgeLengths_.lengthsOf(roofId, set.tag), local, elements_);
    // The slope's orientation is already set, so unlike on a curved roof it can be copied at once.
    for (ElementRecord* made : extractSkylightsOn(skylights, set.faces, false, local)) orientLike(*made, r);
    r.nested = local.release();
  }
}
