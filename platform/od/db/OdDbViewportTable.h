#pragma once
// OdDbViewportTable: the viewport records (the active viewport and the named views of the engine).

#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbViewportTableRecord.h"

class OdDbViewportTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewportTable);

protected:
  OdRxClass* recordClass() const override;
};

using OdDbViewportTablePtr = OdSmartPtr<OdDbViewportTable>;
