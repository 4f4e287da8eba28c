// The shadow computation's stages on the bench's street (examples/levels/shadow-street.txt, 100
// windows and 4 walls against 200 neighbouring buildings and trees), step 1 over -90 .. 90: the
// external-source stage on 1 and on 8 worker threads, the horizontal projections, the save, and the
// shadow renderer's file of the street's shading bodies.
// The drawing is made once by vhsample and opened as the host opens it; extraction runs once
// before the measured stages, which only read it.
#include <benchmark/benchmark.h>

#include <oneapi/tbb/global_control.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_engine.h"
#include "catalogue_records.h"
#include "document/arch_export_guard.h"
#include "document/vh_arch_doc.h"
#include "shadows/vh_shadow_settings.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_levels.h"

namespace {

// Builds a sample drawing in a fresh temporary directory, opens it through the host interface and
// keeps the document's calculator, on which the benchmarks time one stage each. All of them share
// the one Street that street() constructs at its first call, so what a stage leaves in the
// calculator is still there for the next. A failed step ends the constructor early, and each
// benchmark therefore tests the pointer, count or store it depends on and skips with an error.
struct Street {
  Street() {
    bench_engine::engine();
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
    // array.
    char pattern[] = "/tmp/vhshadowbenchXXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    const std::string dwg = (dir / "street.dwg").string();
    const std::string command = std::string(VHSAMPLE_TOOL) + " building " + VH_EXAMPLES + "/shadow-street.txt " +
                                dwg + " > /dev/null";
    // std::system waits for the tool to end, so the drawing is complete on disk before it is
    // opened.
    if (std::system(command.c_str()) != 0) return;
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
    catalogue.add(1, 6, 601).transparent(1.2, 1.0);
    vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
    // Widening char by char gives valid UTF-16 only for ASCII, which this path under /tmp is.
    const std::u16string path(dwg.begin(), dwg.end());
    handle = vhCreateDoc(path.c_str(), catalogue.first(), nullptr, nullptr, buffer);
    VhArchDoc* doc = asArchDocument(handle);
    if (!doc) return;
    calculator = &doc->shadowCalculator().impl();
    // Step 1 over a half range of 90, the strip widths of a new drawing.
    VhShadowSettingsPtr settings = VhShadowSettings::cast(calculator->settingsId().openObject(OdDb::kForWrite).get());
    if (settings.isNull()) return;
    settings->setAzimuthRange(-90, 90, 1);
    settings->setStripWidths(1.0, 0.25);
    // Ends the write access before the extraction, which could otherwise meet settings still open
    // for writing.
    settings.release();
    calculator->extractEntitiesToAnalize();
  }
  ~Street() {
    // The document goes first, since its drawing lies in the directory removed next.
    if (handle) vhDestroyDocument(handle);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  // Opened documents are given these records; as a member the catalogue outlives the document,
  // which the destructor's body destroys.
  HostCatalogue catalogue;
  vhDocHandle handle = nullptr;
  VhShadowCalculatorPrivate* calculator = nullptr;
};

Street& street() {
  static Street s;
  return s;
}

void BM_ExternalSources(benchmark::State& state) {
  Street& s = street();
  if (!s.calculator || s.calculator->frameGuests().size() != 100) {
    state.SkipWithError("the street did not open with its 100 windows");
    return;
  }
  // The limit holds while this object lives and counts the calling thread too, so argument 1 runs
  // without extra workers.
  oneapi::tbb::global_control workers(oneapi::tbb::global_control::max_allowed_parallelism,
                                      static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(s.calculator->computeBlockageAngleByExternalSource());
  state.counters["records"] = static_cast<double>(s.calculator->walls().size() + s.calculator->frameGuests().size());
}
// Real time is reported because the CPU time of the benchmark's own thread would leave out the
// workers.
BENCHMARK(BM_ExternalSources)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HorizontalProjections(benchmark::State& state) {
  Street& s = street();
  if (!s.calculator) {
    state.SkipWithError("the street did not open");
    return;
  }
  oneapi::tbb::global_control workers(oneapi::tbb::global_control::max_allowed_parallelism,
                                      static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(s.calculator->computeBlockageAngleByHorizontalProjections());
}
BENCHMARK(BM_HorizontalProjections)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save(benchmark::State& state) {
  Street& s = street();
  if (!s.calculator || !s.calculator->store().isOpen()) {
    state.SkipWithError("the street's store is not open");
    return;
  }
  // Both stages run here untimed, so the save has their results even when a filter selects this
  // benchmark alone.
  s.calculator->computeBlockageAngleByExternalSource();
  s.calculator->computeBlockageAngleByHorizontalProjections();
  for (auto _ : state) benchmark::DoNotOptimize(s.calculator->saveData());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderingExport(benchmark::State& state) {
  Street& s = street();
  if (!s.handle) {
    state.SkipWithError("the street did not open");
    return;
  }
  // Lies in the street's directory and is removed with it.
  const std::string file = (s.dir / "street.rendering.txt").string();
  const std::u16string path(file.begin(), file.end());
  vhChar error[VH_ERROR_BUFFER_UNITS] = {};
  for (auto _ : state)
    if (!vhExportShadowRenderingData(s.handle, path.c_str(), error)) state.SkipWithError("the export failed");
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_RenderingExport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
