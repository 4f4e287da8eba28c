#pragma once
// AzimuthTracker: the preview of the project north while its direction is picked: the plan
// view's north symbol at the location picked first, pointing at the cursor and as large as the
// cursor is far from the location. Lives on the operation's stack for the direction prompt.

#include "od/base/OdCmEntityColor.h"
#include "od/ge/OdGePoint3d.h"
#include "input/overlay_point_tracker.h"

class AzimuthTracker : public OverlayPointTracker<> {
public:
  // A cursor point this close to the location (3D distance) leaves the direction as it was.
  static constexpr double kMinDistance = 1e-6;

  AzimuthTracker(const OdGePoint3d& basePoint, const OdCmEntityColor& colour);

  void setValue(const OdGePoint3d& point) override;

  const OdGePoint3d& basePoint() const { return basePoint_; }
  // The last cursor point taken; the location + (0, 1, 0) before the cursor moves.
  const OdGePoint3d& currentPoint() const { return currentPoint_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdGePoint3d basePoint_;
  OdGePoint3d currentPoint_;
  OdCmEntityColor colour_;
};
