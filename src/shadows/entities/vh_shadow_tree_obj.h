#pragma once
// VhShadowTreeObj: a tree near the building, a vertical cylinder of `radius` around `center`
// standing on its storey's elevation and `height` high; its presence profile lets it shade only
// in the months with leaves. Shown, snapped and edited on every storey its height reaches.

#include "od/ge/OdGePoint2d.h"
#include "shadows/entities/vh_shadow_obstacle_obj.h"
#include "vhcad/vh_entity_records.h"

class VhShadowTreeObj;
using VhShadowTreeObjPtr = OdSmartPtr<VhShadowTreeObj>;

class VhShadowTreeObj : public VhShadowObstacleObj {
public:
  ODRX_DECLARE_MEMBERS(VhShadowTreeObj);

  static constexpr OdInt16 kFilingVersion = 1;
  // A radius grip never makes the crown smaller than this.
  static constexpr double kMinRadius = 0.1;
  // The sides of the 3D prism.
  static constexpr int kPrismSides = 16;

  VhShadowTreeObj();

  bool isOnCurrentLevel() const override { return spansCurrentLevel(); }
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  void setFromHostRecord(const vhEntityData* record) override;

  Kind obstacleKind() const override { return Kind::kTree; }
  bool spansCurrentLevel() const override;

  OdGePoint2d center() const;
  void setCenter(const OdGePoint2d& center);
  double height() const;
  double radius() const;
  void fillHostRecord(vhShadowTreeData& data) const;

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
  // The quadrant point of grip 1 (east) to 4 (south).
  OdGePoint2d quadrant(int index) const;

  OdGePoint2d center_;
  double height_ = 0.0;
  double radius_ = 0.0;
};
