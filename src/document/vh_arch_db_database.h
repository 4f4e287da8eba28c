#pragma once
// VhArchDbDatabase: the drawing database of a building document. It adds nothing to its base;
// its class lets code that holds only an entity's database find the building document again.

#include "document/vh_base_db_database.h"

class VhArchDoc;

class VhArchDbDatabase : public VhBaseDbDatabase {
public:
  ODRX_DECLARE_MEMBERS(VhArchDbDatabase);

  // The building document of a database; null for another database or one without document.
  static VhArchDoc* archDocument(const OdDbDatabase* pDb);
};
