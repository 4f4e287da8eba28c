#pragma once
// Database objects as drawables for the device: an entity (its layer, colour, linetype,
// lineweight and transparency become the traits, then it draws itself) and a block record
// whose entities are drawn nested inside it, in the block's order. Both are persistent: a
// selection names them by id. An entity's drawable answers queryX through its entity, so that a
// class of the entity is reached from the drawable a vectorizer is handed; odgsEntityOf gives
// the entity itself (for the interfaces of the engine's entities that are no runtime classes).

#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"
#include "od/gi/OdGiDrawableImpl.h"

class GsDbEntityDrawable : public OdGiDrawableImpl<> {
public:
  void setEntity(const OdDbObjectId& id) { m_id = id; }
  OdUInt32 setAttributes(OdGiDrawableTraits* pTraits) const override;
  bool worldDraw(OdGiWorldDraw* pWd) const override;
  void viewportDraw(OdGiViewportDraw* pVd) const override;
  bool isPersistent() const override { return true; }
  OdDbStub* id() const override { return m_id; }
  // The entity's answer (the drawable's own classes first).
  OdRxObject* queryX(const OdRxClass* pClass) const override;
  // The entity, opened for read; null when it is gone.
  OdDbEntityPtr entity() const;

private:
  OdDbObjectId m_id;
};

class GsDbBlockDrawable : public OdGiDrawableImpl<> {
public:
  void setBlock(const OdDbObjectId& id) { m_id = id; }
  OdUInt32 setAttributes(OdGiDrawableTraits*) const override { return kDrawableIsCompoundObject; }
  bool worldDraw(OdGiWorldDraw* pWd) const override;
  // Draws the entities with these ids as worldDraw draws the block's, in the order given: a
  // view that knows which of them changed draws those alone.
  void drawEntities(OdGiWorldDraw* pWd, const std::vector<OdDbStub*>& ids) const;
  bool isPersistent() const override { return true; }
  OdDbStub* id() const override { return m_id; }

private:
  OdDbObjectId m_id;
};

// The entity a vectorized drawable draws, open for read while the answer is held: a
// GsDbEntityDrawable's entity, else the drawable's drawnObject when that is an entity; null
// otherwise.
OdDbEntityPtr odgsEntityOf(const OdGiDrawable* pDrawable);
