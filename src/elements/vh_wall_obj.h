#pragma once
// VhWallObj: a straight wall piece of a storey, given by its location line in the plan, the side
// it extends to (a side point off the line), its width and its thermal structure. The level
// model joins the walls of a storey into its wall network; rooms are bounded by their faces and
// openings and thermal bridges sit on them.

#include <array>
#include <vector>

#include "elements/vh_otrack_object.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_shadow_render_entity.h"
#include "elements/vh_wall_network.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"
#include "vhcad/vh_entity_records.h"

class OdGiGeometry;
class OdGiSubEntityTraits;
class OrientedBox2d;
class VhWallObj;

// One piece of the plan fill: P0 to P1 along the face opposite the side point, P3 to P2 along the
// face toward it, both from the start toward the end.
using WallFillLoop = std::array<OdGePoint3d, 4>;
// An unbounded line in the plan across the wall.
struct WallCutLine {
  OdGePoint2d point;
  OdGeVector2d direction;
};
using VhWallObjPtr = OdSmartPtr<VhWallObj>;

class VhWallObj : public VhSelectableObj, public VhOtrackObject, public VhShadowRenderEntity {
public:
  ODRX_DECLARE_MEMBERS(VhWallObj);

  static constexpr OdInt16 kFilingVersion = 3;
  static constexpr double kMinWidth = 1e-6;
  // Where the location line lies: the face the wall extends to the right of, the centre line,
  // the face it extends to the left of (seen from start to end).
  enum LocationLineType : OdInt32 { kRightOfLine = 0, kCentreLine = 1, kLeftOfLine = 2 };
  enum WallType : OdInt32 { kOrdinary = 0, kSlopedTop = 1, kCurtainWall = 2 };

  struct JunctionBridge {
    OdUInt8 overridden = 0;
    OdInt32 number = 0;
  };

  VhWallObj();

  // --- element operations
  int selectionPriority() const override { return 3; }
  int structureKind() const override;
  OdResult locationSegment3d(OdGeLineSeg3d& segment) const override;
  OdResult locationPoint3d(OdGePoint3d& point) const override;
  OdResult outwardNormal(OdGeVector3d& normal) const override;
  void changeStructure(int kind, int number, int part) override;
  void setStructureNumber(int number) override;
  OdResult intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                             OdGePoint3d& intersection) const override;
  void writeXml(std::ostream& out) const override;
  // The markers of the wall's structure checks against the rooms on its sides (vh_wall_checks.cpp).
  void getEntityData(VhEntityDataList& list) const override;
  int snapFilterBit() const override { return 2; }
  void setFromHostRecord(const vhEntityData* record) override;
  OdResult getOtrackPoints(int mode, const OdGePoint3d& point, OdGePoint3dArray& points) const override;
  std::uint16_t monthMask() const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  // A band of half width h along the segment, filled and outlined.
  void drawSideBand(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OdGePoint3d& p1, const OdGePoint3d& p2,
                    double halfWidth) const;

  // Applies a host wall record (a null record changes nothing).
  void setParams(const vhWallData* params);
  // Re-applies the document's catalogue: numbers it lacks become -1; width and the second
  // thickness follow the structures' thicknesses.
  void applyStructures();

  // --- geometry
  // Unit vector perpendicular to the location line toward the side point (the left normal when
  // the side point lies on the line).
  OdGeVector2d perpDir() const;
  OdGeLineSeg2d getCenterLine() const;
  // The wall box: along the centre line, V toward the side, the width across.
  OrientedBox2d box() const;
  // Height of the top above the storey at the point's projection on the centre line.
  double heightAt(const OdGePoint2d& point) const;
  // Rebuilds the outline and fill loops when they are out of date or when forced; nothing without
  // the storey's network (they stay out of date).
  void buildOutline(double elevation, bool withGuests, bool withBridges, bool force) const;
  const WallOutline& outline() const;
  const std::vector<WallFillLoop>& fillLoops() const;
  // The 3D face groups, rebuilt from the storey's network when they are out of date (they stay
  // out of date and empty without one).
  const WallFaceGroups& thermalFaceGroups() const;
  // --- rooms (vh_wall_rooms.cpp), from the storey's wall network; none without it
  // The rooms whose boundary holds pieces of this wall, the longest total first.
  std::vector<OdDbObjectId> adjacentRooms() const;
  // The rooms whose boundary pieces of this wall cross the wall's perpendicular through the
  // point, the longest crossing piece first.
  std::vector<OdDbObjectId> roomsAt(const OdGePoint2d& point) const;
  // The number of rooms at the point; the normal away from the rooms when they all lie on one
  // side of the wall (one room, or the rooms either side of a wall meeting this one there), else
  // the centre line's left normal.
  int normalAt(const OdGePoint2d& point, OdGeVector2d& normal) const;
  // The wall's unit normal pointing away from the room; zero when the network has no region for
  // the room or the wall has no piece in it.
  OdGeVector2d normalAwayFromRoom(const OdDbObjectId& roomId) const;
  // The side structure of the face toward the room, and of the face away from it.
  OdInt32 valueTowardRoom(const OdDbObjectId& roomId) const;
  OdInt32 valueAwayFromRoom(const OdDbObjectId& roomId) const;
  // The part of the width a room counts (the structure's width share).
  double widthShare(bool flag) const;

  // Plane of the top of a sloped-top wall (absolute elevation with the flag); the default plane
  // for other walls.
  OdGePlane getTopPlane(bool absolute) const;

  // --- members
  OdGeLineSeg2d getLocationLine() const;
  void setLocationLine(const OdGeLineSeg2d& line);
  OdGePoint2d sidePoint() const;
  void setSidePoint(const OdGePoint2d& point);
  OdInt32 locationLineType() const;
  // Changes the reference line and moves the location line so that the wall keeps its place.
  void setLocationLineType(OdInt32 type);
  double width() const;
  void setWidth(double width);
  OdInt32 wallType() const;
  // Records a graphics change.
  void setWallType(OdInt32 type);
  OdInt32 sideCode() const;
  double hostHeight() const;
  OdInt32 structureNumber() const;
  OdInt32 shadowStructureNumber() const;
  double startHeight() const;
  double endHeight() const;
  // The heights of the top line between the two parts of a sloped-top wall at its two ends.
  void setTopLineHeights(double start, double end);
  OdInt32 rightSideStructure() const;
  OdInt32 leftSideStructure() const;
  OdInt32 secondStructureNumber() const;
  OdInt32 secondShadowStructureNumber() const;
  double secondStructureThickness() const;
  double carriedValue() const;
  std::array<OdInt32, 3> carriedCodes() const;
  OdString getFirstText() const;
  OdInt32 extraCode() const;
  double extraValue() const;
  OdString secondText() const;
  OdDbObjectId centerLineLinetypeId() const;
  void setCenterLineLinetypeId(const OdDbObjectId& id);
  const JunctionBridge& junctionPair(int junction) const;  // junction 0 to 3
  // The junction's bridge structure: the wall's own number when overridden or without storey,
  // else the storey's default for that junction.
  OdInt32 getJunctionBridge1() const { return junctionBridge(0); }
  OdInt32 getJunctionBridge2() const { return junctionBridge(1); }
  OdInt32 getJunctionBridge3() const { return junctionBridge(2); }
  OdInt32 getJunctionBridge4() const { return junctionBridge(3); }
  OdInt32 junctionBridge(int junction) const;
  void setJunctionBridge1(OdInt32 number) { setJunctionBridge(0, number); }
  void setJunctionBridge2(OdInt32 number) { setJunctionBridge(1, number); }
  void setJunctionBridge3(OdInt32 number) { setJunctionBridge(2, number); }
  void setJunctionBridge4(OdInt32 number) { setJunctionBridge(3, number); }
  void setJunctionBridge(int junction, OdInt32 number);
  void setExtraInt(OdInt32 number);
  void setFirstSideValue(OdInt32 number);
  void setSecondSideValue(OdInt32 number);
  void setIntValueA(OdInt32 number);
  void setIntValueB(OdInt32 number);
  void setSecondStructureThickness(double thickness);
  bool isOutlineDirty() const { return outlineDirty_ != 0; }
  bool areThermalFacesDirty() const { return thermalFacesDirty_ != 0; }
  // The storey's network changed around the wall: its outline and side faces are rebuilt on
  // their next use (the network asks this of walls open for read too).
  void markCachesOutOfDate() const { outlineDirty_ = thermalFacesDirty_ = 1; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                             OdIntArray& geomIds) const override;

private:
  // The storey's elevation and shown height (0 and 0 without storey); false without one.
  bool levelFrame(double& elevation, double& height) const;
  void cutAtGuests(VhWallNetwork& network) const;
  // Whether the room lies on the right of the centre line (its normal away from the room is the
  // left normal).
  bool roomOnRight(const OdDbObjectId& roomId) const;
  void cutAtThermalBridges(VhWallNetwork& network) const;

  // The caches are rebuilt by the (const) drawing.
  mutable OdUInt8 outlineDirty_ = 1;
  mutable WallOutline outline_;
  mutable std::vector<WallFillLoop> fillLoops_;
  mutable OdUInt8 thermalFacesDirty_ = 1;
  mutable WallFaceGroups faceGroups_;
  OdDbObjectId centerLineLinetypeId_;
  OdGeLineSeg2d locationLine_;
  OdInt32 locationLineType_ = kCentreLine;
  OdGePoint2d sidePoint_;
  OdInt32 sideCode_ = 0;
  double hostHeight_ = 2.7;
  double width_ = 0.3;
  std::array<JunctionBridge, 4> junctionBridges_{};
  OdInt32 wallType_ = kOrdinary;
  OdInt32 structureNumber_ = 0;
  OdInt32 shadowStructureNumber_ = 0;
  double startHeight_ = 1.0;
  double endHeight_ = 1.0;
  OdInt32 rightSideStructure_ = 0;
  OdInt32 leftSideStructure_ = 0;
  double carriedValue_ = 0.0;
  std::array<OdInt32, 3> carriedCodes_{};
  OdString firstText_;
  OdInt32 extraCode_ = 0;
  double extraValue_ = 0.0;
  OdString secondText_;
  OdInt32 secondStructureNumber_ = 0;
  OdInt32 secondShadowStructureNumber_ = 0;
  double secondStructureThickness_ = 0.3;
};

// Removes from every loop the part between line a (toward the wall's start) and line b (toward
// its end): a loop both cross is shortened at an end it shares with them or split in two.
void cutFillLoops(const WallCutLine& a, const WallCutLine& b, std::vector<WallFillLoop>& loops);

// The centre line of a location line of the type: shifted by half the width along the
// perpendicular for a face line of length, else a copy.
OdGeLineSeg2d offsetToCenterLine(const OdGeLineSeg2d& locationLine, OdInt32 locationLineType,
                                 const OdGeVector2d& perpendicular, double width);

// A new wall (in no block yet) from the host record between the two points on the storey, on
// the walls' or curtain walls' layer of the database (the current layer when it lacks it), its
// centre line dashed when the database has the dashed linetype.
VhWallObjPtr createWall(const vhWallData* params, const OdGePoint2d& start, const OdGePoint2d& end,
                        const OdDbObjectId& levelId, OdDbDatabase* pDb);

// The wall box at z with its axis: a filled quad or its four sides, the axis in the linetype
// when one is given.
void drawWallSymbol(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OrientedBox2d& box, double z,
                    const OdDbObjectId& linetypeId, bool filled);

// Fills a zeroed wall record from the wall (nothing for a null pointer or another class): the
// effective junction numbers, the storey's shown height and the location line's length.
void fillWallDataRecord(vhWallData* data, const OdDbObject* object);

// The shown height of the entity's storey (height plus ceiling); 0 without storey.
double getEntityLevelHeight(const VhSelectableObj* entity);
