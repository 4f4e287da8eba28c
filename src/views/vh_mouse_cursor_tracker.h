#pragma once
// VhMouseCursorTracker: the plan view's own cursor, a cross one pixel thick whose arms reach 20
// pixels beyond its centre at any zoom, drawn at the point the input uses (the constrained point
// while a command waits for one, the mouse's point otherwise).

#include "od/ge/OdGePoint3d.h"
#include "views/vh_drawable_base.h"

class VhMouseCursorTracker : public VhDrawableBase {
public:
  static constexpr double kArmPixels = 20.0;

  // Hidden until the mouse first moves over the view: before that there is no cursor point.
  VhMouseCursorTracker() { setVisible(false); }

  const OdGePoint3d& position() const { return position_; }
  void setPosition(const OdGePoint3d& point) {
    position_ = point;
    setVisible(true);
  }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdGePoint3d position_;
};
