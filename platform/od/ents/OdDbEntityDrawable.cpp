#include "od/ents/OdDbEntityDrawable.h"

#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/rx/OdStaticRxObject.h"

OdUInt32 OdDbEntityDrawable::setAttributes(OdGiDrawableTraits* pTraits) const {
  if (!m_entity) return kDrawableIsInvisible;
  if (auto* t = dynamic_cast<OdGiSubEntityTraits*>(pTraits)) {
    if (!m_entity->layerId().isNull()) t->setLayer(m_entity->layerId());
    t->setTrueColor(m_entity->entityColor());
    t->setLineType(m_entity->linetypeId());
    t->setLineTypeScale(m_entity->linetypeScale());
    t->setLineWeight(m_entity->lineWeight());
    t->setTransparency(m_entity->transparency());
  }
  OdUInt32 flags = kDrawableIsAnEntity | m_entity->setAttributes(pTraits);
  if (m_entity->visibility() == OdDb::kInvisible) flags |= kDrawableIsInvisible;
  return flags;
}

bool OdDbEntityDrawable::worldDraw(OdGiWorldDraw* pWd) const { return !m_entity || m_entity->worldDraw(pWd); }

void OdDbEntityDrawable::viewportDraw(OdGiViewportDraw* pVd) const {
  if (m_entity) m_entity->viewportDraw(pVd);
}

bool OdDbEntityDrawable::isPersistent() const { return m_entity && m_entity->isPersistent(); }

OdDbStub* OdDbEntityDrawable::id() const { return isPersistent() ? static_cast<OdDbStub*>(m_entity->objectId()) : nullptr; }

void odDrawEntity(OdGiGeometry& geometry, const OdDbEntity* pEntity) {
  if (!pEntity) return;
  OdStaticRxObject<OdDbEntityDrawable> drawable(pEntity);
  geometry.draw(&drawable);
}
