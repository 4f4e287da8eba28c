// The building data of a large building through the C interface: 8 storeys of 300 rooms each (a
// grid of 20 by 15 rooms of 4 by 4 m, one wall per cell side), the full element export on the
// single-threaded queue (the one-thread figure) and on the multi-threaded queue (a pool of eight
// threads); then the same building under 20 gable roofs over its top storey carrying 40 dormers
// and 60 skylights, with the roof-slope list. The drawings are written once by vhsample from
// descriptions the bench makes, and opened as the host opens them; each run builds the whole tree
// and hands it back.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_engine.h"
#include "catalogue_records.h"
#include "od/thread/OdRxThreadPoolService.h"
#include "od/thread/OdThreadsCounter.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"

namespace {

// The pool takes as many threads as the process may run on: kept to eight of the CPUs it was
// given (before the engine starts its pool), the multi-threaded figure is eight threads' on any
// machine of eight cores or more.
constexpr int kPoolThreads = 8;
[[maybe_unused]] const bool kEightCpus = [] {
  cpu_set_t given;
  if (sched_getaffinity(0, sizeof given, &given) != 0 || CPU_COUNT(&given) <= kPoolThreads) return false;
  cpu_set_t kept;
  CPU_ZERO(&kept);
  for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < kPoolThreads; ++cpu)
    if (CPU_ISSET(cpu, &given)) CPU_SET(cpu, &kept), ++n;
  return sched_setaffinity(0, sizeof kept, &kept) == 0;
}();

constexpr int kStoreys = 8;
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr double kCell = 4.0;

// 20 gable roofs, 4 by 5, each over 5 by 3 cells of the top storey, falling south and north at 30
// degrees from the walls' tops; two dormers with windows on each south slope, three skylights on
// the roof, two of them on the north slope.
std::string roofs() {
  std::string text;
  for (int br = 0; br < 5; ++br)
    for (int bc = 0; bc < 4; ++bc) {
      const double x0 = bc * 5 * kCell, y0 = br * 3 * kCell, x1 = x0 + 5 * kCell, y1 = y0 + 3 * kCell;
      const auto at = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
      const std::string roof = "RB" + std::to_string(br) + "_" + std::to_string(bc);
      text += "roof " + roof + " elevation 3.0\n";
      text += "edge " + at(x0, y0) + " 30 structure 1 thickness 0.3\n";
      text += "edge " + at(x1, y0) + " 0 structure 1 thickness 0.3\n";
      text += "edge " + at(x1, y1) + " 30 structure 1 thickness 0.3\n";
      text += "edge " + at(x0, y1) + " 0 structure 1 thickness 0.3\n";
      for (int k = 0; k < 2; ++k)
        text += "dormer D" + roof + "_" + std::to_string(k) + " " + at(x0 + 5 + 10 * k, y0 + 1) + " " + roof +
                " width 2.4 front-height 1.0 pitch 40 roof-structure 1 roof-thickness 0.3 wall-structure 1 "
                "wall-thickness 0.3 window 1.2 0.8 0.1 window-structure 9\n";
      const double skylights[3][2] = {{x0 + 10, y0 + 2}, {x0 + 5, y1 - 2}, {x0 + 15, y1 - 2}};
      for (int k = 0; k < 3; ++k)
        text += "skylight S" + roof + "_" + std::to_string(k) + " " + at(skylights[k][0], skylights[k][1]) + " " +
                roof + " width 1 length 1 structure 7\n";
    }
  return text;
}

std::string description(bool roofed) {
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
    if (roofed && s == kStoreys - 1) text += roofs();
  }
  return text;
}

struct Building {
  explicit Building(bool roofed) {
    bench_engine::engine();
    char pattern[] = "/tmp/vhbuildingbenchXXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    std::ofstream(dir / "building.txt") << description(roofed);
    const std::string dwg = (dir / "building.dwg").string();
    const std::string command =
        std::string(VHSAMPLE_TOOL) + " building " + (dir / "building.txt").string() + " " + dwg + " > /dev/null";
    if (std::system(command.c_str()) != 0) return;
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"outer wall");
    catalogue.add(2, 1, 102).opaque(0.3).layer(0.3, u"inner wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"roof");
    catalogue.add(9, 6, 609).transparent(1.2, 0.8);
    catalogue.add(7, 6, 607).transparent(1.0, 1.0);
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
  static Building b(false);
  return b;
}

Building& roofedBuilding() {
  static Building b(true);
  return b;
}

void fullExport(benchmark::State& state, Building& b, bool roofSlopes) {
  if (!b.handle) {
    state.SkipWithError("the building did not open");
    return;
  }
  char request[VH_BUILDING_REQUEST_BYTES] = {};
  request[VH_BUILDING_CONDITIONED] = request[VH_BUILDING_UNCONDITIONED] = request[VH_BUILDING_ELEMENTS] = 1;
  request[VH_BUILDING_THREADS] = static_cast<char>(state.range(0));
  request[VH_BUILDING_ROOF_SLOPES] = roofSlopes ? 1 : 0;
  std::size_t rooms = 0;
  std::size_t slopes = 0;
  for (auto _ : state) {
    vhEntityData* root = vhGetBuildingData(b.handle, request);
    if (!root) {
      state.SkipWithError("no building data");
      return;
    }
    rooms = 0;
    slopes = 0;
    const auto* data = static_cast<const vhBuildingDataRoot*>(root->payload);
    for (const vhEntityData* r = data->rooms; r; r = r->next) ++rooms;
    for (const vhEntityData* r = data->roofSlopes; r; r = r->next) ++slopes;
    FreeUnmanagedItemMemory(root);
  }
  state.counters["rooms"] = static_cast<double>(rooms);
  if (OdRxThreadPoolService* pool = odThreadsCounter().getThreadPoolService())
    state.counters["pool_threads"] = pool->numCPUs();
  if (roofSlopes) state.counters["slopes"] = static_cast<double>(slopes);
}

void BM_FullExport(benchmark::State& state) { fullExport(state, building(), false); }
void BM_FullExportUnderRoofs(benchmark::State& state) { fullExport(state, roofedBuilding(), true); }

// 0: the single-threaded queue; 1: the multi-threaded queue on the pool's threads.
BENCHMARK(BM_FullExport)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullExportUnderRoofs)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
