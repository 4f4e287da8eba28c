#pragma once
// VhObstructionObj: the common base of the solar obstructions drawn on a storey. It files whether
// the obstruction's top is bounded by the roofs above it and its own height, keeps two caches the
// level model and the drawers share (the planar face of its outline and its 3D shell, one per
// shell mode), and offers the hatch of an outline for the subclasses' drawings and exports.
// The caches are built under locks of the entity's own: the export's room tasks read one
// obstruction from several threads at once. A shell build reads other obstructions' faces, a
// face build only its own outline, so the locks are always taken shell, face, outline.

#include <mutex>

#include <TopoDS_Face.hxx>

#include "elements/vh_selectable_obj.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/shell_data.h"
#include "od/base/OdArray.h"
#include "od/base/OdCmColor.h"
#include "od/ge/OdGePoint2d.h"

class OdDbHatch;
class OdGiGeometry;

class VhObstructionObj : public VhSelectableObj {
public:
  ODRX_DECLARE_MEMBERS(VhObstructionObj);

  static constexpr OdInt16 kFilingVersion = 1;
  static constexpr double kDefaultHeight = 1.0;

  VhObstructionObj();
  ~VhObstructionObj() override;

  // --- element operations
  void writeXml(std::ostream& out) const override;
  // The outline in storey coordinates, in loop order; the base has none.
  virtual OdArray<OdGePoint2d> outlinePoints() const;
  // The oriented rectangle framing the outline; the base gives the smallest box at the origin.
  virtual OrientedBox2d placementFrame() const;

  bool constrainsHeight() const;
  void setConstrainsHeight(bool on);
  double height() const;
  void setHeight(double height);

  // The planar face of the outline at z = 0, built once after each invalidation; a null face
  // when none can be built (tried again on the next call).
  const TopoDS_Face& outlineFace() const;
  // The 3D shell of the obstruction for the mode (VhObstructionShells::ShellMode), built by the
  // storey's level model once after each invalidation; left as it is, and still out of date,
  // without a storey or a level model.
  const ShellData& outlineShell(OdUInt8 mode) const;

  // The level model and the subclasses mark the caches out of date, also on an obstruction open
  // for read (the caches are not part of its state).
  void markFaceOutOfDate() const { faceDirty_ = 1; }
  void markShellOutOfDate() const { shellDirty_[0] = shellDirty_[1] = 1; }
  bool isFaceOutOfDate() const { return faceDirty_ != 0; }
  bool isShellOutOfDate(OdUInt8 mode) const { return shellDirty_[shellIndex(mode)] != 0; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // The plan drawing the two kinds share: nothing unless the storey is shown; on the storey
  // shown on its own the outline filled in the colour with the alpha, elsewhere in ghost grey
  // without the fill; then the outline's hatch and the outline as a closed polyline.
  void drawPlanOutline(OdGiViewportDraw* pVd, const OdCmEntityColor& fillColour, OdUInt8 fillAlpha) const;
  // The 3D drawing: the prism shell in the colour on an opaque storey, in pale grey at the
  // storey's alpha on a see-through one; the hatch at the storey's absolute elevation on an
  // opaque storey.
  void drawPrism(OdGiViewportDraw* pVd, const OdCmEntityColor& colour) const;

private:
  static int shellIndex(OdUInt8 mode) { return mode == 0 ? 0 : 1; }

  mutable std::mutex faceLock_;
  mutable std::mutex shellLock_;
  mutable OdUInt8 faceDirty_ = 1;
  mutable OdUInt8 shellDirty_[2] = {1, 1};
  bool constrainsHeight_ = true;
  double height_ = kDefaultHeight;
  mutable TopoDS_Face face_;
  mutable ShellData shells_[2];
};
using VhObstructionObjPtr = OdSmartPtr<VhObstructionObj>;

// The "ANSI31" hatch of the outline (closed from the last point to the first) at the elevation,
// with the entity's properties, never added to a database; null for fewer than three points or
// a pattern the outline cannot hold. Throws OdError when no hatch class is registered.
OdSmartPtr<OdDbHatch> makeOutlineHatch(const OdDbEntity* entity, const OdArray<OdGePoint2d>& outline, double elevation);
// Draws that hatch into the geometry.
void appendOutlineHatch(const OdDbEntity* entity, OdGiGeometry& geometry, const OdArray<OdGePoint2d>& outline,
                        double elevation);
// Writes the outline into the target's model space as a closed polyline with an "ANSI31" hatch on
// it, on the layer (by name) and in the colour; false, writing nothing, for an empty outline.
bool appendObstructionHatch(OdDbDatabase* target, const OdString& layerName, const OdCmColor& colour,
                            const OdArray<OdGePoint2d>& outline);
