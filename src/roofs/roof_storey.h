#pragma once
// What a roof asks of its storey's level model: the slab of each slope as shells for the 3D
// drawing (with the openings of what sits on the roof cut out), the slopes' 3D surfaces for its
// extents, and the roof under a plan point. The level model implements it on the storey's
// content; a roof finds it through its database's level host, so roofs need not link the level
// model.

#include <unordered_map>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/shell_data.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"

class OdDbDatabase;

// One slab of a slope: the lower surface, the upper surface, and a side face per edge of each
// loop between them. All three empty unless both surfaces have the same outer loop count, above 2.
struct SlopeSlabShells {
  SlopeSlabShells() = default;
  SlopeSlabShells(const HoledPolygon<OdGePoint3d>& lower, const HoledPolygon<OdGePoint3d>& upper);
  ShellData bottom;
  ShellData top;
  ShellData sides;
};
using SlopeShellMap = std::unordered_map<int, std::vector<SlopeSlabShells>>;

// The two surfaces of one slope index.
struct SlopeSurfacePair {
  int slopeIndex = 0;
  HoledPolygon<OdGePoint3d> bottom;
  HoledPolygon<OdGePoint3d> top;
};

class VhRoofStorey {
public:
  virtual ~VhRoofStorey() = default;
  virtual SlopeShellMap collectRoofSlopeShells(const OdDbObjectId& roofId, int slopeWidthMethod, bool absolute) = 0;
  virtual std::vector<SlopeSurfacePair> collectRoofSlopeSurfaces(const OdDbObjectId& roofId) = 0;
  // The first roof of the storey with a top-level slope over the point's plan position.
  virtual bool findRoofAtPoint(const OdGePoint3d& point, OdDbObjectId& roofId) = 0;
};

// The storey's level model through the database's level host; null without one.
VhRoofStorey* roofStoreyOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId);
