// CGAL's straight skeleton and Clipper's polygon areas as an oracle for uniform-angle outlines.
#pragma once

#include <string>
#include <vector>

#include "skeleton_test_util.h"

namespace sktest {

struct OracleFace {
  int edge = -1;                  // input edge index
  std::vector<P2> plan;           // the face's boundary in plan
  std::vector<double> time;       // CGAL's offset time of each boundary point
};

// The interior skeleton of a counter-clockwise outline, one face per input edge.
std::vector<OracleFace> cgalFaces(const std::vector<P2>& outline);

// Area of the symmetric difference of two simple polygons.
double xorArea(const std::vector<P2>& a, const std::vector<P2>& b);

}  // namespace sktest
