#pragma once
// VhArchDbDatabase: the drawing database of a building document. It adds no data to its base;
// its class lets code that holds only an entity's database find the building document again,
// and it answers the levels' and the elements' question for their host.

#include "document/vh_base_db_database.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_host.h"

class VhArchDoc;

class VhArchDbDatabase : public VhBaseDbDatabase, public VhLevelHostProvider, public VhElementHostProvider {
public:
  ODRX_DECLARE_MEMBERS(VhArchDbDatabase);

  // The building document (null while none owns the database).
  VhLevelHost* levelHost() const override;
  VhElementHost* elementHost() const override;

  // The building document of a database; null for another database or one without document.
  static VhArchDoc* archDocument(const OdDbDatabase* pDb);
};
