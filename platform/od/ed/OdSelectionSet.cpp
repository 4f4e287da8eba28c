/*
 * Registers the selection set interface as a runtime class without a constructor.
 */
#include "od/ed/OdSelectionSet.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdSelectionSet, OdRxObject);
