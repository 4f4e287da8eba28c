// The faces of the obstructions standing in a conditioned room: a vertical face along every edge
// of an obstruction's footprint that runs through the room, from the floor up to the
// obstruction's top or to what closes the room above, and the top face of one that stops below
// the ceiling. Always the net envelope.
#include <algorithm>

#include <TopoDS.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/planar_face_set.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_envelope_cuts.h"
#include "levels/rooms/room_node.h"
#include "levels/solids/level_obstruction_shell.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"

namespace {

// Footprint edges and their leftovers of this length or less make no vertical face.
constexpr double kMinEdgeLength = 0.001;
constexpr double kEdgeFuzzy = 0.001;
constexpr double kMinPieceLength = 1e-6;
constexpr double kPolygonTolerance = 1e-6;
constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;
// How far a cutting extrusion reaches above the face it cuts.
constexpr double kCutMargin = 0.5;

// Keeps one entry per obstruction, so the faces from its edges and from its tops gather in the
// same place. The reference points into the vector and is invalid once another entry is appended,
// so finish with it before asking for the next obstruction.
ObstructionRoomFaces& obstructionEntry(std::vector<ObstructionFaceEntry>& result, const OdDbObjectId& id) {
  for (ObstructionFaceEntry& e : result)
    if (e.obstructionId == id) return e.faces;
  result.push_back({id, {}});
  return result.back().faces;
}

HoledPolygon<OdGePoint3d> polygonOf(const std::vector<OdGePoint3d>& loop) {
  HoledPolygon<OdGePoint3d> p;
  p.setOuterLoop(loop);
  return p;
}

std::vector<OdGePoint3d> lifted(const std::vector<OdGePoint2d>& loop, double z) {
  std::vector<OdGePoint3d> out;
  out.reserve(loop.size());
  for (const OdGePoint2d& p : loop) out.emplace_back(p.x, p.y, z);
  return out;
}

}  // namespace

// Removes from the top faces whatever lies under the region where the ceiling is at or below the
// top. With floor 0, top 2.0 and ceiling 1.5, the prism runs from 1.5 to 2.5 and takes out the
// face at 2.0; with ceiling 2.4 the top stays as it is.
void TopFaceCut::cutByCeiling(double ceiling, const std::shared_ptr<Boundary>& region) {
  const double lift = std::max(floor, ceiling);
  if (top < lift || !region) return;
  const TopoDS_Face face = OCCUtilities::getFaceOf(region->axisRegion().loops, kFaceMinEdgeLength, kFaceTolerance);
  if (face.IsNull()) return;
  TopoDS_Solid solid;
  // The margin carries the prism past the top, and keeps its length above zero when the ceiling is
  // exactly at the top.
  if (!extrudeFaceUp(face, lift, std::max(0.0, top - lift) + kCutMargin, obstructionId, solid)) return;
  cutFacesBySolid(faces, solid);
}

// On false the record is left as it was, and the callers then add their faces uncut.
bool VhLevelObjManager::obstructionLinkRecord(const OdDbObjectId& obstructionId, ObstructionLinkRecord& record) const {
  const auto it = obstructionLinks_.find(obstructionId);
  if (it == obstructionLinks_.end()) return false;
  record.id = obstructionId;
  record.links = it->second;
  return true;
}

// Intersects each linked obstruction's outline with the room's net region, then walks the outer
// loop of each overlap for vertical faces and uses the same loop for the top face. Where the room
// has floor parts, both are divided among the parts' regions, because each part can have its own
// floor elevation. An unconditioned room or one without its own region gives no faces.
std::vector<ObstructionFaceEntry> VhLevelObjManager::buildRoomObstructionFaces(
    const RoomNode& node, const VhRoomObj& room, const VhLevelObj& level, const std::vector<RoofSlopeRecord>& slopes,
    int slopeWidthMethod) const {
  std::vector<ObstructionFaceEntry> result;
  if (!room.isConditioned() || !node.ownRegion) return result;
  const WallEdgeLoops loops = node.ownRegion->netRegion().loops;
  const TopoDS_Face roomFace = OCCUtilities::getFaceOf(loops, kFaceMinEdgeLength, kFaceTolerance);
  if (roomFace.IsNull()) return result;
  const double f = level.elevation();
  const OdDbObjectId roomId = room.objectId();
  const std::vector<RoomSlabPart>& floorParts = room.floorParts();
  const double ownFloor = roomOwnFloorElevation(false, f, room);
  const EnvelopeFaceTag ownFloorTag{EnvelopeFaceKind::kFloor, -1};
  const auto eachObstruction = [&](const VhObstructionObj& obstruction, const TopoDS_Face& outline) {
    for (const HoledPolygon<OdGePoint2d>& overlap : commonFacesAsHoledPolygons(roomFace, outline, kPolygonTolerance)) {
      const std::vector<OdGePoint2d>& outer = overlap.outer;
      for (std::size_t i = 0; i < outer.size(); ++i) {
        // The modulo closes the loop: with four points, the last edge runs from point 3 back to
        // point 0.
        const OdGeLineSeg2d edge(outer[i], outer[(i + 1) % outer.size()]);
        if (edge.length() <= kMinEdgeLength) continue;
        // Stretches of the edge that lie on the room's own outline are taken away, which leaves
        // only those running through the room's interior.
        for (const OdGeLineSeg2d& part : OCCUtilities::differenceEdgeListEdge(edge, loops, kEdgeFuzzy)) {
          if (part.length() <= kMinEdgeLength) continue;
          if (floorParts.empty()) {
            buildObstructionEdgeFaces(part, obstruction, room, level, ownFloor, ownFloorTag, slopes,
                                      slopeWidthMethod, node.ceilingParts, result);
            continue;
          }
          for (std::size_t j = 0; j < floorParts.size(); ++j) {
            const std::shared_ptr<Boundary> region = findSlabPartRegion(node.floorParts, static_cast<std::uint32_t>(j));
            // A floor part without a region has no area to stand on, so it gets neither edge nor
            // top faces.
            if (!region) continue;
            const WallEdgeLoops partLoops = region->netRegion().loops;
            const double floor = slabPartFloorElevation(false, f, floorParts[j], room);
            const EnvelopeFaceTag floorTag{EnvelopeFaceKind::kFloor, static_cast<std::int32_t>(j)};
            for (const OdGeLineSeg2d& piece : OCCUtilities::commonEdgeFaceArea(part, partLoops, kEdgeFuzzy))
              buildObstructionEdgeFaces(piece, obstruction, room, level, floor, floorTag, slopes, slopeWidthMethod,
                                        node.ceilingParts, result);
          }
        }
      }
      // An obstruction bounded above reaches up to whatever closes the room, so it has no free top
      // to add.
      if (obstruction.constrainsHeight()) continue;
      if (floorParts.empty()) {
        HoledPolygon<OdGePoint2d> top;
        top.setOuterLoop(outer);
        buildObstructionTopFace(top, obstruction, room, level, ownFloor, node, slopes, slopeWidthMethod, result);
        continue;
      }
      for (std::size_t j = 0; j < floorParts.size(); ++j) {
        const std::shared_ptr<Boundary> region = findSlabPartRegion(node.floorParts, static_cast<std::uint32_t>(j));
        if (!region) continue;
        const WallEdgeLoops partLoops = region->netRegion().loops;
        const double floor = slabPartFloorElevation(false, f, floorParts[j], room);
        for (const HoledPolygon<OdGePoint2d>& common :
             OCCUtilities::commonPlanarFaces(outer, partLoops, kEdgeFuzzy, kPolygonTolerance))
          buildObstructionTopFace(common, obstruction, room, level, floor, node, slopes, slopeWidthMethod, result);
      }
    }
  };
  forObstructionsInRoom(obstructionLinks_, roomId, eachObstruction);
  return result;
}

// Raises one footprint segment from the floor to its top. Roof slopes are collected first and the
// ceiling pieces then work on what remains of the segment, so the order decides which of the two
// closes a stretch. Faces go to the obstruction's entry in result, which is created only when some
// polygon comes out.
void VhLevelObjManager::buildObstructionEdgeFaces(const OdGeLineSeg2d& segment, const VhObstructionObj& obstruction,
                                                  const VhRoomObj& room, const VhLevelObj& level, double floor,
                                                  EnvelopeFaceTag floorTag,
                                                  const std::vector<RoofSlopeRecord>& slopes, int slopeWidthMethod,
                                                  const SlabPartList& ceilingParts,
                                                  std::vector<ObstructionFaceEntry>& result) const {
  const double f = level.elevation();
  const double base = level.getHeight();
  const bool bounded = obstruction.constrainsHeight();
  const double ownTop = floor + obstruction.height();
  std::vector<OdGeLineSeg2d> remaining{segment};
  std::vector<NamedFacePlane> pieces;
  collectRoofFacesOverRoom(segment, remaining, pieces, f, slopes, &room, false, slopeWidthMethod,
                           bounded ? -1.0 : ownTop);
  const bool hasNextLevel = !level.nextLevelId().isNull();
  // Gives the top elevation for a ceiling height; a bounded obstruction measures from the level,
  // others from the floor. With f 3.0, floor 3.2 and an obstruction height of 1.0, ownTop is 4.2.
  // A ceiling height of 2.5 gives 5.5 when bounded; otherwise, with a next level, it gives
  // min(4.2, 5.7), so 4.2. A ceiling height of 0.5 there gives 3.7, and with no next level the
  // answer stays 4.2.
  const auto topOf = [&](double height) {
    double top = 0.0;
    if (bounded)
      top = std::max(f, f + height);
    else if (!hasNextLevel)
      top = ownTop;
    else
      top = std::min(ownTop, std::max(floor, floor + height));
    // The result is held at or above the level's elevation, even where the floor and the
    // obstruction's own top lie below it.
    return std::max(top, f);
  };
  collectCeilingPieces(segment, remaining, pieces, room, ceilingParts, false, base, kMinPieceLength, topOf);
  // The outline builder needs its pieces ordered by start parameter, and slope and ceiling pieces
  // arrive here in two separate groups.
  sortFacePieces(pieces);
  const OdGePlane basePlane(OdGePoint3d(0.0, 0.0, floor), OdGeVector3d::kZAxis);
  const VerticalFaceOutlines outlines = buildVerticalFaceOutlines(pieces, basePlane);
  if (outlines.polygons.empty()) return;

  ObstructionRoomFaces& entry = obstructionEntry(result, obstruction.objectId());
  bool envelope = false;
  // Only a keyed advanced obstruction in a conditioned room counts, and only for edges parallel to
  // its location segment; the end faces across it do not.
  if (const auto* advanced = dynamic_cast<const VhAdvancedObstructionObj*>(&obstruction))
    envelope = advancedObstructionIsKeyed(obstruction) && room.isConditioned() &&
               segment.isParallelTo(advanced->locationSegment(), OdGeContext::gTol);
  ObstructionLinkRecord record;
  const bool linked = obstructionLinkRecord(obstruction.objectId(), record);
  for (const std::vector<OdGePoint3d>& polygon : outlines.polygons) {
    const HoledPolygon<OdGePoint3d> face = polygonOf(polygon);
    // The envelope list receives the whole polygon, while the plain list below may receive it cut
    // by the prisms of linked obstructions.
    if (envelope) entry.envelopeFaces.push_back(face);
    if (!linked) {
      entry.faces.push_back(face);
      continue;
    }
    // A piece with fewer than three points encloses no area and is dropped.
    for (HoledPolygon<OdGePoint3d>& piece : cutPolygonByObstructionPrisms(face, floor, record))
      if (piece.outer.size() > 2) entry.faces.push_back(std::move(piece));
  }
  if (!envelope) return;
  // Edges are recorded for envelope faces alone: the floor line under the room's id and the floor
  // part's tag, the upper lines under the owners of their pieces.
  addFloorEdge(entry.edges, room.objectId(), floorTag, segment, floor);
  addPieceEdges(entry.edges, outlines.pieces);
}

// Lays the polygon with its holes at floor plus obstruction height, cuts it by the ceilings at or
// below that height, then by the linked obstructions. What survives is added to the obstruction's
// entry, and a top that is cut away completely creates no entry.
void VhLevelObjManager::buildObstructionTopFace(const HoledPolygon<OdGePoint2d>& polygon,
                                                const VhObstructionObj& obstruction, const VhRoomObj& room,
                                                const VhLevelObj& level, double floor, const RoomNode& node,
                                                const std::vector<RoofSlopeRecord>&, int,
                                                std::vector<ObstructionFaceEntry>& result) const {
  // The roof slopes over the obstruction cut its top once the storey reads its roofs.
  if (polygon.outer.size() < 3) return;
  TopFaceCut cut;
  cut.floor = floor;
  cut.top = floor + obstruction.height();
  cut.obstructionId = obstruction.objectId();
  HoledPolygon<OdGePoint3d> top;
  top.setOuterLoop(lifted(polygon.outer, cut.top));
  for (const std::vector<OdGePoint2d>& hole : polygon.holes) top.addHole(lifted(hole, cut.top));
  const OdGePlane plane(OdGePoint3d(0.0, 0.0, cut.top), OdGeVector3d::kZAxis);
  const TopoDS_Face face = OCCUtilities::getFaceOf(top, kFaceMinEdgeLength, kFaceTolerance);
  if (face.IsNull()) return;
  cut.faces.push_back(face);
  const double base = level.getHeight();
  const std::vector<RoomSlabPart>& parts = room.ceilingParts();
  if (parts.empty()) {
    cut.cutByCeiling(floor + roomOwnCeilingHeight(false, base, room), node.ownRegion);
  } else {
    // Each ceiling part cuts what the earlier ones left, and the loop ends once nothing is left.
    // With floor 3.0 and top 5.0, a part 1.5 high lies at 4.5 and cuts the face over its region,
    // while one 2.8 high lies at 5.8 and changes nothing.
    for (std::size_t i = 0; i < parts.size() && !cut.faces.empty(); ++i)
      cut.cutByCeiling(floor + slabPartCeilingHeight(false, base, parts[i], room),
                       findSlabPartRegion(node.ceilingParts, static_cast<std::uint32_t>(i)));
  }
  if (cut.faces.empty()) return;
  ObstructionRoomFaces& entry = obstructionEntry(result, obstruction.objectId());
  ObstructionLinkRecord record;
  const bool linked = obstructionLinkRecord(obstruction.objectId(), record);
  for (const TopoDS_Face& piece : cut.faces) {
    if (!linked) {
      // The pieces still lie in the plane at the top elevation, which is why that one plane serves
      // to turn them all back into polygons.
      HoledPolygon<OdGePoint3d> p = OCCUtilities::getHoledPolygon3dOf(piece, plane, kPolygonTolerance);
      if (p.outer.size() > 2) entry.faces.push_back(std::move(p));
      continue;
    }
    for (HoledPolygon<OdGePoint3d>& p : cutTopFaceByObstructions(piece, cut.top, floor, plane, record))
      if (p.outer.size() > 2) entry.faces.push_back(std::move(p));
  }
}
