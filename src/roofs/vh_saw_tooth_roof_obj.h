#pragma once
// VhSawToothRoofObj: a row of equal teeth standing on a flat slope of its host roof. Each tooth
// is a prism of triangular section lying along the slope: two faces (either, not both, may stand
// upright) meet at a ridge, two triangular end walls close it, and either face may hold a row of
// windows. In plan the guest's location is the middle of tooth 0's first foot line; the teeth
// follow each other along d, the direction in which the section rises from that foot to the
// ridge (the guest's direction, or the longest edge of the host slope when none is stored), and a
// tooth runs along p = (-d.y, d.x).
//
// Everything the roof shows, measures or exports comes from one geometry record of tooth 0 built
// from its parameters, its location, its direction and the host slope's thickness; tooth i is
// tooth 0 moved by i (width + gap) along d. The record is built anew from the current host
// whenever it is read (a drawing draws its roofs as soon as it is loaded, and a roof follows its
// host); the last rebuild's record is kept too.
//
// Filed after the roof-guest part as version 2 (version 1 has neither the own-height flags nor
// the windows' bridges). The host edits it through its kind-24 record (vhSawToothRoofParams).

#include <array>
#include <memory>
#include <unordered_map>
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

class VhSawToothRoofObj : public VhRoofGuestObj {
public:
  ODRX_DECLARE_MEMBERS(VhSawToothRoofObj);

  static constexpr OdInt16 kSawToothFilingVersion = 2;
  // The parts, as the structure changes, the window groups and the building-data export number
  // them.
  enum Part : int { kFace1 = 0, kFace2 = 1, kEnd1 = 2, kEnd2 = 3, kWindows1 = 4, kWindows2 = 5 };
  // A slope carries saw-tooth roofs when it is not sloped or pitched at most this much, degrees.
  static constexpr double kMaxHostAngle = 0.01;
  // The grips at tooth 0's outer corners (P1, P2, P3, P0 in that order); the location grip is
  // the whole-entity grip.
  static constexpr int kCornerGripCount = 4;

  // Tooth 0 in plan. P the location, d the direction, p = (-d.y, d.x); "outer" points lie on the
  // outer footprint, "inner" ones on the inner one (the opening through the host slope). Corners
  // 0 and 3 lie at the +p end, 1 and 2 at the -p end; 0 and 1 on the first face's foot line, 2
  // and 3 on the second's. r runs and q inner runs are horizontal, along d; H and Hi the ridge
  // heights above the host's top surface.
  struct GeomData {
    OdGePoint2d location, innerBase;
    OdGePoint2d outerCorner0, innerCorner0, outerCorner1, innerCorner1, outerCorner2, innerCorner2;
    OdGePoint2d outerCorner3, innerCorner3, ridge1, innerRidge1, ridge0, innerRidge0;
    OdGeVector2d direction, perpendicular;
    // 0 first face upright, 1 second face upright, 2 both inclined.
    int profileType = 2;
    double hostThickness = 0, thickness1 = 0, thickness2 = 0, endThickness1 = 0, endThickness2 = 0;
    double angle1 = 0, angle2 = 0, run1 = 0, run2 = 0, innerRun1 = 0, innerRun2 = 0, pitch = 0;
    double innerFootOffset = 0, innerFoot2Offset = 0, ridgeShift = 0, halfLength = 0;
    double ridgeHeight = 0, innerRidgeHeight = 0;
    double tan1 = 0, tan2 = 0, sin1 = 0, sin2 = 0, cos1 = 1, cos2 = 1;
    int toothCount = 0;
    // The step from tooth 0 to tooth i.
    OdGeVector2d toothStep(int i) const { return direction * (pitch * i); }
  };
  using GeomPtr = std::shared_ptr<const GeomData>;

  // The measures the building-data export reads, of one tooth; azimuths clockwise from the
  // document's north in [0, 2 pi). All zero without geometry.
  struct GeomData2Export {
    double azimuthFace1 = 0, azimuthFace2 = 0, azimuthEnd1 = 0, azimuthEnd2 = 0;
    double grossAreaFace1 = 0, netAreaFace1 = 0, grossAreaFace2 = 0, netAreaFace2 = 0;
    double grossAreaEnd = 0, netAreaEnd = 0, windowAreaFace1 = 0, windowAreaFace2 = 0;
  };

  // The shells of the 3D view by part: faces 1 and 2, end walls 1 and 2 (outer shell, inner
  // shell, tooth by tooth), the windows of faces 1 and 2 (one shell each).
  struct SawToothShells {
    std::array<std::vector<ShellData>, 6> parts;
    std::vector<ShellData>& operator[](int part) { return parts[static_cast<std::size_t>(part)]; }
    const std::vector<ShellData>& operator[](int part) const { return parts[static_cast<std::size_t>(part)]; }
  };

  // Per tooth: the four outer faces (face 1, face 2, the end at -p, the end at +p).
  using FacePolygons = std::vector<std::vector<std::vector<OdGePoint3d>>>;
  // Per tooth: the outer window rectangles under the part codes 4 and 5 (both always present).
  using WindowPolygons = std::vector<std::unordered_map<int, std::vector<std::vector<OdGePoint3d>>>>;

  VhSawToothRoofObj();

  // Not excluded, with an outline, and not sloped or pitched at most kMaxHostAngle.
  static bool isFlatSlope(const RoofSlope& slope);
  // Whether the record's windows fit its faces: side by side in the inner length and within the
  // inner faces' slant. A record whose sizes or angles are no numbers, whose tooth is not wider
  // and longer than 0, or which has windows of no positive size does not fit.
  static bool parametersFit(const vhSawToothRoofParams& params);
  // Whether a face's windows are built: some, of positive sizes, side by side in the length.
  static bool windowsBuilt(const vhSawToothFaceParams& face, double innerLength);

  // --- element operations
  // Empty when the parameters fit; else one marker (24, 12, 's').
  void getEntityData(VhEntityDataList& list) const override;
  // Parts 4 and 5 with a glazing kind (6, 9) store the window structure of that face and apply
  // the catalogue again; other kinds change nothing; other parts throw as the base.
  void changeStructure(int kind, int number, int part) override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  // Kind 24: setParameters with its payload; other kinds and a null payload are ignored.
  void setFromHostRecord(const vhEntityData* record) override;

  // --- the guest's operations
  // Of one tooth.
  double getInnerVolume() const override;
  double getGrossVolume() const override;
  // One loop a tooth: the outer footprint P0 P1 P2 P3, or the inner one.
  std::vector<std::vector<OdGePoint2d>> getPlanOutlines(bool inner) const override;
  std::vector<SurfaceOutline> getSurfaceOutlines3d(bool onTop, bool inner) const override;
  // The same with the selector of the surface: 0 bottom, 1 top, any other an empty loop with the
  // centre (0, 0, 0) for each tooth.
  std::vector<SurfaceOutline> getSurfaceOutlines3d(int selector, bool inner) const;
  bool rebuildGeometry() override;
  // The first and last teeth's outer and inner corners on the flat slope under the location.
  bool canPlaceAt(const OdDbObjectId& hostId, const OdGePoint2d& location, const OdGeVector2d& direction) const override;
  bool isValidHost(const OdDbObjectId& roofId) const override;
  void addHostSlabHoles(ShellData& top, int& topCount, ShellData& bottom, int& bottomCount,
                        bool absolute) const override;

  // --- the saw-tooth roof's own
  // Null is ignored; otherwise the record is copied whole and the geometry rebuilt.
  void setParameters(const vhSawToothRoofParams* params);
  const vhSawToothRoofParams& parameters() const;
  bool parametersFit() const { return parametersFit(parameters()); }
  // The record as it is now, from the current host; null without a flat host slope under the
  // location or parameters that give no finite tooth.
  GeomPtr geometry() const;
  // The stored record of the last rebuild (null when it failed).
  GeomPtr storedGeometry() const { return geometry_; }
  FacePolygons getFacePolygons3d() const;
  // Both ranges set to (0, 0, 2, 2) when the host slope is found: edge 0 the bottom of every
  // rectangle, edge 2 its top.
  WindowPolygons getWindowPolygons3d(OpeningEdgeRanges& face1Edges, OpeningEdgeRanges& face2Edges) const;
  SawToothShells buildShells() const;
  std::shared_ptr<GeomData2Export> makeGeomData2Export() const;
  // 9 when the catalogue holds a curtain-wall structure of the face's window number, else 6.
  int getWindowStructureKind1() const;
  int getWindowStructureKind2() const;
  // Whether a curtain-wall structure has the face's window structure number, as stored (a face
  // without windows answers too); false without a catalogue.
  bool hasCurtainWallWindow1() const;
  bool hasCurtainWallWindow2() const;
  const VhStrTrasp* getWindowStructure1() const;
  const VhStrTrasp* getWindowStructure2() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  // One window's corners: outer and inner, bottom and top, at -p and +p.
  struct WindowCorners {
    OdGePoint3d outerBottomMinus, outerBottomPlus, outerTopMinus, outerTopPlus;
    OdGePoint3d innerBottomMinus, innerBottomPlus, innerTopMinus, innerTopPlus;
  };
  // A tooth's outer corners and ridge ends on the top surface, the ridge raised to its height.
  struct OuterTooth {
    OdGePoint3d P0, P1, P2, P3, R0, R1;
  };
  // Tooth 0 moved by the step; false when a point cannot be lifted.
  static bool liftOuterTooth(const GeomData& g, const OdGeVector2d& step, const OdGePlane& top, OuterTooth& out);
  // The host open, its flat slope under the location and the geometry there with the direction
  // (the longest slope edge's when it is zero); false without any of them.
  bool hostAt(const OdDbObjectId& roofId, const OdGePoint2d& location, const OdGeVector2d& direction,
              VhRoofBaseObjPtr& roof, RoofSlope& slope, GeomPtr& geometry) const;
  // The same at the stored host, location and direction with the slope's surface planes.
  bool hostPlanes(bool absolute, GeomPtr& geometry, OdGePlane& bottom, OdGePlane& top) const;
  // The windows of a face (1 or 2) of the tooth moved by the step, on the top plane; none when
  // they are not built.
  std::vector<WindowCorners> windowCorners(const GeomData& g, int face, const OdGePlane& top,
                                           const OdGeVector2d& step) const;
  const VhStrTrasp* windowStructure(int number) const;

  vhSawToothRoofParams params_{};
  GeomPtr geometry_;
};
using VhSawToothRoofObjPtr = OdSmartPtr<VhSawToothRoofObj>;

// The geometry of the parameters at the location along the direction on a host slope of the
// thickness; null when it gives no finite tooth (sizes or angles no numbers, a tooth not wider
// and longer than 0, a gap below 0, both faces upright, a face flat).
VhSawToothRoofObj::GeomPtr makeSawToothGeomData(const vhSawToothRoofParams& params, const OdGePoint2d& location,
                                                const OdGeVector2d& direction, double hostThickness);

// The four points as a closed quadrilateral of world lines.
void drawClosedQuad(OdGiGeometry& geometry, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                    const OdGePoint3d& d);
