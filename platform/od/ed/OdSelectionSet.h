#pragma once
// OdSelectionSet: the database-neutral face of a selection set (what a context keeps as its
// pickfirst and previous selection).

#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdSelectionSet : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdSelectionSet);
  virtual OdUInt32 numEntities() const = 0;
  virtual OdRxObject* baseDatabase() const = 0;
};
using OdSelectionSetPtr = OdSmartPtr<OdSelectionSet>;
