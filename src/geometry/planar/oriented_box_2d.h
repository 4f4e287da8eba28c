#pragma once
// OrientedBox2d: a rectangle in the plane with arbitrary orientation, held by value. Footprints
// of openings, walls, obstructions and skylights are described and tested against each other
// with it. Corners run 0 (-U -V), 1 (+U -V), 2 (+U +V), 3 (-U +V).

#include <cstddef>
#include <vector>

#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/wall_edge.h"
#include "od/base/OdArray.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "od/gi/OdGiTypes.h"

class OdGiCommonDraw;

class OrientedBox2d {
public:
  static constexpr double kBoundsSlack = 1e-6;  // metres
  // The smallest half-extent any builder produces.
  static constexpr double kMinHalfExtent = kPlanarBoxMinHalfExtent;

  // Centre at the segment's midpoint, axis U along it, axis V as given (not normalised); the
  // degenerate box for a zero segment or a zero axis V.
  static OrientedBox2d fromSegment(const OdGeLineSeg2d& segment, const OdGeVector2d& axisV, double width);
  // Axis-aligned bounds of more than 2 points; the degenerate box otherwise.
  static OrientedBox2d fromPoints(const OdGePoint2d* points, std::size_t count);
  static OrientedBox2d fromWallEdges(const std::vector<WallEdge>& edges);
  // A thin box sharing the -U side, reaching a fifth of halfV into the box.
  static OrientedBox2d startCapBox(const OrientedBox2d& box);

  OdArray<OdGePoint2d> corners(double margin) const;
  OdArray<OdGePoint3d> corners3d(double elevation) const;
  OdGePoint2d minPoint() const;
  OdGePoint2d maxPoint() const;
  // 0 the -V side (corner 0 to 1), 1 the +U side (1 to 2), 2 the +V side (3 to 2), 3 the -U side
  // (0 to 3); a default segment for any other index or a side of zero length.
  OdGeLineSeg2d side(int index) const;
  OdGeLineSeg2d sideMinusV() const { return side(0); }
  OdGeLineSeg2d sidePlusU() const { return side(1); }
  OdGeLineSeg2d sidePlusV() const { return side(2); }
  OdGeLineSeg2d sideMinusU() const { return side(3); }
  // 0 along U through the centre, 1 along V.
  OdGeLineSeg2d axisSegment(int index) const;
  OdGeLineSeg3d axisSegment3d(double elevation, int index) const;
  // The side whose outward direction is closest to direction; U sides win ties.
  int sideFacing(const OdGeVector2d& direction) const;
  // Separating axes on both boxes grown by margin; touching boxes overlap.
  bool overlaps(const OrientedBox2d& other, double margin) const;

  // Axis-aligned bounds, for a quick reject before the separating axes: boxes whose bounds are
  // apart never overlap (the test keeps a micrometre and a little over the margins to spare, so
  // that the separating axes decide every pair their rounding could call touching).
  struct Bounds {
    double x0, y0, x1, y1;
    bool apart(const Bounds& other, double margin) const {
      const double reach = 3.0 * margin + kBoundsSlack;
      return x0 > other.x1 + reach || other.x0 > x1 + reach || y0 > other.y1 + reach || other.y0 > y1 + reach;
    }
  };
  Bounds bounds() const;
  // Both ends inside the box grown by kMinHalfExtent (its outline counts as inside).
  bool containsSegment(const OdGeLineSeg2d& segment) const;

  OdGePoint2d centre;
  OdGeVector2d axisU{1.0, 0.0};
  OdGeVector2d axisV{0.0, 1.0};
  double halfU = kMinHalfExtent;
  double halfV = kMinHalfExtent;
};

// Whether the segment passes through the box across its two V sides away from their ends
// (endMargin a fraction of the side's length), or ends inside it.
bool segmentCrossesOrientedBox(const OdGeLineSeg2d& segment, const OrientedBox2d& box, double endMargin);

// Draws the outline at the elevation, and with a non-zero marker the U axis under that marker;
// the traits are restored afterwards.
void drawOrientedBox2d(OdGiCommonDraw& target, const OrientedBox2d& box, double elevation, OdGsMarker marker);
