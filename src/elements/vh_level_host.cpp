/*
 * Finds the level host and a level's content from the database alone; a database that is no
 * provider yields null throughout.
 */
#include "elements/vh_level_host.h"

#include "od/db/OdDbDatabase.h"

VhLevelHost* levelHostOf(const OdDbDatabase* pDb) {
  const auto* provider = dynamic_cast<const VhLevelHostProvider*>(pDb);
  return provider ? provider->levelHost() : nullptr;
}

VhLevelContent* levelContentOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  if (levelId.isNull()) return nullptr;
  VhLevelHost* host = levelHostOf(pDb);
  return host ? host->levelContent(levelId) : nullptr;
}
