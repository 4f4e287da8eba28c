/*
 * Declares a symbol table whose one override of its base names the class of its records.
 */
#pragma once
// OdDbLinetypeTable: the linetypes.

#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbLinetypeTableRecord.h"

class OdDbLinetypeTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTable);

protected:
  OdRxClass* recordClass() const override;
};

using OdDbLinetypeTablePtr = OdSmartPtr<OdDbLinetypeTable>;
