#pragma once
// VhShadowHostBalconyObj: a balcony slab sticking out of one wall: a rectangle whose inner edge
// lies on the host wall's outer face, `depth` deep, its top `elevation` above the storey and
// `thickness` thick. It keeps its base segment on the wall's centre line; its outline, prism and
// grips follow from that segment, the wall's direction and half width, and its own values.

#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeVector2d.h"
#include "shadows/entities/vh_shadow_obstacle_obj.h"
#include "vhcad/vh_entity_records.h"

#include <vector>

class VhShadowHostBalconyObj;
using VhShadowHostBalconyObjPtr = OdSmartPtr<VhShadowHostBalconyObj>;

class VhShadowHostBalconyObj : public VhShadowObstacleObj,
                               public VhWallHostedObstacle {
public:
  ODRX_DECLARE_MEMBERS(VhShadowHostBalconyObj);

  static constexpr OdInt16 kFilingVersion = 2;
  static constexpr int kRightSide = 2;
  static constexpr double kDefaultDepth = 0.8;
  static constexpr double kDefaultThickness = 0.08;

  VhShadowHostBalconyObj();

  // Smart-pointer cast that throws not-that-kind-of-class for another class; null gives null.
  static VhShadowHostBalconyObjPtr castChecked(OdRxObject* object);

  // --- element operations
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  void setFromHostRecord(const vhEntityData* record) override;

  // --- the obstacle interfaces
  Kind obstacleKind() const override { return Kind::kHostBalcony; }
  bool spansCurrentLevel() const override { return false; }
  OdDbObjectId hostWallId() const override;
  void setHostWallId(const OdDbObjectId& id) override;
  OdGeLineSeg2d getLocationLine() const override;
  void setLocationLine(const OdGeLineSeg2d& line) override;
  int side() const override;
  void setSide(int side) override;

  double depth() const;
  double thickness() const;
  double elevation() const;
  // The unit vector from the wall into the balcony; zero without host wall.
  OdGeVector2d outwardDirection() const;
  // The four plan corners: S + h n, E + h n, E + (h + depth) n, S + (h + depth) n.
  std::vector<OdGePoint2d> getOutline() const;
  // Puts the base segment's ends onto the host wall's centre line along the outward direction;
  // false when either end finds no point on it (the segment stays).
  bool snapToHostWall();
  // The host record's payload.
  void fillHostRecord(vhShadowBalconyData& data) const;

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
  // Half the host wall's width (0 without it) and the outward direction.
  double halfWallWidth() const;

  OdDbObjectId hostWallId_;
  OdInt32 side_ = 0;
  double depth_ = kDefaultDepth;
  double thickness_ = kDefaultThickness;
  double elevation_ = 0.0;
  OdGeLineSeg2d locationLine_;
};

// A new host balcony (in no block yet): the payload when given, then the storey, base segment,
// host wall, ByLayer and the layer. Throws eNotRegistered without its class.
VhShadowHostBalconyObjPtr createShadowHostBalcony(const vhShadowBalconyData* data, const OdGeLineSeg2d& locationLine,
                                                  const OdDbObjectId& levelId, const OdDbObjectId& hostWallId,
                                                  const OdDbObjectId& layerId);
