#pragma once
// VhDrawableBase: the base of the views' overlays (grid, north arrow, view cube, orbit control,
// thermal legend). An overlay is a transient root drawable of a graphics view, drawn again at
// every update at a size in screen pixels. Its owner (a view, or whoever made it) keeps it alive;
// reference counting does nothing here, so the overlay must leave every view before it goes.

#include "od/base/OdCmEntityColor.h"
#include "od/ge/OdGeVector2d.h"
#include "od/gi/OdGiDrawableImpl.h"
#include "od/gs/OdGsModel.h"

class OdGiViewportDraw;
class OdGsLayoutHelper;
class OdGsView;

class VhDrawableBase : public OdGiDrawableImpl<OdGiDrawable> {
public:
  VhDrawableBase() = default;
  ~VhDrawableBase() override;
  VhDrawableBase(const VhDrawableBase&) = delete;
  VhDrawableBase& operator=(const VhDrawableBase&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // An entity drawn again at every update, never cached.
  OdUInt32 setAttributes(OdGiDrawableTraits* traits) const override;
  void viewportDraw(OdGiViewportDraw* vd) const override;

  // Adds the overlay to the view with a model of its own (made once, from the view's device, with
  // the render type); remembers the view.
  virtual bool addToView(OdGsView* gsView, OdGsModel::RenderType renderType);
  // Adds the overlay to the view with the layout helper's model (drawn with the drawing).
  virtual bool addToViewWithModel(OdGsView* gsView, OdGsLayoutHelper* helper);
  // Erases the overlay from the view and lets go of its model.
  virtual void removeFromView(OdGsView* gsView);
  // World size of one pixel at the camera (x and y); kVhFallbackPixelSize where the density is
  // not positive.
  virtual OdGeVector2d pixelSize(const OdGiViewportDraw& vd) const;

  // Tells the overlay's model that it changed (nothing without a model).
  void invalidate();

  bool isVisible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  bool isSuppressed() const { return suppressed_; }
  void setSuppressed(bool suppressed) { suppressed_ = suppressed; }
  const OdCmEntityColor& color() const { return color_; }
  void setColor(const OdCmEntityColor& color) { color_ = color; }
  OdGsModel* gsModel() const { return gsModel_.get(); }
  OdGsView* gsView() const { return gsView_; }
  // Visible, not suppressed and in a view: what most overlays need to draw.
  bool isShown() const { return visible_ && !suppressed_ && gsView_ != nullptr; }

protected:
  // The view the overlay acts in, for an overlay that is handed its view before it is drawn.
  void rememberView(OdGsView* gsView) { gsView_ = gsView; }
  // The overlay's own drawing, called at every update of a view it is in.
  virtual void subViewportDraw(OdGiViewportDraw* vd) const = 0;

private:
  OdGsModelPtr gsModel_;
  OdGsView* gsView_ = nullptr;
  bool visible_ = true;
  OdCmEntityColor color_{255, 255, 255};
  bool suppressed_ = false;
};

// The by-colour entity colour of a host colour word (red in the low byte); the word of an
// overlay colour as the host reads it back (0xFF on top).
OdCmEntityColor overlayColorOf(OdUInt32 word);
OdUInt32 overlayColorWord(const OdCmEntityColor& color);
// The viewport's pixel density (x) at the world origin: 0 where it reports none.
double overlayPixelDensity(const OdGiViewportDraw& vd);
