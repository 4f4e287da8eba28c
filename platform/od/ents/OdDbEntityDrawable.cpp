/*
 * Forwards what the graphics layer asks of a drawable to the borrowed entity; odDrawEntity wraps
 * an entity in a temporary drawable for a single draw call.
 */
#include "od/ents/OdDbEntityDrawable.h"

#include "od/gi/OdGiEntityTraits.h"
#include "od/gi/OdGiGeometry.h"
#include "od/rx/OdStaticRxObject.h"

OdUInt32 OdDbEntityDrawable::setAttributes(OdGiDrawableTraits* pTraits) const {
  return odGiApplyEntityTraits(m_entity, pTraits);
}

bool OdDbEntityDrawable::worldDraw(OdGiWorldDraw* pWd) const { return !m_entity || m_entity->worldDraw(pWd); }

void OdDbEntityDrawable::viewportDraw(OdGiViewportDraw* pVd) const {
  if (m_entity) m_entity->viewportDraw(pVd);
}

bool OdDbEntityDrawable::isPersistent() const { return m_entity && m_entity->isPersistent(); }

// isPersistent() is false for a null entity too, so m_entity is not dereferenced without one.
OdDbStub* OdDbEntityDrawable::id() const { return isPersistent() ? static_cast<OdDbStub*>(m_entity->objectId()) : nullptr; }

OdRxObject* OdDbEntityDrawable::queryX(const OdRxClass* pClass) const {
  // The drawable answers first, so a class that both support yields the drawable and not the
  // entity.
  if (OdRxObject* own = OdGiDrawableImpl<>::queryX(pClass)) return own;
  return m_entity != nullptr ? m_entity->queryX(pClass) : nullptr;
}

void odDrawEntity(OdGiGeometry& geometry, const OdDbEntity* pEntity) {
  if (!pEntity) return;
  OdStaticRxObject<OdDbEntityDrawable> drawable(pEntity);
  geometry.draw(&drawable);
}
