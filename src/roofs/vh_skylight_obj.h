#pragma once
// VhSkylightObj: a roof window on a slope of its host roof. It is kept in plan: a centre, a turn
// of its length axis from the slope's uphill direction, a width across the slope and a length
// measured on the slope, with a glazing structure of the thermal catalogue. Its rectangle is
// never stored: each drawing, grip, export and outline fits it anew onto the top-level slope
// under its centre (fitSkylightOnSlope), so it follows every change of its roof. A skylight
// without its roof, or with no slope under its centre, draws and exports nothing.
//
// Filed after the selectable part as version 2 (version 1 has no own-length flag, curtain-wall
// code or turn). The host edits it through its kind-18 record.

#include <utility>
#include <vector>

#include "elements/vh_selectable_obj.h"
#include "elements/vh_shadow_render_entity.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "roofs/opening_thermal_bridges.h"
#include "roofs/roof_slope.h"
#include "roofs/roof_surfaces.h"
#include "vhcad/vh_entity_records.h"

class VhRoofBaseObj;
class OdGiGeometry;

// The placement of a skylight of the sizes at the plan location on the roof: axes across (U) and
// up (V) the top-level slope under the location, the length shortened by the cosine of the
// slope's angle. The default box (centre (0, 0), half-lengths 0.001) without a roof or a slope
// there; fits (when asked) whether all four corners lie on that slope.
OrientedBox2d fitSkylightOnSlope(const VhRoofBaseObj* roof, const OdGePoint2d& location, double width, double length,
                                 double rotation, bool* fits = nullptr);

// The placement's four sides at the elevation and the line up the slope through its centre.
void drawSkylightOutline(OdGiGeometry& geometry, const OrientedBox2d& placement, double elevation);

class VhSkylightObj : public VhSelectableObj, public VhShadowRenderEntity {
public:
  ODRX_DECLARE_MEMBERS(VhSkylightObj);

  static constexpr OdInt16 kFilingVersion = 2;
  // A size a grip leaves must exceed this.
  static constexpr double kMinGripSize = 0.01;
  // The glass lies this share of the slope's thickness above its underside.
  static constexpr double kPaneDepthShare = 0.9;

  // The top outline first, then the bottom one, each corner 3 down to corner 0.
  using Outlines3d = std::pair<std::vector<OdGePoint3d>, std::vector<OdGePoint3d>>;

  VhSkylightObj();

  // --- element operations
  int selectionPriority() const override { return 2; }
  // 9 when the catalogue holds a curtain-wall structure of the number, else 6.
  int structureKind() const override;
  // Glazing kinds only (6 and 9): the number, which the catalogue's re-application follows.
  void changeStructure(int kind, int number, int part) override;
  void setStructureNumber(int number) override;
  // The centre in plan at the storey's elevation (0 without a storey): where its legend label
  // points and what the label's leader follows.
  OdResult locationPoint3d(OdGePoint3d& point) const override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  // The drawing log keeps an empty element for a skylight.
  void writeXml(std::ostream&) const override {}
  int snapFilterBit() const override { return 2; }
  std::uint16_t monthMask() const override { return 0x0FFF; }
  // Kind 18: setParams with its payload.
  void setFromHostRecord(const vhEntityData* record) override;

  // --- the skylight's operations
  virtual double getArea() const;
  virtual double getNetArea() const { return getArea(); }
  // The top outline on the storey's own elevation.
  virtual std::vector<OdGePoint3d> getTopOutline3d() const;

  // Null is ignored; bytes 8 to 15 (the host) are not read.
  void setParams(const vhSkylightParams* params);
  // The record of the skylight (the curtain-wall code 0 for glazing of kind 6).
  void getParams(vhSkylightParams& params) const;
  OrientedBox2d getPlacement() const;
  bool fitsOnSlope() const;
  // The placement's corners when the skylight fits; empty otherwise.
  std::vector<OdGePoint2d> getOutline2d() const;
  // Both lists empty (ranges untouched) without the roof or a slope under the centre.
  void getOutlines3d(Outlines3d& outlines, bool absolute, OpeningEdgeRanges* ranges = nullptr) const;

  // --- members
  OdDbObjectId hostRoof() const;
  void setHostRoof(const OdDbObjectId& id);
  OdGePoint2d location() const;
  void setLocation(const OdGePoint2d& location);
  double rotation() const;
  void setRotation(double radians);
  int structureNumber() const;
  int shadowStructure() const;
  int curtainWallCode() const;
  // Whether the glazing is a curtain-wall structure.
  bool isCurtainWallGlazed() const;
  double width() const;
  double length() const;
  bool ownWidth() const;
  bool ownLength() const;
  void setSizes(double width, bool ownWidth, double length, bool ownLength);
  // The catalogue's re-application.
  void setAuxStructureNumber(int number);
  void setAuxFlag(bool ownLength);
  void setCurtainWallCode(int code);
  int getSkylightCurtainWallCode() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                             OdIntArray& geomIds) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  // The fit of the stored values on the host; the default box when the host does not open.
  OrientedBox2d fit(bool* fits) const;
  bool fitsWith(const OdGePoint2d& location, double width, double length, double rotation) const;
  double levelElevation() const;
  // The host's slope or sub-slope under the centre and the projector onto its surfaces; false
  // without the roof, such a slope or a storey.
  bool hostSlopeUnderCentre(bool absolute, RoofSlope& slope, SlopeSurfaceProjector& projector) const;

  OdDbObjectId hostRoof_;
  OdGePoint2d location_;
  double rotation_ = 0.0;
  OdInt32 structureNumber_ = 0;
  OdInt32 shadowStructure_ = 0;
  OdInt32 curtainWallCode_ = 0;
  double width_ = 1.0;
  bool ownWidth_ = false;
  double length_ = 1.0;
  bool ownLength_ = false;
};
using VhSkylightObjPtr = OdSmartPtr<VhSkylightObj>;

// The skylight's lowest corner on the plane of the slope or sub-slope under its centre, with
// the roof's elevation (not the storey's); 0 without the roof or such a slope, the largest double
// when no corner meets the plane.
double getSkylightLowestElevation(const VhSkylightObj& skylight);
