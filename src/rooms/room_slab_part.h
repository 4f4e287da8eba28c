#pragma once
// RoomSlabPart: one floor or ceiling part of a room: the area that split lines cut out of the
// room's region (the level model keeps the regions, matched to the parts by their label points),
// with a structure of its own or the level's, and the part's cached areas.

#include <vector>

#include "elements/vh_level_obj.h"
#include "geometry/planar/holed_polygon.h"
#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"

struct RoomSlabPart {
  RoomSlabPart() = default;
  // The bare record at its defaults (what a filed part is read into).
  RoomSlabPart(const OdDbObjectId& room, bool floor) : roomId(room), isFloor(floor) {}

  // The part's room opened for read, then that room's level; null when either does not open.
  VhLevelObjPtr getLevel() const;
  // The level's value while fromLevel is set and the level opens, else the own one.
  OdInt32 getStructureKey() const;
  double getThickness() const;
  OdString getStructureName() const;
  OdInt32 getShadowKey() const;  // a floor part's is 0
  OdInt32 getStructureKey2() const;
  // A floor part is of kind 2 when the catalogue has its number as a floor, else 3; a ceiling
  // part the other way round.
  int getStructureKind() const;

  // caches, computed by the room
  mutable double netArea = 0.0;
  mutable std::vector<HoledPolygon<OdGePoint2d>> outline;
  mutable double grossArea = 0.0;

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

// A new part of the room: the record's defaults, then the level's structure number and
// thickness (and for a ceiling its shadow number) when the room's level opens.
RoomSlabPart makeRoomSlabPart(const OdDbObjectId& roomId, bool floor);
