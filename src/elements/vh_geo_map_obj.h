#pragma once
// VhGeoMapObj: a storey's geographic map, the platform's raster image of a picture the host
// fetches from a map service, with the storey it belongs to, the host's placement values (kept
// and handed back untouched), the size of one pixel in drawing units and whether the service is
// offline. Until its picture loads it draws its frame and a state text from the host.

#include <iosfwd>

#include "elements/vh_settable_entity.h"
#include "vhcad/vh_entity_records.h"
#include "od/ents/OdDbRasterImage.h"

class VhGeoMapObj : public OdDbRasterImage, public VhSettableEntity {
public:
  ODRX_DECLARE_MEMBERS(VhGeoMapObj);

  static constexpr OdInt16 kFilingVersion = 1;
  // The state text's height and how far above the map's corner it stands, in text heights.
  static constexpr double kStateTextSize = 2.0;
  static constexpr double kStateTextLift = 0.5;

  VhGeoMapObj();
  ~VhGeoMapObj() override;

  // A kind-26 record: the capped adjustments, the alpha and the host's values.
  void setFromHostRecord(const vhEntityData* record) override;

  OdDbObjectId levelId() const;
  void setLevelId(const OdDbObjectId& id);
  double mapValue1() const;
  double mapValue2() const;
  OdUInt8 mapByte1() const;
  OdUInt8 mapByte2() const;
  double pixelSize() const;
  bool isOffline() const;
  // The host's report of the map service (not filed).
  void setOffline(bool offline);
  void writeXml(std::ostream& out) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  bool offline_ = false;
  OdDbObjectId levelId_;
  double mapValue1_ = 0.0;
  double mapValue2_ = 0.0;
  OdUInt8 mapByte1_ = 0;
  OdUInt8 mapByte2_ = 0;
  double pixelSize_ = 0.0;
};
using VhGeoMapObjPtr = OdSmartPtr<VhGeoMapObj>;
