#pragma once
// The device's graphics model: its render type and a generation counter; views record the
// model's drawables again when the generation moves on.

#include <atomic>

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
  void onModified(OdGiDrawable*, OdGiDrawable*) override { ++m_generation; }
  void onAdded(OdGiDrawable*, OdGiDrawable*) override { ++m_generation; }
  void onErased(OdGiDrawable*, OdGiDrawable*) override { ++m_generation; }

  // Moves on with every change: a modified drawable may be nested anywhere in a root, so every
  // root of the model is recorded again.
  OdUInt64 generation() const { return m_generation; }

private:
  RenderType m_renderType = kMain;
  OdDbStub* m_visualStyle = nullptr;
  OdUInt64 m_generation = 1;
};
