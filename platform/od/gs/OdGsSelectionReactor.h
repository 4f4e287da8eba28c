#pragma once
// Receives what OdGsView::select hits: one path per drawable, or, where the drawable set
// selection markers, one path per marker hit, the leaf carrying the marker (nested drawables
// name their parents). The path callback answers how the selection goes on; a reactor that
// answers kNotImplemented is told of each hit drawable once through its descriptor instead.
// While a callback runs, the viewport's model-to-eye transforms are those the reported
// drawable was drawn under.

#include "od/base/OdTypes.h"
#include "od/gi/OdGiPathNode.h"

class OdGiViewport;
class OdGiDrawable;
struct OdDbStub;

// A hit drawable as the descriptor callback sees it: its id (persistent drawables) or its
// object (transient ones), the descriptor of the drawable it was drawn inside (null at the top),
// and flags the reactor may set.
struct OdGiDrawableDesc {
  // Set by the reactor: the drawable is not offered again in this selection.
  static constexpr OdUInt32 kSkipDrawable = 0x20;

  const OdGiDrawableDesc* pParent = nullptr;
  OdDbStub* persistId = nullptr;
  const OdGiDrawable* pTransientDrawable = nullptr;
  mutable OdUInt32 markToSkipFlags = 0;
};

class OdGsSelectionReactor {
public:
  enum Result : OdUInt32 {
    kContinue = 0,
    kBreak = 1,
    // The rest of this drawable: its other markers and what is drawn nested in it.
    kSkipDrawable = 2,
    // Report descriptors instead of paths.
    kNotImplemented = 0x80000000u
  };

  virtual ~OdGsSelectionReactor() = default;
  virtual OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) = 0;
  // Whether the reactor took the drawable; the selection goes on either way.
  virtual bool selected(const OdGiDrawableDesc& drawableDesc) {
    (void)drawableDesc;
    return false;
  }
};
