#pragma once
// A point tracker that draws from a base point (rubber bands, frames, drag previews); the drawing
// aids measure ortho and tracking from it.

#include "od/ed/OdEdPointTracker.h"

class OdEdPointDefTracker : public OdEdPointTracker {
public:
  ODRX_DECLARE_MEMBERS(OdEdPointDefTracker);
  virtual OdGePoint3d basePoint() const = 0;
};
using OdEdPointDefTrackerPtr = OdSmartPtr<OdEdPointDefTracker>;
