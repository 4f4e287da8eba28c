#pragma once
// VhRoofObj: the roof of drawings made by earlier versions: an outline in plan, an elevation and
// one slope per outline edge, its geometry filed with it. The class is registered so that such
// drawings load; it draws nothing, and the building document replaces each one by a standard roof
// built from the same outline and slope records when the drawing opens.

#include <vector>

#include "elements/vh_selectable_obj.h"
#include "od/base/OdArray.h"
#include "od/ge/OdGePoint2d.h"
#include "roofs/roof_slope.h"

class VhRoofObj : public VhSelectableObj {
public:
  ODRX_DECLARE_MEMBERS(VhRoofObj);

  static constexpr OdInt16 kFilingVersion = 1;
  static constexpr double kDefaultElevation = 2.0;

  VhRoofObj();
  ~VhRoofObj() override;

  double elevation() const;
  void setElevation(double elevation);
  // Outline point i starts edge i; slope i belongs to edge i.
  void setOutline(const OdArray<OdGePoint2d>& outline, const std::vector<RoofSlope>& slopes);
  // The outline, and for each point the record of its edge's slope, a default record for the
  // points beyond the stored slopes: both always of the same length.
  void getOutline(OdArray<OdGePoint2d>& points, std::vector<RoofSlopeData>& records) const;

  void writeXml(std::ostream& out) const override;
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  double elevation_ = kDefaultElevation;
  OdArray<OdGePoint2d> outline_;
  std::vector<RoofSlope> slopes_;
};
using VhRoofObjPtr = OdSmartPtr<VhRoofObj>;
