#pragma once
// RoomNode: the level manager's node of one room: the region its point lies in, the region it
// owns alone, and the loops saved across a wall-graph rebuild.

#include <memory>

#include "od/db/OdDbObjectId.h"

class RoomBoundary;

struct RoomNode {
  OdDbObjectId roomId;
  std::shared_ptr<RoomBoundary> containingRegion;
  std::shared_ptr<RoomBoundary> ownRegion;

  void clearRegions() {
    containingRegion.reset();
    ownRegion.reset();
  }
};
