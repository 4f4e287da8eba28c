/*
 * Rejects a null target with eInvalidInput, then forwards to the target's setPropertiesFrom.
 */
#include "od/ents/OdDbSetPropertiesFrom.h"

#include "od/base/OdError.h"
#include "od/db/OdDbEntity.h"

void odDbSetPropertiesFrom(OdDbEntity* pTarget, const OdDbEntity* pSource, bool doSubents) {
  if (!pTarget) throw OdError(eInvalidInput);
  pTarget->setPropertiesFrom(pSource, doSubents);
}
