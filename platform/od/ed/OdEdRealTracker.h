#pragma once
// A tracker fed with a live number (a distance, an angle) while a value input waits.

#include "od/ed/OdEdInputTracker.h"

class OdEdRealTracker : public OdEdInputTracker {
public:
  ODRX_DECLARE_MEMBERS(OdEdRealTracker);
  virtual void setValue(double value) = 0;
};
using OdEdRealTrackerPtr = OdSmartPtr<OdEdRealTracker>;
