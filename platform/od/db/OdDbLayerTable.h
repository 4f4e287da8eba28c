#pragma once
// OdDbLayerTable: the layers.

#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbLayerTableRecord.h"

class OdDbLayerTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbLayerTable);

  // Works out which layers entities or the current-layer setting use; isInUse answers from it.
  void generateUsageData();

protected:
  OdRxClass* recordClass() const override;
};

using OdDbLayerTablePtr = OdSmartPtr<OdDbLayerTable>;
