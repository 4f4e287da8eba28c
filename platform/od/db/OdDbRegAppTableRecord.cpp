/*
 * Registers the record class under the DXF name APPID; its behaviour comes from the base record.
 */
#include "od/db/OdDbRegAppTableRecord.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbRegAppTableRecord, OdDbSymbolTableRecord, OdDbRegAppTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "APPID", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbRegAppTableRecord);
