#pragma once
// The shadow subsystem's dictionary data: the maker of its kind (21, the landscape) that the
// document's dictionary data services are bound to, and the landscape a storey keeps.

#include <cstdint>

#include "od/db/OdDbObject.h"
#include "od/db/OdDbObjectId.h"
#include "shadows/vh_shadow_landscape.h"

// A new landscape for kind 21, not yet in a drawing; null for any other kind. eNotRegistered
// while its class is not registered.
OdDbObjectPtr createShadowDicEntityData(std::uint8_t kind);

// The landscape in the extension dictionary of the entity (a level), open for read; null when the
// id is no entity, it has no extension dictionary or no landscape.
VhShadowLandscapePtr getEntityLandscape(const OdDbObjectId& id);
