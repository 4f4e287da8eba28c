#pragma once
// VhLevelObjManager: the in-memory model of one storey, kept by the building document (one per
// level, never filed): the ids of the level's entities by kind, the wall list with the junctions
// where walls meet and the gap links between parallel walls, each wall's outline against its
// neighbours, the wall graph with the room regions derived from it, the room nodes, the link
// maps of its roofs and obstructions, its background and geographic map references, and the
// reactor that follows the edits of its entities.
//
// It answers the walls' questions as their storey's wall network. One class, one header; its
// members are defined by concern in this folder and its wings (network/, rooms/, solids/, ac/).

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elements/vh_level_host.h"
#include "elements/vh_obstruction_shells.h"
#include "elements/vh_wall_network.h"
#include "geometry/planar/filament.h"
#include "geometry/planar/graph_wall_edge.h"
#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_edge_loops.h"
#include "levels/network/level_wall_faces.h"
#include "levels/network/level_wall_records.h"
#include "levels/rooms/room_envelope.h"
#include "levels/vh_level_obj_reactor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "roofs/roof_storey.h"
#include "rooms/vh_room_model.h"

class OdDbDatabase;
class OdDbEntity;
class OdGiGeometry;
class OdGiSubEntityTraits;
class OdGeMatrix3d;
class VhGuestObj;
class VhLevelObj;
class OrientedBox2d;
class Boundary;
class RoomBoundary;
class VhRoomObj;
class VhRoofBaseObj;
class VhRoofGuestObj;
class VhLevelsHost;
class PlanRegion;
class VhWallObj;
class VhObstructionObj;
class VhAdvancedObstructionObj;
class WallGraph;
struct RoomMatchMemo;
class RoomChangeNotes;
struct RoomSlabPart;
struct RoomNode;
struct SlabPartList;
struct ObstructionLinkRecord;

using WallOutlineSegments = std::array<std::vector<OdGeLineSeg3d>, 4>;

class VhLevelObjManager : public VhLevelContent, public VhWallNetwork, public VhRoomModel,
                          public VhObstructionShells, public VhRoofStorey {
public:
  using IdSet = std::unordered_set<OdDbObjectId>;
  using GraphEdgePtr = std::shared_ptr<GraphWallEdge>;

  explicit VhLevelObjManager(const OdDbObjectId& levelId);
  ~VhLevelObjManager() override;
  VhLevelObjManager(const VhLevelObjManager&) = delete;
  VhLevelObjManager& operator=(const VhLevelObjManager&) = delete;

  const OdDbObjectId& levelId() const { return levelId_; }
  // Takes the reactor off everything the manager references and forgets it all (the ids, the
  // wall list, the graph, the regions and nodes, the references, the link maps).
  void detachAndClear();

  // The extents of the level's walls, roofs and shadow obstacles, one task per entity on the
  // thread pool; empty when none contributes.
  OdGeExtents3d computeGeomExtents(const OdDbObjectId& levelId) const;

  // --- reactor
  VhLevelObjReactor& reactor() { return reactor_; }
  // Puts the reactor on (or takes it off) the level and everything the manager keeps.
  void attachReactors(bool attach);
  // Forgets the read pass's index (level_read_pass.h): called by every change of the storey's
  // lists, regions or elements, so that the next query builds it again.
  void dropReadIndex() const;
  // Nothing for a null id, an id that does not open, a neighbouring building or a tree.
  void attachReactorTo(const OdDbObjectId& id);
  void detachReactorFrom(const OdDbObjectId& id);

  // --- VhLevelContent
  // The storey's overlay: the bridge bands of the thermal-bridge modes (not
  // in 3D) and, while the storey's wall-network display is on, the junction marks, the polyline
  // through each wall's junctions and the gap links; none of it can be picked.
  void drawLevelViewport(OdGiViewportDraw* pVd, const VhLevelObj& level) const override;
  // eInvalidExtents, the output untouched, when nothing contributes.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  bool hasBackground() const override { return !backgroundRefId_.isNull(); }
  bool isBackgroundVisible() const override;
  void setBackgroundVisible(bool visible) override;
  bool isGeoMapVisible() const override;

  // --- VhWallNetwork (what the walls ask)
  WallOutline getWallOutline(const OdDbObjectId& wallId, double elevation) override;
  OdDbObjectIdArray getWallGuests(const OdDbObjectId& wallId) override;
  OdDbObjectIdArray getWallThermalBridges(const OdDbObjectId& wallId) override;
  // True when a point moved (by more than a millimetre).
  bool snapWallEnds(const OdDbObjectId& wallId, OdGePoint2d& start, OdGePoint2d& end) override;
  std::vector<WallJunctionPoint> junctionsOf(const OdDbObjectId& wallId) override;
  bool findWallPairAt(OdGePoint2d& point, OdDbObjectId& wallId, OdDbObjectId& secondWallId) override;
  bool findWallAt(const OdGePoint2d& point, OdDbObjectId& wallId) override {
    return static_cast<const VhLevelObjManager&>(*this).findWallAt(point, wallId);
  }
  // The wall's shells (buildWallShells).
  WallFaceGroups getWallThermalFaces(const OdDbObjectId& wallId, int roofSlopeWidthMethod) override;
  // The outline of the wall's outer face (the long side its normal faces), below and above its
  // top plane; both empty when the outer side is an end.
  WallSideOutlines getWallSideFaces(const OdDbObjectId& wallId, const OdGeTol& tol) override;
  std::vector<WallRoomRegion> roomRegions() override;
  std::vector<WallRoomRegion> roomRegionsBoundedBy(const OdDbObjectId& elementId) override;
  std::vector<WallRoomNode> roomNodes() override;
  std::shared_ptr<Boundary> roomNodeRegion(const OdDbObjectId& roomId) override;
  OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId& elementId) override {
    return static_cast<const VhLevelObjManager&>(*this).getRoomsBoundedBy(elementId);
  }

  // --- VhRoofStorey
  // Each valid slope (or each valid sub-slope of a slope that has them) under its index, with the
  // openings of the roof's skylights and roof guests cut out; slabs with a shell of two vertices
  // or fewer are dropped.
  SlopeShellMap collectRoofSlopeShells(const OdDbObjectId& roofId, int slopeWidthMethod, bool absolute) override;
  // Every slope (or each sub-slope of a slope that has them), at the level's own elevation.
  std::vector<SlopeSurfacePair> collectRoofSlopeSurfaces(const OdDbObjectId& roofId) override;
  bool findRoofAtPoint(const OdGePoint3d& point, OdDbObjectId& roofId) override;

  // --- VhObstructionShells
  ShellData obstructionShell(const OdDbObjectId& obstructionId, OdUInt8 mode) override;

  // --- the entity lists the scan and the level model fill (each id once)
  OdDbObjectIdArray& guestIds() { return guestIds_; }
  OdDbObjectIdArray& hostBalconyIds() { return hostBalconyIds_; }
  OdDbObjectIdArray& skylightIds() { return skylightIds_; }
  OdDbObjectIdArray& roofGuestIds() { return roofGuestIds_; }
  OdDbObjectIdArray& thermalBridgeIds() { return thermalBridgeIds_; }
  void addGuest(const OdDbObjectId& id);
  void addThermalBridge(const OdDbObjectId& id);
  void addSkylight(const OdDbObjectId& id);
  void addRoofGuest(const OdDbObjectId& id);
  void addHostBalcony(const OdDbObjectId& id);
  // Each takes the reactor off the element too.
  void removeGuest(const OdDbObjectId& id);
  void removeThermalBridge(const OdDbObjectId& id);
  void removeSkylight(const OdDbObjectId& id);
  void removeRoofGuest(const OdDbObjectId& id);
  void removeHostBalcony(const OdDbObjectId& id);
  // The roofs with their link sets: the walls, rooms and obstructions under their slopes.
  const std::unordered_map<OdDbObjectId, IdSet>& roofLinks() const { return roofLinks_; }
  // A null id is never a key.
  void addRoof(const OdDbObjectId& roofId) {
    if (!roofId.isNull()) roofLinks_.try_emplace(roofId);
  }
  // Drops the roof's entry (its linked elements are not marked: the callers mark them first),
  // takes it out of the obstruction sets and takes the reactor off it, key or not.
  void removeRoof(const OdDbObjectId& roofId);
  // --- roof links
  // The roof's whole set computed again: the walls whose outline, the rooms whose own region and
  // the obstructions whose outline meet a counting slope of the roof, boxes tested first. Marks
  // nothing. A wall-list entry, obstruction key or level of another class throws.
  void updateRoofLinks(const VhRoofBaseObj& roof, const OdGeTol& tol);
  // Every roof of the map (a key that is no roof throws).
  void updateAllRoofLinks();
  // Marks the elements linked before (each once) and now, then redraws the roof's skylights and
  // rebuilds and redraws its roof guests. Nothing for a roof that is not a key.
  void invalidateRoofLinks(const OdDbObjectId& roofId, const OdDbObjectIdArray& previous);
  // A wall's faces (and its hosted elements), a room's volumes, an obstruction's shell.
  void invalidateRoofLinkedElement(const OdDbObjectId& id);
  // One element's membership in every roof's set, by the same tests.
  void updateWallRoofLinks(const OdDbObjectId& wallId, const OdGeTol& tol);
  void updateRoomRoofLinks(const OdDbObjectId& roomId, const std::shared_ptr<Boundary>& region, const OdGeTol& tol);
  void linkObstructionToRoofs(const VhObstructionObj& obstruction, const OdGeTol& tol);
  // After the roof's footprint changed from the previous one: a translation (by more than a
  // millimetre, the same point count) moves the roof's skylights (roof guests) along; otherwise
  // each is tested on the slopes and erased when no slope holds it or it no longer fits.
  void rehostSkylights(const VhRoofBaseObj& roof, const OdArray<OdGePoint2d>& previous);
  void rehostRoofGuests(const VhRoofBaseObj& roof, const OdArray<OdGePoint2d>& previous);
  void addObstruction(const OdDbObjectId& obstructionId) { obstructionLinks_.try_emplace(obstructionId); }
  void removeObstruction(const OdDbObjectId& obstructionId);
  OdDbObjectIdArray getRoofLinks(const OdDbObjectId& roofId) const;
  // The listed skylights and roof guests whose host is the roof, in list order. A skylight list
  // entry that is no skylight throws; a roof-guest entry that is no roof guest is skipped.
  OdDbObjectIdArray getSkylightsOfRoof(const OdDbObjectId& roofId) const;
  OdDbObjectIdArray getRoofGuestsOfRoof(const OdDbObjectId& roofId) const;
  // Whether the plan lines may divide the roof: false when one of them cuts an edge of a plan
  // outline of a guest of the roof at 20 to 160 degrees. Lines of no length are not tested.
  bool checkDivisionAgainstRoofGuests(const OdDbObjectId& roofId, const std::vector<OdGeLineSeg2d>& lines) const;
  OdDbObjectIdArray getObstructionLinks(const OdDbObjectId& obstructionId) const;
  // A roof guest's edit: its host roof redrawn, and of what the roof covers the walls' faces, the
  // rooms' volumes and the obstructions' shells made stale.
  void invalidateRoofDependents(const VhRoofGuestObj& guest);
  OdDbObjectId backgroundRefId() const override { return backgroundRefId_; }
  void setBackgroundRefId(const OdDbObjectId& id) { backgroundRefId_ = id; }
  OdDbObjectId geoMapRefId() const override { return geoMapRefId_; }
  void setGeoMapRefId(const OdDbObjectId& id) { geoMapRefId_ = id; }
  bool modelChanged() const { return modelChanged_; }
  bool wallGraphEnabled() const { return wallGraphEnabled_; }
  // The update switch: while off, the wall-graph rebuilds asked for do nothing.
  void setWallGraphEnabled(bool enabled) { wallGraphEnabled_ = enabled; }
  std::unordered_map<OdDbObjectId, WallHeightData>& wallHeightCache() { return wallHeightCache_; }

  // --- wall list (kept sorted by the centres of the walls' boxes: y, then x)
  const std::list<LevelWallEntry>& walls() const { return walls_; }
  const std::vector<WallLink>& wallLinks() const { return wallLinks_; }
  // Null for a null id; a new entry re-sorts the list.
  LevelWallEntry* findOrAddWallEntry(const OdDbObjectId& wallId);
  LevelWallEntry* registerWall(const OdDbEntity* entity);
  LevelWallEntry* findWallEntry(const OdDbObjectId& wallId);
  const LevelWallEntry* findWallEntry(const OdDbObjectId& wallId) const;
  // Adds every id not yet listed and sorts once.
  void addWalls(const OdDbObjectIdArray& wallIds);
  // The document's scan: a wall joins the wall list (sorted by the next pass), a room gets its
  // node (placed by the next graph rebuild), a thermal bridge its list; other entities nothing.
  void scanEntity(const OdDbEntity* entity);
  void sortWallJunctions();

  // --- wall network pass
  // Every wall's junctions from scratch; the caller rebuilds the wall graph afterwards.
  void rebuildWallNetwork(bool markModified, bool refreshRoofLinks);
  // One wall's junctions and those of the walls they reach; ends with a graph rebuild. Until
  // that rebuild the junctions are the edit's local answer; the rebuild runs the whole network
  // again first, so that the junctions, outlines and regions are those of a full pass (the pass
  // takes the walls in list order, so a local update alone can differ from it).
  void updateWallJunctions(const VhWallObj& wall, bool markModified, bool refreshRoofLinks);
  // Takes an erased element out of the model (its junctions, its entry, its links), erasing
  // its dependants when asked; ends with a graph rebuild.
  void removeFromWallNetwork(const OdDbObjectId& elementId, bool markModified, bool eraseDependents);
  void removeWallJunctions(const OdDbObjectId& wallId, bool markModified);
  // The wall's geometry, which the network keeps from pass to pass, is read again by the next
  // pass: every change of a listed wall's geometry is reported here (or through
  // updateWallJunctions, which says it too) before the network is asked anything.
  void forgetWallGeometry(const OdDbObjectId& wallId);
  void eraseWallDependents(const OdDbObjectId& wallId);
  void markWallDependentsModified(const OdDbObjectId& wallId);

  // --- wall outlines against neighbours
  // The caller's lists stay as they were for a wall that does not open.
  void computeWallSideCorners(const OdDbObjectId& wallId, WallSideCorners& corners) const;
  WallOutlineSegments getWallOutlineSegments(const OdDbObjectId& wallId, double elevation) const;
  // The first listed wall whose box grown by 0.1 holds the point.
  bool findWallAt(const OdGePoint2d& point, OdDbObjectId& wallId) const;
  bool findWallAt3d(const OdGePoint3d& point, OdDbObjectId& wallId) const;

  // --- wall graph and room regions
  void rebuildWallGraph(bool refreshAllParts, bool markModified, bool compareLoops);
  // While held, the rebuilds asked for are gathered into one, run when the last hold is
  // released: one edit and the edits it causes (a wall's edit snaps the walls that ended at it,
  // each reporting its own) cut the regions once.
  void holdWallGraphRebuilds() { ++rebuildHolds_; }
  void releaseWallGraphRebuilds();
  // While held, the junctions of the edits so far, brought up to date before the network is read.
  void settleHeldNetwork();
  // (wallNumber: the wall's number in the graph's fill, -1 where it has none.)
  GraphEdgePtr& getGraphWallEdge(const OdDbObjectId& wallId, const OdGePoint2d& a, const OdGePoint2d& b,
                                 std::int32_t wallNumber = -1);
  const std::unordered_map<OdDbObjectId, std::vector<GraphEdgePtr>>& graphWallEdges() const { return graphWallEdges_; }
  const std::vector<std::shared_ptr<RoomBoundary>>& roomBoundaries() const { return roomRegions_; }
  // How often the graph's rebuilds (of every level) took a phase's kept path instead of the whole
  // one, and, while walks taken again are checked (WallGraph::checkMovedWalks), how often a kept
  // path was compared with the whole one and how often they differed.
  struct KeptGraphCounts {
    std::uint64_t fills = 0, matches = 0, checked = 0, differing = 0;
    // Collects that left the regions taken again whole unread (their holes as noted).
    std::uint64_t holes = 0;
  };
  static KeptGraphCounts keptGraphCounts();
  // The first free region (holding no room), largest first, under the point.
  std::shared_ptr<RoomBoundary> findRoomBoundaryAt(const OdGePoint2d& point, const OdGeTol& tol) const;

  // --- rooms
  const std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>>& roomNodeMap() const { return roomNodes_; }
  std::shared_ptr<RoomNode> getRoomNode(const OdDbObjectId& roomId) const;
  // Makes the room's node (when missing) and places it in its region.
  void addRoom(const OdDbObjectId& roomId);
  void removeRoom(const OdDbObjectId& roomId);
  // Places the room in the first region (largest first) under its point after an edit of the
  // room; its caches are marked out of date.
  void updateRoomNode(const OdDbObjectId& roomId, bool compare);
  // After a graph rebuild: every room into every region that holds its point, the region of a
  // single room its own; then each node is refreshed (a room whose refresh fails is reported to
  // the debugger output and the others go on). The regions' boxes, in their order, when the
  // rebuild has them (null for a region without points), else made from the regions' points.
  // With a memo (the boxes given), a region that came back the same holds the rooms it held,
  // when the rooms placed are those of the memo.
  void attachRoomsToRegions(bool refreshAllParts, bool markModified, bool compareLoops,
                            const std::vector<const OrientedBox2d*>* regionBoxes = nullptr,
                            RoomMatchMemo* memo = nullptr);
  void rebuildRoomNode(const OdDbObjectId& roomId, std::shared_ptr<RoomNode> node, bool refreshAllParts,
                       bool markModified, bool compareLoops);
  // Before a graph rebuild: takes the rooms the database reported changed and decides whether the
  // rebuild may attach locally (the memo says so); where it may not, readies every room node for
  // the rebuild (its regions of before saved, its part lists waiting for the comparison).
  void readyRoomNodesForRebuild(bool refreshAllParts, bool compareLoops, RoomMatchMemo& memo);
  // The rooms whose boundary loops (outer or hole) refer to the element.
  OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId& elementId) const;
  // Flags the opening's host wall and the rooms it bounds for rebuild and redraw.
  void invalidateGuestHosts(const VhGuestObj& opening) const;
  // Each room of the level out of its room group, unless requirePrevious
  // is set and it is its group's first member, or requireNext is set and it is the last; a group
  // left with fewer than two members, or cut in two, dissolves.
  void removeRoomsFromGroups(bool requirePrevious, bool requireNext);
  // The room groups of the level's rooms linked again member by member, as a drawing's load links
  // them: one whose members no longer lie on storeys next to each other is dissolved.
  void relinkRoomGroups();
  // Marks the cached values of the rooms out of date.
  void invalidateRoomCaches(const OdDbObjectIdArray& roomIds) const;

  // --- VhRoomModel
  bool hasRoomNode(const OdDbObjectId& roomId) const override;
  bool roomHasOwnRegion(const OdDbObjectId& roomId) const override;
  double roomNetArea(const OdDbObjectId& roomId) const override;
  double roomGrossArea(const OdDbObjectId& roomId) const override;
  double roomVolume(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod) const override;
  bool canMeasureRooms() const override;
  bool slabPartArea(const OdDbObjectId& roomId, bool floor, unsigned index, bool gross, double& area) const override;
  std::shared_ptr<Boundary> roomOwnRegion(const OdDbObjectId& roomId) const override;
  std::shared_ptr<Boundary> slabPartRegion(const OdDbObjectId& roomId, bool floor, unsigned index) const override;
  void sumRoomCeilingAreas(const OdDbObjectId& roomId, std::unordered_map<int, double>& areas) const override;
  std::unordered_set<int> roomCeilingsWithFaces(const OdDbObjectId& roomId) const override;
  double roomFloorElevation(const OdDbObjectId& roomId, int part, bool gross) const override;
  void roomEnvelopeFaces(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod, std::vector<WallFaceEntry>& walls,
                         std::vector<EntityFaceSets>& tops,
                         std::vector<ObstructionFaceEntry>& obstructions) const override {
    buildRoomEnvelopeFaces(roomId, gross, slopeWidthMethod, walls, tops, obstructions);
  }
  // Every element bounding the room's own region passes the structure check, then its floor and
  // ceiling; false without an own region.
  bool checkRoomStructures(const OdDbObjectId& roomId, bool conditioned, OdDbObjectId& failingId) const override;

  // --- wall faces under roofs, shells
  // The height up to which roof slopes count for the room: no limit for an entity (a roof or an
  // obstacle) of this storey; else the storey's top, or with useStoreyTop clear (and a room) the
  // room's ceiling, the mean of its ceiling parts' when it has parts. 0 without a level.
  double getRoomTopElevation(bool useStoreyTop, const OdDbObjectId& entityLevelId, const VhRoomObj* room) const;
  // The spans of the base segment's remaining pieces under each slope, lowest slope first, up to
  // the room's top (or explicitHigh when above 0); stops when nothing of the segment is left.
  void collectRoofFacesOverRoom(const OdGeLineSeg2d& baseSegment, std::vector<OdGeLineSeg2d>& remaining,
                                std::vector<NamedFacePlane>& spans, double low,
                                const std::vector<RoofSlopeRecord>& overlaps, const VhRoomObj* room, bool useTop,
                                int surfaceMode, double explicitHigh) const;
  // The spans of the piece under the slope's underside within the band from e to e + h (no top
  // for a roof of this storey), by ascending start parameter.
  std::vector<NamedFacePlane> getRoofSpansOverSegment(const RoofSlopeRecord& overlap, const OdGeLineSeg2d& piece,
                                                      double e, double h, bool absolute) const;
  // The wall's faces per side, below and above its top plane; untouched for a wall or storey that
  // does not open.
  void getWallFaceSets(WallFaceSets& out, const OdDbObjectId& wallId, bool absolute) const;
  void buildWallSideFaces(const WallSideCorners& corners, const OdDbObjectId& wallId, double e, double h,
                          SideFaceLists& sides, bool absolute) const;
  void buildLongSideFaces(const std::vector<RoofSlopeRecord>& overlaps, const std::vector<WallCornerPoint>& minusV,
                          const std::vector<WallCornerPoint>& plusV, double offset, const OdGeVector2d& axisV,
                          double e, double h, bool absolute, std::vector<FacePolygon>& outMinusV,
                          std::vector<FacePolygon>& outPlusV) const;
  // The first piece of 0.001 or less ends the end's faces.
  void buildEndFaces(const std::vector<RoofSlopeRecord>& overlaps, const std::vector<WallCornerPoint>& corners,
                     double offset, const OdGeVector2d& axisU, double e, double h, bool absolute,
                     std::vector<FacePolygon>& out) const;
  // Appends one shell per face polygon to the two groups (below and above the top plane), the
  // openings of the wall's windows, doors and opaque modules cut out of the long sides.
  void buildWallShells(WallFaceGroups& out, const OdDbObjectId& wallId);

  // --- crossed walls, level overlay
  // Cuts the level's walls at every junction with another wall that lies farther than the
  // tolerance from both ends of the wall's centre line (with onlyDividers not 0, only walls whose
  // structure is an AC divider), one cut per walk over the wall list, until a walk cuts nothing;
  // the wall graph and the rooms are rebuilt once at the end, also when nothing was cut. The
  // number of cuts; 0 when the level does not open (another class: not-that-kind-of-class).
  std::int32_t splitCrossedWalls(std::int32_t onlyDividers, double tolerance);

  // --- edits kept in step
  // The wall's guests of this storey; with a mask also the openings of other storeys that pass
  // through the wall and whose opening mask holds every bit of it.
  OdDbObjectIdArray getWallGuests(const OdDbObjectId& wallId, int requiredMask);
  OdDbObjectIdArray getWallHostBalconies(const OdDbObjectId& wallId);
  // The walls other than the edited one whose location line ends at one of the points (within a
  // millimetre) snapped onto the network as after a transform, and the graph rebuilt.
  void snapWallsEndingAt(const OdDbObjectId& editedId, const std::vector<OdGePoint2d>& points);
  // Re-place the wall's openings, thermal bridges and host balconies after the wall changed from
  // the snapshot; those that no longer fit on it are erased.
  void refitWallGuests(const VhWallObj& wall, const WallSnapshot& snapshot);
  void refitWallThermalBridges(const VhWallObj& wall, const WallSnapshot& snapshot);
  void refitWallHostBalconies(const VhWallObj& wall, const WallSnapshot& snapshot);
  // The batch form of the reactor: every id of this storey added, updated or removed, what
  // depends on it flagged when propagating. A failing element is reported and the rest go on.
  void updateAfterEdit(const OdDbObjectIdArray& ids, bool openErased, bool roomNodeFlag, bool propagate);
  // Puts the reactor on an open object (never on neighbouring buildings or trees).
  void attachReactorToObject(const OdDbObject* object);
  // After the level object changed: every element flagged for rebuild and redraw, the
  // backgrounds moved to the level's elevation.
  void refreshForLevelChange(const VhLevelObj& level);
  // After the level object was erased: its neighbours relinked, its content erased.
  void onLevelErased(const VhLevelObj& level);
  void eraseAllEntities();
  // Erases the selection with its dependants and rebuilds the wall graph once.
  void eraseEntities(const OdDbObjectIdArray& selection);
  // Mode: 1 move, 2 rotate, bit 4 mirror, bit 0x10000000 copy.
  static constexpr int kTransformMove = 1;
  static constexpr int kTransformRotate = 2;
  static constexpr int kTransformMirror = 4;
  static constexpr int kTransformCopy = 0x10000000;
  void transformEntities(const OdDbObjectIdArray& selection, const OdGeMatrix3d& matrix, int mode);
  // Replaces this level's content with copies of the source's walls and what hangs on them.
  void cloneLevelFrom(VhLevelObjManager& source);
  // Shadow obstacles of the kind gathered from model space: those of this storey, or (not
  // sameLevelOnly) those whose height reaches the current storey.
  OdDbObjectIdArray getNeighboringBuildingIds(bool sameLevelOnly) const;
  OdDbObjectIdArray getTreeIds(bool sameLevelOnly) const;
  OdDbObjectIdArray getFreeBalconyIds() const;
  void eraseBackgroundReference();
  bool isReferencedEntityVisible() const;
  void moveEntitiesToTop();
  // The reveal areas of the windows set into the loop's walls: vertical (height times setback)
  // or horizontal (width times setback). The second value is always 0.
  std::pair<double, double> sumLoopOpeningAreas(const std::vector<WallEdge>& loop, bool vertical) const;

  // --- level solids: obstruction links
  // One obstruction's links: walls (advanced obstructions only) whose box overlaps its placement
  // box, obstructions (not in skip) whose faces share area with its face, linked on both sides,
  // and rooms whose own region shares area with its outline; clear empties its set first.
  void updateObstructionLinks(const VhObstructionObj& obstruction, const OdDbObjectIdArray& skip, bool clear,
                              const OdGeTol& tol);
  // What the links compare an obstruction's box with, read once for a pass over many obstructions
  // instead of once per obstruction: the walls' footprints and the rooms' own regions with their
  // boxes (the regions are the room nodes', which the pass leaves alone). Each list has the boxes'
  // axis-aligned bounds beside it, in the same order, for the quick reject.
  struct LinkBoxes {
    std::vector<std::pair<OdDbObjectId, OrientedBox2d>> walls;
    std::vector<OrientedBox2d::Bounds> wallBounds;
    std::vector<std::tuple<OdDbObjectId, Boundary*, OrientedBox2d>> rooms;
    std::vector<OrientedBox2d::Bounds> roomBounds;
    // The listed obstructions that open, with their placement boxes and link sets.
    std::vector<std::tuple<OdDbObjectId, OrientedBox2d, std::set<OdDbObjectId>*>> obstructions;
    std::vector<OrientedBox2d::Bounds> obstructionBounds;
  };
  // The same against boxes read before: the obstructions listed from firstOther on, not in skip
  // (if any), are the ones compared.
  void updateObstructionLinks(const VhObstructionObj& obstruction, const std::unordered_set<OdDbObjectId>* skip,
                              std::size_t firstOther, bool clear, const OdGeTol& tol, const LinkBoxes& boxes);
  // What one obstruction's tests find, apart from the link sets, so that a pass can test its
  // obstructions on several threads and write what they found in order afterwards: the walls,
  // the listed obstructions (places in the boxes' list, ascending) and the rooms it is linked
  // with, and for each roof of the map in the map's order what roofsCrossedBy says.
  struct ObstructionLinkFinds {
    std::vector<OdDbObjectId> walls;
    std::vector<std::size_t> obstructions;
    std::vector<OdDbObjectId> rooms;
    std::vector<char> roofs;
  };
  // The walls and the obstructions (as updateObstructionLinks compares them); reads only.
  void findWallAndObstructionLinks(const VhObstructionObj& obstruction, const std::unordered_set<OdDbObjectId>* skip,
                                   std::size_t firstOther, const OdGeTol& tol, const LinkBoxes& boxes,
                                   ObstructionLinkFinds& finds) const;
  // The rooms and the roofs; reads only. An advanced obstruction's outline follows the walls and
  // obstructions in its set: they are written before.
  void findRoomAndRoofLinks(const VhObstructionObj& obstruction, const OdGeTol& tol, const LinkBoxes& boxes,
                            ObstructionLinkFinds& finds) const;
  // For each roof of the map in its order: 1 where its slopes cross the obstruction's outline, 0
  // where they do not, 2 for a roof that does not open (its set is left as it is).
  std::vector<char> roofsCrossedBy(const VhObstructionObj& obstruction, const OdGeTol& tol) const;
  // The obstruction into the sets of the roofs crossed (as roofsCrossedBy lists them), out of the
  // others'.
  void applyRoofCrossings(const OdDbObjectId& obstructionId, const std::vector<char>& crossed);
  // Every set emptied and computed again, each pair of obstructions examined once.
  void updateAllObstructionLinks(const OdGeTol& tol);
  // The wall into (or out of) the sets of the advanced obstructions its box overlaps (no longer
  // overlaps); each one touched has its outline, face and shell marked, and so have the rooms it
  // stands in their net values.
  void linkWallToObstructions(const VhWallObj& wall, const OdGeTol& tol);
  // Marks an advanced obstruction whose walls changed (its outline follows them) and the rooms of
  // its set, which cut their net regions by that outline.
  void invalidateJoinedObstruction(const OdDbObjectId& obstructionId);
  // The room into the sets of the obstructions sharing area with the region, out of the others;
  // out of every set without a region.
  void updateRoomObstructionLinks(const OdDbObjectId& roomId, const std::shared_ptr<Boundary>& region,
                                  const OdGeTol& tol);
  // Marks the previous linked elements and then the current ones not among them.
  void invalidateObstructionLinks(const OdDbObjectId& obstructionId, const OdDbObjectIdArray& previous);
  const std::unordered_map<OdDbObjectId, std::set<OdDbObjectId>>& obstructionLinkMap() const {
    return obstructionLinks_;
  }
  // The obstruction's outline trimmed against the walls and advanced obstructions it is linked
  // with: four points, its placement rectangle when it meets
  // nothing.
  OdArray<OdGePoint2d> computeAdvancedObstructionOutline(const OdDbObjectId& obstructionId) const;
  OdArray<OdGePoint2d> computeAdvancedObstructionOutline(const VhAdvancedObstructionObj& obstruction) const;
  OdArray<OdGePoint2d> advancedObstructionOutline(const VhAdvancedObstructionObj& obstruction) override {
    return computeAdvancedObstructionOutline(obstruction);
  }

  // --- level solids: room outlines and volumes
  // The outline's faces less the footprints of the obstructions that cut it: with a room, only
  // those linked to it (a keyed advanced obstruction not in an unconditioned room); heightMode
  // false cuts those bounded above or at least minHeight high, true those bounded above or
  // higher than cutHeight (-1: all). Empty for an invalid outline or without a level.
  std::vector<HoledPolygon<OdGePoint2d>> roomOutlinePolygons(const WallEdgeLoops& outline, const OdDbObjectId& roomId,
                                                            bool heightMode, double minHeight, double cutHeight,
                                                            const OdGeTol& tol) const;
  // The outline's area less the obstructions' footprints, plus the window reveals along it.
  double computeRoomNetFloorArea(const WallEdgeLoops& outline, const OdDbObjectId& roomId) const;
  // The room's volume over its own region or its floor parts, up to its ceiling parts and its
  // own ceiling; the net one less the obstructions standing in it and with the window reveals'
  // niches. 0 without a level, room or node.
  double computeRoomVolume(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod) const;
  // The clear height of the room whose own region holds the point, from its floor (the floor
  // part under the point) to its ceiling part or own ceiling there; -1 outside every room.
  double measureRoomHeightAt(const OdGePoint2d& point, int slopeWidthMethod, const OdGeTol& tol) const;
  // The opening's outline on its host wall's face away from the room: a
  // window's outline with its frame at the middle of that face, the rectangle from the bottom
  // height to the top of another opening; empty for an id that is no opening, without host wall
  // or level.
  std::vector<OdGePoint3d> openingOutline3d(const OdDbObjectId& openingId) const;
  // The room whose own region holds the point (in its triangles, or on its outer edges within
  // the tolerance); null when none does.
  OdDbObjectId findRoomAt(const OdGePoint2d& point, const OdGeTol& tol) const;

  // --- level solids: room envelopes
  // The room's wall, top and obstruction faces, net or gross, each replacing what its vector
  // held; nothing changes without a level, room or node, or when an element of the wrong class
  // stops the build (the not-that-kind-of-class error leaves it).
  void buildRoomEnvelopeFaces(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod,
                              std::vector<WallFaceEntry>& wallFaces, std::vector<EntityFaceSets>& topFaces,
                              std::vector<ObstructionFaceEntry>& obstructionFaces) const;
  // The top faces of the gross envelope; empty without a level, room or node, or for a level or
  // room of another class.
  std::vector<EntityFaceSets> buildRoomShadowTopFaces(const OdDbObjectId& roomId, int slopeWidthMethod) const;
  // --- roof trimming
  // The roof slopes of every storey that close the room from above, lowest first: each claims
  // what the lower ones left of the room's own region (more than 1e-4 between the level and the
  // room's top), then the claiming roofs' other slopes follow without cover loops. Empty without
  // a node, own region or covering roof; a room or candidate roof id of another class throws.
  std::vector<RoofSlopeRecord> findRoofSlopesOverRoom(const OdDbObjectId& roomId, const VhLevelObj& level,
                                                      const OdGeTol& tol) const;
  // Per roof of the records (each with an entry), the strips over the counted wall share along
  // the room's gross outline where the slopes leave the boundary line uncovered.
  WallTopStripMap collectWallTopStrips(const OdDbObjectId& roomId, const std::vector<RoofSlopeRecord>& records,
                                       bool gross, int slopeWidthMethod) const;
  // The segment's pieces under the records' slopes taken out of pieces, a face record per covered
  // part, by ascending start parameter; nothing for a segment of a millimetre or less.
  void sliceSegmentUnderRoofs(const OdGeLineSeg2d& segment, std::vector<OdGeLineSeg2d>& pieces,
                              std::vector<NamedFacePlane>& faces, const WallStripContext& context) const;
  // The roof slopes over the room (lowest first), with the wall-top strips of a gross envelope.
  std::vector<RoofSlopeRecord> roomSlopeRecords(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod) const;
  std::vector<WallFaceEntry> buildRoomWallFaces(const RoomNode& node, const VhRoomObj& room, const VhLevelObj& level,
                                                bool gross, const std::vector<RoofSlopeRecord>& slopes,
                                                int slopeWidthMethod) const;
  void buildRegionWallFaces(const VhRoomObj& room, const WallEdgeLoops& loops, const VhLevelObj& level, bool gross,
                            double floor, EnvelopeFaceTag floorTag, const std::vector<RoofSlopeRecord>& slopes,
                            int slopeWidthMethod, const SlabPartList& ceilingParts,
                            std::vector<WallFaceEntry>& result) const;
  void buildWallEdgeFaces(const VhWallObj& wall, const OdGeLineSeg2d& segment, const VhRoomObj& room,
                          const VhLevelObj& level, double floor, EnvelopeFaceTag floorTag,
                          const std::vector<RoofSlopeRecord>& slopes, int slopeWidthMethod,
                          const SlabPartList& ceilingParts, bool gross, std::vector<WallFaceEntry>& result) const;
  // The edge's pieces between the obstructions standing in the room: over a low one its face
  // starts at the obstruction's top, where one bounded above stands there is none.
  std::vector<std::pair<OdGeLineSeg2d, double>> splitWallEdgeAtObstructions(const OdGeLineSeg2d& segment,
                                                                            const VhRoomObj& room,
                                                                            double floor) const;
  std::vector<EntityFaceSets> buildRoomTopFaces(const RoomNode& node, const VhRoomObj& room, const VhLevelObj& level,
                                                bool gross, const std::vector<RoofSlopeRecord>& slopes,
                                                int slopeWidthMethod) const;
  // The same before the net envelope's cut by the obstructions standing in the room.
  std::vector<EntityFaceSets> buildRoomTopFaceSets(const RoomNode& node, const VhRoomObj& room,
                                                   const VhLevelObj& level, bool gross,
                                                   const std::vector<RoofSlopeRecord>& slopes) const;
  // The polygon less the prisms of the obstructions standing in the room.
  std::vector<HoledPolygon<OdGePoint3d>> cutFaceByObstructions(const HoledPolygon<OdGePoint3d>& polygon,
                                                               const VhRoomObj& room, double levelElevation) const;
  // Empty for an unconditioned room.
  std::vector<ObstructionFaceEntry> buildRoomObstructionFaces(const RoomNode& node, const VhRoomObj& room,
                                                              const VhLevelObj& level,
                                                              const std::vector<RoofSlopeRecord>& slopes,
                                                              int slopeWidthMethod) const;
  void buildObstructionEdgeFaces(const OdGeLineSeg2d& segment, const VhObstructionObj& obstruction,
                                 const VhRoomObj& room, const VhLevelObj& level, double floor,
                                 EnvelopeFaceTag floorTag, const std::vector<RoofSlopeRecord>& slopes,
                                 int slopeWidthMethod, const SlabPartList& ceilingParts,
                                 std::vector<ObstructionFaceEntry>& result) const;
  void buildObstructionTopFace(const HoledPolygon<OdGePoint2d>& polygon, const VhObstructionObj& obstruction,
                               const VhRoomObj& room, const VhLevelObj& level, double floor, const RoomNode& node,
                               const std::vector<RoofSlopeRecord>& slopes, int slopeWidthMethod,
                               std::vector<ObstructionFaceEntry>& result) const;
  // The obstruction's link record when the map holds it.
  bool obstructionLinkRecord(const OdDbObjectId& obstructionId, ObstructionLinkRecord& record) const;

  // --- level solids: structure checks
  // The first wall, window or door of the region's loops whose structure does not fit a room of
  // that kind, else the obstruction checkRegionObstructions reports; null when everything fits.
  OdDbObjectId findInvalidBoundaryElement(Boundary& region, bool conditioned) const;
  // True for a conditioned room; else false, with its id in out, at the first advanced
  // obstruction with a structure that shares area with the region.
  bool checkRegionObstructions(Boundary& region, bool conditioned, OdDbObjectId& out, const OdGeTol& tol) const;

private:
  // The ceiling faces of the room's net top faces by ceiling part index (-1: its own ceiling), an
  // entry for each that has a face; their areas summed in when measure is set, else 0.
  void collectRoomCeilingFaces(const OdDbObjectId& roomId, bool measure, std::unordered_map<int, double>& areas) const;
  std::vector<OdDbObjectId> cuttingObstructions(const WallEdgeLoops& outline, const OdDbObjectId& roomId,
                                                bool heightMode, double minHeight, double cutHeight,
                                                const OdGeTol& tol) const;
  double loopsRevealArea(const WallEdgeLoops& loops) const;
  // The region's net area less the obstructions that cut it.
  double regionNetFloorArea(Boundary& region, const OdDbObjectId& roomId) const;
  double floorRegionVolume(const VhRoomObj& room, Boundary& region, bool gross, double e, double h, double floor,
                           const RoomNode& node, const std::vector<RoofSlopeRecord>& slopes) const;
  double roomObstructionVolume(const WallEdgeLoops& loops, const VhRoomObj& room, double e, double h, double floor,
                               const RoomNode& node, const std::vector<RoofSlopeRecord>& slopes) const;
  double obstructionPartVolume(const HoledPolygon<OdGePoint2d>& polygon, const VhRoomObj& room,
                               const VhObstructionObj& obstruction, double e, double h, double floor,
                               const RoomNode& node, const std::vector<RoofSlopeRecord>& slopes) const;
  // The roof guests of the roofs over the room, each counted for its outlines whose centroid lies
  // in the room's own region.
  double roomRoofGuestVolume(const RoomNode& node, const std::vector<RoofSlopeRecord>& slopes, bool gross) const;

private:
  struct WallCandidate {
    bool grew = false;
    LevelWallEntry* entry = nullptr;
  };
  // The walls' footprints in list order (only when asked), the rooms' regions and the obstructions.
  LinkBoxes readLinkBoxes(bool walls);
  std::vector<WallCandidate> findOverlappingWalls(const LevelWallEntry& entry, const std::vector<OdDbObjectId>& skip,
                                                  const WallPassOptions& options);
  // One wall's round of the network pass: its junctions dropped, then met again with the walls
  // whose boxes touch it, plain and stretched, and those that grew met again too.
  void connectWallJunctions(const VhWallObj& wall, bool markModified);
  // The whole pass from no junctions, walls in list order; each round of each wall's turn
  // written to the log when one is given.
  struct WallPassLog;
  struct WallPassRound;
  void runWallNetworkPass(bool markModified, WallPassLog* log = nullptr);
  // A wall's turn: its first round, then a round for each wall that grew, in the order they did
  // (the replay drives its turns the same way by slot).
  using WallRound = std::function<void(LevelWallEntry& entry, bool first, std::vector<OdDbObjectId>& grown)>;
  void driveWallTurn(const OdDbObjectId& wallId, const WallRound& round);
  // One round: the first drops the wall's junctions and meets the walls its plain and then its
  // stretched box touches; a later one the walls its stretched box touches. Adds the walls that
  // grew to grown.
  void runWallRound(LevelWallEntry& entry, bool first, std::vector<OdDbObjectId>& grown, bool markModified);
  // The pass again over the log of the last one: only the rounds whose inputs changed are run,
  // the others leave what they left then. The walls whose geometry changed since the log are
  // added to moved; the walls whose junctions it may have changed are listed in before with the
  // junctions they held (every other wall holds the same). False, changing nothing, when the log
  // does not fit the listed walls (the caller's whole pass then starts afresh).
  using JunctionsBefore = std::vector<std::pair<const LevelWallEntry*, std::vector<WallJunction>>>;
  bool replayWallNetworkPass(IdSet& moved, JunctionsBefore& before);
  // What the round being written read: a wall's geometry, a wall's junctions.
  void noteGeometryRead(const OdDbObjectId& id) const;
  void noteJunctionsRead(const LevelWallEntry& entry) const;
  // The round's reads in slots, the junctions it left on the walls it changed, the walls it grew;
  // false when a wall that grew is not in the log.
  bool finishRound(WallPassRound& round, const std::vector<OdDbObjectId>& grown, const WallPassLog& log) const;
  // The pass run again after edits: the walls whose junctions changed, and those meeting an
  // edited wall, get their caches (and with markModified their graphics) marked.
  void rerunWallNetwork(bool markModified);
  // Forgets what is kept about the wall list (the id lookup, the pass's index).
  void wallListChanged() const;
  // For the list's writers: the entry through the id lookup, made first where it is not held.
  LevelWallEntry* findListedWall(const OdDbObjectId& wallId);
  // A new entry at the list's end (unsorted), as wallListChanged but for the id lookup, which
  // keeps its entries and takes the new one.
  LevelWallEntry& appendWallEntry(const OdDbObjectId& wallId);
  void connectWallWithCandidates(LevelWallEntry& entry, std::vector<WallCandidate>& candidates,
                                 const WallPassOptions& options, bool markModified);
  bool connectWalls(LevelWallEntry& first, const OdGeLineSeg2d& firstLine, const OrientedBox2d& firstBox,
                    LevelWallEntry& second, const OdGeLineSeg2d& secondLine, const OrientedBox2d& secondBox,
                    bool& firstGrew, bool& secondGrew);
  // In centre order; the centres from the walls' geometry by log slot when given.
  void sortWalls(const std::vector<WallGeometry>* bySlot = nullptr);
  // The listed guests whose host is the wall.
  OdDbObjectIdArray hostedGuests(const OdDbObjectId& wallId) const;
  // One element of a batch update (updateAfterEdit).
  void updateElementAfterEdit(const OdDbObjectId& id, bool openErased, bool propagate);
  // An element that can no longer be opened (its creation undone) taken out of the storey's lists.
  void forgetElement(const OdDbObjectId& id, bool propagate);
  // The snapping step of a transform: each wall's ends onto the network, when they stay apart.
  void snapTransformedWalls(const OdDbObjectIdArray& wallIds);
  // The same for the advanced obstructions, with their location segment and side point.
  void snapTransformedObstructions(const OdDbObjectIdArray& obstructionIds);
  // The wall's geometry; read once per pass while a pass keeps them (walls do not change
  // during a pass).
  WallGeometry geometryOf(const OdDbObjectId& wallId) const;
  WallGeometryLookup geometryLookup() const {
    return [this](const OdDbObjectId& id) { return geometryOf(id); };
  }
  // The entry's centre line for the pass options, stretched ones kept while the pass runs.
  OdGeLineSeg2d passLine(const LevelWallEntry& entry, const WallPassOptions& options) const;
  friend class WallPassScope;
  // --- the read pass's index
  friend class LevelReadPass;
  struct GuestIndex;
  struct RegionIndex;
  // From the index while a read pass runs (built on first use); false outside one.
  bool indexedGuests(const OdDbObjectId& wallId, OdDbObjectIdArray& out) const;
  // The regions bounded by the element, or every region for a null pointer.
  bool indexedRegions(const OdDbObjectId* elementId, std::vector<WallRoomRegion>& out) const;
  WallRoomRegion regionWithRooms(const std::shared_ptr<RoomBoundary>& region) const;
  // The wall graph and the fill's tables, kept from one rebuild to the next for their storage.
  struct WallGraphStore;
  std::shared_ptr<WallGraphStore> graphStore_;
  void fillWallGraph(WallGraphStore& store, const OdGeVector2d& shift);
  // Drops the graph's edges and regions. Edges and regions hold each other through shared
  // pointers, so the edges' region lists are emptied first: otherwise neither would be freed.
  void releaseWallGraph();
  // Before a rebuild: the regions dropped and the edges' region lists emptied, the edges kept for
  // the rebuild to take again (same wall); after it, those it did not take are dropped.
  void retireWallGraph();
  void dropUntakenGraphEdges();
  std::uint64_t graphRebuild_ = 0;
  // A list of graphWallEdges_ left the map since the last rebuild (the rebuild's table of the
  // lists by wall is made again).
  bool graphListsLeft_ = true;
  void collectRoomRegions(WallGraph& graph, std::vector<Filament>& leftovers, const OdGePoint2d& reference);
  std::shared_ptr<RoomNode> nodeOrNull(const OdDbObjectId& roomId) const;

  bool modelChanged_ = true;
  bool wallGraphEnabled_ = true;
  // The held rebuilds: how many holds, whether one was asked for and with what (each part
  // refreshed and each room marked when any caller asked, the loops compared only when all did).
  int rebuildHolds_ = 0;
  bool heldRebuild_ = false, heldRefreshAllParts_ = false, heldMarkModified_ = false, heldCompareLoops_ = true;
  // The junctions hold local answers to edits since the last full pass; the walls edited.
  bool networkStale_ = false;
  IdSet networkEdits_;
  // The "walls near this box" index of the passes (level_wall_pass_support.h) and the wall list
  // by id; both dropped whenever the list changes, but for an entry added at its end, which joins
  // the id look-up.
  struct WallPassIndex;
  mutable std::shared_ptr<WallPassIndex> passIndex_;
  WallPassIndex& passIndex() const;
  mutable std::unordered_map<OdDbObjectId, LevelWallEntry*> entryById_;
  mutable bool entryByIdValid_ = false;
  // The walls' geometry as the passes read it, kept from pass to pass; the walls reported changed
  // since are read again when the next pass begins (refreshKeptGeometry), their boxes moved in the
  // index, the stretched lines naming them computed again.
  mutable std::unordered_map<OdDbObjectId, WallGeometry> passGeometry_;
  mutable std::vector<OdDbObjectId> staleGeometry_;
  // The walls read again since the last pass's log was written: the only ones whose kept
  // geometry can differ from the log's.
  mutable std::vector<OdDbObjectId> rereadSinceLog_;
  void refreshKeptGeometry() const;
  // One item's stretched box brought up to date with its wall (and put in or out of the tree).
  void refreshStretchedBox(WallPassIndex& index, std::size_t item) const;
  // The listed walls whose plain box meets the box grown by grow, with the entries in no tree, in
  // list order, through the kept index: the edit's searches of walls near a point.
  std::vector<LevelWallEntry*> wallsNear(const OrientedBox2d::Bounds& box, double grow);
  mutable int passDepth_ = 0;
  // The last pass written round by round (after an edit), and the round being written.
  mutable std::shared_ptr<WallPassLog> passLog_;
  mutable WallPassRound* passRound_ = nullptr;
  // Set while a replay runs a round (level_wall_pass_support.h).
  struct WallReplayClock;
  WallReplayClock* replayClock_ = nullptr;
  mutable std::mutex readIndexLock_;
  mutable int readPassDepth_ = 0;
  mutable std::shared_ptr<const GuestIndex> guestIndex_;
  mutable std::shared_ptr<const RegionIndex> regionIndex_;
  std::unordered_map<OdDbObjectId, WallHeightData> wallHeightCache_;
  // The outline triangles and the area of each region of the last graph rebuild, by outline:
  // a region of the next rebuild with the very same outline takes them instead of tessellating.
  struct RegionShape {
    std::vector<Triangle2D> outline;
    double area = 0.0;
    bool areaKnown = false;
  };
  std::unordered_map<std::string, RegionShape> regionShapes_, nextRegionShapes_;
  std::unordered_map<const Boundary*, RegionShape*> shapeOfRegion_;
  RegionShape& shapeOf(Boundary& region);
  // While a graph rebuild places the rooms: the walls' data from before the edit, which the
  // rooms' loops of before are built with.
  std::unordered_map<OdDbObjectId, WallHeightData> comparedWallData_;
  // And, where the rebuild knows them, the regions with an edge on one of those walls.
  const std::unordered_set<const Boundary*>* regionsOnComparedWalls_ = nullptr;
  OdDbObjectId levelId_;
  VhLevelObjReactor reactor_;
  OdDbObjectId backgroundRefId_;
  OdDbObjectId geoMapRefId_;
  std::vector<WallLink> wallLinks_;
  // While a whole pass runs, the gap links naming each wall: a wall's turn drops its own without
  // a walk over all of them (level_wall_list.cpp). Links made and dropped go through these.
  struct WallLinkIndex;
  std::shared_ptr<WallLinkIndex> linkIndex_;
  void addWallLink(const WallLink& link);
  void dropWallLinksOf(const OdDbObjectId& wallId);
  void settleWallLinks();
  std::list<LevelWallEntry> walls_;
  OdDbObjectIdArray guestIds_;
  OdDbObjectIdArray hostBalconyIds_;
  OdDbObjectIdArray skylightIds_;
  OdDbObjectIdArray roofGuestIds_;
  OdDbObjectIdArray thermalBridgeIds_;
  std::unordered_map<OdDbObjectId, std::vector<GraphEdgePtr>> graphWallEdges_;
  std::vector<std::shared_ptr<RoomBoundary>> roomRegions_;
  std::unordered_map<OdDbObjectId, std::shared_ptr<RoomNode>> roomNodes_;
  // The rooms of the storey's database changed since the last graph rebuild read them.
  std::shared_ptr<RoomChangeNotes> roomNotes_;
  // Moves with every room node added, removed or placed outside a graph rebuild.
  std::uint64_t roomNodesRevision_ = 0;
  void attachRoomsLocally(bool markModified, const std::vector<const OrientedBox2d*>& regionBoxes, RoomMatchMemo& memo);
  void rememberForLocalAttach(RoomMatchMemo& memo);
  std::unordered_map<OdDbObjectId, IdSet> roofLinks_;
  OdGeExtents3d extents_;
  std::unordered_map<OdDbObjectId, std::set<OdDbObjectId>> obstructionLinks_;
};

// Merges the extents of the entities on the platform's thread pool (the database in
// multi-threaded mode meanwhile); entities whose extents fail or are invalid add nothing.
OdGeExtents3d mergeEntityExtents(OdDbDatabase* pDb, const OdDbObjectIdArray& entityIds);

// --- outline steps, also used by the level solids
// Trims, splits or drops the pieces of one side against the neighbour's box.
void resolveWallRectangleCorners(const WallJunction& junction, const OrientedBox2d& neighbour,
                                 std::vector<WallCornerPoint>& side);
// Extends the free ends of a long side to the nearest junction wall along the wall direction.
void extendOpenSideEnds(const std::vector<WallJunction>& junctions, const OdGeVector2d& direction,
                        std::vector<WallCornerPoint>& side);
// A ray against a neighbour's box: the far long side's line when it passes beside the box, the
// near side when it runs into it; false when the directions do not cross cleanly.
bool intersectRayWithRectangle(const OdGeVector2d& neighbourDirection, const OrientedBox2d& box,
                               const OdGePoint2d& origin, const OdGeVector2d& direction, double& bestDistance,
                               OdGePoint2d& hit, const OdGeTol& tol);
// The box of a wall: on its centre line, toward its side point, its width across.
OrientedBox2d wallFootprint(const VhWallObj& wall, const OdGeLineSeg2d& centerLine);
OrientedBox2d geometryFootprint(const WallGeometry& wall, const OdGeLineSeg2d& centerLine);
// The wall's geometry read from the drawing (not a wall: the not-that-kind-of-class error).
WallGeometry readWallGeometry(const OdDbObjectId& id);

// --- crossed walls
// The AC role bits of an opaque structure.
inline constexpr int kAcDividerFlag = 1;
inline constexpr int kAcFacadeFlag = 2;
// Whether the point lies within the distance (inclusive) of either end of the wall's centre
// line; false for a null id or one that does not open (another class: not-that-kind-of-class).
bool isNearWallEnd(const OdDbObjectId& wallId, const OdGePoint2d& point, double distance);
// Cuts the wall where the perpendicular through the point meets its location line, when that
// foot lies inside it with both pieces at least 0.01 long: the wall keeps the first piece, a
// copy appended to model space takes the second (its side point moved along, the top line of a
// sloped-top wall kept, the extension dictionary copied) and the guests standing on it. The copy
// joins the manager's wall list and reactor before the cut wall closes; then both meet their
// neighbours afresh. False, with nothing changed, when the wall is not cut.
bool splitWallAtPoint(OdDbDatabase* pDb, VhLevelObjManager& manager, const OdDbObjectId& wallId,
                      const OdGePoint3d& point);
// The cuts of every level of the document's ordered list (a copy of it), summed.
std::int32_t splitCrossedWalls(VhLevelsHost& host, std::int32_t onlyDividers, double tolerance);

// --- level overlay
// In the plan's thermal-bridge modes (5 to 8) and for a storey drawn in place: along every wall
// edge of each room's own region that only that room touches, a band toward the room in the
// colour of the wall's junction bridge that the mode selects (mode 5 the fourth, 8 the first), on
// the thermal-bridge layer when the drawing has it.
void drawLevelThermalBridges(const VhLevelObjManager& manager, OdDbDatabase* pDb, OdGiSubEntityTraits& traits,
                             OdGiGeometry& geometry, int viewMode);
// One band: 0.05 wide from the edge against the normal away from the room, 0.009 above the
// elevation, in the bridge structure's colour for the mode.
void drawBoundaryBridgeStrip(const OdDbDatabase* pDb, int viewMode, OdGiSubEntityTraits& traits, OdGiGeometry& geometry,
                             std::uint32_t defaultColour, OdInt32 bridge, const OdGePoint2d& start,
                             const OdGePoint2d& end, double elevation, const OdGeVector2d& awayFromRoom);

// --- regions and rooms
// The box of the region's outline overlaps a millimetre square around the point (grown by
// margin).
bool regionBoxHolds(Boundary& region, const OdGePoint2d& point, double margin);
// In the box, in a triangle of the region (holes left out) and not on its outer edges.
bool regionHoldsPoint(Boundary& region, const OdGePoint2d& point, double margin, const OdGeTol& edgeTol);
// --- room heights
// A floor elevation over the base (the level's elevation) and the offset, lowered by the counted
// share of the floor structure's thickness in the gross variant (the floor kind for a conditioned
// room or a number the catalogue has as a floor, else the ceiling kind).
double roomFloorElevation(bool gross, double base, int number, double thickness, double offset, const VhRoomObj& room);
double slabPartFloorElevation(bool gross, double base, const RoomSlabPart& part, const VhRoomObj& room);
double roomOwnFloorElevation(bool gross, double base, const VhRoomObj& room);
// A ceiling height above the level's elevation (base: the level's shown height): base + offset -
// thickness for an automatic height, else the room's height; raised by the counted share of the
// ceiling structure in the gross variant. Callers take the larger of 0 and it.
double roomCeilingHeight(bool gross, double base, int number, double thickness, double offset, const VhRoomObj& room);
double slabPartCeilingHeight(bool gross, double base, const RoomSlabPart& part, const VhRoomObj& room);
double roomOwnCeilingHeight(bool gross, double base, const VhRoomObj& room);
// The sum of the triangles' areas, 0 for none.
double sumTriangleAreas(const std::vector<Triangle2D>& triangles);
// An advanced obstruction with a structure number: its thermal-bridge key.
bool advancedObstructionIsKeyed(const VhObstructionObj& obstruction);
// Whether an obstruction stands in the room: not an advanced obstruction with a structure (its
// thermal-bridge key) in an unconditioned room, which bounds the room instead. Any obstruction
// stands in a null room.
bool obstructionStandsInRoom(const VhObstructionObj& obstruction, const VhRoomObj* room);
// Whether a thermal bridge may stand on the wall: false for an id that is no wall, a negative or
// unknown structure number, and structures of the types 0, 6 and 9.
bool wallAcceptsThermalBridge(const OdDbObjectId& wallId);
// --- roof slabs
// The outer loop alone.
HoledPolygon<OdGePoint3d> holedPolygon3dFromPoints(const OdArray<OdGePoint3d>& points);
// The slab of the slope (a sub-slope of parent, or parent itself): one unless skylights or roof
// guests are given; then the surfaces less the openings of those whose location lies on parent
// (skylights projected by the width method, guests' outlines lifted vertically), one slab per
// remaining face pair; none when the cuts leave the two surfaces with different face counts.
std::vector<SlopeSlabShells> buildSlopeSlabShells(const OdDbObjectId& roofId, int slopeWidthMethod, bool absolute,
                                                  const RoofSlope& parent, const RoofSlope& slope,
                                                  const OdDbObjectIdArray& skylightIds,
                                                  const OdDbObjectIdArray& roofGuestIds);
// --- roof terms of the room volumes
// The prism between the floor and the slope over what is left of the set (its footprint then
// taken out of the set), within the band from e to top; the gross variant on the slope's upper
// surface.
double roofSlopePrismVolume(const VhRoofBaseObj& roof, const RoofSlope& slope, double e, double top, double floor,
                            bool gross, PlanRegion& set);
// The same, net, for an obstruction's part of a room.
double obstructionSlopeVolume(const VhRoofBaseObj& roof, const RoofSlope& slope, double e, double top, double floor,
                              PlanRegion& set);
// --- roof links
// A slope that counts for links and trimming: it has an outline and is not excluded.
bool isCountingRoofSlope(const RoofSlope& slope);
// Some edge i to i + 1 (mod n) of the outline leaves a piece in a triangle of a counting slope.
bool outlineCrossesRoofSlopes(const OdArray<OdGePoint2d>& outline, const std::vector<RoofSlope>& slopes);
// The region's pruned loops share more than a square millimetre with a counting slope.
bool boundaryOverlapsSlopes(Boundary& region, const std::vector<RoofSlope>& slopes);
// Installs the walls' answers to the region geometry (once per process).
void installLevelModelServices();
