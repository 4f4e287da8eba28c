#pragma once
// OdGiDrawable: anything the graphics system can draw: database entities wrapped for drawing,
// and the engine's transient overlays. setAttributes answers the attribute flags; worldDraw
// draws what does not depend on the view and answers false when viewportDraw must add more.

#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

struct OdDbStub;
class OdGiDrawableTraits;
class OdGiWorldDraw;
class OdGiViewportDraw;
class OdGsCache;

class OdGiDrawable : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiDrawable);

  enum SetAttributesFlags : OdUInt32 {
    kDrawableNone = 0,
    kDrawableIsAnEntity = 1,
    kDrawableUsesNesting = 2,
    kDrawableIsCompoundObject = 4,
    kDrawableViewIndependentViewportDraw = 8,
    kDrawableIsInvisible = 16,
    kDrawableHasAttributes = 32,
    kDrawableRegenTypeDependantGeometry = 64,
    kDrawableIsDimension = 128 + 4 + 2,
    kDrawableRegenDraw = 256,  // drawn again at every update, never cached
    kDrawableStandardDisplaySingleLOD = 512,
    kDrawableShadedDisplaySingleLOD = 1024,
    kDrawableViewDependentViewportDraw = 2048,
    kDrawableBlockDependentViewportDraw = 4096,
    kDrawableIsExternalReference = 8192,
    kDrawableNotPlottable = 16384,
  };

  enum DrawableType { kGeometry = 0, kDistantLight = 1, kPointLight = 2, kSpotLight = 3, kAmbientLight, kSolidBackground,
                      kGradientBackground, kImageBackground, kGroundPlaneBackground, kViewport, kWebLight,
                      kSkyBackground, kImageBasedLightingBackground };

  virtual OdUInt32 setAttributes(OdGiDrawableTraits* pTraits) const = 0;
  virtual bool worldDraw(OdGiWorldDraw* pWd) const = 0;
  virtual void viewportDraw(OdGiViewportDraw* pVd) const = 0;
  // A database-resident drawable has an id; transient ones answer null.
  virtual bool isPersistent() const = 0;
  virtual OdDbStub* id() const = 0;
  virtual DrawableType drawableType() const { return kGeometry; }
  // The object this drawable draws: itself, or the entity a stand-in drawable draws for (so a
  // vectorizer reaches the entity's own interfaces from what it is handed); the stand-in keeps
  // it open while it draws.
  virtual const OdRxObject* drawnObject() const { return this; }
  virtual OdUInt32 viewportDrawLogicalFlags(OdGiViewportDraw*) const { return 0; }
  // The cache node the graphics system keeps for this drawable; unused by this device.
  virtual void setGsNode(OdGsCache* pGsNode) = 0;
  virtual OdGsCache* gsNode() const = 0;
};

using OdGiDrawablePtr = OdSmartPtr<OdGiDrawable>;
