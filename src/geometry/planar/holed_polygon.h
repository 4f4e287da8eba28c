#pragma once
// HoledPolygon: a planar face with holes, over 2D points (a face in the XY plane) or 3D points
// (a planar face in space). It keeps its own orientation rule as loops are added: the outer loop
// runs clockwise about the normal, the holes counter-clockwise, whatever order the caller gives.
// Invalid loops are ignored.

#include <vector>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

template <class T>
class HoledPolygon {
public:
  // Replaces the outer loop. Derives the normal when none is set yet (3D: the loop normal;
  // 2D: +Z for a counter-clockwise loop, -Z for a clockwise one).
  void setOuterLoop(const std::vector<T>& loop);
  // Appends a hole, reversed when it runs clockwise about the normal.
  void addHole(const std::vector<T>& loop);

  std::vector<T> outer;
  std::vector<std::vector<T>> holes;
  OdGeVector3d normal;
};

extern template class HoledPolygon<OdGePoint2d>;
extern template class HoledPolygon<OdGePoint3d>;

// The XY projection; empty when the projected outer loop is not valid, invalid holes dropped.
HoledPolygon<OdGePoint2d> projectHoledPolygonToXY(const HoledPolygon<OdGePoint3d>& polygon);
