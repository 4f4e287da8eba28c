#pragma once
// VhAdvancedObstructionObj: a solar obstruction placed like a wall, by a location segment, a width
// and a placement that puts the width on one side of the segment or centres it on it. It carries
// a thermal structure (whose number is also the key by which rooms and their checks tell a
// structured obstruction from a plain one) and the vertical thermal-bridge keys of its ceiling and
// floor junctions. Its outline is the storey's to give: trimmed against the walls and advanced
// obstructions it meets, or its placement rectangle.

#include "elements/vh_obstruction_obj.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "vhcad/vh_entity_records.h"

class VhAdvancedObstructionObj;
using VhAdvancedObstructionObjPtr = OdSmartPtr<VhAdvancedObstructionObj>;

class VhAdvancedObstructionObj : public VhObstructionObj {
public:
  ODRX_DECLARE_MEMBERS(VhAdvancedObstructionObj);

  static constexpr OdInt16 kFilingVersion = 1;
  static constexpr int kStructureKind = 1;
  // 0 and 2: the location segment is one face and the body extends by the width toward the side
  // point; 1 (and any other value): the segment is the centre line.
  static constexpr OdInt8 kPlacementFace = 0;
  static constexpr OdInt8 kPlacementCentre = 1;
  static constexpr OdInt8 kPlacementOtherFace = 2;

  VhAdvancedObstructionObj();

  // --- element operations
  int structureKind() const override { return kStructureKind; }
  void setStructureNumber(int number) override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  // The outline's "ANSI31" hatch on the entity's layer, in the structure's display colour (ByLayer
  // without a structure); false for an empty outline.
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  // Kind 36: the placement changed first (the body stays where it is), then the payload copied.
  void setFromHostRecord(const vhEntityData* record) override;
  // The payload, with the segment's length and the keys in force.
  void fillHostRecord(AdvancedObstructionData& data) const;
  // The storey's outline of the obstruction, kept until marked out of date; the placement
  // rectangle's corners without a storey model.
  OdArray<OdGePoint2d> outlinePoints() const override;
  // The oriented rectangle of the body: U along the centre line, the width across.
  OrientedBox2d placementFrame() const override;
  // The corners of the frame face: the rectangle grown by the margin that lets a body placed
  // against another touch it.
  OdArray<OdGePoint2d> frameCorners() const;

  // The structure number (kind 1); 0 or less: none.
  int structureNumber() const;
  OdInt8 placement() const;
  double width() const;
  void setWidth(double width);
  OdGeLineSeg2d locationSegment() const;
  void setLocationSegment(const OdGeLineSeg2d& segment);
  OdGePoint2d sidePoint() const;
  void setSidePoint(const OdGePoint2d& point);
  OdDbObjectId centerLineLinetypeId() const;
  void setCenterLineLinetypeId(const OdDbObjectId& id);
  // The unit vector across the segment toward the side point (the segment's left normal when the
  // side point lies on its line).
  OdGeVector2d perpDir() const;
  // The segment moved by half the width along perpDir for placements 0 and 2, else the segment.
  OdGeLineSeg2d centerLine() const;
  // Changes the placement keeping the body where it is (the field itself is written by the
  // caller's data); nothing for the same placement, a segment without length, or moved ends that
  // would fall closer than 0.01.
  void setPlacement(OdInt8 placement);
  // Writes the placement field alone (the body moves to where the new placement puts it).
  void setPlacementField(OdInt8 placement);
  // The own keys and their override flags, and the keys in force: the own key when overridden,
  // else the storey's default of its wall-to-ceiling (wall-to-floor) junction bridge.
  void setCeilingKey(bool override, OdInt32 key);
  void setFloorKey(bool override, OdInt32 key);
  OdInt32 ceilingVerticalTBDbKey() const;
  OdInt32 floorVerticalTBDbKey() const;
  // The own keys, whether in force or not.
  OdInt32 ownCeilingKey() const;
  OdInt32 ownFloorKey() const;
  void invalidateCeilingKey();
  void invalidateFloorKey();

  // The planar face of the placement rectangle grown by 0.01 each way, built once after each
  // invalidation; what the storey tests the walls and obstructions it touches against.
  const TopoDS_Face& frameFace() const;
  void markFrameOutOfDate() const { frameDirty_ = 1; }
  void markOutlineOutOfDate() const { outlineDirty_ = 1; }
  bool isOutlineOutOfDate() const { return outlineDirty_ != 0; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                             OdIntArray& geomIds) const override;
  // Midpoint (index 1, moves the whole), start (0) and end (2) of the location segment.
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  // Moves the two ends onto the storey's wall network when the obstruction is in a drawing.
  void snapEnds(OdGePoint2d& start, OdGePoint2d& end) const;
  // After the plan geometry changed: every cache out of date.
  void geometryChanged();

  mutable std::mutex frameLock_;
  mutable std::mutex outlineLock_;
  mutable OdUInt8 frameDirty_ = 1;
  mutable OdUInt8 outlineDirty_ = 1;
  OdDbObjectId centerLineLinetypeId_;
  OdGePoint2d sidePoint_;
  OdGeLineSeg2d segment_;
  OdInt32 structureNumber_ = 0;
  OdInt8 placement_ = kPlacementCentre;
  double width_ = 0.0;
  bool ceilingKeyOverride_ = false;
  OdInt32 ceilingKey_ = 0;
  bool floorKeyOverride_ = false;
  OdInt32 floorKey_ = 0;
  mutable OdArray<OdGePoint2d> outline_;
  mutable TopoDS_Face frameFace_;
};

// What the creator takes of the host's data of an advanced obstruction.
struct AdvancedObstructionParams {
  bool constrainsHeight = true;
  double height = VhObstructionObj::kDefaultHeight;
  OdInt32 structureNumber = 0;
  OdInt8 placement = VhAdvancedObstructionObj::kPlacementCentre;
  double width = 0.0;
  bool ceilingKeyOverride = false;
  OdInt32 ceilingKey = 0;
  bool floorKeyOverride = false;
  OdInt32 floorKey = 0;
};

// A new advanced obstruction (in no block yet) from start to end on the storey and layer, its
// side point by the placement (0 and 1 right of the segment, 2 left), ByLayer. Throws
// eNotRegistered without its class.
VhAdvancedObstructionObjPtr createAdvancedObstruction(const AdvancedObstructionParams* params, const OdGePoint2d& start,
                                                      const OdGePoint2d& end, const OdDbObjectId& levelId,
                                                      const OdDbObjectId& layerId, const OdDbObjectId& linetypeId);
