#pragma once
// VhBuildingDataExporter: the building data of one export unit (a room group, or a room in no
// group), made on a worker thread of the room extraction: the host told which unit it is, a
// room record (kind 7) per room with its bounding elements in a fixed order (wall sides from the
// one facing north round the room, each with its junction bridges, openings, bridge entities and
// slits; the advanced obstructions; the floors; the room's own ceilings), a group's rooms merged
// into one record. extractRooms runs one such task per unit on the thread pool.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/vh_entity_data_list.h"
#include "export/daylight/daylight_factor.h"
#include "export/daylight/reflectance_sums.h"
#include "export/element_records.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "rooms/room_envelope_faces.h"
#include "vhcad/vh_building_data.h"

class OdDbDatabase;
class VhAdvancedObstructionObj;
class VhDormerObj;
class VhRoofBaseObj;
class VhRoofGuestObj;
class VhSawToothRoofObj;
class VhSkylightObj;
class VhBuildingDataHost;
class VhGuestObj;
class VhLevelObjManager;
class VhRoomObj;
class VhStrTrasp;
class VhWallObj;
class VhWindowObj;
struct RoomNode;

// Which rooms and what of them the room chain holds (the request's bytes 0 to 4 and 17).
struct RoomExportFlags {
  bool conditioned = false;
  bool unconditioned = false;
  bool fullExport = false;
  bool grossFaces = false;
  bool shadowData = false;
  bool multiThreaded = false;
};

class VhBuildingDataExporter {
public:
  // The room chain: one record per unit that qualifies, in the order the tasks finish (the
  // collection order on the single-threaded queue). Progress and cancel through the host; a
  // cancel, or any failure outside a unit's own work, frees what was made and passes on. The
  // messages of failed units are shown to the host at the end of a full export.
  static vhEntityData* extractRooms(VhBuildingDataHost& host, const RoomExportFlags& flags);
  // The roof-slope chain (kind 39): every slope of every roof of model space, in model-space and
  // slope-list order; null without roofs. The store's export copy of each slope is written only
  // when refreshExportCopy says the request refreshes it. A failed allocation frees the chain and
  // raises the translated "strVhCadErrMemoryAllocFailed".
  static vhEntityData* extractRoofSlopes(VhBuildingDataHost& host, bool refreshExportCopy);

  VhBuildingDataExporter(VhBuildingDataHost& host, const OdDbObjectId& unitId, bool fullExport, bool grossFaces,
                         bool shadowData);
  ~VhBuildingDataExporter();
  VhBuildingDataExporter(const VhBuildingDataExporter&) = delete;
  VhBuildingDataExporter& operator=(const VhBuildingDataExporter&) = delete;

  // The unit's room record (a chain of one); null when the unit is neither a room nor a group or
  // no record could be made.
  vhEntityData* extractRoomGroup();
  // The room's record, null when it cannot be made (the reason goes to the debugger output with
  // the room's handle).
  vhEntityData* extractRoom(const VhRoomObj* room);

  // --- the element families, appending to the element list of the current room
  void extractWalls(const std::vector<WallFaceEntry>& walls, const std::vector<WallFaceEntry>& netWalls);
  void extractWallSide(const WallFaceEntry& entry, const std::vector<WallFaceEntry>& netWalls, int side,
                       const VhWallObj& wall, std::unordered_set<OdDbObjectId>& recordedOpenings);
  void extractAdvancedObstruction(const ObstructionFaceEntry& entry, const VhAdvancedObstructionObj& obstruction);
  void extractFloors(bool grossFaces);
  // What closes the room at the top, entry by entry: the room's own ceiling sets (own ceiling and
  // ceiling parts), and per roof over it the dormers and saw-tooth roofs standing in the room, then
  // a record per slope (less the plan area the guests take) or per side of a curved roof, with the
  // bridges and the skylights on it.
  void extractCeilingsAndRoofs(const std::vector<EntityFaceSets>& faces, const std::vector<EntityFaceSets>& netFaces);
  void extractCeilingEntry(const EntityFaceSets& entry, const std::vector<EntityFaceSets>& netFaces);
  void extractRoofEntry(const EntityFaceSets& entry, const std::vector<EntityFaceSets>& netFaces,
                        const VhRoofBaseObj& roof);
  // Whether every structure of the dormer or saw-tooth roof counts for the room; false for other
  // classes.
  bool roofGuestStructuresCount(const VhRoofGuestObj& guest) const;
  // The kind a saw-tooth face's number is read with: a roof structure when the catalogue has one,
  // else a wall structure when it has one, else none (0).
  static int sawToothFaceKind(const OdDbDatabase* db, int number);
  // The guest's records: count is how many of its outlines (saw-tooth teeth) lie in the room.
  void extractRoofGuest(const VhRoofGuestObj& guest, const OdDbObjectId& roofId, int hostSlopeIndex, int count,
                        bool gross);
  void extractDormer(const VhDormerObj& dormer, const OdDbObjectId& roofId, int hostSlopeIndex, bool gross);
  void extractSawToothRoof(const VhSawToothRoofObj& roof, int count, bool gross);
  // The records of the skylights that lie on the faces (a curtain-wall skylight by its common
  // area with them, with its perimeter bridge; another by its centre), appended to local; the
  // records made, for their orientation.
  std::vector<ElementRecord*> extractSkylightsOn(const OdDbObjectIdArray& skylights,
                                                 const std::vector<HoledPolygon<OdGePoint3d>>& faces, bool curvedRoof,
                                                 VhEntityDataList& local);
  // A roof guest standing in the room: the host slope under its location, how many of its
  // outlines (saw-tooth teeth) lie in the room and the plan area each takes from the slope.
  struct RoofGuestInRoom {
    OdDbObjectId guestId;
    int slopeIndex = -1;
    int count = 0;
    double outlineArea = 0.0;
  };
  // The guests of the roof whose structures count and that stand in the room, by their inner
  // outlines or, with grossOutlines, their outer ones; none without a room region.
  std::vector<RoofGuestInRoom> roofGuestsInRoom(const VhRoofBaseObj& roof, bool grossOutlines) const;
  // How much of a skylight lies on the faces: a curtain-wall skylight (kind 9) by its common area
  // with them (the common faces kept for its perimeter), another by whether the vertical line
  // through its location crosses one of them (its own area then). The outline is the skylight's
  // on the slope's top surface or, else, on its underside.
  struct SkylightOnFaces {
    bool on = false;
    double area = 0.0;
    double perimeter = 0.0;  // along the common faces' edges with the skylight, when asked for
  };
  static SkylightOnFaces skylightOnFaces(const VhSkylightObj& skylight,
                                         const std::vector<HoledPolygon<OdGePoint3d>>& faces, bool topOutline,
                                         bool withPerimeter);

  BridgeLengthMap& bridgeLengths() { return bridgeLengths_; }

  // --- daylight (export/daylight/): the factors of the room's glazed openings, each with the
  // floor zone it lights collected for the room's mean over every room of the unit.
  double camWindowFLDExtraction(const VhWindowObj& window);
  double camCurtainWallFLDExtraction(const VhWallObj& wall, const std::vector<std::vector<OdGePoint3d>>& glazed);
  double camVerticalOpeningFLD(const OdDbObjectId& openingId, const VhStrTrasp& structure, double area,
                               const VerticalZoneFunction& zoneFunction);
  double camRoomMeanFLD() const;
  // The factors of the glazed roof openings.
  double camSkylightFLDExtraction(const VhSkylightObj& skylight);
  double camDormerFLDExtraction(const VhDormerObj& dormer);
  double camSawToothFLDExtraction(const VhSawToothRoofObj& roof, int windowIndex);
  DaylightZone camWindowZone(const VhWindowObj& window, double& depth, double& head);
  DaylightZone camCurtainWallZone(const VhWallObj& wall, const std::vector<std::vector<OdGePoint3d>>& glazed,
                                  double glazedArea, double& depth, double& head);
  // The strip in front of the segment (on the room side, n into the room) clipped by the room's
  // outline at the reference plane, following a room group down while the floor under it is void.
  DaylightZone camVerticalOpeningZone(const OdGeLineSeg2d& segment, const OdGeVector2d& n, double& head,
                                      double& depth);
  // A roof opening's plan outline widened by its height above the reference plane less that
  // height, clipped by the room's outline there (the largest piece), following a room group down
  // while the floor under it is void.
  DaylightZone camRoofOpeningZone(std::vector<OdGePoint2d> outline, double x);
  const DaylightInputs& daylightInputs() const { return daylightInputs_; }

  // --- the room's reflectance sums (export/daylight/reflectance_sums.cpp), over the net faces:
  // each counting wall side with its openings, the floor, the room's own ceilings and the
  // obstructions standing in it, added up over every room of the unit.
  void sumRoomReflectance(const std::vector<WallFaceEntry>& netWalls, const std::vector<EntityFaceSets>& netTops,
                          const std::vector<ObstructionFaceEntry>& netObstructions);
  void sumWallSideReflectance(const std::vector<std::vector<OdGePoint3d>>& polygons, int side, const VhWallObj& wall);
  void sumFloorReflectance();
  // The room's own ceilings (own ceiling and ceiling parts) and, per roof over it, its guests in
  // the room and its slopes (less the guests' footprints) with the skylights on them.
  void sumCeilingAndRoofReflectance(const std::vector<EntityFaceSets>& netTops);
  void sumRoofReflectance(const EntityFaceSets& entry, const VhRoofBaseObj& roof);
  void sumRoofGuestReflectance(const VhRoofGuestObj& guest, int count);
  void sumObstructionReflectance(const std::vector<ObstructionFaceEntry>& obstructions);
  // What the opening of area x reflects through its window type's parts; their counted area added.
  double openingReflectanceSum(const VhStrTrasp& structure, double x, double& counted) const;
  const ReflectanceSums& reflectanceSums() const { return reflectance_; }
  const std::vector<FLDZoneRecord>& daylightRecords() const { return daylightRecords_; }

private:
  // The wall sides' sub-chains. A junction bridge: for each contact of a neighbour that counts
  // with a face of the kind, a record of the wall's own number (own) or the length handed to that
  // face's record (handed).
  void extractJunctionBridges(const VhWallObj& wall, const VerticalFaceGroup& side, EnvelopeFaceKind faceKind,
                              std::int32_t own, std::int32_t handed,
                              bool (*neighbourCounts)(const OdDbObjectId& neighbourId, const OdDbObjectId& roomId),
                              ElementRecord& record, VhEntityDataList& local);
  void extractFloorJunctionBridges(const VhWallObj& wall, const VerticalFaceGroup& side, ElementRecord& record,
                                   VhEntityDataList& local);
  void extractCeilingJunctionBridges(const VhWallObj& wall, const VerticalFaceGroup& side, ElementRecord& record,
                                     VhEntityDataList& local);
  void extractWallGuests(const VhWallObj& wall, const VerticalFaceGroup& side, int sideIndex,
                         const std::vector<OdGeLineSeg2d>& edges, ElementRecord& record, VhEntityDataList& local,
                         std::unordered_set<OdDbObjectId>& recordedOpenings);
  void extractWallThermalBridges(const VhWallObj& wall, int sideIndex, const std::vector<OdGeLineSeg2d>& edges,
                                 const std::vector<WallFaceEntry>& netWalls, ElementRecord& record,
                                 VhEntityDataList& local);
  void extractWallSlits(const VhWallObj& wall, int sideIndex, const std::vector<OdGeLineSeg2d>& edges,
                        const std::vector<WallFaceEntry>& netWalls, ElementRecord& record, VhEntityDataList& local);
  // A bridge record of the element in the side's sub-chain, kind 7, oriented as the side.
  ElementRecord& newSideBridge(const OdDbObjectId& elementId, const OdDbObjectId& ownerId, const ElementRecord& side,
                               VhEntityDataList& local);
  // A guest's record of one of its parts in the list, its shadow block filled and oriented.
  ElementRecord& newGuestRecord(const VhRoofGuestObj& guest, std::int32_t subId, std::int32_t structure, int kind,
                                std::int32_t number, std::int32_t shadowSubId, double bearing, double tilt,
                                VhEntityDataList& list);
  // A bridge of the guest nested on the parent (nothing for a number not above 0).
  void appendGuestBridge(const VhRoofGuestObj& guest, const ElementRecord& parent, std::int32_t number,
                         double length, VhEntityDataList& local);
  // The opening's record in the list, its values copied from the side record.
  ElementRecord& newOpeningRecord(const VhGuestObj& guest, const ElementRecord& side, double area,
                                  VhEntityDataList& list, VhEntityDataList* local);
  void fillShadowBlock(ElementRecord& record, const OdDbObjectId& elementId, const OdDbObjectId& levelId,
                       std::int32_t subId);
  bool counts(int number, int kind) const;
  bool netAreasEnabled() const;
  bool daylightEnabled() const;
  // The host's answers in the unit's notice.
  void readDaylightInputs();
  // The room's outline at the reference plane about the local origin (toLocal added); false unless
  // it is exactly one polygon.
  bool daylightOutlineOf(const VhRoomObj& room, double referenceHeight, const OdGeVector2d& toLocal,
                         DaylightZone& outline) const;
  // Whether the room's voided floor parts leave at most a tenth of the (local) zone.
  bool daylightZoneFallsThrough(const VhRoomObj& room, const DaylightZone& localZone, double referenceHeight,
                                const OdGeVector2d& toLocal) const;
  // The window's coefficient and factor in its record.
  void fillWindowDaylight(ElementRecord& record, const VhWindowObj& window, const VhWallObj& wall);

  VhBuildingDataHost& host_;
  OdDbDatabase* db_;
  OdDbObjectId unitId_;
  bool fullExport_;
  bool grossFaces_;
  bool shadowData_;
  const VhRoomObj* room_ = nullptr;
  std::shared_ptr<RoomNode> roomNode_;
  VhLevelObjManager* manager_ = nullptr;
  double levelElevation_ = 0.0;
  VhEntityDataList elements_;
  BridgeLengthMap bridgeLengths_;
  vhUnitNotice notice_{};
  bool daylight_ = false;
  DaylightInputs daylightInputs_;
  std::vector<FLDZoneRecord> daylightRecords_;
  // The unit's rooms' outlines at its reference plane (none: not one polygon), as the zones found them.
  mutable std::unordered_map<OdDbObjectId, std::optional<DaylightZone>> daylightOutlines_;
  ReflectanceSums reflectance_;
};

// The daylight values of a transparent structure.
DaylightGlazing daylightGlazingOf(const VhStrTrasp& structure);

// Whether the guest's position lies across one of the side's plan edges (the line through it
// across the wall meets a segment); the point met in hit.
bool guestLiesOnEdges(const VhWallObj& wall, const std::vector<OdGeLineSeg2d>& edges, const VhGuestObj& guest,
                      OdGePoint2d& hit);
