// Generated outlines shared by the skeleton's tests and its benchmark, so that both measure the
// same shapes: seeded random star-shaped outlines and combs.
#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace sktest {

struct P2 {
  double x, y;
};

// A comb, counter-clockwise: teeth of the given width and height over a base, gap apart.
inline std::vector<P2> combShape(int teeth, double toothWidth, double gap, double toothHeight, double base) {
  const double width = teeth * toothWidth + (teeth - 1) * gap;
  std::vector<P2> out{{0, 0}, {width, 0}};
  for (int t = teeth - 1; t >= 0; --t) {
    const double x0 = t * (toothWidth + gap);
    out.push_back({x0 + toothWidth, base + toothHeight});
    out.push_back({x0, base + toothHeight});
    if (t > 0) {
      out.push_back({x0, base});
      out.push_back({x0 - gap, base});
    }
  }
  return out;
}

// n corners at jittered uniform angles and random radii in [10, 30], counter-clockwise; the same
// seed gives the same outline.
inline std::vector<P2> randomStar(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> radius(10, 30), jitter(-0.35, 0.35);
  std::vector<P2> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + 0.5 + jitter(rng)) / n;
    const double r = radius(rng);
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

}  // namespace sktest
