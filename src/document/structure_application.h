#pragma once
// The building elements against the document's structure catalogue: re-applying it (numbers
// that name no structure become -1, values copied from a structure are copied again) and
// checking it (a marker for each reference the catalogue lacks). The classes are tried in one
// order and the first that matches decides; the element classes join that order as they come.

#include "document/vh_structure_catalogue.h"
#include "od/db/OdDbEntity.h"
#include "vhcad/vh_building.h"

class VhEntityDataList;

// Upgrades the entity to write access when it is of a listed class and applies the catalogue;
// the pointer is released (null afterwards). Entities of other classes are released unchanged.
void applyStructuresToEntity(const VhStructureCatalogue& catalogue, OdDbEntityPtr& entity);

// Appends the entity's markers to out. A marker that cannot be made frees those of this entity
// and raises "strVhCadErrMemoryAllocFailed".
void checkEntityStructures(const VhStructureCatalogue& catalogue, const OdDbEntity* entity,
                           const vhDocOptions& options, VhEntityDataList& out);
