// The vertical faces of a room's envelope along the walls of its region: per wall edge the face
// from the floor up to the slopes, ceiling parts or own ceiling over it, split at the
// obstructions standing on the edge (net) and at the top of a sloped-top wall.
#include <algorithm>

#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/triangle_operations.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_envelope_cuts.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"

namespace {

// Edges and pieces no longer than this give no face.
constexpr double kMinEdgeLength = 0.001;
constexpr double kEdgeFuzzy = 0.001;

const WallEdgeLoops& loopsOf(Boundary& region, bool gross) {
  return gross ? region.grossRegion().loops : region.netRegion().loops;
}

// A wall has one entry however many edges, obstruction pieces or floor parts it borders, so their
// faces gather there. The reference holds only until another wall is added.
WallFaceEntry& wallEntry(std::vector<WallFaceEntry>& result, const OdDbObjectId& wallId) {
  for (WallFaceEntry& e : result)
    if (e.wallId == wallId) return e;
  // Two groups from the start: 0 for the face up to the ceiling or the wall's top, 1 for what
  // rises above a sloped top. The second stays empty for other walls.
  result.push_back({wallId, std::vector<VerticalFaceGroup>(2)});
  return result.back();
}

}  // namespace

void collectCeilingPieces(const OdGeLineSeg2d& base, std::vector<OdGeLineSeg2d>& remaining,
                          std::vector<NamedFacePlane>& pieces, const VhRoomObj& room, const SlabPartList& ceilingParts,
                          bool gross, double ceilingBase, double minLength,
                          const std::function<double(double)>& topOf) {
  const std::vector<RoomSlabPart>& parts = room.ceilingParts();
  const OdDbObjectId roomId = room.objectId();
  // Parts are taken in order and each gets only what is left of the edge, so where two overlap the
  // lower index wins.
  for (std::size_t i = 0; i < parts.size() && !remaining.empty(); ++i) {
    const std::shared_ptr<Boundary> region = findSlabPartRegion(ceilingParts, static_cast<std::uint32_t>(i));
    if (!region) continue;
    const double top = topOf(slabPartCeilingHeight(gross, ceilingBase, parts[i], room));
    const EnvelopeFaceTag tag{EnvelopeFaceKind::kCeiling, static_cast<std::int32_t>(i)};
    const std::vector<Triangle2D> triangles = gross ? region->grossRegion().triangles : region->netRegion().triangles;
    for (const Triangle2D& triangle : triangles) {
      if (remaining.empty()) break;
      // There is no step in the loop head: k moves on only past segments that are done with this
      // triangle.
      for (std::size_t k = 0; k < remaining.size();) {
        SegmentClipResult clip;
        // Copied, because the element is erased below while its ends are still needed.
        const OdGeLineSeg2d segment = remaining[k];
        // A stretch of minLength or less is not cut out; it stays in remaining for a later
        // triangle or the room's own ceiling.
        if (!clipSegmentByTriangle(clip, segment, triangle) || clip.kind != 2 ||
            clip.first.distanceTo(clip.second) <= minLength) {
          ++k;
          continue;
        }
        pieces.push_back(makeFacePiece(base, OdGePoint3d(clip.first.x, clip.first.y, top),
                                       OdGePoint3d(clip.second.x, clip.second.y, top), roomId, tag));
        // What the clip left before and after it takes the segment's place. A segment from 0 to 10
        // clipped at 4 to 6 leaves 0 to 4 and 6 to 10.
        std::vector<OdGeLineSeg2d> parts2;
        if (!segment.startPoint().isEqualTo(clip.first)) parts2.emplace_back(segment.startPoint(), clip.first);
        if (!clip.second.isEqualTo(segment.endPoint())) parts2.emplace_back(clip.second, segment.endPoint());
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
        remaining.insert(remaining.begin() + static_cast<std::ptrdiff_t>(k), parts2.begin(), parts2.end());
        // A triangle is convex and meets a segment in one stretch, so the leftovers need no second
        // test against it. When the clip took the whole segment, k stays and already points at the
        // next one.
        k += parts2.size();
      }
    }
  }
  if (remaining.empty()) return;
  const double top = topOf(roomOwnCeilingHeight(gross, ceilingBase, room));
  const EnvelopeFaceTag tag{EnvelopeFaceKind::kCeiling, -1};
  // Whatever no part covers lies under the room's own ceiling. Leftovers that are too short are
  // dropped, and the list ends empty.
  for (const OdGeLineSeg2d& segment : remaining) {
    if (segment.length() <= minLength) continue;
    const OdGePoint2d a = segment.startPoint(), b = segment.endPoint();
    pieces.push_back(makeFacePiece(base, OdGePoint3d(a.x, a.y, top), OdGePoint3d(b.x, b.y, top), roomId, tag));
  }
  remaining.clear();
}

std::vector<WallFaceEntry> VhLevelObjManager::buildRoomWallFaces(const RoomNode& node, const VhRoomObj& room,
                                                                 const VhLevelObj& level, bool gross,
                                                                 const std::vector<RoofSlopeRecord>& slopes,
                                                                 int slopeWidthMethod) const {
  std::vector<WallFaceEntry> result;
  const double e = level.elevation();
  const std::vector<RoomSlabPart>& floorParts = room.floorParts();
  // Without floor parts the walls stand on the room's own floor, tagged -1; with them the room's
  // own region is not used, and each part brings its own edges and floor elevation.
  if (floorParts.empty()) {
    if (node.ownRegion) {
      const WallEdgeLoops loops = loopsOf(*node.ownRegion, gross);
      buildRegionWallFaces(room, loops, level, gross, roomOwnFloorElevation(gross, e, room),
                           EnvelopeFaceTag{EnvelopeFaceKind::kFloor, -1}, slopes, slopeWidthMethod,
                           node.ceilingParts, result);
    }
    return result;
  }
  for (std::size_t i = 0; i < floorParts.size(); ++i) {
    const std::shared_ptr<Boundary> region = findSlabPartRegion(node.floorParts, static_cast<std::uint32_t>(i));
    if (!region) continue;
    const WallEdgeLoops loops = loopsOf(*region, gross);
    buildRegionWallFaces(room, loops, level, gross, slabPartFloorElevation(gross, e, floorParts[i], room),
                         EnvelopeFaceTag{EnvelopeFaceKind::kFloor, static_cast<std::int32_t>(i)}, slopes,
                         slopeWidthMethod, node.ceilingParts, result);
  }
  return result;
}

void VhLevelObjManager::buildRegionWallFaces(const VhRoomObj& room, const WallEdgeLoops& loops,
                                             const VhLevelObj& level, bool gross, double floor,
                                             EnvelopeFaceTag floorTag, const std::vector<RoofSlopeRecord>& slopes,
                                             int slopeWidthMethod, const SlabPartList& ceilingParts,
                                             std::vector<WallFaceEntry>& result) const {
  // Without a valid outer loop the holes are not looked at either; an invalid hole further down
  // drops only itself.
  if (!VhGeometric::_isValidLoop(loops.outer)) return;
  for (const WallEdge& edge : loops.outer) {
    const OdDbObjectId owner = edge.ownerId();
    // Only edges owned by a wall that can be opened get a face; other edges of the region are
    // passed over.
    if (owner.isNull()) continue;
    const VhWallObjPtr wall = openAs<VhWallObj>(owner);
    if (wall.isNull()) continue;
    const OdGeLineSeg2d segment = edge.getSegment();
    // The gross envelope takes the edge whole, from the floor up.
    if (gross) {
      buildWallEdgeFaces(*wall, segment, room, level, floor, floorTag, slopes, slopeWidthMethod, ceilingParts, gross,
                         result);
      continue;
    }
    // Each piece brings its own base: the floor where the edge is free, the top of the obstruction
    // where one stands against it.
    for (const auto& [piece, base] : splitWallEdgeAtObstructions(segment, room, floor))
      buildWallEdgeFaces(*wall, piece, room, level, base, floorTag, slopes, slopeWidthMethod, ceilingParts, gross,
                         result);
  }
  for (const std::vector<WallEdge>& hole : loops.holes) {
    if (!VhGeometric::_isValidLoop(hole)) continue;
    for (const WallEdge& edge : hole) {
      const OdDbObjectId owner = edge.ownerId();
      if (owner.isNull()) continue;
      const VhWallObjPtr wall = openAs<VhWallObj>(owner);
      if (wall.isNull()) continue;
      buildWallEdgeFaces(*wall, edge.getSegment(), room, level, floor, floorTag, slopes, slopeWidthMethod,
                         ceilingParts, gross, result);
    }
  }
}

std::vector<std::pair<OdGeLineSeg2d, double>> VhLevelObjManager::splitWallEdgeAtObstructions(
    const OdGeLineSeg2d& segment, const VhRoomObj& room, double floor) const {
  std::vector<std::pair<OdGeLineSeg2d, double>> out;
  if (segment.length() <= kMinEdgeLength) return out;
  // The direction of the whole edge, to which appendWallEdgePiece turns every piece that the
  // boolean operations return.
  const OdGeVector2d reference = (segment.endPoint() - segment.startPoint()).normal();
  std::vector<WallEdgePiece> pieces{{segment, floor, false}};
  const OdDbObjectId roomId = room.objectId();
  forObstructionsInRoom(obstructionLinks_, roomId, [&](const VhObstructionObj& obstruction, const TopoDS_Face& face) {
    if (!obstructionStandsInRoom(obstruction, &room)) return;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // A covered stretch stays as its first obstruction left it; a later one does not raise or
      // split it again.
      if (pieces[i].covered) continue;
      const std::vector<OdGeLineSeg2d> common = OCCUtilities::commonEdgeFaceArea(pieces[i].segment, face, kEdgeFuzzy);
      if (common.empty()) continue;
      // Kept by value, since the piece is erased before the difference is taken from it.
      const WallEdgePiece split = pieces[i];
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
      // An obstruction that constrains the height leaves no piece here, so the wall gets no face
      // behind it. Others leave one that starts at their top: a floor at 3 and a height of 0.9
      // give a base of 3.9.
      if (!obstruction.constrainsHeight())
        for (const OdGeLineSeg2d& c : common)
          appendWallEdgePiece(pieces, c, reference, floor + obstruction.height(), true);
      for (const OdGeLineSeg2d& d : OCCUtilities::differenceEdgeFaceArea(split.segment, face, kEdgeFuzzy))
        appendWallEdgePiece(pieces, d, reference, floor, false);
      break;
    }
  });
  // Splitting adds pieces at the end of the list, so the order along the edge is restored here.
  // All run the same way, so comparing the start points is enough.
  std::sort(pieces.begin(), pieces.end(), [&](const WallEdgePiece& a, const WallEdgePiece& b) {
    return segment.paramOf(a.segment.startPoint()) < segment.paramOf(b.segment.startPoint());
  });
  for (const WallEdgePiece& p : pieces) out.emplace_back(p.segment, p.base);
  return out;
}

void VhLevelObjManager::buildWallEdgeFaces(const VhWallObj& wall, const OdGeLineSeg2d& segment, const VhRoomObj& room,
                                           const VhLevelObj& level, double floor, EnvelopeFaceTag floorTag,
                                           const std::vector<RoofSlopeRecord>& slopes, int slopeWidthMethod,
                                           const SlabPartList& ceilingParts, bool gross,
                                           std::vector<WallFaceEntry>& result) const {
  if (segment.length() <= kMinEdgeLength) return;
  const double h = level.elevation();
  const double base = level.getHeight();
  // The slopes take their share of the edge first and the ceilings get what they leave in
  // remaining, the same precedence as in the top faces.
  std::vector<OdGeLineSeg2d> remaining{segment};
  std::vector<NamedFacePlane> below;
  collectRoofFacesOverRoom(segment, remaining, below, h, slopes, &room, gross, slopeWidthMethod, -1.0);
  collectCeilingPieces(segment, remaining, below, room, ceilingParts, gross, base, kMinEdgeLength,
                       [h](double height) { return std::max(h, h + height); });
  // The pieces were collected roof by roof and part by part; the outline builder needs them in
  // order along the edge.
  sortFacePieces(below);

  std::vector<NamedFacePlane> above;
  const bool slopedTop = wall.wallType() == VhWallObj::kSlopedTop && wall.secondStructureNumber() >= 0;
  // Set only for a sloped top, and read only under the same condition.
  OdGePlane topPlane;
  if (slopedTop) {
    topPlane = wall.getTopPlane(false);
    for (std::size_t i = 0; i < below.size(); ++i) {
      OdGeLineSeg3d lower, upper;
      // Nothing of this piece rises above the wall's top, so it stays whole in below.
      if (!splitPieceAtPlane(topPlane, below[i].start, below[i].end, lower, upper)) continue;
      // A copy, because below[i] is overwritten or erased before the owner and tag are used for
      // the last time.
      const NamedFacePlane piece = below[i];
      if (upper.length() > kMinEdgeLength)
        above.push_back(makeFacePiece(segment, upper.startPoint(), upper.endPoint(), piece.objectId, piece.tag));
      if (lower.length() > kMinEdgeLength) {
        below[i] = makeFacePiece(segment, lower.startPoint(), lower.endPoint(), piece.objectId, piece.tag);
      } else {
        below.erase(below.begin() + static_cast<std::ptrdiff_t>(i));
        // Stepping back makes the loop visit the piece that moved into this place. At i = 0 the
        // index wraps around, and the next addition brings it back to 0, so the insertion at i + 1
        // still lands at the front.
        --i;
      }
      // Where the upper part was taken away, the lower face must end at the wall's top. If a slope
      // falls from z = 4 to z = 2 through a plane at z = 3, lower covers only the second half, and
      // this adds the first half at z = 3.
      const OdGePoint3d ta = projectOntoPlaneAlongZ(topPlane, upper.startPoint());
      const OdGePoint3d tb = projectOntoPlaneAlongZ(topPlane, upper.endPoint());
      // When the whole piece was above, lower already is this line on the plane, and adding it
      // again would double it.
      const bool sameAsLower = ta.isEqualTo(lower.startPoint()) && tb.isEqualTo(lower.endPoint());
      if (!sameAsLower && ta.distanceTo(tb) > kMinEdgeLength) {
        below.insert(below.begin() + static_cast<std::ptrdiff_t>(i + 1),
                     makeFacePiece(segment, ta, tb, OdDbObjectId(), EnvelopeFaceTag()));
        // Steps over the inserted piece, which lies on the plane and needs no split.
        ++i;
      }
    }
    // The inserted piece stands behind the lower one in the list even when it comes first along
    // the edge, so both lists are sorted again.
    sortFacePieces(below);
    sortFacePieces(above);
  }

  // No other wall is added before the end of the method, so the reference stays good.
  WallFaceEntry& entry = wallEntry(result, wall.objectId());
  const OdGePlane basePlane(OdGePoint3d(0.0, 0.0, floor), OdGeVector3d::kZAxis);
  VerticalFaceGroup& group0 = entry.groups[0];
  VerticalFaceOutlines lowerFaces = buildVerticalFaceOutlines(below, basePlane);
  group0.outlines.insert(group0.outlines.end(), lowerFaces.polygons.begin(), lowerFaces.polygons.end());
  // Written even when no outline comes out, as the floor line belongs to the room and not to the
  // pieces above it.
  addFloorEdge(group0.edges, room.objectId(), floorTag, segment, floor);
  addPieceEdges(group0.edges, lowerFaces.pieces);
  if (!slopedTop) return;
  VerticalFaceGroup& group1 = entry.groups[1];
  // The upper face stands on the wall's top plane instead of the floor. That plane can dip below
  // the floor or an obstruction's top, so the outlines are then cut at the base, and the edges are
  // taken only from the pieces left after the cut.
  VerticalFaceOutlines upperFaces = buildVerticalFaceOutlines(above, topPlane);
  clipVerticalFaceOutlines(upperFaces.polygons, basePlane, upperFaces.pieces);
  group1.outlines.insert(group1.outlines.end(), upperFaces.polygons.begin(), upperFaces.polygons.end());
  addPieceEdges(group1.edges, upperFaces.pieces);
}
