#pragma once
// VhLevelObstacle: what the storey's model asks of the shadow obstacles, whose classes stand above
// it: which kind an obstacle is and whether it reaches the document's current storey; and of a
// balcony on a wall (VhWallHostedObstacle) its host wall and base segment, which follow the
// wall's edits, copies and mirror images.

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"

class OdDbDatabase;
class VhSelectableObj;

class VhLevelObstacle {
public:
  enum class Kind { kNeighbouringBuilding, kTree, kFreeBalcony, kHostBalcony };

  virtual ~VhLevelObstacle() = default;
  virtual Kind obstacleKind() const = 0;
  // Buildings and trees: whether their height reaches the current storey's elevation (they are
  // shown and edited there); balconies belong to their own storey only.
  virtual bool spansCurrentLevel() const = 0;
};

class VhWallHostedObstacle {
public:
  virtual ~VhWallHostedObstacle() = default;
  virtual OdDbObjectId hostWallId() const = 0;
  virtual void setHostWallId(const OdDbObjectId& id) = 0;
  // The base segment on the host wall's centre line.
  virtual OdGeLineSeg2d getLocationLine() const = 0;
  virtual void setLocationLine(const OdGeLineSeg2d& line) = 0;
  // 2: right of the host wall's direction; any other value: left.
  virtual int side() const = 0;
  virtual void setSide(int side) = 0;
};

// The own elevation of the document's current storey; false without a document or current storey.
bool currentLevelElevation(const OdDbDatabase* db, double& elevation);
// Whether the current storey's own elevation lies between the element's storey's own elevation a
// and a + height, both ends included; false when either storey does not open.
bool levelSpanReachesCurrent(const VhSelectableObj& element, double height);
