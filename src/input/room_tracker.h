#pragma once
// RoomTracker: the preview of the room insertion: the free room region of the storey under the
// cursor (the region a new room would take), filled half-transparent in the rooms layer's colour
// with its outline, and in red the boundary element whose structure does not suit the kind of
// room being inserted. One tracker per pass of the insertion.

#include <array>
#include <memory>
#include <vector>

#include "input/overlay_point_tracker.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"

class RoomBoundary;
class VhLevelObjManager;

class RoomTracker : public OverlayPointTracker<> {
public:
  // Transparency of the region's fill and of the offending element.
  static constexpr OdUInt8 kFillAlpha = 125;
  static constexpr OdUInt8 kOffenderAlpha = 150;

  RoomTracker(VhLevelObjManager* levelManager, bool conditioned, const OdCmEntityColor& colour, double elevation);

  void setValue(const OdGePoint3d& point) override;

  const std::shared_ptr<RoomBoundary>& region() const { return region_; }
  // How often the cached outline was built: once per region the cursor enters.
  int rebuilds() const { return rebuilds_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  void rebuildOutline() const;

  VhLevelObjManager* levelManager_;
  OdGePoint3d cursorPoint_;
  bool conditioned_;
  OdCmEntityColor colour_;
  double elevation_;
  std::shared_ptr<RoomBoundary> region_;
  mutable bool regionChanged_ = true;
  // The region's net loops as points and its triangles, cached until the region changes.
  mutable std::vector<std::vector<OdGePoint2d>> loops_;
  mutable std::vector<std::array<OdGePoint2d, 3>> triangles_;
  mutable int rebuilds_ = 0;
};

