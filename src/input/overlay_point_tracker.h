#pragma once
// OverlayPointTracker: a point tracker that is its own drawable, as the commands' previews are:
// it lives on the operation's stack (reference counting does nothing), goes into the view without
// a graphics model of its own for the prompt and leaves it when the prompt ends.

#include "od/ed/OdEdPointTracker.h"
#include "views/vh_drawable_base.h"

class OdGiViewportDraw;

template <class Tracker = OdEdPointTracker>
class OverlayPointTracker : public Tracker, public VhDrawableBase {
public:
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  int addDrawables(OdGsView* gsView) override { return addToView(gsView, OdGsModel::kDirect) ? 1 : 0; }
  void removeDrawables(OdGsView* gsView) override { removeFromView(gsView); }
};

// The viewport's pixels per drawing unit (x) at its camera target; 0 where it reports none.
double pixelsPerUnit(const OdGiViewportDraw* vd);
