/*
 * Registers the block table's runtime class and names OdDbBlockTableRecord as its record class.
 */
#include "od/db/OdDbBlockTable.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbBlockTable, OdDbSymbolTable, OdDbBlockTable::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbBlockTable);

OdRxClass* OdDbBlockTable::recordClass() const { return OdDbBlockTableRecord::desc(); }
