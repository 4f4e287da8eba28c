// The horizontal dividers of a room: the floor toward each conditioned room of the storey below
// and the ceiling toward each of the storey above whose region overlaps the room's, with the
// walls and slabs that meet along the overlap's edge.
#include <algorithm>
#include <cmath>

#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/triangle_operations.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/ac/ac_divider_records.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/region_splitting.h"
#include "rooms/vh_room_obj.h"
#include "win/WinDebugOutput.h"

namespace {

using Polygons = std::vector<std::vector<OdGePoint2d>>;

// Pairs a room with the conditioned rooms of the storeys below and above whose pruned outlines
// overlap its own, and appends one record per pair. The overlap polygons drive the work: they
// select the slab parts that become the record's elements, and they cut both rooms' regions into
// pieces whose collinear edges become junctions. Each match is sorted by which of its two edges
// has an owner wall, and slab lengths are measured by clipping against the part's triangles.
// Junctions are merged without keys, and the keys are written once the pair is complete. Both
// storeys are compared directly in the same plan coordinates.
std::vector<std::shared_ptr<Boundary>> subRegionsInOverlap(const std::shared_ptr<Boundary>& region,
                                                           const Polygons& polygons) {
  std::vector<OdGeLineSeg2d> cuts;
  // The modulo closes the polygon: with four points the last cut runs from point 3 back to point
  // 0.
  for (const std::vector<OdGePoint2d>& polygon : polygons)
    for (std::size_t i = 0; i < polygon.size(); ++i) cuts.emplace_back(polygon[i], polygon[(i + 1) % polygon.size()]);
  std::vector<std::shared_ptr<Boundary>> pieces;
  buildSharedBoundaryChains(region, cuts, pieces, kAcPieceCutTol);
  std::vector<std::shared_ptr<Boundary>> kept;
  for (const std::shared_ptr<Boundary>& piece : pieces) {
    const std::vector<Triangle2D>& triangles = piece->axisRegion().triangles;
    // A piece without triangles offers no interior point to test, so it is dropped.
    if (triangles.empty()) continue;
    // A triangle's centroid lies inside the piece even when the piece is concave, where the centre
    // of the whole outline could fall outside. The largest triangle keeps the test point well
    // clear of the cut lines.
    const Triangle2D* largest = &triangles.front();
    for (const Triangle2D& t : triangles)
      if (t.area() > largest->area()) largest = &t;
    const OdGePoint2d centre = largest->centroid();
    const bool inside = std::any_of(polygons.begin(), polygons.end(), [&](const std::vector<OdGePoint2d>& p) {
      return VhGeometric::_pointInPolygon(p, centre, true, OdGeContext::gTol);
    });
    if (inside) kept.push_back(piece);
  }
  // The pieces list each other as neighbours; the kept ones are handed on without those links.
  for (const std::shared_ptr<Boundary>& piece : pieces) piece->siblings.clear();
  return kept;
}

// A stretch shared by two edges. The common part runs in the direction of the segment searched
// for, while the edge is kept whole, because its owner wall is what the junction needs.
struct RegionEdgeMatch {
  OdGeLineSeg2d common;
  WallEdge edge;
};

// Searches outer and hole loops alike, and one segment can give several matches: a 4.0 segment
// facing edges of 2.5 and 1.5 gives two, each with its own owner.
std::vector<RegionEdgeMatch> findCollinearRegionEdges(const OdGeLineSeg2d& segment,
                                                      const std::vector<std::shared_ptr<Boundary>>& regions,
                                                      const OdGeTol& tol) {
  std::vector<RegionEdgeMatch> matches;
  for (const std::shared_ptr<Boundary>& region : regions)
    for (const std::vector<WallEdge>& loop : allLoopsOf(*region))
      for (const WallEdge& edge : loop) {
        // Without a common part the overlap has zero length, so the one length test rejects both
        // edges that do not meet and slivers.
        const OdGeLineSeg2d common = collinearOverlap(edge.getSegment(), segment, tol);
        if (common.length() >= kAcMinLength) matches.push_back({common, edge});
      }
  return matches;
}

// Adds up the pieces of the segment cut out by the triangles: 1.2 in one and 0.8 in the next give
// 2.0. The sum is a true length as long as the triangles do not overlap each other.
double lengthInsideTriangles(const std::vector<Triangle2D>& triangles, const OdGeLineSeg2d& segment,
                             const OdGeTol& tol) {
  const double eps = tol.equalPoint();
  if (segment.length() <= eps) return 0.0;
  double length = 0.0;
  for (const Triangle2D& t : triangles) {
    SegmentClipResult clip;
    if (clipSegmentByTriangle(clip, segment, t) && clip.kind == 2) {
      const double piece = clip.first.distanceTo(clip.second);
      if (piece > eps) length += piece;
    }
  }
  return length;
}

// The overlap's junction codes: a wall against the other room's slab, the own slab against the
// other room's wall, everything else continuous.
int horizontalCode(const DividerJunction& j, std::uint8_t ownSlab) {
  // Slabs meet across a storey as opposites: room A's floor faces a ceiling below, and its ceiling
  // faces a floor above.
  const std::uint8_t otherSlab = ownSlab == kAcFloorElement ? kAcCeilingElement : kAcFloorElement;
  if (j.sideA.kind == kAcWallElement && j.sideB.kind == otherSlab) return kAcCodeRoomB;
  if (j.sideA.kind == ownSlab && j.sideB.kind == kAcWallElement) return kAcCodeRoomA;
  return kAcCodeContinuous;
}

OdGeLineSeg2d moved(const OdGeLineSeg2d& s, const OdGeVector2d& by) {
  return OdGeLineSeg2d(s.startPoint() + by, s.endPoint() + by);
}

// One side (floor toward the storey below, ceiling toward the one above).
void collectSide(const AcAnalysisContext& context, const RoomNode& nodeA, const VhRoomObj& roomA, bool floorSide,
                 VhLevelObjManager& other, const WallEdgeLoops& prunedA, std::vector<DividerRecord>& dividers) {
  // The joints are read without a test here; collectHorizontalDividers has already returned when
  // there are none.
  const VhAcDefJoints& joints = *context.joints;
  const std::uint8_t kindA = floorSide ? kAcFloorElement : kAcCeilingElement;
  const std::uint8_t kindB = floorSide ? kAcCeilingElement : kAcFloorElement;
  const std::vector<RoomSlabPart>& partsA = roomA.parts(floorSide);
  const std::size_t nA = partsA.size();
  const std::int32_t wholeA = floorSide ? roomA.getFloorStructureKey() : roomA.getCeilingStructureKey();
  // A room without parts has one slab structure for its whole area, so a structure without the
  // divider role rules out every pair on this side at once. With parts the decision waits for the
  // overlap, since only the parts under it count.
  if (nA == 0 && !isAcStructure(roomA.database(), wholeA, kindA, kAcDividerFlag)) return;
  const SlabPartList& regionsA = floorSide ? nodeA.floorParts : nodeA.ceilingParts;

  const auto nodes = other.roomNodeMap();
  for (const std::shared_ptr<RoomNode>& nodeB : roomNodesByHandle(nodes)) {
    VhRoomObjPtr roomB = openAcRoom(nodeB->roomId);
    if (roomB.isNull() || !roomB->isConditioned() || roomB->isExcludedFromChecks() || !nodeB->ownRegion) continue;
    // The box test comes first because it is cheap, while pruning room B's loops and intersecting
    // the outlines is done per pair.
    if (!outerBoxesOverlap(prunedA.outer, nodeB->ownRegion->netRegion().loops.outer, 0.0)) continue;
    const WallEdgeLoops prunedB = prunedLoopsOf(*nodeB->ownRegion);
    BoundaryEdgesBoolean boolean(prunedA);
    Polygons overlap;
    if (!boolean.intersectWithEdgeLoops(prunedB, overlap, kAcMinOverlapArea, false)) continue;

    DividerRecord record;
    record.roomAId = nodeA.roomId;
    record.roomAGroupId = context.groupOf(roomA);
    roomZoneAndNumber(context, &roomA, record.zoneNumberA, record.numberA);
    record.roomBId = nodeB->roomId;
    record.roomBGroupId = context.groupOf(*roomB);
    roomZoneAndNumber(context, roomB.get(), record.zoneNumberB, record.numberB);
    if (nA == 0) {
      // The undivided slab is a single element with index 0 and an empty edge.
      record.elements.push_back({kindA, WallEdge(), 0, wholeA});
      record.sideValueA = floorSide ? roomA.getFloorStructureKey2() : roomA.getCeilingStructureKey2();
    } else {
      bool anyDivider = false;
      std::int32_t second = 0;
      std::vector<DividerElement> parts = collectOverlappedSlabParts(nodeA, floorSide, overlap, anyDivider, second);
      // One divider among the overlapped parts is enough to list the pair, and then all the
      // collected parts become elements. Without one the record is abandoned.
      if (!anyDivider) continue;
      record.elements = std::move(parts);
      record.sideValueA = second;
    }
    // Room B's slab faces room A: its ceiling below, its floor above.
    const bool facingFloor = !floorSide;
    const std::vector<RoomSlabPart>& partsB = roomB->parts(facingFloor);
    const SlabPartList& regionsB = facingFloor ? nodeB->floorParts : nodeB->ceilingParts;
    const std::int32_t wholeB = facingFloor ? roomB->getFloorStructureKey() : roomB->getCeilingStructureKey();
    if (!partsB.empty()) {
      // Only the second structure of room B's largest overlapped part is wanted here. The returned
      // elements and the flag are ignored, so room B's slab does not decide whether the pair is
      // listed.
      bool anyDivider = false;
      collectOverlappedSlabParts(*nodeB, facingFloor, overlap, anyDivider, record.sideValueB);
    } else {
      record.sideValueB = facingFloor ? roomB->getFloorStructureKey2() : roomB->getCeilingStructureKey2();
    }

    // Both regions are cut by the same polygons, so the edges compared below belong to the overlap
    // and not to the rest of either room.
    const std::vector<std::shared_ptr<Boundary>> piecesA = subRegionsInOverlap(nodeA.ownRegion, overlap);
    const std::vector<std::shared_ptr<Boundary>> piecesB = subRegionsInOverlap(nodeB->ownRegion, overlap);
    const bool ceilingSide = !floorSide;
    for (const std::shared_ptr<Boundary>& piece : piecesA)
      for (const std::vector<WallEdge>& loop : allLoopsOf(*piece))
        for (const WallEdge& e : loop)
          for (const RegionEdgeMatch& m : findCollinearRegionEdges(e.getSegment(), piecesB, VhGeometric::zero_CmTol)) {
            // The owners choose the case: two walls, wall A against slab B, slab A against wall B,
            // or no wall at all. An edge without an owner stands for a stretch where that room has
            // only its slab.
            const OdDbObjectId wa = e.ownerId(), wb = m.edge.ownerId();
            // The room below touches the divider with the top of its walls, where a two-part wall
            // has its second structure. That is room A when looking at its ceiling and room B when
            // looking at room A's floor, hence the opposite flags.
            const DividerElement wallA{kAcWallElement, e, usesSecondStructure(wa, ceilingSide), 0};
            const DividerElement wallB{kAcWallElement, m.edge, usesSecondStructure(wb, floorSide), 0};
            if (!wa.isNull() && !wb.isNull()) {
              if (wallA.hasStructure() && wallB.hasStructure())
                addJunctionMerged(record.junctions, {wallA, wallB, OdString(), m.common.length()});
            } else if (!wa.isNull() && !partsB.empty()) {
              VhWallObjPtr wall = openListedWall(wa);
              // The stretch lies on wall A's line, so it is moved one wall width away from room A
              // to fall on the slab beyond the wall: a 0.30 wall moves it by 0.30.
              const OdGeLineSeg2d across = moved(m.common, wall->normalAwayFromRoom(nodeA.roomId) * wall->width());
              for (std::size_t j = 0; j < partsB.size(); ++j) {
                const std::shared_ptr<Boundary> region = findSlabPartRegion(regionsB, static_cast<std::uint32_t>(j));
                const std::int32_t t = partsB[j].getStructureKey();
                // A part without a region cannot be measured, and one without a structure has
                // nothing to join. The index j still counts such parts, so it stays the part's
                // position in the room's list.
                if (!region || t <= 0) continue;
                const double l = lengthInsideTriangles(region->netRegion().triangles, across, OdGeContext::gTol);
                if (l >= kAcMinLength && wallA.hasStructure())
                  addJunctionMerged(record.junctions,
                                    {wallA, {kindB, WallEdge(), static_cast<std::int32_t>(j), t}, OdString(), l});
              }
            } else if (!wa.isNull()) {
              // A whole slab needs no clipping: the full common length counts.
              if (wholeB >= 1 && wallA.hasStructure())
                addJunctionMerged(record.junctions, {wallA, {kindB, WallEdge(), 0, wholeB}, OdString(), m.common.length()});
            } else if (!wb.isNull() && nA > 0) {
              // The mirror case: wall B is crossed away from room B, and room A's slab parts are
              // measured.
              VhWallObjPtr wall = openListedWall(wb);
              const OdGeLineSeg2d across = moved(m.common, wall->normalAwayFromRoom(nodeB->roomId) * wall->width());
              for (std::size_t i = 0; i < nA; ++i) {
                const std::shared_ptr<Boundary> region = findSlabPartRegion(regionsA, static_cast<std::uint32_t>(i));
                const std::int32_t t = partsA[i].getStructureKey();
                if (!region || t <= 0) continue;
                const double l = lengthInsideTriangles(region->netRegion().triangles, across, OdGeContext::gTol);
                if (l >= kAcMinLength && wallB.hasStructure())
                  addJunctionMerged(record.junctions,
                                    {{kindA, WallEdge(), static_cast<std::int32_t>(i), t}, wallB, OdString(), l});
              }
            } else if (!wb.isNull()) {
              if (wholeA > 0 && wallB.hasStructure())
                addJunctionMerged(record.junctions, {{kindA, WallEdge(), 0, wholeA}, wallB, OdString(), m.common.length()});
            } else {
              // With no wall on either side there is no junction to record; the stretch is only
              // reported to the debug output.
              OutputDebugStringW(u"ERRORE: verifica di divisorio orizzontale che in un tratto risulta priva di muri "
                                 u"adiacenti in entrambi i locali!\n");
            }
          }
    if (record.elements.empty()) continue;
    // Keys are written after merging, so each merged junction gets one. makeJointKey gives up the
    // whole list when a key exceeds seven characters: 12|3|5 has six and fits, 123|3|45 has eight
    // and does not.
    for (DividerJunction& j : record.junctions)
      j.key = makeJointKey(joints.code1, horizontalCode(j, kindA), joints.code2);
    dividers.push_back(std::move(record));
  }
}

}  // namespace

// Lists the floor side first, then the ceiling side, both with the same pruned loops of room A. A
// missing previous or next level yields no manager, so that side is simply left out.
void collectHorizontalDividers(const AcAnalysisContext& context, const RoomNode& node,
                               std::vector<DividerRecord>& dividers) {
  if (node.roomId.isNull() || !node.ownRegion || !context.joints) return;
  VhRoomObjPtr roomA = openAcRoom(node.roomId);
  if (roomA.isNull()) return;
  const VhLevelObjPtr level = openAs<VhLevelObj>(roomA->levelId(), OdDb::kForRead, true);
  if (level.isNull()) return;
  const WallEdgeLoops prunedA = prunedLoopsOf(*node.ownRegion);
  // Without an outer loop there is no outline to intersect with the other storey.
  if (prunedA.outer.empty()) return;
  if (VhLevelObjManager* below = context.manager(level->prevLevelId()))
    collectSide(context, node, *roomA, true, *below, prunedA, dividers);
  if (VhLevelObjManager* above = context.manager(level->nextLevelId()))
    collectSide(context, node, *roomA, false, *above, prunedA, dividers);
}
