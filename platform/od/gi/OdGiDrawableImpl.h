#pragma once
// OdGiDrawableImpl<T>: default bodies for a drawable class: no attributes, nothing drawn, not
// persistent, no id, and a stored cache node. Transient overlays derive from it.

#include "od/gi/OdGiDrawable.h"

template <class T = OdGiDrawable>
class OdGiDrawableImpl : public T {
public:
  OdUInt32 setAttributes(OdGiDrawableTraits*) const override { return 0; }
  bool worldDraw(OdGiWorldDraw*) const override { return false; }
  void viewportDraw(OdGiViewportDraw*) const override {}
  bool isPersistent() const override { return false; }
  OdDbStub* id() const override { return nullptr; }
  void setGsNode(OdGsCache* pGsNode) override { m_gsNode = pGsNode; }
  OdGsCache* gsNode() const override { return m_gsNode; }

private:
  OdGsCache* m_gsNode = nullptr;
};
