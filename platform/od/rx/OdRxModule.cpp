/*
 * Defines the runtime-class members that OdRxModule declares, with OdRxObject as parent.
 */
#include "od/rx/OdRxModule.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxModule, OdRxObject);
