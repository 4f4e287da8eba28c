/*
 * Places a raster image in the model by an origin and two edge vectors, and draws, measures,
 * grips, snaps and files it. Pixel coordinates meet the model in getPixelToModelTransform, which
 * scales the edge vectors by the definition's size. polygonInPixels picks the outline, clip or
 * full frame, and getVertices carries it to the model, where the frame drawing, extents, grips and
 * end snaps all take it. Moves and other transforms come back through setOrientation, so its
 * degeneracy check covers them too.
 */
#include "od/ents/OdDbRasterImage.h"

#include <cmath>

#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/gi/OdGiClipBoundary.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbRasterImage, OdDbEntity, OdDbRasterImage::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "IMAGE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbRasterImage);

namespace {
// Written ahead of the image's own fields; dwgInFields refuses a greater number, so a changed
// field layout needs a higher value here.
constexpr OdInt16 kImageFilingVersion = 1;
// Clip polygons read from a stream above this are damage.
constexpr OdUInt32 kMaxFiledClipPoints = 1u << 20;
bool finite2(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool percent(OdInt8 v) { return v >= 0 && v <= 100; }
}  // namespace

OdDbObjectId OdDbRasterImage::imageDefId() const {
  assertReadEnabled();
  return m_def;
}
void OdDbRasterImage::setImageDefId(const OdDbObjectId& defId) {
  assertWriteEnabled();
  m_def = defId;
}

// Every check runs before the write assertion and the assignments, so a refused call leaves the
// old orientation whole. Finiteness has to be tested first, because a NaN area would compare false
// below and slip through.
OdResult OdDbRasterImage::setOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v) {
  if (!odents::isFinite(origin) || !odents::isFinite(u) || !odents::isFinite(v)) return eInvalidInput;
  const double area = u.crossProduct(v).length();
  // Area over the longer side is the parallelogram's height on that side, so this compares a
  // length with a length. With u = (4, 0, 0) and v = (0, 2, 0) the area is 8 and the height 8 / 4
  // = 2. Two zero vectors give 0 <= 0 and are refused.
  if (area <= odents::kDegenerateLength * std::max(u.length(), v.length())) return eInvalidInput;
  assertWriteEnabled();
  m_origin = origin;
  m_u = u;
  m_v = v;
  return eOk;
}
void OdDbRasterImage::getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const {
  assertReadEnabled();
  origin = m_origin;
  u = m_u;
  v = m_v;
}

// Each component falls back to 1 on its own, so 0 x 200 becomes 1 x 200. getPixelToModelTransform
// divides by both and relies on neither being zero.
OdGeVector2d OdDbRasterImage::imageSize() const {
  assertReadEnabled();
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::cast(m_def.openObject());
  if (def.isNull()) return OdGeVector2d(1.0, 1.0);
  const OdGeVector2d s = def->size();
  return OdGeVector2d(s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0);
}

OdGeMatrix3d OdDbRasterImage::getPixelToModelTransform() const {
  const OdGeVector2d s = imageSize();
  // Pixel (0, 0) is the top-left corner; y grows downward through the image.
  const OdGeVector3d du = m_u / s.x, dv = -m_v / s.y;
  OdGeMatrix3d m;
  // The pixel origin sits at the top-left, m_origin + m_v, and dv is negated to run downward. For
  // origin (0, 0), u = (4, 0), v = (0, 2) and a 400 x 200 image, pixel (0, 0) lands on (0, 2) and
  // pixel (400, 200) on (4, 0). The unit normal as third axis keeps the matrix invertible, which
  // subWorldDraw needs.
  m.setCoordSystem(m_origin + m_v, du, dv, du.crossProduct(dv).normal());
  return m;
}

// Only stores the boundary: it has no effect on the outline until the kClip option is set as well.
// Points are neither ordered nor limited to the image's area.
OdResult OdDbRasterImage::setClipBoundary(ClipBoundaryType type, const OdGePoint2dArray& points) {
  if (type == kRect && points.size() != 2) return eInvalidInput;
  if (type == kPoly && points.size() < 3) return eInvalidInput;
  if (type != kRect && type != kPoly) return eInvalidInput;
  for (const OdGePoint2d& p : points) {
    if (!finite2(p)) return eInvalidInput;
  }
  assertWriteEnabled();
  m_clipType = static_cast<OdInt16>(type);
  m_clip = points;
  return eOk;
}
OdDbRasterImage::ClipBoundaryType OdDbRasterImage::clipBoundaryType() const {
  assertReadEnabled();
  return static_cast<ClipBoundaryType>(m_clipType);
}
const OdGePoint2dArray& OdDbRasterImage::clipBoundary() const {
  assertReadEnabled();
  return m_clip;
}

// Corners (10, 20) and (110, 70) expand to (10, 20), (110, 20), (110, 70), (10, 70). Clipping
// switched on without a usable boundary falls through to the full frame, so callers get at least
// three points.
OdGePoint2dArray OdDbRasterImage::polygonInPixels() const {
  const OdGeVector2d s = imageSize();
  OdGePoint2dArray poly;
  if ((m_options & kClip) && m_clipType == kRect && m_clip.size() == 2) {
    const OdGePoint2d a = m_clip[0], b = m_clip[1];
    poly = {a, OdGePoint2d(b.x, a.y), b, OdGePoint2d(a.x, b.y)};
  } else if ((m_options & kClip) && m_clipType == kPoly && m_clip.size() >= 3) {
    poly = m_clip;
  } else {
    poly = {OdGePoint2d(0, 0), OdGePoint2d(s.x, 0), OdGePoint2d(s.x, s.y), OdGePoint2d(0, s.y)};
  }
  return poly;
}

OdResult OdDbRasterImage::getVertices(OdGePoint3dArray& vertices) const {
  assertReadEnabled();
  vertices.clear();
  const OdGeMatrix3d m = getPixelToModelTransform();
  for (const OdGePoint2d& p : polygonInPixels()) vertices.append(m.transformPoint(OdGePoint3d(p.x, p.y, 0.0)));
  if (!vertices.isEmpty()) vertices.append(vertices[0]);
  return eOk;
}

bool OdDbRasterImage::isSetDisplayOpt(ImageDisplayOpt option) const {
  assertReadEnabled();
  return (m_options & option) != 0;
}
void OdDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool on) {
  assertWriteEnabled();
  // Options are independent bits: kShow with kClip is 5, and clearing kClip gives 5 & ~4 = 1. The
  // cast narrows the promoted int back to the stored type.
  m_options = static_cast<OdUInt16>(on ? (m_options | option) : (m_options & ~option));
}
OdInt8 OdDbRasterImage::brightness() const {
  assertReadEnabled();
  return m_brightness;
}
OdResult OdDbRasterImage::setBrightness(OdInt8 value) {
  if (!percent(value)) return eInvalidInput;
  assertWriteEnabled();
  m_brightness = value;
  return eOk;
}
OdInt8 OdDbRasterImage::contrast() const {
  assertReadEnabled();
  return m_contrast;
}
OdResult OdDbRasterImage::setContrast(OdInt8 value) {
  if (!percent(value)) return eInvalidInput;
  assertWriteEnabled();
  m_contrast = value;
  return eOk;
}
OdInt8 OdDbRasterImage::fade() const {
  assertReadEnabled();
  return m_fade;
}
OdResult OdDbRasterImage::setFade(OdInt8 value) {
  if (!percent(value)) return eInvalidInput;
  assertWriteEnabled();
  m_fade = value;
  return eOk;
}

// Reads must stay in step with dwgOutFields, field for field and type for type, since each value
// is found only by its position in the stream.
OdResult OdDbRasterImage::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kImageFilingVersion) return eMakeMeProxy;
  m_def = pFiler->rdHardPointerId();
  m_origin = pFiler->rdPoint3d();
  m_u = pFiler->rdVector3d();
  m_v = pFiler->rdVector3d();
  m_clipType = pFiler->rdInt16();
  const OdUInt32 n = pFiler->rdUInt32();
  // The count is checked before the loop, so a damaged value cannot drive a huge run of reads and
  // appends.
  if (n > kMaxFiledClipPoints) return eInvalidInput;
  OdGePoint2dArray clip;
  for (OdUInt32 i = 0; i < n; ++i) clip.append(pFiler->rdPoint2d());
  m_clip = clip;
  m_options = pFiler->rdUInt16();
  m_brightness = pFiler->rdInt8();
  m_contrast = pFiler->rdInt8();
  m_fade = pFiler->rdInt8();
  return eOk;
}

void OdDbRasterImage::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kImageFilingVersion);
  pFiler->wrHardPointerId(m_def);
  pFiler->wrPoint3d(m_origin);
  pFiler->wrVector3d(m_u);
  pFiler->wrVector3d(m_v);
  pFiler->wrInt16(m_clipType);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_clip.size()));
  for (const OdGePoint2d& p : m_clip) pFiler->wrPoint2d(p);
  pFiler->wrUInt16(m_options);
  pFiler->wrInt8(m_brightness);
  pFiler->wrInt8(m_contrast);
  pFiler->wrInt8(m_fade);
}

bool OdDbRasterImage::subWorldDraw(OdGiWorldDraw* pWd) const {
  OdGiGeometry& g = pWd->geometry();
  const OdGiRasterImage* image = nullptr;
  if (m_options & kShow) {
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::cast(m_def.openObject());
    if (!def.isNull()) image = def->image();
  }
  if (image && image->pixelWidth() > 0 && image->pixelHeight() > 0) {
    // A clipped image shows only what lies inside its clip outline, taken in pixel space.
    const bool clipped = (m_options & kClip) != 0 && m_clip.size() >= 2;
    OdGiClipBoundary boundary;
    if (clipped) {
      boundary.m_Points = polygonInPixels();
      // The polygon is in pixels while geometry arrives in model coordinates, hence the inverse
      // transform.
      boundary.m_xToClipSpace = getPixelToModelTransform().inverse();
      g.pushClipBoundary(&boundary);
    }
    // Here the steps per pixel start at the lower-left origin with v running upward, unlike
    // getPixelToModelTransform. They are divided by the loaded image's own pixel counts, not by
    // the definition's size.
    g.rasterImageDc(m_origin, m_u / image->pixelWidth(), m_v / image->pixelHeight(), image,
                    (m_options & kTransparent) != 0);
    // Must match the push above under the same condition; otherwise the frame drawn next would be
    // clipped too.
    if (clipped) g.popClipBoundary();
  }
  // The frame (the clip outline when clipped) is drawn in any case: it is what selects.
  OdGePoint3dArray frame;
  getVertices(frame);
  if (frame.size() >= 2) g.polyline(static_cast<OdInt32>(frame.size()), frame.getPtr());
  return true;
}

// The clip boundary needs no change, as it is held in pixels and follows the new orientation.
OdResult OdDbRasterImage::subTransformBy(const OdGeMatrix3d& xform) {
  const OdGePoint3d o = xform.transformPoint(m_origin);
  const OdGeVector3d u = xform.transformVector(m_u), v = xform.transformVector(m_v);
  // A flattening of an image seen edge-on leaves no picture: refused like any degenerate input.
  return setOrientation(o, u, v);
}

// Built from the outline, so a clipped image reports the extents of its clip polygon rather than
// of the whole picture.
OdResult OdDbRasterImage::subGetGeomExtents(OdGeExtents3d& extents) const {
  OdGePoint3dArray pts;
  getVertices(pts);
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : pts) extents.addPoint(p);
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbRasterImage::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  OdGePoint3dArray pts;
  getVertices(pts);
  // Stops before the last point, which repeats the first: a rectangle's five vertices give four
  // grips. Writing i + 1 < size avoids the unsigned wrap that size - 1 would have on an empty
  // array.
  for (unsigned i = 0; i + 1 < pts.size(); ++i) gripPoints.append(pts[i]);
  return eOk;
}

// Whichever grips are chosen, the whole image moves by the offset; grips do not stretch it or
// reshape the clip.
OdResult OdDbRasterImage::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  if (indices.isEmpty()) return eOk;
  return transformBy(OdGeMatrix3d::translation(offset));
}

OdResult OdDbRasterImage::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                            const OdGeMatrix3d&, OdGePoint3dArray& snapPoints, OdIntArray&) const {
  // Only end snaps are offered, at the outline's corners; other modes succeed without adding
  // points.
  if (mode != OdDb::kOsModeEnd) return eOk;
  OdGePoint3dArray pts;
  getVertices(pts);
  for (unsigned i = 0; i + 1 < pts.size(); ++i) snapPoints.append(pts[i]);
  return eOk;
}
