// The building document's load and its whole-drawing services on a generated building: storeys
// of a 25 x 25 grid of 4 m cells (1,300 walls each, a window in the middle of every wall), written
// by vhsample from a description this program generates. 16 storeys give 20,800 walls and 20,800
// windows.
//   BM_CreateDocument/S          vhCreateDoc of S storeys (8 and 16: the time should grow linearly)
//   BM_LevelTasks/T              the per-level tasks of the 16 storeys: T = 1 one after the other
//                                on the host thread, T = 0 on the pool (one task per level)
//   BM_ErrorEntities             vhGetErrorEntitiesData on the 16 storeys (every check on)
//   BM_MakeLog                   vhMakeLog on the 16 storeys
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench_engine.h"
#include "catalogue_records.h"
#include "document/vh_arch_doc.h"
#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_data_list.h"
#include "engine_test_support.h"
#include "levels/level_tasks.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ents/OdDbEntsModule.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"

namespace {

namespace fs = std::filesystem;

// 26 rows of 25 walls in each direction give 2 x 26 x 25 = 1,300 walls per storey, on a square of
// 100 m.
constexpr int kCells = 25;
constexpr double kCell = 4.0;
constexpr double kStorey = 3.0;

using bench_engine::engine;

HostCatalogue& catalogue() {
  // Lives until the program ends, so the records passed to each document by pointer outlast it.
  static HostCatalogue c = [] {
    HostCatalogue made;
    made.add(1, 1, 101).opaque(0.3);
    made.add(1, 2, 201).opaque(0.3);
    made.add(1, 3, 301).opaque(0.3);
    // Number 2 is the one the windows name as their structure in the description; the walls name
    // 1.
    made.add(2, 6, 602).transparent(1.0, 1.2);
    for (int n = 1; n <= 4; ++n) made.add(n, 7, 700 + n);
    return made;
  }();
  return c;
}

// The description of a building of the storeys, at drawing coordinates.
std::string description(int storeys) {
  std::string text;
  const double x0 = 5e5, y0 = 5e6;
  // Runs on over the storeys and keeps names unique in the drawing: the second storey starts at
  // W1300.
  int wall = 0;
  for (int s = 0; s < storeys; ++s) {
    text += "level L" + std::to_string(s) + " elevation " + std::to_string(s * kStorey) + " height 2.7 ceiling 0.3\n";
    auto addWall = [&](double ax, double ay, double bx, double by) {
      const std::string name = "W" + std::to_string(wall++);
      // std::to_string writes six fixed decimals, so coordinates in the millions keep their full
      // digits, as in 5000004.000000.
      text += "wall " + name + " " + std::to_string(x0 + ax) + " " + std::to_string(y0 + ay) + " " +
              std::to_string(x0 + bx) + " " + std::to_string(y0 + by) + " structure 1\n";
      // Dropping the leading W gives the window its wall's number: O7 sits in W7, at the midpoint.
      text += "window O" + name.substr(1) + " " + std::to_string(x0 + (ax + bx) / 2) + " " +
              std::to_string(y0 + (ay + by) / 2) + " " + name + " structure 2\n";
    };
    for (int row = 0; row <= kCells; ++row)
      for (int col = 0; col < kCells; ++col) addWall(col * kCell, row * kCell, (col + 1) * kCell, row * kCell);
    for (int col = 0; col <= kCells; ++col)
      for (int row = 0; row < kCells; ++row) addWall(col * kCell, row * kCell, col * kCell, (row + 1) * kCell);
  }
  return text;
}

// The saved drawing of the storeys, written once per run.
const fs::path& drawingOf(int storeys) {
  static std::map<int, fs::path> made;
  // An empty path marks a drawing not made yet. The reference stays valid when other storey counts
  // are added, because std::map does not move its entries.
  auto& path = made[storeys];
  if (!path.empty()) return path;
  const fs::path dir = fs::temp_directory_path() / ("vhservices_bench_" + std::to_string(storeys));
  fs::create_directories(dir);
  // The temporary stream is closed at the end of the statement, before vhsample opens the file.
  std::ofstream(dir / "building.txt") << description(storeys);
  path = dir / "building.dwg";
  const std::string command = std::string(VHSAMPLE_TOOL) + " building " + (dir / "building.txt").string() + " " +
                              path.string() + " > /dev/null";
  // On failure the entry goes back to empty. The caller sees that as the error, and a later call
  // tries again.
  if (std::system(command.c_str()) != 0) path.clear();
  return path;
}

VhArchDoc* load(int storeys, const vhDocOptions* options = nullptr) {
  // The engine has to be up before a document can be created.
  engine();
  const fs::path& path = drawingOf(storeys);
  if (path.empty()) return nullptr;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  const std::string narrow = path.string();
  const std::u16string wide(narrow.begin(), narrow.end());
  return VhArchDoc::createDocument(OdString(wide.c_str()), catalogue().first(), nullptr, options, buffer);
}

void BM_CreateDocument(benchmark::State& state) {
  const int storeys = static_cast<int>(state.range(0));
  // Makes the drawing before the clock starts, so that the loads below find it ready and
  // vhsample's run is not measured.
  if (drawingOf(storeys).empty()) return state.SkipWithError("vhsample did not write the building");
  for (auto _ : state) {
    VhArchDoc* doc = load(storeys);
    if (!doc) return state.SkipWithError("the building did not load");
    state.PauseTiming();
    // Each pass loads a document of its own, and closing it is left out of the time.
    vhDestroyDocument(doc);
    state.ResumeTiming();
  }
  // Two directions of 25 x 26 walls per storey: 8 storeys give 10,400 and 16 give 20,800.
  state.counters["walls"] = storeys * 2 * kCells * (kCells + 1);
}
BENCHMARK(BM_CreateDocument)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LevelTasks(benchmark::State& state) {
  vhDocOptions options{};
  // Asks the load to leave the level tasks out, so that the loop below is where they are run and
  // timed.
  options.skipLevelTasks = 1;
  VhArchDoc* doc = load(16, &options);
  if (!doc) return state.SkipWithError("the building did not load");
  LevelManagerMap managers;
  // The map borrows plain pointers from the document, so it must not be used after the document is
  // destroyed.
  for (const auto& [levelId, manager] : doc->levelManagers()) managers.emplace(levelId, manager.get());
  // All passes work on the same managers, so the later ones run over levels that were already
  // processed.
  for (auto _ : state) {
    if (state.range(0) == 1) {
      for (auto& [levelId, manager] : managers) runLevelStructures(*manager);
    } else {
      performLevelTask(OdDbDatabasePtr(doc->database()), managers);
    }
  }
  vhDestroyDocument(doc);
}
// Real time is needed to compare the two: with the pool, the work happens on threads whose CPU
// time is not that of the host thread.
BENCHMARK(BM_LevelTasks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ErrorEntities(benchmark::State& state) {
  vhDocOptions options{};
  // Switches on both layer groups, and bridgeChecks the bridge checks, so that the timed call
  // covers them as well.
  options.layerFlags = VH_OPTIONS_ENERGY_LAYERS | VH_OPTIONS_AC_LAYERS;
  options.bridgeChecks = 1;
  VhArchDoc* doc = load(16, &options);
  if (!doc) return state.SkipWithError("the building did not load");
  std::size_t markers = 0;
  for (auto _ : state) {
    VhEntityDataList list;
    doc->getErrorEntitiesData(list);
    state.PauseTiming();
    // Starts again on each pass, so the counter shows the records of one call and not the total of
    // all passes.
    markers = 0;
    for (const vhEntityData* r = list.getHead(); r; r = r->next) ++markers;
    // The records are freed with the clock stopped; the list's own destructor then finds it empty
    // once timing resumes.
    list.clear();
    state.ResumeTiming();
  }
  state.counters["markers"] = static_cast<double>(markers);
  vhDestroyDocument(doc);
}
BENCHMARK(BM_ErrorEntities)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MakeLog(benchmark::State& state) {
  VhArchDoc* doc = load(16);
  if (!doc) return state.SkipWithError("the building did not load");
  // Put beside the generated drawing. Each pass writes to this same path, so the size read after
  // the loop is that of a single log.
  const fs::path log = drawingOf(16).parent_path() / "building.xml";
  const std::string narrow = log.string();
  const std::u16string wide(narrow.begin(), narrow.end());
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  for (auto _ : state)
    if (!doc->logDocument(OdString(wide.c_str()), buffer)) return state.SkipWithError("no log");
  state.counters["bytes"] = static_cast<double>(fs::file_size(log));
  vhDestroyDocument(doc);
}
BENCHMARK(BM_MakeLog)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
