#pragma once
// Decoding of image files for raster images: PNG (libpng) and JPEG (libjpeg), the format taken
// from the file's first bytes, never from its name. Pixels come out as 8-bit RGBA rows, bottom
// row first, as the drawing interfaces take them. The resolution comes from the PNG's pHYs chunk
// when it is in metres and from the JPEG's JFIF density (per inch or per centimetre).

#include <string>
#include <vector>

#include "od/base/OdResult.h"
#include "od/base/OdString.h"
#include "od/gi/OdGiRasterImage.h"

// Counted: make one with createObject().
class OdRasterImageBuffer : public OdGiRasterImage {
public:
  static OdSmartPtr<OdRasterImageBuffer> createObject();


  OdUInt32 pixelWidth() const override { return m_width; }
  OdUInt32 pixelHeight() const override { return m_height; }
  const OdUInt8* rgbaPixels() const override { return m_pixels.data(); }
  void defaultResolution(double& xPerMetre, double& yPerMetre) const override {
    xPerMetre = m_xPerMetre;
    yPerMetre = m_yPerMetre;
  }

  // eFileAccessErr for a file that does not open, eInvalidFileFormat for one that is neither
  // PNG nor JPEG or does not decode, eOutOfRange for an image beyond the size limit.
  OdResult load(const OdString& path);
  OdResult loadFromMemory(const OdUInt8* data, std::size_t size);
  // The format found: "PNG", "JPEG", or empty.
  const std::string& format() const { return m_format; }

private:
  OdUInt32 m_width = 0;
  OdUInt32 m_height = 0;
  std::vector<OdUInt8> m_pixels;
  std::string m_format;
  double m_xPerMetre = 0.0;
  double m_yPerMetre = 0.0;
};
