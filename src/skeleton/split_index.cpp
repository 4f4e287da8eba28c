/*
 * Sorts moving segments and corner paths into the cells of a plan grid, so that a query looks only
 * at the lists of cells its own region touches. Filing and querying share one walk over the cells,
 * so two regions that overlap always meet in a common cell. The reset call must come first,
 * because there are no cell lists before it. Entries are plain pointers that queries read even for
 * dead corners, so corners must stay allocated while the index is used.
 */
#include "skeleton/split_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "skeleton/corner.h"
#include "skeleton/skeleton_tolerances.h"

void SplitIndex::reset(double minX, double minY, double maxX, double maxY, std::size_t edges) {
  const double w = std::max(maxX - minX, 0.0), h = std::max(maxY - minY, 0.0);
  const double cells = kSkeletonIndexCellsPerEdge * static_cast<double>(std::max<std::size_t>(edges, 1));
  // A box of 20 by 10 with 50 edges gives sqrt(200 / 50) = 2, thus 10 columns and 5 rows.
  cell_ = std::sqrt(std::max(w * h, 1e-300) / cells);
  if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = std::max({w, h, 1e-300});
  // A very thin box still gets at least one cell across and no more than the cap along.
  cell_ = std::max({cell_, w / kSkeletonIndexMaxSide, h / kSkeletonIndexMaxSide});
  // The cell is by now at least 1/2048 of either side, so the quotient fits an int; a side of zero
  // length gives 0 and is raised to one cell.
  cols_ = std::clamp(static_cast<int>(std::ceil(w / cell_)), 1, kSkeletonIndexMaxSide);
  rows_ = std::clamp(static_cast<int>(std::ceil(h / cell_)), 1, kSkeletonIndexMaxSide);
  minX_ = minX;
  minY_ = minY;
  const std::size_t n = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
  segments_.assign(n, {});
  paths_.assign(n, {});
}

int SplitIndex::column(double x) const {
  const double c = (x - minX_) / cell_;
  // Places left of the box count as the first column and places right of it as the last, so
  // whatever lies outside is still found through the border cells.
  if (!(c > 0)) return 0;  // also NaN
  if (!(c < cols_)) return cols_ - 1;
  return static_cast<int>(c);
}

int SplitIndex::row(double y) const {
  const double r = (y - minY_) / cell_;
  if (!(r > 0)) return 0;
  if (!(r < rows_)) return rows_ - 1;
  return static_cast<int>(r);
}

template <class F>
void SplitIndex::cover(const double* xs, const double* ys, int count, double m, F&& f) const {
  // With no points the range stays inverted and no cell is visited.
  double ylo = std::numeric_limits<double>::infinity(), yhi = -ylo;
  for (int i = 0; i < count; ++i) {
    ylo = std::min(ylo, ys[i]);
    yhi = std::max(yhi, ys[i]);
  }
  const int r0 = row(ylo - m), r1 = row(yhi + m);
  for (int r = r0; r <= r1; ++r) {
    // The hull's x-range over this row's band (widened by the margin): its vertices inside the
    // band and the crossings of every pair of points with the band's two lines. Crossings of
    // inner diagonals lie inside the hull, so they never widen the range.
    const double b0 = std::max(minY_ + r * cell_ - m, ylo);
    const double b1 = std::min(minY_ + (r + 1) * cell_ + m, yhi);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    if (r == 0 || r == rows_ - 1) {
      // The edge rows also take what lies beyond the box.
      for (int i = 0; i < count; ++i)
        if ((r == 0 && ys[i] <= b1) || (r == rows_ - 1 && ys[i] >= b0)) {
          lo = std::min(lo, xs[i]);
          hi = std::max(hi, xs[i]);
        }
    }
    for (int i = 0; i < count; ++i) {
      if (ys[i] >= b0 && ys[i] <= b1) {
        lo = std::min(lo, xs[i]);
        hi = std::max(hi, xs[i]);
      }
      for (int j = i + 1; j < count; ++j) {
        const double dy = ys[j] - ys[i];
        // A level pair needs no crossing: if it lies in the band, the vertex test above has taken
        // both ends.
        if (dy == 0) continue;
        for (double yb : {b0, b1}) {
          const double t = (yb - ys[i]) / dy;
          if (t < 0 || t > 1) continue;
          const double x = xs[i] + t * (xs[j] - xs[i]);
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
    }
    if (lo > hi) continue;
    const int c0 = column(lo - m), c1 = column(hi + m);
    for (int c = c0; c <= c1; ++c) f(static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
                                     static_cast<std::size_t>(c));
  }
}

void SplitIndex::addSegment(Corner* start, double top, const double* xs, const double* ys,
                            int count, double margin) {
  // The end corner is kept so that a query can tell when start has been linked to another
  // neighbour and this entry no longer describes a segment.
  Corner* end = start->nextC;
  cover(xs, ys, count, margin,
        [&](std::size_t cell) { segments_[cell].push_back(SegmentRef{start, end, top}); });
}

void SplitIndex::addPath(Corner* corner, double top, const double* xs, const double* ys, int count,
                         double margin) {
  cover(xs, ys, count, margin, [&](std::size_t cell) { paths_[cell].push_back(PathRef{corner, top}); });
}

void SplitIndex::segmentsNear(const double* xs, const double* ys, int count, double margin,
                              double after, std::vector<Corner*>& out) {
  out.clear();
  // A fresh number per query marks the corners already returned. Both queries draw from the same
  // counter, so they can share the corner's one mark.
  const std::uint32_t stamp = ++stamp_;
  cover(xs, ys, count, margin, [&](std::size_t cell) {
    auto& list = segments_[cell];
    for (std::size_t i = 0; i < list.size();) {
      const SegmentRef s = list[i];
      if (!s.start->live || s.start->nextC != s.end || s.top < after) {
        // The last entry fills the gap, so i stays put to examine it next. The removal is
        // permanent: a later query with a lower height does not get the entry back.
        list[i] = list.back();
        list.pop_back();
        continue;
      }
      ++i;
      if (s.start->indexMark == stamp) continue;
      s.start->indexMark = stamp;
      out.push_back(s.start);
    }
  });
}

void SplitIndex::pathsNear(const double* xs, const double* ys, int count, double margin,
                           double after, std::vector<Corner*>& out) {
  out.clear();
  const std::uint32_t stamp = ++stamp_;
  cover(xs, ys, count, margin, [&](std::size_t cell) {
    auto& list = paths_[cell];
    for (std::size_t i = 0; i < list.size();) {
      Corner* c = list[i].corner;
      if (!c->live || list[i].top < after) {
        list[i] = list.back();
        list.pop_back();
        continue;
      }
      ++i;
      if (c->indexMark == stamp) continue;
      c->indexMark = stamp;
      out.push_back(c);
    }
  });
}
