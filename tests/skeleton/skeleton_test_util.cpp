/*
 * Turns outlines into input for the C skeleton entry and its output into plain vectors the tests
 * can keep. The other helpers find the face standing on a given outline edge, project faces to
 * plan and measure their signed area, and build fixed outlines whose corners run
 * counter-clockwise.
 */
#include "skeleton_test_util.h"

#include <cmath>

#include "skeleton/skeleton_trace.h"

namespace sktest {

SkeletonRun run(const std::vector<P2>& outline, const std::vector<double>& angles, double tolerance) {
  ScopedSkeletonTrace mute(nullptr);
  std::vector<ss_input_corner> in;
  // Every corner starts at height 0, and angles needs at least one entry per corner.
  for (std::size_t i = 0; i < outline.size(); ++i)
    in.push_back(ss_input_corner{outline[i].x, outline[i].y, 0, angles[i]});
  SkeletonRun r;
  int count = -1;
  ss_output_face* faces = ss_skeleton(in.data(), static_cast<int>(in.size()), &count, tolerance);
  r.ok = faces != nullptr;
  r.faceCount = count;
  // A null result skips the loop, leaving faces empty whatever count holds.
  for (int i = 0; faces && i < count; ++i) {
    Face f;
    // Coordinates lie flat, three to a point: point 2 is read from indices 6, 7 and 8.
    for (int k = 0; k < faces[i].pointCount; ++k)
      f.points.push_back({faces[i].points[3 * k], faces[i].points[3 * k + 1], faces[i].points[3 * k + 2]});
    r.faces.push_back(f);
  }
  // Runs only after the copying above, so the returned faces do not depend on the library's
  // storage.
  ss_cleanup();
  return r;
}

SkeletonRun run(const std::vector<P2>& outline, double angle, double tolerance) {
  return run(outline, std::vector<double>(outline.size(), angle), tolerance);
}

int faceOfEdge(const SkeletonRun& r, const P2& p, const P2& q) {
  // The limit is on the squared distance, so points match within about 3.2e-5 units. Including
  // a[2] means only points at height 0 can match.
  auto near = [](const std::vector<double>& a, const P2& b) {
    return (a[0] - b.x) * (a[0] - b.x) + (a[1] - b.y) * (a[1] - b.y) + a[2] * a[2] < 1e-9;
  };
  for (std::size_t f = 0; f < r.faces.size(); ++f) {
    const auto& pts = r.faces[f].points;
    const std::size_t m = pts.size();
    // Looks at both neighbours of p, so the face's direction does not matter. Adding m before
    // subtracting 1 keeps the unsigned index from wrapping below zero at k = 0.
    for (std::size_t k = 0; k < m; ++k)
      if (near(pts[k], p) && (near(pts[(k + 1) % m], q) || near(pts[(k + m - 1) % m], q)))
        return static_cast<int>(f);
  }
  return -1;
}

namespace {

// The shoelace sum of any points with x and y.
template <class Point>
double shoelaceArea(const std::vector<Point>& points) {
  // Positive for counter-clockwise loops, negative for clockwise ones, 0 for an empty one. A 20 by
  // 10 rectangle sums 0 + 200 + 200 + 0, and half of that is 200.
  double a = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    const Point& q = points[(i + 1) % points.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

}  // namespace

double signedArea(const std::vector<P2>& poly) { return shoelaceArea(poly); }

double planArea(const std::vector<Point3D>& loop) { return shoelaceArea(loop); }

std::vector<P2> plan(const Face& f) {
  std::vector<P2> out;
  for (const auto& p : f.points) out.push_back({p[0], p[1]});
  return out;
}

std::vector<P2> rectangle(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }

std::vector<P2> regularPolygon(int n, double radius) {
  std::vector<P2> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    out.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return out;
}

std::vector<P2> lShape() { return {{0, 0}, {20, 0}, {20, 8}, {8, 8}, {8, 16}, {0, 16}}; }

std::vector<P2> tShape() {
  return {{8, 0}, {16, 0}, {16, 12}, {24, 12}, {24, 20}, {0, 20}, {0, 12}, {8, 12}};
}

std::vector<P2> uShape() {
  return {{0, 0}, {24, 0}, {24, 16}, {16, 16}, {16, 7}, {8, 7}, {8, 16}, {0, 16}};
}

std::vector<P2> plusShape() {
  return {{8, 0}, {16, 0}, {16, 8}, {24, 8}, {24, 16}, {16, 16},
          {16, 24}, {8, 24}, {8, 16}, {0, 16}, {0, 8}, {8, 8}};
}

std::vector<P2> stairShape(int steps) {
  std::vector<P2> out{{0, 0}};
  const double s = 5;
  out.push_back({s * steps, 0});
  // Climbs from the right, each step adding its outer corner and then the inner one to its left.
  // With steps = 2 the outline is (0, 0), (10, 0), (10, 5), (5, 5), (5, 10), (0, 10), with one
  // reflex corner at (5, 5).
  for (int i = steps; i >= 1; --i) {
    out.push_back({s * i, s * (steps - i + 1)});
    out.push_back({s * (i - 1), s * (steps - i + 1)});
  }
  out.pop_back();
  out.push_back({0, s * steps});
  return out;
}

}  // namespace sktest
