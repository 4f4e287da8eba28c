/*
 * Ties the measure parameter class to OdRxObject's runtime typing, creatable through its
 * pseudo-constructor.
 */
#include "engine/vh_measure_cmd_param.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhMeasureCmd_param, OdRxObject, VhMeasureCmd_param::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhMeasureCmd_param);
