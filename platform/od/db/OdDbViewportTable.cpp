/*
 * Registers the viewport table class and ties the table to viewport records through recordClass().
 */
#include "od/db/OdDbViewportTable.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbViewportTable, OdDbSymbolTable, OdDbViewportTable::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbViewportTable);

OdRxClass* OdDbViewportTable::recordClass() const { return OdDbViewportTableRecord::desc(); }
