#pragma once
// The device's graphics model: its render type, a generation counter for changes anywhere in
// its drawables and a stamp per root drawable told of a change of its own; views record a root
// of the model again when either moved on since they recorded it.

#include <unordered_map>

#include "od/base/OdTypes.h"
#include "od/gs/OdGsModel.h"

class GsGlModel : public OdGsModel {
public:
  void setRenderType(RenderType renderType) override { m_renderType = renderType; }
  RenderType renderType() const override { return m_renderType; }
  void setVisualStyle(OdDbStub* visualStyleId) override {
    m_visualStyle = visualStyleId;
    ++m_generation;
  }
  OdDbStub* visualStyle() const override { return m_visualStyle; }
  void invalidate(InvalidationHint) override { ++m_generation; }
  void invalidate(OdGsView*) override { ++m_generation; }
  // Without a parent the drawable is taken for a root of its own: only its record goes. A
  // drawable inside another may sit anywhere in a root, so every root of the model goes.
  void onModified(OdGiDrawable* pModified, OdGiDrawable* pParent) override { changed(pModified, pParent); }
  void onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent) override { changed(pAdded, pParent); }
  void onErased(OdGiDrawable* pErased, OdGiDrawable* pParent) override { changed(pErased, pParent); }

  // Moves on with every change inside the model's drawables.
  OdUInt64 generation() const { return m_generation; }
  // Moves on with every change reported of the root drawable itself (0 before the first).
  OdUInt64 stampOf(const OdGiDrawable* root) const {
    auto it = m_rootStamps.find(root);
    return it == m_rootStamps.end() ? 0 : it->second;
  }

private:
  void changed(const OdGiDrawable* drawable, const OdGiDrawable* parent) {
    if (parent != nullptr || drawable == nullptr) ++m_generation;
    else m_rootStamps[drawable] = ++m_stamps;
  }

  RenderType m_renderType = kMain;
  OdDbStub* m_visualStyle = nullptr;
  OdUInt64 m_generation = 1;
  OdUInt64 m_stamps = 0;
  // Keys are only compared, never followed: a drawable gone leaves a stale entry behind.
  std::unordered_map<const OdGiDrawable*, OdUInt64> m_rootStamps;
};
