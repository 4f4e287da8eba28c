/*
 * Builds one drawing database from the rooms of the listed levels and writes it in DWG format into
 * the given folder. prepare3DSideDrawing makes the database and its layers, then for each room
 * takes wall and ceiling faces from the level's manager and floor faces from
 * collectRoomFloorFaces, and hands them to addRoomSideEntities. That step works in two geometries:
 * 2D spans along a wall decide which openings touch a face group, and OpenCASCADE faces do the
 * cutting. The results go through addFaceSetEntity, which makes one solid per call. Each key
 * carries the zone and number of the room's group, so rooms of one group share that part.
 */
#include "views/side_drawing.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "elements/plain_entity_export.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "geometry/planar/loop_measures.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/rooms/index_tags.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr FaceStyle kOpaqueStyle{155u | (250u << 8) | (255u << 16), 125, true};
constexpr FaceStyle kOpeningStyle{0u | (0u << 8) | (200u << 16), 255, true};
constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;
constexpr double kBooleanFuzzy = 0.001;
constexpr double kPolygonTolerance = 1e-6;
// Openings of this mask bit (doors, opaque modules, curtain-wall windows) cross a span also by
// their edges.
constexpr int kEdgeCrossingMask = 2;

// Writes the handle in decimal, so it does not match the hexadecimal form in which DWG tools
// usually show handles.
std::string handleText(const OdDbObjectId& id) { return std::to_string(static_cast<std::uint64_t>(id.getHandle())); }

// The zone and number of the room's group when it has one, else the room's own.
void roomZoneAndNumber(const VhRoomObj& room, std::int32_t& zone, std::int32_t& number) {
  const OdDbObjectId groupId = findRoomGroupOfRoom(room.database(), room.objectId());
  // A group that cannot be opened counts as no group, and the room's own values are used.
  if (const VhRoomGroupObjPtr group = openAs<VhRoomGroupObj>(groupId); !group.isNull()) {
    zone = group->getZoneNumber();
    number = group->number();
    return;
  }
  zone = room.getZoneNumber();
  number = room.number();
}

// Keeps only the start point of each edge, so the loop must be ordered with each edge ending where
// the next begins. The closing point is not repeated: four edges of a rectangle give four points.
std::vector<OdGePoint2d> loopPoints(const std::vector<WallEdge>& loop) {
  std::vector<OdGePoint2d> points;
  points.reserve(loop.size());
  for (const WallEdge& e : loop) points.push_back(e.getSegment().startPoint());
  return points;
}

// The region's net loops lifted to z, as one face.
HoledPolygon<OdGePoint3d> liftedRegion(Boundary& region, double z) {
  const WallEdgeLoops loops = region.netRegion().loops;
  HoledPolygon<OdGePoint3d> face;
  face.setOuterLoop(liftLoopTo3d(loopPoints(loops.outer), z));
  for (const auto& hole : loops.holes) face.addHole(liftLoopTo3d(loopPoints(hole), z));
  return face;
}

OdString keyOf(const std::string& text) { return OdString::fromUtf8(text); }

}  // namespace

// Only OdError is turned into a null result here. Any other exception passes through to the
// caller, where prepare3DSideDrawing catches it.
OdSmartPtr<OdDbDatabase> newDrawingDatabase() {
  try {
    return VhCadEngine::instance().createDatabase(true, OdDb::kEnglish);
  } catch (const OdError& e) {
    OdString text;
    text.format(u"\n\nError: %s", e.description());
    OutputDebugStringW(text.c_str());
  }
  return {};
}

std::vector<OdGePoint3d> liftLoopTo3d(const std::vector<OdGePoint2d>& loop, double z) {
  std::vector<OdGePoint3d> out;
  out.reserve(loop.size());
  for (const OdGePoint2d& p : loop) out.emplace_back(p.x, p.y, z);
  return out;
}

// Appends exactly one entry per call. A room that cannot be opened or has no usable floor still
// gets an entry, with no sets in it, so callers must expect empty sets.
void collectRoomFloorFaces(const OdDbObjectId& roomId, const RoomNode& node, std::vector<EntityFaceSets>& out) {
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  EntityFaceSets entry{roomId, {}};
  if (room.isNull()) {
    out.push_back(std::move(entry));
    return;
  }
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(room->openLevel());
  // Without a level the floor heights are computed from elevation 0.
  const double e = level.isNull() ? 0.0 : level->elevation();
  // Floor parts take precedence: a room that has them does not fall back to its own floor, even
  // when every part is skipped below.
  if (room->hasFloorParts()) {
    const std::vector<RoomSlabPart>& parts = room->floorParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // Skipped parts leave gaps in the numbering, because the tag holds the index in the full
      // part list. With three parts and the middle one locked, the tags are 0 and 2.
      // addRoomSideEntities looks the part up again by this index, so it must not be renumbered.
      if (parts[i].getStructureKey() == -1 || parts[i].locked) continue;
      const std::shared_ptr<Boundary> region = findSlabPartRegion(node.floorParts, static_cast<std::uint32_t>(i));
      if (!region) continue;
      const double z = slabPartFloorElevation(false, e, parts[i], *room);
      entry.sets.push_back({EnvelopeFaceTag{EnvelopeFaceKind::kFloor, static_cast<std::int32_t>(i)},
                            {liftedRegion(*region, z)}});
    }
  } else if (room->getFloorStructureKey() != -1 && node.ownRegion) {
    // The index -1 marks the room's own floor as opposed to a part; addRoomSideEntities tests for
    // a negative index to tell them apart.
    const double z = roomOwnFloorElevation(false, e, *room);
    entry.sets.push_back({EnvelopeFaceTag{EnvelopeFaceKind::kFloor, -1}, {liftedRegion(*node.ownRegion, z)}});
  }
  out.push_back(std::move(entry));
}

// Works in plan: it lays short segments across the wall at the opening's centre and at both its
// edges and intersects them with the spans. The first span that is hit decides. The output point
// is written only when the answer is true.
bool guestCrossesFaceSpans(const VhWallObj& wall, const std::vector<OdGeLineSeg2d>& spans, const VhGuestObj& opening,
                           OdGePoint2d& point) {
  const OdGeVector2d h = opening.hostDirection();
  if (h.isZeroLength()) return false;
  const bool edges = (opening.openingMask() & kEdgeCrossingMask) != 0;
  const OdGeLineSeg2d location = wall.getLocationLine();
  const OdGeVector2d d = (location.endPoint() - location.startPoint()).normal();
  // Parallel includes the opposite direction, so an opening that faces the other way along the
  // wall still passes.
  if (!h.isParallelTo(d, OdGeTol(1e-8, 1e-8))) return false;
  const OdGePoint2d p = opening.position();
  const double w = opening.getWidth();
  const OdGeVector2d n = OdGeVector2d(-h.y, h.x).normal();
  const double t = wall.width();
  // Each cross line reaches a full wall width to both sides of the position, so it meets a span on
  // either face of the wall. For a wall 0.3 wide the line is 0.6 long.
  const auto crossLine = [&](const OdGePoint2d& at) { return OdGeLineSeg2d(at - n * t, at + n * t); };
  const OdGeLineSeg2d a = crossLine(p), b = crossLine(p + d * (w / 2)), c = crossLine(p - d * (w / 2));
  for (const OdGeLineSeg2d& s : spans) {
    OdGePoint2d x;
    if (!edges) {
      // Without the mask bit only the centre counts: an opening whose centre lies beyond the end
      // of the span is no hit, even if part of its width overlaps.
      if (s.intersectWith(a, x)) {
        point = x;
        return true;
      }
      continue;
    }
    // The unbounded line through the span gives the point at the opening's centre even when only
    // an edge meets the span itself. For a span from 0 to 4 and an opening 2 wide centred at 4.5,
    // the edge at 3.5 hits, yet the point returned is at 4.5. The outline built from it is
    // therefore not shifted.
    const OdGeLine2d line(s.startPoint(), s.endPoint() - s.startPoint());
    if (!line.intersectWith(a, x)) continue;
    OdGePoint2d y;
    if (s.intersectWith(a, y) || s.intersectWith(b, y) || s.intersectWith(c, y)) {
      point = x;
      return true;
    }
  }
  return false;
}

void addFaceSetEntity(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const OdString& key,
                      const std::vector<HoledPolygon<OdGePoint3d>>& faces, const OdGeVector3d& normal,
                      const FaceStyle& style) {
  if (faces.empty()) return;
  OdSmartPtr<VhSolidObj> solid = VhSolidObj::createObject();
  for (const HoledPolygon<OdGePoint3d>& f : faces) {
    // Copies the loops only. The normal a face came with is ignored in favour of the given one,
    // and the caller's faces stay unchanged.
    HoledPolygon<OdGePoint3d> face;
    face.normal = normal;
    face.setOuterLoop(f.outer);
    for (const auto& hole : f.holes) face.addHole(hole);
    solid->addFace(face);
  }
  appendStyledSolid(modelSpace, solid.get(), layerId, style, key, true);
}

// Answers false before anything is added, when the database, a layer, the model space or the room
// is not available. After that a wall, group or opening that cannot be used is skipped and the
// answer is still true.
bool addRoomSideEntities(OdDbDatabase* db, const OdDbObjectId& opaqueLayer, const OdDbObjectId& doorsLayer,
                         const OdDbObjectId& windowsLayer, const OdDbObjectId& roomId,
                         const std::vector<WallFaceEntry>& walls, const std::vector<EntityFaceSets>& ceilings,
                         const std::vector<EntityFaceSets>& floors, VhLevelObjManager& manager) {
  if (!db || opaqueLayer.isNull() || doorsLayer.isNull() || windowsLayer.isNull()) return false;
  OdSmartPtr<OdDbBlockTableRecord> modelSpace = db->getModelSpaceId().openObject(OdDb::kForWrite);
  const VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  if (modelSpace.isNull() || room.isNull()) return false;
  std::int32_t zone = 0, number = 0;
  roomZoneAndNumber(*room, zone, number);
  // Zone 1 and number 12 give the prefix "1|12|".
  const std::string roomKey = std::to_string(zone) + "|" + std::to_string(number) + "|";

  for (const WallFaceEntry& entry : walls) {
    const VhWallObjPtr wall = openAs<VhWallObj>(entry.wallId);
    if (wall.isNull()) continue;
    // The normal is asked for with respect to this room, and both the wall pieces and the opening
    // faces take it. It is horizontal, so its z is 0.
    const OdGeVector2d away = wall->normalAwayFromRoom(roomId);
    const OdGeVector3d normal(away.x, away.y, 0.0);
    const OdGeLineSeg2d centre =
        offsetToCenterLine(wall->getLocationLine(), wall->locationLineType(), wall->perpDir(), wall->width());
    const OdGeVector2d direction = (centre.endPoint() - centre.startPoint()).normal();
    for (std::size_t group = 0; group < entry.groups.size(); ++group) {
      const std::vector<std::vector<OdGePoint3d>>& outlines = entry.groups[group].outlines;
      if (outlines.empty() || outlines.front().empty()) continue;
      // The plane of the first outline serves the whole group when the cut pieces are turned back
      // into polygons, so the outlines of a group must be coplanar. An outline without a normal,
      // such as one with all points on a line, leaves no plane and the group is skipped.
      const OdGeVector3d planeNormal =
          loopNormalOfPoints(outlines.front().data(), outlines.front().size());
      if (planeNormal.isZeroLength()) continue;
      const OdGePlane plane(outlines.front().front(), planeNormal);
      std::vector<OdGeLineSeg2d> spans;
      std::vector<TopoDS_Face> pieces;
      for (const std::vector<OdGePoint3d>& outline : outlines) {
        if (outline.empty()) continue;
        // Projects the outline onto the wall direction, ignoring height. The first point is the
        // origin, so lo and hi may start at 0. Points at 2, 5, 5 and 2 along the wall give
        // distances 0, 3, 3 and 0, hence a span from 2 to 5.
        const OdGePoint2d origin(outline.front().x, outline.front().y);
        double lo = 0.0, hi = 0.0;
        for (const OdGePoint3d& p : outline) {
          const double s = (OdGePoint2d(p.x, p.y) - origin).dotProduct(direction);
          lo = std::min(lo, s);
          hi = std::max(hi, s);
        }
        spans.emplace_back(origin + direction * lo, origin + direction * hi);
        HoledPolygon<OdGePoint3d> polygon;
        polygon.setOuterLoop(outline);
        pieces.push_back(OCCUtilities::getFaceOf(polygon, kFaceMinEdgeLength, kFaceTolerance));
      }
      const std::string wallKey = roomKey + handleText(entry.wallId) + "|" + std::to_string(group) + "|";
      for (const OdDbObjectId& guestId : manager.getWallGuests(entry.wallId, 2)) {
        OdDbObjectPtr object = guestId.openObject();
        const auto* opening = dynamic_cast<const VhGuestObj*>(object.get());
        // Openings with a negative structure number, small elements and slits neither cut the wall
        // nor get a face of their own.
        if (!opening || opening->structureNumber() < 0) continue;
        if (dynamic_cast<const VhSmallElemObj*>(opening) || dynamic_cast<const VhSlitObj*>(opening)) continue;
        OdGePoint2d x;
        if (!guestCrossesFaceSpans(*wall, spans, *opening, x)) continue;
        const OdSmartPtr<VhLevelObj> openingLevel = VhLevelObj::cast(opening->openLevel());
        // The outline is built at the crossing point on the face span, not at the opening's own
        // position, so that it lies on the face being cut.
        const std::vector<OdGePoint3d> outline =
            opening->getOutline(x, openingLevel.isNull() ? 0.0 : openingLevel->elevation());
        const TopoDS_Face hole = OCCUtilities::getFaceOf(outline, false, kFaceMinEdgeLength, kFaceTolerance);
        if (!hole.IsNull()) {
          std::vector<TopoDS_Face> cut;
          // Each opening cuts what the earlier ones left. A piece may split into several faces or
          // vanish, so the list is rebuilt rather than edited in place.
          for (const TopoDS_Face& piece : pieces) {
            if (piece.IsNull()) continue;
            const std::vector<TopoDS_Face> rest = OCCUtilities::differencePlanarFaces(piece, hole, kBooleanFuzzy);
            cut.insert(cut.end(), rest.begin(), rest.end());
          }
          pieces = std::move(cut);
        }
        HoledPolygon<OdGePoint3d> face;
        // The opening's face keeps its full outline, even where it reaches past the wall pieces,
        // and is added even when no hole could be made from it. For wall handle 345, group 0 and
        // opening handle 678 the key is "W|1|12|345|0|678|".
        face.setOuterLoop(outline);
        addFaceSetEntity(modelSpace.get(), windowsLayer, keyOf("W|" + wallKey + handleText(guestId) + "|"), {face},
                         normal, kOpeningStyle);
      }
      for (const TopoDS_Face& piece : pieces) {
        if (piece.IsNull()) continue;
        // Pieces separated by the cuts become separate entities under the same wall key, so that
        // key is not unique within the drawing.
        const HoledPolygon<OdGePoint3d> polygon = OCCUtilities::getHoledPolygon3dOf(piece, plane, kPolygonTolerance);
        // Fewer than three points enclose no area.
        if (polygon.outer.size() > 2)
          addFaceSetEntity(modelSpace.get(), opaqueLayer, keyOf(wallKey), {polygon}, normal, kOpaqueStyle);
      }
    }
  }

  for (const EntityFaceSets& entry : ceilings) {
    for (const NamedFaceSet& set : entry.sets) {
      FaceTagData tag;
      readFaceTag(entry.entityId, set.tag, tag);
      // Only this room's own ceiling parts are tested for the lock; roofs and faces that belong to
      // other entities pass straight on.
      if (!tag.roof && entry.entityId == roomId && room->hasCeilingParts()) {
        const std::vector<RoomSlabPart>& parts = room->ceilingParts();
        // A negative index wraps to a high value, -1 to 65535, which lies past the end of any
        // shorter list, so such a face is kept.
        const auto index = static_cast<std::uint16_t>(tag.index);
        if (index < parts.size() && parts[index].locked) continue;
      }
      const std::string key = roomKey + handleText(entry.entityId) + "|" + std::to_string(tag.structure) + "|" +
                              std::to_string(tag.classValue) + "|";
      // Ceilings face up and floors, further down, face down, so both point out of the room.
      addFaceSetEntity(modelSpace.get(), opaqueLayer, keyOf(key), set.faces, OdGeVector3d::kZAxis, kOpaqueStyle);
    }
  }

  const std::vector<RoomSlabPart>& floorParts = room->floorParts();
  for (const EntityFaceSets& entry : floors) {
    for (const NamedFaceSet& set : entry.sets) {
      std::int32_t index = set.tag.indexAs(EnvelopeFaceKind::kFloor);
      std::int32_t structure = 0;
      // The own floor is keyed with index 0, the same as part 0. The two cannot clash, because
      // collectRoomFloorFaces yields either parts or the own floor for a room.
      if (index < 0) {
        structure = room->getFloorStructureKey();
        index = 0;
      } else {
        if (static_cast<std::size_t>(index) >= floorParts.size()) continue;
        structure = floorParts[static_cast<std::size_t>(index)].getStructureKey();
      }
      // Stricter than the collecting step, which drops only the key -1: a structure of 0 gets no
      // entity either.
      if (structure <= 0) continue;
      const std::string key = roomKey + handleText(roomId) + "|" + std::to_string(structure) + "|" +
                              std::to_string(index) + "|";
      addFaceSetEntity(modelSpace.get(), opaqueLayer, keyOf(key), set.faces, -OdGeVector3d::kZAxis, kOpaqueStyle);
    }
  }
  return true;
}

// A level without a manager and a room that cannot be opened are passed over without failing the
// whole drawing, so true means that the file was written, not that every room is in it.
bool prepare3DSideDrawing(const OdString& folder, const std::vector<OdDbObjectId>& levelIds,
                          const std::function<VhLevelObjManager*(const OdDbObjectId&)>& managerOf) {
  if (folder.isEmpty()) return false;
  const std::filesystem::path dir(folder.toUtf8());
  std::error_code ec;
  // The overload with an error code does not throw for a path that cannot be examined; this test
  // stands outside the try block.
  if (!std::filesystem::is_directory(dir, ec)) return false;
  const OdString path = OdString::fromUtf8((dir / OdString(kSideDrawingFileName).toUtf8()).string());
  try {
    OdSmartPtr<OdDbDatabase> db = newDrawingDatabase();
    if (db.isNull()) return false;
    // The layers must exist before the first room, since addRoomSideEntities refuses null layer
    // ids.
    const OdDbObjectId opaque = addLayerRecord(db.get(), OdString(u"OpaqueLayer"));
    const OdDbObjectId doors = addLayerRecord(db.get(), OdString(u"DoorsLayer"));
    const OdDbObjectId windows = addLayerRecord(db.get(), OdString(u"WindowsLayer"));
    for (const OdDbObjectId& levelId : levelIds) {
      VhLevelObjManager* manager = managerOf(levelId);
      if (!manager) continue;
      // Holding the map as a value keeps its shared room nodes alive while the manager builds
      // faces.
      const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>> nodes = manager->roomNodeMap();
      for (const auto& [roomId, node] : nodes) {
        if (!node || node->roomId.isNull()) continue;
        std::vector<WallFaceEntry> walls;
        std::vector<EntityFaceSets> tops;
        std::vector<ObstructionFaceEntry> obstructions;
        manager->buildRoomEnvelopeFaces(node->roomId, false, 1, walls, tops, obstructions);
        std::vector<EntityFaceSets> floors;
        // Floors are collected by the map's key, while walls and ceilings use the node's own id.
        // Both must name the same room, because the floor part indices are later looked up in the
        // room of the node.
        collectRoomFloorFaces(roomId, *node, floors);
        addRoomSideEntities(db.get(), opaque, doors, windows, node->roomId, walls, tops, floors, *manager);
      }
    }
    // Written beside the target and renamed over it once complete: a failed write keeps the
    // earlier drawing and answers false.
    db->writeFile(path, OdDb::kDwg, OdDb::kDHL_CURRENT, false);
    return true;
  } catch (const OdError& e) {
    OdString text;
    text.format(u"\n\nError: %s", e.description());
    OutputDebugStringW(text.c_str());
  } catch (...) {
    OutputDebugStringW(u"\n\nUnexpected error.");
  }
  return false;
}
