#pragma once
// OdDbSelectionFilter: a test applied to every object a visual selection hits; objects it refuses
// are not selected. The base accepts everything.

#include "od/db/OdDbObjectId.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdDbSelectionFilter : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionFilter);
  virtual bool accept(const OdDbObjectId& objectId) const;
};
using OdDbSelectionFilterPtr = OdSmartPtr<OdDbSelectionFilter>;
