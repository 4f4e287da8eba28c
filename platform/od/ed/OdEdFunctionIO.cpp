/*
 * Defines the runtime class of OdEdFunctionIO, a child of OdRxObject.
 */
#include "od/ed/OdEdFunctionIO.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdFunctionIO, OdRxObject);
