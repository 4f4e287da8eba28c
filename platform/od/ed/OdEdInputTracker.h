#pragma once
// The trackers of user input: objects that show live feedback in a view while an input waits.
// The input adds the tracker's drawables to the view when it starts and removes them when it
// ends; point trackers are fed each cursor point, numeric trackers each live value, selection
// trackers vet each entity a selection would add or remove.

#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdGsView;

class OdEdInputTracker : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdInputTracker);

  // Adds what the tracker draws to the view; answers the number of drawables added.
  virtual int addDrawables(OdGsView* pView) = 0;
  virtual void removeDrawables(OdGsView* pView) = 0;
};
using OdEdInputTrackerPtr = OdSmartPtr<OdEdInputTracker>;
