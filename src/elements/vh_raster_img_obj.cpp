/*
 * Keeps a background picture together with a 2D reference line and a stated length, and rescales
 * the picture when the host sends a new length. Scaling from a host record and transformations
 * carry the line along, so it stays on the same spot of the picture. World drawing hands over to
 * viewport drawing, which leaves 3D viewports empty and draws a transient copy of the image
 * elsewhere. The fields are filed behind those of the base image under a version number, so
 * reading and writing have to keep the same order.
 */
#include "elements/vh_raster_img_obj.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "elements/background_drawing.h"
#include "elements/vh_element_host.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhRasterImgObj, OdDbRasterImage, VhRasterImgObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x0E, "VhRasterImgObj", "VHRASTERIMGOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRasterImgObj);

namespace {

constexpr OdUInt16 kMessageColorIndex = 1;

// Lifts both end points to height z, applies the full 3D matrix and drops the resulting z, so that
// a 2D line can follow the picture.
OdGeLineSeg2d transformed(const OdGeLineSeg2d& line, const OdGeMatrix3d& xform, double z) {
  OdGePoint3d a(line.startPoint().x, line.startPoint().y, z), b(line.endPoint().x, line.endPoint().y, z);
  a.transformBy(xform);
  b.transformBy(xform);
  return OdGeLineSeg2d(OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y));
}

}  // namespace

VhRasterImgObj::VhRasterImgObj() = default;
VhRasterImgObj::~VhRasterImgObj() = default;

// Without an element host for the database there is no current level to compare with, so the
// answer is false.
bool VhRasterImgObj::isOnCurrentLevel() const {
  const VhElementHost* host = elementHostOf(database());
  return host && levelId() == host->currentLevelId();
}

OdDbObjectId VhRasterImgObj::levelId() const {
  assertReadEnabled();
  return levelId_;
}

void VhRasterImgObj::setLevelId(const OdDbObjectId& id) {
  assertWriteEnabled();
  levelId_ = id;
  recordGraphicsModified();
}

double VhRasterImgObj::referenceLength() const {
  assertReadEnabled();
  return referenceLength_;
}

OdGeLineSeg2d VhRasterImgObj::referenceLine() const {
  assertReadEnabled();
  return referenceLine_;
}

// Stores the line without rescaling the picture, which waits for the next host record. No redraw
// is requested, as the line itself is not drawn.
void VhRasterImgObj::setReferenceLine(const OdGeLineSeg2d& line) {
  assertWriteEnabled();
  referenceLine_ = line;
}

OdString VhRasterImgObj::sourcePath() const {
  assertReadEnabled();
  return sourcePath_;
}

void VhRasterImgObj::setSourcePath(const OdString& path) {
  assertWriteEnabled();
  sourcePath_ = path;
}

// The factor is the wanted length over the line's present length, not over the stored one. With a
// line from (0,0) to (200,0), the origin at (0,0) and a length of 500 it is 2.5 and the line then
// ends at (500,0); applying the same record again gives 1 and keeps the size.
void VhRasterImgObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_RASTER_IMAGE || !record->payload) return;
  const auto* data = static_cast<const vhRasterImgData*>(record->payload);
  // A length that is no length would collapse or mirror the picture.
  if (!std::isfinite(data->referenceLength) || data->referenceLength <= 0.0) return;
  assertWriteEnabled();
  setImageAdjustments(*this, data->brightness, data->contrast, data->fade, data->alpha);
  const double h = referenceLine_.length();
  // A line without length gives nothing to divide by, so the picture keeps its size and the length
  // is merely stored.
  const double factor = h > 0.0 ? data->referenceLength / h : 1.0;
  OdGePoint3d origin;
  OdGeVector3d u, v;
  getOrientation(origin, u, v);
  // One factor for both axes keeps the picture's proportions and rotation.
  if (setOrientation(origin, u * factor, v * factor) == eOk)
    referenceLine_ = transformed(referenceLine_, OdGeMatrix3d::scaling(factor, origin), origin.z);
  referenceLength_ = data->referenceLength;
  recordGraphicsModified();
}

// Returning false makes the platform go on to subViewportDraw; true, given on an aborted
// regeneration, ends the drawing here.
bool VhRasterImgObj::subWorldDraw(OdGiWorldDraw* pWd) const {
  assertReadEnabled();
  return pWd->regenAbort();
}

void VhRasterImgObj::subViewportDraw(OdGiViewportDraw* pVd) const {
  if (const VhElementHost* host = elementHostOf(database());
      host && host->isViewport3d(OdDbObjectId(pVd->viewportObjectId())) != 0)
    return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  traits.setTransparency(transparency());
  traits.setTrueColor(entityColor());
  OdGiGeometry& geometry = pVd->geometry();
  const OdSmartPtr<OdDbRasterImageDef> def = openAs<OdDbRasterImageDef>(imageDefId());
  // The definition can be opened but holds no image, so the source path is shown as a message
  // within the picture's corners.
  if (!def.isNull() && !def->image()) {
    OdGePoint3dArray corners;
    getVertices(corners);
    traits.setColor(kMessageColorIndex);
    drawBackgroundText(geometry, database(), corners.getPtr(), std::min(corners.size(), 5u),
                       OdString().format(u"File not found: %s", imageSourcePath(this)), kBackgroundMissingTextSize,
                       kBackgroundMissingTextLift);
    // Without this the message colour would stay in the traits for what is drawn next.
    traits.setTrueColor(entityColor());
  }
  // A transient copy shown and clipped whatever this entity's own display options are.
  OdDbRasterImagePtr copy = OdDbRasterImage::createObject();
  // Has to precede the setters below, because it resets general entity properties to the
  // database's defaults.
  copy->setDatabaseDefaults(database());
  copy->setImageDefId(imageDefId());
  copy->setDisplayOpt(kShow, true);
  copy->setDisplayOpt(kShowUnAligned, true);
  copy->setDisplayOpt(kTransparent, false);
  if (clipBoundaryType() != kInvalid) copy->setClipBoundary(clipBoundaryType(), clipBoundary());
  copy->setDisplayOpt(kClip, true);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  getOrientation(origin, u, v);
  copy->setOrientation(origin, u, v);
  copy->setBrightness(brightness());
  copy->setContrast(contrast());
  copy->setFade(fade());
  copy->setTransparency(transparency());
  odDrawEntity(geometry, copy);
}

// The base transforms the picture first; if it refuses, the line stays where it was, so the two do
// not drift apart.
OdResult VhRasterImgObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  if (const OdResult r = OdDbRasterImage::subTransformBy(xform); r != eOk) return r;
  referenceLine_ = transformed(referenceLine_, xform, 0.0);
  recordGraphicsModified();
  return eOk;
}

OdResult VhRasterImgObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  getImageBackgroundGrips(*this, grips);
  return eOk;
}

OdResult VhRasterImgObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  return moveImageBackgroundGrips(*this, grips, offset);
}

// As long as no length has been given, the stored -1 is written as it is, with ten decimals.
void VhRasterImgObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  writeBackgroundLogHead(out, levelId_, imageSourcePath(this));
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "<refLine length=\"%.10f\">", referenceLength_);
  out << buffer;
  std::snprintf(buffer, sizeof buffer, "<p0 x=\"%.10f\" y=\"%.10f\"/>", referenceLine_.startPoint().x,
                referenceLine_.startPoint().y);
  out << buffer;
  std::snprintf(buffer, sizeof buffer, "<p1 x=\"%.10f\" y=\"%.10f\"/>", referenceLine_.endPoint().x,
                referenceLine_.endPoint().y);
  out << buffer << "</refLine>";
}

// This order is the file format and dwgInFields mirrors it. A new field belongs at the end, with a
// higher kFilingVersion and a version test in the reader.
void VhRasterImgObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbRasterImage::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(levelId_);
  pFiler->wrPoint2d(referenceLine_.startPoint());
  pFiler->wrPoint2d(referenceLine_.endPoint());
  pFiler->wrDouble(referenceLength_);
  pFiler->wrString(sourcePath_);
}

OdResult VhRasterImgObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbRasterImage::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  // A newer version may hold fields this code cannot place, so the object is kept as a proxy
  // instead of being misread.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    levelId_ = pFiler->rdSoftPointerId();
    const OdGePoint2d a = pFiler->rdPoint2d();
    const OdGePoint2d b = pFiler->rdPoint2d();
    referenceLine_ = OdGeLineSeg2d(a, b);
    referenceLength_ = pFiler->rdDouble();
  }
  // Version 1 ends after the reference length, so the path is emptied rather than read from data
  // that is not there.
  sourcePath_ = version >= 2 ? pFiler->rdString() : OdString();
  recordGraphicsModified();
  return eOk;
}
