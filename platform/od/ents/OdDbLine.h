/*
 * Declares the line entity: the public accessors read and write its four stored values, and the
 * protected overrides compute drawing, transforms, extents, grips and snaps from the same values.
 */
#pragma once
// A straight segment between two points, with an extrusion normal and a thickness.

#include "od/db/OdDbEntity.h"

class OdDbLine : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbLine);

  OdGePoint3d startPoint() const;
  void setStartPoint(const OdGePoint3d& point);
  OdGePoint3d endPoint() const;
  void setEndPoint(const OdGePoint3d& point);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  // Appends to snapPoints, so a mode without a fitting point leaves the array as it came.
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

private:
  OdGePoint3d m_start{0.0, 0.0, 0.0};
  // Both ends start at the origin, so a zero-length line is a valid state that the methods must
  // cope with.
  OdGePoint3d m_end{0.0, 0.0, 0.0};
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  // Signed distance along m_normal; 0 means no extrusion.
  double m_thickness = 0.0;
};

using OdDbLinePtr = OdSmartPtr<OdDbLine>;
