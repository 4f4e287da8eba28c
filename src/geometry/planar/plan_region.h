#pragma once
// PlanRegion: a region of the XY plane held as polygons on Clipper's integer grid about a local
// origin (drawing coordinates are large), cut step by step by exact polygon booleans with the
// non-zero rule. The roof walks of a room take from it what each slope covers and read back what
// is left. Points go to the grid rounded to the nearest unit, and a point the region handed out
// goes back to the very grid point it came from, so that taking out a piece read from the region
// leaves no sliver. Pieces of no more than kMinPieceArea are dropped as they appear. Lengths in
// metres, areas in m². One object on one thread.

#include <unordered_map>
#include <vector>

#include <clipper.hpp>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/wall_edge_loops.h"
#include "od/ge/OdGePoint2d.h"

class PlanRegion {
public:
  // Pieces of this area or less are dropped from the region and from what it gives, m².
  static constexpr double kMinPieceArea = 1e-6;

  // The region of the loops or the polygon (about its first point); empty when it has no area.
  explicit PlanRegion(const WallEdgeLoops& loops);
  explicit PlanRegion(const HoledPolygon<OdGePoint2d>& polygon);

  bool isEmpty() const { return pieces_.empty(); }
  // True when a piece (its holes taken out) is larger than `minArea`.
  bool hasPieceLargerThan(double minArea) const;
  double area() const;

  // The part of the region under the polygon or loops, the region unchanged; pieces of more than
  // `minArea` (never less than kMinPieceArea), outer loops counter-clockwise.
  std::vector<HoledPolygon<OdGePoint2d>> common(const HoledPolygon<OdGePoint2d>& polygon, double minArea) const;
  std::vector<HoledPolygon<OdGePoint2d>> common(const WallEdgeLoops& loops, double minArea) const;
  // Takes the polygons out of the region.
  void subtract(const std::vector<HoledPolygon<OdGePoint2d>>& polygons);
  // What is left, pieces of more than `minArea`.
  std::vector<HoledPolygon<OdGePoint2d>> pieces(double minArea) const;

private:
  struct PointKey {
    double x, y;
    bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
  };
  struct PointHash {
    std::size_t operator()(const PointKey& k) const;
  };
  // One piece: its outer loop first, then its holes.
  using Piece = ClipperLib::Paths;

  void setPieces(const ClipperLib::PolyTree& tree);
  ClipperLib::IntPoint toGrid(const OdGePoint2d& p) const;
  OdGePoint2d fromGrid(const ClipperLib::IntPoint& q) const;
  template <class Loop, class PointOf>
  ClipperLib::Paths loopsToPaths(const Loop& outer, const std::vector<Loop>& holes, PointOf pointOf) const;
  ClipperLib::Paths toPaths(const HoledPolygon<OdGePoint2d>& polygon) const;
  ClipperLib::Paths toPaths(const WallEdgeLoops& loops) const;
  ClipperLib::Paths subjectPaths() const;
  std::vector<HoledPolygon<OdGePoint2d>> commonWith(const ClipperLib::Paths& operand, double minArea) const;
  std::vector<HoledPolygon<OdGePoint2d>> toPolygons(const std::vector<Piece>& pieces, double minArea) const;
  bool boundsMiss(const ClipperLib::Paths& operand) const;

  OdGePoint2d origin_;
  std::vector<Piece> pieces_;
  ClipperLib::IntRect bounds_{0, 0, 0, 0};
  // The grid point of every point the region handed out.
  mutable std::unordered_map<PointKey, ClipperLib::IntPoint, PointHash> handedOut_;
};
