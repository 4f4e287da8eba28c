#pragma once
// VhDormerObj: a gabled box standing on a sloped slope of its host roof. A vertical front wall
// (with at most one window) faces downhill; two triangular cheeks run back until they meet the
// host slope; two roof slopes carry a ridge that runs uphill, square to the front, until it meets
// the slope. Its orientation is never stored: the host slope under its location gives the
// uphill direction, so every change of the roof moves the dormer with it.
//
// Everything the dormer shows, measures or exports comes from one geometry record built from its
// parameters, its location and three values of the host slope (angle, thickness, uphill
// direction). The record is built anew from the current host whenever it is read, so a dormer
// follows its roof without being told and a drawing draws its dormers as soon as it is loaded.
//
// Filed after the roof-guest part as version 2 (version 1 has neither the own-height flag nor the
// window's bridge). The host edits it through its kind-27 record (vhDormerParams).

#include <array>
#include <memory>
#include <vector>

#include "geometry/planar/shell_data.h"
#include "od/ge/OdGePlane.h"
#include "roofs/opening_thermal_bridges.h"
#include "roofs/roof_slope.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "vhcad/vh_entity_records.h"

class OdGiGeometry;
class VhStrTrasp;

class VhDormerObj : public VhRoofGuestObj {
public:
  ODRX_DECLARE_MEMBERS(VhDormerObj);

  static constexpr OdInt16 kDormerFilingVersion = 2;
  // The structure part a dormer accepts: its window.
  static constexpr int kWindowPart = 5;
  // The host slopes a dormer stands on, degrees, both ends included.
  static constexpr double kMinHostAngle = 2.0;
  static constexpr double kMaxHostAngle = 88.0;

  // The dormer laid on its host slope. In plan: L the middle of the front wall's outer face, d the
  // unit uphill direction, p = (d.y, -d.x) the right-hand side of someone facing the dormer;
  // "o" points lie on the outer faces, "i" points on the inner ones; heights are vertical.
  struct DormerGeomData {
    OdGePoint2d L, Li, FLo, FRo, FLi, FRi, BLo, BRo, BLr, BRr, R, BLi, BRi, Ri;
    OdGeVector2d p, d;
    double v = 0, r = 0, H = 0, hv = 0, hi = 0, ri = 0, hri = 0, se = 0, sv = 0, sr = 0, si = 0, sri = 0;
    double t = 0, u = 0, ui = 0, h = 0, alpha = 0, delta = 0;
    double cosAlpha = 1, tanAlpha = 0, cosDelta = 1, tanDelta = 0, tTanAlpha = 0, tTanDelta = 0;
  };
  using GeomPtr = std::shared_ptr<const DormerGeomData>;

  // The measures the building-data export reads; azimuths clockwise from the document's north in
  // [0, 2 pi). All zero for a dormer without geometry.
  struct GeomData2Export {
    double rightRoofAzimuth = 0, leftRoofAzimuth = 0, roofSlopeArea = 0, innerRoofSlopeArea = 0;
    double roofSlopeWidth = 0, innerRoofSlopeWidth = 0, eaveLength = 0, innerEaveLength = 0;
    double frontAzimuth = 0, frontArea = 0, innerFrontArea = 0, windowArea = 0, frontWidth = 0;
    double innerFrontWidth = 0, leftCheekAzimuth = 0, rightCheekAzimuth = 0, cheekArea = 0;
    double innerCheekArea = 0, cheekSlopeLength = 0, innerCheekSlopeLength = 0;
  };

  // The faces of the 3D view, one collector per face group: walls (front outer, front inner, left
  // outer, left inner, right outer, right inner), window (glass, reveals), window box (the upper
  // box's two faces), roof (top, underside, edges).
  struct DormerShells {
    std::vector<ShellData> walls, window, box, roof;
  };

  // The six face polygons of the outer envelope: left roof slope, right roof slope, front, left
  // cheek, right cheek, window.
  using FacePolygons = std::array<std::vector<OdGePoint3d>, 6>;

  VhDormerObj();

  // The geometry of the parameters at the location on a slope rising along uphill at angleDegrees
  // with the thickness; null when the parameters give no finite dormer (a pitch of 90 degrees or
  // more, a size that is negative or no number).
  static GeomPtr buildGeomData(const vhDormerParams& params, const OdGePoint2d& location, const OdGeVector2d& uphill,
                               double angleDegrees, double thickness);
  // Not excluded, sloped between 2 and 88 degrees, with an outline.
  static bool isQualifyingSlope(const RoofSlope& slope);

  // --- element operations
  void getEntityData(VhEntityDataList& list) const override;
  // Part 5 (the window) with a glazing kind stores the number; other parts throw as the base.
  void changeStructure(int kind, int number, int part) override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  // Kind 27: setParameters with its payload; other kinds and a null payload are ignored.
  void setFromHostRecord(const vhEntityData* record) override;

  // --- the guest's operations
  double getInnerVolume() const override;
  double getGrossVolume() const override;
  std::vector<std::vector<OdGePoint2d>> getPlanOutlines(bool inner) const override;
  std::vector<SurfaceOutline> getSurfaceOutlines3d(bool onTop, bool inner) const override;
  bool rebuildGeometry() override;
  // The direction is ignored: the host slope decides the dormer's orientation.
  bool canPlaceAt(const OdDbObjectId& hostId, const OdGePoint2d& location, const OdGeVector2d& direction) const override;
  bool isValidHost(const OdDbObjectId& roofId) const override;
  void addHostSlabHoles(ShellData& top, int& topCount, ShellData& bottom, int& bottomCount,
                        bool absolute) const override;

  // --- the dormer's own
  // Null is ignored; otherwise the record is copied whole and the geometry rebuilt.
  void setParameters(const vhDormerParams* params);
  const vhDormerParams& parameters() const;
  // The record as it is now, from the current host; null without geometry.
  GeomPtr geometry() const;
  // The stored record of the last rebuild (null when it failed).
  GeomPtr storedGeometry() const { return geometry_; }
  // Six polygons, all empty without geometry; windowEdges (when given) set to the window's sill and
  // head only when the window polygon is built.
  FacePolygons getFacePolygons3d(bool absolute, OpeningEdgeRanges* windowEdges = nullptr) const;
  std::shared_ptr<GeomData2Export> makeGeomData2Export() const;
  DormerShells buildShells() const;
  // The host slope's plane under the middle of the front wall's inner face, with the roof's
  // elevation; 0 without geometry or a sloped slope there.
  double getFrontFootElevation() const;
  // 9 when the catalogue holds a curtain-wall structure of the window's number, else 6.
  int getWindowStructureKind() const;
  // Whether a curtain-wall structure has the window structure's number (false without a catalogue).
  bool hasCurtainWallWindow() const;
  const VhStrTrasp* getWindowStructure() const;
  // 0 without a window structure; does not look at hasWindow.
  double getWindowGrossArea() const;
  // Whether the window fits the front wall (always without a window).
  bool windowFits() const;

  // --- the catalogue's re-application
  void resetRoofStructure();
  void setRoofThickness(double value);
  void resetRightRoofShadowStructure();
  void resetLeftRoofShadowStructure();
  void resetWallStructure();
  void setWallThickness(double value);
  void resetFrontShadowStructure();
  void resetLeftCheekShadowStructure();
  void resetRightCheekShadowStructure();
  void resetRoofFrontEdgeBridge();
  void resetFrontTopEdgeBridge();
  void resetFrontBottomTotalBridge();
  void resetFrontBottomEdgeBridge();
  void resetRoofEaveBridge();
  void resetCheekTopEdgeBridge();
  void resetCheekBottomTotalBridge();
  void resetCheekBottomEdgeBridge();
  void resetWindowStructure();
  void setWindowWidth(double value);
  void clearOwnWindowHeight();
  void setWindowHeight(double value);
  void resetWindowShadowStructure();
  void resetWindowBridge();

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  // The host roof open, its qualifying slope under the location and the geometry there; false
  // (outputs undefined) without any of them.
  bool hostAt(const OdDbObjectId& roofId, const OdGePoint2d& location, VhRoofBaseObjPtr& roof, RoofSlope& slope,
              GeomPtr& geometry) const;
  // The same with the surface planes of the slope; false also without a storey.
  bool hostPlanes(bool absolute, VhRoofBaseObjPtr& roof, RoofSlope& slope, GeomPtr& geometry, OdGePlane& bottom,
                  OdGePlane& top) const;
  // The upper box height of the window structure (0 without a box).
  double windowBoxHeight() const;
  // An accessor of the re-application: writes, rebuilding when asked.
  template <class F>
  void change(F&& apply, bool rebuild);

  vhDormerParams params_{};
  GeomPtr geometry_;
};
using VhDormerObjPtr = OdSmartPtr<VhDormerObj>;

// A new dormer of the parameters on the storey and roof, not in a database, on the layer: throws
// OdError with the translated "strVhCadParamDormerInvalidRoofSelected" when no slope of the roof
// can carry a dormer (the dormer made so far stays in out).
void createDormer(const vhDormerParams* params, const OdGePoint2d& location, const OdDbObjectId& levelId,
                  const OdDbObjectId& roofId, const OdDbObjectId& layerId, VhDormerObjPtr& out);

// The five points as a closed loop, the ridge from the middle of the first side to the fourth
// point and the line from the third point to the fifth; nothing unless there are five.
void drawDormerOutline(OdGiGeometry& geometry, const std::vector<OdGePoint3d>& points);

