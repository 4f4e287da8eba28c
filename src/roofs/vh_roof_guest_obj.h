#pragma once
// VhRoofGuestObj: the common base of the elements that stand on a slope of a host roof and
// change its surface (dormers, saw-tooth roofs). It keeps the host roof, the guest's reference
// point in plan and the direction it faces; the host slope is found again under the location
// whenever it is needed, so the guest follows every change of its roof. The concrete guests
// fill in the geometry operations; the base answers each with an empty or neutral result.
//
// Filed after the selectable part as version 1: the host as a soft pointer, the location, the
// direction.

#include <utility>
#include <vector>

#include "elements/vh_selectable_obj.h"
#include "elements/vh_shadow_render_entity.h"
#include "geometry/planar/shell_data.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"

class VhRoofGuestObj : public VhSelectableObj, public VhShadowRenderEntity {
public:
  ODRX_DECLARE_MEMBERS(VhRoofGuestObj);

  static constexpr OdInt16 kFilingVersion = 1;

  // A plan loop lifted onto a surface, with the plan loop's centroid lifted the same way.
  using SurfaceOutline = std::pair<std::vector<OdGePoint3d>, OdGePoint3d>;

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
  OdGeVector2d direction() const;
  // A vector neither zero nor of unit length is normalised; the geometry is rebuilt.
  void setDirection(const OdGeVector2d& direction);
  // The slope index of the host's slope or sub-slope under the location; -1 without one.
  int getHostSlopeIndex() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbObjectId host_;
  OdGePoint2d location_;
  OdGeVector2d direction_{0.0, 0.0};
};
using VhRoofGuestObjPtr = OdSmartPtr<VhRoofGuestObj>;
