/*
 * Ties the result class to OdRxObject's runtime typing, creatable through its pseudo-constructor.
 */
#include "engine/vh_entity_cmd_res.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhEntityCmd_res, OdRxObject, VhEntityCmd_res::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhEntityCmd_res);
