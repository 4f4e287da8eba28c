#pragma once
// A graphics model: the group of drawables a view shows together. Its render type orders it
// against other models: the main model first, then direct, then direct-topmost overlays, each
// drawn over what came before.

#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdGiDrawable;
struct OdDbStub;
class OdGsView;

class OdGsModel : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsModel);

  enum RenderType { kMain = 0, kSprite = 1, kDirect = 2, kHighlight = 3, kHighlightSelection = 4,
                    kDirectTopmost = 5, kContrast = 6, kCount = 7 };
  enum InvalidationHint { kInvalidateIsolines, kInvalidateViewportCache, kInvalidateAll };

  virtual void setRenderType(RenderType renderType) = 0;
  virtual RenderType renderType() const = 0;
  // The visual style (an OdDbVisualStyle's id) the model's drawables are shown in, whatever the
  // view's render mode; null for the view's own.
  virtual void setVisualStyle(OdDbStub* visualStyleId) = 0;
  virtual OdDbStub* visualStyle() const = 0;
  // Everything drawn for this model is drawn again at the next update.
  virtual void invalidate(InvalidationHint hint) = 0;
  virtual void invalidate(OdGsView* pView) = 0;
  // The drawable changed: its recorded graphics are dropped.
  virtual void onModified(OdGiDrawable* pModified, OdGiDrawable* pParent) = 0;
  // Only the drawable's own drawing changed, nothing of it that other drawables draw from: a
  // model that keeps what those drew may keep it. Taken for a change of the drawable otherwise.
  virtual void onGraphicsModified(OdGiDrawable* pModified, OdGiDrawable* pParent) { onModified(pModified, pParent); }
  virtual void onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent) = 0;
  virtual void onErased(OdGiDrawable* pErased, OdGiDrawable* pParent) = 0;
  // The host reports every change of the persistent drawables inside the model's roots (one
  // added, erased, brought back or modified): a view may then learn from the reports alone
  // which of a block's entities to draw again, without walking the others to find those gone
  // or come. Off unless the host says so.
  virtual void setEveryChangeReported(bool reported) { (void)reported; }
  virtual bool everyChangeReported() const { return false; }
};

using OdGsModelPtr = OdSmartPtr<OdGsModel>;
