#pragma once
// The class of the object an id names, read without opening it: no open lock is taken, no
// reference held and nothing notified, so scans that pick the objects of one class out of a whole
// drawing can run on many threads at once without meeting on the other objects' locks.

#include "od/db/OdDbObjectId.h"

class OdRxClass;

// Null for a null id and for an id that names no object; an erased object keeps its class.
OdRxClass* odDbObjectClassOf(const OdDbObjectId& id) noexcept;
