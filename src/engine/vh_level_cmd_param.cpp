/*
 * Ties the level parameter class to OdRxObject's runtime typing, creatable through its
 * pseudo-constructor.
 */
#include "engine/vh_level_cmd_param.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhLevelCmd_param, OdRxObject, VhLevelCmd_param::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhLevelCmd_param);
