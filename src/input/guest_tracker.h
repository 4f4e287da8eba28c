#pragma once
// GuestTracker: the preview of an opening (window, door, opaque module, small element, slit)
// being placed on a wall of the storey: it finds the wall under the cursor, slides the opening
// along the wall's centre line and keeps it inside the wall, draws the opening's symbol with a
// live dimension from the nearer wall end, and shows it red where it does not fit. A typed
// distance places it that far from the nearer end. One tracker per opening being placed.

#include <cstdint>

#include "geometry/planar/oriented_box_2d.h"
#include "input/live_dimension.h"
#include "input/overlay_point_tracker.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"

class VhLevelObjManager;

class GuestTracker : public OverlayPointTracker<> {
public:
  // The element record kinds of the five openings.
  static constexpr std::int32_t kDoor = 5;
  static constexpr std::int32_t kWindow = 6;
  static constexpr std::int32_t kSmallElement = 28;
  static constexpr std::int32_t kOpaqueModule = 37;
  static constexpr std::int32_t kSlit = 46;

  GuestTracker(VhLevelObjManager* levelManager, double elevation, double width, const OdCmEntityColor& colour,
               std::int32_t guestKind, std::int32_t structureNumber);

  void setValue(const OdGePoint3d& point) override;
  // Places the opening's reference point that far from the nearer end of the wall it is on;
  // nothing while it is on no wall where it fits.
  void placeAtDistance(double distance);
  // The width the opening takes on the wall: a window's as its frame scales it.
  double effectiveWidth() const;

  // The host's parameters, rewritten between two prompts.
  double width = 0.0;
  std::int32_t sideFlag = 0;
  std::int32_t referenceCode = 0;
  std::int32_t structureNumber = 0;

  bool placed() const { return placed_; }
  const OdGePoint2d& position() const { return position_; }
  const OdDbObjectId& hostWall() const { return hostWall_; }
  void setDimension(LiveDimension dimension) { dimension_ = std::move(dimension); }
  // The drawn symbol's box and the dimension's points; false while on no wall.
  bool frame(OrientedBox2d& box) const;
  bool dimensionPoints(OdGePoint3d& xLine1, OdGePoint3d& xLine2) const;
  const OdCmEntityColor& drawColour() const;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  struct WallAxis {
    OdGeLineSeg2d line;
    OdGeVector2d dir;
    double length = 0.0;
    double thickness = 0.0;
  };
  bool wallAxis(WallAxis& axis) const;
  // The point moved from where the cursor refers to onto the opening's centre.
  OdGePoint2d shiftByReference(const OdGePoint2d& p, const OdGeVector2d& dir, double sign) const;

  VhLevelObjManager* levelManager_;
  bool placed_ = false;
  OdGePoint2d position_;
  double elevation_;
  OdDbObjectId hostWall_;
  OdCmEntityColor colour_;
  LiveDimension dimension_;
  std::int32_t guestKind_;
};

// The point clamped onto the segment from start over length along dir (the point itself for a
// segment of no length).
OdGePoint2d clampOntoSegment(const OdGePoint2d& point, const OdGePoint2d& start, const OdGeVector2d& dir,
                             double length);
