/*
 * Extends the platform's raster image with a storey link, host values and an offline flag, and
 * draws a framed state text while the image definition has no loaded picture. The map values
 * change in two places, setFromHostRecord and dwgInFields, and both mark the graphics as modified
 * so that the map is drawn anew. Grips, state text and image adjustments go through shared
 * background helpers. dwgOutFields and dwgInFields must handle the same fields in the same order.
 */
#include "elements/vh_geo_map_obj.h"

#include <algorithm>
#include <ostream>

#include "elements/background_drawing.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhGeoMapObj, OdDbRasterImage, VhGeoMapObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x0E, "VhGeoMapObj", "VHGEOMAPOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhGeoMapObj);

namespace {

constexpr OdUInt16 kStateColorIndex = 1;
constexpr char16_t kLoadingKey[] = u"strVhCadGeoMapLoading";
constexpr char16_t kOfflineKey[] = u"strVhCadGeoMapOffline";

}  // namespace

VhGeoMapObj::VhGeoMapObj() = default;
VhGeoMapObj::~VhGeoMapObj() = default;

OdDbObjectId VhGeoMapObj::levelId() const {
  assertReadEnabled();
  return levelId_;
}

void VhGeoMapObj::setLevelId(const OdDbObjectId& id) {
  assertWriteEnabled();
  levelId_ = id;
  recordGraphicsModified();
}

double VhGeoMapObj::mapValue1() const {
  assertReadEnabled();
  return mapValue1_;
}

double VhGeoMapObj::mapValue2() const {
  assertReadEnabled();
  return mapValue2_;
}

OdUInt8 VhGeoMapObj::mapByte1() const {
  assertReadEnabled();
  return mapByte1_;
}

OdUInt8 VhGeoMapObj::mapByte2() const {
  assertReadEnabled();
  return mapByte2_;
}

double VhGeoMapObj::pixelSize() const {
  assertReadEnabled();
  return pixelSize_;
}

bool VhGeoMapObj::isOffline() const { return offline_; }

// The flag shows only in the state text, so it has no visible effect once the picture is loaded.
// The filer neither writes nor reads it, and a new object starts as not offline.
void VhGeoMapObj::setOffline(bool offline) {
  assertWriteEnabled();
  offline_ = offline;
  recordGraphicsModified();
}

void VhGeoMapObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_GEO_MAP || !record->payload) return;
  const auto* data = static_cast<const vhGeoMapData*>(record->payload);
  // Write access is asked for only once the record fits, so a null record or one of another kind
  // passes without touching the map.
  assertWriteEnabled();
  setImageAdjustments(*this, data->brightness, data->contrast, data->fade, data->alpha);
  mapValue1_ = data->value1;
  mapValue2_ = data->value2;
  mapByte1_ = data->option1;
  mapByte2_ = data->option2;
  pixelSize_ = data->value3;
  recordGraphicsModified();
}

bool VhGeoMapObj::subWorldDraw(OdGiWorldDraw* pWd) const {
  assertReadEnabled();
  if (pWd->regenAbort()) return true;
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  traits.setTransparency(transparency());
  traits.setTrueColor(entityColor());
  // Without an image definition nothing is drawn; returning false asks the platform for the
  // per-viewport drawing as well.
  if (imageDefId().isNull()) return false;
  const OdSmartPtr<OdDbRasterImageDef> def = openAs<OdDbRasterImageDef>(imageDefId());
  if (def.isNull()) {
    OdDbRasterImage::subWorldDraw(pWd);
    return false;
  }
  // A picture that loads is left to the platform's raster drawing (done here: the platform draws
  // its images in the world drawing only).
  if (def->image()) return OdDbRasterImage::subWorldDraw(pWd);
  const OdString text = VhCadEngine::instance().getResourceString(OdString(offline_ ? kOfflineKey : kLoadingKey));
  OdGePoint3dArray corners;
  getVertices(corners);
  // Replaces the entity's true colour set above for both the text and the frame, so it has to stay
  // after setTrueColor.
  traits.setColor(kStateColorIndex);
  // Five vertices make a closed rectangle, the first corner repeated at the end. With 5 the text
  // call gets all of them and the frame is drawn; with 3 it gets 3 and the frame is left out,
  // because polyline would read past the array.
  const unsigned first = std::min(corners.size(), 5u);
  drawBackgroundText(pWd->geometry(), database(), corners.getPtr(), first, text, kStateTextSize, kStateTextLift);
  if (corners.size() > 4) {
    const OdGeVector3d normal = OdGeVector3d::kZAxis;
    pWd->geometry().polyline(5, corners.getPtr(), &normal);
  }
  return true;
}

OdResult VhGeoMapObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  // A transform the platform refuses is passed back before any graphics change is recorded.
  if (const OdResult r = OdDbRasterImage::subTransformBy(xform); r != eOk) return r;
  recordGraphicsModified();
  return eOk;
}

OdResult VhGeoMapObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  // The base class is not called, so the platform's own image grips are not added. The grips made
  // here are the ones moveImageBackgroundGrips receives.
  getImageBackgroundGrips(*this, grips);
  return eOk;
}

OdResult VhGeoMapObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  return moveImageBackgroundGrips(*this, grips, offset);
}

void VhGeoMapObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  writeBackgroundLogHead(out, levelId_, imageSourcePath(this));
}

void VhGeoMapObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  // The base class's fields come first, as dwgInFields reads them. A new field belongs after
  // pixelSize_, with kFilingVersion raised and its read put under a check for the new version, or
  // drawings already saved would be read out of step.
  OdDbRasterImage::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(levelId_);
  pFiler->wrDouble(mapValue1_);
  pFiler->wrDouble(mapValue2_);
  pFiler->wrUInt8(mapByte1_);
  pFiler->wrUInt8(mapByte2_);
  pFiler->wrDouble(pixelSize_);
}

OdResult VhGeoMapObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbRasterImage::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  // A higher version may have a layout this code does not know, so the platform is told to keep
  // the object as a proxy instead of misreading it. A version below 1 reads no further fields and
  // leaves the members as they were.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    levelId_ = pFiler->rdSoftPointerId();
    mapValue1_ = pFiler->rdDouble();
    mapValue2_ = pFiler->rdDouble();
    mapByte1_ = pFiler->rdUInt8();
    mapByte2_ = pFiler->rdUInt8();
    pixelSize_ = pFiler->rdDouble();
  }
  recordGraphicsModified();
  return eOk;
}
