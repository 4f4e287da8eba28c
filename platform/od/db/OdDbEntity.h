#pragma once
// OdDbEntity: a database object with graphics: layer, colour, linetype, lineweight, transparency
// and visibility, filed with the object, and the slots through which it draws, transforms,
// reports extents, grips and snap points. The drawing interfaces are only named here, so the
// database does not depend on the graphics layer.

#include "od/base/OdArray.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbGripDataPtrArray.h"
#include "od/db/OdDbObject.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint3dArray.h"
#include "od/ge/OdGeVector3d.h"

class OdGiWorldDraw;
class OdGiViewportDraw;
class OdGiDrawableTraits;
class OdDbFullSubentPath;
using OdGsMarker = OdIntPtr;

class OdDbEntity;
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;

class OdDbEntity : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbEntity);

  OdDbEntity();

  // --- properties (setters need write access; doSubents passes them on to sub-entities)
  OdDbObjectId layerId() const;
  OdString layer() const;
  virtual OdResult setLayer(const OdDbObjectId& layerId, bool doSubents = true);
  // eKeyNotFound when the drawing has no layer of that name, eNoDatabase for an entity outside a
  // drawing: the entity keeps its layer then.
  [[nodiscard]] OdResult setLayer(const OdString& layerName, bool doSubents = true);

  OdCmColor color() const;
  OdCmEntityColor entityColor() const { return m_color; }
  OdInt16 colorIndex() const { return m_color.colorIndex(); }
  virtual void setColor(const OdCmColor& color, bool doSubents = true);
  void setColorIndex(OdInt16 index, bool doSubents = true);
  // The colour-book colour the entity's colour came from. Entities keep no link to a colour
  // book, so the null id (no book) is the one accepted; another id gives eNotApplicable.
  OdResult setColorId(const OdDbObjectId& colorId, bool doSubents = true);
  OdDbObjectId colorId() const;

  OdDbObjectId linetypeId() const;
  OdString linetype() const;
  virtual OdResult setLinetype(const OdDbObjectId& linetypeId, bool doSubents = true);
  OdResult setLinetype(const OdString& name, bool doSubents = true);
  double linetypeScale() const;
  void setLinetypeScale(double scale, bool doSubents = true);

  OdDb::LineWeight lineWeight() const;
  virtual void setLineWeight(OdDb::LineWeight weight, bool doSubents = true);

  OdCmTransparency transparency() const;
  virtual void setTransparency(const OdCmTransparency& transparency, bool doSubents = true);

  OdDb::Visibility visibility() const;
  virtual void setVisibility(OdDb::Visibility visibility, bool doSubents = true);

  // Layer, colour, linetype and its scale, lineweight, transparency and visibility of another
  // entity; eInvalidInput (thrown) for a null source.
  void setPropertiesFrom(const OdDbEntity* pEntity, bool doSubents = true);

  // Current layer, ByLayer colour, linetype, lineweight and transparency of the database (the
  // entity's own when null); the entity remembers the database for lookups by name.
  void setDatabaseDefaults(OdDbDatabase* pDb = nullptr, bool doSubents = true);

  // Marks the graphics as changed; needs write or notify access.
  void recordGraphicsModified(bool setModifiedFlag = true);
  bool isHighlighted() const { return m_highlighted; }

  // --- drawing, geometry, grips and snaps: the public calls go through the sub* slots
  bool worldDraw(OdGiWorldDraw* pWd) const { return subWorldDraw(pWd); }
  void viewportDraw(OdGiViewportDraw* pVd) const { subViewportDraw(pVd); }
  OdUInt32 setAttributes(OdGiDrawableTraits* pTraits) const { return subSetAttributes(pTraits); }
  OdResult transformBy(const OdGeMatrix3d& xform);
  OdResult getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const;
  OdResult getGeomExtents(OdGeExtents3d& extents) const;
  OdResult getGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                         const OdGeVector3d& curViewDir, int bitFlags) const;
  OdResult getGripPoints(OdGePoint3dArray& gripPoints) const;
  OdResult moveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags);
  OdResult moveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset);
  OdResult getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                          OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const;
  virtual void highlight(bool doIt = true, const OdDbFullSubentPath* pSubId = nullptr,
                         bool highlightAll = false) const;
  // Whether the entity lies in one plane; false unless a class knows better.
  virtual bool isPlanar() const { return false; }
  // Whether a drag may draw a clone of the entity (else the entity is left out of the preview).
  virtual bool cloneMeForDragging() { return true; }
  // The graphics a file of an older version keeps for the entity (its proxy graphics): the
  // world drawing unless a class writes none.
  virtual void saveAs(OdGiWorldDraw* pWd, OdDb::DwgVersion version) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  // Nothing to draw: the world draw is complete.
  virtual bool subWorldDraw(OdGiWorldDraw* pWd) const;
  virtual void subViewportDraw(OdGiViewportDraw* pVd) const;
  virtual OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const;
  virtual OdResult subTransformBy(const OdGeMatrix3d& xform);
  // A clone transformed by subTransformBy.
  virtual OdResult subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const;
  virtual OdResult subGetGeomExtents(OdGeExtents3d& extents) const;
  // eNotImplemented: the caller falls back to the point form.
  virtual OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                    const OdGeVector3d& curViewDir, int bitFlags) const;
  virtual OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const;
  virtual OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags);
  virtual OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                     const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                     const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                     OdIntArray& geomIds) const;
  virtual void subHighlight(bool doIt, const OdDbFullSubentPath* pSubId, bool highlightAll) const;
  // Called at the end of setDatabaseDefaults with the database used, for what a class adds.
  virtual void subSetDatabaseDefaults(OdDbDatabase* pDb);

private:
  OdDbDatabase* lookupDatabase() const;

  OdDbObjectId m_layerId;
  OdDbObjectId m_linetypeId;
  OdCmEntityColor m_color;
  OdCmTransparency m_transparency;
  double m_linetypeScale = 1.0;
  OdInt16 m_lineWeight = OdDb::kLnWtByLayer;
  OdUInt8 m_visibility = OdDb::kVisible;
  mutable bool m_highlighted = false;
  OdDbDatabase* m_pDefaultsDb = nullptr;
};
