#pragma once
// A single line of text: insertion position, alignment point and modes, height, width factor,
// rotation, slant, style, on the plane of its normal.

#include "od/db/OdDbEntity.h"

namespace OdDb {
enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
}  // namespace OdDb

class OdDbText : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbText);

  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  // The point the text is aligned at when the modes are not left and baseline.
  OdGePoint3d alignmentPoint() const;
  void setAlignmentPoint(const OdGePoint3d& point);
  bool isDefaultAlignment() const;
  OdDb::TextHorzMode horizontalMode() const;
  void setHorizontalMode(OdDb::TextHorzMode mode);
  OdDb::TextVertMode verticalMode() const;
  void setVerticalMode(OdDb::TextVertMode mode);
  // Recomputes the position from the alignment point, the modes and the laid-out text.
  void adjustAlignment(OdDbDatabase* pDb = nullptr);

  OdString textString() const;
  void setTextString(const OdString& text);
  OdDbObjectId textStyle() const;
  void setTextStyle(const OdDbObjectId& styleId);
  // eInvalidInput for a height or width factor that is not positive and finite.
  double height() const;
  OdResult setHeight(double height);
  double widthFactor() const;
  OdResult setWidthFactor(double factor);
  double rotation() const;
  void setRotation(double angle);
  double oblique() const;
  void setOblique(double angle);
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
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

  // A multiline text (multiline attributes) keeps its lines in the string, split by "\P".
  virtual bool isMultilineText() const { return false; }

private:
  OdGeVector3d direction() const;
  // Advance and inked box of the text in drawing units along the text (x) and up (y).
  void measure(double& advance, double& inkMinY, double& inkMaxY, double& inkMinX, double& inkMaxX) const;

  OdGePoint3d m_position{0.0, 0.0, 0.0};
  OdGePoint3d m_alignment{0.0, 0.0, 0.0};
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdString m_text;
  OdDbObjectId m_style;
  double m_height = 1.0;
  double m_widthFactor = 1.0;
  double m_rotation = 0.0;
  double m_oblique = 0.0;
  double m_thickness = 0.0;
  OdInt16 m_horzMode = OdDb::kTextLeft;
  OdInt16 m_vertMode = OdDb::kTextBase;
};

using OdDbTextPtr = OdSmartPtr<OdDbText>;
