#pragma once
// VhRasterImgObj: a storey's background picture (a scanned plan or a photograph), the platform's
// raster image with the storey it belongs to, a reference line on the picture whose real length
// the host gives to scale it, and the path the host chose. Drawn in plan views only.

#include <iosfwd>

#include "elements/vh_settable_entity.h"
#include "vhcad/vh_entity_records.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ge/OdGeLineSeg2d.h"

class VhRasterImgObj : public OdDbRasterImage, public VhSettableEntity {
public:
  ODRX_DECLARE_MEMBERS(VhRasterImgObj);

  static constexpr OdInt16 kFilingVersion = 2;
  static constexpr double kNoReferenceLength = -1.0;

  VhRasterImgObj();
  ~VhRasterImgObj() override;

  virtual bool isOnCurrentLevel() const;
  // A kind-12 record: the capped adjustments, the alpha, and the reference length, which scales
  // the picture about its origin until the reference line has it. A length of 0 or less or not
  // finite leaves the entity unchanged.
  void setFromHostRecord(const vhEntityData* record) override;

  OdDbObjectId levelId() const;
  void setLevelId(const OdDbObjectId& id);
  double referenceLength() const;
  OdGeLineSeg2d referenceLine() const;
  void setReferenceLine(const OdGeLineSeg2d& line);
  OdString sourcePath() const;
  void setSourcePath(const OdString& path);
  void writeXml(std::ostream& out) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  OdDbObjectId levelId_;
  double referenceLength_ = kNoReferenceLength;
  OdGeLineSeg2d referenceLine_;
  OdString sourcePath_;
};
using VhRasterImgObjPtr = OdSmartPtr<VhRasterImgObj>;
