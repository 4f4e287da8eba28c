/*
 * Keeps an ordered list of views and redraws them on update, each view doing its own vectorizing.
 * The module given by setModule has to be there before createView, which records the new view in
 * m_made but leaves it out of m_views until addView or insertView. m_made holds uncounted
 * pointers, so a dying view reports to forgetView and a dying device detaches the views that
 * remain.
 */
#include "od/gs/OdGsBaseVectorizeDevice.h"

#include <algorithm>

#include "od/base/OdError.h"
#include "od/gs/OdGsBaseModule.h"
#include "od/gs/OdGsBaseVectorizeView.h"
#include "od/gs/OdGsPalette.h"

namespace {
constexpr int kPaletteSize = 256;
}  // namespace

OdGsBaseVectorizeDevice::OdGsBaseVectorizeDevice() : m_properties(odrxCreateRxDictionary()), m_rect(0, 0, 0, 0) {
  m_palette.assign(odcmAcadPalette(0), odcmAcadPalette(0) + kPaletteSize);
}

OdGsBaseVectorizeDevice::~OdGsBaseVectorizeDevice() {
  // Views held by this list alone die here and leave m_made through forgetView, so the loop below
  // meets just the ones somebody else still holds.
  m_views.clear();
  // Views kept elsewhere outlive the device: they forget it.
  for (OdGsBaseVectorizeViewJoin* view : m_made) view->detachDevice();
  m_made.clear();
}

void OdGsBaseVectorizeDevice::setModule(OdGsBaseModule* pModule, bool bitmap) {
  m_module = pModule;
  m_bitmap = bitmap;
}

void OdGsBaseVectorizeDevice::setLogicalPalette(const ODCOLORREF* palette, int numColors) {
  // A longer palette is accepted but cut to its first 256 entries; one of 16 throws before
  // anything changes.
  if (palette == nullptr || numColors < kPaletteSize) throw OdError(eInvalidInput);
  m_palette.assign(palette, palette + kPaletteSize);
  invalidate();
}

const ODCOLORREF* OdGsBaseVectorizeDevice::getLogicalPalette(int& numColors) const {
  numColors = kPaletteSize;
  return m_palette.data();
}

bool OdGsBaseVectorizeDevice::setBackgroundColor(ODCOLORREF color) {
  // Drops the top byte: 0xFF102030 is kept as 0x00102030.
  m_background = color & 0x00FFFFFF;
  invalidate();
  return true;
}

void OdGsBaseVectorizeDevice::onSize(const OdGsDCRect& outputRect) {
  m_rect = outputRect;
  invalidate();
}

void OdGsBaseVectorizeDevice::invalidate() {
  m_valid = false;
  for (const OdGsViewPtr& v : m_views) v->invalidate();
}

void OdGsBaseVectorizeDevice::update(OdGsDCRect* pUpdatedRect) {
  // A view erased by what it draws is held until its drawing ends.
  const std::vector<OdGsViewPtr> views(m_views.begin(), m_views.end());
  for (const OdGsViewPtr& v : views)
    if (auto* view = dynamic_cast<OdGsBaseVectorizeViewJoin*>(v.get())) view->update();
  // Not reached when a view throws, so a failed update does not mark the device valid.
  m_valid = true;
  if (pUpdatedRect != nullptr) *pUpdatedRect = m_rect;
}

OdGsViewPtr OdGsBaseVectorizeDevice::createView(const OdGsClientViewInfo* pViewInfo, bool) {
  OdSmartPtr<OdGsBaseVectorizeViewJoin> view;
  // Without a module the pointer stays null and ends in the same error as a module that makes
  // none.
  if (!m_module.isNull()) view = m_bitmap ? m_module->createBitmapViewObject() : m_module->createViewObject();
  if (view.isNull()) throw OdError(eNotApplicable, OdString("the device's module makes no views"));
  view->init(this, pViewInfo);
  m_made.push_back(view.get());
  return OdGsViewPtr(static_cast<OdGsView*>(view.get()));
}

void OdGsBaseVectorizeDevice::addView(OdGsView* pView) { m_views.add(pView); }
void OdGsBaseVectorizeDevice::insertView(int viewIndex, OdGsView* pView) { m_views.insert(viewIndex, pView); }
bool OdGsBaseVectorizeDevice::eraseView(OdGsView* pView) { return m_views.erase(pView); }
bool OdGsBaseVectorizeDevice::eraseView(int viewIndex) { return m_views.erase(viewIndex); }
OdGsView* OdGsBaseVectorizeDevice::viewAt(int viewIndex) { return m_views.at(viewIndex); }

void OdGsBaseVectorizeDevice::forgetView(OdGsBaseVectorizeViewJoin* view) {
  m_made.erase(std::remove(m_made.begin(), m_made.end(), view), m_made.end());
}
