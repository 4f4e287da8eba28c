// The building data of a large building through the C interface: 8 storeys of 300 rooms each (a
// grid of 20 by 15 rooms of 4 by 4 m, one wall per cell side), the full element export on the
// single-threaded queue (the one-thread figure) and on the multi-threaded queue. The drawing is
// written once by vhsample from a description the bench makes, and opened as the host opens it;
// each run builds the whole tree and hands it back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_engine.h"
#include "catalogue_records.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"

namespace {

constexpr int kStoreys = 8;
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr double kCell = 4.0;

std::string description() {
  std::string text;
  int wall = 0;
  for (int s = 0; s < kStoreys; ++s) {
    text += "level L" + std::to_string(s) + " elevation " + std::to_string(3.3 * s) +
            " height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1\n";
    const auto line = [&](double x1, double y1, double x2, double y2, int structure) {
      text += "wall W" + std::to_string(wall++) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
              std::to_string(x2) + " " + std::to_string(y2) + " structure " + std::to_string(structure) + "\n";
    };
    for (int r = 0; r <= kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        line(c * kCell, r * kCell, (c + 1) * kCell, r * kCell, r == 0 || r == kRows ? 1 : 2);
    for (int c = 0; c <= kColumns; ++c)
      for (int r = 0; r < kRows; ++r)
        line(c * kCell, r * kCell, c * kCell, (r + 1) * kCell, c == 0 || c == kColumns ? 1 : 2);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        text += "room R" + std::to_string(s) + "_" + std::to_string(r) + "_" + std::to_string(c) + " " +
                std::to_string((c + 0.5) * kCell) + " " + std::to_string((r + 0.5) * kCell) + "\n";
  }
  return text;
}

struct Building {
  Building() {
    bench_engine::engine();
    char pattern[] = "/tmp/vhbuildingbenchXXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    std::ofstream(dir / "building.txt") << description();
    const std::string dwg = (dir / "building.dwg").string();
    const std::string command =
        std::string(VHSAMPLE_TOOL) + " building " + (dir / "building.txt").string() + " " + dwg + " > /dev/null";
    if (std::system(command.c_str()) != 0) return;
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"outer wall");
    catalogue.add(2, 1, 102).opaque(0.3).layer(0.3, u"inner wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
    const std::u16string path(dwg.begin(), dwg.end());
    handle = vhCreateDoc(path.c_str(), catalogue.first(), nullptr, nullptr, buffer);
  }
  ~Building() {
    if (handle) vhDestroyDocument(handle);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  HostCatalogue catalogue;
  vhDocHandle handle = nullptr;
};

Building& building() {
  static Building b;
  return b;
}

void BM_FullExport(benchmark::State& state) {
  Building& b = building();
  if (!b.handle) {
    state.SkipWithError("the building did not open");
    return;
  }
  char request[VH_BUILDING_REQUEST_BYTES] = {};
  request[VH_BUILDING_CONDITIONED] = request[VH_BUILDING_UNCONDITIONED] = request[VH_BUILDING_ELEMENTS] = 1;
  request[VH_BUILDING_THREADS] = static_cast<char>(state.range(0));
  std::size_t rooms = 0;
  for (auto _ : state) {
    vhEntityData* root = vhGetBuildingData(b.handle, request);
    if (!root) {
      state.SkipWithError("no building data");
      return;
    }
    rooms = 0;
    for (const vhEntityData* r = static_cast<const vhBuildingDataRoot*>(root->payload)->rooms; r; r = r->next) ++rooms;
    FreeUnmanagedItemMemory(root);
  }
  state.counters["rooms"] = static_cast<double>(rooms);
}
// 0: the single-threaded queue; 1: the multi-threaded queue on the pool's threads.
BENCHMARK(BM_FullExport)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
