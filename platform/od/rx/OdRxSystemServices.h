#pragma once
// OdRxSystemServices: what the host gives the platform at odInitialize. The base only receives
// the reports of modules that fail to load; the database layer's system services derive from it
// and add file access.

#include "od/base/OdString.h"

class OdRxSystemServices {
public:
  OdRxSystemServices() = default;
  virtual ~OdRxSystemServices() = default;

  // A module failed to load (in a load that was not silent) or to unload. The default writes
  // one line to stderr.
  virtual void reportModuleError(const OdString& moduleName, const OdString& reason);
};

// The services given to odInitialize; null while the platform is not initialised.
OdRxSystemServices* odrxSystemServices();
