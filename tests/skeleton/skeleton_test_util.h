// Shared helpers of the skeleton tests: outlines, running the C entry, reading its faces back.
#pragma once

#include <string>
#include <vector>

#include "skeleton/tuple_3d.h"
#include "skeleton_shapes.h"
#include "vhcad/skeleton.h"

namespace sktest {

struct Face {
  std::vector<std::vector<double>> points;  // x, y, z triples
};

// Runs ss_skeleton with the trace muted, copies the faces and cleans up. ok false when it returned
// null.
struct SkeletonRun {
  bool ok = false;
  int faceCount = -1;
  std::vector<Face> faces;
};
SkeletonRun run(const std::vector<P2>& outline, const std::vector<double>& angles, double tolerance = 0.001);
SkeletonRun run(const std::vector<P2>& outline, double angle, double tolerance = 0.001);

// Index of the first face having edge (p, q) as one of its sides, -1 when none.
int faceOfEdge(const SkeletonRun& r, const P2& p, const P2& q);

double signedArea(const std::vector<P2>& poly);
// The signed area in plan of a loop of the skeleton's own points.
double planArea(const std::vector<Point3D>& loop);
std::vector<P2> plan(const Face& f);

// Outlines, counter-clockwise.
std::vector<P2> rectangle(double w, double h);
std::vector<P2> regularPolygon(int n, double radius);
std::vector<P2> lShape();
std::vector<P2> tShape();
std::vector<P2> uShape();
std::vector<P2> plusShape();
std::vector<P2> stairShape(int steps);
// combShape and randomStar: skeleton_shapes.h.

}  // namespace sktest
