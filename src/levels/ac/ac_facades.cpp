// The facade list: runs of facade walls along a room's boundary loops with no other room beyond,
// linked walls, each wall part an element trimmed at its corners with its flanking and slab
// contacts, and the horizontal facade of a room's ceiling (whose faces wait for the room
// envelope).
#include <algorithm>
#include <cmath>

#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/graph_wall_edge.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/ac/ac_facade_records.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/index_tags.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_obj.h"

namespace {

// A wall counts when either of its structures has the facade flag. The second structure is looked
// at only for a sloped-top wall, and both results are reported separately because the caller
// builds one element per flagged part.
bool isFacadeWall(const VhWallObj& wall, bool& mainFacade, bool& secondFacade) {
  const OdDbDatabase* pDb = wall.database();
  const int kind = wall.structureKind();
  mainFacade = isAcStructure(pDb, wall.structureNumber(), kind, kAcFacadeFlag);
  secondFacade = wall.wallType() == VhWallObj::kSlopedTop &&
                 isAcStructure(pDb, wall.secondStructureNumber(), kind, kAcFacadeFlag);
  return mainFacade || secondFacade;
}

// A wall that cannot be opened reads as 0, so it carries no link and no given value.
std::int32_t optionBits(const OdDbObjectId& wallId) {
  VhWallObjPtr wall = openListedWall(wallId);
  return wall.isNull() ? 0 : wall->extraCode();
}

// Edges without an owning wall are passed over. The loop's size means that no edge has an owner.
std::size_t firstOwnedEdge(const std::vector<WallEdge>& loop) {
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (!loop[i].ownerId().isNull()) return i;
  return loop.size();
}

std::size_t lastOwnedEdge(const std::vector<WallEdge>& loop) {
  for (std::size_t i = loop.size(); i-- > 0;)
    if (!loop[i].ownerId().isNull()) return i;
  return loop.size();
}

// Whether the edge's linked lookup names the target edge.
bool linksTo(const OdDbObjectId& roomId, const std::vector<WallEdge>& loop, std::size_t edge, std::size_t target) {
  std::size_t next = 0;
  bool wrapped = false;
  // A wall linked alone reports the loop's size as its next edge, so it never matches a real
  // target index.
  return findLinkedFacadeEdge(roomId, loop, edge, next, wrapped) && next == target;
}

// True for a wall linked alone as well as for a linked pair, so neither kind is drawn into an
// ordinary run.
bool carriesLink(const OdDbObjectId& roomId, const std::vector<WallEdge>& loop, std::size_t edge) {
  std::size_t next = 0;
  bool wrapped = false;
  return findLinkedFacadeEdge(roomId, loop, edge, next, wrapped);
}

// One run of facade edges from the cursor (indexes into the loop).
std::vector<std::size_t> collectFacadeRun(const OdDbObjectId& roomId, const std::vector<WallEdge>& loop,
                                          std::size_t& cursor, std::size_t& end, bool& linked) {
  // The cursor and the end both belong to the caller's scan: the cursor moves to the last edge
  // taken going forward, and the end drops to the first edge taken from the loop's tail. An empty
  // run means that the start edge is left to a run that begins later in the loop.
  const std::size_t c = cursor;
  std::vector<std::size_t> run{c};
  linked = false;
  std::size_t next = 0;
  bool wrapped = false;
  // A linked run holds one edge, or a pair, and never grows by direction or text.
  if (findLinkedFacadeEdge(roomId, loop, c, next, wrapped)) {
    linked = true;
    if (next < loop.size()) {
      run.push_back(next);
      std::size_t onward = 0;
      bool onwardWrapped = false;
      const bool linksOn = findLinkedFacadeEdge(roomId, loop, next, onward, onwardWrapped);
      // The partner is passed over only when it has no further partner of its own. With A, B and C
      // linked in a row, A gives A-B and leaves the cursor, so B gives B-C, and then C is skipped.
      // After a wrap the partner lies before the cursor, and moving there would repeat the scan.
      if (!wrapped && (!linksOn || onward == loop.size())) cursor = next;
    } else if (c == firstOwnedEdge(loop)) {
      const std::size_t p = lastOwnedEdge(loop);
      // When the loop's last owned edge links round to this first one, the wrapped pair found at
      // the end of the scan already includes it, so it gets no record of its own here.
      if (p != c && isFacadeEdge(loop[p], roomId) && linksTo(roomId, loop, p, c)) run.clear();
    }
    return run;
  }
  // A facade may run across the point where the loop starts, so from the first owned edge the
  // search also goes backward from the loop's tail. Edges without an owner do not interrupt it.
  if (c == firstOwnedEdge(loop)) {
    for (std::size_t p = loop.size(); p-- > c + 1;) {
      if (loop[p].ownerId().isNull()) continue;
      if (isFacadeEdge(loop[p], roomId) && linksTo(roomId, loop, p, c)) {
        run.clear();
        break;
      }
      if (!isFacadeEdge(loop[p], roomId) || !isSameFacade(loop[c], loop[run.front()], loop[p])) break;
      if (carriesLink(roomId, loop, p)) break;
      // Inserting at the front keeps the run in loop order. In a loop of 8 with edges 6 and 7
      // continuing edge 0, the run becomes 6, 7, 0 and the end becomes 6, so the caller does not
      // visit those two again.
      run.insert(run.begin(), p);
      end = p;
    }
  }
  if (run.empty()) return run;
  // The forward search stops at the reduced end, so edges already taken from the tail cannot enter
  // the run twice.
  for (std::size_t e = c + 1; e < end; ++e) {
    if (loop[e].ownerId().isNull()) continue;
    if (!isFacadeEdge(loop[e], roomId) || !isSameFacade(loop[run.front()], loop[run.back()], loop[e])) break;
    if (carriesLink(roomId, loop, e)) break;
    run.push_back(e);
    cursor = e;
  }
  return run;
}

// The band of the element against the flanking wall at its start (end) side.
bool addFlankingContacts(FacadeElement& element, const VhWallObj& wall, const WallEdge& neighbour, bool atEnd,
                         double x) {
  // Loop edges follow one another, so the corner is the neighbour's start point at this element's
  // end, and its end point at this element's start.
  const OdGePoint2d joint = atEnd ? neighbour.getSegment().startPoint() : neighbour.getSegment().endPoint();
  const bool twoPart = wall.wallType() == VhWallObj::kSlopedTop;
  // The element covers the band from e to c at the corner. For a two-part wall whose lower part
  // reaches 250 under a total of 400, part 0 covers 0 to 250 and part 1 covers 250 to 400. A wall
  // of any other type has no part 1.
  double c = twoPart ? std::min(x, wall.heightAt(joint)) : x;
  double e = 0.0;
  if (element.index == 1) {
    if (!twoPart) return false;
    e = c;
    c = x;
  }
  const double d = c - e;
  if (d < kAcMinLength) return false;
  VhWallObjPtr other = openListedWall(neighbour.ownerId());
  if (other.isNull()) return false;
  const auto contact = [&](std::int32_t index, double length) {
    FacadeContact k;
    k.kind = kAcWallElement;
    k.edge = neighbour;
    k.index = index;
    k.length = length;
    element.contacts.push_back(k);
  };
  // The result is true even if the neighbour has no structure and no contact was added. False is
  // returned only before anything is added, so the caller can then skip the keys.
  if (other->wallType() == VhWallObj::kOrdinary) {
    if (other->structureNumber() >= 1) contact(0, d);
    return true;
  }
  if (other->wallType() == VhWallObj::kSlopedTop) {
    // The neighbour's own split at g divides the band between its two parts. For a band of 250 to
    // 400 and g at 300, its part 0 gets 50 and its part 1 gets 100. Differences up to kAcMinLength
    // do not count as an overlap.
    const double g = other->heightAt(joint);
    if (e < g - kAcMinLength && other->structureNumber() > 0) contact(0, std::min(g - e, d));
    if (c > g + kAcMinLength && other->secondStructureNumber() >= 1) contact(1, std::min(c - g, d));
    return true;
  }
  return false;
}

// The floor (ceiling) slab along the element.
void addSlabContacts(const AcAnalysisContext& context, bool floorSide, const RoomNode& node, const VhRoomObj& room,
                     const VhWallObj& wall, FacadeElement& element) {
  // The floor meets only the lower part of a wall, and the ceiling meets only the upper part of a
  // sloped-top wall, so the other combinations add nothing.
  if (floorSide && element.index != 0) return;
  if (!floorSide && element.index == 0 && wall.wallType() == VhWallObj::kSlopedTop) return;
  if (!floorSide) {
    VhLevelObjManager* manager = context.manager(room.levelId());
    if (manager && !manager->roofLinks().empty()) {
      // Under roofs the ceiling side is what the envelope's top faces give along the wall's face
      // toward the room.
      const OdGeLineSeg2d e = element.edge.getSegment();
      const double w = wallWidthOf(element.edge.ownerId());
      const OdGeVector2d n = outwardNormalOfRoomSide(e, w, node);
      const OdGeLineSeg2d line(e.startPoint() - n * (w / 2.0), e.endPoint() - n * (w / 2.0));
      double startHeight = 0.0, endHeight = 0.0;
      for (const FaceContact& f : collectEnvelopeFaceContacts(room, line, startHeight, endHeight)) {
        // Faces without a structure cannot form a contact.
        if (f.structure <= 0) continue;
        FacadeContact k;
        k.kind = kAcCeilingElement;
        k.index = f.classValue;
        k.structure = f.structure;
        k.length = f.length;
        k.value = f.secondValue;
        k.secondStructure = f.secondStructure;
        // Several faces can stem from the same slab or slope, so equal ones become one contact
        // with the summed length: pieces of 120 and 80 give 200. The values are compared exactly,
        // and any difference keeps the contacts apart.
        const auto same = std::find_if(element.contacts.begin(), element.contacts.end(), [&](const FacadeContact& c) {
          return c.kind == k.kind && c.index == k.index && c.structure == k.structure && c.value == k.value &&
                 c.secondStructure == k.secondStructure && c.edge.ownerId().isNull();
        });
        if (same != element.contacts.end())
          same->length += k.length;
        else
          element.contacts.push_back(k);
      }
      // Under roofs the room's ceiling parts and its single ceiling structure are not consulted,
      // even when no face was found.
      return;
    }
  }
  const std::uint8_t kind = floorSide ? kAcFloorElement : kAcCeilingElement;
  const std::vector<RoomSlabPart>& parts = room.parts(floorSide);
  const OdGeLineSeg2d segment = element.edge.getSegment();
  if (!parts.empty()) {
    const SlabPartList& regions = floorSide ? node.floorParts : node.ceilingParts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // The part's index in the room is also the key to its region in the node. A part without a
      // region or without a structure adds no contact.
      const std::shared_ptr<Boundary> region = findSlabPartRegion(regions, static_cast<std::uint32_t>(i));
      const std::int32_t structure = parts[i].getStructureKey();
      if (!region || structure <= 0) continue;
      for (const WallEdge& edge : region->edges) {
        if (edge.ownerId() != element.edge.ownerId()) continue;
        // Only the stretch shared by the slab's edge and the element counts. An element from 0 to
        // 500 and a slab edge from 200 to 700 give a contact of 300. Each overlapping edge makes
        // its own contact, without merging.
        const OdGeLineSeg2d common = collinearOverlap(edge.getSegment(), segment, VhGeometric::zero_CmTol);
        if (common.length() <= 0.0) continue;
        FacadeContact k;
        k.kind = kind;
        k.index = static_cast<std::int32_t>(i);
        k.structure = structure;
        k.length = common.length();
        if (!floorSide) {
          k.value = parts[i].furtherValue;
          k.secondStructure = parts[i].getStructureKey2();
        }
        element.contacts.push_back(k);
      }
    }
    return;
  }
  // Without parts, one slab covers the whole room, so the contact keeps index 0 and runs along the
  // element's full length, which the caller has already trimmed at the corners.
  const std::int32_t structure = floorSide ? room.getFloorStructureKey() : room.getCeilingStructureKey();
  if (structure < 1) return;
  FacadeContact k;
  k.kind = kind;
  k.structure = structure;
  k.length = segment.length();
  if (!floorSide) {
    k.value = room.getCeilingValue2();
    k.secondStructure = room.getCeilingStructureKey2();
  }
  element.contacts.push_back(k);
}

// The heights of the wall line under the roofs (along the wall's face toward the room, above the
// level); the room's height without roofs or where no face meets the line's ends.
void roofHeightsAlongEdge(const AcAnalysisContext& context, const VhRoomObj& room, const VhWallObj& wall,
                          const OdGeLineSeg2d& edge, double& startHeight, double& endHeight) {
  startHeight = endHeight = room.getHeight();
  VhLevelObjManager* manager = context.manager(room.levelId());
  if (!manager || manager->roofLinks().empty()) return;
  const OdGeVector2d towardRoom = wall.normalAwayFromRoom(room.objectId()) * -(wall.width() / 2.0);
  // Only the two heights are wanted here, so the returned contacts are dropped. The heights set
  // above remain wherever the call does not replace them.
  collectEnvelopeFaceContacts(room, OdGeLineSeg2d(edge.startPoint() + towardRoom, edge.endPoint() + towardRoom),
                              startHeight, endHeight);
}

// Sets the key on the contacts added since the given position, so those keyed earlier, such as the
// flanking ones, keep theirs.
void keyContactsFrom(FacadeElement& element, std::size_t from, const OdString& key) {
  for (std::size_t i = from; i < element.contacts.size(); ++i) element.contacts[i].key = key;
}

}  // namespace

bool isFacadeEdge(const WallEdge& edge, const OdDbObjectId& roomId) {
  const OdDbObjectId owner = edge.ownerId();
  if (owner.isNull()) return false;
  VhWallObjPtr wall = openListedWall(owner);
  bool mainFacade = false, secondFacade = false;
  if (wall.isNull() || !isFacadeWall(*wall, mainFacade, secondFacade)) return false;
  if (!edge.graphEdge()) return false;
  // Each region at the edge that names rooms must name exactly this one. This room on one side and
  // a region without rooms on the other gives true; a second room in either region gives false,
  // and so does an edge where no region names a room.
  bool listed = false;
  for (const std::shared_ptr<Boundary>& region : edge.graphEdge()->regions) {
    auto rooms = std::dynamic_pointer_cast<RoomBoundary>(region);
    if (!rooms || rooms->roomIds.empty()) continue;
    if (rooms->roomIds.size() != 1 || rooms->roomIds[0] != roomId) return false;
    listed = true;
  }
  return listed;
}

bool isSameFacade(const WallEdge& first, const WallEdge& last, const WallEdge& candidate) {
  VhWallObjPtr l = openListedWall(last.ownerId());
  VhWallObjPtr k = openListedWall(candidate.ownerId());
  const OdString lt = l.isNull() ? OdString() : l->getFirstText();
  const OdString kt = k.isNull() ? OdString() : k->getFirstText();
  // Once either wall has a text, the texts alone decide, ignoring case. A wall with a text and one
  // without are therefore different facades, even in a straight line.
  if (!lt.isEmpty() || !kt.isEmpty()) return lt.iCompare(kt) == 0;
  const OdGeVector2d dk = candidate.getSegment().direction();
  // Comparing with both ends of the run limits the total turn as well as the single step. If the
  // limit were 10 degrees, walls turning by 4 each would stop at 12 from the first, although the
  // last step is only 4.
  return first.getSegment().direction().angleTo(dk) < kAcSameFacadeAngle &&
         last.getSegment().direction().angleTo(dk) < kAcSameFacadeAngle;
}

bool findLinkedFacadeEdge(const OdDbObjectId& roomId, const std::vector<WallEdge>& loop, std::size_t edge,
                          std::size_t& next, bool& wrapped) {
  const std::int32_t bits = optionBits(loop[edge].ownerId());
  if ((bits & (kFacadeLinkNext | kFacadeLinkAlone)) == 0) return false;
  if (bits & kFacadeLinkNext) {
    const std::size_t n = loop.size();
    std::size_t found = n;
    bool didWrap = false;
    // The search takes the nearest following edge that has an owner and is long enough, and turns
    // to the loop's beginning only when none is left ahead.
    for (std::size_t i = edge + 1; i < n && found == n; ++i)
      if (!loop[i].ownerId().isNull() && loop[i].getSegment().length() >= kAcMinLength) found = i;
    for (std::size_t i = 0; i < edge && found == n; ++i)
      if (!loop[i].ownerId().isNull()) {
        found = i;
        didWrap = true;
      }
    // The link must be set on both walls, and the partner must itself be a facade edge of this
    // room. If the nearest edge fails, no later one is tried.
    if (found != n && isFacadeEdge(loop[found], roomId) && (optionBits(loop[found].ownerId()) & kFacadeLinkNext)) {
      next = found;
      wrapped = didWrap;
      return true;
    }
  }
  // A wall with both bits tries for a partner first and stands alone only when that fails.
  if (bits & kFacadeLinkAlone) {
    next = loop.size();
    wrapped = false;
    return true;
  }
  return false;
}

bool isSimpleCorner(const VhLevelObjManager& manager, const WallEdge& edge, const WallEdge& neighbour, bool atEnd) {
  // A neighbour that borders more than one region has something else meeting it there, so the
  // corner is not simple.
  if (neighbour.graphEdge() && neighbour.graphEdge()->regions.size() > 1) return false;
  const OdGePoint2d joint = atEnd ? edge.getSegment().endPoint() : edge.getSegment().startPoint();
  // The search distance grows with the thicker of the two walls, because their axes can end apart
  // by an amount that depends on the widths. kAcMinLength is the lower bound.
  const double h = std::max({kAcSimpleCornerShare * wallWidthOf(edge.ownerId()),
                             kAcSimpleCornerShare * wallWidthOf(neighbour.ownerId()), kAcMinLength});
  // Both walls have to end at the joint; a wall that runs on past it makes a different kind of
  // corner.
  if (!isNearWallEnd(edge.ownerId(), joint, h) || !isNearWallEnd(neighbour.ownerId(), joint, h)) return false;
  const LevelWallEntry* entry = manager.findWallEntry(edge.ownerId());
  if (!entry) return true;
  for (const WallJunction& j : entry->junctions) {
    const OdDbObjectId named = !j.otherWallId.isNull() ? j.otherWallId : j.secondRef;
    // The junction with the neighbour itself is expected. Any other named wall joined within h of
    // the corner rules out a simple one.
    if (named.isNull() || named == neighbour.ownerId()) continue;
    if (j.point.distanceTo(joint) < h) return false;
  }
  return true;
}

void collectLoopFacades(const AcAnalysisContext& context, const RoomNode& node, const std::vector<WallEdge>& loop,
                        std::vector<FacadeRecord>& facades) {
  if (node.roomId.isNull() || !node.ownRegion || !context.joints) return;
  VhRoomObjPtr room = openAcRoom(node.roomId);
  if (room.isNull() || !room->isConditioned() || room->isExcludedFromChecks()) return;
  VhLevelObjManager* manager = context.manager(room->levelId());
  if (!manager) return;
  const VhAcDefJoints& joints = *context.joints;
  const WallEdgeLoops pruned = prunedLoopsOf(*node.ownRegion);
  const OdDbObjectId roomId = node.roomId;
  // The slab key does not depend on the wall, so one key serves all elements of the loop.
  const OdString slabKey = makeJointKey(joints.code1, kAcCodeFacade, joints.code2);

  std::size_t end = loop.size();
  // Both the cursor and the end are changed by collectFacadeRun, so the increment continues after
  // the last edge that the run has used up.
  for (std::size_t cursor = 0; cursor < end; ++cursor) {
    if (!isFacadeEdge(loop[cursor], roomId)) continue;
    bool linked = false;
    const std::vector<std::size_t> run = collectFacadeRun(roomId, loop, cursor, end, linked);
    if (run.empty()) continue;
    std::vector<WallEdge> kept;
    // Short edges and walls dropped from the pruned loops make no elements, but they stay in the
    // run, whose outer edges still serve as starting points for the neighbour search below.
    for (std::size_t i : run)
      if (loop[i].getSegment().length() >= kAcMinLength && pruned.containsObject(loop[i].ownerId()))
        kept.push_back(loop[i]);
    if (kept.empty()) continue;

    FacadeRecord record;
    record.roomId = roomId;
    record.roomGroupId = context.groupOf(*room);
    roomZoneAndNumber(context, room.get(), record.zoneNumber, record.number);
    record.linked = linked ? 1 : 0;
    const WallEdge& runFirst = loop[run.front()];
    const WallEdge& runLast = loop[run.back()];
    for (std::size_t k = 0; k < kept.size(); ++k) {
      VhWallObjPtr wall = openListedWall(kept[k].ownerId());
      bool mainFacade = false, secondFacade = false;
      isFacadeWall(*wall, mainFacade, secondFacade);
      // The range picks the flagged parts: 0 to 0 for the main structure alone, 1 to 1 for the
      // second alone, and 0 to 1 for both.
      const int from = mainFacade ? 0 : 1, to = secondFacade ? 1 : 0;
      for (int part = from; part <= to; ++part) {
        FacadeElement element;
        element.acValue = wall->carriedValue();
        element.acIntegers = wall->carriedCodes();
        element.kind = kAcWallElement;
        element.edge = kept[k];
        element.index = part;
        element.sideValueAway = wall->valueAwayFromRoom(roomId);
        element.sideValueToward = wall->valueTowardRoom(roomId);
        if (wall->extraCode() & kFacadeValueGiven) {
          element.flags = kFacadeElementValueFlag;
          element.value = wall->extraValue();
        }
        if (linked) element.code = wall->secondText();
        const bool valueGiven = (element.flags & kFacadeElementValueFlag) != 0;
        for (const bool atEnd : {false, true}) {
          // Only the outer corners of the run are handled: the start of its first kept wall and
          // the end of its last. Joints between walls of the same facade are neither trimmed nor
          // given flanking contacts.
          if (atEnd ? k + 1 != kept.size() : k != 0) continue;
          WallEdge neighbour;
          const bool found = atEnd ? findNextBoundingEdge(loop, runLast, pruned, kAcMinLength, neighbour)
                                   : findPreviousBoundingEdge(loop, runFirst, pruned, kAcMinLength, neighbour);
          if (!found) continue;
          const OdGeVector2d own = element.edge.getSegment().direction();
          const OdGeVector2d other = neighbour.getSegment().direction();
          // Reversing one direction makes both point away from the corner, so the angle is the one
          // between the walls: 90 degrees at a square corner and 180 where the neighbour continues
          // straight on.
          const double angle = atEnd ? (-own).angleTo(other) : own.angleTo(-other);
          // Edges run along the wall axes, so half the neighbour's width is taken off: 15 for a
          // wall 30 wide. This comes before the check for a given value, so such elements are
          // trimmed too, and before the heights and slab lengths, which use the trimmed segment.
          if (angle >= kAcTrimAngleMin && angle <= kAcTrimAngleMax)
            shortenWallEdge(element.edge, wallWidthOf(neighbour.ownerId()) / 2.0, !atEnd);
          if (valueGiven) continue;
          double startHeight = 0.0, endHeight = 0.0;
          roofHeightsAlongEdge(context, *room, *wall, element.edge.getSegment(), startHeight, endHeight);
          const std::size_t before = element.contacts.size();
          if (!addFlankingContacts(element, *wall, neighbour, atEnd, atEnd ? endHeight : startHeight)) continue;
          // The corner test gets the untrimmed run edge, because it measures from the edge's end
          // point to the walls' ends.
          const bool simple =
              joints.code1 < 2 && isSimpleCorner(*manager, atEnd ? runLast : runFirst, neighbour, atEnd);
          keyContactsFrom(element, before,
                          makeJointKey(joints.code1, kAcCodeFacade, simple ? kAcCodeSimpleCorner : joints.code2));
        }
        // An element with a given value normally needs no contacts. A wall linked alone still
        // collects them, because its ceiling contacts are turned into elements below.
        if (!valueGiven || (wall->extraCode() & kFacadeLinkAlone)) {
          const std::size_t before = element.contacts.size();
          addSlabContacts(context, true, node, *room, *wall, element);
          addSlabContacts(context, false, node, *room, *wall, element);
          keyContactsFrom(element, before, slabKey);
        }
        record.elements.push_back(std::move(element));
      }
    }
    if (linked) {
      // The count is fixed before the loop, so the elements appended below are not visited
      // themselves, and the search for known ones covers just those.
      const std::size_t existing = record.elements.size();
      for (std::size_t i = 0; i < existing; ++i) {
        if (record.elements[i].kind != kAcWallElement ||
            !(optionBits(record.elements[i].edge.ownerId()) & kFacadeLinkAlone))
          continue;
        for (const FacadeContact& contact : record.elements[i].contacts) {
          if (contact.kind != kAcCeilingElement) continue;
          // Both parts of a wall, or both walls of a pair, can touch the same ceiling, which must
          // be listed only once.
          const bool known = std::any_of(record.elements.begin() + static_cast<std::ptrdiff_t>(existing),
                                         record.elements.end(), [&](const FacadeElement& e) {
                                           return isSameElement(e.head(), contact.head());
                                         });
          if (known) continue;
          FacadeElement promoted;
          promoted.kind = kAcCeilingElement;
          promoted.index = contact.index;
          promoted.structure = contact.structure;
          // The new element takes its value from the contact, so it is flagged as given, and the
          // second structure goes into sideValueToward.
          promoted.flags = kFacadeElementValueFlag;
          promoted.value = contact.value;
          promoted.sideValueToward = contact.secondStructure;
          record.elements.push_back(std::move(promoted));
        }
        // The contacts can be cleared only now, after the ceilings have been read from them.
        // Elements without a given value keep theirs.
        if (record.elements[i].flags & kFacadeElementValueFlag) record.elements[i].contacts.clear();
      }
    }
    for (const FacadeElement& element : record.elements) {
      if (element.kind != kAcWallElement) continue;
      VhWallObjPtr wall = openListedWall(element.edge.ownerId());
      const OdString text = wall.isNull() ? OdString() : wall->getFirstText();
      if (text.isEmpty()) continue;
      if (!record.name.isEmpty()) {
        // One text is enough for an ordinary run, since its walls share the same text or have
        // none. A linked record joins the texts, so A and B give A-B.
        if (!linked) break;
        record.name += u"-";
      }
      record.name += text;
    }
    facades.push_back(std::move(record));
  }
}

void collectCeilingFacades(const AcAnalysisContext& context, const RoomNode& node, std::vector<FacadeRecord>& facades) {
  if (node.roomId.isNull() || !node.ownRegion || !context.joints) return;
  VhRoomObjPtr room = openAcRoom(node.roomId);
  if (room.isNull() || !room->isConditioned() || room->isExcludedFromChecks()) return;
  const VhLevelObjPtr level = openAs<VhLevelObj>(room->levelId(), OdDb::kForRead, true);
  if (level.isNull()) return;
  VhLevelObjManager* manager = context.manager(level->objectId());
  if (!manager) return;
  const bool roofs = !manager->roofLinks().empty();
  const std::vector<RoomSlabPart>& parts = room->ceilingParts();
  const OdDbDatabase* pDb = room->database();
  // Without roofs, the room can be dropped early when no ceiling structure has the facade flag.
  // With roofs, the structures are known only from the envelope faces, so the test is made for
  // each face below.
  if (!roofs) {
    bool facade = false;
    for (const RoomSlabPart& part : parts)
      facade = facade || (part.getStructureKey() > 0 &&
                          isAcStructure(pDb, part.getStructureKey(), kAcCeilingElement, kAcFacadeFlag));
    if (parts.empty()) facade = isAcStructure(pDb, room->getCeilingStructureKey(), kAcCeilingElement, kAcFacadeFlag);
    if (!facade) return;
  }
  // Gathers the ceiling elements that have a room of the next level above them. Without a manager
  // for that level the list stays empty and nothing counts as covered.
  std::vector<DividerElement> covering;
  if (VhLevelObjManager* above = context.manager(level->nextLevelId())) {
    const WallEdgeLoops prunedA = prunedLoopsOf(*node.ownRegion);
    for (const std::shared_ptr<RoomNode>& other : roomNodesByHandle(above->roomNodeMap())) {
      if (openAcRoom(other->roomId).isNull() || !other->ownRegion || prunedA.outer.empty()) continue;
      // The comparison of the outer boxes avoids the costly boolean for rooms that cannot overlap.
      if (!outerBoxesOverlap(prunedA.outer, other->ownRegion->netRegion().loops.outer, 0.0)) continue;
      BoundaryEdgesBoolean boolean(prunedA);
      std::vector<std::vector<OdGePoint2d>> overlap;
      if (!boolean.intersectWithEdgeLoops(prunedLoopsOf(*other->ownRegion), overlap, kAcMinOverlapArea, false))
        continue;
      if (!parts.empty()) {
        bool anyDivider = false;
        std::int32_t second = 0;
        for (const DividerElement& e : collectOverlappedSlabParts(node, false, overlap, anyDivider, second))
          covering.push_back(e);
      } else {
        // A ceiling without parts is a single element, so one sufficient overlap covers it as a
        // whole.
        covering.push_back({kAcCeilingElement, WallEdge(), 0, room->getCeilingStructureKey()});
      }
    }
  }
  if (!roofs) {
    if (parts.empty() && !covering.empty()) return;
    // Starting from false when there are no parts lets an uncovered undivided ceiling go on. With
    // three parts of which two are covered, the work also continues, and the covered ones are
    // dropped face by face.
    bool allCovered = !parts.empty();
    for (std::size_t i = 0; i < parts.size() && allCovered; ++i) {
      const DividerElement part{kAcCeilingElement, WallEdge(), static_cast<std::int32_t>(i), parts[i].getStructureKey()};
      allCovered = std::any_of(covering.begin(), covering.end(),
                               [&](const DividerElement& c) { return isSameElement(c, part); });
    }
    if (allCovered) return;
  }
  // The ceiling and roof faces over the room, each one an element when its structure is a facade
  // and nothing covers it.
  FacadeRecord record;
  record.roomId = node.roomId;
  record.roomGroupId = context.groupOf(*room);
  roomZoneAndNumber(context, room.get(), record.zoneNumber, record.number);
  std::vector<WallFaceEntry> walls;
  std::vector<EntityFaceSets> tops;
  std::vector<ObstructionFaceEntry> obstructions;
  manager->buildRoomEnvelopeFaces(node.roomId, false, 1, walls, tops, obstructions);
  // Looks through the earlier records of the same room, so a ceiling that a linked wall has
  // already brought into its record is not listed again.
  const auto seenBefore = [&](const DividerElement& head) {
    for (const FacadeRecord& earlier : facades) {
      if (earlier.roomId != node.roomId) continue;
      for (const FacadeElement& e : earlier.elements)
        if (isSameElement(e.head(), head)) return true;
    }
    return false;
  };
  for (const EntityFaceSets& entry : tops) {
    for (const NamedFaceSet& set : entry.sets) {
      FaceTagData tag;
      if (!readFaceTag(entry.entityId, set.tag, tag) || tag.structure <= 0) continue;
      // A roof slope and a ceiling slab are looked up under different structure kinds, so the tag
      // decides which one applies.
      if (!isAcStructure(pDb, tag.structure, tag.roof ? kAcRoofSlopeKind : kAcCeilingElement, kAcFacadeFlag)) continue;
      FacadeElement element;
      element.kind = kAcCeilingElement;
      element.index = tag.classValue;
      element.structure = tag.structure;
      // The head copies the index and the structure, so it has to be taken after both are set.
      const DividerElement head = element.head();
      const auto same = [&](const DividerElement& other) { return isSameElement(other, head); };
      if (std::any_of(covering.begin(), covering.end(), same)) continue;
      // Several faces can carry the same tag data, and only the first of them makes an element.
      if (std::any_of(record.elements.begin(), record.elements.end(),
                      [&](const FacadeElement& e) { return same(e.head()); }))
        continue;
      if (seenBefore(head)) continue;
      // The value comes ready from the face's tag, so the element is marked as given and has no
      // contacts.
      element.flags = kFacadeElementValueFlag;
      element.value = tag.secondValue;
      element.sideValueToward = tag.secondStructure;
      record.elements.push_back(std::move(element));
    }
  }
  // A room whose faces are all covered, already listed or not facades leaves no empty record.
  if (!record.elements.empty()) facades.push_back(std::move(record));
}

std::vector<FacadeRecord> buildFacadeList(const AcAnalysisContext& context) {
  std::vector<FacadeRecord> facades;
  forEachRoomNode(context, [&](const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>&, const RoomNode& node) {
    if (node.roomId.isNull() || !node.ownRegion) return;
    // The wall loops must come before the ceiling, because collectCeilingFacades checks the
    // records they have added and leaves out ceilings found there.
    for (const std::vector<WallEdge>& loop : allLoopsOf(*node.ownRegion)) collectLoopFacades(context, node, loop, facades);
    collectCeilingFacades(context, node, facades);
  });
  return facades;
}
