#pragma once
// VhRoomObj: one space of a storey, placed by a point inside a closed loop of walls. Its outline
// is not stored: its areas and volumes come from the region its storey's level model finds
// around the point, cached here until the level model marks them out of date. It keeps what the
// user and the host set: name, number, type flags, zone, height, floor and ceiling structures
// (each optionally the level's), the split lines and part records of its floor and ceiling.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "elements/vh_selectable_obj.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_model.h"
#include "vhcad/vh_entity_records.h"

class VhRoomObj;
class VhRoomModel;
using VhRoomObjPtr = OdSmartPtr<VhRoomObj>;

class OdGiCommonDraw;
class OdGiContext;

class VhRoomObj : public VhSelectableObj {
public:
  ODRX_DECLARE_MEMBERS(VhRoomObj);

  // A part grip's part: the floor's or the ceiling's, and its index.
  struct PartGripRef {
    bool floor = true;
    std::int32_t partIndex = 0;
  };

  static constexpr OdInt16 kFilingVersion = 9;
  static constexpr double kDefaultHeight = 2.7;
  static constexpr double kDefaultSlabThickness = 0.4;
  static constexpr OdUInt8 kCalcCodeUnset = 255;

  VhRoomObj();

  int structureKind() const override { return 2; }
  OdResult locationPoint3d(OdGePoint3d& point) const override;
  void setFromHostRecord(const vhEntityData* record) override;

  // Applies a room parameter record (null: nothing): name to height, then the number and, for a
  // conditioned room, the zone. A zone handle that names no zone (or a room outside a database)
  // raises strVhCadErrInvalidZone with the number and the zone unchanged.
  void setParams(const RoomParams* params);

  // --- members
  const OdString& getRoomName() const;
  void setRoomName(const OdString& name);
  OdGePoint2d location() const;
  void setLocation(const OdGePoint2d& point);
  OdDbObjectId zoneId() const;
  // The zone alone: the zone's member list and the number are the caller's.
  void setZoneId(const OdDbObjectId& zoneId);
  bool isConditioned() const;
  void setConditioned(bool conditioned);
  bool isSolarGreenhouse() const;
  bool isExcludedFromChecks() const;
  void setExcludedFromChecks(bool excluded);
  OdInt32 number() const;
  void setNumber(OdInt32 number);
  bool isAutoHeight() const;
  void setAutoHeight(bool autoHeight);
  double storedHeight() const;
  void setHeight(double height);
  OdUInt8 calcCode() const;
  bool floorFromLevel() const;
  void setFloorFromLevel(bool fromLevel);
  bool ceilingFromLevel() const;
  void setCeilingFromLevel(bool fromLevel);
  bool floorPartsMode() const;
  bool ceilingPartsMode() const;
  double floorOffset() const;
  void setFloorOffset(double offset);
  double ceilingOffset() const;
  void setCeilingOffset(double offset);
  double firstPower() const;
  double secondPower() const;
  // The host's two calculation results (values that are not finite leave their field as it is)
  // and its calculation code; each records a graphics change.
  void setPowers(double first, double second);
  void setCalcCode(OdUInt8 code);
  // The number of the room's zone; 0 without a zone or when it does not open as one.
  OdInt32 getZoneNumber() const;
  // Set by the checks of unconditioned rooms that share linked structures; never filed.
  bool linkedStructureConflict() const;
  void setLinkedStructureConflict(bool conflict);
  const OdString& ownFloorStructureName() const;
  const OdString& ownCeilingStructureName() const;
  const std::vector<OdGeLineSeg2d>& floorSplitLines() const;
  const std::vector<OdGeLineSeg2d>& ceilingSplitLines() const;
  const std::vector<RoomSlabPart>& floorParts() const;
  const std::vector<RoomSlabPart>& ceilingParts() const;
  void addFloorSplitLine(const OdGeLineSeg2d& line);
  void addCeilingSplitLine(const OdGeLineSeg2d& line);
  void clearFloorSplitLines();
  void clearCeilingSplitLines();
  void addCeilingPart(const RoomSlabPart& part);
  // The floor's (true) or the ceiling's lists.
  const std::vector<OdGeLineSeg2d>& splitLines(bool floor) const;
  const std::vector<RoomSlabPart>& parts(bool floor) const;
  // Each records a graphics change and marks the cached areas out of date; an index out of
  // range changes nothing.
  void appendPart(bool floor, const RoomSlabPart& part);
  void removePart(bool floor, std::size_t index);
  // Null for an index out of range.
  RoomSlabPart* partForWrite(bool floor, std::size_t index);
  // Every floor and ceiling part unlocked (a room leaving its group); the split lines stay.
  void unlockParts();
  // At least one part of the floor (ceiling) has a region in the level model.
  bool hasFloorParts() const;
  bool hasCeilingParts() const;
  // Whether the room's own ceiling has a flat face (the host record's "ceiling faces" byte, the
  // check of its ceiling): never with ceiling part records, which have their own; always without
  // level model or node; else when the level model finds a flat ceiling face over the room (none
  // without an own region, none where roof slopes cover it all).
  bool hasFlatCeilingFaces() const;
  void setFloorPartsMode(bool on);
  void setCeilingPartsMode(bool on);
  // The three display flags the host sets for the drawing (never filed).
  bool displayFlag(int i) const;
  void setDisplayFlag(int i, bool on);

  // --- host data
  // Applies a room data record (null: nothing): the parameters, the floor and ceiling settings,
  // the flags and offsets, then the part records of its chains. The structure names are output
  // only. A part chain that loops raises eInvalidInput before anything is applied.
  void setRoomData(const vhRoomData* data);
  // Writes the part the record's index names (an index out of range: nothing); a floor part's
  // shadow number is 0. Both record a graphics change.
  void setFloorPartInfo(const vhSlabPartInfo& info);
  void setCeilingPartInfo(const vhSlabPartInfo& info);
  // Fills the record from its from-level flag on from part index (the accessors' values);
  // index and floor flag are the caller's. Nothing for an index out of range.
  void getPartInfo(bool floor, std::size_t index, vhSlabPartInfo& info) const;
  void getCeilingPartInfo(std::size_t index, vhSlabPartInfo& info) const { getPartInfo(false, index, info); }

  // --- from-level accessors: the level's value while the flag is set and the level opens
  OdInt32 getFloorStructureKey() const;
  double getFloorThickness() const;
  OdInt32 getFloorStructureKey2() const;
  OdInt32 getCeilingStructureKey() const;
  double getCeilingThickness() const;
  OdInt32 getCeilingShadowKey() const;
  OdInt32 getCeilingStructureKey2() const;
  double getCeilingValue2() const;
  OdString getFloorStructureName() const;
  OdString getCeilingStructureName() const;
  // 2 when the floor structure is in the catalogue as a floor, else 3 (the ceiling the other way).
  int getFloorStructureKind() const;
  int getCeilingStructureKind() const;
  void setFloorStructureKey(OdInt32 number);
  void setFloorThickness(double thickness);
  void setCeilingStructureKey(OdInt32 number);
  void setCeilingThickness(double thickness);
  void setFloorStructureName(const OdString& name);
  void setCeilingStructureName(const OdString& name);
  void setFloorStructureKey2(OdInt32 number);
  void setCeilingStructureKey2(OdInt32 number);
  // The room's own ceiling shadow number (what the catalogue's re-application resets).
  void setCeilingShadowKey(OdInt32 number);

  // --- what the level model gives
  bool hasBoundary() const;
  bool checkBoundaryStructures(OdDbObjectId& failingId) const;
  // Volume over area for an automatic height (the stored height when there is no area).
  double getHeight() const;
  double netArea() const;
  double wholeNetArea() const;
  double grossArea() const;
  double wholeGrossArea() const;
  double netVolume() const;
  double grossVolume() const;
  // The level model marks them when the room's surroundings change.
  void markCachesOutOfDate() const;
  // The net area and net volume alone (an obstruction standing in the room changed).
  void markNetOutOfDate() const;
  // The net and gross volume alone (a roof over the room changed).
  void markVolumesOutOfDate() const { netVolumeDirty_ = grossVolumeDirty_ = true; }
  bool areCachesOutOfDate() const;

  // --- drawing
  // The label of a room not in the drawing (the label legends draw the labels of the others).
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  // The plan: the room's region by the room view mode, its floor and ceiling parts, the display
  // flags' outlines.
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  // The 3D view: the floor (or its unlocked parts) as faces in the structure's colour.
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;

  // --- editing (vh_room_editing.cpp)
  // Grip index -> part of the last grips offered (empty before any).
  const std::unordered_map<std::int32_t, PartGripRef>& gripParts() const { return gripParts_; }
  // One part label of a preview: the text centred in a circle whose top touches the point, never
  // filled; true.
  static bool drawPartLabel(const OdGiCommonDraw& draw, OdGiContext& context, const OdGiTextStyle& style,
                            const OdGePoint3d& at, const OdString& text);

  // --- exports
  // The room's fragment of the XML drawing log.
  void writeXml(std::ostream& out) const override;
  // The outlines of the floor (ceiling) parts, while their parts mode is on, as polylines on the
  // floors (ceilings) layer of the target.
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  // The location, split lines and part labels transformed (x and y kept); result 0.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // The start points of the own region's outline at the level's elevation; eInvalidExtents
  // without level, level model, node or own region.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // The location grip, then the label grip of each part with a region while its parts mode is on
  // (every part for a room not in a drawing); eInvalidInput off the current level.
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  // A part label moves only to a point inside its part (anywhere for a room not in a drawing).
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  // End, mid and near points of the split lines whose parts mode is on (the floor's first);
  // eInvalidInput for other modes and for a room not in a drawing.
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                             OdIntArray& geomIds) const override;

private:
  // The 3D floor: its floor parts (or its own region) at z in their structures' colours.
  void drawFloorFaces(OdGiViewportDraw* pVd, const VhRoomModel& model, double z, std::uint32_t fallback,
                      const OdDbObjectId& floorsLayer) const;
  double sumPartAreas(const VhRoomModel& model, bool gross) const;
  void updateNetArea() const;
  void updateGrossArea() const;
  void updateNetVolume() const;
  void updateGrossVolume() const;

  void setPartInfo(bool floor, const vhSlabPartInfo& info);
  bool hasParts(bool floor) const;

  bool displayFlags_[3] = {false, false, false};
  bool linkedStructureConflict_ = false;
  mutable bool netVolumeDirty_ = true;
  mutable bool grossVolumeDirty_ = true;
  mutable bool netAreaDirty_ = true;
  mutable bool grossAreaDirty_ = true;
  OdString roomName_;
  OdGePoint2d location_;
  OdDbObjectId zoneId_;
  bool conditioned_ = true;
  bool solarGreenhouse_ = false;
  bool excludedFromChecks_ = false;
  OdInt32 number_ = 0;
  bool autoHeight_ = true;
  double height_ = kDefaultHeight;
  bool floorFromLevel_ = true;
  OdInt32 floorStructure_ = 0;
  double floorThickness_ = kDefaultSlabThickness;
  OdString floorStructureName_ = OdString(u"-");
  bool floorPartsMode_ = false;
  bool ceilingFromLevel_ = true;
  OdInt32 ceilingStructure_ = 0;
  double ceilingThickness_ = kDefaultSlabThickness;
  OdString ceilingStructureName_ = OdString(u"-");
  bool ceilingPartsMode_ = false;
  OdInt32 ceilingShadowStructure_ = 0;
  OdInt32 floorStructure2_ = 0;
  OdInt32 ceilingStructure2_ = 0;
  double ceilingValue2_ = 0.0;
  double firstPower_ = 0.0;
  double secondPower_ = 0.0;
  OdUInt8 calcCode_ = kCalcCodeUnset;
  std::vector<OdGeLineSeg2d> floorSplitLines_;
  std::vector<RoomSlabPart> floorParts_;
  std::vector<OdGeLineSeg2d> ceilingSplitLines_;
  std::vector<RoomSlabPart> ceilingParts_;
  double floorOffset_ = 0.0;
  double ceilingOffset_ = 0.0;
  mutable double netVolume_ = 0.0;
  mutable double grossVolume_ = 0.0;
  mutable double netArea_ = 0.0;
  mutable double wholeNetArea_ = 0.0;
  mutable double grossArea_ = 0.0;
  mutable double wholeGrossArea_ = 0.0;
  mutable std::unordered_map<std::int32_t, PartGripRef> gripParts_;
};

// The room under the id open in the mode: null for a null id or one that does not open; an object
// of another class raises eNotThatKindOfClass.
VhRoomObjPtr openRoomOrNull(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead);

// A new room (in no block yet) from the record at the location on the level, which must open:
// automatic height, the level's height, its floor and ceiling (from the level when conditioned).
VhRoomObjPtr createRoomObj(const RoomParams* params, const OdGePoint2d& location, const OdDbObjectId& levelId,
                           const OdDbObjectId& layerId);
