#pragma once
// The front of the building data export: the host's request read by byte, the root record
// (kind 38) with the room chain and the roof-slope chain, and the shadow store's export copy
// refreshed in one transaction around the whole build when shadow data are asked for.

#include "vhcad/vh_entity_data.h"

class VhBuildingDataHost;

// The tree the host then owns. A failure or a cancel frees whatever was made, rolls the store's
// transaction back and passes on; the boundary answers null then.
vhEntityData* getBuildingData(VhBuildingDataHost& host, const char* request);
