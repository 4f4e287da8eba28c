/*
 * Starts the platform around one writer callback, turns its OdError into a message and status 1,
 * and stops the platform afterwards.
 */
#include "platform_run.h"

#include <cstdio>

#include "od/base/OdError.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdStaticRxObject.h"

int vhsample::runOnPlatform(const std::function<void(OdDbHostAppServices& host)>& write) {
  ExSystemServices system;
  OdStaticRxObject<ExHostAppServices> host;
  host.disableOutput(true);
  odInitialize(&system);
  odEntsInitialize();
  int status = 0;
  try {
    write(host);
  } catch (const OdError& e) {
    std::fprintf(stderr, "vhsample: %s\n", e.description().toUtf8().c_str());
    status = 1;
  }
  // Reached after a caught OdError too, once write's own locals are destroyed.
  odUninitialize();
  return status;
}
