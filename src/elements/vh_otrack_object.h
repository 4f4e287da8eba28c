#pragma once
// VhOtrackObject: what object tracking asks of an element or tracker: its tracking points for a
// mode near a point; eInvalidInput (5) when tracking does not apply.

#include "od/base/OdResult.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGePoint3dArray.h"

class VhOtrackObject {
public:
  virtual ~VhOtrackObject() = default;
  virtual OdResult getOtrackPoints(int mode, const OdGePoint3d& point, OdGePoint3dArray& points) const = 0;
};
