#pragma once
// ThermalBridgeTracker: the preview of a thermal bridge being placed. Over the corner where two
// walls of the storey meet it shows the bridge symbol there; over a single wall the symbol and a
// live dimension from the nearer end of the wall, and a typed distance places the bridge that far
// from that end. Over no wall it shows nothing and keeps its last place.

#include "input/live_dimension.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGePoint2d.h"
#include "views/vh_drawable_base.h"

class OdDbDatabase;
class VhLevelObjManager;

class ThermalBridgeTracker : public OdEdPointTracker, public VhDrawableBase {
public:
  ThermalBridgeTracker(VhLevelObjManager* levelManager, OdDbDatabase* db, const OdCmEntityColor& colour,
                       const OdDbObjectId& dimStyleId);

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  void setValue(const OdGePoint3d& point) override;
  int addDrawables(OdGsView* gsView) override;
  void removeDrawables(OdGsView* gsView) override;
  // On a single wall: the bridge that far from the wall end nearer to it, kept half a wall
  // thickness inside either end. Nothing at a junction or over no wall.
  void placeAtDistance(double distance);

  bool placed() const { return placed_; }
  const OdGePoint2d& position() const { return position_; }
  const OdDbObjectId& firstWall() const { return firstWall_; }
  const OdDbObjectId& secondWall() const { return secondWall_; }
  // The dimension is shown on a single wall only.
  bool dimensionVisible() const { return dimensionVisible_; }
  const LiveDimension& dimension() const { return dimension_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  void updateDimension();

  VhLevelObjManager* levelManager_;
  bool placed_ = false;
  OdGePoint2d position_;
  double elevation_ = 0.0;
  OdDbObjectId firstWall_;
  OdDbObjectId secondWall_;
  OdCmEntityColor colour_;
  LiveDimension dimension_;
  bool dimensionVisible_ = false;
};
