#pragma once
// The host records of the wall-hosted elements other than windows: doors, opaque modules, small
// elements and slits share one layout.

#include "vhcad/vh_entity_records.h"

class OdDbObject;

// Fills a zeroed record from a door, opaque module, small element or slit (nothing for a null
// pointer or another class): the sizes from the element's operations, its flags as single bytes.
void fillGuestDataRecord(vhGuestData* data, const OdDbObject* object);
