#pragma once
// The context of a drawing for one view: its viewport, the geometry (with eye-coordinate
// primitives) and the viewport record it shows.

#include "od/gi/OdGiCommonDraw.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiViewport.h"

struct OdDbStub;

class OdGiViewportDraw : public OdGiCommonDraw {
public:
  virtual OdGiViewport& viewport() const = 0;
  virtual OdGiViewportGeometry& geometry() const = 0;
  virtual OdUInt32 sequenceNumber() const { return 0; }
  // The viewport table record of the view being drawn; null for a view without one.
  virtual OdDbStub* viewportObjectId() const = 0;
};
