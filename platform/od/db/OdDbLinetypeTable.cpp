/*
 * Tells the shared symbol table code that records here are of the linetype class.
 */
#include "od/db/OdDbLinetypeTable.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbLinetypeTable, OdDbSymbolTable, OdDbLinetypeTable::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbLinetypeTable);

OdRxClass* OdDbLinetypeTable::recordClass() const { return OdDbLinetypeTableRecord::desc(); }
