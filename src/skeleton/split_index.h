// A uniform plan grid over the outline's box that holds, per cell, the wavefront segments whose
// swept region may reach it and the reflex corners whose remaining path crosses it, so that a
// reflex corner is tried only against the segments it can possibly hit, and a new segment only
// against the corners that can reach it.
#pragma once

#include <cstdint>
#include <vector>

struct Corner;

class SplitIndex {
public:
  // Square cells over the box, about kSkeletonIndexCellsPerEdge of them per outline edge.
  void reset(double minX, double minY, double maxX, double maxY, std::size_t edges);
  double cellSize() const { return cell_; }

  // Files what a segment or a corner's path sweeps up to height top. The region is the convex
  // hull of the count points (xs, ys), widened by margin.
  void addSegment(Corner* start, double top, const double* xs, const double* ys, int count,
                  double margin);
  void addPath(Corner* corner, double top, const double* xs, const double* ys, int count,
               double margin);
  // The live segments (by start corner) and live corners filed in cells the region covers, each
  // once. Entries that are stale (dead corners, segments whose end corner changed) or whose
  // stretch ends below height after are dropped as they are met: nothing can hit them any more.
  void segmentsNear(const double* xs, const double* ys, int count, double margin, double after,
                    std::vector<Corner*>& out);
  void pathsNear(const double* xs, const double* ys, int count, double margin, double after,
                 std::vector<Corner*>& out);

private:
  struct SegmentRef {
    Corner* start;
    Corner* end;
    double top;
  };
  struct PathRef {
    Corner* corner;
    double top;
  };
  // Calls f(cell) for every cell the widened hull touches.
  template <class F>
  void cover(const double* xs, const double* ys, int count, double margin, F&& f) const;
  int column(double x) const;
  int row(double y) const;

  double minX_ = 0, minY_ = 0, cell_ = 1;
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<SegmentRef>> segments_;
  std::vector<std::vector<PathRef>> paths_;
  std::uint32_t stamp_ = 0;
};
