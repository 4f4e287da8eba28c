// The split index finds every filed segment or path whose region a query touches, including thin
// diagonal regions that cross cells only at a corner, and drops entries nothing can hit any more.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "skeleton/corner.h"
#include "skeleton/split_index.h"

namespace {

struct IndexCase {
  const char* name;
  std::vector<double> xs, ys;  // the query region's hull
  double after;                // entries whose stretch ends below this are dropped
  bool found;
};

// A 100 x 100 box with 400 edges: 20 x 20 cells of 5. The filed segment sweeps the thin sliver
// from (1, 1) to (99, 97): a long diagonal that passes each cell only near its corners.
const IndexCase kCases[] = {
    {"query_on_the_sliver", {50, 51}, {49.2, 49.2}, 0, true},
    {"query_at_the_far_end", {98.5}, {96.5}, 0, true},
    {"point_just_beside_within_margin", {50.2}, {49.0}, 0, true},
    {"query_far_from_the_sliver", {10, 12}, {80, 82}, 0, false},
    {"stretch_ended_below_the_height", {50, 51}, {49.2, 49.2}, 3, false},
};

class SplitIndexQuery : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SplitIndexQuery, FindsWhatTheRegionTouches) {
  const IndexCase& c = GetParam();
  Corner a(1, 1, 0), b(2, 1, 0);
  a.live = b.live = true;
  a.nextC = &b;
  SplitIndex index;
  index.reset(0, 0, 100, 100, 400);
  const double xs[4] = {1, 1.5, 99, 98.5}, ys[4] = {1, 1, 97, 97};
  index.addSegment(&a, 2, xs, ys, 4, 0.5);
  std::vector<Corner*> out;
  index.segmentsNear(c.xs.data(), c.ys.data(), static_cast<int>(c.xs.size()), 0.5, c.after, out);
  EXPECT_EQ(out.size(), c.found ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Regions, SplitIndexQuery, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplitIndex, StaleEntriesAreDroppedAndEachLiveOneIsReportedOnce) {
  Corner a(0, 0, 0), b(1, 0, 0), other(2, 0, 0), c(0, 0, 0);
  for (Corner* x : {&a, &b, &other, &c}) x->live = true;
  a.nextC = &b;
  SplitIndex index;
  index.reset(0, 0, 10, 10, 4);
  const double xs[2] = {0.5, 9.5}, ys[2] = {0.5, 9.5};
  index.addSegment(&a, 1, xs, ys, 2, 0);
  index.addSegment(&a, 2, xs, ys, 2, 0);  // a second stretch over the same cells
  index.addPath(&c, 1, xs, ys, 2, 0);
  std::vector<Corner*> out;
  const double qx[2] = {0, 10}, qy[2] = {0, 10};
  index.segmentsNear(qx, qy, 2, 0, 0, out);
  EXPECT_EQ(out, std::vector<Corner*>{&a});
  index.pathsNear(qx, qy, 2, 0, 0, out);
  EXPECT_EQ(out, std::vector<Corner*>{&c});

  a.nextC = &other;  // the segment filed no longer exists
  c.live = false;
  index.segmentsNear(qx, qy, 2, 0, 0, out);
  EXPECT_TRUE(out.empty());
  index.pathsNear(qx, qy, 2, 0, 0, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
