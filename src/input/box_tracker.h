#pragma once
// BoxTracker: the preview of a straight box-shaped element (a wall) between a fixed base point
// and the cursor: the box with its width on the right of the picked line (justification 0),
// centred on it (1) or on its left (2), its centre line in the given linetype, and a live
// dimension of its length half a box width outside the face opposite to the width's side. It
// lives on the operation's stack for one prompt.

#include <cstdint>

#include "geometry/planar/oriented_box_2d.h"
#include "input/live_dimension.h"
#include "input/overlay_point_tracker.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"

class OdDbDatabase;

class BoxTracker : public OverlayPointTracker<OdEdPointDefTracker> {
public:
  // The first cursor point sits this far off the base in X and Y until the cursor moves.
  static constexpr double kInitialOffset = 1e-5;
  // How far the dimension line lies from its extension points (it only picks the text's side).
  static constexpr double kDimLineOffset = 0.001;

  BoxTracker(const OdGePoint3d& basePoint, std::uint8_t justification, double width,
             const OdDbObjectId& centreLineLinetype, const OdCmEntityColor& colour, const OdDbObjectId& dimStyleId,
             OdDbDatabase* pDb);

  // A cursor point with the base's XY is ignored.
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return basePoint_; }

  // The host's new parameters while the prompt is open.
  void setJustification(std::uint8_t justification);
  void setWidth(double width) { width_ = width; }

  const OdGePoint3d& currentPoint() const { return currentPoint_; }
  std::uint8_t justification() const { return justification_; }
  double width() const { return width_; }
  // What the drawing shows: the box on the centre line, the dimension's extension points and
  // its dimension line point (all at the base's elevation).
  OrientedBox2d box() const;
  void dimensionPoints(OdGePoint3d& xLine1, OdGePoint3d& xLine2, OdGePoint3d& dimLine) const;
  OdDbAlignedDimension* dimension() const { return dimension_.get(); }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  void updateSidePoint();
  OdGeVector2d sideDirection() const;
  OdGeLineSeg2d centreLine(const OdGeVector2d& side) const;

  OdGePoint3d basePoint_;
  OdGePoint3d currentPoint_;
  std::uint8_t justification_;
  double width_;
  OdGePoint2d sidePoint_;
  OdDbObjectId centreLineLinetype_;
  OdCmEntityColor colour_;
  LiveDimension dimension_;
};
