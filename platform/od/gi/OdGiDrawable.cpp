/*
 * Supplies the runtime class members that OdGiDrawable declares, under OdRxObject.
 */
#include "od/gi/OdGiDrawable.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject);
