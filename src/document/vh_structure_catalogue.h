#pragma once
// The document's structure catalogue: the host's thermal structures and shadow structures, each
// in its keyed map, loaded once from the host's record chains when the document is created and
// recoloured by the host later. Loading asks the drawing's architecture settings for the colours
// of structures that have none yet, so every structure keeps its colours across loads.

#include <cstdint>

#include "document/thermal_structure_map.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_building.h"

// What the catalogue reads of its document.
class StructureCatalogueOwner {
public:
  virtual OdDbObjectId archSettingsId() const = 0;
  virtual const vhDocOptions& options() const = 0;

protected:
  ~StructureCatalogueOwner() = default;
};

struct VhStructureCatalogue {
  ThermStructureMap thermal;
  ShadowStructureMap shadows;
  StructureCatalogueOwner* owner = nullptr;
};

// Fills the records' colour fields and builds one structure per record, in (kind, code) order
// with chain order breaking ties; the first record of a key stays. False with
// "LoadThermStructures: " and the reason in errorBuffer; a chain that returns to a record it
// passed, or a value that is not finite, is refused before anything is loaded.
bool LoadThermStructures(VhStructureCatalogue& catalogue, vhThermStructureData* first, vhChar* errorBuffer);
// New colours for the structures the catalogue holds; a scheme index of 0 or 1 becomes the
// settings' scheme, a negative one changes nothing, any other is refused before any change.
bool UpdateThermStructures(VhStructureCatalogue& catalogue, const vhThermStructureData* first,
                           std::int8_t colorSchemeIndex, vhChar* errorBuffer);
bool LoadShadowStructures(VhStructureCatalogue& catalogue, const vhShadowStructureData* first,
                          vhChar* errorBuffer);
