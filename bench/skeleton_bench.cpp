// ss_skeleton against CGAL's interior straight skeleton on the same uniform-angle footprints
// (random star-shaped outlines and combs of 10 to 10,000 corners), with the trace muted.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/create_straight_skeleton_2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "skeleton/skeleton_trace.h"
#include "skeleton_shapes.h"
#include "vhcad/skeleton.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
constexpr double kAngle = 0.7853981633974483;

using sktest::P2;

// Uniform-angle footprints of the skeleton tests' corpus: a star of n corners (seeded by n), or a
// comb of about n corners (teeth of width 2, gaps of 1, height 12 over a base of 5).
std::vector<P2> star(int n) { return sktest::randomStar(n, 12345u + static_cast<unsigned>(n)); }
std::vector<P2> comb(int n) { return sktest::combShape(std::max(2, (n - 2) / 4 + 1), 2.0, 1.0, 12.0, 5.0); }

// Inputs are built once per size and never changed by the timed loops.
const std::vector<P2>& shape(bool isComb, int n) {
  static std::map<std::pair<bool, int>, std::vector<P2>> cache;
  auto& s = cache[{isComb, n}];
  if (s.empty()) s = isComb ? comb(n) : star(n);
  return s;
}

void runOurs(benchmark::State& state, bool isComb) {
  const std::vector<P2>& s = shape(isComb, static_cast<int>(state.range(0)));
  std::vector<ss_input_corner> in;
  for (const P2& p : s) in.push_back(ss_input_corner{p.x, p.y, 0, kAngle});
  ScopedSkeletonTrace mute(nullptr);
  for (auto _ : state) {
    int count = 0;
    ss_output_face* faces = ss_skeleton(in.data(), static_cast<int>(in.size()), &count, 0.001);
    benchmark::DoNotOptimize(faces);
    if (!faces) state.SkipWithError("ss_skeleton returned null");
    ss_cleanup();
  }
  state.counters["corners"] = static_cast<double>(s.size());
  state.SetComplexityN(static_cast<int64_t>(s.size()));
}

void runCgal(benchmark::State& state, bool isComb) {
  const std::vector<P2>& s = shape(isComb, static_cast<int>(state.range(0)));
  std::vector<K::Point_2> pts;
  for (const P2& p : s) pts.emplace_back(p.x, p.y);
  for (auto _ : state) {
    auto ss = CGAL::create_interior_straight_skeleton_2(pts.begin(), pts.end(), K());
    benchmark::DoNotOptimize(ss);
    if (!ss) state.SkipWithError("CGAL built no skeleton");
  }
  state.counters["corners"] = static_cast<double>(s.size());
  state.SetComplexityN(static_cast<int64_t>(s.size()));
}

void BM_SsSkeletonStar(benchmark::State& s) { runOurs(s, false); }
void BM_CgalSkeletonStar(benchmark::State& s) { runCgal(s, false); }
void BM_SsSkeletonComb(benchmark::State& s) { runOurs(s, true); }
void BM_CgalSkeletonComb(benchmark::State& s) { runCgal(s, true); }

}  // namespace

BENCHMARK(BM_SsSkeletonStar)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CgalSkeletonStar)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SsSkeletonComb)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CgalSkeletonComb)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();
