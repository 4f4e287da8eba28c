#pragma once
// RoofSlope: one planar face of a roof. Its data part is the host's slope record, exchanged byte
// for byte (vhRoofSlopeData); the rest is its geometry: the outline in plan with holes, the fall
// line along which it rises, three points that fix its plane, a cached triangulation, and the
// sub-slopes into which the roof's division lines cut it. Slopes are values: copies are deep.
//
// Heights are relative to the roof (the roof and storey elevations are added by the surfaces,
// roof_surfaces.h); angles are stored in degrees.

#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/triangle_2d.h"
#include "od/base/OdString.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"
#include "vhcad/vh_entity_records.h"

class OdDbDwgFiler;
class OdGeMatrix3d;

// The record part of a slope, as the host sees it.
class RoofSlopeData {
public:
  RoofSlopeData();
  virtual ~RoofSlopeData() = default;
  RoofSlopeData(const RoofSlopeData&) = default;
  RoofSlopeData& operator=(const RoofSlopeData&) = default;

  // Copies the 688 bytes of the record over the own record.
  virtual void assignData(const vhRoofSlopeData* record);

  vhRoofSlopeData record;
};

class RoofSlope : public RoofSlopeData {
public:
  // The largest number of slopes of a roof, and of sub-slopes of a slope, that a slope index
  // addresses.
  static constexpr int kMaxAddressable = 100;

  RoofSlope();

  // Copies the record, then hands each record of its sub-slope chain to the sub-slope its index
  // names; other indexes are ignored. Each slope follows its chain once, so a chain that loops
  // back ends.
  void assignData(const vhRoofSlopeData* record) override;

  // --- record fields
  OdString getName() const;
  void setName(const OdString& name);
  OdString getExtraText() const;
  void setExtraText(const OdString& text);
  bool isExcluded() const { return record.excluded != 0; }
  bool isSloped() const { return record.sloped != 0; }
  // The host's kind byte (the one before the description): 0 marks a roof face; the shadows and
  // the building data count only those.
  bool isRoofFaceKind() const { return record.extraFlag == 0; }
  bool hasOutline() const { return !outline.outer.empty(); }
  // Copies the data the roof's edge records carry over (not the geometry, nor the heights).
  void copyEdgeData(const RoofSlopeData& from, bool withExtras);

  // --- sub-slope data, by the low 16 bits of the index; out of range: nothing
  void getSubSlopeStructure(int index, int& number, double& thickness) const;
  void setSubSlopeStructure(int index, int number, double thickness);
  void getSubSlopeSecondStructure(int index, int& number, double& value) const;
  void setSubSlopeSecondStructure(int index, int number, double value);

  // --- geometry
  OdGeLineSeg2d getFallLine() const { return fallLine; }
  // Inside or on the outer loop and strictly inside no hole.
  bool containsPoint(const OdGePoint2d& point, const OdGeTol& tol) const;
  // An edge of the outer loop or of a hole, in either direction.
  bool hasEdge(const OdGeLineSeg2d& edge) const;
  // Moves the plan geometry (heights unchanged), the sub-slopes too.
  void transformBy(const OdGeMatrix3d& matrix);
  // The triangulation of the outline, rebuilt when out of date.
  const std::vector<Triangle2D>& getTriangles() const;
  void markTrianglesDirty() { trianglesDirty = true; }
  // The centroid of the largest triangle; (0, 0) without one.
  OdGePoint2d getLabelPoint() const;
  // The plane through the three plane points, or through the fall line with its rise.
  OdGePlane getPlane(bool fromPlanePoints) const;
  // The plane points' heights from the fall-line plane.
  void computePlanePointHeights();
  // The fall line, its heights and the angle from the plane points.
  void fitFallLineToPlanePoints();
  // The unit plan direction in which the slope rises; (0, 0) for a level slope.
  OdGeVector2d getUphillDirection() const;
  // The thickness measured vertically.
  double getVerticalThickness() const;

  // --- filing
  // The slope with its geometry (no holes, names or sub-slopes).
  void dwgOutFields(OdDbDwgFiler* filer) const;
  void dwgInFields(OdDbDwgFiler* filer);
  // The record part with the sub-slopes, for roofs that rebuild their geometry after loading.
  void dwgOutData(OdDbDwgFiler* filer) const;
  void dwgInData(OdDbDwgFiler* filer, int version, bool topLevel);

  HoledPolygon<OdGePoint2d> outline;
  OdGeLineSeg2d fallLine;
  OdGePoint2d planePoints[3];
  mutable bool trianglesDirty = true;
  mutable std::vector<Triangle2D> triangles;
  OdGePoint2d anchorPoint;
  std::vector<RoofSlope> subSlopes;

private:
  void writeSubSlopeData(OdDbDwgFiler* filer) const;
};

// The slope under a plan point: the first slope with an outline, not excluded, that contains it;
// with sub-slopes (and not topLevelOnly) the sub-slope of it that contains the point, or none at
// all. The index codes a sub-slope j of slope i as (i + 1) * 100 + j; -1 when none.
bool findSlopeIndexAtPoint(const OdGePoint2d& point, const std::vector<RoofSlope>& slopes, int& index,
                           bool topLevelOnly, const OdGeTol& tol);
const RoofSlope* findSlopeAtPoint(const OdGePoint2d& point, const std::vector<RoofSlope>& slopes,
                                  bool topLevelOnly, const OdGeTol& tol);
// The slope a slope index names; null when it names none.
const RoofSlope* slopeByIndex(const std::vector<RoofSlope>& slopes, int index);
RoofSlope* slopeByIndex(std::vector<RoofSlope>& slopes, int index);
// The index of sub-slope j of slope i.
constexpr int subSlopeIndexCode(int slope, int subSlope) { return (slope + 1) * 100 + subSlope; }
