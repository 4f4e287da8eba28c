#pragma once
// The grids of the views. VhGridCtrlBase draws the plan view's grid over the visible field with
// its red X and green Y axes, dropping lines closer than 12 pixels; Grid3DCtrl draws the 3D view's
// grid on the ground plane around the building with a blue Z axis. Both read the viewport's grid
// settings and the CAD settings' grid colours at every drawing.

#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "views/vh_drawable_base.h"

class OdGiGeometry;
class OdGiSubEntityTraits;
class VhViewOwner;

class VhGridCtrlBase : public VhDrawableBase {
public:
  explicit VhGridCtrlBase(VhViewOwner* document) : document_(document) {}

  // The viewport's grid settings: off, (0, 0) and 0 for an object without viewport data.
  static bool gridOnOf(const OdDbObjectId& viewportId);
  static OdGeVector2d gridIncrementOf(const OdDbObjectId& viewportId);
  static int gridMajorOf(const OdDbObjectId& viewportId);
  // The viewport's grid colours from the CAD settings (their defaults without an entry); black
  // without settings.
  OdCmEntityColor majorColor(const OdDbObjectId& viewportId) const;
  OdCmEntityColor minorColor(const OdDbObjectId& viewportId) const;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;
  VhViewOwner* document() const { return document_; }

private:
  VhViewOwner* document_;
};

class Grid3DCtrl : public VhGridCtrlBase {
public:
  // The region and Z axis of a drawing without extents.
  static constexpr double kDefaultHalfSide = 100.0;
  static constexpr double kDefaultZAxisLength = 100.0;
  // The Z axis' length over the building's top.
  static constexpr double kZAxisFactor = 2.5;

  using VhGridCtrlBase::VhGridCtrlBase;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;
};

// Grid lines between the corners (world, lower-left and upper-right), the increment apart, every
// majorCount-th one in the major colour, then the red X and green Y axes (and, when asked, a blue
// Z axis zAxisLength long). Unless drawAll, minor lines closer than 12 pixels and every line when
// major lines come that close are left out. A direction that would hold more than kVhGridMaxLines
// lines shows its major lines only, and no lines past that; an increment that is not a positive
// finite number or a major count below 1 leaves the axes alone.
void drawGridLines(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OdGePoint3d& lowerLeft,
                   const OdGePoint3d& upperRight, double pixelSize, const OdGeVector2d& increment, int majorCount,
                   const OdCmEntityColor& majorColor, const OdCmEntityColor& minorColor, bool drawZAxis,
                   double zAxisLength, bool drawAll);
