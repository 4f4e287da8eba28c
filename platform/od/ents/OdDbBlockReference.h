#pragma once
// An insertion of a block: the block's entities drawn through the reference's transform
// (position, rotation about the normal, scale factors, relative to the block's origin), with the
// attributes the reference owns drawn where they stand. Attribute definitions of the block are
// not drawn through a reference. A reference with an enabled spatial filter (OdDbSpatialFilter)
// draws only what of its block lies within the filter's clip.

#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdGeScale3d.h"

class OdDbAttribute;

class OdDbBlockReference : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockReference);

  OdDbObjectId blockTableRecord() const;
  void setBlockTableRecord(const OdDbObjectId& blockId);
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  OdGeScale3d scaleFactors() const;
  // eInvalidInput for a zero or non-finite factor.
  OdResult setScaleFactors(const OdGeScale3d& scale);
  double rotation() const;
  void setRotation(double angle);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  // Block coordinates to world coordinates.
  OdGeMatrix3d blockTransform() const;
  // Sets position, rotation, scale and normal from a transform without shear.
  OdResult setBlockTransform(const OdGeMatrix3d& xform);

  // Attributes are owned by the reference, which must be in a database to take them.
  OdDbObjectId appendAttribute(OdDbAttribute* pAttribute);
  OdDbObjectIteratorPtr attributeIterator() const;
  OdDbObjectIdArray attributeIds() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // The transform of the reference and its attributes. A flattening keeps the block's own z
  // scale and projects the insertion onto the plane.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;
  OdResult subErase(bool erasing) override;

private:
  OdDbObjectId m_block;
  OdGePoint3d m_position{0.0, 0.0, 0.0};
  OdGeScale3d m_scale;
  double m_rotation = 0.0;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdDbObjectIdArray m_attributes;
};

using OdDbBlockReferencePtr = OdSmartPtr<OdDbBlockReference>;
