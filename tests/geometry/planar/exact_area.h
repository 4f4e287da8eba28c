#pragma once
// Loops on a grid of 1/1024 m placed at drawing coordinates, with their areas computed exactly in
// integers: every coordinate is offset + k / 1024 with k an integer, which a double holds exactly
// up to 1e7 m, so the exact area of the doubles the code sees is known.

#include <cstdint>
#include <vector>

#include "od/ge/OdGePoint2d.h"

namespace exact_area {

inline constexpr double kGrid = 1.0 / 1024.0;

// The offsets at which drawing-coordinate tests run: the origin, a UTM easting, a UTM northing
// and the edge of what the engine meets.
inline constexpr double kOffsets[] = {0.0, 512345.0, 5123456.0, 1e7};

struct GridLoop {
  std::vector<std::int64_t> kx, ky;  // grid steps from the offset

  void add(std::int64_t x, std::int64_t y) {
    kx.push_back(x);
    ky.push_back(y);
  }
  // Twice the signed area in grid units squared, exact.
  std::int64_t twiceArea() const {
    std::int64_t s = 0;
    for (std::size_t i = 0; i < kx.size(); ++i) {
      const std::size_t j = (i + 1) % kx.size();
      s += kx[i] * ky[j] - ky[i] * kx[j];
    }
    return s;
  }
  double area() const { return static_cast<double>(twiceArea()) * kGrid * kGrid / 2.0; }
  std::vector<OdGePoint2d> at(double offsetX, double offsetY) const {
    std::vector<OdGePoint2d> points;
    for (std::size_t i = 0; i < kx.size(); ++i) {
      points.emplace_back(offsetX + static_cast<double>(kx[i]) * kGrid, offsetY + static_cast<double>(ky[i]) * kGrid);
    }
    return points;
  }
  GridLoop reversed() const {
    GridLoop r;
    for (std::size_t i = kx.size(); i-- > 0;) r.add(kx[i], ky[i]);
    return r;
  }
};

// An axis-parallel rectangle, counter-clockwise, corners in grid steps.
inline GridLoop rectangle(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  GridLoop loop;
  loop.add(x0, y0);
  loop.add(x1, y0);
  loop.add(x1, y1);
  loop.add(x0, y1);
  return loop;
}

// Grid steps of a length in metres, rounded to the grid.
inline std::int64_t steps(double metres) { return static_cast<std::int64_t>(metres * 1024.0 + (metres < 0 ? -0.5 : 0.5)); }

}  // namespace exact_area
