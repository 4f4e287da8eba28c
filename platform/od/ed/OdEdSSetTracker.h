#pragma once
// A tracker of object selection: it is asked before each entity is added to or removed from the
// result, and may refuse.

#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdInputTracker.h"

class OdDbSelectionMethod;

class OdEdSSetTracker : public OdEdInputTracker {
public:
  ODRX_DECLARE_MEMBERS(OdEdSSetTracker);
  virtual bool append(const OdDbObjectId& entId, const OdDbSelectionMethod* pMethod) = 0;
  virtual bool remove(const OdDbObjectId& entId, const OdDbSelectionMethod* pMethod) = 0;
};
using OdEdSSetTrackerPtr = OdSmartPtr<OdEdSSetTracker>;
