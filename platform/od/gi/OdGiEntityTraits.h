#pragma once
// The traits an entity draws with: its layer, colour, linetype, lineweight and transparency,
// then what the entity itself sets. Shared by every drawable that stands for an entity, resident
// in a database or not.

#include "od/base/OdTypes.h"

class OdDbEntity;
class OdGiDrawableTraits;

// Applies the entity's properties to the traits and answers the drawable flags (an entity; and
// invisible when the entity is). An entity without a layer keeps the layer of what draws it.
OdUInt32 odGiApplyEntityTraits(const OdDbEntity* pEntity, OdGiDrawableTraits* pTraits);
