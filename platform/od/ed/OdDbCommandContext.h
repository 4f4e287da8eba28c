#pragma once
// OdDbCommandContext: a command context over a drawing database: the database itself (error
// eNoDatabase without one), the database user input and the database's units formatter.

#include "od/ed/OdDbUnitsFormatter.h"
#include "od/ed/OdEdCommandContext.h"

class OdDbDatabase;
class OdDbUserIO;
class OdDbCommandContext;
using OdDbCommandContextPtr = OdSmartPtr<OdDbCommandContext>;

class OdDbCommandContext : public OdEdCommandContext {
public:
  ODRX_DECLARE_MEMBERS(OdDbCommandContext);

  // The base database as a drawing database; throws OdError eNoDatabase when there is none.
  virtual OdDbDatabase* database();
  // The user input as database user input; null when the context's input is not one.
  virtual OdDbUserIO* dbUserIO();
  // The formatter of the database's units; throws OdError eNoDatabase without a database.
  virtual OdDbUnitsFormatterPtr unitsFormatter();
};
