#pragma once
// OdRxHostAppServices: the root of the host-application services. The database layer derives
// its host services from it (databases to create, undo, progress, warnings); the base is only
// the runtime class they share.

#include "od/rx/OdRxObject.h"

class OdRxHostAppServices : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdRxHostAppServices);
};

using OdRxHostAppServicesPtr = OdSmartPtr<OdRxHostAppServices>;
