#pragma once
// VhWindowObj: a window in a wall, with a transparent structure of a window type or of a curtain
// wall. The structure gives its shape, the upper and lower parts around it and the thermal bridges
// along its edges; the window adds the flag that it keeps its own width, the depth of its niche and
// the curtain-wall flag and code.

#include "elements/vh_guest_obj.h"
#include "vhcad/vh_entity_records.h"

class VhWindowObj;
using VhWindowObjPtr = OdSmartPtr<VhWindowObj>;

class VhWindowObj : public VhGuestObj {
public:
  ODRX_DECLARE_MEMBERS(VhWindowObj);

  static constexpr OdInt16 kWindowFilingVersion = 2;
  // The flip grip's index.
  static constexpr int kFlipGripIndex = 1;

  VhWindowObj();

  // --- element operations
  int structureKind() const override;
  void changeStructure(int kind, int number, int part) override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  int applyGripAction(const OdDbGripData& grip) override;
  OdResult intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                             OdGePoint3d& intersection) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  void setFromHostRecord(const vhEntityData* record) override;

  // --- the guest's operations
  int openingMask() const override;
  double getWidth() const override;
  double effectiveWidth() const override;
  double grossArea() const override;
  double netArea() const override;
  std::vector<OdGePoint3d> getOutline(const OdGePoint2d& position, double elevation) const override;

  // Applies a host window record (a null record changes nothing).
  void applyParams(const vhWindowData* params);
  // Re-applies the document's catalogue: a number it lacks becomes -1; the width and a curtain
  // wall's height follow the structure unless set for this window.
  void applyStructures();

  // 0 while the structure sets the size, else the stored flag.
  OdUInt8 ownSizeFlag() const;
  void setOwnSizeFlag(OdUInt8 flag);
  double bottomDepth() const;
  void setBottomDepth(double depth);
  // The stored values for a curtain-wall window (kind 9), else 0.
  OdUInt8 curtainWallFlag() const;
  void setCurtainWallFlag(OdUInt8 flag);
  OdInt32 curtainWallCode() const;
  // Whether the window is glazed with a curtain-wall structure (kind 9); read access only.
  bool isCurtainWallGlazed() const;
  // Changes no graphics.
  void setCurtainWallCode(OdInt32 code);
  // Whether the structure's upper or lower size replaces the window's.
  bool structureOverridesSize() const;

  // The niche's plan area and volume; 0 unless its depth lies within the host wall's width.
  double nichePlanArea() const;
  double nicheVolume() const;
  // The reveal of the window's setback in its wall seen from the room: width (horizontal) or
  // height (vertical) times the setback; 0 unless 0 < setback <= the wall's width. A structure
  // that sets the size gives it.
  double revealAreaHorizontal() const { return nichePlanArea(); }
  double revealAreaVertical() const;
  // The top of the glazing above the storey.
  double equivalentTopHeight() const;

  // The plan symbol, with the structure's part ends when asked for.
  void drawSymbolWithStructure(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OrientedBox2d& box,
                               double z, bool showStructure) const;
  // The thermal-bridge marks beside the jambs in plan, in the bridge view modes.
  void drawJambBridgeMarks(OdGiSubEntityTraits& traits, OdGiGeometry& geometry, int viewMode, double z) const;
  // The body in the 3D view: the reveals and the pane, or the guest box without a shape.
  void drawWindowBody(OdGiGeometry& geometry, const OrientedBox2d& box, double elevation) const;
  // The bands of the window's thermal bridges on the wall face, in the bridge view modes.
  void drawWindowBridgeBands(OdGiSubEntityTraits& traits, OdGiGeometry& geometry, int viewMode,
                             double elevation) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;

private:
  OdUInt8 ownSizeFlag_ = 0;
  double bottomDepth_ = 0.0;
  OdUInt8 curtainWallFlag_ = 0;
  OdInt32 curtainWallCode_ = 0;
};

// A new window (in no block yet) from the host record at the position on the host wall, on the
// layer.
VhWindowObjPtr createWindow(const vhWindowData* params, const OdGePoint2d& position, const OdDbObjectId& levelId,
                            const OdDbObjectId& hostId, const OdDbObjectId& layerId);

// The window symbol at z: its rectangle (filled or as an outline), the glass line along the wall
// and, for a transparent structure whose parts are wider than the box, the parts' ends in the
// linetype.
void drawWindowSymbol(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OrientedBox2d& box, double z,
                      const VhThermStructure* structure, const OdDbObjectId& linetypeId, bool filled);

// Fills a zeroed window record from the window (nothing for a null pointer or another class).
void fillWindowDataRecord(vhWindowData* data, const OdDbObject* object);
