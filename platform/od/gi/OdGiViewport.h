#pragma once
// What a viewport drawing may ask about the view it draws into: transforms between world, eye
// and device coordinates, the camera, the clip distances and the pixel size at a point.
// Eye coordinates put the target at the origin, x to the right, y up and z towards the camera.

#include "od/base/OdTypes.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

struct OdDbStub;

class OdGiViewport {
public:
  virtual ~OdGiViewport() = default;

  virtual OdGeMatrix3d getModelToEyeTransform() const = 0;
  virtual OdGeMatrix3d getEyeToModelTransform() const = 0;
  virtual OdGeMatrix3d getWorldToEyeTransform() const = 0;
  virtual OdGeMatrix3d getEyeToWorldTransform() const = 0;
  virtual bool isPerspective() const = 0;
  virtual bool doPerspective(OdGePoint3d& point) const = 0;
  virtual bool doInversePerspective(OdGePoint3d& point) const = 0;
  // Device pixels per drawing unit at a world point (x and y).
  virtual void getNumPixelsInUnitSquare(const OdGePoint3d& point, OdGePoint2d& pixelDensity,
                                        bool bUsePerspective = true) const = 0;
  virtual OdGePoint3d getCameraLocation() const = 0;
  virtual OdGePoint3d getCameraTarget() const = 0;
  virtual OdGeVector3d getCameraUpVector() const = 0;
  virtual OdGeVector3d viewDir() const = 0;
  virtual OdUInt32 viewportId() const = 0;
  virtual OdInt16 acadWindowId() const = 0;
  // Lower-left and upper-right corners of the viewport in eye coordinates (the visible field).
  virtual void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const = 0;
  // Front and back clip distances from the target along the view direction; false when off.
  virtual bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const = 0;
  virtual double linetypeScaleMultiplier() const { return 1.0; }
  virtual double linetypeGenerationCriteria() const { return 1.0; }
  virtual bool layerVisible(OdDbStub*) const { return true; }

protected:
  OdGiViewport() = default;
};
