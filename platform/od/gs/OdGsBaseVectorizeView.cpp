/*
 * Holds the root drawables of a view and, at each update, runs them through the vectorizer that
 * the subclass supplies. update hands over viewport, context and render mode first, then brackets
 * the roots between the begin and end of the vectorization. m_updating is set meanwhile: it blocks
 * a nested update and makes getModelToEyeTransform include the transform of the drawable being
 * drawn.
 */
#include "od/gs/OdGsBaseVectorizeView.h"

#include <algorithm>

#include "od/gs/OdGsBaseVectorizeDevice.h"

OdGsBaseVectorizeViewJoin::~OdGsBaseVectorizeViewJoin() {
  if (m_device != nullptr) m_device->forgetView(this);
}

void OdGsBaseVectorizeViewJoin::init(OdGsBaseVectorizeDevice* pDevice, const OdGsClientViewInfo* pInfo) {
  m_device = pDevice;
  if (pInfo != nullptr) m_info = *pInfo;
}

OdGsDevice* OdGsBaseVectorizeViewJoin::device() const { return m_device; }

bool OdGsBaseVectorizeViewJoin::add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) {
  if (pSceneGraph == nullptr) return false;
  for (const Root& r : m_roots)
    if (r.drawable.get() == pSceneGraph) return false;
  m_roots.push_back(Root{pSceneGraph, pModel});
  m_valid = false;
  return true;
}

bool OdGsBaseVectorizeViewJoin::erase(OdGiDrawable* pSceneGraph) {
  auto it = std::find_if(m_roots.begin(), m_roots.end(), [&](const Root& r) { return r.drawable.get() == pSceneGraph; });
  if (it == m_roots.end()) return false;
  m_roots.erase(it);
  m_valid = false;
  return true;
}

bool OdGsBaseVectorizeViewJoin::deviceRect(OdGsDCRect& rect) const {
  if (m_device == nullptr) return false;
  OdGsDCRect r;
  // A size set as (0, 1000) and (1000, 0) comes back from getSize unchanged and leaves here as x 0
  // to 1000, y 0 to 1000.
  m_device->getSize(r);
  // A rectangle whose y (or x) runs the other way covers the same pixels.
  rect = OdGsDCRect(std::min(r.m_min.x, r.m_max.x), std::max(r.m_min.x, r.m_max.x), std::min(r.m_min.y, r.m_max.y),
                    std::max(r.m_min.y, r.m_max.y));
  return true;
}

OdGeMatrix3d OdGsBaseVectorizeViewJoin::getModelToEyeTransform() const {
  const OdGeMatrix3d toEye = viewingMatrix();
  if (!m_updating) return toEye;
  // The vectorizer's matrix applies first, model to world, then the camera's, world to eye.
  return toEye * const_cast<OdGsBaseVectorizeViewJoin*>(this)->vectorizer().getModelToWorldTransform();
}

void OdGsBaseVectorizeViewJoin::update() {
  if (m_updating) return;  // a drawable that updates its own view draws nothing twice
  OdGsBaseVectorizer& v = vectorizer();
  // Has to precede beginViewVectorization, which may derive the output transform from this
  // viewport.
  v.attachViewport(this, nullptr);
  v.setGiContext(m_device != nullptr ? m_device->userGiContext() : nullptr);
  v.setRenderMode(mode());
  // The roots of this update, held while they draw: a drawable may erase itself.
  const std::vector<Root> roots = m_roots;
  m_updating = true;
  try {
    v.beginViewVectorization();
    for (const Root& r : roots) v.doDraw(0, r.drawable.get());
    v.endViewVectorization();
  } catch (...) {
    // Left set, the flag would make every later update return at once.
    m_updating = false;
    throw;
  }
  m_updating = false;
  m_valid = true;
}
