/*
 * Registers the text style table class and ties the table to text style records through
 * recordClass().
 */
#include "od/db/OdDbTextStyleTable.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbTextStyleTable, OdDbSymbolTable, OdDbTextStyleTable::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbTextStyleTable);

OdRxClass* OdDbTextStyleTable::recordClass() const { return OdDbTextStyleTableRecord::desc(); }
