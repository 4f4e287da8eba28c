/*
 * Ties the parameter class to OdRxObject's runtime typing, creatable through its
 * pseudo-constructor.
 */
#include "engine/vh_entity_cmd_param.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhEntityCmd_param, OdRxObject, VhEntityCmd_param::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhEntityCmd_param);
