#pragma once
// VhLevelCmd_param: what the level commands work on: the level to modify or delete (null for an
// insertion) and the host's level record (the payload of a kind-15 record), which the host keeps.

#include "od/db/OdDbObjectId.h"
#include "od/rx/OdRxObject.h"

class VhLevelCmd_param : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(VhLevelCmd_param);

  OdDbObjectId levelId;
  const void* levelData = nullptr;
};

using VhLevelCmd_paramPtr = OdSmartPtr<VhLevelCmd_param>;
