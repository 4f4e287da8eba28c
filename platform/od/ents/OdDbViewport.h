#pragma once
// A viewport of paper space: a rectangle of the sheet (centre, width, height, axis-aligned in
// paper space) that shows model space from a view (view centre and height in the view's own
// plane, target, direction, twist). Viewport number 1 is the paper-space viewport itself, the
// view of the sheet; the others look into model space. It draws its frame.

#include "od/db/OdDbEntity.h"
#include "od/ge/OdGePoint2d.h"

class OdDbViewport : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewport);

  OdGePoint3d centerPoint() const;
  void setCenterPoint(const OdGePoint3d& point);
  // Sizes on the sheet; eInvalidInput for a negative or non-finite value.
  double width() const;
  OdResult setWidth(double width);
  double height() const;
  OdResult setHeight(double height);

  OdGePoint2d viewCenter() const;
  void setViewCenter(const OdGePoint2d& center);
  // Model units shown over the viewport's height; eInvalidInput unless positive and finite.
  double viewHeight() const;
  OdResult setViewHeight(double height);
  OdGePoint3d viewTarget() const;
  void setViewTarget(const OdGePoint3d& target);
  // From the target towards the camera; a zero vector is refused (eInvalidInput).
  OdGeVector3d viewDirection() const;
  OdResult setViewDirection(const OdGeVector3d& direction);
  double twistAngle() const;
  void setTwistAngle(double angle);

  bool isOn() const;
  void setOn();
  void setOff();
  // The number the layout gives the viewport (1 the paper-space viewport, 0 none yet).
  OdInt16 number() const;
  void setNumber(OdInt16 number);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // Moves and scales the rectangle on the sheet; a rotation out of its axes is eNotApplicable.
  // A flattening projects the centre onto the plane.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

private:
  // Lower-left, lower-right, upper-right, upper-left.
  void corners(OdGePoint3d out[4]) const;

  OdGePoint3d m_center{0.0, 0.0, 0.0};
  double m_width = 0.0;
  double m_height = 0.0;
  OdGePoint2d m_viewCenter{0.0, 0.0};
  double m_viewHeight = 1.0;
  OdGePoint3d m_viewTarget{0.0, 0.0, 0.0};
  OdGeVector3d m_viewDirection{0.0, 0.0, 1.0};
  double m_twist = 0.0;
  bool m_on = true;
  OdInt16 m_number = 0;
};

using OdDbViewportPtr = OdSmartPtr<OdDbViewport>;
