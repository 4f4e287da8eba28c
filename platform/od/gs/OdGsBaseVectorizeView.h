#pragma once
// The views of a vectorize device (OdGsBaseVectorizeDevice): a camera, a render mode and the
// root drawables in the order they were added, drawn through a vectorizer at every update of
// the device, with nothing kept between updates and nothing culled (a 1 x 1 field at the origin
// still vectorizes a model far away). OdGsBaseVectorizeViewJoin joins a view to a vectorizer
// its subclass names; OdGsBaseVectorizeViewDef is the view that is its own vectorizer, the base
// of a view that routes what it vectorizes into an output of its own (a geometry simplifier
// beside it, say).
//
// During an update the vectorizer is given the view as its viewport, with no viewport record
// (elements draw the form they show in a view of no document view: their 3D one), the device's
// graphics context and the view's render mode; then beginViewVectorization, doDraw(0, root) for
// each root, endViewVectorization.

#include <vector>

#include "od/gi/OdGiDrawable.h"
#include "od/gs/GsViewBase.h"
#include "od/gs/OdGsBaseVectorizer.h"

class OdGsBaseVectorizeDevice;

class OdGsBaseVectorizeViewJoin : public GsViewBase {
public:
  OdGsBaseVectorizeViewJoin() = default;
  ~OdGsBaseVectorizeViewJoin() override;
  OdGsBaseVectorizeViewJoin(const OdGsBaseVectorizeViewJoin&) = delete;
  OdGsBaseVectorizeViewJoin& operator=(const OdGsBaseVectorizeViewJoin&) = delete;

  // By the device that makes the view.
  void init(OdGsBaseVectorizeDevice* pDevice, const OdGsClientViewInfo* pInfo);
  // The device is going: the view forgets it.
  void detachDevice() { m_device = nullptr; }
  // Vectorizes every root once.
  virtual void update();

  // The vectorizer this view draws through.
  virtual OdGsBaseVectorizer& vectorizer() = 0;

  // OdGsView
  OdGsDevice* device() const override;
  bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) override;
  bool erase(OdGiDrawable* pSceneGraph) override;
  void eraseAll() override { m_roots.clear(); }
  OdUInt32 numRootDrawables() const override { return static_cast<OdUInt32>(m_roots.size()); }
  void invalidate() override { m_valid = false; }
  void invalidate(const OdGsDCRect&) override { invalidate(); }
  bool isValid() const override { return m_valid; }
  // Nothing is kept to select from: the reactor hears of nothing.
  void select(const OdGsDCPoint*, int, OdGsSelectionReactor*, SelectionMode = kCrossing) override {}

  // OdGiViewport: the model transform of the drawable being drawn.
  OdGeMatrix3d getModelToEyeTransform() const override;

protected:
  bool deviceRect(OdGsDCRect& rect) const override;

private:
  struct Root {
    OdGiDrawablePtr drawable;
    OdGsModelPtr model;
  };
  OdGsBaseVectorizeDevice* m_device = nullptr;
  std::vector<Root> m_roots;
  bool m_valid = false;
  bool m_updating = false;
};

class OdGsBaseVectorizeViewDef : public OdGsBaseVectorizeViewJoin, public OdGsBaseVectorizer {
public:
  OdGsBaseVectorizer& vectorizer() override { return *this; }
  // One answer for both bases: the view's camera.
  OdGeMatrix3d getEyeToWorldTransform() const override { return OdGsBaseVectorizeViewJoin::getEyeToWorldTransform(); }
};
