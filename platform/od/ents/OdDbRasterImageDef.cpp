/*
 * Keeps a raster image's source path, pixel size and resolution, and decodes the pixels lazily
 * into a cache. image() decodes on first use and load() on request; a failure in either sets
 * m_loadFailed, which keeps image() from reading the file again until load() succeeds or unload,
 * setImage or a new path clears the flag. The pixel size can come from the live pixels, the last
 * decoded size or the filed size, and size() and dwgOutFields must choose among them in the same
 * order.
 */
#include "od/ents/OdDbRasterImageDef.h"

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbRasterImageDef, OdDbObject, OdDbRasterImageDef::pseudoConstructor, OdDb::kDHL_CURRENT, 0,
                        0, "IMAGEDEF", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbRasterImageDef);

namespace {
constexpr OdInt16 kImageDefFilingVersion = 1;
const OdString kImageDictKey(u"ACAD_IMAGE_DICT");
}  // namespace

OdString OdDbRasterImageDef::sourceFileName() const {
  assertReadEnabled();
  return m_source;
}
void OdDbRasterImageDef::setSourceFileName(const OdString& path) {
  assertWriteEnabled();
  // Setting the same path again keeps the decoded pixels. A new path drops them together with the
  // size learned from them, so size() falls back to m_size until the next load.
  if (path != m_source) {
    m_image.release();
    m_loadFailed = false;
    m_loadedSize = OdGeVector2d(0.0, 0.0);
  }
  m_source = path;
}
OdResult OdDbRasterImageDef::load() {
  assertReadEnabled();
  OdSmartPtr<OdRasterImageBuffer> buffer = OdRasterImageBuffer::createObject();
  // Decoding goes into a fresh buffer, so a failure leaves pixels already held in place.
  const OdResult r = buffer->load(m_source);
  m_loadFailed = r != eOk;
  if (r != eOk) return r;
  m_image = buffer;
  // The size is the file's: a definition made before the file existed learns it now.
  m_loadedSize = OdGeVector2d(m_image->pixelWidth(), m_image->pixelHeight());
  return eOk;
}
void OdDbRasterImageDef::unload() {
  assertReadEnabled();
  m_image.release();
  // With the flag cleared, the next image() reads the file again.
  m_loadFailed = false;
}
bool OdDbRasterImageDef::isLoaded() const {
  assertReadEnabled();
  return !m_image.isNull();
}
const OdGiRasterImage* OdDbRasterImageDef::image() const {
  assertReadEnabled();
  if (m_image.isNull() && !m_loadFailed) {
    // A failed load is not retried at every draw; setSourceFileName or load tries again.
    OdSmartPtr<OdRasterImageBuffer> buffer = OdRasterImageBuffer::createObject();
    if (buffer->load(m_source) == eOk) {
      m_image = buffer;
      m_loadedSize = OdGeVector2d(m_image->pixelWidth(), m_image->pixelHeight());
    } else {
      m_loadFailed = true;
    }
  }
  return m_image.get();
}
void OdDbRasterImageDef::setImage(const OdGiRasterImagePtr& image) {
  assertWriteEnabled();
  m_image = image;
  m_loadFailed = false;
  // Null drops the pixels but leaves both sizes and the resolution as they were.
  if (image.isNull()) return;
  m_loadedSize = OdGeVector2d(image->pixelWidth(), image->pixelHeight());
  m_size = m_loadedSize;
  double x = 0.0, y = 0.0;
  image->defaultResolution(x, y);
  if (x > 0.0 && y > 0.0) {
    // 1000 / x turns pixels per metre into millimetres per pixel: 4000 gives 0.25.
    m_resolution = OdGeVector2d(1000.0 / x, 1000.0 / y);
    m_units = kMillimeter;
  }
}

OdGeVector2d OdDbRasterImageDef::size() const {
  assertReadEnabled();
  if (!m_image.isNull()) return OdGeVector2d(m_image->pixelWidth(), m_image->pixelHeight());
  if (m_loadedSize.x > 0.0) return m_loadedSize;
  return m_size;
}
void OdDbRasterImageDef::setImageSize(const OdGeVector2d& pixels) {
  assertWriteEnabled();
  m_size = pixels;
}
OdGeVector2d OdDbRasterImageDef::resolutionMMPerPixel() const {
  assertReadEnabled();
  return m_resolution;
}
void OdDbRasterImageDef::setResolutionMMPerPixel(const OdGeVector2d& resolution) {
  assertWriteEnabled();
  m_resolution = resolution;
}
OdDbRasterImageDef::Units OdDbRasterImageDef::resolutionUnits() const {
  assertReadEnabled();
  return static_cast<Units>(m_units);
}
void OdDbRasterImageDef::setResolutionUnits(Units units) {
  assertWriteEnabled();
  m_units = static_cast<OdInt16>(units);
}

OdDbObjectId OdDbRasterImageDef::createImageDictionary(OdDbDatabase* pDb) {
  // The true flag makes a missing dictionary, where imageDictionary passes false; a null database
  // gives a null id.
  return pDb ? pDb->getNamedDictionaryId(kImageDictKey, true) : OdDbObjectId();
}
OdDbObjectId OdDbRasterImageDef::imageDictionary(OdDbDatabase* pDb) {
  return pDb ? pDb->getNamedDictionaryId(kImageDictKey, false) : OdDbObjectId();
}

OdResult OdDbRasterImageDef::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  // A newer version may be laid out differently, so reading stops before any of this class's
  // fields change.
  if (pFiler->rdInt16() > kImageDefFilingVersion) return eMakeMeProxy;
  m_source = pFiler->rdString();
  m_size = pFiler->rdVector2d();
  m_resolution = pFiler->rdVector2d();
  m_units = pFiler->rdInt16();
  m_image.release();
  m_loadFailed = false;
  return eOk;
}

void OdDbRasterImageDef::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kImageDefFilingVersion);
  pFiler->wrString(m_source);
  // The size as size() tells it, without its read check: the drawing file files objects that
  // are not open.
  OdGeVector2d pixels = m_size;
  // Filing the best known size lets size() answer after reading back, before anything is decoded.
  if (!m_image.isNull()) {
    pixels = OdGeVector2d(m_image->pixelWidth(), m_image->pixelHeight());
  } else if (m_loadedSize.x > 0.0) {
    pixels = m_loadedSize;
  }
  pFiler->wrVector2d(pixels);
  pFiler->wrVector2d(m_resolution);
  pFiler->wrInt16(m_units);
}
