#pragma once
// A circular arc: centre, radius, normal, and the counter-clockwise sweep from the start angle to
// the end angle about the normal.

#include "od/db/OdDbEntity.h"

class OdDbArc : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbArc);

  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& center);
  double radius() const;
  // eInvalidInput for a radius that is not positive and finite.
  OdResult setRadius(double radius);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);
  // Angles in radians in the object coordinate system of the normal, counter-clockwise.
  double startAngle() const;
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  OdGePoint3d startPoint() const;
  OdGePoint3d endPoint() const;
  // The point halfway along the arc.
  OdGePoint3d midPoint() const;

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
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  OdGePoint3d pointAt(double angle) const;
};

using OdDbArcPtr = OdSmartPtr<OdDbArc>;
