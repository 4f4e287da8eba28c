/*
 * Puts an overlay into a graphics view, takes it out again and supplies pixel measures and colour
 * conversions for drawing. The add methods hand the view a plain pointer to the overlay and
 * remember the view, which isShown depends on. The destructor does not erase the overlay from a
 * view, so removeFromView has to come first.
 */
#include "views/vh_drawable_base.h"

#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsDevice.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/OdGsView.h"
#include "views/view_tolerances.h"

VhDrawableBase::~VhDrawableBase() {
  gsModel_.release();
  setGsNode(nullptr);
}

OdUInt32 VhDrawableBase::setAttributes(OdGiDrawableTraits*) const {
  return kDrawableIsAnEntity | kDrawableRegenDraw;
}

void VhDrawableBase::viewportDraw(OdGiViewportDraw* vd) const {
  if (vd != nullptr) subViewportDraw(vd);
}

bool VhDrawableBase::addToView(OdGsView* gsView, OdGsModel::RenderType renderType) {
  if (gsView == nullptr) return false;
  // A model from an earlier add is reused, and the render type then has no effect. Without a
  // device the overlay is added with no model.
  if (gsModel_.isNull() && gsView->device() != nullptr) {
    gsModel_ = gsView->device()->createModel();
    if (!gsModel_.isNull()) gsModel_->setRenderType(renderType);
  }
  gsView->add(this, gsModel_.get());
  gsView_ = gsView;
  return true;
}

bool VhDrawableBase::addToViewWithModel(OdGsView* gsView, OdGsLayoutHelper* helper) {
  if (gsView == nullptr) return false;
  // Replaces any model held so far; without a helper the overlay is added with none.
  gsModel_ = helper != nullptr ? OdGsModelPtr(helper->gsModel()) : OdGsModelPtr();
  gsView->add(this, gsModel_.get());
  gsView_ = gsView;
  return true;
}

void VhDrawableBase::removeFromView(OdGsView* gsView) {
  if (gsView != nullptr) gsView->erase(this);
  gsModel_.release();
  // Removal from a view other than the remembered one still drops the model but keeps the
  // remembered view.
  if (gsView == gsView_) gsView_ = nullptr;
}

OdGeVector2d VhDrawableBase::pixelSize(const OdGiViewportDraw& vd) const {
  OdGePoint2d density;
  vd.viewport().getNumPixelsInUnitSquare(vd.viewport().getCameraLocation(), density, true);
  return OdGeVector2d(density.x > 0.0 ? 1.0 / density.x : kVhFallbackPixelSize,
                      density.y > 0.0 ? 1.0 / density.y : kVhFallbackPixelSize);
}

void VhDrawableBase::invalidate() {
  if (!gsModel_.isNull()) gsModel_->onModified(this, nullptr);
}

OdCmEntityColor overlayColorOf(OdUInt32 word) {
  return OdCmEntityColor(OdUInt8(word & 0xFF), OdUInt8((word >> 8) & 0xFF), OdUInt8((word >> 16) & 0xFF));
}

OdUInt32 overlayColorWord(const OdCmEntityColor& color) {
  // Green (0, 255, 0) gives 0xFF00FF00; overlayColorOf ignores the top byte.
  return 0xFF000000u | OdUInt32(color.red()) | (OdUInt32(color.green()) << 8) | (OdUInt32(color.blue()) << 16);
}

double overlayPixelDensity(const OdGiViewportDraw& vd) {
  OdGePoint2d density;
  vd.viewport().getNumPixelsInUnitSquare(OdGePoint3d::kOrigin, density, true);
  return density.x;
}
