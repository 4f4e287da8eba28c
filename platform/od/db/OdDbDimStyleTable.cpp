/*
 * Registers the dimension style table class and tells its base which record class it holds.
 */
#include "od/db/OdDbDimStyleTable.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbDimStyleTable, OdDbSymbolTable, OdDbDimStyleTable::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbDimStyleTable);

OdRxClass* OdDbDimStyleTable::recordClass() const { return OdDbDimStyleTableRecord::desc(); }
