#include "elements/vh_level_host.h"

#include "od/db/OdDbDatabase.h"

VhLevelHost* levelHostOf(const OdDbDatabase* pDb) {
  const auto* provider = dynamic_cast<const VhLevelHostProvider*>(pDb);
  return provider ? provider->levelHost() : nullptr;
}
