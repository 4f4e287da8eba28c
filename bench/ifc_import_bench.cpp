// The whole IFC import, load to the written drawing, of the sample models with spaces
// (VH_IFC_SAMPLES or the shared samples folder) through vhImportIFC, with the parallel flag 0 and
// 1; the engine stays started across the runs, as in a host that imports several files.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench_engine.h"
#include "ifc_samples.h"
#include "vhcad/vh_building.h"

namespace {

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void BM_Import(benchmark::State& state, const char* file) {
  bench_engine::engine();
  // The layer names of the cache drawing, which is written only with them.
  const ScopedTestHost host({{u"strVhCadVhConditionedRoomsLayerName", u"Rooms"},
                             {u"strVhCadVhDoorsLayerName", u"Doors"},
                             {u"strVhCadVhWindowsLayerName", u"Windows"}});
  const std::filesystem::path ifc = ifcSamplePath(file);
  if (!std::filesystem::exists(ifc)) {
    state.SkipWithError("IFC sample not found");
    return;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vh-ifc-import-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::u16string out = u16((folder / "out.dwg").string());
  const std::u16string in = u16(ifc.string());
  const auto parallel = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    vhChar error[256] = {};
    IfcImportResult* result = vhImportIFC(nullptr, out.c_str(), nullptr, in.c_str(), EngineCallbacks{},
                                          vhIfcImportCallbacks{}, parallel, error);
    if (!result || (result->status != 0 && result->status != 4)) state.SkipWithError("the import failed");
    FreeUnmanagedMemory(result);
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(BM_Import, duplex, "duplex")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Import, allplan, "Allplan-Smiley-West")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Import, ac20, "AC20-FZK-Haus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Import, ac90r1, "AC90R1-niedriha-V2-2x3")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Import, sample_house, "Ifc4_SampleHouse")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
