#pragma once
// The host records of a roof: its kind-4 payload and the kind-13 records of its slopes (one per
// slope with an outline, in slope order), each with the chain of its sub-slopes' records.

#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_entity_records.h"

class OdDbObject;

// The chain of slope records; null for an id that is no roof or a roof without outlines. Raises
// the allocation error, freeing what it built, when memory runs out.
vhEntityData* buildRoofDataItems(const OdDbObjectId& roofId);
// Fills a zeroed kind-4 payload, its slope chain included.
void fillRoofDataRecord(vhRoofData* payload, const OdDbObject* roof);
