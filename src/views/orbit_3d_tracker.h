#pragma once
// Orbit3DTracker: the orbit control of the 3D view. While shown it draws a guide circle of a
// quarter of the viewport's smaller side about the viewport's centre, four small circles on it
// and a small sphere at the camera's target. Where a drag starts decides how it turns the camera:
// on the top or bottom small circle only up and down, on the left or right one only sideways,
// inside the circle freely, outside it a roll about the line of sight. Every pointer position is
// applied to the camera of the press, so a drag never accumulates errors.

#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "views/vh_drawable_base.h"

class Orbit3DTracker : public OdEdPointTracker, public VhDrawableBase {
public:
  enum OrbitMode { kUpDown = 0, kSideways = 1, kFree = 2, kRoll = 3 };
  // The guide circle's radius as a share of the viewport's smaller side; the small circles' and
  // the sphere's radius as a share of the guide's.
  static constexpr double kGuideShare = 0.25;
  static constexpr double kSmallShare = 1.0 / 20.0;

  Orbit3DTracker() { setColor(OdCmEntityColor(0, 255, 0)); }

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // Prepares a drag from the world point in the graphics view. A view whose field has no width
  // or height gives no guide circle to measure the drag by: the drag then does nothing.
  void startOrbit(OdGsView* gsView, const OdGePoint3d& point);
  // Turns the camera for the pointer's current point (world, on the target's plane).
  void setValue(const OdGePoint3d& point) override;
  int addDrawables(OdGsView* gsView) override;
  void removeDrawables(OdGsView* gsView) override;

  OrbitMode orbitMode() const { return orbitMode_; }
  bool isDragging() const { return started_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdGePoint3d startFlat_;
  OdGePoint3d start_;
  double diameter_ = 0.0;
  OrbitMode orbitMode_ = kUpDown;
  OdGePoint3d startPosition_;
  OdGePoint3d startTarget_;
  OdGeVector3d startUp_;
  OdGePoint3d pivot_;
  bool started_ = false;
};

// A sphere of 100 four-sided faces in the colour, its edges silhouette-only.
void drawOrbitSphere(OdGiViewportDraw& vd, const OdGePoint3d& centre, double radius, const OdCmEntityColor& color);
