/*
 * Loads an entity's stored properties into the traits, then lets the entity add its own, and
 * returns the combined flags.
 */
#include "od/gi/OdGiEntityTraits.h"

#include "od/db/OdDbEntity.h"
#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiSubEntityTraits.h"

OdUInt32 odGiApplyEntityTraits(const OdDbEntity* pEntity, OdGiDrawableTraits* pTraits) {
  if (!pEntity) return OdGiDrawable::kDrawableIsInvisible;
  if (auto* t = dynamic_cast<OdGiSubEntityTraits*>(pTraits)) {
    if (!pEntity->layerId().isNull()) t->setLayer(pEntity->layerId());
    t->setTrueColor(pEntity->entityColor());
    t->setLineType(pEntity->linetypeId());
    t->setLineTypeScale(pEntity->linetypeScale());
    t->setLineWeight(pEntity->lineWeight());
    t->setTransparency(pEntity->transparency());
  }
  // This call comes after the properties so that what the entity sets wins; it runs even when the
  // traits are null or of another kind.
  OdUInt32 flags = OdGiDrawable::kDrawableIsAnEntity | pEntity->setAttributes(pTraits);
  if (pEntity->visibility() == OdDb::kInvisible) flags |= OdGiDrawable::kDrawableIsInvisible;
  return flags;
}
