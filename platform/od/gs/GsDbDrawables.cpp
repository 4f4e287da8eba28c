/*
 * Draws entities and blocks from their ids, opening the database object anew in each call instead
 * of holding it between calls. A block hands its entities one at a time to the geometry through a
 * single entity drawable, which then forwards the drawing calls to the entity it opens.
 */
#include "od/gs/GsDbDrawables.h"

#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/gi/OdGiEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// Null when the id yields no entity; the drawing methods test for that.
OdDbEntityPtr openEntity(const OdDbObjectId& id) { return OdDbEntity::cast(id.openObject().get()); }

}  // namespace

OdUInt32 GsDbEntityDrawable::setAttributes(OdGiDrawableTraits* pTraits) const {
  return odGiApplyEntityTraits(openEntity(m_id).get(), pTraits);
}

OdRxObject* GsDbEntityDrawable::queryX(const OdRxClass* pClass) const {
  if (OdRxObject* own = OdGiDrawableImpl<>::queryX(pClass)) return own;
  OdDbEntityPtr e = openEntity(m_id);
  return e.isNull() ? nullptr : e->queryX(pClass);
}

OdDbEntityPtr GsDbEntityDrawable::entity() const { return openEntity(m_id); }

OdDbEntityPtr odgsEntityOf(const OdGiDrawable* pDrawable) {
  if (pDrawable == nullptr) return {};
  // An entity is open for as long as a pointer to it is held: this one opens it for the caller.
  if (const auto* byId = dynamic_cast<const GsDbEntityDrawable*>(pDrawable)) return byId->entity();
  return OdDbEntity::cast(pDrawable->drawnObject());
}

bool GsDbEntityDrawable::worldDraw(OdGiWorldDraw* pWd) const {
  OdDbEntityPtr e = openEntity(m_id);
  // An entity that cannot be opened counts as completely drawn, so it does not ask for a
  // viewportDraw.
  return e.isNull() || e->worldDraw(pWd);
}

void GsDbEntityDrawable::viewportDraw(OdGiViewportDraw* pVd) const {
  OdDbEntityPtr e = openEntity(m_id);
  if (!e.isNull()) e->viewportDraw(pVd);
}

bool GsDbBlockDrawable::worldDraw(OdGiWorldDraw* pWd) const {
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::cast(m_id.openObject().get());
  if (block.isNull()) return true;
  // One drawable serves the whole loop and its id is overwritten at each step, so its address does
  // not identify an entity after draw returns.
  OdStaticRxObject<GsDbEntityDrawable> entity;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    if (pWd->regenAbort()) break;
    entity.setEntity(it->objectId());
    pWd->geometry().draw(&entity);
  }
  return true;
}

// The ids are drawn as given, without a check that they belong to this block; an abort leaves the
// rest undrawn.
void GsDbBlockDrawable::drawEntities(OdGiWorldDraw* pWd, const std::vector<OdDbStub*>& ids) const {
  OdStaticRxObject<GsDbEntityDrawable> entity;
  for (OdDbStub* id : ids) {
    if (pWd->regenAbort()) break;
    entity.setEntity(OdDbObjectId(id));
    pWd->geometry().draw(&entity);
  }
}
