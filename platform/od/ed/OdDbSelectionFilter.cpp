/*
 * Registers the filter's runtime class and supplies the default test, which ignores the id and
 * answers true.
 */
#include "od/ed/OdDbSelectionFilter.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbSelectionFilter, OdRxObject, pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdDbSelectionFilter);

bool OdDbSelectionFilter::accept(const OdDbObjectId&) const { return true; }
