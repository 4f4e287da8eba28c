/*
 * Specialises the general symbol table for dimension styles by overriding only recordClass; the
 * rest is inherited.
 */
#pragma once
// OdDbDimStyleTable: the dimension styles.

#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbDimStyleTableRecord.h"

class OdDbDimStyleTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbDimStyleTable);

protected:
  OdRxClass* recordClass() const override;
};

using OdDbDimStyleTablePtr = OdSmartPtr<OdDbDimStyleTable>;
