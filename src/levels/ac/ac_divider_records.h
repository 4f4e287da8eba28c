#pragma once
// The records of the AC divider analysis (the dividers between conditioned rooms, vertical and
// horizontal, with their elements and junctions) and what the divider and the facade analyses
// share: element equality and junction merging, the joint keys, a room's zone and number pair,
// the bounding neighbours in a loop, the common part of two segments, the outward normal of a
// room side, the slab parts inside an overlap, and the context an analysis runs in (the
// document's storeys, their managers and the AC default joints data).
//
// A list's own failures (a joint key too long for the host, what waits for roofs and the room
// envelope) are raised as AcListError, a plain text the export hands to the host's warning; ids
// of an unexpected class raise the platform's not-that-kind-of-class error.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_edge_loops.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"
#include "structures/vh_arch_settings.h"

class Boundary;
class OdDbDatabase;
class RoomBoundary;
class VhLevelObjManager;
class VhLevelsHost;
class VhRoomObj;
struct RoomNode;

// A check list's own failure: the text goes to the host's warning and no list is handed over.
struct AcListError {
  OdString text;
};

// Element kinds of the lists.
inline constexpr std::uint8_t kAcWallElement = 1;
inline constexpr std::uint8_t kAcFloorElement = 2;
inline constexpr std::uint8_t kAcCeilingElement = 3;  // ceilings and roof slopes
// The catalogue kind of a roof slope's structure.
inline constexpr int kAcRoofSlopeKind = 4;
// The host's key field holds this many characters (and the terminating zero).
inline constexpr std::size_t kAcJointKeyChars = 7;
// Junction and contact codes.
inline constexpr int kAcCodeContinuous = 1;
inline constexpr int kAcCodeRoomB = 3;
inline constexpr int kAcCodeRoomA = 4;
inline constexpr int kAcCodeFacade = 4;
inline constexpr int kAcCodeSimpleCorner = 7;

struct DividerElement {
  std::uint8_t kind = 0;
  WallEdge edge;       // walls: the boundary edge; slabs: empty
  std::int32_t index = 0;
  std::int32_t structure = 0;

  // Walls only: the part the index names carries a structure.
  bool hasStructure() const;
};

// Same kind, same owner handle (two empty edges are the same), same index and structure.
bool isSameElement(const DividerElement& a, const DividerElement& b);
// The handle of the edge's owner; 0 for an empty edge.
std::uint64_t ownerHandleOf(const WallEdge& edge);

struct DividerJunction {
  DividerElement sideA;
  DividerElement sideB;
  OdString key;
  double length = 0.0;
};

// Adds the length to a junction of the same two sides, or appends the junction.
void addJunctionMerged(std::vector<DividerJunction>& junctions, const DividerJunction& junction);

struct DividerRecord {
  OdDbObjectId roomAId;
  OdDbObjectId roomAGroupId;
  std::int32_t zoneNumberA = 0;
  std::int32_t numberA = 0;
  OdDbObjectId roomBId;
  OdDbObjectId roomBGroupId;
  std::int32_t zoneNumberB = 0;
  std::int32_t numberB = 0;
  std::int32_t sideValueA = 0;
  std::int32_t sideValueB = 0;
  std::vector<DividerElement> elements;
  std::vector<DividerJunction> junctions;

  void addWall(const WallEdge& edge, std::int32_t index);
};

// One ceiling or roof face along a line (from the room envelope).
struct FaceContact {
  std::int32_t structure = 0;
  std::int32_t classValue = 0;
  OdGeLineSeg2d stretch;
  double length = 0.0;
  double secondValue = 0.0;
  std::int32_t secondStructure = 0;
};

// The storeys an analysis walks, their managers and the joints data (none without a document or
// settings object: no room contributes then).
struct AcAnalysisContext {
  OdDbObjectIdArray levels;
  std::function<VhLevelObjManager*(const OdDbObjectId&)> managerOf;
  std::optional<VhAcDefJoints> joints;

  VhLevelObjManager* manager(const OdDbObjectId& levelId) const {
    return levelId.isNull() || !managerOf ? nullptr : managerOf(levelId);
  }
  // The room group holding the room (the first that lists it); null when none. The drawing's
  // groups are read once per analysis: a record names the groups of both its rooms.
  OdDbObjectId groupOf(const VhRoomObj& room) const;

private:
  mutable const OdDbDatabase* groupsOf_ = nullptr;
  mutable std::unordered_map<OdDbObjectId, OdDbObjectId> groups_;
};
// The context of a building document: its ordered storeys, its managers (made on first use) and
// the joints data of its architecture settings.
AcAnalysisContext acContextOf(VhLevelsHost& host, const OdDbDatabase* pDb);

// "a|code|b"; a key longer than the host's field refuses the list (AcListError).
OdString makeJointKey(std::int32_t first, int code, std::int32_t third);

// Whether the structure under (number, kind) carries the AC role bit; false below 1 or without
// a catalogue entry.
bool isAcStructure(const OdDbDatabase* pDb, int number, int kind, int roleFlag);

// (zone number, number) of the room, or of its room group when it belongs to one; (0, 0) for no
// room.
void roomZoneAndNumber(const AcAnalysisContext& context, const VhRoomObj* room, std::int32_t& zoneNumber,
                       std::int32_t& number);
// The room of the id (null id: null); another class raises.
OdSmartPtr<VhRoomObj> openAcRoom(const OdDbObjectId& id);
double wallWidthOf(const OdDbObjectId& wallId);
// 1 when the flag is set and the wall is two-part with a second structure; else 0.
int usesSecondStructure(const OdDbObjectId& wallId, bool flag);
// The common part of two collinear segments in B's direction; the zero-length segment at the
// origin when there is none.
OdGeLineSeg2d collinearOverlap(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, const OdGeTol& tol);
// Moves the start of the edge forward by the distance (or its end back), keeping at least its
// last centimetre; never outward (a short edge is left as it is rather than lengthened).
void shortenWallEdge(WallEdge& edge, double distance, bool atStart);
// The unit normal of the room side pointing away from the node's room; zero without own region.
OdGeVector2d outwardNormalOfRoomSide(const OdGeLineSeg2d& side, double width, const RoomNode& node);
// The first edge after (before) the edge in the loop with an owner in the loops and at least the
// length; false when the walk comes back to the edge or the edge is not in the loop.
bool findNextBoundingEdge(const std::vector<WallEdge>& loop, const WallEdge& edge, const WallEdgeLoops& loops,
                          double minLength, WallEdge& neighbour);
bool findPreviousBoundingEdge(const std::vector<WallEdge>& loop, const WallEdge& edge, const WallEdgeLoops& loops,
                              double minLength, WallEdge& neighbour);
// The edges of the ceiling and roof faces of the room's net envelope that run along the line (by
// more than 0.1), each with the structure its face's tag names; the heights above the level's
// elevation where such an edge covers the line's start or end (else the room's height). None
// without a level model.
std::vector<FaceContact> collectEnvelopeFaceContacts(const VhRoomObj& room, const OdGeLineSeg2d& line,
                                                     double& startHeight, double& endHeight);
// The floor (ceiling) parts of the node's room that overlap the polygons, as elements; whether
// one is a divider, and the second structure of the part with the largest overlap.
std::vector<DividerElement> collectOverlappedSlabParts(const RoomNode& node, bool floorParts,
                                                       const std::vector<std::vector<OdGePoint2d>>& polygons,
                                                       bool& anyDivider, std::int32_t& secondStructure);
// The level's room nodes in handle order: the map's own order means nothing, and a list in a
// fixed order is one the host can compare between calls.
std::vector<std::shared_ptr<RoomNode>> roomNodesByHandle(
    const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>& nodes);
// Runs the work on every room node of the context's storeys, storey by storey, in handle order,
// with the storey's copy of its node map (the room across a divider is looked up there).
void forEachRoomNode(const AcAnalysisContext& context,
                     const std::function<void(const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>&,
                                              const RoomNode&)>& work);
// Whether the boxes of two regions' outer loops overlap (by more than the margin): regions whose
// boxes are apart cannot overlap, and most pairs of a storey's rooms are apart.
bool outerBoxesOverlap(const std::vector<WallEdge>& a, const std::vector<WallEdge>& b, double margin);
// The region's pruned (net) loops, rebuilt under its lock; a copy.
WallEdgeLoops prunedLoopsOf(Boundary& region);
// The region's hole-aware loops: the outer loop, then the hole loops.
std::vector<std::vector<WallEdge>> allLoopsOf(Boundary& region);

// --- the divider analysis
std::vector<DividerRecord> buildDividerList(const AcAnalysisContext& context);
void collectVerticalDividers(const AcAnalysisContext& context,
                             const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>& roomNodes,
                             const RoomNode& node, const std::vector<WallEdge>& loop, bool isHole,
                             std::vector<DividerRecord>& dividers);
void collectHorizontalDividers(const AcAnalysisContext& context, const RoomNode& node,
                               std::vector<DividerRecord>& dividers);
// The slab junctions along a trimmed divider chain, without keys.
void collectSlabJunctions(const AcAnalysisContext& context, bool floorSide, const RoomNode& nodeA,
                          const RoomNode& nodeB, const std::vector<WallEdge>& chain,
                          std::vector<DividerJunction>& junctions);
// The region of the single conditioned room other than the room across the edge; none when
// there is none.
std::shared_ptr<RoomBoundary> findRegionAcross(const WallEdge& edge, const OdDbObjectId& roomId);
bool isDividerWall(const OdDbObjectId& wallId);
bool buildCornerJunctions(const WallEdge& flankA, const WallEdge& flankB, bool atEnd, double roomHeight,
                          std::vector<DividerJunction>& junctions);
int classifyCorner(const WallEdge& divider, const WallEdge& flankA, const WallEdge& flankB, bool atEnd);
// The member of the room's group on the level above (upward) or below, and its node.
OdDbObjectId findLinkedRoomOnAdjacentLevel(const AcAnalysisContext& context, const VhRoomObj& room, bool upward);
std::shared_ptr<RoomNode> findLinkedRoomNode(const AcAnalysisContext& context, const VhRoomObj& room, bool upward);
// The walls of the linked room's region along the segment, with their overlap lengths.
std::vector<std::pair<WallEdge, double>> findSupportingWalls(const AcAnalysisContext& context, const VhRoomObj& room,
                                                             bool upward, const OdGeLineSeg2d& segment,
                                                             double maxDistance);
