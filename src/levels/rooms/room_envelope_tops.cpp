// The faces that close a room from above: its ceiling parts, then its own ceiling over what they
// leave, each lifted to its height; in the net envelope cut by the prisms of the obstructions
// standing in the room.
#include <algorithm>

#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include "elements/host_values.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/loop_measures.h"
#include "geometry/planar/plan_region.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/rooms/index_tags.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_envelope_cuts.h"
#include "levels/rooms/room_node.h"
#include "levels/solids/level_obstruction_shell.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "roofs/vh_roof_base_obj.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"
#include "win/WinDebugOutput.h"

namespace {

// Once no piece of the plan left over is larger than this, the room counts as covered and the
// later slopes, parts and own ceiling are not looked at.
constexpr double kMinUncoveredArea = 1e-6;
constexpr double kPolygonTolerance = 1e-6;
constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;
constexpr double kBooleanFuzzy = 0.001;

// The reference points into the vector, so it holds only until the next entry is added; storeFaces
// uses it at once and looks it up again for the next face.
EntityFaceSets& entityEntry(std::vector<EntityFaceSets>& result, const OdDbObjectId& id) {
  for (EntityFaceSets& e : result)
    if (e.entityId == id) return e;
  result.push_back({id, {}});
  return result.back();
}

void storeFaces(std::vector<EntityFaceSets>& result, const OdDbObjectId& id, EnvelopeFaceTag tag,
                const std::vector<HoledPolygon<OdGePoint3d>>& faces) {
  // Each face gets a set of its own, so one tag can occur several times under an entity and
  // readers have to add the sets up. With no faces, no entry is made at all.
  for (const HoledPolygon<OdGePoint3d>& face : faces) entityEntry(result, id).sets.push_back({tag, {face}});
}

// The shift is added to the face's own location and a new face is returned; the one passed in
// stays where it was.
TopoDS_Face movedUp(const TopoDS_Face& face, double z) {
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(0, 0, z));
  return TopoDS::Face(face.Moved(TopLoc_Location(shift)));
}

}  // namespace

bool extrudeFaceUp(const TopoDS_Face& face, double base, double length, const OdDbObjectId& ownerId,
                   TopoDS_Solid& solid) {
  // An extrusion that gives no solid cuts nothing: the faces stay whole rather than the whole
  // envelope failing; the obstruction is named on the debugger output.
  try {
    // A missing face or a length of zero or less leaves silently; the message below is only for an
    // extrusion that was tried and failed.
    if (face.IsNull() || length <= 0.0) return false;
    // The first flag makes the prism copy its base, so the solid does not share geometry with the
    // footprint, which may be extruded again.
    BRepPrimAPI_MakePrism prism(movedUp(face, base), gp_Vec(0, 0, length), true, true);
    const TopoDS_Shape shape = prism.IsDone() ? prism.Shape() : TopoDS_Shape();
    if (!shape.IsNull() && shape.ShapeType() == TopAbs_SOLID) {
      solid = TopoDS::Solid(shape);
      return true;
    }
  } catch (const Standard_Failure&) {
  }
  OdString text;
  text.format(u"Obstruction %s: its extrusion is no solid and cuts nothing\n", ownerId.getHandle().ascii());
  OutputDebugStringW(text.c_str());
  return false;
}

void ObstructionPrismCut::cut(const VhObstructionObj& obstruction, double base, const TopoDS_Face& footprint) {
  const double length = obstruction.constrainsHeight() ? topElevation : obstruction.height();
  // A prism of no usable height never ends its boolean: such an obstruction cuts nothing.
  if (!allUsableValues(length, base)) return;
  TopoDS_Solid solid;
  if (!extrudeFaceUp(footprint, base, length, obstruction.objectId(), solid)) return;
  cutFacesBySolid(*faces, solid);
}

std::vector<EntityFaceSets> VhLevelObjManager::buildRoomTopFaces(const RoomNode& node, const VhRoomObj& room,
                                                                 const VhLevelObj& level, bool gross,
                                                                 const std::vector<RoofSlopeRecord>& slopes,
                                                                 int) const {
  std::vector<EntityFaceSets> result = buildRoomTopFaceSets(node, room, level, gross, slopes);
  // The gross envelope ignores obstructions, so its faces are final at this point.
  if (gross) return result;
  const double u = level.elevation();
  for (EntityFaceSets& entry : result)
    for (NamedFaceSet& faceSet : entry.sets) {
      std::vector<HoledPolygon<OdGePoint3d>> cut;
      for (const HoledPolygon<OdGePoint3d>& face : faceSet.faces) {
        // One face can come back as several pieces or as none.
        std::vector<HoledPolygon<OdGePoint3d>> pieces = cutFaceByObstructions(face, room, u);
        cut.insert(cut.end(), pieces.begin(), pieces.end());
      }
      // A set whose faces were all cut away stays in the list with its tag, so the tags are the
      // same with and without the cut.
      faceSet.faces = std::move(cut);
    }
  return result;
}

std::vector<EntityFaceSets> VhLevelObjManager::buildRoomTopFaceSets(const RoomNode& node, const VhRoomObj& room,
                                                                    const VhLevelObj& level, bool gross,
                                                                    const std::vector<RoofSlopeRecord>& slopes) const {
  // The roof slopes over the room first, then the ceiling parts, then the room's own ceiling,
  // each on what the ones before left of the plan.
  std::vector<EntityFaceSets> result;
  // A room without a region, or with an outer loop that is not valid, has no top faces; the empty
  // result is not an error.
  if (!node.ownRegion) return result;
  const WallEdgeLoops loops = gross ? node.ownRegion->grossRegion().loops : node.ownRegion->netRegion().loops;
  if (!VhGeometric::_isValidLoop(loops.outer)) return result;
  const double u = level.elevation();
  const double base = level.getHeight();
  const OdDbObjectId roomId = room.objectId();
  // The part of the plan that has no top face yet. Slopes, ceiling parts and own ceiling all draw
  // from it in turn, so their order decides who gets a place that several of them cover.
  PlanRegion set(loops);

  for (const RoofSlopeRecord& record : slopes) {
    if (!set.hasPieceLargerThan(kMinUncoveredArea)) break;
    OdDbObjectPtr object = record.roofId.openObject();
    const VhRoofBaseObjPtr roof = VhRoofBaseObj::cast(object.get());
    // A record whose object does not open as a roof is passed over, and its place stays free for
    // the ceilings.
    if (roof.isNull()) continue;
    const double top = getRoomTopElevation(gross, roof->levelId(), &room);
    const std::vector<HoledPolygon<OdGePoint3d>> pieces = slopePiecesOverRegion(*roof, record.slope, u, top, gross, set);
    if (pieces.empty()) continue;
    storeFaces(result, record.roofId, EnvelopeFaceTag{EnvelopeFaceKind::kSlope, record.slopeIndex}, pieces);
    // The pieces have to leave the plan before the next record is looked at, or a place under two
    // slopes would get two faces.
    appendLoopFaces(pieces, set);
  }

  const std::vector<RoomSlabPart>& parts = room.ceilingParts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!set.hasPieceLargerThan(kMinUncoveredArea)) break;
    const std::shared_ptr<Boundary> region = findSlabPartRegion(node.ceilingParts, static_cast<std::uint32_t>(i));
    // A part without a region is skipped but keeps its number: the tag below is the index in
    // room.ceilingParts(), not a count of the faces built.
    if (!region) continue;
    const double n = slabPartCeilingHeight(gross, base, parts[i], room);
    const WallEdgeLoops partLoops = gross ? region->grossRegion().loops : region->netRegion().loops;
    // Only what the part shares with the plan still free is lifted, so a part under a slope gives
    // a face just for the rest of its region.
    const std::vector<HoledPolygon<OdGePoint2d>> common = set.common(partLoops, PlanRegion::kMinPieceArea);
    if (common.empty()) continue;
    std::vector<HoledPolygon<OdGePoint3d>> lifted;
    // The height counts from the level's elevation and cannot take the face below it: with u = 3,
    // a height of 2.5 gives 5.5 and a height of -0.5 gives 3.
    liftLoopsToHoledPolygons(lifted, common, std::max(u, u + n));
    storeFaces(result, roomId, EnvelopeFaceTag{EnvelopeFaceKind::kCeiling, static_cast<std::int32_t>(i)}, lifted);
    appendLoopFaces(lifted, set);
  }
  if (set.hasPieceLargerThan(kMinUncoveredArea)) {
    const double m = roomOwnCeilingHeight(gross, base, room);
    std::vector<HoledPolygon<OdGePoint3d>> lifted;
    liftLoopsToHoledPolygons(lifted, set.pieces(kPolygonTolerance), std::max(u, u + m));
    // The index -1 marks the room's own ceiling, apart from the parts, which count from 0.
    storeFaces(result, roomId, EnvelopeFaceTag{EnvelopeFaceKind::kCeiling, -1}, lifted);
  }
  return result;
}

std::vector<HoledPolygon<OdGePoint3d>> VhLevelObjManager::cutFaceByObstructions(
    const HoledPolygon<OdGePoint3d>& polygon, const VhRoomObj& room, double levelElevation) const {
  std::vector<HoledPolygon<OdGePoint3d>> out;
  if (polygon.outer.size() < 3) return out;
  // A loop too flat to have a normal spans no plane, and the face is dropped.
  const OdGeVector3d normal = loopNormalOfPoints(polygon.outer.data(), polygon.outer.size());
  if (normal.isZeroLength(OdGeContext::gTol)) return out;
  const OdGePlane plane(polygon.outer.front(), normal);
  // The list starts with the whole face, and the prisms work on it one after the other, each on
  // what the ones before left.
  std::vector<TopoDS_Face> faces{OCCUtilities::getFaceOf(polygon, kFaceMinEdgeLength, kFaceTolerance)};
  if (faces.front().IsNull()) return out;
  const OdDbObjectId roomId = room.objectId();
  // Without a node there is nothing to cut with, but the face still goes through the conversion at
  // the end.
  if (const std::shared_ptr<RoomNode> node = getRoomNode(roomId)) {
    ObstructionPrismCut prisms{&faces, polygon.outer.front().z};
    // On a level face the first point already has the height of all. On a sloped one the highest
    // point is taken: a slope from z = 5 to z = 8 gives 8.
    if (!normal.isParallelTo(OdGeVector3d::kZAxis, OdGeTol(1e-6, 1e-6)))
      for (const OdGePoint3d& p : polygon.outer) prisms.topElevation = std::max(prisms.topElevation, p.z);
    const std::vector<RoomSlabPart>& floorParts = room.floorParts();
    const auto eachObstruction = [&](const VhObstructionObj& obstruction, const TopoDS_Face& outline) {
      if (!obstructionStandsInRoom(obstruction, &room)) return;
      // Without floor parts the whole outline stands on the room's own floor: at elevation 3 with
      // an offset of 0.2 the prism starts at 3.2.
      if (floorParts.empty()) {
        prisms.cut(obstruction, levelElevation + room.floorOffset(), outline);
        return;
      }
      // With floor parts the outline is shared out among them, and each share is extruded from the
      // height of its own part. An obstruction across a step in the floor thus gives several
      // prisms.
      for (std::size_t i = 0; i < floorParts.size(); ++i) {
        const std::shared_ptr<Boundary> region = findSlabPartRegion(node->floorParts, static_cast<std::uint32_t>(i));
        if (!region) continue;
        const TopoDS_Face partFace =
            OCCUtilities::getFaceOf(region->netRegion().loops, kFaceMinEdgeLength, kFaceTolerance);
        if (partFace.IsNull()) continue;
        for (const TopoDS_Face& common : OCCUtilities::commonPlanarFaces(outline, partFace, kBooleanFuzzy))
          prisms.cut(obstruction, levelElevation + floorParts[i].heightOffset, common);
      }
    };
    // The callback changes faces through prisms, so the list is read only after this call.
    forObstructionsInRoom(obstructionLinks_, roomId, eachObstruction);
  }
  for (const TopoDS_Face& face : faces) {
    // The plane of the original polygon is used for every piece, so the pieces lie in the same
    // plane with the same normal.
    HoledPolygon<OdGePoint3d> p = OCCUtilities::getHoledPolygon3dOf(face, plane, kPolygonTolerance);
    if (p.outer.size() > 2) out.push_back(std::move(p));
  }
  return out;
}

void VhLevelObjManager::collectRoomCeilingFaces(const OdDbObjectId& roomId, bool measure,
                                                std::unordered_map<int, double>& areas) const {
  // The early returns leave areas as it was passed in. The map is not cleared here either, so sums
  // add to whatever the caller already has in it.
  if (roomId.isNull()) return;
  const VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  if (level.isNull()) return;
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  if (room.isNull()) return;
  const std::shared_ptr<RoomNode> node = getRoomNode(roomId);
  if (!node) return;
  const std::vector<RoofSlopeRecord> slopes = findRoofSlopesOverRoom(roomId, *level, OdGeContext::gTol);
  // The obstructions' cut changes the faces of a set, never which sets there are: a question of
  // which ceilings have a face skips it (it is most of the work).
  const std::vector<EntityFaceSets> tops =
      measure ? buildRoomTopFaces(*node, *room, *level, false, slopes, roofSlopeWidthMethodOf(level->database()))
              : buildRoomTopFaceSets(*node, *room, *level, false, slopes);
  for (const EntityFaceSets& entry : tops) {
    // Faces under a roof's id are slopes; only those under the room's own id can be ceilings.
    if (entry.entityId != roomId) continue;
    for (const NamedFaceSet& set : entry.sets) {
      const std::int32_t index = set.tag.indexAs(EnvelopeFaceKind::kCeiling);
      if (index == kNoTagIndex) continue;
      double sum = 0.0;
      if (measure)
        for (const HoledPolygon<OdGePoint3d>& face : set.faces) sum += holedPolygon3dArea(face);
      // The entry is made even when the sum is 0, which is what roomCeilingsWithFaces relies on:
      // without measuring, the keys are the whole answer. Adding up is needed because one ceiling
      // can have several sets.
      areas[index] += sum;
    }
  }
}

void VhLevelObjManager::sumRoomCeilingAreas(const OdDbObjectId& roomId, std::unordered_map<int, double>& areas) const {
  collectRoomCeilingFaces(roomId, true, areas);
}

std::unordered_set<int> VhLevelObjManager::roomCeilingsWithFaces(const OdDbObjectId& roomId) const {
  std::unordered_map<int, double> areas;
  collectRoomCeilingFaces(roomId, false, areas);
  std::unordered_set<int> indices;
  // The areas are all 0 here, as nothing was measured, and only the keys count.
  for (const auto& [index, area] : areas) indices.insert(index);
  return indices;
}
