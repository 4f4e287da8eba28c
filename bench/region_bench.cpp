// Net and gross regions of every room of grids of 10x10, 30x30 and 100x100 rectangular rooms, on
// 1 and 8 threads taking rooms from one counter. Each iteration builds a fresh grid outside the
// timed part (the regions cache what they build), so every timed run starts from empty caches.

#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "test_walls.h"

namespace {

void buildRegions(const RoomGrid& grid, int threads) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k = next++; k < grid.rooms.size(); k = next++) {
      benchmark::DoNotOptimize(grid.rooms[k]->netRegion().triangles.size());
      benchmark::DoNotOptimize(grid.rooms[k]->grossRegion().triangles.size());
    }
  };
  if (threads == 1) {
    work();
    return;
  }
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
}

void BM_NetAndGrossRegions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  TestWallTable::Installed walls;
  for (auto _ : state) {
    state.PauseTiming();
    RoomGrid grid = makeRoomGrid(*walls.table, n, n, 1234, OdGeVector2d(5e5, 5e6));
    state.ResumeTiming();
    buildRegions(grid, threads);
    state.PauseTiming();
    grid = RoomGrid();  // freeing the regions is not part of the figure
    state.ResumeTiming();
  }
  state.counters["rooms"] = n * n;
}

BENCHMARK(BM_NetAndGrossRegions)
    ->ArgsProduct({{10, 30, 100}, {1, 8}})
    ->ArgNames({"grid", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
