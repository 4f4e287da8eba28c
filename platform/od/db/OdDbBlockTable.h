#pragma once
// OdDbBlockTable: the block records: model space, paper space, layouts, user and external-reference blocks.

#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbBlockTableRecord.h"

class OdDbBlockTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockTable);

protected:
  OdRxClass* recordClass() const override;
};

using OdDbBlockTablePtr = OdSmartPtr<OdDbBlockTable>;
