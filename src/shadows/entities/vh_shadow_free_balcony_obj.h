#pragma once
// VhShadowFreeBalconyObj: a horizontal slab of any plan outline that no wall holds (a loggia roof,
// a canopy): its top `elevation` above the storey and `thickness` thick, the outline closed from
// its last point to its first.

#include <vector>

#include "od/ge/OdGePoint2d.h"
#include "shadows/entities/vh_shadow_obstacle_obj.h"
#include "vhcad/vh_entity_records.h"

class VhShadowFreeBalconyObj;
using VhShadowFreeBalconyObjPtr = OdSmartPtr<VhShadowFreeBalconyObj>;

class VhShadowFreeBalconyObj : public VhShadowObstacleObj {
public:
  ODRX_DECLARE_MEMBERS(VhShadowFreeBalconyObj);

  static constexpr OdInt16 kFilingVersion = 2;
  static constexpr double kDefaultThickness = 0.08;

  VhShadowFreeBalconyObj();

  // Smart-pointer cast that throws not-that-kind-of-class for another class; null gives null.
  static VhShadowFreeBalconyObjPtr castChecked(OdRxObject* object);

  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  void setFromHostRecord(const vhEntityData* record) override;

  Kind obstacleKind() const override { return Kind::kFreeBalcony; }
  bool spansCurrentLevel() const override { return false; }

  double thickness() const;
  double elevation() const;
  const std::vector<OdGePoint2d>& outline() const;
  void setOutline(const std::vector<OdGePoint2d>& points);
  void fillHostRecord(vhShadowFreeBalconyData& data) const;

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
  double thickness_ = kDefaultThickness;
  double elevation_ = 0.0;
  std::vector<OdGePoint2d> outline_;
};

// A new free balcony (in no block yet): the payload when given, then the storey, a copy of the
// outline, ByLayer and the layer. Throws eNotRegistered without its class.
VhShadowFreeBalconyObjPtr createShadowFreeBalcony(const vhShadowFreeBalconyData* data,
                                                  const std::vector<OdGePoint2d>& outline, const OdDbObjectId& levelId,
                                                  const OdDbObjectId& layerId);
