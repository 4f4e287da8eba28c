#pragma once
// A registered application name (owner of extended data).

#include "od/db/OdDbSymbolTableRecord.h"

class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbRegAppTableRecord);
};

using OdDbRegAppTableRecordPtr = OdSmartPtr<OdDbRegAppTableRecord>;
