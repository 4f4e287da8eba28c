/*
 * Defines the runtime class of OdDbUserIO, with OdEdUserIO as parent.
 */
#include "od/ed/OdDbUserIO.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUserIO, OdEdUserIO);
