/*
 * Narrows the general symbol table to one record class; lookup, adding and filing are inherited.
 */
#pragma once
// OdDbRegAppTable: the registered application names.

#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbRegAppTableRecord.h"

class OdDbRegAppTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbRegAppTable);

protected:
  OdRxClass* recordClass() const override;
};

using OdDbRegAppTablePtr = OdSmartPtr<OdDbRegAppTable>;
