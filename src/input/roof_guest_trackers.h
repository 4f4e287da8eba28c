#pragma once
// The previews of the elements placed on a roof: a saw-tooth roof, a skylight, a dormer. Each
// tracker holds the new element, not yet in the drawing, edits it at every cursor move (its host
// roof, location, direction or rotation) and draws it, so that the preview is the element itself
// with all its own geometry. The insertion appends the element once its placement is valid; one
// element and one tracker per placement.

#include <cstdint>

#include "input/overlay_point_tracker.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"
#include "roofs/vh_dormer_obj.h"

class OdDbEntity;
class RoofSlope;
class VhLevelObjManager;
class VhSawToothRoofObj;
class VhSkylightObj;

// A point tracker that draws an element it holds (the element outlives the tracker unless the
// tracker holds it).
class EntityPreviewTracker : public OverlayPointTracker<> {
public:
protected:
  virtual const OdDbEntity* previewEntity() const = 0;
  void subViewportDraw(OdGiViewportDraw* vd) const override;
};

class SawToothRoofTracker : public EntityPreviewTracker {
public:
  SawToothRoofTracker(VhSawToothRoofObj* entity, VhLevelObjManager* levelManager);

  // Stage 0: the roof under the point hosts the element, located at the point; stage 1: its
  // direction points from its location to the point.
  void setValue(const OdGePoint3d& point) override;

  // 0 placing the location, 1 placing the direction.
  std::int32_t stage = 0;

protected:
  const OdDbEntity* previewEntity() const override;

private:
  VhSawToothRoofObj* entity_;
  VhLevelObjManager* levelManager_;
};

class SkylightTracker : public EntityPreviewTracker {
public:
  SkylightTracker(VhSkylightObj* entity, VhLevelObjManager* levelManager);

  // Stage 0: the roof under the point hosts the skylight, which the cursor holds by its anchor
  // (off every roof the location stays); stage 1: the skylight turns so that its up-slope axis
  // points at the cursor.
  void setValue(const OdGePoint3d& point) override;

  // 0 placing the location, 1 the rotation.
  std::int32_t stage = 0;
  // The point of the skylight the cursor holds: 0 its centre, 1 to 4 a corner of its plan outline.
  std::int32_t anchorMode = 0;

  // The skylight's centre for a cursor at p on the slope, with the anchor mode.
  static OdGePoint2d anchoredLocation(const OdGePoint2d& p, const RoofSlope* slope, double width, double length,
                                      std::int32_t anchorMode);

protected:
  const OdDbEntity* previewEntity() const override;

private:
  VhSkylightObj* entity_;
  VhLevelObjManager* levelManager_;
};

class DormerTracker : public EntityPreviewTracker {
public:
  // Holds the dormer until the tracker goes; its host roof is set before.
  explicit DormerTracker(VhDormerObjPtr entity) : entity_(std::move(entity)) {}

  // The dormer's location follows the point.
  void setValue(const OdGePoint3d& point) override;
  VhDormerObj* entity() const { return entity_.get(); }

protected:
  const OdDbEntity* previewEntity() const override;

private:
  VhDormerObjPtr entity_;
};
