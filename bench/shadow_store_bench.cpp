// The shadow results store on a file of its own: a save of 500 records with 180 sectors per month
// (the finest step over the full range) and the host's reads of them as kind-20 records.
//   BM_SaveResults/R     replaceResults of R records in one transaction (the previous ones
//                        replaced, as each computation does)
//   BM_GetShadowData     getShadowData of all 500 records, each with its twelve blocks of sectors
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/entity_data.h"
#include "shadows/store/shadow_rows.h"
#include "shadows/store/shadow_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSectors = 180;
const ShadowAzimuthRange kRange{-90, 90, 1};

// Walls of ten levels; every third sector blocked, the rest open.
std::vector<ShadowRecordRows> records(int count) {
  std::vector<ShadowRecordRows> rows(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ShadowRecordRows& r = rows[static_cast<std::size_t>(i)];
    r.handle = 1000 + static_cast<std::uint64_t>(i);
    r.entityType = kShadowWall;
    r.bearing = (i * 37) % 360;
    r.levelHandle = 10 + static_cast<std::uint64_t>(i % 10);
    for (int m = 0; m < 12; ++m) {
      auto& angles = r.sectors[static_cast<std::size_t>(m)];
      angles.assign(kSectors, 0.0);
      for (int k = 0; k < kSectors; k += 3) angles[static_cast<std::size_t>(k)] = 5.0 + (k + m + i) % 40;
      r.horizontal[static_cast<std::size_t>(m)] = 10.0 + m;
    }
  }
  return rows;
}

struct StoreFile {
  StoreFile() {
    char pattern[] = "/tmp/vhshadowbenchXXXXXX";
    if (mkdtemp(pattern)) dir = pattern;
    store.openStore(dir / VhShadowStore::kFileName);
  }
  ~StoreFile() {
    store.close();
    fs::remove_all(dir);
  }
  fs::path dir;
  VhShadowStore store;
};

void BM_SaveResults(benchmark::State& state) {
  StoreFile file;
  const std::vector<ShadowRecordRows> rows = records(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!file.store.replaceResults(rows, kRange, {})) state.SkipWithError("the save failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveResults)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_GetShadowData(benchmark::State& state) {
  StoreFile file;
  const std::vector<ShadowRecordRows> rows = records(500);
  if (!file.store.replaceResults(rows, kRange, {})) state.SkipWithError("the save failed");
  for (auto _ : state) {
    for (const ShadowRecordRows& r : rows) {
      vhEntityData* read = file.store.getShadowData(r.handle, r.levelHandle, 0);
      benchmark::DoNotOptimize(read);
      freeEntityData(read);
    }
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_GetShadowData)->Unit(benchmark::kMillisecond);

}  // namespace
