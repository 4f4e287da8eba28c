#pragma once
// VhRoofGuestObj: the common base of the elements that stand on a slope of a host roof and
// change its surface (dormers, saw-tooth roofs). It keeps the host roof, the guest's reference
// point in plan and the direction it faces; the host slope is found again under the location
// whenever it is needed, so the guest follows every change of its roof. The concrete guests
// fill in the geometry operations; the base answers each with an empty or neutral result.
//
// Filed after the selectable part as version 1: the host as a soft pointer, the location, the
// direction.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "elements/vh_selectable_obj.h"
#include "elements/vh_shadow_render_entity.h"
#include "geometry/planar/shell_data.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "vhcad/vh_entity_data.h"

class OdGiSubEntityTraits;
class OdGiViewportDraw;
class VhEntityDataList;

class VhRoofGuestObj : public VhSelectableObj, public VhShadowRenderEntity {
public:
  ODRX_DECLARE_MEMBERS(VhRoofGuestObj);

  static constexpr OdInt16 kFilingVersion = 1;

  // A plan loop lifted onto a surface, with the plan loop's centroid lifted the same way.
  using SurfaceOutline = std::pair<std::vector<OdGePoint3d>, OdGePoint3d>;

  // A shell of the 3D view filled face by face: each face's points appended to the vertices and
  // numbered on from 1, every edge visible.
  struct ShellCollector {
    ShellData shell;
    int counter = 1;
    void face(std::initializer_list<OdGePoint3d> points, bool hole = false);
  };

  VhRoofGuestObj();

  // --- element operations
  int selectionPriority() const override { return 2; }
  void writeXml(std::ostream& out) const override;
  int snapFilterBit() const override { return 2; }
  std::uint16_t monthMask() const override { return 0x0FFF; }

  // --- the guest's operations, in their fixed order
  virtual double getInnerVolume() const { return 0.0; }
  virtual double getGrossVolume() const { return 0.0; }
  // The outer (false) or inner (true) outlines in plan.
  virtual std::vector<std::vector<OdGePoint2d>> getPlanOutlines(bool inner) const;
  virtual std::vector<std::vector<OdGePoint3d>> getPlanOutlines3d(double elevation, bool inner) const;
  virtual std::vector<SurfaceOutline> getTopOutlines3d(bool inner) const;
  virtual std::vector<SurfaceOutline> getBottomOutlines3d(bool inner) const;
  virtual std::vector<SurfaceOutline> getSurfaceOutlines3d(bool onTop, bool inner) const;
  // False when no usable host slope lies under the location.
  virtual bool rebuildGeometry() { return true; }
  virtual bool canPlaceAt(const OdDbObjectId& hostId, const OdGePoint2d& location, const OdGeVector2d& direction) const;
  virtual bool isValidHost(const OdDbObjectId& roofId) const;
  // Each collector with its running vertex counter.
  virtual void addHostSlabHoles(ShellData& top, int& topCount, ShellData& bottom, int& bottomCount,
                                bool absolute) const;
  virtual bool isPlacementValid() const;

  // --- members
  OdDbObjectId hostId() const;
  // Stores the host and rebuilds the geometry.
  void setHost(const OdDbObjectId& roofId);
  OdGePoint2d location() const;
  // Sets the location and rebuilds.
  void setLocation(const OdGePoint2d& location);
  OdGeVector2d direction() const;
  // A vector neither zero nor of unit length is normalised; the geometry is rebuilt.
  void setDirection(const OdGeVector2d& direction);
  // The slope index of the host's slope or sub-slope under the location; -1 without one.
  int getHostSlopeIndex() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  // The location moved and the direction turned by the matrix (the direction through
  // setDirection); rebuilt.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // End, middle and nearest points of the first outer plan outline, at the storey's showing
  // elevation; none for a guest outside a database.
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                             OdIntArray& geomIds) const override;

  // The point above the plan point on the plane, along the vertical; false when the plane stands
  // upright.
  static bool lift(const OdGePlane& plane, const OdGePoint2d& q, OdGePoint3d& out);
  static OdGePoint3d up(const OdGePoint3d& p, double by) { return OdGePoint3d(p.x, p.y, p.z + by); }
  // The plan loop lifted onto the plane as a hole face of the shell, numbered on from the
  // counter; nothing when a point cannot be lifted.
  static void addLiftedHole(ShellData& shell, int& counter, const OdGePlane& plane,
                            std::initializer_list<OdGePoint2d> loop);
  // The parameter record copied whole from the given one (null is ignored); rebuilt.
  template <class Params>
  void storeParameters(Params& own, const Params* given) {
    if (!given) return;
    assertWriteEnabled();
    std::memcpy(&own, given, sizeof own);
    rebuildGeometry();
    recordGraphicsModified();
  }
  // A copy of the payload of a host record of the kind; false for another kind or no payload.
  template <class Params>
  static bool payloadOf(const vhEntityData* record, int kind, Params& out) {
    if (!record || record->kind != kind || !record->payload) return false;
    std::memcpy(&out, record->payload, sizeof out);
    return true;
  }
  // One marker of the guest's own check (its kind, group and notice) with the guest's and its
  // storey's handles; a record that cannot be made empties the list and raises
  // "strVhCadErrMemoryAllocFailed".
  void appendOwnMarker(VhEntityDataList& list, std::uint8_t kind, std::uint8_t group, std::uint8_t notice) const;
  // The 3D view's traits of a guest: its layer, the continuous linetype, and its storey's
  // transparency (solid fill when not opaque); whether the storey is opaque.
  bool setThermalTraits(OdGiSubEntityTraits& traits) const;
  // The colours of the walls, roofs and windows layers; the guest's own colour for a layer the
  // drawing lost.
  struct LayerColours {
    std::uint32_t walls, roofs, windows;
  };
  LayerColours layerColours() const;
  // The drawing's "VhDashedLine" linetype; the null id without it.
  OdDbObjectId dashedLinetype() const;
  // The storey's own elevation; 0 without a storey.
  double levelElevation() const;
  // The whole-guest grip dragged by the offset: the location moves there when a top-level slope
  // of the host lies under it and the guest can stand there (a drag copy outside a database
  // needs only the slope). eGripOpFailure otherwise, also when the host does not open; a host
  // of another class throws.
  OdResult moveLocationGrip(const OdGeVector3d& offset);

  OdDbObjectId host_;
  OdGePoint2d location_;
  OdGeVector2d direction_{0.0, 0.0};
};
using VhRoofGuestObjPtr = OdSmartPtr<VhRoofGuestObj>;
