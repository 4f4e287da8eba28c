#pragma once
// VhSimpleObstructionObj: a solar obstruction drawn as a free closed outline on a storey, a
// shading solid without a thermal structure whose top is its height above the storey's floor, or
// the roofs above it when it is bounded.

#include "elements/vh_obstruction_obj.h"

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

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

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
