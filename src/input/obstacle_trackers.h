#pragma once
// The previews of the shadow obstacles placed point by point. BalconyTracker finds the wall
// under the cursor, keeps the balcony's start and end on that wall's centre line and shows the
// slab beside the wall's face with a live dimension one wall width outside it: the distance from
// the nearer wall end while the start is sought, the slab's length while the end is. TreeTracker
// moves a tree that is not in the drawing yet to the cursor and draws it as it will be stored.

#include <cstdint>

#include "input/live_dimension.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "input/overlay_point_tracker.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "shadows/entities/vh_shadow_tree_obj.h"
#include "vhcad/vh_entity_records.h"

class OdDbDatabase;
class VhLevelObjManager;

class BalconyTracker : public OverlayPointTracker<> {
public:
  // The margin round another wall's footprint within which the start moves to it at a corner.
  static constexpr double kCornerReach = 0.1;
  // An end on the start is moved this far along the wall.
  static constexpr double kMinLength = 0.01;

  // The record is the host's live payload (side and depth are read at every draw).
  BalconyTracker(const vhShadowBalconyData* record, VhLevelObjManager* levelManager, OdDbDatabase* db,
                 const OdCmEntityColor& colour, const OdDbObjectId& dimStyleId);

  void setValue(const OdGePoint3d& point) override;

  // The start and end each projected onto the host wall's centre line and clamped to it; a
  // zero segment at the start without a wall.
  OdGeLineSeg2d balconySegment() const;
  // From the wall face into the balcony: of length 1 with the flag, else the balcony's depth;
  // zero without a wall.
  OdGeVector2d extrusionVector(bool unit) const;
  // The point of the stage at a typed distance: the start from the wall end nearer to it, the
  // end from the start toward the end; both clamped to the wall.
  void setTypedLength(double length);
  // The dimension's extension points as drawn last (at the level's elevation).
  void dimensionPoints(OdGePoint3d& first, OdGePoint3d& second) const;

  // 0 while the start is sought, 1 while the end is; the operation sets it.
  std::int32_t stage = 0;
  // The host wall; null while none is found.
  OdDbObjectId wallId;
  OdGePoint3d pickPoint;
  OdGePoint3d startPoint;
  OdGePoint3d endPoint;
  double elevation() const { return elevation_; }
  const LiveDimension& dimension() const { return dimension_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  // The host wall's centre line and width; false when wallId opens no wall.
  bool hostWall(OdGeLineSeg2d& centre, double& width) const;
  OdGePoint3d atElevation(const OdGePoint2d& p) const { return OdGePoint3d(p.x, p.y, elevation_); }

  const vhShadowBalconyData* record_;
  VhLevelObjManager* levelManager_;
  double elevation_ = 0.0;
  OdCmEntityColor colour_;
  LiveDimension dimension_;
};

class TreeTracker : public OverlayPointTracker<> {
public:
  explicit TreeTracker(const VhShadowTreeObjPtr& tree) : tree_(tree) {}

  // The tree's centre moves to the point in plan.
  void setValue(const OdGePoint3d& point) override;

  const VhShadowTreeObjPtr& tree() const { return tree_; }
  // The tree draws itself as it will be stored: a tree outside the drawing by its transient plan
  // disc.
  bool worldDraw(OdGiWorldDraw* wd) const override;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  VhShadowTreeObjPtr tree_;
};
