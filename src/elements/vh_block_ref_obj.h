#pragma once
// VhBlockRefObj: a storey's background drawing, an external DWG or DXF drawing shown through one
// block reference. It is clipped to a rectangle round the drawing (the reference's spatial
// filter) that grips crop edge by edge or move; it shows the drawing's own colours or one override
// colour with a transparency; the host scales it about an anchor of the drawing; a missing file
// is told in the plan with its path.

#include <iosfwd>

#include "elements/vh_osnap_entity.h"
#include "elements/vh_settable_entity.h"
#include "vhcad/vh_entity_records.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ge/OdGePoint3d.h"

class OdDbBlockTableRecord;
class OdGeExtents3d;
class OdDbSpatialFilter;
class OdGiGeometry;

class VhBlockRefObj : public OdDbBlockReference, public VhOsnapEntity, public VhSettableEntity {
public:
  ODRX_DECLARE_MEMBERS(VhBlockRefObj);

  static constexpr OdInt16 kFilingVersion = 2;
  static constexpr int kSelectionPriority = 99;

  VhBlockRefObj();
  ~VhBlockRefObj() override;

  virtual int selectionPriority() const { return kSelectionPriority; }
  virtual bool isOnCurrentLevel() const;

  int snapFilterBit() const override { return 1; }
  // A kind-11 record: own colours or the override colour and alpha, and the scale about the
  // anchor. Scale factors of 0 or not finite leave the entity unchanged.
  void setFromHostRecord(const vhEntityData* record) override;

  OdDbObjectId levelId() const;
  void setLevelId(const OdDbObjectId& id);
  bool ownColors() const;
  // Recolours the referenced drawing when the mode changes on a reference in a drawing.
  void setOwnColors(bool own);
  OdUInt8 spareByte() const;
  OdString sourcePath() const;
  void setSourcePath(const OdString& path);

  // Shows the colour mode on the referenced drawing: its own colours (loaded again) or ByBlock
  // everywhere, so that the reference's colour and transparency show through.
  void applyBlockColors();
  // A clip rectangle round the drawing's extents, grown by 1 % of their diagonal on each side.
  void clipToBoundary();
  // The four world corners of the clip rectangle in boundary order; empty without one.
  OdGePoint3dArray clipBoundaryPoints() const;
  void writeXml(std::ostream& out) const;

  bool isPlanar() const override { return true; }
  // A copy remembers its source's drawing: the drag copy finds the storey's background there.
  void copyFrom(const OdRxObject* pSource) override;
  void saveAs(OdGiWorldDraw* pWd, OdDb::DwgVersion version) const override;
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  // The corners of the clip rectangle while a grip drag is previewed on a copy.
  const OdGePoint3dArray& dragBoundary() const { return dragBoundary_; }

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  // eInvalidExtents, the extents as given, without a clip rectangle.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;

private:
  // The drawing of the reference, or for a copy outside it the drawing it was made for.
  OdDbDatabase* hostDatabase() const { return database() ? database() : defaultsDb_; }
  // Recolours the referenced drawing for the host's change of mode or colour.
  void setColorOverride(bool own, OdUInt32 packed);
  // The clip rectangle of the storey's background reference (this one or another).
  OdGePoint3dArray backgroundClipPoints() const;

  OdDbObjectId levelId_;
  bool ownColors_ = true;
  OdUInt8 spareByte_ = 1;
  OdGePoint3dArray dragBoundary_;
  OdString sourcePath_;
  OdDbDatabase* defaultsDb_ = nullptr;
};
using VhBlockRefObjPtr = OdSmartPtr<VhBlockRefObj>;

// The reference's spatial filter: through the index filter manager, else under "ACAD_FILTER" /
// "SPATIAL" of its extension dictionary; null without one. Another class there throws.
OdSmartPtr<OdDbSpatialFilter> getSpatialFilter(const OdDbBlockReference* ref, OdDb::OpenMode mode);
// Every entity of the block, and of the blocks its references show, gets the colour and the
// transparency, its colour-book link cleared. A block met again inside itself, or nested deeper
// than kMaxBlockNesting, is not walked again.
void recolorBlockEntities(OdDbBlockTableRecord* block, const OdCmColor& color, const OdCmTransparency& transparency);
// The same walk back to ByLayer colour and transparency.
void resetBlockEntityColors(OdDbBlockTableRecord* block);
// Draws the drawable; a block reference's contents entity by entity, the nested references
// last. False as soon as a mouse message waits in the thread's queue (the queue only peeked): the
// rest is left for the next regeneration.
bool drawBlockContents(const OdDbBlockReference* ref, OdGiWorldDraw* pWd, const OdDbEntity* drawable);
// The external-reference block of the drawing at the path (relative to the database's drawing),
// named blockName, loaded, with the drawing's extents; raises the host error
// "strVhCadErrNoXRefDefBlock" when no block is made, it does not load or its extents are not valid.
OdDbObjectId addLoadedXRefBlock(OdDbDatabase* db, const OdString& relativePath, const OdString& blockName,
                                OdGeExtents3d& bounds);
// Unloads and detaches the external reference of the block record, and erases the record when
// asked; nothing for a record that is no block or already erased.
void detachXRefBlock(const OdDbObjectId& blockId, bool erase);
// The path of the reference's block; empty without one.
OdString referencedPath(const OdDbBlockReference* ref);

// The deepest nesting of blocks the recolouring and the preview walk.
inline constexpr int kMaxBlockNesting = 64;
