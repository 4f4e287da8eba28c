#pragma once
// VhRoofBaseObj: what every roof of a storey has in common: its planar slopes (each possibly cut
// into sub-slopes by the roof's division lines), the elevation measure with the plan point and
// mode it refers to, and their filing. Slopes are derived data: the concrete roofs rebuild them
// from their own shape data on every load and edit.
//
// A slope index addresses one slope or sub-slope: 0 to 99 slope i, (i + 1) * 100 + j sub-slope j
// of slope i, negative none (roof_slope.h). The roof's drawing asks its storey for the slope
// faces through VhRoofStorey (roof_storey.h).

#include <unordered_map>
#include <vector>

#include "elements/vh_selectable_obj.h"
#include "elements/vh_shadow_render_entity.h"
#include "od/base/OdArray.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "roofs/roof_slope.h"
#include "roofs/roof_storey.h"

class OdGiGeometry;
class OdGiSubEntityTraits;

class VhRoofBaseObj : public VhSelectableObj, public VhShadowRenderEntity {
public:
  ODRX_DECLARE_MEMBERS(VhRoofBaseObj);

  static constexpr OdInt16 kFilingVersion = 2;
  static constexpr double kDefaultElevationMeasure = 2.0;
  static constexpr int kRoofStructureKind = 4;
  static constexpr int kReferenceGripIndex = static_cast<int>(0xDFFFFFFFu);

  VhRoofBaseObj();
  ~VhRoofBaseObj() override;

  // --- element operations
  int selectionPriority() const override { return 1; }
  int structureKind() const override { return kRoofStructureKind; }
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  int snapFilterBit() const override { return 2; }
  std::uint16_t monthMask() const override { return 0x0FFF; }

  // --- the roof's own operations
  virtual double getElevation() const;
  virtual OdArray<OdGePoint2d> getFootprint() const { return {}; }
  virtual bool isReferencePointInside() const { return true; }
  virtual void getSlopeStructure(int index, int& number, double& thickness) const;
  virtual void setSlopeStructure(int index, int number, double thickness);
  virtual void getSlopeSecondStructure(int index, int& number, double& value) const;
  virtual void setSlopeSecondStructure(int index, int number, double value);
  virtual void getSlopeAttribute(int index, int& attribute) const;
  virtual void setSlopeAttribute(int index, int attribute);
  virtual void getSlopeAngle(int index, double& angle, bool& sloped) const;
  // Radians clockwise from north to the direction the slope faces (downhill), in [0, 2 pi).
  virtual void getSlopeDirection(int index, double& azimuth) const;
  virtual OdArray<OdGePoint2d> getFootprintCopy() const { return {}; }
  // The slope outlines flat at the elevation, coloured by structure and labelled when asked.
  virtual void drawSlopes(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, OdGiContextForDbDatabase* pCtx,
                          const OdGiTextStyle& style, const OdDbObjectId& viewportId, bool structureColours,
                          bool selected, bool showLabels, double elevation) const;
  // The storey's faces of each slope index (empty without a storey).
  virtual SlopeShellMap getLevelSlopeFaces(bool absolute) const;

  // --- slopes
  const std::vector<RoofSlope>& slopes() const;
  const RoofSlope* getSlopeByIndex(int index) const;
  std::vector<OdGeLineSeg2d> getDivisionLines() const;
  void setDivisionLines(const std::vector<OdGeLineSeg2d>& lines);
  void clearDivisionLines();
  void clearSlopes();
  double elevationMeasure() const;
  void setElevationMeasure(double value);
  int elevationMeasureMode() const;
  void setElevationMeasureMode(int mode);
  OdGePoint2d referencePoint() const;
  void setReferencePoint(const OdGePoint2d& point);

  // --- sub-slopes (roof_sub_slopes.cpp)
  // Cuts slope i by the division lines; the data of the source's sub-slopes passes to the new
  // pieces holding their anchor points.
  void rebuildSubSlopes(unsigned i, const std::vector<RoofSlope>& source);
  void rebuildAllSubSlopes();
  // Every slope's sub-slopes, in order.
  std::vector<RoofSlope> gatherSubSlopes() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

  // For the derived roofs, which rebuild them.
  std::vector<RoofSlope>& mutableSlopes() { return slopes_; }
  // Without the access check, for filing.
  const std::vector<RoofSlope>& storedSlopes() const { return slopes_; }
  // The storey's elevation (0 without one).
  double levelElevation() const;
  // The plan drawing's start: false (nothing to draw) without a storey or on a hidden one. Sets
  // the layer and the continuous linetype, the ghost grey on a storey shown for reference; the
  // elevation to draw at and whether the storey is shown as its own.
  bool beginPlanDrawing(OdGiViewportDraw* pVd, double& elevation, bool& own) const;

private:
  std::vector<OdGeLineSeg2d> divisionLines_;
  double elevationMeasure_ = kDefaultElevationMeasure;
  OdGePoint2d referencePoint_;
  OdUInt8 elevationMeasureMode_ = 1;
  std::vector<RoofSlope> slopes_;
};
using VhRoofBaseObjPtr = OdSmartPtr<VhRoofBaseObj>;

// Same point count, one common offset longer than 0.001 (returned).
bool isTranslatedPolygon(const OdArray<OdGePoint2d>& a, const OdArray<OdGePoint2d>& b, OdGeVector2d& offset);
// The roof slope width method of the database's document; 1 without one.
int roofSlopeWidthMethodOf(const OdDbDatabase* db);
// The roof under the id, open for read; null for a null id or another class.
VhRoofBaseObjPtr openRoof(const OdDbObjectId& id);
// The clockwise angle from the document's north (the Y axis turned by its cad settings' azimuth)
// to the plan vector, in [0, 2 pi); -north is measured for a vector of no length. False, the
// azimuth untouched, when the entity is in no building document.
bool azimuthFromNorth(const OdDbEntity& entity, const OdGeVector2d& vector, double& azimuth);
