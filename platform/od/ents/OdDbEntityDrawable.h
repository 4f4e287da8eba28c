#pragma once
// An entity as a drawable of the graphics layer, resident in a database or not: labels,
// previews and markers draw entities that never enter the drawing, and a block reference draws
// the entities of its block, each through geometry().draw() so that the device applies the
// entity's own layer, colour, linetype, lineweight and transparency (ByBlock taking the
// container's) and calls viewportDraw when worldDraw asks for it.
//
// The drawable borrows the entity: the entity must outlive it. Typical use is on the stack:
//   OdStaticRxObject<OdDbEntityDrawable> d(pLabel.get());
//   pWd->geometry().draw(&d);
// or odDrawEntity(pWd->geometry(), pLabel), which does just that.

#include "od/db/OdDbEntity.h"
#include "od/gi/OdGiDrawableImpl.h"

class OdGiGeometry;

class OdDbEntityDrawable : public OdGiDrawableImpl<> {
public:
  explicit OdDbEntityDrawable(const OdDbEntity* pEntity = nullptr) : m_entity(pEntity) {}
  void setEntity(const OdDbEntity* pEntity) { m_entity = pEntity; }
  const OdDbEntity* entity() const { return m_entity; }

  // The entity's properties as traits; an entity without a layer (a transient one made without
  // database defaults) draws on the layer of what draws it.
  OdUInt32 setAttributes(OdGiDrawableTraits* pTraits) const override;
  bool worldDraw(OdGiWorldDraw* pWd) const override;
  void viewportDraw(OdGiViewportDraw* pVd) const override;
  // A resident entity is named by its id, so that a selection through a block reference finds it.
  bool isPersistent() const override;
  OdDbStub* id() const override;
  // The entity's classes are reached through the drawable.
  OdRxObject* queryX(const OdRxClass* pClass) const override;
  const OdRxObject* drawnObject() const override { return m_entity; }

private:
  const OdDbEntity* m_entity;
};

// Draws the entity as a nested drawable of geometry; nothing for a null entity.
void odDrawEntity(OdGiGeometry& geometry, const OdDbEntity* pEntity);
