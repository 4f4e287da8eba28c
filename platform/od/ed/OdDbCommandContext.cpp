/*
 * Narrows what the base context holds, its database and its user input, to the drawing database
 * kinds.
 */
#include "od/ed/OdDbCommandContext.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbUserIO.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbCommandContext, OdEdCommandContext);

OdDbDatabase* OdDbCommandContext::database() {
  OdDbDatabase* db = OdDbDatabase::cast(baseDatabase()).get();
  if (!db) throw OdError(eNoDatabase);
  return db;
}

OdDbUserIO* OdDbCommandContext::dbUserIO() { return dynamic_cast<OdDbUserIO*>(userIO()); }

// database() throws before create() is reached, so the formatter never starts from a null
// database.
OdDbUnitsFormatterPtr OdDbCommandContext::unitsFormatter() { return OdDbUnitsFormatter::create(database()); }
