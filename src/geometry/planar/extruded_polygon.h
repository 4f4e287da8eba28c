#pragma once
// ExtrudedPolygon: a vertical prism from a 2D outline between two elevations, drawn as one closed
// shell. The base is kept clockwise seen from +Z, without consecutive near-duplicate points.

#include <cstddef>
#include <vector>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdGiGeometry;

class ExtrudedPolygon {
public:
  ExtrudedPolygon(const OdGePoint2d* points, std::size_t count, double bottom, double top);

  // Bottom, top and one side face per base edge, each with its own vertices and normal.
  void draw(OdGiGeometry& geometry) const;

  std::vector<OdGePoint3d> base;
  OdGeVector3d extrusion;
};
