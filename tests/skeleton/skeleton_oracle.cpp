/*
 * Gives the skeleton tests an independent result to compare with. One function builds CGAL's
 * interior straight skeleton and walks each face's halfedges, tying the face to an input edge by
 * corner coordinates. The other measures how far two plan polygons differ, with a Clipper XOR on
 * an integer grid.
 */
#include "skeleton_oracle.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/create_straight_skeleton_2.h>

#include <clipper.hpp>
#include <cmath>

namespace sktest {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Ss = CGAL::Straight_skeleton_2<K>;

constexpr double kClipperScale = 1e8;  // the oracle's grid: 1e-8 in model units

ClipperLib::Path toPath(const std::vector<P2>& poly) {
  ClipperLib::Path p;
  for (const P2& q : poly)
    p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(q.x * kClipperScale)),
                   static_cast<ClipperLib::cInt>(std::llround(q.y * kClipperScale)));
  return p;
}

}  // namespace

std::vector<OracleFace> cgalFaces(const std::vector<P2>& outline) {
  std::vector<K::Point_2> pts;
  for (const P2& p : outline) pts.emplace_back(p.x, p.y);
  auto ss = CGAL::create_interior_straight_skeleton_2(pts.begin(), pts.end(), K());
  std::vector<OracleFace> out;
  if (!ss) return out;
  const std::size_t n = outline.size();
  // Compares exactly, so it relies on contour vertices keeping the input doubles unchanged. A
  // point that is no outline corner gives -1.
  auto index = [&](const K::Point_2& p) {
    for (std::size_t i = 0; i < n; ++i)
      if (p.x() == outline[i].x && p.y() == outline[i].y) return static_cast<int>(i);
    return -1;
  };
  for (auto f = ss->faces_begin(); f != ss->faces_end(); ++f) {
    OracleFace face;
    auto h = f->halfedge();
    auto start = h;
    do {
      const auto& v = h->vertex();
      face.plan.push_back({v->point().x(), v->point().y()});
      face.time.push_back(v->time());
      if (!h->is_bisector()) {
        const int a = index(h->opposite()->vertex()->point());
        const int b = index(h->vertex()->point());
        // The halfedge may run either way along the outline; the edge is named after its first
        // corner. With n = 4, a = 3 and b = 0 give (3 + 1) % 4 = 0, so edge 3; a = 0 and b = 3
        // also give 3.
        if (a >= 0 && b >= 0) face.edge = (static_cast<std::size_t>(b) == (static_cast<std::size_t>(a) + 1) % n) ? a : b;
      }
      h = h->next();
    } while (h != start);
    out.push_back(face);
  }
  return out;
}

double xorArea(const std::vector<P2>& a, const std::vector<P2>& b) {
  ClipperLib::Clipper c;
  c.AddPath(toPath(a), ClipperLib::ptSubject, true);
  c.AddPath(toPath(b), ClipperLib::ptClip, true);
  ClipperLib::Paths result;
  c.Execute(ClipperLib::ctXor, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double area = 0;
  for (const auto& p : result) area += std::fabs(ClipperLib::Area(p));
  // Clipper's area is in squared grid units: a unit square measures 1e16 there and comes back as
  // 1.
  return area / (kClipperScale * kClipperScale);
}

}  // namespace sktest
