#pragma once
// Finding the legends' entities again in a block instead of keeping their ids: the first entity
// of a class, and the first reference to a block of a name (case-sensitive). Erased entities are
// skipped; no match (or an id that is no block) gives the null id.

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

class OdRxClass;

OdDbObjectId findFirstEntityOfClass(const OdDbObjectId& blockId, const OdRxClass* cls);
OdDbObjectId findBlockReferenceByName(const OdDbObjectId& blockId, const OdString& name);
