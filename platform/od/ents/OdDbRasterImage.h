#pragma once
// A raster image placed in the drawing: its definition, the orientation (the lower-left corner
// and the vectors of the whole image's width and height), a clip boundary in pixel coordinates,
// the display options and brightness, contrast, fade.

#include "od/db/OdDbEntity.h"
#include "od/ge/OdGePoint2dArray.h"
#include "od/ge/OdGeVector2d.h"

class OdDbRasterImage : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbRasterImage);

  enum ImageDisplayOpt { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };
  enum ClipBoundaryType { kInvalid = 0, kRect = 1, kPoly = 2 };

  OdDbObjectId imageDefId() const;
  void setImageDefId(const OdDbObjectId& defId);
  // eInvalidInput when u and v are zero, parallel or not finite.
  OdResult setOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  void getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const;
  // The definition's size in pixels (1 x 1 without a definition).
  OdGeVector2d imageSize() const;
  // Pixel coordinates (x right, y down from the top-left corner, as image files count) to model.
  OdGeMatrix3d getPixelToModelTransform() const;

  // A rectangle by two corners or a closed polygon, in pixel coordinates. eInvalidInput for too
  // few points or a non-finite one.
  OdResult setClipBoundary(ClipBoundaryType type, const OdGePoint2dArray& points);
  ClipBoundaryType clipBoundaryType() const;
  const OdGePoint2dArray& clipBoundary() const;
  // The outline in world coordinates, closed (the first point repeated): the clip boundary when
  // clipping is on, the image's frame otherwise.
  OdResult getVertices(OdGePoint3dArray& vertices) const;

  bool isSetDisplayOpt(ImageDisplayOpt option) const;
  void setDisplayOpt(ImageDisplayOpt option, bool on);
  bool isClipped() const { return isSetDisplayOpt(kClip); }
  void setClipped(bool on) { setDisplayOpt(kClip, on); }
  // 0..100; eInvalidInput outside.
  OdInt8 brightness() const;
  OdResult setBrightness(OdInt8 value);
  OdInt8 contrast() const;
  OdResult setContrast(OdInt8 value);
  OdInt8 fade() const;
  OdResult setFade(OdInt8 value);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  // The pixels when the image is shown and its file loads; the frame otherwise.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

private:
  OdGePoint2dArray polygonInPixels() const;

  OdDbObjectId m_def;
  OdGePoint3d m_origin{0.0, 0.0, 0.0};
  OdGeVector3d m_u{1.0, 0.0, 0.0};
  OdGeVector3d m_v{0.0, 1.0, 0.0};
  OdInt16 m_clipType = kInvalid;
  OdGePoint2dArray m_clip;
  OdUInt16 m_options = kShow;
  OdInt8 m_brightness = 50;
  OdInt8 m_contrast = 50;
  OdInt8 m_fade = 0;
};

using OdDbRasterImagePtr = OdSmartPtr<OdDbRasterImage>;
