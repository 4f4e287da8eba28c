/*
 * Supplies the building blocks for listing what divides rooms: identifying and merging elements,
 * looking up structures, zones and numbers, and measuring where edges, faces and slab parts meet.
 * An analysis context is made from the host first; it carries the levels, the way to their
 * managers, the joint settings and a cached map from rooms to groups. Callers walk the room nodes
 * through it in a repeatable order and pass their edges and regions to the geometric helpers.
 * Lookups that find nothing mostly answer with zero, null or an empty list, while a joint key that
 * is too long throws.
 */
#include "levels/ac/ac_divider_records.h"

#include <algorithm>
#include <cmath>

#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/index_tags.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/room_envelope_faces.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "structures/vh_str_opaque.h"


// --- elements and junctions

std::uint64_t ownerHandleOf(const WallEdge& edge) {
  const OdDbObjectId owner = edge.ownerId();
  return owner.isNull() ? 0 : static_cast<std::uint64_t>(owner.getHandle());
}

// The edge's geometry is left out of the comparison: two stretches of the same wall with the same
// index are one element.
bool isSameElement(const DividerElement& a, const DividerElement& b) {
  return a.kind == b.kind && ownerHandleOf(a.edge) == ownerHandleOf(b.edge) && a.index == b.index &&
         a.structure == b.structure;
}

// For a wall, index 0 asks for its main structure and index 1 for the second one, which counts
// just when the wall has a sloped top. Other indices, other kinds and walls that do not open give
// false.
bool DividerElement::hasStructure() const {
  if (kind != kAcWallElement) return false;
  VhWallObjPtr wall = openListedWall(edge.ownerId());
  if (wall.isNull()) return false;
  if (index == 0) return wall->structureNumber() > 0;
  if (index == 1) return wall->wallType() == VhWallObj::kSlopedTop && wall->secondStructureNumber() > 0;
  return false;
}

// The sides are compared in order, so A against B and B against A stay separate entries. Merging
// sums the lengths: 2.0 and then 1.5 for the same pair leave one junction of 3.5.
void addJunctionMerged(std::vector<DividerJunction>& junctions, const DividerJunction& junction) {
  for (DividerJunction& j : junctions)
    if (isSameElement(j.sideA, junction.sideA) && isSameElement(j.sideB, junction.sideB)) {
      j.length += junction.length;
      return;
    }
  junctions.push_back(junction);
}

void DividerRecord::addWall(const WallEdge& edge, std::int32_t index) {
  // The structure stays 0 for walls; hasStructure reads it from the wall itself, chosen by the
  // index.
  elements.push_back({kAcWallElement, edge, index, 0});
}

// --- context and keys

AcAnalysisContext acContextOf(VhLevelsHost& host, const OdDbDatabase* pDb) {
  AcAnalysisContext context;
  context.levels = host.levelsManager().levels();
  // The lambda holds the host by reference, so the context must not outlive it.
  context.managerOf = [&host](const OdDbObjectId& levelId) { return host.getLevelObjManager(levelId); };
  // Without an element host or its settings the joints stay as the context was constructed.
  if (VhElementHost* elements = elementHostOf(pDb)) {
    OdSmartPtr<VhArchSettings> settings = openArchSettings(elements);
    if (!settings.isNull()) context.joints = settings->acDefJoints();
  }
  return context;
}

// Joins the three numbers with bars: 12, 3 and 7 give "12|3|7", six characters. A key of exactly
// kAcJointKeyChars still passes; a longer one throws, because cutting it could make two different
// joints share a key.
OdString makeJointKey(std::int32_t first, int code, std::int32_t third) {
  OdString key;
  key.format(u"%d|%d|%d", static_cast<int>(first), code, static_cast<int>(third));
  if (static_cast<std::size_t>(key.getLength()) > kAcJointKeyChars) {
    OdString text;
    text.format(u"The joint key %s does not fit the host's %d characters: set shorter AC joints data", key,
                static_cast<int>(kAcJointKeyChars));
    throw AcListError{text};
  }
  return key;
}

bool isAcStructure(const OdDbDatabase* pDb, int number, int kind, int roleFlag) {
  if (number < 1) return false;
  const auto* opaque = dynamic_cast<const VhStrOpaque*>(findThermStructure(pDb, number, kind));
  // The colour code is read as a set of bits here, so one structure can carry several roles at
  // once.
  return opaque && (opaque->colourCode & roleFlag) != 0;
}

// --- rooms

VhRoomObjPtr openAcRoom(const OdDbObjectId& id) {
  if (id.isNull()) return VhRoomObjPtr();
  VhRoomObjPtr room = openAs<VhRoomObj>(id);
  if (room.isNull()) return VhRoomObjPtr();
  return room;
}

OdDbObjectId AcAnalysisContext::groupOf(const VhRoomObj& room) const {
  const OdDbDatabase* pDb = room.database();
  if (!pDb) return OdDbObjectId();
  // The map is filled on the first request for a database and reused until a room of another
  // database is asked for, so group changes made in between do not show.
  if (groupsOf_ != pDb) {
    groups_.clear();
    for (const OdDbObjectId& id : getRoomGroupIds(pDb)) {
      VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(id);
      if (group.isNull()) continue;
      // try_emplace keeps the first entry, so a room listed in several groups belongs to the first
      // one in the order of the group ids.
      for (const OdDbObjectId& member : group->members()) groups_.try_emplace(member, id);
    }
    groupsOf_ = pDb;
  }
  const auto it = groups_.find(room.objectId());
  return it == groups_.end() ? OdDbObjectId() : it->second;
}

namespace {

std::int32_t zoneNumberOf(const OdDbObjectId& zoneId) {
  if (zoneId.isNull()) return 0;
  VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(zoneId);
  return zone.isNull() ? 0 : zone->number();
}

}  // namespace

// A group takes precedence: its zone and number replace those of the room, so rooms of one group
// report the same pair. No room gives 0 and 0, and a group id that opens as another class throws.
void roomZoneAndNumber(const AcAnalysisContext& context, const VhRoomObj* room, std::int32_t& zoneNumber,
                       std::int32_t& number) {
  zoneNumber = number = 0;
  if (!room) return;
  const OdDbObjectId groupId = context.groupOf(*room);
  if (!groupId.isNull()) {
    OdDbObjectPtr object = groupId.openObject();
    VhRoomGroupObjPtr group = VhRoomGroupObj::cast(object.get());
    if (group.isNull()) throw OdError(eNotThatKindOfClass);
    zoneNumber = group->getZoneNumber();
    number = group->number();
    return;
  }
  zoneNumber = zoneNumberOf(room->zoneId());
  number = room->number();
}

// --- walls and segments

double wallWidthOf(const OdDbObjectId& wallId) {
  VhWallObjPtr wall = openListedWall(wallId);
  return wall.isNull() ? 0.0 : wall->width();
}

// The result doubles as the wall's structure index, with the same test for 1 as
// DividerElement::hasStructure. The flag says whether the caller wants the second structure at
// all.
int usesSecondStructure(const OdDbObjectId& wallId, bool flag) {
  if (!flag) return 0;
  VhWallObjPtr wall = openListedWall(wallId);
  if (wall.isNull()) return 0;
  return wall->wallType() == VhWallObj::kSlopedTop && wall->secondStructureNumber() > 0 ? 1 : 0;
}

// Gives the common stretch of two collinear segments, running in the direction of b, or a
// zero-length segment when there is none. For a from (0,0) to (10,0) and b from (12,0) to (4,0), a
// is turned round and the result runs from (10,0) to (4,0). Callers depend on that direction.
OdGeLineSeg2d collinearOverlap(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, const OdGeTol& tol) {
  const OdGeLineSeg2d none(OdGePoint2d(0, 0), OdGePoint2d(0, 0));
  const double eps = tol.equalPoint();
  if (a.length() <= eps || b.length() <= eps || !a.isColinearTo(b, tol)) return none;
  OdGeLineSeg2d copy = a;
  if (!a.direction().isEqualTo(b.direction(), tol)) copy.set(a.endPoint(), a.startPoint());
  const bool bStartOn = copy.isOn(b.startPoint(), tol);
  const bool bEndOn = copy.isOn(b.endPoint(), tol);
  // At each end, either b's end lies on a or a's end lies on b; if neither holds, the segments are
  // apart.
  if (!(bStartOn || b.isOn(copy.startPoint(), tol)) || !(bEndOn || b.isOn(copy.endPoint(), tol))) return none;
  const OdGeLineSeg2d common(bStartOn ? b.startPoint() : copy.startPoint(), bEndOn ? b.endPoint() : copy.endPoint());
  // Segments that merely touch, such as 0 to 4 and 4 to 10, pass the test above with a common
  // length of 0 and are dropped here.
  return common.length() > eps ? common : none;
}

void shortenWallEdge(WallEdge& edge, double distance, bool atStart) {
  const OdGeLineSeg2d s = edge.getSegment();
  // At least kAcTrimKeep of the edge survives, however large the distance. A negative distance, or
  // an edge already that short, gives 0 and leaves the edge alone.
  const double move = std::max(0.0, std::min(s.length() - kAcTrimKeep, distance));
  if (move <= 0.0) return;
  const OdGeVector2d along = s.direction() * move;
  edge.setSegment(atStart ? OdGeLineSeg2d(s.startPoint() + along, s.endPoint())
                          : OdGeLineSeg2d(s.startPoint(), s.endPoint() - along));
}

// Tries a point half the width off the middle of the side and turns the normal round if that point
// falls in the room's region or on its border. A zero vector means there was no region or no side
// to judge by, so callers must be ready for it.
OdGeVector2d outwardNormalOfRoomSide(const OdGeLineSeg2d& side, double width, const RoomNode& node) {
  if (!node.ownRegion || side.length() <= 0.0) return OdGeVector2d(0, 0);
  const OdGeVector2d n = side.direction().perpVector();
  const OdGePoint2d test = side.midPoint() + n * (width / 2.0);
  const std::vector<Triangle2D>& triangles = node.ownRegion->axisRegion().triangles;
  const bool inside = trianglesHoldPoint(triangles, test) ||
                      node.ownRegion->isPointOnEdges(test, OdGeContext::gTol);
  return inside ? -n : n;
}

namespace {

// Walks the closed loop from the given edge, forwards or backwards, to the first edge that has an
// owner, is at least minLength long and whose owner also occurs in the given loops. Shorter or
// ownerless edges are stepped over. The neighbour is written only on success.
bool findBoundingEdge(const std::vector<WallEdge>& loop, const WallEdge& edge, const WallEdgeLoops& loops,
                      double minLength, bool forward, WallEdge& neighbour) {
  const std::size_t n = loop.size();
  std::size_t at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (loop[i].isEqualTo(edge, OdGeContext::gTol)) {
      at = i;
      break;
    }
  if (at == n) return false;
  for (std::size_t step = 1; step < n; ++step) {
    // Adding n before subtracting keeps the unsigned index from wrapping: one step back from 0 in
    // a loop of 5 is (0 + 5 - 1) % 5 = 4.
    const WallEdge& e = loop[forward ? (at + step) % n : (at + n - step) % n];
    // Meeting an equal edge again ends the search, so it does not run on past a second pass of the
    // same edge.
    if (e.isEqualTo(edge, OdGeContext::gTol)) return false;
    const OdDbObjectId owner = e.ownerId();
    if (!owner.isNull() && e.getSegment().length() >= minLength && loops.containsObject(owner)) {
      neighbour = e;
      return true;
    }
  }
  return false;
}

}  // namespace

bool findNextBoundingEdge(const std::vector<WallEdge>& loop, const WallEdge& edge, const WallEdgeLoops& loops,
                          double minLength, WallEdge& neighbour) {
  return findBoundingEdge(loop, edge, loops, minLength, true, neighbour);
}

bool findPreviousBoundingEdge(const std::vector<WallEdge>& loop, const WallEdge& edge, const WallEdgeLoops& loops,
                              double minLength, WallEdge& neighbour) {
  return findBoundingEdge(loop, edge, loops, minLength, false, neighbour);
}

std::vector<FaceContact> collectEnvelopeFaceContacts(const VhRoomObj& room, const OdGeLineSeg2d& line,
                                                     double& startHeight, double& endHeight) {
  std::vector<FaceContact> contacts;
  // Both heights start as the room's own height and keep it where no face edge reaches that end of
  // the line.
  startHeight = endHeight = room.getHeight();
  const VhRoomModel* model = roomModelOf(room.database(), room.levelId());
  if (!model) return contacts;
  const VhLevelObjPtr level = VhLevelObj::openLevel(room.levelId(), OdDb::kForRead);
  if (level.isNull()) return contacts;
  const double z0 = level->elevation();
  std::vector<WallFaceEntry> walls;
  std::vector<EntityFaceSets> tops;
  std::vector<ObstructionFaceEntry> obstructions;
  model->roomEnvelopeFaces(room.objectId(), false, 1, walls, tops, obstructions);
  // A vertical line through the 2D point meets the 3D edge where the edge's plan passes it.
  const auto heightOn = [](const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint2d& p, double& z) {
    const OdGeLineSeg2d plan(OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y));
    // An edge that is vertical in space has no length in plan and gives no height.
    if (plan.length() <= 0.0 || plan.distanceTo(p) > kFaceContactTol) return false;
    // Linear between the ends: from z 3 to z 5, a quarter of the way along gives 3.5. The clamp
    // holds points within the tolerance but just past an end to that end's height.
    z = a.z + (b.z - a.z) * std::clamp(plan.paramOf(p), 0.0, 1.0);
    return true;
  };
  const auto walkLoop = [&](const std::vector<OdGePoint3d>& loop, const FaceTagData& tag) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const OdGePoint3d& a = loop[i];
      // The modulo closes the loop by joining the last point to the first.
      const OdGePoint3d& b = loop[(i + 1) % loop.size()];
      const OdGeLineSeg2d edge(OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y));
      // The line goes second, so the overlap runs in the line's direction; the comparisons of
      // start with start and end with end below rely on it.
      const OdGeLineSeg2d o = collinearOverlap(edge, line, VhGeometric::zero_CmTol);
      if (o.length() <= kAcMinLength) continue;
      FaceContact contact{tag.structure, tag.classValue, o, o.length(), tag.secondValue, tag.secondStructure};
      double zs = 0.0, ze = 0.0;
      if (heightOn(a, b, o.startPoint(), zs) && heightOn(a, b, o.endPoint(), ze)) {
        const OdGePoint3d hs(o.startPoint().x, o.startPoint().y, zs), he(o.endPoint().x, o.endPoint().y, ze);
        // The plan length gives way to the length along the slope: 4 in plan with a rise of 3
        // becomes 5. Without both heights the plan length stays.
        contact.length = hs.distanceTo(he);
        // Heights are given above the level: z 5.7 on a level at 3.0 gives 2.7. If several face
        // edges reach this end, the last one walked sets the value.
        if (o.startPoint().distanceTo(line.startPoint()) <= kFaceContactTol) startHeight = zs - z0;
        if (o.endPoint().distanceTo(line.endPoint()) <= kFaceContactTol) endHeight = ze - z0;
      }
      contacts.push_back(contact);
    }
  };
  for (const EntityFaceSets& entry : tops) {
    if (entry.entityId.isNull()) continue;
    for (const NamedFaceSet& set : entry.sets) {
      FaceTagData tag;
      // A set whose tag cannot be read has no structure to report, so its faces are skipped.
      if (!readFaceTag(entry.entityId, set.tag, tag)) continue;
      for (const HoledPolygon<OdGePoint3d>& face : set.faces) {
        walkLoop(face.outer, tag);
        for (const std::vector<OdGePoint3d>& hole : face.holes) walkLoop(hole, tag);
      }
    }
  }
  return contacts;
}

// --- regions

std::vector<std::shared_ptr<RoomNode>> roomNodesByHandle(
    const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>& nodes) {
  std::vector<std::shared_ptr<RoomNode>> out;
  out.reserve(nodes.size());
  for (const auto& [id, node] : nodes)
    if (node) out.push_back(node);
  // An unordered map has no dependable order; sorting by handle makes the results repeatable from
  // run to run.
  std::sort(out.begin(), out.end(), [](const std::shared_ptr<RoomNode>& a, const std::shared_ptr<RoomNode>& b) {
    return a->roomId.getHandle().value() < b->roomId.getHandle().value();
  });
  return out;
}

void forEachRoomNode(const AcAnalysisContext& context,
                     const std::function<void(const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>&,
                                              const RoomNode&)>& work) {
  for (const OdDbObjectId& levelId : context.levels) {
    VhLevelObjManager* manager = context.manager(levelId);
    if (!manager) continue;
    // A local copy: its shared pointers keep the nodes alive while the work runs, even if the
    // manager drops its own. The references handed to the work end with this pass.
    const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>> nodes = manager->roomNodeMap();
    for (const std::shared_ptr<RoomNode>& node : roomNodesByHandle(nodes)) work(nodes, *node);
  }
}

namespace {

struct Box {
  // The upper corner starts below the lower one, so the box of an empty loop is recognisably
  // inverted.
  double x0 = 0.0, y0 = 0.0, x1 = -1.0, y1 = -1.0;
};

Box boxOf(const std::vector<WallEdge>& loop) {
  Box b;
  bool first = true;
  for (const WallEdge& e : loop)
    for (const OdGePoint2d& p : {e.getSegment().startPoint(), e.getSegment().endPoint()}) {
      if (first) {
        b = {p.x, p.y, p.x, p.y};
        first = false;
      }
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

}  // namespace

// The boxes must overlap by more than the margin in both directions. One ending at x 5 and one
// starting at 4.9 do not count with a margin of 0.2, since 4.9 is not below 4.8. This is a cheap
// first test; overlapping boxes do not prove that the outlines meet.
bool outerBoxesOverlap(const std::vector<WallEdge>& a, const std::vector<WallEdge>& b, double margin) {
  if (a.empty() || b.empty()) return false;
  const Box p = boxOf(a), q = boxOf(b);
  return p.x0 < q.x1 - margin && q.x0 < p.x1 - margin && p.y0 < q.y1 - margin && q.y0 < p.y1 - margin;
}

WallEdgeLoops prunedLoopsOf(Boundary& region) { return region.netRegion().loops; }

// The outer loop comes first and the holes follow, so index 0 is the outline. The loops are those
// of the axis region, whereas prunedLoopsOf takes the net region.
std::vector<std::vector<WallEdge>> allLoopsOf(Boundary& region) {
  const WallEdgeLoops& loops = region.axisRegion().loops;
  std::vector<std::vector<WallEdge>> all;
  all.reserve(loops.holes.size() + 1);
  all.push_back(loops.outer);
  for (const std::vector<WallEdge>& hole : loops.holes) all.push_back(hole);
  return all;
}

// Lists the room's floor or ceiling parts that the polygons overlap, with each part's index and
// structure. Along the way it notes whether an overlapped part has a divider structure, and it
// takes the second structure from the part with the greatest overlapped area. Both outputs are
// reset first, so a room that does not open leaves false and 0.
std::vector<DividerElement> collectOverlappedSlabParts(const RoomNode& node, bool floorParts,
                                                       const std::vector<std::vector<OdGePoint2d>>& polygons,
                                                       bool& anyDivider, std::int32_t& secondStructure) {
  anyDivider = false;
  secondStructure = 0;
  std::vector<DividerElement> result;
  VhRoomObjPtr room = openAcRoom(node.roomId);
  if (room.isNull()) return result;
  const std::vector<RoomSlabPart>& parts = room->parts(floorParts);
  const SlabPartList& regions = floorParts ? node.floorParts : node.ceilingParts;
  const std::uint8_t kind = floorParts ? kAcFloorElement : kAcCeilingElement;
  const RoomSlabPart* greatest = nullptr;
  double greatestArea = 0.0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The region is looked up by the part's position in the room's list, so the node's regions
    // must come from the same state of the room.
    const std::shared_ptr<Boundary> region = findSlabPartRegion(regions, static_cast<std::uint32_t>(i));
    const std::int32_t structure = parts[i].getStructureKey();
    if (!region || structure <= 0) continue;
    const WallEdgeLoops pruned = prunedLoopsOf(*region);
    if (pruned.outer.empty()) continue;
    BoundaryEdgesBoolean boolean(pruned);
    double area = 0.0;
    bool overlaps = false;
    for (const std::vector<OdGePoint2d>& polygon : polygons) {
      OdArray<OdGePoint2d> operand;
      for (const OdGePoint2d& p : polygon) operand.push_back(p);
      std::vector<std::vector<OdGePoint2d>> loops;
      if (!boolean.intersectWithPolygon(operand, loops, false)) continue;
      overlaps = true;
      // The signed area is negative for a clockwise loop, so the absolute value keeps loops from
      // cancelling one another.
      for (const std::vector<OdGePoint2d>& loop : loops) area += std::fabs(VhGeometric::_signedPolygonAreaXY(loop));
    }
    if (!overlaps) continue;
    result.push_back({kind, WallEdge(), static_cast<std::int32_t>(i), structure});
    // Once one divider is found, the structure lookup is not repeated for later parts.
    if (!anyDivider) anyDivider = isAcStructure(room->database(), structure, kind, kAcDividerFlag);
    // Strictly greater: equal areas keep the earlier part, and a part overlapped with zero area is
    // listed but never supplies the second structure.
    if (area > greatestArea) {
      greatestArea = area;
      greatest = &parts[i];
    }
  }
  if (greatest) secondStructure = greatest->getStructureKey2();
  return result;
}
