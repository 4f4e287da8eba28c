// A uniform plan grid over the outline's box that holds, per cell, the wavefront segments whose
// swept region may reach it and the reflex corners whose remaining path crosses it, so that a
// reflex corner is tried only against the segments it can possibly hit, and a new segment only
// against the corners that can reach it.
//
// Each entry also keeps what a cell alone cannot tell apart: a segment's region projected onto its
// line's normal, and a path's two ends. Long walls that run beside a path, as the walls of a
// star's thin spikes do, share its cells by the dozen, yet their regions lie on one side of it
// along their normal; that test is made on the entry's own numbers before anything it points to
// is read.
#pragma once

#include <cstdint>
#include <vector>

struct Corner;

class SplitIndex {
public:
  // Square cells over the box, about kSkeletonIndexCellsPerEdge of them per outline edge.
  void reset(double minX, double minY, double maxX, double maxY, std::size_t edges);
  double cellSize() const { return cell_; }

  // Files what a segment sweeps up to height top: the convex hull of the count points (xs, ys),
  // widened by margin; (nx, ny) is the unit normal of the segment's line.
  void addSegment(Corner* start, double top, const double* xs, const double* ys, int count,
                  double margin, double nx, double ny);
  // Files the stretch of a corner's path from (x0, y0) to (x1, y1), widened by margin, that it
  // covers up to height top.
  void addPath(Corner* corner, double top, double x0, double y0, double x1, double y1,
               double margin);
  // The live segments (by start corner) whose region the query region (the hull of the points,
  // widened by margin) may touch, each once. Entries that are stale (dead corners, segments whose
  // end corner changed) or whose stretch ends below height after are dropped as they are met:
  // nothing can hit them any more.
  void segmentsNear(const double* xs, const double* ys, int count, double margin, double after,
                    std::vector<Corner*>& out);
  // The live corners whose filed paths the region may touch, each once, dropping stale entries
  // the same way; (nx, ny) is a unit axis along which the region is thin, such as the normal of
  // the segment being filed.
  void pathsNear(const double* xs, const double* ys, int count, double margin, double nx,
                 double ny, double after, std::vector<Corner*>& out);

private:
  struct SegmentRef {
    Corner* start;
    Corner* end;
    double top;
    double nx, ny, lo, hi;  // the widened region spans [lo, hi] along (nx, ny)
  };
  struct PathRef {
    Corner* corner;
    double top;
    double x0, y0, x1, y1, margin;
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
