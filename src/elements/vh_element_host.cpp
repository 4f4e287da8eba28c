/*
 * Finds a database's element host by a run-time cast; a null database casts to null.
 */
#include "elements/vh_element_host.h"

#include "od/db/OdDbDatabase.h"

VhElementHost* elementHostOf(const OdDbDatabase* pDb) {
  const auto* provider = dynamic_cast<const VhElementHostProvider*>(pDb);
  return provider ? provider->elementHost() : nullptr;
}
