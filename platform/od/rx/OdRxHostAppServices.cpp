/*
 * Defines the runtime-class members that OdRxHostAppServices declares, with OdRxObject as parent.
 */
#include "od/rx/OdRxHostAppServices.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxHostAppServices, OdRxObject);
