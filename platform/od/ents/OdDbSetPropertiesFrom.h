#pragma once
// Copies the common entity properties (layer, colour, linetype and its scale, lineweight,
// transparency, visibility) from one entity to another; the target must be writable.

class OdDbEntity;

void odDbSetPropertiesFrom(OdDbEntity* pTarget, const OdDbEntity* pSource, bool doSubents = true);
