#pragma once
// An image that geometry can draw: its size and its pixels as 8-bit RGBA rows, bottom row first.

#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"

class OdGiRasterImage {
public:
  virtual ~OdGiRasterImage() = default;
  virtual OdUInt32 pixelWidth() const = 0;
  virtual OdUInt32 pixelHeight() const = 0;
  // pixelWidth() * pixelHeight() * 4 bytes.
  virtual const OdUInt8* rgbaPixels() const = 0;
};
