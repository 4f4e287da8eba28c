/*
 * Declares a symbol table that differs from its base just in the record class it names.
 */
#pragma once
// OdDbTextStyleTable: the text styles.

#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbTextStyleTableRecord.h"

class OdDbTextStyleTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTable);

protected:
  OdRxClass* recordClass() const override;
};

using OdDbTextStyleTablePtr = OdSmartPtr<OdDbTextStyleTable>;
