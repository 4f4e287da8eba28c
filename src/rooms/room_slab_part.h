#pragma once
// RoomSlabPart: one floor or ceiling part of a room as far as the room files it; the part
// regions, labels and editing come with the floor and ceiling parts.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"

struct RoomSlabPart {
  RoomSlabPart() = default;
  RoomSlabPart(const OdDbObjectId& room, bool floor) : roomId(room), isFloor(floor) {}

  OdDbObjectId roomId;
  bool isFloor = true;
  bool fromLevel = true;
  bool locked = false;  // opened by a vertical room link: no slab, not counted in the areas
  OdInt32 structureKey = 0;
  double thickness = 0.4;
  OdString structureName = OdString(u"-");
  OdInt32 shadowKey = 0;  // ceiling parts
  OdInt32 structureKey2 = 0;
  OdGePoint2d labelPoint;
  double heightOffset = 0.0;
  double furtherValue = 0.0;
};
