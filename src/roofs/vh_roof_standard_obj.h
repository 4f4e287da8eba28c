#pragma once
// VhRoofStandardObj: the roof drawn as a closed footprint in plan whose every edge carries a slope
// record: an eave with its pitch, or a gable. Its slopes are derived: one plane when exactly one
// edge is sloped, flat when none is, else the faces of the weighted straight skeleton of the
// footprint, one per edge; then cut into sub-slopes by the division lines. They are rebuilt on
// every load, host update, grip edit and transformation.

#include <vector>

#include "od/base/OdArray.h"
#include "od/ge/OdGePoint2d.h"
#include "roofs/vh_roof_base_obj.h"

class VhRoofStandardObj : public VhRoofBaseObj {
public:
  ODRX_DECLARE_MEMBERS(VhRoofStandardObj);

  static constexpr OdInt16 kFilingVersion = 6;
  static constexpr double kMarkerRadius = 0.25;

  VhRoofStandardObj();
  ~VhRoofStandardObj() override;

  // --- element operations
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void setFromHostRecord(const vhEntityData* record) override;

  // --- roof operations
  double getElevation() const override;
  OdArray<OdGePoint2d> getFootprint() const override;
  bool isReferencePointInside() const override;
  OdArray<OdGePoint2d> getFootprintCopy() const override;

  // Replaces footprint, slopes and sub-slopes from the footprint and one record per edge; the
  // sub-slope source passes its data to the new sub-slopes by their anchor points. Built aside and
  // swapped in when complete: on an error (a footprint the skeleton refuses, more slopes than an
  // index addresses) the roof is left as it was and the error is raised.
  void buildSlopes(const OdArray<OdGePoint2d>& footprint, const std::vector<RoofSlope>& edgeRecords,
                   const std::vector<RoofSlope>& subSlopeSource);
  // The footprint and a copy of slope k for each point k (a default slope where none).
  void getFootprintAndSlopes(OdArray<OdGePoint2d>& footprint, std::vector<RoofSlope>& slopes) const;
  // Whether the user places the reference point (the document's option); false without document.
  bool placesReferencePoint() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  // The eaves symbol of every edge: ticks and two parallel lines into its slope; bands of the
  // 0.15 lines for the plan's fill.
  struct EaveSymbol {
    int edge = 0;
    int slope = -1;
    std::vector<std::pair<OdGePoint2d, OdGePoint2d>> lines;
    bool hasBand = false;
    OdGePoint2d band[4];
  };
  std::vector<EaveSymbol> eaveSymbols() const;
  void rebuildFromFootprint(const OdArray<OdGePoint2d>& footprint);

  OdArray<OdGePoint2d> footprint_;
};
using VhRoofStandardObjPtr = OdSmartPtr<VhRoofStandardObj>;

// The midpoint of the first sloped edge (edge 0 when none is); the origin with fewer than three
// points.
OdGePoint2d getFirstSlopedEdgeMidPoint(const OdArray<OdGePoint2d>& footprint, const std::vector<RoofSlope>& records);

// The slopes of a footprint with one record per edge, built as the standard roof builds them,
// with the footprint it stores (counter-clockwise but for a mono-pitch roof). Throws OdError with
// the reason for a footprint the skeleton refuses or one of more edges than an index addresses.
struct StandardRoofSlopes {
  OdArray<OdGePoint2d> footprint;
  std::vector<RoofSlope> slopes;
};
StandardRoofSlopes generateStandardRoofSlopes(const OdArray<OdGePoint2d>& footprint,
                                              const std::vector<RoofSlope>& edgeRecords);
