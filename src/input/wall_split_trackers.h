#pragma once
// The previews of the wall splits. WallSplitTracker shows a red cut line across one wall where
// the cursor's perpendicular meets the wall's centre line, 0.1 beyond either face, with a live
// dimension from the nearer end of the wall. WallsSplitTracker finds a crossing of two walls of
// the storey within 0.1 of the cursor and marks it with a red cross along both walls and a circle.

#include "geometry/planar/oriented_box_2d.h"
#include "input/live_dimension.h"
#include "input/overlay_point_tracker.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ents/OdDbLine.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"

class OdDbDatabase;
class VhLevelObjManager;

class WallSplitTracker : public OverlayPointTracker<> {
public:
  WallSplitTracker(const OdGeLineSeg2d& centreLine, double width, double elevation, const OrientedBox2d& wallBox,
                   OdDbDatabase* db, const OdDbObjectId& linetypeId, const OdDbObjectId& dimStyleId);

  // Beyond either end of the wall nothing moves: the last cut inside stays.
  void setValue(const OdGePoint3d& point) override;

  // The end of the wall's axis nearer to the cut, at the elevation: a typed distance counts from
  // there.
  const OdGePoint3d& anchorPoint() const { return anchorPoint_; }
  const OdDbLinePtr& cutLine() const { return cutLine_; }
  const LiveDimension& dimension() const { return dimension_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdGeLineSeg2d centreLine_;
  double elevation_;
  double width_;
  OdDbLinePtr cutLine_;
  OrientedBox2d wallBox_;
  OdGePoint3d anchorPoint_;
  LiveDimension dimension_;
};

class WallsSplitTracker : public OverlayPointTracker<> {
public:
  WallsSplitTracker(VhLevelObjManager* levelManager, double elevation);

  void setValue(const OdGePoint3d& point) override;

  // What the last cursor point found: the first crossing of the storey's wall list within reach.
  bool found() const { return found_; }
  const OdGePoint2d& crossingPoint() const { return crossingPoint_; }
  const OdDbObjectId& firstWallId() const { return firstWallId_; }
  const OdDbObjectId& secondWallId() const { return secondWallId_; }

  // The reach of the cursor, in drawing units whatever the zoom.
  static constexpr double kReach = 0.1;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  bool found_ = false;
  OdGePoint2d crossingPoint_;
  OdDbObjectId firstWallId_;
  OdDbObjectId secondWallId_;
  VhLevelObjManager* levelManager_;
  double elevation_;
};
