#pragma once
// VhGuestObj: the common base of the elements that sit in a wall (windows, doors, slits, small
// elements, opaque modules). It keeps the host wall, the position on the host's centre line, the
// structure numbers and the size; places the element on its host, offers its position grip,
// snap points and extents, gives its outline in the wall plane and its 3D location, and draws the
// 3D box of an opening for the classes that have one.

#include <cstdint>
#include <vector>

#include "elements/vh_selectable_obj.h"
#include "elements/vh_shadow_render_entity.h"
#include "vhcad/vh_entity_records.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"

class OdGiGeometry;
class OdGiSubEntityTraits;
class OrientedBox2d;
class VhGuestObj;
class VhStrTrasp;
class VhThermStructure;
class VhWallObj;
using VhGuestObjPtr = OdSmartPtr<VhGuestObj>;

// What the storey's reactor compares to notice that a guest's rooms changed.
struct VhGuestHostRecord {
  OdDbObjectId hostId;
  OdDbObjectIdArray roomIds;
};

class VhGuestObj : public VhSelectableObj, public VhShadowRenderEntity {
public:
  ODRX_DECLARE_MEMBERS(VhGuestObj);

  static constexpr OdInt16 kFilingVersion = 3;
  // Where the element's thickness lies in the wall: on one face, centred, on the other face.
  enum Alignment : OdUInt8 { kOnFirstFace = 0, kCentred = 1, kOnSecondFace = 2 };
  // flipSide and flipHand take the values 0 and 2 only: flipSide 0 reverses the cross axis of the
  // placement frame (the face the element opens to), flipHand 2 its along axis.
  static constexpr OdUInt8 kSideReversed = 0;
  static constexpr OdUInt8 kSidePlain = 2;
  static constexpr OdUInt8 kHandPlain = 0;
  static constexpr OdUInt8 kHandReversed = 2;

  VhGuestObj();

  // --- element operations
  int selectionPriority() const override { return 2; }
  OdResult locationSegment3d(OdGeLineSeg3d& segment) const override;
  OdResult locationPoint3d(OdGePoint3d& point) const override;
  OdResult outwardNormal(OdGeVector3d& normal) const override;
  void setStructureNumber(int number) override;
  void writeXml(std::ostream& out) const override;
  int snapFilterBit() const override { return 2; }
  std::uint16_t monthMask() const override;

  // --- the guest's operations, in their fixed order
  // Moves the position onto the host's centre line (a host of another class throws).
  virtual void snapToHost();
  virtual int openingMask() const;
  virtual double getWidth() const;
  virtual double getHeight() const;
  virtual double getBottomHeight() const;
  // The thickness of an opaque structure; 0 without one.
  virtual double getThickness() const;
  // The unit direction of the host's centre line; (0, 0) without host.
  virtual OdGeVector2d hostDirection() const;
  virtual void setWidth(double width);
  virtual void setHeight(double height);
  virtual void setBottomHeight(double bottomHeight);
  virtual double effectiveWidth() const;
  virtual double grossArea() const;
  virtual double netArea() const;
  // The four corners of the opening in the wall plane at the position and elevation; empty
  // without host.
  virtual std::vector<OdGePoint3d> getOutline(const OdGePoint2d& position, double elevation) const;

  // --- the outline of a shaped opening in its wall plane
  // The horizontal axis the outline is built on.
  OdGeVector2d outlineAxis() const;
  // The outline of the structure's shape: without the upper and lower part when noFrame is set,
  // else with them (starting at the lower part's bottom). Empty without a transparent structure.
  std::vector<OdGePoint3d> outlineWithFrame(const OdGePoint2d& position, double elevation, OdUInt8 noFrame,
                                            OdUInt8 side, OdUInt8 sideFilter) const;
  std::vector<OdGePoint3d> openingOutline(const OdGePoint2d& position, double elevation, OdUInt8 side,
                                          OdUInt8 sideFilter) const;

  // --- members
  OdDbObjectId hostId() const;
  void setHostId(const OdDbObjectId& id);
  OdGePoint2d position() const;
  void setPosition(const OdGePoint2d& position);
  OdUInt8 alignment() const;
  void setAlignment(OdUInt8 alignment);
  OdUInt8 flipSide() const;
  // Sets flipSide (the level model's transform of entities does).
  void setFlagA(OdUInt8 flag);
  OdUInt8 flipHand() const;
  void setFlipHand(OdUInt8 flag);
  OdInt32 structureNumber() const;
  OdInt32 shadowStructureNumber() const;
  // Sets the shadow structure number (the shadow catalogue's re-application does).
  void setIntValue(OdInt32 number);
  // The host and the rooms of the storey whose boundary holds the guest.
  VhGuestHostRecord hostRecord() const;
  // The thermal structure under (structureNumber, structureKind); null without one.
  const VhThermStructure* structure() const;
  // The structure when it is a transparent one.
  const VhStrTrasp* transparentStructure() const;
  // The host wall; null without one or for a host of another class.
  OdSmartPtr<VhWallObj> hostWall() const;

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

  // What the subclasses share.
  // The placement frame of the guest's own fields.
  OrientedBox2d placementFrame() const;
  // The own elevation of the storey, 0 without one.
  double levelElevation() const;
  // The storey's absolute elevation, 0 without one.
  double levelAbsoluteElevation() const;
  // The plan drawing's start: false (nothing to draw) without a storey or on a hidden one. Sets
  // the layer and the continuous linetype, the ghost grey on a storey shown for reference; z and
  // whether the storey is fully shown.
  bool beginPlanDrawing(OdGiViewportDraw* pVd, double& z, bool& fullyShown) const;
  // The fill of a fully shown storey: fill always, the solid-fill flag of the standard display,
  // the structure colour of the viewport and the selected or the colour's own alpha.
  void setPlanFillTraits(OdGiViewportDraw* pVd) const;
  // The 3D drawing's traits: layer, fill, linetype, the structure colour or the storey's grey.
  void setThermalTraits(OdGiViewportDraw* pVd) const;
  // The layer and continuous linetype of a drawing outside a database's views.
  void setTransientTraits(OdGiSubEntityTraits& traits) const;
  // The 3D prism of the opening (doors and opaque modules): the guest box over the storey's
  // absolute elevation, in the 3D traits.
  void drawOpeningPrism(OdGiViewportDraw* pVd) const;
  // The plan drawing of a plain opening: the symbol unfilled, then on a fully shown storey the
  // filled rectangle in the structure colour.
  void drawPlainOpeningPlan(OdGiViewportDraw* pVd,
                            void (*symbol)(OdGiGeometry&, const OrientedBox2d&, double, bool)) const;
  // The opening rectangle's polyline and solid hatch into the target's model space.
  bool writeOpeningRectangle(OdDbDatabase* target, int displayMode) const;
  // The nearest hit of the line with the opening's four vertical sides; 149 without one.
  OdResult intersectOpeningWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                                    OdGePoint3d& intersection) const;
  // The structure number, sizes and (with the flag) the shadow number of a guest record, each
  // through its setter; the flags are the subclass's.
  void applyGuestData(const vhGuestData& data, bool withShadow);
  // The host's width, height and bottom height; one that is not a number keeps the element's.
  void applyHostSizes(double width, double height, double bottomHeight);
  // Toggles a flip flag between its two values.
  static OdUInt8 toggled(OdUInt8 flag) { return flag == 0 ? OdUInt8(2) : OdUInt8(0); }

  OdDbObjectId hostId_;
  OdGePoint2d position_;
  OdUInt8 alignment_ = kCentred;
  OdUInt8 flipSide_ = kSidePlain;
  OdUInt8 flipHand_ = 0;
  OdInt32 structureNumber_ = 0;
  OdInt32 shadowStructureNumber_ = 0;
  double width_ = 1.2;
  double height_ = 1.0;
  double bottomHeight_ = 0.3;
};

// The element's rectangle in plan: centre at the position, U along the host's centre line (the X
// axis without host), V across it over the host's width; flipSide 0 reverses V, flipHand 2
// reverses U.
OrientedBox2d guestPlacementFrame(const OdDbObjectId& hostId, const OdGePoint2d& position, double width,
                                  OdUInt8 flipSide, OdUInt8 flipHand);

// The frame's rectangle at z: one closed five-point polygon when filled, else its four sides.
void drawGuestRectangle(OdGiGeometry& geometry, const OrientedBox2d& box, double z, bool filled);

// The guest's outline at its storey's elevation; empty without storey.
void guestOutline3d(const VhGuestObj& guest, const OdGePoint2d& position, std::vector<OdGePoint3d>& points);

// The 3D box of an opening from zb to zt: its four reveal faces, its two faces parallel to the
// wall placed by the guest's alignment and thickness, and the parts standing out of the wall.
void drawGuestBox3d(OdGiGeometry& geometry, const VhGuestObj& guest, const OrientedBox2d& frame, double zb,
                    double zt);

// How many rooms meet the host wall at the point, and the wall's normal there (away from the room
// when exactly one does, else the centre line's left normal).
int hostNormalAt(const VhWallObj& wall, const OdGePoint2d& point, OdGeVector2d& normal);

// The steps of every creation after the record: level, position, host, colour ByLayer, layer.
void placeNewGuest(VhGuestObj& guest, const OdDbObjectId& levelId, const OdGePoint2d& position,
                   const OdDbObjectId& hostId, const OdDbObjectId& layerId);
