// The daylight of the building data through the C interface: one storey of 300 rooms (a grid of
// 20 by 15 rooms of 4 by 4 m) with a window in the middle of every wall, so that each room has
// four, the host answering every unit notice with its reference plane and room coefficient. The
// full element export with the document's daylight option against the same export without it,
// on the single-threaded queue (the one-thread figure) and on the multi-threaded queue.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_engine.h"
#include "catalogue_records.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"
#include "vhcad/vh_document.h"

namespace {

// 20 columns by 15 rows make the 300 rooms. The walls are single cell edges shared by neighbouring
// rooms: 16 x 20 = 320 along X and 21 x 15 = 315 along Y, 635 in all.
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr double kCell = 4.0;

std::string description() {
  std::string text = "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1\n";
  int wall = 0;
  const auto line = [&](double x1, double y1, double x2, double y2) {
    const std::string name = "W" + std::to_string(wall);
    text += "wall " + name + " " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
            std::to_string(y2) + " structure 1\n";
    // The window takes its wall's number and names that wall as its host. Its point is the wall's
    // midpoint: W0 from (0, 0) to (4, 0) gets N0 at (2, 0).
    text += "window N" + std::to_string(wall) + " " + std::to_string((x1 + x2) / 2) + " " +
            std::to_string((y1 + y2) / 2) + " " + name + " structure 1 width 1.2 height 1.4 bottom 0.8\n";
    // Counted up only after both lines are written, since the window must refer to the wall just
    // added.
    ++wall;
  };
  // The bound is inclusive because 15 rows of rooms need 16 rows of walls; the columns below
  // follow the same rule.
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < kColumns; ++c) line(c * kCell, r * kCell, (c + 1) * kCell, r * kCell);
  for (int c = 0; c <= kColumns; ++c)
    for (int r = 0; r < kRows; ++r) line(c * kCell, r * kCell, c * kCell, (r + 1) * kCell);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      text += "room R" + std::to_string(r) + "_" + std::to_string(c) + " " + std::to_string((c + 0.5) * kCell) + " " +
              std::to_string((r + 0.5) * kCell) + "\n";
  return text;
}

// C linkage, as the function is handed to the C interface as a callback. Each unit gets the same
// two inputs, so differences between rooms do not come from the host.
extern "C" void answerNotice(void* record) {
  auto* notice = static_cast<vhUnitNoticeRecord*>(record)->notice;
  notice->daylightInput24 = 0.8;
  notice->daylightInput40 = 1.0;
}

struct Building {
  Building() {
    bench_engine::engine();
    char pattern[] = "/tmp/vhdaylightbenchXXXXXX";
    // Each early return leaves both handles null, which the benchmark reports as a skipped run.
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    // The temporary stream closes at the end of this statement, so the description is complete on
    // disk before the tool reads it.
    std::ofstream(dir / "building.txt") << description();
    const std::string dwg = (dir / "building.dwg").string();
    const std::string command =
        std::string(VHSAMPLE_TOOL) + " building " + (dir / "building.txt").string() + " " + dwg + " > /dev/null";
    if (std::system(command.c_str()) != 0) return;
    // The first argument matches the structure number in the description, where wall, floor,
    // ceiling and window all use 1; the second tells those four entries apart.
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(1, 6, 601).transparent(1.2, 1.4);
    vhTranspStructureData* window = catalogue.transparents.back().get();
    window->values18to27[3] = 1.0;  // the daylight values at 152, 192, 200 and 208
    window->values18to27[8] = 1.0;
    window->values18to27[9] = 0.8;
    const double t208 = 0.9;
    std::memcpy(window->value29, &t208, sizeof t208);
    // Widening byte by byte is enough here because the path is plain ASCII.
    const std::u16string path(dwg.begin(), dwg.end());
    // Opens the same drawing twice, so that the two exports differ only in the option: handle 0
    // without daylight, handle 1 with it. If one fails to open, the other stays usable.
    for (const bool daylight : {false, true}) {
      vhDocOptions options{};
      options.exportFlag17 = daylight ? 1 : 0;
      vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
      vhDocHandle d = vhCreateDoc(path.c_str(), catalogue.first(), nullptr, &options, buffer);
      if (!d) continue;
      DocumentCallbacks callbacks{};
      callbacks.unitNotice = &answerNotice;
      vhSetDocumentCallbacks(d, &callbacks);
      handles[daylight ? 1 : 0] = d;
    }
  }
  ~Building() {
    // The documents are closed before the directory holding their drawing is removed.
    for (vhDocHandle d : handles)
      if (d) vhDestroyDocument(d);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  HostCatalogue catalogue;
  vhDocHandle handles[2] = {nullptr, nullptr};
};

Building& building() {
  // Built on the first call and shared by the later runs, so the setup stays outside the timed
  // loops.
  static Building b;
  return b;
}

// range(0): 1 with the daylight option; range(1): 1 on the multi-threaded queue.
void BM_DaylightExport(benchmark::State& state) {
  vhDocHandle d = building().handles[state.range(0)];
  if (!d) {
    state.SkipWithError("the building did not open");
    return;
  }
  char request[VH_BUILDING_REQUEST_BYTES] = {};
  request[VH_BUILDING_CONDITIONED] = request[VH_BUILDING_ELEMENTS] = 1;
  request[VH_BUILDING_THREADS] = static_cast<char>(state.range(1));
  std::size_t rooms = 0, lit = 0;
  for (auto _ : state) {
    vhEntityData* root = vhGetBuildingData(d, request);
    if (!root) {
      state.SkipWithError("no building data");
      return;
    }
    // Reset on each pass, so that the counters give the rooms of one export and not the sum over
    // the iterations.
    rooms = lit = 0;
    for (const vhEntityData* r = static_cast<const vhBuildingDataRoot*>(root->payload)->rooms; r; r = r->next) {
      ++rooms;
      if (static_cast<const RoomParams*>(r->payload)->daylightFactor > 0.0) ++lit;
    }
    // The caller owns the returned tree and must free it on each pass. The walk above and this
    // release are inside the measured time.
    FreeUnmanagedItemMemory(root);
  }
  state.counters["rooms"] = static_cast<double>(rooms);
  state.counters["lit"] = static_cast<double>(lit);
}
// Wall-clock time is used because the CPU time of the calling thread would miss work done on the
// queue's other threads.
BENCHMARK(BM_DaylightExport)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
