#pragma once
// What an entity's drawing routine is handed: the geometry to draw with and the traits that apply
// to it. The world and viewport drawing contexts extend it.

#include "od/base/OdTypes.h"
#include "od/gi/OdGiTypes.h"

class OdGiGeometry;
class OdGiSubEntityTraits;
class OdGiContext;
class OdGePoint3d;

class OdGiCommonDraw {
public:
  virtual ~OdGiCommonDraw() = default;

  virtual OdGiGeometry& rawGeometry() const = 0;
  virtual OdGiSubEntityTraits& subEntityTraits() const = 0;

  // The drawing context (database, fonts); null when drawn outside a device.
  virtual OdGiContext* context() const { return nullptr; }
  virtual OdGiRegenType regenType() const { return kOdGiStandardDisplay; }
  // True when the drawing should stop early (the user asked to cancel).
  virtual bool regenAbort() const { return false; }
  virtual bool isDragging() const { return false; }
  // The chord deviation for curves drawn near a point, in drawing units.
  virtual double deviation(int /*deviationType*/, const OdGePoint3d& /*pointOnCurve*/) const { return 0.0; }
  virtual OdUInt32 numberOfIsolines() const { return 4; }

protected:
  OdGiCommonDraw() = default;
  OdGiCommonDraw(const OdGiCommonDraw&) = default;
  OdGiCommonDraw& operator=(const OdGiCommonDraw&) = default;
};
