#pragma once
// An image that geometry can draw: its size, its pixels as 8-bit RGBA rows, bottom row first,
// and the resolution its file gives. Counted, so that a loaded image can be handed on (to an
// image definition, say) without copying its pixels.

#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdGiRasterImage : public OdRxObject {
public:
  virtual OdUInt32 pixelWidth() const = 0;
  virtual OdUInt32 pixelHeight() const = 0;
  // pixelWidth() * pixelHeight() * 4 bytes.
  virtual const OdUInt8* rgbaPixels() const = 0;
  // Pixels per metre across and up as the file states them; 0 on an axis it says nothing about.
  virtual void defaultResolution(double& xPerMetre, double& yPerMetre) const {
    xPerMetre = 0.0;
    yPerMetre = 0.0;
  }
};

using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;
