/*
 * Registers the table class and names the record class that the inherited add accepts.
 */
#include "od/db/OdDbRegAppTable.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbRegAppTable, OdDbSymbolTable, OdDbRegAppTable::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbRegAppTable);

OdRxClass* OdDbRegAppTable::recordClass() const { return OdDbRegAppTableRecord::desc(); }
