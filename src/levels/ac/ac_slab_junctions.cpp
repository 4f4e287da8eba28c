// The slab junctions of a vertical divider: the floors below and the ceilings above the two rooms
// it separates, whole or part by part, and the walls of a linked room of the adjacent storey
// where a part is locked without structure; roof faces wait for the room envelope.
#include <cmath>

#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/ac/ac_divider_records.h"
#include "levels/level_tolerances.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/region_splitting.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

// A part that takes part: a region, a structure, and structure 0 only when locked.
bool usablePart(const RoomSlabPart& part, const std::shared_ptr<Boundary>& region) {
  // A key of -1 is refused even on a locked part, so after this test a key of 0 always means a
  // locked part; the callers build on that when they turn to the linked room's walls.
  if (!region) return false;
  const std::int32_t s = part.getStructureKey();
  return s != -1 && (s != 0 || part.locked);
}

// The common stretches of the chain edge with the part region's outer edges of its owner.
std::vector<OdGeLineSeg2d> edgesOfChainInPart(const WallEdge& c, Boundary& region) {
  // One chain edge can give several stretches, one for each region edge of the same wall that
  // overlaps it.
  std::vector<OdGeLineSeg2d> out;
  const OdDbObjectId owner = c.ownerId();
  for (const WallEdge& e : region.edges) {
    // Without the owner test, a collinear edge that belongs to another wall would count as part of
    // this one.
    if (e.ownerId() != owner) continue;
    const OdGeLineSeg2d d = collinearOverlap(e.getSegment(), c.getSegment(), VhGeometric::zero_CmTol);
    if (d.length() >= kAcMinLength) out.push_back(d);
  }
  return out;
}

OdDbObjectId levelIdOf(const VhRoomObj& room) {
  const VhLevelObjPtr level = openAs<VhLevelObj>(room.levelId(), OdDb::kForRead, true);
  return level.isNull() ? OdDbObjectId() : level->objectId();
}

}  // namespace

// The link runs through the room's group: the first member, in the group's own order, whose level
// is the next or previous one is the answer. No group, no such level or no such member gives a
// null id.
OdDbObjectId findLinkedRoomOnAdjacentLevel(const AcAnalysisContext& context, const VhRoomObj& room, bool upward) {
  const OdDbObjectId groupId = context.groupOf(room);
  if (groupId.isNull()) return OdDbObjectId();
  VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(groupId);
  // Having no group is an ordinary case and has returned above; a group id that yields no group is
  // an error and throws.
  if (group.isNull()) throw OdError(eNotThatKindOfClass);
  const VhLevelObjPtr level = openAs<VhLevelObj>(room.levelId(), OdDb::kForRead, true);
  if (level.isNull()) return OdDbObjectId();
  const OdDbObjectId target = upward ? level->nextLevelId() : level->prevLevelId();
  if (target.isNull()) return OdDbObjectId();
  for (const OdDbObjectId& member : group->members()) {
    if (member.isNull() || member == room.objectId()) continue;
    VhRoomObjPtr other = openAcRoom(member);
    if (!other.isNull() && other->levelId() == target) return member;
  }
  return OdDbObjectId();
}

// The node is asked from the manager of the linked room's level, not of the given room's. The
// result is empty when there is no linked room or no manager for its level.
std::shared_ptr<RoomNode> findLinkedRoomNode(const AcAnalysisContext& context, const VhRoomObj& room, bool upward) {
  const OdDbObjectId linked = findLinkedRoomOnAdjacentLevel(context, room, upward);
  VhRoomObjPtr other = openAcRoom(linked);
  if (other.isNull()) return {};
  VhLevelObjManager* manager = context.manager(levelIdOf(*other));
  return manager ? manager->getRoomNode(linked) : std::shared_ptr<RoomNode>();
}

// Each wall edge found is paired with the length it shares with the segment, which the callers use
// as the junction length.
std::vector<std::pair<WallEdge, double>> findSupportingWalls(const AcAnalysisContext& context, const VhRoomObj& room,
                                                             bool upward, const OdGeLineSeg2d& segment,
                                                             double maxDistance) {
  std::vector<std::pair<WallEdge, double>> walls;
  const std::shared_ptr<RoomNode> node = findLinkedRoomNode(context, room, upward);
  if (!node || !node->ownRegion) return walls;
  for (const std::vector<WallEdge>& loop : allLoopsOf(*node->ownRegion)) {
    for (const WallEdge& edge : loop) {
      if (edge.ownerId().isNull()) continue;
      double overlap = 0.0;
      const double distance =
          parallelOverlap(segment, edge.getSegment(), overlap, kAcSupportAngle, VhGeometric::zero_CmTol);
      if (distance <= maxDistance && overlap >= kAcMinLength) walls.emplace_back(edge, overlap);
    }
    // The first loop with a hit settles the answer: later loops are not searched, though all hits
    // within that loop are kept.
    if (!walls.empty()) return walls;
  }
  return walls;
}

// Under roofs the envelope faces are tried first. Otherwise the rooms' parts decide: none on
// either side gives one junction for the whole chain, parts on one side meet the other room's
// whole slab, and parts on both sides are paired along their common stretches. Room A's element
// stands first in every junction.
void collectSlabJunctions(const AcAnalysisContext& context, bool floorSide, const RoomNode& nodeA,
                          const RoomNode& nodeB, const std::vector<WallEdge>& chain,
                          std::vector<DividerJunction>& junctions) {
  VhRoomObjPtr roomA = openAcRoom(nodeA.roomId);
  VhRoomObjPtr roomB = openAcRoom(nodeB.roomId);
  if (roomA.isNull() || roomB.isNull()) return;
  const std::uint8_t k = floorSide ? kAcFloorElement : kAcCeilingElement;
  // A floor finds its supporting walls in the storey below, a ceiling in the storey above.
  const bool upward = !floorSide;

  if (!floorSide) {
    VhLevelObjManager* manager = context.manager(levelIdOf(*roomA));
    if (manager && !manager->roofLinks().empty()) {
      // Under roofs: the faces over room A along its face of the wall, each against the faces
      // over room B along the other face.
      bool any = false;
      for (const WallEdge& c : chain) {
        const double w = wallWidthOf(c.ownerId());
        if (w <= 0.0) continue;
        const OdGeVector2d n = outwardNormalOfRoomSide(c.getSegment(), w, nodeA);
        // Half the width back along the normal puts the line on room A's face. With w = 30 it
        // moves 15 against n, and the later shift of a stretch by the full 30 along n ends 15
        // beyond the axis, on room B's face.
        const OdGeLineSeg2d g(c.getSegment().startPoint() - n * (w / 2.0), c.getSegment().endPoint() - n * (w / 2.0));
        double startA = 0.0, endA = 0.0;
        for (const FaceContact& a : collectEnvelopeFaceContacts(*roomA, g, startA, endA)) {
          if (a.structure <= 0) continue;
          const OdGeLineSeg2d moved(a.stretch.startPoint() + n * w, a.stretch.endPoint() + n * w);
          double startB = 0.0, endB = 0.0;
          // Room B is searched only along the stretch already found for room A, so b.length is the
          // length of the pair.
          for (const FaceContact& b : collectEnvelopeFaceContacts(*roomB, moved, startB, endB)) {
            if (b.structure <= 0) continue;
            junctions.push_back({DividerElement{kAcCeilingElement, WallEdge(), a.classValue, a.structure},
                                 DividerElement{kAcCeilingElement, WallEdge(), b.classValue, b.structure}, OdString(),
                                 b.length});
            any = true;
          }
        }
      }
      // Roofs on the level alone do not end the search: when no pair of faces was found, the flat
      // ceilings below are still used.
      if (any) return;
    }
  }

  // For a wall the third value says whether its second structure is used, while for a slab it is
  // the part index; the wall's structure key stays 0.
  const auto wallSide = [&](const WallEdge& wall) {
    return DividerElement{kAcWallElement, wall, usesSecondStructure(wall.ownerId(), floorSide), 0};
  };
  const auto slab = [&](std::int32_t index, std::int32_t structure) {
    return DividerElement{k, WallEdge(), index, structure};
  };
  const std::vector<RoomSlabPart>& partsA = roomA->parts(floorSide);
  const std::vector<RoomSlabPart>& partsB = roomB->parts(floorSide);
  const SlabPartList& regionsA = floorSide ? nodeA.floorParts : nodeA.ceilingParts;
  const SlabPartList& regionsB = floorSide ? nodeB.floorParts : nodeB.ceilingParts;
  const std::size_t nA = partsA.size(), nB = partsB.size();
  const std::int32_t wholeA = floorSide ? roomA->getFloorStructureKey() : roomA->getCeilingStructureKey();
  const std::int32_t wholeB = floorSide ? roomB->getFloorStructureKey() : roomB->getCeilingStructureKey();

  // Two whole slabs meet along the entire divider, so chain edges of 200 and 150 give a single
  // junction of 350. A side without structure gives none.
  if (nA == 0 && nB == 0) {
    if (wholeA <= 0 || wholeB <= 0) return;
    double length = 0.0;
    for (const WallEdge& c : chain) length += c.getSegment().length();
    junctions.push_back({slab(0, wholeA), slab(0, wholeB), OdString(), length});
    return;
  }
  // Only a room without parts needs a whole structure here; a room with parts is judged part by
  // part.
  if ((nA == 0 && wholeA < 1) || (nB == 0 && wholeB < 1)) return;

  // Parts on one side only (room A's, or room B's when mirrored) against the other room's whole
  // slab: a part without structure meets the slab through the walls of its linked room.
  const auto oneSideParts = [&](const WallEdge& c, const std::vector<RoomSlabPart>& parts, const SlabPartList& regions,
                                const VhRoomObj& partsRoom, std::int32_t whole, bool mirrored) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::shared_ptr<Boundary> region = findSlabPartRegion(regions, static_cast<std::uint32_t>(i));
      if (!usablePart(parts[i], region)) continue;
      const std::int32_t s = parts[i].getStructureKey();
      for (const OdGeLineSeg2d& g : edgesOfChainInPart(c, *region)) {
        // The part's element is swapped to second place when the parts are room B's, which keeps
        // room A first.
        const auto add = [&](const DividerElement& own, double length) {
          addJunctionMerged(junctions, mirrored ? DividerJunction{slab(0, whole), own, OdString(), length}
                                                : DividerJunction{own, slab(0, whole), OdString(), length});
        };
        if (s < 1) {
          // The junction length is each wall's own overlap with the stretch, not the length of the
          // stretch.
          for (const auto& [wall, l] : findSupportingWalls(context, partsRoom, upward, g, kAcSupportDistance))
            add(wallSide(wall), l);
        } else {
          add(slab(static_cast<std::int32_t>(i), s), g.length());
        }
      }
    }
  };
  for (const WallEdge& c : chain) {
    if (nA > 0 && nB > 0) {
      for (std::size_t i = 0; i < nA; ++i) {
        const std::shared_ptr<Boundary> regionA = findSlabPartRegion(regionsA, static_cast<std::uint32_t>(i));
        if (!usablePart(partsA[i], regionA)) continue;
        const std::int32_t sA = partsA[i].getStructureKey();
        for (const OdGeLineSeg2d& d : edgesOfChainInPart(c, *regionA)) {
          for (std::size_t j = 0; j < nB; ++j) {
            const std::shared_ptr<Boundary> regionB = findSlabPartRegion(regionsB, static_cast<std::uint32_t>(j));
            // Two locked parts form no junction. As a key of 0 implies locked, at most one of sA
            // and sB can be 0 from here on.
            if (!usablePart(partsB[j], regionB) || (partsA[i].locked && partsB[j].locked)) continue;
            const std::int32_t sB = partsB[j].getStructureKey();
            for (const WallEdge& e : regionB->edges) {
              if (e.ownerId() != c.ownerId()) continue;
              // This leaves what both parts share of the chain edge: on an edge from 0 to 500,
              // part A over 0 to 300 and part B over 200 to 500 give d = 0 to 300 and s = 200 to
              // 300, a length of 100.
              const OdGeLineSeg2d s = collinearOverlap(d, e.getSegment(), VhGeometric::zero_CmTol);
              if (s.length() < kAcMinLength) continue;
              const auto ji = static_cast<std::int32_t>(i), jj = static_cast<std::int32_t>(j);
              if (sA == 0) {
                for (const auto& [wall, l] : findSupportingWalls(context, *roomA, upward, s, kAcSupportDistance))
                  addJunctionMerged(junctions, {wallSide(wall), slab(jj, sB), OdString(), l});
              } else if (sB != 0) {
                addJunctionMerged(junctions, {slab(ji, sA), slab(jj, sB), OdString(), s.length()});
              } else {
                // Here sB is 0, so the walls come from the room linked to room B and take the
                // second place.
                for (const auto& [wall, l] : findSupportingWalls(context, *roomB, upward, s, kAcSupportDistance))
                  addJunctionMerged(junctions, {slab(ji, sA), wallSide(wall), OdString(), l});
              }
            }
          }
        }
      }
    } else if (nA > 0) {
      oneSideParts(c, partsA, regionsA, *roomA, wholeB, false);
    } else {
      // The case without parts on either side has returned already, so room B has parts here.
      oneSideParts(c, partsB, regionsB, *roomB, wholeA, true);
    }
  }
}
