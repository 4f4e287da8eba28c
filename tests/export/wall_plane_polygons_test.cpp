// Overlaps in a wall's plane: the area an opening shares with a side face, and the length of its
// outline inside the face, for openings inside, across and outside a face, and faces far out in
// the drawing.
#include <gtest/gtest.h>

#include "export/wall_plane_polygons.h"

namespace {

std::vector<OdGePoint2d> box(double u0, double v0, double u1, double v1) {
  return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

// A side face 10 long and 3 high with a notch 2 wide cut 1 deep into its top at u 4..6.
const std::vector<OdGePoint2d> kNotched = {{0, 0}, {10, 0}, {10, 3}, {6, 3}, {6, 2}, {4, 2}, {4, 3}, {0, 3}};

struct OverlapCase {
  const char* name;
  std::vector<OdGePoint2d> face;
  std::vector<OdGePoint2d> opening;
  double area;
  double inside;  // of the opening's outline
};

const OverlapCase kOverlaps[] = {
    {"inside", box(0, 0, 10, 3), box(2, 1, 3.2, 2.4), 1.2 * 1.4, 2 * (1.2 + 1.4)},
    {"across_the_end", box(0, 0, 10, 3), box(9.4, 1, 10.6, 2.4), 0.6 * 1.4, 1.4 + 2 * 0.6},
    {"outside", box(0, 0, 10, 3), box(11, 1, 12, 2), 0.0, 0.0},
    {"clockwise_opening", box(0, 0, 10, 3), {{2, 1}, {2, 2}, {3, 2}, {3, 1}}, 1.0, 4.0},
    {"under_a_notch", kNotched, box(4.5, 1, 5.5, 2.5), 1.0, 1.0 + 2 * 1.0},
};

class Overlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlap, CountsOnlyWhatTheFaceCovers) {
  const OverlapCase& c = GetParam();
  EXPECT_NEAR(overlapArea(c.face, c.opening), c.area, 1e-9);
  EXPECT_NEAR(lengthInside(c.opening, c.face), c.inside, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Openings, Overlap, ::testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoopArea3d, KeepsItsDigitsFarOut) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    const std::vector<OdGePoint3d> loop = {{offset + 0.15, offset, 0.0}, {offset + 9.85, offset, 0.0},
                                           {offset + 9.85, offset, 3.0}, {offset + 0.15, offset, 3.0}};
    EXPECT_NEAR(loopArea3d(loop), 29.1, 1e-6) << offset;
  }
}

}  // namespace
