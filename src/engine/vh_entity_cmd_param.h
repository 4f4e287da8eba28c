#pragma once
// VhEntityCmd_param: what the entity command ("VhEntityCmd") is asked to do: the host's
// operation type code, the entity it edits (null for insertions) and the level it works on.

#include "od/base/OdTypes.h"
#include "od/db/OdDbObjectId.h"
#include "od/rx/OdRxObject.h"

class VhEntityCmd_param : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(VhEntityCmd_param);

  OdInt16 type = 0;
  OdDbObjectId entityId;
  OdDbObjectId levelId;
};

using VhEntityCmd_paramPtr = OdSmartPtr<VhEntityCmd_param>;
