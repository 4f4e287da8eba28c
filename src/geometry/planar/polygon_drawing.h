#pragma once
// Drawing point loops and holed polygons through the platform's geometry interface: outlines as
// closed polylines, faces as shells with invisible edges, filled polygons.

#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "od/base/OdArray.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdGiGeometry;

// Draws a loop lifted to elevation z as a closed polyline, optionally with a small circle at each
// vertex. Loops of fewer than 3 points draw nothing.
struct drawPointLoop2d {
  OdGiGeometry& geometry;
  double z;
  bool markVertices;
  void operator()(std::vector<OdGePoint2d> loop) const;
};

// The same for a 3D loop moved by offset.
struct drawPointLoop3d {
  OdGiGeometry& geometry;
  OdGeVector3d offset;
  bool markVertices;
  void operator()(std::vector<OdGePoint3d> loop) const;
};

// One shell: the outer loop as a face and every hole as a hole face, all edges invisible, faces
// and vertices in trueColor (a packed OdCmEntityColor value).
void drawHoledPolygon2dAsShell(OdGiGeometry& geometry, const HoledPolygon<OdGePoint2d>& polygon, double z,
                               int trueColor);
void drawHoledPolygon3dAsShell(OdGiGeometry& geometry, const HoledPolygon<OdGePoint3d>& polygon,
                               const OdGeVector3d& offset, int trueColor);

// A filled polygon when filled and there are more than 2 points, else a closed polyline.
void drawPolygon2d(OdGiGeometry& geometry, const OdArray<OdGePoint2d>& points, double z, bool filled);
