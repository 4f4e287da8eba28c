#pragma once
// Seeded random simple polygons for property tests: star-shaped outlines (sorted angles, radii
// in [0.5, 1] of the size), and holes of the same kind placed in disjoint grid cells inside the
// disk of radius 0.4 size. With at least 16 outline vertices no outline edge comes nearer the
// centre than 0.46 size, so every polygon is simple and every hole strictly inside.

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "od/ge/OdGePoint2d.h"

struct RandomHoledPolygon {
  std::vector<OdGePoint2d> outer;  // counter-clockwise
  std::vector<std::vector<OdGePoint2d>> holes;  // counter-clockwise
};

// A star-shaped outline: one vertex per equal angular step, jittered inside it, at the distance
// factor(rng, angle) × size from the centre.
template <class Factor>
std::vector<OdGePoint2d> starOutline(std::mt19937& rng, const OdGePoint2d& centre, double size, int vertices,
                                     Factor factor) {
  std::uniform_real_distribution<double> jitter(0.1, 0.9);
  std::vector<OdGePoint2d> pts;
  pts.reserve(vertices);
  const double step = 2.0 * std::numbers::pi / vertices;
  for (int i = 0; i < vertices; ++i) {
    const double a = (i + jitter(rng)) * step;
    const double r = size * factor(rng, a);
    pts.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
  }
  return pts;
}

inline std::vector<OdGePoint2d> randomStarPolygon(std::mt19937& rng, const OdGePoint2d& centre, double size,
                                                  int vertices) {
  std::uniform_real_distribution<double> radius(0.5, 1.0);
  return starOutline(rng, centre, size, vertices, [&](std::mt19937& g, double) { return radius(g); });
}

// A star-shaped outline shaped like a drawn floor plan rather than a hedgehog: a smooth
// five-lobed radius between 0.65 and 0.95 of the size with a 2 % random wobble.
inline std::vector<OdGePoint2d> randomLobedPolygon(std::mt19937& rng, const OdGePoint2d& centre, double size,
                                                   int vertices) {
  std::uniform_real_distribution<double> wobble(0.98, 1.0);
  return starOutline(rng, centre, size, vertices,
                     [&](std::mt19937& g, double a) { return (0.8 + 0.15 * std::sin(5.0 * a)) * wobble(g); });
}

// Outline and holes made by shape (randomStarPolygon or randomLobedPolygon: neither comes nearer
// the centre than 0.46 size).
template <class Shape>
RandomHoledPolygon randomHoledPolygon(std::mt19937& rng, const OdGePoint2d& centre, double size, int vertices,
                                      int holes, int holeVertices, Shape shape) {
  RandomHoledPolygon p;
  p.outer = shape(rng, centre, size, vertices);
  // Cells of a grid inside the square inscribed in the disk of radius 0.4 size.
  const int cells = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes))));
  const double side = size * 0.4 * std::numbers::sqrt2 * 0.98;
  const double cell = side / std::max(cells, 1);
  for (int k = 0; k < holes; ++k) {
    const OdGePoint2d c(centre.x - side / 2 + (k % cells + 0.5) * cell, centre.y - side / 2 + (k / cells + 0.5) * cell);
    p.holes.push_back(shape(rng, c, cell * 0.45, holeVertices));
  }
  return p;
}

inline RandomHoledPolygon randomHoledPolygon(std::mt19937& rng, const OdGePoint2d& centre, double size, int vertices,
                                             int holes, int holeVertices) {
  return randomHoledPolygon(rng, centre, size, vertices, holes, holeVertices, randomStarPolygon);
}

inline double shoelace(const std::vector<OdGePoint2d>& loop) {
  double s = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const OdGePoint2d& a = loop[i];
    const OdGePoint2d& b = loop[(i + 1) % loop.size()];
    s += a.x * b.y - a.y * b.x;
  }
  return 0.5 * s;
}
