#pragma once
// VhSimpleObstructionObj: a solar obstruction drawn as a free closed outline on a storey, a
// shading solid without a thermal structure whose top is its height above the storey's floor, or
// the roofs above it when it is bounded.

#include "elements/vh_obstruction_obj.h"
#include "vhcad/vh_entity_records.h"

class VhSimpleObstructionObj;
using VhSimpleObstructionObjPtr = OdSmartPtr<VhSimpleObstructionObj>;

class VhSimpleObstructionObj : public VhObstructionObj {
public:
  ODRX_DECLARE_MEMBERS(VhSimpleObstructionObj);

  static constexpr OdInt16 kFilingVersion = 1;

  VhSimpleObstructionObj();

  // The stored outline itself.
  OdArray<OdGePoint2d> outlinePoints() const override;
  // The axis-aligned box of the outline, half-lengths at least a millimetre.
  OrientedBox2d placementFrame() const override;
  void setOutline(const OdArray<OdGePoint2d>& points);

  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  // The outline's "ANSI31" hatch on the entity's layer, ByLayer; false for an empty outline.
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  // Kind 35: the base block (whether the roofs bound it, its height).
  void setFromHostRecord(const vhEntityData* record) override;
  void fillHostRecord(vhSimpleObstructionData& data) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                             OdIntArray& geomIds) const override;
  // One grip per outline point, then the centroid's when it can be computed.
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  // A vertex move that leaves the outline crossing itself (or under two points) is refused with
  // eInvalidInput and the outline kept as it was.
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  OdArray<OdGePoint2d> outline_;
};

// What the creators take of an obstruction's host data: whether its top is bounded by the roofs
// above it, and its height.
struct ObstructionBaseParams {
  bool constrainsHeight = true;
  double height = VhObstructionObj::kDefaultHeight;
};

// A new simple obstruction (in no block yet) on the storey and layer, the base data from the
// parameters when given, ByLayer. Throws eNotRegistered without its class.
VhSimpleObstructionObjPtr createSimpleObstruction(const ObstructionBaseParams* params,
                                                  const OdArray<OdGePoint2d>& outline, const OdDbObjectId& levelId,
                                                  const OdDbObjectId& layerId);
