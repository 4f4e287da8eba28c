// The wall, slab and space footprints of every storey of two sample models (VH_IFC_SAMPLES or
// the shared samples folder), serial (one thread) and on the pool's workers, timed apart from
// the loading and preparation, which each run repeats untimed on a new reader and a new
// temporary document (which receives the columns' obstructions).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_engine.h"
#include "document/ifc_import_documents.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc_samples.h"

namespace {

void BM_Footprints(benchmark::State& state, const char* file) {
  bench_engine::engine();
  const std::filesystem::path ifc = ifcSamplePath(file);
  if (!std::filesystem::exists(ifc)) {
    state.SkipWithError("IFC sample not found");
    return;
  }
  const bool parallel = state.range(0) != 0;
  const std::filesystem::path drawing = std::filesystem::temp_directory_path() / "vh-footprint-bench.dwg";
  for (auto _ : state) {
    state.PauseTiming();
    auto document = ifcImportDocuments().createImportDocument(OdString::fromUtf8(drawing.string()), nullptr);
    auto reader = std::make_unique<VhIfcDataReader>(vhIfcImportCallbacks{}, nullptr);
    IfcImportResult result{};
    if (!reader->LoadModel(OdString::fromUtf8(ifc.string()), result) || !reader->Prepare(OdString())) {
      state.SkipWithError("the sample did not load");
      return;
    }
    state.ResumeTiming();
    VhIfcDataReader::WallList continuing;
    VhIfcDataReader::ColumnList carried;
    std::size_t count = 0;
    for (std::size_t i = 0; i < reader->storeys.size(); ++i) {
      VhIfcDataReader::StoreyFootprints footprints;
      reader->buildStoreyFootprints(document->importDatabase(), i, parallel, continuing, carried, footprints);
      count += footprints.wallFootprints.size() + footprints.floorSlabFootprints.size();
      for (const auto& space : reader->storeys[i]->Spaces()) count += space->FootPrints().size();
    }
    benchmark::DoNotOptimize(count);
    state.PauseTiming();
    reader.reset();
    document.reset();
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(BM_Footprints, duplex, "duplex")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Footprints, allplan, "Allplan-Smiley-West")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
