// Preparing a storey's background drawing: a text DXF of 50,000 entities (lines at Z = 1, every
// tenth a text) read from its copy, brought onto the plane, purged and written back in the
// engine's format. Each iteration works on a fresh copy of the same source.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "commands/background_files.h"
#include "engine/vh_cad_engine.h"
#include "od/dxf/OdDxfModule.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/rx/OdInitialize.h"

namespace {
namespace fs = std::filesystem;

fs::path writeSource(int entities) {
  const fs::path dir = fs::temp_directory_path() / "vh_background_bench";
  fs::create_directories(dir);
  const fs::path path = dir / "plan.dxf";
  std::ofstream out(path);
  out << "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < entities; ++i) {
    const double x = (i % 500) * 0.5, y = (i / 500) * 0.5;
    if (i % 10 == 0)
      out << "0\nTEXT\n8\nNotes\n10\n" << x << "\n20\n" << y << "\n30\n1\n40\n0.2\n1\nR" << i << "\n";
    else
      out << "0\nLINE\n8\nPlan\n10\n" << x << "\n20\n" << y << "\n30\n1\n11\n" << x + 0.4 << "\n21\n" << y
          << "\n31\n1\n";
  }
  out << "0\nENDSEC\n0\nEOF\n";
  return path;
}

void PrepareBackgroundDrawing(benchmark::State& state) {
  odInitialize(&VhCadEngine::instance());
  odEntsInitialize();
  odDxfInitialize();
  const fs::path source = writeSource(static_cast<int>(state.range(0)));
  const fs::path copy = source.parent_path() / "VHLevel42_VHRefObj31.bkgr";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    const bool prepared = prepareBackgroundDrawing(OdString::fromUtf8(copy.string()));
    benchmark::DoNotOptimize(prepared);
    if (!prepared) state.SkipWithError("the drawing was not prepared");
  }
  fs::remove_all(source.parent_path());
  odEntsUninitialize();
  odUninitialize();
}
BENCHMARK(PrepareBackgroundDrawing)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
