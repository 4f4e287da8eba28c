#pragma once
// The walls as the region geometry sees them (WallOwnerServices): the planar layer sits below the
// elements and asks through this implementation, installed once for the process.

#include <vector>

#include "geometry/planar/wall_owner_services.h"
#include "od/base/OdArray.h"
#include "od/db/OdDbObjectId.h"

// The region geometry's records of the guests: each id that opens, with its structure number and
// position; an object that is no guest raises the wrong-class error.
std::vector<PlanarGuestData> planarGuestsOf(const OdDbObjectIdArray& ids);

// Installs the elements' implementation for the process (registerElementClasses calls it).
void installElementWallOwnerServices();
