#pragma once
// The definition of a raster image: its source file, loaded on demand (PNG or JPEG, told by
// the content) unless an image was given to it, its size in pixels and its resolution. Definitions live in the named-objects
// dictionary's "ACAD_IMAGE_DICT"; images refer to them.

#include "od/db/OdDbObject.h"
#include "od/ents/OdRasterImageFile.h"
#include "od/ge/OdGeVector2d.h"

class OdDbRasterImageDef : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbRasterImageDef);

  enum Units { kNone = 0, kMillimeter = 2, kCentimeter = 3, kMeter = 4, kKilometer = 5, kInch = 6, kFoot = 7 };

  OdString sourceFileName() const;
  // Unloads what was loaded from another file.
  void setSourceFileName(const OdString& path);
  // Reads and decodes the source file; the result of the decoder.
  OdResult load();
  void unload();
  bool isLoaded() const;
  // The pixels, loaded on first use; null when the file cannot be read.
  const OdGiRasterImage* image() const;
  // Takes an image loaded elsewhere (the raster services) as this definition's pixels: its size
  // and, when it has one, its resolution become the definition's, and it is drawn without the
  // source file being read again. Null unloads.
  void setImage(const OdGiRasterImagePtr& image);
  // Pixels across and up (known after a load, and kept when unloaded).
  OdGeVector2d size() const;
  void setImageSize(const OdGeVector2d& pixels);
  // Size of one pixel in resolution units (0 without a resolution).
  OdGeVector2d resolutionMMPerPixel() const;
  void setResolutionMMPerPixel(const OdGeVector2d& resolution);
  Units resolutionUnits() const;
  void setResolutionUnits(Units units);

  // The "ACAD_IMAGE_DICT" dictionary of the database, made when missing.
  static OdDbObjectId createImageDictionary(OdDbDatabase* pDb);
  static OdDbObjectId imageDictionary(OdDbDatabase* pDb);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdString m_source;
  OdGeVector2d m_size{0.0, 0.0};
  OdGeVector2d m_resolution{0.0, 0.0};
  OdInt16 m_units = kNone;
  // Decoded pixels are a cache, not state: they are neither filed nor undone.
  mutable OdGiRasterImagePtr m_image;
  mutable bool m_loadFailed = false;
  // The size of the last decoded file, kept after an unload.
  mutable OdGeVector2d m_loadedSize{0.0, 0.0};
};

using OdDbRasterImageDefPtr = OdSmartPtr<OdDbRasterImageDef>;
