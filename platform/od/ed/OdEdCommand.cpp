/*
 * Defines the runtime class of OdEdCommand, a child of OdRxObject.
 */
#include "od/ed/OdEdCommand.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommand, OdRxObject);
