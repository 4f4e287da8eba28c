#pragma once
// A tracker fed with the cursor point (world coordinates) while a point input waits.

#include "od/ed/OdEdInputTracker.h"
#include "od/ge/OdGePoint3d.h"

class OdEdPointTracker : public OdEdInputTracker {
public:
  ODRX_DECLARE_MEMBERS(OdEdPointTracker);
  virtual void setValue(const OdGePoint3d& value) = 0;
};
using OdEdPointTrackerPtr = OdSmartPtr<OdEdPointTracker>;
