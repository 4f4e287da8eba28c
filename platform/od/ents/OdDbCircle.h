#pragma once
// A full circle: centre, radius, the normal of its plane and a thickness.

#include "od/db/OdDbEntity.h"

class OdDbCircle : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbCircle);

  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& center);
  double radius() const;
  // eInvalidInput for a negative or non-finite radius; 0 is a degenerate circle (a point).
  OdResult setRadius(double radius);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // Needs a transform that scales the circle's plane uniformly (a flattening onto a parallel
  // plane does); eNotApplicable otherwise.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

private:
  OdGePoint3d m_center{0.0, 0.0, 0.0};
  double m_radius = 1.0;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  double m_thickness = 0.0;

};

using OdDbCirclePtr = OdSmartPtr<OdDbCircle>;
