#pragma once
// An index over axis-aligned bounds, for "which of these may meet that box" among thousands of
// regions or rooms. It only narrows a search: callers keep their exact test on what it hands
// back, and get the candidates in their own order (ascending positions), so that a loop through
// the index picks what the walk over every item would.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include "geometry/planar/oriented_box_2d.h"

class BoundsIndex {
public:
  using Bounds = OrientedBox2d::Bounds;

  BoundsIndex() = default;
  // The items' bounds by position; an item whose bounds are not numbers is left out (no box
  // meets it).
  explicit BoundsIndex(const std::vector<Bounds>& items) {
    std::vector<Value> values;
    values.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Bounds& b = items[i];
      if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) continue;
      values.emplace_back(Box(Point(b.x0, b.y0), Point(b.x1, b.y1)), i);
    }
    tree_ = Tree(values.begin(), values.end());
  }

  // The positions of the items whose bounds come within reach of the box, ascending. The reach
  // is widened by a relative hair so that no item a caller's own test with that reach keeps is
  // lost to rounding.
  std::vector<std::size_t> near(const Bounds& box, double reach) const {
    std::vector<std::size_t> hits;
    if (!(box.x0 <= box.x1 && box.y0 <= box.y1)) return hits;
    const double scale = std::max({std::abs(box.x0), std::abs(box.y0), std::abs(box.x1), std::abs(box.y1), 1.0});
    const double grow = reach + 1e-12 * scale;
    const Box probe(Point(box.x0 - grow, box.y0 - grow), Point(box.x1 + grow, box.y1 + grow));
    tree_.query(boost::geometry::index::intersects(probe),
                boost::make_function_output_iterator([&hits](const Value& v) { hits.push_back(v.second); }));
    std::sort(hits.begin(), hits.end());
    return hits;
  }

  bool empty() const { return tree_.empty(); }

private:
  using Point = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
  using Box = boost::geometry::model::box<Point>;
  using Value = std::pair<Box, std::size_t>;
  using Tree = boost::geometry::index::rtree<Value, boost::geometry::index::quadratic<16>>;

  Tree tree_;
};
