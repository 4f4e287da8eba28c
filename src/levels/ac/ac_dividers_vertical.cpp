// The divider list over the storeys of a document and its vertical half: runs of divider walls
// between a conditioned room and another conditioned room of the same storey, each with its wall
// elements, its corner junctions at both ends, its ends trimmed at the corner walls and its slab
// junctions along its length.
#include <algorithm>
#include <cmath>

#include "elements/vh_wall_obj.h"
#include "geometry/planar/graph_wall_edge.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/ac/ac_divider_records.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_obj.h"

namespace {

using RoomNodeMap = std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>;

// Builds the whole divider list. buildDividerList visits the room nodes, passes each loop of a
// room's region to collectVerticalDividers and then the node to the horizontal analysis. The
// vertical part walks the loop, gathers consecutive divider walls facing the same room into a
// chain and turns each chain into a record. The order within a chain matters: corners are found
// from the untrimmed end edges, their result shortens the chain, and the slab junctions are
// measured on what remains. The walk moves its cursor and its end as it goes, so an edge taken
// into one chain does not start another.
bool isConditionedRoom(const OdDbObjectId& id) {
  VhRoomObjPtr room = openAcRoom(id);
  return !room.isNull() && room->isConditioned();
}

// Whether the edge continues a run toward room B: a divider wall with room B's region across.
bool continuesRun(const WallEdge& edge, const OdDbObjectId& roomA, const OdDbObjectId& roomB) {
  // The run depends on the room across, not on the wall: it ends where the neighbour changes, even
  // if the same wall goes on.
  const std::shared_ptr<RoomBoundary> across = findRegionAcross(edge, roomA);
  if (!across || across->roomIds.empty() || across->roomIds[0] != roomB) return false;
  return isDividerWall(edge.ownerId());
}

// The trim of a divider end for the corner code: half of it is taken off the end.
double cornerTrim(int code, const WallEdge& flankA, const WallEdge& flankB) {
  // The full width is returned and the caller halves it. Flank walls of 0.30 and 0.20 give 0.30
  // for a continuous corner, so 0.15 comes off the divider; the room codes take the width of a
  // single flank, the one the divider does not run on into.
  switch (code) {
    case 1:
    case 2: return std::max(wallWidthOf(flankB.ownerId()), wallWidthOf(flankA.ownerId()));
    case kAcCodeRoomB: return wallWidthOf(flankA.ownerId());
    case kAcCodeRoomA: return wallWidthOf(flankB.ownerId());
    default: return 0.0;
  }
}

// One end of the divider: its corner junctions appended with their key; the trim, 0 when the end
// has no corner.
double dividerCorner(const std::vector<WallEdge>& loop, const WallEdge& endEdge, bool atEnd,
                     const WallEdgeLoops& prunedA, const std::vector<WallEdge>& loopB, const WallEdgeLoops& prunedB,
                     bool loopBForward, double roomHeight, const VhAcDefJoints& joints, DividerRecord& record) {
  WallEdge flankA, flankB;
  const bool foundA = atEnd ? findNextBoundingEdge(loop, endEdge, prunedA, kAcMinLength, flankA)
                            : findPreviousBoundingEdge(loop, endEdge, prunedA, kAcMinLength, flankA);
  // Room B's flank: from the end edge as loop B has it, the first owned edge in B.
  const bool foundB = loopBForward ? findNextBoundingEdge(loopB, endEdge, prunedB, kAcMinLength, flankB)
                                   : findPreviousBoundingEdge(loopB, endEdge, prunedB, kAcMinLength, flankB);
  // Without a flank in both rooms there is no corner: nothing is recorded and the end keeps its
  // length.
  if (!foundA || !foundB) return 0.0;
  std::vector<DividerJunction> corner;
  // Success does not promise junctions: when no band has a structure on both sides the list is
  // empty, yet the end is still classified and trimmed.
  if (!buildCornerJunctions(flankA, flankB, atEnd, roomHeight, corner)) return 0.0;
  const int code = classifyCorner(endEdge, flankA, flankB, atEnd);
  for (DividerJunction& j : corner) {
    j.key = makeJointKey(joints.code1, code, joints.code2);
    record.junctions.push_back(std::move(j));
  }
  return cornerTrim(code, flankA, flankB);
}

// A wall on side A gives the room A code here, whereas horizontalCode gives the room B code for a
// wall on side A, so the two functions cannot be swapped.
int slabJunctionCode(const DividerJunction& j) {
  if (j.sideA.kind == kAcWallElement) return kAcCodeRoomA;
  if (j.sideB.kind == kAcWallElement) return kAcCodeRoomB;
  return kAcCodeContinuous;
}

}  // namespace

// Returns the first region on the edge that holds exactly one room, neither null nor the given
// one, and conditioned. Callers rely on this when they read roomIds[0] of the result.
std::shared_ptr<RoomBoundary> findRegionAcross(const WallEdge& edge, const OdDbObjectId& roomId) {
  const std::shared_ptr<GraphWallEdge>& graphEdge = edge.graphEdge();
  if (!graphEdge) return {};
  for (const std::shared_ptr<Boundary>& region : graphEdge->regions) {
    auto rooms = std::dynamic_pointer_cast<RoomBoundary>(region);
    if (!rooms || rooms->roomIds.size() != 1) continue;
    const OdDbObjectId other = rooms->roomIds[0];
    if (other.isNull() || other == roomId) continue;
    if (isConditionedRoom(other)) return rooms;
  }
  return {};
}

// Either structure of a two-part wall can make it a divider; for other wall types the second
// structure is not looked at.
bool isDividerWall(const OdDbObjectId& wallId) {
  VhWallObjPtr wall = openListedWall(wallId);
  if (wall.isNull()) return false;
  const OdDbDatabase* pDb = wall->database();
  const int kind = wall->structureKind();
  if (isAcStructure(pDb, wall->structureNumber(), kind, kAcDividerFlag)) return true;
  return wall->wallType() == VhWallObj::kSlopedTop &&
         isAcStructure(pDb, wall->secondStructureNumber(), kind, kAcDividerFlag);
}

// Splits the room height at the corner into bands, one for each pair of wall parts that meet, with
// the band's height as the junction length. The index is 0 for a wall's lower part and 1 for the
// part above its height at the joint. Returns false only when a flank has no wall to open.
bool buildCornerJunctions(const WallEdge& flankA, const WallEdge& flankB, bool atEnd, double roomHeight,
                          std::vector<DividerJunction>& junctions) {
  if (flankA.ownerId().isNull() || flankB.ownerId().isNull()) return false;
  VhWallObjPtr wallA = openListedWall(flankA.ownerId());
  VhWallObjPtr wallB = openListedWall(flankB.ownerId());
  if (wallA.isNull() || wallB.isNull()) return false;
  const double x = roomHeight;
  // The lowest band starts with the full room height and is cut down below as upper bands are
  // split off; it is added last.
  DividerJunction base{{kAcWallElement, flankA, 0, 0}, {kAcWallElement, flankB, 0, 0}, OdString(), x};
  std::vector<DividerJunction> bands;
  const auto band = [&](std::int32_t indexA, std::int32_t indexB, double length) {
    bands.push_back({{kAcWallElement, flankA, indexA, 0}, {kAcWallElement, flankB, indexB, 0}, OdString(), length});
  };
  // Flank A follows the divider at its end, so it starts at the joint; at the divider's start it
  // comes before it and ends there.
  const OdGePoint2d joint = atEnd ? flankA.getSegment().startPoint() : flankA.getSegment().endPoint();
  const int tA = wallA->wallType(), tB = wallB->wallType();
  constexpr int kTwoPart = VhWallObj::kSlopedTop;
  // Two ordinary walls have no height to split at. The empty branch keeps them out of the last
  // one, which handles the two-part pairs.
  if (tA == VhWallObj::kOrdinary && tB == VhWallObj::kOrdinary) {
  } else if (tA == kTwoPart && tB == VhWallObj::kOrdinary) {
    // With a room height of 3.0 and a lower part of 2.2 at the joint, the upper part gets 0.8 and
    // the base keeps 2.2.
    const double w = wallA->heightAt(joint);
    if (x > w) {
      band(1, 0, x - w);
      base.length = w;
    }
  } else if (tA == VhWallObj::kOrdinary && tB == kTwoPart) {
    const double w = wallB->heightAt(joint);
    if (x > w) {
      band(0, 1, x - w);
      base.length = w;
    }
  } else {
    // For a height of 3.0 with b at 2.4 and c at 2.0, the upper parts meet over 0.6, A's lower
    // part meets B's upper part over 0.4, and the base keeps 2.0, which adds up to 3.0 again.
    const double b = wallA->heightAt(joint), c = wallB->heightAt(joint), m = std::max(b, c);
    if (x > m) {
      const double d = std::fabs(b - c);
      // Heights this close count as equal, which avoids a sliver junction between them.
      if (d < kAcMinLength) {
        band(1, 1, x - b);
        base.length = b;
      } else {
        band(1, 1, x - m);
        if (b > c) band(0, 1, d);
        else band(1, 0, d);
        base.length = std::min(b, c);
      }
    }
  }
  bands.push_back(base);
  for (const DividerJunction& j : bands)
    if (j.sideA.hasStructure() && j.sideB.hasStructure()) junctions.push_back(j);
  return true;
}

// Decides which two of the three walls at the joint run most nearly straight on, by the widest
// angle between them. The flanks give the continuous code, the divider with flank B the room B
// code, and the divider with flank A the room A code.
int classifyCorner(const WallEdge& divider, const WallEdge& flankA, const WallEdge& flankB, bool atEnd) {
  OdGeVector2d u = divider.getSegment().direction();
  OdGeVector2d a = flankA.getSegment().direction();
  OdGeVector2d b = flankB.getSegment().direction();
  // All three directions must point away from the joint before angles are compared. At the end
  // flank A already does, so the other two are turned; at the start only flank A is.
  if (atEnd) {
    u = -u;
    b = -b;
  } else {
    a = -a;
  }
  const double c = a.angleTo(b), d = u.angleTo(a), e = u.angleTo(b);
  // In a T joint the flanks are 180 degrees apart and the divider is 90 from each, so c wins. Ties
  // also go to this code, as when all three angles are 120.
  if (c >= d && c >= e) return kAcCodeContinuous;
  if (d <= e && c <= e) return kAcCodeRoomB;
  return kAcCodeRoomA;
}

void collectVerticalDividers(const AcAnalysisContext& context, const RoomNodeMap& roomNodes, const RoomNode& node,
                             const std::vector<WallEdge>& loop, bool isHole, std::vector<DividerRecord>& dividers) {
  if (node.roomId.isNull() || !node.ownRegion || !context.joints) return;
  VhRoomObjPtr roomA = openAcRoom(node.roomId);
  if (roomA.isNull() || !roomA->isConditioned()) return;
  const VhAcDefJoints& joints = *context.joints;
  const WallEdgeLoops prunedA = prunedLoopsOf(*node.ownRegion);
  const OdDbObjectId roomAId = node.roomId;

  // The end of the scan moves back when edges at the loop's tail are taken into the first chain.
  std::size_t scanEnd = loop.size();
  // A loop may begin in the middle of a run. Only the first edge with an owner can have a run
  // reaching back over the loop's end, so only there is the tail searched.
  std::size_t firstOwned = loop.size();
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (!loop[i].ownerId().isNull()) {
      firstOwned = i;
      break;
    }
  for (std::size_t cursor = 0; cursor < scanEnd; ++cursor) {
    const WallEdge& e = loop[cursor];
    if (e.ownerId().isNull() || !isDividerWall(e.ownerId())) continue;
    const std::shared_ptr<RoomBoundary> across = findRegionAcross(e, roomAId);
    if (!across) continue;
    const OdDbObjectId roomBId = across->roomIds[0];
    const auto nodeBIt = roomNodes.find(roomBId);
    const std::vector<std::vector<WallEdge>> loopsB = allLoopsOf(*across);
    // Room B's loop is found by the shared owner wall. The index past the last loop means not
    // found, 0 is the outer loop and anything higher is a hole.
    std::size_t loopBIndex = loopsB.size();
    for (std::size_t k = 0; k < loopsB.size() && loopBIndex == loopsB.size(); ++k)
      for (const WallEdge& b : loopsB[k])
        if (b.ownerId() == e.ownerId()) {
          loopBIndex = k;
          break;
        }
    if (nodeBIt == roomNodes.end() || !nodeBIt->second || loopBIndex == loopsB.size()) continue;
    const RoomNode& nodeB = *nodeBIt->second;
    const std::vector<WallEdge>& loopB = loopsB[loopBIndex];
    const bool isHoleB = loopBIndex > 0;
    if (!nodeB.ownRegion) continue;
    VhRoomObjPtr roomB = openAcRoom(roomBId);
    if (roomB.isNull() || !roomB->isConditioned() || roomB->isExcludedFromChecks()) continue;
    const WallEdgeLoops prunedB = prunedLoopsOf(*nodeB.ownRegion);

    // The chain: edges before the loop's end that continue it are put in front (and are not
    // scanned again), then the run forward.
    std::vector<WallEdge> chain;
    // In a loop of six where edges 5, 0 and 1 face room B, the scan at 0 takes 5, sets the end to
    // 5 and stops at 4. The forward walk then adds 1, giving the chain 5, 0, 1 in loop order.
    if (cursor == firstOwned) {
      for (std::size_t back = loop.size(); back-- > cursor + 1;) {
        const WallEdge& p = loop[back];
        if (p.ownerId().isNull()) continue;
        if (!continuesRun(p, roomAId, roomBId)) break;
        chain.insert(chain.begin(), p);
        scanEnd = back;
      }
    }
    chain.push_back(e);
    for (std::size_t next = cursor + 1; next < scanEnd; ++next) {
      const WallEdge& n = loop[next];
      // Edges without an owner are passed over and do not break the run.
      if (n.ownerId().isNull()) continue;
      if (!continuesRun(n, roomAId, roomBId)) break;
      chain.push_back(n);
      // Moving the cursor along stops the outer loop from starting a second record on an edge of
      // this chain.
      cursor = next;
    }

    DividerRecord record;
    record.roomAId = roomAId;
    record.roomAGroupId = context.groupOf(*roomA);
    roomZoneAndNumber(context, roomA.get(), record.zoneNumberA, record.numberA);
    record.roomBId = roomBId;
    record.roomBGroupId = context.groupOf(*roomB);
    roomZoneAndNumber(context, roomB.get(), record.zoneNumberB, record.numberB);
    double longest = 0.0, total = 0.0;
    OdDbObjectId longestWall;
    for (const WallEdge& c : chain) {
      const double length = c.getSegment().length();
      total += length;
      const OdDbObjectId owner = c.ownerId();
      // A wall missing from either room's pruned loops gives no element and no side values, but
      // its length has already been added to the total and it stays in the chain.
      if (!prunedA.containsObject(owner) || !prunedB.containsObject(owner)) continue;
      VhWallObjPtr wall = openListedWall(owner);
      if (wall.isNull()) continue;
      // A two-part wall can give two elements on the same edge, index 0 for its first structure
      // and 1 for its second.
      if (wall->structureNumber() > 0) record.addWall(c, 0);
      if (wall->wallType() == VhWallObj::kSlopedTop && wall->secondStructureNumber() > 0) record.addWall(c, 1);
      if (length > longest) {
        longest = length;
        longestWall = owner;
      }
    }
    // Nothing has been appended yet, so a run without elements or of negligible length leaves no
    // trace in the list.
    if (record.elements.empty() || total < kAcMinLength) continue;
    if (VhWallObjPtr w = openListedWall(longestWall); !w.isNull()) {
      record.sideValueA = w->valueTowardRoom(roomAId);
      record.sideValueB = w->valueAwayFromRoom(roomAId);
    }

    double startTrim = 0.0, endTrim = 0.0;
    OdGePoint2d crossing;
    // A run whose first and last edges meet goes all the way round and has no ends, so it gets no
    // corners and no trim. Three edges are required because two neighbouring edges meet at their
    // common point anyway.
    const bool closed = chain.size() >= 3 && chain.front().getSegment().intersectWith(
                                                 chain.back().getSegment(), crossing, VhGeometric::zero_MmTol);
    if (!closed) {
      const double height = roomA->getHeight();
      // Between two outer loops room A's next edge pairs with room B's previous one at the
      // divider's end. When either loop is a hole, the walk in loop B is reversed; the start of
      // the divider takes the opposite direction in both cases.
      const bool forwardB = isHole || isHoleB;
      endTrim = dividerCorner(loop, chain.back(), true, prunedA, loopB, prunedB, forwardB, height, joints, record);
      startTrim =
          dividerCorner(loop, chain.front(), false, prunedA, loopB, prunedB, !forwardB, height, joints, record);
    }
    // This has to follow the corner search, which looks up the end edges in the loops. In a chain
    // of one edge both trims act on that same edge.
    shortenWallEdge(chain.front(), startTrim / 2.0, true);
    shortenWallEdge(chain.back(), endTrim / 2.0, false);

    std::vector<DividerJunction> slabs;
    // Floor and ceiling junctions are gathered along the trimmed chain, so the stretches taken up
    // by the corner walls are not measured.
    collectSlabJunctions(context, true, node, nodeB, chain, slabs);
    collectSlabJunctions(context, false, node, nodeB, chain, slabs);
    for (DividerJunction& j : slabs) {
      j.key = makeJointKey(joints.code1, slabJunctionCode(j), joints.code2);
      record.junctions.push_back(std::move(j));
    }
    dividers.push_back(std::move(record));
  }
}

// The list comes out storey by storey and, within a storey, in the handle order of the rooms, each
// room's vertical records before its horizontal ones. Two rooms sharing a divider can each list it
// from their own side.
std::vector<DividerRecord> buildDividerList(const AcAnalysisContext& context) {
  std::vector<DividerRecord> dividers;
  forEachRoomNode(context, [&](const RoomNodeMap& nodes, const RoomNode& node) {
    if (!node.roomId.isNull() && node.ownRegion) {
      // The outer loop comes first, so any later index marks a hole.
      const std::vector<std::vector<WallEdge>> loops = allLoopsOf(*node.ownRegion);
      for (std::size_t k = 0; k < loops.size(); ++k) collectVerticalDividers(context, nodes, node, loops[k], k > 0, dividers);
    }
    // Called without a test because it checks the room id and the region itself.
    collectHorizontalDividers(context, node, dividers);
  });
  return dividers;
}
