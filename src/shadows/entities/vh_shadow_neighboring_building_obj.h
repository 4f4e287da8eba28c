#pragma once
// VhShadowNeighboringBuildingObj: another building beside the one designed, a vertical prism over
// a plan outline standing on its storey's elevation and rising `height` above it (a negative
// height reaches down). It is shown, snapped and edited on every storey its height reaches.

#include <vector>

#include "od/base/OdArray.h"
#include "od/ge/OdGePoint2d.h"
#include "shadows/entities/vh_shadow_obstacle_obj.h"
#include "vhcad/vh_entity_records.h"

class VhShadowNeighboringBuildingObj;
using VhShadowNeighboringBuildingObjPtr = OdSmartPtr<VhShadowNeighboringBuildingObj>;

class VhShadowNeighboringBuildingObj : public VhShadowObstacleObj {
public:
  ODRX_DECLARE_MEMBERS(VhShadowNeighboringBuildingObj);

  static constexpr OdInt16 kFilingVersion = 2;
  static constexpr double kDefaultHeight = 3.0;

  VhShadowNeighboringBuildingObj();

  bool isOnCurrentLevel() const override { return spansCurrentLevel(); }
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  void setFromHostRecord(const vhEntityData* record) override;

  Kind obstacleKind() const override { return Kind::kNeighbouringBuilding; }
  bool spansCurrentLevel() const override;

  double height() const;
  // Fills the array with the outline (emptied first).
  void getOutline(OdArray<OdGePoint2d>& out) const;
  const std::vector<OdGePoint2d>& outline() const;
  void setOutline(const std::vector<OdGePoint2d>& points);
  void fillHostRecord(vhShadowNeighboringBuildingData& data) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                             OdIntArray& geomIds) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  double height_ = kDefaultHeight;
  std::vector<OdGePoint2d> outline_;
};

// A new neighbouring building (in no block yet): height and profile from the payload when given,
// then the storey, the outline, ByLayer and the layer. Throws eNotRegistered without its class.
VhShadowNeighboringBuildingObjPtr createShadowNeighboringBuilding(const vhShadowNeighboringBuildingData* data,
                                                                  const std::vector<OdGePoint2d>& outline,
                                                                  const OdDbObjectId& levelId,
                                                                  const OdDbObjectId& layerId);
