#include "od/ents/OdDbSetPropertiesFrom.h"

#include "od/base/OdError.h"
#include "od/db/OdDbEntity.h"

void odDbSetPropertiesFrom(OdDbEntity* pTarget, const OdDbEntity* pSource, bool doSubents) {
  if (!pTarget || !pSource) throw OdError(eInvalidInput);
  pTarget->setLayer(pSource->layerId(), doSubents);
  pTarget->setColor(pSource->color(), doSubents);
  pTarget->setLinetype(pSource->linetypeId(), doSubents);
  pTarget->setLinetypeScale(pSource->linetypeScale(), doSubents);
  pTarget->setLineWeight(pSource->lineWeight(), doSubents);
  pTarget->setTransparency(pSource->transparency(), doSubents);
  pTarget->setVisibility(pSource->visibility(), doSubents);
}
