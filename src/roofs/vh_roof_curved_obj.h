#pragma once
// VhRoofCurvedObj: a barrel roof. Its profile is a circular arc in the vertical plane along its
// direction from the base point (curved_roof_facets.h), extruded over its length to the left of
// the direction. The roof keeps it as planar facets, each an ordinary slope, so that the level
// model, the views and the exports see a roof like any other: first the end side's facets from
// the arc's highest point down to the end point, then the start side's. Facets are derived: they
// are rebuilt on every load, host update and grip edit; transformations move them with the roof.
//
// Its own filing writes the description only (version 2; version 1 has no second structure).
// The host edits it through its kind-25 record, the user through four side grips.

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"
#include "roofs/vh_roof_base_obj.h"
#include "vhcad/vh_entity_records.h"

class VhRoofCurvedObj : public VhRoofBaseObj {
public:
  ODRX_DECLARE_MEMBERS(VhRoofCurvedObj);

  static constexpr OdInt16 kFilingVersion = 2;
  // A grip edit keeps the length, the runs and the circle's reach beyond the ends above this.
  static constexpr double kGripMargin = 0.1;

  // First and last slope index of one side's facets; both -1 when it has none.
  struct SlopeRange {
    int first = -1;
    int last = -1;
    bool empty() const { return first < 0 || last < first; }
  };

  VhRoofCurvedObj();
  ~VhRoofCurvedObj() override;

  // --- element operations
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  // Kind 25: rebuilt from the record's parameters at the stored base point and direction. A
  // record that gives no facet raises "strVhCadErrRoofCurvedNoSlopes" and leaves the roof as it
  // was.
  void setFromHostRecord(const vhEntityData* record) override;

  // --- roof operations
  // P0 the base point, P1 at the end of the profile, P2 and P3 a length to their left.
  OdArray<OdGePoint2d> getFootprint() const override;
  OdArray<OdGePoint2d> getFootprintCopy() const override { return getFootprint(); }

  // Replaces the facets and stores the description when the parameters give at least one facet
  // (the direction normalised, the X axis for a zero one); otherwise changes nothing and answers
  // false.
  bool buildSlopes(const OdGePoint2d& basePoint, const OdGeVector2d& direction, const vhCurvedRoofParams& params);
  // The description, the parameters with the summed top areas of each side's facets.
  void getCurvedRoofData(OdGePoint2d& basePoint, OdGeVector2d& direction, vhCurvedRoofParams& params) const;
  OdGePoint2d basePoint() const;
  OdGeVector2d direction() const;
  SlopeRange startSideRange() const;
  SlopeRange endSideRange() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  OdGeVector2d extrusion() const { return OdGeVector2d(-direction_.y, direction_.x); }

  OdGePoint2d basePoint_;
  OdGeVector2d direction_;
  SlopeRange startRange_;
  SlopeRange endRange_;
  vhCurvedRoofParams params_{};
};
using VhRoofCurvedObjPtr = OdSmartPtr<VhRoofCurvedObj>;
