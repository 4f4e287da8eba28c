#pragma once
// Multiline text: contents with the format's inline codes ("\P" a new paragraph, "{\H2;...}"
// and the like), placed at its location by an attachment point, in a column of a given width
// (0: no wrapping), with a text height, direction, style and line spacing.

#include <vector>

#include "od/db/OdDbEntity.h"

class OdDbMText : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbMText);

  enum AttachmentPoint {
    kTopLeft = 1, kTopCenter = 2, kTopRight = 3, kMiddleLeft = 4, kMiddleCenter = 5, kMiddleRight = 6,
    kBottomLeft = 7, kBottomCenter = 8, kBottomRight = 9
  };

  OdGePoint3d location() const;
  void setLocation(const OdGePoint3d& point);
  OdString contents() const;
  void setContents(const OdString& text);
  // The contents without inline codes, paragraphs split by "\n".
  OdString text() const;
  AttachmentPoint attachment() const;
  // eInvalidInput outside 1..9.
  OdResult setAttachment(AttachmentPoint attachment);
  double textHeight() const;
  OdResult setTextHeight(double height);
  double width() const;
  OdResult setWidth(double width);
  double rotation() const;
  void setRotation(double angle);
  // The text's x direction in world coordinates (the rotation follows it).
  OdGeVector3d direction() const;
  void setDirection(const OdGeVector3d& direction);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  OdDbObjectId textStyle() const;
  void setTextStyle(const OdDbObjectId& styleId);
  double lineSpacingFactor() const;
  OdResult setLineSpacingFactor(double factor);
  // The laid-out size: the widest line and the height of all lines.
  double actualWidth() const;
  double actualHeight() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

private:
  struct Line {
    OdString text;
    double width = 0.0;
  };
  // The wrapped lines and the position of the first baseline relative to the location.
  std::vector<Line> layout() const;
  void frame(OdGeVector3d& x, OdGeVector3d& y) const;
  OdGePoint3d topLeft(double w, double h) const;

  OdGePoint3d m_location{0.0, 0.0, 0.0};
  OdString m_contents;
  OdInt16 m_attachment = kTopLeft;
  double m_height = 1.0;
  double m_width = 0.0;
  double m_rotation = 0.0;
  double m_spacing = 1.0;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdDbObjectId m_style;
};

using OdDbMTextPtr = OdSmartPtr<OdDbMText>;
